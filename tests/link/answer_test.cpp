// Which reply answers which request. A reply carries nothing that ties it to its request, so a
// reply that comes late can land while another request waits; its kind shows when it plainly
// belongs elsewhere, and then it is passed over. A refused write never ends in success: the
// refusal of the base record, which awaits no answer, included.
#include "link_support.h"

#include <functional>
#include <string>

namespace {

using pbxsim::Fault;
using pbxsim::FaultKind;

// Wire codes, restated: requests 2 status, 6 counter read, 7 extension write, 8 extension
// read, 9 base write, 10 base read, 12 save; CTI frames CC <function> <item> ...: function 5
// set, 6 query, 8 report; items 3 memory, 5 alarm, 7 day/night, 9 memory write.
struct Message {
    const char* name;
    Bytes bytes;
};
const Message messages[] = {
    {"ack", {0x11}},
    {"ready", {0x12}},
    {"not ready", {0x13}},
    {"nop", {0x14}},
    {"counters", {0x15, 1, 0}},
    {"extension", {0x16, 0, 1}},
    {"base", {0x17, 0, 1}},
    {"done", {0x18}},
    {"saved", {0x19}},
    {"night report", {0xCC, 8, 7, 1, 0xFF}},
    {"day report", {0xCC, 8, 7, 0, 0xFF}},
    {"alarm report 3", {0xCC, 8, 5, 3, 0xFF}},
    {"memory 9 report", {0xCC, 8, 3, 9, 2, 0x21, 0, 0xFF, 0, 0, 0xFF}},
    {"memory 10 report", {0xCC, 8, 3, 10, 2, 0x21, 0, 0xFF, 0, 0, 0xFF}},
    {"memory 9 written", {0xCC, 8, 9, 9, 0xFF}},
    {"a CTI set", {0xCC, 5, 7, 1, 0xFF}},
    {"unknown", {0x42}},
};

TEST(Answers, EachRequestPassesOverWhatPlainlyAnswersAnother) {
    // One letter per message above: "a" left to the request, "s" passed over.
    struct Row {
        const char* request;
        uchar code;
        uchar item;
        int which;
        const char* expected;
    };
    const Row rows[] = {
        {"status poll", 2, 0, -1, "saassssssssssssss"},
        {"base read", 10, 0, -1, "asaassaasssssssaa"},
        {"extension read", 8, 0, -1, "asaasasasssssssaa"},
        {"extension write", 7, 0, -1, "asaasssasssssssaa"},
        {"counter read", 6, 0, -1, "asaaassasssssssaa"},
        {"day/night query", 0xCC, 7, -1, "asaasssasaassssaa"},
        {"day/night set to night", 0xCC, 7, 1, "asaasssasasssssaa"},
        {"alarm query", 0xCC, 5, -1, "asaasssasssasssaa"},
        {"alarm set to 3", 0xCC, 5, 3, "asaasssasssasssaa"},
        {"memory 9 query", 0xCC, 3, 9, "asaasssassssassaa"},
        {"memory 9 write", 0xCC, 9, 9, "asaasssassssssaaa"},
        {"EEPROM wait", 12, 0, -1, "asaasssaassssssaa"},
    };
    for (const Row& row : rows) {
        std::string got;
        for (const Message& m : messages) {
            got += ORVEX_COMMS_PROBE::AnswersAnother(row.code, row.item, row.which, m.bytes) ? 's'
                                                                                             : 'a';
        }
        EXPECT_EQ(got, row.expected) << row.request;
    }
}

class LateReplies : public SimLine {
protected:
    // The telephone system's state differs from what the program writes everywhere a write
    // shows: day mode, extension 21 barred at level 2, memory 9 "77", alarm target 0.
    void Prepare() {
        sim->setMode(0);
        auto r = pbxsim::Simulator::factoryExtension(0);
        r[1] = 2;
        sim->setExtension(1, 0, r);
        sim->setExtension(0, 0, r);
        pbxsim::Memory m;
        m.count = 2;
        m.digit = {7, 7};
        sim->setMemory(9, m);
        sim->setAlarmTarget(0);
        data.SetNight();
        data.SetNational(44);
        data.SetBarring(0, 4);
        data.SetMemoryDigit(9, "123");
        data.SetTfeType(2);
        for (uchar j = 0; j < 8; ++j) {
            data.ClearKey(0, j);
        }
        data.SetKey(0, 2); // the alarm target 3
    }
    // A new line to a new telephone system, and a new image, for one case of a table.
    void Fresh() {
        TearDown();
        SetUp();
        data = ORVEX_DATA();
        Prepare();
    }
    // What the telephone system holds of what each write sends.
    bool HoldsTheNightBase() { return sim->base(1)[94] == 44; }
};

// The READY of a status poll held back until a later request arrives, and sent just before
// that request's answer, which is "not ready": wherever it lands, the write does not end in
// success while the telephone system holds other data.
TEST_F(LateReplies, ALateReadyNeverAnswersARefusedWrite) {
    struct Case {
        const char* name;
        Bytes refused; // the request refused ("not ready"), by its first bytes
        int count;     // how often
        int landsAt;   // requests after the first poll until the READY comes
        std::function<uchar(ORVEX_COMMS&, ORVEX_DATA&)> run;
        uchar result;
        std::function<bool(pbxsim::Simulator&)> holdsWhatWasSent;
    };
    const auto base = [](ORVEX_COMMS& c, ORVEX_DATA& d) { return c.SetBaseConfiguration(&d); };
    const Case cases[] = {
        // requests: poll (held), poll, day/night set, base record, alarm set
        {"day/night set",
         {0xCC, 5, 7},
         1,
         2,
         base,
         252,
         [](pbxsim::Simulator& s) { return s.mode() == 1; }},
        {"alarm set",
         {0xCC, 5, 5},
         1,
         4,
         base,
         252,
         [](pbxsim::Simulator& s) { return s.alarmTarget() == 3; }},
        {"base record",
         {9},
         1,
         3,
         base,
         252,
         [](pbxsim::Simulator& s) { return s.base(1)[94] == 44; }},
        // requests: poll (held), poll, day/night set, record of 21; its retry is taken
        {"extension record",
         {7},
         1,
         3,
         [](ORVEX_COMMS& c, ORVEX_DATA& d) {
             ORVEX_COMMS_PROBE{c}.Use(&d);
             ORVEX_COMMS_PROBE{c}.Poll();
             return c.SetExtensionConfiguration(&d, 0);
         },
         0,
         [](pbxsim::Simulator& s) { return s.extension(1, 0)[1] == 4; }},
        // requests: poll (held), poll, memory write
        {"memory write",
         {0xCC, 5, 9},
         1,
         2,
         [](ORVEX_COMMS& c, ORVEX_DATA& d) {
             ORVEX_COMMS_PROBE{c}.Poll();
             return c.SetMemory(&d, 9);
         },
         252,
         [](pbxsim::Simulator& s) { return s.memory(9).count == 3; }},
        // requests: poll (held), poll, counter read (refused three times): nothing written
        {"counter reset",
         {6},
         3,
         2,
         [](ORVEX_COMMS& c, ORVEX_DATA& d) {
             ORVEX_COMMS_PROBE{c}.Poll();
             return c.ResetCostInformation(&d, 2);
         },
         255,
         [](pbxsim::Simulator& s) { return s.counters()[2] == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        sim->setCounters({1, 2, 3, 4, 5, 6, 7, 8});
        sim->addFault({FaultKind::HeldBefore, 0x12, 0, 1, c.landsAt});
        sim->refuse(c.refused, 0, c.count);
        auto& conversation = Conversation();
        ORVEX_COMMS_PROBE{conversation}.Use(&data);
        const uchar result = c.run(conversation, data);
        EXPECT_EQ(result, c.result);
        // Success only where the telephone system holds what was sent.
        EXPECT_EQ(c.holdsWhatWasSent(*sim), result == COMMS_OK);
    }
}

// A telephone system that refuses the base record says "not ready" and keeps its old record.
// Whether the refusal waits on the line when the alarm set goes out or arrives while the alarm
// set waits for its answer, the write is a failed try. (A refusal that came after the alarm
// set's answer would go unseen: nothing waits for an answer to the base record on its own.)
TEST_F(LateReplies, ARefusedBaseRecordFailsTheBaseWrite) {
    struct Case {
        const char* name;
        std::vector<Fault> faults;
    };
    const Case cases[] = {
        {"at once", {}},
        {"across the alarm set", {{FaultKind::HeldBefore, 0x13, 0, 1, 1}}},
        // Its header is dropped before the alarm set goes out, its code byte and padding come
        // while the alarm set waits: the rest of a dropped message is dropped too, and still
        // seen as the refusal it is.
        {"cut by the drop before the alarm set", {{FaultKind::Split, 0x13, 0, 1, 1}}},
        {"cut after its code byte", {{FaultKind::Split, 0x13, 0, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        for (const Fault& f : c.faults) {
            sim->addFault(f);
        }
        sim->refuse({9});
        EXPECT_EQ(Conversation().SetBaseConfiguration(&data), COMMS_NOT_READY);
        EXPECT_FALSE(HoldsTheNightBase());
    }
    // Taken, it is a success, and nothing waited for an answer to it.
    Fresh();
    EXPECT_EQ(Conversation().SetBaseConfiguration(&data), COMMS_OK);
    EXPECT_TRUE(HoldsTheNightBase());
}

} // namespace
