// The settings file "default.cfg" with the password scrambler, the start-up windows (splash
// and access gate), the program's table of user functions, the print dialog, the about window
// and the notice shown after a reset of the telephone system.
#include "conf.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr std::size_t NAME_FIELD = 33;
constexpr std::size_t NOTES_FIELD = 257;
constexpr std::size_t CURRENCY_FIELD = 10;
constexpr std::size_t EXTENSIONS = 8;
constexpr std::size_t MEMORIES = 61;

constexpr std::size_t PORT_AT = 0;
constexpr std::size_t PASSWORD_AT = 1;
constexpr std::size_t COST_AT = 22;
constexpr std::size_t CURRENCY_AT = 26;
constexpr std::size_t NAMES_AT = 36;
constexpr std::size_t NOTES_AT = NAMES_AT + EXTENSIONS * NAME_FIELD;
constexpr std::size_t MEMORY_NAMES_AT = NOTES_AT + EXTENSIONS * NOTES_FIELD;
static_assert(NOTES_AT == 300 && MEMORY_NAMES_AT == 2356);
static_assert(MEMORY_NAMES_AT + MEMORIES * NAME_FIELD == SETTINGS_FILE_SIZE);

std::string settingsPath;

// A text field of the file as a terminated text: up to its terminator, at most `limit`
// characters.
std::string FieldText(const uchar* field, std::size_t width, std::size_t limit) {
    const char* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, width < limit ? width : limit));
}

// A text into its field: the text, its terminator when it is shorter than the field, zeros
// behind.
void PutText(uchar* field, std::size_t width, const char* text) {
    std::memset(field, 0, width);
    std::memcpy(field, text, strnlen(text, width));
}

} // namespace

const char* SettingsFilePath() {
    if (settingsPath.empty()) {
        std::error_code err;
        std::filesystem::path dir = std::filesystem::current_path(err);
        // Without a current directory the bare name is all there is.
        settingsPath = err ? std::string(SETTINGS_FILE_NAME) : (dir / SETTINGS_FILE_NAME).string();
    }
    return settingsPath.c_str();
}

void ResetSettingsFilePath() {
    settingsPath.clear();
}

void ScramblePassword(const char* password, uchar* encrypted, std::uint32_t seed) {
    std::minstd_rand random(seed);
    const std::size_t length = strnlen(password, PASSWORD_CHARS);
    for (std::size_t i = 0; i < PASSWORD_CHARS; ++i) {
        if (i <= length) {
            const uchar c = i < length ? static_cast<uchar>(password[i]) : 0;
            encrypted[i] = c ^ static_cast<uchar>(PASSWORD_KEY[i]);
        } else {
            encrypted[i] = static_cast<uchar>(random() & 0xFF);
        }
    }
}

void UnscramblePassword(const uchar* encrypted, char* password) {
    for (std::size_t i = 0; i < PASSWORD_CHARS; ++i)
        password[i] = static_cast<char>(encrypted[i] ^ static_cast<uchar>(PASSWORD_KEY[i]));
}

SETTINGS_READ ReadSettingsFile(const char* path, uchar& port, uchar* encrypted, bool& passwordRead,
                               ORVEX_DATA& data) {
    passwordRead = false;
    uchar image[SETTINGS_FILE_SIZE];
    std::size_t size = 0;
    {
        ZIL_FILE file(path, ZIL_FILE::READ_ONLY);
        if (!file.IsOpen())
            return file.Error() == ENOENT ? SETTINGS_MISSING : SETTINGS_UNREADABLE;
        // The whole file first: a read that fails halfway takes nothing.
        size = file.Read(image, 1, sizeof image);
        if (file.Error() != 0)
            return SETTINGS_UNREADABLE;
        file.Close();
    }
    auto covers = [size](std::size_t at, std::size_t width) { return at + width <= size; };

    if (covers(PORT_AT, 1))
        port = image[PORT_AT];
    if (covers(PASSWORD_AT, SCRAMBLED_SIZE)) {
        std::memcpy(encrypted, image + PASSWORD_AT, SCRAMBLED_SIZE);
        passwordRead = true;
    }
    if (covers(COST_AT, 4)) {
        const uchar* b = image + COST_AT;
        data.SetBillingCost(
            static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
            static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    }
    if (covers(CURRENCY_AT, CURRENCY_FIELD))
        data.SetBillingCurrency(
            FieldText(image + CURRENCY_AT, CURRENCY_FIELD, CURRENCY_FIELD).c_str());
    for (std::size_t n = 0; n < EXTENSIONS; ++n) {
        const std::size_t at = NAMES_AT + n * NAME_FIELD;
        if (covers(at, NAME_FIELD))
            data.SetName(static_cast<uchar>(n),
                         FieldText(image + at, NAME_FIELD, NAME_FIELD - 1).c_str());
    }
    for (std::size_t n = 0; n < EXTENSIONS; ++n) {
        const std::size_t at = NOTES_AT + n * NOTES_FIELD;
        if (covers(at, NOTES_FIELD))
            data.SetNotes(static_cast<uchar>(n),
                          FieldText(image + at, NOTES_FIELD, NOTES_FIELD - 1).c_str());
    }
    for (std::size_t m = 0; m < MEMORIES; ++m) {
        const std::size_t at = MEMORY_NAMES_AT + m * NAME_FIELD;
        if (covers(at, NAME_FIELD))
            data.SetMemoryName(static_cast<uchar>(m),
                               FieldText(image + at, NAME_FIELD, NAME_FIELD - 1).c_str());
    }
    return SETTINGS_LOADED;
}

bool CreateSettingsFile(const char* path, const uchar* encrypted) {
    uchar image[1 + SCRAMBLED_SIZE];
    image[0] = 1; // a new file names port 1
    std::memcpy(image + 1, encrypted, SCRAMBLED_SIZE);
    ZIL_FILE file(path, ZIL_FILE::READ_WRITE_CREATE);
    return file.Write(image, sizeof image) == 1 && file.Close();
}

bool WriteSettingsFile(const char* path, uchar port, const uchar* encrypted, ORVEX_DATA& data) {
    uchar image[SETTINGS_FILE_SIZE] = {};
    image[PORT_AT] = port;
    std::memcpy(image + PASSWORD_AT, encrypted, SCRAMBLED_SIZE);
    const std::uint32_t cost = data.GetBillingCost();
    for (int i = 0; i < 4; ++i)
        image[COST_AT + i] = static_cast<uchar>(cost >> (8 * i));
    PutText(image + CURRENCY_AT, CURRENCY_FIELD, data.GetBillingCurrency());
    for (std::size_t n = 0; n < EXTENSIONS; ++n) {
        PutText(image + NAMES_AT + n * NAME_FIELD, NAME_FIELD, data.GetName(static_cast<uchar>(n)));
        PutText(image + NOTES_AT + n * NOTES_FIELD, NOTES_FIELD,
                data.GetNotes(static_cast<uchar>(n)));
    }
    for (std::size_t m = 0; m < MEMORIES; ++m)
        PutText(image + MEMORY_NAMES_AT + m * NAME_FIELD, NAME_FIELD,
                data.GetMemoryName(static_cast<uchar>(m)));

    // An existing file only: one that went away during the run is not brought back.
    ZIL_FILE file(path, ZIL_FILE::READ_WRITE_EXISTING);
    if (!file.IsOpen())
        return false;
    return file.Write(image, sizeof image) == 1 && file.Close();
}

uchar PortFallback(uchar port, const uchar* comms) {
    if (port >= 1 && port <= 4 && comms[port] == 1)
        return port;
    for (uchar p = 4; p >= 1; --p)
        if (comms[p] == 1)
            port = p;
    return port;
}

// ============================================================================================
// The main window's part: read at construction, written at destruction
// ============================================================================================

void ORVEX_CONTROL::LoadDefaultData() {
    constexpr int MSG_FIRST_START_TITLE = 3;
    constexpr int MSG_FIRST_START = 4;
    const char* path = SettingsFilePath();
    bool passwordRead = false;
    switch (ReadSettingsFile(path, activePort, encrypted, passwordRead, *confData)) {
    case SETTINGS_LOADED:
        if (passwordRead)
            Decrypt();
        break;
    case SETTINGS_MISSING:
        std::snprintf(password, sizeof password, "%s", FIRST_START_PASSWORD);
        Encrypt();
        CreateSettingsFile(path, encrypted);
        Report(MSG_BUTTONS_OK, MSG_FIRST_START_TITLE, MSG_FIRST_START);
        break;
    case SETTINGS_UNREADABLE:
        // As at a first start, but the file that is there is neither replaced now nor at exit.
        std::snprintf(password, sizeof password, "%s", FIRST_START_PASSWORD);
        settingsWritable = false;
        Report(MSG_BUTTONS_OK, MSG_FIRST_START_TITLE, MSG_FIRST_START);
        break;
    }
    activePort = PortFallback(activePort, comms);
}

void ORVEX_CONTROL::SaveDefaultData() {
    if (!settingsWritable)
        return;
    Encrypt();
    WriteSettingsFile(SettingsFilePath(), activePort, encrypted, *confData);
}

void ORVEX_CONTROL::Encrypt() {
    ScramblePassword(password, encrypted, GetTickCount());
}

void ORVEX_CONTROL::Decrypt() {
    UnscramblePassword(encrypted, password);
}

// ============================================================================================
// Start-up windows and user functions
// ============================================================================================

UI_ITEM _userTable[] = {
    {0, ValidatePrintFileName, "ValidatePrintFileName", 0},
    {0, ValidatePassword, "ValidatePassword", 0},
    {0, UpdateFields, "UpdateFields", 0},
    {ID_END, nullptr, nullptr, 0},
};

// ---- Splash window ---------------------------------------------------------------------------

SPLASH::SPLASH(int left, int top, int width, int height)
    : UIW_IMAGE(left, top, width, height, "splash") {}

SPLASH::~SPLASH() = default;

LOGON_WINDOW::LOGON_WINDOW() : UIW_WINDOW("LOGON") {
    RemoveTitle();
    Add(new SPLASH(0, 0, 640, 480));
    windowManager->Center(this);
}

// ---- Password window -------------------------------------------------------------------------

namespace {
// Room for a few characters more than the longest password, so that a longer entry is seen
// as longer and never matches.
constexpr std::size_t TYPED_CHARS = PASSWORD_CHARS + 8;
} // namespace

PASSWORD::PASSWORD() : UIW_WINDOW("PASSWORD") {
    errorMsgTable = new ZIL_LANGUAGE("MSGError");
    pass = Get<UIW_STRING>("PASSWORD_TEXT");
    windowManager->Center(this);
}

PASSWORD::~PASSWORD() {
    // Closing the gate without the password leaves no window of the program on the screen,
    // so the run ends.
    if (splashWindow)
        windowManager->Subtract(splashWindow);
    delete errorMsgTable;
}

EVENT_TYPE PASSWORD::Event(const UI_EVENT& event) {
    switch (event.type) {
    case CMD_PASSWORD_CHECK:
        Validate2(event);
        return event.type;
    case CMD_LOGON_DONE: {
        const EVENT_TYPE type = event.type;
        windowManager->Add(controlCenter);
        // Off the screen at once; the window manager frees the gate once the handler that
        // called this has returned, so nothing below may touch the window's members.
        windowManager->Close(this);
        if (LOGON_WINDOW* splash = splashWindow) {
            splashWindow = nullptr;
            windowManager->Subtract(splash);
            delete splash;
        }
        return type;
    }
    default:
        return UIW_WINDOW::Event(event);
    }
}

EVENT_TYPE PASSWORD::Validate(UI_WINDOW_OBJECT*, UI_EVENT& event, EVENT_TYPE ccode) {
    if (ccode == L_SELECT)
        Validate2(event);
    return ccode;
}

void PASSWORD::Validate2(const UI_EVENT&) {
    // Exactly the password: same length, same characters, letter case counts.
    char typed[TYPED_CHARS + 1] = {};
    std::strncpy(typed, pass->DataGet(), TYPED_CHARS);
    if (std::strcmp(typed, password) != 0) {
        errorSystem->ReportError(MSG_BUTTONS_OK, errorMsgTable->GetMessage(6),
                                 errorMsgTable->GetMessage(7));
        return;
    }
    Event(UI_EVENT(CMD_LOGON_DONE));
}

EVENT_TYPE ValidatePassword(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode) {
    auto* gate = object ? dynamic_cast<PASSWORD*>(object->Window()) : nullptr;
    return gate ? gate->Validate(object, event, ccode) : ccode;
}

// ============================================================================================
// Print dialog
// ============================================================================================

// Printed text: blank fill, black on black background attributes for colour, black-and-white
// and grey-scale output alike (the printer draws the text itself in black).
UI_PALETTE _palette[] = {
    {' ', 0, 0, 1, 0, 0, 0, 0, 0, 0},
};

namespace {
constexpr int MSG_ERROR_TITLE = 0;
constexpr int MSG_FILE_NOT_WRITTEN = 34;
constexpr int MSG_PRINT_NOT_STARTED = 38;
// Where the text is laid out on the page, in the printer's logical units.
constexpr int PRINT_PAGE_LENGTH = 1792;
constexpr int PRINT_COLUMN = 20;
constexpr int PRINT_LINE = 5;
} // namespace

ORVEX_PRINT::ORVEX_PRINT(std::shared_ptr<const std::string> report)
    : UIW_WINDOW("PRINT_DIALOGUE"), mergeBuffer{} {
    eventManager->WaitCursor();
    output = new UI_PRINTER(display);
    thisBuffer = std::move(report);
    errorMsgTable = new ZIL_LANGUAGE("MSGError");
    UI_WINDOW_OBJECT* outputs = Get("PRINT_NOTEBOOK")->Get("PRINT_PAGE")->Get("GRP_OUTPUT");
    printer = outputs->Get("GRP_PRINTER")->Get<UIW_BUTTON>("PRINTER");
    postscript = outputs->Get("GRP_FILE")->Get<UIW_BUTTON>("POSTSCRIPT");
    text = outputs->Get("GRP_FILE")->Get<UIW_BUTTON>("TEXT");
    fileFld = outputs->Get("GRP_FILE")->Get<UIW_STRING>("FILE_NAME");
    header = Get("PRINT_NOTEBOOK")->Get("PRINT_PAGE")->Get("GRP_HEADER")->Get<UIW_TEXT>("HEADER");
    printer->SetSelected(true);
    postscript->SetSelected(false);
    text->SetSelected(false);
    fileFld->SetSelectable(false);
    // The name the stored window offers is the PostScript file's; the text file's differs from
    // it by its extension.
    offeredName = fileFld->DataGet();
    windowManager->Center(this);
}

ORVEX_PRINT::~ORVEX_PRINT() {
    delete output;
    delete errorMsgTable;
}

EVENT_TYPE ORVEX_PRINT::Event(const UI_EVENT& event) {
    switch (event.type) {
    case CMD_HELP:
        ShowHelp();
        return event.type;
    case CMD_OUTPUT_PRINTER:
        return ActionPrinter(event);
    case CMD_OUTPUT_POSTSCRIPT:
        return ActionPostscript(event);
    case CMD_OUTPUT_TEXT:
        return ActionText(event);
    case CMD_PRINT:
        return ActionPrint(event);
    default:
        return UIW_WINDOW::Event(event);
    }
}

void ORVEX_PRINT::ChooseOutput(UIW_BUTTON* chosen) {
    for (UIW_BUTTON* button : {printer, postscript, text}) {
        button->SetSelected(button == chosen);
        button->ChangedStatus();
    }
    // The name stays in the field while it is greyed for the printer. Until the user types a
    // name, the name offered follows the file output, so a text file never takes the PostScript
    // file's name (nor the other way round).
    if (chosen != printer && offeredName == fileFld->DataGet()) {
        std::filesystem::path offered(offeredName);
        offered.replace_extension(chosen == text ? ".txt" : ".ps");
        offeredName = offered.string();
        fileFld->DataSet(offeredName.c_str());
    }
    fileFld->SetSelectable(chosen != printer);
    fileFld->ChangedFlags();
}

EVENT_TYPE ORVEX_PRINT::ActionPrinter(const UI_EVENT& event) {
    ChooseOutput(printer);
    return event.type;
}

EVENT_TYPE ORVEX_PRINT::ActionPostscript(const UI_EVENT& event) {
    ChooseOutput(postscript);
    return event.type;
}

EVENT_TYPE ORVEX_PRINT::ActionText(const UI_EVENT& event) {
    ChooseOutput(text);
    return event.type;
}

EVENT_TYPE ORVEX_PRINT::ActionPrint(const UI_EVENT& event) {
    // Header, then the report as it is now; nothing between them, cut at the capacity.
    std::memset(mergeBuffer, 0, sizeof mergeBuffer);
    std::string merged = header->DataGet();
    if (thisBuffer)
        merged += *thisBuffer;
    merged.resize(std::min(merged.size(), MERGE_CHARS));
    std::memcpy(mergeBuffer, merged.data(), merged.size());

    int failure = 0;
    if (text->IsSelected()) {
        // Exactly the merged characters, through a temporary file: a failed write leaves an
        // existing file as it was.
        ZIL_FILE* file = new ZIL_FILE(fileFld->PathGet(), ZIL_FILE::READ_WRITE_CREATE);
        const std::size_t length = std::strlen(mergeBuffer);
        if (!file->IsOpen() || file->Write(mergeBuffer) != length || !file->Close())
            failure = MSG_FILE_NOT_WRITTEN;
        delete file;
    } else {
        const bool toPrinter = printer->IsSelected();
        if (output->BeginPrintJob(toPrinter ? UI_PRINTER::PRINT_DEFAULT
                                            : UI_PRINTER::PRINT_POSTSCRIPT,
                                  toPrinter ? nullptr : fileFld->PathGet())) {
            output->BeginPage();
            output->lines = PRINT_PAGE_LENGTH;
            output->TextFormat(screenID, PRINT_COLUMN, PRINT_LINE, mergeBuffer, &_palette[0], -1,
                               1);
            output->EndPage();
            if (!output->EndPrintJob())
                failure = toPrinter ? MSG_PRINT_NOT_STARTED : MSG_FILE_NOT_WRITTEN;
        } else {
            // Nothing was begun: no page, no end of job.
            failure = toPrinter ? MSG_PRINT_NOT_STARTED : MSG_FILE_NOT_WRITTEN;
        }
    }
    if (failure) {
        // The dialog stays with everything the user set, so that another output or name can be
        // tried at once (the message itself suggests printing into a file).
        errorSystem->ReportError(MSG_BUTTONS_OK, errorMsgTable->GetMessage(MSG_ERROR_TITLE),
                                 errorMsgTable->GetMessage(failure));
        return event.type;
    }
    // This dialog closes, whatever window is in front by now.
    windowManager->Close(this);
    return event.type;
}

EVENT_TYPE ORVEX_PRINT::Validate(UI_WINDOW_OBJECT*, UI_EVENT&, EVENT_TYPE ccode) {
    return ccode;
}

EVENT_TYPE ValidatePrintFileName(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode) {
    auto* dialog = object ? dynamic_cast<ORVEX_PRINT*>(object->Window()) : nullptr;
    return dialog ? dialog->Validate(object, event, ccode) : ccode;
}

// ============================================================================================
// About window and reset notice
// ============================================================================================

namespace {
// Build number of the program, shown as "000" followed by the number.
constexpr int BUILD_NUMBER = 7;
} // namespace

ORVEX_ABOUT::ORVEX_ABOUT() : UIW_WINDOW("ABOUT_WINDOW") {
    eventManager->WaitCursor();
    build = Get<UIW_PROMPT>("BUILD");
    char text[16];
    std::snprintf(text, sizeof text, "000%d", BUILD_NUMBER);
    build->DataSet(text);
    windowManager->Center(this);
}

// The about window changes nothing, so it reports nothing when it closes.
ORVEX_ABOUT::~ORVEX_ABOUT() = default;

EVENT_TYPE ORVEX_ABOUT::Event(const UI_EVENT& event) {
    return UIW_WINDOW::Event(event);
}

ORVEX_RESET::ORVEX_RESET() : UIW_WINDOW("RESET") {
    eventManager->WaitCursor();
    windowManager->Center(this);
}

// By the time the notice closes, the reset command has put the factory settings in place; the
// report makes the window now in front (the main window) show them.
ORVEX_RESET::~ORVEX_RESET() {
    windowManager->Event(UI_EVENT(CMD_UPDATE));
}

EVENT_TYPE ORVEX_RESET::Event(const UI_EVENT& event) {
    return UIW_WINDOW::Event(event);
}
