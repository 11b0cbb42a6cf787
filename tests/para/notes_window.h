// The name and notes window on a real X display of 1024 x 768 with a window manager, its notes
// loaded from a configuration file and driven as a user drives them: keys, the clipboard, a
// drag with the mouse.
#pragma once

#include "sub_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <string>

inline const std::string CRLF = "\r\n";

// The field of the notes, driven as the user drives it.
struct Field {
    QPlainTextEdit* edit;

    // A key as the keyboard gives it: Ctrl with a letter comes with its control character
    // (Ctrl+A with "\x01"), as X gives it, not with the letter.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) const {
        const bool control =
            modifiers == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z;
        for (int i = 0; i < times; ++i) {
            if (control)
                QTest::sendKeyEvent(QTest::Click, edit, key, QString(QChar(key - Qt::Key_A + 1)),
                                    modifiers);
            else
                QTest::keyClick(edit, key, modifiers);
        }
    }
    void Type(const char* text) const { QTest::keyClicks(edit, text); }
    void Paste(const QString& text) const {
        QApplication::clipboard()->setText(text);
        Key(Qt::Key_V, Qt::ControlModifier);
    }
    // Where the caret stands before the character at `position`, in the window's coordinates.
    QPoint At(int position) const {
        QTextCursor cursor(edit->document());
        cursor.setPosition(position);
        const QRect caret = edit->cursorRect(cursor);
        return edit->viewport()->mapTo(edit->window(), QPoint(caret.x(), caret.center().y()));
    }
    // Drags the selection with the mouse and lets it go before the character at `position`.
    void Drag(int position) const { DragTo(At(position)); }
    // Drags the selection with the mouse and lets it go at `drop`, in the window's coordinates.
    void DragTo(QPoint drop) const {
        QWindow* window = edit->window()->windowHandle();
        const QTextCursor selected = edit->textCursor();
        const QPoint grip = At(selected.selectionStart()) + QPoint(3, 0);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, grip);
        // Qt runs the drag in a loop of its own, which the moves to come wait for.
        QTimer::singleShot(0, edit, [=] {
            QTest::mouseMove(window, drop);
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, drop);
        });
        QTest::mouseMove(window, grip + QPoint(0, 40));
    }
    // Drops text from another program before the character at `position`.
    void DropFromOutside(const QString& text, int position) const {
        QMimeData data;
        data.setText(text);
        QTextCursor cursor(edit->document());
        cursor.setPosition(position);
        const QPointF at = edit->cursorRect(cursor).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit->viewport(), &drop);
    }
    // What the field shows, each line end as "\n".
    std::string Shown() const {
        QString text = edit->document()->toRawText();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        return text.toStdString();
    }
};

inline std::string AsShown(std::string stored) {
    for (std::size_t at; (at = stored.find(CRLF)) != std::string::npos;)
        stored.replace(at, 2, "\n");
    for (char& c : stored)
        if (c == '\r')
            c = '\n';
    return stored;
}

class NotesTest : public SubWindowTest {
protected:
    using SubWindowTest::Open;
    // The name and notes window of 24 on notes loaded from a configuration file, the focus
    // taken into the notes by Tab from the name.
    Field Open(const std::string& notes) {
        LoadNotes(3, notes);
        QWidget* top = Open(new ORVEX_USER(3))->Widget();
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top));
        auto* edit = static_cast<QPlainTextEdit*>(
            Page("USER_NOTEBOOK", "USER_PAGE")->Get<UIW_TEXT>("NOTES")->Widget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        return Field{edit};
    }
    void Ok(const Field& field) {
        field.Key(Qt::Key_O, Qt::AltModifier);
        ui_test::Settle();
    }
};
