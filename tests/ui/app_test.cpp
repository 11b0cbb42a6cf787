// The application entry: single instance, required data files, the loop's end; and a real
// window under Xvfb. Each case runs the probe program as a child process.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Result of one probe run: its exit code (see Finish) and everything it wrote to standard output.
struct Outcome {
    int code = -1;
    std::string out;
};

struct Child {
    pid_t pid = -1;
    int outFd = -1;
};

// Starts the probe in `dir` with `env` added to a clean environment; standard output to a pipe.
Child Start(const std::vector<std::string>& args, const fs::path& dir,
            const std::vector<std::string>& env) {
    // If the pipe cannot be made, the returned Child keeps pid and outFd at -1.
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        // Both pipe ends are closed once standard output points at the write end. The parent
        // closes its own write end too, so the reader sees end of file when the child exits.
        dup2(pipeFd[1], 1);
        close(pipeFd[0]);
        close(pipeFd[1]);
        if (chdir(dir.c_str()) != 0)
            _exit(120);
        std::vector<std::string> all = env;
        // Only these variables pass from the test's environment, and only when the case did not
        // set them itself. Everything else the child sees comes from `env`.
        for (const char* keep : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "HOME"}) {
            const char* v = std::getenv(keep);
            bool given = false;
            for (const auto& e : env)
                given = given || e.rfind(std::string(keep) + "=", 0) == 0;
            if (v && !given)
                all.push_back(std::string(keep) + "=" + v);
        }
        std::vector<char*> envp, argv;
        for (auto& e : all)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string probe = PROBE_PATH;
        argv.push_back(probe.data());
        // execve needs non-const char pointers, so the arguments are copied into strings the child
        // owns.
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execve(probe.c_str(), argv.data(), envp.data());
        _exit(121);
    }
    close(pipeFd[1]);
    return {pid, pipeFd[0]};
}

Outcome Finish(Child child) {
    Outcome run;
    char buf[512];
    ssize_t n;
    // Reads until the child closes standard output, so this blocks until the probe exits or closes
    // it.
    while ((n = read(child.outFd, buf, sizeof buf)) > 0)
        run.out.append(buf, static_cast<size_t>(n));
    close(child.outFd);
    int status = 0;
    waitpid(child.pid, &status, 0);
    // A signal death maps to 128 plus the signal number, as shells report it. SIGKILL (9) gives
    // 137.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

struct App : ::testing::Test {
    fs::path dir;
    std::vector<std::string> env;
    void SetUp() override {
        // The pid and test name make the directory distinct across test programs run side by side.
        dir = fs::temp_directory_path() /
              ("pbxdesk_app_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "run");
        // XDG_RUNTIME_DIR must be accessible to its owner only, as the XDG base directory
        // specification requires.
        fs::permissions(dir / "run", fs::perms::owner_all);
        // Own lock directory; data files only where a case puts them.
        env = {"XDG_RUNTIME_DIR=" + (dir / "run").string(), "QT_QPA_PLATFORM=offscreen",
               "PBXDESK_NO_BUILD_DATA=1", "PBXDESK_TEST_DOUBLES=1", "PATH=/usr/bin:/bin"};
    }
    void TearDown() override { fs::remove_all(dir); }
    void CopyData(const char* name) {
        // copy_file throws if the target already exists, so a case may copy each name only once.
        fs::path from = std::string(name) == "ui_test.dat" ? fs::path(TEST_DATA)
                                                           : fs::path(GUI_DATA_DIR) / name;
        fs::copy_file(from, dir / name);
    }
    Outcome Probe(const std::vector<std::string>& args) { return Finish(Start(args, dir, env)); }
};

TEST_F(App, ASecondCopyEndsWithOneBeforeAnyWindow) {
    fs::path ready = dir / "ready", stop = dir / "stop";
    Child first = Start({"hold", ready.string(), stop.string()}, dir, env);
    // Waits up to 1000 × 10 ms = 10 s for the holding copy to create the ready file.
    for (int i = 0; i < 1000 && !fs::exists(ready); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(ready));
    Outcome second = Probe({"loop"});
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.out, ""); // Main never ran
    // Creating the stop file lets the holding copy end. Its exit code 0 is checked before a new
    // copy is started.
    std::ofstream(stop) << "stop\n";
    EXPECT_EQ(Finish(first).code, 0);
    // Once the first has gone, a new copy starts.
    CopyData("ui_test.dat");
    EXPECT_EQ(Probe({"loop"}).code, 7);
}

TEST_F(App, MissingServiceFilesEndWith255) {
    // PBXDESK_NO_BUILD_DATA is set, so the probe finds no file unless the case copies it into the
    // directory. Each probe argument needs its own file.
    Outcome noServices = Probe({"servic"});
    EXPECT_EQ(noServices.code, 255);
    CopyData("p_servic.znc");
    EXPECT_EQ(Probe({"servic"}).code, 0);
    EXPECT_EQ(Probe({"direct"}).code, 255);
    CopyData("p_direct.znc");
    EXPECT_EQ(Probe({"direct"}).code, 0);
}

TEST_F(App, AMissingGuiDataFileEndsWith255) {
    EXPECT_EQ(Probe({"conf"}).code, 255);
    CopyData("p_conf.dat");
    EXPECT_EQ(Probe({"conf"}).code, 0);
}

TEST_F(App, DataFilesAreFoundThroughZincPath) {
    fs::create_directories(dir / "data");
    fs::copy_file(fs::path(GUI_DATA_DIR) / "p_servic.znc", dir / "data" / "p_servic.znc");
    // The search path is colon-separated. The missing first entry is passed over and the file is
    // found in the second.
    env.push_back("ZINC_PATH=/nonexistent:" + (dir / "data").string());
    EXPECT_EQ(Probe({"servic"}).code, 0);
}

TEST_F(App, TheLoopEndsWhenTheLastAddedWindowCloses) {
    CopyData("ui_test.dat");
    Outcome run = Probe({"loop"});
    EXPECT_EQ(run.code, 7); // Main's result is the exit code
    EXPECT_EQ(run.out, "LOOKUP deleted\nFRONT deleted\nloop ended: no window left\n");
}

// A real window on a display of its own: shown, painted, grabbed from the screen.
TEST_F(App, RealWindowUnderXvfbIsPainted) {
    // Skipped, not failed, where there is no Xvfb.
    const char* xvfb = "/usr/bin/Xvfb";
    if (access(xvfb, X_OK) != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    CopyData("ui_test.dat");
    int displayPipe[2];
    ASSERT_EQ(pipe(displayPipe), 0);
    pid_t server = fork();
    if (server == 0) {
        close(displayPipe[0]);
        std::string fd = std::to_string(displayPipe[1]);
        // With -displayfd, Xvfb picks a free display number and writes it, ending in a newline, to
        // the given descriptor.
        execl(xvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(121);
    }
    close(displayPipe[1]);
    // The destructor runs on every way out of the test, failing ASSERTs included, since they
    // return from the test body.
    struct Stop { // the server goes whatever the outcome
        pid_t pid;
        ~Stop() {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    } stop{server};
    std::string display;
    char c;
    // If Xvfb dies before writing, the pipe reaches end of file and `display` stays empty.
    while (read(displayPipe[0], &c, 1) == 1 && c != '\n')
        display.push_back(c);
    close(displayPipe[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    env.push_back("DISPLAY=:" + display);
    // libxkbcommon-x11 calls strndup on key names that are not terminated, which is allowed;
    // the sanitizer's strict string checks would take it for an overflow.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
        std::string options = asan;
        // Replaces every occurrence. 22 is the length of "strict_string_checks=1". The options
        // given here take the place of the inherited ones in Start.
        for (size_t at; (at = options.find("strict_string_checks=1")) != std::string::npos;)
            options.replace(at, 22, "strict_string_checks=0");
        env.push_back("ASAN_OPTIONS=" + options);
    }
    // Index 1 is the QT_QPA_PLATFORM entry, second in SetUp's list. Reordering that list breaks
    // this line.
    env[1] = "QT_QPA_PLATFORM=xcb";
    fs::path png = fs::path(PNG_DIR) / "setup_window.png";
    // Removing any earlier grab keeps a stale file from passing the checks below.
    fs::remove(png);
    Outcome run = Probe({"grab", png.string()});
    ASSERT_EQ(run.code, 0) << run.out;

    QImage shot(QString::fromStdString(png.string()));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 100);
    std::set<QRgb> colours;
    // Samples every second pixel both ways. More than 8 distinct colours is taken as a painted
    // window rather than a blank one.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 8u) << "the grab is blank";
}
} // namespace
