// The call-forwarding window of one extension: target number and forwarding type in the
// selected configuration, with the check of the number and the warnings about targets that
// forwarding on busy and on no answer cannot reach.
#include "conf.h"

#include <cstdio>
#include <string>

namespace {
constexpr int MSG_CONTINUE = 16;
constexpr int MSG_SETUP_TITLE = 17;
constexpr int MSG_NUMBER_REFUSED = 25;
constexpr int MSG_BUSY_ZERO = 26;
constexpr int MSG_NO_ANSWER_ZERO = 27;
constexpr int MSG_BUSY_THREE = 28;
constexpr int MSG_NO_ANSWER_THREE = 29;
constexpr int MSG_MAKE_ALWAYS = 30;
constexpr int MSG_RINGS_RANGE = 40;

// Forwarding types of the configuration image; 3 and above count the rings.
constexpr uchar REDIRECT_NONE = 0;
constexpr uchar REDIRECT_ALWAYS = 1;
constexpr uchar REDIRECT_BUSY = 2;
constexpr uchar REDIRECT_AFTER = 3;
constexpr uchar REFUSED = 255;
} // namespace

std::string FormatWithText(const char* format, const char* argument) {
    std::string out;
    bool used = false;
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && !used) {
            out += argument;
            used = true;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

ORVEX_REDIRECT::ORVEX_REDIRECT(uchar ext)
    : UIW_WINDOW("ORVEX_REDIRECTION"), thisExtension(ext), errorMsgTable(nullptr), upDate(0),
      extNumber(nullptr), redirectNumber(nullptr), redirectNone(nullptr), redirectAlways(nullptr),
      redirectBusy(nullptr), redirectAfter(nullptr), redirectRings(nullptr) {
    eventManager->WaitCursor();
    errorMsgTable = new ZIL_LANGUAGE("MSGError");

    UI_WINDOW_OBJECT* page = Get("REDIRECT_NOTEBOOK")->Get("REDIRECT_PAGE");
    extNumber = page->Get<UIW_PROMPT>("EXT_NUMBER");
    char text[16];
    std::snprintf(text, sizeof text, "2%d", ext + 1);
    extNumber->DataSet(text);
    TitleExtension(this, ext);

    redirectNumber = page->Get<UIW_STRING>("NUMBER");
    UI_WINDOW_OBJECT* option = page->Get("OPTION");
    redirectNone = option->Get<UIW_BUTTON>("NONE");
    redirectAlways = option->Get<UIW_BUTTON>("ALWAYS");
    redirectBusy = option->Get<UIW_BUTTON>("BUSY");
    redirectAfter = option->Get<UIW_BUTTON>("AFTER");
    redirectRings = option->Get<UIW_INTEGER>("RINGS");

    redirectNumber->DataSet(confData->GetRedirectNumber(ext));
    const uchar type = confData->GetRedirectType(ext);
    if (type == REDIRECT_NONE)
        redirectNone->SetSelected(true);
    else if (type == REDIRECT_ALWAYS)
        redirectAlways->SetSelected(true);
    else if (type == REDIRECT_BUSY)
        redirectBusy->SetSelected(true);
    else
        redirectAfter->SetSelected(true);
    redirectRings->DataSet(type >= REDIRECT_AFTER ? type : REDIRECT_AFTER);

    windowManager->Center(this);
}

ORVEX_REDIRECT::~ORVEX_REDIRECT() {
    windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
    delete errorMsgTable;
}

EVENT_TYPE ORVEX_REDIRECT::Event(const UI_EVENT& event) {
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

UI_MESSAGE_ANSWER ORVEX_REDIRECT::Report(UI_MESSAGE_BUTTONS buttons, int title, int message) {
    return errorSystem->ReportError(buttons, errorMsgTable->GetMessage(title),
                                    errorMsgTable->GetMessage(message));
}

// The warnings are formats whose one argument is the title text; they are shown untitled.
UI_MESSAGE_ANSWER ORVEX_REDIRECT::ReportFormat(UI_MESSAGE_BUTTONS buttons, int message) {
    const std::string text = FormatWithText(errorMsgTable->GetMessage(message),
                                            errorMsgTable->GetMessage(MSG_SETUP_TITLE));
    return errorSystem->ReportError(buttons, nullptr, text.c_str());
}

EVENT_TYPE ORVEX_REDIRECT::ActionOK(const UI_EVENT& event) {
    bool goOn = true;
    bool warned = false;

    // Only the modal message boxes run until a new help system is in place.
    delete helpSystem;
    helpSystem = nullptr;

    // Rings below the range (or none) cannot be stored as such: the field is corrected to the
    // nearest number of rings where the user sees it, and nothing is stored until OK comes with
    // the value shown.
    if (redirectAfter->IsSelected() && !redirectRings->InRange()) {
        redirectRings->DataGet();
        Report(MSG_BUTTONS_OK, MSG_SETUP_TITLE, MSG_RINGS_RANGE);
        helpSystem = new UI_HELP_SYSTEM(_fileName);
        return event.type;
    }

    const std::string typed = redirectNumber->DataGet();
    if (confData->SetRedirectNumber(thisExtension, typed.c_str()) == REFUSED) {
        Report(MSG_BUTTONS_OK, MSG_SETUP_TITLE, MSG_NUMBER_REFUSED);
        if (Report(MSG_BUTTONS_OK_CANCEL, MSG_SETUP_TITLE, MSG_CONTINUE) == MSG_ANSWER_OK)
            confData->SetRedirectNumber(thisExtension, "");
        else
            goOn = false;
    }

    // The type is stored in every case; without a number there is nothing to forward to.
    if (redirectNone->IsSelected() || confData->GetRedirectLength(thisExtension) == 0)
        confData->SetRedirectType(thisExtension, REDIRECT_NONE);
    else if (redirectAlways->IsSelected())
        confData->SetRedirectType(thisExtension, REDIRECT_ALWAYS);
    else if (redirectBusy->IsSelected())
        confData->SetRedirectType(thisExtension, REDIRECT_BUSY);
    else if (redirectAfter->IsSelected())
        confData->SetRedirectType(thisExtension,
                                  static_cast<uchar>(redirectRings->DataGet() & 0xFF));

    if (goOn) {
        redirectNumber->DataSet(confData->GetRedirectNumber(thisExtension));
        const std::string stored = redirectNumber->DataGet();
        const uchar type = confData->GetRedirectType(thisExtension);
        // Forwarding on busy and on no answer reaches extensions only: a target beginning with
        // 0 (an outside line) or 3 (the speed-dial codes) is warned about.
        int warning = 0;
        if (!stored.empty() && stored[0] == '0')
            warning = type == REDIRECT_BUSY    ? MSG_BUSY_ZERO
                      : type >= REDIRECT_AFTER ? MSG_NO_ANSWER_ZERO
                                               : 0;
        else if (!stored.empty() && stored[0] == '3')
            warning = type == REDIRECT_BUSY    ? MSG_BUSY_THREE
                      : type >= REDIRECT_AFTER ? MSG_NO_ANSWER_THREE
                                               : 0;
        if (warning != 0) {
            ReportFormat(MSG_BUTTONS_OK, warning);
            warned = true;
        }
        if (warned) {
            if (ReportFormat(MSG_BUTTONS_OK_CANCEL, MSG_MAKE_ALWAYS) == MSG_ANSWER_OK)
                confData->SetRedirectType(thisExtension, REDIRECT_ALWAYS);
            else
                goOn = false;
        }
    }

    helpSystem = new UI_HELP_SYSTEM(_fileName);

    if (goOn) {
        upDate = 1;
        eventManager->Put(UI_EVENT(S_CLOSE));
    }
    return event.type;
}
