// The extension windows reached from the main window as a user reaches them: the panel's name
// and settings buttons and the menu open them on top of the undo snapshot, and what is
// confirmed reaches the simulated telephone system with the next write.
#include "fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

#include <cstring>

namespace {

UIW_WINDOW* Front() {
    return UI_WINDOW_OBJECT::windowManager->Front();
}

void Press(UI_WINDOW_OBJECT* button) {
    ASSERT_NE(button, nullptr);
    static_cast<QAbstractButton*>(button->Widget())->click();
    ui_test::Settle();
}

// A control of the page of the front window (every window here has one notebook page).
UI_WINDOW_OBJECT* OnPage(const char* notebook, const char* page, const char* name) {
    return Front()->Get(notebook)->Get(page)->Get(name);
}

UI_WINDOW_OBJECT* ParaButton(const char* name) {
    return OnPage("EXT_NOTEBOOK", "EXT_PAGE", name);
}

void PressOk() {
    Press(Front()->Get("buttonOK"));
}

class ParameterControlTest : public ControlTest {
protected:
    UI_WINDOW_OBJECT* PanelButton(int n, const char* name) {
        const std::string group = "EXT" + std::to_string(21 + n);
        return control->Get(group.c_str())->Get(name);
    }
    void TriggerMenu(const char* action) {
        auto* item = control->Widget()->findChild<QAction*>(action);
        ASSERT_NE(item, nullptr) << action;
        item->trigger();
        ui_test::Settle();
    }
    // Sets the PIN, trunk seizure, barring and forwarding of the parameter window in front.
    void EditInParameterWindow(const char* pin, const char* spa, const char* barring,
                               const char* target, const char* forwarding) {
        if (pin) {
            Press(ParaButton("BTN_PIN"));
            static_cast<UIW_STRING*>(OnPage("PIN_NOTEBOOK", "PIN_PAGE", "PIN"))->DataSet(pin);
            PressOk();
        }
        Press(ParaButton("BTN_SPA"));
        Press(Front()->Get("SPA_NOTEBOOK")->Get("SPA_PAGE")->Get("SPA")->Get(spa));
        PressOk();
        Press(ParaButton("BTN_BARRING"));
        Press(Front()->Get("BAR_NOTEBOOK")->Get("BAR_PAGE")->Get("BARRING")->Get(barring));
        PressOk();
        Press(ParaButton("REDIRECT"));
        static_cast<UIW_STRING*>(OnPage("REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "NUMBER"))
            ->DataSet(target);
        Press(OnPage("REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "OPTION")->Get(forwarding));
        PressOk();
        ASSERT_STREQ(Front()->Name(), "PARA_SETUP");
    }
};

// Wire layout of the extension record, restated: 1 barring, 2 service (fax 1), 3 immediate
// forwarding (20 + n to extension 2n), 5-6 PIN packed first digit low, 17 trunk seizure,
// 23 forwarding on busy to extension 20 + value.
TEST_F(ParameterControlTest, EditsMadeThroughTheParameterWindowReachTheTelephoneSystem) {
    Build();
    Press(PanelButton(2, "SETTINGS"));
    ASSERT_STREQ(Front()->Name(), "PARA_SETUP");
    EXPECT_STREQ(static_cast<UIW_PROMPT*>(ParaButton("EXT_NUMBER"))->DataGet(), "23");

    Press(ParaButton("USER"));
    static_cast<UIW_STRING*>(OnPage("USER_NOTEBOOK", "USER_PAGE", "NAME"))->DataSet("Lab");
    PressOk();
    Press(ParaButton("SERVICE"));
    Press(Front()->Get("BTN_SELECT_FAX"));
    EditInParameterWindow("4711", "BTN_ON", "BTN_OUTBAR", "25", "BUSY");
    PressOk(); // the parameter window's own OK
    EXPECT_EQ(Front(), control);
    EXPECT_EQ(Panel(2, "NAME"), "Lab");

    Command(CMD_PBX_WRITE);
    EXPECT_EQ(sim->saves(), 1);
    const pbxsim::ExtensionRecord day = sim->extension(0, 2);
    EXPECT_EQ(day[1], 3);
    EXPECT_EQ(day[2], 1);
    EXPECT_EQ(day[5], 0x74);
    EXPECT_EQ(day[6], 0x11);
    EXPECT_EQ(day[17], 1);
    EXPECT_EQ(day[3], 0);
    EXPECT_EQ(day[23], 5);

    // The night configuration gets its own barring and forwarding; the day keeps its own.
    Command(CMD_DAY_NIGHT);
    Press(PanelButton(2, "SETTINGS"));
    EditInParameterWindow(nullptr, "BTN_OFF", "BTN_HALB", "22", "ALWAYS");
    PressOk();
    Command(CMD_PBX_WRITE);
    const pbxsim::ExtensionRecord night = sim->extension(1, 2);
    EXPECT_EQ(night[1], 4);
    EXPECT_EQ(night[3], 22);
    EXPECT_EQ(night[17], 0);
    EXPECT_EQ(night[5], 0x74); // one PIN for both
    EXPECT_EQ(sim->extension(0, 2), day);
}

// Enter in the service window keeps the extension's service, whichever window opened it: the
// focus starts on the service in force. What the telephone system receives is still a fax
// (wire code 1) until another service is chosen with the keyboard.
TEST_F(ParameterControlTest, EnterInTheServiceWindowKeepsTheServiceFromEitherOpener) {
    Build();
    ASSERT_EQ(confData->SetService(1, 2), 0); // 22 is a fax
    auto enter = [](QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_Return);
        ui_test::Settle();
    };
    auto focusIn = [](UIW_WINDOW* window) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(window->Widget())) << window->Name();
        return QApplication::focusWidget();
    };
    for (const bool fromSettings : {false, true}) {
        SCOPED_TRACE(fromSettings ? "settings of 22" : "picture of 22");
        if (fromSettings) {
            enter(PanelButton(1, "SETTINGS")->Widget());
            ASSERT_STREQ(Front()->Name(), "PARA_SETUP");
            focusIn(Front());
            enter(ParaButton("SERVICE")->Widget());
        } else {
            enter(PanelButton(1, "SERVICE")->Widget());
        }
        ASSERT_STREQ(Front()->Name(), "SERVICE_SELECTION");
        QWidget* first = focusIn(Front());
        EXPECT_EQ(first, Front()->Get("BTN_SELECT_FAX")->Widget());
        enter(first);
        EXPECT_EQ(confData->GetService(1), 2);
        if (fromSettings) {
            ASSERT_STREQ(Front()->Name(), "PARA_SETUP");
            enter(Front()->Get("buttonOK")->Widget());
        }
        ASSERT_EQ(Front(), control);
    }
    Command(CMD_PBX_WRITE);
    EXPECT_EQ(sim->extension(0, 1)[2], 1);
    // Down the row with Tab, then Enter: general, sent as such.
    enter(PanelButton(1, "SERVICE")->Widget());
    QTest::keyClick(focusIn(Front()), Qt::Key_Tab);
    enter(QApplication::focusWidget());
    EXPECT_EQ(confData->GetService(1), 0);
    Command(CMD_PBX_WRITE);
    EXPECT_EQ(sim->extension(0, 1)[2], 5); // general goes out as 5
}

// The forwarding field takes 21 characters, as the data holds them, and says that the telephone
// system receives 20: an outside target goes out as 20 digits packed two to a byte (bytes 7 to
// 16, first digit low, * 10, # 11), with 1 in byte 3; the 21st stays in the data. The most
// rings the field offers go out in byte 25, the extension in byte 24.
TEST_F(ParameterControlTest, ForwardingReachesTheTelephoneSystemAsTheWindowSays) {
    Build();
    Press(PanelButton(0, "SETTINGS"));
    EditInParameterWindow(nullptr, "BTN_OFF", "BTN_UNBAR", "0123456789*#012345675", "ALWAYS");
    PressOk();
    Command(CMD_PBX_WRITE);
    EXPECT_STREQ(confData->GetRedirectNumber(0), "0123456789*#012345675");
    const pbxsim::ExtensionRecord record = sim->extension(0, 0);
    EXPECT_EQ(record[3], 1);
    const std::uint8_t packed[10] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0x10, 0x32, 0x54, 0x76};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(record[7 + i], packed[i]) << i;

    Press(PanelButton(1, "SETTINGS"));
    Press(ParaButton("REDIRECT"));
    auto* rings = static_cast<UIW_INTEGER*>(
        OnPage("REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "OPTION")->Get("RINGS"));
    rings->DataSet(300);
    EXPECT_EQ(rings->DataGet(), 255);
    static_cast<UIW_STRING*>(OnPage("REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "NUMBER"))->DataSet("24");
    Press(OnPage("REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "OPTION")->Get("AFTER"));
    PressOk();
    PressOk();
    Command(CMD_PBX_WRITE);
    EXPECT_EQ(sim->extension(0, 1)[24], 4);
    EXPECT_EQ(sim->extension(0, 1)[25], 255);
}

// Rings read from the telephone system, then typed below the range: Enter corrects the field to
// 3 with a message, the next Enter keeps the 3 shown, and 3 is what the telephone system gets.
// Record bytes 24 (target extension 20 + value) and 25 (rings) carry forwarding on no answer.
TEST_F(ParameterControlTest, RingsTypedBelowTheRangeReachTheTelephoneSystemAsShown) {
    pbxsim::ExtensionRecord record = pbxsim::Simulator::factoryExtension(1);
    record[24] = 4;
    record[25] = 5;
    sim->setExtension(0, 1, record);
    Build();
    Command(CMD_PBX_READ);
    ASSERT_EQ(confData->GetRedirectType(1), 5);
    Press(PanelButton(1, "SETTINGS"));
    Press(ParaButton("REDIRECT"));
    auto* rings = static_cast<QSpinBox*>(
        OnPage("REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "OPTION")->Get("RINGS")->Widget());
    EXPECT_EQ(rings->text(), "5");
    rings->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(rings, "2");
    Boxes().clear();
    QTest::keyClick(rings, Qt::Key_Return);
    ui_test::Settle();
    ASSERT_STREQ(Front()->Name(), "ORVEX_REDIRECTION");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Error(40));
    EXPECT_EQ(rings->text(), "3");
    QTest::keyClick(rings, Qt::Key_Return);
    ui_test::Settle();
    ASSERT_STREQ(Front()->Name(), "PARA_SETUP");
    PressOk();
    Command(CMD_PBX_WRITE);
    EXPECT_EQ(confData->GetRedirectType(1), 3);
    EXPECT_EQ(sim->extension(0, 1)[24], 4);
    EXPECT_EQ(sim->extension(0, 1)[25], 3);
}

// OK pressed by its access key or by a click, with rings typed below the range, acts as Enter:
// message 40 and 3 shown, and only the next OK stores them; the telephone system gets the 3 the
// user saw, never a value corrected on the way to OK.
TEST_F(ParameterControlTest, RingsBelowTheRangeOkByAccessKeyOrClickReachTheSystemAsShown) {
    Build();
    const std::pair<const char*, void (*)(QWidget*)> means[] = {
        {"Alt+O",
         [](QWidget*) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
         }},
        {"click", [](QWidget* ok) { QTest::mouseClick(ok, Qt::LeftButton); }},
    };
    for (const auto& [what, press] : means) {
        SCOPED_TRACE(what);
        pbxsim::ExtensionRecord record = pbxsim::Simulator::factoryExtension(1);
        record[24] = 4;
        record[25] = 5;
        sim->setExtension(0, 1, record);
        Command(CMD_PBX_READ);
        ASSERT_EQ(confData->GetRedirectType(1), 5);
        Press(PanelButton(1, "SETTINGS"));
        Press(ParaButton("REDIRECT"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(Front()->Widget()));
        auto* rings = static_cast<QSpinBox*>(
            OnPage("REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "OPTION")->Get("RINGS")->Widget());
        QWidget* ok = Front()->Get("buttonOK")->Widget();
        rings->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(rings, "2");
        Boxes().clear();
        press(ok);
        ui_test::Settle();
        ASSERT_STREQ(Front()->Name(), "ORVEX_REDIRECTION");
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, Error(40));
        EXPECT_EQ(rings->text(), "3");
        press(ok);
        ui_test::Settle();
        ASSERT_STREQ(Front()->Name(), "PARA_SETUP");
        PressOk();
        Command(CMD_PBX_WRITE);
        EXPECT_EQ(sim->extension(0, 1)[24], 4);
        EXPECT_EQ(sim->extension(0, 1)[25], 3);
    }
}

TEST_F(ParameterControlTest, ClosingTheParameterWindowWithoutOkUndoesItsSubWindows) {
    Build();
    Command(CMD_PARAMETER_WINDOW + 6);
    ASSERT_STREQ(Front()->Name(), "PARA_SETUP");
    EditInParameterWindow("1357", "BTN_ON", "BTN_HALB", "0891234", "ALWAYS");
    EXPECT_STREQ(confData->GetPin(6), "1357"); // accepted by the PIN window's own OK
    Front()->Widget()->close();                // the parameter window's close box
    ui_test::Settle();
    EXPECT_EQ(Front(), control);
    EXPECT_STREQ(confData->GetPin(6), "9461");
    EXPECT_EQ(confData->GetSpa(6), 0);
    EXPECT_EQ(confData->GetBarring(6), 0);
    EXPECT_EQ(confData->GetRedirectType(6), 0);

    Command(CMD_PBX_WRITE);
    const pbxsim::ExtensionRecord record = sim->extension(0, 6);
    EXPECT_EQ(record[5], 0x49); // the factory PIN 9461
    EXPECT_EQ(record[6], 0x16);
    EXPECT_EQ(record[1], 0);
    EXPECT_EQ(record[3], 0);
}

TEST_F(ParameterControlTest, NameButtonOpensTheUserWindowOnTopOfTheSnapshot) {
    Build();
    Press(PanelButton(4, "NAME"));
    ASSERT_STREQ(Front()->Name(), "ORVEX_USER");
    EXPECT_EQ(std::memcmp(copyData, confData, sizeof *confData), 0);
    static_cast<UIW_STRING*>(OnPage("USER_NOTEBOOK", "USER_PAGE", "NAME"))->DataSet("Hall");
    PressOk();
    EXPECT_EQ(Front(), control);
    EXPECT_EQ(Panel(4, "NAME"), "Hall");

    // Changed and then closed through the frame: the main window restores its snapshot.
    Press(PanelButton(4, "NAME"));
    static_cast<UIW_STRING*>(OnPage("USER_NOTEBOOK", "USER_PAGE", "NAME"))->DataSet("Other");
    Front()->Widget()->close();
    ui_test::Settle();
    EXPECT_EQ(Front(), control);
    EXPECT_STREQ(confData->GetName(4), "Hall");
}

TEST_F(ParameterControlTest, MenuOpensTheParameterAndNameWindowsOfEachExtension) {
    Build();
    const struct {
        const char* action;
        const char* window;
        const char* notebook;
        const char* page;
        const char* number;
        const char* title;
    } cases[] = {
        {"actionParameters21", "PARA_SETUP", "EXT_NOTEBOOK", "EXT_PAGE", "21",
         "Extension 21: Settings"},
        {"actionParameters28", "PARA_SETUP", "EXT_NOTEBOOK", "EXT_PAGE", "28",
         "Extension 28: Settings"},
        {"actionUser22", "ORVEX_USER", "USER_NOTEBOOK", "USER_PAGE", "22",
         "Extension 22: Name and notes"},
        {"actionUser27", "ORVEX_USER", "USER_NOTEBOOK", "USER_PAGE", "27",
         "Extension 27: Name and notes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        TriggerMenu(c.action);
        ASSERT_STREQ(Front()->Name(), c.window);
        EXPECT_TRUE(Front()->IsModal());
        EXPECT_STREQ(static_cast<UIW_PROMPT*>(OnPage(c.notebook, c.page, "EXT_NUMBER"))->DataGet(),
                     c.number);
        EXPECT_STREQ(Front()->TitleGet(), c.title);
        CloseFront();
        EXPECT_EQ(Front(), control);
    }
}
} // namespace
