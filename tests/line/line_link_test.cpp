// The line setup window opened from the main window: its edits reach the simulated telephone
// system with the next write, and closing it without OK gives back the configuration it found.
#include "fixture.h"

#include <QAbstractButton>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Returns the front window as a line window. EXPECT_NE only records a failure and does not stop
// the test, so each caller still asserts the result is non-null before using it.
ORVEX_LINE* FrontLine() {
    auto* line = dynamic_cast<ORVEX_LINE*>(UI_WINDOW_OBJECT::windowManager->Front());
    EXPECT_NE(line, nullptr);
    return line;
}

// Starts at the window's "LINE_NOTEBOOK" and calls Get once per path step, in order; an empty path
// returns the notebook itself.
UI_WINDOW_OBJECT* At(ORVEX_LINE* line, std::initializer_list<const char*> path) {
    UI_WINDOW_OBJECT* o = line->Get("LINE_NOTEBOOK");
    for (const char* step : path)
        o = o->Get(step);
    return o;
}

// The control's widget must be a QAbstractButton. click() toggles it and emits its signal, and
// Settle lets the resulting command reach the window before the test reads any state.
void Click(UI_WINDOW_OBJECT* control) {
    static_cast<QAbstractButton*>(control->Widget())->click();
    ui_test::Settle();
}

// Base record offsets, restated from the wire layout.
constexpr int PTP = 0, PROTOCOL = 2, MSN_TABLE = 6, OPERATOR_1 = 59, OPERATOR_2 = 60,
              DDI_COUNT = 61, DDI_TEXT = 62, RING_GROUPS = 83, RING_RHYTHM = 101;
// Offsets in a configuration file: the day configuration's line type and protocol.
constexpr std::size_t FILE_STANDARD = 0, FILE_PROTOCOL = 1;

TEST_F(ControlTest, msnEditsReachTheTelephoneSystemWithTheNextWrite) {
    Build();
    Command(CMD_LINE_WINDOW);
    ORVEX_LINE* line = FrontLine();
    ASSERT_NE(line, nullptr);
    auto msn = [&](std::initializer_list<const char*> path) { return At(line, path); };
    // First MSN 4711, ringing at 21 with rhythm 4; the tenth MSN 99 ringing at 28 only.
    msn({"PAGE_MSN", "MSN_GROUP", "GRP_NUMBER"})->Get<UIW_STRING>("FLD_MSN0")->DataSet("4711");
    msn({"PAGE_MSN", "MSN_GROUP", "GRP_NUMBER"})->Get<UIW_STRING>("FLD_MSN9")->DataSet("99");
    Click(msn({"PAGE_MSN", "MSN_GROUP", "GRP_RING", "CHK_MSN_01"}));
    Click(msn({"PAGE_MSN", "MSN_GROUP", "GRP_RING", "BTN_ALL9"})); // was full: clears
    Click(msn({"PAGE_MSN", "MSN_GROUP", "GRP_RING", "CHK_MSN_98"}));
    Click(msn({"SOUND_PAGE", "FIELD_4099", "GRP_SOUND", "CHK_SND_00"}));
    Click(msn({"SOUND_PAGE", "FIELD_4099", "GRP_SOUND", "CHK_SND_03"}));
    Click(line->Get("BTN_OK"));
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    // Only the start-up question is present, so OK raised no message box of its own.
    EXPECT_EQ(Boxes().size(), 1u); // the start-up question only

    Command(CMD_PBX_WRITE);
    ASSERT_EQ(sim->saves(), 1);
    const pbxsim::BaseRecord base = sim->base(0);
    EXPECT_EQ(base[PTP], 0);
    EXPECT_EQ(base[PROTOCOL], 1);
    // Digits are packed two per byte with the earlier digit in the low nibble, and the rest is
    // padded with 0xFF. For example, "4711" gives 0x74 0x11 and "99" gives 0x99.
    const std::uint8_t first[5] = {0x74, 0x11, 0xFF, 0xFF, 0xFF};
    const std::uint8_t tenth[5] = {0x99, 0xFF, 0xFF, 0xFF, 0xFF};
    // The window's first MSN lands in record slot 1 and its tenth in slot 0, so field index and
    // slot index differ.
    EXPECT_EQ(std::memcmp(&base[MSN_TABLE + 5 * 1], first, 5), 0);
    EXPECT_EQ(std::memcmp(&base[MSN_TABLE + 5 * 0], tenth, 5), 0);
    // Each slot has one ring-group byte where bit j means extension 21 + j: 0x01 is 21 and 0x80 is
    // 28.
    EXPECT_EQ(base[RING_GROUPS + 1], 0x01);
    EXPECT_EQ(base[RING_GROUPS + 0], 0x80);
    EXPECT_EQ(base[RING_RHYTHM + 1], 4);
    EXPECT_EQ(base[RING_RHYTHM + 0], 0);
}

TEST_F(ControlTest, directDialInAndOperatorsReachTheTelephoneSystem) {
    Build();
    Command(CMD_LINE_WINDOW);
    ORVEX_LINE* line = FrontLine();
    ASSERT_NE(line, nullptr);
    Click(At(line, {"PAGE_PROTOCOL", "GRP_PROTOCOL", "RADIO_1TR6"}));
    Click(At(line, {"PAGE_PROTOCOL", "GRP_TYPE", "RADIO_PTP"}));
    At(line, {"PAGE_DDI", "GRP_DDIBASE"})->Get<UIW_STRING>("FLD_DDINUMBER")->DataSet("0891");
    Click(At(line, {"PAGE_DDI", "GRP_OPERATOR", "CHK_OPER_2"}));
    Click(At(line, {"PAGE_DDI", "GRP_OPERATOR", "CHK_OPER_7"}));
    Click(line->Get("BTN_OK"));
    ASSERT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);

    Command(CMD_PBX_WRITE);
    ASSERT_EQ(sim->saves(), 1);
    const pbxsim::BaseRecord base = sim->base(0);
    // RADIO_PTP stores line type 1 and RADIO_1TR6 stores protocol 0 in the record.
    EXPECT_EQ(base[PTP], 1);
    EXPECT_EQ(base[PROTOCOL], 0);
    // The operator bytes hold extension numbers. CHK_OPER_2 gives 22 and CHK_OPER_7 gives 27.
    EXPECT_EQ(base[OPERATOR_1], 22);
    EXPECT_EQ(base[OPERATOR_2], 27);
    // DDI_COUNT is the digit count of "0891", and the digits follow as plain characters.
    EXPECT_EQ(base[DDI_COUNT], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&base[DDI_TEXT]), 4), "0891");
    const std::uint8_t empty[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 10; ++i) // point-to-point: OK emptied every MSN
        EXPECT_EQ(std::memcmp(&base[MSN_TABLE + 5 * i], empty, 5), 0) << i;
}

// A protocol or line type outside the two choices can only come from a file. The window shows
// it as the choice the program acts on (1TR6, point-to-point), OK stores that choice, and the
// write sends it with the data of that choice.
TEST_F(ControlTest, oddProtocolOrLineTypeFromAFileIsShownStoredAndWrittenAsOneChoice) {
    // Each case gives a trace name, the file byte to patch and its odd value, a data set-up, the
    // radio group with the button expected on and the one expected off, and a check of the written
    // record.
    const struct {
        const char* name;
        std::size_t offset;
        unsigned char value;
        std::function<void(ORVEX_DATA&)> setUp;
        const char *group, *shown, *other;
        std::function<void(const pbxsim::BaseRecord&)> check;
    } cases[] = {
        {"protocol 2", FILE_PROTOCOL, 2,
         [](ORVEX_DATA& d) {
             // Line type 1 keeps the MSN ring data in the write, since point-to-point empties
             // every MSN. All ring ticks are cleared first, so only slot 0 rings at 21 and slot 3
             // rings at 22 and 25 with rhythm 2.
             d.SetStandardType(1);
             for (uchar z = 0; z < 10; ++z)
                 for (uchar e = 0; e < 8; ++e)
                     d.ClearEAZOrder(z, e);
             d.SetEAZOrder(0, 0);
             d.SetEAZOrder(3, 1);
             d.SetEAZOrder(3, 4);
             d.SetEAZSound(3, 2);
         },
         "GRP_PROTOCOL", "RADIO_1TR6", "RADIO_EDSS1",
         [](const pbxsim::BaseRecord& base) {
             EXPECT_EQ(base[PROTOCOL], 0);
             EXPECT_EQ(base[PTP], 0);
             EXPECT_EQ(base[RING_GROUPS + 0], 0x01);
             // 0x12 sets bits 1 and 4, which are extensions 21 + 1 and 21 + 4.
             EXPECT_EQ(base[RING_GROUPS + 3], 0x12); // 22 and 25
             EXPECT_EQ(base[RING_GROUPS + 1], 0x00);
             EXPECT_EQ(base[RING_RHYTHM + 3], 2);
         }},
        {"line type 2", FILE_STANDARD, 2,
         [](ORVEX_DATA& d) {
             // Operator keys 1 and 6 are extension indexes, so they are written as extensions 22
             // and 27.
             d.SetProtocolType(1);
             d.SetDDINumber("0891");
             d.SetOperatorKey(1);
             d.SetOperatorKey(6);
         },
         "GRP_TYPE", "RADIO_PTP", "RADIO_PTMP",
         [](const pbxsim::BaseRecord& base) {
             EXPECT_EQ(base[PROTOCOL], 1);
             EXPECT_EQ(base[PTP], 1);
             EXPECT_EQ(base[OPERATOR_1], 22);
             EXPECT_EQ(base[OPERATOR_2], 27);
             EXPECT_EQ(base[DDI_COUNT], 4);
         }},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // A fresh data image is saved to a real configuration file, so the patch below changes
            // exactly one byte of a valid file.
            ORVEX_DATA image;
            c.setUp(image);
            ZIL_FILE file((dir / "odd.kfg").c_str(), ZIL_FILE::READ_WRITE_CREATE);
            image.SaveConfiguration(file);
            ASSERT_TRUE(file.Close());
        }
        std::vector<unsigned char> bytes = ReadBytes(dir / "odd.kfg");
        // The patch offsets only hold if the file has this fixed size.
        ASSERT_EQ(bytes.size(), 6586u);
        bytes[c.offset] = c.value;
        WriteBytes(dir / "odd.kfg", bytes);
        ui_test::Reset();
        ui_test::AnswerFileDialogs({dir / "odd.kfg"});
        Command(CMD_FILE_OPEN_CONFIG);
        // Opening the patched file must raise no message box, so the odd value is accepted on
        // load.
        ASSERT_TRUE(Boxes().empty());

        Command(CMD_LINE_WINDOW);
        ORVEX_LINE* line = FrontLine();
        ASSERT_NE(line, nullptr);
        auto radio = [&](const char* name) {
            return At(line, {"PAGE_PROTOCOL", c.group})->Get<UIW_BUTTON>(name)->IsSelected();
        };
        EXPECT_TRUE(radio(c.shown));
        EXPECT_FALSE(radio(c.other));
        Click(line->Get("BTN_OK"));
        ASSERT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
        EXPECT_TRUE(Boxes().empty());
        // After OK the data holds 0, the choice shown, not the odd value 2 from the file.
        EXPECT_EQ(c.offset == FILE_PROTOCOL ? confData->GetProtocolType()
                                            : confData->GetStandardType(),
                  0);

        // The save count carries over from earlier cases, so each write is compared with the count
        // taken just before it.
        const int saves = sim->saves();
        Command(CMD_PBX_WRITE);
        ASSERT_EQ(sim->saves(), saves + 1);
        c.check(sim->base(0));
    }
}

// A rhythm row left without a tick rings with the standard rhythm, whatever it held before.
TEST_F(ControlTest, rhythmUntickedInTheWindowIsWrittenAsTheStandardRhythm) {
    Build();
    // Rhythm 0 is cleared and rhythm 2 set for slot 3, which the window shows as the third MSN's
    // rhythm-2 box.
    confData->ClearMSNSound(3, 0);
    confData->SetMSNSound(3, 2);
    Command(CMD_LINE_WINDOW);
    ORVEX_LINE* line = FrontLine();
    ASSERT_NE(line, nullptr);
    UIW_BUTTON* box = At(line, {"SOUND_PAGE", "FIELD_4099", "GRP_SOUND"})
                          ->Get<UIW_BUTTON>("CHK_SND_22"); // third MSN, rhythm 2
    ASSERT_TRUE(box->IsSelected());
    Click(box);
    Click(line->Get("BTN_OK"));
    ASSERT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(Boxes().size(), 1u); // the start-up question only

    Command(CMD_PBX_WRITE);
    ASSERT_EQ(sim->saves(), 1);
    // An unticked rhythm row is written as 0, the standard rhythm.
    EXPECT_EQ(sim->base(0)[RING_RHYTHM + 3], 0);
}

TEST_F(ControlTest, lineWindowClosedWithoutOkGivesBackTheConfiguration) {
    Build();
    // A copy taken before the window opens; opening must leave an identical snapshot in copyData.
    const ORVEX_DATA before = *confData;
    Command(CMD_LINE_WINDOW);
    EXPECT_EQ(std::memcmp(copyData, &before, sizeof before), 0);
    ORVEX_LINE* line = FrontLine();
    ASSERT_NE(line, nullptr);
    Click(At(line, {"PAGE_PROTOCOL", "GRP_PROTOCOL", "RADIO_1TR6"}));
    Click(At(line, {"PAGE_MSN", "MSN_GROUP", "GRP_RING", "BTN_ALL4"}));
    // The radio click has already changed confData, so the final comparison shows that closing
    // without OK restored the snapshot.
    EXPECT_EQ(confData->GetProtocolType(), 0);
    CloseFront();
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(std::memcmp(confData, &before, sizeof before), 0);
}

} // namespace
