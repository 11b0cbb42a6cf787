// ORVEX_DATA: the configuration image, its factory defaults, accessors and files.
#include "conf.h"

#include <cstring>

namespace {

// Every setter returns DONE on success and REFUSED when an index or value is out of range. Getters
// that take an index return REFUSED in place of the value when the index is out of range.
constexpr uchar DONE = 0;
constexpr uchar REFUSED = 255;

// These counts bound every index check below, and the default loops in StuffData run over them.
constexpr uchar EXTENSIONS = 8;
constexpr uchar KEYS = 4;
constexpr uchar MSNS = 10;
constexpr uchar EAZS = 10;
constexpr uchar RHYTHMS = 5;
constexpr uchar MEMORIES = 61;
constexpr uchar NUMBER_DIGITS = 20;   // MSN, direct-dial-in, base, memory
constexpr uchar REDIRECT_DIGITS = 21; // forwarding target
constexpr std::size_t NAME_CHARS = 32;
constexpr std::size_t NOTES_CHARS = 256;
constexpr std::size_t CURRENCY_CHARS = 10;

// "*" and "#" are 10 and 11; any other character counts from "0", so ":" and ";" (which the
// link's decoder hands over) are 10 and 11 as well. Anything above 11 is no digit.
uchar CharToCode(char c) {
    if (c == '*')
        return 10;
    if (c == '#')
        return 11;
    // Characters below "0" wrap around in unsigned arithmetic. A blank (32) becomes 240, for
    // example, and SetDigit refuses any code above 11.
    return static_cast<uchar>(static_cast<uchar>(c) - '0');
}

// The character of a code, or 0 for a code that stands for none.
char CodeToChar(uchar code) {
    // Only codes 0 to 11 come back as characters. A ":" stored as 10 therefore reads back as "*".
    if (code <= 9)
        return static_cast<char>('0' + code);
    if (code == 10)
        return '*';
    if (code == 11)
        return '#';
    return '\0';
}

// Copies at most limit characters of text into a field of limit + 1 bytes and zeroes the rest,
// so the field always ends with a NUL.
void CopyText(char* field, std::size_t limit, const char* text) {
    // A text of 40 characters with limit 32 copies 32 characters and writes a single NUL into the
    // last byte, field[32]. A short text gets all remaining bytes zeroed, so stale characters
    // never show through.
    std::size_t n = strnlen(text, limit);
    std::memcpy(field, text, n);
    std::memset(field + n, 0, limit + 1 - n);
}

// A number: digits with a separate length byte under one of the two length conventions.
struct Number {
    // Points into the caller's digit array. length is a reference, so SetDigit and SetNumber
    // update the stored length byte itself even though the struct is passed by value.
    uchar* digits;
    uchar& length;
    uchar capacity;
    bool counted; // length = number of digits; else the position of the last digit
};

// Refuses a position at or beyond the capacity and any code above 11. The length only grows and
// never shrinks.
uchar SetDigit(Number n, uchar pos, uchar value) {
    if (pos >= n.capacity || value > 11)
        return REFUSED;
    // Writing position 4 into an empty number sets a counted length to 5 and an uncounted length
    // to 4. Writing a lower position leaves the length as it was.
    if (n.length < pos + 1)
        n.length = n.counted ? static_cast<uchar>(pos + 1) : pos;
    n.digits[pos] = value;
    return DONE;
}

uchar SetNumber(Number n, const char* text) {
    // The length is reset first, so the old digits beyond the new text are ignored on reading
    // rather than erased. A refused character leaves the earlier digits and their grown length in
    // place.
    n.length = 0;
    std::size_t count = 0;
    for (; text[count] != '\0'; ++count) {
        // A text longer than 255 characters is refused at the capacity long before.
        if (SetDigit(n, static_cast<uchar>(count), CharToCode(text[count])) != DONE)
            return REFUSED;
    }
    // Under the uncounted convention, SetDigit has already left the length at the last position.
    // "123" ends with length 2 there and length 3 when counted. An empty text leaves 0 under both
    // conventions.
    if (n.counted)
        n.length = static_cast<uchar>(count);
    return DONE;
}

// Builds the text of a number in out (at least capacity + 1 bytes). A stored length beyond the
// capacity reads as the full capacity; a code above 11 ends the text.
void GetNumber(const uchar* digits, uchar length, uchar capacity, bool counted, char* out) {
    // Turns the stored length into a digit count. Uncounted length 2 means three digits, positions
    // 0 to 2. Length 0 means none under both conventions.
    std::size_t count = counted ? length : (length == 0 ? 0 : std::size_t{length} + 1);
    if (count > capacity)
        count = capacity;
    std::size_t i = 0;
    for (; i < count; ++i) {
        char c = CodeToChar(digits[i]);
        // A code above 11 stops the text there, so out holds only the digits before it.
        if (c == '\0')
            break;
        out[i] = c;
    }
    out[i] = '\0';
}

// A name or notes field read from a file ends at its last byte at the latest.
void EndText(char* field, std::size_t size) {
    // Looks for a NUL only in the first size - 1 bytes. If there is none, the last byte is
    // overwritten, which cuts a full-length text by one character.
    if (std::memchr(field, '\0', size - 1) == nullptr)
        field[size - 1] = '\0';
}

} // namespace

// ------------------------------------------------------------------ construction and defaults

ORVEX_DATA::ORVEX_DATA() {
    // Zeroes every byte of the object, including fields that StuffData never sets, before the
    // defaults go in.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    // StuffData writes through Selected() and so fills only the current selection. It runs once
    // with day 0 and once with day 1 to fill both. The object ends with day at 1. Fields written
    // directly, such as names, memories and billing, are simply written twice.
    day = 0;
    StuffData();
    day = 1;
    StuffData();
}

// Factory defaults for the current selection, plus the fields that are not selection-dependent.
// Each setter call here uses in-range values, so none is refused.
void ORVEX_DATA::StuffData() {
    SetVersion(0, 0);
    SetNational(49);
    SetTfeType(1);
    for (uchar k = 0; k < KEYS; ++k)
        for (uchar e = 0; e < EXTENSIONS; ++e)
            SetKey(k, e);
    SetMohType(1);
    for (uchar e = 0; e < EXTENSIONS; ++e)
        ClearMoh(e);
    SetBillingCurrency("DM");
    SetBillingCost(12);
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        ResetBillingUnits(e);
        SetName(e, "Name");
        SetNotes(e, "");
        SetRedirectType(e, 0);
        SetRedirectNumber(e, "");
        SetService(e, 1);
        SetPin(e, FACTORY_PIN);
        SetSpa(e, 0);
        SetBarring(e, 0);
        ClearMeterPulsing(e);
    }
    SetStandardType(1);
    SetProtocolType(1);
    for (uchar z = 0; z < EAZS; ++z)
        for (uchar r = 0; r < RHYTHMS; ++r)
            ClearEAZSound(z, r);
    for (uchar m = 0; m < MSNS; ++m)
        for (uchar r = 0; r < RHYTHMS; ++r)
            ClearMSNSound(m, r);
    // After all rhythms are cleared, every MSN gets rhythm 0 turned on.
    for (uchar m = 0; m < MSNS; ++m)
        SetMSNSound(m, 0);
    for (uchar m = 0; m < MSNS; ++m)
        SetMSNNumber("", m);
    SetDDINumber("");
    SetBaseNumber("");
    for (uchar e = 0; e < EXTENSIONS; ++e)
        ClearOperatorKey(e);
    for (uchar m = 0; m < MSNS; ++m)
        for (uchar e = 0; e < EXTENSIONS; ++e)
            ClearMSNOrder(m, e);
    // MSN 0 is offered to every extension, and the other MSNs to none.
    for (uchar e = 0; e < EXTENSIONS; ++e)
        SetMSNOrder(0, e);
    for (uchar z = 0; z < EAZS; ++z)
        for (uchar e = 0; e < EXTENSIONS; ++e)
            ClearEAZOrder(z, e);
    // EAZ 0 goes to every extension. EAZ z from 1 to 8 goes to extension z - 1 alone, so EAZ 1
    // reaches extension 0. EAZ 9 stays cleared.
    for (uchar e = 0; e < EXTENSIONS; ++e)
        SetEAZOrder(0, e);
    for (uchar z = 1; z <= EXTENSIONS; ++z)
        SetEAZOrder(z, z - 1);
    for (uchar e = 0; e < EXTENSIONS; ++e)
        SetAlwaysCW(e);
    for (uchar e = 0; e < EXTENSIONS; ++e)
        for (uchar m = 0; m < MSNS; ++m)
            ClearExternalCW(e, m);
    // External call waiting starts on MSN 0 only.
    for (uchar e = 0; e < EXTENSIONS; ++e)
        SetExternalCW(e, 0);
    // Each extension may be reached by call waiting from every other extension, never from itself.
    for (uchar e = 0; e < EXTENSIONS; ++e)
        for (uchar o = 0; o < EXTENSIONS; ++o)
            if (o != e)
                SetInternalCW(e, o);
    // Every memory starts unbarred, with its speed flag on for all extensions, its auto flag off,
    // no digits, a name of three blanks and ringing 0.
    for (uchar mem = 0; mem < MEMORIES; ++mem) {
        ClearMemoryBarredFlag(mem);
        for (uchar e = 0; e < EXTENSIONS; ++e) {
            SetMemorySpeedFlag(mem, e);
            ClearMemoryAutoFlag(mem, e);
        }
        SetMemoryLength(mem, 0);
        SetMemoryName(mem, "   ");
        SetMemoryRinging(mem, 0);
    }
}

// ------------------------------------------------------------------ selection

uchar ORVEX_DATA::SetDay() {
    day = 1;
    return DONE;
}

uchar ORVEX_DATA::SetDay(uchar value) {
    // Stores the value as given, so GetDay can return values other than 0 and 1.
    day = value;
    return DONE;
}

uchar ORVEX_DATA::SetNight() {
    day = 0;
    return DONE;
}

uchar ORVEX_DATA::SetNight(uchar value) {
    // Only 1 selects night (day 0). Any other value, 0 included, selects day 1.
    day = value == 1 ? 0 : 1;
    return DONE;
}

uchar ORVEX_DATA::GetDay() const {
    return day;
}

uchar ORVEX_DATA::GetNight() const {
    // Any day value other than 1 counts as night. A day of 2 thus gives GetDay 2 and GetNight 1.
    return day != 1 ? 1 : 0;
}

// ------------------------------------------------------------------ version and country code

const char* ORVEX_DATA::GetVersion() const {
    return version;
}

uchar ORVEX_DATA::SetVersion(uchar major, uchar minor) {
    // Two places for the major number, a leading zero shown as a blank; two for the minor.
    version[0] = major / 10 == 0 ? ' ' : static_cast<char>('0' + major / 10);
    version[1] = static_cast<char>('0' + major % 10);
    version[2] = '.';
    version[3] = static_cast<char>('0' + minor / 10);
    version[4] = static_cast<char>('0' + minor % 10);
    version[5] = '\0';
    return DONE;
}

ushort ORVEX_DATA::GetNational() const {
    return national;
}

uchar ORVEX_DATA::SetNational(ushort code) {
    national = code;
    return DONE;
}

// ------------------------------------------------------------------ flags

namespace {

// Assigns the value and returns DONE, so each setter can store and report in a single return
// expression.
uchar Store(uchar& field, uchar value) {
    field = value;
    return DONE;
}

} // namespace

uchar ORVEX_DATA::GetMeterPulsing(uchar ext) const {
    // Meter pulsing belongs to the selection that day currently picks.
    return ext < EXTENSIONS ? Selected().extension[ext].meterPulsing : REFUSED;
}
uchar ORVEX_DATA::SetMeterPulsing(uchar ext) {
    return SetMeterPulsing(ext, 1);
}
uchar ORVEX_DATA::SetMeterPulsing(uchar ext, uchar value) {
    // Unlike the memory flags below, a value above 1 is refused here rather than read as a clear.
    if (ext >= EXTENSIONS || value > 1)
        return REFUSED;
    return Store(Selected().extension[ext].meterPulsing, value);
}
uchar ORVEX_DATA::ClearMeterPulsing(uchar ext) {
    return SetMeterPulsing(ext, 0);
}

uchar ORVEX_DATA::GetKey(uchar key, uchar ext) const {
    return key < KEYS && ext < EXTENSIONS ? Selected().general.keyData[key][ext] : REFUSED;
}
uchar ORVEX_DATA::SetKey(uchar key, uchar ext) {
    return SetKey(key, ext, 1);
}
uchar ORVEX_DATA::SetKey(uchar key, uchar ext, uchar value) {
    if (key >= KEYS || ext >= EXTENSIONS || value > 1)
        return REFUSED;
    return Store(Selected().general.keyData[key][ext], value);
}
uchar ORVEX_DATA::ClearKey(uchar key, uchar ext) {
    return SetKey(key, ext, 0);
}

uchar ORVEX_DATA::GetMoh(uchar ext) const {
    // Music on hold is read from and written to dayConfiguration whatever the selection. The night
    // copy is never touched here.
    return ext < EXTENSIONS ? dayConfiguration.general.mohData[ext] : REFUSED;
}
uchar ORVEX_DATA::SetMoh(uchar ext) {
    return SetMoh(ext, 1);
}
uchar ORVEX_DATA::SetMoh(uchar ext, uchar value) {
    if (ext >= EXTENSIONS || value > 1)
        return REFUSED;
    return Store(dayConfiguration.general.mohData[ext], value);
}
uchar ORVEX_DATA::ClearMoh(uchar ext) {
    return SetMoh(ext, 0);
}

uchar ORVEX_DATA::GetMSNOrder(uchar msn, uchar ext) const {
    return msn < MSNS && ext < EXTENSIONS ? Selected().line.msnOrder[msn][ext] : REFUSED;
}
uchar ORVEX_DATA::SetMSNOrder(uchar msn, uchar ext) {
    // Order flags have no value overload. Set writes 1 and Clear writes 0.
    return msn < MSNS && ext < EXTENSIONS ? Store(Selected().line.msnOrder[msn][ext], 1) : REFUSED;
}
uchar ORVEX_DATA::ClearMSNOrder(uchar msn, uchar ext) {
    return msn < MSNS && ext < EXTENSIONS ? Store(Selected().line.msnOrder[msn][ext], 0) : REFUSED;
}

uchar ORVEX_DATA::GetEAZOrder(uchar eaz, uchar ext) const {
    return eaz < EAZS && ext < EXTENSIONS ? Selected().line.eazOrder[eaz][ext] : REFUSED;
}
uchar ORVEX_DATA::SetEAZOrder(uchar eaz, uchar ext) {
    return eaz < EAZS && ext < EXTENSIONS ? Store(Selected().line.eazOrder[eaz][ext], 1) : REFUSED;
}
uchar ORVEX_DATA::ClearEAZOrder(uchar eaz, uchar ext) {
    return eaz < EAZS && ext < EXTENSIONS ? Store(Selected().line.eazOrder[eaz][ext], 0) : REFUSED;
}

uchar ORVEX_DATA::GetOperatorKey(uchar ext) const {
    return ext < EXTENSIONS ? Selected().line.operatorKey[ext] : REFUSED;
}
uchar ORVEX_DATA::SetOperatorKey(uchar ext) {
    return ext < EXTENSIONS ? Store(Selected().line.operatorKey[ext], 1) : REFUSED;
}
uchar ORVEX_DATA::ClearOperatorKey(uchar ext) {
    return ext < EXTENSIONS ? Store(Selected().line.operatorKey[ext], 0) : REFUSED;
}

uchar ORVEX_DATA::GetEAZSound(uchar eaz, uchar rhythm) const {
    return eaz < EAZS && rhythm < RHYTHMS ? Selected().line.eazSound[eaz][rhythm] : REFUSED;
}
uchar ORVEX_DATA::SetEAZSound(uchar eaz, uchar rhythm) {
    return eaz < EAZS && rhythm < RHYTHMS ? Store(Selected().line.eazSound[eaz][rhythm], 1)
                                          : REFUSED;
}
uchar ORVEX_DATA::ClearEAZSound(uchar eaz, uchar rhythm) {
    return eaz < EAZS && rhythm < RHYTHMS ? Store(Selected().line.eazSound[eaz][rhythm], 0)
                                          : REFUSED;
}

uchar ORVEX_DATA::GetMSNSound(uchar msn, uchar rhythm) const {
    return msn < MSNS && rhythm < RHYTHMS ? Selected().line.msnSound[msn][rhythm] : REFUSED;
}
uchar ORVEX_DATA::SetMSNSound(uchar msn, uchar rhythm) {
    return msn < MSNS && rhythm < RHYTHMS ? Store(Selected().line.msnSound[msn][rhythm], 1)
                                          : REFUSED;
}
uchar ORVEX_DATA::ClearMSNSound(uchar msn, uchar rhythm) {
    return msn < MSNS && rhythm < RHYTHMS ? Store(Selected().line.msnSound[msn][rhythm], 0)
                                          : REFUSED;
}

uchar ORVEX_DATA::GetAlwaysCW(uchar ext) const {
    // Call waiting data lives in the per-selection knock array, one entry per extension.
    return ext < EXTENSIONS ? Selected().knock[ext].Always : REFUSED;
}
uchar ORVEX_DATA::SetAlwaysCW(uchar ext) {
    return ext < EXTENSIONS ? Store(Selected().knock[ext].Always, 1) : REFUSED;
}
uchar ORVEX_DATA::ClearAlwaysCW(uchar ext) {
    return ext < EXTENSIONS ? Store(Selected().knock[ext].Always, 0) : REFUSED;
}

uchar ORVEX_DATA::GetExternalCW(uchar ext, uchar msn) const {
    return ext < EXTENSIONS && msn < MSNS ? Selected().knock[ext].External[msn] : REFUSED;
}
uchar ORVEX_DATA::SetExternalCW(uchar ext, uchar msn) {
    return ext < EXTENSIONS && msn < MSNS ? Store(Selected().knock[ext].External[msn], 1) : REFUSED;
}
uchar ORVEX_DATA::ClearExternalCW(uchar ext, uchar msn) {
    return ext < EXTENSIONS && msn < MSNS ? Store(Selected().knock[ext].External[msn], 0) : REFUSED;
}

uchar ORVEX_DATA::GetInternalCW(uchar ext, uchar other) const {
    return ext < EXTENSIONS && other < EXTENSIONS ? Selected().knock[ext].Internal[other] : REFUSED;
}
uchar ORVEX_DATA::SetInternalCW(uchar ext, uchar other) {
    return ext < EXTENSIONS && other < EXTENSIONS ? Store(Selected().knock[ext].Internal[other], 1)
                                                  : REFUSED;
}
uchar ORVEX_DATA::ClearInternalCW(uchar ext, uchar other) {
    return ext < EXTENSIONS && other < EXTENSIONS ? Store(Selected().knock[ext].Internal[other], 0)
                                                  : REFUSED;
}

uchar ORVEX_DATA::GetMemoryBarredFlag(uchar mem) const {
    // Memory attributes are reached through Atributes(mem), and only after the index check.
    return mem < MEMORIES ? Atributes(mem).barred : REFUSED;
}
uchar ORVEX_DATA::SetMemoryBarredFlag(uchar mem) {
    return mem < MEMORIES ? Store(Atributes(mem).barred, 1) : REFUSED;
}
uchar ORVEX_DATA::SetMemoryBarredFlag(uchar mem, uchar value) {
    // Only a value of 1 sets the flag. Any other value clears it instead of being refused.
    return value == 1 ? SetMemoryBarredFlag(mem) : ClearMemoryBarredFlag(mem);
}
uchar ORVEX_DATA::ClearMemoryBarredFlag(uchar mem) {
    return mem < MEMORIES ? Store(Atributes(mem).barred, 0) : REFUSED;
}

uchar ORVEX_DATA::GetMemorySpeedFlag(uchar mem, uchar ext) const {
    return mem < MEMORIES && ext < EXTENSIONS ? Atributes(mem).active[ext] : REFUSED;
}
uchar ORVEX_DATA::SetMemorySpeedFlag(uchar mem, uchar ext) {
    return mem < MEMORIES && ext < EXTENSIONS ? Store(Atributes(mem).active[ext], 1) : REFUSED;
}
uchar ORVEX_DATA::SetMemorySpeedFlag(uchar mem, uchar ext, uchar value) {
    return value == 1 ? SetMemorySpeedFlag(mem, ext) : ClearMemorySpeedFlag(mem, ext);
}
uchar ORVEX_DATA::ClearMemorySpeedFlag(uchar mem, uchar ext) {
    return mem < MEMORIES && ext < EXTENSIONS ? Store(Atributes(mem).active[ext], 0) : REFUSED;
}

uchar ORVEX_DATA::GetMemoryAutoFlag(uchar mem, uchar ext) const {
    return mem < MEMORIES && ext < EXTENSIONS ? Atributes(mem).autoCall[ext] : REFUSED;
}
uchar ORVEX_DATA::SetMemoryAutoFlag(uchar mem, uchar ext) {
    return mem < MEMORIES && ext < EXTENSIONS ? Store(Atributes(mem).autoCall[ext], 1) : REFUSED;
}
uchar ORVEX_DATA::SetMemoryAutoFlag(uchar mem, uchar ext, uchar value) {
    return value == 1 ? SetMemoryAutoFlag(mem, ext) : ClearMemoryAutoFlag(mem, ext);
}
uchar ORVEX_DATA::ClearMemoryAutoFlag(uchar mem, uchar ext) {
    return mem < MEMORIES && ext < EXTENSIONS ? Store(Atributes(mem).autoCall[ext], 0) : REFUSED;
}

// ------------------------------------------------------------------ typed values

uchar ORVEX_DATA::GetTfeType() const {
    // The TFE and music-on-hold types are kept in dayConfiguration only. Values 0 to 2 are
    // accepted.
    return dayConfiguration.general.tfeType;
}
uchar ORVEX_DATA::SetTfeType(uchar type) {
    return type <= 2 ? Store(dayConfiguration.general.tfeType, type) : REFUSED;
}

uchar ORVEX_DATA::GetMohType() const {
    return dayConfiguration.general.mohType;
}
uchar ORVEX_DATA::SetMohType(uchar type) {
    return type <= 2 ? Store(dayConfiguration.general.mohType, type) : REFUSED;
}

uchar ORVEX_DATA::GetStandardType() const {
    // Standard and protocol are per selection, and only 0 and 1 are accepted.
    return Selected().line.standard;
}
uchar ORVEX_DATA::SetStandardType(uchar type) {
    return type <= 1 ? Store(Selected().line.standard, type) : REFUSED;
}

uchar ORVEX_DATA::GetProtocolType() const {
    return Selected().line.protocol;
}
uchar ORVEX_DATA::SetProtocolType(uchar type) {
    return type <= 1 ? Store(Selected().line.protocol, type) : REFUSED;
}

uchar ORVEX_DATA::GetService(uchar ext) const {
    // Service is kept in dayConfiguration only and is stored without a range check.
    return ext < EXTENSIONS ? dayConfiguration.extension[ext].service : REFUSED;
}
uchar ORVEX_DATA::SetService(uchar ext, uchar service) {
    return ext < EXTENSIONS ? Store(dayConfiguration.extension[ext].service, service) : REFUSED;
}

uchar ORVEX_DATA::GetRedirectType(uchar ext) const {
    return ext < EXTENSIONS ? Selected().extension[ext].redirectType : REFUSED;
}
// Redirect type, SPA and barring values are stored without a range check.
uchar ORVEX_DATA::SetRedirectType(uchar ext, uchar type) {
    return ext < EXTENSIONS ? Store(Selected().extension[ext].redirectType, type) : REFUSED;
}

uchar ORVEX_DATA::GetSpa(uchar ext) const {
    return ext < EXTENSIONS ? Selected().extension[ext].spa : REFUSED;
}
uchar ORVEX_DATA::SetSpa(uchar ext, uchar value) {
    return ext < EXTENSIONS ? Store(Selected().extension[ext].spa, value) : REFUSED;
}

uchar ORVEX_DATA::GetBarring(uchar ext) const {
    return ext < EXTENSIONS ? Selected().extension[ext].bar : REFUSED;
}
uchar ORVEX_DATA::SetBarring(uchar ext, uchar value) {
    return ext < EXTENSIONS ? Store(Selected().extension[ext].bar, value) : REFUSED;
}

uchar ORVEX_DATA::GetMemoryRinging(uchar mem) const {
    return mem < MEMORIES ? Atributes(mem).ringer : REFUSED;
}
uchar ORVEX_DATA::SetMemoryRinging(uchar mem, uchar value) {
    return mem < MEMORIES ? Store(Atributes(mem).ringer, value) : REFUSED;
}

// ------------------------------------------------------------------ telephone numbers

uchar ORVEX_DATA::SetMSNNumber(const char* text, uchar msn) {
    if (msn >= MSNS)
        return REFUSED;
    LINE_TYPE& line = Selected().line;
    // MSN numbers use the counted convention, with up to 20 digits.
    return SetNumber({line.msnNumber[msn], line.msnLength[msn], NUMBER_DIGITS, true}, text);
}

const char* ORVEX_DATA::GetMSNNumber(uchar msn) {
    // Every text getter fills the one shared buffer. The next getter call overwrites the text
    // returned before, so a caller that needs two at once must copy the first.
    std::memset(buffer, 0, sizeof buffer);
    if (msn < MSNS) {
        const LINE_TYPE& line = Selected().line;
        GetNumber(line.msnNumber[msn], line.msnLength[msn], NUMBER_DIGITS, true, buffer);
    }
    return buffer;
}

uchar ORVEX_DATA::SetMSNDigit(uchar pos, uchar value, uchar msn) {
    if (msn >= MSNS)
        return REFUSED;
    LINE_TYPE& line = Selected().line;
    return SetDigit({line.msnNumber[msn], line.msnLength[msn], NUMBER_DIGITS, true}, pos, value);
}

uchar ORVEX_DATA::SetMSNLength(uchar length, uchar msn) {
    // Counted length, so 0 to 20 are valid.
    if (msn >= MSNS || length > NUMBER_DIGITS)
        return REFUSED;
    return Store(Selected().line.msnLength[msn], length);
}

uchar ORVEX_DATA::GetMSNLength(uchar msn) const {
    return msn < MSNS ? Selected().line.msnLength[msn] : REFUSED;
}

uchar ORVEX_DATA::SetDDINumber(const char* text) {
    LINE_TYPE& line = Selected().line;
    // The direct-dial-in number uses the uncounted convention: its length byte holds the last
    // position.
    return SetNumber({line.ddiNumber, line.ddiLength, NUMBER_DIGITS, false}, text);
}

const char* ORVEX_DATA::GetDDINumber() {
    std::memset(buffer, 0, sizeof buffer);
    const LINE_TYPE& line = Selected().line;
    GetNumber(line.ddiNumber, line.ddiLength, NUMBER_DIGITS, false, buffer);
    return buffer;
}

uchar ORVEX_DATA::SetDDIDigit(uchar pos, uchar value) {
    LINE_TYPE& line = Selected().line;
    return SetDigit({line.ddiNumber, line.ddiLength, NUMBER_DIGITS, false}, pos, value);
}

uchar ORVEX_DATA::SetDDILength(uchar length) {
    // Uncounted length, so the last position may be 0 to 19.
    return length < NUMBER_DIGITS ? Store(Selected().line.ddiLength, length) : REFUSED;
}

uchar ORVEX_DATA::GetDDILength() const {
    return Selected().line.ddiLength;
}

uchar ORVEX_DATA::SetBaseNumber(const char* text) {
    LINE_TYPE& line = Selected().line;
    return SetNumber({line.baseNumber, line.baseLength, NUMBER_DIGITS, false}, text);
}

const char* ORVEX_DATA::GetBaseNumber() {
    std::memset(buffer, 0, sizeof buffer);
    const LINE_TYPE& line = Selected().line;
    GetNumber(line.baseNumber, line.baseLength, NUMBER_DIGITS, false, buffer);
    return buffer;
}

uchar ORVEX_DATA::SetBaseDigit(uchar pos, uchar value) {
    LINE_TYPE& line = Selected().line;
    return SetDigit({line.baseNumber, line.baseLength, NUMBER_DIGITS, false}, pos, value);
}

uchar ORVEX_DATA::SetBaseLength(uchar length) {
    return length < NUMBER_DIGITS ? Store(Selected().line.baseLength, length) : REFUSED;
}

uchar ORVEX_DATA::GetBaseLength() const {
    return Selected().line.baseLength;
}

uchar ORVEX_DATA::SetRedirectNumber(uchar ext, const char* text) {
    if (ext >= EXTENSIONS)
        return REFUSED;
    EXTENSION_TYPE& x = Selected().extension[ext];
    // The forwarding target holds up to 21 digits, uncounted.
    return SetNumber({x.redirectNumber, x.redirectLength, REDIRECT_DIGITS, false}, text);
}

const char* ORVEX_DATA::GetRedirectNumber(uchar ext) {
    std::memset(buffer, 0, sizeof buffer);
    if (ext < EXTENSIONS) {
        const EXTENSION_TYPE& x = Selected().extension[ext];
        GetNumber(x.redirectNumber, x.redirectLength, REDIRECT_DIGITS, false, buffer);
    }
    return buffer;
}

uchar ORVEX_DATA::SetRedirectDigit(uchar ext, uchar pos, uchar value) {
    if (ext >= EXTENSIONS)
        return REFUSED;
    EXTENSION_TYPE& x = Selected().extension[ext];
    return SetDigit({x.redirectNumber, x.redirectLength, REDIRECT_DIGITS, false}, pos, value);
}

uchar ORVEX_DATA::SetRedirectLength(uchar ext, uchar length) {
    // Uncounted, so the last position may be 0 to 20.
    if (ext >= EXTENSIONS || length >= REDIRECT_DIGITS)
        return REFUSED;
    return Store(Selected().extension[ext].redirectLength, length);
}

uchar ORVEX_DATA::GetRedirectLength(uchar ext) const {
    return ext < EXTENSIONS ? Selected().extension[ext].redirectLength : REFUSED;
}

uchar ORVEX_DATA::SetMemoryDigit(uchar mem, const char* text) {
    if (mem >= MEMORIES)
        return REFUSED;
    MEMORY_TYPE& m = memory[mem];
    // Memory numbers are counted, 20 digits, and they are not tied to the day/night selection.
    return SetNumber({m.digits, m.length, NUMBER_DIGITS, true}, text);
}

const char* ORVEX_DATA::GetMemoryDigit(uchar mem) {
    std::memset(buffer, 0, sizeof buffer);
    if (mem < MEMORIES)
        GetNumber(memory[mem].digits, memory[mem].length, NUMBER_DIGITS, true, buffer);
    return buffer;
}

uchar ORVEX_DATA::SetMemoryDigit(uchar mem, uchar pos, uchar value) {
    if (mem >= MEMORIES)
        return REFUSED;
    MEMORY_TYPE& m = memory[mem];
    return SetDigit({m.digits, m.length, NUMBER_DIGITS, true}, pos, value);
}

uchar ORVEX_DATA::GetMemoryDigit(uchar mem, uchar pos) const {
    // A loaded length beyond the digits is no licence to read past them.
    if (mem >= MEMORIES || pos >= memory[mem].length || pos >= NUMBER_DIGITS)
        return REFUSED;
    return memory[mem].digits[pos];
}

uchar ORVEX_DATA::SetMemoryLength(uchar mem, uchar length) {
    // Counted length, 0 to 20.
    if (mem >= MEMORIES || length > NUMBER_DIGITS)
        return REFUSED;
    return Store(memory[mem].length, length);
}

uchar ORVEX_DATA::GetMemoryLength(uchar mem) const {
    return mem < MEMORIES ? memory[mem].length : REFUSED;
}

// ------------------------------------------------------------------ other texts

namespace {
// Has static storage, so the pointer handed out for a bad index stays valid.
constexpr char emptyText[] = "";
}

uchar ORVEX_DATA::SetName(uchar ext, const char* text) {
    if (ext >= EXTENSIONS)
        return REFUSED;
    // Texts over 32 characters are cut to 32, and the field always ends with a NUL.
    CopyText(dayConfiguration.extension[ext].name, NAME_CHARS, text);
    return DONE;
}

const char* ORVEX_DATA::GetName(uchar ext) const {
    return ext < EXTENSIONS ? dayConfiguration.extension[ext].name : emptyText;
}

uchar ORVEX_DATA::SetNotes(uchar ext, const char* text) {
    if (ext >= EXTENSIONS)
        return REFUSED;
    CopyText(dayConfiguration.extension[ext].notes, NOTES_CHARS, text);
    return DONE;
}

const char* ORVEX_DATA::GetNotes(uchar ext) const {
    return ext < EXTENSIONS ? dayConfiguration.extension[ext].notes : emptyText;
}

uchar ORVEX_DATA::SetPin(uchar ext, const char* text) {
    // strnlen with limit 5 tells exactly four characters apart from five or more. Anything but
    // four is refused.
    if (ext >= EXTENSIONS || strnlen(text, 5) != 4)
        return REFUSED;
    // Not checked for digits: a PIN read from the telephone system may hold ":" and ";".
    for (int i = 0; i < 4; ++i)
        dayConfiguration.extension[ext].pin[i] = static_cast<uchar>(text[i] - '0');
    return DONE;
}

const char* ORVEX_DATA::GetPin(uchar ext) {
    std::memset(buffer, 0, sizeof buffer);
    if (ext < EXTENSIONS) {
        for (int i = 0; i < 4; ++i)
            buffer[i] = static_cast<char>(dayConfiguration.extension[ext].pin[i] + '0');
    }
    return buffer;
}

uchar ORVEX_DATA::SetMemoryName(uchar mem, const char* text) {
    if (mem >= MEMORIES)
        return REFUSED;
    CopyText(memory[mem].name, NAME_CHARS, text);
    return DONE;
}

const char* ORVEX_DATA::GetMemoryName(uchar mem) {
    std::memset(buffer, 0, sizeof buffer);
    if (mem < MEMORIES)
        std::memcpy(buffer, memory[mem].name, strnlen(memory[mem].name, NAME_CHARS));
    return buffer;
}

// ------------------------------------------------------------------ charge data

uchar ORVEX_DATA::SetBillingUnits(uchar ext, ushort units) {
    if (ext >= EXTENSIONS)
        return REFUSED;
    // Billing is shared by both selections. Units are 16-bit and are stored without a range check.
    billing.units[ext] = units;
    return DONE;
}

uchar ORVEX_DATA::ResetBillingUnits(uchar ext) {
    return SetBillingUnits(ext, 0);
}

uchar ORVEX_DATA::ClearBillingUnits(uchar ext) {
    return ResetBillingUnits(ext);
}

ushort ORVEX_DATA::GetBillingUnits(uchar ext) const {
    // A bad index yields 255 widened to ushort.
    return ext < EXTENSIONS ? billing.units[ext] : REFUSED;
}

uchar ORVEX_DATA::SetBillingCost(std::uint32_t cost) {
    billing.unitCost = cost;
    return DONE;
}

std::uint32_t ORVEX_DATA::GetBillingCost() const {
    return billing.unitCost;
}

uchar ORVEX_DATA::SetBillingCurrency(const char* text) {
    // Ten characters fill the field without a terminator.
    std::memset(billing.currency, 0, CURRENCY_CHARS);
    // Texts over 10 characters are cut to 10.
    std::memcpy(billing.currency, text, strnlen(text, CURRENCY_CHARS));
    return DONE;
}

const char* ORVEX_DATA::GetBillingCurrency() {
    std::memset(buffer, 0, sizeof buffer);
    // strnlen stops at 10 because a full field has no terminator. The zeroed buffer then ends the
    // text.
    std::memcpy(buffer, billing.currency, strnlen(billing.currency, CURRENCY_CHARS));
    return buffer;
}

// ------------------------------------------------------------------ files

namespace {

// A configuration file holds the day image, then the night image, then two bytes of national code.
// The static_assert ties these sizes to the struct layouts, so a layout change stops the build
// instead of silently changing the file format.
constexpr std::size_t CONFIGURATION_BYTES = 2 * sizeof(ORVEX_DATA::CONFIGURATION_TYPE) + 2;
// 61 matches MEMORIES, the number of entries in memory.
constexpr std::size_t MEMORY_BYTES = 61 * sizeof(ORVEX_DATA::MEMORY_TYPE);
constexpr std::size_t BILLING_BYTES = sizeof(ORVEX_DATA::CHARGING_TYPE);
static_assert(CONFIGURATION_BYTES == 6586 && MEMORY_BYTES == 5490 && BILLING_BYTES == 30);

// Reads a whole image or nothing: a file that is missing or shorter than the image must not
// leave the image partly replaced.
bool ReadImage(ZIL_FILE& file, unsigned char* image, std::size_t size) {
    // Counts as success only when Read reports one whole item of the requested size.
    return file.Read(image, size, 1) == 1;
}

void EndTexts(ORVEX_DATA::CONFIGURATION_TYPE& conf) {
    // File bytes are copied in unchecked, so every name and notes field is forced to end with a
    // NUL before any getter returns it.
    for (auto& x : conf.extension) {
        EndText(x.name, sizeof x.name);
        EndText(x.notes, sizeof x.notes);
    }
}

} // namespace

uchar ORVEX_DATA::SaveConfiguration(ZIL_FILE& file) {
    // The write order day, night, national matches the offsets LoadConfiguration reads. && stops
    // writing after the first failed write.
    bool written = file.Write(&dayConfiguration, sizeof dayConfiguration, 1) == 1;
    written = written && file.Write(&nightConfiguration, sizeof nightConfiguration, 1) == 1;
    ushort code = national;
    written = written && file.Write(&code, sizeof code, 1) == 1;
    return written ? FILE_DONE : FILE_FAILED;
}

uchar ORVEX_DATA::LoadConfiguration(ZIL_FILE& file) {
    unsigned char image[CONFIGURATION_BYTES];
    // The file goes into a local image first. A failed read returns before any field changes.
    if (!ReadImage(file, image, sizeof image))
        return FILE_FAILED;
    // Offsets: day starts at 0, night right after it, and the national code after both.
    std::memcpy(&dayConfiguration, image, sizeof dayConfiguration);
    std::memcpy(&nightConfiguration, image + sizeof dayConfiguration, sizeof nightConfiguration);
    std::memcpy(&national, image + 2 * sizeof dayConfiguration, sizeof national);
    EndTexts(dayConfiguration);
    EndTexts(nightConfiguration);
    return FILE_DONE;
}

uchar ORVEX_DATA::SaveMemories(ZIL_FILE& file) {
    return file.Write(memory, sizeof memory, 1) == 1 ? FILE_DONE : FILE_FAILED;
}

uchar ORVEX_DATA::LoadMemories(ZIL_FILE& file) {
    unsigned char image[MEMORY_BYTES];
    if (!ReadImage(file, image, sizeof image))
        return FILE_FAILED;
    // Names are terminated here, but number lengths are not clamped. GetNumber and GetMemoryDigit
    // bound their reads by the digit capacity instead.
    std::memcpy(memory, image, sizeof memory);
    for (auto& m : memory)
        EndText(m.name, sizeof m.name);
    return FILE_DONE;
}

uchar ORVEX_DATA::SaveBilling(ZIL_FILE& file) {
    return file.Write(&billing, sizeof billing, 1) == 1 ? FILE_DONE : FILE_FAILED;
}

uchar ORVEX_DATA::LoadBilling(ZIL_FILE& file) {
    unsigned char image[BILLING_BYTES];
    if (!ReadImage(file, image, sizeof image))
        return FILE_FAILED;
    // Copied as it is. The currency field needs no terminator, since its readers stop at 10
    // characters.
    std::memcpy(&billing, image, sizeof billing);
    return FILE_DONE;
}
