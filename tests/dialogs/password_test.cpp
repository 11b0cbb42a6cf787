// The password gate: only the exact password, typed with Enter or confirmed with OK, shows the
// main window and takes the splash window away; anything else brings message 7 each time.
// Closing the gate leaves no window, which ends the run.
#include "fixture.h"

#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr const char* PASSWORD_SET = "OrVex2024";

class PasswordTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        dir = std::make_unique<TempDirectory>();
        ResetSettingsFilePath();
        // No serial device: the main window is built with its channel closed.
        for (const char* port : {"PBXDESK_COM1", "PBXDESK_COM2", "PBXDESK_COM3", "PBXDESK_COM4"})
            ::setenv(port, (dir->Path() / "no-such-device").c_str(), 1);
        std::memset(comms, 0, sizeof comms);
        activePort = 1;
        std::memset(password, 0, sizeof password);
        // The main window is built before the gate, with its start-up question answered No.
        ui_test::OnMessageBox([](const ui_test::MESSAGE_BOX&) { return MSG_ANSWER_CANCEL; });
        splashWindow = new LOGON_WINDOW;
        UI_WINDOW_OBJECT::windowManager->Add(splashWindow);
        controlCenter = new ORVEX_CONTROL;
        std::strncpy(password, PASSWORD_SET, PASSWORD_CHARS);
        ui_test::Reset();
        gate = new PASSWORD;
        UI_WINDOW_OBJECT::windowManager->Add(gate);
        MSGError = std::make_unique<ZIL_LANGUAGE>("MSGError");
    }
    void TearDown() override {
        UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
        // A main window the gate never showed is not the window manager's to free.
        bool mainShown = wm->Holds(MainWindow());
        ZAF_DIRECTORY_SERVICE* directory = controlCenter->directoryService; // not handed on here
        wm->Teardown();
        ui_test::Settle();
        if (!mainShown)
            delete controlCenter;
        controlCenter = nullptr;
        delete directory;
        delete splashWindow;
        splashWindow = nullptr;
        std::memset(password, 0, sizeof password);
        MSGError.reset();
        dir.reset();
        ResetSettingsFilePath();
        for (const char* port : {"PBXDESK_COM1", "PBXDESK_COM2", "PBXDESK_COM3", "PBXDESK_COM4"})
            ::unsetenv(port);
        DialogTest::TearDown();
    }

    UIW_WINDOW* MainWindow() { return controlCenter; }
    QLineEdit* Field() { return static_cast<QLineEdit*>(gate->Get("PASSWORD_TEXT")->Widget()); }
    void Type(const std::string& text) {
        Field()->setText(QString::fromLatin1(text.c_str()));
        Field()->setFocus();
    }
    void Enter() { QTest::keyClick(Field(), Qt::Key_Return); }
    void Ok() { Click(gate->Get("buttonOk")); }
    void ExpectGateOpen() {
        ui_test::Settle();
        EXPECT_TRUE(ui_test::MessageBoxes().empty());
        EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), MainWindow());
        EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Count(), 1);
        EXPECT_EQ(splashWindow, nullptr);
        EXPECT_TRUE(MainWindow()->Widget()->isVisible());
    }

    std::unique_ptr<TempDirectory> dir;
    PASSWORD* gate = nullptr;
    std::unique_ptr<ZIL_LANGUAGE> MSGError;
};

TEST_F(PasswordTest, theRightPasswordWithEnterShowsTheMainWindow) {
    Type(PASSWORD_SET);
    Enter();
    ExpectGateOpen();
}

TEST_F(PasswordTest, theRightPasswordWithOkShowsTheMainWindow) {
    Type(PASSWORD_SET);
    Ok();
    ExpectGateOpen();
}

TEST_F(PasswordTest, wrongEntriesBringMessage7EachTimeAndKeepTheGate) {
    const std::string right = PASSWORD_SET;
    const std::string wrong[] = {right + "x", right.substr(0, right.size() - 1),
                                 "oRvEX2024", "ORVEX2024",
                                 "",          right + std::string(20, 'y')};
    for (const std::string& text : wrong) {
        for (bool withEnter : {true, false}) {
            SCOPED_TRACE(text + (withEnter ? " / Enter" : " / OK"));
            ui_test::Reset();
            Type(text);
            withEnter ? Enter() : Ok();
            ui_test::Settle();
            // One box per try: Enter does not also press OK.
            ASSERT_EQ(ui_test::MessageBoxes().size(), 1u);
            const auto& box = ui_test::MessageBoxes()[0];
            EXPECT_EQ(box.text, MSGError->GetMessage(7));
            EXPECT_EQ(box.title, MSGError->GetMessage(6));
            EXPECT_EQ(box.buttons, MSG_BUTTONS_OK);
            EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), gate);
            EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(MainWindow()));
            EXPECT_NE(splashWindow, nullptr);
            EXPECT_EQ(Field()->text().toStdString(), text.substr(0, Field()->maxLength()));
        }
    }
    // After all that, the right one still opens the gate.
    ui_test::Reset();
    Type(PASSWORD_SET);
    Enter();
    ExpectGateOpen();
}

TEST_F(PasswordTest, theFieldShowsNoCharactersAndHoldsMoreThanAPassword) {
    EXPECT_EQ(Field()->echoMode(), QLineEdit::Password);
    EXPECT_GT(Field()->maxLength(), static_cast<int>(PASSWORD_CHARS));
}

TEST_F(PasswordTest, closingTheGateLeavesNoWindowAndNeverShowsTheMainWindow) {
    gate->Widget()->close();
    ui_test::Settle();
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Count(), 0);
    EXPECT_FALSE(splashWindow->Widget()->isVisible());
    EXPECT_FALSE(MainWindow()->Widget()->isVisible());
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
}
} // namespace
