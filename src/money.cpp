// The charges window ORVEX_MONEY: units and costs of the eight extensions and their totals, the
// price of a charge unit and the currency, meter pulsing, the counter reset in the telephone
// system and the charge report.
#include "conf.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr uchar EXTENSIONS = 8;

// Messages of "MSGError".
constexpr int MSG_TRANSFER_TITLE = 0;
constexpr int MSG_RESET_FAILED = 1;
constexpr int MSG_SETUP_TITLE = 17;
constexpr int MSG_PRICE_TOO_LARGE = 41;

// The setup fields are read up to this many characters.
constexpr std::size_t SETUP_FIELD_CHARS = 21;

const char* const GROUPS[EXTENSIONS] = {"GRP_EXT21", "GRP_EXT22", "GRP_EXT23", "GRP_EXT24",
                                        "GRP_EXT25", "GRP_EXT26", "GRP_EXT27", "GRP_EXT28"};
const char* const CHECKS[EXTENSIONS] = {"CHK_EXT21", "CHK_EXT22", "CHK_EXT23", "CHK_EXT24",
                                        "CHK_EXT25", "CHK_EXT26", "CHK_EXT27", "CHK_EXT28"};

std::string Field(const char* text) {
    return std::string(text, strnlen(text, SETUP_FIELD_CHARS));
}

std::string Decimal(unsigned long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lu", value);
    return text;
}

// One line of the report, formatted as printf would; a long name widens its line.
template <class... ARGS> void AppendLine(std::string& report, const char* format, ARGS... args) {
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0)
        return;
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(line.data(), line.size(), format, args...);
    line.pop_back();
    report += line;
}

} // namespace

// ---- Conversions ---------------------------------------------------------------------------

std::optional<std::uint32_t> ORVEX_MONEY::PriceFromText(const char* text) {
    // The amount at the start of the text: digits, then "," or "." as the decimal point (users
    // write money with a comma) and the decimals. Read exactly, in hundredths, rounded half up
    // at the third decimal; the price field holds nothing else. Text that does not begin with
    // an amount gives 0, an amount beyond the largest price nothing.
    const std::string field = Field(text);
    constexpr std::uint64_t LARGEST = std::numeric_limits<std::uint32_t>::max();
    const auto digit = [&](std::size_t i) {
        return i < field.size() && std::isdigit(static_cast<unsigned char>(field[i]));
    };
    std::size_t i = 0;
    std::uint64_t whole = 0; // held just above the largest price: more digits change nothing
    while (digit(i))
        whole = std::min<std::uint64_t>(whole * 10 + (field[i++] - '0'), LARGEST + 1);
    std::uint64_t hundredths = whole * 100;
    if (i < field.size() && (field[i] == ',' || field[i] == '.')) {
        ++i;
        for (std::uint64_t weight : {10, 1}) {
            if (!digit(i))
                break;
            hundredths += weight * static_cast<std::uint64_t>(field[i++] - '0');
        }
        if (digit(i) && field[i] >= '5')
            ++hundredths;
    }
    if (hundredths > LARGEST)
        return std::nullopt;
    return static_cast<std::uint32_t>(hundredths);
}

std::string ORVEX_MONEY::PriceText(std::uint32_t hundredths) {
    // Every digit, never an exponent; the hundredths only as far as they are not zero.
    char text[24];
    const unsigned cents = hundredths % 100;
    if (cents == 0)
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(hundredths / 100));
    else if (cents % 10 == 0)
        std::snprintf(text, sizeof text, "%u.%u", static_cast<unsigned>(hundredths / 100),
                      cents / 10);
    else
        std::snprintf(text, sizeof text, "%u.%02u", static_cast<unsigned>(hundredths / 100), cents);
    return text;
}

std::string ORVEX_MONEY::CostText(std::uint64_t hundredths) {
    // Money: every digit of the whole amount and two decimals, straight from the hundredths.
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%02u", static_cast<unsigned long long>(hundredths / 100),
                  static_cast<unsigned>(hundredths % 100));
    return text;
}

// ---- Construction --------------------------------------------------------------------------

ORVEX_MONEY::ORVEX_MONEY(SERIAL* channel)
    : UIW_WINDOW("ORVEX_MONEY"), errorMsgTable(nullptr), prnbuffer(std::make_shared<std::string>()),
      upDate(0), unittotal(0), totalsum(0), summe{}, printAllOn(0), eraseAllOn(0),
      pulsingAllOn(0), statuserase{}, statusprint{}, statustotalprint(0), name{}, unit{}, cost{},
      totalunit(nullptr), totalcost(nullptr), setupunit(nullptr),
      setupcost(nullptr), meterPulsing{}, erase{}, print{}, printtotal(nullptr), currency{},
      totalcurrency(nullptr), thisChannel(channel) {
    eventManager->WaitCursor();
    errorMsgTable = new ZIL_LANGUAGE("MSGError");

    AssignPrintPointers();
    AssignErasePointers();
    AssignPulsePointers();

    DisplayNames();
    DisplayUnits();
    DisplaySetup();
    DisplayCosts();
    DisplayCurrency();
    DisplayTotal();

    InitializeVariables();
    SussButtons();

    upDate = 0;
    windowManager->Center(this);
}

ORVEX_MONEY::~ORVEX_MONEY() {
    // Kept or restored by the main window; a reset always keeps (its counters are gone).
    if (windowManager)
        windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
    delete errorMsgTable;
}

UI_WINDOW_OBJECT* ORVEX_MONEY::Page(const char* page) {
    return Get("FINANCE_NOTEBOOK")->Get(page);
}

void ORVEX_MONEY::AssignPrintPointers() {
    UI_WINDOW_OBJECT* group = Page("PRINT_PAGE")->Get("GRP_PRINT");
    for (uchar e = 0; e < EXTENSIONS; ++e)
        print[e] = group->Get<UIW_BUTTON>(CHECKS[e]);
    printtotal = group->Get<UIW_BUTTON>("FLD_TOTAL");
}

void ORVEX_MONEY::AssignErasePointers() {
    UI_WINDOW_OBJECT* page = Page("ERASE_PAGE");
    for (uchar e = 0; e < EXTENSIONS; ++e)
        erase[e] = page->Get<UIW_BUTTON>(CHECKS[e]);
}

void ORVEX_MONEY::AssignPulsePointers() {
    UI_WINDOW_OBJECT* page = Page("SETUP_PAGE");
    for (uchar e = 0; e < EXTENSIONS; ++e)
        meterPulsing[e] = page->Get<UIW_BUTTON>(CHECKS[e]);
}

void ORVEX_MONEY::InitializeVariables() {
    printAllOn = eraseAllOn = pulsingAllOn = 1;
    for (uchar e = 0; e < EXTENSIONS; ++e)
        statuserase[e] = statusprint[e] = 0;
    statustotalprint = 0;
}

// ---- Display -------------------------------------------------------------------------------

void ORVEX_MONEY::DisplayNames() {
    UI_WINDOW_OBJECT* page = Page("INFORMATION_PAGE");
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        name[e] = page->Get(GROUPS[e])->Get<UIW_STRING>("FLD_NAME");
        name[e]->DataSet(confData->GetName(e));
    }
}

void ORVEX_MONEY::DisplayUnits() {
    UI_WINDOW_OBJECT* page = Page("INFORMATION_PAGE");
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        unit[e] = page->Get(GROUPS[e])->Get<UIW_STRING>("FLD_UNIT");
        unit[e]->DataSet(Decimal(confData->GetBillingUnits(e)).c_str());
    }
}

void ORVEX_MONEY::DisplaySetup() {
    UI_WINDOW_OBJECT* page = Page("SETUP_PAGE");
    setupunit = page->Get<UIW_STRING>("FLD_COST");
    setupcost = page->Get<UIW_STRING>("FLD_CURRENCY");
    setupunit->DataSet(PriceText(confData->GetBillingCost()).c_str());
    const std::string text = confData->GetBillingCurrency();
    setupcost->DataSet(text.c_str());
}

void ORVEX_MONEY::DisplayCosts() {
    UI_WINDOW_OBJECT* page = Page("INFORMATION_PAGE");
    const std::uint64_t price = confData->GetBillingCost();
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        cost[e] = page->Get(GROUPS[e])->Get<UIW_STRING>("FLD_COST");
        summe[e] = price * confData->GetBillingUnits(e);
        cost[e]->DataSet(CostText(summe[e]).c_str());
    }
}

void ORVEX_MONEY::DisplayCurrency() {
    UI_WINDOW_OBJECT* page = Page("INFORMATION_PAGE");
    const std::string text = confData->GetBillingCurrency();
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        currency[e] = page->Get(GROUPS[e])->Get<UIW_PROMPT>("P_CURRENCY");
        currency[e]->DataSet(text.c_str());
    }
    totalcurrency = page->Get("GRP_TOTAL")->Get<UIW_PROMPT>("P_CURRENCY");
    totalcurrency->DataSet(text.c_str());
}

void ORVEX_MONEY::DisplayTotal() {
    UI_WINDOW_OBJECT* group = Page("INFORMATION_PAGE")->Get("GRP_TOTAL");
    totalunit = group->Get<UIW_STRING>("FLD_UNIT");
    totalcost = group->Get<UIW_STRING>("FLD_COST");
    unittotal = 0;
    for (uchar e = 0; e < EXTENSIONS; ++e)
        unittotal += confData->GetBillingUnits(e);
    totalsum = static_cast<std::uint64_t>(unittotal) * confData->GetBillingCost();
    totalunit->DataSet(Decimal(unittotal).c_str());
    totalcost->DataSet(CostText(totalsum).c_str());
}

// The boxes from the remembered states; a toggle-all switches everything off next only when
// everything is ticked now.
void ORVEX_MONEY::SussButtons() {
    bool all = true;
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        print[e]->SetSelected(statusprint[e] == 1);
        all = all && statusprint[e] == 1;
    }
    printtotal->SetSelected(statustotalprint == 1);
    all = all && statustotalprint == 1;
    printAllOn = all ? 1 : 0;

    all = true;
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        erase[e]->SetSelected(statuserase[e] == 1);
        all = all && statuserase[e] == 1;
    }
    eraseAllOn = all ? 1 : 0;

    all = true;
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        const bool on = confData->GetMeterPulsing(e) == 1;
        meterPulsing[e]->SetSelected(on);
        all = all && on;
    }
    pulsingAllOn = all ? 1 : 0;
}

// ---- Commands ------------------------------------------------------------------------------

EVENT_TYPE ORVEX_MONEY::Event(const UI_EVENT& event) {
    switch (event.type) {
    case CMD_HELP:
        ShowHelp();
        return event.type;
    case CMD_OK:
        return ActionOK(event);
    case CMD_CHARGES_PRINT:
        return ActionPrint(event);
    case CMD_CHARGES_RESET:
        return ActionReset(event);
    case CMD_PULSING_ALL:
        return PulsingAll(event);
    case CMD_PRINT_ALL:
        return PrintAll(event);
    case CMD_ERASE_ALL:
        return EraseAll(event);
    case CMD_PRICE_REFUSED:
        if (priceRefusalPending && !PriceFromText(setupunit->DataGet()))
            TellPriceRefused();
        priceRefusalPending = false;
        return event.type;
    default:
        return UIW_WINDOW::Event(event);
    }
}

bool ORVEX_MONEY::StoreSetup() {
    const std::string text = Field(setupcost->DataGet());
    confData->SetBillingCurrency(text.c_str());
    // Read exactly: the price the field was given (every digit) comes back unchanged. One
    // beyond the largest is never stored as another.
    const std::optional<std::uint32_t> price = PriceFromText(setupunit->DataGet());
    if (price)
        confData->SetBillingCost(*price);
    return price.has_value();
}

// The field keeps the price as typed, and the price stored stays what it was.
void ORVEX_MONEY::TellPriceRefused() {
    priceRefusalPending = false;
    errorSystem->ReportError(MSG_BUTTONS_OK, errorMsgTable->GetMessage(MSG_SETUP_TITLE),
                             errorMsgTable->GetMessage(MSG_PRICE_TOO_LARGE));
}

EVENT_TYPE ORVEX_MONEY::Update(UI_WINDOW_OBJECT* object, UI_EVENT&, EVENT_TYPE ccode) {
    if (ccode == S_NON_CURRENT) {
        // Told when the price field itself is left, once the focus has moved, not from inside
        // the focus change: when the field was left for OK (by its access key or a click), OK
        // tells it, and only once.
        if (!StoreSetup() && object == setupunit && !priceRefusalPending) {
            priceRefusalPending = true;
            eventManager->Put(UI_EVENT(CMD_PRICE_REFUSED));
        }
        // The setup fields keep the text as typed.
        DisplayUnits();
        DisplayCosts();
        DisplayCurrency();
        DisplayTotal();
    }
    return ccode;
}

void ORVEX_MONEY::UpdateData() {
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        if (meterPulsing[e]->IsSelected())
            confData->SetMeterPulsing(e);
        else
            confData->ClearMeterPulsing(e);
    }
}

EVENT_TYPE ORVEX_MONEY::ActionOK(const UI_EVENT& event) {
    if (!StoreSetup()) {
        TellPriceRefused(); // the window stays open
        return event.type;
    }
    UpdateData();
    upDate = 1;
    eventManager->Put(UI_EVENT(S_CLOSE));
    return event.type;
}

void ORVEX_MONEY::PrintExtAll(uchar flag) {
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        print[e]->SetSelected(flag == 1);
        statusprint[e] = flag;
        print[e]->ChangedStatus();
    }
    printtotal->SetSelected(flag == 1);
    statustotalprint = flag;
    printtotal->ChangedStatus();
    printAllOn = flag;
}

void ORVEX_MONEY::EraseExtAll(uchar flag) {
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        erase[e]->SetSelected(flag == 1);
        statuserase[e] = flag;
        erase[e]->ChangedStatus();
    }
    eraseAllOn = flag;
}

void ORVEX_MONEY::PulsingExtAll(uchar flag) {
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        meterPulsing[e]->SetSelected(flag == 1);
        if (flag == 1)
            confData->SetMeterPulsing(e);
        else
            confData->ClearMeterPulsing(e);
        meterPulsing[e]->ChangedStatus();
    }
    pulsingAllOn = flag;
}

EVENT_TYPE ORVEX_MONEY::PrintAll(const UI_EVENT& event) {
    PrintExtAll(printAllOn == 0 ? 1 : 0);
    return event.type;
}

EVENT_TYPE ORVEX_MONEY::EraseAll(const UI_EVENT& event) {
    EraseExtAll(eraseAllOn == 0 ? 1 : 0);
    return event.type;
}

EVENT_TYPE ORVEX_MONEY::PulsingAll(const UI_EVENT& event) {
    PulsingExtAll(pulsingAllOn == 0 ? 1 : 0);
    return event.type;
}

namespace {

// A reply carries nothing that ties it to its request, so one that came late or twice can
// still answer a later read of the pass, and the old counters it holds then go back to the
// telephone system with the next write. The pass therefore ends by reading the counters back,
// after a status poll that lets every answer still on its way pass: it has done its work only
// when every ticked counter is 0 there.
uchar ReadBack(ORVEX_COMMS& link, const bool (&ticked)[EXTENSIONS]) {
    if (uchar rc = link.BringInStep(); rc != COMMS_OK)
        return rc;
    if (uchar rc = link.GetCostInformation(confData); rc != COMMS_OK)
        return rc;
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        if (ticked[e] && confData->GetBillingUnits(e) != 0)
            return COMMS_NOT_READY;
    }
    return COMMS_OK;
}

} // namespace

// Resets the counters of the ticked extensions, all in one pass from the first. A failed pass is
// repeated once without a word; a second failure in a row asks whether to go on, and OK starts
// that pattern again. A pass that went through ends with the read-back. The window closes
// afterwards, whatever the outcome.
EVENT_TYPE ORVEX_MONEY::ActionReset(const UI_EVENT& event) {
    // The main window may have replaced the channel it handed over; its current one is open.
    if (controlCenter)
        thisChannel = controlCenter->Channel();
    int tries = 0;
    bool again = true;
    while (again) {
        again = false;
        uchar rc = COMMS_OK;
        auto* link = new ORVEX_COMMS(thisChannel, 0);
        windowManager->Add(link);
        bool ticked[EXTENSIONS] = {};
        bool anyTicked = false;
        for (uchar e = 0; e < EXTENSIONS; ++e) {
            if (!erase[e]->IsSelected()) {
                statuserase[e] = 0;
                continue;
            }
            statuserase[e] = 1;
            ticked[e] = true;
            anyTicked = true;
            rc = link->ResetCostInformation(confData, e);
            if (rc != COMMS_OK)
                break; // the counters behind it are left alone in this pass
            confData->SetBillingUnits(e, 0);
        }
        if (rc == COMMS_OK && anyTicked)
            rc = ReadBack(*link, ticked);
        if (rc != COMMS_OK) {
            if (tries == 0) {
                tries = 1;
                again = true;
            } else if (errorSystem->ReportError(
                           MSG_BUTTONS_OK_CANCEL, errorMsgTable->GetMessage(MSG_TRANSFER_TITLE),
                           errorMsgTable->GetMessage(MSG_RESET_FAILED)) == MSG_ANSWER_OK) {
                again = true;
                tries = 0;
            }
        }
        windowManager->Subtract(link);
        delete link;
    }
    upDate = 1;
    eventManager->Put(UI_EVENT(S_CLOSE));
    return event.type;
}

EVENT_TYPE ORVEX_MONEY::ActionPrint(const UI_EVENT& event) {
    for (uchar e = 0; e < EXTENSIONS; ++e)
        statusprint[e] = print[e]->IsSelected() ? 1 : 0;
    statustotalprint = printtotal->IsSelected() ? 1 : 0;

    // The longest report (eight extensions with names of 32 characters and the totals) stays
    // far below the 9999 characters a print dialog takes.
    std::string report;
    AppendLine(report, "%20s  \r\n", "");
    const std::uint64_t price = confData->GetBillingCost();
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        if (statusprint[e] != 1)
            continue;
        const unsigned units = confData->GetBillingUnits(e);
        AppendLine(report, "%20s %1s 2%d \r\n", "Sprechstelle:", "#", e + 1);
        AppendLine(report, "%20s  \r\n", "-------------");
        AppendLine(report, "%20s %20s \r\n", "Name:", confData->GetName(e));
        AppendLine(report, "%20s %20u \r\n", "Einheiten:", units);
        AppendLine(report, "%20s %20s \r\n", "DM:", CostText(price * units).c_str());
        AppendLine(report, "%20s  \r\n", "");
    }
    if (statustotalprint == 1) {
        AppendLine(report, "%20s \r\n", "Gesamt:");
        AppendLine(report, "%20s  \r\n", "-------");
        AppendLine(report, "%20s %20s \r\n", "Einheiten:", Decimal(unittotal).c_str());
        AppendLine(report, "%20s %20s \r\n", "DM:", CostText(totalsum).c_str());
    }
    // Built into the shared text: a dialog still open on an earlier report prints this one.
    *prnbuffer = report;
    windowManager->Add(new ORVEX_PRINT(prnbuffer)); // the charges window stays open
    return event.type;
}

// ---- User function -------------------------------------------------------------------------

EVENT_TYPE UpdateFields(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode) {
    // The field lies directly on a page of the window's notebook: page, notebook, window.
    UI_WINDOW_OBJECT* page = object ? object->parent : nullptr;
    UI_WINDOW_OBJECT* notebook = page ? page->parent : nullptr;
    auto* window = dynamic_cast<ORVEX_MONEY*>(notebook ? notebook->parent : nullptr);
    if (!window)
        return ccode;
    return window->Update(object, event, ccode);
}
