// A small program on the GUI layer, run by the application tests as a child process.
//   probe hold <ready-file> <stop-file>  takes the instance lock, then waits for <stop-file>
//   probe servic | direct                builds the service manager (and directory service)
//   probe loop                           two windows closed by queued events; Main returns 7
//   probe grab <png>                     shows "SETUP" on a real display and grabs it
//   probe help                           a large window at the top, a setup window in front of
//                                        it and that window's help (as F1 shows it); ends once
//                                        the help viewer is closed
#include "ui/ui_win.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
EVENT_TYPE FieldFunction(UI_WINDOW_OBJECT*, UI_EVENT&, EVENT_TYPE ccode) {
    return ccode;
}
} // namespace

UI_ITEM _userTable[] = {{0, FieldFunction, "FieldFunction", 0}, {ID_END, nullptr, nullptr, 0}};

int main(int argc, char** argv) {
    return UI_APPLICATION::Run(argc, argv);
}

namespace {
class Reporting : public UIW_WINDOW {
public:
    explicit Reporting(const char* name) : UIW_WINDOW(name) {}
    ~Reporting() override { std::printf("%s deleted\n", Name()); }
};
} // namespace

int UI_APPLICATION::Main() {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "hold" && argc > 3) {
        std::ofstream(argv[2]) << "ready\n";
        for (int i = 0; i < 2000 && access(argv[3], F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return 0;
    }
    if (mode == "servic") {
        ZAF_SERVICE_MANAGER services;
        return 0;
    }
    if (mode == "direct") {
        auto* services = new ZAF_SERVICE_MANAGER;
        services->Add(new ZAF_DIRECTORY_SERVICE);
        delete services;
        return 0;
    }
    if (mode == "conf") { // the program's own data file
        ZIL_STORAGE_READ_ONLY conf("p_conf.dat");
        UI_WINDOW_OBJECT::defaultStorage = &conf;
        UIW_WINDOW window("SERIAL_STATUS");
        return 0;
    }
    ZIL_STORAGE_READ_ONLY storage("ui_test.dat");
    UI_WINDOW_OBJECT::defaultStorage = &storage;
    if (mode == "loop") {
        windowManager->Add(new Reporting("FRONT"));
        windowManager->Add(new Reporting("LOOKUP"));
        eventManager->Put(UI_EVENT(S_CLOSE));
        eventManager->Put(UI_EVENT(S_CLOSE));
        EVENT_TYPE end = Control();
        std::printf("loop ended: %s\n", end == S_CLOSE ? "no window left" : "exit");
        return 7;
    }
    if (mode == "grab" && argc > 2) {
        auto* window = new UIW_WINDOW("SETUP");
        window->Get<UIW_STRING>("FLD_NAME")->DataSet("Gr\xfc\xdf\x65 & <b>21</b>");
        window->Get<UIW_BUTTON>("RADIO_B")->SetSelected(true);
        windowManager->Center(window);
        windowManager->Add(window); // painted at once
        QWidget* w = window->Widget();
        QRect frame = w->frameGeometry();
        QPixmap shot =
            w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        bool saved = shot.save(QString::fromLocal8Bit(argv[2]), "PNG");
        std::printf("grabbed %dx%d at %d,%d\n", frame.width(), frame.height(), frame.x(),
                    frame.y());
        return saved ? 0 : 3;
    }
    if (mode == "help") {
        // Where the program's main window and one of its setup windows stand.
        auto* back = new UIW_WINDOW("FRONT");
        back->Widget()->resize(870, 480);
        windowManager->Center(back);
        back->MoveToTop();
        windowManager->Add(back);
        auto* front = new UIW_WINDOW("SETUP"); // modal, as setup windows are
        front->Widget()->resize(826, 530);
        windowManager->Center(front);
        windowManager->Add(front);
        UI_WINDOW_OBJECT::helpSystem = new UI_HELP_SYSTEM("ui_test.dat");
        windowManager->Event(UI_EVENT(S_HELP));
        QWidget* viewer = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("pbxdesk_help"))
                viewer = w;
        QElapsedTimer waited;
        waited.start();
        while (viewer && viewer->isVisible() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return viewer && !viewer->isVisible() ? 0 : 4;
    }
    return 2;
}
