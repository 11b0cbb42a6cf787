// Windows communications calls on termios, and the tick count on CLOCK_MONOTONIC.
#include "comm/comm.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

struct Port {
    int fd = -1;
    bool hungUp = false;   // the line hung up; nothing more is read or written
    bool reported = false; // the hang-up was answered once as COMM_HANGUP
};

std::vector<Port> ports; // index = id
void (*waitHook)() = nullptr;
std::uint64_t lastHookNs = 0;
DWORD tickBias = 0;

constexpr long hookIntervalMs = 20;

Port* portOf(int id) {
    if (id < 0 || static_cast<size_t>(id) >= ports.size() || ports[id].fd < 0) {
        return nullptr;
    }
    return &ports[id];
}

std::string devicePath(const char* name) {
    // Accept "COM1" to "COM4" (letter case ignored, an optional trailing ':').
    if (name == nullptr || strncasecmp(name, "COM", 3) != 0 || name[3] < '1' || name[3] > '4' ||
        (name[4] != '\0' && !(name[4] == ':' && name[5] == '\0'))) {
        return {};
    }
    const int n = name[3] - '0';
    const std::string var = "PBXDESK_COM" + std::to_string(n);
    if (const char* over = std::getenv(var.c_str()); over != nullptr && over[0] != '\0') {
        return over;
    }
    return "/dev/ttyS" + std::to_string(n - 1);
}

std::uint64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

// Calls the hook when it has not run for a hook interval: waits come once per received byte,
// and repainting that often would cost more than the transfer itself.
void callHook() {
    if (waitHook == nullptr) {
        return;
    }
    const std::uint64_t now = monotonicNs();
    if (now - lastHookNs >= static_cast<std::uint64_t>(hookIntervalMs) * 1000000ull) {
        lastHookNs = now;
        waitHook();
    }
}

DWORD tickOf(std::uint64_t ns) {
    return static_cast<DWORD>(ns / 1000000ull) + tickBias;
}

// Nanoseconds from `ns` until the tick count reaches `tick`; 0 when it already has.
std::uint64_t nsUntilTick(std::uint64_t ns, DWORD tick) {
    const std::int32_t ahead = static_cast<std::int32_t>(tick - tickOf(ns));
    if (ahead <= 0) {
        return 0;
    }
    const std::uint64_t startOfTick =
        (ns / 1000000ull + static_cast<std::uint64_t>(ahead)) * 1000000ull;
    return startOfTick - ns;
}

void markHungUp(Port& p) {
    p.hungUp = true;
}

// Sleeps at most `ns` (and at most one hook interval), waking early on input of `p` when
// given. Answers true when input (or a hang-up) is waiting.
bool sleepSlice(Port* p, std::uint64_t ns) {
    constexpr std::uint64_t slice = hookIntervalMs * 1000000ull;
    if (ns > slice) {
        ns = slice;
    }
    timespec ts{static_cast<time_t>(ns / 1000000000ull), static_cast<long>(ns % 1000000000ull)};
    if (p == nullptr || p->hungUp) {
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
        return false;
    }
    pollfd pfd{p->fd, POLLIN, 0};
    const int r = ppoll(&pfd, 1, &ts, nullptr);
    if (r > 0) {
        if ((pfd.revents & POLLIN) != 0) {
            return true;
        }
        if ((pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            // Nothing to read and the line is gone: the next read reports it once.
            markHungUp(*p);
            return true;
        }
    }
    return false;
}

speed_t speedOf(UINT rate) {
    switch (rate) {
    case CBR_110:
        return B110;
    case CBR_300:
        return B300;
    case CBR_600:
        return B600;
    case CBR_1200:
        return B1200;
    case CBR_2400:
        return B2400;
    case CBR_4800:
        return B4800;
    case CBR_9600:
        return B9600;
    case CBR_19200:
        return B19200;
    case CBR_38400:
        return B38400;
    default:
        return B0; // not expressible
    }
}

UINT rateOf(speed_t speed) {
    switch (speed) {
    case B110:
        return CBR_110;
    case B300:
        return CBR_300;
    case B600:
        return CBR_600;
    case B1200:
        return CBR_1200;
    case B2400:
        return CBR_2400;
    case B4800:
        return CBR_4800;
    case B9600:
        return CBR_9600;
    case B19200:
        return CBR_19200;
    case B38400:
        return CBR_38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

void setModemLine(int fd, int line, bool on) {
    // A device without modem lines (a pseudo-terminal) refuses this; that is no error.
    ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

} // namespace

int OpenComm(const char* name, UINT, UINT) {
    const std::string path = devicePath(name);
    if (path.empty()) {
        return IE_BADID;
    }
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == EBUSY ? IE_OPEN : IE_HARDWARE;
    }
    if (!isatty(fd)) {
        close(fd);
        return IE_HARDWARE;
    }
    // Exclusive: a lock against other programs that lock, and the terminal's exclusive mode
    // against those that do not (root passes the latter, so check whether someone set it).
    int excl = 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || (ioctl(fd, TIOCGEXCL, &excl) == 0 && excl != 0)) {
        close(fd);
        return IE_OPEN;
    }
    ioctl(fd, TIOCEXCL);
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        // Raw from the start, so nothing the peer sends is echoed or edited while the program
        // sets the line up.
        cfmakeraw(&tio);
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cflag &= ~CRTSCTS;
        // VMIN 1: an empty queue answers EAGAIN, so a read of 0 bytes means end of line.
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &tio);
    }
    // A freshly opened port starts with empty queues.
    tcflush(fd, TCIOFLUSH);
    size_t id = 0;
    while (id < ports.size() && ports[id].fd >= 0) {
        ++id;
    }
    if (id == ports.size()) {
        ports.emplace_back();
    }
    ports[id] = Port{fd, false, false};
    return static_cast<int>(id);
}

int CloseComm(int id) {
    Port* p = portOf(id);
    if (p == nullptr) {
        return IE_NOPEN;
    }
    // Give up the exclusive mode, which outlives this descriptor while the peer of a
    // pseudo-terminal keeps its own end open.
    ioctl(p->fd, TIOCNXCL);
    close(p->fd);
    *p = Port{};
    return 0;
}

int GetCommState(int id, DCB* dcb) {
    Port* p = portOf(id);
    if (p == nullptr || dcb == nullptr) {
        return IE_NOPEN;
    }
    termios tio{};
    if (tcgetattr(p->fd, &tio) != 0) {
        return IE_HARDWARE;
    }
    *dcb = DCB{};
    dcb->Id = static_cast<BYTE>(id);
    dcb->BaudRate = rateOf(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        dcb->ByteSize = 5;
        break;
    case CS6:
        dcb->ByteSize = 6;
        break;
    case CS7:
        dcb->ByteSize = 7;
        break;
    default:
        dcb->ByteSize = 8;
        break;
    }
    if ((tio.c_cflag & PARENB) == 0) {
        dcb->Parity = NOPARITY;
    } else if ((tio.c_cflag & CMSPAR) != 0) {
        dcb->Parity = (tio.c_cflag & PARODD) != 0 ? MARKPARITY : SPACEPARITY;
    } else {
        dcb->Parity = (tio.c_cflag & PARODD) != 0 ? ODDPARITY : EVENPARITY;
    }
    dcb->fParity = (tio.c_cflag & PARENB) != 0 ? 1 : 0;
    dcb->StopBits = (tio.c_cflag & CSTOPB) != 0 ? TWOSTOPBITS : ONESTOPBIT;
    dcb->fOutX = (tio.c_iflag & IXON) != 0 ? 1 : 0;
    dcb->fInX = (tio.c_iflag & IXOFF) != 0 ? 1 : 0;
    dcb->fOutxCtsFlow = (tio.c_cflag & CRTSCTS) != 0 ? 1 : 0;
    dcb->fRtsflow = dcb->fOutxCtsFlow;
    int lines = 0;
    if (ioctl(p->fd, TIOCMGET, &lines) == 0) {
        dcb->fDtrDisable = (lines & TIOCM_DTR) != 0 ? 0 : 1;
        dcb->fRtsDisable = (lines & TIOCM_RTS) != 0 ? 0 : 1;
    }
    return 0;
}

int SetCommState(const DCB* dcb) {
    if (dcb == nullptr) {
        return IE_NOPEN;
    }
    Port* p = portOf(dcb->Id);
    if (p == nullptr) {
        return IE_NOPEN;
    }
    const speed_t speed = speedOf(dcb->BaudRate);
    if (speed == B0 || dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > SPACEPARITY ||
        (dcb->StopBits != ONESTOPBIT && dcb->StopBits != TWOSTOPBITS)) {
        return IE_HARDWARE;
    }
    termios tio{};
    if (tcgetattr(p->fd, &tio) != 0) {
        return IE_HARDWARE;
    }
    const termios before = tio;
    cfmakeraw(&tio);
    // Software flow control stays off whatever the block says: 0x11 and 0x13 are replies of
    // the telephone system, not flow control.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD;
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= sizes[dcb->ByteSize - 5];
    switch (dcb->Parity) {
    case ODDPARITY:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case EVENPARITY:
        tio.c_cflag |= PARENB;
        break;
    case MARKPARITY:
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case SPACEPARITY:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    if (dcb->StopBits == TWOSTOPBITS) {
        tio.c_cflag |= CSTOPB;
    }
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0 ||
        tcsetattr(p->fd, TCSANOW, &tio) != 0) {
        return IE_HARDWARE;
    }
    // Some devices quietly keep their own framing (a pseudo-terminal is always 8 bits without
    // parity): what did not take is refused, and the line keeps what it had.
    termios now{};
    const tcflag_t framing = CSIZE | PARENB | CSTOPB;
    const tcflag_t parity = (tio.c_cflag & PARENB) != 0 ? PARODD | CMSPAR : 0;
    if (tcgetattr(p->fd, &now) != 0 || (now.c_cflag & framing) != (tio.c_cflag & framing) ||
        (now.c_cflag & parity) != (tio.c_cflag & parity) || cfgetospeed(&now) != speed) {
        tcsetattr(p->fd, TCSANOW, &before);
        return IE_HARDWARE;
    }
    setModemLine(p->fd, TIOCM_DTR, dcb->fDtrDisable == 0);
    setModemLine(p->fd, TIOCM_RTS, dcb->fRtsDisable == 0);
    return 0;
}

int ReadComm(int id, void* buffer, int size) {
    Port* p = portOf(id);
    if (p == nullptr || buffer == nullptr || size < 0) {
        return IE_NOPEN;
    }
    if (!p->hungUp) {
        const ssize_t n = read(p->fd, buffer, static_cast<size_t>(size));
        if (n > 0) {
            return static_cast<int>(n);
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return 0;
        }
        if (size == 0) {
            return 0;
        }
        // End of file or an I/O error on a terminal: the line hung up.
        markHungUp(*p);
    }
    if (!p->reported) {
        p->reported = true;
        return COMM_HANGUP;
    }
    return 0;
}

int WriteComm(int id, const void* buffer, int size) {
    Port* p = portOf(id);
    if (p == nullptr || buffer == nullptr || size < 0) {
        return IE_NOPEN;
    }
    if (!p->hungUp) {
        const ssize_t n = write(p->fd, buffer, static_cast<size_t>(size));
        if (n >= 0) {
            return static_cast<int>(n);
        }
        if (errno == EAGAIN || errno == EINTR) {
            return 0;
        }
        if (errno != EIO && errno != ENXIO && errno != ENODEV && errno != EPIPE) {
            return IE_HARDWARE;
        }
        markHungUp(*p);
    }
    if (!p->reported) {
        p->reported = true;
        return COMM_HANGUP;
    }
    return 0;
}

DWORD GetTickCount() {
    return tickOf(monotonicNs());
}

bool TickPassed(DWORD deadline) {
    return static_cast<std::int32_t>(GetTickCount() - deadline) > 0;
}

void WaitCommInput(int id, DWORD deadline) {
    Port* p = portOf(id);
    // "Passed" is the first tick after the deadline.
    const DWORD passedAt = deadline + 1;
    callHook();
    for (;;) {
        const std::uint64_t ns = nsUntilTick(monotonicNs(), passedAt);
        if (ns == 0) {
            return;
        }
        if (sleepSlice(p, ns)) {
            return;
        }
        callHook();
    }
}

void WaitTickCount(DWORD tick) {
    callHook();
    for (;;) {
        const std::uint64_t ns = nsUntilTick(monotonicNs(), tick);
        if (ns == 0) {
            return;
        }
        sleepSlice(nullptr, ns);
        callHook();
    }
}

void SetCommWaitHook(void (*hook)()) {
    waitHook = hook;
}

void SetTickCountBias(DWORD bias) {
    tickBias = bias;
}
