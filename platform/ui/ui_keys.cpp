// The keyboard of stored windows: the input that goes through the layer instead of Qt's own
// handling. Frame close, Esc and F1; notebook tabs and the page keys; the Tab order in screen
// order and the choices of radio buttons; Enter and leaving in fields; where the focus starts.
#include "ui/ui_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

// The choice a radio button belongs to: the radio buttons of the window that carry the same
// stored "choice" name (a choice whose buttons stand in several groups), else its radio siblings
// that carry none.
QString ChoiceName(const UIW_BUTTON* button) {
    return button->Widget() ? button->Widget()->property("choice").toString() : QString();
}

bool TakesTab(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

namespace {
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

// ---- Tab order, choices and Enter -------------------------------------------------------
namespace {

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
        const bool clicks = !static_cast<QShortcutEvent*>(event)->isAmbiguous();
        if (clicks && button->Kind() == UIW_BUTTON::PUSH)
            pressing = w;
        w->setFocus(Qt::ShortcutFocusReason);
        pressing = nullptr;
        if (clicks) {
            QPointer<UiWindowFilter> self(this);
            w->click();
            if (self)
                CorrectHeld();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A click on the button that took the focus from a number field ends with the release.
        if (held)
            QTimer::singleShot(0, this, [this] { CorrectHeld(); });
        return false;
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

// A number field corrects a value out of range where it is left (the spin box's own focus-out),
// so that the user sees the value it keeps. When the focus leaves it for a push button as part
// of pressing that button (its access key, a mouse press on it), the correction would come
// between what the user saw and the press: OK would find a value in range and close with a
// number the user never saw. The field then keeps its text as typed, so that the press finds it
// as Enter in the field does (InRange false; OK gives its message and corrects it where it is
// seen); once the press is over, a number still out of range is corrected as leaving does.
bool UiWindowFilter::HoldForPress(QObject* watched, QFocusEvent* event) {
    auto* spin = qobject_cast<QAbstractSpinBox*>(watched);
    if (!spin || spin->hasAcceptableInput() || window->Destroying())
        return false;
    QWidget* to = QApplication::focusWidget();
    auto it = buttons.find(to);
    const bool push = it != buttons.end() && it->second->Kind() == UIW_BUTTON::PUSH;
    const bool press = (event->reason() == Qt::ShortcutFocusReason && to && to == pressing) ||
                       (event->reason() == Qt::MouseFocusReason && push);
    if (!press)
        return false;
    held = spin;
    // The rest of the spin box's focus-out: its line edit hides the caret and the selection.
    if (auto* edit = spin->findChild<QLineEdit*>())
        QCoreApplication::sendEvent(edit, event);
    spin->update();
    return true;
}

void UiWindowFilter::CorrectHeld() {
    QAbstractSpinBox* spin = held;
    held = nullptr;
    if (spin && !window->Destroying() && !spin->hasFocus() && !spin->hasAcceptableInput())
        spin->interpretText();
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
            return HoldForPress(watched, static_cast<QFocusEvent*>(event));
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
