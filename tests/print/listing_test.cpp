// The configuration listing as exact text: CR LF line ends, tabs, padding widths, the order of
// the rows, the label chosen for each value, and the day/night selection left as it was. The
// labels are those of the tests' own table ("[n]" for label n, "=" for the underline unit).
#include "conf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string Sp(std::size_t n) {
    return std::string(n, ' ');
}

class ListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage = std::make_unique<ZIL_STORAGE_READ_ONLY>("print_test.dat");
        ASSERT_FALSE(storage->storageError);
        labels = std::make_unique<ZIL_LANGUAGE>("MSGControl", storage.get());
        ASSERT_TRUE(labels->Exists());
    }
    std::string Listing() { return ConfigurationListing(data, *labels); }
    // The listing from the day configuration's heading up to the first extension section.
    std::string Block(bool night) {
        const std::string all = Listing();
        const std::size_t day = all.find("\r\n[3] [0]\r\n");
        const std::size_t nightAt = all.find("\r\n[3] [1]\r\n");
        // The night block ends with its line end, before the four of the first section.
        const std::size_t extensions = all.find("\r\n\r\n\r\n\r\n\r\n\r\n[39] 21") + 2;
        EXPECT_NE(day, std::string::npos);
        EXPECT_NE(nightAt, std::string::npos);
        return night ? all.substr(nightAt, extensions - nightAt) : all.substr(day, nightAt - day);
    }
    // Extension section of 21 + e, from its heading to the next section.
    std::string Section(int e) {
        const std::string all = Listing();
        const std::string heading = "\r\n[39] 2" + std::to_string(e + 1) + "\r\n";
        const std::size_t at = all.find(heading);
        EXPECT_NE(at, std::string::npos);
        const std::size_t next = all.find("\r\n\r\n\r\n\r\n\r\n[39]", at + 1);
        return all.substr(at, next == std::string::npos ? std::string::npos : next - at);
    }

    std::unique_ptr<ZIL_STORAGE_READ_ONLY> storage;
    std::unique_ptr<ZIL_LANGUAGE> labels;
    ORVEX_DATA data;
};

TEST_F(ListingTest, versionAndCountryLines) {
    struct Case {
        uchar major, minor;
        ushort country;
        const char* head;
    };
    const Case cases[] = {
        {2, 13, 49, "[8] 2.13\r\n[10]\r\n"}, // a version with a leading blank is valid
        {12, 5, 44, "[8]12.05\r\n[11]\r\n"}, {0, 9, 49, "[9]\r\n[10]\r\n"}, // 0 is no version
        {105, 3, 49, "[9]\r\n[10]\r\n"},                                    // no digit at the start
        {1, 0, 43, "[8] 1.00\r\n\r\n[3]"}, // another country: no country line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        data.SetVersion(c.major, c.minor);
        data.SetNational(c.country);
        EXPECT_EQ(Listing().substr(0, std::string(c.head).size()), c.head);
    }
}

TEST_F(ListingTest, edss1PointToMultipointRowsComeInTheOrder10To9WithTheirPadding) {
    data.SetDay();
    data.SetProtocolType(1);
    data.SetStandardType(1);
    // MSN 1: two extensions, rhythms 3 and 4 (4 is tested first).
    data.SetMSNNumber("4711", 1);
    data.SetMSNOrder(1, 0);
    data.SetMSNOrder(1, 2);
    data.ClearMSNSound(1, 0);
    data.SetMSNSound(1, 3);
    data.SetMSNSound(1, 4);
    // MSN 2: twenty digits (no padding), every extension, rhythm 1.
    data.SetMSNNumber("12345678901234567890", 2);
    for (uchar e = 0; e < 8; ++e)
        data.SetMSNOrder(2, e);
    data.ClearMSNSound(2, 0);
    data.SetMSNSound(2, 1);
    // MSN 3: no rhythm at all.
    data.ClearMSNSound(3, 0);
    // Door intercom, key 2 without a target.
    data.SetTfeType(1);
    for (uchar e = 0; e < 8; ++e)
        data.ClearKey(1, e);
    data.SetMohType(1);

    const std::string all = " 21 22 23 24 25 26 27 28";
    std::string expected = "\r\n[3] [0]\r\n=======\r\n[5][7]\r\n[28]";
    expected += "\r\n  [29] 10 ([27])" + Sp(6) + "[20]" + all + "    [21] [22]";
    expected += "\r\n  [29] 1 (4711)" + Sp(7) + "[20] 21 23" + Sp(18) + "    [21] [25]";
    expected += "\r\n  [29] 2 (12345678901234567890)[20]" + all + "    [21] [23]";
    expected += "\r\n  [29] 3 ([27])" + Sp(7) + "[20] [16]" + Sp(19) + "    [21] ";
    for (int m = 4; m <= 9; ++m)
        expected += "\r\n  [29] " + std::to_string(m) + " ([27])" + Sp(7) + "[20] [16]" + Sp(19) +
                    "    [21] [22]";
    expected += "\r\n[30]\r\n  [32]";
    expected += "\r\n    [35] 1 [34] " + all;
    expected += "\r\n    [35] 2 [34]  [16]";
    expected += "\r\n    [35] 3 [34] " + all;
    expected += "\r\n    [35] 4 [34] " + all;
    expected += "\r\n[36]\r\n  [37]\r\n";
    EXPECT_EQ(Block(false), expected);
}

TEST_F(ListingTest, oneTr6PointToMultipointListsTenEazRows) {
    data.SetNight();
    data.SetProtocolType(0);
    data.SetStandardType(1);
    data.SetBaseNumber("0301234");
    data.SetEAZSound(5, 3);
    data.SetEAZSound(5, 2);
    data.SetEAZSound(9, 0);
    for (uchar e = 0; e < 8; ++e)
        data.ClearEAZOrder(0, e);
    data.SetEAZOrder(0, 7);
    data.SetMohType(0);
    data.SetDay(); // the listing chooses each mode itself

    std::string expected = "\r\n[3] [1]\r\n=======\r\n[4][7]\r\n[17] 0301234\r\n[18]";
    expected += "\r\n  [19] 0 [20] 28" + Sp(21) + "    [21] ";
    for (int n = 1; n <= 8; ++n)
        expected += "\r\n  [19] " + std::to_string(n) + " [20] 2" + std::to_string(n) + Sp(21) +
                    "    [21] " + (n == 5 ? "[24]" : "");
    expected += "\r\n  [19] 9 [20] [16]" + Sp(19) + "    [21] [22]";
    expected += "\r\n[30]\r\n  [32]";
    for (int k = 1; k <= 4; ++k)
        expected += "\r\n    [35] " + std::to_string(k) + " [34]  21 22 23 24 25 26 27 28";
    expected += "\r\n[36]\r\n  [16]\r\n";
    EXPECT_EQ(Block(true), expected);

    // Without a base number the row says so, whatever the digits hold.
    data.SetNight();
    data.SetBaseLength(0);
    EXPECT_NE(Block(true).find("[17] [27]\r\n[18]\r\n"), std::string::npos);
}

TEST_F(ListingTest, pointToPointShowsDirectDialInAndOperators) {
    data.SetDay();
    data.SetStandardType(0);
    data.SetProtocolType(1);
    data.SetDDINumber("0301234");
    data.SetOperatorKey(0);
    data.SetOperatorKey(2);
    data.SetNight();
    data.SetStandardType(0);
    data.SetProtocolType(0);
    const std::string day =
        "\r\n[3] [0]\r\n=======\r\n[5][6]\r\n[14] 0301234\r\n[15]21 23 \r\n\r\n[30]\r\n";
    EXPECT_EQ(Block(false).substr(0, day.size()), day);
    const std::string night =
        "\r\n[3] [1]\r\n=======\r\n[4][6]\r\n[14] \r\n[15][16]\r\n\r\n[30]\r\n  ";
    EXPECT_EQ(Block(true).substr(0, night.size()), night);
}

TEST_F(ListingTest, bellOrAlarmNamesTheLastTargetOfKey1OrNothing) {
    struct Case {
        uchar type;
        int targets[2]; // extension indexes, -1 for none
        const char* door;
    };
    const Case cases[] = {
        {0, {2, 5}, "\r\n[30]\r\n  [31] [34] 26\r\n[36]"},
        {2, {0, -1}, "\r\n[30]\r\n  [33] [34] 21\r\n[36]"},
        {7, {3, -1}, "\r\n[30]\r\n  [33] [34] 24\r\n[36]"},
        {0, {-1, -1}, "\r\n[30]\r\n\r\n[36]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        data.SetTfeType(c.type);
        for (uchar m : {uchar{1}, uchar{0}}) {
            data.SetDay(m);
            for (uchar e = 0; e < 8; ++e)
                data.ClearKey(0, e);
            for (int t : c.targets)
                if (t >= 0)
                    data.SetKey(0, static_cast<uchar>(t));
        }
        EXPECT_NE(Block(false).find(c.door), std::string::npos) << Block(false);
        EXPECT_NE(Block(true).find(c.door), std::string::npos);
    }
}

TEST_F(ListingTest, anExtensionSectionPrintsBothModes) {
    data.SetName(0, "Office");
    data.SetNotes(0, "Desk by the window");
    data.SetService(0, 3);
    data.SetDay();
    data.SetSpa(0, 1);
    data.SetBarring(0, 2);
    data.SetRedirectType(0, 5);
    data.SetRedirectNumber(0, "0301234");
    data.SetNight();
    data.SetSpa(0, 2);
    data.SetBarring(0, 7);
    data.SetRedirectType(0, 1);
    data.SetRedirectNumber(0, "22");
    EXPECT_EQ(Section(0), "\r\n[39] 21\r\n=======\r\n"
                          "[40] Office\r\n"
                          "[41]\tDesk by the window\r\n"
                          "\r\n[0]\r\n===\r\n[44]\r\n[48]\r\n[52]\r\n[58] 5 [59] 0301234\r\n"
                          "\r\n[1]\r\n===\r\n[44]\r\n[49]\r\n[54]\r\n[56] 22\r\n");

    // No name and no notes: the mode blocks follow the heading.
    data.SetName(7, "");
    data.SetService(7, 9);
    data.SetDay();
    data.SetRedirectType(7, 2);
    data.SetRedirectNumber(7, "05");
    data.SetBarring(7, 3);
    EXPECT_EQ(Section(7), "\r\n[39] 28\r\n=======\r\n"
                          "\r\n[0]\r\n===\r\n[47]\r\n[49]\r\n[53]\r\n[57] 05\r\n"
                          "\r\n[1]\r\n===\r\n[47]\r\n[49]\r\n[50]\r\n[55]\r\n");
    // Four line ends come between the music-on-hold line and each section; the last section
    // ends the listing.
    const std::string all = Listing();
    EXPECT_NE(all.find("  [37]\r\n\r\n\r\n\r\n\r\n\r\n[39] 21\r\n"), std::string::npos);
    EXPECT_EQ(all.substr(all.size() - 12), "[50]\r\n[55]\r\n");
}

TEST_F(ListingTest, theServicesAndBarringLevelsHaveTheirLabels) {
    // The day block of extension 24: service, trunk seizure, barring, forwarding.
    auto dayLines = [this] {
        const std::string section = Section(3);
        const std::string mode = "\r\n[0]\r\n===\r\n";
        return section.substr(section.find(mode) + mode.size(), 24);
    };
    const std::pair<uchar, const char*> services[] = {
        {1, "[42]"}, {2, "[43]"}, {3, "[44]"}, {4, "[45]"}, {5, "[46]"}, {0, "[47]"}, {6, "[47]"}};
    for (const auto& [code, label] : services) {
        data.SetService(3, code);
        EXPECT_EQ(dayLines().substr(0, 6), std::string(label) + "\r\n") << int(code);
    }
    for (uchar level = 0; level <= 5; ++level) {
        data.SetDay();
        data.SetBarring(3, level);
        const std::string label = "[" + std::to_string(level < 4 ? 50 + level : 54) + "]\r\n";
        EXPECT_EQ(dayLines().substr(12, 6), label) << int(level);
    }
}

TEST_F(ListingTest, theSelectionIsTheSameAfterwards) {
    for (uchar selection : {uchar{1}, uchar{0}, uchar{5}}) {
        data.SetDay(selection);
        Listing();
        EXPECT_EQ(data.GetDay(), selection);
    }
}

// With the program's own labels and every field at its widest, no line of the listing passes
// the 83 characters of an A4 page, so the printer sets it in the page's own type, as it did
// before it learned to fit wider texts.
TEST_F(ListingTest, aFullListingPrintsInThePagesOwnType) {
    ZIL_STORAGE_READ_ONLY program("p_conf.dat");
    ASSERT_FALSE(program.storageError);
    ZIL_LANGUAGE words("MSGControl", &program);
    const std::string name(32, 'W');
    const std::string digits(20, '9');
    for (uchar m : {uchar{1}, uchar{0}}) {
        data.SetDay(m);
        data.SetProtocolType(1);
        data.SetStandardType(1);
        for (uchar msn = 0; msn < 10; ++msn) {
            data.SetMSNNumber(digits.c_str(), msn);
            for (uchar e = 0; e < 8; ++e)
                data.SetMSNOrder(msn, e);
        }
        for (uchar e = 0; e < 8; ++e) {
            data.SetRedirectType(e, 255);
            data.SetRedirectNumber(e, (digits + "9").c_str());
        }
    }
    for (uchar e = 0; e < 8; ++e) {
        data.SetName(e, name.c_str());
        data.SetNotes(e, "Desk by the window");
    }
    const std::string listing = ConfigurationListing(data, words);
    std::size_t widest = 0;
    for (std::size_t at = 0; at < listing.size();) {
        const std::size_t end = listing.find("\r\n", at);
        std::string line = listing.substr(at, end - at);
        std::size_t width = 0;
        for (char c : line)
            width = c == '\t' ? (width / 8 + 1) * 8 : width + 1;
        widest = std::max(widest, width);
        at = end == std::string::npos ? listing.size() : end + 2;
    }
    EXPECT_LE(widest, 83u);

    std::string dir = (std::filesystem::temp_directory_path() / "pbxdesk-listing-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/listing.ps";
    UI_PRINTER printer(nullptr);
    ASSERT_TRUE(printer.BeginPrintJob(UI_PRINTER::PRINT_POSTSCRIPT, file.c_str()));
    printer.BeginPage();
    printer.lines = 1792;
    printer.TextFormat(1, 20, 5, listing.c_str(), nullptr, -1, 1);
    printer.EndPage();
    ASSERT_TRUE(printer.EndPrintJob());
    std::ifstream in(file, std::ios::binary);
    const std::string ps(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove_all(dir);
    EXPECT_EQ(ps.find("scalefont setfont"), std::string::npos);
}

TEST_F(ListingTest, aListingLongerThanItsCapacityIsCutThere) {
    ZIL_LANGUAGE longLabels("MSGLong", storage.get());
    ASSERT_TRUE(longLabels.Exists());
    data.SetDay(0);
    const std::string all = ConfigurationListing(data, longLabels);
    EXPECT_EQ(all.size(), 9999u);
    EXPECT_EQ(all.substr(0, 8), "[9][9][9");
    EXPECT_EQ(data.GetDay(), 0);
}
} // namespace
