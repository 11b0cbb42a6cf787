// The binary file object: its three modes, block counts, text writes, and writers that replace
// their target only on commit.
#include "file/zil_file.h"
#include "scratch.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class ZilFile : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string Path(const char* name) { return dir / name; }
    bool Exists(const char* name) { return std::filesystem::exists(dir.path / name); }
    std::vector<std::string> Files() { return Entries(dir.path); }
};

struct OpenCase {
    const char* name;
    ZIL_FILE::MODE mode;
    bool targetExists;
    bool opens;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class Opening : public ZilFile, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(Opening, OpensOnlyWhereTheModeAllows) {
    const OpenCase& c = GetParam();
    if (c.targetExists)
        WriteBytes(Path("f"), B("old"));
    ZIL_FILE file(Path("f").c_str(), c.mode);
    EXPECT_EQ(file.IsOpen(), c.opens);
    if (!c.opens) {
        EXPECT_NE(file.Error(), 0);
    }
    EXPECT_EQ(Exists("f"), c.targetExists) << "opening alone creates nothing";
}

const OpenCase openCases[] = {
    {"ReadOnlyExisting", ZIL_FILE::READ_ONLY, true, true},
    {"ReadOnlyMissing", ZIL_FILE::READ_ONLY, false, false},
    {"CreateExisting", ZIL_FILE::READ_WRITE_CREATE, true, true},
    {"CreateMissing", ZIL_FILE::READ_WRITE_CREATE, false, true},
    {"ExistingExisting", ZIL_FILE::READ_WRITE_EXISTING, true, true},
    {"ExistingMissing", ZIL_FILE::READ_WRITE_EXISTING, false, false},
};

INSTANTIATE_TEST_SUITE_P(Modes, Opening, ::testing::ValuesIn(openCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZilFile, ReadCountsWholeBlocks) {
    WriteBytes(Path("f"), B("0123456789"));
    ZIL_FILE file(Path("f").c_str(), ZIL_FILE::READ_ONLY);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4, 3), 2u) << "10 bytes hold two blocks of 4";
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(file.Read(buffer, 1, 1), 0u) << "at the end";
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.Read(buffer, 1, 1), 0u) << "after close";
}

TEST_F(ZilFile, ReaderWritesNothing) {
    WriteBytes(Path("f"), B("keep"));
    ZIL_FILE file(Path("f").c_str(), ZIL_FILE::READ_ONLY);
    EXPECT_EQ(file.Write("more"), 0u);
    EXPECT_EQ(file.Write("xy", 2, 1), 0u);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadBytes(Path("f")), B("keep"));
}

TEST_F(ZilFile, CreateEmptiesAndWritesExactBytesOnCommit) {
    WriteBytes(Path("f"), B("a much longer old content"));
    ZIL_FILE file(Path("f").c_str(), ZIL_FILE::READ_WRITE_CREATE);
    EXPECT_EQ(file.Write("Line 1\r\n"), 8u);
    unsigned char raw[3] = {0, 0xFF, 7};
    EXPECT_EQ(file.Write(raw, 3, 1), 1u);
    EXPECT_EQ(file.Write(""), 0u);
    EXPECT_EQ(ReadBytes(Path("f")), B("a much longer old content")) << "not before the commit";
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadBytes(Path("f")), (Bytes{'L', 'i', 'n', 'e', ' ', '1', '\r', '\n', 0, 0xFF, 7}));
    EXPECT_FALSE(file.Close()) << "only once";
    EXPECT_EQ(Files(), std::vector<std::string>{"f"});
}

// The settings file is rewritten in place from its start: what lies beyond the bytes written
// stays, and a failure anywhere leaves the old file.
TEST_F(ZilFile, ExistingKeepsTheRestOfTheFile) {
    WriteBytes(Path("f"), B("abcdefgh"));
    {
        ZIL_FILE file(Path("f").c_str(), ZIL_FILE::READ_WRITE_EXISTING);
        EXPECT_EQ(file.Write("XY"), 2u);
        char rest[3] = {};
        EXPECT_EQ(file.Read(rest, 2, 1), 1u) << "read-write: the old bytes behind";
        EXPECT_EQ(std::string(rest), "cd");
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadBytes(Path("f")), B("XYcdefgh"));
    {
        ZIL_FILE file(Path("f").c_str(), ZIL_FILE::READ_WRITE_EXISTING);
        EXPECT_EQ(file.Write("0123456789"), 10u);
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadBytes(Path("f")), B("0123456789")) << "grows when written past its end";
}

TEST_F(ZilFile, WriterDeletedWithoutCommitDiscardsItsWork) {
    WriteBytes(Path("f"), B("old"));
    for (ZIL_FILE::MODE mode : {ZIL_FILE::READ_WRITE_CREATE, ZIL_FILE::READ_WRITE_EXISTING}) {
        ZIL_FILE file(Path("f").c_str(), mode);
        EXPECT_EQ(file.Write("new"), 3u);
    }
    {
        ZIL_FILE file(Path("new").c_str(), ZIL_FILE::READ_WRITE_CREATE);
        EXPECT_EQ(file.Write("new"), 3u);
    }
    EXPECT_EQ(ReadBytes(Path("f")), B("old"));
    EXPECT_EQ(Files(), std::vector<std::string>{"f"}) << "no new file, no work file";
}

TEST_F(ZilFile, ReplacementKeepsPermissionsAndSymbolicLinks) {
    WriteBytes(Path("real"), B("old"));
    ::chmod(Path("real").c_str(), 0640);
    std::filesystem::create_symlink("real", dir.path / "link");
    ZIL_FILE file(Path("link").c_str(), ZIL_FILE::READ_WRITE_CREATE);
    EXPECT_EQ(file.Write("new"), 3u);
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "link"));
    EXPECT_EQ(ReadBytes(Path("real")), B("new"));
    struct stat st;
    ASSERT_EQ(::stat(Path("real").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A name may use all 255 bytes a directory entry can hold; the temporary file must not need
// more. One byte more is no name at all and is refused before anything is created.
TEST_F(ZilFile, ALongestNameIsSavedAndReplaced) {
    const std::string longest(255, 'n');
    for (ZIL_FILE::MODE mode : {ZIL_FILE::READ_WRITE_CREATE, ZIL_FILE::READ_WRITE_EXISTING}) {
        if (mode == ZIL_FILE::READ_WRITE_CREATE)
            std::filesystem::remove(dir.path / longest); // created new
        else
            WriteBytes(Path(longest.c_str()), B("old content"));
        ZIL_FILE file(Path(longest.c_str()).c_str(), mode);
        ASSERT_TRUE(file.IsOpen()) << std::strerror(file.Error());
        EXPECT_EQ(file.Write("new"), 3u);
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(ReadBytes(Path(longest.c_str())),
                  B(mode == ZIL_FILE::READ_WRITE_CREATE ? "new" : "new content"));
        EXPECT_EQ(Files(), std::vector<std::string>{longest});
    }
    ZIL_FILE tooLong(Path((longest + "n").c_str()).c_str(), ZIL_FILE::READ_WRITE_CREATE);
    EXPECT_FALSE(tooLong.IsOpen());
    EXPECT_EQ(tooLong.Error(), ENAMETOOLONG);
    EXPECT_EQ(Files(), std::vector<std::string>{longest});
}

TEST_F(ZilFile, ADirectoryDoesNotOpen) {
    std::filesystem::create_directory(dir.path / "d");
    for (ZIL_FILE::MODE mode : {ZIL_FILE::READ_WRITE_CREATE, ZIL_FILE::READ_WRITE_EXISTING}) {
        ZIL_FILE file(Path("d").c_str(), mode);
        EXPECT_FALSE(file.IsOpen());
    }
    ZIL_FILE reader(Path("d").c_str(), ZIL_FILE::READ_ONLY);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "d"));
}

// A write the system refuses (here: the file-size limit) is remembered, and the commit then
// refuses too, leaving the old file.
TEST_F(ZilFile, FailedWriteMakesTheCommitFail) {
    WriteBytes(Path("f"), B("old"));
    std::string path = Path("f");
    pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ZIL_FILE file(path.c_str(), ZIL_FILE::READ_WRITE_CREATE);
        std::string block(150, 'x');
        size_t written = file.Write(block.data(), block.size(), 1);
        size_t after = file.Write("y");
        bool closed = file.Close();
        ::_exit((written == 0 ? 1 : 0) | (after == 0 ? 2 : 0) | (closed ? 0 : 4) |
                (file.Error() == EFBIG ? 8 : 0));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 15);
    EXPECT_EQ(ReadBytes(Path("f")), B("old"));
    EXPECT_EQ(Files(), std::vector<std::string>{"f"});
}

// Runs `body` in a child process (this test program has one thread, so a fork is safe) that
// ends after `seconds` at the latest; answers its exit code, or 128 + the signal that ended it.
template <typename Body> int InChild(Body body, unsigned seconds = 10) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Anything but a regular file is refused at once: a named pipe without a writer, a terminal,
// a device. Opening one of them plainly would block or read without end.
TEST_F(ZilFile, OnlyARegularFileIsRead) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    int master = -1;
    int slave = -1;
    char terminal[128];
    ASSERT_EQ(::openpty(&master, &slave, terminal, nullptr, nullptr), 0);
    for (std::string path : {Path("pipe"), std::string(terminal), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        const int code = InChild([&] {
            ZIL_FILE reader(path.c_str(), ZIL_FILE::READ_ONLY);
            char buffer[8];
            if (reader.IsOpen() || reader.Error() == 0 || reader.Read(buffer, 1, 1) != 0)
                return 1;
            // Nor is such a file the source of a writer's copy.
            ZIL_FILE writer(path.c_str(), ZIL_FILE::READ_WRITE_EXISTING);
            return writer.IsOpen() ? 2 : 0;
        });
        EXPECT_EQ(code, 0) << (code == 128 + SIGALRM ? "blocked" : "opened");
    }
    ::close(master);
    ::close(slave);
    EXPECT_EQ(Files(), std::vector<std::string>{"pipe"});
}

// Under a file-size limit a save fails like one on a full disk: no signal ends the program,
// the old file stays, no temporary file is left.
TEST_F(ZilFile, AFileSizeLimitFailsTheSaveWithoutEndingTheProgram) {
    const Bytes old(300, 'o');
    WriteBytes(Path("f"), old);
    for (ZIL_FILE::MODE mode : {ZIL_FILE::READ_WRITE_CREATE, ZIL_FILE::READ_WRITE_EXISTING}) {
        const std::string path = Path("f");
        const int code = InChild([&] {
            std::signal(SIGXFSZ, SIG_DFL); // as a program starts
            struct rlimit limit = {100, 100};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ZIL_FILE file(path.c_str(), mode);
            const std::string block(150, 'x');
            file.Write(block.data(), block.size(), 1);
            return file.Close() ? 1 : (file.Error() == EFBIG ? 0 : 2);
        });
        EXPECT_EQ(code, 0) << (code == 128 + SIGXFSZ ? "ended by SIGXFSZ" : "");
        EXPECT_EQ(ReadBytes(Path("f")), old);
        EXPECT_EQ(Files(), std::vector<std::string>{"f"});
    }
}

// A file the user may not write is not replaced, although the directory would allow the
// rename: a write-protected file of the user's own, and another user's file. Run as an
// unprivileged user; as root the child gives up its privileges first.
TEST_F(ZilFile, AFileThePlainOpenWouldRefuseIsNotReplaced) {
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    const gid_t nogroup = 65534;
    // The directory lets the user create the temporary file and rename it.
    ::chmod(dir.path.c_str(), 0777);
    WriteBytes(Path("mine"), B("old"));
    ::chmod(Path("mine").c_str(), 0444);
    if (root) {
        ::chown(Path("mine").c_str(), nobody, nogroup);
        WriteBytes(Path("theirs"), B("old"));
        ::chmod(Path("theirs").c_str(), 0644);
    }
    for (const char* name : {"mine", "theirs"}) {
        if (!root && std::string(name) == "theirs")
            continue; // no other user's file to be had without privileges
        SCOPED_TRACE(name);
        struct stat before;
        ASSERT_EQ(::stat(Path(name).c_str(), &before), 0);
        const std::string path = Path(name);
        for (ZIL_FILE::MODE mode : {ZIL_FILE::READ_WRITE_CREATE, ZIL_FILE::READ_WRITE_EXISTING}) {
            const int code = InChild([&] {
                if (root && (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 ||
                             ::setuid(nobody) != 0))
                    return 77;
                ZIL_FILE file(path.c_str(), mode);
                const bool opened = file.IsOpen();
                file.Write("new");
                const bool committed = file.Close();
                return opened || committed ? 1 : (file.Error() == EACCES ? 0 : 2);
            });
            if (code == 77)
                GTEST_SKIP() << "could not give up root privileges in the child";
            EXPECT_EQ(code, 0);
        }
        struct stat after;
        ASSERT_EQ(::stat(Path(name).c_str(), &after), 0);
        EXPECT_EQ(ReadBytes(Path(name)), B("old"));
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
    }
    EXPECT_EQ(Files().size(), root ? 2u : 1u) << "no temporary file left";
}

} // namespace
