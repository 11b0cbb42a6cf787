// The name and notes window of one extension, opened from the main window's panel or from the
// extension's parameter window. Name and notes exist once, for day and night.
#include "conf.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int MSG_SETUP_TITLE = 17;
constexpr int MSG_NOTES_TOO_LONG = 42;
} // namespace

ORVEX_USER::ORVEX_USER(uchar extension)
    : UIW_WINDOW("ORVEX_USER"), buffer{}, extNumber(nullptr), thisExtension(extension),
      nameField(nullptr), noteField(nullptr), upDate(0) {
    eventManager->WaitCursor();
    UI_WINDOW_OBJECT* page = Get("USER_NOTEBOOK")->Get("USER_PAGE");
    extNumber = page->Get<UIW_PROMPT>("EXT_NUMBER");
    nameField = page->Get<UIW_STRING>("NAME");
    noteField = page->Get<UIW_TEXT>("NOTES");
    char text[16];
    std::snprintf(text, sizeof text, "2%d", extension + 1);
    extNumber->DataSet(text);
    TitleExtension(this, extension);
    nameField->DataSet(confData->GetName(thisExtension));
    noteField->DataSet(confData->GetNotes(thisExtension));
    windowManager->Center(this);
}

ORVEX_USER::~ORVEX_USER() {
    windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
}

EVENT_TYPE ORVEX_USER::Event(const UI_EVENT& event) {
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

EVENT_TYPE ORVEX_USER::ActionOK(const UI_EVENT& event) {
    // Notes that would not fit are never cut unseen: said, and nothing stored. The field takes
    // no more than fits; this holds whatever way the text got there.
    if (std::strlen(noteField->DataGet()) > sizeof buffer - 1) {
        ZIL_LANGUAGE errors("MSGError");
        errorSystem->ReportError(MSG_BUTTONS_OK, errors.GetMessage(MSG_SETUP_TITLE),
                                 errors.GetMessage(MSG_NOTES_TOO_LONG));
        return event.type;
    }
    // At most 256 characters through the work buffer; the name keeps 32 of them. A text left as
    // it is stored is not stored again, so every byte of it stays (also those behind its end).
    std::memset(buffer, 0, sizeof buffer);
    std::strncpy(buffer, nameField->DataGet(), sizeof buffer - 1);
    if (std::strcmp(buffer, confData->GetName(thisExtension)) != 0)
        confData->SetName(thisExtension, buffer);
    std::memset(buffer, 0, sizeof buffer);
    std::strncpy(buffer, noteField->DataGet(), sizeof buffer - 1);
    if (std::strcmp(buffer, confData->GetNotes(thisExtension)) != 0)
        confData->SetNotes(thisExtension, buffer);
    upDate = 1;
    eventManager->Put(UI_EVENT(S_CLOSE));
    return event.type;
}
