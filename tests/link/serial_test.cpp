// SERIAL on pseudo-terminals: which device a port number opens, the setters and their messages,
// silence for a port that is absent, and a line that hangs up.
#include "link_support.h"

namespace {

// Fixture giving each test a fresh pseudo-terminal: the test holds the master end in master, the
// other end stays open in keep, and path names the device that SERIAL is pointed at through a
// PBXDESK_COM variable.
class Serial : public ::testing::Test {
protected:
    void SetUp() override {
        LinkTestEnvironment();
        // Every message box goes to the recorder, so a test can check that nothing was shown or
        // exactly what was. TearDown clears the pointer before the recorder is destroyed.
        UI_WINDOW_OBJECT::errorSystem = &errors;
        char name[128];
        // Both ends stay open until TearDown, so the line stays up unless a test closes them
        // itself.
        ASSERT_EQ(openpty(&master, &keep, name, nullptr, nullptr), 0);
        path = name;
    }
    void TearDown() override {
        UI_WINDOW_OBJECT::errorSystem = nullptr;
        close(master);
        close(keep);
        // Unsetting all four keeps a port variable set by one test from reaching the next.
        for (const char* var : {"PBXDESK_COM1", "PBXDESK_COM2", "PBXDESK_COM3", "PBXDESK_COM4"}) {
            unsetenv(var);
        }
    }
    // Texts of "MSGError" as the boxes show them: title 8 and the message.
    std::pair<std::string, std::string> Box(int message) {
        ZIL_LANGUAGE table("MSGError");
        return {table.GetMessage(8), table.GetMessage(message)};
    }

    ErrorRecorder errors;
    int master = -1;
    int keep = -1;
    std::string path;
};

TEST_F(Serial, PortNumbersOtherThanTwoToFourOpenComOne) {
    setenv("PBXDESK_COM1", path.c_str(), 1);
    // Port numbers 0, 1, 5 and 200 all open the device named by PBXDESK_COM1.
    for (uchar port : {0, 1, 5, 200}) {
        SERIAL s(port, rate9600, 8, parityNone, stopOne);
        EXPECT_EQ(s.validPort, 1) << int(port);
    }
    // COM1 now names no device, so a valid port for 2, 3 or 4 can only come from that port's own
    // variable.
    setenv("PBXDESK_COM1", "/nonexistent/line", 1);
    for (uchar port : {2, 3, 4}) {
        const std::string var = "PBXDESK_COM" + std::to_string(port);
        setenv(var.c_str(), path.c_str(), 1);
        SERIAL s(port, rate9600, 8, parityNone, stopOne);
        EXPECT_EQ(s.validPort, 1) << int(port);
        unsetenv(var.c_str());
    }
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(Serial, AnAbsentOrBusyPortIsSilentAndDoesNothing) {
    setenv("PBXDESK_COM1", "/nonexistent/line", 1);
    // With COM1 naming no device, a default SERIAL is invalid, and every call answers 0 or an
    // invalid value without a message.
    SERIAL absent;
    EXPECT_EQ(absent.validPort, 0);
    uchar b = 0;
    EXPECT_EQ(absent.TxByte(0x12), 0);
    EXPECT_EQ(absent.RxByte(&b), 0);
    EXPECT_EQ(absent.SetRate(rate9600), 0);
    EXPECT_EQ(absent.SetData(8), 0);
    EXPECT_EQ(absent.SetParity(parityNone), 0);
    EXPECT_EQ(absent.SetStop(stopOne), 0);
    EXPECT_EQ(absent.GetRate(), rateInvalid);
    EXPECT_EQ(absent.GetParity(), parityInvalid);
    EXPECT_EQ(absent.GetStop(), stopInvalid);
    EXPECT_EQ(absent.GetData(), 0);

    setenv("PBXDESK_COM2", path.c_str(), 1);
    // holder keeps port 2 open, so a second SERIAL on the same line is refused, also silently.
    SERIAL holder(2);
    ASSERT_EQ(holder.validPort, 1);
    SERIAL second(2, rate9600, 8, parityNone, stopOne);
    EXPECT_EQ(second.validPort, 0);
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(Serial, SettersMapTheirValuesAndAnswerOneEvenWhenRefused) {
    setenv("PBXDESK_COM3", path.c_str(), 1);
    SERIAL s(3, rate9600, 8, parityNone, stopOne);
    ASSERT_EQ(s.validPort, 1);
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_EQ(s.GetRate(), rate9600);
    EXPECT_EQ(s.GetData(), 8);
    EXPECT_EQ(s.GetParity(), parityNone);
    EXPECT_EQ(s.GetStop(), stopOne);

    EXPECT_EQ(s.SetRate(rate1200), 1);
    EXPECT_EQ(s.GetRate(), rate1200);
    // An invalid rate answers 1 and leaves the line at 9600.
    EXPECT_EQ(s.SetRate(rateInvalid), 1);
    EXPECT_EQ(s.GetRate(), rate9600);
    EXPECT_EQ(s.SetStop(stopTwo), 1);
    EXPECT_EQ(s.GetStop(), stopTwo);
    // An invalid stop setting likewise falls back to one stop bit.
    EXPECT_EQ(s.SetStop(stopInvalid), 1);
    EXPECT_EQ(s.GetStop(), stopOne);
    EXPECT_TRUE(errors.shown.empty());

    // What the line cannot do is refused with the setter's message; the port stays usable.
    struct Case {
        std::function<uchar()> set;
        int message;
    };
    // Each refused setting answers 1 and shows one box: title 8 with message 11 for rate, 12 for
    // data, 13 for parity or 14 for stop.
    const Case cases[] = {
        {[&] { return s.SetRate(rate14400); }, 11},
        {[&] { return s.SetData(9); }, 12},
        // A pseudo-terminal has no parity: "any other value" asked for even parity.
        {[&] { return s.SetParity(parityInvalid); }, 13},
        {[&] { return s.SetParity(parityOdd); }, 13},
        {[&] { return s.SetStop(stopOneHalf); }, 14},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the size check counts only that case's boxes.
        errors.shown.clear();
        EXPECT_EQ(c.set(), 1);
        ASSERT_EQ(errors.shown.size(), 1u);
        EXPECT_EQ(errors.shown[0], Box(c.message));
    }
    // After the refusals the port still writes, and the byte arrives at the master end.
    EXPECT_EQ(s.TxByte(0x42), 1);
    uchar b = 0;
    ASSERT_EQ(read(master, &b, 1), 1);
    EXPECT_EQ(b, 0x42);
    // On a pseudo-terminal the modem-line getters and setters all answer 0.
    for (auto member : {&SERIAL::GetCts, &SERIAL::GetRts, &SERIAL::GetDtr, &SERIAL::GetDsr,
                        &SERIAL::SetCts, &SERIAL::ClearRts}) {
        EXPECT_EQ((s.*member)(), 0);
    }
}

TEST_F(Serial, AHangUpIsShownOnceAsAReadFailure) {
    setenv("PBXDESK_COM4", path.c_str(), 1);
    SERIAL s(4, rate9600, 8, parityNone, stopOne);
    ASSERT_EQ(s.validPort, 1);
    // Replacing both ends with /dev/null hangs up the line while leaving valid descriptors for
    // TearDown to close.
    close(keep);
    keep = open("/dev/null", O_RDONLY);
    close(master);
    master = open("/dev/null", O_RDONLY);
    uchar b = 0;
    // Three failing calls, yet only one box is shown, with message 10.
    EXPECT_EQ(s.TxByte(0x11), 0);
    EXPECT_EQ(s.RxByte(&b), 0);
    EXPECT_EQ(s.TxByte(0x11), 0);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0], Box(10));
}

} // namespace
