// Fuzz entry: any bytes, loaded as a configuration, memory and charge file. A load must take a
// whole image or nothing, every accessor must read the result safely, and saving it again must
// give back the bytes loaded (with only the text terminators that the load adds).
#include "conf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Aborting makes libFuzzer record the input as a crash.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_data: %s\n", what);
        std::abort();
    }
}

// The process id is part of the name, so parallel fuzzing processes do not share scratch files.
std::string Scratch(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("pbxdesk-fuzz-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    ZIL_FILE file(path.c_str(), ZIL_FILE::READ_WRITE_CREATE);
    // An empty input skips Write, so the committed file is simply empty.
    Check(size == 0 || file.Write(data, size, 1) == 1, "writing the input");
    Check(file.Close(), "committing the input");
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    // 8192 bytes holds the largest file (6586); the vector is cut back to what was read.
    std::vector<uint8_t> bytes(8192);
    ZIL_FILE file(path.c_str(), ZIL_FILE::READ_ONLY);
    size_t n = file.Read(bytes.data(), 1, bytes.size());
    bytes.resize(n);
    return bytes;
}

// A text field without a NUL before its last byte gets one there.
void EndText(std::vector<uint8_t>& image, size_t offset, size_t size) {
    // Searches only the first size-1 bytes. For a 33-byte name without a NUL in bytes 0 to 31,
    // byte 32 is set to zero.
    if (std::memchr(&image[offset], 0, size - 1) == nullptr)
        image[offset + size - 1] = 0;
}

void Bounded(const char* text, size_t limit, const char* what) {
    // strnlen stops one byte past the limit, so a text longer than its field is detected without
    // scanning further.
    Check(text != nullptr && strnlen(text, limit + 1) <= limit, what);
}

// Reads every field through the accessors in the current mode.
void ReadEverything(ORVEX_DATA& d) {
    // Accessors without a text bound are called only so that their reads run; their results are
    // discarded.
    Bounded(d.GetVersion(), 5, "version");
    d.GetNational();
    d.GetTfeType();
    d.GetMohType();
    d.GetStandardType();
    d.GetProtocolType();
    Bounded(d.GetDDINumber(), 20, "direct-dial-in number");
    Bounded(d.GetBaseNumber(), 20, "base number");
    d.GetDDILength();
    d.GetBaseLength();
    Bounded(d.GetBillingCurrency(), 10, "currency");
    d.GetBillingCost();
    for (uchar e = 0; e < 8; ++e) {
        Bounded(d.GetName(e), 32, "name");
        Bounded(d.GetNotes(e), 256, "notes");
        Bounded(d.GetPin(e), 4, "pin");
        Bounded(d.GetRedirectNumber(e), 21, "forwarding number");
        d.GetRedirectLength(e);
        d.GetRedirectType(e);
        d.GetService(e);
        d.GetSpa(e);
        d.GetBarring(e);
        d.GetMeterPulsing(e);
        d.GetMoh(e);
        d.GetOperatorKey(e);
        d.GetAlwaysCW(e);
        d.GetBillingUnits(e);
        for (uchar k = 0; k < 4; ++k)
            d.GetKey(k, e);
        for (uchar o = 0; o < 8; ++o)
            d.GetInternalCW(e, o);
        for (uchar m = 0; m < 10; ++m) {
            d.GetExternalCW(e, m);
            d.GetMSNOrder(m, e);
            d.GetEAZOrder(m, e);
        }
    }
    for (uchar m = 0; m < 10; ++m) {
        Bounded(d.GetMSNNumber(m), 20, "MSN");
        d.GetMSNLength(m);
        for (uchar r = 0; r < 5; ++r) {
            d.GetMSNSound(m, r);
            d.GetEAZSound(m, r);
        }
    }
    for (uchar mem = 0; mem < 61; ++mem) {
        Bounded(d.GetMemoryDigit(mem), 20, "memory digits");
        Bounded(d.GetMemoryName(mem), 32, "memory name");
        d.GetMemoryLength(mem);
        for (uchar p = 0; p < 21; ++p)
            d.GetMemoryDigit(mem, p);
        d.GetMemoryBarredFlag(mem);
        d.GetMemoryRinging(mem);
        for (uchar e = 0; e < 8; ++e) {
            d.GetMemorySpeedFlag(mem, e);
            d.GetMemoryAutoFlag(mem, e);
        }
    }
}

struct Kind {
    const char* name;
    uchar (ORVEX_DATA::*load)(ZIL_FILE&);
    uchar (ORVEX_DATA::*save)(ZIL_FILE&);
    size_t size;
};

// The loaded image as it must come back out: the input's first bytes with terminators added.
std::vector<uint8_t> Expected(const Kind& kind, const uint8_t* data) {
    // Takes the input's first kind.size bytes; the caller reaches this only when the input is at
    // least that long.
    std::vector<uint8_t> image(data, data + kind.size);
    // The kind is recognised by its size; charge files get no terminators, so a 10-byte currency
    // comes back unchanged.
    if (kind.size == 6586) {
        for (size_t conf = 0; conf < 2; ++conf)
            for (size_t e = 0; e < 8; ++e) {
                // For configuration 1, extension 2: 3292+564+644 = 4500; the notes field follows
                // at 4533.
                size_t x = 3292 * conf + 564 + 322 * e;
                EndText(image, x, 33);
                EndText(image, x + 33, 257);
            }
    } else if (kind.size == 5490) {
        for (size_t n = 0; n < 61; ++n)
            EndText(image, 90 * n + 36, 33);
    }
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Kind kinds[] = {
        {"configuration", &ORVEX_DATA::LoadConfiguration, &ORVEX_DATA::SaveConfiguration, 6586},
        {"memories", &ORVEX_DATA::LoadMemories, &ORVEX_DATA::SaveMemories, 5490},
        {"charges", &ORVEX_DATA::LoadBilling, &ORVEX_DATA::SaveBilling, 30},
    };
    std::string input = Scratch("input");
    std::string output = Scratch("output");
    // One input file serves all three loads, each of which reads it from the start.
    WriteFile(input, data, size);

    for (const Kind& kind : kinds) {
        // A fresh image for each kind, so one load cannot affect the next.
        ORVEX_DATA image;
        ORVEX_DATA before = image;
        uchar status;
        {
            // The file is scoped so that it closes before the image is checked.
            ZIL_FILE file(input.c_str(), ZIL_FILE::READ_ONLY);
            status = (image.*kind.load)(file);
        }
        // Shorter than the kind's size: the load must fail and leave every byte of the image as it
        // was.
        if (size < kind.size) {
            Check(status != 0, "a short file loaded");
            Check(std::memcmp(&image, &before, sizeof image) == 0,
                  "a short file changed the image");
            continue;
        }
        Check(status == 0, "a whole file did not load");
        // Reads every field under selectors 1 and 0, the day and night values the tests use, and
        // also under 2. Every text must stay bounded whichever one is set.
        for (uchar selector : {1, 0, 2}) {
            image.SetDay(selector);
            ReadEverything(image);
        }
        {
            ZIL_FILE file(output.c_str(), ZIL_FILE::READ_WRITE_CREATE);
            Check((image.*kind.save)(file) == 0, "saving");
            Check(file.Close(), "committing");
        }
        // The saved file must equal the loaded prefix, with text terminators added only where a
        // field had none.
        Check(ReadFile(output) == Expected(kind, data), "saved bytes differ from those loaded");
    }
    ::unlink(input.c_str());
    ::unlink(output.c_str());
    return 0;
}
