// The call-forwarding window: what it opens with, the number check with messages 25 and 16,
// the warnings 26 to 29 for targets that forwarding on busy or on no answer cannot reach, the
// question 30, and what stays stored after each answer.
#include "fixture.h"

#include <QApplication>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <string>

namespace {
constexpr EVENT_TYPE UPDATE = 10051;
constexpr EVENT_TYPE CANCEL = 10176;

class RedirectTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        errors = std::make_unique<ZIL_LANGUAGE>("MSGError");
    }
    ORVEX_REDIRECT* Open(uchar extension) {
        receiver = new Receiver;
        UI_WINDOW_OBJECT::windowManager->Add(receiver);
        window = new ORVEX_REDIRECT(extension);
        UI_WINDOW_OBJECT::windowManager->Add(window);
        return window;
    }
    UI_WINDOW_OBJECT* Page() { return window->Get("REDIRECT_NOTEBOOK")->Get("REDIRECT_PAGE"); }
    UIW_STRING* Number() { return Page()->Get<UIW_STRING>("NUMBER"); }
    UIW_BUTTON* Option(const char* name) { return Page()->Get("OPTION")->Get<UIW_BUTTON>(name); }
    UIW_INTEGER* Rings() { return Page()->Get("OPTION")->Get<UIW_INTEGER>("RINGS"); }
    // Types a target, chooses an option and presses OK, answering the boxes from `answers`.
    void Ok(const char* number, const char* option, std::vector<UI_MESSAGE_ANSWER> answers = {},
            int rings = 3) {
        Number()->DataSet(number);
        Click(Option(option));
        Rings()->DataSet(rings);
        ui_test::AnswerMessageBoxes(std::move(answers));
        Click(window->Get("buttonOK"));
        ui_test::Settle();
    }
    bool IsOpen() const { return UI_WINDOW_OBJECT::windowManager->Holds(window); }
    std::vector<EVENT_TYPE> Reports() const { return receiver->Reports(); }
    // A box as the message table words it: number n with title t, or a format with the text of
    // message 17 and no title (t < 0).
    ui_test::MESSAGE_BOX Box(int n, int t, UI_MESSAGE_BUTTONS buttons) {
        ui_test::MESSAGE_BOX box;
        if (t >= 0) {
            box.text = errors->GetMessage(n);
            box.title = errors->GetMessage(t);
            box.hasTitle = true;
        } else {
            std::string text = errors->GetMessage(n);
            text.replace(text.find("%s"), 2, errors->GetMessage(17));
            box.text = text;
        }
        box.buttons = buttons;
        return box;
    }
    void ExpectBoxes(const std::vector<ui_test::MESSAGE_BOX>& expected) {
        const auto& shown = ui_test::MessageBoxes();
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown[i].text, expected[i].text);
            EXPECT_EQ(shown[i].hasTitle, expected[i].hasTitle);
            EXPECT_EQ(shown[i].title, expected[i].title);
            EXPECT_EQ(shown[i].buttons, expected[i].buttons);
        }
    }
    void Close() {
        UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
        ui_test::Reset();
    }

    std::unique_ptr<ZIL_LANGUAGE> errors;
    Receiver* receiver = nullptr;
    ORVEX_REDIRECT* window = nullptr;
};

TEST_F(RedirectTest, OpensWithTheStoredTypeRingsNumberAndExtension) {
    const struct {
        uchar extension, type;
        const char* selected;
        int rings;
        const char* label;
    } cases[] = {{2, 5, "AFTER", 5, "23"},  {2, 2, "BUSY", 3, "23"},  {0, 0, "NONE", 3, "21"},
                 {7, 1, "ALWAYS", 3, "28"}, {4, 3, "AFTER", 3, "25"}, {4, 255, "AFTER", 255, "25"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label + std::string(" ") + c.selected);
        confData->SetRedirectNumber(c.extension, "22");
        confData->SetRedirectType(c.extension, c.type);
        Open(c.extension);
        EXPECT_STREQ(Page()->Get<UIW_PROMPT>("EXT_NUMBER")->DataGet(), c.label);
        EXPECT_STREQ(Number()->DataGet(), "22");
        for (const char* option : {"NONE", "ALWAYS", "BUSY", "AFTER"})
            EXPECT_EQ(Option(option)->IsSelected(), std::string(option) == c.selected) << option;
        EXPECT_EQ(Rings()->DataGet(), c.rings);
        Close();
    }
}

TEST_F(RedirectTest, NightSelectedEditsTheNightForwardingOnly) {
    confData->SetRedirectNumber(1, "24");
    confData->SetRedirectType(1, 1);
    confData->SetNight();
    Open(1);
    EXPECT_STREQ(Number()->DataGet(), "");
    EXPECT_TRUE(Option("NONE")->IsSelected());
    Ok("26", "BUSY");
    EXPECT_FALSE(IsOpen());
    EXPECT_STREQ(confData->GetRedirectNumber(1), "26");
    EXPECT_EQ(confData->GetRedirectType(1), 2);
    confData->SetDay();
    EXPECT_STREQ(confData->GetRedirectNumber(1), "24");
    EXPECT_EQ(confData->GetRedirectType(1), 1);
}

TEST_F(RedirectTest, TargetsWithoutWarningAreStoredAndTheWindowCloses) {
    const struct {
        const char* number;
        const char* option;
        int rings;
        const char* stored;
        uchar type;
    } cases[] = {
        {"22", "BUSY", 3, "22", 2},     // an extension
        {"27", "AFTER", 4, "27", 4},    // an extension after 4 rings
        {"305", "ALWAYS", 3, "305", 1}, // always may go anywhere
        {"0891234", "ALWAYS", 3, "0891234", 1},
        {"", "ALWAYS", 3, "", 0},   // no number: no forwarding
        {"5", "BUSY", 3, "", 0},    // one digit reads back as none
        {"22", "NONE", 3, "22", 0}, // the number stays, forwarding is off
        {"*#1", "AFTER", 255, "*#1", 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number + std::string(" ") + c.option);
        Open(3);
        Ok(c.number, c.option, {}, c.rings);
        EXPECT_TRUE(ui_test::MessageBoxes().empty());
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
        EXPECT_STREQ(confData->GetRedirectNumber(3), c.stored);
        EXPECT_EQ(confData->GetRedirectType(3), c.type);
        Close();
    }
}

TEST_F(RedirectTest, WarningsForBusyAndNoAnswerTargetsAndTheAnswerOk) {
    const struct {
        const char* number;
        const char* option;
        int rings;
        int warning;
    } cases[] = {
        {"0891234", "BUSY", 3, 26},    {"0891234", "AFTER", 3, 27}, {"0891234", "AFTER", 4, 27},
        {"0891234", "AFTER", 255, 27}, {"305", "BUSY", 3, 28},      {"305", "AFTER", 6, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number + std::string(" ") + c.option + " " + std::to_string(c.rings));
        Open(2);
        Ok(c.number, c.option, {MSG_ANSWER_OK, MSG_ANSWER_OK}, c.rings);
        ExpectBoxes({Box(c.warning, -1, MSG_BUTTONS_OK), Box(30, -1, MSG_BUTTONS_OK_CANCEL)});
        // OK: forwarding always to the same target, and the window closes as accepted.
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
        EXPECT_STREQ(confData->GetRedirectNumber(2), c.number);
        EXPECT_EQ(confData->GetRedirectType(2), 1);
        Close();
    }
}

TEST_F(RedirectTest, WarningAnsweredCancelKeepsTheWindowOpenWithTheChosenTypeStored) {
    Open(2);
    Ok("0891234", "BUSY", {MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
    ExpectBoxes({Box(26, -1, MSG_BUTTONS_OK), Box(30, -1, MSG_BUTTONS_OK_CANCEL)});
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(confData->GetRedirectType(2), 2);
    EXPECT_STREQ(confData->GetRedirectNumber(2), "0891234");
    // The user corrects the target, and OK goes through.
    ui_test::Reset();
    Ok("25", "BUSY");
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
    EXPECT_STREQ(confData->GetRedirectNumber(2), "25");
    EXPECT_EQ(confData->GetRedirectType(2), 2);
}

TEST_F(RedirectTest, RefusedNumberAnsweredOkEmptiesItAndSwitchesForwardingOff) {
    confData->SetRedirectNumber(5, "23");
    confData->SetRedirectType(5, 1);
    Open(5);
    Ok("12a4", "ALWAYS", {MSG_ANSWER_OK, MSG_ANSWER_OK});
    ExpectBoxes({Box(25, 17, MSG_BUTTONS_OK), Box(16, 17, MSG_BUTTONS_OK_CANCEL)});
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
    EXPECT_STREQ(confData->GetRedirectNumber(5), "");
    EXPECT_EQ(confData->GetRedirectLength(5), 0);
    EXPECT_EQ(confData->GetRedirectType(5), 0);
}

TEST_F(RedirectTest, RefusedNumberAnsweredCancelKeepsTheWindowOpen) {
    Open(5);
    // A format directive typed as a number is refused like any other character: it never
    // reaches a message as a format.
    Ok("23%s", "BUSY", {MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
    ExpectBoxes({Box(25, 17, MSG_BUTTONS_OK), Box(16, 17, MSG_BUTTONS_OK_CANCEL)});
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(Reports().empty());
    // What was taken before the refused character stays, with the chosen type.
    EXPECT_STREQ(confData->GetRedirectNumber(5), "23");
    EXPECT_EQ(confData->GetRedirectType(5), 2);
    EXPECT_STREQ(Number()->DataGet(), "23%s"); // the field as the user left it
}

TEST_F(RedirectTest, HelpSystemIsBackAfterOk) {
    Open(0);
    Ok("0123", "BUSY", {MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
    ASSERT_NE(UI_WINDOW_OBJECT::helpSystem, nullptr);
    Click(window->Get("buttonHelp"));
    EXPECT_EQ(ui_test::HelpTopics(), std::vector<std::string>{"ORVEX_REDIRECTION"});
}

// Rings typed below the range, or none, are never replaced unseen: Enter corrects the field to 3
// with message 40 naming the range and stores nothing; the next Enter stores the 3 shown. Leaving
// the field corrects it at once; more than 255 cannot be typed.
TEST_F(RedirectTest, RingsOutOfRangeAreCorrectedWhereTheUserSeesThem) {
    struct Case {
        const char* what;
        std::function<void(QSpinBox*)> type;
        const char* typed; // what the field shows before Enter
        bool message;      // the first Enter is refused with message 40 and the field corrected
        uchar stored;
    };
    const Case cases[] = {
        {"2 typed", [](QSpinBox* f) { QTest::keyClicks(f, "2"); }, "2", true, 3},
        {"emptied", [](QSpinBox* f) { QTest::keyClick(f, Qt::Key_Delete); }, "", true, 3},
        {"2 typed, field left",
         [](QSpinBox* f) {
             QTest::keyClicks(f, "2");
             QTest::keyClick(f, Qt::Key_Tab); // to OK
         },
         "3", false, 3},
        {"300 typed", [](QSpinBox* f) { QTest::keyClicks(f, "300"); }, "30", false, 30},
        {"7 typed", [](QSpinBox* f) { QTest::keyClicks(f, "7"); }, "7", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        confData->SetRedirectNumber(2, "22");
        confData->SetRedirectType(2, 5); // as read from the telephone system
        Open(2);
        auto* field = static_cast<QSpinBox*>(Rings()->Widget());
        field->setFocus(Qt::TabFocusReason); // selects the text, as Tab does
        ASSERT_EQ(field->text(), "5");
        c.type(field);
        EXPECT_EQ(field->text(), c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ui_test::Settle();
        if (c.message) {
            ASSERT_TRUE(IsOpen());
            ExpectBoxes({Box(40, 17, MSG_BUTTONS_OK)});
            EXPECT_EQ(field->text(), "3");
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(confData->GetRedirectType(2), 5);
            EXPECT_TRUE(Reports().empty());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ui_test::Settle();
            EXPECT_EQ(ui_test::MessageBoxes().size(), 1u);
        } else {
            EXPECT_TRUE(ui_test::MessageBoxes().empty());
        }
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
        EXPECT_EQ(confData->GetRedirectType(2), c.stored);
        EXPECT_STREQ(confData->GetRedirectNumber(2), "22");
        Close();
    }
}

// OK by any means acts as Enter in the field does: rings below the range (or none) reach OK as the
// user last saw them, so OK gives message 40, keeps the window open with 3 shown and stores
// nothing, even when OK takes the focus on the way (its access key, a click); OK again stores the
// 3 shown.
TEST_F(RedirectTest, OkByAnyMeansWithRingsBelowTheRangeActsAsEnter) {
    struct Means {
        const char* what;
        std::function<void(QWidget* ok)> press;
    };
    const Means means[] = {
        {"Enter", [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"Alt+O",
         [](QWidget*) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
         }},
        {"click", [](QWidget* ok) { QTest::mouseClick(ok, Qt::LeftButton); }},
    };
    for (const Means& m : means) {
        for (const char* typed : {"2", ""}) {
            SCOPED_TRACE(std::string(m.what) + ", typed \"" + typed + "\"");
            confData->SetRedirectNumber(2, "22");
            confData->SetRedirectType(2, 5);
            Open(2);
            ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
            auto* field = static_cast<QSpinBox*>(Rings()->Widget());
            QWidget* ok = window->Get("buttonOK")->Widget();
            field->setFocus(Qt::TabFocusReason); // selects the text, as Tab does
            if (*typed)
                QTest::keyClicks(field, typed);
            else
                QTest::keyClick(field, Qt::Key_Delete);
            m.press(ok);
            ui_test::Settle();
            EXPECT_EQ(confData->GetRedirectType(2), 5);
            EXPECT_TRUE(Reports().empty());
            if (IsOpen()) {
                ExpectBoxes({Box(40, 17, MSG_BUTTONS_OK)});
                EXPECT_EQ(field->text(), "3");
                m.press(ok);
                ui_test::Settle();
                EXPECT_EQ(ui_test::MessageBoxes().size(), 1u);
                EXPECT_FALSE(IsOpen());
                EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
                EXPECT_EQ(confData->GetRedirectType(2), 3);
            } else {
                ADD_FAILURE() << "closed with rings the user never saw";
            }
            Close();
        }
    }
}

// The rings count only for forwarding on no answer: with another type chosen they are not
// checked, and the chosen type is stored.
TEST_F(RedirectTest, RingsOutOfRangeDoNotHoldUpAnotherType) {
    confData->SetRedirectNumber(2, "22");
    confData->SetRedirectType(2, 5);
    Open(2);
    Click(Option("BUSY"));
    auto* field = static_cast<QSpinBox*>(Rings()->Widget());
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, "2");
    QTest::keyClick(field, Qt::Key_Return);
    ui_test::Settle();
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(confData->GetRedirectType(2), 2);
}

TEST(FormatWithText, TakesExactlyOneStringArgument) {
    EXPECT_EQ(FormatWithText("%s: no", "Setup"), "Setup: no");
    // A second directive and a literal percent are text; the argument is never read as one.
    EXPECT_EQ(FormatWithText("%s %s 100%% %d %n", "%s%n"), "%s%n %s 100% %d %n");
    EXPECT_EQ(FormatWithText("no directive", "x"), "no directive");
    EXPECT_EQ(FormatWithText("ends in %", "x"), "ends in %");
}
} // namespace
