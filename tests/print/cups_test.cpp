// Printing to the default printer through a CUPS server of the test's own: its configuration in
// a temporary directory, a queue whose device is a file (a pass-through filter of the test's
// own hands the PostScript on unchanged), reached through CUPS_SERVER and stopped by its process
// id. Without a reachable server the job is not begun and the print dialog says so.
#include "conf.h"
#include "ui/ui_test.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Upper bound on how long the constructor waits for cupsd's socket to accept a connection;
// JOB_DEADLINE likewise bounds WaitForOutput's polling.
constexpr auto START_DEADLINE = std::chrono::seconds(20);
constexpr auto JOB_DEADLINE = std::chrono::seconds(20);
// SetUp skips every test when this file is absent, so the tests need no CUPS install to pass.
const char* const CUPSD = "/usr/sbin/cupsd";

// A file that is not there yet reads as an empty string, which WaitForOutput and Log rely on
// before cupsd has written anything.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Permissions are set after writing, so the file ends up with exactly `perms` whatever the umask
// allowed at creation; the filter script needs 0755 to be executable.
void Write(const fs::path& path, const std::string& text, fs::perms perms = fs::perms(0644)) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
}

// One cupsd with a default queue "pbxtest" that writes each job into `Output()`.
class PrivateCups {
public:
    // mkdtemp fills in the six X's of `pattern` in place and creates the directory; `dir` takes
    // the resulting name.
    PrivateCups() {
        std::string pattern = (fs::temp_directory_path() / "pbxdesk-cups-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        // Run as root, cupsd hands the job to its own user; that user writes the output here.
        fs::permissions(dir, fs::perms(0777));
        // Each of these subdirectories is named as a root in cups-files.conf below, so they must
        // exist before cupsd starts.
        for (const char* sub :
             {"spool", "cache", "state", "tmp", "ppd", "bin", "bin/filter", "out"})
            fs::create_directory(dir / sub);
        fs::permissions(dir / "out", fs::perms(0777));
        // ServerBin points into `dir`, so the system's backend, daemon and notifier programs are
        // linked in while bin/filter holds only the test's own pbxpass.
        for (const char* part : {"backend", "daemon", "notifier"})
            fs::create_symlink(fs::path("/usr/lib/cups") / part, dir / "bin" / part);
        const std::string d = dir.string();
        // cupsd listens only on the Unix socket in `dir`, with browsing and the web interface off
        // and every location and operation allowed without authentication.
        Write(dir / "cupsd.conf", "LogLevel debug\nListen " + Socket() +
                                      "\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                      "  </Limit>\n</Policy>\n");
        Write(dir / "cups-files.conf",
              "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nCacheDir " + d +
                  "/cache\nStateDir " + d + "/state\nTempDir " + d + "/tmp\nServerBin " + d +
                  "/bin\nDataDir /usr/share/cups\nErrorLog " + d + "/error_log\nAccessLog " + d +
                  "/access_log\nPageLog " + d + "/page_log\nFileDevice Yes\n");
        // The queue's device is `Output()`, so each job lands in dir/out/job.ps, a directory made
        // world-writable above for the user that cupsd runs jobs as.
        Write(dir / "printers.conf",
              "<DefaultPrinter pbxtest>\nInfo pbxdesk test queue\n"
              "DeviceURI file://" +
                  Output().string() +
                  "\nState Idle\nAccepting Yes\nShared No\n"
                  "</DefaultPrinter>\n",
              fs::perms(0600));
        // CUPS gives a filter the job file as its sixth argument or on standard input; either way
        // the bytes are copied out unchanged.
        Write(dir / "bin/filter/pbxpass",
              "#!/bin/sh\n# Hands the job on unchanged.\n"
              "if [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n",
              fs::perms(0755));
        // The cupsFilter line sends application/postscript through pbxpass at cost 0; A4 is 595 by
        // 842 points, the only page size offered.
        Write(dir / "ppd/pbxtest.ppd",
              "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
              "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
              "*PCFileName: \"PBXTEST.PPD\"\n*Manufacturer: \"pbxdesk\"\n"
              "*Product: \"(pbxdesk test queue)\"\n*ModelName: \"pbxdesk test queue\"\n"
              "*ShortNickName: \"pbxdesk test queue\"\n*NickName: \"pbxdesk test queue\"\n"
              "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
              "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
              "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
              "*cupsFilter: \"application/postscript 0 pbxpass\"\n"
              "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
              "*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
              "*DefaultImageableArea: A4\n*ImageableArea A4: \"0 0 595 842\"\n"
              "*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n");

        // The child sends its stdout and stderr to cupsd.out and runs cupsd in the foreground
        // (-f), so `pid` stays the daemon's own and can be signalled; if execl fails, _exit(127)
        // ends the child and Running turns false.
        pid = fork();
        if (pid == 0) {
            const std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf";
            const std::string log = d + "/cupsd.out";
            if (std::freopen(log.c_str(), "w", stdout))
                dup2(fileno(stdout), STDERR_FILENO);
            execl(CUPSD, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Waits in 20 ms steps until the socket accepts, the deadline passes, or the child has
        // exited, so a cupsd that dies at once does not cost the full 20 seconds.
        const auto deadline = std::chrono::steady_clock::now() + START_DEADLINE;
        while (!Accepting() && std::chrono::steady_clock::now() < deadline && Running())
            poll(nullptr, 0, 20);
        // One last check, so `ready` reflects the state when the loop ended even if that was at
        // the deadline.
        ready = Accepting();
    }
    // Terminates and reaps cupsd only when a fork succeeded, then removes the whole directory,
    // output included.
    ~PrivateCups() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        fs::remove_all(dir);
    }
    // A copy would signal the same process and remove the same directory twice.
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // The socket path also serves as CUPS_SERVER in CupsEnvironment.
    std::string Socket() const { return (dir / "cups.sock").string(); }
    fs::path Output() const { return dir / "out" / "job.ps"; }
    fs::path Dir() const { return dir; }
    bool Ready() const { return ready; }
    // Both logs joined, for the assertion messages.
    std::string Log() const { return Contents(dir / "cupsd.out") + Contents(dir / "error_log"); }

    // The job's output once it is complete, or what there is at the deadline.
    std::string WaitForOutput() const {
        // The output counts as complete only when its last six bytes are "%%EOF\n", because the
        // file can be read while still being written; at the deadline the partial text is returned
        // so the expectations show it.
        const auto deadline = std::chrono::steady_clock::now() + JOB_DEADLINE;
        std::string out;
        while (std::chrono::steady_clock::now() < deadline) {
            out = Contents(Output());
            if (out.size() >= 6 && out.compare(out.size() - 6, 6, "%%EOF\n") == 0)
                break;
            poll(nullptr, 0, 20);
        }
        return out;
    }

private:
    // WNOHANG makes waitpid answer 0 while the child still runs, without blocking.
    bool Running() const { return waitpid(pid, nullptr, WNOHANG) == 0; }
    // A fresh connection attempt on each call; the zeroed address and the copy limited to one byte
    // less keep sun_path terminated.
    bool Accepting() const {
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = Socket();
        path.copy(addr.sun_path, sizeof addr.sun_path - 1);
        const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(s);
        return ok;
    }

    fs::path dir;
    pid_t pid = -1;
    bool ready = false;
};

// The environment libcups reads, set for one test and put back afterwards.
class CupsEnvironment {
public:
    // The old values are recorded before anything is changed; PRINTER and LPDEST are removed so
    // neither can name a destination other than the server's default.
    explicit CupsEnvironment(const std::string& server, const fs::path& home) {
        Keep("CUPS_SERVER");
        Keep("HOME");
        Keep("PRINTER");
        Keep("LPDEST");
        setenv("CUPS_SERVER", server.c_str(), 1);
        setenv("HOME", home.c_str(), 1); // no lpoptions of the user's
        unsetenv("PRINTER");
        unsetenv("LPDEST");
    }
    // The flag tells a variable that was absent from one set to an empty string, so an absent one
    // is unset again.
    ~CupsEnvironment() {
        for (const auto& [name, value] : kept)
            if (value.second)
                setenv(name.c_str(), value.first.c_str(), 1);
            else
                unsetenv(name.c_str());
    }

private:
    // Each entry holds the variable's value and whether it was set at all.
    void Keep(const char* name) {
        const char* v = std::getenv(name);
        kept.emplace_back(name, std::make_pair(v ? v : "", v != nullptr));
    }
    std::vector<std::pair<std::string, std::pair<std::string, bool>>> kept;
};

class Application : public ::testing::Environment {
public:
    // argc and argv are static so they outlive the application object they are handed to.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "cups_tests";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<UI_APPLICATION>(argc, argv);
        UI_WINDOW_OBJECT::userTable = _userTable;
        UI_WINDOW_OBJECT::errorSystem = new UI_ERROR_SYSTEM;
    }
    // Undoes SetUp in reverse order: the error system goes before the application.
    void TearDown() override {
        delete UI_WINDOW_OBJECT::errorSystem;
        UI_WINDOW_OBJECT::errorSystem = nullptr;
        application.reset();
    }
    std::unique_ptr<UI_APPLICATION> application;
};
// Registered during static initialization; googletest takes ownership of the environment.
const auto* application = ::testing::AddGlobalTestEnvironment(new Application);

class CupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(CUPSD))
            GTEST_SKIP() << "cupsd is not installed (scripts/setup installs it)";
        ui_test::UseDoubles(true);
        ui_test::Reset();
        ui_test::UseRealPrinterQueue(true);
        // Every window object created in the test reads its resources from this storage.
        storage = std::make_unique<ZIL_STORAGE_READ_ONLY>("p_conf.dat");
        ASSERT_FALSE(storage->storageError);
        UI_WINDOW_OBJECT::defaultStorage = storage.get();
    }
    // defaultStorage is cleared here because `storage` itself is destroyed only after TearDown.
    void TearDown() override {
        if (UI_WINDOW_OBJECT::windowManager)
            UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
        ui_test::Reset();
        UI_WINDOW_OBJECT::defaultStorage = nullptr;
    }
    // The print dialog on `report`, printed to the default printer as the user would; it closes
    // after a print, and stays for another try after a failed one.
    void PrintFromDialog(const std::string& report, bool printed = true) {
        // The dialog is closed only by a successful print, so whether the window manager still
        // holds it after the click tells which way the print went.
        auto* dialog = new ORVEX_PRINT(std::make_shared<std::string>(report));
        UI_WINDOW_OBJECT::windowManager->Add(dialog);
        static_cast<QAbstractButton*>(dialog->Get("buttonPrint")->Widget())->click();
        ui_test::Settle();
        EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Holds(dialog), !printed);
    }
    std::unique_ptr<ZIL_STORAGE_READ_ONLY> storage;
};

TEST_F(CupsTest, aJobReachesTheDefaultQueueAsThePostScriptThePrinterWrote) {
    PrivateCups cups;
    // A server that never accepted fails here with its logs instead of timing out later.
    ASSERT_TRUE(cups.Ready()) << cups.Log();
    // Declared after `cups`, so the environment is restored before cupsd is stopped.
    CupsEnvironment environment(cups.Socket(), cups.Dir());

    // The printer object alone: begun, written, submitted.
    {
        // The printer lives in its own scope, so the job is finished and the printer gone before
        // the output is awaited.
        UI_PRINTER printer(nullptr);
        ASSERT_TRUE(printer.BeginPrintJob(UI_PRINTER::PRINT_DEFAULT, nullptr)) << cups.Log();
        printer.BeginPage();
        printer.lines = 1792;
        // 0x80 is expected back as the octal escape \200, and the parentheses are escaped, as the
        // find below checks.
        printer.TextFormat(1, 20, 5, "Queue test \x80 (1)\r\n", nullptr, -1, 1);
        printer.EndPage();
        EXPECT_TRUE(printer.EndPrintJob()) << cups.Log();
    }
    const std::string first = cups.WaitForOutput();
    EXPECT_EQ(first.rfind("%!PS-Adobe-3.0\n", 0), 0u) << cups.Log();
    EXPECT_NE(first.find("(Queue test \\200 \\(1\\))"), std::string::npos);

    // From the print dialog, the default output.
    fs::remove(cups.Output());
    // The first job's file is removed first because it also ends in %%EOF, and WaitForOutput would
    // otherwise return it at once.
    PrintFromDialog("Extension 21\r\nOffice\r\n");
    const std::string second = cups.WaitForOutput();
    EXPECT_NE(second.find("(Extension 21)"), std::string::npos) << cups.Log();
    EXPECT_NE(second.find("(Office)"), std::string::npos);
    EXPECT_NE(second.find("%%Pages: 1\n"), std::string::npos);
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
}

TEST_F(CupsTest, withoutAServerNoJobIsBegunAndTheDialogSaysSoAndStays) {
    // The socket's directory does not exist, so every connection attempt fails.
    const fs::path nowhere = fs::temp_directory_path() / "pbxdesk-no-cups" / "cups.sock";
    CupsEnvironment environment(nowhere.string(), fs::temp_directory_path());
    UI_PRINTER printer(nullptr);
    EXPECT_FALSE(printer.BeginPrintJob(UI_PRINTER::PRINT_DEFAULT, nullptr));
    // With no job begun, there is nothing to end.
    EXPECT_FALSE(printer.EndPrintJob());

    PrintFromDialog("report\r\n", false);
    // Exactly one message box, carrying message 38 of MSGError.
    ASSERT_EQ(ui_test::MessageBoxes().size(), 1u);
    EXPECT_EQ(ui_test::MessageBoxes()[0].text, ZIL_LANGUAGE("MSGError").GetMessage(38));
    // The second record, from the dialog's attempt, was never begun, has no pages and was never
    // ended.
    ASSERT_EQ(ui_test::PrintJobs().size(), 2u);
    EXPECT_FALSE(ui_test::PrintJobs()[1].begun);
    EXPECT_TRUE(ui_test::PrintJobs()[1].pages.empty());
    EXPECT_FALSE(ui_test::PrintJobs()[1].ended);
}
} // namespace
