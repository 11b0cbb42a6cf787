// The application object, the event loop, the entry point and the single-instance lock.
#include "ui/ui_private.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

struct UI_APPLICATION::IMPL {
    std::unique_ptr<QApplication> qt; // null when a Qt application existed already
};

// Reuses a Qt application that already exists, sizes the display from the primary screen, and
// publishes the display and both managers through UI_WINDOW_OBJECT's statics, where the rest of
// the program finds them.
UI_APPLICATION::UI_APPLICATION(int& argcRef, char** argvRef)
    : display(nullptr), eventManager(nullptr), windowManager(nullptr), argc(argcRef), argv(argvRef),
      impl(std::make_unique<IMPL>()) {
    // When one exists already, impl->qt stays null, so the destructor's reset leaves the other
    // application alone.
    if (!QCoreApplication::instance())
        impl->qt = std::make_unique<QApplication>(argcRef, argvRef);
    display = new UI_DISPLAY;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        display->columns = screen->geometry().width();
        display->lines = screen->geometry().height();
    }
    eventManager = new UI_EVENT_MANAGER;
    windowManager = new UI_WINDOW_MANAGER;
    UI_WINDOW_OBJECT::display = display;
    UI_WINDOW_OBJECT::eventManager = eventManager;
    UI_WINDOW_OBJECT::windowManager = windowManager;
    UiInstallCommWaitHook();
}

// Teardown runs in the reverse order of construction: the serial wait hook goes first and the Qt
// application last, after everything that uses it.
UI_APPLICATION::~UI_APPLICATION() {
    UiInstallCommWaitHook(false);
    // The program may have deleted the window manager itself; it goes exactly once.
    if (UI_WINDOW_OBJECT::windowManager)
        delete UI_WINDOW_OBJECT::windowManager;
    UI_WINDOW_OBJECT::windowManager = nullptr;
    eventManager->NormalCursor();
    delete eventManager;
    UI_WINDOW_OBJECT::eventManager = nullptr;
    delete display;
    UI_WINDOW_OBJECT::display = nullptr;
    impl->qt.reset();
}

// Each turn, pending window deletions happen first, then the program's own queue gives one event.
// Qt's events are processed only when that queue is empty. The wait for more of them ends when Put
// wakes the dispatcher.
EVENT_TYPE UI_APPLICATION::Control() {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    UI_EVENT_MANAGER* em = UI_WINDOW_OBJECT::eventManager;
    if (!wm || !em)
        return L_EXIT;
    wm->ResetExit();
    for (;;) {
        wm->DeletePending();
        if (wm->ExitRequested())
            return L_EXIT;
        // The answer is L_EXIT on an exit request but S_CLOSE when the last window has gone.
        if (wm->Count() == 0)
            return S_CLOSE; // no window left
        UI_EVENT event;
        if (em->Get(event)) {
            wm->Event(event);
            continue;
        }
        em->NormalCursor(); // idle again
        {
            UI_PRIVATE::DepthGuard guard;
            QEventLoop loop;
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        // Objects given to deleteLater inside the nested loop are deleted here, between events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Pending Qt events other than user input are processed for at most maxMilliseconds. With no Qt
// application this does nothing.
void UI_PRIVATE::Paint(int maxMilliseconds) {
    if (!QCoreApplication::instance())
        return;
    DepthGuard guard;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, maxMilliseconds);
}

// ---- Entry -------------------------------------------------------------------------------
namespace {
// An exclusive lock held for the life of the process; a second copy cannot take it.
bool TakeInstanceLock() {
    std::string dir;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        dir = runtime;
    else
        dir = QFile::encodeName(QDir::tempPath()).toStdString();
    // The user id keeps one lock per user; for user 1000 this is "<dir>/pbxdesk-1000.lock".
    std::string path = dir + "/pbxdesk-" + std::to_string(getuid()) + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no place for a lock: do not keep the user from working
    // Only EWOULDBLOCK, meaning another process holds the lock, stops the start; any other flock
    // error lets the program run.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK;
    return true; // fd stays open: the lock goes with the process
}
} // namespace

int UI_APPLICATION::Start(int argc, char** argv, UI_ITEM* table, int (*main)(UI_APPLICATION&)) {
    if (!TakeInstanceLock())
        return 1;
    UI_WINDOW_OBJECT::userTable = table;
    // QApplication is handed a reference to this count; as a static it lives past this call.
    static int qtArgc;
    qtArgc = argc;
    int result;
    {
        UI_APPLICATION application(qtArgc, argv);
        result = main(application);
    }
    return result;
}

// The message goes to stderr and to a dialog, through a local error system when the program has
// none.
void UI_APPLICATION::MissingDataFile(const char* name) {
    std::string text = std::string("The data file \"") + (name ? name : "") +
                       "\" cannot be found. The program ends.";
    std::fprintf(stderr, "pbxdesk: %s\n", text.c_str());
    if (UI_WINDOW_OBJECT::errorSystem) {
        UI_WINDOW_OBJECT::errorSystem->ReportError(MSG_BUTTONS_OK, "pbxdesk", text.c_str());
    } else {
        UI_ERROR_SYSTEM report;
        report.ReportError(MSG_BUTTONS_OK, "pbxdesk", text.c_str());
    }
    // _Exit runs neither destructors nor atexit handlers, so buffered output is flushed by hand
    // first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(255);
}
