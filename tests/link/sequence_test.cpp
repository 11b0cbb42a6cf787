// The transfer operations against the simulated telephone system: request order, skipped
// status polls, tries and deadlines, "not ready", partial reads, counter resets, the EEPROM
// wait, lost reports, a port that did not open, and a hang-up in the middle of a transfer.
#include "link_support.h"

#include <algorithm>
#include <functional>

namespace {

using pbxsim::Fault;
using pbxsim::FaultKind;

class Sequences : public SimLine {
protected:
    // A status poll answered READY: what begins each request after a failed try.
    void ExpectPoll() { sim->expect({2, 2, 0}, {{0x12}}); }
    size_t Count(uchar code) {
        const auto reqs = sim->requests();
        return static_cast<size_t>(std::count_if(
            reqs.begin(), reqs.end(), [&](const Bytes& r) { return !r.empty() && r[0] == code; }));
    }
    // Distinct records in the simulated system, so that a decode shows.
    void FillSimulator() {
        for (int mode = 0; mode < 2; ++mode) {
            for (int e = 0; e < 8; ++e) {
                auto r = pbxsim::Simulator::factoryExtension(e);
                r[1] = static_cast<uchar>(e % 5);          // barring
                r[2] = static_cast<uchar>((e + mode) % 6); // service
                r[5] = static_cast<uchar>(0x10 * e + 1);   // PIN "1e.."
                r[6] = 0x43;
                sim->setExtension(mode, e, r);
            }
        }
    }
};

TEST_F(Sequences, ABaseReadThenAnExtensionReadPollsTheStatusOnce) {
    FillSimulator();
    sim->setMode(1);
    data.SetDay();
    auto& c = Conversation();
    EXPECT_EQ(c.GetBaseConfiguration(&data), COMMS_OK);
    EXPECT_EQ(c.GetExtensionConfiguration(&data), COMMS_OK);
    const std::vector<Bytes> expected = {
        {2, 2, 0}, {0xCC, 5, 7, 0, 0xFF}, {10}, {0xCC, 6, 5, 0xFF}, {0xCC, 6, 7, 0xFF}, {8},
    };
    EXPECT_EQ(sim->requests(), expected);
    // The base write switched the system to day; the extension read took day from it.
    EXPECT_EQ(data.GetDay(), 1);
    EXPECT_STREQ(data.GetVersion(), " 2.13");
    for (uchar e = 0; e < 8; ++e) {
        EXPECT_EQ(data.GetBarring(e), e % 5);
        const int wire = e % 6;
        EXPECT_EQ(data.GetService(e), wire == 5 ? 0 : wire + 1);
    }
    EXPECT_STREQ(data.GetPin(3), "1334");
}

TEST_F(Sequences, TheExtensionReadTakesTheModeOfTheTelephoneSystem) {
    FillSimulator();
    sim->setMode(1);
    data.SetDay();
    EXPECT_EQ(Conversation().GetExtensionConfiguration(&data), COMMS_OK);
    EXPECT_EQ(data.GetDay(), 0);
    EXPECT_EQ(data.GetBarring(3), 3);
    data.SetDay();
    EXPECT_EQ(data.GetBarring(3), 0); // the day configuration is untouched
}

TEST_F(Sequences, AnExtensionReadThatStopsAfterFiveRecordsKeepsTheFive) {
    FillSimulator();
    sim->addFault({FaultKind::Lose, 0x16, 5, 3, 0});
    const DWORD start = GetTickCount();
    EXPECT_EQ(Conversation().GetExtensionConfiguration(&data), COMMS_TIMEOUT);
    EXPECT_GE(GetTickCount() - start, 2000u);
    for (uchar e = 0; e < 8; ++e) {
        EXPECT_EQ(data.GetBarring(e), e < 5 ? e % 5 : 0) << int(e);
    }
}

// One record of each extension: a record sent twice, or one naming an extension outside 21 to
// 28, is passed over, so it neither counts for the extension still to come nor changes the one
// that came first.
TEST_F(Sequences, AnExtensionReadTakesOneRecordPerExtension) {
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        std::function<void(pbxsim::Simulator&)> extra;
        uchar result;
    };
    const Case cases[] = {
        {"25 twice", {{FaultKind::Twice, 0x16, 4, 1, 0}}, {}, COMMS_OK},
        {"every record twice", {{FaultKind::Twice, 0x16, 0, 8, 0}}, {}, COMMS_OK},
        {"25 again in place of 28",
         {},
         [](pbxsim::Simulator& s) { s.setExtension(0, 7, s.extension(0, 4)); },
         COMMS_TIMEOUT},
        {"a record of extension 9 in place of 28",
         {},
         [](pbxsim::Simulator& s) {
             auto r = s.extension(0, 7);
             r[0] = 9;
             s.setExtension(0, 7, r);
         },
         COMMS_TIMEOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FillSimulator();
        for (const Fault& f : c.faults) {
            sim->addFault(f);
        }
        if (c.extra) {
            c.extra(*sim);
        }
        ORVEX_DATA read;
        read.SetDay();
        read.SetPin(7, "9999");
        EXPECT_EQ(Conversation().GetExtensionConfiguration(&read), c.result);
        for (uchar e = 0; e < 7; ++e) {
            EXPECT_EQ(read.GetBarring(e), e % 5) << int(e);
        }
        // 28 holds the telephone system's record, or, where none came, what it held before.
        EXPECT_STREQ(read.GetPin(7), c.result == COMMS_OK ? "1734" : "9999");
    }
}

TEST_F(Sequences, NotReadyThreeTimesFailsTheRead) {
    sim->setNotReady(3);
    const Bytes before = ImageOf(data);
    EXPECT_EQ(Conversation().GetBaseConfiguration(&data), COMMS_NOT_READY);
    EXPECT_EQ(sim->requests(), (std::vector<Bytes>{{2, 2, 0}, {2, 2, 0}, {2, 2, 0}}));
    EXPECT_EQ(ImageOf(data), before);
}

TEST_F(Sequences, NotReadyTwiceStillReads) {
    sim->setNotReady(2);
    EXPECT_EQ(Conversation().GetBaseConfiguration(&data), COMMS_OK);
    EXPECT_EQ(Count(2), 3u);
}

TEST_F(Sequences, ABaseReadSucceedsOnlyWhenTheRecordCame) {
    // The base record answered by something else: "not ready", a record cut short (a complete
    // message of 40 bytes), or lost. Each such answer is a failed try; the last try decides.
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        uchar result;
        size_t baseRequests;
        bool decoded;
    };
    const Case cases[] = {
        {"not ready three times", {{FaultKind::NotReady, 0x17, 0, 3, 0}}, 252, 3, false},
        {"too short three times", {{FaultKind::Short, 0x17, 0, 3, 40}}, 252, 3, false},
        {"not ready twice, then the record", {{FaultKind::NotReady, 0x17, 0, 2, 0}}, 0, 3, true},
        {"not ready twice, then nothing",
         {{FaultKind::NotReady, 0x17, 0, 2, 0}, {FaultKind::Lose, 0x17, 0, 1, 0}},
         253,
         3,
         false},
        {"the alarm query not ready", {{FaultKind::NotReady, 0xCC, 1, 1, 0}}, 252, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto base = pbxsim::Simulator::factoryBase();
        base[94] = 43; // the country code, so that a decode shows
        sim->setBase(0, base);
        sim->clearRequests();
        for (const Fault& f : c.faults) {
            sim->addFault(f);
        }
        ORVEX_DATA read;
        read.SetDay();
        EXPECT_EQ(Conversation().GetBaseConfiguration(&read), c.result);
        EXPECT_EQ(Count(10), c.baseRequests);
        // Only a record that arrived whole was decoded.
        EXPECT_EQ(read.GetNational(), c.decoded ? 43 : 49);
    }
}

TEST_F(Sequences, AnExtensionReadInterruptedByNotReadyFails) {
    FillSimulator();
    sim->addFault({FaultKind::NotReady, 0x16, 3, 1, 0});
    EXPECT_EQ(Conversation().GetExtensionConfiguration(&data), COMMS_NOT_READY);
    for (uchar e = 0; e < 8; ++e) {
        EXPECT_EQ(data.GetBarring(e), e < 3 ? e % 5 : 0) << int(e);
    }
}

TEST_F(Sequences, CtiQueriesSucceedOnlyOnTheirOwnReport) {
    data.SetDay();
    // The day/night query answered "not ready": the selection stays.
    sim->setMode(1);
    sim->addFault({FaultKind::NotReady, 0xCC, 0, 1, 0});
    EXPECT_EQ(Conversation().CheckDayOrNight(&data), COMMS_NOT_READY);
    EXPECT_EQ(data.GetDay(), 1);
    // Only the alarm report comes: it answers another query, so it is passed over and the
    // query waits out its deadline. Each failed query leaves the line out of step, so the next
    // one begins with a status poll.
    ExpectPoll();
    sim->expect({0xCC, 6, 7, 0xFF}, {{0xCC, 8, 5, 0, 0xFF}});
    EXPECT_EQ(Conversation().CheckDayOrNight(&data), COMMS_TIMEOUT);
    EXPECT_EQ(data.GetDay(), 1);
    // A memory query answered with the report of another memory: neither is stored.
    ExpectPoll();
    sim->expect({0xCC, 6, 3, 9, 0xFF}, {{0xCC, 8, 3, 10, 2, 0x47, 0, 0xFF, 0, 0, 0xFF}});
    EXPECT_EQ(Conversation().GetMemory(&data, 9), COMMS_TIMEOUT);
    EXPECT_STREQ(data.GetMemoryDigit(10), "");
    EXPECT_STREQ(data.GetMemoryDigit(9), "");
    // The same report followed by its own: the own one answers.
    ExpectPoll();
    sim->expect({0xCC, 6, 3, 9, 0xFF}, {{0xCC, 8, 3, 10, 2, 0x47, 0, 0xFF, 0, 0, 0xFF},
                                        {0xCC, 8, 3, 9, 2, 0x38, 0, 0xFF, 0, 0, 0xFF}});
    EXPECT_EQ(Conversation().GetMemory(&data, 9), COMMS_OK);
    EXPECT_STREQ(data.GetMemoryDigit(9), "38");
    EXPECT_STREQ(data.GetMemoryDigit(10), "");
    sim->expect({0xCC, 6, 3, 9, 0xFF}, {{0x13}});
    EXPECT_EQ(Conversation().GetMemory(&data, 9), COMMS_NOT_READY);
    // Its own report, even one that changes nothing, answers the query.
    ExpectPoll();
    sim->expect({0xCC, 6, 7, 0xFF}, {{0xCC, 8, 7, 2, 0xFF}});
    EXPECT_EQ(Conversation().CheckDayOrNight(&data), COMMS_OK);
}

TEST_F(Sequences, AnExtensionWriteAnsweredNotReadyThreeTimesFails) {
    // Read literally this answered 0; a write the telephone system refused is no success.
    sim->addFault({FaultKind::NotReady, 0x11, 0, 3, 0});
    EXPECT_EQ(Conversation().SetExtensionConfiguration(&data, 4), COMMS_NOT_READY);
    EXPECT_EQ(Count(7), 3u);
}

TEST_F(Sequences, WritingAllExtensionsStopsAtTheFirstThatFails) {
    sim->addFault({FaultKind::Lose, 0x11, 2, 3, 0});
    data.SetDay();
    data.SetBarring(0, 4);
    data.SetBarring(1, 3);
    data.SetBarring(3, 2);
    EXPECT_EQ(Conversation().SetExtensionConfiguration(&data), COMMS_TIMEOUT);
    const auto reqs = sim->requests();
    ASSERT_GE(reqs.size(), 3u);
    EXPECT_EQ(reqs[0], (Bytes{2, 2, 0}));
    EXPECT_EQ(reqs[1], (Bytes{0xCC, 5, 7, 0, 0xFF}));
    EXPECT_EQ(reqs[2][0], 7);
    EXPECT_EQ(reqs[2][1], 0);
    std::vector<int> written;
    for (const Bytes& r : reqs) {
        if (r[0] == 7) {
            written.push_back(r[1]);
        }
    }
    EXPECT_EQ(written, (std::vector<int>{0, 1, 2, 2, 2}));
    EXPECT_EQ(sim->extension(0, 0)[1], 4);
    EXPECT_EQ(sim->extension(0, 1)[1], 3);
    EXPECT_EQ(sim->extension(0, 3)[1], 0);
}

TEST_F(Sequences, ACounterResetClearsOneCounterAndSendsTheRestAsRead) {
    sim->setCounters({10, 20, 30, 40, 50, 60, 70, 0xFFFF});
    EXPECT_EQ(Conversation().ResetCostInformation(&data, 3), COMMS_OK);
    ASSERT_TRUE(sim->waitForRequests(2, 2000));
    const auto reqs = sim->requests();
    EXPECT_EQ(reqs[0], (Bytes{6}));
    EXPECT_EQ(reqs[1], (Bytes{5, 10, 0, 20, 0, 30, 0, 0, 0, 50, 0, 60, 0, 70, 0, 0xFF, 0xFF}));
    EXPECT_EQ(data.GetBillingUnits(3), 0);
    EXPECT_EQ(data.GetBillingUnits(7), 0xFFFF);
    EXPECT_EQ(Conversation().ResetCostInformation(&data, 8), COMMS_SEND_FAILED);
}

TEST_F(Sequences, ACounterResetWhoseReadFailsSendsNothing) {
    struct Case {
        FaultKind kind;
        uchar counterRead;
    };
    for (const Case c :
         {Case{FaultKind::NotReady, COMMS_NOT_READY}, Case{FaultKind::Lose, COMMS_TIMEOUT}}) {
        sim->clearRequests();
        sim->addFault({c.kind, 0x15, 0, 3, 0});
        data.SetBillingUnits(2, 99);
        EXPECT_EQ(Conversation().ResetCostInformation(&data, 2), COMMS_SEND_FAILED);
        // Three reads, each after a failed one preceded by a status poll; nothing written.
        std::vector<Bytes> reads = sim->requests();
        std::erase(reads, Bytes{2, 2, 0});
        EXPECT_EQ(reads, (std::vector<Bytes>{{6}, {6}, {6}}));
        EXPECT_EQ(data.GetBillingUnits(2), 99);
        sim->addFault({c.kind, 0x15, 0, 3, 0});
        EXPECT_EQ(Conversation().GetCostInformation(&data), c.counterRead);
    }
}

// An acknowledgement in place of the counters brings none: a failed try of the read, and a
// reset whose read got nothing else writes nothing.
TEST_F(Sequences, AnAcknowledgementIsNoAnswerToACounterRead) {
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            ExpectPoll();
        }
        sim->expect({6}, {{0x11}});
    }
    data.SetBillingUnits(1, 5);
    EXPECT_EQ(Conversation().ResetCostInformation(&data, 1), COMMS_SEND_FAILED);
    EXPECT_EQ(data.GetBillingUnits(1), 5);
    EXPECT_EQ(sim->requests().size(), 5u);
    for (int i = 0; i < 3; ++i) {
        ExpectPoll();
        sim->expect({6}, {{0x11}});
    }
    EXPECT_EQ(Conversation().GetCostInformation(&data), COMMS_NOT_READY);
}

// A memory report that loses bytes on the line: the framing takes later bytes in their place
// (a block header as the digit count, say) and the message still ends where the report ended.
// Every loss of one to four bytes from the byte after the memory number on fails the query, or
// its report is confirmed by a second one, and nothing but the telephone system's memory is
// ever stored; the next query, in step, takes the report whole.
struct LostBytes {
    const char* name;
    std::vector<uchar> digits;
    pbxsim::Memory::Attributes flags;
};
// 0xCC 8 3 3 0x10 0x63 0x99 0x76 0x93 0x48 0x49 0x50 0x87 0x42 0xFF 1 0xFF 0xFF: six blocks.
const LostBytes lostBytes[] = {
    {"SixteenDigits", {6, 3, 9, 9, 7, 6, 9, 3, 4, 8, 4, 9, 5, 0, 8, 7}, {0x42, 0xFF, 1, 0xFF}},
    // Losing its count and first digit byte leaves the exact report of three digits.
    {"NineDigits", {0, 3, 0, 1, 2, 3, 4, 5, 6}, {0x81, 0x03, 4, 0}},
};

class LostBytesOfAMemoryReport : public Sequences, public ::testing::WithParamInterface<int> {};

TEST_P(LostBytesOfAMemoryReport, AreNeverTakenForTheMemory) {
    const LostBytes& c = lostBytes[GetParam()];
    pbxsim::Memory mem;
    mem.count = static_cast<uchar>(c.digits.size());
    std::copy(c.digits.begin(), c.digits.end(), mem.digit.begin());
    mem.attr[0] = c.flags;
    sim->setMemory(3, mem);
    std::string text;
    for (uchar d : c.digits) {
        text += static_cast<char>('0' + d);
    }
    const auto holdsTheMemory = [&] {
        bool same = text == data.GetMemoryDigit(3) && data.GetMemoryRinging(3) == c.flags.ring &&
                    data.GetMemoryBarredFlag(3) == (c.flags.barred != 0 ? 1 : 0);
        for (uchar j = 0; j < 8; ++j) {
            same = same && data.GetMemoryAutoFlag(3, j) == ((c.flags.autoCall >> j) & 1) &&
                   data.GetMemorySpeedFlag(3, j) == ((c.flags.mayDial >> j) & 1);
        }
        return same;
    };
    const Bytes before = ImageOf(data);
    const int framed = 4 * ((4 + 1 + (mem.count + 1) / 2 + 4 + 1 + 2) / 3);
    constexpr int afterTheMemoryNumber = 6; // 03 CC 08 03 | 03 03 [count ...
    for (int count = 1; count <= 4; ++count) {
        for (int at = afterTheMemoryNumber; at + count <= framed; ++at) {
            SCOPED_TRACE("lost " + std::to_string(count) + " at " + std::to_string(at));
            sim->addFault({FaultKind::Gap, 0xCC, 0, 1, at, count});
            if (Conversation().GetMemory(&data, 3) == COMMS_OK) {
                EXPECT_TRUE(holdsTheMemory()) << "stored from a damaged report";
            } else {
                EXPECT_EQ(ImageOf(data), before) << "stored from a damaged report";
            }
            ASSERT_EQ(Conversation().GetMemory(&data, 3), COMMS_OK);
            EXPECT_TRUE(holdsTheMemory());
            data = ORVEX_DATA();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Memories, LostBytesOfAMemoryReport,
                         ::testing::Range(0, static_cast<int>(std::size(lostBytes))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(lostBytes[info.param].name);
                         });

TEST_F(Sequences, ALostCtiReportTimesOutWithoutASecondTry) {
    sim->addFault({FaultKind::Lose, 0xCC, 0, 1, 0});
    const DWORD start = GetTickCount();
    EXPECT_EQ(Conversation().CheckDayOrNight(&data), COMMS_TIMEOUT);
    EXPECT_GE(GetTickCount() - start, 1000u);
    EXPECT_EQ(sim->requests(), (std::vector<Bytes>{{0xCC, 6, 7, 0xFF}}));
}

TEST_F(Sequences, TheConfigurationGoesToTheTelephoneSystemAndComesBack) {
    data.SetNight();
    data.SetStandardType(1);
    data.SetProtocolType(1);
    data.SetMSNNumber("4711", 2);
    data.SetDDINumber("0301234");
    data.SetTfeType(2);
    for (uchar j = 0; j < 8; ++j) {
        data.ClearKey(0, j);
    }
    data.SetKey(0, 5);
    data.SetRedirectType(1, 2);
    data.SetRedirectNumber(1, "27");
    data.SetBarring(6, 2);
    data.SetMemoryDigit(7, "0815*#");
    data.SetMemoryRinging(7, 2);
    auto& w = Conversation();
    EXPECT_EQ(w.SetBaseConfiguration(&data), COMMS_OK);
    EXPECT_EQ(w.SetExtensionConfiguration(&data), COMMS_OK);
    EXPECT_EQ(w.SetMemory(&data, 7), COMMS_OK);
    EXPECT_EQ(w.OrvexSaveConfiguration(), COMMS_OK);
    EXPECT_EQ(sim->mode(), 1);
    EXPECT_EQ(sim->alarmTarget(), 6);
    // Exactly one status poll for the whole write.
    EXPECT_EQ(Count(2), 1u);

    ORVEX_DATA back;
    auto& r = Conversation();
    EXPECT_EQ(r.CheckDayOrNight(&back), COMMS_OK);
    EXPECT_EQ(back.GetDay(), 0);
    EXPECT_EQ(r.GetBaseConfiguration(&back), COMMS_OK);
    EXPECT_EQ(r.GetExtensionConfiguration(&back), COMMS_OK);
    EXPECT_EQ(r.GetMemory(&back, 7), COMMS_OK);
    EXPECT_STREQ(back.GetMSNNumber(2), "4711");
    EXPECT_STREQ(back.GetDDINumber(), "0301234");
    EXPECT_EQ(back.GetTfeType(), 2);
    EXPECT_EQ(back.GetKey(0, 5), 1);
    EXPECT_EQ(back.GetRedirectType(1), 2);
    EXPECT_STREQ(back.GetRedirectNumber(1), "27");
    EXPECT_EQ(back.GetBarring(6), 2);
    EXPECT_STREQ(back.GetMemoryDigit(7), "0815*#");
    EXPECT_EQ(back.GetMemoryRinging(7), 2);
}

TEST_F(Sequences, TheEepromWaitTakesAnEarlyConfirmation) {
    sim->setSaveDelay(200);
    EXPECT_EQ(Conversation().OrvexSaveConfiguration(), COMMS_OK);
    comms.reset();
    ORVEX_COMMS wait(serial.get(), 1);
    const DWORD start = GetTickCount();
    EXPECT_EQ(wait.CheckForEEPROMReady(), 1);
    EXPECT_LT(GetTickCount() - start, 6000u);
    EXPECT_EQ(sim->saves(), 1);
    UI_WINDOW_OBJECT::windowManager->Subtract(&wait);
}

// A telephone system that refuses the save says "not ready" and will never confirm it: the wait
// ends at once, well before the pause after its first attempt would.
TEST_F(Sequences, TheEepromWaitEndsAtOnceOnARefusedSave) {
    sim->refuse({12});
    EXPECT_EQ(Conversation().OrvexSaveConfiguration(), COMMS_OK);
    comms.reset();
    ORVEX_COMMS wait(serial.get(), 1);
    const DWORD start = GetTickCount();
    EXPECT_EQ(wait.CheckForEEPROMReady(), 0);
    EXPECT_LT(GetTickCount() - start, 6000u);
    EXPECT_EQ(sim->saves(), 0);
    UI_WINDOW_OBJECT::windowManager->Subtract(&wait);
}

TEST_F(Sequences, TheEepromWaitTakesALateConfirmation) {
    sim->setSaveDelay(20000);
    EXPECT_EQ(Conversation().OrvexSaveConfiguration(), COMMS_OK);
    comms.reset();
    ORVEX_COMMS wait(serial.get(), 1);
    const DWORD start = GetTickCount();
    EXPECT_EQ(wait.CheckForEEPROMReady(), 1);
    EXPECT_GE(GetTickCount() - start, 19000u);
    UI_WINDOW_OBJECT::windowManager->Subtract(&wait);
}

TEST_F(Sequences, ResetAndSaveNeedNoAnswer) {
    EXPECT_EQ(Conversation().ResetOrvex(), COMMS_OK);
    ASSERT_TRUE(sim->waitForRequests(1, 2000));
    EXPECT_EQ(sim->requests(), (std::vector<Bytes>{{11}}));
    EXPECT_EQ(sim->resets(), 1);
}

TEST_F(Sequences, APortThatDidNotOpenFailsEverySend) {
    setenv("PBXDESK_COM3", "/nonexistent/line", 1);
    SERIAL absent(3, rate9600, 8, parityNone, stopOne);
    unsetenv("PBXDESK_COM3");
    EXPECT_EQ(absent.validPort, 0);
    uchar b = 0;
    EXPECT_EQ(absent.TxByte(1), 0);
    EXPECT_EQ(absent.RxByte(&b), 0);
    EXPECT_EQ(absent.SetRate(rate9600), 0);
    ORVEX_COMMS c(&absent, 0);
    EXPECT_EQ(c.GetBaseConfiguration(&data), COMMS_SEND_FAILED);
    EXPECT_EQ(c.GetCostInformation(&data), COMMS_SEND_FAILED);
    EXPECT_EQ(c.CheckDayOrNight(&data), COMMS_SEND_FAILED);
    EXPECT_EQ(c.ResetOrvex(), COMMS_SEND_FAILED);
}

TEST_F(Sequences, AHangUpInTheMiddleOfAReadEndsItAndIsShownOnce) {
    ErrorRecorder errors;
    UI_WINDOW_OBJECT::errorSystem = &errors;
    // The line drops when the base record is asked for, after the mode was set.
    sim->addFault({FaultKind::HangUp, 0x17, 0, 1, 0});
    data.SetNight();
    const Bytes before = ImageOf(data);
    auto& c = Conversation();
    EXPECT_EQ(c.GetBaseConfiguration(&data), COMMS_SEND_FAILED);
    EXPECT_EQ(ImageOf(data), before);
    // The program goes on: further transfers fail at once and say nothing more.
    EXPECT_EQ(c.GetCostInformation(&data), COMMS_SEND_FAILED);
    EXPECT_EQ(Conversation().GetBaseConfiguration(&data), COMMS_SEND_FAILED);
    EXPECT_EQ(errors.shown.size(), 1u);
    UI_WINDOW_OBJECT::errorSystem = nullptr;
}

} // namespace
