// Accessors: scopes, refusals, digit texts and the two length conventions, text fields, the
// shared result buffer.
#include "image_files.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Compares the whole object byte for byte, so a refused call that touches any field, even one the
// test never reads, is caught.
bool SameImage(const ORVEX_DATA& a, const ORVEX_DATA& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---------------------------------------------------------------- scopes

struct ScopeCase {
    const char* name;
    bool perMode; // false: day only
    // Returns the accessor's status; the Scope test expects 0 for acceptance.
    std::function<uchar(ORVEX_DATA&)> set;
    std::function<int(ORVEX_DATA&)> get;
    int changed; // what get answers after set
};

// Lets gtest print a failing case by its name.
void PrintTo(const ScopeCase& c, std::ostream* os) {
    *os << c.name;
}

class Scope : public ::testing::TestWithParam<ScopeCase> {};

// A value stored with night selected: a per-mode field shows it only at night, a day-only field
// in both modes.
TEST_P(Scope, StoredAtNightShowsWhereTheFieldLives) {
    const ScopeCase& c = GetParam();
    ORVEX_DATA data;
    // The factory value, read before any change.
    int factory = c.get(data);
    // If the set value equalled the factory value, the test could not tell that the set took
    // place.
    ASSERT_NE(factory, c.changed);
    data.SetNight();
    EXPECT_EQ(c.set(data), 0);
    EXPECT_EQ(c.get(data), c.changed);
    data.SetDay();
    // Back in day mode a per-mode field shows its own factory value, while a day-only field still
    // shows the night write.
    EXPECT_EQ(c.get(data), c.perMode ? factory : c.changed);
}

// For the number setters, get reads the length, so changed follows each kind's length convention:
// "0815" counted gives 4, while the last-index kinds give "55" 1, "123" 2 and "0301" 3.
const ScopeCase scopeCases[] = {
    {"Spa", true, [](ORVEX_DATA& d) { return d.SetSpa(3, 1); },
     [](ORVEX_DATA& d) { return d.GetSpa(3); }, 1},
    {"Barring", true, [](ORVEX_DATA& d) { return d.SetBarring(1, 4); },
     [](ORVEX_DATA& d) { return d.GetBarring(1); }, 4},
    {"MeterPulsing", true, [](ORVEX_DATA& d) { return d.SetMeterPulsing(7); },
     [](ORVEX_DATA& d) { return d.GetMeterPulsing(7); }, 1},
    {"RedirectType", true, [](ORVEX_DATA& d) { return d.SetRedirectType(0, 5); },
     [](ORVEX_DATA& d) { return d.GetRedirectType(0); }, 5},
    {"Key", true, [](ORVEX_DATA& d) { return d.ClearKey(3, 7); },
     [](ORVEX_DATA& d) { return d.GetKey(3, 7); }, 0},
    {"Standard", true, [](ORVEX_DATA& d) { return d.SetStandardType(0); },
     [](ORVEX_DATA& d) { return d.GetStandardType(); }, 0},
    {"Protocol", true, [](ORVEX_DATA& d) { return d.SetProtocolType(0); },
     [](ORVEX_DATA& d) { return d.GetProtocolType(); }, 0},
    {"MSNOrder", true, [](ORVEX_DATA& d) { return d.SetMSNOrder(9, 2); },
     [](ORVEX_DATA& d) { return d.GetMSNOrder(9, 2); }, 1},
    {"EAZOrder", true, [](ORVEX_DATA& d) { return d.ClearEAZOrder(1, 0); },
     [](ORVEX_DATA& d) { return d.GetEAZOrder(1, 0); }, 0},
    {"OperatorKey", true, [](ORVEX_DATA& d) { return d.SetOperatorKey(4); },
     [](ORVEX_DATA& d) { return d.GetOperatorKey(4); }, 1},
    {"EAZSound", true, [](ORVEX_DATA& d) { return d.SetEAZSound(9, 4); },
     [](ORVEX_DATA& d) { return d.GetEAZSound(9, 4); }, 1},
    {"MSNSound", true, [](ORVEX_DATA& d) { return d.ClearMSNSound(0, 0); },
     [](ORVEX_DATA& d) { return d.GetMSNSound(0, 0); }, 0},
    {"AlwaysCW", true, [](ORVEX_DATA& d) { return d.ClearAlwaysCW(2); },
     [](ORVEX_DATA& d) { return d.GetAlwaysCW(2); }, 0},
    {"ExternalCW", true, [](ORVEX_DATA& d) { return d.SetExternalCW(2, 9); },
     [](ORVEX_DATA& d) { return d.GetExternalCW(2, 9); }, 1},
    {"InternalCW", true, [](ORVEX_DATA& d) { return d.ClearInternalCW(2, 3); },
     [](ORVEX_DATA& d) { return d.GetInternalCW(2, 3); }, 0},
    {"MemoryBarred", true, [](ORVEX_DATA& d) { return d.SetMemoryBarredFlag(60); },
     [](ORVEX_DATA& d) { return d.GetMemoryBarredFlag(60); }, 1},
    {"MemorySpeed", true, [](ORVEX_DATA& d) { return d.ClearMemorySpeedFlag(1, 7); },
     [](ORVEX_DATA& d) { return d.GetMemorySpeedFlag(1, 7); }, 0},
    {"MemoryAuto", true, [](ORVEX_DATA& d) { return d.SetMemoryAutoFlag(0, 0); },
     [](ORVEX_DATA& d) { return d.GetMemoryAutoFlag(0, 0); }, 1},
    {"MemoryRinging", true, [](ORVEX_DATA& d) { return d.SetMemoryRinging(30, 4); },
     [](ORVEX_DATA& d) { return d.GetMemoryRinging(30); }, 4},
    {"MSNNumber", true, [](ORVEX_DATA& d) { return d.SetMSNNumber("0815", 3); },
     [](ORVEX_DATA& d) { return d.GetMSNLength(3); }, 4},
    {"DDINumber", true, [](ORVEX_DATA& d) { return d.SetDDINumber("55"); },
     [](ORVEX_DATA& d) { return d.GetDDILength(); }, 1},
    {"BaseNumber", true, [](ORVEX_DATA& d) { return d.SetBaseNumber("123"); },
     [](ORVEX_DATA& d) { return d.GetBaseLength(); }, 2},
    {"RedirectNumber", true, [](ORVEX_DATA& d) { return d.SetRedirectNumber(6, "0301"); },
     [](ORVEX_DATA& d) { return d.GetRedirectLength(6); }, 3},
    {"TfeType", false, [](ORVEX_DATA& d) { return d.SetTfeType(2); },
     [](ORVEX_DATA& d) { return d.GetTfeType(); }, 2},
    {"MohType", false, [](ORVEX_DATA& d) { return d.SetMohType(0); },
     [](ORVEX_DATA& d) { return d.GetMohType(); }, 0},
    {"Moh", false, [](ORVEX_DATA& d) { return d.SetMoh(5); },
     [](ORVEX_DATA& d) { return d.GetMoh(5); }, 1},
    {"Service", false, [](ORVEX_DATA& d) { return d.SetService(4, 9); },
     [](ORVEX_DATA& d) { return d.GetService(4); }, 9},
    {"Name", false, [](ORVEX_DATA& d) { return d.SetName(2, "Anna Maria"); },
     [](ORVEX_DATA& d) { return int(std::strlen(d.GetName(2))); }, 10},
    {"Pin", false, [](ORVEX_DATA& d) { return d.SetPin(2, "1234"); },
     [](ORVEX_DATA& d) { return std::atoi(d.GetPin(2)); }, 1234},
};

// The test names come from the case names, so each name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Accessors, Scope, ::testing::ValuesIn(scopeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Selector, AnyValueButOneSelectsNight) {
    ORVEX_DATA data;
    data.SetNight();
    data.SetSpa(0, 1);
    // SetDay with 2 selects night, while GetDay reports the stored 2 and GetNight answers 1.
    EXPECT_EQ(data.SetDay(2), 0);
    EXPECT_EQ(data.GetDay(), 2);
    EXPECT_EQ(data.GetNight(), 1);
    EXPECT_EQ(data.GetSpa(0), 1) << "2 reads the night configuration";
    // SetNight(1) selects night, so GetDay answers 0.
    data.SetNight(1);
    EXPECT_EQ(data.GetDay(), 0);
    // SetNight with any value but 1 selects day.
    data.SetNight(7);
    EXPECT_EQ(data.GetDay(), 1);
    EXPECT_EQ(data.GetNight(), 0);
}

// ---------------------------------------------------------------- refusals

struct RefusalCase {
    const char* name;
    std::function<uchar(ORVEX_DATA&)> call;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, Answers255AndChangesNothing) {
    ORVEX_DATA data;
    data.SetNight(); // refusals in either mode
    // The copy is taken after the mode is set, so only the refused call can make the two images
    // differ.
    ORVEX_DATA before = data;
    EXPECT_EQ(GetParam().call(data), 255);
    EXPECT_TRUE(SameImage(data, before));
}

// The refused indices show the ranges: extensions 0 to 7, MSNs 0 to 9, memories 0 to 60, keys 0 to
// 3, rhythms 0 to 4, digit codes 0 to 11. Lengths go up to 20, but DDI and base stop at 19. Digit
// positions run 0 to 19, and redirect positions 0 to 20. GetMemoryDigit(3, 0) reads at the factory
// length of 0 and is therefore refused.
const RefusalCase refusalCases[] = {
    {"GetKeyBadKey", [](ORVEX_DATA& d) { return d.GetKey(4, 0); }},
    {"SetKeyBadExt", [](ORVEX_DATA& d) { return d.SetKey(0, 8); }},
    {"SetKeyValue2", [](ORVEX_DATA& d) { return d.SetKey(0, 0, 2); }},
    {"SetMeterPulsingValue2", [](ORVEX_DATA& d) { return d.SetMeterPulsing(0, 2); }},
    {"SetMohValue2", [](ORVEX_DATA& d) { return d.SetMoh(0, 2); }},
    {"GetMSNOrderBadMsn", [](ORVEX_DATA& d) { return d.GetMSNOrder(10, 0); }},
    {"SetEAZOrderBadEaz", [](ORVEX_DATA& d) { return d.SetEAZOrder(10, 0); }},
    {"SetEAZSoundBadRhythm", [](ORVEX_DATA& d) { return d.SetEAZSound(0, 5); }},
    {"ClearMSNSoundBadMsn", [](ORVEX_DATA& d) { return d.ClearMSNSound(10, 0); }},
    {"GetExternalCWBadMsn", [](ORVEX_DATA& d) { return d.GetExternalCW(0, 10); }},
    {"GetInternalCWBadOther", [](ORVEX_DATA& d) { return d.GetInternalCW(0, 8); }},
    {"SetAlwaysCWBadExt", [](ORVEX_DATA& d) { return d.SetAlwaysCW(8); }},
    {"GetMemoryRingingBadMem", [](ORVEX_DATA& d) { return d.GetMemoryRinging(61); }},
    {"SetMemoryBarredValueBadMem", [](ORVEX_DATA& d) { return d.SetMemoryBarredFlag(61, 1); }},
    {"SetMemorySpeedBadExt", [](ORVEX_DATA& d) { return d.SetMemorySpeedFlag(0, 8, 0); }},
    {"SetTfeType3", [](ORVEX_DATA& d) { return d.SetTfeType(3); }},
    {"SetMohType3", [](ORVEX_DATA& d) { return d.SetMohType(3); }},
    {"SetStandardType2", [](ORVEX_DATA& d) { return d.SetStandardType(2); }},
    {"SetProtocolType2", [](ORVEX_DATA& d) { return d.SetProtocolType(2); }},
    {"SetServiceBadExt", [](ORVEX_DATA& d) { return d.SetService(8, 1); }},
    {"GetSpaBadExt", [](ORVEX_DATA& d) { return d.GetSpa(8); }},
    {"SetMSNLength21", [](ORVEX_DATA& d) { return d.SetMSNLength(21, 0); }},
    {"SetMSNLengthBadMsn", [](ORVEX_DATA& d) { return d.SetMSNLength(1, 10); }},
    {"SetDDILength20", [](ORVEX_DATA& d) { return d.SetDDILength(20); }},
    {"SetBaseLength20", [](ORVEX_DATA& d) { return d.SetBaseLength(20); }},
    {"SetRedirectLength21", [](ORVEX_DATA& d) { return d.SetRedirectLength(0, 21); }},
    {"SetMemoryLength21", [](ORVEX_DATA& d) { return d.SetMemoryLength(0, 21); }},
    {"SetMemoryLengthBadMem", [](ORVEX_DATA& d) { return d.SetMemoryLength(61, 0); }},
    {"SetMSNDigitPos20", [](ORVEX_DATA& d) { return d.SetMSNDigit(20, 1, 0); }},
    {"SetMSNDigitCode12", [](ORVEX_DATA& d) { return d.SetMSNDigit(0, 12, 0); }},
    {"SetDDIDigitPos20", [](ORVEX_DATA& d) { return d.SetDDIDigit(20, 1); }},
    {"SetBaseDigitCode12", [](ORVEX_DATA& d) { return d.SetBaseDigit(0, 12); }},
    {"SetRedirectDigitPos21", [](ORVEX_DATA& d) { return d.SetRedirectDigit(0, 21, 1); }},
    {"SetMemoryDigitPos20", [](ORVEX_DATA& d) { return d.SetMemoryDigit(1, 20, 1); }},
    {"SetMSNNumberBadMsn", [](ORVEX_DATA& d) { return d.SetMSNNumber("1", 10); }},
    {"SetRedirectNumberBadExt", [](ORVEX_DATA& d) { return d.SetRedirectNumber(8, "1"); }},
    {"SetMemoryDigitTextBadMem", [](ORVEX_DATA& d) { return d.SetMemoryDigit(61, "12"); }},
    {"SetMSNNumberFirstCharBad", [](ORVEX_DATA& d) { return d.SetMSNNumber("x", 1); }},
    {"SetNameBadExt", [](ORVEX_DATA& d) { return d.SetName(8, "x"); }},
    {"SetNotesBadExt", [](ORVEX_DATA& d) { return d.SetNotes(8, "x"); }},
    {"SetPinThreeChars", [](ORVEX_DATA& d) { return d.SetPin(0, "123"); }},
    {"SetPinFiveChars", [](ORVEX_DATA& d) { return d.SetPin(0, "12345"); }},
    {"SetPinBadExt", [](ORVEX_DATA& d) { return d.SetPin(8, "1234"); }},
    {"SetMemoryNameBadMem", [](ORVEX_DATA& d) { return d.SetMemoryName(61, "x"); }},
    {"SetBillingUnitsBadExt", [](ORVEX_DATA& d) { return d.SetBillingUnits(8, 1); }},
    {"ResetBillingUnitsBadExt", [](ORVEX_DATA& d) { return d.ResetBillingUnits(8); }},
    {"ClearBillingUnitsBadExt", [](ORVEX_DATA& d) { return d.ClearBillingUnits(8); }},
    {"GetMemoryDigitAtLength", [](ORVEX_DATA& d) { return d.GetMemoryDigit(3, 0); }},
    {"GetBillingUnitsBadExt", [](ORVEX_DATA& d) { return uchar(d.GetBillingUnits(8)); }},
};

// The name of each case becomes its test name.
INSTANTIATE_TEST_SUITE_P(Accessors, Refusal, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Text getters answer an empty string where the other getters answer 255.
TEST(Refusal, TextGettersOfABadIndexGiveTheEmptyText) {
    ORVEX_DATA data;
    EXPECT_STREQ(data.GetName(8), "");
    EXPECT_STREQ(data.GetNotes(255), "");
    EXPECT_STREQ(data.GetPin(8), "");
    EXPECT_STREQ(data.GetMemoryName(61), "");
    EXPECT_STREQ(data.GetMSNNumber(10), "");
    EXPECT_STREQ(data.GetRedirectNumber(8), "");
    EXPECT_STREQ(data.GetMemoryDigit(61), "");
}

TEST(Values, ValueFormsOfTheFlagSetters) {
    ORVEX_DATA data;
    EXPECT_EQ(data.SetMemoryBarredFlag(4, 1), 0);
    EXPECT_EQ(data.GetMemoryBarredFlag(4), 1);
    EXPECT_EQ(data.SetMemoryBarredFlag(4, 7), 0) << "any value but 1 clears";
    EXPECT_EQ(data.GetMemoryBarredFlag(4), 0);
    // 9 is not 1, so the speed flag is cleared.
    EXPECT_EQ(data.SetMemorySpeedFlag(4, 2, 9), 0);
    EXPECT_EQ(data.GetMemorySpeedFlag(4, 2), 0);
    // Only the value 1 sets the flag.
    EXPECT_EQ(data.SetMemoryAutoFlag(4, 2, 1), 0);
    EXPECT_EQ(data.GetMemoryAutoFlag(4, 2), 1);
    EXPECT_EQ(data.SetMeterPulsing(1, 1), 0);
    EXPECT_EQ(data.GetMeterPulsing(1), 1);
    EXPECT_EQ(data.SetKey(1, 1, 0), 0);
    EXPECT_EQ(data.GetKey(1, 1), 0);
    EXPECT_EQ(data.SetMoh(1, 1), 0);
    EXPECT_EQ(data.GetMoh(1), 1);
}

TEST(Values, VersionText) {
    ORVEX_DATA data;
    // The major number is right-aligned in two places with a space, and the minor is two digits
    // with a leading zero: 2 and 13 give " 2.13", 12 and 5 give "12.05".
    struct {
        uchar major, minor;
        const char* text;
    } cases[] = {{0, 0, " 0.00"}, {2, 13, " 2.13"}, {12, 5, "12.05"}, {10, 99, "10.99"}};
    for (const auto& c : cases) {
        EXPECT_EQ(data.SetVersion(c.major, c.minor), 0);
        EXPECT_STREQ(data.GetVersion(), c.text);
    }
}

TEST(Values, ChargeData) {
    ORVEX_DATA data;
    // Units hold up to 65535 per extension; the cost takes 4000000000, a value above the signed
    // 32-bit range.
    EXPECT_EQ(data.SetBillingUnits(7, 65535), 0);
    EXPECT_EQ(data.GetBillingUnits(7), 65535);
    EXPECT_EQ(data.ResetBillingUnits(7), 0);
    EXPECT_EQ(data.GetBillingUnits(7), 0);
    EXPECT_EQ(data.SetBillingCost(4000000000u), 0);
    EXPECT_EQ(data.GetBillingCost(), 4000000000u);
    EXPECT_EQ(data.SetNational(65535), 0);
    EXPECT_EQ(data.GetNational(), 65535);
}

// ---------------------------------------------------------------- telephone numbers

enum class Kind { MSN, DDI, Base, Redirect, Memory };

// The fixed index 5 for MSN, redirect extension and memory lets one case table cover all five
// kinds; DDI and base have a single number each.
uchar SetText(ORVEX_DATA& d, Kind k, const char* text) {
    switch (k) {
    case Kind::MSN:
        return d.SetMSNNumber(text, 5);
    case Kind::DDI:
        return d.SetDDINumber(text);
    case Kind::Base:
        return d.SetBaseNumber(text);
    case Kind::Redirect:
        return d.SetRedirectNumber(5, text);
    case Kind::Memory:
        return d.SetMemoryDigit(5, text);
    }
    // Reached only with a value outside the enum.
    return 0;
}

std::string GetText(ORVEX_DATA& d, Kind k) {
    switch (k) {
    case Kind::MSN:
        return d.GetMSNNumber(5);
    case Kind::DDI:
        return d.GetDDINumber();
    case Kind::Base:
        return d.GetBaseNumber();
    case Kind::Redirect:
        return d.GetRedirectNumber(5);
    case Kind::Memory:
        return d.GetMemoryDigit(5);
    }
    return {};
}

int GetLength(ORVEX_DATA& d, Kind k) {
    switch (k) {
    case Kind::MSN:
        return d.GetMSNLength(5);
    case Kind::DDI:
        return d.GetDDILength();
    case Kind::Base:
        return d.GetBaseLength();
    case Kind::Redirect:
        return d.GetRedirectLength(5);
    case Kind::Memory:
        return d.GetMemoryLength(5);
    }
    return 0;
}

struct NumberCase {
    const char* name;
    Kind kind;
    std::string text;
    // 0 or 255, the setter's status.
    int result;
    // The length as its getter reports it, counted or last-index depending on the kind.
    int length;
    std::string readBack;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, StoresAndReadsBack) {
    const NumberCase& c = GetParam();
    ORVEX_DATA data;
    // With "999" stored first, the cases show that a refused text still replaces the old number up
    // to the failing character.
    SetText(data, c.kind, "999"); // something to be replaced
    EXPECT_EQ(SetText(data, c.kind, c.text.c_str()), c.result);
    EXPECT_EQ(GetLength(data, c.kind), c.length);
    EXPECT_EQ(GetText(data, c.kind), c.readBack);
}

const std::string digits20 = "01234567890123456789";
const std::string digits21 = digits20 + "0";

// ':' and ';' are taken as '*' and '#'. Under the last-index convention one digit gives length 0
// and reads back as empty, like no digit at all; "1 2" stores the 1 and so reads back empty.
// Redirect numbers hold 21 digits, the others 20.
const NumberCase numberCases[] = {
    // counted: the length is the number of digits
    {"MsnPlain", Kind::MSN, "0815", 0, 4, "0815"},
    {"MsnStarHash", Kind::MSN, "12*#", 0, 4, "12*#"},
    {"MsnColonSemicolon", Kind::MSN, "12:;", 0, 4, "12*#"},
    {"MsnEmpty", Kind::MSN, "", 0, 0, ""},
    {"MsnStopsAtLetter", Kind::MSN, "12a4", 255, 2, "12"},
    {"MsnTwenty", Kind::MSN, digits20, 0, 20, digits20},
    {"MsnTwentyOneRefused", Kind::MSN, digits21, 255, 20, digits20},
    {"MemoryPlain", Kind::Memory, "0301#", 0, 5, "0301#"},
    {"MemoryEmpty", Kind::Memory, "", 0, 0, ""},
    {"MemoryTwentyOneRefused", Kind::Memory, digits21, 255, 20, digits20},
    // last index: the length is the position of the last digit
    {"DdiOneDigitReadsEmpty", Kind::DDI, "5", 0, 0, ""},
    {"DdiTwoDigits", Kind::DDI, "55", 0, 1, "55"},
    {"DdiStopsAtLetter", Kind::DDI, "12a4", 255, 1, "12"},
    {"DdiTwentyOneRefused", Kind::DDI, digits21, 255, 19, digits20},
    {"BaseStarHash", Kind::Base, "0*#", 0, 2, "0*#"},
    {"BaseSpaceRefused", Kind::Base, "1 2", 255, 0, ""},
    {"RedirectTwentyOne", Kind::Redirect, digits21, 0, 20, digits21},
    {"RedirectTwentyTwoRefused", Kind::Redirect, digits21 + "1", 255, 20, digits21},
    {"RedirectEmpty", Kind::Redirect, "", 0, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Accessors, NumberText, ::testing::ValuesIn(numberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Offsets in the configuration file, restated: MSN m of the day configuration, the PIN and the
// name of extension e.
constexpr size_t MSN_DIGITS = 2;
// Eight extension records of 322 bytes start at 564. The name is at the start of each record, and
// the PIN at byte 314 of it.
constexpr size_t EXTENSION = 564;
constexpr size_t EXTENSION_SIZE = 322;
constexpr size_t PIN = 314;

TEST(Digits, TextSetterStoresDigitCodes) {
    ORVEX_DATA data;
    data.SetMSNNumber("12*#", 0);
    data.SetMSNNumber("1:;", 1);
    Bytes file = ConfigurationBytes(data);
    // Digit codes: '0' to '9' give 0 to 9, '*' gives 10 and '#' gives 11.
    EXPECT_EQ(Bytes(&file[MSN_DIGITS], &file[MSN_DIGITS + 4]), (Bytes{1, 2, 10, 11}));
    // MSN 1 starts 20 bytes after MSN 0. ':' and ';' are stored as the same codes 10 and 11 as '*'
    // and '#'.
    EXPECT_EQ(Bytes(&file[MSN_DIGITS + 20], &file[MSN_DIGITS + 23]), (Bytes{1, 10, 11}));
    data.SetMemoryDigit(7, ":;0");
    EXPECT_EQ(data.GetMemoryDigit(7, 0), 10);
    EXPECT_EQ(data.GetMemoryDigit(7, 1), 11);
    EXPECT_EQ(data.GetMemoryDigit(7, 2), 0);
    // Position 3 equals memory 7's length of 3, so it is refused.
    EXPECT_EQ(data.GetMemoryDigit(7, 3), 255) << "beyond the length";
}

TEST(Digits, DigitSetterRaisesButNeverLowersTheLength) {
    ORVEX_DATA data;
    // Arguments are position, code and MSN; position 3 in the counted convention gives length 4.
    EXPECT_EQ(data.SetMSNDigit(3, 7, 2), 0);
    EXPECT_EQ(data.GetMSNLength(2), 4) << "counted: position + 1";
    EXPECT_EQ(data.SetMSNDigit(0, 7, 2), 0);
    EXPECT_EQ(data.GetMSNLength(2), 4);
    // Under the last-index convention, position 3 gives length 3.
    EXPECT_EQ(data.SetDDIDigit(3, 7), 0);
    EXPECT_EQ(data.GetDDILength(), 3) << "last index: the position";
    EXPECT_EQ(data.SetDDIDigit(1, 7), 0);
    EXPECT_EQ(data.GetDDILength(), 3);
    // Arguments are extension, position and code; position 20 is the last of the 21 redirect
    // digits.
    EXPECT_EQ(data.SetRedirectDigit(1, 20, 11), 0);
    EXPECT_EQ(data.GetRedirectLength(1), 20);
    // With length 10 preset, the digit at position 2 lies inside and leaves the length alone.
    EXPECT_EQ(data.SetMemoryLength(9, 10), 0);
    EXPECT_EQ(data.SetMemoryDigit(9, 2, 1), 0);
    EXPECT_EQ(data.GetMemoryLength(9), 10);
}

// Lengths and codes from a file are not checked when loaded; reading them never goes past the
// digits.
TEST(Digits, GettersStayInsideTheDigits) {
    ORVEX_DATA data;
    data.SetRedirectNumber(0, "123456789012345678901");
    data.SetMSNNumber("123456", 1);
    Bytes file = ConfigurationBytes(data);
    // 255 is far beyond the 21-digit capacity; the PIN at 314 follows right after this byte.
    file[EXTENSION + 313] = 255;    // forwarding length of extension 0
    // Code 12 is no digit; it sits at MSN 1 position 3.
    file[MSN_DIGITS + 20 + 3] = 12; // no digit: the text ends there
    // The MSN lengths start at 202 = 2 + 10 * 20, right after the ten 20-digit MSNs.
    file[202 + 2] = 255;            // MSN 2 length
    file[392] = 200;                // direct-dial-in length
    // The loader accepts the altered bytes and answers 0, although the lengths are out of range.
    ASSERT_EQ(LoadBytes(data, &ORVEX_DATA::LoadConfiguration, file), 0);
    // The length of 255 is capped at the 21 stored digits.
    EXPECT_EQ(std::string(data.GetRedirectNumber(0)), "123456789012345678901");
    EXPECT_STREQ(data.GetMSNNumber(1), "123");
    // The length of 255 is capped at 20 digits, all factory zero codes.
    EXPECT_EQ(std::string(data.GetMSNNumber(2)), std::string(20, '0'));
    EXPECT_EQ(std::string(data.GetDDINumber()), std::string(20, '0'));
}

// ---------------------------------------------------------------- texts and the buffer

TEST(Texts, NamesNotesAndCurrencyAreCutToTheirCapacity) {
    ORVEX_DATA data;
    std::string longText(300, 'x');
    EXPECT_EQ(data.SetName(0, longText.c_str()), 0);
    EXPECT_EQ(std::string(data.GetName(0)), std::string(32, 'x'));
    EXPECT_EQ(data.SetNotes(0, longText.c_str()), 0);
    EXPECT_EQ(std::string(data.GetNotes(0)), std::string(256, 'x'));
    EXPECT_EQ(data.SetMemoryName(60, longText.c_str()), 0);
    EXPECT_EQ(std::string(data.GetMemoryName(60)), std::string(32, 'x'));

    // Eleven characters go in; the currency keeps ten.
    EXPECT_EQ(data.SetBillingCurrency("ABCDEFGHIJK"), 0);
    EXPECT_STREQ(data.GetBillingCurrency(), "ABCDEFGHIJ");
    Bytes charges = SavedBytes(data, &ORVEX_DATA::SaveBilling);
    // Bytes 20 to 29 of the saved charge block hold all ten characters, leaving no room for a
    // terminator.
    EXPECT_EQ(std::string(&charges[20], &charges[30]), "ABCDEFGHIJ") << "no terminator stored";
    // A shorter currency afterwards reads back without the earlier characters.
    EXPECT_EQ(data.SetBillingCurrency("EU"), 0);
    EXPECT_STREQ(data.GetBillingCurrency(), "EU");
}

TEST(Texts, ShorterNameLeavesNothingOfTheLongerOne) {
    ORVEX_DATA data;
    data.SetName(3, "Reception desk");
    data.SetName(3, "Hall");
    EXPECT_STREQ(data.GetName(3), "Hall");
    Bytes file = ConfigurationBytes(data);
    // Name 3 starts at 564 + 3 * 322 = 1530.
    size_t name = EXTENSION + 3 * EXTENSION_SIZE;
    // Bytes 4 to 32, the 29 after "Hall", are all zero, so the setter clears the whole field, not
    // just the length of the new text.
    EXPECT_EQ(Bytes(&file[name + 4], &file[name + 33]), Bytes(29, 0));
}

TEST(Texts, PinTakesAnyFourCharacters) {
    ORVEX_DATA data;
    EXPECT_EQ(data.SetPin(0, "12a4"), 0);
    EXPECT_STREQ(data.GetPin(0), "12a4");
    EXPECT_EQ(data.SetPin(0, "0:;9"), 0);
    EXPECT_STREQ(data.GetPin(0), "0:;9");
    Bytes file = ConfigurationBytes(data);
    // The stored bytes are the characters less '0': '0' gives 0, ':' 10, ';' 11 and '9' 9.
    EXPECT_EQ(Bytes(&file[EXTENSION + PIN], &file[EXTENSION + PIN + 4]), (Bytes{0, 10, 11, 9}));
}

TEST(Texts, GettersShareOneResultBuffer) {
    ORVEX_DATA data;
    data.SetMSNNumber("4711", 1);
    const char* first = data.GetMSNNumber(1);
    EXPECT_STREQ(first, "4711");
    // GetPin returns the same pointer as GetMSNNumber, and its text replaces the MSN text there.
    const char* second = data.GetPin(0);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "9461");
    // The memory name and currency getters write into the same buffer, here with the factory
    // values "   " and "DM".
    data.GetMemoryName(0);
    EXPECT_STREQ(first, "   ");
    data.GetBillingCurrency();
    EXPECT_STREQ(first, "DM");
}

TEST(Texts, StoredTextPointersAreNotTheBuffer) {
    ORVEX_DATA data;
    // Name, notes and version point elsewhere, so the buffer-using getters called afterwards leave
    // their texts as they were.
    const char* name = data.GetName(0);
    const char* notes = data.GetNotes(0);
    const char* version = data.GetVersion();
    data.GetMSNNumber(0);
    data.GetPin(1);
    EXPECT_STREQ(name, "Name");
    EXPECT_STREQ(notes, "");
    EXPECT_STREQ(version, " 0.00");
}

} // namespace
