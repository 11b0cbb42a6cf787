// Fuzz entry point: any bytes as a complete message acted upon by a conversation that has a
// configuration image, the way a reply from the line is.
#include "link_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool ready = (LinkTestEnvironment(), true);
    (void)ready;
    static ORVEX_COMMS comms(nullptr, 0);
    ORVEX_DATA data;
    ORVEX_COMMS_PROBE probe{comms};
    probe.Use(&data);
    // The buffer holds 2024 bytes; a longer message never reaches the action whole.
    const size_t n = std::min<size_t>(size, 2024);
    probe.Act(Bytes(bytes, bytes + n));
    // Whatever it did, the image still builds every record.
    probe.BuildBase();
    for (uchar e = 0; e < 8; ++e) {
        probe.BuildExtension(e);
    }
    for (uchar m = 0; m < 61; ++m) {
        probe.EncodeMemory(m);
    }
    return 0;
}
