// Stored windows: loading a .ui file of a GUI data file into widgets and the logical tree of
// window objects, the window's base Event, and the input that the layer takes over from Qt
// (frame close, Esc, notebook tabs, Enter and leaving in fields).
#include "ui/ui_private.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QUiLoader>
#include <QValidator>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <unordered_map>

int UI_PRIVATE::depth = 0;
std::vector<UIW_WINDOW*> UI_PRIVATE::running;

namespace {
// The choice a radio button belongs to: the radio buttons of the window that carry the same
// stored "choice" name (a choice whose buttons stand in several groups), else its radio siblings
// that carry none.
QString ChoiceName(const UIW_BUTTON* button) {
    return button->Widget() ? button->Widget()->property("choice").toString() : QString();
}

// User clicks on radio buttons and check boxes: the control toggles first (radio buttons only
// select), then the other buttons of its choice are cleared, then `clicked` sends the command.
void ClearSiblings(UIW_BUTTON* button) {
    if (!button || !button->parent)
        return;
    if (const QString choice = ChoiceName(button);
        button->Kind() == UIW_BUTTON::RADIO && !choice.isEmpty()) {
        std::vector<UI_WINDOW_OBJECT*> todo{button->Window()};
        while (!todo.empty()) {
            UI_WINDOW_OBJECT* o = todo.back();
            todo.pop_back();
            todo.insert(todo.end(), o->Children().begin(), o->Children().end());
            auto* other = dynamic_cast<UIW_BUTTON*>(o);
            if (other && other != button && other->Kind() == UIW_BUTTON::RADIO &&
                ChoiceName(other) == choice)
                other->SetSelected(false);
        }
        return;
    }
    auto* group = dynamic_cast<UIW_GROUP*>(button->parent);
    bool single = group && group->IsSingleChoice();
    if (!single && button->Kind() != UIW_BUTTON::RADIO)
        return;
    for (UI_WINDOW_OBJECT* sibling : button->parent->Children()) {
        auto* other = dynamic_cast<UIW_BUTTON*>(sibling);
        if (!other || other == button || other->Kind() == UIW_BUTTON::PUSH)
            continue;
        if (other->Kind() == UIW_BUTTON::RADIO && !ChoiceName(other).isEmpty())
            continue; // a radio button of a named choice belongs to that one
        if (single || other->Kind() == UIW_BUTTON::RADIO)
            other->SetSelected(false);
    }
}

class UiRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
    UIW_BUTTON* owner = nullptr;

protected:
    void nextCheckState() override {
        setChecked(true);
        ClearSiblings(owner);
    }
};

class UiCheck : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    UIW_BUTTON* owner = nullptr;

protected:
    void nextCheckState() override {
        QCheckBox::nextCheckState();
        if (isChecked())
            ClearSiblings(owner);
    }
};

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
                      QLineEdit* line)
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
    State validate(QString& input, int&) const override {
        if (input == last) // the text as it stands (checked on Enter): no edit
            return Acceptable;
        // The inserted part: what lies between the longest common head and tail of the text
        // before the edit and the text it would become. A deletion inserts nothing.
        const qsizetype shorter = std::min(input.size(), last.size());
        qsizetype head = 0;
        while (head < shorter && input[head] == last[head])
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head &&
               input[input.size() - 1 - tail] == last[last.size() - 1 - tail])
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

private:
    QString allowed;         // empty: every character the field takes
    QRegularExpression form; // no pattern: any form
    bool anyCharacter;
    QString last; // the text as it stands before the edit being checked
};

// A multi-line field: typed, pasted or dropped text that Windows-1252 cannot hold is refused
// whole, as a one-line field refuses it. Tab leaves the field; Ctrl+Tab types a tab where the
// field can be edited. The other page keys go on to the window. With a "maxLength" the field
// takes no more characters than that, counted as the program reads the text (a line end as the
// bytes of its form: CR LF, two, unless the text the program gave it had bare line ends): a key
// that would pass it is refused, a paste or drop keeps the part that fits, as a one-line field
// does.
class UiPlainText : public QPlainTextEdit {
public:
    explicit UiPlainText(QWidget* parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier &&
            !isReadOnly()) {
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
        if (!event->text().isEmpty() && !InAnsi(event->text())) {
            event->accept();
            return;
        }
        if (!isReadOnly() && LengthAsLines(Typed(event), LineEnd()) > Room()) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        QString commit = event->commitString();
        if (!InAnsi(commit))
            commit.clear();
        commit = HeadAsLines(commit, Room(), LineEnd());
        if (commit == event->commitString()) {
            QPlainTextEdit::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent kept(event->preeditString(), event->attributes());
        kept.setCommitString(commit);
        QPlainTextEdit::inputMethodEvent(&kept);
    }
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return source->hasText() && InAnsi(source->text()) &&
               QPlainTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (!source->hasText() || !InAnsi(source->text()))
            return;
        if (MaxLength() <= 0) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        QString text = source->text();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QString head = HeadAsLines(text, Room(), LineEnd());
        if (head.isEmpty())
            return;
        QMimeData fitting;
        fitting.setText(head);
        QPlainTextEdit::insertFromMimeData(&fitting);
    }

private:
    int MaxLength() const { return property("maxLength").toInt(); }
    // The bytes a line end is read as.
    qsizetype LineEnd() const {
        const QVariant form = property(LINE_END_PROPERTY);
        return form.isValid() ? form.toByteArray().size() : 2;
    }
    // How many characters may still go in place of the selection; no limit: a large number.
    qsizetype Room() const {
        const int most = MaxLength();
        if (most <= 0)
            return std::numeric_limits<int>::max();
        const QTextCursor cursor = textCursor();
        QString rest = toPlainText();
        rest.remove(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
        return std::max<qsizetype>(0, most - LengthAsLines(rest, LineEnd()));
    }
    // What a key puts into the text: a line end for Enter, else the characters it types.
    static QString Typed(const QKeyEvent* event) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return QStringLiteral("\n");
        const QString text = event->text();
        if (text.isEmpty() || (text.at(0).unicode() < 0x20 && text.at(0) != QLatin1Char('\t')) ||
            text.at(0).unicode() == 0x7f)
            return {};
        return text;
    }
};

struct Made {
    QWidget* widget;
    QWidget* parent;
};

class UiLoader : public QUiLoader {
public:
    std::vector<Made> made;

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* w;
        if (className == QLatin1String("QRadioButton"))
            w = new UiRadio(parent);
        else if (className == QLatin1String("QPushButton"))
            w = new UiPushButton(parent);
        else if (className == QLatin1String("QCheckBox"))
            w = new UiCheck(parent);
        else if (className == QLatin1String("QPlainTextEdit"))
            w = new UiPlainText(parent);
        else
            w = QUiLoader::createWidget(className, parent, name);
        if (w) {
            w->setObjectName(name);
            made.push_back({w, parent});
        }
        return w;
    }
};

// Qt creates the widgets placed directly in a container before those inside the container's
// layout, whatever their order in the file; lookups must follow the file. Each widget element
// gets its position in the document as a dynamic property, by which the loaded widgets are then
// put in order.
constexpr char STORED_ORDER[] = "pbxdeskStoredOrder";

// A plain scan of the markup, not a full XML rewrite: it costs a fraction of the load itself.
// Comments, CDATA sections, processing instructions and declarations are copied untouched.
QByteArray NumberWidgets(const QByteArray& document) {
    const QByteArrayView doc(document);
    QByteArray out;
    out.reserve(document.size() + document.size() / 4);
    int position = 0;
    qsizetype i = 0;
    auto copyThrough = [&](qsizetype from, const char* end) {
        qsizetype at = doc.indexOf(end, from);
        qsizetype stop = at < 0 ? doc.size() : at + qsizetype(std::strlen(end));
        out.append(doc.sliced(i, stop - i));
        i = stop;
    };
    while (i < doc.size()) {
        qsizetype lt = doc.indexOf('<', i);
        if (lt < 0) {
            out.append(doc.sliced(i));
            break;
        }
        out.append(doc.sliced(i, lt - i));
        i = lt;
        const QByteArrayView rest = doc.sliced(lt);
        if (rest.startsWith("<!--")) {
            copyThrough(lt + 4, "-->");
            continue;
        }
        if (rest.startsWith("<![CDATA[")) {
            copyThrough(lt + 9, "]]>");
            continue;
        }
        if (rest.startsWith("<?")) {
            copyThrough(lt + 2, "?>");
            continue;
        }
        // The end of this tag, quoted attribute values skipped.
        qsizetype gt = lt + 1;
        char quote = 0;
        for (; gt < doc.size(); ++gt) {
            char c = doc[gt];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (gt >= doc.size()) { // unterminated: the loader reports it
            out.append(rest);
            break;
        }
        const bool widget = rest.size() > 7 && rest.startsWith("<widget") &&
                            (rest[7] == ' ' || rest[7] == '\t' || rest[7] == '\n' ||
                             rest[7] == '\r' || rest[7] == '>' || rest[7] == '/');
        if (!widget) {
            out.append(doc.sliced(lt, gt + 1 - lt));
            i = gt + 1;
            continue;
        }
        const bool empty = doc[gt - 1] == '/';
        out.append(doc.sliced(lt, (empty ? gt - 1 : gt) - lt));
        out.append("><property name=\"");
        out.append(STORED_ORDER);
        out.append("\" stdset=\"0\"><number>");
        out.append(QByteArray::number(position++));
        out.append("</number></property>");
        if (empty)
            out.append("</widget>");
        i = gt + 1;
    }
    return out;
}

UiLoader& Loader() {
    static UiLoader* loader = [] {
        // Stored windows hold Qt's own widgets only, yet a loader loads every Qt Designer
        // plugin it finds under the library paths when it is made (one brings Qt Quick and QML
        // along): time and memory for nothing. Made with no library paths, it finds none.
        const QStringList paths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        auto* made = new UiLoader; // one for the run
        made->clearPluginPaths();
        QCoreApplication::setLibraryPaths(paths);
        return made;
    }();
    return *loader;
}

EVENT_TYPE CommandOf(const QObject* object) {
    QVariant v = object->property("command");
    if (!v.isValid())
        return 0;
    QString s = v.toString().trimmed();
    if (s == QLatin1String("S_CLOSE"))
        return S_CLOSE;
    if (s == QLatin1String("L_EXIT"))
        return L_EXIT;
    if (s == QLatin1String("S_HELP"))
        return S_HELP;
    bool ok = false;
    int code = s.toInt(&ok);
    return ok ? code : 0;
}

bool LeftForReal(Qt::FocusReason reason) {
    // Another application or a message box taking the focus does not leave the field.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

int NextEnabledTab(QTabBar* bar, int from, int step, bool wrap = false) {
    const int n = bar->count();
    for (int k = 1; k <= n; ++k) {
        int i = from + step * k;
        if (wrap)
            i = (i % n + n) % n;
        else if (i < 0 || i >= n)
            break;
        if (bar->isTabEnabled(i) && bar->isTabVisible(i))
            return i;
    }
    return -1;
}
} // namespace

// One per window: the input that goes through the layer instead of Qt's own handling.
class UiWindowFilter : public QObject {
public:
    UiWindowFilter(UIW_WINDOW* w, QObject* parent) : QObject(parent), window(w) {}
    UIW_WINDOW* window;
    std::unordered_map<QObject*, UI_WINDOW_OBJECT*> fields;
    std::unordered_map<QObject*, UIW_NOTEBOOK*> tabBars, tabWidgets;
    std::unordered_map<QObject*, UIW_BUTTON*> buttons;
    QPointer<QAbstractButton> okButton; // pressed by Enter in a one-line field

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter in a one-line field: the window's OK button, or a select the program handles.
    void Enter(UI_WINDOW_OBJECT* field);

private:
    bool FrameClose();
    bool TabBarInput(UIW_NOTEBOOK* notebook, QTabBar* bar, QEvent* event);
    bool TabWidgetKey(UIW_NOTEBOOK* notebook, QKeyEvent* key);
    // A page key (Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgUp, Ctrl+PgDn) pressed on `watched`: the
    // notebook that holds it, else the window's first one.
    bool PageKey(QObject* watched, QKeyEvent* key);
    // After a page request made by key from outside the tab bar: the focus goes to the page
    // shown, if the request switched to `page`.
    void FocusPage(UIW_NOTEBOOK* notebook, int page);
    bool Focusable(QWidget* w) const;
    bool ButtonInput(UIW_BUTTON* button, QEvent* event);
    void Arrange();
    void UpdateChoice(std::size_t choice);
    void MoveInChoice(QAbstractButton* from, int step);

    bool arranged = false;
    // The radio buttons of each choice in screen order; one Tab stop per choice.
    std::vector<std::vector<QAbstractButton*>> choices;
    std::unordered_map<QObject*, std::size_t> choiceOf;
};

bool UI_PRIVATE::Destroying(UI_WINDOW_OBJECT* object) {
    UIW_WINDOW* w = object ? object->Window() : nullptr;
    return !w || w->Destroying();
}

bool UiWindowFilter::FrameClose() {
    if (window->Destroying())
        return true;
    UI_PRIVATE::DepthGuard guard; // the window is deleted when control is back in the loop
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    if (!wm || !wm->Holds(window) || window->IgnoresFrameClose())
        return true;
    if (window->ExitOnFrameClose())
        wm->Event(UI_EVENT(L_EXIT));
    else
        wm->Close(window);
    return true;
}

bool UiWindowFilter::TabBarInput(UIW_NOTEBOOK* notebook, QTabBar* bar, QEvent* event) {
    int current = bar->currentIndex();
    int target = -1;
    bool byKey = false; // a tab's access key, pressed wherever the focus is
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        target = bar->tabAt(mouse->position().toPoint());
        if (target >= 0 && !bar->isTabEnabled(target))
            target = -1;
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton ||
               event->type() == QEvent::MouseButtonRelease;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        int delta = wheel->angleDelta().y() ? wheel->angleDelta().y() : wheel->angleDelta().x();
        if (delta)
            target = NextEnabledTab(bar, current, delta > 0 ? -1 : 1);
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            target = NextEnabledTab(bar, current, -1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            target = NextEnabledTab(bar, current, 1);
            break;
        case Qt::Key_Home:
            target = NextEnabledTab(bar, -1, 1);
            break;
        case Qt::Key_End:
            target = NextEnabledTab(bar, bar->count(), -1);
            break;
        default:
            return TabWidgetKey(notebook, key);
        }
        break;
    }
    case QEvent::Shortcut: {
        // A tab's access key asks for its page, as a click on the tab does; Qt's own switch
        // would bypass the window. Disabled tabs take no access key.
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        for (int i = 0; i < bar->count() && target < 0; ++i)
            if (bar->isTabEnabled(i) && bar->isTabVisible(i) &&
                QKeySequence::mnemonic(bar->tabText(i)) == key)
                target = i;
        byKey = true;
        break;
    }
    default:
        return false;
    }
    if (target >= 0 && target != current) { // the page shown chosen again is no request
        const bool fromBar = QApplication::focusWidget() == bar;
        UI_PRIVATE::PageRequest(notebook, target);
        if (byKey && !fromBar)
            FocusPage(notebook, target);
    }
    return true;
}

bool UiWindowFilter::TabWidgetKey(UIW_NOTEBOOK* notebook, QKeyEvent* key) {
    auto* tabs = static_cast<QTabWidget*>(notebook->Widget());
    QTabBar* bar = tabs->tabBar();
    bool ctrl = key->modifiers() & Qt::ControlModifier;
    int target = -2;
    // Ctrl+Tab goes round the pages, as in other programs; Ctrl+PgUp/PgDn stop at the ends.
    if (ctrl && key->key() == Qt::Key_Tab)
        target = NextEnabledTab(bar, bar->currentIndex(), 1, true);
    else if (ctrl && key->key() == Qt::Key_Backtab)
        target = NextEnabledTab(bar, bar->currentIndex(), -1, true);
    else if (ctrl && key->key() == Qt::Key_PageDown)
        target = NextEnabledTab(bar, bar->currentIndex(), 1);
    else if (ctrl && key->key() == Qt::Key_PageUp)
        target = NextEnabledTab(bar, bar->currentIndex(), -1);
    if (target == -2)
        return false;
    if (target >= 0 && target != bar->currentIndex()) {
        const bool fromBar = QApplication::focusWidget() == bar;
        UI_PRIVATE::PageRequest(notebook, target);
        if (!fromBar)
            FocusPage(notebook, target);
    }
    return true;
}

bool UiWindowFilter::PageKey(QObject* watched, QKeyEvent* key) {
    if (!(key->modifiers() & Qt::ControlModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    default:
        return false;
    }
    UIW_NOTEBOOK* notebook = nullptr;
    for (auto* w = qobject_cast<QWidget*>(watched); w && !notebook; w = w->parentWidget())
        if (auto it = tabWidgets.find(w); it != tabWidgets.end())
            notebook = it->second;
    std::vector<UI_WINDOW_OBJECT*> todo{window};
    while (!notebook && !todo.empty()) {
        UI_WINDOW_OBJECT* o = todo.front();
        todo.erase(todo.begin());
        notebook = dynamic_cast<UIW_NOTEBOOK*>(o);
        todo.insert(todo.end(), o->Children().begin(), o->Children().end());
    }
    return notebook && TabWidgetKey(notebook, key);
}

// ---- Keyboard ----------------------------------------------------------------------------
namespace {
bool TakesTab(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Controls (or whole containers of controls) at their place in the container that orders them.
struct Placed {
    QRect rect;
    std::vector<QWidget*> widgets; // already in order
};

// Reading order: rows top to bottom, then columns left to right within a row, found by cutting
// the container where nothing spans the cut, recursively (so a tall group beside a column of
// fields makes two columns, and a grid goes row by row). What cannot be cut is taken by its top
// left corner.
void ReadingOrder(std::vector<Placed> items, std::vector<QWidget*>& out) {
    if (items.size() <= 1) {
        for (const Placed& item : items)
            out.insert(out.end(), item.widgets.begin(), item.widgets.end());
        return;
    }
    constexpr int slack = 2; // controls overlapping by so little still stand apart
    auto cut = [&](bool rows) {
        std::stable_sort(items.begin(), items.end(), [rows](const Placed& a, const Placed& b) {
            return rows ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
        });
        std::vector<std::vector<Placed>> parts;
        int reach = 0;
        for (const Placed& item : items) {
            const int start = rows ? item.rect.top() : item.rect.left();
            const int end = rows ? item.rect.bottom() : item.rect.right();
            if (parts.empty() || start > reach - slack) {
                parts.emplace_back();
                reach = end;
            } else {
                reach = std::max(reach, end);
            }
            parts.back().push_back(item);
        }
        return parts;
    };
    for (bool rows : {true, false}) {
        auto parts = cut(rows);
        if (parts.size() > 1) {
            for (auto& part : parts)
                ReadingOrder(std::move(part), out);
            return;
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        return std::make_pair(a.rect.top(), a.rect.left()) <
               std::make_pair(b.rect.top(), b.rect.left());
    });
    for (const Placed& item : items)
        out.insert(out.end(), item.widgets.begin(), item.widgets.end());
}

// The Tab stops of an object in screen order, container by container: the controls of a group
// or page stay together; a notebook is its tab bar, then its pages one after the other.
std::vector<QWidget*> ScreenOrder(UI_WINDOW_OBJECT* object) {
    QWidget* w = object->Widget();
    std::vector<QWidget*> out;
    if (!w)
        return out;
    if (dynamic_cast<UIW_NOTEBOOK*>(object)) {
        out.push_back(static_cast<QTabWidget*>(w)->tabBar());
        for (UI_WINDOW_OBJECT* page : object->Children()) {
            std::vector<QWidget*> inside = ScreenOrder(page);
            out.insert(out.end(), inside.begin(), inside.end());
        }
        return out;
    }
    if (object->Children().empty()) {
        if (TakesTab(w))
            out.push_back(w);
        return out;
    }
    std::vector<Placed> items;
    for (UI_WINDOW_OBJECT* child : object->Children()) {
        std::vector<QWidget*> inside = ScreenOrder(child);
        if (inside.empty())
            continue;
        QWidget* c = child->Widget();
        QRect rect(w->isAncestorOf(c) ? c->mapTo(w, QPoint(0, 0)) : c->pos(), c->size());
        items.push_back({rect, std::move(inside)});
    }
    ReadingOrder(std::move(items), out);
    return out;
}

// Pages never shown have no geometry yet: lay them out at the size of the page shown.
void LayOutHiddenPages(QWidget* root) {
    for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
        QWidget* shown = tabs->currentWidget();
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            if (page == shown)
                continue;
            if (shown)
                page->resize(shown->size());
            std::vector<QWidget*> todo{page}; // parents before children: each fills its own
            for (std::size_t k = 0; k < todo.size(); ++k) {
                if (QLayout* layout = todo[k]->layout()) {
                    layout->invalidate();
                    layout->activate();
                }
                for (QObject* child : todo[k]->children())
                    if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow())
                        todo.push_back(cw);
            }
        }
    }
}

// A field whose Enter the program acts on keeps it; in every other one-line field Enter presses
// the window's OK button. A user function alone gives Enter no meaning (most act only when
// their field is left).
bool EnterSelects(UI_WINDOW_OBJECT* field) {
    return field->Widget()->property("enterSelects").toBool();
}

bool TakesInput(QWidget* w) {
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        return !text->isReadOnly();
    return !qobject_cast<QTabBar*>(w);
}
} // namespace

void UiWindowFilter::Enter(UI_WINDOW_OBJECT* field) {
    if (window->Destroying())
        return;
    if (!EnterSelects(field) && okButton && okButton->isEnabled()) {
        okButton->click();
        return;
    }
    UI_EVENT select(L_SELECT);
    select.object = field;
    UI_PRIVATE::Dispatch(window, select);
}

bool UiWindowFilter::ButtonInput(UIW_BUTTON* button, QEvent* event) {
    auto* w = static_cast<QAbstractButton*>(button->Widget());
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers)
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (button->Kind() == UIW_BUTTON::PUSH) {
                if (w->isEnabled())
                    w->click(); // as Space does
                return true;
            }
            if (okButton && okButton->isEnabled()) {
                okButton->click(); // on a check box or radio button: OK, as in a dialog
                return true;
            }
            return false;
        }
        if (button->Kind() == UIW_BUTTON::RADIO && choiceOf.count(w)) {
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Left:
                MoveInChoice(w, -1);
                return true;
            case Qt::Key_Down:
            case Qt::Key_Right:
                MoveInChoice(w, 1);
                return true;
            default:
                return false;
            }
        }
        return false;
    }
    case QEvent::Shortcut: {
        // The access key clicks at once, as a click does; one shared with another control
        // only moves the focus, so that pressing it again reaches the next.
        if (!w->isEnabled())
            return true;
        w->setFocus(Qt::ShortcutFocusReason);
        if (!static_cast<QShortcutEvent*>(event)->isAmbiguous())
            w->click();
        return true;
    }
    case QEvent::EnabledChange:
        if (auto it = choiceOf.find(w); it != choiceOf.end())
            UpdateChoice(it->second);
        return false;
    default:
        return false;
    }
}

void UiWindowFilter::UpdateChoice(std::size_t choice) {
    // The Tab stop of a choice: its selected radio button, else its first; the others are
    // reached with the arrow keys (or the mouse).
    auto reachable = [](const QAbstractButton* b) { return b->isEnabled() && !b->isHidden(); };
    QAbstractButton* stop = nullptr;
    for (QAbstractButton* b : choices[choice])
        if (b->isChecked() && reachable(b)) {
            stop = b;
            break;
        }
    for (QAbstractButton* b : choices[choice])
        if (!stop && reachable(b))
            stop = b;
    for (QAbstractButton* b : choices[choice])
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void UiWindowFilter::MoveInChoice(QAbstractButton* from, int step) {
    const auto& choice = choices[choiceOf[from]];
    const auto n = static_cast<std::ptrdiff_t>(choice.size());
    const auto at = std::find(choice.begin(), choice.end(), from) - choice.begin();
    for (std::ptrdiff_t k = 1; k < n; ++k) {
        QAbstractButton* next = choice[((at + step * k) % n + n) % n];
        if (!next->isEnabled() || !next->isVisibleTo(window->Widget()))
            continue;
        next->setFocus(Qt::TabFocusReason);
        next->click(); // selects it and sends its command, as a click does
        return;
    }
}

void UiWindowFilter::Arrange() {
    arranged = true;
    QWidget* root = window->Widget();
    LayOutHiddenPages(root);
    const std::vector<QWidget*> order = ScreenOrder(window);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Radio siblings under one logical parent are one choice, and so are the radio buttons of
    // one stored choice name wherever they stand.
    std::unordered_map<UI_WINDOW_OBJECT*, std::size_t> byParent;
    std::unordered_map<QString, std::size_t> byName;
    for (QWidget* w : order) {
        auto it = buttons.find(w);
        if (it == buttons.end() || it->second->Kind() != UIW_BUTTON::RADIO)
            continue;
        const QString name = ChoiceName(it->second);
        const std::size_t c =
            name.isEmpty() ? byParent.try_emplace(it->second->parent, choices.size()).first->second
                           : byName.try_emplace(name, choices.size()).first->second;
        if (c == choices.size())
            choices.emplace_back();
        choices[c].push_back(static_cast<QAbstractButton*>(w));
        choiceOf[w] = c;
    }
    for (std::size_t c = 0; c < choices.size(); ++c) {
        UpdateChoice(c);
        for (QAbstractButton* b : choices[c])
            connect(b, &QAbstractButton::toggled, this, [this, c] { UpdateChoice(c); });
    }
    // The focus starts on the push button marked as the current choice, else on the first
    // control that takes input, never on a tab bar. When that is a button of the OK button's
    // row (the window, or its first page, holds nothing to type into or choose), on OK, so that
    // Enter confirms.
    QWidget* first = nullptr;
    for (QWidget* w : order)
        if (w->property(CURRENT_CHOICE).toBool() && Focusable(w)) {
            first = w;
            break;
        }
    for (QWidget* w : order)
        if (!first && Focusable(w))
            first = w;
    if (first && okButton && first != okButton && Focusable(okButton) &&
        !first->property(CURRENT_CHOICE).toBool()) {
        auto row = buttons.find(first), ok = buttons.find(okButton.data());
        if (row != buttons.end() && ok != buttons.end() &&
            row->second->Kind() == UIW_BUTTON::PUSH && row->second->parent == ok->second->parent)
            first = okButton;
    }
    if (first) {
        // Shown as after a Tab (the focus frame is drawn, a field's text is selected).
        first->setFocus(Qt::TabFocusReason);
        // The focus arrives once the window is active, not as a Tab: select the text here, so
        // that typing replaces it.
        if (auto* line = qobject_cast<QLineEdit*>(first))
            line->selectAll();
        // The window is not active yet: its focus frame is drawn until the mouse is used.
        root->setAttribute(Qt::WA_KeyboardFocusChange);
    }
}

bool UiWindowFilter::Focusable(QWidget* w) const {
    return TakesTab(w) && w->isEnabled() && w->isVisibleTo(window->Widget()) && TakesInput(w);
}

void UiWindowFilter::FocusPage(UIW_NOTEBOOK* notebook, int page) {
    if (window->Destroying() || notebook->CurrentPage() != page)
        return; // refused, or the window went
    auto* tabs = static_cast<QTabWidget*>(notebook->Widget());
    QWidget* shown = tabs->widget(page);
    QWidget* target = nullptr;
    for (UI_WINDOW_OBJECT* o : notebook->Children())
        if (o->Widget() == shown) {
            for (QWidget* w : ScreenOrder(o))
                if (Focusable(w)) {
                    target = w;
                    break;
                }
            break;
        }
    // A page with nothing to type into: OK, as when such a window opens; else the tab bar.
    if (!target)
        target = okButton && Focusable(okButton) ? static_cast<QWidget*>(okButton.data())
                                                 : tabs->tabBar();
    target->setFocus(Qt::TabFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(target))
        line->selectAll();
}

bool UiWindowFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window->Widget()) {
        if (event->type() == QEvent::Close) {
            event->ignore(); // every close goes through the window manager
            FrameClose();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (window->CloseOnEscape() && !window->ExitOnFrameClose()) {
                UI_PRIVATE::DepthGuard guard;
                if (UI_WINDOW_OBJECT::windowManager &&
                    UI_WINDOW_OBJECT::windowManager->Holds(window))
                    UI_WINDOW_OBJECT::windowManager->Close(window);
            }
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F1 && !(key->modifiers() & ~Qt::KeypadModifier)) {
                // The front window's help topic, as its Help button shows it.
                UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
                if (wm && wm->Front() && !window->Destroying())
                    wm->Event(UI_EVENT(S_HELP));
                return true;
            }
        }
        if (event->type() == QEvent::Show && !arranged)
            Arrange();
        // Page keys from the button row or any other control outside a notebook.
        if (event->type() == QEvent::KeyPress)
            return PageKey(watched, static_cast<QKeyEvent*>(event));
        return false;
    }
    if (auto it = buttons.find(watched); it != buttons.end())
        return ButtonInput(it->second, event);
    if (auto it = tabBars.find(watched); it != tabBars.end())
        return TabBarInput(it->second, static_cast<QTabBar*>(watched), event);
    if (auto it = tabWidgets.find(watched); it != tabWidgets.end()) {
        if (event->type() == QEvent::KeyPress)
            return TabWidgetKey(it->second, static_cast<QKeyEvent*>(event));
        return false;
    }
    if (auto it = fields.find(watched); it != fields.end()) {
        UI_WINDOW_OBJECT* field = it->second;
        // A spin box would take Ctrl+PgUp and Ctrl+PgDn for steps of ten.
        if (event->type() == QEvent::KeyPress && PageKey(watched, static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::FocusOut) {
            if (!window->Destroying() && LeftForReal(static_cast<QFocusEvent*>(event)->reason()))
                UI_PRIVATE::CallUserFunction(field, S_NON_CURRENT);
            return false;
        }
        if (event->type() == QEvent::KeyPress && dynamic_cast<UIW_INTEGER*>(field)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The text goes uncorrected to the handler, which may tell a number out of
                // range (InRange); reading the value (DataGet) corrects it.
                Enter(field);
                return true;
            }
        }
    }
    return false;
}

// ---- Loading -----------------------------------------------------------------------------
UIW_WINDOW::UIW_WINDOW(const char* storedName, ZIL_STORAGE_READ_ONLY* storage)
    : UI_WINDOW_OBJECT(storedName, nullptr) {
    if (!storage)
        storage = defaultStorage;
    if (storage && storage->storageError)
        UI_APPLICATION::MissingDataFile(storage->Name()); // report, exit code 255
    if (!storage)
        UI_PRIVATE::Fatal(std::string("stored window \"") + name + "\": no GUI data file is open");
    QFile file(QString::fromStdString(":" + storage->Root() + "/windows/" + name + ".ui"));
    if (!file.open(QIODevice::ReadOnly))
        UI_PRIVATE::Fatal(std::string("stored window \"") + name + "\" is not in \"" +
                          storage->Name() + "\"");
    // Numbering parses and writes the whole document; a window opened again reuses the result,
    // keyed by the stored bytes themselves, so another data file can never get a stale copy.
    static QHash<QByteArray, QByteArray> numberedDocuments;
    const QByteArray stored = file.readAll();
    auto cached = numberedDocuments.constFind(stored);
    if (cached == numberedDocuments.constEnd())
        cached = numberedDocuments.insert(stored, NumberWidgets(stored));
    QByteArray document = *cached;
    QBuffer numbered(&document);
    numbered.open(QIODevice::ReadOnly);
    UiLoader& loader = Loader();
    loader.made.clear();
    // Pictures named "bitmaps/NAME.svg" are taken from the same data file.
    loader.setWorkingDirectory(QDir(QString::fromStdString(":" + storage->Root())));
    QWidget* root = loader.load(&numbered, nullptr);
    std::vector<Made> made;
    made.swap(loader.made);
    // Document order; a widget without a position (none is expected) keeps its place at the end.
    // Each position is read once; a property lookup per comparison costs more than the sort.
    std::vector<std::pair<int, Made>> ordered;
    ordered.reserve(made.size());
    for (const Made& m : made) {
        bool ok = false;
        int p = m.widget->property(STORED_ORDER).toInt(&ok);
        ordered.emplace_back(ok ? p : INT_MAX, m);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < made.size(); ++i)
        made[i] = ordered[i].second;
    if (!root)
        UI_PRIVATE::Fatal(std::string("stored window \"") + name +
                          "\" cannot be read: " + loader.errorString().toStdString());
    widget = root;
    static ZIL_SCREENID lastScreenID = 0;
    screenID = ++lastScreenID;
    root->setAttribute(Qt::WA_DeleteOnClose, false);
    helpContext = root->property("helpContext").toString().toStdString();
    modal = root->property("modalWindow").toBool();
    QString frameClose = root->property("frameClose").toString();
    frameExit = frameClose == QLatin1String("exit");
    frameIgnored = frameClose == QLatin1String("none");
    QVariant escape = root->property("escapeClose");
    escapeCloses = escape.isValid() ? escape.toBool() : true;

    auto* windowFilter = new UiWindowFilter(this, root);
    filter = windowFilter;
    root->installEventFilter(windowFilter);

    // The logical tree: objects in .ui document order, under the nearest
    // created ancestor that is an object; Qt's own internals never enter it.
    std::unordered_map<QWidget*, UI_WINDOW_OBJECT*> objects;
    std::unordered_map<QWidget*, QWidget*> createdParent;
    objects[root] = this;
    for (const Made& m : made) {
        createdParent[m.widget] = m.parent;
        if (m.widget == root)
            continue;
        UI_WINDOW_OBJECT* logicalParent = nullptr;
        for (QWidget* p = m.parent; p; p = createdParent.count(p) ? createdParent[p] : nullptr)
            if (auto it = objects.find(p); it != objects.end()) {
                logicalParent = it->second;
                break;
            }
        if (!logicalParent)
            logicalParent = this;
        QWidget* w = m.widget;
        QByteArray n = w->objectName().toLatin1();
        UI_WINDOW_OBJECT* object = nullptr;
        if (qobject_cast<QTabWidget*>(m.parent)) {
            object = new UIW_PAGE(n.constData(), w);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            auto* notebook = new UIW_NOTEBOOK(n.constData(), w);
            object = notebook;
            windowFilter->tabBars[tabs->tabBar()] = notebook;
            windowFilter->tabWidgets[tabs] = notebook;
            tabs->tabBar()->installEventFilter(windowFilter);
            tabs->installEventFilter(windowFilter);
        } else if (auto* radio = dynamic_cast<UiRadio*>(w)) {
            auto* button = new UIW_BUTTON(n.constData(), w, UIW_BUTTON::RADIO);
            radio->setAutoExclusive(false); // our own exclusivity: none selected is valid
            radio->owner = button;
            object = button;
        } else if (auto* check = dynamic_cast<UiCheck*>(w)) {
            auto* button = new UIW_BUTTON(n.constData(), w, UIW_BUTTON::CHECK);
            check->owner = button;
            object = button;
        } else if (auto* push = qobject_cast<QAbstractButton*>(w)) {
            if (auto* pb = qobject_cast<QPushButton*>(push)) {
                pb->setAutoDefault(false); // Enter in a field is a select, never a click
                pb->setDefault(false);
            }
            if (auto* ub = dynamic_cast<UiPushButton*>(push); ub && ub->property("elide").toBool())
                ub->SetEliding();
            object = new UIW_BUTTON(n.constData(), w, UIW_BUTTON::PUSH);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            auto* g = new UIW_GROUP(n.constData(), group);
            g->SetSingleChoice(group->property("singleChoice").toBool());
            object = g;
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            object = new UIW_STRING(n.constData(), w);
            UI_WINDOW_OBJECT* field = object;
            QObject::connect(line, &QLineEdit::returnPressed, windowFilter,
                             [field, windowFilter] { windowFilter->Enter(field); });
            windowFilter->fields[w] = object;
            line->installEventFilter(windowFilter);
            line->setValidator(new UiTypingValidator(w->property("typedCharacters").toString(),
                                                     w->property("typedPattern").toString(),
                                                     w->property("filePath").toBool(), line));
        } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            object = new UIW_TEXT(n.constData(), w);
            // A read-only text that takes the focus shows a caret there, which the arrow keys
            // move through the text (to read and select it): the focus is seen.
            auto* text = qobject_cast<QPlainTextEdit*>(w);
            if (text && text->isReadOnly() && TakesTab(w))
                text->setTextInteractionFlags(text->textInteractionFlags() |
                                              Qt::TextSelectableByKeyboard);
        } else if (qobject_cast<QLabel*>(w)) {
            object = new UIW_PROMPT(n.constData(), w);
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            object = new UIW_INTEGER(n.constData(), w);
            windowFilter->fields[w] = object;
            spin->installEventFilter(windowFilter);
        } else if (qobject_cast<QStatusBar*>(w)) {
            object = new UIW_STATUS_BAR(n.constData(), w);
        } else if (w->property("group").toBool()) {
            object = new UIW_GROUP(n.constData(), w);
        }
        if (!object)
            continue; // a container of the layout only
        object->userFunctionName = w->property("userFunction").toString().toStdString();
        object->parent = logicalParent;
        logicalParent->children.push_back(object);
        objects[w] = object;
        if (auto* button = dynamic_cast<UIW_BUTTON*>(object)) {
            windowFilter->buttons[w] = button;
            w->installEventFilter(windowFilter);
            if (button->Kind() == UIW_BUTTON::PUSH && w->property("okButton").toBool())
                windowFilter->okButton = static_cast<QAbstractButton*>(w);
            button->SetCommand(CommandOf(w));
            QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, w,
                             [button] {
                                 if (button->Command())
                                     UI_PRIVATE::UserCommand(button, button->Command());
                             });
        }
    }
    // Status fields stored inside the status bar go into it.
    for (const Made& m : made)
        if (auto* bar = qobject_cast<QStatusBar*>(m.parent))
            bar->addWidget(m.widget, 1);
    // A label's access key puts the focus into its buddy: the field of that name nearest to the
    // label (in its own group or page first, then outward), so that fields of one name on
    // different pages each get their own label. Qt's loader binds the first of that name.
    for (const Made& m : made) {
        auto* label = qobject_cast<QLabel*>(m.widget);
        auto it = objects.find(m.widget);
        if (!label || !label->buddy() || it == objects.end())
            continue;
        const QByteArray wanted = label->buddy()->objectName().toLatin1();
        for (UI_WINDOW_OBJECT* scope = it->second->parent; scope; scope = scope->parent) {
            UI_WINDOW_OBJECT* found = scope->Find(wanted.constData());
            if (found && found->widget) {
                if (found->widget != label->buddy())
                    label->setBuddy(found->widget);
                break;
            }
        }
    }
    // Menu items send their command to the window.
    for (QAction* action : root->findChildren<QAction*>()) {
        EVENT_TYPE command = CommandOf(action);
        if (!command)
            continue;
        QObject::connect(action, &QAction::triggered, root,
                         [this, command] { UI_PRIVATE::UserCommand(this, command); });
    }
    // Bind user functions now, so that a name missing from the program's table shows at once.
    if (userTable) {
        std::vector<UI_WINDOW_OBJECT*> todo{this};
        while (!todo.empty()) {
            UI_WINDOW_OBJECT* o = todo.back();
            todo.pop_back();
            for (UI_WINDOW_OBJECT* c : o->children)
                todo.push_back(c);
            if (o->userFunctionName.empty())
                continue;
            bool found = false;
            for (UI_ITEM* item = userTable; item->value != ID_END; ++item)
                if (item->text && o->userFunctionName == item->text)
                    found = true;
            if (!found)
                UI_PRIVATE::Fatal("stored window \"" + o->PathName() + "\": user function \"" +
                                  o->userFunctionName + "\" is not in the program's table");
        }
    }
}

UIW_WINDOW::~UIW_WINDOW() {
    destroying = true;
    if (windowManager)
        windowManager->Forget(this);
    if (eventManager)
        eventManager->Forget(this);
    std::replace(UI_PRIVATE::running.begin(), UI_PRIVATE::running.end(), this,
                 static_cast<UIW_WINDOW*>(nullptr));
    delete filter;
    filter = nullptr;
    // The whole widget tree goes at once; the objects below go with the base class.
    std::vector<UI_WINDOW_OBJECT*> todo(children.begin(), children.end());
    while (!todo.empty()) {
        UI_WINDOW_OBJECT* o = todo.back();
        todo.pop_back();
        o->widget = nullptr;
        todo.insert(todo.end(), o->children.begin(), o->children.end());
    }
    delete widget;
    widget = nullptr;
}

EVENT_TYPE UIW_WINDOW::Event(const UI_EVENT& event) {
    switch (event.type) {
    case S_CLOSE:
        if (windowManager && windowManager->Holds(this)) {
            UI_PRIVATE::DepthGuard guard; // never deleted inside its own Event
            windowManager->Close(this);
        }
        return event.type;
    case L_EXIT:
        if (windowManager)
            windowManager->Event(event);
        return event.type;
    case S_REDISPLAY:
        if (widget)
            widget->update();
        return event.type;
    case S_CHANGE_PAGE: {
        auto* notebook = dynamic_cast<UIW_NOTEBOOK*>(event.object);
        if (!notebook) {
            std::vector<UI_WINDOW_OBJECT*> todo(children.rbegin(), children.rend());
            while (!notebook && !todo.empty()) {
                UI_WINDOW_OBJECT* o = todo.back();
                todo.pop_back();
                notebook = dynamic_cast<UIW_NOTEBOOK*>(o);
                for (auto it = o->children.rbegin(); it != o->children.rend(); ++it)
                    todo.push_back(*it);
            }
        }
        if (notebook)
            notebook->ShowPage(event.value);
        return event.type;
    }
    case L_SELECT:
        if (event.object)
            UI_PRIVATE::CallUserFunction(event.object, L_SELECT);
        return event.type;
    case S_HELP:
        ShowHelp();
        return event.type;
    default:
        return S_UNKNOWN;
    }
}

void UIW_WINDOW::ShowHelp() {
    if (helpSystem && !helpContext.empty())
        helpSystem->DisplayHelp(helpContext.c_str());
}

void UIW_WINDOW::Add(UI_WINDOW_OBJECT* object) {
    if (!object)
        return;
    object->parent = this;
    children.push_back(object);
    if (QWidget* w = object->widget) {
        w->setParent(widget);
        QRect r = w->geometry();
        if (widget->width() < r.right() + 1 || widget->height() < r.bottom() + 1)
            widget->resize(std::max(widget->width(), r.right() + 1),
                           std::max(widget->height(), r.bottom() + 1));
        w->show();
    }
}

const char* UIW_WINDOW::TitleGet() {
    buffer = ToAnsi(widget->windowTitle());
    return buffer.c_str();
}

void UIW_WINDOW::TitleSet(const char* text) {
    widget->setWindowTitle(FromAnsi(text));
}

void UIW_WINDOW::RemoveTitle() {
    titleRemoved = true;
    bool visible = widget->isVisible();
    widget->setWindowFlag(Qt::FramelessWindowHint, true);
    if (visible)
        widget->show();
}

// ---- Eliding buttons ----------------------------------------------------------------------
void UiPushButton::SetEliding() {
    eliding = true;
    storedToolTip = toolTip();
    full = WithoutMnemonics(text());
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    setSizePolicy(policy);
    Relabel();
}

void UiPushButton::SetFullText(const QString& text) {
    full = text;
    Relabel();
}

void UiPushButton::Relabel() {
    if (!eliding)
        return;
    QStyleOptionButton option;
    initStyleOption(&option);
    int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    if (!icon().isNull())
        room -= iconSize().width() + 4; // the style's gap between picture and text
    room -= fontMetrics().horizontalAdvance(QLatin1Char(' '));
    QString shown = fontMetrics().elidedText(full, Qt::ElideRight, std::max(room, 0));
    // The whole text stays readable in the tool tip when it does not fit.
    setToolTip(shown == full ? storedToolTip : full);
    shown.replace(QLatin1Char('&'), QLatin1String("&&")); // data texts carry no mnemonic
    if (shown != text())
        QPushButton::setText(shown);
}

void UiPushButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    Relabel();
}

void UiPushButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    // A flat button (an extension's name on the main window) draws no frame, and the style
    // then draws no focus either: show where the keyboard is.
    if (!isFlat() || !hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(2, 2, -2, -2);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

// ---- Dispatch ----------------------------------------------------------------------------
EVENT_TYPE UI_PRIVATE::Dispatch(UIW_WINDOW* window, const UI_EVENT& event) {
    if (!window)
        return S_UNKNOWN;
    DepthGuard guard;
    RunningGuard running(window);
    ++window->dispatchDepth;
    EVENT_TYPE result = window->Event(event);
    --window->dispatchDepth;
    return result;
}

EVENT_TYPE UI_PRIVATE::CallUserFunction(UI_WINDOW_OBJECT* field, EVENT_TYPE code) {
    UI_ITEM* table = UI_WINDOW_OBJECT::userTable;
    if (!field || !table || Destroying(field))
        return code;
    const std::string fn = field->UserFunctionName();
    if (fn.empty())
        return code;
    for (UI_ITEM* item = table; item->value != ID_END; ++item) {
        if (!item->text || fn != item->text || !item->function)
            continue;
        DepthGuard guard;
        RunningGuard running(field->Window());
        UI_EVENT event(code);
        event.object = field;
        return item->function(field, event, code);
    }
    return code;
}

void UI_PRIVATE::UserCommand(UI_WINDOW_OBJECT* control, EVENT_TYPE command) {
    UIW_WINDOW* window = control ? control->Window() : nullptr;
    if (!window || window->Destroying())
        return;
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    if (wm && wm->Holds(window) && wm->Front() != window)
        wm->Add(window); // a click in another window brings it to the front first
    UI_EVENT event(command);
    event.object = control;
    Dispatch(window, event);
}

void UI_PRIVATE::PageRequest(UIW_NOTEBOOK* notebook, int page) {
    UIW_WINDOW* window = notebook->Window();
    if (!window || window->Destroying())
        return;
    UI_EVENT event(S_CHANGE_PAGE, page);
    event.object = notebook;
    Dispatch(window, event);
}

// ---- Picture -----------------------------------------------------------------------------
namespace {
// A Windows bitmap ("BM"). The plain kinds (no compression, 8, 24 or 32 bits a pixel, which the
// start-up picture is) are read here: Qt's image reader would first load every image format
// plugin of the system, a few milliseconds at each start. Other kinds go to Qt's reader.
QImage ReadBitmap(const QByteArray& data) {
    if (!data.startsWith("BM"))
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qint64 size = data.size();
    auto u32 = [&](qint64 at) -> quint32 {
        return at + 4 > size ? 0
                             : bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                   quint32(bytes[at + 3]) << 24;
    };
    auto u16 = [&](qint64 at) -> quint32 {
        return at + 2 > size ? 0 : bytes[at] | bytes[at + 1] << 8;
    };
    const qint64 offset = u32(10), header = u32(14);
    const qint32 width = static_cast<qint32>(u32(18)), height = static_cast<qint32>(u32(22));
    const quint32 bits = u16(28), compression = u32(30), used = u32(46);
    constexpr qint32 largest = 16384;
    const bool plain = size >= 54 && header >= 40 && compression == 0 &&
                       (bits == 8 || bits == 24 || bits == 32) && width > 0 && width <= largest &&
                       height != 0 && height >= -largest && height <= largest &&
                       (bits != 8 || used <= 256);
    if (!plain)
        return QImage::fromData(data, "BMP");
    const qint64 rows = height < 0 ? -qint64(height) : height;
    const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
    const qint64 colours = bits == 8 ? (used ? used : 256) : 0;
    const qint64 palette = 14 + header;
    if (offset < palette + 4 * colours || offset > size || stride * rows > size - offset)
        return {}; // cut short: no picture
    // A picture of 256 colours stays one byte a pixel; it is converted only while painted.
    QImage image(width, static_cast<int>(rows),
                 bits == 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    if (bits == 8) {
        QList<QRgb> table(256, qRgb(0, 0, 0)); // an index beyond the stored colours is black
        for (qint64 c = 0; c < colours; ++c) {
            const uchar* entry = bytes + palette + 4 * c; // blue, green, red, unused
            table[c] = qRgb(entry[2], entry[1], entry[0]);
        }
        image.setColorTable(table);
    }
    for (qint64 y = 0; y < rows; ++y) {
        // Rows are stored from the bottom up unless the height is negative.
        const uchar* src = bytes + offset + stride * (height > 0 ? rows - 1 - y : y);
        uchar* line = image.scanLine(static_cast<int>(y));
        if (bits == 8) {
            std::memcpy(line, src, static_cast<size_t>(width));
            continue;
        }
        auto* dst = reinterpret_cast<QRgb*>(line);
        const int step = bits / 8;
        for (qint32 x = 0; x < width; ++x)
            dst[x] = qRgb(src[step * x + 2], src[step * x + 1], src[step * x]);
    }
    return image;
}
// Paints its picture scaled to its whole area.
class UiPicture : public QWidget {
public:
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture);
    }
};
} // namespace

UIW_IMAGE::UIW_IMAGE(int left, int top, int width, int height, const char* imageName)
    : UI_WINDOW_OBJECT(imageName, nullptr) {
    auto* view = new UiPicture;
    view->setObjectName(QString::fromLatin1(imageName ? imageName : ""));
    view->setGeometry(left, top, width, height);
    widget = view;
    QImage picture;
    if (imageName && *imageName) {
        QFile resource(QStringLiteral(":/") + QString::fromLatin1(imageName));
        if (resource.open(QIODevice::ReadOnly))
            picture = ReadBitmap(resource.readAll());
        if (picture.isNull()) {
            QFile file(QString::fromLatin1(imageName) + QStringLiteral(".bmp"));
            if (file.open(QIODevice::ReadOnly))
                picture = ReadBitmap(file.readAll());
        }
    }
    hasPicture = !picture.isNull();
    view->picture = std::move(picture);
}

UIW_IMAGE::~UIW_IMAGE() {
    if (widget && !widget->parent()) // never added to a window
        delete widget;
}
