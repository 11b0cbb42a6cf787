// Window objects and controls: the logical tree, name-path lookup, control data.
#include "ui/ui_fields.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QValidator>

#include <cstdio>
#include <cstdlib>
#include <optional>

// The services every window object reaches through the class. Each is null until the program sets
// it, and the window manager's destructor clears windowManager when it is the one set.
UI_DISPLAY* UI_WINDOW_OBJECT::display = nullptr;
UI_EVENT_MANAGER* UI_WINDOW_OBJECT::eventManager = nullptr;
UI_WINDOW_MANAGER* UI_WINDOW_OBJECT::windowManager = nullptr;
UI_ERROR_SYSTEM* UI_WINDOW_OBJECT::errorSystem = nullptr;
UI_HELP_SYSTEM* UI_WINDOW_OBJECT::helpSystem = nullptr;
ZIL_STORAGE_READ_ONLY* UI_WINDOW_OBJECT::defaultStorage = nullptr;
UI_ITEM* UI_WINDOW_OBJECT::userTable = nullptr;
// Every slot starts null; SetFont gives a widget Qt's default font for a null slot.
HFONT UI_MSWINDOWS_DISPLAY::fontTable[UI_MSWINDOWS_DISPLAY::FONT_SLOTS] = {};

// A font of the font table. The stock font is chosen when a control first takes it: choosing
// asks the font system to match and load a fixed-pitch font, which costs start-up time that the
// windows shown at start-up do not need.
struct UI_FONT_HANDLE {
    // Empty until Font() is first called, so no font is matched before a control asks for it.
    std::optional<QFont> font;
    const QFont& Font() {
        if (!font)
            font = FixedFont();
        return *font;
    }
    // Tries the system's fixed font and then each named family in order, returning the first whose
    // matched font really has fixed pitch. When none does, it returns the system font with the
    // fixed-pitch hints set on it.
    static QFont FixedFont() {
        // The system's fixed font first; some platforms name a proportional one there.
        QList<QFont> candidates{QFontDatabase::systemFont(QFontDatabase::FixedFont)};
        for (const char* family : {"monospace", "DejaVu Sans Mono", "Liberation Mono", "Courier"})
            candidates.append(QFont(QString::fromLatin1(family)));
        for (QFont& font : candidates) {
            font.setStyleHint(QFont::TypeWriter);
            font.setFixedPitch(true);
            if (QFontInfo(font).fixedPitch())
                return font;
        }
        return candidates.first();
    }
};

// Only ANSI_FIXED_FONT is answered; any other object gives null. Each call returns the same static
// handle, so the fixed font is chosen at most once per run.
HFONT GetStockObject(int object) {
    if (object != ANSI_FIXED_FONT)
        return nullptr;
    static UI_FONT_HANDLE fixed;
    return &fixed;
}

void UI_PRIVATE::Fatal(const std::string& message) {
    // Flushed so that the message is out before abort ends the process.
    std::fprintf(stderr, "pbxdesk: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

// A null name is kept as the empty string, which only an empty name matches.
UI_WINDOW_OBJECT::UI_WINDOW_OBJECT(const char* objectName, QWidget* w)
    : name(objectName ? objectName : ""), widget(w) {}

// An object owns its children, so deleting one deletes its whole subtree.
UI_WINDOW_OBJECT::~UI_WINDOW_OBJECT() {
    for (UI_WINDOW_OBJECT* child : children)
        delete child;
}

namespace {
// Compares byte by byte, ignoring case by upper-casing each byte as a Latin-1 code point. b must
// end exactly where a ends: "Ok" matches "OK", but "OK" fails against "OKAY" at b[2] and against
// "O" at b[1].
bool SameName(const std::string& a, const char* b) {
    size_t n = a.size();
    for (size_t i = 0; i < n; ++i) {
        if (!b[i])
            return false;
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y &&
            QChar::toUpper(static_cast<char32_t>(x)) != QChar::toUpper(static_cast<char32_t>(y)))
            return false;
    }
    return b[n] == 0;
}

// Depth first: each child is tested before its own descendants, and an earlier sibling's subtree
// is searched before a later sibling. With duplicate names, the first one in this order wins.
UI_WINDOW_OBJECT* Search(UI_WINDOW_OBJECT* object, const char* name) {
    for (UI_WINDOW_OBJECT* child : object->Children()) {
        if (SameName(child->Name(), name))
            return child;
        if (UI_WINDOW_OBJECT* found = Search(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

// The object itself is tested first, then its descendants. A null name finds nothing.
UI_WINDOW_OBJECT* UI_WINDOW_OBJECT::Find(const char* objectName) {
    if (!objectName)
        return nullptr;
    if (SameName(name, objectName))
        return this;
    return Search(this, objectName);
}

// Never returns null: a failed lookup ends the program with the searched object's path, so callers
// need no check.
UI_WINDOW_OBJECT* UI_WINDOW_OBJECT::Get(const char* objectName) {
    UI_WINDOW_OBJECT* found = Find(objectName);
    if (!found)
        UI_PRIVATE::Fatal("stored window lookup failed: \"" + PathName() + "\" holds no \"" +
                          (objectName ? objectName : "(null)") + "\"");
    return found;
}

// Ends the program. The message gives the path of the object found, the name asked for and the
// path the lookup started from.
void UI_WINDOW_OBJECT::WrongKind(UI_WINDOW_OBJECT* object, const char* step) {
    UI_PRIVATE::Fatal("stored window lookup: \"" + object->PathName() + "\" (found for \"" +
                      (step ? step : "") + "\" from \"" + PathName() +
                      "\") is not the kind of control the program expects");
}

// Built from the root down and joined by "/": a root "main" holding "page" holding "ok" gives
// "main/page/ok".
std::string UI_WINDOW_OBJECT::PathName() const {
    std::string path = name;
    for (const UI_WINDOW_OBJECT* p = parent; p; p = p->parent)
        path = p->name + "/" + path;
    return path;
}

// The root of the tree, or null when that root is not a UIW_WINDOW.
UIW_WINDOW* UI_WINDOW_OBJECT::Window() {
    UI_WINDOW_OBJECT* o = this;
    while (o->parent)
        o = o->parent;
    return dynamic_cast<UIW_WINDOW*>(o);
}

// The base object handles no event.
EVENT_TYPE UI_WINDOW_OBJECT::Event(const UI_EVENT&) {
    return S_UNKNOWN;
}

// An object without a widget counts as selectable. WA_ForceDisabled is set only by disabling the
// widget itself, so a control inside a disabled parent still reports selectable.
bool UI_WINDOW_OBJECT::IsSelectable() const {
    return !widget || !widget->testAttribute(Qt::WA_ForceDisabled);
}

void UI_WINDOW_OBJECT::SetSelectable(bool selectable) {
    if (!widget)
        return;
    // A page shows it on its tab too; the keyboard, the mouse and the access key skip a disabled
    // tab. Disabling the page shown leaves it shown: only a request switches pages.
    QWidget* stack = dynamic_cast<UIW_PAGE*>(this) ? widget->parentWidget() : nullptr;
    // A page's widget sits in the tab widget's stacked widget, so the QTabWidget is its
    // grandparent.
    if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr)) {
        QTabBar* bar = tabs->tabBar();
        const int index = tabs->indexOf(widget), shown = bar->currentIndex();
        if (index >= 0) {
            // Disabling the tab shown can make the bar move to another tab. Blocking its signals
            // keeps that move from being reported, and the shown tab is restored right after.
            QSignalBlocker quiet(bar);
            bar->setTabEnabled(index, selectable);
            if (bar->currentIndex() != shown)
                bar->setCurrentIndex(shown);
        }
    }
    widget->setEnabled(selectable);
}

void UI_WINDOW_OBJECT::SetFont(int slot) {
    // A slot outside the table is ignored and leaves the widget's font as it is.
    if (!widget || slot < 0 || slot >= UI_MSWINDOWS_DISPLAY::FONT_SLOTS)
        return;
    HFONT font = UI_MSWINDOWS_DISPLAY::fontTable[slot];
    widget->setFont(font ? font->Font() : QFont());
}

// ---- Buttons -----------------------------------------------------------------------------
struct UIW_BUTTON::BITMAP {
    QIcon icon;
    QSize size;
};

UIW_BUTTON::UIW_BUTTON(const char* n, QWidget* w, KIND k) : UI_WINDOW_OBJECT(n, w), kind(k) {}

const char* UIW_BUTTON::DataGet() {
    // An eliding push button may show shortened text, so its full text is returned instead.
    if (auto* eliding = dynamic_cast<UiPushButton*>(widget); eliding && eliding->Eliding()) {
        buffer = ToAnsi(eliding->FullText());
        return buffer.c_str();
    }
    // The text comes back without its access-key markers. The pointer stays valid until the next
    // call that rewrites buffer.
    buffer = ToAnsi(WithoutMnemonics(static_cast<QAbstractButton*>(widget)->text()));
    return buffer.c_str();
}

void UIW_BUTTON::DataSet(const char* text) {
    QString t = FromAnsi(text);
    if (auto* eliding = dynamic_cast<UiPushButton*>(widget); eliding && eliding->Eliding()) {
        eliding->SetFullText(t);
        return;
    }
    // Each "&" is doubled so that it shows literally and marks no access key.
    t.replace(QLatin1Char('&'), QLatin1String("&&")); // data texts carry no mnemonic
    static_cast<QAbstractButton*>(widget)->setText(t);
}

bool UIW_BUTTON::IsSelected() const {
    return static_cast<QAbstractButton*>(widget)->isChecked();
}

void UIW_BUTTON::SetSelected(bool selected) {
    auto* button = static_cast<QAbstractButton*>(widget);
    // A push button that is not checkable ignores the call.
    if (!button->isCheckable())
        return;
    // Radio buttons are not auto-exclusive here, so clearing works and none may be selected.
    button->setChecked(selected);
}

void UIW_BUTTON::SetCurrentChoice(bool current) {
    // Only push buttons carry a current choice; other kinds ignore the call.
    if (kind != PUSH)
        return;
    if (auto* push = qobject_cast<QPushButton*>(widget))
        push->setDefault(current); // drawn as a default button: the user sees which is current
    // The property is what IsCurrentChoice reads, so it holds even for a widget that is not a
    // QPushButton.
    widget->setProperty(CURRENT_CHOICE, current);
}

bool UIW_BUTTON::IsCurrentChoice() const {
    return widget->property(CURRENT_CHOICE).toBool();
}

// Null when the button has no icon; otherwise a new BITMAP holding the icon and its size.
std::shared_ptr<UIW_BUTTON::BITMAP> UIW_BUTTON::BitmapGet() const {
    auto* button = static_cast<QAbstractButton*>(widget);
    if (button->icon().isNull())
        return nullptr;
    return std::make_shared<BITMAP>(BITMAP{button->icon(), button->iconSize()});
}

void UIW_BUTTON::BitmapSet(const std::shared_ptr<BITMAP>& bitmap) {
    auto* button = static_cast<QAbstractButton*>(widget);
    // A null bitmap clears the icon. An eliding button is relabelled so its text can take back the
    // room.
    if (!bitmap) {
        button->setIcon(QIcon());
        if (auto* eliding = dynamic_cast<UiPushButton*>(widget))
            eliding->Relabel();
        return;
    }
    button->setIcon(bitmap->icon);
    button->setIconSize(bitmap->size);
    if (auto* eliding = dynamic_cast<UiPushButton*>(widget))
        eliding->Relabel(); // the picture takes room from the text
}

// ---- Fields ------------------------------------------------------------------------------
UIW_STRING::UIW_STRING(const char* n, QWidget* w) : UI_WINDOW_OBJECT(n, w) {}

const char* UIW_STRING::DataGet() {
    buffer = ToAnsi(static_cast<QLineEdit*>(widget)->text());
    return buffer.c_str();
}

void UIW_STRING::DataSet(const char* text) {
    auto* line = static_cast<QLineEdit*>(widget);
    // What the field lets the user type does not limit what the program shows in it.
    const QValidator* typing = line->validator();
    // Without the validator, text that would fail it is still set; the validator goes back once
    // the text is in.
    line->setValidator(nullptr);
    line->setText(FromAnsi(text)); // cut to the maximum length
    line->setValidator(typing);
}

const char* UIW_STRING::PathGet() {
    // The path comes back in the file system's encoding rather than the ANSI form DataGet gives.
    buffer = QFile::encodeName(static_cast<QLineEdit*>(widget)->text()).toStdString();
    return buffer.c_str();
}

int UIW_STRING::MaxLength() const {
    return static_cast<QLineEdit*>(widget)->maxLength();
}

UIW_TEXT::UIW_TEXT(const char* n, QWidget* w) : UI_WINDOW_OBJECT(n, w) {}

namespace {
// Empty for a widget that is neither kind of text edit.
QString PlainText(const QWidget* widget) {
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(widget))
        return rich->toPlainText();
    return {};
}
} // namespace

// A field the user has not changed (its text and every line end's form as DataSet left them)
// gives back the very bytes it was given, also those it could not show.
const char* UIW_TEXT::DataGet() {
    if (auto* plain = dynamic_cast<UiPlainText*>(widget)) {
        std::string lines = plain->Lines();
        // Equal to shown means the user changed nothing, so the original bytes come back.
        buffer = lines == shown ? given : std::move(lines);
    } else {
        const QString text = PlainText(widget);
        // Other widgets compare the UTF-8 of their text with shown before converting the text
        // back.
        buffer = text.toStdString() == shown ? given : ToAnsiLines(text);
    }
    return buffer.c_str();
}

void UIW_TEXT::DataSet(const char* text) {
    // A null text is stored as empty.
    given = text ? text : "";
    if (auto* plain = dynamic_cast<UiPlainText*>(widget)) {
        plain->SetLines(text);
        // shown is read back from the widget after setting, so an unchanged field later compares
        // equal.
        shown = plain->Lines();
        return;
    }
    if (auto* other = qobject_cast<QPlainTextEdit*>(widget))
        other->setPlainText(FromAnsiLines(text));
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        rich->setPlainText(FromAnsiLines(text));
    shown = PlainText(widget).toStdString();
}

UIW_PROMPT::UIW_PROMPT(const char* n, QWidget* w) : UI_WINDOW_OBJECT(n, w) {}

const char* UIW_PROMPT::DataGet() {
    auto* label = static_cast<QLabel*>(widget);
    QString text = label->text();
    // Only a label with a buddy has an access key, so only then does "&" mean anything.
    if (label->buddy()) // "&" marks the access key, "&&" stands for "&"
        text = WithoutMnemonics(text);
    buffer = ToAnsi(text);
    return buffer.c_str();
}

void UIW_PROMPT::DataSet(const char* text) {
    auto* label = static_cast<QLabel*>(widget);
    // Set before the text, so that a data text is never taken as rich text.
    label->setTextFormat(Qt::PlainText); // "<" starts no markup in data texts
    QString t = FromAnsi(text);
    if (label->buddy())
        t.replace(QLatin1Char('&'), QLatin1String("&&")); // data texts carry no access key
    label->setText(t);
}

UIW_INTEGER::UIW_INTEGER(const char* n, QWidget* w) : UI_WINDOW_OBJECT(n, w) {}

int UIW_INTEGER::DataGet() const {
    auto* spin = static_cast<QSpinBox*>(widget);
    // Commits text that is typed but not yet taken, so the value returned is what the field shows.
    spin->interpretText();
    return spin->value();
}

void UIW_INTEGER::DataSet(int value) {
    static_cast<QSpinBox*>(widget)->setValue(value);
}
bool UIW_INTEGER::InRange() const {
    // False while the typed text is outside the minimum and maximum or is not a whole number.
    return static_cast<QSpinBox*>(widget)->hasAcceptableInput();
}
int UIW_INTEGER::Minimum() const {
    return static_cast<QSpinBox*>(widget)->minimum();
}
int UIW_INTEGER::Maximum() const {
    return static_cast<QSpinBox*>(widget)->maximum();
}

UIW_GROUP::UIW_GROUP(const char* n, QWidget* w) : UI_WINDOW_OBJECT(n, w) {}

UIW_NOTEBOOK::UIW_NOTEBOOK(const char* n, QWidget* w) : UI_WINDOW_OBJECT(n, w) {}
int UIW_NOTEBOOK::CurrentPage() const {
    // Qt gives -1 when the notebook has no pages.
    return static_cast<QTabWidget*>(widget)->currentIndex();
}
int UIW_NOTEBOOK::PageCount() const {
    return static_cast<QTabWidget*>(widget)->count();
}

void UIW_NOTEBOOK::ShowPage(int page) {
    auto* tabs = static_cast<QTabWidget*>(widget);
    // A page number outside the notebook is ignored.
    if (page >= 0 && page < tabs->count())
        tabs->setCurrentIndex(page);
}
