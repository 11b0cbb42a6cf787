// The help viewer on a real X display with a window manager: it lies over the window it helps
// (not wherever the desktop would put a new window) and wholly on the screen, frame included,
// measured from outside.
#include "desktop.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
TEST(HelpViewer, LiesOverTheWindowItHelpsWhollyOnTheScreen) {
    constexpr int width = 1366, height = 768;
    Desktop desktop;
    std::string why;
    if (!desktop.Start(why, width, height)) {
        if (why.find("not installed") != std::string::npos)
            GTEST_SKIP() << why;
        FAIL() << why;
    }
    ScratchDir dir;
    std::filesystem::copy_file(TEST_DATA, dir.path / "ui_test.dat");
    std::vector<std::string> env = Inherited();
    env.push_back("DISPLAY=" + desktop.display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("XDG_RUNTIME_DIR=" + dir.path.string());
    const pid_t probe = Spawn({PROBE_PATH, "help"}, env, dir.path.string());
    ASSERT_GT(probe, 0);

    std::optional<Rect> frame;
    const std::optional<xcb_window_t> client = desktop.Settled("Help: Setup", frame);
    ASSERT_TRUE(client.has_value()) << "the help viewer never showed";
    ASSERT_TRUE(frame.has_value());
    std::optional<xcb_window_t> helped = desktop.Client("Setup");
    ASSERT_TRUE(helped.has_value());
    std::optional<Rect> over = desktop.Frame(*helped);
    ASSERT_TRUE(over.has_value());
    desktop.Close(*client);
    EXPECT_EQ(WaitFor(probe, 30000), 0);

    const Rect f = *frame;
    SCOPED_TRACE(std::to_string(f.width) + "x" + std::to_string(f.height) + " at " +
                 std::to_string(f.x) + "," + std::to_string(f.y));
    EXPECT_GE(f.x, 0);
    EXPECT_GE(f.y, 0);
    EXPECT_LE(f.x + f.width, width);
    EXPECT_LE(f.y + f.height, height);
    const int x = f.x + f.width / 2, y = f.y + f.height / 2;
    EXPECT_TRUE(x >= over->x && x < over->x + over->width && y >= over->y &&
                y < over->y + over->height)
        << "not over the window it helps";
}
} // namespace
