// The preferences window: the serial port of the link, the access password and the country
// code of the configuration.
#include "conf.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int MSG_TITLE = 17;
constexpr int MSG_COUNTRY_CODE = 23;
constexpr int MSG_OLD_PASSWORD = 24;
constexpr ushort DEFAULT_COUNTRY_CODE = 49;

// The country code typed: a decimal number after leading blanks, as far as it goes. Empty text,
// no digits, or a number the image's 16-bit field cannot hold all count as 0.
long CountryCode(const char* text) {
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (errno == ERANGE || value < 0 || value > 65535)
        return 0;
    return value;
}

// Copies a typed password into `password`, keeping at most its 20 characters.
void StorePassword(const char* text) {
    std::snprintf(password, sizeof password, "%s", text);
}
} // namespace

ORVEX_PREF::ORVEX_PREF() : UIW_WINDOW("ORVEX_PREF") {
    eventManager->WaitCursor();
    errorMsgTable = new ZIL_LANGUAGE("MSGError");
    UI_WINDOW_OBJECT* notebook = Get("PREF_NOTEBOOK");
    UI_WINDOW_OBJECT* ports = notebook->Get("COMMS_PAGE")->Get("PORT");
    static const char* names[] = {nullptr, "COM1", "COM2", "COM3", "COM4"};
    comm_btn[0] = nullptr;
    for (int p = 1; p <= 4; ++p)
        comm_btn[p] = ports->Get<UIW_BUTTON>(names[p]);
    fldPassword = notebook->Get("PASSWORD_PAGE")->Get<UIW_STRING>("PASSWORD");
    fldNewPassword = notebook->Get("PASSWORD_PAGE")->Get<UIW_STRING>("NEW_PASSWORD");
    fldNatcode = notebook->Get("FIELD_4098")->Get<UIW_STRING>("NAT_CODE");

    char code[8];
    std::snprintf(code, sizeof code, "%d", confData->GetNational());
    fldNatcode->DataSet(code);

    // A port that did not open at start-up cannot be chosen.
    for (int p = 4; p >= 1; --p) {
        if (comms[p] == 1) {
            comm_btn[p]->SetSelectable(true);
            if (p == activePort)
                comm_btn[p]->SetSelected(true);
        } else {
            comm_btn[p]->SetSelectable(false);
        }
        comm_btn[p]->ChangedFlags();
    }
    windowManager->Center(this);
    upDate = 0;
}

ORVEX_PREF::~ORVEX_PREF() {
    windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
    delete errorMsgTable;
}

EVENT_TYPE ORVEX_PREF::Event(const UI_EVENT& event) {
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

EVENT_TYPE ORVEX_PREF::ActionOK(const UI_EVENT& event) {
    uchar closeWindow = 1;
    delete helpSystem;
    helpSystem = nullptr;
    auto ask = [this](int message) {
        return errorSystem->ReportError(MSG_BUTTONS_OK_CANCEL, errorMsgTable->GetMessage(MSG_TITLE),
                                        errorMsgTable->GetMessage(message));
    };

    // Copies: the fields' buffers change with the next DataGet.
    char oldPass[PASSWORD_CHARS + 1];
    char newPass[PASSWORD_CHARS + 1];
    std::snprintf(oldPass, sizeof oldPass, "%s", fldPassword->DataGet());
    std::snprintf(newPass, sizeof newPass, "%s", fldNewPassword->DataGet());
    // A typed text longer than the field allows could only come from a longer old entry; it can
    // never equal a stored password of at most 20 characters.
    const bool oldTooLong = std::strlen(fldPassword->DataGet()) > PASSWORD_CHARS;

    if (password[0] != '\0' && oldPass[0] != '\0') {
        if (!oldTooLong && std::strcmp(oldPass, password) == 0) {
            StorePassword(newPass);
        } else if (ask(MSG_OLD_PASSWORD) == MSG_ANSWER_CANCEL) {
            closeWindow = 0;
        }
    } else if (password[0] == '\0' && oldPass[0] == '\0') {
        StorePassword(newPass);
    }

    long number = CountryCode(fldNatcode->DataGet());
    if (number == 0) {
        if (ask(MSG_COUNTRY_CODE) == MSG_ANSWER_CANCEL)
            closeWindow = 0;
        number = DEFAULT_COUNTRY_CODE;
    }
    confData->SetNational(static_cast<ushort>(number));

    helpSystem = new UI_HELP_SYSTEM(_fileName);

    for (int p = 4; p >= 1; --p)
        if (comm_btn[p]->IsSelected())
            activePort = static_cast<uchar>(p);

    if (closeWindow == 1) {
        upDate = 1;
        eventManager->Put(UI_EVENT(S_CLOSE));
    }
    return event.type;
}
