// Fuzz entry point: any bytes arriving on the line during a conversation. Every complete
// message is acted upon, as the transfers do, until the line stays quiet.
#include "link_support.h"

#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool ready = (LinkTestEnvironment(), true);
    (void)ready;
    int master = -1;
    int keep = -1;
    char name[128];
    if (openpty(&master, &keep, name, nullptr, nullptr) != 0) {
        return 0;
    }
    termios tio{};
    tcgetattr(keep, &tio);
    cfmakeraw(&tio);
    tcsetattr(keep, TCSANOW, &tio);
    setenv("PBXDESK_COM2", name, 1);
    {
        SERIAL serial(2, rate9600, 8, parityNone, stopOne);
        ORVEX_COMMS comms(&serial, 0);
        ORVEX_COMMS_PROBE probe{comms};
        ORVEX_DATA data;
        probe.Use(&data);
        std::thread feed([&] {
            size_t done = 0;
            while (done < size) {
                const ssize_t n = write(master, bytes + done, size - done);
                if (n > 0) {
                    done += static_cast<size_t>(n);
                } else {
                    pollfd pfd{master, POLLOUT, 0};
                    poll(&pfd, 1, 100);
                }
            }
        });
        for (;;) {
            probe.StartTimeout(40);
            if (probe.Receive() != COMMS_OK) {
                break;
            }
            probe.ActOnReceived();
        }
        feed.join();
        // Whatever is left arrives after the writer finished.
        for (;;) {
            probe.StartTimeout(20);
            if (probe.Receive() != COMMS_OK) {
                break;
            }
            probe.ActOnReceived();
        }
    }
    unsetenv("PBXDESK_COM2");
    close(master);
    close(keep);
    return 0;
}
