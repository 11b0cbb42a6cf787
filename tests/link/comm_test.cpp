// The serial calls on pseudo-terminals: naming, exclusivity, raw line, refused settings, the
// hang-up, the waits and the tick count's wrap.
#include "comm/comm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal whose line end is COM2 for the test.
class PtyPort : public ::testing::Test {
protected:
    // Opens a fresh pseudo-terminal and exports its line end's name as PBXDESK_COM2, so
    // OpenComm("COM2") opens that device; the line end is made raw here through the test's own
    // descriptor before the code under test ever opens it.
    void SetUp() override {
        char name[128];
        ASSERT_EQ(openpty(&master, &peerSlave, name, nullptr, nullptr), 0);
        termios tio{};
        tcgetattr(peerSlave, &tio);
        cfmakeraw(&tio);
        tcsetattr(peerSlave, TCSANOW, &tio);
        path = name;
        setenv("PBXDESK_COM2", name, 1);
    }
    // The tick bias and the wait hook are global to the comm calls, so both are reset here;
    // otherwise the next test would inherit a shifted clock or a hook that counts.
    void TearDown() override {
        if (master >= 0) {
            close(master);
        }
        close(peerSlave);
        unsetenv("PBXDESK_COM2");
        SetTickCountBias(0);
        SetCommWaitHook(nullptr);
    }
    // Setting master to -1 lets TearDown skip a second close after a test has already hung the
    // line up.
    void closeMaster() {
        close(master);
        master = -1;
    }

    int master = -1;
    int peerSlave = -1; // keeps the line up while the port is closed and reopened
    std::string path;
};

TEST_F(PtyPort, NamesMapToTheirDevicesAndOthersAreRefused) {
    const int id = OpenComm("COM2", 1024, 128);
    ASSERT_GE(id, 0);
    EXPECT_EQ(CloseComm(id), 0);
    // Once closed, the id no longer names a port, so a second CloseComm reports IE_NOPEN.
    EXPECT_EQ(CloseComm(id), IE_NOPEN);
    for (const char* bad : {"COM5", "COM0", "LPT1", "COM", "COM12", ""}) {
        EXPECT_EQ(OpenComm(bad, 1024, 128), IE_BADID) << bad;
    }
    EXPECT_EQ(OpenComm(nullptr, 1024, 128), IE_BADID);
}

TEST_F(PtyPort, AMissingDeviceFailsToOpen) {
    setenv("PBXDESK_COM3", "/nonexistent/tty", 1);
    EXPECT_LT(OpenComm("COM3", 1024, 128), 0);
    unsetenv("PBXDESK_COM3");
}

TEST_F(PtyPort, APortHeldOpenCannotBeOpenedTwiceUntilClosed) {
    const int first = OpenComm("COM2", 1024, 128);
    ASSERT_GE(first, 0);
    // While the first handle is open, a second OpenComm of the same name returns IE_OPEN instead
    // of another id.
    EXPECT_EQ(OpenComm("COM2", 1024, 128), IE_OPEN);
    CloseComm(first);
    const int again = OpenComm("COM2", 1024, 128);
    EXPECT_GE(again, 0);
    CloseComm(again);
}

// The poll on the test's line end makes sure the three bytes already sit in the line's input queue
// before OpenComm runs, so a zero read afterwards shows they were flushed and not merely still in
// transit.
TEST_F(PtyPort, BytesSentBeforeTheOpenAreDiscarded) {
    const unsigned char old[] = {0x12, 0x13, 0x14};
    ASSERT_EQ(write(master, old, sizeof old), 3);
    pollfd pfd{peerSlave, POLLIN, 0}; // the bytes have reached the line's queue
    ASSERT_EQ(poll(&pfd, 1, 5000), 1);
    const int id = OpenComm("COM2", 1024, 128);
    ASSERT_GE(id, 0);
    unsigned char b;
    // ReadComm returns 0 at once when nothing is queued; it does not block.
    EXPECT_EQ(ReadComm(id, &b, 1), 0);
    CloseComm(id);
}

TEST_F(PtyPort, TheLineIsRawBothWaysAndReadsNeverWait) {
    const int id = OpenComm("COM2", 1024, 128);
    ASSERT_GE(id, 0);
    DCB dcb;
    ASSERT_EQ(GetCommState(id, &dcb), 0);
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    // The flow-control flags are asked for here, but the state read back below holds them at 0.
    dcb.fOutX = 1; // software flow control is never switched on
    dcb.fInX = 1;
    dcb.fDtrDisable = 1;
    ASSERT_EQ(SetCommState(&dcb), 0);
    DCB now;
    ASSERT_EQ(GetCommState(id, &now), 0);
    EXPECT_EQ(now.BaudRate, CBR_9600);
    EXPECT_EQ(now.ByteSize, 8);
    EXPECT_EQ(now.Parity, NOPARITY);
    EXPECT_EQ(now.StopBits, ONESTOPBIT);
    EXPECT_EQ(now.fOutX, 0u);
    EXPECT_EQ(now.fInX, 0u);

    unsigned char b = 0;
    EXPECT_EQ(ReadComm(id, &b, 1), 0);
    // XON, XOFF, CR, NUL and 0xFF pass untouched in both directions.
    const unsigned char in[] = {0x11, 0x13, 0x0D, 0x00, 0xFF, 0x0A, 0x03};
    ASSERT_EQ(write(master, in, sizeof in), static_cast<ssize_t>(sizeof in));
    for (unsigned char expected : in) {
        // Each byte is awaited with a deadline one second ahead; the wait ends on input, so the
        // ReadComm that follows finds exactly the next byte.
        WaitCommInput(id, GetTickCount() + 1000);
        ASSERT_EQ(ReadComm(id, &b, 1), 1);
        EXPECT_EQ(b, expected);
    }
    for (unsigned char v : in) {
        ASSERT_EQ(WriteComm(id, &v, 1), 1);
    }
    unsigned char out[sizeof in] = {};
    size_t got = 0;
    // A pseudo-terminal read may return fewer bytes than asked, so reading goes on until all seven
    // have come back.
    while (got < sizeof out) {
        const ssize_t n = read(master, out + got, sizeof out - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
        }
    }
    EXPECT_EQ(std::string(out, out + sizeof out), std::string(in, in + sizeof in));
    CloseComm(id);
}

TEST_F(PtyPort, SettingsTermiosCannotExpressAreRefused) {
    const int id = OpenComm("COM2", 1024, 128);
    ASSERT_GE(id, 0);
    DCB base;
    ASSERT_EQ(GetCommState(id, &base), 0);
    struct Case {
        UINT rate;
        BYTE size;
        BYTE parity;
        BYTE stop;
        bool accepted;
    };
    const Case cases[] = {
        {CBR_9600, 8, NOPARITY, ONESTOPBIT, true},
        {CBR_110, 8, NOPARITY, TWOSTOPBITS, true},
        {CBR_38400, 8, NOPARITY, ONESTOPBIT, true},
        // A pseudo-terminal keeps 8 bits without parity whatever it is told.
        {CBR_9600, 7, NOPARITY, ONESTOPBIT, false},
        {CBR_9600, 8, EVENPARITY, ONESTOPBIT, false},
        {CBR_14400, 8, NOPARITY, ONESTOPBIT, false},
        {CBR_56000, 8, NOPARITY, ONESTOPBIT, false},
        {CBR_256000, 8, NOPARITY, ONESTOPBIT, false},
        {CBR_9600, 9, NOPARITY, ONESTOPBIT, false},
        {CBR_9600, 4, NOPARITY, ONESTOPBIT, false},
        {CBR_9600, 8, 7, ONESTOPBIT, false},
        {CBR_9600, 8, NOPARITY, ONE5STOPBITS, false},
    };
    for (const Case& c : cases) {
        DCB dcb = base;
        // SetCommState finds its port through dcb.Id, not through a separate argument, so each
        // case copies the open port's id into the copied state.
        dcb.Id = static_cast<BYTE>(id);
        dcb.BaudRate = c.rate;
        dcb.ByteSize = c.size;
        dcb.Parity = c.parity;
        dcb.StopBits = c.stop;
        // Whether a setting is accepted or refused, byte size and parity read back as 8 and none,
        // because the pseudo-terminal keeps them that way.
        EXPECT_EQ(SetCommState(&dcb) == 0, c.accepted) << c.rate << " " << int(c.size);
        DCB now;
        ASSERT_EQ(GetCommState(id, &now), 0);
        if (c.accepted) {
            EXPECT_EQ(now.BaudRate, c.rate);
            EXPECT_EQ(now.StopBits, c.stop);
        }
        EXPECT_EQ(now.ByteSize, 8);
        EXPECT_EQ(now.Parity, NOPARITY);
    }
    DCB bad = base;
    // 200 names no open port, so the call must fail, as it does for a null state.
    bad.Id = 200;
    EXPECT_LT(SetCommState(&bad), 0);
    EXPECT_LT(SetCommState(nullptr), 0);
    CloseComm(id);
}

TEST_F(PtyPort, AHangUpIsReportedOnceThenReadsFindNothingAndWaitsSleepToTheirDeadline) {
    const int id = OpenComm("COM2", 1024, 128);
    ASSERT_GE(id, 0);
    close(peerSlave);
    peerSlave = open(path.c_str(), O_RDWR | O_NOCTTY); // still the only other end
    closeMaster();
    unsigned char b = 0;
    const DWORD deadline = GetTickCount() + 50;
    WaitCommInput(id, deadline); // wakes on the hang-up
    // The first read after the master closes returns COMM_HANGUP; the later reads and writes
    // return 0, so the hang-up is reported only once.
    EXPECT_EQ(ReadComm(id, &b, 1), COMM_HANGUP);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadComm(id, &b, 1), 0);
        EXPECT_EQ(WriteComm(id, &b, 1), 0);
    }
    // After the hang-up a wait no longer wakes early: it sleeps until the deadline has passed.
    WaitCommInput(id, deadline);
    EXPECT_TRUE(TickPassed(deadline));
    CloseComm(id);
}

TEST_F(PtyPort, AWriteMeetingAHangUpReportsItOnce) {
    const int id = OpenComm("COM2", 1024, 128);
    ASSERT_GE(id, 0);
    close(peerSlave);
    // peerSlave stays a valid descriptor for TearDown, while the port is left as the only open
    // line end.
    peerSlave = open("/dev/null", O_RDONLY);
    closeMaster();
    unsigned char b = 0x11;
    EXPECT_EQ(WriteComm(id, &b, 1), COMM_HANGUP);
    EXPECT_EQ(WriteComm(id, &b, 1), 0);
    EXPECT_EQ(ReadComm(id, &b, 1), 0);
    CloseComm(id);
}

TEST_F(PtyPort, WaitsEndWithInputOrAtTheFirstTickAfterTheDeadline) {
    const int id = OpenComm("COM2", 1024, 128);
    ASSERT_GE(id, 0);
    // The hook is a lambda without captures, so the counter it bumps must have static storage.
    static int hookCalls;
    hookCalls = 0;
    SetCommWaitHook([] { ++hookCalls; });

    DWORD deadline = GetTickCount() + 100;
    WaitCommInput(id, deadline);
    EXPECT_TRUE(TickPassed(deadline));
    // Over a 100 ms wait with a hook call every 20 ms, 100 / 20 = 5 calls are expected, give or
    // take one.
    EXPECT_GE(hookCalls, 4); // every 20 ms while it sleeps
    EXPECT_LE(hookCalls, 6); // and not more often

    const unsigned char x = 0x55;
    ASSERT_EQ(write(master, &x, 1), 1);
    deadline = GetTickCount() + 5000;
    WaitCommInput(id, deadline);
    // The queued byte ends the wait long before its 5000 ms deadline.
    EXPECT_FALSE(TickPassed(deadline));

    const DWORD target = GetTickCount() + 30;
    WaitTickCount(target);
    // The signed difference makes the comparison correct even if the tick count wraps between the
    // two reads.
    EXPECT_GE(static_cast<std::int32_t>(GetTickCount() - target), 0);
    CloseComm(id);
}

TEST_F(PtyPort, DeadlinesHoldAcrossTheTickCountWrap) {
    SetTickCountBias(0);
    const DWORD now = GetTickCount();
    // The bias makes GetTickCount return 0xFFFFFFF0, so a deadline 40 ms later wraps to 0x18 = 24,
    // which is why it must be below 100.
    SetTickCountBias(0xFFFFFFF0u - now); // 16 ms before the wrap
    const DWORD deadline = GetTickCount() + 40;
    EXPECT_LT(deadline, 100u);
    EXPECT_FALSE(TickPassed(deadline));
    const auto start = std::chrono::steady_clock::now();
    // With no port, only the deadline can end this wait, and the steady clock must show that close
    // to the full 40 ms passed across the wrap.
    WaitCommInput(-1, deadline);
    EXPECT_TRUE(TickPassed(deadline));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(39));
    // A deadline already passed before the wrap stays passed after it.
    EXPECT_TRUE(TickPassed(0xFFFFFFF0u));
}

} // namespace
