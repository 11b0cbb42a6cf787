// The service-type window: one click chooses the service type of an extension and closes the
// window. An instance built without an extension is the hidden source of the service pictures.
#include "conf.h"

ORVEX_SERVICE::ORVEX_SERVICE() : UIW_WINDOW("SERVICE_SELECTION") {
    eventManager->WaitCursor();
    windowManager->Center(this);
}

ORVEX_SERVICE::ORVEX_SERVICE(uchar extension)
    : UIW_WINDOW("SERVICE_SELECTION"), extNum(extension), selection(true) {
    TitleExtension(this, extension);
    // The service in force is marked and has the focus: Enter keeps it.
    Get<UIW_BUTTON>(ButtonName(confData->GetService(extension)))->SetCurrentChoice(true);
    windowManager->Center(this);
}

ORVEX_SERVICE::~ORVEX_SERVICE() {
    // Only a selection window reports to the window that opened it; the icon source is freed
    // with its owner, and a report from it would reach whatever window is in front.
    if (selection)
        windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
}

EVENT_TYPE ORVEX_SERVICE::Event(const UI_EVENT& event) {
    switch (event.type) {
    case CMD_HELP:
        ShowHelp();
        return event.type;
    case CMD_SERVICE_TELEPHONE:
        return ActionTelephone(event);
    case CMD_SERVICE_FAX:
        return ActionFax(event);
    case CMD_SERVICE_GENERAL:
        return ActionGeneral(event);
    case CMD_SERVICE_MODEM:
        return ActionModem(event);
    case CMD_SERVICE_DATEX:
        return ActionDatex(event);
    case CMD_SERVICE_ANSWER:
        return ActionAnswer(event);
    default:
        return UIW_WINDOW::Event(event);
    }
}

const char* ORVEX_SERVICE::ButtonName(uchar service) {
    switch (service) {
    case 0:
        return "BTN_SELECT_GENERAL";
    case 1:
        return "BTN_SELECT_TELEPHONE";
    case 2:
        return "BTN_SELECT_FAX";
    case 3:
        return "BTN_SELECT_MODEM";
    case 4:
        return "BTN_SELECT_DATEX";
    default: // 5, and whatever a loaded file may hold beyond it
        return "BTN_SELECT_ANSWER";
    }
}

// Service codes of the configuration image.
EVENT_TYPE ORVEX_SERVICE::ActionTelephone(const UI_EVENT& event) {
    return Choose(event, 1);
}
EVENT_TYPE ORVEX_SERVICE::ActionFax(const UI_EVENT& event) {
    return Choose(event, 2);
}
EVENT_TYPE ORVEX_SERVICE::ActionGeneral(const UI_EVENT& event) {
    return Choose(event, 0);
}
EVENT_TYPE ORVEX_SERVICE::ActionModem(const UI_EVENT& event) {
    return Choose(event, 3);
}
EVENT_TYPE ORVEX_SERVICE::ActionDatex(const UI_EVENT& event) {
    return Choose(event, 4);
}
EVENT_TYPE ORVEX_SERVICE::ActionAnswer(const UI_EVENT& event) {
    return Choose(event, 5);
}

EVENT_TYPE ORVEX_SERVICE::Choose(const UI_EVENT& event, uchar service) {
    if (confData->GetService(extNum) != service)
        upDate = 1;
    // The service exists once, in the day configuration, and holds for both modes.
    confData->SetService(extNum, service);
    // This window's own close: a second click or Esc before it is taken from the queue must not
    // close the window behind.
    UI_EVENT close(S_CLOSE);
    close.object = this;
    eventManager->Put(close);
    return event.type;
}
