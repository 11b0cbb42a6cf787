// The line setup window: protocol, line type, MSNs and EAZ digits with the extensions that ring
// for them, direct-dial-in number, operator extensions and ring rhythms of the selected
// configuration.
#include "conf.h"

#include <cstdio>

namespace {

// Messages of "MSGError" that the check passes show.
constexpr int MSG_CONTINUE = 16; // summary question: OK goes on, Cancel stays
// Title shown on every message box of this window; the constants after it pick the message body
// that each check reports.
constexpr int MSG_TITLE = 17;
constexpr int MSG_OPERATORS = 18;
constexpr int MSG_EAZ_RHYTHM = 19;
constexpr int MSG_MSN_RHYTHM = 20;
constexpr int MSG_MSN_REJECTED = 21;
constexpr int MSG_DDI_REJECTED = 22;

// Pages of the notebook.
constexpr uchar PAGE_PROTOCOL = 0, PAGE_MSN = 1, PAGE_EAZ = 2, PAGE_DDI = 3, PAGE_SOUND = 4;

// Close_Window returns STAY when the user answers Cancel to the summary question, and PageRequest
// then keeps the current page. APPLIES is what Mask_Window_Out returns for a page that the
// protocol and line type allow; otherwise it returns 0. The two constants share a value but are
// only ever compared in their own places.
constexpr uchar STAY = 255;
constexpr uchar APPLIES = 255;

// Protocol and line-type values of the configuration.
constexpr uchar PROTOCOL_EDSS1 = 1;
// The protocol counts as EDSS1 only when it is 1 and the line type counts as point-to-multipoint
// only when it is 1; every other stored value is read as 1TR6 or point-to-point.
constexpr uchar STANDARD_PTMP = 1;

// Rows of the MSN page and of the MSN rhythm block are shifted by one: row r stands for MSN
// index (r + 1) mod 10, so the tenth MSN (index 0) is the last row.
constexpr int MsnIndexOfRow(int row) {
    // Row 0 gives MSN 1, row 8 gives MSN 9 and row 9 gives MSN 0, so the control names keep their
    // row digit while the arrays are indexed by MSN.
    return (row + 1) % 10;
}
// The last two rhythm columns are exchanged: column c stands for rhythm kRhythmOfColumn[c].
constexpr uchar kRhythmOfColumn[ORVEX_LINE::RHYTHMS] = {0, 1, 2, 4, 3};

// "PREFIXrc" into a small buffer.
struct ControlName {
    // Big enough for the longest prefix used here followed by two small numbers; snprintf cuts
    // anything longer rather than overrunning.
    char text[24];
    // ControlName("BTN_ALL", 3) gives "BTN_ALL3"; the two-number form, as in
    // ControlName("CHK_MSN_", 2, 5), gives "CHK_MSN_25".
    ControlName(const char* prefix, int a) { std::snprintf(text, sizeof text, "%s%d", prefix, a); }
    ControlName(const char* prefix, int a, int b) {
        std::snprintf(text, sizeof text, "%s%d%d", prefix, a, b);
    }
    // Lets a temporary ControlName be passed straight to Get. The pointer lives only until the end
    // of that full expression, so it must not be kept.
    operator const char*() const { return text; }
};

} // namespace

ORVEX_LINE::ORVEX_LINE() : UIW_WINDOW("LINE_SETUP") {
    eventManager->WaitCursor();
    // The window owns this table and the destructor deletes it; Report and EndOfPass read their
    // message texts from it.
    errorMsgTable = new ZIL_LANGUAGE("MSGError");

    // The binding steps must run before the Display steps, which write through the control
    // pointers they set. Display_MSN_Number also binds the MSN number fields through MsnField.
    AssignISDNPointers();
    AssignMSNPointers();
    AssignMSNAllPointers();
    AssignEAZPointers();
    AssignEAZAllPointers();
    AssignPTPPointers();
    AssignEAZSoundPointers();
    AssignMSNSoundPointers();
    AssignPagePointers();

    // The error counters start at zero, so the first page change or OK does not show a summary
    // question.
    InitializeGlobalVariables();
    InitializeErrorVariables();

    // Display_EAZ_Rhythmus and Display_MSN_Rhythmus also change the configuration on opening: they
    // drop the standard rhythm from any row that holds another one.
    Display_ISDN();
    Display_MSN_Number();
    Display_MSN_Order();
    Display_EAZ_Order();
    Display_DDI_Number();
    Display_Operator();
    Display_EAZ_Rhythmus();
    Display_MSN_Rhythmus();

    // The protocol page is shown first. The rhythm blocks and the page tabs are then greyed from
    // the protocol and line type already stored.
    actual_page = PAGE_PROTOCOL;
    Mask_EAZ_MSN_Rhythmus_Out();
    ShowPagesThatApply();
    windowManager->Center(this);
    // The destructor reports CMD_CANCEL unless ActionOK sets this flag to 1.
    upDate = 0;
}

// Deletes the message table, then tells the window manager whether the configuration was accepted
// (CMD_UPDATE) or dropped (CMD_CANCEL).
ORVEX_LINE::~ORVEX_LINE() {
    delete errorMsgTable;
    windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
}

EVENT_TYPE ORVEX_LINE::Event(const UI_EVENT& event) {
    const EVENT_TYPE code = event.type;
    // The offset of an MSN All button is its row, which is turned into an MSN index. For example,
    // CMD_MSN_ALL + 9 acts on MSN 0.
    if (code >= CMD_MSN_ALL && code < CMD_MSN_ALL + MSNS)
        return MsnAll(event, static_cast<uchar>(MsnIndexOfRow(code - CMD_MSN_ALL)));
    // EAZ rows are not shifted, so the offset is the EAZ index itself.
    if (code >= CMD_EAZ_ALL && code < CMD_EAZ_ALL + EAZS)
        return EazAll(event, static_cast<uchar>(code - CMD_EAZ_ALL));
    switch (code) {
    case CMD_HELP:
        ShowHelp();
        return code;
    case CMD_OK:
        return ActionOK(event);
    case CMD_EDSS1:
        return ActionEDSS1(event);
    case CMD_1TR6:
        return Action1TR6(event);
    case CMD_PTP:
        return ActionPTP(event);
    case CMD_PTMP:
        return ActionPTMP(event);
    // Page changes go through PageRequest, which can refuse them.
    case S_CHANGE_PAGE:
        return PageRequest(event);
    default:
        return UIW_WINDOW::Event(event);
    }
}

// ---- Binding ---------------------------------------------------------------------------------

void ORVEX_LINE::AssignISDNPointers() {
    UI_WINDOW_OBJECT* page = Get("LINE_NOTEBOOK")->Get("PAGE_PROTOCOL");
    TR6 = page->Get("GRP_PROTOCOL")->Get<UIW_BUTTON>("RADIO_1TR6");
    EDSS1 = page->Get("GRP_PROTOCOL")->Get<UIW_BUTTON>("RADIO_EDSS1");
    PTMP = page->Get("GRP_TYPE")->Get<UIW_BUTTON>("RADIO_PTMP");
    PTP = page->Get("GRP_TYPE")->Get<UIW_BUTTON>("RADIO_PTP");
}

void ORVEX_LINE::AssignMSNPointers() {
    msnpage = Get("LINE_NOTEBOOK")->Get("PAGE_MSN")->Get<UIW_GROUP>("MSN_GROUP");
    UI_WINDOW_OBJECT* group = msnpage;
    msnring = group->Get<UIW_GROUP>("GRP_RING");
    msnnumber = group->Get<UIW_GROUP>("GRP_NUMBER");
    msndef = group->Get<UIW_GROUP>("FIELD_4194");
    // For example, r = 0 and c = 1 name "CHK_MSN_01", which is stored as MSN[1][0]: columns are
    // named 1 to 8 but indexed 0 to 7.
    for (int r = 0; r < MSNS; ++r)
        for (int c = 1; c <= EXTENSIONS; ++c)
            MSN[MsnIndexOfRow(r)][c - 1] = msnring->Get<UIW_BUTTON>(ControlName("CHK_MSN_", r, c));
}

void ORVEX_LINE::AssignMSNAllPointers() {
    UI_WINDOW_OBJECT* ring =
        Get("LINE_NOTEBOOK")->Get("PAGE_MSN")->Get("MSN_GROUP")->Get("GRP_RING");
    // "BTN_ALL9", in the last row, is bound to MSN_ALL_BTN[0].
    for (int r = 0; r < MSNS; ++r)
        MSN_ALL_BTN[MsnIndexOfRow(r)] = ring->Get<UIW_BUTTON>(ControlName("BTN_ALL", r));
}

void ORVEX_LINE::AssignEAZPointers() {
    UI_WINDOW_OBJECT* page = Get("LINE_NOTEBOOK")->Get("PAGE_EAZ");
    eazpage = page->Get<UIW_GROUP>("EAZ_GROUP");
    eaznbr = eazpage->Get<UIW_GROUP>("FIELD_4099");
    eazrelation = eazpage->Get<UIW_GROUP>("FIELD_4096");
    // The box names match those of the MSN page, but they are looked up in the EAZ group, and row
    // r is EAZ r with no shift.
    for (int r = 0; r < EAZS; ++r)
        for (int c = 1; c <= EXTENSIONS; ++c)
            EAZ[r][c - 1] = eazrelation->Get<UIW_BUTTON>(ControlName("CHK_MSN_", r, c));
}

void ORVEX_LINE::AssignEAZAllPointers() {
    UI_WINDOW_OBJECT* ring =
        Get("LINE_NOTEBOOK")->Get("PAGE_EAZ")->Get("EAZ_GROUP")->Get("FIELD_4096");
    for (int r = 0; r < EAZS; ++r)
        EAZ_ALL_BTN[r] = ring->Get<UIW_BUTTON>(ControlName("BTN_ALL", r));
}

void ORVEX_LINE::AssignPagePointers() {
    UI_WINDOW_OBJECT* notebook = Get("LINE_NOTEBOOK");
    // The order matches the PAGE_ constants, so pages[k] is the tab that Mask_Window_Out(k)
    // judges; the sound page alone has its name ordered differently.
    const char* names[] = {"PAGE_PROTOCOL", "PAGE_MSN", "PAGE_EAZ", "PAGE_DDI", "SOUND_PAGE"};
    for (int k = 0; k < 5; ++k)
        pages[k] = notebook->Get<UIW_PAGE>(names[k]);
}

void ORVEX_LINE::AssignPTPPointers() {
    UI_WINDOW_OBJECT* page = Get("LINE_NOTEBOOK")->Get("PAGE_DDI");
    ddipage = page->Get<UIW_GROUP>("GRP_DDIBASE");
    operpage = page->Get<UIW_GROUP>("GRP_OPERATOR");
    // The boxes are named CHK_OPER_1 to CHK_OPER_8 and stored at indexes 0 to 7.
    for (int n = 1; n <= EXTENSIONS; ++n)
        Operator_key[n - 1] = operpage->Get<UIW_BUTTON>(ControlName("CHK_OPER_", n));
}

void ORVEX_LINE::AssignEAZSoundPointers() {
    UI_WINDOW_OBJECT* page = Get("LINE_NOTEBOOK")->Get("SOUND_PAGE");
    eazsoundpage = page->Get("FIELD_4268")->Get<UIW_GROUP>("GRP_SOUND");
    eazsoundrel = page->Get("FIELD_4268")->Get<UIW_GROUP>("FIELD_4269");
    eazsounddef = page->Get("FIELD_4268")->Get<UIW_GROUP>("FIELD_4268"); // the block itself
    // The name carries the displayed column while the index is the rhythm. Column 3 is rhythm 4
    // and column 4 is rhythm 3; columns 0 to 2 are unchanged.
    for (int r = 0; r < EAZS; ++r)
        for (int c = 0; c < RHYTHMS; ++c)
            SOUND_EAZ[r][kRhythmOfColumn[c]] =
                eazsoundpage->Get<UIW_BUTTON>(ControlName("CHK_SND_", r, c));
}

void ORVEX_LINE::AssignMSNSoundPointers() {
    UI_WINDOW_OBJECT* page = Get("LINE_NOTEBOOK")->Get("SOUND_PAGE");
    msnsoundpage = page->Get("FIELD_4099")->Get<UIW_GROUP>("GRP_SOUND");
    msnsoundrel = page->Get("FIELD_4099")->Get<UIW_GROUP>("FIELD_4100");
    msnsounddef = page->Get("FIELD_4099")->Get<UIW_GROUP>("FIELD_4099"); // the block itself
    // Both mappings apply here. For example, row 9, column 3 names "CHK_SND_93", which is stored
    // as SOUND_MSN[0][4].
    for (int r = 0; r < MSNS; ++r)
        for (int c = 0; c < RHYTHMS; ++c)
            SOUND_MSN[MsnIndexOfRow(r)][kRhythmOfColumn[c]] =
                msnsoundpage->Get<UIW_BUTTON>(ControlName("CHK_SND_", r, c));
}

// Returns the address of the member pointer for an MSN index, so that callers can bind the field
// as well as read it; index 0 maps to msn10. The modulo keeps any index inside the ten-entry
// table.
UIW_STRING** ORVEX_LINE::MsnField(uchar msn) {
    UIW_STRING** fields[MSNS] = {&msn10, &msn1, &msn2, &msn3, &msn4,
                                 &msn5,  &msn6, &msn7, &msn8, &msn9};
    return fields[msn % MSNS];
}

// ---- Filling the controls --------------------------------------------------------------------

void ORVEX_LINE::InitializeGlobalVariables() {
    // Display_MSN_Order and Display_EAZ_Order, which run right after this, replace these values
    // with the state read from the configuration.
    for (int i = 0; i < MSNS; ++i)
        msnAllOn[i] = 1;
    for (int i = 0; i < EAZS; ++i)
        eazAllOn[i] = 1;
}

void ORVEX_LINE::Display_ISDN() {
    // Selects only: the stored window starts with nothing chosen. A value other than 0 and 1
    // (only a loaded file holds one) is shown as the choice every page rule and the clearing
    // on OK take it for: 1TR6, point-to-point. OK stores it so (StoreShownChoices).
    if (confData->GetStandardType() == STANDARD_PTMP)
        PTMP->SetSelected(true);
    else
        PTP->SetSelected(true);
    if (confData->GetProtocolType() == PROTOCOL_EDSS1)
        EDSS1->SetSelected(true);
    else
        TR6->SetSelected(true);
}

// PageRequest runs this again on every entry to the MSN page, so the fields show what
// StoreMSNNumber kept. A rejected number, for instance, shows empty.
void ORVEX_LINE::Display_MSN_Number() {
    UI_WINDOW_OBJECT* numbers =
        Get("LINE_NOTEBOOK")->Get("PAGE_MSN")->Get("MSN_GROUP")->Get("GRP_NUMBER");
    for (int r = 0; r < MSNS; ++r) {
        const uchar msn = static_cast<uchar>(MsnIndexOfRow(r));
        UIW_STRING* field = numbers->Get<UIW_STRING>(ControlName("FLD_MSN", r));
        *MsnField(msn) = field;
        field->DataSet(confData->GetMSNNumber(msn));
    }
}

// An MSN that rings at all eight extensions gets msnAllOn 1, so its next All click clears the row;
// any gap gives 0, so the next click fills the row.
void ORVEX_LINE::Display_MSN_Order() {
    for (uchar i = 0; i < MSNS; ++i) {
        bool all = true;
        for (uchar j = 0; j < EXTENSIONS; ++j) {
            const bool on = confData->GetMSNOrder(i, j) == 1;
            MSN[i][j]->SetSelected(on);
            all = all && on;
        }
        msnAllOn[i] = all ? 1 : 0;
    }
}

void ORVEX_LINE::Display_EAZ_Order() {
    for (uchar i = 0; i < EAZS; ++i) {
        bool all = true;
        for (uchar j = 0; j < EXTENSIONS; ++j) {
            const bool on = confData->GetEAZOrder(i, j) == 1;
            EAZ[i][j]->SetSelected(on);
            all = all && on;
        }
        eazAllOn[i] = all ? 1 : 0;
    }
}

// Rebinds the field and reloads it on every entry to the direct-dial-in page, showing what
// StoreDDINumber kept.
void ORVEX_LINE::Display_DDI_Number() {
    ddiNumber =
        Get("LINE_NOTEBOOK")->Get("PAGE_DDI")->Get("GRP_DDIBASE")->Get<UIW_STRING>("FLD_DDINUMBER");
    ddiNumber->DataSet(confData->GetDDINumber());
}

void ORVEX_LINE::Display_Operator() {
    for (uchar j = 0; j < EXTENSIONS; ++j)
        Operator_key[j]->SetSelected(confData->GetOperatorKey(j) == 1);
}

// Rhythm 0 is the standard rhythm: a row that also holds another rhythm keeps the other one.
void ORVEX_LINE::Display_EAZ_Rhythmus() {
    // For example, a row stored with rhythms 0 and 3 loses rhythm 0 in the configuration here, and
    // the boxes then show rhythm 3 alone.
    for (uchar n = 0; n < EAZS; ++n)
        for (uchar r = 1; r < RHYTHMS; ++r)
            if (confData->GetEAZSound(n, r) == 1)
                confData->ClearEAZSound(n, 0);
    for (uchar n = 0; n < EAZS; ++n)
        for (uchar r = 0; r < RHYTHMS; ++r)
            SOUND_EAZ[n][r]->SetSelected(confData->GetEAZSound(n, r) == 1);
}

void ORVEX_LINE::Display_MSN_Rhythmus() {
    for (uchar n = 0; n < MSNS; ++n)
        for (uchar r = 1; r < RHYTHMS; ++r)
            if (confData->GetMSNSound(n, r) == 1)
                confData->ClearMSNSound(n, 0);
    for (uchar n = 0; n < MSNS; ++n)
        for (uchar r = 0; r < RHYTHMS; ++r)
            SOUND_MSN[n][r]->SetSelected(confData->GetMSNSound(n, r) == 1);
}

// Used after the user accepts the summary question: the checks have written corrected rows into
// the configuration, and the boxes are redrawn to match them.
void ORVEX_LINE::ShowRhythmsFromData() {
    for (uchar n = 0; n < MSNS; ++n)
        for (uchar r = 0; r < RHYTHMS; ++r) {
            SOUND_MSN[n][r]->SetSelected(confData->GetMSNSound(n, r) == 1);
            SOUND_MSN[n][r]->ChangedStatus();
            SOUND_EAZ[n][r]->SetSelected(confData->GetEAZSound(n, r) == 1);
            SOUND_EAZ[n][r]->ChangedStatus();
        }
}

// ---- Pages ---------------------------------------------------------------------------------

bool ORVEX_LINE::EdssPtmp() const {
    // True only for protocol 1 together with line type 1, the one case in which MSN numbers are
    // kept.
    return confData->GetProtocolType() == PROTOCOL_EDSS1 &&
           confData->GetStandardType() == STANDARD_PTMP;
}

EVENT_TYPE ORVEX_LINE::PageRequest(const UI_EVENT& event) {
    // The requested page index comes in the event value; the protocol and line type are read from
    // the configuration, where the radio actions store them at once.
    const int k = event.value;
    const uchar protocol = confData->GetProtocolType();
    const uchar standard = confData->GetStandardType();
    bool accept = false;
    switch (k) {
    case PAGE_PROTOCOL:
        // The leave step runs even when page 0 is already shown (it does nothing there).
        accept = Close_Window(actual_page) != STAY && actual_page != PAGE_PROTOCOL;
        break;
    case PAGE_MSN:
        // The conditions are evaluated in order. Close_Window, which stores the page being left
        // and may ask the summary question, runs only when the target page is allowed and is not
        // already shown. For example, with EDSS1 point-to-multipoint a request for the EAZ page
        // fails at the first test and stores nothing.
        accept = protocol == PROTOCOL_EDSS1 && standard == STANDARD_PTMP &&
                 actual_page != PAGE_MSN && Close_Window(actual_page) != STAY &&
                 Mask_Window_Out(PAGE_MSN) == APPLIES;
        if (accept)
            Display_MSN_Number();
        break;
    case PAGE_EAZ:
        accept = protocol != PROTOCOL_EDSS1 && standard == STANDARD_PTMP &&
                 actual_page != PAGE_EAZ && Close_Window(actual_page) != STAY &&
                 Mask_Window_Out(PAGE_EAZ) == APPLIES;
        break;
    case PAGE_DDI:
        accept = standard != STANDARD_PTMP && actual_page != PAGE_DDI &&
                 Close_Window(actual_page) != STAY && Mask_Window_Out(PAGE_DDI) == APPLIES;
        if (accept)
            Display_DDI_Number();
        break;
    case PAGE_SOUND:
        accept = standard == STANDARD_PTMP && actual_page != PAGE_SOUND &&
                 Close_Window(actual_page) != STAY && Mask_Window_Out(PAGE_SOUND) == APPLIES;
        break;
    default:
        break;
    }
    // A refused request returns L_CANCEL and leaves actual_page unchanged; only an accepted one
    // reaches the base window, which switches the tab.
    if (!accept)
        return L_CANCEL;
    actual_page = static_cast<uchar>(k);
    return UIW_WINDOW::Event(event);
}

// Stores what the page being left shows, then ends the check pass. The protocol page needs no
// store here because its radio actions write at once; the result is 0 to leave the page or STAY to
// keep it.
uchar ORVEX_LINE::Close_Window(uchar page) {
    switch (page) {
    case PAGE_MSN:
        StoreMSNNumber();
        Update_MSN_Order();
        break;
    case PAGE_EAZ:
        Update_EAZ_Order();
        break;
    case PAGE_DDI:
        Check_Page_Operator();
        StoreDDINumber();
        break;
    case PAGE_SOUND:
        Check_Page_EAZ_Sign();
        Check_Page_MSN_Sign();
        break;
    default:
        break;
    }
    return EndOfPass();
}

// The protocol page always applies. With point-to-multipoint, the sound page applies, together
// with the MSN page for EDSS1 or the EAZ page otherwise; with point-to-point, only the
// direct-dial-in page is added. For example, EDSS1 point-to-point allows pages 0 and 3.
uchar ORVEX_LINE::Mask_Window_Out(uchar page) {
    const bool edss1 = confData->GetProtocolType() == PROTOCOL_EDSS1;
    const bool ptmp = confData->GetStandardType() == STANDARD_PTMP;
    bool applies = page == PAGE_PROTOCOL;
    if (ptmp)
        applies = applies || page == PAGE_SOUND || page == (edss1 ? PAGE_MSN : PAGE_EAZ);
    else
        applies = applies || page == PAGE_DDI;
    return applies ? APPLIES : 0;
}

// The tabs of pages that the protocol and line type refuse are disabled, so that the keyboard
// and the mouse go to the pages that apply; the requests are still checked as before.
void ORVEX_LINE::ShowPagesThatApply() {
    // Redraws all five tabs after each protocol or line-type change, so a tab that no longer
    // applies is greyed at once.
    for (uchar k = 0; k < 5; ++k) {
        pages[k]->SetSelectable(Mask_Window_Out(k) == APPLIES);
        pages[k]->ChangedFlags();
    }
}

// EDSS1 uses the MSN rhythm block and 1TR6 the EAZ one; the other block is greyed but keeps its
// ticks.
void ORVEX_LINE::Mask_EAZ_MSN_Rhythmus_Out() {
    const bool edss1 = confData->GetProtocolType() == PROTOCOL_EDSS1;
    UIW_GROUP* eazGroups[] = {eazsoundpage, eazsoundrel, eazsounddef};
    UIW_GROUP* msnGroups[] = {msnsoundpage, msnsoundrel, msnsounddef};
    for (UIW_GROUP* g : eazGroups) {
        g->SetSelectable(!edss1);
        g->ChangedFlags();
    }
    for (UIW_GROUP* g : msnGroups) {
        g->SetSelectable(edss1);
        g->ChangedFlags();
    }
    for (int n = 0; n < EAZS; ++n)
        for (int r = 0; r < RHYTHMS; ++r) {
            SOUND_EAZ[n][r]->SetSelectable(!edss1);
            SOUND_EAZ[n][r]->ChangedFlags();
            SOUND_MSN[n][r]->SetSelectable(edss1);
            SOUND_MSN[n][r]->ChangedFlags();
        }
}

// ---- Commands ------------------------------------------------------------------------------

EVENT_TYPE ORVEX_LINE::ActionEDSS1(const UI_EVENT& event) {
    // The protocol is stored as soon as it is chosen, so the page rules and the rhythm blocks
    // follow it before OK.
    confData->SetProtocolType(1);
    Mask_EAZ_MSN_Rhythmus_Out();
    ShowPagesThatApply();
    return event.type;
}

EVENT_TYPE ORVEX_LINE::Action1TR6(const UI_EVENT& event) {
    confData->SetProtocolType(0);
    Mask_EAZ_MSN_Rhythmus_Out();
    ShowPagesThatApply();
    return event.type;
}

// The line type changes only which pages apply; the rhythm blocks depend on the protocol alone.
EVENT_TYPE ORVEX_LINE::ActionPTP(const UI_EVENT& event) {
    confData->SetStandardType(0);
    ShowPagesThatApply();
    return event.type;
}

EVENT_TYPE ORVEX_LINE::ActionPTMP(const UI_EVENT& event) {
    confData->SetStandardType(1);
    ShowPagesThatApply();
    return event.type;
}

// The row is toggled by its last known state. A row with 3 of 8 ticks has msnAllOn 0, so the click
// ticks all eight; the next click clears them. Single box clicks do not update msnAllOn.
EVENT_TYPE ORVEX_LINE::MsnAll(const UI_EVENT& event, uchar msn) {
    MsnExtAll(msnAllOn[msn] == 0 ? 1 : 0, msn);
    return event.type;
}

EVENT_TYPE ORVEX_LINE::EazAll(const UI_EVENT& event, uchar eaz) {
    EazExtAll(eazAllOn[eaz] == 0 ? 1 : 0, eaz);
    return event.type;
}

// Writes the configuration together with the boxes, so the row holds even if the page is left
// through a refused check.
void ORVEX_LINE::MsnExtAll(uchar flag, uchar msn) {
    for (uchar j = 0; j < EXTENSIONS; ++j) {
        MSN[msn][j]->SetSelected(flag == 1);
        if (flag == 1)
            confData->SetMSNOrder(msn, j);
        else
            confData->ClearMSNOrder(msn, j);
    }
    msnAllOn[msn] = flag == 1 ? 1 : 0;
    for (uchar j = 0; j < EXTENSIONS; ++j)
        MSN[msn][j]->ChangedStatus();
}

void ORVEX_LINE::EazExtAll(uchar flag, uchar eaz) {
    for (uchar j = 0; j < EXTENSIONS; ++j) {
        EAZ[eaz][j]->SetSelected(flag == 1);
        if (flag == 1)
            confData->SetEAZOrder(eaz, j);
        else
            confData->ClearEAZOrder(eaz, j);
    }
    eazAllOn[eaz] = flag == 1 ? 1 : 0;
    for (uchar j = 0; j < EXTENSIONS; ++j)
        EAZ[eaz][j]->ChangedStatus();
}

EVENT_TYPE ORVEX_LINE::ActionOK(const UI_EVENT& event) {
    // The order matters. The shown choices are stored first, so the clearing at the end uses the
    // same protocol the window showed. The checks run before the Update steps, which skip the rows
    // and the operator keys that the checks have already written.
    StoreShownChoices();
    StoreMSNNumber();
    StoreDDINumber();
    Check_Page_Operator();
    Check_Page_EAZ_Sign();
    Check_Page_MSN_Sign();
    Update_MSN_Order();
    Update_EAZ_Order();
    Update_Operator();
    Update_EAZ_Rhythmus();
    Update_MSN_Rhythmus();
    ClearInconsistencies();

    // Nothing was reported in this pass, so the window closes with the data stored.
    if (nbr_of_error_reports == 0) {
        upDate = 1;
        eventManager->Put(UI_EVENT(S_CLOSE));
        return event.type;
    }
    // Otherwise one summary question follows: OK closes with the corrected data, and Cancel clears
    // the error state and keeps the window open.
    const UI_MESSAGE_ANSWER answer =
        errorSystem->ReportError(MSG_BUTTONS_OK_CANCEL, errorMsgTable->GetMessage(MSG_TITLE),
                                 errorMsgTable->GetMessage(MSG_CONTINUE));
    if (answer == MSG_ANSWER_OK) {
        upDate = 1;
        eventManager->Put(UI_EVENT(S_CLOSE));
    } else {
        InitializeErrorVariables();
    }
    // Report deleted the help system at its first message; a new one is installed for either
    // answer.
    delete helpSystem;
    helpSystem = new UI_HELP_SYSTEM(_fileName);
    return event.type;
}

// ---- Checks and stores ---------------------------------------------------------------------

// The write sends any protocol but 0 as EDSS1, while the window and its clearing take any
// protocol but 1 for 1TR6: stored as shown, both agree.
void ORVEX_LINE::StoreShownChoices() {
    // For example, a loaded protocol value of 7, shown as 1TR6, is stored as 0.
    if (confData->GetProtocolType() != PROTOCOL_EDSS1)
        confData->SetProtocolType(0);
    if (confData->GetStandardType() != STANDARD_PTMP)
        confData->SetStandardType(0);
}

// Run after each pass so that the error flags of one check pass never carry into the next.
void ORVEX_LINE::InitializeErrorVariables() {
    nbr_of_error_reports = 0;
    operator_error = 0;
    for (int i = 0; i < EAZS; ++i)
        eaz_sign_error[i] = 0;
    for (int i = 0; i < MSNS; ++i)
        msn_sign_error[i] = 0;
}

// Shows one OK-only message and counts it; EndOfPass or ActionOK later asks the summary question
// once for all of them.
void ORVEX_LINE::Report(int message) {
    // The help system is released for the rest of the pass; its end installs a new one.
    if (nbr_of_error_reports == 0) {
        delete helpSystem;
        helpSystem = nullptr;
    }
    errorSystem->ReportError(MSG_BUTTONS_OK, errorMsgTable->GetMessage(MSG_TITLE),
                             errorMsgTable->GetMessage(message));
    ++nbr_of_error_reports;
}

// With no reports, the page may be left at once. After OK, the operator boxes are unticked to
// match the keys the check cleared, and the rhythm boxes are redrawn from the corrected rows.
// After Cancel the boxes keep their ticks, while the corrections already written stay in the
// configuration until the next store.
uchar ORVEX_LINE::EndOfPass() {
    if (nbr_of_error_reports == 0)
        return 0;
    const UI_MESSAGE_ANSWER answer =
        errorSystem->ReportError(MSG_BUTTONS_OK_CANCEL, errorMsgTable->GetMessage(MSG_TITLE),
                                 errorMsgTable->GetMessage(MSG_CONTINUE));
    uchar result = STAY;
    if (answer == MSG_ANSWER_OK) {
        result = 0;
        if (operator_error == 1)
            for (UIW_BUTTON* box : Operator_key) {
                box->SetSelected(false);
                box->ChangedStatus();
            }
        ShowRhythmsFromData();
    }
    InitializeErrorVariables();
    delete helpSystem;
    helpSystem = new UI_HELP_SYSTEM(_fileName);
    return result;
}

void ORVEX_LINE::StoreMSNNumber() {
    if (!EdssPtmp())
        return;
    // Two passes: every field is stored first, then each rejected number is emptied. SetMSNNumber
    // returning 255 marks the rejection.
    bool rejected[MSNS] = {};
    bool any = false;
    for (int r = 0; r < MSNS; ++r) {
        const uchar msn = static_cast<uchar>(MsnIndexOfRow(r));
        if (confData->SetMSNNumber((*MsnField(msn))->DataGet(), msn) == 255)
            rejected[msn] = any = true;
    }
    // The digits before a rejected character were stored; the number is emptied again.
    for (uchar msn = 0; msn < MSNS; ++msn)
        if (rejected[msn])
            confData->SetMSNNumber("", msn);
    if (any)
        Report(MSG_MSN_REJECTED);
}

void ORVEX_LINE::StoreDDINumber() {
    // The direct-dial-in number is kept only for point-to-point lines.
    if (confData->GetStandardType() == STANDARD_PTMP)
        return;
    if (confData->SetDDINumber(ddiNumber->DataGet()) == 255) {
        confData->SetDDINumber("");
        Report(MSG_DDI_REJECTED);
    }
}

void ORVEX_LINE::Check_Page_Operator() {
    int ticked = 0;
    for (UIW_BUTTON* box : Operator_key)
        ticked += box->IsSelected() ? 1 : 0;
    // Zero, one or two operators pass. With three or more, every operator key is cleared in the
    // configuration, the error is reported and Update_Operator later leaves the keys alone.
    if (ticked <= 2)
        return;
    for (uchar j = 0; j < EXTENSIONS; ++j)
        confData->ClearOperatorKey(j);
    Report(MSG_OPERATORS);
    operator_error = 1;
}

void ORVEX_LINE::Check_Page_EAZ_Sign() {
    bool error = false;
    // Each EAZ row should hold exactly one rhythm. For example, a row ticked for rhythms 1 and 3
    // is reset to rhythm 0 alone, flagged and reported.
    for (uchar n = 0; n < EAZS; ++n) {
        int ticked = 0;
        for (uchar r = 0; r < RHYTHMS; ++r)
            ticked += SOUND_EAZ[n][r]->IsSelected() ? 1 : 0;
        if (ticked > 1) {
            for (uchar r = 1; r < RHYTHMS; ++r)
                confData->ClearEAZSound(n, r);
            confData->SetEAZSound(n, 0);
            eaz_sign_error[n] = 1;
            error = true;
        } else if (ticked == 0) {
            // A row without rhythm rings with the standard rhythm alone, as it is listed; a
            // rhythm it held before would otherwise still be sent.
            for (uchar r = 1; r < RHYTHMS; ++r)
                confData->ClearEAZSound(n, r);
            confData->SetEAZSound(n, 0);
            eaz_sign_error[n] = 1;
        } else {
            // A single tick clears the flag, so Update_EAZ_Rhythmus writes the row from its boxes.
            eaz_sign_error[n] = 0;
        }
    }
    if (error)
        Report(MSG_EAZ_RHYTHM);
}

void ORVEX_LINE::Check_Page_MSN_Sign() {
    bool error = false;
    for (uchar n = 0; n < MSNS; ++n) {
        int ticked = 0;
        for (uchar r = 0; r < RHYTHMS; ++r)
            ticked += SOUND_MSN[n][r]->IsSelected() ? 1 : 0;
        // The same rule as for EAZ rows: more than one tick is reset to rhythm 0 and reported, no
        // tick is set to rhythm 0 and flagged without a message, and one tick is left for the
        // update.
        if (ticked > 1) {
            for (uchar r = 1; r < RHYTHMS; ++r)
                confData->ClearMSNSound(n, r);
            confData->SetMSNSound(n, 0);
            msn_sign_error[n] = 1;
            error = true;
        } else if (ticked == 0) {
            for (uchar r = 1; r < RHYTHMS; ++r)
                confData->ClearMSNSound(n, r);
            confData->SetMSNSound(n, 0);
            msn_sign_error[n] = 1;
        } else {
            msn_sign_error[n] = 0;
        }
    }
    if (error)
        Report(MSG_MSN_RHYTHM);
}

// Writes every MSN row whatever the protocol; ClearInconsistencies later erases the rows when MSNs
// do not apply.
void ORVEX_LINE::Update_MSN_Order() {
    for (uchar i = 0; i < MSNS; ++i)
        for (uchar j = 0; j < EXTENSIONS; ++j)
            if (MSN[i][j]->IsSelected())
                confData->SetMSNOrder(i, j);
            else
                confData->ClearMSNOrder(i, j);
}

void ORVEX_LINE::Update_EAZ_Order() {
    for (uchar i = 0; i < EAZS; ++i)
        for (uchar j = 0; j < EXTENSIONS; ++j)
            if (EAZ[i][j]->IsSelected())
                confData->SetEAZOrder(i, j);
            else
                confData->ClearEAZOrder(i, j);
}

void ORVEX_LINE::Update_Operator() {
    if (operator_error == 1)
        return; // the check cleared them all
    for (uchar j = 0; j < EXTENSIONS; ++j)
        if (Operator_key[j]->IsSelected())
            confData->SetOperatorKey(j);
        else
            confData->ClearOperatorKey(j);
}

// Rows with an error flag keep what the check wrote; every other row is written from all its
// rhythm boxes.
void ORVEX_LINE::Update_EAZ_Rhythmus() {
    for (uchar n = 0; n < EAZS; ++n) {
        if (eaz_sign_error[n] == 1)
            continue; // the check wrote this row
        for (uchar r = 0; r < RHYTHMS; ++r)
            if (SOUND_EAZ[n][r]->IsSelected())
                confData->SetEAZSound(n, r);
            else
                confData->ClearEAZSound(n, r);
    }
}

void ORVEX_LINE::Update_MSN_Rhythmus() {
    for (uchar n = 0; n < MSNS; ++n) {
        if (msn_sign_error[n] == 1)
            continue;
        for (uchar r = 0; r < RHYTHMS; ++r)
            if (SOUND_MSN[n][r]->IsSelected())
                confData->SetMSNSound(n, r);
            else
                confData->ClearMSNSound(n, r);
    }
}

// Erases the data of pages that the final protocol and line type do not use. EDSS1
// point-to-multipoint keeps only MSNs; 1TR6 point-to-multipoint keeps the EAZ data and the base
// number; both point-to-point cases keep the direct-dial-in number and the operators.
void ORVEX_LINE::ClearInconsistencies() {
    const bool edss1 = confData->GetProtocolType() == PROTOCOL_EDSS1;
    const bool ptmp = confData->GetStandardType() == STANDARD_PTMP;

    // The lambdas capture nothing; confData is reached as a name visible outside the method.
    auto clearEaz = [] {
        for (uchar n = 0; n < EAZS; ++n) {
            for (uchar r = 0; r < RHYTHMS; ++r)
                confData->ClearEAZSound(n, r);
            for (uchar j = 0; j < EXTENSIONS; ++j)
                confData->ClearEAZOrder(n, j);
        }
    };
    auto clearMsn = [] {
        for (uchar n = 0; n < MSNS; ++n) {
            for (uchar r = 0; r < RHYTHMS; ++r)
                confData->ClearMSNSound(n, r);
            // Writing an empty string empties the stored MSN number, as StoreMSNNumber does for a
            // rejected one.
            confData->SetMSNNumber("", n);
            for (uchar j = 0; j < EXTENSIONS; ++j)
                confData->ClearMSNOrder(n, j);
        }
    };
    auto clearOperators = [] {
        for (uchar j = 0; j < EXTENSIONS; ++j)
            confData->ClearOperatorKey(j);
    };

    if (edss1 && ptmp) {
        clearEaz();
        confData->SetBaseNumber("");
        confData->SetDDINumber("");
        clearOperators();
    } else if (edss1) {
        clearEaz();
        confData->SetBaseNumber("");
        clearMsn();
    } else if (ptmp) {
        clearMsn();
        confData->SetDDINumber("");
        clearOperators();
    } else {
        clearMsn();
        confData->SetBaseNumber("");
        clearEaz();
    }
}
