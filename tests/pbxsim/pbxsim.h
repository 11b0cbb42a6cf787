// A simulated ORVEX telephone system on a pseudo-terminal, for tests, benchmarks and trying the
// program without the hardware. It answers the serial protocol from a state of its own, written
// from the wire tables only, and injects faults on request.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pbxsim {

using Bytes = std::vector<std::uint8_t>;

constexpr int kExtensions = 8;
constexpr int kMemories = 61; // 0 to 60; 1 to 60 are dialled as 301 to 360
constexpr int kBaseSize = 116;
constexpr int kExtensionSize = 26;

// What a fault does to a reply message it hits.
enum class FaultKind {
    Lose,     // the reply is not sent
    Cut,      // only the first `param` bytes of its framed form reach the line
    Short,    // sent as a complete message holding only its first `param` bytes
    Late,     // sent `param` ms later than it would be
    NotReady, // the reply is 0x13 ("not ready") instead
    HangUp,   // instead of the reply, the telephone system closes its end of the line
    // Held back until the `param`-th request after the one it answers has come in, and sent
    // then: just before that request's own answer (it arrives while that request waits for
    // its answer), or just after it (it waits on the line when the PC sends its next request).
    // A deterministic late reply.
    HeldBefore,
    HeldAfter,
    // Sent twice: the copy follows at once (`param` 0), or is held back as by HeldBefore until
    // the `param`-th request after the one it answers.
    Twice,
    // Cut in two on the line: the first `param` bytes of its framed form go out at once, the
    // rest just before the answer to the next request, so that the PC's drop of unread input
    // before that request's blocks takes the first part and its receive the second.
    Split,
    // Bytes `param` to `param + span - 1` of its framed form are lost on the line; the rest goes
    // out on time.
    Gap,
};

// Hits `count` replies whose first byte is `code` (-1: any reply), after letting `skip` such
// replies through. A status reply counts as code 0x12, a CTI report as 0xCC. Faults apply in
// the order they were added, one to a reply, except that a delay (Late) lets the next fault
// that matches hit the same reply too.
struct Fault {
    FaultKind kind = FaultKind::Lose;
    int code = -1;
    int skip = 0;
    int count = 1;
    int param = 0;
    int span = 0; // Gap: how many bytes are lost
};

struct Options {
    bool pace = false;      // send at the real speed of 9600 baud, 8N1 (10 bits a byte)
    int saveDelayMs = 3000; // from the save request 12 to the report 0x19
    bool noise = false;     // put stray bytes (never block headers) between reply blocks
    bool log = false;       // print every message both ways to stderr
};

// One speed-dial memory as the telephone system keeps it: shared digits, attributes per mode.
struct Memory {
    std::uint8_t count = 0;               // digits, 0 to 20
    std::array<std::uint8_t, 20> digit{}; // codes 0 to 11
    struct Attributes {
        std::uint8_t autoCall = 0; // bit j: extension j dials automatically
        std::uint8_t mayDial = 0;  // bit j: extension j may use it
        std::uint8_t ring = 0;
        std::uint8_t barred = 0; // 0xFF barred
    };
    std::array<Attributes, 2> attr{}; // [0] day, [1] night
};

using BaseRecord = std::array<std::uint8_t, kBaseSize>;
using ExtensionRecord = std::array<std::uint8_t, kExtensionSize>;

class Simulator {
public:
    explicit Simulator(Options options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Path of the line's end to point the program at (PBXDESK_COM1).
    const std::string& path() const { return path_; }

    // Faults.
    void addFault(const Fault& fault);
    void setNotReady(int replies) { addFault({FaultKind::NotReady, 0x12, 0, replies, 0}); }
    // Refuses `count` requests that start with `prefix`, after letting `skip` such requests
    // through: the request is not carried out and answered "not ready" (0x13), a reply that
    // the faults above may hit like any other.
    void refuse(Bytes prefix, int skip = 0, int count = 1);
    void hangUp(); // close the line now

    // Exact conversations: the next request must be `request` (the message bytes, without
    // framing); it is answered with `replies` (messages, framed by the simulator) instead of
    // by the model. Mismatches and malformed blocks are collected in problems().
    void expect(Bytes request, std::vector<Bytes> replies = {});
    std::vector<std::string> problems();
    std::size_t pendingExpectations();
    // Sends a message unasked (framed, paced like replies).
    void send(const Bytes& message);

    // Every request message received so far, and a wait for the n-th to arrive.
    std::vector<Bytes> requests();
    bool waitForRequests(std::size_t n, int timeoutMs);
    void clearRequests();

    // The model's state. Mode 0 is day, 1 night.
    BaseRecord base(int mode);
    void setBase(int mode, const BaseRecord& record);
    ExtensionRecord extension(int mode, int index);
    void setExtension(int mode, int index, const ExtensionRecord& record);
    std::array<std::uint16_t, kExtensions> counters();
    void setCounters(const std::array<std::uint16_t, kExtensions>& units);
    Memory memory(int number);
    void setMemory(int number, const Memory& memory);
    int mode();
    void setMode(int mode);
    int alarmTarget();
    void setAlarmTarget(int target);
    std::size_t wireBytesSent(); // bytes put on the line so far (framing included)
    int saves();                 // EEPROM saves reported
    int resets();                // reset requests received
    void setSaveDelay(int ms);

    // The factory state the model starts with and returns to on the reset request 11.
    static BaseRecord factoryBase();
    static ExtensionRecord factoryExtension(int index);

private:
    struct Out {
        std::uint64_t at = 0; // monotonic ns
        Bytes bytes;
        bool hangUp = false;
        bool save = false; // counts an EEPROM save when it goes out
    };

    void run();
    void onByte(std::uint8_t b);
    void onMessage(const Bytes& msg);
    void answer(const Bytes& msg);
    bool refused(const Bytes& msg);
    void reply(Bytes msg, bool save = false, std::uint64_t delayNs = 0);
    void queueFramed(const Bytes& msg, std::uint64_t at, bool save);
    void wake();
    void closeLine();
    void factoryReset();
    Bytes memoryRecord(int number, int mode) const;
    void storeMemory(int number, const std::uint8_t* rec, std::size_t len);
    void logMessage(const char* dir, const Bytes& msg) const;

    Options options_;
    std::string path_;
    int master_ = -1;
    int slave_ = -1; // kept open so that the program may close and reopen its end
    int wakeFd_ = -1;
    bool stop_ = false;
    bool closed_ = false;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable requestArrived_;

    // Receive state of the block deframer.
    int blockLeft_ = 0;
    int blockData_ = 0;
    bool lastBlock_ = false;
    Bytes current_;
    std::uint64_t lastByteNs_ = 0;

    struct Held {
        Bytes msg;
        bool save = false;
        int requests = 0; // requests still to come before it goes out
        bool after = false;
        bool raw = false; // `msg` is wire bytes, already framed
    };
    std::vector<Held> held_;
    std::deque<Out> out_;
    std::uint64_t lineFreeAt_ = 0;
    std::vector<Fault> faults_;
    struct Refusal {
        Bytes prefix;
        int skip = 0;
        int count = 0;
    };
    std::vector<Refusal> refusals_;
    std::deque<std::pair<Bytes, std::vector<Bytes>>> expected_;
    std::vector<std::string> problems_;
    std::vector<Bytes> requests_;

    std::array<BaseRecord, 2> base_{};
    std::array<std::array<ExtensionRecord, kExtensions>, 2> extension_{};
    std::array<std::uint16_t, kExtensions> counters_{};
    std::array<Memory, kMemories> memory_{};
    int mode_ = 0;
    int alarm_ = 0;
    int saves_ = 0;
    std::size_t wireBytes_ = 0;
    int resets_ = 0;
};

} // namespace pbxsim
