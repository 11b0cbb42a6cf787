// The simulated telephone system: block framing both ways, the requests and CTI frames of the
// PC, and the replies and reports of the telephone system, from its own model.
#include "pbxsim.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pbxsim {

namespace {

// Message codes on the wire.
constexpr std::uint8_t kStatus = 2;
// Request codes start a message from the PC; answer() switches on them, and any other first byte
// gets no answer.
constexpr std::uint8_t kWriteCharges = 5;
constexpr std::uint8_t kReadCharges = 6;
constexpr std::uint8_t kWriteExtension = 7;
constexpr std::uint8_t kReadExtensions = 8;
constexpr std::uint8_t kWriteBase = 9;
constexpr std::uint8_t kReadBase = 10;
constexpr std::uint8_t kReset = 11;
constexpr std::uint8_t kSave = 12;
constexpr std::uint8_t kCti = 0xCC;

// Reply codes start a message to the PC. Faults match on them through the first byte of the reply.
constexpr std::uint8_t kAck = 0x11;
constexpr std::uint8_t kReady = 0x12;
constexpr std::uint8_t kNotReady = 0x13;
constexpr std::uint8_t kCharges = 0x15;
constexpr std::uint8_t kExtensionRecord = 0x16;
constexpr std::uint8_t kBaseRecord = 0x17;
constexpr std::uint8_t kSaved = 0x19;

// CTI frames carry a function byte and then an item byte after kCti; the model answers only the
// pairs listed here.
constexpr std::uint8_t kCtiSet = 5;
constexpr std::uint8_t kCtiQuery = 6;
constexpr std::uint8_t kCtiReport = 8;
constexpr std::uint8_t kItemMemory = 3;
constexpr std::uint8_t kItemAlarm = 5;
constexpr std::uint8_t kItemDayNight = 7;
constexpr std::uint8_t kItemMemoryWrite = 9;

// One byte takes 10 bit times, and integer division gives 1041666 ns. Pacing spaces queued bytes
// by this amount.
constexpr std::uint64_t kByteNs = 1000000000ull * 10 / 9600; // 8N1 at 9600 baud

// steady_clock does not jump with wall-clock changes, so the due times in out_ and the gap check
// in onByte can be compared safely.
std::uint64_t nowNs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// The buffer holds "XX " and its terminator. The trailing space is dropped, so {0x02, 0xCC}
// becomes "02 CC" and an empty input gives "".
std::string hex(const Bytes& b) {
    std::string s;
    char buf[4];
    for (std::uint8_t v : b) {
        std::snprintf(buf, sizeof buf, "%02X ", v);
        s += buf;
    }
    if (!s.empty()) {
        s.pop_back();
    }
    return s;
}

// Splits a message into 4-byte blocks. The header is 3 while more than three bytes remain. On the
// final block it is 0x80 plus the count of data bytes, and the block is padded with zeros.
// Example: five bytes a b c d e become 03 a b c 82 d e 00. An empty message yields no bytes at
// all.
Bytes frame(const Bytes& msg) {
    Bytes out;
    std::size_t i = 0;
    while (i < msg.size()) {
        const std::size_t left = msg.size() - i;
        out.push_back(left > 3 ? 3 : static_cast<std::uint8_t>(0x80 + left));
        for (int k = 0; k < 3; ++k) {
            out.push_back(i < msg.size() ? msg[i] : 0);
            ++i;
        }
    }
    return out;
}

} // namespace

// Fields not set here stay zero because of value initialisation.
BaseRecord Simulator::factoryBase() {
    BaseRecord r{};
    r[0] = 0; // point-to-multipoint
    r[1] = 8; // analogue extensions
    r[2] = 1; // EDSS1
    r[3] = 2; // firmware 2.13
    r[4] = 13;
    std::fill(r.begin() + 6, r.begin() + 56, 0xFF); // no MSNs
    r[94] = 49;                                     // country code 49, little-endian
    r[95] = 0;
    return r;
}

// The index is kept in byte 0 of the record. kWriteExtension uses that same byte to choose the
// slot, and shifting 1u by an index of 0 to 7 fits in a byte.
ExtensionRecord Simulator::factoryExtension(int index) {
    ExtensionRecord r{};
    r[0] = static_cast<std::uint8_t>(index);
    r[5] = 0x00; // PIN 0000
    r[6] = 0x00;
    std::fill(r.begin() + 7, r.begin() + 17, 0xFF); // no external forwarding target
    r[18] = static_cast<std::uint8_t>(1u << index); // call waiting on
    return r;
}

// Resets both day and night copies, the counters, all memories, the mode and the alarm target.
// saves_ and resets_ are kept, so the tests can count resets across this reset.
void Simulator::factoryReset() {
    for (int m = 0; m < 2; ++m) {
        base_[m] = factoryBase();
        for (int e = 0; e < kExtensions; ++e) {
            extension_[m][e] = factoryExtension(e);
        }
    }
    counters_.fill(0);
    // mayDial 0xFF lets every extension use each memory in both modes.
    for (auto& mem : memory_) {
        mem = Memory{};
        for (auto& a : mem.attr) {
            a.mayDial = 0xFF;
        }
    }
    mode_ = 0;
    alarm_ = 0;
}

// The model state is built before the thread starts, because run() reads it from the first loop.
// Any failure while opening the pseudo-terminal throws before that thread exists.
Simulator::Simulator(Options options) : options_(options) {
    factoryReset();
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        throw std::runtime_error("pbxsim: no pseudo-terminal");
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) {
        throw std::runtime_error("pbxsim: no pseudo-terminal name");
    }
    path_ = name;
    // Keeping our own slave descriptor open means the line is not hung up when the program closes
    // its end. It is also what FIONREAD queries in run().
    slave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) {
        throw std::runtime_error("pbxsim: cannot open " + path_);
    }
    // Raw mode stops the terminal layer from echoing or translating bytes such as 0x11 or 0x13,
    // which are reply codes here.
    termios tio{};
    tcgetattr(slave_, &tio);
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    cfsetspeed(&tio, B9600);
    tcsetattr(slave_, TCSANOW, &tio);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Started last, so that the thread sees every descriptor in place.
    thread_ = std::thread([this] { run(); });
}

// stop_ is set under the lock and then the thread is woken, so its poll returns and the loop sees
// the flag. The line is closed only after join(), once run() can no longer use the descriptors.
Simulator::~Simulator() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake();
    thread_.join();
    closeLine();
    close(wakeFd_);
}

// Adding to the eventfd counter makes poll() in run() return. run() reads the counter back to
// clear it. Any caller that queues output or changes what run() waits for calls this.
void Simulator::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

// Closing only once makes this safe to reach from a fault, from hangUp() and from the destructor.
// The -1 values make run() drop master_ from its poll.
void Simulator::closeLine() {
    if (!closed_) {
        closed_ = true;
        close(slave_);
        close(master_);
        slave_ = master_ = -1;
    }
}

// A due time of 0 sorts this entry ahead of everything queued. It therefore waits only for bytes
// already written, and the entries it discards are the ones not yet sent.
void Simulator::hangUp() {
    std::lock_guard lock(mutex_);
    out_.push_back(Out{0, {}, true, false});
    wake();
}

void Simulator::refuse(Bytes prefix, int skip, int count) {
    std::lock_guard lock(mutex_);
    refusals_.push_back(Refusal{std::move(prefix), skip, count});
}

// Checks refusals in the order they were added. Exhausted entries and entries whose prefix does
// not match are passed over. A matching entry first uses up its skip, without refusing, before its
// count. Example: refuse({9}, 1, 1) lets the first base write through, refuses the second and lets
// later ones through.
bool Simulator::refused(const Bytes& msg) {
    for (Refusal& r : refusals_) {
        if (r.count == 0 || msg.size() < r.prefix.size() ||
            !std::equal(r.prefix.begin(), r.prefix.end(), msg.begin())) {
            continue;
        }
        if (r.skip > 0) {
            --r.skip;
            continue;
        }
        --r.count;
        return true;
    }
    return false;
}

void Simulator::addFault(const Fault& fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(fault);
}

// Expectations are consumed strictly in order, one for each incoming request, ahead of refusals
// and the model.
void Simulator::expect(Bytes request, std::vector<Bytes> replies) {
    std::lock_guard lock(mutex_);
    expected_.emplace_back(std::move(request), std::move(replies));
}

std::vector<std::string> Simulator::problems() {
    std::lock_guard lock(mutex_);
    return problems_;
}

std::size_t Simulator::pendingExpectations() {
    std::lock_guard lock(mutex_);
    return expected_.size();
}

void Simulator::send(const Bytes& message) {
    std::lock_guard lock(mutex_);
    queueFramed(message, nowNs(), false);
    wake();
}

std::vector<Bytes> Simulator::requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

// n counts every request kept since the last clearRequests(). Returns false if the timeout passes
// first; the wait releases the mutex so that run() can add requests.
bool Simulator::waitForRequests(std::size_t n, int timeoutMs) {
    std::unique_lock lock(mutex_);
    return requestArrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return requests_.size() >= n; });
}

void Simulator::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// .at() throws std::out_of_range for a mode other than 0 or 1, or for an index outside its array.
// The other accessors in this group behave the same way.
BaseRecord Simulator::base(int mode) {
    std::lock_guard lock(mutex_);
    return base_.at(mode);
}
void Simulator::setBase(int mode, const BaseRecord& record) {
    std::lock_guard lock(mutex_);
    base_.at(mode) = record;
}
ExtensionRecord Simulator::extension(int mode, int index) {
    std::lock_guard lock(mutex_);
    return extension_.at(mode).at(index);
}
void Simulator::setExtension(int mode, int index, const ExtensionRecord& record) {
    std::lock_guard lock(mutex_);
    extension_.at(mode).at(index) = record;
}
std::array<std::uint16_t, kExtensions> Simulator::counters() {
    std::lock_guard lock(mutex_);
    return counters_;
}
void Simulator::setCounters(const std::array<std::uint16_t, kExtensions>& units) {
    std::lock_guard lock(mutex_);
    counters_ = units;
}
Memory Simulator::memory(int number) {
    std::lock_guard lock(mutex_);
    return memory_.at(number);
}
void Simulator::setMemory(int number, const Memory& memory) {
    std::lock_guard lock(mutex_);
    memory_.at(number) = memory;
}
int Simulator::mode() {
    std::lock_guard lock(mutex_);
    return mode_;
}
void Simulator::setMode(int mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}
int Simulator::alarmTarget() {
    std::lock_guard lock(mutex_);
    return alarm_;
}
void Simulator::setAlarmTarget(int target) {
    std::lock_guard lock(mutex_);
    alarm_ = target;
}
int Simulator::saves() {
    std::lock_guard lock(mutex_);
    return saves_;
}
std::size_t Simulator::wireBytesSent() {
    std::lock_guard lock(mutex_);
    return wireBytes_;
}
int Simulator::resets() {
    std::lock_guard lock(mutex_);
    return resets_;
}
// Affects only save requests answered after the call. A save reply already queued keeps its due
// time.
void Simulator::setSaveDelay(int ms) {
    std::lock_guard lock(mutex_);
    options_.saveDelayMs = ms;
}

void Simulator::logMessage(const char* dir, const Bytes& msg) const {
    if (options_.log) {
        std::fprintf(stderr, "pbxsim %s %s\n", dir, hex(msg).c_str());
    }
}

// Frames a message into the output queue, byte by byte when pacing.
void Simulator::queueFramed(const Bytes& msg, std::uint64_t at, bool save) {
    // With noise on, one of these bytes goes before every fourth framed byte, which is before each
    // block header. The bytes cycle through the table.
    static constexpr std::uint8_t noise[] = {0x00, 0x55, 0xFE, 0x7F, 0x84};
    Bytes wire;
    const Bytes framed = frame(msg);
    for (std::size_t i = 0; i < framed.size(); ++i) {
        if (options_.noise && i % 4 == 0) {
            wire.push_back(noise[(i / 4) % std::size(noise)]);
        }
        wire.push_back(framed[i]);
    }
    // Unpaced, the whole reply becomes a single entry that run() writes in one call.
    if (!options_.pace) {
        out_.push_back(Out{at, std::move(wire), false, save});
        return;
    }
    // Paced bytes start no earlier than the end of earlier paced output, so replies never overlap
    // on the line. Each byte is its own entry, and only the last carries the save flag. saves_
    // therefore counts the save when the whole reply is out. Example: 8 wire bytes due at T go out
    // at T, T+1041666 ns, and so on, and the line is free again at T+8·kByteNs.
    std::uint64_t t = std::max(at, lineFreeAt_);
    for (std::size_t i = 0; i < wire.size(); ++i) {
        out_.push_back(Out{t, Bytes{wire[i]}, false, save && i + 1 == wire.size()});
        t += kByteNs;
    }
    lineFreeAt_ = t;
}

// Sends one reply message through the faults that apply to it.
void Simulator::reply(Bytes msg, bool save, std::uint64_t delayNs) {
    // The delay is used only for the save report; fault delays are added below.
    std::uint64_t at = nowNs() + delayNs;
    const int code = msg.empty() ? -1 : msg[0];
    // A fault with no count left, or one whose code does not match, is passed over. A matching
    // fault uses up skip before count, just as refusals do.
    for (auto& f : faults_) {
        if (f.count <= 0 || (f.code != -1 && f.code != code)) {
            continue;
        }
        if (f.skip > 0) {
            --f.skip;
            continue;
        }
        --f.count;
        switch (f.kind) {
        case FaultKind::Lose:
            logMessage("lost", msg);
            return;
        case FaultKind::HangUp:
            // Queued at the reply's time, so a Late fault hit earlier also delays the hang-up.
            out_.push_back(Out{at, {}, true, false});
            return;
        case FaultKind::Late:
            // Delays add up, and another fault may still hit the reply.
            at += static_cast<std::uint64_t>(f.param) * 1000000ull;
            continue;
        case FaultKind::Short:
            // Short, NotReady and Twice change or copy the message and then fall through to the
            // normal send at the end, which applies noise and pacing.
            msg.resize(std::min<std::size_t>(msg.size(), static_cast<std::size_t>(f.param)));
            break;
        case FaultKind::NotReady:
            msg = {kNotReady};
            break;
        // The held reply keeps its save flag. A param below 1 is raised to 1, so it always waits
        // for at least the next request.
        case FaultKind::HeldBefore:
        case FaultKind::HeldAfter:
            logMessage("held", msg);
            held_.push_back(
                Held{std::move(msg), save, std::max(f.param, 1), f.kind == FaultKind::HeldAfter});
            return;
        // With param 0, the copy is queued first at the same time as the original. stable_sort in
        // run() keeps the copy ahead of the original, and the two follow each other.
        case FaultKind::Twice:
            if (f.param > 0) {
                held_.push_back(Held{msg, false, f.param, false});
            } else {
                logMessage("<- twice", msg);
                queueFramed(msg, at, false);
            }
            break;
        // The second part is held as raw wire bytes, so onMessage sends it unframed just before
        // the next request's answer. The save flag goes with the second part only.
        case FaultKind::Split: {
            Bytes wire = frame(msg);
            const std::size_t first = std::min<std::size_t>(wire.size(), f.param);
            logMessage("split", msg);
            out_.push_back(Out{at, Bytes(wire.begin(), wire.begin() + first), false, false});
            held_.push_back(Held{Bytes(wire.begin() + first, wire.end()), save, 1, false, true});
            return;
        }
        case FaultKind::Gap: {
            Bytes wire = frame(msg);
            // Both ends are clamped to the framed length, so a range past the end removes only
            // what exists.
            const auto from = std::min<std::size_t>(wire.size(), static_cast<std::size_t>(f.param));
            const auto to =
                std::min<std::size_t>(wire.size(), from + static_cast<std::size_t>(f.span));
            wire.erase(wire.begin() + static_cast<std::ptrdiff_t>(from),
                       wire.begin() + static_cast<std::ptrdiff_t>(to));
            logMessage("gap", msg);
            out_.push_back(Out{at, std::move(wire), false, save});
            return;
        }
        // The save flag is dropped, so a cut save reply is never counted in saves_.
        case FaultKind::Cut: {
            Bytes wire = frame(msg);
            wire.resize(std::min<std::size_t>(wire.size(), static_cast<std::size_t>(f.param)));
            logMessage("cut", msg);
            out_.push_back(Out{at, std::move(wire), false, false});
            return;
        }
        }
        break; // one fault per reply, besides delays
    }
    logMessage("<-", msg);
    queueFramed(msg, at, save);
}

void Simulator::onByte(std::uint8_t b) {
    // A message the PC abandoned (its port closed or failed half-way) is forgotten after a
    // pause no message has inside it: blocks follow each other within about 30 ms.
    const std::uint64_t now = nowNs();
    // lastByteNs_ starts at 0, so the first byte always takes this branch; nothing is pending
    // then, so nothing is lost.
    if (now - lastByteNs_ > 500000000ull) {
        blockLeft_ = 0;
        current_.clear();
    }
    lastByteNs_ = now;
    // Expecting a header: the low 7 bits must give a data count of 1 to 3, and bit 7 marks the
    // final block. A bad header is recorded as a problem and then dropped.
    if (blockLeft_ == 0) {
        const int n = b & 0x7F;
        if (n < 1 || n > 3) {
            problems_.push_back("stray byte " + hex({b}) + " outside a block");
            return;
        }
        blockLeft_ = 3;
        blockData_ = n;
        lastBlock_ = (b & 0x80) != 0;
        return;
    }
    // Each block takes three bytes after its header. The first blockData_ of them are data and the
    // rest must be zero padding. Example: 81 02 00 00 delivers the message {0x02}, a status
    // request.
    --blockLeft_;
    if (blockData_ > 0) {
        current_.push_back(b);
        --blockData_;
    } else if (b != 0) {
        problems_.push_back("padding byte " + hex({b}) + " is not 0");
    }
    if (blockLeft_ == 0 && lastBlock_) {
        // Swapping leaves current_ empty before onMessage runs, ready for the next message.
        Bytes msg;
        msg.swap(current_);
        onMessage(msg);
    }
}

void Simulator::onMessage(const Bytes& msg) {
    logMessage("->", msg);
    requests_.push_back(msg);
    requestArrived_.notify_all();
    // Held replies whose request count this message completes; those held by the answer below
    // count from the next request on.
    std::vector<Held> due;
    // Counting down before this request is answered is what lets a reply held for one request go
    // out at this request.
    for (auto it = held_.begin(); it != held_.end();) {
        if (--it->requests == 0) {
            due.push_back(std::move(*it));
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    const auto release = [&](bool after) {
        for (const Held& h : due) {
            if (h.after != after) {
                continue;
            }
            logMessage("<- late", h.msg);
            if (h.raw) {
                out_.push_back(Out{nowNs(), h.msg, false, h.save});
            } else {
                queueFramed(h.msg, nowNs(), h.save);
            }
        }
    };
    // Held-before replies are queued at now, ahead of this request's answer. Held-after replies
    // are queued after it, so they arrive behind that answer.
    release(false);
    if (!expected_.empty()) {
        // A request that does not match is recorded but is still answered with the scripted
        // replies. Those replies pass through the faults but not through the model, so the model
        // state stays unchanged.
        auto [request, replies] = std::move(expected_.front());
        expected_.pop_front();
        if (msg != request) {
            problems_.push_back("expected request " + hex(request) + ", got " + hex(msg));
        }
        for (auto& r : replies) {
            reply(r);
        }
    } else if (refused(msg)) {
        logMessage("refused", msg);
        reply({kNotReady});
    } else {
        answer(msg);
    }
    release(true);
}

// Gives the digit count, then the digits packed two to a byte with the high nibble first, with an
// odd count padded by 0x0F, then the four attribute bytes of the given mode. Example: digits 1 2 3
// give {3, 0x12, 0x3F, autoCall, mayDial, ring, barred}.
Bytes Simulator::memoryRecord(int number, int mode) const {
    const Memory& m = memory_[number];
    Bytes rec{m.count};
    for (int i = 0; i < m.count; i += 2) {
        const std::uint8_t hi = m.digit[i];
        const std::uint8_t lo = i + 1 < m.count ? m.digit[i + 1] : 0x0F;
        rec.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    const auto& a = m.attr[mode];
    rec.insert(rec.end(), {a.autoCall, a.mayDial, a.ring, a.barred});
    return rec;
}

// Parses the layout that memoryRecord writes. An out-of-range number or an empty record is ignored
// silently. The digit count is capped at 20. Example: {3, 0x12, 0x3F, a, b, c, d} needs 1 + 2 + 4
// = 7 bytes and stores digits 1 2 3. Digits are shared by both modes, but the attributes go only
// to the current mode.
void Simulator::storeMemory(int number, const std::uint8_t* rec, std::size_t len) {
    if (number < 0 || number >= kMemories || len < 1) {
        return;
    }
    const int n = std::min<int>(rec[0], 20);
    const std::size_t packed = static_cast<std::size_t>(n + 1) / 2;
    if (len < 1 + packed + 4) {
        problems_.push_back("memory record too short");
        return;
    }
    Memory& m = memory_[number];
    m.count = static_cast<std::uint8_t>(n);
    m.digit.fill(0);
    for (int i = 0; i < n; ++i) {
        const std::uint8_t byte = rec[1 + i / 2];
        m.digit[i] = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
    }
    auto& a = m.attr[mode_];
    a.autoCall = rec[1 + packed];
    a.mayDial = rec[2 + packed];
    a.ring = rec[3 + packed];
    a.barred = rec[4 + packed];
}

// The model: what the telephone system answers to each request.
void Simulator::answer(const Bytes& msg) {
    if (msg.empty()) {
        return;
    }
    const std::size_t len = msg.size();
    switch (msg[0]) {
    case kStatus:
        reply({kReady});
        return;
    // 17 bytes is the code plus eight little-endian 16-bit counters. A shorter message is ignored,
    // and no reply is sent either way.
    case kWriteCharges:
        if (len >= 17) {
            for (int i = 0; i < kExtensions; ++i) {
                counters_[i] = static_cast<std::uint16_t>(msg[1 + 2 * i] | msg[2 + 2 * i] << 8);
            }
        }
        return;
    case kReadCharges: {
        Bytes r{kCharges};
        for (auto c : counters_) {
            r.push_back(static_cast<std::uint8_t>(c & 0xFF));
            r.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        reply(r);
        return;
    }
    // msg[1] is both the record's first byte and the slot it goes to, so the record keeps its own
    // index.
    case kWriteExtension:
        if (len >= 1 + kExtensionSize && msg[1] < kExtensions) {
            std::copy(msg.begin() + 1, msg.begin() + 1 + kExtensionSize,
                      extension_[mode_][msg[1]].begin());
            reply({kAck});
        } else {
            reply({kNotReady});
        }
        return;
    // Eight separate replies, one per extension. Each passes through the faults on its own, so a
    // fault can hit a single record.
    case kReadExtensions:
        for (int e = 0; e < kExtensions; ++e) {
            Bytes r{kExtensionRecord};
            r.insert(r.end(), extension_[mode_][e].begin(), extension_[mode_][e].end());
            reply(r);
        }
        return;
    // A base write is not answered.
    case kWriteBase:
        if (len >= 1 + kBaseSize) {
            const auto version = std::pair(base_[mode_][3], base_[mode_][4]);
            std::copy(msg.begin() + 1, msg.begin() + 1 + kBaseSize, base_[mode_].begin());
            // The firmware version is the telephone system's own.
            base_[mode_][3] = version.first;
            base_[mode_][4] = version.second;
        }
        return;
    case kReadBase: {
        Bytes r{kBaseRecord};
        r.insert(r.end(), base_[mode_].begin(), base_[mode_].end());
        reply(r);
        return;
    }
    // Resetting also returns the mode to day and clears the alarm target. The request is not
    // answered.
    case kReset:
        ++resets_;
        factoryReset();
        return;
    case kSave:
        // The report is queued saveDelayMs later, and saves_ counts it only once it has gone out
        // on the line.
        reply({kSaved}, true, static_cast<std::uint64_t>(options_.saveDelayMs) * 1000000ull);
        return;
    case kCti:
        break;
    default:
        return; // not a request of this system: no answer
    }
    // A frame needs at least the code, function, item and the 0xFF end mark.
    if (len < 4 || msg.back() != 0xFF) {
        problems_.push_back("CTI frame without end mark: " + hex(msg));
        return;
    }
    const std::uint8_t function = msg[1];
    const std::uint8_t item = msg[2];
    if (function == kCtiQuery && item == kItemDayNight) {
        reply({kCti, kCtiReport, kItemDayNight, static_cast<std::uint8_t>(mode_), 0xFF});
    } else if (function == kCtiSet && item == kItemDayNight && len >= 5) {
        // A value above 1 leaves the mode unchanged, but the current mode is reported all the
        // same. The alarm target accepts values 0 to 8 in the same way.
        if (msg[3] <= 1) {
            mode_ = msg[3];
        }
        reply({kCti, kCtiReport, kItemDayNight, static_cast<std::uint8_t>(mode_), 0xFF});
    } else if (function == kCtiQuery && item == kItemAlarm) {
        reply({kCti, kCtiReport, kItemAlarm, static_cast<std::uint8_t>(alarm_), 0xFF});
    } else if (function == kCtiSet && item == kItemAlarm && len >= 5) {
        if (msg[3] <= 8) {
            alarm_ = msg[3];
        }
        reply({kCti, kCtiReport, kItemAlarm, static_cast<std::uint8_t>(alarm_), 0xFF});
    } else if (function == kCtiQuery && item == kItemMemory && len >= 5) {
        const int m = msg[3];
        // A number of 61 or more gets no reply.
        if (m < kMemories) {
            Bytes r{kCti, kCtiReport, kItemMemory, msg[3]};
            const Bytes rec = memoryRecord(m, mode_);
            r.insert(r.end(), rec.begin(), rec.end());
            r.push_back(0xFF);
            reply(r);
        }
    } else if (function == kCtiSet && item == kItemMemoryWrite && len >= 6) {
        // The record is followed by the end mark (and, for an even digit count, one more
        // 0xFF from the PC).
        storeMemory(msg[3], msg.data() + 4, len - 5);
        // The report echoes the requested number even when storeMemory ignored the record.
        reply({kCti, kCtiReport, kItemMemoryWrite, msg[3], 0xFF});
    }
}

// Runs with the mutex held except while in poll(). Public calls made from other threads change
// state only between passes.
void Simulator::run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        // Send what is due; find when the next output is due.
        std::uint64_t now = nowNs();
        int timeoutMs = -1;
        // Late replies may have been queued behind later ones: keep the queue in time order.
        std::stable_sort(out_.begin(), out_.end(),
                         [](const Out& a, const Out& b) { return a.at < b.at; });
        bool wantWrite = false;
        // Writes the due entries in order until one cannot be finished. EAGAIN, or a partial write
        // that leaves the remainder at the front, makes the loop poll for POLLOUT.
        while (!out_.empty() && out_.front().at <= now && !closed_) {
            Out& o = out_.front();
            if (o.hangUp) {
                // Hang up once the program has taken what was sent before, as a line that
                // drops after the last byte it carried.
                int waiting = 0;
                // FIONREAD on the slave counts bytes the program has not read yet. The close is
                // put off while any remain, but for no more than 2 s past the due time.
                if (ioctl(slave_, FIONREAD, &waiting) == 0 && waiting > 0 &&
                    now < o.at + 2000000000ull) {
                    wantWrite = true;
                    break;
                }
                logMessage("hang-up", {});
                closeLine();
                // Everything not yet sent dies with the line.
                out_.clear();
                break;
            }
            const ssize_t n = write(master_, o.bytes.data(), o.bytes.size());
            if (n > 0) {
                wireBytes_ += static_cast<std::size_t>(n);
            }
            if (n < 0 && errno == EAGAIN) {
                wantWrite = true;
                break;
            }
            if (n > 0 && static_cast<std::size_t>(n) < o.bytes.size()) {
                o.bytes.erase(o.bytes.begin(), o.bytes.begin() + n);
                wantWrite = true;
                break;
            }
            if (o.save) {
                ++saves_;
            }
            out_.pop_front();
        }
        // The timeout rounds up to whole milliseconds, so a wait of 1.2 ms becomes 2 and the entry
        // is due when the loop wakes. With nothing queued the wait has no limit, which is why
        // every call that queues output calls wake().
        if (!out_.empty() && !wantWrite && !closed_) {
            const std::uint64_t next = out_.front().at;
            if (next > now) {
                timeoutMs = static_cast<int>((next - now + 999999) / 1000000);
            } else {
                timeoutMs = 0;
            }
        }
        pollfd pfd[2] = {{wakeFd_, POLLIN, 0}, {closed_ ? -1 : master_, POLLIN, 0}};
        if (wantWrite) {
            pfd[1].events |= POLLOUT;
        }
        lock.unlock();
        // While waiting to write, poll returns after 5 ms at most to retry. A descriptor of -1 for
        // a closed line is ignored by poll.
        poll(pfd, 2, wantWrite && timeoutMs < 0 ? 5 : timeoutMs);
        lock.lock();
        if ((pfd[0].revents & POLLIN) != 0) {
            std::uint64_t v;
            [[maybe_unused]] ssize_t n = read(wakeFd_, &v, sizeof v);
        }
        // Bytes are fed to the deframer under the lock. Replies it produces go into out_ and are
        // written on the next pass.
        if (!closed_ && (pfd[1].revents & POLLIN) != 0) {
            std::uint8_t buf[512];
            const ssize_t n = read(master_, buf, sizeof buf);
            for (ssize_t i = 0; i < n; ++i) {
                onByte(buf[i]);
            }
        }
    }
}

} // namespace pbxsim
