// The text fields of stored windows: one-line fields (also the text of a number field) and
// multi-line fields. Text crosses a field's edge as the user types, pastes and drops it; a field
// takes only what it can hold, and decides about a drop while the drag moves over it, so that a
// drop it refuses is reported to its source as not taken and no source deletes what it sent.
#pragma once

#include "ui/ui_private.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QValidator>

class QDropEvent;

// What the user may type or paste into a one-line field: characters that Windows-1252 holds
// (the program keeps one byte per character), and of those only the field's "typedCharacters"
// when it has them. Only the characters an edit inserts are checked, so text that the program
// put there (a PIN read from the telephone system may hold ":" and ";") stays, and can still be
// edited around. A field's "typedPattern" is the form its whole text keeps after every edit:
// typing, pasting, deleting, cutting (an amount with one decimal point and so many digits), so
// an edit that would break the form is refused where it is made. A text the program put there
// out of the form can still be edited back into it: deleting from it is taken. The program's own
// texts never pass through it (UIW_STRING::DataSet sets them with the validator taken off). A
// field holding a file path ("filePath") takes any character.
class UiTypingValidator : public QValidator {
public:
    UiTypingValidator(const QString& allowed, const QString& pattern, bool anyCharacter,
                      QLineEdit* line);
    State validate(QString& input, int&) const override;

private:
    QString allowed;         // empty: every character the field takes
    QRegularExpression form; // no pattern: any form
    bool anyCharacter;
    QString last; // the text as it stands before the edit being checked
};

// A one-line field of a stored window, and the text of a number field. It never holds a line
// break the user put there: a paste (keys, the context menu, the middle button) takes the
// clipboard's text up to its first line break, an input method's text likewise, and a drop that
// holds one is refused. The field's own rules (its validator: the code page, typedCharacters,
// typedPattern, a number's range; its maxLength) then apply. A paste keeps what fits; a drop is
// taken whole or refused whole, decided while the drag moves over the field.
class UiLineEdit : public QLineEdit {
public:
    explicit UiLineEdit(QWidget* parent);
    // The clipboard's text up to its first line break in place of the selection, as one step of
    // undo; an empty line pastes nothing.
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    // Whether a drop at the event's position would be taken whole.
    bool Takes(const QDropEvent* event);
    // No drop here: the pointer shows it, and the source is told that nothing was taken.
    void Refuse(QDropEvent* event);
    // Ends the current step of undo, so that a paste is a step of its own.
    void SeparateUndo();
};

// A number field: its text is a UiLineEdit.
class UiSpinBox : public QSpinBox {
public:
    explicit UiSpinBox(QWidget* parent);
};

// A multi-line field of a stored window. Typed, pasted or dropped text that Windows-1252 cannot
// hold is refused whole, as a one-line field refuses it. Tab leaves the field; Ctrl+Tab types a
// tab where the field can be edited; the other page keys go on to the window.
// Every line end carries its form in the document itself, as the character format of its block
// separator, so that Qt's undo, redo and a move by drag bring each back exactly as it was. A
// line end of the text the program set keeps its own form; a new one (Enter or Shift+Enter, a
// paste, a drop that copies) takes the text's typed form (that of its first line end, CR LF when
// it has none). The field counts each line end as the bytes it is read as. With a "maxLength"
// the field takes no more than that many bytes: a key that would pass it is refused (counted as
// exactly what it would type, whatever its modifiers), a paste keeps the part that fits, as a
// one-line field does, a drop fits whole or is refused whole, decided while the drag moves over
// the field; a text the program sets is cut to it.
class UiPlainText : public QPlainTextEdit {
public:
    explicit UiPlainText(QWidget* parent);
    void SetLines(const char* text);
    std::string Lines() const;
    // The bytes the program reads for the document's positions [from, to) (to < 0: the end).
    qsizetype Bytes(int from = 0, int to = -1) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Puts `text` in place of the cursor's selection, line end i in forms[i] (beyond them: the
    // typed form), as one step of undo.
    void Insert(QTextCursor& cursor, const QString& text, const LINE_ENDS& forms = {});
    LINE_END FormBefore(const QTextBlock& block) const;
    int MaxLength() const;
    qsizetype Room() const;
    // Whether a drop would be taken whole: text the field can hold that fits, each line end
    // counted in the form it would be stored in (a move inside the field keeps its forms).
    bool Takes(const QDropEvent* event) const;
    bool MovedHere(const QDropEvent* event) const;
    // No drop here: the pointer shows it, and the source is told that nothing was taken.
    void Refuse(QDropEvent* event);

    LINE_END typed = LINE_END::CR_LF;
    const LINE_ENDS* dropForms = nullptr; // of a move by drag inside the field, while it lands
};
