// The name, PIN, trunk-seizure and barring windows: what they show, what OK stores, and that
// closing them otherwise changes nothing.
#include "sub_window.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {
// ---- Name and notes -------------------------------------------------------------------------

TEST_F(SubWindowTest, UserWindowShowsAndStoresTheDayNameAndNotesInEitherMode) {
    confData->SetName(3, "Reception");
    confData->SetNotes(3, "Desk by the door");
    confData->SetNight();
    Open(new ORVEX_USER(3));
    UI_WINDOW_OBJECT* page = Page("USER_NOTEBOOK", "USER_PAGE");
    EXPECT_EQ(Prompt("USER_NOTEBOOK", "USER_PAGE"), "24");
    auto* name = page->Get<UIW_STRING>("NAME");
    auto* notes = page->Get<UIW_TEXT>("NOTES");
    EXPECT_STREQ(name->DataGet(), "Reception");
    EXPECT_STREQ(notes->DataGet(), "Desk by the door");

    name->DataSet("");
    QTest::keyClicks(name->Widget(), std::string(40, 'x').c_str()); // 40 typed, 32 kept
    notes->DataSet("first line\r\nsecond line");
    Ok();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
    EXPECT_EQ(std::string(confData->GetName(3)), std::string(32, 'x'));
    EXPECT_STREQ(confData->GetNotes(3), "first line\r\nsecond line");
    confData->SetDay();
    EXPECT_EQ(std::string(confData->GetName(3)), std::string(32, 'x'));
}

// The notes field takes no more than the 256 characters the notes keep, a line end counting as
// the two it is stored as, whether typed or pasted; OK then stores exactly what it shows.
TEST_F(SubWindowTest, NotesFieldTakesNoMoreThanTheNotesKeep) {
    struct Case {
        const char* what;
        std::function<void(QPlainTextEdit*)> edit;
        std::string shown; // as the window reads it, line ends CR LF
    };
    const std::string full(256, 'a');
    const Case cases[] = {
        {"300 typed",
         [](QPlainTextEdit* f) { QTest::keyClicks(f, QString(300, QLatin1Char('a'))); }, full},
        {"line ends typed",
         [](QPlainTextEdit* f) {
             QTest::keyClicks(f, QString(250, QLatin1Char('a')));
             QTest::keyClick(f, Qt::Key_Return); // 252
             QTest::keyClicks(f, QStringLiteral("bbbbbbbbbb"));
             QTest::keyClick(f, Qt::Key_Return); // no room for its two
             QTest::keyClick(f, Qt::Key_Tab, Qt::ControlModifier);
         },
         std::string(250, 'a') + "\r\nbbbb"},
        {"a line end with one place left",
         [](QPlainTextEdit* f) {
             QTest::keyClicks(f, QString(255, QLatin1Char('a')));
             QTest::keyClick(f, Qt::Key_Return);
             QTest::keyClick(f, Qt::Key_Tab, Qt::ControlModifier); // a tab: the last place
         },
         std::string(255, 'a') + "\t"},
        {"pasted after 250",
         [](QPlainTextEdit* f) {
             QTest::keyClicks(f, QString(250, QLatin1Char('a')));
             QApplication::clipboard()->setText(QStringLiteral("12\r\n3456789"));
             QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
         },
         std::string(250, 'a') + "12\r\n34"},
        {"pasted over a selection",
         [](QPlainTextEdit* f) {
             QTest::keyClicks(f, QStringLiteral("old"));
             QApplication::clipboard()->setText(QString(300, QLatin1Char('a')));
             QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
         },
         full},
        {"typed over a selection when full",
         [](QPlainTextEdit* f) {
             QTest::keyClicks(f, QString(256, QLatin1Char('a')));
             QTest::keyClick(f, Qt::Key_Left, Qt::ShiftModifier);
             QTest::keyClicks(f, QStringLiteral("z"));
             QTest::keyClick(f, Qt::Key_Backspace);
             QTest::keyClicks(f, QStringLiteral("yx"));
         },
         std::string(255, 'a') + "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        confData->SetNotes(1, "");
        Open(new ORVEX_USER(1));
        auto* notes = Page("USER_NOTEBOOK", "USER_PAGE")->Get<UIW_TEXT>("NOTES");
        auto* field = static_cast<QPlainTextEdit*>(notes->Widget());
        field->setFocus();
        c.edit(field);
        EXPECT_EQ(notes->DataGet(), c.shown);
        Ok();
        EXPECT_FALSE(Open());
        EXPECT_EQ(confData->GetNotes(1), c.shown);
        Close();
    }
}

// Name and notes as a file made elsewhere may hold them: notes of 256 bytes with bare LF line
// ends (or bare CRs, or ends of both forms), a name of 32 characters with a tab. The field
// counts a line end as what is stored, so it shows the whole note, and OK by Enter without an
// edit keeps every byte. An edit then stores the line ends in the form the note had, within
// the 256 bytes.
TEST_F(SubWindowTest, NameAndNotesConfirmedUnchangedKeepEveryByte) {
    std::string lines; // 25 line ends among 231 other characters: 256 bytes
    for (int i = 0; i < 25; ++i)
        lines += std::string(i == 0 ? 12 : 9, static_cast<char>('a' + i)) + "\n";
    lines += "end";
    ASSERT_EQ(lines.size(), 256u);
    std::string crs = lines;
    std::replace(crs.begin(), crs.end(), '\n', '\r');
    const std::string mixed = "one\r\ntwo\nthree\rfour";
    const std::string name = "Anna\tB" + std::string(26, '.');
    ASSERT_EQ(name.size(), 32u);
    for (const std::string& notes : {lines, crs, mixed}) {
        SCOPED_TRACE(notes.substr(0, 20));
        confData->SetNotes(1, notes.c_str());
        confData->SetName(1, name.c_str());
        const ORVEX_DATA before = *confData;
        Open(new ORVEX_USER(1));
        UI_WINDOW_OBJECT* page = Page("USER_NOTEBOOK", "USER_PAGE");
        auto* field = static_cast<QPlainTextEdit*>(page->Get<UIW_TEXT>("NOTES")->Widget());
        EXPECT_EQ(field->toPlainText().size(),
                  static_cast<qsizetype>(notes.size() - (notes == mixed ? 1 : 0)));
        QWidget* top = window->Widget();
        QApplication::setActiveWindow(top);
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        ASSERT_EQ(QApplication::focusWidget(), page->Get("NAME")->Widget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ui_test::Settle();
        EXPECT_FALSE(Open());
        EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
        EXPECT_EQ(confData->GetNotes(1), notes);
        EXPECT_EQ(confData->GetName(1), name);
        EXPECT_EQ(std::memcmp(confData, &before, sizeof before), 0);
        Close();
    }

    // Edited: the field is full, so a character goes in only for one taken out; the line ends
    // keep their form.
    confData->SetNotes(1, lines.c_str());
    Open(new ORVEX_USER(1));
    auto* field = static_cast<QPlainTextEdit*>(
        Page("USER_NOTEBOOK", "USER_PAGE")->Get<UIW_TEXT>("NOTES")->Widget());
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, "!");
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return); // one byte: it fits
    QTest::keyClicks(field, "!");
    Ok();
    EXPECT_FALSE(Open());
    EXPECT_EQ(confData->GetNotes(1), lines.substr(0, 255) + "\n");
}

// Notes of 24 from a configuration file made elsewhere: ten "a", CR LF, then 24 lines of nine
// "b" each ended by a bare LF, then "cccc": 256 bytes. The field counts every line end as what
// it is stored as, so it shows the whole note, and every edit by keys keeps each line end the
// user did not delete in its own form; a line end typed here is CR LF, as the note's first, and
// goes in only where its two bytes fit.
TEST_F(SubWindowTest, NotesWithMixedLineEndsAreShownWholeAndEditedByKeysWithoutLoss) {
    std::string bLines;
    for (int i = 0; i < 24; ++i)
        bLines += std::string(9, 'b') + "\n";
    const std::string head = std::string(10, 'a') + "\r\n";
    const std::string notes = head + bLines + "cccc";
    ASSERT_EQ(notes.size(), 256u);
    const std::string b9 = std::string(9, 'b');

    using Keys = std::function<void(QWidget*)>;
    const auto key = [](QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(w, k, m);
    };
    struct Case {
        const char* what;
        Keys keys; // in the notes field, reached by Tab from the name
        std::string stored;
    };
    const Case cases[] = {
        {"nothing changed", [](QWidget*) {}, notes},
        {"an edit undone",
         [&](QWidget* f) {
             key(f, Qt::Key_End, Qt::ControlModifier);
             key(f, Qt::Key_Backspace);
             key(f, Qt::Key_Z, Qt::ControlModifier);
         },
         notes},
        {"the last character deleted",
         [&](QWidget* f) {
             key(f, Qt::Key_End, Qt::ControlModifier);
             key(f, Qt::Key_Backspace);
         },
         head + bLines + "ccc"},
        {"a character deleted, then a line end refused for want of room and a character taken",
         [&](QWidget* f) {
             key(f, Qt::Key_End, Qt::ControlModifier);
             key(f, Qt::Key_Backspace);
             key(f, Qt::Key_Return);
             QTest::keyClicks(f, "x");
         },
         head + bLines + "cccx"},
        {"a bare LF deleted: no room for a CR LF, room for a character",
         [&](QWidget* f) {
             key(f, Qt::Key_Home, Qt::ControlModifier);
             key(f, Qt::Key_Down);
             key(f, Qt::Key_Down); // the start of the second line of "b"
             key(f, Qt::Key_Backspace);
             key(f, Qt::Key_Return);
             QTest::keyClicks(f, "-");
         },
         head + b9 + "-" + bLines.substr(10) + "cccc"},
        {"the CR LF deleted and typed again",
         [&](QWidget* f) {
             key(f, Qt::Key_Home, Qt::ControlModifier);
             key(f, Qt::Key_Down);
             key(f, Qt::Key_Backspace);
             key(f, Qt::Key_Return);
         },
         notes},
        {"a line of b deleted whole and a line typed at the end",
         [&](QWidget* f) {
             key(f, Qt::Key_Home, Qt::ControlModifier);
             key(f, Qt::Key_Down);
             key(f, Qt::Key_Down, Qt::ShiftModifier);
             key(f, Qt::Key_Delete);
             key(f, Qt::Key_End, Qt::ControlModifier);
             key(f, Qt::Key_Return);
             QTest::keyClicks(f, "d");
         },
         head + bLines.substr(10) + "cccc\r\nd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadNotes(3, notes);

        Open(new ORVEX_USER(3));
        UI_WINDOW_OBJECT* page = Page("USER_NOTEBOOK", "USER_PAGE");
        QWidget* field = page->Get<UIW_TEXT>("NOTES")->Widget();
        EXPECT_EQ(static_cast<QPlainTextEdit*>(field)->toPlainText().toStdString(),
                  std::string(10, 'a') + "\n" + bLines + "cccc");
        QWidget* top = window->Widget();
        QApplication::setActiveWindow(top);
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        key(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), field);
        c.keys(field);
        key(field, Qt::Key_O, Qt::AltModifier);
        ui_test::Settle();
        EXPECT_FALSE(Open());
        EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
        EXPECT_EQ(confData->GetNotes(3), c.stored);
        Close();
    }

    // A non-breaking space (0xA0) stays one through an edit.
    confData->SetNotes(3, "x\xA0y\r\nz");
    Open(new ORVEX_USER(3));
    QWidget* field = Page("USER_NOTEBOOK", "USER_PAGE")->Get<UIW_TEXT>("NOTES")->Widget();
    field->setFocus();
    key(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(field, "!");
    key(field, Qt::Key_O, Qt::AltModifier);
    ui_test::Settle();
    EXPECT_EQ(confData->GetNotes(3), std::string("x\xA0y\r\nz!"));
}

// ---- PIN ------------------------------------------------------------------------------------

TEST_F(SubWindowTest, PinWindowShowsTheFactoryPinAndStoresFourDigits) {
    Open(new ORVEX_PIN(0));
    auto* pin = Page("PIN_NOTEBOOK", "PIN_PAGE")->Get<UIW_STRING>("PIN");
    EXPECT_EQ(Prompt("PIN_NOTEBOOK", "PIN_PAGE"), "21");
    EXPECT_STREQ(pin->DataGet(), "9461");
    pin->DataSet("");
    QTest::keyClicks(pin->Widget(), "1*2#3a4"); // typing takes digits only
    EXPECT_STREQ(pin->DataGet(), "1234");
    Ok();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
    EXPECT_STREQ(confData->GetPin(0), "1234");
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
}

TEST_F(SubWindowTest, PinOfWrongLengthIsRefusedWithAMessageAndTheWindowStaysOpen) {
    ZIL_LANGUAGE errors("MSGError");
    for (const char* typed : {"123", ""}) {
        SCOPED_TRACE(typed);
        ui_test::Reset();
        confData->SetPin(6, "9461");
        Open(new ORVEX_PIN(6));
        auto* pin = Page("PIN_NOTEBOOK", "PIN_PAGE")->Get<UIW_STRING>("PIN");
        pin->DataSet(typed);
        Ok();
        EXPECT_TRUE(Open());
        EXPECT_STREQ(confData->GetPin(6), "9461");
        ASSERT_EQ(ui_test::MessageBoxes().size(), 1u);
        EXPECT_EQ(ui_test::MessageBoxes()[0].text, errors.GetMessage(39));
        EXPECT_EQ(ui_test::MessageBoxes()[0].title, errors.GetMessage(17));
        EXPECT_EQ(ui_test::MessageBoxes()[0].buttons, MSG_BUTTONS_OK);
        // Corrected, it is taken.
        pin->DataSet("2580");
        Ok();
        EXPECT_FALSE(Open());
        EXPECT_STREQ(confData->GetPin(6), "2580");
        EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
        Close();
    }
}

TEST_F(SubWindowTest, PinWithStarAndHashCodesFromTheTelephoneSystemIsShownAndKept) {
    ASSERT_EQ(confData->SetPin(2, "1:;4"), 0); // codes 10 and 11, as a read brings them
    Open(new ORVEX_PIN(2));
    auto* pin = Page("PIN_NOTEBOOK", "PIN_PAGE")->Get<UIW_STRING>("PIN");
    EXPECT_STREQ(pin->DataGet(), "1:;4");
    Ok();
    EXPECT_FALSE(Open());
    EXPECT_STREQ(confData->GetPin(2), "1:;4");
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
}

// ---- Trunk seizure --------------------------------------------------------------------------

TEST_F(SubWindowTest, TrunkSeizureShowsAndStoresTheSelectedModeOnly) {
    confData->SetSpa(5, 0); // day
    confData->SetNight();
    confData->SetSpa(5, 1);
    Open(new ORVEX_SPA(5));
    UI_WINDOW_OBJECT* group = Page("SPA_NOTEBOOK", "SPA_PAGE")->Get("SPA");
    EXPECT_EQ(Prompt("SPA_NOTEBOOK", "SPA_PAGE"), "26");
    EXPECT_TRUE(group->Get<UIW_BUTTON>("BTN_ON")->IsSelected());
    EXPECT_FALSE(group->Get<UIW_BUTTON>("BTN_OFF")->IsSelected());
    Click(group->Get("BTN_OFF"));
    EXPECT_FALSE(group->Get<UIW_BUTTON>("BTN_ON")->IsSelected());
    Ok();
    EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
    EXPECT_EQ(confData->GetSpa(5), 0);
    confData->SetDay();
    EXPECT_EQ(confData->GetSpa(5), 0);

    // Any value but 1 shows "off"; choosing "on" stores 1.
    confData->SetSpa(5, 9);
    Close();
    Open(new ORVEX_SPA(5));
    group = Page("SPA_NOTEBOOK", "SPA_PAGE")->Get("SPA");
    EXPECT_TRUE(group->Get<UIW_BUTTON>("BTN_OFF")->IsSelected());
    Click(group->Get("BTN_ON"));
    Ok();
    EXPECT_EQ(confData->GetSpa(5), 1);
}

// ---- Barring --------------------------------------------------------------------------------

TEST_F(SubWindowTest, BarringShowsItsLevelAndStoresTheChosenOne) {
    const char* buttons[] = {"BTN_UNBAR", "BTN_NATIONAL", "BTN_LOCAL", "BTN_OUTBAR", "BTN_HALB"};
    const struct {
        uchar stored;
        int shown;  // index into buttons
        int chosen; // index clicked, then stored as the level
    } cases[] = {{0, 0, 3}, {1, 1, 0}, {2, 2, 4}, {3, 3, 1}, {4, 4, 2}, {7, 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.stored));
        confData->SetBarring(1, c.stored);
        Open(new ORVEX_BARRING(1));
        UI_WINDOW_OBJECT* group = Page("BAR_NOTEBOOK", "BAR_PAGE")->Get("BARRING");
        EXPECT_EQ(Prompt("BAR_NOTEBOOK", "BAR_PAGE"), "22");
        for (int b = 0; b < 5; ++b)
            EXPECT_EQ(group->Get<UIW_BUTTON>(buttons[b])->IsSelected(), b == c.shown) << b;
        Click(group->Get(buttons[c.chosen]));
        Ok();
        EXPECT_EQ(confData->GetBarring(1), c.chosen);
        EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
        Close();
    }
}

TEST_F(SubWindowTest, BarringBelongsToTheSelectedMode) {
    confData->SetBarring(4, 0);
    confData->SetNight();
    confData->SetBarring(4, 2);
    Open(new ORVEX_BARRING(4));
    UI_WINDOW_OBJECT* group = Page("BAR_NOTEBOOK", "BAR_PAGE")->Get("BARRING");
    EXPECT_TRUE(group->Get<UIW_BUTTON>("BTN_LOCAL")->IsSelected());
    Click(group->Get("BTN_OUTBAR"));
    Ok();
    EXPECT_EQ(confData->GetBarring(4), 3);
    confData->SetDay();
    EXPECT_EQ(confData->GetBarring(4), 0);
}

// ---- Common to all four ---------------------------------------------------------------------

TEST_F(SubWindowTest, ClosingWithoutOkChangesNothingAndReportsCancel) {
    const std::function<UIW_WINDOW*()> makers[] = {
        [] { return new ORVEX_USER(2); },     [] { return new ORVEX_PIN(2); },
        [] { return new ORVEX_SPA(2); },      [] { return new ORVEX_BARRING(2); },
        [] { return new ORVEX_REDIRECT(2); },
    };
    // Everything these windows edit of extension 23, in both modes.
    auto state = [] {
        std::string s = std::string(confData->GetName(2)) + "|" + confData->GetNotes(2) + "|" +
                        confData->GetPin(2);
        const uchar day = confData->GetDay();
        for (int mode = 0; mode < 2; ++mode) {
            mode == 0 ? confData->SetDay() : confData->SetNight();
            s += std::string("|") + confData->GetRedirectNumber(2) + "," +
                 std::to_string(confData->GetRedirectType(2)) + "," +
                 std::to_string(confData->GetSpa(2)) + "," +
                 std::to_string(confData->GetBarring(2));
        }
        day == 1 ? confData->SetDay() : confData->SetNight();
        return s;
    };
    confData->SetRedirectNumber(2, "25");
    confData->SetRedirectType(2, 2);
    const std::string before = state();
    for (const auto& make : makers) {
        for (int way = 0; way < 2; ++way) {
            Open(make());
            SCOPED_TRACE(window->Name());
            // Change every field and choice the window has, then leave without OK.
            for (const char* field : {"NAME", "PIN", "NUMBER"})
                if (auto* f = dynamic_cast<UIW_STRING*>(window->Find(field)))
                    f->DataSet("2299");
            for (const char* radio : {"BTN_ON", "BTN_HALB", "ALWAYS"})
                if (UI_WINDOW_OBJECT* r = window->Find(radio))
                    Click(r);
            if (way == 0)
                window->Widget()->close();
            else
                Click(window->Get("buttonCancel"));
            ui_test::Settle();
            EXPECT_FALSE(Open());
            EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{CANCEL});
            EXPECT_EQ(state(), before);
            Close();
        }
    }
}

TEST_F(SubWindowTest, HelpShowsEachWindowsTopic) {
    const std::function<UIW_WINDOW*()> makers[] = {
        [] { return new ORVEX_USER(0); },     [] { return new ORVEX_PIN(0); },
        [] { return new ORVEX_SPA(0); },      [] { return new ORVEX_BARRING(0); },
        [] { return new ORVEX_REDIRECT(0); },
    };
    std::vector<std::string> expected;
    for (const auto& make : makers) {
        Open(make());
        expected.push_back(window->Name());
        Click(window->Get("buttonHelp"));
        EXPECT_TRUE(Open());
        Close();
    }
    EXPECT_EQ(ui_test::HelpTopics(), expected);
}
} // namespace
