// The factory image: defaults through the accessors, and every byte of the three files it saves,
// checked against a layout restated here.
#include "image_files.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The file layout, restated.
constexpr size_t CONF = 3292;    // one configuration
constexpr size_t GENERAL = 522;  // general record within a configuration
constexpr size_t EXT = 564;      // first extension record
constexpr size_t EXT_SIZE = 322; //
constexpr size_t KNOCK = 3140;   // first call-waiting record
constexpr size_t KNOCK_SIZE = 19;
constexpr size_t MEMORY_SIZE = 90;

// One configuration as a factory image holds it; dayOnly: the fields that exist only in the
// day configuration are filled (the night copy leaves them zero).
void FactoryConfiguration(Bytes& file, size_t base, bool dayOnly) {
    auto at = [&](size_t offset) -> unsigned char& { return file.at(base + offset); };
    at(0) = 1; // point-to-multipoint
    at(1) = 1; // EDSS1
    for (size_t e = 0; e < 8; ++e) {
        at(212 + e) = 1; // MSN 0 rings everywhere
        at(292 + e) = 1; // EAZ 0 rings everywhere
    }
    for (size_t z = 1; z <= 8; ++z)
        at(292 + 8 * z + (z - 1)) = 1; // EAZ z rings at extension z-1
    for (size_t m = 0; m < 10; ++m)
        at(472 + 5 * m) = 1; // ring rhythm 0 for every MSN
    for (size_t k = 0; k < 32; ++k)
        at(GENERAL + 1 + k) = 1; // every door key rings everywhere
    if (dayOnly) {
        at(GENERAL + 0) = 1;  // door intercom
        at(GENERAL + 33) = 1; // internal music on hold
    }
    for (size_t e = 0; e < 8; ++e) {
        size_t x = EXT + EXT_SIZE * e;
        if (dayOnly) {
            std::memcpy(&at(x), "Name", 4);
            at(x + 290) = 1; // telephone
            at(x + 314) = 9;
            at(x + 315) = 4;
            at(x + 316) = 6;
            at(x + 317) = 1;
        }
        size_t k = KNOCK + KNOCK_SIZE * e;
        at(k) = 1;     // call waiting allowed
        at(k + 1) = 1; // for MSN 0
        for (size_t o = 0; o < 8; ++o)
            at(k + 11 + o) = o == e ? 0 : 1;
    }
}

Bytes FactoryConfigurationFile() {
    Bytes file(6586, 0);
    FactoryConfiguration(file, 0, true);
    FactoryConfiguration(file, CONF, false);
    file[6584] = 49;
    file[6585] = 0;
    return file;
}

Bytes FactoryMemoryFile() {
    Bytes file(61 * MEMORY_SIZE, 0);
    for (size_t n = 0; n < 61; ++n) {
        size_t r = MEMORY_SIZE * n;
        for (size_t e = 0; e < 8; ++e) {
            file[r + 1 + e] = 1;      // day: every extension may use it
            file[r + 18 + 1 + e] = 1; // night
        }
        std::memcpy(&file[r + 36], "   ", 3);
    }
    return file;
}

Bytes FactoryChargeFile() {
    Bytes file(30, 0);
    file[16] = 12; // price per unit, little-endian
    file[20] = 'D';
    file[21] = 'M';
    return file;
}

// The first differing offset, or -1; shows where a layout went wrong.
long FirstDifference(const Bytes& a, const Bytes& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

TEST(FactoryImage, SavesTheFactoryConfigurationByteForByte) {
    ORVEX_DATA data;
    EXPECT_EQ(FirstDifference(SavedBytes(data, &ORVEX_DATA::SaveConfiguration),
                              FactoryConfigurationFile()),
              -1);
    data.SetNight();
    EXPECT_EQ(FirstDifference(SavedBytes(data, &ORVEX_DATA::SaveConfiguration),
                              FactoryConfigurationFile()),
              -1)
        << "the selector is not part of the file";
}

TEST(FactoryImage, SavesTheFactoryMemoriesAndChargesByteForByte) {
    ORVEX_DATA data;
    EXPECT_EQ(FirstDifference(SavedBytes(data, &ORVEX_DATA::SaveMemories), FactoryMemoryFile()),
              -1);
    EXPECT_EQ(FirstDifference(SavedBytes(data, &ORVEX_DATA::SaveBilling), FactoryChargeFile()), -1);
}

TEST(FactoryImage, SharedDefaults) {
    ORVEX_DATA data;
    EXPECT_EQ(data.GetDay(), 1);
    EXPECT_STREQ(data.GetVersion(), " 0.00");
    EXPECT_EQ(data.GetNational(), 49);
    EXPECT_STREQ(data.GetBillingCurrency(), "DM");
    EXPECT_EQ(data.GetBillingCost(), 12u);
    for (uchar e = 0; e < 8; ++e)
        EXPECT_EQ(data.GetBillingUnits(e), 0);
    for (uchar mem : {0, 1, 60}) {
        EXPECT_STREQ(data.GetMemoryName(mem), "   ");
        EXPECT_EQ(data.GetMemoryLength(mem), 0);
        EXPECT_EQ(data.GetMemoryRinging(mem), 0);
        EXPECT_EQ(data.GetMemorySpeedFlag(mem, 7), 1);
        EXPECT_EQ(data.GetMemoryAutoFlag(mem, 7), 0);
    }
}

// Day-only fields read the same in both modes; per-mode fields read their own default in each.
TEST(FactoryImage, ExtensionsAndGeneralDefaultsInBothModes) {
    ORVEX_DATA data;
    for (uchar selector : {1, 0}) {
        data.SetDay(selector);
        SCOPED_TRACE(selector == 1 ? "day" : "night");
        EXPECT_EQ(data.GetTfeType(), 1);
        EXPECT_EQ(data.GetMohType(), 1);
        for (uchar k = 0; k < 4; ++k)
            for (uchar e = 0; e < 8; ++e)
                EXPECT_EQ(data.GetKey(k, e), 1);
        for (uchar e = 0; e < 8; ++e) {
            EXPECT_EQ(data.GetMoh(e), 0);
            EXPECT_STREQ(data.GetName(e), "Name");
            EXPECT_STREQ(data.GetNotes(e), "");
            EXPECT_EQ(data.GetService(e), 1);
            EXPECT_STREQ(data.GetPin(e), "9461");
            EXPECT_EQ(data.GetRedirectType(e), 0);
            EXPECT_EQ(data.GetRedirectLength(e), 0);
            EXPECT_EQ(data.GetSpa(e), 0);
            EXPECT_EQ(data.GetBarring(e), 0);
            EXPECT_EQ(data.GetMeterPulsing(e), 0);
        }
        EXPECT_EQ(data.GetStandardType(), 1);
        EXPECT_EQ(data.GetProtocolType(), 1);
        EXPECT_EQ(data.GetEAZOrder(9, 0), 0);
        EXPECT_EQ(data.GetEAZOrder(3, 2), 1);
    }
}

TEST(FactoryImage, ACopyIsEqualAndIndependent) {
    ORVEX_DATA data;
    data.SetSpa(3, 1);
    data.SetMemoryName(5, "Pizza");
    ORVEX_DATA copy = data;
    EXPECT_EQ(std::memcmp(&copy, &data, sizeof data), 0);

    copy.SetName(0, "Other");
    copy.SetNight();
    EXPECT_STREQ(data.GetName(0), "Name");
    EXPECT_EQ(data.GetDay(), 1);
    data = copy;
    EXPECT_EQ(std::memcmp(&copy, &data, sizeof data), 0);
}

} // namespace
