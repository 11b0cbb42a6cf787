// The start-up windows: the splash window with its picture, the access gate, and the program's
// table of user functions.
#include "conf.h"

#include <cstring>

// User functions that stored windows bind by name, in their fixed order: the print dialog's
// "ValidatePrintFileName" comes before "ValidatePassword", the charges window's "UpdateFields"
// after it.
UI_ITEM _userTable[] = {
    {0, ValidatePassword, "ValidatePassword", 0},
    {ID_END, nullptr, nullptr, 0},
};

// ---- Splash window ---------------------------------------------------------------------------

SPLASH::SPLASH(int left, int top, int width, int height)
    : UIW_IMAGE(left, top, width, height, "splash") {}

SPLASH::~SPLASH() = default;

LOGON_WINDOW::LOGON_WINDOW() : UIW_WINDOW("LOGON") {
    RemoveTitle();
    Add(new SPLASH(0, 0, 640, 480));
    windowManager->Center(this);
}

// ---- Password window -------------------------------------------------------------------------

namespace {
// Room for a few characters more than the longest password, so that a longer entry is seen
// as longer and never matches.
constexpr std::size_t TYPED_CHARS = PASSWORD_CHARS + 8;
} // namespace

PASSWORD::PASSWORD() : UIW_WINDOW("PASSWORD") {
    errorMsgTable = new ZIL_LANGUAGE("MSGError");
    pass = Get<UIW_STRING>("PASSWORD_TEXT");
    windowManager->Center(this);
}

PASSWORD::~PASSWORD() {
    // Closing the gate without the password leaves no window of the program on the screen,
    // so the run ends.
    if (splashWindow)
        windowManager->Subtract(splashWindow);
    delete errorMsgTable;
}

EVENT_TYPE PASSWORD::Event(const UI_EVENT& event) {
    switch (event.type) {
    case CMD_PASSWORD_CHECK:
        Validate2(event);
        return event.type;
    case CMD_LOGON_DONE: {
        const EVENT_TYPE type = event.type;
        windowManager->Add(controlCenter);
        // Off the screen at once; the window manager frees the gate once the handler that
        // called this has returned, so nothing below may touch the window's members.
        windowManager->Close(this);
        if (LOGON_WINDOW* splash = splashWindow) {
            splashWindow = nullptr;
            windowManager->Subtract(splash);
            delete splash;
        }
        return type;
    }
    default:
        return UIW_WINDOW::Event(event);
    }
}

EVENT_TYPE PASSWORD::Validate(UI_WINDOW_OBJECT*, UI_EVENT& event, EVENT_TYPE ccode) {
    if (ccode == L_SELECT)
        Validate2(event);
    return ccode;
}

void PASSWORD::Validate2(const UI_EVENT&) {
    // Exactly the password: same length, same characters, letter case counts.
    char typed[TYPED_CHARS + 1] = {};
    std::strncpy(typed, pass->DataGet(), TYPED_CHARS);
    if (std::strcmp(typed, password) != 0) {
        errorSystem->ReportError(MSG_BUTTONS_OK, errorMsgTable->GetMessage(6),
                                 errorMsgTable->GetMessage(7));
        return;
    }
    Event(UI_EVENT(CMD_LOGON_DONE));
}

EVENT_TYPE ValidatePassword(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode) {
    auto* gate = object ? dynamic_cast<PASSWORD*>(object->Window()) : nullptr;
    return gate ? gate->Validate(object, event, ccode) : ccode;
}
