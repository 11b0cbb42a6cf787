// Time to open the line setup window, next to QUiLoader loading and showing the same stored
// window: first opening and the median and 90th percentile of later ones, in fresh processes.
//   bench_line            prints the table offscreen and, when Xvfb starts, under X
//   bench_line <mode>     one measurement: bare, layer (the stored window alone), line
#include "conf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QResource>
#include <QUiLoader>
#include <QWidget>
#include <QWindow>

#include "xvfb.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// Count of timed openings after the first. Once sorted, the median is later[15] and the 90th
// percentile is later[27].
constexpr int laterOpenings = 30;

void WaitPainted(QWidget* w) {
    QElapsedTimer t;
    t.start();
    // Polls events in 10 ms slices until the native window is exposed or 2000 ms have passed.
    // Without a window handle it does not wait at all. A last pass of pending events and a
    // synchronous repaint follow, so that painting falls inside the time.
    while (w->windowHandle() && !w->windowHandle()->isExposed() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    w->repaint();
}

// W selects the window class. The time is taken right after Add, so Subtract and delete are not
// counted.
template <class W> double LayerOnce() {
    QElapsedTimer t;
    t.start();
    UIW_WINDOW* window = new W;
    UI_WINDOW_OBJECT::windowManager->Add(window); // shows and paints it
    const double ms = t.nsecsElapsed() / 1e6;
    UI_WINDOW_OBJECT::windowManager->Subtract(window);
    delete window;
    return ms;
}

// Built only from the stored "LINE_SETUP" window. Its figures next to ORVEX_LINE's show what that
// class adds on top.
struct StoredLineSetup : UIW_WINDOW {
    StoredLineSetup() : UIW_WINDOW("LINE_SETUP") {}
};

// The loader is made inside the timed span on the first call only, so the first opening carries
// its creation.
double BareOnce(std::unique_ptr<QUiLoader>& loader) {
    QElapsedTimer t;
    t.start();
    if (!loader)
        loader = std::make_unique<QUiLoader>();
    // Resolves through the "/bench" resource root that Measure registers from p_conf.dat.
    QFile file(QStringLiteral(":/bench/windows/LINE_SETUP.ui"));
    file.open(QIODevice::ReadOnly);
    QWidget* w = loader->load(&file);
    w->show();
    WaitPainted(w);
    const double ms = t.nsecsElapsed() / 1e6;
    delete w;
    return ms;
}

// In "bare" mode a plain QApplication is made and p_conf.dat is registered as a Qt resource. In
// every other mode UI_APPLICATION is made, the file becomes the default storage and confData gets
// a fresh ORVEX_DATA. If the file cannot be used, the result is 2 and nothing is printed.
int Measure(const std::string& mode, int argc, char** argv) {
    std::unique_ptr<UI_APPLICATION> app;
    std::unique_ptr<QApplication> qt;
    std::unique_ptr<ZIL_STORAGE_READ_ONLY> storage;
    std::unique_ptr<QUiLoader> loader;
    const std::string dat = std::string(GUI_DATA_DIR) + "/p_conf.dat";
    if (mode == "bare") {
        qt = std::make_unique<QApplication>(argc, argv);
        if (!QResource::registerResource(QString::fromStdString(dat), QStringLiteral("/bench")))
            return 2;
    } else {
        app = std::make_unique<UI_APPLICATION>(argc, argv);
        storage = std::make_unique<ZIL_STORAGE_READ_ONLY>(dat.c_str());
        if (storage->storageError)
            return 2;
        UI_WINDOW_OBJECT::defaultStorage = storage.get();
        confData = new ORVEX_DATA;
    }
    auto once = [&] {
        if (mode == "bare")
            return BareOnce(loader);
        // Any mode other than "bare" or "line", such as "layer", opens the stored window alone.
        return mode == "line" ? LayerOnce<ORVEX_LINE>() : LayerOnce<StoredLineSetup>();
    };
    const double first = once();
    std::vector<double> later;
    for (int i = 0; i < laterOpenings; ++i)
        later.push_back(once());
    std::sort(later.begin(), later.end());
    // Prints "first median p90" on one line, which Table reads back with sscanf.
    std::printf("%.2f %.2f %.2f\n", first, later[later.size() / 2], later[later.size() * 9 / 10]);
    return 0;
}

// Runs this program again as a shell command with one mode. The path is in single quotes and
// stderr is discarded. All of stdout is collected, or "" if popen fails.
std::string RunChild(const char* self, const char* mode) {
    const std::string command = std::string("'") + self + "' " + mode + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    char buf[256] = {};
    std::string out;
    while (std::fgets(buf, sizeof buf, pipe))
        out += buf;
    pclose(pipe);
    return out;
}

// Sets the platform before the children start so each one inherits it. Each row is a fresh
// process, so "first" is that process's first opening.
void Table(const char* self, const char* platform) {
    ::setenv("QT_QPA_PLATFORM", platform, 1);
    std::printf("%s:\n  %-34s %14s %16s %14s\n", platform, "", "first ms", "later median ms",
                "later p90 ms");
    const std::pair<const char*, const char*> rows[] = {
        {"bare", "QUiLoader: load and show"},
        {"layer", "stored window through the GUI layer"},
        {"line", "ORVEX_LINE: built, filled, shown"},
    };
    for (const auto& [mode, label] : rows) {
        double first = 0, median = 0, p90 = 0;
        // If a child printed nothing, the three values stay 0 and the row shows 0.00.
        std::sscanf(RunChild(self, mode).c_str(), "%lf %lf %lf", &first, &median, &p90);
        std::printf("  %-34s %14.2f %16.2f %14.2f\n", label, first, median, p90);
    }
}

} // namespace

// With an argument the program is a child measuring one mode. Without one it is the parent
// printing the tables.
int main(int argc, char** argv) {
    if (argc > 1)
        return Measure(argv[1], argc, argv);
    std::printf("opening the line setup window, %d later openings each\n", laterOpenings);
    Table(argv[0], "offscreen");
    std::string display;
    // A 0 answer means Xvfb did not start. Otherwise the children get DISPLAY, and Xvfb is stopped
    // and reaped after the table.
    if (const pid_t xvfb = StartXvfb(display, "1366x768x24")) {
        ::setenv("DISPLAY", display.c_str(), 1);
        Table(argv[0], "xcb");
        ::kill(xvfb, SIGTERM);
        ::waitpid(xvfb, nullptr, 0);
    } else {
        std::printf("xcb: Xvfb not available, skipped\n");
    }
    return 0;
}
