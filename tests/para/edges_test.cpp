// Text crossing the edge of a field, on a real X display with a window manager: pastes into
// one-line fields by every way a user pastes, drags from another program onto the notes and the
// name, drags from the notes onto the name, and keys with modifiers at the notes' limit. Every
// field stores what it showed, and no text leaves its source without arriving.
#include "notes_window.h"
#include "other_program.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTextBlock>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {
enum class PASTE { CTRL_V, SHIFT_INSERT, MENU, MIDDLE_BUTTON };

// Puts `text` on the clipboard (for the middle button: the selection) and pastes it into
// `field` as the user does. `input` is the widget that takes the field's keys and menu (a number
// field's own), `line` the text the mouse is over.
void PasteBy(PASTE way, const QString& text, QWidget* input, QLineEdit* line) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(text,
                       way == PASTE::MIDDLE_BUTTON ? QClipboard::Selection : QClipboard::Clipboard);
    switch (way) {
    case PASTE::CTRL_V:
        QTest::sendKeyEvent(QTest::Click, input, Qt::Key_V, QString(QChar(0x16)),
                            Qt::ControlModifier);
        break;
    case PASTE::SHIFT_INSERT:
        QTest::keyClick(input, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PASTE::MIDDLE_BUTTON:
        // At the end of the text: the press puts the cursor there.
        QTest::mouseClick(line, Qt::MiddleButton, {},
                          QPoint(line->width() - 5, line->height() / 2));
        break;
    case PASTE::MENU: {
        // The menu's Paste item clicked; a number field's menu runs a loop of its own.
        bool clicked = false;
        QTimer::singleShot(0, input, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
            for (QAction* action : menu->actions())
                if (action->text().startsWith(paste)) {
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(action).center());
                    clicked = true;
                }
        });
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                  input->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(input, &menuKey);
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicked && !QApplication::activePopupWidget(); }));
        break;
    }
    }
}

const char* NameOf(PASTE way) {
    switch (way) {
    case PASTE::CTRL_V:
        return "Ctrl+V";
    case PASTE::SHIFT_INSERT:
        return "Shift+Insert";
    case PASTE::MENU:
        return "the context menu";
    default:
        return "the middle button";
    }
}

// A text with its line breaks shown, for the traces.
std::string Visible(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1String("\r"), QLatin1String("\\r"))
        .replace(QLatin1String("\n"), QLatin1String("\\n"))
        .replace(QChar::LineSeparator, QLatin1String("\\u2028"));
    return shown.toStdString();
}

class EdgesTest : public NotesTest {
protected:
    QLineEdit* Name() {
        return static_cast<QLineEdit*>(
            Page("USER_NOTEBOOK", "USER_PAGE")->Get<UIW_STRING>("NAME")->Widget());
    }
    // Where the window shows `w`'s point `at`.
    static QPoint InWindow(QWidget* w, QPoint at) { return w->mapTo(w->window(), at); }
};

// A paste into the name takes the clipboard's text up to its first line break, by every way a
// user pastes: the name shows it, stores it, and the clipboard keeps the whole text.
TEST_F(EdgesTest, APasteIntoTheNameTakesTheTextUpToItsFirstLineBreak) {
    struct Case {
        const char* clipboard;
        const char* stored;
    };
    const Case cases[] = {
        {"Front desk\n", "Desk Front desk"},
        {"ab\ncd\r\nef", "Desk ab"},
        {"ab\rcd", "Desk ab"},
        {"ab\u2028cd", "Desk ab"},
        {"\nlater", "Desk "}, // an empty line: nothing
        {"0123456789012345678901234567890123\n", "Desk 012345678901234567890123456"}, // what fits
    };
    for (PASTE way : {PASTE::CTRL_V, PASTE::SHIFT_INSERT, PASTE::MENU, PASTE::MIDDLE_BUTTON})
        for (const Case& c : cases) {
            const QString text = QString::fromUtf8(c.clipboard);
            SCOPED_TRACE(std::string(NameOf(way)) + ": " + Visible(text));
            ui_test::Reset();
            confData->SetName(3, "Desk ");
            Open(std::string("notes"));
            QLineEdit* name = Name();
            name->setFocus();
            name->end(false);
            PasteBy(way, text, name, name);
            const std::string shown = name->text().toStdString();
            QTest::keyClick(name, Qt::Key_O, Qt::AltModifier);
            ui_test::Settle();
            EXPECT_FALSE(Open());
            EXPECT_EQ(confData->GetName(3), std::string(c.stored));
            EXPECT_EQ(shown, c.stored);
            EXPECT_EQ(QApplication::clipboard()->text(way == PASTE::MIDDLE_BUTTON
                                                          ? QClipboard::Selection
                                                          : QClipboard::Clipboard),
                      text);
            Close();
        }
}

// A paste is one step of undo, as in any field: typing after it is another.
TEST_F(EdgesTest, APasteIntoTheNameIsOneStepOfUndo) {
    confData->SetName(3, "");
    Open(std::string("notes"));
    QLineEdit* name = Name();
    name->setFocus();
    QTest::keyClicks(name, "Desk");
    PasteBy(PASTE::CTRL_V, QStringLiteral(" 7\n"), name, name);
    QTest::keyClicks(name, "b");
    EXPECT_EQ(name->text(), QStringLiteral("Desk 7b"));
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_Z, QString(QChar(0x1a)), Qt::ControlModifier);
    EXPECT_EQ(name->text(), QStringLiteral("Desk 7"));
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_Z, QString(QChar(0x1a)), Qt::ControlModifier);
    EXPECT_EQ(name->text(), QStringLiteral("Desk"));
}

// Digit and number fields of other windows follow the same rule: the first line is pasted and
// the field's own rules then apply to it.
TEST_F(EdgesTest, APasteIntoADigitOrNumberFieldTakesItsFirstLine) {
    struct Case {
        const char* what;
        std::function<UIW_WINDOW*()> open;
        std::vector<const char*> path;
        const char* clipboard;
        const char* shown;
    };
    const Case cases[] = {
        {"forwarding target",
         [] { return new ORVEX_REDIRECT(3); },
         {"REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "NUMBER"},
         "0815\n",
         "0815"},
        {"rings",
         [] { return new ORVEX_REDIRECT(3); },
         {"REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "OPTION", "RINGS"},
         "123\n",
         "123"},
        {"PIN",
         [] { return new ORVEX_PIN(3); },
         {"PIN_NOTEBOOK", "PIN_PAGE", "PIN"},
         "12\r\n34",
         "12"},
    };
    for (PASTE way : {PASTE::CTRL_V, PASTE::MENU, PASTE::MIDDLE_BUTTON})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(NameOf(way)) + ": " + c.what);
            ui_test::Reset();
            UIW_WINDOW* opened = Open(c.open());
            opened->Widget()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(opened->Widget()));
            QWidget* input = Walk(*opened, c.path)->Widget();
            auto* spin = qobject_cast<QSpinBox*>(input);
            QLineEdit* line =
                spin ? spin->findChild<QLineEdit*>() : qobject_cast<QLineEdit*>(input);
            ASSERT_NE(line, nullptr);
            input->setFocus();
            if (spin && way == PASTE::MENU)
                line->selectAll(); // the menu takes the focus: the field shows its number again
            else
                line->clear();
            PasteBy(way, QString::fromUtf8(c.clipboard), input, line);
            EXPECT_EQ(line->text().toStdString(), c.shown);
            Close();
        }
}

// A drag from another program, a plain Qt text editor that drags its text as a move: a drop the
// field cannot take is refused while the drag moves over the field, so the editor keeps its
// text; one it takes arrives whole, and only then does the editor give it up. What OK stores is
// what the fields showed.
TEST_F(EdgesTest, ADragFromAnotherProgramArrivesWholeOrLeavesItsSourceWhole) {
    const std::string notes243 = std::string(10, 'a') + CRLF + std::string(231, 'b'); // room 13
    const std::string notes240 = std::string(10, 'a') + CRLF + std::string(228, 'b'); // room 16
    const std::string lines = "X1\\nX2\\nX3\\nX4"; // as the editor is given it: 14 bytes here
    struct Case {
        const char* what;
        std::string notes;
        std::string source; // escaped
        bool ontoName;
        bool taken;
    };
    const Case cases[] = {
        {"four lines onto notes with room for 13 bytes", notes243, lines, false, false},
        {"four lines onto notes with room for 16 bytes", notes240, lines, false, true},
        {"a character the notes cannot hold", notes240, "X1 \xce\xa9", false, false},
        {"two lines onto the name", notes240, "X1\\nX2", true, false},
        {"a line and its line end onto the name", notes240, "Hall\\n", true, false},
        {"one line onto the name", notes240, "Hall", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_test::Reset();
        confData->SetName(3, "Desk ");
        const Field field = Open(c.notes);
        OtherProgram editor({DRAG_SOURCE, c.source, "10", "10"});
        std::istringstream ready(editor.Line());
        std::string word;
        unsigned long editorWindow = 0;
        int gripX = 0, gripY = 0;
        ready >> word >> editorWindow >> gripX >> gripY;
        ASSERT_EQ(word, "ready");
        Pointer pointer;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return pointer.Framed(static_cast<xcb_window_t>(editorWindow)); }));
        const auto [x, y] = pointer.OnScreen(static_cast<xcb_window_t>(editorWindow), gripX, gripY);
        QWidget* target = c.ontoName ? static_cast<QWidget*>(Name()) : field.edit->viewport();
        // Where it is let go: the end of the name, the middle of the notes.
        const QPoint inWindow =
            InWindow(target, c.ontoName ? QPoint(target->width() - 8, target->height() / 2)
                                        : target->rect().center());
        const auto [dropX, dropY] = pointer.OnScreen(
            static_cast<xcb_window_t>(target->window()->winId()), inWindow.x(), inWindow.y());
        const QPoint drop(dropX, dropY);
        const std::string nameBefore = Name()->text().toStdString();
        const std::string notesBefore = field.Shown();

        // The drag's events at the window, as the desktop brings them.
        struct Watch : QObject {
            int moves = 0, drops = 0, leaves = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                moves += e->type() == QEvent::DragMove;
                drops += e->type() == QEvent::Drop;
                leaves += e->type() == QEvent::DragLeave;
                return false;
            }
        } watch;
        QWindow* window = target->window()->windowHandle();
        window->installEventFilter(&watch);
        pointer.MoveTo(x, y);
        pointer.Press();
        // The editor begins the drag once the pointer has moved far enough with the button down;
        // the pointer then goes on until the window has been asked twice (its first answer has
        // reached the editor before the second question).
        pointer.MoveTo(x + 20, y + 20);
        for (int step = 0, seen = 0; watch.moves < 2 && step < 100; ++step, seen = watch.moves) {
            pointer.MoveTo(drop.x() + step % 2, drop.y());
            (void)QTest::qWaitFor([&] { return watch.moves > seen; }, 100);
        }
        ASSERT_GE(watch.moves, 2);
        pointer.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.drops + watch.leaves > 0; }));
        window->removeEventFilter(&watch);
        editor.Send("?");
        const std::string left = editor.Line();

        EXPECT_EQ(left, c.taken ? "" : c.source) << "what the editor kept";
        const std::string name = Name()->text().toStdString();
        const std::string shown = field.Shown();
        if (!c.taken) {
            EXPECT_EQ(name, nameBefore);
            EXPECT_EQ(shown, notesBefore);
        }
        // Back in the window, as the user clicks into it: the press in the editor may have made
        // the editor's window the active one, and access keys work in the active window.
        QWidget* top = field.edit->window();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        Ok(field);
        EXPECT_FALSE(Open());
        EXPECT_EQ(confData->GetName(3), name);
        EXPECT_EQ(AsShown(confData->GetNotes(3)), shown);
        if (c.taken && c.ontoName) {
            EXPECT_EQ(name, "Desk Hall");
        }
        if (c.taken && !c.ontoName) {
            EXPECT_NE(std::string(confData->GetNotes(3)).find("X1\r\nX2\r\nX3\r\nX4"),
                      std::string::npos);
            EXPECT_EQ(std::string(confData->GetNotes(3)).size(), 254u);
        }
        Close();
    }
}

// A selection of the notes dragged with the mouse onto the name arrives whole or leaves both
// fields as they were: lines with their line ends are refused, one line without its line end
// moves.
TEST_F(EdgesTest, NotesDraggedOntoTheNameArriveWholeOrBothFieldsStayAsTheyWere) {
    const std::string notes =
        "A0aaaa\r\nB1bbbb\nC2cccc\rD3dddd\r\nE4eeee\nF5ffff\rG6gggg"; // lines 1 to 7
    struct Case {
        const char* what;
        int fromLine, toLine; // blocks; toLine's start ends the selection (-1: line's own end)
        std::string name, notes;
    };
    const Case cases[] = {
        {"lines 2 to 6 with their line ends", 1, 6, "Name", notes},
        {"line 2 with its line end", 1, 2, "Name", notes},
        {"line 2 without its line end", 1, -1, "NameB1bbbb",
         "A0aaaa\r\n\nC2cccc\rD3dddd\r\nE4eeee\nF5ffff\rG6gggg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_test::Reset();
        confData->SetName(3, "Name");
        const Field field = Open(notes);
        QTextDocument* document = field.edit->document();
        QTextCursor select(document);
        const QTextBlock from = document->findBlockByNumber(c.fromLine);
        select.setPosition(from.position());
        select.setPosition(c.toLine < 0 ? from.position() + from.length() - 1
                                        : document->findBlockByNumber(c.toLine).position(),
                           QTextCursor::KeepAnchor);
        field.edit->setTextCursor(select);
        QLineEdit* name = Name();
        field.DragTo(InWindow(name, QPoint(name->width() - 8, name->height() / 2)));
        ui_test::Settle();
        const std::string shownName = name->text().toStdString();
        const std::string shownNotes = field.Shown();
        Ok(field);
        EXPECT_FALSE(Open());
        EXPECT_EQ(confData->GetName(3), c.name);
        EXPECT_EQ(shownName, c.name);
        EXPECT_EQ(confData->GetNotes(3), c.notes);
        EXPECT_EQ(AsShown(c.notes), shownNotes);
        Close();
    }
}

// A key counts as exactly what it types, whatever its modifiers: at the notes' limit a letter
// with the Super key or with Ctrl and Alt (AltGr) held is refused like any other; below it, Qt
// types the letter and the notes store it.
TEST_F(EdgesTest, AKeyAtTheNotesLimitIsCountedAsWhatItTypesWhateverItsModifiers) {
    struct Case {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        std::size_t length;
        std::string stored;
    };
    const Case cases[] = {
        {"Super+b at the limit", Qt::MetaModifier, 256, std::string(256, 'a')},
        {"Shift+Super+b at the limit", Qt::MetaModifier | Qt::ShiftModifier, 256,
         std::string(256, 'a')},
        {"Ctrl+Alt+b at the limit", Qt::ControlModifier | Qt::AltModifier, 256,
         std::string(256, 'a')},
        {"Super+b below the limit", Qt::MetaModifier, 255, std::string(255, 'a') + "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_test::Reset();
        const Field field = Open(std::string(c.length, 'a'));
        field.Key(Qt::Key_End, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Click, field.edit, Qt::Key_B, QStringLiteral("b"), c.modifiers);
        const std::string shown = field.Shown();
        Ok(field);
        EXPECT_FALSE(Open());
        EXPECT_EQ(confData->GetNotes(3), c.stored);
        EXPECT_EQ(shown, c.stored);
        EXPECT_TRUE(ui_test::MessageBoxes().empty());
        Close();
    }
}
} // namespace
