// The notes of an extension in the name and notes window, on a real X display of 1024 x 768 with
// a window manager, edited as a user edits them: keys, the clipboard, a drag with the mouse,
// undo and redo. Notes come from a configuration file; what OK stores is what the field showed,
// every line end the user did not delete in its own form, and never more than fits.
#include "notes_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <functional>
#include <string>

namespace {
// Ten "a", the line end `first`, 24 lines of nine times one letter ended by `each`, "cccc"; with
// `first` CR LF and `each` LF, 256 bytes.
std::string Lines(const std::string& first, const std::string& each, bool lettered = false) {
    std::string notes = std::string(10, 'a') + first;
    for (int i = 0; i < 24; ++i)
        notes += std::string(9, lettered ? static_cast<char>('A' + i) : 'b') + each;
    return notes + "cccc";
}

// Every edit by keys, paste, drag, undo and redo stores exactly what the field showed: the line
// ends the user did not delete in their own forms, new ones in the notes' form (that of their
// first line end), and nothing the user did not delete is lost.
TEST_F(NotesTest, WhatOkStoresIsWhatTheFieldShowedWithEveryLineEndInItsForm) {
    const std::string issue = Lines(CRLF, "\n"); // 256 bytes, new line ends CR LF
    const std::string lettered = Lines(CRLF, "\n", true);
    const std::string b9 = std::string(9, 'b');
    std::string bLines;
    for (int i = 0; i < 24; ++i)
        bLines += b9 + "\n";
    // Ten "a", a bare LF or CR, 24 lines of eight "b" ended by CR LF, "ccccc": 256 bytes.
    const auto crlfLines = [](const std::string& first) {
        std::string notes = std::string(10, 'a') + first;
        for (int i = 0; i < 24; ++i)
            notes += std::string(8, 'b') + CRLF;
        return notes + "ccccc";
    };
    const auto lf = crlfLines("\n"), cr = crlfLines("\r");
    const auto pastedOverSecondLine = [&](const std::string& form) {
        std::string notes = std::string(10, 'a') + form + std::string(9, 'Q') + form;
        for (int i = 0; i < 23; ++i)
            notes += std::string(8, 'b') + CRLF;
        return notes + "ccccc";
    };
    std::string moved = std::string(10, 'a') + CRLF;
    for (char letter : std::string("ACDEBFGHIJKLMNOPQRSTUVWX"))
        moved += std::string(9, letter) + "\n";
    moved += "cccc";

    using Steps = std::function<void(const Field&)>;
    struct Case {
        const char* what;
        std::string notes;
        Steps steps;
        std::string stored;
    };
    const Case cases[] = {
        {"Shift+Enter is a line end", "ab\r\ncd",
         [](const Field& f) {
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Return, Qt::ShiftModifier);
             f.Type("z");
         },
         "ab\r\ncd\r\nz"},
        {"Shift and the keypad's Enter are a line end", "ab\r\ncd",
         [](const Field& f) {
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
             f.Type("z");
             f.Key(Qt::Key_Enter, Qt::KeypadModifier);
         },
         "ab\r\ncd\r\nz\r\n"},
        {"Shift+Enter takes the notes' form", lf,
         [](const Field& f) {
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Backspace, Qt::NoModifier, 2);
             f.Key(Qt::Key_Return, Qt::ShiftModifier);
             f.Type("z");
         },
         lf.substr(0, 254) + "\nz"},
        {"Shift+Enter needs the room of a CR LF", issue,
         [](const Field& f) {
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Backspace);
             f.Key(Qt::Key_Return, Qt::ShiftModifier); // refused: one byte free
             f.Type("x");
         },
         issue.substr(0, 255) + "x"},
        {"everything deleted and undone, then an edit", issue,
         [](const Field& f) {
             f.Key(Qt::Key_A, Qt::ControlModifier);
             f.Key(Qt::Key_Delete);
             f.Key(Qt::Key_Z, Qt::ControlModifier);
             f.Key(Qt::Key_Home, Qt::ControlModifier);
             f.Key(Qt::Key_Delete);
         },
         issue.substr(1)},
        {"everything deleted and undone, in notes of CR LF after a LF, then an edit", lf,
         [](const Field& f) {
             f.Key(Qt::Key_A, Qt::ControlModifier);
             f.Key(Qt::Key_Delete);
             f.Key(Qt::Key_Z, Qt::ControlModifier);
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Backspace);
         },
         lf.substr(0, 255)},
        {"everything deleted, undone, redone and undone", issue,
         [](const Field& f) {
             f.Key(Qt::Key_A, Qt::ControlModifier);
             f.Key(Qt::Key_Delete);
             f.Key(Qt::Key_Z, Qt::ControlModifier);
             f.Key(Qt::Key_Y, Qt::ControlModifier);
             f.Key(Qt::Key_Z, Qt::ControlModifier);
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Backspace);
         },
         issue.substr(0, 255)},
        {"a bare LF deleted and undone", issue,
         [](const Field& f) {
             f.Key(Qt::Key_Home, Qt::ControlModifier);
             f.Key(Qt::Key_Down, Qt::NoModifier, 2);
             f.Key(Qt::Key_Backspace);
             f.Key(Qt::Key_Z, Qt::ControlModifier);
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Backspace);
         },
         issue.substr(0, 255)},
        {"a line with its CR LF replaced by a paste ending in a line end", lf,
         [](const Field& f) {
             f.Key(Qt::Key_Home, Qt::ControlModifier);
             f.Key(Qt::Key_Right, Qt::NoModifier, 11);
             f.Key(Qt::Key_Right, Qt::ShiftModifier, 9);
             f.Paste(QStringLiteral("QQQQQQQQQ\n"));
         },
         pastedOverSecondLine("\n")},
        {"the same in notes whose first line end is CR", cr,
         [](const Field& f) {
             f.Key(Qt::Key_Home, Qt::ControlModifier);
             f.Key(Qt::Key_Right, Qt::NoModifier, 11);
             f.Key(Qt::Key_Right, Qt::ShiftModifier, 9);
             f.Paste(QStringLiteral("QQQQQQQQQ\r\n"));
         },
         pastedOverSecondLine("\r")},
        {"a paste keeps what fits, its line ends counted in the notes' form", issue,
         [](const Field& f) {
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Backspace, Qt::NoModifier, 3);
             f.Paste(QStringLiteral("xy\nz")); // three bytes free: "xy", no CR LF
         },
         issue.substr(0, 253) + "xy"},
        {"a paste undone", lf,
         [](const Field& f) {
             f.Key(Qt::Key_Home, Qt::ControlModifier);
             f.Key(Qt::Key_Right, Qt::NoModifier, 11);
             f.Key(Qt::Key_Right, Qt::ShiftModifier, 9);
             f.Paste(QStringLiteral("QQQQQQQQQ\n"));
             f.Key(Qt::Key_Z, Qt::ControlModifier);
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Backspace);
         },
         lf.substr(0, 255)},
        {"a line with its line end moved by drag, at the limit", lettered,
         [](const Field& f) {
             f.Key(Qt::Key_Home, Qt::ControlModifier);
             f.Key(Qt::Key_Down, Qt::NoModifier, 2);
             f.Key(Qt::Key_Down, Qt::ShiftModifier);                      // "BBBBBBBBB" and its LF
             f.Drag(f.edit->document()->findBlockByNumber(6).position()); // before "EEE..."
         },
         moved},
        {"a move by drag undone", lettered,
         [](const Field& f) {
             f.Key(Qt::Key_Home, Qt::ControlModifier);
             f.Key(Qt::Key_Down, Qt::NoModifier, 2);
             f.Key(Qt::Key_Down, Qt::ShiftModifier);
             f.Drag(f.edit->document()->findBlockByNumber(6).position());
             f.Key(Qt::Key_Z, Qt::ControlModifier);
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Backspace);
         },
         lettered.substr(0, 255)},
        {"an input method's text with a line break", lf,
         [](const Field& f) {
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Backspace, Qt::NoModifier, 3);
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("x\ny"));
             QApplication::sendEvent(f.edit, &commit);
         },
         lf.substr(0, 253) + "x\ny"},
        {"a drop from outside that does not fit is refused whole", issue,
         [](const Field& f) {
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Backspace);
             f.DropFromOutside(QStringLiteral("xy"), 3);
         },
         issue.substr(0, 255)},
        {"a drop from outside lands whole, its line ends new ones", lf,
         [](const Field& f) {
             f.Key(Qt::Key_End, Qt::ControlModifier);
             f.Key(Qt::Key_Backspace, Qt::NoModifier, 5);
             f.DropFromOutside(QStringLiteral("x\r\ny"), 3);
         },
         "aaax\ny" + lf.substr(3, 248)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_test::Reset();
        const Field field = Open(c.notes);
        c.steps(field);
        const std::string shown = field.Shown();
        Ok(field);
        EXPECT_FALSE(Open());
        EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
        const std::string stored = confData->GetNotes(3);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(AsShown(stored), shown);
        EXPECT_TRUE(ui_test::MessageBoxes().empty());
        Close();
    }
}

// Whatever way text got into the field, OK never stores notes cut at 256 bytes: it says so,
// keeps the window open and stores nothing; once the notes fit again, OK stores them.
TEST_F(NotesTest, OkRefusesNotesThatWouldNotFitAndStoresNothing) {
    ZIL_LANGUAGE errors("MSGError");
    const std::string issue = Lines(CRLF, "\n");
    const Field field = Open(issue);
    confData->SetName(3, "Desk");
    field.edit->insertPlainText(QStringLiteral("zz")); // past every check of the user's input
    Ok(field);
    EXPECT_TRUE(Open());
    EXPECT_EQ(confData->GetNotes(3), issue);
    EXPECT_STREQ(confData->GetName(3), "Desk");
    ASSERT_EQ(ui_test::MessageBoxes().size(), 1u);
    EXPECT_EQ(ui_test::MessageBoxes()[0].text, errors.GetMessage(42));
    EXPECT_EQ(ui_test::MessageBoxes()[0].title, errors.GetMessage(17));
    EXPECT_TRUE(Reports().empty());
    field.edit->setFocus();
    field.Key(Qt::Key_Z, Qt::ControlModifier);
    Ok(field);
    EXPECT_FALSE(Open());
    EXPECT_EQ(confData->GetNotes(3), issue);
}

// A long tool tip is shown in a few lines of ordinary width that fit a small screen: not as one
// line wider than the screen, nor as the narrow column Qt makes of such a line.
TEST_F(NotesTest, LongToolTipsAreShownInLinesOnASmallScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.width(), 1024);
    const std::vector<std::function<UIW_WINDOW*()>> windows = {
        [] { return new ORVEX_USER(3); },
        [] { return new ORVEX_REDIRECT(3); },
    };
    const std::vector<std::vector<const char*>> paths = {
        {"USER_NOTEBOOK", "USER_PAGE", "NOTES"},
        {"REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "NUMBER"},
    };
    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(paths[i].back());
        UIW_WINDOW* opened = windows[i]();
        UI_WINDOW_OBJECT::windowManager->Add(new Receiver);
        UI_WINDOW_OBJECT::windowManager->Add(opened);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened->Widget()));
        QWidget* field = Walk(*opened, paths[i])->Widget();
        ASSERT_GT(field->toolTip().size(), 150);
        QToolTip::showText(field->mapToGlobal(QPoint(5, 5)), field->toolTip(), field);
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                tip = w;
        ASSERT_NE(tip, nullptr);
        const QRect shown = tip->frameGeometry();
        EXPECT_TRUE(screen.contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        // Lines of ordinary width: neither one line across the screen nor a narrow column.
        const QFontMetrics metrics = tip->fontMetrics();
        EXPECT_LT(shown.width(), screen.width() / 2);
        EXPECT_GT(shown.width(), 50 * metrics.averageCharWidth());
        EXPECT_LE(shown.height(), 5 * metrics.lineSpacing());
        QToolTip::hideText();
        Close();
    }
}
} // namespace
