// Every transfer command against a telephone system whose every reply comes late, within its
// deadline, while one answer comes after its deadline or one reply is sent twice. Whatever
// happens, the user is told of a failure, or the telephone system holds what the program shows:
// never success while the two differ.
#include "fixture.h"

#include <functional>
#include <string>

namespace {

using pbxsim::Fault;
using pbxsim::FaultKind;

// Every reply this much late: within the shortest deadline (a status poll's, 500 ms).
constexpr int LATE_MS = 200;

class LinkStepTest : public ControlTest {
public:
    using ControlTest::Build;
    using ControlTest::Command;

    // A telephone system that differs from the factory image wherever a read shows: country
    // code 43, extension e barred at level e % 5 with PIN "2e..", memories "m1", counters.
    void Populate() {
        auto base = pbxsim::Simulator::factoryBase();
        base[94] = 43;
        sim->setBase(0, base);
        for (int e = 0; e < 8; ++e) {
            auto r = pbxsim::Simulator::factoryExtension(e);
            r[1] = static_cast<uchar>(e % 5);
            r[5] = static_cast<uchar>(0x10 * e + 2); // PIN "2e00"
            sim->setExtension(0, e, r);
        }
        for (int m = 1; m <= 60; ++m) {
            pbxsim::Memory mem;
            mem.count = 2;
            mem.digit = {static_cast<uchar>(m % 10), 1};
            sim->setMemory(m, mem);
        }
        sim->setCounters({100, 200, 300, 400, 500, 600, 700, 800});
    }
    // What the program holds differs from the telephone system wherever a write shows.
    static void EditEverything() {
        confData->SetNational(44);
        for (uchar e = 0; e < 8; ++e)
            confData->SetBarring(e, static_cast<uchar>((e + 1) % 5));
        for (uchar m = 1; m <= 60; ++m)
            confData->SetMemoryDigit(m, ("9" + std::to_string(m % 10)).c_str());
    }

    // Whether the telephone system holds what the program shows, of each kind of data.
    bool ConfigurationAgrees() {
        if (sim->base(sim->mode())[94] != confData->GetNational())
            return false;
        for (uchar e = 0; e < 8; ++e) {
            const auto r = sim->extension(sim->mode(), e);
            // The PIN's four digits, low nibble first.
            std::string pin;
            for (const int nibble : {r[5] & 0x0F, r[5] >> 4, r[6] & 0x0F, r[6] >> 4})
                pin += static_cast<char>('0' + nibble);
            if (r[1] != confData->GetBarring(e) || pin != std::string(confData->GetPin(e)))
                return false;
        }
        return true;
    }
    bool MemoriesAgree() {
        for (uchar m = 1; m <= 60; ++m) {
            const auto mem = sim->memory(m);
            std::string digits;
            for (int d = 0; d < mem.count; ++d)
                digits += static_cast<char>('0' + mem.digit[d]);
            if (digits != confData->GetMemoryDigit(m))
                return false;
        }
        return true;
    }
    bool CountersAgree() {
        const auto counters = sim->counters();
        for (uchar e = 0; e < 8; ++e) {
            if (counters[e] != confData->GetBillingUnits(e))
                return false;
        }
        return true;
    }
};

struct Kind {
    const char* name;
    Fault afterItsDeadline; // besides every reply late by LATE_MS
    Fault twice;
    std::function<void(LinkStepTest&)> run;
    std::function<bool(LinkStepTest&)> agrees;
};

const auto configurationAgrees = [](LinkStepTest& t) { return t.ConfigurationAgrees(); };
const auto memoriesAgree = [](LinkStepTest& t) { return t.MemoriesAgree(); };
const auto countersAgree = [](LinkStepTest& t) { return t.CountersAgree(); };
const auto built = [](LinkStepTest& t) { t.Build(); };

const Kind kinds[] = {
    {"StartUpRead",
     {FaultKind::Late, 0x17, 0, 1, 3000},
     {FaultKind::Twice, 0x16, 2, 1, 1},
     [](LinkStepTest& t) {
         t.Build({MSG_ANSWER_OK, MSG_ANSWER_OK});
         ui_test::Settle();
     },
     [](LinkStepTest& t) {
         return t.ConfigurationAgrees() && t.MemoriesAgree() && t.CountersAgree();
     }},
    {"ReadCommand",
     {FaultKind::Late, 0x16, 3, 1, 2000},
     {FaultKind::Twice, 0x16, 4, 1, 0},
     [](LinkStepTest& t) {
         built(t);
         t.Command(CMD_PBX_READ);
     },
     configurationAgrees},
    {"WriteCommand",
     {FaultKind::Late, 0x11, 2, 1, 2000},
     {FaultKind::Twice, 0x11, 2, 1, 1},
     [](LinkStepTest& t) {
         built(t);
         LinkStepTest::EditEverything();
         t.Command(CMD_PBX_WRITE);
     },
     configurationAgrees},
    {"MemoryRead",
     {FaultKind::Late, 0xCC, 10, 1, 1000},
     {FaultKind::Twice, 0xCC, 10, 1, 1},
     [](LinkStepTest& t) {
         built(t);
         t.Command(CMD_PBX_READ_MEMORIES);
     },
     memoriesAgree},
    {"MemoryWrite",
     {FaultKind::Late, 0xCC, 10, 1, 1000},
     {FaultKind::Twice, 0xCC, 10, 1, 1},
     [](LinkStepTest& t) {
         built(t);
         LinkStepTest::EditEverything();
         t.Command(CMD_PBX_WRITE_MEMORIES);
     },
     memoriesAgree},
    {"ChargeRead",
     {FaultKind::Late, 0x15, 0, 1, 2000},
     {FaultKind::Twice, 0x15, 0, 1, 0},
     [](LinkStepTest& t) {
         built(t);
         t.Command(CMD_PBX_READ_CHARGES);
     },
     countersAgree},
    // The first counter read answered after its deadline; a counter answer sent again while
    // the read for 22 waits.
    {"CounterReset",
     {FaultKind::Late, 0x15, 0, 1, 2000},
     {FaultKind::Twice, 0x15, 0, 1, 2},
     [](LinkStepTest& t) {
         built(t);
         t.Command(CMD_CHARGES_WINDOW);
         t.Command(CMD_ERASE_ALL);
         t.Command(CMD_CHARGES_RESET);
     },
     countersAgree},
};

class LinkSteps : public LinkStepTest,
                  public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(LinkSteps, NeverSuccessWhileTheTelephoneSystemHoldsOtherData) {
    const auto [index, twice] = GetParam();
    const Kind& kind = kinds[index];
    Populate();
    sim->addFault({FaultKind::Late, -1, 0, 1 << 30, LATE_MS});
    sim->addFault(twice ? kind.twice : kind.afterItsDeadline);
    ui_test::AnswerMessageBoxes({MSG_ANSWER_CANCEL, MSG_ANSWER_CANCEL});
    kind.run(*this);
    // The start-up question is no message about the transfer.
    size_t told = 0;
    for (const auto& box : Boxes())
        told += box.text != Error(32) ? 1 : 0;
    if (told == 0) {
        EXPECT_TRUE(kind.agrees(*this)) << "success, while the telephone system holds other data";
    }
    // A line that only answers late gets through without a word.
    EXPECT_EQ(told, 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryTransfer, LinkSteps,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kinds))),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<LinkSteps::ParamType>& info) {
                             return std::string(kinds[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "_ReplySentTwice"
                                                             : "_AnswerAfterItsDeadline");
                         });

} // namespace
