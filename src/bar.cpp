// The barring window of one extension, in the selected configuration.
#include "conf.h"

#include <cstdio>

// Shows the barring level stored for one extension as the selected button; ActionOK writes the
// selection back, and the destructor tells the window behind whether anything changed.
ORVEX_BARRING::ORVEX_BARRING(uchar extension)
    : UIW_WINDOW("ORVEX_BAR"), extNumber(nullptr), barNone(nullptr), barInternational(nullptr),
      barNational(nullptr), barOutgoing(nullptr), barAll(nullptr), thisExtension(extension),
      upDate(0) {
    eventManager->WaitCursor();
    UI_WINDOW_OBJECT* page = Get("BAR_NOTEBOOK")->Get("BAR_PAGE");
    extNumber = page->Get<UIW_PROMPT>("EXT_NUMBER");
    UI_WINDOW_OBJECT* group = page->Get("BARRING");
    barNone = group->Get<UIW_BUTTON>("BTN_UNBAR");
    barInternational = group->Get<UIW_BUTTON>("BTN_NATIONAL");
    barNational = group->Get<UIW_BUTTON>("BTN_LOCAL");
    barOutgoing = group->Get<UIW_BUTTON>("BTN_OUTBAR");
    barAll = group->Get<UIW_BUTTON>("BTN_HALB");
    char text[16];
    // The shown number is "2" followed by the extension index plus one: extension 0 shows "21",
    // extension 7 shows "28".
    std::snprintf(text, sizeof text, "2%d", extension + 1);
    extNumber->DataSet(text);
    TitleExtension(this, extension);
    switch (confData->GetBarring(thisExtension)) {
    case 0:
        barNone->SetSelected(true);
        break;
    case 1:
        barInternational->SetSelected(true);
        break;
    case 2:
        barNational->SetSelected(true);
        break;
    case 3:
        barOutgoing->SetSelected(true);
        break;
    default: // 4, and whatever a loaded file may hold beyond it
        barAll->SetSelected(true);
        break;
    }
    windowManager->Center(this);
}

ORVEX_BARRING::~ORVEX_BARRING() {
    // upDate becomes 1 only in ActionOK, so closing without OK sends CMD_CANCEL instead of
    // CMD_UPDATE.
    windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
}

EVENT_TYPE ORVEX_BARRING::Event(const UI_EVENT& event) {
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

EVENT_TYPE ORVEX_BARRING::ActionOK(const UI_EVENT& event) {
    // Levels follow the constructor's order, 0 to 4; if none of the first four buttons is
    // selected, the level stays 4.
    uchar level = 4;
    if (barNone->IsSelected())
        level = 0;
    else if (barInternational->IsSelected())
        level = 1;
    else if (barNational->IsSelected())
        level = 2;
    else if (barOutgoing->IsSelected())
        level = 3;
    confData->SetBarring(thisExtension, level);
    upDate = 1;
    // upDate was set first, so the destructor run by this close reports CMD_UPDATE.
    eventManager->Put(UI_EVENT(S_CLOSE));
    return event.type;
}
