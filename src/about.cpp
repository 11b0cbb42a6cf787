// The about window and the notice shown after a reset of the telephone system.
#include "conf.h"

#include <cstdio>

namespace {
// Build number of the program, shown as "000" followed by the number.
constexpr int BUILD_NUMBER = 7;
} // namespace

ORVEX_ABOUT::ORVEX_ABOUT() : UIW_WINDOW("ABOUT_WINDOW") {
    eventManager->WaitCursor();
    build = Get<UIW_PROMPT>("BUILD");
    char text[16];
    std::snprintf(text, sizeof text, "000%d", BUILD_NUMBER);
    build->DataSet(text);
    windowManager->Center(this);
}

// The about window changes nothing, so it reports nothing when it closes.
ORVEX_ABOUT::~ORVEX_ABOUT() = default;

EVENT_TYPE ORVEX_ABOUT::Event(const UI_EVENT& event) {
    return UIW_WINDOW::Event(event);
}

ORVEX_RESET::ORVEX_RESET() : UIW_WINDOW("RESET") {
    eventManager->WaitCursor();
    windowManager->Center(this);
}

// By the time the notice closes, the reset command has put the factory settings in place; the
// report makes the window now in front (the main window) show them.
ORVEX_RESET::~ORVEX_RESET() {
    windowManager->Event(UI_EVENT(CMD_UPDATE));
}

EVENT_TYPE ORVEX_RESET::Event(const UI_EVENT& event) {
    return UIW_WINDOW::Event(event);
}
