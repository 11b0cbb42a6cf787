// Every public operation against every fault the simulated telephone system can inject: the
// result code, and that the configuration image holds only what complete, valid replies
// brought (the sanitizer build adds that nothing was written outside a buffer).
#include "link_support.h"

#include <functional>

namespace {

using pbxsim::Fault;
using pbxsim::FaultKind;

struct Operation {
    const char* name;
    std::function<uchar(ORVEX_COMMS&, ORVEX_DATA&)> run;
};

const Operation operations[] = {
    {"GetBase", [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.GetBaseConfiguration(&d); }},
    {"SetBase", [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.SetBaseConfiguration(&d); }},
    {"GetExtensions",
     [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.GetExtensionConfiguration(&d); }},
    {"SetExtensions",
     [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.SetExtensionConfiguration(&d); }},
    {"SetExtension",
     [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.SetExtensionConfiguration(&d, 5); }},
    {"GetCosts", [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.GetCostInformation(&d); }},
    {"ResetCost", [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.ResetCostInformation(&d, 2); }},
    {"ResetCosts", [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.ResetCostInformation(&d); }},
    {"GetMemory", [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.GetMemory(&d, 9); }},
    {"SetMemory", [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.SetMemory(&d, 9); }},
    {"GetMemories", [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.GetMemory(&d); }},
    {"SetMemories", [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.SetMemory(&d); }},
    {"CheckDayOrNight", [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.CheckDayOrNight(&d); }},
    {"SetDayOrNight", [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.SetDayOrNight(&d); }},
    {"ResetOrvex", [](ORVEX_COMMS& c, ORVEX_DATA&) { return c.ResetOrvex(); }},
    {"SaveConfiguration", [](ORVEX_COMMS& c, ORVEX_DATA&) { return c.OrvexSaveConfiguration(); }},
};

enum FaultCase { LOSE, CUT, SHORT, NOT_READY, HANG_UP, NOISE, LATE, FAULT_CASES };
const char* const faultNames[] = {"Lose", "Cut", "Short", "NotReady", "HangUp", "Noise", "Late"};

// Result per operation (rows in the order above) for the faults that hit every reply.
constexpr uchar X = 0xFE; // not in this table
const uchar expected[][5] = {
    // LOSE, CUT, SHORT, NOT_READY, HANG_UP
    {252, 252, 252, 252, 255}, // GetBase: no status; a record too short is no record
    {252, 252, 0, 252, 255},   // SetBase: any complete answer will do
    {252, 252, 252, 252, 255}, // GetExtensions: the mode report too short
    {252, 252, 0, 252, 255},   // SetExtensions
    {252, 252, 0, 252, 255},   // SetExtension
    {252, 252, 252, 252, 255}, // GetCosts: no poll until its first try failed; a reply
                               // without counters is no success
    {255, 255, 255, 255, 255}, // ResetCost: the read failed, nothing is written
    {255, 255, 255, 255, 255}, // ResetCosts
    {253, 253, 252, 252, 253}, // GetMemory: one try, answered only by its report
    {253, 253, 0, 252, 253},   // SetMemory: one try; any complete answer but "not ready"
    {253, 253, 252, 252, 253}, // GetMemories
    {253, 253, 0, 252, 253},   // SetMemories
    {253, 253, 252, 252, 253}, // CheckDayOrNight
    {253, 253, 0, 252, 253},   // SetDayOrNight: as a memory write
    {0, 0, 0, 0, 0},           // ResetOrvex: no answer awaited
    {252, 252, 0, 252, 255},   // SaveConfiguration: the status poll first
};
static_assert(std::size(expected) == std::size(operations));

class FaultMatrix : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void SetUp() override { LinkTestEnvironment(); }

    // A telephone system whose state differs from the factory image everywhere a reply
    // decodes, so that a decode shows.
    static void Populate(pbxsim::Simulator& sim) {
        for (int mode = 0; mode < 2; ++mode) {
            auto base = pbxsim::Simulator::factoryBase();
            base[0] = 0;
            base[5] = 24;
            base[6] = 0x21;
            base[56] = 0;
            base[93] = 2;
            base[61] = 3;
            base[62] = '5';
            base[63] = '5';
            base[64] = '5';
            base[94] = 43;
            sim.setBase(mode, base);
            for (int e = 0; e < 8; ++e) {
                auto r = pbxsim::Simulator::factoryExtension(e);
                r[1] = static_cast<uchar>((e + 1) % 5);
                r[2] = static_cast<uchar>(e % 6);
                r[23] = static_cast<uchar>(e % 8 + 1);
                sim.setExtension(mode, e, r);
            }
        }
        sim.setCounters({1, 2, 3, 4, 5, 6, 7, 8});
        for (int m = 1; m < 61; ++m) {
            pbxsim::Memory mem;
            mem.count = 3;
            mem.digit = {static_cast<uchar>(m % 10), 1, 2};
            mem.attr[0] = {0x01, 0x0F, 1, 0};
            mem.attr[1] = {0x02, 0xF0, 2, 0xFF};
            sim.setMemory(m, mem);
        }
        sim.setMode(1);
        sim.setAlarmTarget(3);
    }

    struct Outcome {
        uchar result;
        Bytes image;
    };

    // One operation on a fresh conversation with a fresh image against a fresh system.
    Outcome Run(const Operation& op, int fault) {
        pbxsim::Options options;
        options.noise = fault == NOISE;
        pbxsim::Simulator sim(options);
        Populate(sim);
        const int all = 1 << 30;
        switch (fault) {
        case LOSE:
            sim.addFault({FaultKind::Lose, -1, 0, all, 0});
            break;
        case CUT:
            sim.addFault({FaultKind::Cut, -1, 0, all, 3});
            break;
        case SHORT:
            sim.addFault({FaultKind::Short, -1, 0, all, 1});
            break;
        case NOT_READY:
            sim.addFault({FaultKind::NotReady, -1, 0, all, 0});
            break;
        case HANG_UP:
            sim.addFault({FaultKind::HangUp, -1, 0, 1, 0});
            break;
        case LATE:
            sim.addFault({FaultKind::Late, -1, 0, all, 300});
            break;
        default:
            break;
        }
        setenv("PBXDESK_COM1", sim.path().c_str(), 1);
        ErrorRecorder errors;
        UI_WINDOW_OBJECT::errorSystem = &errors;
        SERIAL serial(1, rate9600, 8, parityNone, stopOne);
        EXPECT_EQ(serial.validPort, 1);
        ORVEX_DATA data;
        data.SetDay();
        Outcome out;
        {
            ORVEX_COMMS comms(&serial, 0);
            out.result = op.run(comms, data);
        }
        out.image = ImageOf(data);
        // A hang-up is said once; nothing else shows a message.
        EXPECT_EQ(errors.shown.size(), fault == HANG_UP && out.result != 0 ? 1u : 0u);
        UI_WINDOW_OBJECT::errorSystem = nullptr;
        EXPECT_EQ(sim.problems(), std::vector<std::string>{});
        unsetenv("PBXDESK_COM1");
        return out;
    }
};

TEST_P(FaultMatrix, ResultAndImageFollowOnlyCompleteReplies) {
    const auto [opIndex, fault] = GetParam();
    const Operation& op = operations[opIndex];
    ORVEX_DATA fresh;
    fresh.SetDay();
    const Bytes untouched = ImageOf(fresh);
    if (fault == NOISE || fault == LATE) {
        // Noise between blocks and replies late but within their deadlines change nothing.
        const Outcome clean = Run(op, -1);
        const Outcome faulty = Run(op, fault);
        EXPECT_EQ(clean.result, COMMS_OK);
        EXPECT_EQ(faulty.result, clean.result);
        EXPECT_EQ(faulty.image, clean.image);
        return;
    }
    const Outcome out = Run(op, fault);
    ASSERT_NE(expected[opIndex][fault], X);
    EXPECT_EQ(out.result, expected[opIndex][fault]);
    // No complete, valid reply came: the image is as it was, whatever the result.
    EXPECT_EQ(out.image, untouched);
}

INSTANTIATE_TEST_SUITE_P(
    Link, FaultMatrix,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(operations))),
                       ::testing::Range(0, static_cast<int>(FAULT_CASES))),
    [](const ::testing::TestParamInfo<FaultMatrix::ParamType>& info) {
        return std::string(operations[std::get<0>(info.param)].name) + "_" +
               faultNames[std::get<1>(info.param)];
    });

} // namespace
