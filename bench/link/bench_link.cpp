// Transfer pacing and CPU against the simulated telephone system sending at 9600 baud: the
// start-up read (day/night, base, extensions, charges, memories 1 to 60), a full write (base,
// eight extensions, save request), a write of memories 1 to 60 (the most requests in a row)
// and a reset of all eight charge counters with its read-back, each as wall time next to the
// floor the protocol sets (30 ms before every block sent, plus the line time of every byte
// received), and the CPU time of the transferring thread as a share of the wall time. A pause
// counts whole ticks of 1 ms, so it may end up to 1 ms before 30 ms have passed: the wall time can
// dip below the floor by up to 1 ms a block.
#include "conf.h"
#include "pbxsim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sys/resource.h>

namespace {

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double ProcessCpuMs() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

struct Figures {
    double wall = 0, floor = 0, cpu = 0, processCpu = 0;
};

// Runs one sequence on a fresh conversation shown as its status window, as the main window
// does for one attempt.
Figures Measure(pbxsim::Simulator& sim, SERIAL& serial,
                const std::function<bool(ORVEX_COMMS&)>& sequence) {
    sim.clearRequests();
    const std::size_t wireBefore = sim.wireBytesSent();
    ORVEX_COMMS comms(&serial, 0);
    UI_WINDOW_OBJECT::windowManager->Add(&comms);
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuMs();
    const double proc0 = ProcessCpuMs();
    const bool ok = sequence(comms);
    Figures f;
    f.cpu = ThreadCpuMs() - cpu0;
    f.processCpu = ProcessCpuMs() - proc0;
    f.wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    UI_WINDOW_OBJECT::windowManager->Subtract(&comms);
    if (!ok) {
        std::fprintf(stderr, "bench_link: a transfer failed\n");
        std::exit(1);
    }
    std::size_t blocks = 0;
    for (const auto& request : sim.requests()) {
        blocks += (request.size() + 2) / 3;
    }
    const double byteMs = 10.0 * 1000.0 / 9600.0;
    f.floor = blocks * 30.0 + (sim.wireBytesSent() - wireBefore) * byteMs;
    return f;
}

void Report(const char* name, const std::vector<Figures>& runs) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Figures& f = runs[i];
        std::printf("%-14s run %zu: wall %8.1f ms  floor %8.1f ms  over floor %+5.2f %%  "
                    "CPU %6.1f ms = %5.2f %% of wall (process incl. simulator %5.2f %%)\n",
                    name, i + 1, f.wall, f.floor, 100.0 * (f.wall - f.floor) / f.floor, f.cpu,
                    100.0 * f.cpu / f.wall, 100.0 * f.processCpu / f.wall);
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    UI_APPLICATION application(argc, argv);
    ZIL_STORAGE_READ_ONLY storage("p_conf.dat");
    if (storage.storageError) {
        std::fprintf(stderr, "bench_link: p_conf.dat not found\n");
        return 1;
    }
    UI_WINDOW_OBJECT::defaultStorage = &storage;

    pbxsim::Options options;
    options.pace = true;
    options.log = std::getenv("PBXSIM_LOG") != nullptr;
    options.saveDelayMs = 100;
    pbxsim::Simulator sim(options);
    for (int m = 1; m < 61; ++m) {
        pbxsim::Memory mem;
        mem.count = static_cast<std::uint8_t>(m % 21);
        for (int d = 0; d < mem.count; ++d) {
            mem.digit[d] = static_cast<std::uint8_t>((m + d) % 10);
        }
        sim.setMemory(m, mem);
    }
    setenv("PBXDESK_COM1", sim.path().c_str(), 1);
    SERIAL serial(1, rate9600, 8, parityNone, stopOne);
    if (serial.validPort != 1) {
        std::fprintf(stderr, "bench_link: the line did not open\n");
        return 1;
    }
    ORVEX_DATA data;
    std::vector<Figures> reads, writes, memoryWrites, resets;
    for (int i = 0; i < runs; ++i) {
        reads.push_back(Measure(sim, serial, [&](ORVEX_COMMS& c) {
            if (c.CheckDayOrNight(&data) != COMMS_OK || c.GetBaseConfiguration(&data) != COMMS_OK ||
                c.GetExtensionConfiguration(&data) != COMMS_OK ||
                c.GetCostInformation(&data) != COMMS_OK) {
                return false;
            }
            for (uchar m = 1; m <= 60; ++m) {
                if (c.GetMemory(&data, m) != COMMS_OK) {
                    return false;
                }
            }
            return true;
        }));
        writes.push_back(Measure(sim, serial, [&](ORVEX_COMMS& c) {
            return c.SetBaseConfiguration(&data) == COMMS_OK &&
                   c.SetExtensionConfiguration(&data) == COMMS_OK &&
                   c.OrvexSaveConfiguration() == COMMS_OK;
        }));
        // The confirmation of the save is awaited outside the figures (its time is the
        // telephone system's), so that it does not fall into the next run.
        ORVEX_COMMS wait(&serial, 1);
        if (wait.CheckForEEPROMReady() != 1) {
            std::fprintf(stderr, "bench_link: the save was not confirmed\n");
            return 1;
        }
        UI_WINDOW_OBJECT::windowManager->Subtract(&wait);
        memoryWrites.push_back(Measure(sim, serial, [&](ORVEX_COMMS& c) {
            for (uchar m = 1; m <= 60; ++m) {
                if (c.SetMemory(&data, m) != COMMS_OK) {
                    return false;
                }
            }
            return true;
        }));
        // The charges window's pass over all eight counters and its read-back, which a status
        // poll precedes.
        sim.setCounters({1, 2, 3, 4, 5, 6, 7, 8});
        resets.push_back(Measure(sim, serial, [&](ORVEX_COMMS& c) {
            for (uchar e = 0; e < 8; ++e) {
                if (c.ResetCostInformation(&data, e) != COMMS_OK) {
                    return false;
                }
            }
            return c.BringInStep() == COMMS_OK && c.GetCostInformation(&data) == COMMS_OK;
        }));
    }
    Report("start-up read", reads);
    Report("full write", writes);
    Report("memory write", memoryWrites);
    Report("counter reset", resets);
    return 0;
}
