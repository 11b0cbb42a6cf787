// Fuzz entry: any bytes as the settings file "default.cfg". The reader takes what the file
// covers, the password is unscrambled, the port falls back to one that opened (a pattern of
// open ports taken from the input), and writing the settings and reading them again gives back
// exactly what the first read produced, in a file of at least full length.
#include "conf.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_settings: %s\n", what);
        std::abort();
    }
}

struct Settings {
    uchar port = 0;
    uchar encrypted[SCRAMBLED_SIZE] = {};
    char password[PASSWORD_CHARS + 1] = {};
    ORVEX_DATA data;

    void Read(const std::string& path) {
        bool passwordRead = false;
        Check(ReadSettingsFile(path.c_str(), port, encrypted, passwordRead, data) ==
                  SETTINGS_LOADED,
              "a regular file is always read");
        if (passwordRead)
            UnscramblePassword(encrypted, password);
        Check(password[PASSWORD_CHARS] == '\0', "the password keeps its terminator");
    }
};

void CheckSame(Settings& a, Settings& b) {
    Check(a.port == b.port, "port");
    const std::size_t length = strnlen(a.password, PASSWORD_CHARS);
    Check(strnlen(b.password, PASSWORD_CHARS) == length &&
              std::memcmp(a.password, b.password, length) == 0,
          "password");
    Check(a.data.GetBillingCost() == b.data.GetBillingCost(), "price per unit");
    Check(std::string(a.data.GetBillingCurrency()) == b.data.GetBillingCurrency(), "currency");
    for (uchar n = 0; n < 8; ++n) {
        Check(std::strcmp(a.data.GetName(n), b.data.GetName(n)) == 0, "extension name");
        Check(std::strcmp(a.data.GetNotes(n), b.data.GetNotes(n)) == 0, "notes");
    }
    for (uchar m = 0; m <= 60; ++m)
        Check(std::string(a.data.GetMemoryName(m)) == b.data.GetMemoryName(m), "memory name");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("pbxdesk-fuzz-settings-" + std::to_string(::getpid())))
                                 .string();
    {
        // Put in place plainly: the input's own write is not under test.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        Check(out.good(), "writing the input");
    }
    Settings first;
    first.Read(path);

    // Ports that opened at the probe: the low four bits of the input's last byte.
    const uchar pattern = size > 0 ? bytes[size - 1] : 0;
    uchar comms[5] = {};
    for (int p = 1; p <= 4; ++p)
        comms[p] = pattern >> (p - 1) & 1;
    const uchar stored = first.port;
    first.port = PortFallback(first.port, comms);
    if ((pattern & 0x0F) == 0) {
        Check(first.port == stored, "no port opened: the stored one stays");
    } else {
        Check(first.port >= 1 && first.port <= 4 && comms[first.port] == 1, "a port that opened");
        if (stored >= 1 && stored <= 4 && comms[stored] == 1)
            Check(first.port == stored, "a stored port that opened is kept");
        else
            for (int p = 1; p < first.port; ++p)
                Check(comms[p] == 0, "the lowest port that opened");
    }

    uchar encrypted[SCRAMBLED_SIZE] = {};
    ScramblePassword(first.password, encrypted, static_cast<std::uint32_t>(size));
    Check(WriteSettingsFile(path.c_str(), first.port, encrypted, first.data), "writing");
    // Written in place, neither emptied nor cut: a longer file keeps its tail.
    Check(std::filesystem::file_size(path) == std::max(size, SETTINGS_FILE_SIZE),
          "a file of full length");

    Settings second;
    second.Read(path);
    CheckSame(first, second);
    std::filesystem::remove(path);
    return 0;
}
