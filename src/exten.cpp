// The call-waiting window: for each of the eight extensions a master switch, a box per MSN and a
// box per calling extension, all of the selected configuration. Call waiting is offered only to
// extensions for speech (general, telephone, answering machine), and an MSN box only where that
// MSN rings at the extension.
#include "conf.h"

#include <cstdio>

namespace {
constexpr uchar EXTENSIONS = 8;
constexpr uchar MSNS = 10;

// Services that take call waiting: general, telephone and answering machine. Fax, modem and
// datex connections would be disturbed by the waiting tone.
bool TakesCallWaiting(uchar service) {
    return service == 0 || service == 1 || service == 5;
}

// Name of the MSN box of extension `e` for MSN index `m` in the group "FIELD_4191". The rule is
// the extension digit and the MSN digit; the tenth MSN (index 0) and the ninth take columns of
// their own, and the first five MSNs of extension 21 have names of their own.
void ExternalBoxName(uchar e, uchar m, char* name, std::size_t size) {
    static const char* const first[] = {"CHK_MSN_KN_10", "CHK_MSN_KN_11", "CHK_MSN_KN_13",
                                        "CHK_MSN_KN_15", "CHK_MSN_KN_16"};
    if (m == 9)
        std::snprintf(name, size, "CHK_MSN_%d%d", 8 + e / 4, 1 + 2 * (e % 4));
    else if (m == 0)
        std::snprintf(name, size, "CHK_MSN_%d%d", 8 + e / 4, 2 + 2 * (e % 4));
    else if (e == 0 && m <= 5)
        std::snprintf(name, size, "%s", first[m - 1]);
    else
        std::snprintf(name, size, "CHK_MSN_%d%d", e, m);
}
} // namespace

ORVEX_EXTENSION::ORVEX_EXTENSION() : UIW_WINDOW("EXTENSION_SETUP") {
    eventManager->WaitCursor();
    AssignAlwaysCWPointers();
    AssignInternalCWPointers();
    AssignExternalCWPointers();
    InitializeVariables();
    SussButtons();
    windowManager->Center(this);
    upDate = 0;
}

ORVEX_EXTENSION::~ORVEX_EXTENSION() {
    windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
}

EVENT_TYPE ORVEX_EXTENSION::Event(const UI_EVENT& event) {
    const EVENT_TYPE code = event.type;
    if (code >= CMD_CW_ALWAYS && code < CMD_CW_ALWAYS + EXTENSIONS)
        return ActionCW(event, static_cast<uchar>(code - CMD_CW_ALWAYS));
    switch (code) {
    case CMD_HELP:
        ShowHelp();
        return code;
    case CMD_OK:
        return ActionOK(event);
    case CMD_CW_ALWAYS_ALL:
        return CWAlwaysALL(event);
    case CMD_CW_EXTERNAL_ALL:
        return CWExternalALL(event);
    case CMD_CW_INTERNAL_ALL:
        return CWInternalALL(event);
    default:
        return UIW_WINDOW::Event(event);
    }
}

// ---- Controls ------------------------------------------------------------------------------

void ORVEX_EXTENSION::AssignAlwaysCWPointers() {
    UI_WINDOW_OBJECT* page = Get("KNOCKER_NOTEBOOK")->Get("PAGE_KNOCK");
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        char name[16];
        std::snprintf(name, sizeof name, "ALWAYS_0%d", e + 1);
        always[e] = page->Get<UIW_BUTTON>(name);
    }
}

// The internal boxes lie on the page before the group of MSN boxes, which reuses most of their
// names: looked up from the page, a name finds the internal box.
void ORVEX_EXTENSION::AssignInternalCWPointers() {
    UI_WINDOW_OBJECT* page = Get("KNOCKER_NOTEBOOK")->Get("PAGE_KNOCK");
    for (uchar e = 0; e < EXTENSIONS; ++e)
        for (uchar o = 0; o < EXTENSIONS; ++o) {
            if (o == e)
                continue;
            char name[16];
            std::snprintf(name, sizeof name, "CHK_MSN_%d%d", e, o + 1);
            internal_cw[e][o] = page->Get<UIW_BUTTON>(name);
        }
}

void ORVEX_EXTENSION::AssignExternalCWPointers() {
    UI_WINDOW_OBJECT* group = Get("KNOCKER_NOTEBOOK")->Get("PAGE_KNOCK")->Get("FIELD_4191");
    for (uchar e = 0; e < EXTENSIONS; ++e)
        for (uchar m = 0; m < MSNS; ++m) {
            char name[16];
            ExternalBoxName(e, m, name, sizeof name);
            external_cw[e][m] = group->Get<UIW_BUTTON>(name);
        }
}

void ORVEX_EXTENSION::InitializeVariables() {
    for (uchar e = 0; e < EXTENSIONS; ++e)
        for (uchar o = 0; o < EXTENSIONS; ++o)
            int_cw_filter[e][o] = e == o ? 1 : 0;
    cwAlwaysOn = 1;
    cwExternalOn = 1;
    cwInternalOn = 1;
}

// ---- Fill and grid -------------------------------------------------------------------------

// A row is open only under its master switch; an MSN box only where the MSN rings at the
// extension. Ticks are left as they are.
void ORVEX_EXTENSION::ApplyGrid() {
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        const bool on = confData->GetAlwaysCW(e) == 1;
        for (uchar m = 0; m < MSNS; ++m)
            external_cw[e][m]->SetSelectable(on && confData->GetMSNOrder(m, e) == 1);
        for (uchar o = 0; o < EXTENSIONS; ++o)
            if (!int_cw_filter[e][o])
                internal_cw[e][o]->SetSelectable(on);
    }
}

void ORVEX_EXTENSION::SussButtons() {
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        // The box shows the flag as read; a fax, modem or datex extension loses the flag itself.
        always[e]->SetSelected(confData->GetAlwaysCW(e) == 1);
        if (TakesCallWaiting(confData->GetService(e))) {
            always[e]->SetSelectable(true);
        } else {
            always[e]->SetSelectable(false);
            confData->ClearAlwaysCW(e);
        }
        always[e]->ChangedFlags();
    }

    cwAlwaysOn = 1;
    for (uchar e = 0; e < EXTENSIONS; ++e)
        if (confData->GetAlwaysCW(e) == 0)
            cwAlwaysOn = 0;

    ApplyGrid();
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        for (uchar m = 0; m < MSNS; ++m)
            external_cw[e][m]->ChangedFlags();
        for (uchar o = 0; o < EXTENSIONS; ++o)
            if (!int_cw_filter[e][o])
                internal_cw[e][o]->ChangedFlags();
    }

    cwExternalOn = 1;
    for (uchar e = 0; e < EXTENSIONS; ++e)
        for (uchar m = 0; m < MSNS; ++m) {
            const bool set = confData->GetExternalCW(e, m) == 1;
            external_cw[e][m]->SetSelected(set);
            if (!set)
                cwExternalOn = 0;
        }

    cwInternalOn = 1;
    for (uchar e = 0; e < EXTENSIONS; ++e)
        for (uchar o = 0; o < EXTENSIONS; ++o) {
            if (int_cw_filter[e][o])
                continue;
            const bool set = confData->GetInternalCW(e, o) == 1;
            internal_cw[e][o]->SetSelected(set);
            if (!set)
                cwInternalOn = 0;
        }
}

// ---- Commands ------------------------------------------------------------------------------

// The box has toggled itself already; the stored flag is inverted to match it.
EVENT_TYPE ORVEX_EXTENSION::ActionCW(const UI_EVENT& event, uchar ext) {
    alwaysOn[ext] = confData->GetAlwaysCW(ext);
    if (alwaysOn[ext] == 0)
        confData->SetAlwaysCW(ext);
    else
        confData->ClearAlwaysCW(ext);
    ApplyGrid();
    for (uchar m = 0; m < MSNS; ++m)
        external_cw[ext][m]->ChangedFlags();
    for (uchar o = 0; o < EXTENSIONS; ++o)
        if (!int_cw_filter[ext][o])
            internal_cw[ext][o]->ChangedFlags();
    return event.type;
}

EVENT_TYPE ORVEX_EXTENSION::CWAlwaysALL(const UI_EVENT& event) {
    CW_Always(cwAlwaysOn == 0 ? 1 : 0);
    return event.type;
}

EVENT_TYPE ORVEX_EXTENSION::CWExternalALL(const UI_EVENT& event) {
    CW_External(cwExternalOn == 0 ? 1 : 0);
    return event.type;
}

EVENT_TYPE ORVEX_EXTENSION::CWInternalALL(const UI_EVENT& event) {
    CW_Internal(cwInternalOn == 0 ? 1 : 0);
    return event.type;
}

void ORVEX_EXTENSION::CW_Always(uchar flag) {
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        if (TakesCallWaiting(confData->GetService(e))) {
            always[e]->SetSelected(flag == 1);
            always[e]->SetSelectable(true);
            if (flag == 1)
                confData->SetAlwaysCW(e);
            else
                confData->ClearAlwaysCW(e);
            cwAlwaysOn = flag;
        } else {
            // Greyed with its tick as it stands; the flag was cleared when the window opened.
            always[e]->SetSelectable(false);
            confData->ClearAlwaysCW(e);
        }
    }
    ApplyGrid();
    for (uchar e = 0; e < EXTENSIONS; ++e)
        always[e]->ChangedStatus();
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        for (uchar m = 0; m < MSNS; ++m)
            external_cw[e][m]->ChangedFlags();
        for (uchar o = 0; o < EXTENSIONS; ++o)
            if (!int_cw_filter[e][o])
                internal_cw[e][o]->ChangedFlags();
    }
}

// Only extensions with call waiting on are touched. Switching on ticks the MSNs that ring at
// the extension; switching off clears all ten, greyed ones included.
void ORVEX_EXTENSION::CW_External(uchar flag) {
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        if (confData->GetAlwaysCW(e) != 1)
            continue;
        for (uchar m = 0; m < MSNS; ++m) {
            if (flag == 1) {
                if (confData->GetMSNOrder(m, e) != 1)
                    continue;
                external_cw[e][m]->SetSelected(true);
                confData->SetExternalCW(e, m);
            } else {
                external_cw[e][m]->SetSelected(false);
                confData->ClearExternalCW(e, m);
            }
            cwExternalOn = flag;
        }
    }
    for (uchar e = 0; e < EXTENSIONS; ++e)
        if (confData->GetAlwaysCW(e) == 1)
            for (uchar m = 0; m < MSNS; ++m)
                external_cw[e][m]->ChangedStatus();
}

void ORVEX_EXTENSION::CW_Internal(uchar flag) {
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        if (confData->GetAlwaysCW(e) != 1)
            continue;
        for (uchar o = 0; o < EXTENSIONS; ++o) {
            if (int_cw_filter[e][o])
                continue;
            internal_cw[e][o]->SetSelected(flag == 1);
            if (flag == 1)
                confData->SetInternalCW(e, o);
            else
                confData->ClearInternalCW(e, o);
            internal_cw[e][o]->ChangedStatus();
            cwInternalOn = flag;
        }
    }
}

// ---- OK ------------------------------------------------------------------------------------

EVENT_TYPE ORVEX_EXTENSION::ActionOK(const UI_EVENT& event) {
    UpdateData();
    ClearInconsistencies();
    upDate = 1;
    eventManager->Put(UI_EVENT(S_CLOSE));
    return event.type;
}

// Every MSN and internal box into its flag, greyed ones too; the master flags are stored
// already.
void ORVEX_EXTENSION::UpdateData() {
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        for (uchar m = 0; m < MSNS; ++m) {
            if (external_cw[e][m]->IsSelected())
                confData->SetExternalCW(e, m);
            else
                confData->ClearExternalCW(e, m);
        }
        for (uchar o = 0; o < EXTENSIONS; ++o) {
            if (int_cw_filter[e][o])
                continue;
            if (internal_cw[e][o]->IsSelected())
                confData->SetInternalCW(e, o);
            else
                confData->ClearInternalCW(e, o);
        }
    }
}

// An extension without call waiting keeps no flag for it; its own position is left alone.
void ORVEX_EXTENSION::ClearInconsistencies() {
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        if (confData->GetAlwaysCW(e) != 0)
            continue;
        for (uchar m = 0; m < MSNS; ++m)
            confData->ClearExternalCW(e, m);
        for (uchar o = 0; o < EXTENSIONS; ++o)
            if (!int_cw_filter[e][o])
                confData->ClearInternalCW(e, o);
    }
}
