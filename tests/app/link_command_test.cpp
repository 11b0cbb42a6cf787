// The main window's transfer commands on a line that misbehaves: the day/night set the memory
// commands work on, writes answered "not ready", and replies that come after their deadline.
#include "fixture.h"

#include <array>

namespace {

using pbxsim::FaultKind;

// Wire bytes, restated: the CTI day/night query is CC 06 07 FF, its set CC 05 07 <mode> FF
// (0 day, 1 night), a memory query CC 06 03 <memory> FF.
const pbxsim::Bytes DAY_NIGHT_QUERY = {0xCC, 6, 7, 0xFF};
const pbxsim::Bytes SET_NIGHT = {0xCC, 5, 7, 1, 0xFF};

int Count(pbxsim::Simulator& sim, const pbxsim::Bytes& request) {
    int n = 0;
    for (const auto& r : sim.requests())
        n += r == request ? 1 : 0;
    return n;
}

// Memory 5 with different attributes by day and by night, in the telephone system.
pbxsim::Memory MemoryFive() {
    pbxsim::Memory m;
    m.count = 3;
    m.digit = {5, 5, 5};
    m.attr[0] = {0x01, 0x0F, 1, 0};    // day: 21 dials it automatically, 21 to 24 may
    m.attr[1] = {0x80, 0xF0, 2, 0xFF}; // night: 28 automatically, 25 to 28 may, barred
    return m;
}

// The telephone system in day mode, night selected in the main window.
class LinkCommandTest : public ControlTest {
protected:
    void NightSelectedDayInTheTelephoneSystem() {
        sim->setMode(0);
        Build();
        Command(CMD_DAY_NIGHT);
        ASSERT_EQ(confData->GetDay(), 0);
        sim->clearRequests();
        ui_test::Reset();
    }
};

TEST_F(LinkCommandTest, MemoryWriteGoesIntoTheSelectedSet) {
    NightSelectedDayInTheTelephoneSystem();
    confData->SetMemoryDigit(5, "555");
    for (uchar j = 0; j < 8; ++j) {
        confData->ClearMemoryAutoFlag(5, j);
        confData->ClearMemorySpeedFlag(5, j);
    }
    confData->SetMemoryAutoFlag(5, 6);  // 27
    confData->SetMemorySpeedFlag(5, 7); // 28
    confData->SetMemoryRinging(5, 4);
    Command(CMD_PBX_WRITE_MEMORIES);
    EXPECT_EQ(Boxes().size(), 0u);
    // The selection goes first, once.
    ASSERT_FALSE(sim->requests().empty());
    EXPECT_EQ(sim->requests()[0], SET_NIGHT);
    EXPECT_EQ(Count(*sim, SET_NIGHT), 1);
    EXPECT_EQ(sim->mode(), 1);
    const pbxsim::Memory m = sim->memory(5);
    EXPECT_EQ(m.attr[1].autoCall, 0x40);
    EXPECT_EQ(m.attr[1].mayDial, 0x80);
    EXPECT_EQ(m.attr[1].ring, 4);
    // The day set is as the factory left it.
    EXPECT_EQ(m.attr[0].autoCall, 0);
    EXPECT_EQ(m.attr[0].mayDial, 0xFF);
    EXPECT_EQ(m.attr[0].ring, 0);
}

TEST_F(LinkCommandTest, MemoryReadTakesTheTelephoneSystemsSet) {
    sim->setMemory(5, MemoryFive());
    NightSelectedDayInTheTelephoneSystem();
    confData->SetMemoryRinging(5, 3); // the night set, which the read must leave alone
    Command(CMD_PBX_READ_MEMORIES);
    EXPECT_EQ(Boxes().size(), 0u);
    ASSERT_FALSE(sim->requests().empty());
    EXPECT_EQ(sim->requests()[0], DAY_NIGHT_QUERY);
    EXPECT_EQ(Count(*sim, DAY_NIGHT_QUERY), 1);
    // The main window now shows day, and the day set holds what the telephone system has.
    EXPECT_EQ(confData->GetDay(), 1);
    EXPECT_STREQ(confData->GetMemoryDigit(5), "555");
    EXPECT_EQ(confData->GetMemoryAutoFlag(5, 0), 1);
    EXPECT_EQ(confData->GetMemoryAutoFlag(5, 7), 0);
    EXPECT_EQ(confData->GetMemorySpeedFlag(5, 3), 1);
    EXPECT_EQ(confData->GetMemorySpeedFlag(5, 4), 0);
    EXPECT_EQ(confData->GetMemoryRinging(5), 1);
    EXPECT_EQ(confData->GetMemoryBarredFlag(5), 0);
    confData->SetNight();
    EXPECT_EQ(confData->GetMemoryRinging(5), 3);
}

// A telephone system that refuses memory 30 ("not ready") in every attempt: the write is a
// failed one, retried once without a word, then the question; nothing is saved.
TEST_F(LinkCommandTest, AMemoryWriteAnsweredNotReadyFails) {
    Build();
    ui_test::Reset();
    ui_test::AnswerMessageBoxes({MSG_ANSWER_CANCEL});
    // CTI reports of one attempt: the mode set, then one per memory; memory 30's is the 31st.
    // A later fault counts only the replies that no fault before it hit.
    sim->addFault({FaultKind::NotReady, 0xCC, 30, 1, 0});
    sim->addFault({FaultKind::NotReady, 0xCC, 60, 1, 0});
    Command(CMD_PBX_WRITE_MEMORIES);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Error(1));
    EXPECT_EQ(Count(*sim, pbxsim::Bytes{12}), 0);
    EXPECT_EQ(sim->saves(), 0);
}

// The day/night set and the alarm set of a configuration write answered "not ready".
TEST_F(LinkCommandTest, AConfigurationWriteWhoseSetsAreRefusedFails) {
    struct Case {
        const char* name;
        int skip; // CTI reports of one attempt let through: the mode set, the alarm set, ...
    };
    for (const Case c : {Case{"day/night set", 0}, Case{"alarm set", 1}}) {
        SCOPED_TRACE(c.name);
        sim = std::make_unique<pbxsim::Simulator>();
        ::setenv("PBXDESK_COM1", sim->path().c_str(), 1);
        Build();
        ui_test::Reset();
        ui_test::AnswerMessageBoxes({MSG_ANSWER_CANCEL});
        sim->addFault({FaultKind::NotReady, 0xCC, c.skip, 1, 0});
        sim->addFault({FaultKind::NotReady, 0xCC, 2 * c.skip, 1, 0}); // the silent retry
        Command(CMD_PBX_WRITE);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, Error(1));
        EXPECT_EQ(sim->saves(), 0);
        UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
        delete directory;
        directory = nullptr;
    }
}

// A telephone system whose every status reply comes after its deadline, behind the answer to
// the next request: a reply left on the line never answers a later request, so the read and
// the write get through in their first attempt, and what they move is right.
TEST_F(LinkCommandTest, LateStatusRepliesAnswerNoLaterRequest) {
    const int all = 1 << 30;
    auto base = pbxsim::Simulator::factoryBase();
    base[94] = 43; // the country code, so that the read shows
    sim->setBase(0, base);
    sim->setAlarmTarget(3);
    Build();
    ui_test::Reset();
    ui_test::AnswerMessageBoxes({MSG_ANSWER_CANCEL});
    sim->addFault({FaultKind::HeldAfter, 0x12, 0, all, 1});
    Command(CMD_PBX_READ);
    EXPECT_EQ(Boxes().size(), 0u);
    EXPECT_EQ(Count(*sim, pbxsim::Bytes{10}), 1); // one attempt, one try
    EXPECT_EQ(confData->GetNational(), 43);
    EXPECT_EQ(confData->GetTfeType(), 2);

    sim->clearRequests();
    confData->SetBarring(4, 3);
    confData->SetNational(44);
    Command(CMD_PBX_WRITE);
    EXPECT_EQ(Boxes().size(), 0u);
    EXPECT_EQ(Count(*sim, pbxsim::Bytes{12}), 1);
    EXPECT_EQ(sim->saves(), 1);
    const auto written = sim->base(0);
    EXPECT_EQ(written[94], 44);
    EXPECT_EQ(sim->extension(0, 4)[1], 3);
}

// A telephone system that refuses the base record ("not ready") every time keeps its old one:
// the write is a failed attempt, retried once without a word, then the question; nothing is
// saved.
TEST_F(LinkCommandTest, ABaseRecordRefusedEveryTimeFailsTheWrite) {
    Build();
    ui_test::Reset();
    ui_test::AnswerMessageBoxes({MSG_ANSWER_CANCEL});
    sim->refuse({9}, 0, 1 << 30);
    confData->SetNational(44);
    Command(CMD_PBX_WRITE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Error(1));
    EXPECT_EQ(Count(*sim, pbxsim::Bytes{12}), 0);
    EXPECT_EQ(sim->saves(), 0);
    EXPECT_EQ(sim->base(0)[94], pbxsim::Simulator::factoryBase()[94]);
}

// The READY of the first status poll comes late, after the last block of a request that the
// telephone system refuses. It is no answer to that request; the refusal is seen, and the
// write ends with the night set holding what the window holds and the day set untouched.
class LateReadyTest : public LinkCommandTest {
protected:
    // `landsAt`: requests after the first poll until the refused one (poll, day/night set,
    // base record, alarm set, day/night set, record of 21).
    void WriteWithTheReadyBeforeARefusal(const pbxsim::Bytes& refused, int landsAt) {
        NightSelectedDayInTheTelephoneSystem();
        ui_test::AnswerMessageBoxes({MSG_ANSWER_CANCEL});
        sim->addFault({FaultKind::HeldBefore, 0x12, 0, 1, landsAt});
        sim->refuse(refused);
        confData->SetNational(44);
        confData->SetBarring(0, 3);
        Command(CMD_PBX_WRITE);
        // The refused attempt was retried without a word, and the retry wrote it all.
        EXPECT_EQ(Boxes().size(), 0u);
        EXPECT_EQ(sim->saves(), 1);
        EXPECT_EQ(sim->base(1)[94], 44);
        EXPECT_EQ(sim->extension(1, 0)[1], 3);
        EXPECT_EQ(sim->base(0), pbxsim::Simulator::factoryBase());
        EXPECT_EQ(sim->extension(0, 0), pbxsim::Simulator::factoryExtension(0));
    }
};

TEST_F(LateReadyTest, ARefusedDayNightSetIsNoSuccess) {
    WriteWithTheReadyBeforeARefusal({0xCC, 5, 7}, 2);
}

TEST_F(LateReadyTest, ARefusedExtensionRecordIsWrittenAgain) {
    WriteWithTheReadyBeforeARefusal({7}, 6);
}

} // namespace
