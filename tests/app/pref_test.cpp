// The preferences window opened from the main window: the password rules, the country code
// check, the ports that did not open at start-up, what OK keeps when a message was cancelled,
// and the main window's channel on the port chosen.
#include "fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <functional>
#include <string>

namespace {

class PrefTest : public ControlTest {
protected:
    // Opens the preferences window from the main window and answers it.
    ORVEX_PREF* Open() {
        Command(CMD_PREFERENCES);
        auto* window = dynamic_cast<ORVEX_PREF*>(UI_WINDOW_OBJECT::windowManager->Front());
        EXPECT_NE(window, nullptr);
        return window;
    }
    UIW_STRING* Field(ORVEX_PREF* window, const char* page, const char* name) {
        return window->Get("PREF_NOTEBOOK")->Get(page)->Get<UIW_STRING>(name);
    }
    UIW_BUTTON* Port(ORVEX_PREF* window, int p) {
        const std::string name = "COM" + std::to_string(p);
        return window->Get("PREF_NOTEBOOK")->Get("COMMS_PAGE")->Get<UIW_BUTTON>(name.c_str());
    }
    // Fills the window's fields and sends OK, answering the message boxes from `answers`.
    void Ok(ORVEX_PREF* window, const char* old, const char* fresh, const char* country,
            std::vector<UI_MESSAGE_ANSWER> answers = {}) {
        Field(window, "PASSWORD_PAGE", "PASSWORD")->DataSet(old);
        Field(window, "PASSWORD_PAGE", "NEW_PASSWORD")->DataSet(fresh);
        Field(window, "FIELD_4098", "NAT_CODE")->DataSet(country);
        ui_test::AnswerMessageBoxes(std::move(answers));
        Command(CMD_OK);
    }
    bool Open(ORVEX_PREF* window) { return UI_WINDOW_OBJECT::windowManager->Holds(window); }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& box : Boxes())
            texts.push_back(box.text);
        return texts;
    }
};

struct PasswordCase {
    const char* stored;
    const char* old;
    const char* fresh;
    bool refused; // message 24
    const char* after;
};

TEST_F(PrefTest, PasswordRules) {
    const std::string twentyFive(25, 'a');
    const PasswordCase cases[] = {
        {"geheim", "geheimX", "neu", true, "geheim"}, // the password with more appended
        {"geheim", "gehei", "neu", true, "geheim"},   // a part of it
        {"geheim", "geheim", "", false, ""},          // removed
        {"geheim", "geheim", "neu", false, "neu"},    // changed
        {"geheim", "", "neu", false, "geheim"},       // old field empty: nothing happens
        {"", "irgendwas", "neu", false, ""},          // none set, old field filled: nothing
        {"", "", "neu", false, "neu"},                // none set: the new one is taken
        {"", "", twentyFive.c_str(), false, "aaaaaaaaaaaaaaaaaaaa"}, // at most 20 characters
    };
    Build();
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.old + " / " + c.fresh);
        std::snprintf(password, sizeof password, "%s", c.stored);
        Boxes().clear();
        ORVEX_PREF* window = Open();
        ASSERT_NE(window, nullptr);
        Ok(window, c.old, c.fresh, "49", {MSG_ANSWER_OK});
        EXPECT_STREQ(password, c.after);
        EXPECT_EQ(password[PASSWORD_CHARS], '\0');
        if (c.refused)
            EXPECT_EQ(Shown(), std::vector<std::string>{Error(24)});
        else
            EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(Open(window)); // OK answered: the window closed
    }
}

// Typed by keyboard, each character of a password shows as one mark, never as itself, so that
// the user can tell what is still in the field after message 24.
TEST_F(PrefTest, PasswordFieldsShowAMarkPerCharacterTyped) {
    Build();
    ORVEX_PREF* window = Open();
    window->Get<UIW_NOTEBOOK>("PREF_NOTEBOOK")->ShowPage(1);
    for (const char* name : {"PASSWORD", "NEW_PASSWORD"}) {
        SCOPED_TRACE(name);
        UIW_STRING* field = Field(window, "PASSWORD_PAGE", name);
        EXPECT_EQ(field->MaxLength(), 20);
        auto* line = static_cast<QLineEdit*>(field->Widget());
        line->setFocus();
        QTest::keyClicks(line, "secret");
        QTest::keyClick(line, Qt::Key_Backspace);
        EXPECT_STREQ(field->DataGet(), "secre");
        // The field's displayed text, as a screen reader or a screenshot would get it.
        const QString shown = line->displayText();
        ASSERT_EQ(shown.size(), 5);
        EXPECT_EQ(shown, QString(5, shown.at(0)));
        EXPECT_FALSE(QStringLiteral("secret").contains(shown.at(0)));
    }
}

// The country code field takes digits only, typed or pasted; the range rule stays: a number
// above 65535 is refused with message 23 and 49 stored.
TEST_F(PrefTest, CountryCodeTakesDigitsOnly) {
    struct Case {
        const char* what;
        std::function<void(QLineEdit*)> edit;
        const char* shown;
        ushort stored;
        bool message; // 23
    };
    const Case cases[] = {
        {"4a3 typed", [](QLineEdit* f) { QTest::keyClicks(f, "4a3"); }, "43", 43, false},
        {"blank and sign typed", [](QLineEdit* f) { QTest::keyClicks(f, " -4+4."); }, "44", 44,
         false},
        {"4a3 pasted",
         [](QLineEdit* f) {
             QTest::keyClicks(f, "3");
             QApplication::clipboard()->setText(QStringLiteral("4a3"));
             QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
         },
         "3", 3, false},
        {"digits pasted",
         [](QLineEdit* f) {
             QApplication::clipboard()->setText(QStringLiteral("352"));
             QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
         },
         "352", 352, false},
        {"99999 typed", [](QLineEdit* f) { QTest::keyClicks(f, "99999"); }, "99999", 49, true},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        confData->SetNational(1);
        Boxes().clear();
        ORVEX_PREF* window = Open();
        ASSERT_NE(window, nullptr);
        window->Get<UIW_NOTEBOOK>("PREF_NOTEBOOK")->ShowPage(2);
        UIW_STRING* field = Field(window, "FIELD_4098", "NAT_CODE");
        auto* line = static_cast<QLineEdit*>(field->Widget());
        line->setFocus();
        line->selectAll();
        c.edit(line);
        EXPECT_STREQ(field->DataGet(), c.shown);
        ui_test::AnswerMessageBoxes({MSG_ANSWER_OK});
        QTest::keyClick(line, Qt::Key_Return);
        ui_test::Settle();
        EXPECT_EQ(confData->GetNational(), c.stored);
        if (c.message)
            EXPECT_EQ(Shown(), std::vector<std::string>{Error(23)});
        else
            EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(Open(window));
    }
}

TEST_F(PrefTest, CountryCode) {
    struct Case {
        const char* typed;
        ushort stored;
        bool message; // 23
    } cases[] = {
        {"44", 44, false}, {" 41", 41, false}, {"0", 49, true},     {"", 49, true},
        {"abc", 49, true}, {"-5", 49, true},   {"70000", 49, true}, {"65535", 65535, false},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        confData->SetNational(1);
        Boxes().clear();
        ORVEX_PREF* window = Open();
        ASSERT_NE(window, nullptr);
        Ok(window, "", "", c.typed, {MSG_ANSWER_OK});
        EXPECT_EQ(confData->GetNational(), c.stored);
        if (c.message)
            EXPECT_EQ(Shown(), std::vector<std::string>{Error(23)});
        else
            EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(Open(window));
    }
}

TEST_F(PrefTest, WindowShowsTheCountryCodeAndThePortsThatOpened) {
    comms[1] = 1;
    comms[2] = 0; // failed at the probe
    comms[3] = 1;
    comms[4] = 0;
    Build(); // reads the settings file: port 1
    activePort = 3;
    confData->SetNational(43);
    ORVEX_PREF* window = Open();
    EXPECT_STREQ(Field(window, "FIELD_4098", "NAT_CODE")->DataGet(), "43");
    const bool selectable[] = {false, true, false, true, false};
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(Port(window, p)->IsSelectable(), selectable[p]) << p;
        EXPECT_EQ(Port(window, p)->IsSelected(), p == 3) << p;
    }
    // A click on a greyed port does nothing; OK keeps the port chosen before.
    static_cast<QAbstractButton*>(Port(window, 2)->Widget())->click();
    EXPECT_FALSE(Port(window, 2)->IsSelected());
    Ok(window, "", "", "43");
    EXPECT_EQ(activePort, 3);

    // A click on a port that opened makes it the port of the link.
    window = Open();
    static_cast<QAbstractButton*>(Port(window, 1)->Widget())->click();
    Ok(window, "", "", "43");
    EXPECT_EQ(activePort, 1);
}

// OK with a wrong old password, answered with Cancel: the window stays, and the country code and
// the port are taken all the same. Closing the window then takes the country code back (it is
// part of the configuration snapshot); the port stays.
TEST_F(PrefTest, CancelledMessageKeepsTheWindowAndTheSnapshotTakesBackTheCountryCode) {
    Build();
    Boxes().clear();
    std::snprintf(password, sizeof password, "geheim"); // as typed in an earlier run
    confData->SetNational(49);
    ORVEX_PREF* window = Open();
    static_cast<QAbstractButton*>(Port(window, 2)->Widget())->click();
    Ok(window, "falsch", "neu", "44", {MSG_ANSWER_CANCEL});
    EXPECT_TRUE(Open(window));
    EXPECT_EQ(Shown(), std::vector<std::string>{Error(24)});
    EXPECT_EQ(confData->GetNational(), 44);
    EXPECT_EQ(activePort, 2);
    EXPECT_STREQ(password, "geheim");

    CloseFront(); // the frame's close box
    EXPECT_FALSE(Open(window));
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(confData->GetNational(), 49);
    EXPECT_EQ(activePort, 2);
    EXPECT_STREQ(password, "geheim");
}

// After OK the main window's channel is opened on the port chosen, and transfers go there.
TEST_F(PrefTest, MainWindowTalksOverThePortChosen) {
    ::setenv("PBXDESK_COM1", (dir / "no-such-device").c_str(), 1);
    ::setenv("PBXDESK_COM2", sim->path().c_str(), 1);
    Build();
    Boxes().clear();
    ASSERT_EQ(currentPort, 1);
    ORVEX_PREF* window = Open();
    static_cast<QAbstractButton*>(Port(window, 2)->Widget())->click();
    Ok(window, "", "", "49");
    EXPECT_EQ(activePort, 2);
    EXPECT_EQ(currentPort, 2);

    // A country code set here reaches the telephone system with the next write: base record
    // bytes 94 and 95, little-endian.
    window = Open();
    Ok(window, "", "", "44");
    Command(CMD_PBX_WRITE);
    EXPECT_TRUE(Boxes().empty()); // no failure reported
    EXPECT_EQ(sim->base(0)[94], 44);
    EXPECT_EQ(sim->base(0)[95], 0);
}

} // namespace
