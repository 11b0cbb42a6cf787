// The PIN window of one extension. The PIN exists once, for day and night.
#include "conf.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int MSG_SETUP_TITLE = 17;
constexpr int MSG_PIN_DIGITS = 39;

// Four characters, each a digit, or ":" or ";" (the codes 10 and 11 a PIN read from the
// telephone system may hold). Typing in the field allows digits only.
bool IsPin(const char* text) {
    if (std::strlen(text) != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (text[i] < '0' || text[i] > ';')
            return false;
    return true;
}
} // namespace

ORVEX_PIN::ORVEX_PIN(uchar extension)
    : UIW_WINDOW("ORVEX_PIN"), extNumber(nullptr), pin(nullptr), thisExtension(extension),
      upDate(0), errorMsgTable(nullptr) {
    eventManager->WaitCursor();
    errorMsgTable = new ZIL_LANGUAGE("MSGError");
    UI_WINDOW_OBJECT* page = Get("PIN_NOTEBOOK")->Get("PIN_PAGE");
    extNumber = page->Get<UIW_PROMPT>("EXT_NUMBER");
    pin = page->Get<UIW_STRING>("PIN");
    char text[16];
    std::snprintf(text, sizeof text, "2%d", extension + 1);
    extNumber->DataSet(text);
    TitleExtension(this, extension);
    pin->DataSet(confData->GetPin(thisExtension));
    windowManager->Center(this);
}

ORVEX_PIN::~ORVEX_PIN() {
    windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
    delete errorMsgTable;
}

EVENT_TYPE ORVEX_PIN::Event(const UI_EVENT& event) {
    switch (event.type) {
    case CMD_HELP:
        ShowHelp();
        return event.type;
    case CMD_OK:
        return ActionOK(event);
    default:
        return UIW_WINDOW::Event(event);
    }
}

EVENT_TYPE ORVEX_PIN::ActionOK(const UI_EVENT& event) {
    const char* text = pin->DataGet();
    if (!IsPin(text)) {
        // Said, not dropped: the window stays open and the stored PIN as it was.
        errorSystem->ReportError(MSG_BUTTONS_OK, errorMsgTable->GetMessage(MSG_SETUP_TITLE),
                                 errorMsgTable->GetMessage(MSG_PIN_DIGITS));
        return event.type;
    }
    confData->SetPin(thisExtension, text);
    upDate = 1;
    eventManager->Put(UI_EVENT(S_CLOSE));
    return event.type;
}
