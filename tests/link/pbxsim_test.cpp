// The simulated telephone system on the wire, driven through the serial calls with the framing
// written out here: its replies, its exact-conversation mode and its faults.
#include "comm/comm.h"
#include "pbxsim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Each test brings up a simulator (or, in the last test, a separate simulator program) and reaches
// it as COM4 through the serial calls, writing framed requests and reading the replies against a
// tick deadline.
class Wire : public ::testing::Test {
protected:
    // The simulator must exist before OpenComm, because the environment variable that names COM4
    // carries its path; tests call this themselves so they can pass options.
    void open(pbxsim::Options options = {}) {
        sim = std::make_unique<pbxsim::Simulator>(options);
        setenv("PBXDESK_COM4", sim->path().c_str(), 1);
        id = OpenComm("COM4", 1024, 128);
        ASSERT_GE(id, 0);
    }
    void TearDown() override {
        // The last test opens COM4 without calling open, so the close depends only on a valid id.
        if (id >= 0) {
            CloseComm(id);
        }
        unsetenv("PBXDESK_COM4");
    }
    void put(const Bytes& wire) {
        // One byte per WriteComm call; a short write fails the test at that byte.
        for (unsigned char b : wire) {
            ASSERT_EQ(WriteComm(id, &b, 1), 1);
        }
    }
    // Reads `n` wire bytes or what came until the deadline.
    Bytes take(size_t n, DWORD ms = 1000) {
        Bytes got;
        const DWORD deadline = GetTickCount() + ms;
        // Stops at `n` bytes or at the deadline; when no byte is ready, it waits on WaitCommInput
        // under the same deadline before trying again.
        while (got.size() < n && !TickPassed(deadline)) {
            unsigned char b;
            if (ReadComm(id, &b, 1) == 1) {
                got.push_back(b);
            } else {
                WaitCommInput(id, deadline);
            }
        }
        return got;
    }

    std::unique_ptr<pbxsim::Simulator> sim;
    int id = -1;
};

TEST_F(Wire, AnswersTheStatusPollAndTheBaseRead) {
    open();
    // Header 0x83 marks a last block of three data bytes; the reply's 0x81 marks a last block
    // holding one byte, 0x12.
    put({0x83, 0x02, 0x02, 0x00});
    EXPECT_EQ(take(4), (Bytes{0x81, 0x12, 0x00, 0x00}));
    put({0x81, 0x0A, 0x00, 0x00});
    // 156 bytes are 39 blocks: 38 headed 0x03 and a final one headed 0x83, so 117 record bytes.
    const Bytes base = take(156);
    ASSERT_EQ(base.size(), 156u);
    for (size_t b = 0; b < 38; ++b) {
        EXPECT_EQ(base[4 * b], 0x03);
    }
    EXPECT_EQ(base[152], 0x83);
    EXPECT_EQ(base[1], 0x17);
    EXPECT_EQ(base[6], 2); // version 2.13: record bytes 3 and 4 in the second block
    EXPECT_EQ(base[7], 13);
    // A 50 ms read that gets nothing shows no byte follows the record.
    EXPECT_EQ(take(1, 50).size(), 0u);
    EXPECT_TRUE(sim->problems().empty());
}

TEST_F(Wire, CtiItemsAreReportedAndSet) {
    open();
    // The reply carries code 0x08 with item 7 and value 1, and the mode reads 1 afterwards.
    put({0x03, 0xCC, 0x05, 0x07, 0x82, 0x01, 0xFF, 0x00}); // day/night := night
    EXPECT_EQ(take(8), (Bytes{0x03, 0xCC, 0x08, 0x07, 0x82, 0x01, 0xFF, 0x00}));
    EXPECT_EQ(sim->mode(), 1);
    put({0x03, 0xCC, 0x06, 0x05, 0x81, 0xFF, 0x00, 0x00}); // alarm query
    EXPECT_EQ(take(8), (Bytes{0x03, 0xCC, 0x08, 0x05, 0x82, 0x00, 0xFF, 0x00}));
    EXPECT_TRUE(sim->problems().empty());
}

TEST_F(Wire, ExactConversationsCatchWrongBytesPaddingAndLeftovers) {
    open();
    // Two expectations: 0x0A answered with 0x14, then 0x06 with no reply; the request 0x08 with
    // padding 0x01 gives two problems and still uses up the second.
    sim->expect({0x0A}, {{0x14}});
    sim->expect({0x06});
    put({0x81, 0x0A, 0x00, 0x00});
    EXPECT_EQ(take(4), (Bytes{0x81, 0x14, 0x00, 0x00}));
    put({0x81, 0x08, 0x00, 0x01}); // wrong request, non-zero padding
    // The problem count is read only once the simulator has seen both requests.
    ASSERT_TRUE(sim->waitForRequests(2, 1000));
    EXPECT_EQ(sim->problems().size(), 2u);
    EXPECT_EQ(sim->pendingExpectations(), 0u);
    sim->expect({0x06});
    EXPECT_EQ(sim->pendingExpectations(), 1u);
}

TEST_F(Wire, AMessageAbandonedHalfWayIsForgotten) {
    open();
    put({0x03, 0x0A, 0x0A, 0x0A, 0x83, 0x02}); // cut off inside its second block
    // After the pause, the cut message's bytes are not joined to the next request: only 02 02 00
    // is recorded.
    WaitTickCount(GetTickCount() + 600);
    put({0x83, 0x02, 0x02, 0x00});
    EXPECT_EQ(take(4), (Bytes{0x81, 0x12, 0x00, 0x00}));
    EXPECT_EQ(sim->requests(), (std::vector<Bytes>{{0x02, 0x02, 0x00}}));
}

TEST_F(Wire, FaultsHitTheRepliesTheyName) {
    // Noise puts one 0x00 before the first reply; the not-ready setting makes that first status
    // answer 0x13.
    open({.noise = true});
    sim->setNotReady(1);
    sim->addFault({pbxsim::FaultKind::Lose, 0x15, 0, 1, 0});
    sim->addFault({pbxsim::FaultKind::Cut, 0x12, 0, 1, 2});
    put({0x83, 0x02, 0x02, 0x00});
    EXPECT_EQ(take(5), (Bytes{0x00, 0x81, 0x13, 0x00, 0x00})); // noise byte first
    put({0x81, 0x06, 0x00, 0x00});                             // charges: lost
    put({0x83, 0x02, 0x02, 0x00});                             // status: cut after 2 bytes
    // The cut status reply stops after its first two bytes, 0x81 and 0x12.
    EXPECT_EQ(take(8, 100), (Bytes{0x81, 0x12}));
    sim->addFault({pbxsim::FaultKind::HangUp, -1, 0, 1, 0});
    put({0x83, 0x02, 0x02, 0x00});
    unsigned char b;
    WaitCommInput(id, GetTickCount() + 2000);
    EXPECT_EQ(ReadComm(id, &b, 1), COMM_HANGUP);
}

TEST_F(Wire, HeldRepliesGoOutAroundTheAnswerOfALaterRequest) {
    open();
    sim->addFault({pbxsim::FaultKind::HeldBefore, 0x15, 0, 1, 2});
    sim->addFault({pbxsim::FaultKind::HeldAfter, 0x12, 0, 1, 1});
    put({0x81, 0x06, 0x00, 0x00}); // charges: held for two more requests
    put({0x83, 0x02, 0x02, 0x00}); // status: held until the next request is answered
    EXPECT_EQ(take(4, 200), Bytes{});
    put({0x81, 0x0A, 0x00, 0x00}); // base read: counters, the record, then the status
    // 184 bytes: six blocks of the held reply starting with 0x15, then the 39-block base record
    // starting with 0x17 at byte 25, then the status.
    const Bytes wire = take(6 * 4 + 39 * 4 + 4);
    ASSERT_EQ(wire.size(), 184u);
    EXPECT_EQ(wire[1], 0x15);
    EXPECT_EQ(wire[6 * 4 + 1], 0x17);
    EXPECT_EQ(Bytes(wire.end() - 4, wire.end()), (Bytes{0x81, 0x12, 0x00, 0x00}));
    EXPECT_EQ(take(4, 200), Bytes{});
}

TEST_F(Wire, TheSaveIsReportedAfterItsDelay) {
    open();
    sim->setSaveDelay(100);
    const DWORD start = GetTickCount();
    put({0x81, 0x0C, 0x00, 0x00});
    EXPECT_EQ(take(4, 2000), (Bytes{0x81, 0x19, 0x00, 0x00}));
    // The save reply 0x19 comes at least 100 ticks after the request.
    EXPECT_GE(GetTickCount() - start, 100u);
    EXPECT_EQ(sim->saves(), 1);
}

TEST_F(Wire, TheProgramPrintsItsLineAndAnswersOnIt) {
    int out[2];
    int in[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(in), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[1]);
        close(out[0]);
        execl(PBXSIM_PROGRAM, "pbxsim", "--stdin", "--not-ready", "1", static_cast<char*>(nullptr));
        // Only reached if execl fails; _exit skips the inherited stdio buffers and exit handlers.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    std::string line;
    char c = 0;
    // The program's first output line names its line.
    while (read(out[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    ASSERT_FALSE(line.empty());
    setenv("PBXDESK_COM4", line.c_str(), 1);
    id = OpenComm("COM4", 1024, 128);
    ASSERT_GE(id, 0);
    put({0x83, 0x02, 0x02, 0x00});
    EXPECT_EQ(take(4), (Bytes{0x81, 0x13, 0x00, 0x00}));
    put({0x83, 0x02, 0x02, 0x00});
    EXPECT_EQ(take(4), (Bytes{0x81, 0x12, 0x00, 0x00}));
    // With its input closed the program must exit with status 0.
    close(in[1]); // its standard input ends: it stops
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(out[0]);
}

} // namespace
