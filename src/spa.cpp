// The spontaneous trunk seizure window of one extension (the outside line is taken as soon as
// the handset is lifted), in the selected configuration.
#include "conf.h"

#include <cstdio>

ORVEX_SPA::ORVEX_SPA(uchar extension)
    : UIW_WINDOW("ORVEX_SPA"), extNumber(nullptr), spaOn(nullptr), spaOff(nullptr),
      thisExtension(extension), upDate(0) {
    eventManager->WaitCursor();
    UI_WINDOW_OBJECT* page = Get("SPA_NOTEBOOK")->Get("SPA_PAGE");
    extNumber = page->Get<UIW_PROMPT>("EXT_NUMBER");
    spaOn = page->Get("SPA")->Get<UIW_BUTTON>("BTN_ON");
    spaOff = page->Get("SPA")->Get<UIW_BUTTON>("BTN_OFF");
    char text[16];
    std::snprintf(text, sizeof text, "2%d", extension + 1);
    extNumber->DataSet(text);
    TitleExtension(this, extension);
    // Any stored value other than 1 shows as off, and OK then writes 0 for it.
    if (confData->GetSpa(thisExtension) == 1)
        spaOn->SetSelected(true);
    else
        spaOff->SetSelected(true);
    windowManager->Center(this);
}

ORVEX_SPA::~ORVEX_SPA() {
    // CMD_UPDATE only after OK; the parameter window answers it by reloading its service picture
    // and name. Esc or closing leaves confData as it was, since only OK writes.
    windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
}

EVENT_TYPE ORVEX_SPA::Event(const UI_EVENT& event) {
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

EVENT_TYPE ORVEX_SPA::ActionOK(const UI_EVENT& event) {
    // Stored with no check, only 1 or 0; this one OK path always closes the window.
    confData->SetSpa(thisExtension, spaOn->IsSelected() ? 1 : 0);
    upDate = 1;
    eventManager->Put(UI_EVENT(S_CLOSE));
    return event.type;
}
