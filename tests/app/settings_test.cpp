// The settings file "default.cfg" byte by byte, its short and unreadable forms, the port
// fallback and the password scrambler.
#include "conf.h"
#include "scratch.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Restated here so that a change of the file layout or of the key cannot pass unnoticed: files
// and passwords written by earlier runs depend on them.
constexpr std::size_t kFileSize = 4369;
// The offsets follow from one another: the port is byte 0 and 21 password bytes end at 22. The
// four-byte cost ends at 26 and the ten-byte currency at 36. Eight names of 33 bytes give 36 + 8 *
// 33 = 300, and eight notes of 257 bytes give 300 + 2056 = 2356. The 61 memory names of 33 bytes
// then end at 2356 + 2013 = 4369, which is kFileSize.
constexpr std::size_t kCostAt = 22, kCurrencyAt = 26, kNamesAt = 36, kNotesAt = 300,
                      kMemoryNamesAt = 2356;
// The scrambler tests build their expected bytes from this table: each password byte XORed with
// the key byte at the same position.
const unsigned char kKey[20] = {'Q', 'x',  '7', 0xE4, 'L', 'm',  '2', 0xF6, 'R', 'b',
                                '9', 0xDC, 'k', 'T',  '4', 0xDF, 'w', 'Z',  '8', 0xE9};

// Reads up to the first zero byte from the given offset, so it is used only on fields that hold a
// terminator within the buffer.
std::string TextAt(const std::vector<unsigned char>& bytes, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + at));
}

TEST(SettingsFile, WritesEveryFieldAtItsPlace) {
    ScratchDir dir;
    const std::string path = dir / "default.cfg";
    // The writer refuses to create a missing file (see FileGoneAtExitIsNotCreated), so an empty
    // file is put in place first.
    WriteBytes(path, {});
    ORVEX_DATA data;
    data.SetBillingCost(0x01020304);
    data.SetBillingCurrency("EUR");
    data.SetName(0, "Front desk");
    data.SetName(7, "Fax");
    data.SetNotes(7, "Fax in the back office");
    data.SetMemoryName(0, "zero");
    data.SetMemoryName(60, "Pizza");
    uchar encrypted[21];
    ScramblePassword("secret", encrypted, 1);
    // The scrambler never writes byte 20, so it is set by hand; the byte comparison below then
    // shows that all 21 bytes reach the file.
    encrypted[20] = 0x5A;

    ASSERT_TRUE(WriteSettingsFile(path.c_str(), 3, encrypted, data));
    const auto bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), kFileSize);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(0, std::memcmp(bytes.data() + 1, encrypted, 21));
    // The cost is stored low byte first: 0x01020304 puts 0x04 at offset 22 and 0x01 at offset 25.
    EXPECT_EQ(bytes[kCostAt], 0x04);
    EXPECT_EQ(bytes[kCostAt + 3], 0x01);
    EXPECT_EQ(TextAt(bytes, kCurrencyAt), "EUR");
    EXPECT_EQ(TextAt(bytes, kNamesAt), "Front desk");
    // Name 7 starts at 36 + 7 * 33 = 267.
    EXPECT_EQ(TextAt(bytes, kNamesAt + 7 * 33), "Fax");
    // Name 1 was never set, so the file takes its factory text from the image.
    EXPECT_EQ(TextAt(bytes, kNamesAt + 1 * 33), "Name"); // factory name
    // Notes 7 start at 300 + 7 * 257 = 2099.
    EXPECT_EQ(TextAt(bytes, kNotesAt + 7 * 257), "Fax in the back office");
    EXPECT_EQ(TextAt(bytes, kMemoryNamesAt), "zero");
    // Memory name 60, the last one, starts at 2356 + 60 * 33 = 4336 and ends exactly at kFileSize.
    EXPECT_EQ(TextAt(bytes, kMemoryNamesAt + 60 * 33), "Pizza");

    // And back into a fresh image.
    ORVEX_DATA read;
    // port and back start at values the file must replace, so the checks below prove the reader
    // wrote them.
    uchar port = 0;
    uchar back[21] = {};
    bool passwordRead = false;
    ASSERT_EQ(ReadSettingsFile(path.c_str(), port, back, passwordRead, read), SETTINGS_LOADED);
    EXPECT_EQ(port, 3);
    EXPECT_EQ(0, std::memcmp(back, encrypted, 21));
    EXPECT_EQ(read.GetBillingCost(), 0x01020304u);
    EXPECT_STREQ(read.GetBillingCurrency(), "EUR");
    EXPECT_STREQ(read.GetName(0), "Front desk");
    EXPECT_STREQ(read.GetNotes(7), "Fax in the back office");
    EXPECT_STREQ(read.GetMemoryName(60), "Pizza");
}

TEST(SettingsFile, FullFieldsAreCutToTheirCapacity) {
    ScratchDir dir;
    const std::string path = dir / "default.cfg";
    // Every byte is 'x', so no text field holds a terminator, and the port byte reads back as 'x'.
    std::vector<unsigned char> bytes(kFileSize, 'x');
    std::memcpy(bytes.data() + kCurrencyAt, "0123456789", 10); // a full currency, no terminator
    WriteBytes(path, bytes);
    ORVEX_DATA data;
    uchar port = 0;
    uchar encrypted[21] = {};
    bool passwordRead = false;
    ASSERT_EQ(ReadSettingsFile(path.c_str(), port, encrypted, passwordRead, data), SETTINGS_LOADED);
    EXPECT_EQ(port, 'x');
    // The reader keeps all ten currency characters and supplies the terminator itself.
    EXPECT_STREQ(data.GetBillingCurrency(), "0123456789");
    // Names and memory names are cut to 32 characters and notes to 256: one less than their 33-
    // and 257-byte fields.
    EXPECT_EQ(std::string(data.GetName(3)), std::string(32, 'x'));
    EXPECT_EQ(std::string(data.GetNotes(5)), std::string(256, 'x'));
    EXPECT_EQ(std::string(data.GetMemoryName(17)), std::string(32, 'x'));

    // A ten-character currency goes back without a terminator, and the field ends there.
    WriteBytes(path, {});
    ASSERT_TRUE(WriteSettingsFile(path.c_str(), 1, encrypted, data));
    const auto written = ReadBytes(path);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data() + kCurrencyAt), 10),
              "0123456789");
    // Offset 68 is the last byte of name 0's 33-byte field.
    EXPECT_EQ(written[kNamesAt + 32], 0); // a name of 32 characters keeps its terminator
}

// A short file gives the fields it covers completely; the rest keep what they held.
TEST(SettingsFile, ShortFileTakesOnlyWholeFields) {
    // One row per file length: which fields the reader is expected to take from a file of that
    // many bytes.
    struct Case {
        std::size_t size;
        bool port, password, cost, currency, firstName, lastMemoryName;
    };
    // Each size sits at a field edge. 21 bytes lack password byte 21, so no password is taken. 25
    // bytes end one short of the cost (22 to 25). 35 bytes end one short of the currency's end at
    // 36, and 68 one short of name 0's end at 69. kFileSize - 1 lacks the last byte of memory name
    // 60.
    const Case cases[] = {
        {0, false, false, false, false, false, false},
        {1, true, false, false, false, false, false},
        {21, true, false, false, false, false, false},
        {22, true, true, false, false, false, false}, // a first start's file
        {25, true, true, false, false, false, false},
        {35, true, true, true, false, false, false},
        {68, true, true, true, true, false, false},
        {69, true, true, true, true, true, false},
        {kFileSize - 1, true, true, true, true, true, false},
        {kFileSize + 10, true, true, true, true, true, true}, // longer: its first bytes
    };
    // The longest file; each case writes only its first c.size bytes of it.
    std::vector<unsigned char> full(kFileSize + 10, 0);
    full[0] = 2;
    // Password bytes 1 to 20 get distinct values; byte 21 stays zero.
    for (int i = 1; i <= 20; ++i)
        full[i] = static_cast<unsigned char>(0x40 + i);
    full[kCostAt] = 99;
    std::memcpy(full.data() + kCurrencyAt, "CHF", 3);
    std::memcpy(full.data() + kNamesAt, "Reception", 9);
    std::memcpy(full.data() + kMemoryNamesAt + 60 * 33, "Taxi", 4);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ScratchDir dir;
        const std::string path = dir / "default.cfg";
        WriteBytes(path, std::vector<unsigned char>(full.begin(), full.begin() + c.size));
        ORVEX_DATA data;
        // 4 is a marker that survives only when the file has no port byte.
        uchar port = 4;
        uchar encrypted[21] = {};
        bool passwordRead = false;
        ASSERT_EQ(ReadSettingsFile(path.c_str(), port, encrypted, passwordRead, data),
                  SETTINGS_LOADED);
        EXPECT_EQ(port, c.port ? 2 : 4);
        EXPECT_EQ(passwordRead, c.password);
        // encrypted[19] comes from file byte 20, set to 0x40 + 20. With 21 bytes present it is
        // still 0, so the password is taken whole or not at all.
        EXPECT_EQ(encrypted[19], c.password ? 0x40 + 20 : 0);
        // 12, "DM", "Name" and "   " are the factory values an image keeps when the file does not
        // cover the field.
        EXPECT_EQ(data.GetBillingCost(), c.cost ? 99u : 12u);
        EXPECT_STREQ(data.GetBillingCurrency(), c.currency ? "CHF" : "DM");
        EXPECT_STREQ(data.GetName(0), c.firstName ? "Reception" : "Name");
        EXPECT_STREQ(data.GetMemoryName(60), c.lastMemoryName ? "Taxi" : "   ");
    }
}

TEST(SettingsFile, MissingAndUnreadableFilesAreToldApart) {
    ScratchDir dir;
    ORVEX_DATA data;
    uchar port = 2;
    uchar encrypted[21] = {};
    bool passwordRead = false;
    EXPECT_EQ(ReadSettingsFile((dir / "default.cfg").c_str(), port, encrypted, passwordRead, data),
              SETTINGS_MISSING);
    // A directory under the file's name exists but cannot be read as a file, which gives the third
    // result.
    std::filesystem::create_directory(dir / "default.cfg");
    EXPECT_EQ(ReadSettingsFile((dir / "default.cfg").c_str(), port, encrypted, passwordRead, data),
              SETTINGS_UNREADABLE);
    // The unreadable case leaves port at its value from before the call.
    EXPECT_EQ(port, 2);
    // Nothing overwrites what is not a settings file.
    EXPECT_FALSE(WriteSettingsFile((dir / "default.cfg").c_str(), 1, encrypted, data));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "default.cfg"));
}

TEST(SettingsFile, FirstStartFileHoldsPortOneAndThePassword) {
    ScratchDir dir;
    const std::string path = dir / "default.cfg";
    uchar encrypted[21];
    // The third argument picks the filler; any value serves here.
    ScramblePassword("Zentrale", encrypted, 7);
    encrypted[20] = 0;
    // A first start stores port 1 and the 21 password bytes only: 22 bytes.
    ASSERT_TRUE(CreateSettingsFile(path.c_str(), encrypted));
    const auto bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(0, std::memcmp(bytes.data() + 1, encrypted, 21));

    // Filled to its full length by the write at the end of the run.
    ORVEX_DATA data;
    // The end-of-run write grows the 22-byte file to the full layout.
    ASSERT_TRUE(WriteSettingsFile(path.c_str(), 2, encrypted, data));
    EXPECT_EQ(ReadBytes(path).size(), kFileSize);
}

TEST(SettingsFile, FileGoneAtExitIsNotCreated) {
    ScratchDir dir;
    ORVEX_DATA data;
    uchar encrypted[21] = {};
    EXPECT_FALSE(WriteSettingsFile((dir / "default.cfg").c_str(), 1, encrypted, data));
    // The failed write leaves the scratch directory empty.
    EXPECT_TRUE(Entries(dir.path).empty());
}

TEST(SettingsFile, PathIsFixedAtTheFirstCall) {
    ScratchDir a, b;
    const auto before = std::filesystem::current_path();
    // Clears the fixed path so that the next call resolves it again from the current directory.
    ResetSettingsFilePath();
    std::filesystem::current_path(a.path);
    const std::string first = SettingsFilePath();
    std::filesystem::current_path(b.path);
    EXPECT_EQ(std::string(SettingsFilePath()), first);
    // canonical is used because the current directory can come back with symbolic links resolved.
    EXPECT_EQ(first, (std::filesystem::canonical(a.path) / "default.cfg").string());
    // Restoring the directory and clearing the path keeps later tests from getting a path inside a
    // removed scratch directory.
    std::filesystem::current_path(before);
    ResetSettingsFilePath();
}

TEST(PortFallback, TakesTheStoredPortOnlyWhenItOpened) {
    // comms is indexed by port number; 1 marks a port that opened.
    struct Case {
        uchar port;
        std::array<uchar, 5> comms;
        uchar expected;
    };
    const Case cases[] = {
        {3, {0, 0, 1, 0, 1}, 2}, // COM3 gone, COM2 and COM4 there: the lowest
        {9, {0, 0, 0, 1, 1}, 3}, // out of range
        {0, {0, 1, 1, 1, 1}, 1}, {2, {0, 1, 1, 0, 0}, 2},
        {4, {0, 0, 0, 0, 1}, 4}, {3, {0, 0, 0, 0, 0}, 3}, // nothing opened: the stored port stays
        {9, {0, 0, 0, 0, 0}, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortFallback(c.port, c.comms.data()), c.expected) << int(c.port);
}

// "ab" plus its terminator fill three bytes, each XORed with the key byte at its position.
TEST(Scrambler, EachCharacterIsXoredWithTheKey) {
    uchar encrypted[21] = {};
    ScramblePassword("ab", encrypted, 1);
    EXPECT_EQ(encrypted[0], 'a' ^ kKey[0]);
    EXPECT_EQ(encrypted[1], 'b' ^ kKey[1]);
    // The terminator is zero, and zero XOR the key byte is the key byte itself.
    EXPECT_EQ(encrypted[2], kKey[2]); // the terminator
}

TEST(Scrambler, EmptyPasswordStoresTheKeyCharacterAndRandomFiller) {
    uchar first[21] = {}, second[21] = {};
    // The third arguments differ, so the two fillers are expected to differ.
    ScramblePassword("", first, 1000);
    ScramblePassword("", second, 2000);
    EXPECT_EQ(first[0], kKey[0]);
    EXPECT_EQ(second[0], kKey[0]);
    // Bytes 1 to 19 are filler, since the scrambled terminator already sits at byte 0.
    EXPECT_NE(0, std::memcmp(first + 1, second + 1, 19));
    EXPECT_EQ(first[20], 0); // never written
    char password[21] = {};
    UnscramblePassword(first, password);
    EXPECT_STREQ(password, "");
}

TEST(Scrambler, SamePasswordKeepsItsBytesAndChangesTheFiller) {
    uchar first[21] = {}, second[21] = {};
    ScramblePassword("Hotel", first, 1);
    ScramblePassword("Hotel", second, 2);
    // "Hotel" is five characters plus the scrambled terminator: six bytes.
    EXPECT_EQ(0, std::memcmp(first, second, 6));
    // Bytes 6 to 19 are the 14 filler bytes.
    EXPECT_NE(0, std::memcmp(first + 6, second + 6, 14));
}

TEST(Scrambler, RoundTripsEveryLength) {
    const std::string twenty = "Az09\xE4\xFC\xDF\xFF!x.;Q/r=5kM~";
    // Guards the escape sequences: the string must hold exactly 20 bytes, one per possible
    // password character.
    ASSERT_EQ(twenty.size(), 20u);
    // At length 20 there is no room for a terminator in the 20 scrambled bytes, yet the result
    // must still end at byte 20.
    for (std::size_t length = 0; length <= 20; ++length) {
        const std::string typed = twenty.substr(0, length);
        uchar encrypted[21] = {};
        ScramblePassword(typed.c_str(), encrypted, static_cast<std::uint32_t>(length));
        char password[21] = {};
        UnscramblePassword(encrypted, password);
        EXPECT_EQ(std::string(password), typed) << length;
        EXPECT_EQ(password[20], 0);
    }
}

// Twenty characters is the longest password; it must survive the file write and read unchanged.
TEST(Scrambler, AFileGoesThroughTheSettingsFileUnchanged) {
    ScratchDir dir;
    const std::string path = dir / "default.cfg";
    WriteBytes(path, {});
    uchar encrypted[21] = {};
    ScramblePassword("twenty-characters-20", encrypted, 5);
    ORVEX_DATA data;
    ASSERT_TRUE(WriteSettingsFile(path.c_str(), 1, encrypted, data));
    uchar port = 0;
    uchar back[21] = {};
    bool passwordRead = false;
    ASSERT_EQ(ReadSettingsFile(path.c_str(), port, back, passwordRead, data), SETTINGS_LOADED);
    char password[21] = {};
    UnscramblePassword(back, password);
    EXPECT_STREQ(password, "twenty-characters-20");
}

} // namespace
