// Events and the program's own event queue (separate from Qt's posted events: only
// UI_APPLICATION::Control drains it, never a nested Qt loop).
#include "ui/ui_private.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>

UI_EVENT::UI_EVENT(EVENT_TYPE t, const char* txt) : type(t) {
    if (txt) {
        store = std::make_shared<const std::string>(txt);
        text = store->c_str();
    }
}

UI_EVENT::UI_EVENT(const UI_EVENT& other)
    : type(other.type), value(other.value), text(other.text), object(other.object),
      store(other.store) {}

UI_EVENT& UI_EVENT::operator=(const UI_EVENT& other) {
    type = other.type;
    value = other.value;
    text = other.text;
    object = other.object;
    store = other.store;
    return *this;
}

void UI_EVENT_MANAGER::Put(const UI_EVENT& event, int where) {
    UI_EVENT copy = event;
    if (copy.text && !copy.store) { // a text the caller may free: keep a copy
        copy.store = std::make_shared<const std::string>(copy.text);
        copy.text = copy.store->c_str();
    }
    // A window closing itself: by the time the close is taken from the queue another window
    // may be in front (or the same window closed already by a second click or Esc).
    if (copy.type == S_CLOSE && !copy.object)
        copy.object = UI_PRIVATE::Running();
    QUEUED item{copy, copy.object ? copy.object->Window() : nullptr};
    if (where == Q_BEGIN)
        queue.insert(queue.begin(), item);
    else
        queue.push_back(item);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

bool UI_EVENT_MANAGER::Get(UI_EVENT& event) {
    if (queue.empty())
        return false;
    event = queue.front().event;
    queue.erase(queue.begin());
    return true;
}

void UI_EVENT_MANAGER::Forget(UIW_WINDOW* window) {
    // Nothing queued may point into a deleted window; its own close has nothing left to do.
    std::erase_if(queue, [window](const QUEUED& item) { return item.window == window; });
}

void UI_EVENT_MANAGER::WaitCursor() {
    if (waiting || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    waiting = true; // one cursor, however many constructors ask
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void UI_EVENT_MANAGER::NormalCursor() {
    if (!waiting)
        return;
    waiting = false;
    QApplication::restoreOverrideCursor();
}
