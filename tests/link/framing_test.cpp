// Messages on the wire: 4-byte blocks with a pause before each on the way out; the receive's
// header rules, padding, deadline and buffer bound on the way in.
#include "link_support.h"

#include <chrono>
#include <thread>

namespace {

using Framing = RawLine;

Bytes Blocks(size_t count, uchar header, uchar fill) {
    Bytes wire;
    for (size_t i = 0; i < count; ++i) {
        wire.insert(wire.end(), {header, fill, fill, fill});
    }
    return wire;
}

TEST_F(Framing, MessagesGoOutInBlocksOfFourAfterAPauseEach) {
    struct Case {
        Bytes message;
        Bytes wire;
    };
    const Case cases[] = {
        {{10}, {0x81, 0x0A, 0x00, 0x00}},
        {{2, 2, 0}, {0x83, 0x02, 0x02, 0x00}},
        {{1, 2, 3, 4}, {0x03, 0x01, 0x02, 0x03, 0x81, 0x04, 0x00, 0x00}},
        {{0xCC, 6, 7, 0xFF}, {0x03, 0xCC, 0x06, 0x07, 0x81, 0xFF, 0x00, 0x00}},
        {{0xCC, 5, 7, 1, 0xFF}, {0x03, 0xCC, 0x05, 0x07, 0x82, 0x01, 0xFF, 0x00}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Probe().Send(c.message), COMMS_OK);
        EXPECT_EQ(Sent(c.wire.size() + 1), c.wire);
    }
    // 117 bytes: 38 blocks with header 3 and one with 0x83, 156 bytes, at least 39 pauses.
    Bytes base(117, 0x55);
    // The line's queue holds the whole message, so the send ends without a reader; the bytes are
    // read afterwards, and no pause of this process between blocks can cut the reading short.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Probe().Send(base), COMMS_OK);
    // The pause counts whole ticks of the millisecond tick count: it may begin up to 1 ms into
    // its first tick, so each lasts more than 29 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(39 * 29));
    const Bytes wire = Sent(156);
    ASSERT_EQ(wire.size(), 156u);
    for (size_t b = 0; b < 39; ++b) {
        EXPECT_EQ(wire[4 * b], b < 38 ? 0x03 : 0x83) << b;
    }
}

TEST_F(Framing, HeaderRulesDecideWhatIsStoredAndWhereTheMessageEnds) {
    struct Case {
        const char* what;
        Bytes wire;
        Bytes message;
    };
    const Case cases[] = {
        {"0x80 opens a block of three data bytes and the message goes on",
         {0x80, 0xAA, 0xBB, 0xCC, 0x81, 0xDD, 0x00, 0x00},
         {0xAA, 0xBB, 0xCC, 0xDD}},
        {"headers 1 and 2 store all three bytes too",
         {0x01, 0x10, 0x11, 0x12, 0x02, 0x20, 0x21, 0x22, 0x82, 0x30, 0x31, 0x00},
         {0x10, 0x11, 0x12, 0x20, 0x21, 0x22, 0x30, 0x31}},
        {"bytes outside a block are ignored, the same values inside are data",
         {0x00, 0x04, 0x7F, 0x84, 0xFF, 0x83, 0x00, 0x04, 0xFF},
         {0x00, 0x04, 0xFF}},
        {"padding is thrown away", {0x81, 0x12, 0x83, 0x84}, {0x12}},
    };
    for (const Case& c : cases) {
        Put(c.wire);
        Probe().StartTimeout(2000);
        EXPECT_EQ(Probe().Receive(), COMMS_OK) << c.what;
        EXPECT_EQ(Probe().Received(), c.message) << c.what;
    }
}

TEST_F(Framing, ByteByByteDeliveryGivesTheSameMessage) {
    const Bytes wire = {0x03, 0x16, 0x01, 0x02, 0x03, 0x03, 0x04, 0x05, 0x82, 0x06, 0x07, 0x00};
    std::thread feed([&] {
        for (uchar b : wire) {
            ASSERT_EQ(write(master, &b, 1), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    Probe().StartTimeout(5000);
    EXPECT_EQ(Probe().Receive(), COMMS_OK);
    feed.join();
    EXPECT_EQ(Probe().Received(), (Bytes{0x16, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Framing, MissingPaddingTimesOutWithTheDataKept) {
    Put({0x81, 0x12});
    Probe().StartTimeout(100);
    EXPECT_EQ(Probe().Receive(), COMMS_TIMEOUT);
    EXPECT_EQ(Probe().Received(), (Bytes{0x12}));
}

TEST_F(Framing, AReceiveAfterItsDeadlineHandlesOneByte) {
    Put({0x81, 0x12, 0x00, 0x00});
    Probe().StartTimeout(0);
    const DWORD due = GetTickCount();
    while (!TickPassed(due)) {
        WaitTickCount(due + 1);
    }
    EXPECT_EQ(Probe().Receive(), COMMS_TIMEOUT);
    EXPECT_EQ(Probe().ReceivePointer(), 0); // the header was taken, nothing stored
    // The next receive starts outside a block: the rest of the cut block is no header.
    Probe().StartTimeout(100);
    EXPECT_EQ(Probe().Receive(), COMMS_TIMEOUT);
    EXPECT_EQ(Probe().ReceivePointer(), 0);
}

TEST_F(Framing, MessagesQueuedBackToBackAreReceivedOneAtATime) {
    Put({0x81, 0x11, 0x00, 0x00, 0x83, 0xCC, 0x08, 0x07, 0x81, 0x13, 0x00, 0x00});
    Probe().StartTimeout(1000);
    ASSERT_EQ(Probe().Receive(), COMMS_OK);
    EXPECT_EQ(Probe().Received(), (Bytes{0x11}));
    ASSERT_EQ(Probe().Receive(), COMMS_OK);
    EXPECT_EQ(Probe().Received(), (Bytes{0xCC, 0x08, 0x07}));
    ASSERT_EQ(Probe().Receive(), COMMS_OK);
    EXPECT_EQ(Probe().Received(), (Bytes{0x13}));
}

TEST_F(Framing, WhatWaitsUnreadWhenARequestGoesOutCannotAnswerIt) {
    // Left over from earlier requests: a whole "not ready", and the header of the last block
    // of a message whose data bytes come only after the request went out. Read from there, they
    // would be a "not ready" of their own: 0x81 0x13 0x00.
    Put({0x81, 0x13, 0x00, 0x00, 0x83});
    EXPECT_EQ(Probe().Send({6}), COMMS_OK);
    EXPECT_EQ(Sent(5), (Bytes{0x81, 0x06, 0x00, 0x00}));
    Put({0x81, 0x13, 0x00});
    Put({0x81, 0x12, 0x00, 0x00});
    Probe().StartTimeout(1000);
    ASSERT_EQ(Probe().Receive(), COMMS_OK);
    EXPECT_EQ(Probe().Received(), (Bytes{0x12}));
}

TEST_F(Framing, AReceiveNeverTakesAMessageFromItsMiddle) {
    // A receive that ran out of time in the middle of a message: the next receive drops the
    // rest of that message, up to its last byte, and takes the one after it whole.
    Put({0x03, 0x15, 0x01, 0x02});
    Probe().StartTimeout(100);
    EXPECT_EQ(Probe().Receive(), COMMS_TIMEOUT);
    Put({0x81, 0x11, 0x00, 0x00, 0x81, 0x18, 0x00, 0x00});
    Probe().StartTimeout(1000);
    ASSERT_EQ(Probe().Receive(), COMMS_OK);
    EXPECT_EQ(Probe().Received(), (Bytes{0x18}));
}

TEST_F(Framing, AMessageBeyondTheBufferIsNeitherStoredPastItNorActedUpon) {
    // A "ready" reply of 2100 bytes: 700 blocks, then the last.
    Bytes wire = Blocks(700, 0x03, 0x12);
    wire.insert(wire.end(), {0x81, 0x12, 0x00, 0x00});
    std::thread feed([&] { Put(wire); });
    Probe().StartTimeout(5000);
    EXPECT_EQ(Probe().Receive(), COMMS_OK);
    feed.join();
    EXPECT_EQ(Probe().ReceivePointer(), 2024);
    Probe().ActOnReceived();
    EXPECT_EQ(Probe().OrvexOK(), 0);
    // The framing went on: the next message is whole.
    Put({0x81, 0x12, 0x00, 0x00});
    ASSERT_EQ(Probe().Receive(), COMMS_OK);
    Probe().ActOnReceived();
    EXPECT_EQ(Probe().OrvexOK(), 1);
}

TEST_F(Framing, TheEepromWaitTakesAConfirmationThatIsAlreadyWaiting) {
    // Read literally, the wait's first attempt ran under a deadline already passed, took the
    // header alone, and the confirmation was lost.
    Put({0x81, 0x14, 0x00, 0x00, 0x81, 0x19, 0x00, 0x00});
    ORVEX_COMMS wait(serial.get(), 1);
    const DWORD start = GetTickCount();
    EXPECT_EQ(wait.CheckForEEPROMReady(), 1);
    EXPECT_LT(GetTickCount() - start, 1000u);
    UI_WINDOW_OBJECT::windowManager->Subtract(&wait);
}

TEST_F(Framing, AHangUpIsShownOnceAndTheReceiveSleepsToItsDeadline) {
    ErrorRecorder errors;
    UI_WINDOW_OBJECT::errorSystem = &errors;
    close(keep);
    keep = open("/dev/null", O_RDONLY);
    close(master);
    master = open("/dev/null", O_RDONLY);
    for (int i = 0; i < 3; ++i) {
        Probe().StartTimeout(100);
        const DWORD deadline = GetTickCount() + 100;
        EXPECT_EQ(Probe().Receive(), COMMS_TIMEOUT);
        EXPECT_TRUE(TickPassed(deadline - 1));
        EXPECT_EQ(Probe().Send({2, 2, 0}), COMMS_SEND_FAILED);
    }
    EXPECT_EQ(errors.shown.size(), 1u);
    UI_WINDOW_OBJECT::errorSystem = nullptr;
}

} // namespace
