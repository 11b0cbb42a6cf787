// The main window on a real X display with a window manager: the whole window, frame included,
// is on the screen, centred and at the top edge, whatever names and pictures its panel shows.
// The program runs as a child process against the simulated telephone system; the window's
// frame is measured from outside, as the window manager placed it.
#include "conf.h"
#include "desktop.h"
#include "pbxsim.h"
#include "scratch.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr char kTitle[] = "pbxdesk - ORVEX telephone system";
// Service code of the answering machine on the wire (the codes are shifted by one there).
constexpr std::uint8_t kWireAnswering = 4;

struct Panel {
    const char* what;
    std::string name;     // of every extension; empty: the factory names
    std::uint8_t service; // wire code of every extension
};

void PrintTo(const Panel& panel, std::ostream* out) {
    *out << panel.what;
}

class Placement : public ::testing::TestWithParam<Panel> {};

TEST_P(Placement, WholeWindowIsCentredAtTheTopEdge) {
    Desktop desktop;
    std::string why;
    if (!desktop.Start(why)) {
        if (why.find("not installed") != std::string::npos)
            GTEST_SKIP() << why;
        FAIL() << why;
    }
    const Panel& panel = GetParam();

    ScratchDir dir;
    {
        uchar encrypted[SCRAMBLED_SIZE] = {};
        ScramblePassword("", encrypted, 1);
        ORVEX_DATA names;
        for (uchar n = 0; n < 8 && !panel.name.empty(); ++n)
            names.SetName(n, panel.name.c_str());
        WriteBytes(dir / "default.cfg", {}); // the writer fills an existing file only
        ASSERT_TRUE(WriteSettingsFile((dir / "default.cfg").c_str(), 1, encrypted, names));
    }
    pbxsim::Simulator sim;
    sim.setSaveDelay(20);
    for (int mode = 0; mode < 2; ++mode)
        for (int e = 0; e < pbxsim::kExtensions; ++e) {
            pbxsim::ExtensionRecord r = sim.extension(mode, e);
            r[2] = panel.service;
            sim.setExtension(mode, e, r);
        }

    std::vector<std::string> env = Inherited();
    env.push_back("DISPLAY=" + desktop.display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("PBXDESK_TEST_DOUBLES=1");
    env.push_back("PBXDESK_TEST_ANSWERS=ok"); // read the telephone system at start-up
    env.push_back("PBXDESK_COM1=" + sim.path());
    for (const char* port : {"PBXDESK_COM2", "PBXDESK_COM3", "PBXDESK_COM4"})
        env.push_back(std::string(port) + "=" + (dir / "no-such-device"));
    env.push_back("XDG_RUNTIME_DIR=" + dir.path.string());
    const pid_t program = Spawn({PBXDESK_PROGRAM}, env, dir.path.string());
    ASSERT_GT(program, 0);

    std::optional<Rect> frame;
    const std::optional<xcb_window_t> client = desktop.Settled(kTitle, frame);
    ASSERT_TRUE(client.has_value()) << "the main window never showed";
    ASSERT_TRUE(frame.has_value());
    desktop.Close(*client);
    EXPECT_EQ(WaitFor(program, 30000), 0);

    const Rect f = *frame;
    SCOPED_TRACE(std::to_string(f.width) + "x" + std::to_string(f.height) + " at " +
                 std::to_string(f.x) + "," + std::to_string(f.y));
    EXPECT_EQ(f.y, 0) << "the frame's top is the screen's top";
    EXPECT_GE(f.x, 0);
    EXPECT_LE(f.x + f.width, kScreenWidth);
    EXPECT_LE(f.y + f.height, kScreenHeight);
    EXPECT_LE(std::abs(2 * f.x + f.width - kScreenWidth), 1) << "centred";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, Placement,
    ::testing::Values(Panel{"FactoryNamesTelephones", "", 0},
                      Panel{"AnsweringMachines", "", kWireAnswering},
                      Panel{"LongNamesAnsweringMachines", std::string(32, 'W'), kWireAnswering},
                      Panel{"LongNamesTelephones", "Reception and front office desk", 0}),
    [](const ::testing::TestParamInfo<Panel>& info) { return std::string(info.param.what); });

} // namespace
