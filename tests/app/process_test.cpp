// The whole program as a process: started against the simulated telephone system with the test
// doubles answering, it reads the telephone system and ends with exit code 0 and a settings file
// of full length; a second copy started meanwhile ends at once with exit code 1.
#include "conf.h"
#include "pbxsim.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The environment of the program's copies, set in this process before they are started.
void Environment(const ScratchDir& dir, const std::string& line, const char* answers) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("PBXDESK_TEST_DOUBLES", "1", 1);
    ::setenv("PBXDESK_TEST_ANSWERS", answers, 1);
    ::setenv("PBXDESK_COM1", line.c_str(), 1);
    for (const char* port : {"PBXDESK_COM2", "PBXDESK_COM3", "PBXDESK_COM4"})
        ::setenv(port, (dir / "no-such-device").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1); // the instance lock lives here
}

// Starts `program` in `dir`. Nothing but exec runs between fork and exec: this process has
// the simulated telephone system's thread.
pid_t Start(const ScratchDir& dir, const char* program, const char* argument = nullptr,
            const char* second = nullptr, const char* third = nullptr) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path.c_str()) != 0)
            ::_exit(99);
        ::execl(program, "pbxdesk", argument, second, third, static_cast<char*>(nullptr));
        ::_exit(98);
    }
    return pid;
}

bool HasRequest(pbxsim::Simulator& sim, int code) {
    for (const auto& r : sim.requests())
        if (!r.empty() && r[0] == code)
            return true;
    return false;
}

int ExitCode(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(Program, ReadsTheTelephoneSystemAndWritesItsSettingsAtTheEnd) {
    ScratchDir dir;
    {
        // A settings file without password, as a run ended at the first start leaves it.
        uchar encrypted[SCRAMBLED_SIZE] = {};
        ScramblePassword("", encrypted, 1);
        ASSERT_TRUE(CreateSettingsFile((dir / "default.cfg").c_str(), encrypted));
    }
    pbxsim::Simulator sim;
    // The first reply comes late, so the first copy is still starting when the second comes.
    sim.addFault({pbxsim::FaultKind::Late, -1, 0, 1, 1500});
    Environment(dir, sim.path(), "ok"); // read the telephone system at start-up

    const pid_t first = Start(dir, PROGRAM_ONCE, "exit");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(sim.waitForRequests(1, 60000));
    const pid_t second = Start(dir, PBXDESK_PROGRAM);
    ASSERT_GT(second, 0);
    EXPECT_EQ(ExitCode(second), 1);

    EXPECT_EQ(ExitCode(first), 0);
    EXPECT_EQ(ReadBytes(dir / "default.cfg").size(), 4369u);
    EXPECT_TRUE(HasRequest(sim, 10)); // base record
    EXPECT_TRUE(HasRequest(sim, 8));  // extension records
    EXPECT_TRUE(HasRequest(sim, 6));  // charge counters
}

// A first start asks for the first-start password; closing that window ends the run, and the
// settings file created at this start keeps its 22 bytes.
TEST(Program, ClosingThePasswordWindowEndsTheRunWithoutWritingTheSettings) {
    ScratchDir dir;
    pbxsim::Simulator sim;
    Environment(dir, sim.path(), "ok,cancel"); // the first-start notice; no read
    const pid_t pid = Start(dir, PROGRAM_ONCE, "close");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ExitCode(pid), 0);
    EXPECT_EQ(ReadBytes(dir / "default.cfg").size(), 22u);
    EXPECT_TRUE(sim.requests().empty());
}

// Port and password chosen in the preferences reach the settings file at the end of the run;
// at the next start the password is asked for and the link uses that port.
TEST(Program, PortAndPasswordFromThePreferencesHoldAtTheNextStart) {
    ScratchDir dir;
    {
        uchar encrypted[SCRAMBLED_SIZE] = {};
        ScramblePassword("", encrypted, 1);
        ASSERT_TRUE(CreateSettingsFile((dir / "default.cfg").c_str(), encrypted));
    }
    pbxsim::Simulator com1, com2;
    Environment(dir, com1.path(), "cancel"); // no read at start-up
    ::setenv("PBXDESK_COM2", com2.path().c_str(), 1);

    const pid_t first = Start(dir, PROGRAM_ONCE, "preferences", "2", "geheim");
    ASSERT_GT(first, 0);
    ASSERT_EQ(ExitCode(first), 0);
    uchar port = 0;
    uchar encrypted[SCRAMBLED_SIZE] = {};
    bool passwordRead = false;
    ORVEX_DATA data;
    ASSERT_EQ(ReadSettingsFile((dir / "default.cfg").c_str(), port, encrypted, passwordRead, data),
              SETTINGS_LOADED);
    char text[PASSWORD_CHARS + 1] = {};
    UnscramblePassword(encrypted, text);
    EXPECT_EQ(port, 2);
    EXPECT_STREQ(text, "geheim");

    // The next start reads the telephone system on COM2, then asks for the password; exit code
    // 3 would mean the password window never came.
    ::setenv("PBXDESK_TEST_ANSWERS", "ok", 1);
    const pid_t second = Start(dir, PROGRAM_ONCE, "password", "geheim");
    ASSERT_GT(second, 0);
    EXPECT_EQ(ExitCode(second), 0);
    EXPECT_TRUE(HasRequest(com2, 10)); // base record
    EXPECT_TRUE(com1.requests().empty());
}

} // namespace
