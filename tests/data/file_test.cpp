// Configuration, memory and charge files: sizes, round trips, loads that must change nothing,
// and saves that must never destroy the file they replace.
#include "image_files.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Save = FileOperation;
using Load = FileOperation;

// An image that differs from the factory one in every kind of file.
ORVEX_DATA Edited() {
    // Every setter between SetNight and SetDay writes with the night selector. SetDay then puts
    // the image back in day mode, so only the records differ from the factory image, not the
    // selector.
    ORVEX_DATA data;
    data.SetName(0, "Front desk");
    data.SetNotes(7, "Fax in the back office");
    data.SetPin(3, "1234");
    data.SetMSNNumber("4711", 1);
    data.SetNational(41);
    data.SetNight();
    data.SetSpa(2, 1);
    data.SetMemoryRinging(9, 4);
    data.SetDay();
    data.SetMemoryDigit(12, "0301*#");
    data.SetMemoryName(12, "Pizza");
    data.SetBillingUnits(4, 513);
    data.SetBillingCost(23);
    data.SetBillingCurrency("EUR");
    return data;
}

// Runs the chosen save member through the member pointer, then closes, even after a failed save.
// It returns the save status and reports Close's result through closed only when asked, because
// several tests check the commit apart from the save.
uchar SaveTo(ORVEX_DATA& data, Save save, const std::string& path, bool* closed = nullptr) {
    ZIL_FILE file(path.c_str(), ZIL_FILE::READ_WRITE_CREATE);
    uchar status = (data.*save)(file);
    bool ok = file.Close();
    if (closed != nullptr)
        *closed = ok;
    return status;
}

// The file is closed by its destructor when this returns; no commit result is needed for a
// read-only file.
uchar LoadFrom(ORVEX_DATA& data, Load load, const std::string& path) {
    ZIL_FILE file(path.c_str(), ZIL_FILE::READ_ONLY);
    return (data.*load)(file);
}

// Pairs each file kind's save and load members with the exact byte length its file must have; name
// labels the parameterised tests.
struct Kind {
    const char* name;
    Save save;
    Load load;
    size_t size;
};

// RoundTripKeepsEverythingElseOfTheLoader indexes its snapshots by position in this array, so the
// order here is the order of before[].
const Kind kinds[] = {
    {"Configuration", &ORVEX_DATA::SaveConfiguration, &ORVEX_DATA::LoadConfiguration, 6586},
    {"Memories", &ORVEX_DATA::SaveMemories, &ORVEX_DATA::LoadMemories, 5490},
    {"Charges", &ORVEX_DATA::SaveBilling, &ORVEX_DATA::LoadBilling, 30},
};

// Googletest finds this overload and prints the kind's name in failure messages instead of the
// struct's raw bytes.
void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.name;
}

class EachKind : public ::testing::TestWithParam<Kind> {
protected:
    // Googletest builds a new fixture for each test, so each test has its own ScratchDir and names
    // such as "f" never collide.
    ScratchDir dir;
};

// Names each instance after its kind, e.g. Files/EachKind.HasItsExactSize/Charges.
INSTANTIATE_TEST_SUITE_P(Files, EachKind, ::testing::ValuesIn(kinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The factory and edited images must give the same length, so a file's size depends on its kind
// alone. For example, a charge file is 30 bytes whether its currency is "DM" or "EUR".
TEST_P(EachKind, HasItsExactSize) {
    ORVEX_DATA factory;
    ORVEX_DATA edited = Edited();
    bool closed = false;
    EXPECT_EQ(SaveTo(factory, GetParam().save, dir / "a", &closed), 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(SaveTo(edited, GetParam().save, dir / "b", &closed), 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ReadBytes(dir / "a").size(), GetParam().size);
    EXPECT_EQ(ReadBytes(dir / "b").size(), GetParam().size);
}

// The loading image takes the file's records, and nothing else: its selector, version and the
// records of the other two kinds of file stay.
TEST_P(EachKind, RoundTripKeepsEverythingElseOfTheLoader) {
    ORVEX_DATA source = Edited();
    ASSERT_EQ(SaveTo(source, GetParam().save, dir / "f"), 0);

    ORVEX_DATA target;
    // Neither the night selector nor the version is stored in a file, so both must survive the
    // load unchanged.
    target.SetNight();
    target.SetVersion(2, 13);
    // Snapshots all three kinds before the load, so the kinds not loaded can be compared byte for
    // byte afterwards.
    std::vector<Bytes> before;
    for (const Kind& k : kinds)
        before.push_back(SavedBytes(target, k.save));

    EXPECT_EQ(LoadFrom(target, GetParam().load, dir / "f"), 0);
    EXPECT_EQ(target.GetDay(), 0);
    EXPECT_STREQ(target.GetVersion(), " 2.13");
    for (size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(kinds[i].name);
        // Matches by member pointer to find the loaded kind, whose saved bytes must equal the file
        // exactly.
        if (kinds[i].save == GetParam().save)
            EXPECT_EQ(SavedBytes(target, kinds[i].save), ReadBytes(dir / "f"));
        else
            EXPECT_EQ(SavedBytes(target, kinds[i].save), before[i]);
    }
}

TEST_P(EachKind, MissingOrShortFileChangesNothing) {
    ORVEX_DATA source = Edited();
    ASSERT_EQ(SaveTo(source, GetParam().save, dir / "f"), 0);
    Bytes full = ReadBytes(dir / "f");
    // One byte short of a whole file, e.g. 29 bytes for a charge file.
    WriteBytes(dir / "short", Bytes(full.begin(), full.end() - 1));
    WriteBytes(dir / "empty", {});

    for (const char* name : {"missing", "short", "empty"}) {
        SCOPED_TRACE(name);
        ORVEX_DATA data;
        // memcmp over the whole object catches any partial copy into a field, not only changes
        // visible through accessors.
        ORVEX_DATA before = data;
        EXPECT_NE(LoadFrom(data, GetParam().load, dir / name), 0);
        EXPECT_EQ(std::memcmp(&data, &before, sizeof data), 0);
    }
}

TEST_P(EachKind, LongerFileGivesItsFirstBytes) {
    ORVEX_DATA source = Edited();
    ASSERT_EQ(SaveTo(source, GetParam().save, dir / "f"), 0);
    Bytes longer = ReadBytes(dir / "f");
    // Appends 100 bytes of 0xEE. The load must read only the kind's size, so both images come out
    // identical.
    longer.insert(longer.end(), 100, 0xEE);
    WriteBytes(dir / "longer", longer);

    ORVEX_DATA viaShort, viaLong;
    EXPECT_EQ(LoadFrom(viaShort, GetParam().load, dir / "f"), 0);
    EXPECT_EQ(LoadFrom(viaLong, GetParam().load, dir / "longer"), 0);
    EXPECT_EQ(std::memcmp(&viaShort, &viaLong, sizeof viaShort), 0);
}

// A save that fails anywhere leaves the file it would replace as it was.
TEST_P(EachKind, FailedCommitLeavesTheOldFile) {
    ORVEX_DATA old;
    ASSERT_EQ(SaveTo(old, GetParam().save, dir / "f"), 0);
    Bytes before = ReadBytes(dir / "f");

    ORVEX_DATA edited = Edited();
    // The file is opened here rather than through SaveTo, so it is still open while the work file
    // is removed.
    ZIL_FILE file((dir / "f").c_str(), ZIL_FILE::READ_WRITE_CREATE);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ((edited.*GetParam().save)(file), 0);
    // The work file disappears before the commit (cleaned away by someone else): the rename
    // that would put it in place fails.
    for (const std::string& name : Entries(dir.path))
        if (name != "f")
            std::filesystem::remove(dir.path / name);
    // Close must report the failed commit, and the old bytes must remain in place.
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadBytes(dir / "f"), before);
}

TEST_P(EachKind, WriterDeletedWithoutCommitLeavesTheOldFile) {
    ORVEX_DATA old;
    ASSERT_EQ(SaveTo(old, GetParam().save, dir / "f"), 0);
    Bytes before = ReadBytes(dir / "f");
    {
        ORVEX_DATA edited = Edited();
        ZIL_FILE file((dir / "f").c_str(), ZIL_FILE::READ_WRITE_CREATE);
        // The file goes out of scope without Close, so its destructor is the only thing that ends
        // the save.
        EXPECT_EQ((edited.*GetParam().save)(file), 0);
    }
    EXPECT_EQ(ReadBytes(dir / "f"), before);
    // The directory must hold only "f" afterwards.
    EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"f"}) << "no work file left behind";
}

// Runs body in a child process that cannot write where root could (as root the child drops to
// an unprivileged user); answers the child's exit status.
template <typename Body> int AsUnprivileged(Body body) {
    // The child ends with _exit, so no static destructors or exit handlers of the test process run
    // twice.
    pid_t pid = ::fork();
    if (pid == 0) {
        // The group is dropped before the user, because after setuid the process could no longer
        // change its group. Exit code 100 marks a failed drop.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 101 marks a child that did not exit normally, for instance one killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_P(EachKind, SaveIntoAnUnwritableDirectoryLeavesTheFileByteIdentical) {
    ORVEX_DATA old;
    ASSERT_EQ(SaveTo(old, GetParam().save, dir / "f"), 0);
    Bytes before = ReadBytes(dir / "f");
    ::chmod(dir.path.c_str(), 0555);
    ::chmod((dir / "f").c_str(), 0666); // the file itself would take the bytes

    Save save = GetParam().save;
    std::string path = dir / "f";
    // After fork the child has its own copy of memory, so the captured references stay valid
    // inside it.
    int status = AsUnprivileged([&] {
        ORVEX_DATA edited = Edited();
        ZIL_FILE file(path.c_str(), ZIL_FILE::READ_WRITE_CREATE);
        uchar saved = (edited.*save)(file);
        bool closed = file.Close();
        // Bit 1 means the save failed, bit 2 that Close failed, and bit 4 that the file was still
        // open; the expected 3 is 1|2.
        return (saved != 0 ? 1 : 0) | (closed ? 0 : 2) | (file.IsOpen() ? 4 : 0);
    });
    EXPECT_EQ(status, 3) << "save and close both report the failure";
    EXPECT_EQ(ReadBytes(dir / "f"), before);
}

TEST(Files, ChargeLoadOfAConfigurationFileTakesItsFirst30Bytes) {
    ScratchDir dir;
    ORVEX_DATA source = Edited();
    // A 6586-byte configuration file passes the 30-byte charge load. The loaded charges must save
    // back as exactly the configuration's first 30 bytes.
    ASSERT_EQ(SaveTo(source, &ORVEX_DATA::SaveConfiguration, dir / "konfig"), 0);
    ORVEX_DATA data;
    EXPECT_EQ(LoadFrom(data, &ORVEX_DATA::LoadBilling, dir / "konfig"), 0);
    Bytes konfig = ReadBytes(dir / "konfig");
    EXPECT_EQ(SavedBytes(data, &ORVEX_DATA::SaveBilling),
              Bytes(konfig.begin(), konfig.begin() + 30));
    // standard 1, protocol 1 become the first counter, 0x0101
    EXPECT_EQ(data.GetBillingUnits(0), 0x0101);
}

TEST(Files, ConfigurationLoadBringsNamesServicesPinsAndCountryCode) {
    ScratchDir dir;
    ORVEX_DATA source = Edited();
    // Set in day mode, while Edited set the spa value in night mode; the check below covers both
    // configurations.
    source.SetService(5, 3);
    ASSERT_EQ(SaveTo(source, &ORVEX_DATA::SaveConfiguration, dir / "k"), 0);
    ORVEX_DATA data;
    EXPECT_EQ(LoadFrom(data, &ORVEX_DATA::LoadConfiguration, dir / "k"), 0);
    EXPECT_STREQ(data.GetName(0), "Front desk");
    EXPECT_STREQ(data.GetNotes(7), "Fax in the back office");
    EXPECT_STREQ(data.GetPin(3), "1234");
    EXPECT_EQ(data.GetService(5), 3);
    EXPECT_EQ(data.GetNational(), 41);
    // Edited set the spa value for extension 2 with the night selector, so it is read back in
    // night mode.
    data.SetNight();
    EXPECT_EQ(data.GetSpa(2), 1);
}

// Text fields without a terminator end at their last byte, in both configurations; nothing else
// is repaired.
TEST(Files, LoadedTextsEndInsideTheirFields) {
    ScratchDir dir;
    // Every byte is 'A', so no text field of either configuration contains a NUL.
    Bytes conf(6586, 'A');
    Bytes mem(5490, 'B');
    // Offset 12*90+69 = 1149 in the memory file.
    mem[12 * 90 + 69] = 200; // length byte of record 12
    // Writes the digit values 0 to 9 twice over offsets 1150 to 1169; GetMemoryDigit must show
    // them as the characters "0123456789".
    for (int p = 0; p < 20; ++p)
        mem[12 * 90 + 70 + p] = static_cast<unsigned char>(p % 10);

    ORVEX_DATA data;
    ASSERT_EQ(LoadBytes(data, &ORVEX_DATA::LoadConfiguration, conf), 0);
    ASSERT_EQ(LoadBytes(data, &ORVEX_DATA::LoadMemories, mem), 0);
    for (uchar e = 0; e < 8; ++e) {
        // A 33-byte name field yields 32 characters, and a 257-byte notes field yields 256,
        // because the field's last byte becomes the terminator.
        EXPECT_EQ(std::string(data.GetName(e)), std::string(32, 'A'));
        EXPECT_EQ(std::string(data.GetNotes(e)), std::string(256, 'A'));
    }
    EXPECT_EQ(std::string(data.GetMemoryName(0)), std::string(32, 'B'));
    // The length byte keeps the stored 200 even though only 20 digits exist; nothing else is
    // repaired.
    EXPECT_EQ(data.GetMemoryLength(12), 200);
    EXPECT_STREQ(data.GetMemoryDigit(12), "01234567890123456789");

    Bytes repairedConf = conf;
    for (size_t c = 0; c < 2; ++c)
        for (size_t e = 0; e < 8; ++e) {
            // Only each name's last byte (offset 32) and each note's last byte (33+256 = 289) may
            // change. For example, configuration 1, extension 0 zeroes byte 3292+564+32 = 3888.
            repairedConf[3292 * c + 564 + 322 * e + 32] = 0;
            repairedConf[3292 * c + 564 + 322 * e + 33 + 256] = 0;
        }
    EXPECT_EQ(SavedBytes(data, &ORVEX_DATA::SaveConfiguration), repairedConf);
    Bytes repairedMem = mem;
    for (size_t n = 0; n < 61; ++n)
        repairedMem[90 * n + 36 + 32] = 0;
    EXPECT_EQ(SavedBytes(data, &ORVEX_DATA::SaveMemories), repairedMem);

    // 10 characters without a terminator are a whole currency.
    ASSERT_EQ(LoadBytes(data, &ORVEX_DATA::LoadBilling, Bytes(30, 'C')), 0);
    EXPECT_STREQ(data.GetBillingCurrency(), "CCCCCCCCCC");
    EXPECT_EQ(SavedBytes(data, &ORVEX_DATA::SaveBilling), Bytes(30, 'C'));
}

TEST(Files, SaveOnAFileThatDidNotOpenReportsFailure) {
    ScratchDir dir;
    ORVEX_DATA data;
    // The path goes through a directory that does not exist, so the file never opens. Every save
    // must return nonzero, and Close must return false.
    std::string path = dir / "no/such/dir";
    ZIL_FILE file(path.c_str(), ZIL_FILE::READ_WRITE_CREATE);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NE(data.SaveConfiguration(file), 0);
    EXPECT_NE(data.SaveMemories(file), 0);
    EXPECT_NE(data.SaveBilling(file), 0);
    EXPECT_FALSE(file.Close());
}

} // namespace
