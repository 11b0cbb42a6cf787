// pbxsim: the simulated telephone system as a program. Prints the path of its line on the first
// line of standard output, then answers until it is stopped (SIGTERM, SIGINT) or standard input
// ends when --stdin is given.
#include "pbxsim.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Set only by the signal handler and read by the wait loop at the end of main; sig_atomic_t and
// volatile let that loop see the store.
volatile std::sig_atomic_t stopRequested = 0;

// Only records the request. The wait loop ends when pause() or read() returns with EINTR and this
// flag is set.
void onSignal(int) {
    stopRequested = 1;
}

void usage() {
    std::fprintf(stderr,
                 "usage: pbxsim [--pace] [--save-delay MS] [--noise] [--not-ready N]\n"
                 "              [--lose CODE] [--late MS] [--hang-up-after N] [--refuse CODE]\n"
                 "              [--twice CODE] [--gap CODE:SKIP:AT:COUNT] [--log] [--stdin]\n"
                 "  --pace            send at the real speed of 9600 baud\n"
                 "  --save-delay MS   time from the save request to its report (3000)\n"
                 "  --noise           stray bytes between reply blocks\n"
                 "  --not-ready N     the first N status polls answer \"not ready\"\n"
                 "  --lose CODE       never send replies starting with CODE (e.g. 0x17)\n"
                 "  --late MS         send every reply MS milliseconds late\n"
                 "  --hang-up-after N close the line instead of the N-th reply\n"
                 "  --refuse CODE     refuse every request starting with CODE (e.g. 9, the base\n"
                 "                    record): not carried out, answered \"not ready\"\n"
                 "  --twice CODE      send every reply starting with CODE twice\n"
                 "  --gap CODE:SKIP:AT:COUNT\n"
                 "                    after SKIP replies starting with CODE, the next one loses\n"
                 "                    COUNT bytes of its framed form from byte AT on (e.g.\n"
                 "                    0xCC:5:6:2: the sixth CTI report loses two bytes)\n"
                 "  --log             print every message to standard error\n"
                 "  --stdin           end when standard input ends\n");
}

} // namespace

// Collects faults and refusals first and adds them only once the simulator exists. A malformed or
// unknown argument exits with status 2; --help exits with 0.
int main(int argc, char** argv) {
    pbxsim::Options options;
    std::vector<pbxsim::Fault> faults;
    std::vector<std::uint8_t> refused;
    bool watchStdin = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves i past it. strtol with base 0 accepts hex,
        // such as 0x17, as well as decimal. A missing argument exits with status 2.
        auto value = [&]() -> long {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return std::strtol(argv[++i], nullptr, 0);
        };
        if (a == "--pace") {
            options.pace = true;
        } else if (a == "--save-delay") {
            options.saveDelayMs = static_cast<int>(value());
        } else if (a == "--noise") {
            options.noise = true;
        } else if (a == "--log") {
            options.log = true;
        } else if (a == "--stdin") {
            watchStdin = true;
        } else if (a == "--not-ready") {
            // The first N replies with code 0x12, which the header defines as status replies,
            // become "not ready".
            faults.push_back({pbxsim::FaultKind::NotReady, 0x12, 0, static_cast<int>(value()), 0});
        } else if (a == "--lose") {
            // A count of 1 << 30 is never used up in practice, so every matching reply is hit.
            faults.push_back({pbxsim::FaultKind::Lose, static_cast<int>(value()), 0, 1 << 30, 0});
        } else if (a == "--twice") {
            faults.push_back({pbxsim::FaultKind::Twice, static_cast<int>(value()), 0, 1 << 30, 0});
        } else if (a == "--gap") {
            int code = 0;
            int skip = 0;
            int at = 0;
            int count = 0;
            if (i + 1 >= argc ||
                std::sscanf(argv[++i], "%i:%i:%i:%i", &code, &skip, &at, &count) != 4) {
                usage();
                return 2;
            }
            // This Fault has six fields, so AT becomes param and COUNT becomes span. With
            // 0xCC:5:6:2, five CTI reports pass, and the sixth loses framed bytes 6 and 7.
            faults.push_back({pbxsim::FaultKind::Gap, code, skip, 1, at, count});
        } else if (a == "--late") {
            // Code -1 matches any reply. Late lets a later fault hit the same reply, so it can be
            // combined with the others.
            faults.push_back({pbxsim::FaultKind::Late, -1, 0, 1 << 30, static_cast<int>(value())});
        } else if (a == "--hang-up-after") {
            const int n = static_cast<int>(value());
            // Skips N-1 replies and hits the next one. For N = 3, two replies go out and the line
            // closes in place of the third. N of 0 or less hits the first reply.
            faults.push_back({pbxsim::FaultKind::HangUp, -1, n > 0 ? n - 1 : 0, 1, 0});
        } else if (a == "--refuse") {
            // Each code becomes a one-byte prefix that is refused without limit, starting with its
            // first request.
            refused.push_back(static_cast<std::uint8_t>(value()));
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    // No SA_RESTART: a signal must end the read of --stdin as well as the pause.
    struct sigaction stop {};
    // A flag of zero means no SA_RESTART, so the handler interrupts a blocking read() or pause().
    stop.sa_handler = onSignal;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    // With SIGPIPE ignored, a write to a closed standard output fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    pbxsim::Simulator sim(options);
    for (const auto& f : faults) {
        sim.addFault(f);
    }
    for (const std::uint8_t code : refused) {
        sim.refuse({code}, 0, 1 << 30);
    }
    // The caller reads this first line to find the line to open, so it is flushed at once.
    std::printf("%s\n", sim.path().c_str());
    std::fflush(stdout);
    // Leaves the loop on SIGTERM or SIGINT. With --stdin it also leaves at end of input or on a
    // read error; the bytes read are discarded. Returning destroys the simulator, which stops its
    // thread and closes the line.
    while (stopRequested == 0) {
        if (watchStdin) {
            char buf[64];
            if (read(STDIN_FILENO, buf, sizeof buf) <= 0) {
                break;
            }
        } else {
            pause();
        }
    }
    return 0;
}
