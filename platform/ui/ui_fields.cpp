// The text fields of stored windows: what the user may type into a one-line field, the one-line
// field and the number field that holds one, and the multi-line field with the forms of its line
// ends.
#include "ui/ui_fields.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <limits>

// ---- What the user may type into a one-line field ----------------------------------------
UiTypingValidator::UiTypingValidator(const QString& allowed, const QString& pattern,
                                     bool anyCharacter, QLineEdit* line)
    : QValidator(line), allowed(allowed), anyCharacter(anyCharacter), last(line->text()) {
    if (!pattern.isEmpty()) {
        form.setPattern(QRegularExpression::anchoredPattern(pattern));
        if (!form.isValid())
            UI_PRIVATE::Fatal("field \"" + line->objectName().toStdString() +
                              "\": typedPattern is not a regular expression");
    }
    QObject::connect(line, &QLineEdit::textChanged, this,
                     [this](const QString& text) { last = text; });
}

QValidator::State UiTypingValidator::validate(QString& input, int&) const {
    if (input == last) // the text as it stands (checked on Enter): no edit
        return Acceptable;
    // The inserted part: what lies between the longest common head and tail of the text before
    // the edit and the text it would become. A deletion inserts nothing.
    const qsizetype shorter = std::min(input.size(), last.size());
    qsizetype head = 0;
    while (head < shorter && input[head] == last[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && input[input.size() - 1 - tail] == last[last.size() - 1 - tail])
        ++tail;
    for (qsizetype i = head; i < input.size() - tail; ++i) {
        if (!anyCharacter && !InAnsi(input[i]))
            return Invalid;
        if (!allowed.isEmpty() && !allowed.contains(input[i]))
            return Invalid;
    }
    if (form.pattern().isEmpty() || form.match(input).hasMatch())
        return Acceptable;
    // Out of the form: refused, unless it only deletes from a text that was out of it.
    const bool inserts = head < input.size() - tail;
    return inserts || form.match(last).hasMatch() ? Invalid : Acceptable;
}

// ---- One-line field -----------------------------------------------------------------------
UiLineEdit::UiLineEdit(QWidget* parent) : QLineEdit(parent) {}

void UiLineEdit::Paste(QClipboard::Mode mode) {
    if (isReadOnly())
        return;
    const QString line = FirstLine(QGuiApplication::clipboard()->text(mode));
    if (line.isEmpty())
        return;
    SeparateUndo();
    insert(line); // the field's validator and maxLength apply, as to Qt's own paste
    SeparateUndo();
}

void UiLineEdit::SeparateUndo() {
    // Qt ends a step of undo where the cursor moves; a selection about to be replaced ends one
    // anyway, and an empty field has nothing to join.
    if (hasSelectedText() || text().isEmpty())
        return;
    const int at = cursorPosition();
    setCursorPosition(at > 0 ? at - 1 : at + 1);
    setCursorPosition(at);
}

void UiLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        // Ctrl+Shift+Insert pastes the selection where the desktop has one, as in Qt's fields.
        const bool selection = QGuiApplication::clipboard()->supportsSelection() &&
                               event->key() == Qt::Key_Insert &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        Paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void UiLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection (the press has put the cursor there).
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        Paste(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void UiLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = FirstLine(event->commitString());
    if (commit == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&kept);
}

void UiLineEdit::childEvent(QChildEvent* event) {
    QLineEdit::childEvent(event);
    // The context menu (the field's own, or the one a number field builds from it) pastes as a
    // key does. Its Paste item is the one connected to Qt's paste; it is shown polished.
    auto* menu = event->polished() ? qobject_cast<QMenu*>(event->child()) : nullptr;
    if (!menu)
        return;
    for (QAction* action : menu->actions())
        if (QObject::disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
            QObject::connect(action, &QAction::triggered, this, [this] { Paste(); });
}

bool UiLineEdit::Takes(const QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (isReadOnly() || !data->hasText())
        return false;
    const QString dropped = data->text();
    if (dropped.isEmpty() || FirstLine(dropped) != dropped)
        return false;
    // It goes in where it is let go, beside the text (a selection stays).
    QString after = text();
    if (after.size() + dropped.size() > maxLength())
        return false;
    int at = cursorPositionAt(event->position().toPoint());
    after.insert(at, dropped);
    return !validator() || validator()->validate(after, at) != QValidator::Invalid;
}

// Qt sends a drag's moves only to a field that took its entry, and the answer to each move is
// what the source is told: a field takes every entry and decides at each move.
void UiLineEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (Takes(event))
        QLineEdit::dragMoveEvent(event);
    else
        Refuse(event);
}

void UiLineEdit::dropEvent(QDropEvent* event) {
    if (Takes(event))
        QLineEdit::dropEvent(event);
    else
        Refuse(event);
}

void UiLineEdit::Refuse(QDropEvent* event) {
    QDragLeaveEvent leave; // the drop mark goes
    QLineEdit::dragLeaveEvent(&leave);
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

UiSpinBox::UiSpinBox(QWidget* parent) : QSpinBox(parent) {
    setLineEdit(new UiLineEdit(this)); // takes the number's validator
}

// ---- Multi-line field ---------------------------------------------------------------------
namespace {
// What a key types into a multi-line field, Enter and Shift+Enter aside, as Qt decides it: a
// key bound to an editing command types nothing; any other types its text when that begins with
// a printable character, a tab or a formatting character, whatever its modifiers (Alt, the
// Super key), except with Ctrl or Ctrl+Shift alone, which Qt never types.
QString Typed(const QKeyEvent* event) {
    for (QKeySequence::StandardKey command :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Delete, QKeySequence::Backspace,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfLine})
        if (event->matches(command))
            return {};
    const QString text = event->text();
    if (text.isEmpty())
        return {};
    const QChar first = text.at(0);
    if (first.category() == QChar::Other_Format)
        return text;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return {};
    const bool pair = first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
    if (first.isPrint() || first == QLatin1Char('\t') ||
        first.category() == QChar::Other_PrivateUse || pair)
        return text;
    return {};
}

// A line break inside a block's text (none gets in; it would be a new line end all the same).
bool IsLineBreak(QChar ch) {
    return ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QChar::LineSeparator ||
           ch == QChar::ParagraphSeparator;
}

// Enter, Shift+Enter and either on the keypad: each starts a new line.
bool StartsLine(const QKeyEvent* event) {
    return event->matches(QKeySequence::InsertParagraphSeparator) ||
           event->matches(QKeySequence::InsertLineSeparator);
}

// The form of a line end, kept as a property of its block separator's character format: Qt's
// undo and redo restore that format with the separator, whatever block it ends up in.
constexpr int LINE_END_FORM = QTextFormat::UserProperty + 1;

QTextCharFormat SeparatorFormat(LINE_END form) {
    QTextCharFormat format;
    format.setProperty(LINE_END_FORM, static_cast<int>(form) + 1);
    return format;
}

// The forms of a moved selection's line ends travel with it in its drag data, one character
// each; the data's text has each line end as "\n".
constexpr char LINE_END_FORMS[] = "application/x-pbxdesk-line-end-forms";
constexpr char FORM_CODES[] = "2nr"; // CR LF, LF, CR

LINE_ENDS FormsOf(const QMimeData* data, const QString& text) {
    const QByteArray codes = data->data(QLatin1String(LINE_END_FORMS));
    if (codes.size() != text.count(QLatin1Char('\n')))
        return {};
    LINE_ENDS forms;
    for (char code : codes) {
        const char* at = std::strchr(FORM_CODES, code);
        if (!at || !code)
            return {};
        forms.push_back(static_cast<LINE_END>(at - FORM_CODES));
    }
    return forms;
}

} // namespace

UiPlainText::UiPlainText(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

void UiPlainText::SetLines(const char* given) {
    LINE_ENDS givenForms;
    QString shown = FromAnsiLines(given, &givenForms);
    typed = LineEndOf(given);
    const int most = MaxLength();
    if (most > 0)
        shown = HeadAsLines(shown, most, givenForms, typed);
    // Built with undo off: what the program sets is where undo stops.
    QTextDocument* document = this->document();
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    Insert(cursor, shown, givenForms);
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    setTextCursor(QTextCursor(document));
}

LINE_END UiPlainText::FormBefore(const QTextBlock& block) const {
    const int code = block.charFormat().intProperty(LINE_END_FORM);
    return code >= 1 && code <= 3 ? static_cast<LINE_END>(code - 1) : typed;
}

std::string UiPlainText::Lines() const {
    QString text;
    LINE_ENDS forms;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            text.append(QLatin1Char('\n'));
            forms.push_back(FormBefore(block));
        }
        for (QChar ch : block.text()) {
            if (IsLineBreak(ch)) {
                forms.push_back(typed);
                ch = QLatin1Char('\n');
            }
            text.append(ch);
        }
    }
    return ToAnsiLines(text, forms, typed);
}

qsizetype UiPlainText::Bytes(int from, int to) const {
    const int end = document()->characterCount() - 1; // the document's own last separator
    if (to < 0 || to > end)
        to = end;
    qsizetype bytes = 0;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const QString inside = block.text();
        const int start = block.position();
        for (int i = std::max(from - start, 0); i < inside.size() && start + i < to; ++i)
            bytes += IsLineBreak(inside.at(i)) ? SizeOf(typed) : 1;
        const int separator = start + static_cast<int>(inside.size());
        if (separator >= from && separator < to && block.next().isValid())
            bytes += SizeOf(FormBefore(block.next()));
    }
    return bytes;
}

void UiPlainText::Insert(QTextCursor& cursor, const QString& text, const LINE_ENDS& forms) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QTextCharFormat plain;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            const auto at = static_cast<size_t>(i - 1);
            cursor.insertBlock(QTextBlockFormat(),
                               SeparatorFormat(at < forms.size() ? forms[at] : typed));
        }
        if (!lines[i].isEmpty())
            cursor.insertText(lines[i], plain);
    }
    cursor.endEditBlock();
}

void UiPlainText::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
        if (Room() >= 1)
            insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            event->ignore();
            return;
        default:
            break;
        }
    }
    if (!isReadOnly() && StartsLine(event)) {
        // Qt would type Shift+Enter as a line separator within the line, and take the form of
        // a new line end from the line the cursor stands in.
        if (SizeOf(typed) <= Room()) {
            QTextCursor cursor = textCursor();
            Insert(cursor, QStringLiteral("\n"));
            setTextCursor(cursor);
            ensureCursorVisible();
        }
        event->accept();
        return;
    }
    if (!event->text().isEmpty() && !InAnsi(event->text())) {
        event->accept();
        return;
    }
    if (!isReadOnly() && LengthAsLines(Typed(event), {}, typed) > Room()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void UiPlainText::inputMethodEvent(QInputMethodEvent* event) {
    QString commit = WithLineEnds(event->commitString());
    if (!InAnsi(commit))
        commit.clear();
    commit = HeadAsLines(commit, Room(), {}, typed);
    if (commit.contains(QLatin1Char('\n'))) {
        // Its line ends are new ones, in the typed form.
        QTextCursor cursor = textCursor();
        Insert(cursor, commit);
        setTextCursor(cursor);
        event->accept();
        return;
    }
    if (commit == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(commit);
    QPlainTextEdit::inputMethodEvent(&kept);
}

bool UiPlainText::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() && InAnsi(WithLineEnds(source->text())) &&
           QPlainTextEdit::canInsertFromMimeData(source);
}

QMimeData* UiPlainText::createMimeDataFromSelection() const {
    // The text as shown (a non-breaking space stays one), and the forms of its line ends.
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    QByteArray codes;
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        const int separator = block.position() + block.length() - 1;
        if (separator >= to || !block.next().isValid())
            break;
        if (separator >= from)
            codes.append(FORM_CODES[static_cast<int>(FormBefore(block.next()))]);
    }
    auto* data = new QMimeData;
    data->setText(WithLineEnds(cursor.selectedText()));
    data->setData(QLatin1String(LINE_END_FORMS), codes);
    return data;
}

void UiPlainText::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    QString pasted = WithLineEnds(source->text());
    if (!InAnsi(pasted))
        return;
    // Pasted line ends are new ones, in the typed form; moved ones keep theirs.
    const LINE_ENDS forms = dropForms ? *dropForms : LINE_ENDS{};
    if (MaxLength() > 0)
        pasted = HeadAsLines(pasted, Room(), forms, typed);
    if (pasted.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    Insert(cursor, pasted, forms);
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool UiPlainText::MovedHere(const QDropEvent* event) const {
    return (event->source() == viewport() || event->source() == this) &&
           event->dropAction() == Qt::MoveAction;
}

bool UiPlainText::Takes(const QDropEvent* event) const {
    const QMimeData* data = event->mimeData();
    if (isReadOnly() || !canInsertFromMimeData(data))
        return false;
    const int most = MaxLength();
    if (most <= 0)
        return true;
    // A move inside the field takes its bytes out of their place before it puts them back.
    const QString dropped = WithLineEnds(data->text());
    const bool moved = MovedHere(event);
    const LINE_ENDS forms = moved ? FormsOf(data, dropped) : LINE_ENDS{};
    const QTextCursor cursor = textCursor();
    const qsizetype leaving = moved ? Bytes(cursor.selectionStart(), cursor.selectionEnd()) : 0;
    return LengthAsLines(dropped, forms, typed) <= most - Bytes() + leaving;
}

// As in a one-line field, the decision is made at each move of the drag (a Ctrl pressed on the
// way may make a move a copy that does not fit).
void UiPlainText::dragMoveEvent(QDragMoveEvent* event) {
    if (Takes(event))
        QPlainTextEdit::dragMoveEvent(event);
    else
        Refuse(event);
}

void UiPlainText::Refuse(QDropEvent* event) {
    QDragLeaveEvent leave; // the drop mark goes
    QPlainTextEdit::dragLeaveEvent(&leave);
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void UiPlainText::dropEvent(QDropEvent* event) {
    if (!Takes(event)) {
        Refuse(event);
        return;
    }
    const QMimeData* data = event->mimeData();
    const LINE_ENDS forms =
        MovedHere(event) ? FormsOf(data, WithLineEnds(data->text())) : LINE_ENDS{};
    dropForms = &forms;
    QPlainTextEdit::dropEvent(event);
    dropForms = nullptr;
}

int UiPlainText::MaxLength() const {
    return property("maxLength").toInt();
}

// How many bytes may still go in place of the selection; no limit: a large number.
qsizetype UiPlainText::Room() const {
    const int most = MaxLength();
    if (most <= 0)
        return std::numeric_limits<int>::max();
    const QTextCursor cursor = textCursor();
    const qsizetype kept = Bytes() - Bytes(cursor.selectionStart(), cursor.selectionEnd());
    return std::max<qsizetype>(0, most - kept);
}
