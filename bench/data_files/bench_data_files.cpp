// What a file command and the accessors cost: a configuration save (temporary file, flush to
// the disk, rename), a load, a fresh factory image and a number's text round trip.
#include "conf.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Gives a path in the system temporary directory named after the process id, so benchmark
// processes running at once do not share a file. Within one process every call gives the same
// name, and each benchmark removes the file when its loop ends.
std::string ScratchFile() {
    return (std::filesystem::temp_directory_path() /
            ("pbxdesk-bench-" + std::to_string(::getpid()) + ".kfg"))
        .string();
}

void SaveConfiguration(benchmark::State& state) {
    ORVEX_DATA data;
    std::string path = ScratchFile();
    for (auto _ : state) {
        // The file is opened anew in each iteration, so every timed pass includes creating,
        // writing and closing it. A false answer from Close marks the run as failed.
        ZIL_FILE file(path.c_str(), ZIL_FILE::READ_WRITE_CREATE);
        data.SaveConfiguration(file);
        if (!file.Close())
            state.SkipWithError("save failed");
    }
    std::filesystem::remove(path);
}
BENCHMARK(SaveConfiguration)->Unit(benchmark::kMillisecond);

void LoadConfiguration(benchmark::State& state) {
    ORVEX_DATA data;
    std::string path = ScratchFile();
    {
        // Saved once before the loop, and closed before the read-only opening, so the loop times
        // loading alone.
        ZIL_FILE file(path.c_str(), ZIL_FILE::READ_WRITE_CREATE);
        data.SaveConfiguration(file);
        file.Close();
    }
    for (auto _ : state) {
        ZIL_FILE file(path.c_str(), ZIL_FILE::READ_ONLY);
        benchmark::DoNotOptimize(data.LoadConfiguration(file));
    }
    std::filesystem::remove(path);
}
BENCHMARK(LoadConfiguration)->Unit(benchmark::kMicrosecond);

void FactoryImage(benchmark::State& state) {
    for (auto _ : state) {
        // Constructed inside the loop, so each iteration times building a fresh object. GetDay
        // only supplies a value for DoNotOptimize to keep.
        ORVEX_DATA data;
        benchmark::DoNotOptimize(data.GetDay());
    }
}
BENCHMARK(FactoryImage)->Unit(benchmark::kMicrosecond);

void NumberTextRoundTrip(benchmark::State& state) {
    ORVEX_DATA data;
    for (auto _ : state) {
        // Writes and reads the same slot, 4, in every iteration, so the set and the get of one
        // number's text are timed together.
        data.SetMSNNumber("0301123456789", 4);
        benchmark::DoNotOptimize(data.GetMSNNumber(4));
    }
}
BENCHMARK(NumberTextRoundTrip);

} // namespace
