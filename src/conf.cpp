// The program's globals, its main routine and the main window ORVEX_CONTROL: extension panel,
// command dispatch, undo snapshot, transfers with the telephone system and file commands.
#include "conf.h"

#include <cstdio>
#include <string>

ORVEX_DATA* confData = nullptr;
ORVEX_DATA* copyData = nullptr;
ORVEX_CONTROL* controlCenter = nullptr;
LOGON_WINDOW* splashWindow = nullptr;
uchar activePort = 0;
uchar currentPort = 0;
uchar comms[5] = {};
char password[PASSWORD_CHARS + 1] = {};
const char _fileName[] = "p_conf.dat";

namespace {

// Messages of "MSGError".
constexpr int MSG_TRANSFER_TITLE = 0;
constexpr int MSG_WRITE_FAILED = 1;
constexpr int MSG_READ_FAILED = 2;
constexpr int MSG_SAVE_FAILED = 34;
constexpr int MSG_LOAD_FAILED = 35;
constexpr int MSG_RESET_FAILED = 36;
constexpr int MSG_EEPROM_UNCONFIRMED = 37;
constexpr int MSG_START_QUESTION = 32;
constexpr int MSG_START_TITLE = 33;

// Messages of "MSGControl".
constexpr int MSG_DAY = 0;
constexpr int MSG_NIGHT = 1;

constexpr uchar MEMORY_FIRST = 1;
constexpr uchar MEMORY_LAST = 60;
constexpr uchar EXTENSIONS = 8;

SERIAL* NewChannel(uchar port) {
    return new SERIAL(port, rate9600, 8, parityNone, stopOne);
}

} // namespace

void ProbePorts() {
    // From COM4 down, so that activePort ends on the lowest port that opened.
    for (uchar p = 4; p >= 1; --p) {
        SERIAL* probe = NewChannel(p);
        comms[p] = probe->validPort ? 1 : 0;
        if (probe->validPort)
            activePort = p;
        delete probe;
    }
}

namespace {

// A status window of one attempt: shown while it lives, taken off and deleted at its end.
struct STATUS_WINDOW {
    explicit STATUS_WINDOW(SERIAL* channel) : link(new ORVEX_COMMS(channel, 0)) {
        UI_WINDOW_OBJECT::windowManager->Add(link);
    }
    ~STATUS_WINDOW() { Close(); }
    void Close() {
        if (link) {
            UI_WINDOW_OBJECT::windowManager->Subtract(link);
            delete link;
            link = nullptr;
        }
    }
    STATUS_WINDOW(const STATUS_WINDOW&) = delete;
    STATUS_WINDOW& operator=(const STATUS_WINDOW&) = delete;
    ORVEX_COMMS* link;
};

} // namespace

// ============================================================================================
// Start-up and shut-down
// ============================================================================================

int UI_APPLICATION::Main() {
    // The settings file stays where the program started, whatever directory a dialog visits.
    SettingsFilePath();

    UI_WINDOW_OBJECT::defaultStorage = new ZIL_STORAGE_READ_ONLY(_fileName);

    splashWindow = new LOGON_WINDOW();
    windowManager->Add(splashWindow);

    UI_MSWINDOWS_DISPLAY::fontTable[3] = GetStockObject(ANSI_FIXED_FONT);

    // The service manager brings error and help systems of its own; ours replace them.
    auto* serviceManager = new ZAF_SERVICE_MANAGER();
    delete UI_WINDOW_OBJECT::errorSystem;
    delete UI_WINDOW_OBJECT::helpSystem;
    UI_WINDOW_OBJECT::errorSystem = new UI_ERROR_SYSTEM();
    UI_WINDOW_OBJECT::helpSystem = new UI_HELP_SYSTEM(_fileName);

    confData = new ORVEX_DATA();
    copyData = new ORVEX_DATA();

    ProbePorts();

    controlCenter = new ORVEX_CONTROL();
    serviceManager->Add(controlCenter->directoryService);

    if (password[0] != '\0') {
        windowManager->Add(new PASSWORD());
    } else {
        windowManager->Add(controlCenter);
        windowManager->Subtract(splashWindow);
        delete splashWindow;
        splashWindow = nullptr;
    }

    Control();

    // The service manager's teardown deletes the windows still held (the main window writes
    // the settings file then), the error and help systems and its services.
    delete UI_WINDOW_OBJECT::defaultStorage;
    UI_WINDOW_OBJECT::defaultStorage = nullptr;
    delete serviceManager;
    delete windowManager;
    UI_WINDOW_OBJECT::windowManager = nullptr;
    windowManager = nullptr;
    return 0;
}

// ============================================================================================
// Main window
// ============================================================================================

ORVEX_CONTROL::ORVEX_CONTROL()
    : UIW_WINDOW("ORVEX_CONTROL"), directoryService(nullptr), errorMsgTable(nullptr),
      controlMsgTable(nullptr), sourceButton(nullptr), targetButton(nullptr), status(nullptr),
      version(nullptr), serviceWindow(nullptr), dummyWindow(nullptr), _text(nullptr), encrypted{},
      which(FILE_KIND_CONFIG), prnBuffer(std::make_shared<std::string>()), commChannel(nullptr),
      settingsWritable(true) {
    eventManager->WaitCursor();
    errorMsgTable = new ZIL_LANGUAGE("MSGError");
    controlMsgTable = new ZIL_LANGUAGE("MSGControl");

    LoadDefaultData();

    serviceWindow = new ORVEX_SERVICE();
    dummyWindow = new UIW_WINDOW("DUMMY");

    status = Get("STATUS_BAR")->Get<UIW_STRING>("STATUS");
    version = Get("STATUS_BAR")->Get<UIW_STRING>("FLD_MODE");

    directoryService = new ZAF_DIRECTORY_SERVICE();

    commChannel = NewChannel(activePort);
    currentPort = activePort;

    ReadConfig();

    for (uchar n = 0; n < EXTENSIONS; ++n) {
        SussButton(n);
        SussName(n);
    }
    ShowStatus();

    windowManager->Center(this);
    MoveToTop();
}

ORVEX_CONTROL::~ORVEX_CONTROL() {
    SaveDefaultData();
    // The hidden icon source goes with its owner and reports nothing.
    delete serviceWindow;
    delete dummyWindow;
    delete commChannel;
    delete errorMsgTable;
    delete controlMsgTable;
}

EVENT_TYPE ORVEX_CONTROL::Event(const UI_EVENT& event) {
    const EVENT_TYPE code = event.type;
    if (code >= CMD_SERVICE_WINDOW && code < CMD_SERVICE_WINDOW + EXTENSIONS) {
        ActionService(static_cast<uchar>(code - CMD_SERVICE_WINDOW));
        return code;
    }
    if (code >= CMD_PARAMETER_WINDOW && code < CMD_PARAMETER_WINDOW + EXTENSIONS) {
        OrvexParameters(static_cast<uchar>(code - CMD_PARAMETER_WINDOW));
        return code;
    }
    if (code >= CMD_USER_WINDOW && code < CMD_USER_WINDOW + EXTENSIONS) {
        OrvexUser(static_cast<uchar>(code - CMD_USER_WINDOW));
        return code;
    }
    switch (code) {
    case CMD_HELP:
        ShowHelp();
        break;
    case CMD_FILE_OPEN_CONFIG:
        FileRequest(DIRECTORY_OPEN, FILE_KIND_CONFIG);
        break;
    case CMD_FILE_SAVE_CONFIG:
        FileRequest(DIRECTORY_SAVE, FILE_KIND_CONFIG);
        break;
    case CMD_FILE_OPEN_MEMORIES:
        FileRequest(DIRECTORY_OPEN, FILE_KIND_MEMORIES);
        break;
    case CMD_FILE_SAVE_MEMORIES:
        FileRequest(DIRECTORY_SAVE, FILE_KIND_MEMORIES);
        break;
    case CMD_FILE_OPEN_CHARGES:
        FileRequest(DIRECTORY_OPEN, FILE_KIND_CHARGES);
        break;
    case CMD_FILE_SAVE_CHARGES:
        FileRequest(DIRECTORY_SAVE, FILE_KIND_CHARGES);
        break;
    case -DIRECTORY_OPEN:
        // The service answers once more without a path; only a path is acted on.
        if (event.text != nullptr) {
            const std::string path = event.text;
            if (which == FILE_KIND_CONFIG)
                OrvexLoad(path.c_str());
            else if (which == FILE_KIND_MEMORIES)
                LoadMemories(path.c_str());
            else if (which == FILE_KIND_CHARGES)
                OrvexCostLoad(path.c_str());
        }
        break;
    case -DIRECTORY_SAVE:
        if (event.text != nullptr) {
            const std::string path = event.text;
            if (which == FILE_KIND_CONFIG)
                OrvexSave(path.c_str());
            else if (which == FILE_KIND_MEMORIES)
                SaveMemories(path.c_str());
            else if (which == FILE_KIND_CHARGES)
                OrvexCostSave(path.c_str());
        }
        break;
    case CMD_PBX_READ:
        OrvexRead();
        break;
    case CMD_PBX_WRITE:
        OrvexWrite();
        break;
    case CMD_PBX_READ_CHARGES:
        OrvexCostRead();
        break;
    case CMD_PBX_READ_MEMORIES:
        ReadMemories();
        break;
    case CMD_PBX_WRITE_MEMORIES:
        WriteMemories();
        break;
    case CMD_PBX_RESET:
        OrvexReset();
        break;
    case CMD_DAY_NIGHT:
        OrvexDay();
        break;
    case CMD_ABOUT:
        OrvexAbout();
        break;
    case CMD_PRINT_CONFIG:
        return PrintConfiguration(event);
    case CMD_CHARGES_WINDOW:
        OrvexMoney();
        break;
    case CMD_PREFERENCES:
        OrvexProperties();
        break;
    case CMD_LINE_WINDOW:
        OrvexLine();
        break;
    case CMD_GENERAL_WINDOW:
        OrvexGeneral();
        break;
    case CMD_EXTENSION_WINDOW:
        OrvexExtension();
        break;
    case CMD_MEMORY_WINDOW:
        OrvexMemory();
        break;
    case CMD_UPDATE:
        ActionUpdate();
        break;
    case CMD_CANCEL:
        ActionCancel();
        break;
    default:
        return UIW_WINDOW::Event(event);
    }
    return code;
}

// ---- Panel and refresh ---------------------------------------------------------------------

void ORVEX_CONTROL::SussName(uchar n) {
    char group[8];
    std::snprintf(group, sizeof group, "EXT%d", 21 + n);
    targetButton = Get(group)->Get<UIW_BUTTON>("NAME");
    targetButton->DataSet(confData->GetName(n));
}

void ORVEX_CONTROL::SussButton(uchar n) {
    char group[8];
    std::snprintf(group, sizeof group, "EXT%d", 21 + n);
    targetButton = Get(group)->Get<UIW_BUTTON>("SERVICE");

    if (confData->GetMohType() == 2 && confData->GetMoh(n) == 1) {
        sourceButton = dummyWindow->Get<UIW_BUTTON>("MOH");
    } else {
        sourceButton =
            serviceWindow->Get<UIW_BUTTON>(ORVEX_SERVICE::ButtonName(confData->GetService(n)));
    }

    bitMapArray = sourceButton->BitmapGet();
    targetButton->BitmapSet(bitMapArray);
    _text = sourceButton->DataGet();
    targetButton->DataSet(_text);
}

void ORVEX_CONTROL::ShowStatus() {
    status->DataSet(controlMsgTable->GetMessage(confData->GetDay() == 1 ? MSG_DAY : MSG_NIGHT));
}

void ORVEX_CONTROL::ActionUpdate() {
    if (activePort != currentPort) {
        delete commChannel;
        commChannel = NewChannel(activePort);
        currentPort = activePort;
    }
    for (uchar n = 0; n < EXTENSIONS; ++n) {
        SussButton(n);
        SussName(n);
    }
    ShowStatus();
    UIW_WINDOW::Event(UI_EVENT(S_REDISPLAY));
}

void ORVEX_CONTROL::ActionCancel() {
    ORVEX_DATA* restored = new ORVEX_DATA(*copyData);
    delete confData;
    confData = restored;
}

void ORVEX_CONTROL::OrvexDay() {
    if (confData->GetDay() == 1)
        confData->SetNight();
    else
        confData->SetDay();
    windowManager->Event(UI_EVENT(CMD_UPDATE));
}

// ---- Window openers ------------------------------------------------------------------------

void ORVEX_CONTROL::TakeSnapshot() {
    ORVEX_DATA* snapshot = new ORVEX_DATA(*confData);
    delete copyData;
    copyData = snapshot;
}

void ORVEX_CONTROL::ActionService(uchar n) {
    TakeSnapshot();
    windowManager->Add(new ORVEX_SERVICE(n));
}

void ORVEX_CONTROL::OrvexLine() {
    TakeSnapshot();
    windowManager->Add(new ORVEX_LINE());
}

void ORVEX_CONTROL::OrvexAbout() {
    TakeSnapshot();
    windowManager->Add(new ORVEX_ABOUT());
}

// The charges window resets counters through this window's channel, freshly opened for it;
// the port of the channel it replaces stays recorded as it was.
void ORVEX_CONTROL::OrvexMoney() {
    TakeSnapshot();
    OpenChannel();
    windowManager->Add(new ORVEX_MONEY(commChannel));
}

void ORVEX_CONTROL::OrvexProperties() {
    TakeSnapshot();
    windowManager->Add(new ORVEX_PREF());
}

void ORVEX_CONTROL::OrvexGeneral() {
    TakeSnapshot();
    windowManager->Add(new ORVEX_GENERAL());
}

void ORVEX_CONTROL::OrvexExtension() {
    TakeSnapshot();
    windowManager->Add(new ORVEX_EXTENSION());
}

void ORVEX_CONTROL::OrvexParameters(uchar n) {
    TakeSnapshot();
    windowManager->Add(new ORVEX_PARAMETER(n));
}

void ORVEX_CONTROL::OrvexUser(uchar n) {
    TakeSnapshot();
    windowManager->Add(new ORVEX_USER(n));
}

void ORVEX_CONTROL::OrvexMemory() {
    TakeSnapshot();
    windowManager->Add(new ORVEX_MEMORY());
}

// ---- Transfers -----------------------------------------------------------------------------

UI_MESSAGE_ANSWER ORVEX_CONTROL::Report(UI_MESSAGE_BUTTONS buttons, int title, int message) {
    return errorSystem->ReportError(buttons, errorMsgTable->GetMessage(title),
                                    errorMsgTable->GetMessage(message));
}

void ORVEX_CONTROL::OpenChannel() {
    // Answers to a try that failed can still come after the port is reopened: the next
    // transfer then begins by bringing the line back in step.
    const bool outOfStep = commChannel != nullptr && commChannel->line.outOfStep;
    delete commChannel;
    commChannel = nullptr;
    commChannel = NewChannel(activePort);
    commChannel->line.outOfStep = outOfStep;
}

// One attempt of a transfer command: its steps in order, each only after the ones before it
// succeeded; the answer is that of the last step that ran.
uchar ORVEX_CONTROL::Attempt(TRANSFER kind, ORVEX_COMMS& link) {
    uchar result = COMMS_OK;
    switch (kind) {
    case READ_CONFIG:
        result = link.GetBaseConfiguration(confData);
        if (result == COMMS_OK)
            result = link.GetExtensionConfiguration(confData);
        break;
    case WRITE_CONFIG:
        result = link.SetBaseConfiguration(confData);
        if (result == COMMS_OK)
            result = link.SetExtensionConfiguration(confData);
        if (result == COMMS_OK)
            result = link.OrvexSaveConfiguration();
        break;
    case READ_CHARGES:
        result = link.GetCostInformation(confData);
        break;
    case READ_MEMORIES:
        // The attributes come in the telephone system's current day or night set: that set
        // becomes the selection, so they go into it (as the extension read does).
        result = link.CheckDayOrNight(confData);
        for (uchar m = MEMORY_FIRST; m <= MEMORY_LAST && result == COMMS_OK; ++m)
            result = link.GetMemory(confData, m);
        break;
    case WRITE_MEMORIES:
        // The attributes sent are those of the selection: the telephone system switches to it
        // first, so they go into its set (as every other write does).
        result = link.SetDayOrNight(confData);
        for (uchar m = MEMORY_FIRST; m <= MEMORY_LAST && result == COMMS_OK; ++m)
            result = link.SetMemory(confData, m);
        // A save request that did not go out fails the attempt like any other step.
        if (result == COMMS_OK)
            result = link.OrvexSaveConfiguration();
        break;
    }
    return result;
}

// The retry rule: a failed attempt is repeated once without a word on a reopened channel; a
// second failure in a row asks whether to go on, and OK starts the same pattern again.
void ORVEX_CONTROL::Transfer(TRANSFER kind) {
    const bool writes = kind == WRITE_CONFIG || kind == WRITE_MEMORIES;
    const bool showsVersion = kind != READ_MEMORIES && kind != WRITE_MEMORIES;
    const int question = writes ? MSG_WRITE_FAILED : MSG_READ_FAILED;

    OpenChannel();
    bool again = true;
    int tries = 0;
    while (again) {
        again = false;
        STATUS_WINDOW statusWindow(commChannel);
        const uchar result = Attempt(kind, *statusWindow.link);
        if (result == COMMS_OK && showsVersion)
            version->DataSet(confData->GetVersion());
        if (result != COMMS_OK) {
            if (tries == 1) {
                if (Report(MSG_BUTTONS_OK_CANCEL, MSG_TRANSFER_TITLE, question) == MSG_ANSWER_OK) {
                    again = true;
                    tries = 0;
                }
            } else {
                ++tries;
                again = true;
            }
            statusWindow.Close(); // before the channel it talks through goes
            OpenChannel();
        }
        statusWindow.Close();
        if (result == COMMS_OK && writes) {
            uchar saved;
            {
                // In its waiting mode the status window shows itself.
                ORVEX_COMMS* wait = new ORVEX_COMMS(commChannel, 1);
                saved = wait->CheckForEEPROMReady();
                windowManager->Subtract(wait);
                delete wait;
            }
            if (saved == 0)
                Report(MSG_BUTTONS_OK, MSG_TRANSFER_TITLE, MSG_EEPROM_UNCONFIRMED);
        }
    }
    windowManager->Event(UI_EVENT(CMD_UPDATE));
}

void ORVEX_CONTROL::OrvexRead() {
    Transfer(READ_CONFIG);
}

void ORVEX_CONTROL::OrvexWrite() {
    Transfer(WRITE_CONFIG);
}

void ORVEX_CONTROL::OrvexCostRead() {
    Transfer(READ_CHARGES);
}

void ORVEX_CONTROL::ReadMemories() {
    Transfer(READ_MEMORIES);
}

void ORVEX_CONTROL::WriteMemories() {
    Transfer(WRITE_MEMORIES);
}

void ORVEX_CONTROL::OrvexReset() {
    uchar result;
    {
        // On the channel as it is: the reset is not preceded by a reopen.
        STATUS_WINDOW statusWindow(commChannel);
        result = statusWindow.link->ResetOrvex();
    }
    if (result != COMMS_OK) {
        // Nothing was reset, so nothing is replaced and no notice claims otherwise.
        Report(MSG_BUTTONS_OK, MSG_TRANSFER_TITLE, MSG_RESET_FAILED);
        return;
    }
    windowManager->Add(new ORVEX_RESET());
    ORVEX_DATA* factory = new ORVEX_DATA();
    delete confData;
    confData = factory;
}

void ORVEX_CONTROL::ReadConfig() {
    if (Report(MSG_BUTTONS_OK_CANCEL, MSG_START_TITLE, MSG_START_QUESTION) != MSG_ANSWER_OK)
        return;
    OpenChannel();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        STATUS_WINDOW statusWindow(commChannel);
        ORVEX_COMMS& link = *statusWindow.link;
        uchar result = link.CheckDayOrNight(confData);
        if (result == COMMS_OK)
            result = link.GetBaseConfiguration(confData);
        if (result == COMMS_OK)
            result = link.GetExtensionConfiguration(confData);
        if (result == COMMS_OK) {
            version->DataSet(confData->GetVersion());
            result = link.GetCostInformation(confData);
        }
        if (result == COMMS_OK) {
            version->DataSet(confData->GetVersion());
            for (uchar m = MEMORY_FIRST; m <= MEMORY_LAST && result == COMMS_OK; ++m)
                result = link.GetMemory(confData, m);
        }
        if (result == COMMS_OK)
            return;
        if (attempt == 1) {
            statusWindow.Close(); // before the channel it talks through goes
            OpenChannel();
        } else {
            // Reported once, with the status window still behind the box.
            Report(MSG_BUTTONS_OK, MSG_TRANSFER_TITLE, MSG_READ_FAILED);
        }
    }
}

// ---- Files ---------------------------------------------------------------------------------

void ORVEX_CONTROL::FileRequest(EVENT_TYPE mode, uchar kind) {
    // The help system is not kept across the dialog; a fresh one follows it.
    delete helpSystem;
    helpSystem = nullptr;
    which = kind;
    directoryService->SetRequestor(this);
    directoryService->SetMode(mode);
    directoryService->ShowDialog();
    helpSystem = new UI_HELP_SYSTEM(_fileName);
}

void ORVEX_CONTROL::Load(const char* path, uchar (ORVEX_DATA::*load)(ZIL_FILE&)) {
    uchar result;
    {
        ZIL_FILE file(path, ZIL_FILE::READ_ONLY);
        result = (confData->*load)(file);
        file.Close();
    }
    // A file that could not be opened or is too short has changed nothing; say so.
    if (result != ORVEX_DATA::FILE_DONE)
        Report(MSG_BUTTONS_OK, MSG_TRANSFER_TITLE, MSG_LOAD_FAILED);
    windowManager->Event(UI_EVENT(CMD_UPDATE));
}

void ORVEX_CONTROL::Save(const char* path, uchar (ORVEX_DATA::*save)(ZIL_FILE&)) {
    ZIL_FILE file(path, ZIL_FILE::READ_WRITE_CREATE);
    const uchar result = (confData->*save)(file);
    // The file is replaced only when everything was written; an old one stays otherwise.
    const bool committed = file.Close();
    if (result != ORVEX_DATA::FILE_DONE || !committed)
        Report(MSG_BUTTONS_OK, MSG_TRANSFER_TITLE, MSG_SAVE_FAILED);
}

void ORVEX_CONTROL::OrvexLoad(const char* path) {
    Load(path, &ORVEX_DATA::LoadConfiguration);
}

void ORVEX_CONTROL::OrvexSave(const char* path) {
    Save(path, &ORVEX_DATA::SaveConfiguration);
}

void ORVEX_CONTROL::LoadMemories(const char* path) {
    Load(path, &ORVEX_DATA::LoadMemories);
}

void ORVEX_CONTROL::SaveMemories(const char* path) {
    Save(path, &ORVEX_DATA::SaveMemories);
}

void ORVEX_CONTROL::OrvexCostLoad(const char* path) {
    Load(path, &ORVEX_DATA::LoadBilling);
}

void ORVEX_CONTROL::OrvexCostSave(const char* path) {
    Save(path, &ORVEX_DATA::SaveBilling);
}

// ============================================================================================
// Configuration listing
// ============================================================================================

namespace {

// The listing text: pieces appended with printf formats, never beyond the capacity.
class Listing {
public:
    explicit Listing(const ZIL_LANGUAGE& labels) : labels(labels) {}
    const char* L(int number) const { return labels.GetMessage(number); }

    // Appends the formatted piece; answers its length (before any cut at the capacity).
    template <class... Args> std::size_t Add(const char* format, Args... args) {
        const int length = std::snprintf(nullptr, 0, format, args...);
        if (length <= 0)
            return 0;
        std::string piece(static_cast<std::size_t>(length) + 1, '\0');
        std::snprintf(piece.data(), piece.size(), format, args...);
        piece.pop_back();
        Put(piece);
        return piece.size();
    }
    void Put(const std::string& piece) {
        if (text.size() < ORVEX_PRINT::MERGE_CHARS)
            text.append(piece, 0, ORVEX_PRINT::MERGE_CHARS - text.size());
    }
    void Spaces(std::size_t width, std::size_t used) {
        if (used < width)
            Put(std::string(width - used, ' '));
    }
    // A heading piece, then the underline unit once per visible character of it, then CR LF.
    void Heading(std::size_t pieceLength) {
        for (std::size_t i = 4; i < pieceLength; ++i)
            Put(L(13));
        Put("\r\n");
    }

    std::string text;

private:
    const ZIL_LANGUAGE& labels;
};

constexpr int COLUMN = 24; // width of the number and extension columns of a ringing row

// The firmware version is valid when the whole number at its start, after leading blanks, is
// above 0.
bool ValidVersion(const char* version) {
    const char* p = version;
    while (*p == ' ' || *p == '\t')
        ++p;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (*p != '0')
            return true;
    return false;
}

// The extensions of a ringing row, padded to the column width.
template <class Flag> void ExtensionList(Listing& out, Flag assigned) {
    std::size_t used = 0;
    for (int e = 0; e < 8; ++e)
        if (assigned(static_cast<uchar>(e)) == 1)
            used += out.Add(" 2%d", e + 1);
    if (used == 0)
        used = out.Add(" %s", out.L(16));
    out.Spaces(COLUMN, used);
}

// The ring rhythm of a row: the first rhythm set, tested in the order 0, 1, 2, 4, 3.
template <class Flag> void Rhythm(Listing& out, Flag set) {
    out.Add("    %s ", out.L(21));
    static const std::pair<uchar, int> order[] = {{0, 22}, {1, 23}, {2, 24}, {4, 25}, {3, 26}};
    for (const auto& [rhythm, label] : order)
        if (set(rhythm) == 1) {
            out.Add("%s", out.L(label));
            break;
        }
}

void ConfigurationBlock(Listing& out, ORVEX_DATA& data) {
    out.Heading(out.Add("\r\n%s %s\r\n", out.L(3), out.L(data.GetDay() == 1 ? 0 : 1)));
    const uchar protocol = data.GetProtocolType();
    const uchar lineType = data.GetStandardType();
    out.Add("%s", out.L(protocol == 0 ? 4 : 5));
    out.Add("%s\r\n", out.L(lineType == 0 ? 6 : 7));
    if (lineType == 0) {
        out.Add("%s %s\r\n", out.L(14), data.GetDDINumber());
        out.Add("%s", out.L(15));
        bool any = false;
        for (int e = 0; e < 8; ++e)
            if (data.GetOperatorKey(static_cast<uchar>(e)) == 1) {
                out.Add("2%d ", e + 1);
                any = true;
            }
        if (!any)
            out.Add("%s", out.L(16));
        out.Add("\r\n");
    } else if (protocol == 0) {
        // The base number of the line; its length decides between the number and "no number".
        out.Add("%s %s\r\n", out.L(17),
                data.GetBaseLength() != 0 ? data.GetBaseNumber() : out.L(27));
        out.Add("%s", out.L(18));
        for (int n = 0; n < 10; ++n) {
            const uchar eaz = static_cast<uchar>(n);
            out.Add("\r\n  %s %d %s", out.L(19), n, out.L(20));
            ExtensionList(out, [&](uchar e) { return data.GetEAZOrder(eaz, e); });
            Rhythm(out, [&](uchar r) { return data.GetEAZSound(eaz, r); });
        }
    } else {
        out.Add("%s", out.L(28));
        for (int m = 0; m < 10; ++m) {
            const uchar msn = static_cast<uchar>(m);
            const std::size_t used =
                out.Add("\r\n  %s %d (%s)", out.L(29), m == 0 ? 10 : m,
                        data.GetMSNLength(msn) != 0 ? data.GetMSNNumber(msn) : out.L(27));
            out.Spaces(COLUMN, used);
            out.Add("%s", out.L(20));
            ExtensionList(out, [&](uchar e) { return data.GetMSNOrder(msn, e); });
            Rhythm(out, [&](uchar r) { return data.GetMSNSound(msn, r); });
        }
    }
    out.Add("\r\n");
    out.Add("%s\r\n", out.L(30));
    const uchar tfe = data.GetTfeType();
    if (tfe == 1) {
        // The heading names the type alone: no number belongs beside it.
        out.Add("  %s", out.L(32));
        for (int k = 0; k < 4; ++k) {
            const uchar key = static_cast<uchar>(k);
            out.Add("\r\n    %s %d %s ", out.L(35), k + 1, out.L(34));
            bool any = false;
            for (int e = 0; e < 8; ++e)
                if (data.GetKey(key, static_cast<uchar>(e)) == 1) {
                    out.Add(" 2%d", e + 1);
                    any = true;
                }
            if (!any)
                out.Add(" %s", out.L(16));
        }
    } else {
        // Bell and alarm ring one extension: the last one set.
        int target = -1;
        for (int e = 0; e < 8; ++e)
            if (data.GetKey(0, static_cast<uchar>(e)) == 1)
                target = e;
        if (target >= 0)
            out.Add("  %s %s 2%d", out.L(tfe == 0 ? 31 : 33), out.L(34), target + 1);
    }
    out.Add("\r\n");
    out.Add("%s\r\n", out.L(36));
    const uchar moh = data.GetMohType();
    out.Add("  %s\r\n", out.L(moh == 0 ? 16 : moh == 1 ? 37 : 38));
}

void ExtensionSection(Listing& out, ORVEX_DATA& data, uchar e) {
    out.Add("\r\n\r\n\r\n\r\n");
    out.Heading(out.Add("\r\n%s 2%d\r\n", out.L(39), e + 1));
    if (*data.GetName(e))
        out.Add("%s %s\r\n", out.L(40), data.GetName(e));
    if (*data.GetNotes(e))
        out.Add("%s\t%s\r\n", out.L(41), data.GetNotes(e));
    for (int mode = 0; mode < 2; ++mode) {
        if (mode == 0)
            data.SetDay();
        else
            data.SetNight();
        out.Heading(out.Add("\r\n%s\r\n", out.L(data.GetDay() == 1 ? 0 : 1)));
        const uchar service = data.GetService(e);
        out.Add("%s\r\n", out.L(service >= 1 && service <= 5 ? 41 + service : 47));
        out.Add("%s\r\n", out.L(data.GetSpa(e) == 1 ? 48 : 49));
        const uchar barring = data.GetBarring(e);
        out.Add("%s\r\n", out.L(barring <= 3 ? 50 + barring : 54));
        const uchar type = data.GetRedirectType(e);
        if (type == 0)
            out.Add("%s\r\n", out.L(55));
        else if (type == 1 || type == 2)
            out.Add("%s %s\r\n", out.L(type == 1 ? 56 : 57), data.GetRedirectNumber(e));
        else
            out.Add("%s %d %s %s\r\n", out.L(58), type, out.L(59), data.GetRedirectNumber(e));
    }
}

} // namespace

std::string ConfigurationListing(ORVEX_DATA& data, const ZIL_LANGUAGE& labels) {
    Listing out(labels);
    if (ValidVersion(data.GetVersion()))
        out.Add("%s%s\r\n", out.L(8), data.GetVersion());
    else
        out.Add("%s\r\n", out.L(9));
    if (data.GetNational() == 49)
        out.Add("%s\r\n", out.L(10));
    else if (data.GetNational() == 44)
        out.Add("%s\r\n", out.L(11));
    const uchar selection = data.GetDay();
    data.SetDay();
    ConfigurationBlock(out, data);
    data.SetNight();
    ConfigurationBlock(out, data);
    for (int e = 0; e < 8; ++e)
        ExtensionSection(out, data, static_cast<uchar>(e));
    data.SetDay(selection);
    return out.text;
}

EVENT_TYPE ORVEX_CONTROL::PrintConfiguration(const UI_EVENT& event) {
    // Rebuilt in place: a print dialog still open on the last listing prints the new one.
    *prnBuffer = ConfigurationListing(*confData, *controlMsgTable);
    windowManager->Add(new ORVEX_PRINT(prnBuffer));
    return event.type;
}
