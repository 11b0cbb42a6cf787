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

// The process environment of both copies.
void Environment(const ScratchDir& dir, const std::string& line) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("PBXDESK_TEST_DOUBLES", "1", 1);
    ::setenv("PBXDESK_TEST_ANSWERS", "ok", 1); // read the telephone system at start-up
    ::setenv("PBXDESK_COM1", line.c_str(), 1);
    for (const char* port : {"PBXDESK_COM2", "PBXDESK_COM3", "PBXDESK_COM4"})
        ::setenv(port, (dir / "no-such-device").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1); // the instance lock lives here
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

    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        Environment(dir, sim.path());
        if (::chdir(dir.path.c_str()) != 0)
            ::_exit(99);
        static char name[] = "pbxdesk";
        static char* argv[] = {name, nullptr};
        // The user's last act, queued before the start: ending the program from the main
        // window. The queue is taken only once the event loop runs.
        const int code = UI_APPLICATION::Start(1, argv, _userTable, [](UI_APPLICATION& app) {
            app.eventManager->Put(UI_EVENT(L_EXIT));
            return app.Main();
        });
        ::_exit(code);
    }

    ASSERT_TRUE(sim.waitForRequests(1, 20000));
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        Environment(dir, sim.path());
        if (::chdir(dir.path.c_str()) != 0)
            ::_exit(99);
        ::execl(PBXDESK_PROGRAM, "pbxdesk", static_cast<char*>(nullptr));
        ::_exit(98);
    }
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
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Environment(dir, sim.path());
        ::setenv("PBXDESK_TEST_ANSWERS", "ok,cancel", 1); // the first-start notice, no read
        if (::chdir(dir.path.c_str()) != 0)
            ::_exit(99);
        static char name[] = "pbxdesk";
        static char* argv[] = {name, nullptr};
        // Closing the front window, the password window, is the first thing the loop does.
        const int code = UI_APPLICATION::Start(1, argv, _userTable, [](UI_APPLICATION& app) {
            app.eventManager->Put(UI_EVENT(S_CLOSE));
            return app.Main();
        });
        ::_exit(code);
    }
    EXPECT_EQ(ExitCode(pid), 0);
    EXPECT_EQ(ReadBytes(dir / "default.cfg").size(), 22u);
    EXPECT_TRUE(sim.requests().empty());
}

} // namespace
