// What the link tests share: a reach into the conversation's private codecs, a line to the
// simulated telephone system, and a bare pseudo-terminal peer for the framing.
#pragma once

#include "conf.h"
#include "image_files.h"
#include "pbxsim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

// The configuration image as its three files show it, with the day/night selection and the
// firmware version, which no file holds.
inline Bytes ImageOf(ORVEX_DATA& data) {
    Bytes image = SavedBytes(data, &ORVEX_DATA::SaveConfiguration);
    const Bytes memories = SavedBytes(data, &ORVEX_DATA::SaveMemories);
    const Bytes billing = SavedBytes(data, &ORVEX_DATA::SaveBilling);
    image.insert(image.end(), memories.begin(), memories.end());
    image.insert(image.end(), billing.begin(), billing.end());
    image.push_back(data.GetDay());
    const std::string version = data.GetVersion();
    image.insert(image.end(), version.begin(), version.end());
    return image;
}

// The conversation's private members, for the tests of the codecs and the framing.
struct ORVEX_COMMS_PROBE {
    ORVEX_COMMS& c;

    void Use(ORVEX_DATA* data) { c.thisData = data; }
    uchar Send(Bytes message) {
        return c.SendMessage(message.data(), static_cast<uchar>(message.size()));
    }
    uchar Receive() { return c.GetMessage(); }
    void StartTimeout(std::uint32_t ms) { c.StartTimeout(ms); }
    Bytes Received() const { return Bytes(c.messageBuffer, c.messageBuffer + c.receivePointer); }
    ushort ReceivePointer() const { return c.receivePointer; }
    uchar& OrvexOK() { return c.orvexOK; }
    uchar Saved() const { return c.data_saved_in_eeprom; }
    uchar Ready() const { return c.orvexReady; }
    // Acts on `message` as if it had just been received complete.
    void Act(const Bytes& message) {
        if (!message.empty()) {
            std::memcpy(c.messageBuffer, message.data(), message.size());
        }
        c.receivePointer = static_cast<ushort>(message.size());
        c.ActionMessage();
    }
    void ActOnReceived() { c.ActionMessage(); }
    uchar Poll() { return c.CheckOrvex(); }
    // Whether `message` plainly answers another request than `code` (for a CTI exchange:
    // of `item`, naming `which`).
    static bool AnswersAnother(uchar code, uchar item, int which, const Bytes& message) {
        return ORVEX_COMMS::AnswersAnotherRequest({code, item, which}, message.data(),
                                                  static_cast<ushort>(message.size()));
    }
    Bytes Encode(const char* text, uchar length) {
        uchar out[16];
        std::memset(out, 0xEE, sizeof out);
        c.Encode(out, text, length);
        return Bytes(out, out + (length + 1) / 2);
    }
    std::string Decode(const Bytes& packed, uchar length) {
        return c.Decode(packed.data(), length);
    }
    // The memory record as sent: the bytes that go out after the memory number.
    Bytes EncodeMemory(uchar memory) {
        uchar out[32];
        std::memset(out, 0xEE, sizeof out);
        c.EncodeMemory(out, c.thisData->GetMemoryDigit(memory), c.thisData->GetMemoryLength(memory),
                       memory);
        const uchar n = out[0];
        return Bytes(out, out + (n != 0 ? n / 2 + 6 : 5));
    }
    std::string DecodeMemory(const Bytes& record, uchar memory) {
        return c.DecodeMemory(record.data(), memory);
    }
    Bytes BuildBase() {
        c.GetBaseConfiguration();
        return Bytes(c.configuration.confBuff, c.configuration.confBuff + 116);
    }
    void DecodeBase(const Bytes& record) {
        std::memcpy(c.configuration.confBuff, record.data(), 116);
        c.SetBaseConfiguration();
    }
    Bytes BuildExtension(uchar e) {
        c.GetExtensionConfiguration(e);
        return Bytes(c.extension.confBuff, c.extension.confBuff + 26);
    }
    void DecodeExtension(const Bytes& record) {
        std::memcpy(c.extension.confBuff, record.data(), 26);
        c.SetExtensionConfiguration();
    }
};

// Records every message box instead of showing it.
struct ErrorRecorder : UI_ERROR_SYSTEM {
    std::vector<std::pair<std::string, std::string>> shown; // title, text
    UI_MESSAGE_ANSWER ReportError(UI_MESSAGE_BUTTONS, const char* title,
                                  const char* text) override {
        shown.emplace_back(title != nullptr ? title : "", text != nullptr ? text : "");
        return MSG_ANSWER_OK;
    }
};

// Brings up what the windows of the link need (the GUI data file, the error system) once per
// test program.
void LinkTestEnvironment();

// A line to the simulated telephone system on its own pseudo-terminal, reached as COM1.
class SimLine : public ::testing::Test {
protected:
    void SetUp() override {
        LinkTestEnvironment();
        options.log = getenv("PBXSIM_LOG") != nullptr;
        sim = std::make_unique<pbxsim::Simulator>(options);
        setenv("PBXDESK_COM1", sim->path().c_str(), 1);
        serial = std::make_unique<SERIAL>(1, rate9600, 8, parityNone, stopOne);
        ASSERT_EQ(serial->validPort, 1);
    }
    void TearDown() override {
        comms.reset();
        serial.reset();
        if (sim) {
            EXPECT_EQ(sim->problems(), std::vector<std::string>{});
            EXPECT_EQ(sim->pendingExpectations(), 0u);
        }
        sim.reset();
        unsetenv("PBXDESK_COM1");
    }
    // A new conversation, as the program makes one per attempt.
    ORVEX_COMMS& Conversation() {
        comms = std::make_unique<ORVEX_COMMS>(serial.get(), 0);
        return *comms;
    }
    static Bytes Reply(std::initializer_list<uchar> head, const uchar* record, size_t n) {
        Bytes r(head);
        r.insert(r.end(), record, record + n);
        return r;
    }

    pbxsim::Options options;
    std::unique_ptr<pbxsim::Simulator> sim;
    std::unique_ptr<SERIAL> serial;
    std::unique_ptr<ORVEX_COMMS> comms;
    ORVEX_DATA data;
};

// A bare peer on a pseudo-terminal reached as COM2: the test reads and writes the wire bytes.
class RawLine : public ::testing::Test {
protected:
    void SetUp() override {
        LinkTestEnvironment();
        char name[128];
        ASSERT_EQ(openpty(&master, &keep, name, nullptr, nullptr), 0);
        termios tio{};
        tcgetattr(keep, &tio);
        cfmakeraw(&tio);
        tcsetattr(keep, TCSANOW, &tio);
        setenv("PBXDESK_COM2", name, 1);
        serial = std::make_unique<SERIAL>(2, rate9600, 8, parityNone, stopOne);
        ASSERT_EQ(serial->validPort, 1);
        comms = std::make_unique<ORVEX_COMMS>(serial.get(), 0);
    }
    void TearDown() override {
        comms.reset();
        serial.reset();
        close(master);
        close(keep);
        unsetenv("PBXDESK_COM2");
    }
    void Put(const Bytes& wire) {
        size_t done = 0;
        while (done < wire.size()) {
            const ssize_t n = write(master, wire.data() + done, wire.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            }
        }
        // Wait until the bytes are in the line's queue, so a receive that polls once sees them.
        pollfd pfd{keep, POLLIN, 0};
        poll(&pfd, 1, 2000);
    }
    // The wire bytes the program sent, up to `n` or until 200 ms pass without more.
    Bytes Sent(size_t n) {
        Bytes got;
        while (got.size() < n) {
            pollfd pfd{master, POLLIN, 0};
            if (poll(&pfd, 1, 200) <= 0) {
                break;
            }
            uchar buf[512];
            const ssize_t r = read(master, buf, sizeof buf);
            if (r > 0) {
                got.insert(got.end(), buf, buf + r);
            }
        }
        return got;
    }
    ORVEX_COMMS_PROBE Probe() { return ORVEX_COMMS_PROBE{*comms}; }

    int master = -1;
    int keep = -1;
    std::unique_ptr<SERIAL> serial;
    std::unique_ptr<ORVEX_COMMS> comms;
    ORVEX_DATA data;
};
