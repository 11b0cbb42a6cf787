// What printing costs: the configuration listing of a full configuration built, laid out and
// written as PostScript, next to Ghostscript reading that file back; and the print dialog's
// opening next to loading and showing its form with QUiLoader alone.
// Run with QT_QPA_PLATFORM=offscreen (or on a display).
#include "conf.h"
#include "ui/ui_test.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QUiLoader>
#include <QWidget>
#include <QWindow>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<ZIL_STORAGE_READ_ONLY> storage;

std::string Scratch(const char* name) {
    return (fs::temp_directory_path() / ("pbxdesk-bench-" + std::to_string(getpid()) + name))
        .string();
}

// Every field that the listing prints, filled: names, full notes, EDSS1 rows with numbers,
// forwarding in both modes.
void Fill(ORVEX_DATA& data) {
    data.SetVersion(2, 13);
    for (uchar e = 0; e < 8; ++e) {
        data.SetName(e, ("Extension name " + std::to_string(e)).c_str());
        data.SetNotes(e, std::string(255, static_cast<char>('a' + e)).c_str());
        data.SetService(e, static_cast<uchar>(e % 6));
    }
    for (uchar mode : {uchar{1}, uchar{0}}) {
        data.SetDay(mode);
        data.SetProtocolType(1);
        data.SetStandardType(1);
        for (uchar m = 0; m < 10; ++m) {
            data.SetMSNNumber(("0301234567" + std::to_string(m)).c_str(), m);
            for (uchar e = 0; e < 8; ++e)
                if ((m + e) % 2)
                    data.SetMSNOrder(m, e);
        }
        for (uchar e = 0; e < 8; ++e) {
            data.SetRedirectType(e, 3 + e);
            data.SetRedirectNumber(e, "004930123456789");
            data.SetBarring(e, e % 5);
        }
    }
    data.SetDay();
}

void ListingBuild(benchmark::State& state) {
    ORVEX_DATA data;
    Fill(data);
    ZIL_LANGUAGE labels("MSGControl");
    std::size_t size = 0;
    for (auto _ : state) {
        std::string listing = ConfigurationListing(data, labels);
        size = listing.size();
        benchmark::DoNotOptimize(listing.data());
    }
    state.counters["characters"] = static_cast<double>(size);
}
BENCHMARK(ListingBuild)->Unit(benchmark::kMicrosecond);

// Built, laid out on its pages and written as PostScript through a temporary file (flushed to
// the disk and renamed, as every save).
void ListingToPostScriptFile(benchmark::State& state) {
    ORVEX_DATA data;
    Fill(data);
    ZIL_LANGUAGE labels("MSGControl");
    const std::string path = Scratch(".ps");
    for (auto _ : state) {
        const std::string listing = ConfigurationListing(data, labels);
        UI_PRINTER printer(nullptr);
        if (!printer.BeginPrintJob(UI_PRINTER::PRINT_POSTSCRIPT, path.c_str()))
            state.SkipWithError("not begun");
        printer.BeginPage();
        printer.lines = 1792;
        printer.TextFormat(1, 20, 5, listing.c_str(), nullptr, -1, 1);
        printer.EndPage();
        if (!printer.EndPrintJob())
            state.SkipWithError("not written");
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    fs::remove(path);
}
BENCHMARK(ListingToPostScriptFile)->Unit(benchmark::kMicrosecond);

// The same file read back to text by Ghostscript (a process per run, as a user would run it).
void GhostscriptReadBack(benchmark::State& state) {
    ORVEX_DATA data;
    Fill(data);
    ZIL_LANGUAGE labels("MSGControl");
    const std::string path = Scratch(".ps"), out = Scratch(".txt");
    {
        const std::string listing = ConfigurationListing(data, labels);
        UI_PRINTER printer(nullptr);
        printer.BeginPrintJob(UI_PRINTER::PRINT_POSTSCRIPT, path.c_str());
        printer.BeginPage();
        printer.lines = 1792;
        printer.TextFormat(1, 20, 5, listing.c_str(), nullptr, -1, 1);
        printer.EndPage();
        printer.EndPrintJob();
    }
    const std::string output = "-sOutputFile=" + out;
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            execlp("gs", "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                   output.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("gs failed");
    }
    fs::remove(path);
    fs::remove(out);
}
BENCHMARK(GhostscriptReadBack)->Unit(benchmark::kMillisecond);

void WaitPainted(QWidget* w) {
    for (int i = 0; i < 200 && w->windowHandle() && !w->windowHandle()->isExposed(); ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    w->repaint();
}

// The print dialog as a producer opens it: built from its stored window, controls found, shown
// and painted; then closed by its frame.
void PrintDialogOpen(benchmark::State& state) {
    auto report = std::make_shared<std::string>("report\r\n");
    for (auto _ : state) {
        auto* dialog = new ORVEX_PRINT(report);
        UI_WINDOW_OBJECT::windowManager->Add(dialog);
        state.PauseTiming();
        UI_WINDOW_OBJECT::windowManager->Close(dialog);
        UI_WINDOW_OBJECT::windowManager->DeletePending();
        UI_WINDOW_OBJECT::eventManager->NormalCursor();
        state.ResumeTiming();
    }
}
BENCHMARK(PrintDialogOpen)->Unit(benchmark::kMillisecond);

// The same stored window through the GUI layer, without the dialog's own work: where the
// difference to QUiLoader alone comes from.
void StoredWindowOpen(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new UIW_WINDOW("PRINT_DIALOGUE");
        UI_WINDOW_OBJECT::windowManager->Add(window);
        state.PauseTiming();
        UI_WINDOW_OBJECT::windowManager->Close(window);
        UI_WINDOW_OBJECT::windowManager->DeletePending();
        state.ResumeTiming();
    }
}
BENCHMARK(StoredWindowOpen)->Unit(benchmark::kMillisecond);

// Its form alone: QUiLoader on the same .ui, shown and painted.
void QUiLoaderAlone(benchmark::State& state) {
    QUiLoader loader;
    const QString path =
        QString::fromStdString(":" + storage->Root() + "/windows/PRINT_DIALOGUE.ui");
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QWidget* w = loader.load(&file);
        w->show();
        WaitPainted(w);
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(QUiLoaderAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    UI_APPLICATION application(argc, argv);
    UI_WINDOW_OBJECT::userTable = _userTable;
    storage = std::make_unique<ZIL_STORAGE_READ_ONLY>("p_conf.dat");
    if (storage->storageError)
        return 1;
    UI_WINDOW_OBJECT::defaultStorage = storage.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    UI_WINDOW_OBJECT::windowManager->Teardown();
    UI_WINDOW_OBJECT::defaultStorage = nullptr;
    storage.reset();
    return 0;
}
