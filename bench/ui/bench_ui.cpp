// Build-and-show time of a stored window of about 180 controls (first load and later loads)
// and the peak memory of a program that shows it, through the GUI layer and through bare Qt
// Widgets doing the same (QUiLoader on the same .ui, show, wait until painted).
//   bench_ui            runs every measurement in fresh child processes and prints a table
//   bench_ui <mode>     one measurement: layer-time, bare-time, layer-memory, bare-memory
#include "ui/ui_win.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QResource>
#include <QUiLoader>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A user table holding only its ID_END terminator.
UI_ITEM _userTable[] = {{ID_END, nullptr, nullptr, 0}};

namespace {
// Timed loads after the first. Once sorted, index 15 is the median and index 27 the 90th
// percentile.
constexpr int laterLoads = 30;

void WaitPainted(QWidget* w) {
    QElapsedTimer t;
    t.start();
    // Waits in 10 ms slices until the window is exposed or 2000 ms have passed, then runs pending
    // events and repaints synchronously so painting is timed too.
    while (w->windowHandle() && !w->windowHandle()->isExposed() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    w->repaint();
}

// Reads the VmHWM line of /proc/self/status, the peak resident size in kB. strtol skips the spaces
// after the 6-character label. If no such line is found, the result is -1.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// One build-and-show, in milliseconds.
double LayerOnce() {
    QElapsedTimer t;
    t.start();
    auto* window = new UIW_WINDOW("BIG");
    UI_WINDOW_OBJECT::windowManager->Add(window);
    // Measured right after Add, so removing and deleting the window stay outside the time.
    double ms = t.nsecsElapsed() / 1e6;
    UI_WINDOW_OBJECT::windowManager->Subtract(window);
    delete window;
    return ms;
}

// The loader is made by the first load, as the layer makes its own.
double BareOnce(std::unique_ptr<QUiLoader>& loader, const QString& path) {
    QElapsedTimer t;
    t.start();
    if (!loader)
        loader = std::make_unique<QUiLoader>();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QWidget* w = loader->load(&file);
    w->show();
    WaitPainted(w);
    // The time is taken before delete, so tearing down the widget is not counted.
    double ms = t.nsecsElapsed() / 1e6;
    delete w;
    return ms;
}

// A mode starting with "layer" uses the GUI layer, and a mode containing "memory" reports peak
// memory instead of times. For example "bare-memory" gives layer false and memory true. Any other
// text falls through to bare timing.
int Measure(const std::string& mode, int argc, char** argv) {
    const bool layer = mode.rfind("layer", 0) == 0;
    const bool memory = mode.find("memory") != std::string::npos;
    QElapsedTimer startup;
    startup.start();
    std::unique_ptr<UI_APPLICATION> app;
    std::unique_ptr<QApplication> qt;
    std::unique_ptr<ZIL_STORAGE_READ_ONLY> storage;
    if (layer) {
        app = std::make_unique<UI_APPLICATION>(argc, argv);
        // The layer opens bench_ui.dat by a relative name. Bare mode, at the next branch, looks in
        // the executable's directory.
        storage = std::make_unique<ZIL_STORAGE_READ_ONLY>("bench_ui.dat");
        if (storage->storageError)
            return 2;
        UI_WINDOW_OBJECT::defaultStorage = storage.get();
    } else {
        qt = std::make_unique<QApplication>(argc, argv);
        std::string dat = QCoreApplication::applicationDirPath().toStdString() + "/bench_ui.dat";
        // Registering under "/bench" makes the path ":/bench/windows/BIG.ui" resolve. If it fails,
        // the result is 2 and no output is printed.
        if (!QResource::registerResource(QString::fromStdString(dat), QStringLiteral("/bench")))
            return 2;
    }
    std::unique_ptr<QUiLoader> loader;
    const QString path = QStringLiteral(":/bench/windows/BIG.ui");
    // Memory mode shows the window once, then runs 20 event passes of up to 5 ms each so deferred
    // work settles before the peak is read. It prints one number, in kB.
    if (memory) {
        if (layer) {
            auto* window = new UIW_WINDOW("BIG");
            UI_WINDOW_OBJECT::windowManager->Add(window);
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::printf("%ld\n", PeakKilobytes());
            // Layer mode ends through Teardown; bare mode deletes its widget.
            UI_WINDOW_OBJECT::windowManager->Teardown();
        } else {
            loader = std::make_unique<QUiLoader>();
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            QWidget* w = loader->load(&file);
            w->show();
            WaitPainted(w);
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::printf("%ld\n", PeakKilobytes());
            delete w;
        }
        return 0;
    }
    // The first and the later loads run in one process, so one-time costs such as the loader and
    // caches fall on the first figure only.
    double first = layer ? LayerOnce() : BareOnce(loader, path);
    std::vector<double> later;
    for (int i = 0; i < laterLoads; ++i)
        later.push_back(layer ? LayerOnce() : BareOnce(loader, path));
    std::sort(later.begin(), later.end());
    std::printf("%.2f %.2f %.2f\n", first, later[later.size() / 2], later[later.size() * 9 / 10]);
    return 0;
}

std::string RunChild(const char* self, const char* mode) {
    std::string command = std::string("'") + self + "' " + mode + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    char buf[256] = {};
    std::string out;
    while (std::fgets(buf, sizeof buf, pipe))
        out += buf;
    pclose(pipe);
    // Trailing line ends are stripped so that the memory figure fits in its table column.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}
} // namespace

// With an argument the program measures one mode as a child. Without one it runs the children and
// prints the table.
int main(int argc, char** argv) {
    if (argc > 1)
        return Measure(argv[1], argc, argv);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("stored window BIG (3 pages, 15 groups, 180 controls), platform %s\n",
                platform ? platform : "default");
    std::printf("%-8s %14s %18s %18s %14s\n", "", "first load ms", "later median ms",
                "later p90 ms", "peak RSS KiB");
    // Time and memory run in separate children, so the 31 timed loads do not raise the peak that
    // the memory child reports.
    for (const char* kind : {"bare", "layer"}) {
        std::string time = RunChild(argv[0], (std::string(kind) + "-time").c_str());
        std::string memory = RunChild(argv[0], (std::string(kind) + "-memory").c_str());
        double first = 0, median = 0, p90 = 0;
        // If the timing child printed nothing, the three figures stay 0.
        std::sscanf(time.c_str(), "%lf %lf %lf", &first, &median, &p90);
        std::printf("%-8s %14.2f %18.2f %18.2f %14s\n", kind, first, median, p90, memory.c_str());
    }
    return 0;
}
