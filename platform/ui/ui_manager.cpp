// The window manager: its own stacking order, the close paths, deferred deletion, teardown.
#include "ui/ui_private.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

UI_WINDOW_MANAGER::UI_WINDOW_MANAGER() {}

UI_WINDOW_MANAGER::~UI_WINDOW_MANAGER() {
    Teardown();
    if (UI_WINDOW_OBJECT::windowManager == this)
        UI_WINDOW_OBJECT::windowManager = nullptr;
}

UIW_WINDOW* UI_WINDOW_MANAGER::Front() const {
    return stack.empty() ? nullptr : stack.back();
}

bool UI_WINDOW_MANAGER::Holds(const UIW_WINDOW* window) const {
    return std::find(stack.begin(), stack.end(), window) != stack.end();
}

void UI_WINDOW_MANAGER::Add(UIW_WINDOW* window) {
    if (!window || window->destroying)
        return;
    UIW_WINDOW* front = Front();
    if (front == window) {
        window->widget->raise();
        return;
    }
    // Modal windows stack: a window opened while a modal window is in front is modal too,
    // or Qt would block its input.
    bool frontModal = front && front->widget->windowModality() != Qt::NonModal;
    bool held = Holds(window);
    if (held) {
        stack.erase(std::find(stack.begin(), stack.end(), window));
    } else {
        bool modal = window->modal || frontModal;
        Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
        if (window->widget->windowModality() != wanted) {
            if (window->widget->isVisible())
                window->widget->hide();
            window->widget->setWindowModality(wanted);
        }
    }
    stack.push_back(window);
    QWidget* w = window->widget;
    w->show();
    w->raise();
    w->activateWindow();
    // Seen at once, even when the handler that added it runs a transfer next.
    QElapsedTimer timer;
    timer.start();
    UI_PRIVATE::DepthGuard guard;
    while (w->windowHandle() && !w->windowHandle()->isExposed() && timer.elapsed() < 1000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, [] {});
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Now with its final size and, on a desktop, the frame the window manager gave it.
    if (!held)
        Place(window);
    // Painted on its exposure already; only what changed since goes to the screen now.
    QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
}

void UI_WINDOW_MANAGER::Subtract(UIW_WINDOW* window) {
    if (!window)
        return;
    auto it = std::find(stack.begin(), stack.end(), window);
    if (it != stack.end())
        stack.erase(it);
    if (window->widget)
        window->widget->hide();
}

EVENT_TYPE UI_WINDOW_MANAGER::Event(const UI_EVENT& event) {
    switch (event.type) {
    case S_CLOSE: {
        UIW_WINDOW* window = event.object ? event.object->Window() : UI_PRIVATE::Running();
        if (!window)
            window = Front();
        if (window)
            Close(window); // nothing when it is no longer held
        return event.type;
    }
    case L_EXIT:
        exitRequested = true; // the service manager's exit check allows it
        return event.type;
    default:
        return UI_PRIVATE::Dispatch(Front(), event);
    }
}

void UI_WINDOW_MANAGER::Close(UIW_WINDOW* window) {
    auto it = std::find(stack.begin(), stack.end(), window);
    if (it == stack.end())
        return;
    stack.erase(it);
    window->destroying = true; // no field-left call into it from here on
    if (window->widget)
        window->widget->hide();
    pending.push_back(window);
    DeletePending();
}

void UI_WINDOW_MANAGER::DeletePending() {
    // Never inside a handler or a Qt event: the loop deletes them before its next event.
    if (UI_PRIVATE::depth > 0)
        return;
    while (!pending.empty()) {
        UIW_WINDOW* window = pending.front();
        pending.erase(pending.begin());
        delete window; // its report goes to the window now in front
    }
}

void UI_WINDOW_MANAGER::Forget(UIW_WINDOW* window) {
    stack.erase(std::remove(stack.begin(), stack.end(), window), stack.end());
    pending.erase(std::remove(pending.begin(), pending.end(), window), pending.end());
}

void UI_WINDOW_MANAGER::Teardown() {
    DeletePending();
    while (!stack.empty()) {
        UIW_WINDOW* window = stack.back();
        stack.pop_back();
        window->destroying = true;
        if (window->widget)
            window->widget->hide();
        delete window;
    }
    // Windows closed inside a handler that never returned to the loop.
    std::vector<UIW_WINDOW*> rest;
    rest.swap(pending);
    for (UIW_WINDOW* window : rest)
        delete window;
}

void UI_WINDOW_MANAGER::Center(UIW_WINDOW* window) {
    if (!window || !window->widget)
        return;
    window->centred = true;
    Place(window);
}

void UIW_WINDOW::MoveToTop() {
    atTop = true;
    if (windowManager)
        windowManager->Place(this);
}

namespace {
QRect FreeArea(const QWidget* w) {
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The widget's frame as far as it is known (none before it is shown).
QMargins FrameOf(const QWidget* w) {
    const QRect frame = w->frameGeometry(), inner = w->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

QPoint Clamped(QRect frame, const QRect& area) {
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}
} // namespace

void UI_WINDOW_MANAGER::Place(UIW_WINDOW* window) {
    if (!window || !window->widget || (!window->centred && !window->atTop))
        return;
    QWidget* w = window->widget;
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (!w->testAttribute(Qt::WA_Resized))
        w->adjustSize();
    // The size its contents need, before it is shown: the layout grows it to that on showing.
    if (QLayout* layout = w->layout())
        layout->activate();
    // The frame is known once the window is on the screen; before, the window alone is placed.
    const QRect frame = w->frameGeometry();
    const QRect area = screen->availableGeometry();
    int x = frame.x(), y = frame.y();
    if (window->centred) {
        x = area.x() + (area.width() - frame.width()) / 2;
        y = area.y() + (area.height() - frame.height()) / 2;
    }
    if (window->atTop)
        y = area.y();
    // A window larger than the screen keeps its top left corner on it.
    const QPoint at = Clamped(QRect(QPoint(x, y), frame.size()), area);
    if (frame.topLeft() != at)
        w->move(at); // a window's position is that of its frame
}

void UiPlaceOver(QWidget* widget, QWidget* over) {
    const QRect area = FreeArea(over ? over : widget);
    if (area.isEmpty())
        return;
    const QMargins frame = FrameOf(over && over->isVisible() ? over : widget);
    const QSize room(area.width() - frame.left() - frame.right(),
                     area.height() - frame.top() - frame.bottom());
    widget->resize(widget->size().boundedTo(room));
    QRect outer(QPoint(), widget->size().grownBy(frame));
    outer.moveCenter(over && over->isVisible() ? over->frameGeometry().center() : area.center());
    widget->move(Clamped(outer, area)); // a window's position is that of its frame
}

void UiKeepOnScreen(QWidget* widget) {
    QElapsedTimer timer;
    timer.start();
    UI_PRIVATE::DepthGuard guard;
    while (widget->windowHandle() && !widget->windowHandle()->isExposed() &&
           timer.elapsed() < 1000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, [] {});
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QRect area = FreeArea(widget);
    if (area.isEmpty())
        return;
    const QMargins frame = FrameOf(widget);
    const QSize room(area.width() - frame.left() - frame.right(),
                     area.height() - frame.top() - frame.bottom());
    if (!room.isEmpty() && (widget->width() > room.width() || widget->height() > room.height()))
        widget->resize(widget->size().boundedTo(room));
    const QRect outer = widget->frameGeometry();
    const QPoint at = Clamped(outer, area);
    if (at != outer.topLeft())
        widget->move(at);
}
