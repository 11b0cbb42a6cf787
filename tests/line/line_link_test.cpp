// The line setup window opened from the main window: its edits reach the simulated telephone
// system with the next write, and closing it without OK gives back the configuration it found.
#include "fixture.h"

#include <QAbstractButton>

#include <cstring>
#include <string>

namespace {

ORVEX_LINE* FrontLine() {
    auto* line = dynamic_cast<ORVEX_LINE*>(UI_WINDOW_OBJECT::windowManager->Front());
    EXPECT_NE(line, nullptr);
    return line;
}

UI_WINDOW_OBJECT* At(ORVEX_LINE* line, std::initializer_list<const char*> path) {
    UI_WINDOW_OBJECT* o = line->Get("LINE_NOTEBOOK");
    for (const char* step : path)
        o = o->Get(step);
    return o;
}

void Click(UI_WINDOW_OBJECT* control) {
    static_cast<QAbstractButton*>(control->Widget())->click();
    ui_test::Settle();
}

// Base record offsets, restated from the wire layout.
constexpr int PTP = 0, PROTOCOL = 2, MSN_TABLE = 6, OPERATOR_1 = 59, OPERATOR_2 = 60,
              DDI_COUNT = 61, DDI_TEXT = 62, RING_GROUPS = 83, RING_RHYTHM = 101;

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
    EXPECT_EQ(Boxes().size(), 1u); // the start-up question only

    Command(CMD_PBX_WRITE);
    ASSERT_EQ(sim->saves(), 1);
    const pbxsim::BaseRecord base = sim->base(0);
    EXPECT_EQ(base[PTP], 0);
    EXPECT_EQ(base[PROTOCOL], 1);
    const std::uint8_t first[5] = {0x74, 0x11, 0xFF, 0xFF, 0xFF};
    const std::uint8_t tenth[5] = {0x99, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(&base[MSN_TABLE + 5 * 1], first, 5), 0);
    EXPECT_EQ(std::memcmp(&base[MSN_TABLE + 5 * 0], tenth, 5), 0);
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
    EXPECT_EQ(base[PTP], 1);
    EXPECT_EQ(base[PROTOCOL], 0);
    EXPECT_EQ(base[OPERATOR_1], 22);
    EXPECT_EQ(base[OPERATOR_2], 27);
    EXPECT_EQ(base[DDI_COUNT], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&base[DDI_TEXT]), 4), "0891");
    const std::uint8_t empty[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 10; ++i) // point-to-point: OK emptied every MSN
        EXPECT_EQ(std::memcmp(&base[MSN_TABLE + 5 * i], empty, 5), 0) << i;
}

TEST_F(ControlTest, lineWindowClosedWithoutOkGivesBackTheConfiguration) {
    Build();
    const ORVEX_DATA before = *confData;
    Command(CMD_LINE_WINDOW);
    EXPECT_EQ(std::memcmp(copyData, &before, sizeof before), 0);
    ORVEX_LINE* line = FrontLine();
    ASSERT_NE(line, nullptr);
    Click(At(line, {"PAGE_PROTOCOL", "GRP_PROTOCOL", "RADIO_1TR6"}));
    Click(At(line, {"PAGE_MSN", "MSN_GROUP", "GRP_RING", "BTN_ALL4"}));
    EXPECT_EQ(confData->GetProtocolType(), 0);
    CloseFront();
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(std::memcmp(confData, &before, sizeof before), 0);
}

} // namespace
