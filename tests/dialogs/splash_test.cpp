// The splash window: the program's own picture, else "splash.bmp" from the current directory
// when it starts with "BM"; without either the window stays empty and start-up goes on.
#include "fixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <fstream>
#include <string>

namespace {
SPLASH* PictureOf(LOGON_WINDOW& window) {
    for (UI_WINDOW_OBJECT* child : window.Children())
        if (auto* splash = dynamic_cast<SPLASH*>(child))
            return splash;
    return nullptr;
}

// A 2 x 2 Windows bitmap, 24 bits per pixel; `magic` replaces its first two bytes.
std::string Bitmap(const char* magic = "BM") {
    auto le = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::string s(magic, 2);
    le(s, 70, 4); // file size
    le(s, 0, 4);
    le(s, 54, 4); // offset of the pixels
    le(s, 40, 4); // header size
    le(s, 2, 4);  // width
    le(s, 2, 4);  // height
    le(s, 1, 2);  // planes
    le(s, 24, 2); // bits per pixel
    le(s, 0, 4);  // no compression
    le(s, 16, 4); // pixel bytes
    le(s, 2835, 4);
    le(s, 2835, 4);
    le(s, 0, 4);
    le(s, 0, 4);
    for (int row = 0; row < 2; ++row)
        s += std::string("\x00\x00\xff\xff\xff\xff\x00\x00", 8); // two pixels, padded to 4
    return s;
}

void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}
} // namespace

// The compiled-in picture, taken away for the fallback cases and put back afterwards.
int qInitResources_pbxdesk_splash();
int qCleanupResources_pbxdesk_splash();

namespace {
using SplashTest = DialogTest;

TEST_F(SplashTest, theProgramCarriesA640By480PictureShownWithoutTitleBar) {
    EXPECT_EQ(QImage(":/splash").size(), QSize(640, 480));
    LOGON_WINDOW window;
    SPLASH* splash = PictureOf(window);
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->HasPicture());
    EXPECT_EQ(splash->Widget()->geometry(), QRect(0, 0, 640, 480));
    EXPECT_TRUE(window.Widget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(window.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(SplashTest, withoutTheResourceABitmapFileMustBeginWithBM) {
    qCleanupResources_pbxdesk_splash();
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
        bool picture;
    };
    const Case cases[] = {
        {"no file", false, "", false},
        {"a bitmap", true, Bitmap(), true},
        {"other first bytes", true, Bitmap("MB"), false},
        {"BM and nothing else", true, "BM", false},
        {"empty file", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory dir;
        if (c.present)
            Write("splash.bmp", c.bytes);
        LOGON_WINDOW window;
        ASSERT_NE(PictureOf(window), nullptr);
        EXPECT_EQ(PictureOf(window)->HasPicture(), c.picture);
    }
    qInitResources_pbxdesk_splash();
    EXPECT_FALSE(QImage(":/splash").isNull());
}
} // namespace

namespace {
// The splash has no close box, but a desktop can still ask any window to close (a shortcut,
// a task bar). The program removes the splash itself and holds a pointer to it until then.
TEST_F(SplashTest, aCloseRequestFromTheDesktopLeavesTheSplashUp) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* window = new LOGON_WINDOW;
    wm->Add(window);
    QCloseEvent close;
    QApplication::sendEvent(window->Widget(), &close);
    ui_test::Settle();
    EXPECT_TRUE(wm->Holds(window));
    EXPECT_TRUE(window->Widget()->isVisible());
    wm->Subtract(window);
    delete window;
}
} // namespace
