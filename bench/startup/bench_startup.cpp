// Start-up benchmark: wall time from the start of the process to its end, for a run that shows
// the main window and ends at once, and the peak resident memory of that run. pbxdesk (start-up
// question answered No, no serial port, a settings file without password) is measured next to a
// bare Qt Widgets program showing one window of the same size, on Qt's offscreen platform and,
// when Xvfb is installed, on a virtual X display.
#include "conf.h"

#include "xvfb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run {
    double ms;
    long maxRssKb;
};

Run RunOnce(const char* program, const std::string& dir) {
    std::fflush(stdout); // a child must not inherit unwritten figures
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0)
            ::_exit(97);
        // The programs' own messages would drown the figures.
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(98);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "bench_startup: %s ended with status %d\n", program, status);
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

void Measure(const char* label, const char* program, const std::string& dir, int runs) {
    RunOnce(program, dir); // warm the file cache
    std::vector<double> times;
    std::vector<long> rss;
    for (int i = 0; i < runs; ++i) {
        const Run r = RunOnce(program, dir);
        times.push_back(r.ms);
        rss.push_back(r.maxRssKb);
    }
    std::sort(times.begin(), times.end());
    std::sort(rss.begin(), rss.end());
    std::printf("  %-22s median %7.1f ms   min %7.1f ms   max %7.1f ms   peak RSS %6.1f MiB\n",
                label, times[times.size() / 2], times.front(), times.back(),
                static_cast<double>(rss[rss.size() / 2]) / 1024.0);
}

void MeasureBoth(const char* platform, const std::string& dir, int runs) {
    ::setenv("QT_QPA_PLATFORM", platform, 1);
    std::printf("%s:\n", platform);
    Measure("bare Qt window", BARE_WINDOW, dir, runs);
    Measure("pbxdesk main window", PBXDESK_ONCE, dir, runs);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    std::string pattern =
        (std::filesystem::temp_directory_path() / "pbxdesk-startup-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const std::string dir = pattern;
    {
        uchar encrypted[SCRAMBLED_SIZE] = {};
        ScramblePassword("", encrypted, 1);
        CreateSettingsFile((dir + "/default.cfg").c_str(), encrypted);
    }
    ::setenv("PBXDESK_TEST_DOUBLES", "1", 1);
    ::setenv("PBXDESK_TEST_ANSWERS", "cancel", 1); // no start-up read
    for (const char* port : {"PBXDESK_COM1", "PBXDESK_COM2", "PBXDESK_COM3", "PBXDESK_COM4"})
        ::setenv(port, (dir + "/no-such-device").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);

    std::printf("start to main window shown and the run ended, %d runs each\n", runs);
    MeasureBoth("offscreen", dir, runs);

    std::string display;
    if (const pid_t xvfb = StartXvfb(display, "1280x1024x24")) {
        ::setenv("DISPLAY", display.c_str(), 1);
        MeasureBoth("xcb", dir, runs);
        ::kill(xvfb, SIGTERM);
        ::waitpid(xvfb, nullptr, 0);
    } else {
        std::printf("xcb: Xvfb not available, skipped\n");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
