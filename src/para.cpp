// The extension parameter window: one extension's number, name and service picture, and a
// button for each of its settings, each opening a sub-window that edits confData directly.
#include "conf.h"

#include <cstdio>
#include <string>

void TitleExtension(UIW_WINDOW* window, uchar extension) {
    // Several such windows can be open at once, also for different extensions (the name window
    // from the main window's panel): the title tells them apart.
    const std::string title =
        "Extension 2" + std::to_string(extension + 1) + ": " + window->TitleGet();
    window->TitleSet(title.c_str());
}

ORVEX_PARAMETER::ORVEX_PARAMETER(uchar extension)
    : UIW_WINDOW("PARA_SETUP"), extNumber(nullptr), sourceButton(nullptr), targetButton(nullptr),
      serviceWindow(nullptr), _text(nullptr), thisExtension(extension), upDate(0) {
    eventManager->WaitCursor();
    serviceWindow = new ORVEX_SERVICE();

    UI_WINDOW_OBJECT* page = Get("EXT_NOTEBOOK")->Get("EXT_PAGE");
    extNumber = page->Get<UIW_PROMPT>("EXT_NUMBER");
    char text[16];
    std::snprintf(text, sizeof text, "2%d", extension + 1);
    extNumber->DataSet(text);
    std::snprintf(text, sizeof text, "2%d -> ", extension + 1);
    page->Get<UIW_BUTTON>("REDIRECT")->DataSet(text);
    TitleExtension(this, extension);

    SussButton(extension);
    SussName(extension);
    windowManager->Center(this);
}

ORVEX_PARAMETER::~ORVEX_PARAMETER() {
    // The hidden picture source goes with this window; freeing it reports nothing.
    delete serviceWindow;
    windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
}

EVENT_TYPE ORVEX_PARAMETER::Event(const UI_EVENT& event) {
    switch (event.type) {
    case CMD_HELP:
        ShowHelp();
        return event.type;
    case CMD_USER_WINDOW:
        return ActionUser(event, thisExtension);
    case CMD_SERVICE_WINDOW:
        return ActionService(event, thisExtension);
    case CMD_PIN_WINDOW:
        return ActionPin(event, thisExtension);
    case CMD_SPA_WINDOW:
        return ActionSpa(event, thisExtension);
    case CMD_FORWARDING_WINDOW:
        return ActionRedirect(event, thisExtension);
    case CMD_BARRING_WINDOW:
        return ActionBarring(event, thisExtension);
    case CMD_UPDATE:
        return ActionUpdate(event);
    case CMD_OK:
        return ActionOK(event);
    default:
        // CMD_CANCEL from a sub-window included: what it left is undone, if at all, when this
        // window itself closes without OK.
        return UIW_WINDOW::Event(event);
    }
}

void ORVEX_PARAMETER::SussButton(uchar extension) {
    targetButton = Get("EXT_NOTEBOOK")->Get("EXT_PAGE")->Get<UIW_BUTTON>("SERVICE");
    // The service exists once, in the day configuration.
    sourceButton =
        serviceWindow->Get<UIW_BUTTON>(ORVEX_SERVICE::ButtonName(confData->GetService(extension)));
    bitMapArray = sourceButton->BitmapGet();
    targetButton->BitmapSet(bitMapArray);
    _text = sourceButton->DataGet();
    targetButton->DataSet(_text);
}

void ORVEX_PARAMETER::SussName(uchar extension) {
    Get("EXT_NOTEBOOK")
        ->Get("EXT_PAGE")
        ->Get<UIW_BUTTON>("USER")
        ->DataSet(confData->GetName(extension));
}

EVENT_TYPE ORVEX_PARAMETER::ActionUser(const UI_EVENT& event, uchar extension) {
    windowManager->Add(new ORVEX_USER(extension));
    return event.type;
}

EVENT_TYPE ORVEX_PARAMETER::ActionService(const UI_EVENT& event, uchar extension) {
    windowManager->Add(new ORVEX_SERVICE(extension));
    return event.type;
}

EVENT_TYPE ORVEX_PARAMETER::ActionPin(const UI_EVENT& event, uchar extension) {
    windowManager->Add(new ORVEX_PIN(extension));
    return event.type;
}

EVENT_TYPE ORVEX_PARAMETER::ActionSpa(const UI_EVENT& event, uchar extension) {
    windowManager->Add(new ORVEX_SPA(extension));
    return event.type;
}

EVENT_TYPE ORVEX_PARAMETER::ActionRedirect(const UI_EVENT& event, uchar extension) {
    windowManager->Add(new ORVEX_REDIRECT(extension));
    return event.type;
}

EVENT_TYPE ORVEX_PARAMETER::ActionBarring(const UI_EVENT& event, uchar extension) {
    windowManager->Add(new ORVEX_BARRING(extension));
    return event.type;
}

EVENT_TYPE ORVEX_PARAMETER::ActionUpdate(const UI_EVENT& event) {
    SussButton(thisExtension);
    SussName(thisExtension);
    UIW_WINDOW::Event(UI_EVENT(S_REDISPLAY));
    return event.type;
}

EVENT_TYPE ORVEX_PARAMETER::ActionOK(const UI_EVENT& event) {
    upDate = 1;
    eventManager->Put(UI_EVENT(S_CLOSE));
    return event.type;
}
