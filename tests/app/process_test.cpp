// The whole program as a process: started against the simulated telephone system with the test
// doubles answering, it reads the telephone system and ends with exit code 0 and a settings file
// of full length; a second copy started meanwhile ends at once with exit code 1.
#include "conf.h"
#include "pbxsim.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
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

// How a copy of the program is started as a user without privileges would start it.
struct Limits {
    bool dropRoot = false;           // run as "nobody" when this process is root
    rlim_t fileSize = RLIM_INFINITY; // the file-size limit (ulimit -f)
    int errorOutput = -1;            // where its standard error goes (the boxes of the doubles)
};
constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;
constexpr int COULD_NOT_DROP = 97;

// As Start, with `limits` applied in the child: only system calls between fork and exec.
pid_t StartLimited(const ScratchDir& dir, const Limits& limits, const char* program,
                   const char* argument) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path.c_str()) != 0)
            ::_exit(99);
        if (limits.errorOutput >= 0)
            ::dup2(limits.errorOutput, 2);
        // A size limit ends a program by SIGXFSZ unless the program prevents it itself.
        struct sigaction dfl = {};
        dfl.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &dfl, nullptr);
        const struct rlimit size = {limits.fileSize, limits.fileSize};
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
            ::_exit(COULD_NOT_DROP);
        if (limits.dropRoot && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(NOGROUP) != 0 || ::setuid(NOBODY) != 0))
            ::_exit(COULD_NOT_DROP);
        ::execl(program, "pbxdesk", argument, static_cast<char*>(nullptr));
        ::_exit(98);
    }
    return pid;
}

// The first line of message n of "MSGError", from the sources of the GUI data file.
std::string MessageStart(int n) {
    std::ifstream in(PBXDESK_SOURCE_DIR "/p_conf/messages/MSGError.txt");
    const std::string number = std::to_string(n) + " ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(number, 0) == 0)
            return line.substr(number.size(), line.find("\\n") - number.size());
    return "?";
}

// Standard error of a copy of the program, kept in a file of its own scratch directory.
struct ErrorOutput {
    ScratchDir dir;
    int fd = ::open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ~ErrorOutput() { ::close(fd); }
    std::string Text() {
        const auto bytes = ReadBytes(dir / "stderr");
        return std::string(bytes.begin(), bytes.end());
    }
};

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

// A user who may not write a file cannot have it replaced: File, Save onto a write-protected
// configuration file writes nothing and says so (message 34), and the write-protected settings
// file stays as it is at the end of the run, although the directory would allow a rename.
// Run as a user without privileges: as root, the copy gives them up first.
TEST(Program, FilesTheUserMayNotWriteAreLeftAlone) {
    ScratchDir dir;
    const bool root = ::geteuid() == 0;
    if (root)
        ::chmod(dir.path.c_str(), 0777);
    uchar encrypted[SCRAMBLED_SIZE] = {};
    ScramblePassword("", encrypted, 1);
    ASSERT_TRUE(CreateSettingsFile((dir / "default.cfg").c_str(), encrypted));
    WriteBytes(dir / "protected.kfg", {'o', 'l', 'd'});
    for (const char* name : {"default.cfg", "protected.kfg"})
        ::chmod((dir / name).c_str(), 0444);
    struct stat before[2];
    ::stat((dir / "default.cfg").c_str(), &before[0]);
    ::stat((dir / "protected.kfg").c_str(), &before[1]);

    pbxsim::Simulator sim;
    Environment(dir, sim.path(), "cancel"); // no read at the start
    ::setenv("PBXDESK_TEST_FILES", (dir / "protected.kfg").c_str(), 1);
    ErrorOutput output;
    Limits limits;
    limits.dropRoot = true;
    limits.errorOutput = output.fd;
    const int code = ExitCode(StartLimited(dir, limits, PROGRAM_ONCE, "save"));
    ::unsetenv("PBXDESK_TEST_FILES");
    if (code == COULD_NOT_DROP)
        GTEST_SKIP() << "could not give up root privileges in the child";
    EXPECT_EQ(code, 0) << output.Text();
    EXPECT_NE(output.Text().find(MessageStart(34)), std::string::npos) << output.Text();
    struct stat after[2];
    ::stat((dir / "default.cfg").c_str(), &after[0]);
    ::stat((dir / "protected.kfg").c_str(), &after[1]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(after[i].st_ino, before[i].st_ino) << "replaced: " << i;
        EXPECT_EQ(after[i].st_uid, before[i].st_uid) << i;
        EXPECT_EQ(after[i].st_size, before[i].st_size) << i;
    }
    for (const std::string& name : Entries(dir.path))
        EXPECT_TRUE(name == "default.cfg" || name == "protected.kfg" ||
                    name.find("lock") != name.npos)
            << "left behind: " << name;
}

// Under a file-size limit (ulimit -f) a save fails like one to a full disk: the program goes
// on (no SIGXFSZ), says so with message 34, keeps the old file and leaves no temporary file.
TEST(Program, ASaveBeyondTheFileSizeLimitFailsLikeAFullDisk) {
    ScratchDir dir;
    uchar encrypted[SCRAMBLED_SIZE] = {};
    ScramblePassword("", encrypted, 1);
    ASSERT_TRUE(CreateSettingsFile((dir / "default.cfg").c_str(), encrypted));
    WriteBytes(dir / "limited.kfg", {'o', 'l', 'd'});

    pbxsim::Simulator sim;
    Environment(dir, sim.path(), "cancel");
    ::setenv("PBXDESK_TEST_FILES", (dir / "limited.kfg").c_str(), 1);
    ErrorOutput output;
    Limits limits;
    limits.fileSize = 4096; // less than a configuration file (6586) and the settings (4369)
    limits.errorOutput = output.fd;
    int status = 0;
    const pid_t pid = StartLimited(dir, limits, PROGRAM_ONCE, "save");
    ::waitpid(pid, &status, 0);
    ::unsetenv("PBXDESK_TEST_FILES");
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << output.Text();
    EXPECT_NE(output.Text().find(MessageStart(34)), std::string::npos) << output.Text();
    EXPECT_EQ(ReadBytes(dir / "limited.kfg"), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_EQ(ReadBytes(dir / "default.cfg").size(), 22u); // its write at exit failed as well
    for (const std::string& name : Entries(dir.path))
        EXPECT_TRUE(name == "default.cfg" || name == "limited.kfg" ||
                    name.find("lock") != name.npos)
            << "left behind: " << name;
}

} // namespace
