// The speed-dial memory window ORVEX_MEMORY: the 60 memories one at a time (dial codes 301 to
// 360) on its first page, the memory report with its options on the second.
#include "conf.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// Memories are numbered 1 to 60, and memory m is dialled as m plus DIAL_CODE_BASE, so memory 1 is
// 301 and memory 60 is 360. currentMemory stays in this range because UpdatePage checks the typed
// code and the arrows wrap at both ends.
constexpr uchar MEMORY_FIRST = 1;
constexpr uchar MEMORY_LAST = 60;
constexpr int DIAL_CODE_BASE = 300;
// Extensions are indexed 0 to 7 here. Their boxes are named CHK_EXT21 to CHK_EXT28, and the report
// prints them as 21 to 28, so the shown number is always 20 plus the index plus one.
constexpr uchar EXTENSIONS = 8;
constexpr uchar FLAG_SET = 1;
// Returned by the store's SetMemoryDigit when it refuses a number. The commit methods of this
// window return it too, to say that the page must not change.
constexpr uchar REFUSED = 255;

// Ring types as the configuration image stores them.
constexpr uchar RING_STANDARD = 0;
constexpr uchar RING_MELODY1 = 1;
constexpr uchar RING_MELODY2 = 2;
constexpr uchar RING_REJECT = 3;
constexpr uchar RING_MELODY3 = 4;

// Messages of "MSGError".
constexpr int MSG_CONTINUE = 16;
constexpr int MSG_SETUP_TITLE = 17;
constexpr int MSG_DIGITS_REFUSED = 31;

// Words of "MSGControl" for the configuration selected.
constexpr int MSG_DAY = 0;
constexpr int MSG_NIGHT = 1;

// Words of "MSGMEMREPORT".
constexpr int WORD_BARRED = 0;
constexpr int WORD_DIAL = 1;
constexpr int WORD_FIRST = 2;
constexpr int WORD_EXTENSION = 3;
constexpr int WORD_STANDARD = 4;
constexpr int WORD_MELODY1 = 5;
constexpr int WORD_MELODY2 = 6;
constexpr int WORD_MELODY3 = 7;
constexpr int WORD_REJECT = 8;
constexpr int WORD_AUTO = 9;

// Column widths of the report: dial code and two blanks, name, number.
constexpr std::size_t DIAL_WIDTH = 5;
constexpr std::size_t NAME_WIDTH = 33;
constexpr std::size_t NUMBER_WIDTH = 23;

// Flips a stored option. 1 gives 0, and any other value, not only 0, gives 1, so a value such as
// 255 counts as off and is turned on.
constexpr uchar Not(uchar flag) {
    return flag == 1 ? 0 : 1;
}

// Each box this window changes goes through here, so SetSelected is always followed by
// ChangedStatus for that box.
void Select(UIW_BUTTON* box, bool selected) {
    box->SetSelected(selected);
    box->ChangedStatus();
}

// Pads a field with blanks up to width but never cuts it. "Anna" at width 33 gets 29 blanks. A
// 40-character name is kept whole and pushes the later columns of its line to the right.
void AppendPadded(std::string& text, const char* field, std::size_t width) {
    const std::size_t start = text.size();
    text += field;
    if (text.size() - start < width)
        text.append(width - (text.size() - start), ' ');
}

// snprintf returns the full length even when it had to cut the text. A result of 300 therefore
// appends only the 255 characters the 256-byte buffer holds, and an error or empty result appends
// nothing.
template <class... Args> void AppendFormat(std::string& text, const char* format, Args... args) {
    char line[256];
    const int n = std::snprintf(line, sizeof line, format, args...);
    if (n > 0)
        text.append(line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
}

// A name as the name field shows it: one of blanks only looks empty and is shown so, so that
// the user does not type behind blanks that cannot be seen.
std::string ShownName(const char* name) {
    // For example, "   " is shown as "", while "Bo " keeps its trailing blank, as does any name
    // with at least one character that is not a blank.
    const std::string text = name;
    return text.find_first_not_of(' ') == std::string::npos ? std::string() : text;
}

} // namespace

// ============================================================================================
// Construction, close, events
// ============================================================================================

ORVEX_MEMORY::ORVEX_MEMORY()
    : UIW_WINDOW("MEMORY_SETUP"), upDate(0), reportMsgTable(nullptr), errorMsgTable(nullptr),
      currentMemory(MEMORY_FIRST),
      buffer(std::make_shared<std::string>()), tempString{}, doReport{}, doReportAll(1),
      doReportDial(1), doReportNumber(1), doReportName(1), doReportBarred(1), doReportSpeed(1),
      doReportAuto(1), doReportStd(1), doReportMelody(1), doReportReject(1), doSortDial(1),
      speedAllOn(0), autoAllOn(0) {
    // Each control is looked up once by its path of group names, and the methods below work only
    // through these stored pointers.
    eventManager->WaitCursor();
    reportMsgTable = new ZIL_LANGUAGE("MSGMEMREPORT");
    errorMsgTable = new ZIL_LANGUAGE("MSGError");

    UI_WINDOW_OBJECT* page = Get("MEMORY_NOTEBOOK")->Get("MEMORY_PAGE");
    memoryNumber = page->Get("GRP_MEMORY")->Get<UIW_INTEGER>("MEMORY_NUMBER");
    memoryDigitsPtr = page->Get("GRP_MEMORY")->Get<UIW_STRING>("MEMORY_DIGITS");
    memoryNamePtr = page->Get("GRP_MEMORY")->Get<UIW_STRING>("MEMORY_NAME");
    barring = page->Get("GRP_FUNCTION")->Get<UIW_BUTTON>("BTN_BARRING");
    dialling = page->Get("GRP_FUNCTION")->Get<UIW_BUTTON>("BTN_DIALLING");
    char name[16];
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        // The same names CHK_EXT21 to CHK_EXT28 occur in the speed group, the automatic-call group
        // and the report's extension group, so only the group path tells the three sets apart.
        std::snprintf(name, sizeof name, "CHK_EXT%d", 21 + e);
        speedExt[e] = page->Get("GRP_FUNCTION")->Get("GRP_SPEED")->Get<UIW_BUTTON>(name);
        autoExt[e] = page->Get("GRP_FUNCTION2")->Get("GRP_AUTO")->Get<UIW_BUTTON>(name);
    }
    chkStd = page->Get("GRP_RING")->Get<UIW_BUTTON>("CHK_STD");
    chkMelody1 = page->Get("GRP_RING")->Get<UIW_BUTTON>("CHK_MELODY1");
    chkMelody2 = page->Get("GRP_RING")->Get<UIW_BUTTON>("CHK_MELODY2");
    chkMelody3 = page->Get("GRP_RING")->Get<UIW_BUTTON>("CHK_MELODY3");
    chkReject = page->Get("GRP_RING")->Get<UIW_BUTTON>("CHK_REJECT");

    UI_WINDOW_OBJECT* report = Get("MEMORY_NOTEBOOK")->Get("REPORT_PAGE");
    textPtr = report->Get<UIW_TEXT>("FLD_REPORT");
    UI_WINDOW_OBJECT* options = report->Get("GRP_OPTIONS");
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        std::snprintf(name, sizeof name, "CHK_EXT%d", 21 + e);
        reportExt[e] = options->Get("GRP_EXTENSION")->Get<UIW_BUTTON>(name);
    }
    reportAll = options->Get("GRP_EXTENSION")->Get<UIW_BUTTON>("CHK_ALL");
    // The columns lie in an inner group of the same name: the outer group answers the second
    // step itself, and the search below it finds them.
    reportDial = options->Get("GRP_OPTIONS")->Get<UIW_BUTTON>("CHK_SHORTDIAL");
    reportNumber = options->Get("GRP_OPTIONS")->Get<UIW_BUTTON>("CHK_NUMBER");
    reportName = options->Get("GRP_OPTIONS")->Get<UIW_BUTTON>("CHK_NAME");
    reportBarred = options->Get("GRP_FILTER")->Get<UIW_BUTTON>("CHK_BARRED");
    reportSpeed = options->Get("GRP_FILTER")->Get<UIW_BUTTON>("CHK_SPEED");
    reportAuto = options->Get("GRP_FILTER")->Get<UIW_BUTTON>("CHK_AUTO");
    reportStd = options->Get("GRP_FILTER")->Get<UIW_BUTTON>("CHK_STD");
    reportMelody = options->Get("GRP_FILTER")->Get<UIW_BUTTON>("CHK_MELODY");
    reportReject = options->Get("GRP_FILTER")->Get<UIW_BUTTON>("CHK_REJECT");
    sortDial = options->Get("GRP_SORT")->Get<UIW_BUTTON>("BTN_DIALCODE");

    // The barring, may-use, automatic-call and ring settings belong to the configuration the
    // main window has selected; the title says which, as the status line does.
    {
        // The title shows the day word only when the store reports day as 1. Any other value shows
        // the night word.
        const ZIL_LANGUAGE modes("MSGControl");
        const std::string title =
            std::string(modes.GetMessage(confData->GetDay() == 1 ? MSG_DAY : MSG_NIGHT)) + ": " +
            TitleGet();
        TitleSet(title.c_str());
    }

    // Fixed pitch, so that the report's columns line up.
    textPtr->SetFont(3);
    memoryDigitsPtr->SetFont(3);
    memoryNamePtr->SetFont(3);

    // The first page starts on memory 1, and the report is built from the default options before
    // the window is centred.
    SussFunction();
    windowManager->Center(this);
}

ORVEX_MEMORY::~ORVEX_MEMORY() {
    // Only ActionOK sets upDate, after a commit that was not refused, so CMD_UPDATE goes out for
    // that close alone and CMD_CANCEL for every other way the window is closed.
    windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
    delete reportMsgTable;
    delete errorMsgTable;
}

EVENT_TYPE ORVEX_MEMORY::Event(const UI_EVENT& event) {
    // Extension commands come in blocks of eight consecutive codes, and the offset from a block's
    // first code is the extension index. For example, CMD_MEMORY_AUTO + 3 toggles the automatic
    // call of extension 24.
    const EVENT_TYPE code = event.type;
    if (code >= CMD_MEMORY_SPEED && code < CMD_MEMORY_SPEED + EXTENSIONS) {
        ActionSpeed(static_cast<uchar>(code - CMD_MEMORY_SPEED));
        return code;
    }
    if (code >= CMD_MEMORY_AUTO && code < CMD_MEMORY_AUTO + EXTENSIONS) {
        ActionAuto(static_cast<uchar>(code - CMD_MEMORY_AUTO));
        return code;
    }
    if (code >= CMD_REPORT_EXTENSION && code < CMD_REPORT_EXTENSION + EXTENSIONS) {
        const auto e = static_cast<uchar>(code - CMD_REPORT_EXTENSION);
        ActionReport(e, reportExt[e]);
        return code;
    }
    switch (code) {
    case S_CHANGE_PAGE:
        // A page change with value 0 or 1 first commits the memory on screen. When the commit is
        // refused, L_CANCEL is returned instead of passing the event to the base window.
        if ((event.value == 0 || event.value == 1) && ChangePage() != 0)
            return L_CANCEL;
        return UIW_WINDOW::Event(event);
    case L_SELECT:
        // A select runs UpdatePage, which commits the page and may move to the dial code typed in
        // the number field. A refused move returns L_CANCEL, like a refused page change.
        if (UpdatePage() != 0)
            return L_CANCEL;
        return UIW_WINDOW::Event(event);
    case CMD_HELP:
        ShowHelp();
        break;
    case CMD_OK:
        ActionOK();
        break;
    case CMD_MEMORY_NEXT:
        ButtonUp();
        break;
    case CMD_MEMORY_PREVIOUS:
        ButtonDown();
        break;
    case CMD_MEMORY_BARRED:
        BarButton();
        break;
    case CMD_MEMORY_DIALLING:
        DialButton();
        break;
    case CMD_MEMORY_SPEED_ALL:
        SpeedAll();
        break;
    case CMD_MEMORY_AUTO_ALL:
        AutoAll();
        break;
    case CMD_RING_STD:
        ActionStd();
        break;
    case CMD_RING_MELODY1:
        ActionMelody1();
        break;
    case CMD_RING_MELODY2:
        ActionMelody2();
        break;
    case CMD_RING_MELODY3:
        ActionMelody3();
        break;
    case CMD_RING_REJECT:
        ActionReject();
        break;
    case CMD_REPORT_ALL:
        // Each report option flips its stored value, sets its box to match, and rebuilds the
        // report at once, so the report page always shows the current options.
        ReportAll(Not(doReportAll));
        SussReport();
        break;
    case CMD_REPORT_DIAL:
        ReportDial(Not(doReportDial));
        SussReport();
        break;
    case CMD_REPORT_NUMBER:
        ReportNumber(Not(doReportNumber));
        SussReport();
        break;
    case CMD_REPORT_NAME:
        ReportName(Not(doReportName));
        SussReport();
        break;
    case CMD_FILTER_BARRED:
        ReportBarred(Not(doReportBarred));
        SussReport();
        break;
    case CMD_FILTER_SPEED:
        ReportSpeed(Not(doReportSpeed));
        SussReport();
        break;
    case CMD_FILTER_AUTO:
        ReportAuto(Not(doReportAuto));
        SussReport();
        break;
    case CMD_FILTER_STD:
        ReportStd(Not(doReportStd));
        SussReport();
        break;
    case CMD_FILTER_MELODY:
        ReportMelody(Not(doReportMelody));
        SussReport();
        break;
    case CMD_FILTER_REJECT:
        ReportReject(Not(doReportReject));
        SussReport();
        break;
    case CMD_SORT_DIAL:
        SortDial(Not(doSortDial));
        SussReport();
        break;
    case CMD_MEMORY_PRINT:
        ActionPrint();
        break;
    default:
        return UIW_WINDOW::Event(event);
    }
    return code;
}

// Both numbers index "MSGError": the first gives the title of the message box, the second its
// text.
UI_MESSAGE_ANSWER ORVEX_MEMORY::Ask(UI_MESSAGE_BUTTONS buttons, int title, int message) {
    return errorSystem->ReportError(buttons, errorMsgTable->GetMessage(title),
                                    errorMsgTable->GetMessage(message));
}

// ============================================================================================
// The memory page
// ============================================================================================

uchar ORVEX_MEMORY::CollectData() {
    // Writes the page's fields into the store for currentMemory. It returns 0, or REFUSED when a
    // refused number is kept for correction, and every caller then leaves the memory on screen
    // unchanged.
    uchar result = 0;
    // The number as it was, in case the user wants to correct a refused text.
    const std::string before = confData->GetMemoryDigit(currentMemory);

    std::snprintf(tempString, sizeof tempString, "%s", memoryDigitsPtr->DataGet());
    if (confData->SetMemoryDigit(currentMemory, tempString) == REFUSED) {
        // The help system is deleted while the two messages are shown, and built again from
        // _fileName once the user has answered.
        delete helpSystem;
        helpSystem = nullptr;
        Ask(MSG_BUTTONS_OK, MSG_SETUP_TITLE, MSG_DIGITS_REFUSED);
        // OK stores an empty number, so the memory reads as unused and is reset to the defaults
        // below. Cancel restores the old number and refuses the commit.
        if (Ask(MSG_BUTTONS_OK_CANCEL, MSG_SETUP_TITLE, MSG_CONTINUE) == MSG_ANSWER_OK) {
            confData->SetMemoryDigit(currentMemory, "");
        } else {
            // The refused text left only part of it stored. The memory stays on screen to be
            // corrected, so it keeps its number and its attributes until then.
            confData->SetMemoryDigit(currentMemory, before.c_str());
            // The select, move or close that asked for the commit does not happen: the
            // dial-code field, which may hold the code the user asked for, shows again the
            // memory that stays on screen.
            memoryNumber->DataSet(currentMemory + DIAL_CODE_BASE);
            result = REFUSED;
        }
        helpSystem = new UI_HELP_SYSTEM(_fileName);
    }

    // A name left as it was shown stays as it is stored, byte for byte: a name of blanks only
    // (the factory name) is shown empty and must not become blanks in front of what is typed.
    std::snprintf(tempString, sizeof tempString, "%s", memoryNamePtr->DataGet());
    // Stores the name only when it differs from what the field was given. A factory name of
    // blanks, shown as "" and left empty, is therefore not overwritten.
    if (ShownName(confData->GetMemoryName(currentMemory)) != tempString)
        confData->SetMemoryName(currentMemory, tempString);

    // An unused memory goes back to the defaults of the mode shown.
    if (result == 0 && confData->GetMemoryLength(currentMemory) == 0) {
        // A memory whose stored length is 0 gets these defaults: barring off, speed dialling
        // allowed from all eight extensions, no automatic call, and the standard ring. The reset
        // is skipped when the commit was refused.
        confData->ClearMemoryBarredFlag(currentMemory);
        for (uchar e = 0; e < EXTENSIONS; ++e) {
            confData->SetMemorySpeedFlag(currentMemory, e);
            confData->ClearMemoryAutoFlag(currentMemory, e);
        }
        confData->SetMemoryLength(currentMemory, 0);
        confData->SetMemoryRinging(currentMemory, RING_STANDARD);
    }
    return result;
}

// Shows currentMemory from the store and then rebuilds the report. The setters it calls also write
// each shown value back into the store.
void ORVEX_MEMORY::SussFunction() {
    const uchar m = currentMemory;
    memoryNumber->DataSet(m + DIAL_CODE_BASE);
    memoryDigitsPtr->DataSet(confData->GetMemoryDigit(m));
    memoryNamePtr->DataSet(ShownName(confData->GetMemoryName(m)).c_str());

    Barring(confData->GetMemoryBarredFlag(m));

    bool all = true;
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        const uchar flag = confData->GetMemorySpeedFlag(m, e);
        SpeedExt(e, speedExt[e], flag);
        // speedAllOn becomes 1 only when all eight flags are set. The next click on the all-button
        // then clears them rather than setting them.
        all = all && flag == FLAG_SET;
    }
    speedAllOn = all ? 1 : 0;

    all = true;
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        const uchar flag = confData->GetMemoryAutoFlag(m, e);
        AutoExt(e, autoExt[e], flag);
        all = all && flag == FLAG_SET;
    }
    autoAllOn = all ? 1 : 0;

    // All five ring boxes are cleared first, so only the stored type ends up selected. A stored
    // value outside the five leaves all of them clear.
    for (UIW_BUTTON* box : {chkStd, chkMelody1, chkMelody2, chkMelody3, chkReject})
        Select(box, false);
    switch (confData->GetMemoryRinging(m)) {
    case RING_STANDARD:
        Std(1);
        break;
    case RING_MELODY1:
        Melody1(1);
        break;
    case RING_MELODY2:
        Melody2(1);
        break;
    case RING_MELODY3:
        Melody3(1);
        break;
    case RING_REJECT:
        Reject(1);
        break;
    default: // none of the five: nothing chosen, nothing stored
        break;
    }

    ApplyReportOptions();
    SussReport();
}

uchar ORVEX_MEMORY::UpdatePage() {
    // For example, typing 345 commits the shown memory and then shows memory 45. Typing 300 or 361
    // only puts the shown memory's code back, with nothing committed.
    const int dialCode = memoryNumber->DataGet();
    if (dialCode < MEMORY_FIRST + DIAL_CODE_BASE || dialCode > MEMORY_LAST + DIAL_CODE_BASE) {
        memoryNumber->DataSet(currentMemory + DIAL_CODE_BASE);
        return REFUSED;
    }
    if (CollectData() != 0)
        return REFUSED;
    currentMemory = static_cast<uchar>(dialCode - DIAL_CODE_BASE);
    SussFunction();
    return 0;
}

uchar ORVEX_MEMORY::ChangePage() {
    if (CollectData() != 0)
        return REFUSED;
    // Shown again as a whole: the commit may have put an unused memory back to its defaults,
    // and the boxes must not keep showing what it no longer holds. This rebuilds the report.
    SussFunction();
    return 0;
}

void ORVEX_MEMORY::ButtonUp() {
    if (CollectData() != 0)
        return;
    // Next after 60 is 1; Previous before 1 is 60.
    currentMemory = currentMemory >= MEMORY_LAST ? MEMORY_FIRST : currentMemory + 1;
    SussFunction();
}

void ORVEX_MEMORY::ButtonDown() {
    if (CollectData() != 0)
        return;
    currentMemory = currentMemory <= MEMORY_FIRST ? MEMORY_LAST : currentMemory - 1;
    SussFunction();
}

void ORVEX_MEMORY::ActionOK() {
    if (CollectData() != 0)
        return;
    // Set only after a commit that was not refused; it decides what the destructor announces.
    upDate = 1;
    // The close is posted as an event rather than done here, so this handler returns before the
    // window goes.
    eventManager->Put(UI_EVENT(S_CLOSE));
}

void ORVEX_MEMORY::Barring(uchar flag) {
    // Barring and dialling are two exclusive buttons. The one matching the flag is selected, the
    // other is cleared, and the stored flag follows.
    if (flag == FLAG_SET) {
        Select(barring, true);
        Select(dialling, false);
        confData->SetMemoryBarredFlag(currentMemory);
    } else {
        Select(dialling, true);
        Select(barring, false);
        confData->ClearMemoryBarredFlag(currentMemory);
    }
}

void ORVEX_MEMORY::BarButton() {
    // Acts only on a change: a click on barring when already barred stores nothing.
    if (confData->GetMemoryBarredFlag(currentMemory) == 0)
        Barring(1);
}

void ORVEX_MEMORY::DialButton() {
    if (confData->GetMemoryBarredFlag(currentMemory) == 1)
        Barring(0);
}

void ORVEX_MEMORY::SpeedExt(uchar extension, UIW_BUTTON* box, uchar flag) {
    if (flag == FLAG_SET) {
        Select(box, true);
        confData->SetMemorySpeedFlag(currentMemory, extension);
    } else {
        Select(box, false);
        confData->ClearMemorySpeedFlag(currentMemory, extension);
        speedAllOn = 0;
    }
}

void ORVEX_MEMORY::SpeedExtAll(uchar flag) {
    for (uchar e = 0; e < EXTENSIONS; ++e)
        SpeedExt(e, speedExt[e], flag);
    speedAllOn = flag;
}

void ORVEX_MEMORY::ActionSpeed(uchar extension) {
    // The toggle follows the data, whatever the click did to the box.
    const uchar stored = confData->GetMemorySpeedFlag(currentMemory, extension);
    // For example, a stored 1 calls SpeedExt with 0, which clears the box and the flag and also
    // drops speedAllOn.
    SpeedExt(extension, speedExt[extension], stored == 0 ? 1 : 0);
}

void ORVEX_MEMORY::SpeedAll() {
    // Turns on all eight when any is off, and turns all eight off when all were on.
    SpeedExtAll(speedAllOn == 0 ? 1 : 0);
}

void ORVEX_MEMORY::AutoExt(uchar extension, UIW_BUTTON* box, uchar flag) {
    if (flag == FLAG_SET) {
        Select(box, true);
        // An extension has at most one automatic-call memory in each mode.
        for (uchar m = MEMORY_FIRST; m <= MEMORY_LAST; ++m)
            confData->ClearMemoryAutoFlag(m, extension);
        // Clearing this extension in all 60 memories first and then setting it here moves the
        // automatic call to the memory on screen, keeping one memory per extension.
        confData->SetMemoryAutoFlag(currentMemory, extension);
    } else {
        Select(box, false);
        confData->ClearMemoryAutoFlag(currentMemory, extension);
        autoAllOn = 0;
    }
}

void ORVEX_MEMORY::AutoExtAll(uchar flag) {
    for (uchar e = 0; e < EXTENSIONS; ++e)
        AutoExt(e, autoExt[e], flag);
    // With flag 1 this takes the automatic call of all eight extensions away from every other
    // memory of the mode.
    autoAllOn = flag;
}

void ORVEX_MEMORY::ActionAuto(uchar extension) {
    const uchar stored = confData->GetMemoryAutoFlag(currentMemory, extension);
    AutoExt(extension, autoExt[extension], stored == 0 ? 1 : 0);
}

void ORVEX_MEMORY::AutoAll() {
    AutoExtAll(autoAllOn == 0 ? 1 : 0);
}

// Each of the five ring setters selects or clears only its own box. With flag 1 it also stores its
// type; with any other flag it stores nothing.
void ORVEX_MEMORY::Std(uchar flag) {
    Select(chkStd, flag == FLAG_SET);
    if (flag == FLAG_SET)
        confData->SetMemoryRinging(currentMemory, RING_STANDARD);
}

void ORVEX_MEMORY::Melody1(uchar flag) {
    Select(chkMelody1, flag == FLAG_SET);
    if (flag == FLAG_SET)
        confData->SetMemoryRinging(currentMemory, RING_MELODY1);
}

void ORVEX_MEMORY::Melody2(uchar flag) {
    Select(chkMelody2, flag == FLAG_SET);
    if (flag == FLAG_SET)
        confData->SetMemoryRinging(currentMemory, RING_MELODY2);
}

void ORVEX_MEMORY::Melody3(uchar flag) {
    Select(chkMelody3, flag == FLAG_SET);
    if (flag == FLAG_SET)
        confData->SetMemoryRinging(currentMemory, RING_MELODY3);
}

void ORVEX_MEMORY::Reject(uchar flag) {
    Select(chkReject, flag == FLAG_SET);
    if (flag == FLAG_SET)
        confData->SetMemoryRinging(currentMemory, RING_REJECT);
}

// The ring buttons are radio buttons of one group: a click selects its own and clears the
// others, so each command only has to store its type.
void ORVEX_MEMORY::ActionStd() {
    if (confData->GetMemoryRinging(currentMemory) != RING_STANDARD)
        Std(1);
}

void ORVEX_MEMORY::ActionMelody1() {
    if (confData->GetMemoryRinging(currentMemory) != RING_MELODY1)
        Melody1(1);
}

void ORVEX_MEMORY::ActionMelody2() {
    if (confData->GetMemoryRinging(currentMemory) != RING_MELODY2)
        Melody2(1);
}

void ORVEX_MEMORY::ActionMelody3() {
    if (confData->GetMemoryRinging(currentMemory) != RING_MELODY3)
        Melody3(1);
}

void ORVEX_MEMORY::ActionReject() {
    if (confData->GetMemoryRinging(currentMemory) != RING_REJECT)
        Reject(1);
}

// ============================================================================================
// The report page
// ============================================================================================

void ORVEX_MEMORY::ApplyReportOptions() {
    // Brings the report boxes back in line with the stored options. ReportAll comes first, and
    // because doReportAll and the doReport entries are never 1 together, the extension loop does
    // not undo it.
    ReportAll(doReportAll);
    for (uchar e = 0; e < EXTENSIONS; ++e)
        ReportExt(e, reportExt[e], doReport[e]);
    ReportDial(doReportDial);
    ReportNumber(doReportNumber);
    ReportName(doReportName);
    ReportBarred(doReportBarred);
    ReportSpeed(doReportSpeed);
    ReportAuto(doReportAuto);
    ReportStd(doReportStd);
    ReportMelody(doReportMelody);
    ReportReject(doReportReject);
    SortDial(doSortDial);
}

void ORVEX_MEMORY::ReportExt(uchar extension, UIW_BUTTON* box, uchar value) {
    if (value == 1) {
        ReportAll(0); // single extensions and all extensions exclude each other
        Select(box, true);
    } else {
        Select(box, false);
    }
    doReport[extension] = value;
}

void ORVEX_MEMORY::ReportAll(uchar value) {
    if (value == 1) {
        // Choosing all clears the eight single extensions through ReportExt with 0, which does not
        // call back into ReportAll.
        for (uchar e = 0; e < EXTENSIONS; ++e)
            ReportExt(e, reportExt[e], 0);
        Select(reportAll, true);
    } else {
        Select(reportAll, false);
    }
    doReportAll = value;
}

void ORVEX_MEMORY::ReportDial(uchar value) {
    Select(reportDial, value == 1);
    doReportDial = value;
}

void ORVEX_MEMORY::ReportNumber(uchar value) {
    Select(reportNumber, value == 1);
    doReportNumber = value;
}

void ORVEX_MEMORY::ReportName(uchar value) {
    Select(reportName, value == 1);
    doReportName = value;
}

void ORVEX_MEMORY::ReportBarred(uchar value) {
    Select(reportBarred, value == 1);
    doReportBarred = value;
}

void ORVEX_MEMORY::ReportSpeed(uchar value) {
    Select(reportSpeed, value == 1);
    doReportSpeed = value;
}

void ORVEX_MEMORY::ReportAuto(uchar value) {
    Select(reportAuto, value == 1);
    doReportAuto = value;
}

void ORVEX_MEMORY::ReportStd(uchar value) {
    Select(reportStd, value == 1);
    doReportStd = value;
}

void ORVEX_MEMORY::ReportMelody(uchar value) {
    Select(reportMelody, value == 1);
    doReportMelody = value;
}

void ORVEX_MEMORY::ReportReject(uchar value) {
    Select(reportReject, value == 1);
    doReportReject = value;
}

void ORVEX_MEMORY::SortDial(uchar value) {
    // Dial-code order is the only order there is: it cannot be switched off.
    if (value != 1)
        return;
    Select(sortDial, true);
    doSortDial = 1;
}

void ORVEX_MEMORY::ActionReport(uchar extension, UIW_BUTTON* box) {
    // Toggles from the stored option rather than from the box, then rebuilds the report.
    ReportExt(extension, box, Not(doReport[extension]));
    SussReport();
}

void ORVEX_MEMORY::ActionPrint() {
    // The report as last built; the dialog shares it, so it stays valid while the dialog lives.
    windowManager->Add(new ORVEX_PRINT(buffer));
}

bool ORVEX_MEMORY::OKToDisplay(uchar memory, uchar extension) {
    // A memory is listed for an extension when that extension or all extensions are chosen, the
    // memory has a number, and any one filter matches. For example, a dialling memory with melody
    // 2 and the melody filter off is still listed when its speed flag is set and the speed filter
    // is on.
    if (doReport[extension] != 1 && doReportAll != 1)
        return false;
    if (confData->GetMemoryLength(memory) == 0)
        return false;
    const uchar ring = confData->GetMemoryRinging(memory);
    if (confData->GetMemoryAutoFlag(memory, extension) == FLAG_SET && doReportAuto == 1)
        return true;
    if (ring == RING_STANDARD && doReportStd == 1)
        return true;
    if ((ring == RING_MELODY1 || ring == RING_MELODY2 || ring == RING_MELODY3) &&
        doReportMelody == 1)
        return true;
    if (ring == RING_REJECT && doReportReject == 1)
        return true;
    if (confData->GetMemorySpeedFlag(memory, extension) == FLAG_SET) {
        const bool barred = confData->GetMemoryBarredFlag(memory) == FLAG_SET;
        if ((barred && doReportBarred == 1) || (!barred && doReportSpeed == 1))
            return true;
    }
    return false;
}

void ORVEX_MEMORY::SussReport() {
    // The field is emptied with insert mode off and then switched back on, before the new report
    // is built.
    textPtr->SetInsertMode(false);
    textPtr->DataSet("");
    textPtr->SetInsertMode(true);

    const char* label2 = reportMsgTable->GetMessage(WORD_FIRST);
    const char* label3 = reportMsgTable->GetMessage(WORD_EXTENSION);
    std::string text;
    // The loop runs only in dial-code order, which SortDial always keeps on.
    for (uchar m = MEMORY_FIRST; doSortDial == 1 && m <= MEMORY_LAST; ++m) {
        bool listed = false;
        // For each memory, the first extension that passes writes the columns. Later ones get
        // blank columns of the same widths plus an indent, so they line up beneath it.
        for (uchar e = 0; e < EXTENSIONS; ++e) {
            if (!OKToDisplay(m, e))
                continue;
            const char* kind = reportMsgTable->GetMessage(
                confData->GetMemoryBarredFlag(m) == FLAG_SET ? WORD_BARRED : WORD_DIAL);
            if (!listed) {
                if (doReportDial == 1)
                    AppendFormat(text, "%d  ", m + DIAL_CODE_BASE);
                if (doReportName == 1) {
                    const std::string name = confData->GetMemoryName(m);
                    AppendPadded(text, name.c_str(), NAME_WIDTH);
                }
                if (doReportNumber == 1) {
                    const std::string digits = confData->GetMemoryDigit(m);
                    AppendPadded(text, digits.c_str(), NUMBER_WIDTH);
                }
                listed = true;
                // With all extensions chosen, each memory gets a single line ending in its kind,
                // with no extension, automatic-call or ring words.
                if (doReportAll == 1) {
                    AppendFormat(text, "(%s)\r\n", kind);
                    break; // one line a memory
                }
                // Index 0 prints as "21" and index 7 as "28", matching the box names.
                AppendFormat(text, "%s %s 2%d - (%s) ", label2, label3, e + 1, kind);
            } else {
                if (doReportDial == 1)
                    text.append(DIAL_WIDTH, ' ');
                if (doReportName == 1)
                    text.append(NAME_WIDTH, ' ');
                if (doReportNumber == 1)
                    text.append(NUMBER_WIDTH, ' ');
                AppendFormat(text, "        %s 2%d - (%s) ", label3, e + 1, kind);
            }
            if (confData->GetMemoryAutoFlag(m, e) == FLAG_SET)
                AppendFormat(text, "(%s) ", reportMsgTable->GetMessage(WORD_AUTO));
            // -1 marks a stored ring value that has no word.
            int ringWord = -1;
            switch (confData->GetMemoryRinging(m)) {
            case RING_STANDARD:
                ringWord = WORD_STANDARD;
                break;
            case RING_MELODY1:
                ringWord = WORD_MELODY1;
                break;
            case RING_MELODY2:
                ringWord = WORD_MELODY2;
                break;
            case RING_MELODY3:
                ringWord = WORD_MELODY3;
                break;
            case RING_REJECT:
                ringWord = WORD_REJECT;
                break;
            default:
                break;
            }
            // A ring type without a word still ends its line, so entries never run together.
            if (ringWord >= 0)
                AppendFormat(text, "(%s)", reportMsgTable->GetMessage(ringWord));
            text += "\r\n";
        }
    }

    // At most REPORT_CHARS characters, cut after the last whole line that fits.
    if (text.size() > REPORT_CHARS) {
        // rfind looks for a CRLF starting at or before REPORT_CHARS - 2, so the kept text ends
        // within the limit. When no line fits, the report is emptied.
        const std::size_t end = text.rfind("\r\n", REPORT_CHARS - 2);
        text.resize(end == std::string::npos ? 0 : end + 2);
    }
    *buffer = std::move(text);
    // The report is moved into the string that buffer points to, not into a new one, so any holder
    // of that shared pointer reads the report as last built.
    textPtr->DataSet(buffer->c_str());
}
