// The records and digit packings against bytes written out by hand, and what a reply does to
// the configuration image.
#include "link_support.h"

#include <cstring>

namespace {

// Every test gets a new ORVEX_COMMS and has its probe aimed at the fixture's data. A test that
// decodes into another ORVEX_DATA must call Use again, and should point it back at data when it is
// done.
class Records : public ::testing::Test {
protected:
    void SetUp() override {
        LinkTestEnvironment();
        // There is no serial port. These tests reach the record code only through the probe, so
        // nothing goes over a line.
        comms = std::make_unique<ORVEX_COMMS>(nullptr, 0);
        probe().Use(&data);
    }
    // A new wrapper is returned on each call, yet the Use made in SetUp still holds for later
    // calls. The selected configuration is therefore kept in the comms object, not in the probe.
    ORVEX_COMMS_PROBE probe() { return ORVEX_COMMS_PROBE{*comms}; }
    static Bytes Zeros(size_t n) { return Bytes(n, 0); }

    std::unique_ptr<ORVEX_COMMS> comms;
    ORVEX_DATA data;
};

// Encode packs two digits per byte with the first digit in the low nibble. Unused nibbles become
// 0xF, and length counts digits, so the result is length/2 bytes. For "0815" at length 10, 0 and 8
// give 0x80, 1 and 5 give 0x51, and three 0xFF bytes follow. '*' and '#' pack as 0xA and 0xB.
TEST_F(Records, NumbersPackFirstDigitInTheLowNibble) {
    struct Case {
        const char* text;
        uchar length;
        Bytes packed;
        const char* decoded;
    };
    // The twelve-digit case shows that text longer than length is cut to length digits. The empty
    // case shows that nothing packs as all 0xFF.
    const Case cases[] = {
        {"0815", 10, {0x80, 0x51, 0xFF, 0xFF, 0xFF}, "0815"},
        {"12*#", 4, {0x21, 0xBA}, "12:;"},
        {"", 4, {0xFF, 0xFF}, ""},
        {"123456789012", 10, {0x21, 0x43, 0x65, 0x87, 0x09}, "1234567890"},
        {"5", 4, {0xF5, 0xFF}, "5"},
        {"98765432109876543210",
         20,
         {0x89, 0x67, 0x45, 0x23, 0x01, 0x89, 0x67, 0x45, 0x23, 0x01},
         "98765432109876543210"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probe().Encode(c.text, c.length), c.packed) << c.text;
        // Decode turns the codes 10 and 11 into '0'+10 and '0'+11, so "12*#" comes back as "12:;".
        EXPECT_EQ(probe().Decode(c.packed, c.length), c.decoded) << c.text;
    }
    // ":" and ";" are the stored codes 10 and 11: a PIN read back keeps its * and #.
    ASSERT_EQ(data.SetPin(0, probe().Decode({0x21, 0xBA}, 4).c_str()), 0);
    // Packing the PIN stored from ":;" must give the original bytes again, so Encode also takes
    // ':' and ';' as the codes 10 and 11.
    EXPECT_EQ(probe().Encode(data.GetPin(0), 4), (Bytes{0x21, 0xBA}));
}

// A memory record is laid out as a digit count, the digits with the first in the high nibble and
// 0xF padding, an automatic-call bit byte, a may-dial bit byte, the ringing value, and a barred
// byte of 0xFF or 0x00. In memory 1, "301" packs as 0x30 0x1F. The automatic flag on bit 1 gives
// 0x02, and all eight speed flags give 0xFF.
TEST_F(Records, MemoryRecordsPackFirstDigitInTheHighNibble) {
    ASSERT_EQ(data.SetMemoryDigit(1, "301"), 0);
    for (uchar j = 0; j < 8; ++j) {
        data.ClearMemoryAutoFlag(1, j);
        data.SetMemorySpeedFlag(1, j);
    }
    data.SetMemoryAutoFlag(1, 1);
    data.SetMemoryRinging(1, 0);
    data.ClearMemoryBarredFlag(1);
    EXPECT_EQ(probe().EncodeMemory(1), (Bytes{3, 0x30, 0x1F, 0x02, 0xFF, 0x00, 0x00}));

    // Memory 2 packs "0815" as 0x08 0x15. The speed flag on bit 7 gives 0x80, ringing is 4, and
    // barred gives 0xFF.
    ASSERT_EQ(data.SetMemoryDigit(2, "0815"), 0);
    for (uchar j = 0; j < 8; ++j) {
        data.ClearMemoryAutoFlag(2, j);
        data.ClearMemorySpeedFlag(2, j);
    }
    data.SetMemorySpeedFlag(2, 7);
    data.SetMemoryRinging(2, 4);
    data.SetMemoryBarredFlag(2);
    // An even count sends one byte more: the 0xFF after the barred byte.
    EXPECT_EQ(probe().EncodeMemory(2), (Bytes{4, 0x08, 0x15, 0x00, 0x80, 0x04, 0xFF, 0xFF}));

    // With no digits there are no digit bytes, so the record is the count plus four flag bytes:
    // ringing sits at index 3 and barred at index 4.
    ASSERT_EQ(data.SetMemoryDigit(3, ""), 0);
    data.SetMemoryRinging(3, 3);
    data.ClearMemoryBarredFlag(3);
    const Bytes empty = probe().EncodeMemory(3);
    ASSERT_EQ(empty.size(), 5u);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(empty[3], 3);
    EXPECT_EQ(empty[4], 0);
}

// DecodeMemory returns the digits and stores the flags into the numbered memory of the selected
// data. Here 0x03 gives automatic flags 0 and 1, 0x81 gives speed flags 0 and 7, and 0x00 clears
// barred. The trailing 0x12 0x34 are never read.
TEST_F(Records, AMemoryRecordDecodesNoMoreDigitsThanItCounts) {
    // "0815" read back stays "0815", however the bytes after the record look.
    EXPECT_EQ(probe().DecodeMemory({4, 0x08, 0x15, 0x03, 0x81, 0x02, 0x00, 0x12, 0x34}, 5), "0815");
    EXPECT_EQ(data.GetMemoryAutoFlag(5, 0), 1);
    EXPECT_EQ(data.GetMemoryAutoFlag(5, 1), 1);
    EXPECT_EQ(data.GetMemoryAutoFlag(5, 2), 0);
    EXPECT_EQ(data.GetMemorySpeedFlag(5, 7), 1);
    EXPECT_EQ(data.GetMemorySpeedFlag(5, 1), 0);
    EXPECT_EQ(data.GetMemoryRinging(5), 2);
    EXPECT_EQ(data.GetMemoryBarredFlag(5), 0);
    // A barred byte of 0xFF reads back as the flag 1.
    EXPECT_EQ(probe().DecodeMemory({3, 0x30, 0x1F, 0, 0, 0, 0xFF}, 6), "301");
    EXPECT_EQ(data.GetMemoryBarredFlag(6), 1);
    EXPECT_EQ(probe().DecodeMemory({0, 0, 0, 0, 0}, 7), "");
    // A count beyond 20 from the line gives at most 20 digits, terminated.
    Bytes wild(200, 0x12);
    wild[0] = 0xFF;
    EXPECT_EQ(probe().DecodeMemory(wild, 8), "12121212121212121212");
    // A memory number beyond 60 changes nothing and breaks nothing.
    EXPECT_EQ(probe().DecodeMemory({1, 0x5F, 0xFF, 0xFF, 4, 0xFF}, 61), "5");
}

// BuildBase writes 116 bytes from the selected configuration. Byte 0 holds the inverted standard
// type, byte 2 the protocol, and byte 5 the bell target. Byte 6+5n holds MSN n, packed like
// Encode. Bytes 59 and 60 are operator extensions, 61 the DDI length and 62 on the DDI text. Bytes
// 83+n and 101+n hold ring order and rhythm, and 94-95 the national code, low byte first.
TEST_F(Records, TheBaseRecordIsBuiltFromTheSelectedConfiguration) {
    data.SetDay();
    data.SetStandardType(1);
    data.SetProtocolType(1);
    data.SetTfeType(0);
    for (uchar k = 0; k < 4; ++k) {
        for (uchar j = 0; j < 8; ++j) {
            data.ClearKey(k, j);
        }
    }
    // Key j of row 0 stands for extension 21+j.
    data.SetKey(0, 1); // 22
    data.SetKey(0, 4); // 25
    data.SetMohType(2);
    for (uchar j = 0; j < 8; ++j) {
        data.ClearMoh(j);
        data.ClearOperatorKey(j);
    }
    data.SetOperatorKey(0);
    data.SetOperatorKey(2);
    data.SetOperatorKey(3);
    ASSERT_EQ(data.SetDDINumber("012345678901"), 0);
    ASSERT_EQ(data.SetMSNNumber("0815", 1), 0);
    data.SetMSNOrder(1, 0);
    data.SetMSNOrder(1, 7);
    for (uchar s = 0; s < 5; ++s) {
        data.ClearMSNSound(1, s);
    }
    data.SetMSNSound(1, 3);
    data.SetNational(0x1234);

    const Bytes r = probe().BuildBase();
    // SetStandardType(1) goes out as 0.
    EXPECT_EQ(r[0], 0);  // point-to-multipoint
    EXPECT_EQ(r[1], 8);  // extensions
    EXPECT_EQ(r[2], 1);  // EDSS1
    EXPECT_EQ(r[5], 25); // the highest extension on key 0 rings the bell
    EXPECT_EQ(Bytes(r.begin() + 11, r.begin() + 16), (Bytes{0x80, 0x51, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(r[56], 0); // external music without a source: none at all
    EXPECT_EQ(r[93], 0);
    EXPECT_EQ(r[59], 21); // only the first two operator extensions go out
    EXPECT_EQ(r[60], 23);
    // The count of characters in "012345678901", followed by the ASCII text and a 0 terminator at
    // byte 74.
    EXPECT_EQ(r[61], 12);
    EXPECT_EQ(std::string(r.begin() + 62, r.begin() + 74), "012345678901");
    EXPECT_EQ(r[74], 0);
    // MSN 1's order bits 0 and 7 give 0x81.
    EXPECT_EQ(r[83 + 1], 0x81);
    EXPECT_EQ(r[94], 0x34);
    EXPECT_EQ(r[95], 0x12);
    EXPECT_EQ(Bytes(r.begin() + 96, r.begin() + 100), Zeros(4));
    // The rhythm byte holds the index of the one sound that is set, here 3.
    EXPECT_EQ(r[101 + 1], 3);
    // Bytes the build does not set go out as 0.
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(r[4], 0);
    EXPECT_EQ(Bytes(r.begin() + 111, r.end()), Zeros(5));

    // No extension on key 0: no bell target. Door intercom: keys as bits.
    data.ClearKey(0, 1);
    data.ClearKey(0, 4);
    // With no key on row 0 there is no extension to ring, so byte 5 is 0.
    EXPECT_EQ(probe().BuildBase()[5], 0);
    // With TfeType 1, byte 5 stays 0. Bytes 96-99 hold one bit mask per key row, so key (0,0)
    // gives 0x01 and key (3,7) gives 0x80 in the fourth byte.
    data.SetTfeType(1);
    data.SetKey(0, 0);
    data.SetKey(3, 7);
    const Bytes intercom = probe().BuildBase();
    EXPECT_EQ(intercom[5], 0);
    EXPECT_EQ(Bytes(intercom.begin() + 96, intercom.begin() + 100), (Bytes{0x01, 0, 0, 0x80}));
    // Music sources: the highest wins; internal music is a flag of its own.
    data.SetMoh(1);
    data.SetMoh(5);
    // Sources 1 and 5 are both set; the highest, 5, goes out plus one as 6.
    EXPECT_EQ(probe().BuildBase()[93], 6);
    data.SetMohType(1);
    // MohType 1 sets the internal-music flag in byte 56.
    EXPECT_EQ(probe().BuildBase()[56], 1);
    // A direct-dial-in number of 20 characters fills the area without a terminator.
    ASSERT_EQ(data.SetDDINumber("98765432109876543210"), 0);
    const Bytes full = probe().BuildBase();
    // Byte 61 counts all 20 characters, and the text fills bytes 62 to 81, leaving no room for a
    // 0.
    EXPECT_EQ(full[61], 20);
    EXPECT_EQ(std::string(full.begin() + 62, full.begin() + 82), "98765432109876543210");
}

// With night selected the record comes from the night configuration, except the door-unit
// type and the music on hold, which exist once, in the day configuration.
TEST_F(Records, TheNightBaseRecordTakesTheDayOnlyFieldsFromTheDay) {
    // Each case sets the night's standard and protocol. It also gives the expected group byte at
    // 83+3 and the expected rhythm byte at 101+3. For 1TR6 point-to-multipoint, EAZ order 4 gives
    // 0x10 and sound 2 gives 2. Point-to-point sends 0 for both.
    struct Case {
        const char* name;
        uchar protocol; // 0 1TR6, 1 EDSS1
        uchar standard; // 1 point-to-multipoint, 0 point-to-point
        uchar group3;   // expected eaz_gruppe[3]
        uchar ring3;    // expected msn_ring[3]
    };
    const Case cases[] = {
        {"1TR6 point-to-multipoint", 0, 1, 0x10, 2},
        {"1TR6 point-to-point", 0, 0, 0, 0},
        {"EDSS1 point-to-point", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh configuration per case keeps the cases apart. The fixture's data is left
        // untouched.
        ORVEX_DATA d;
        probe().Use(&d);
        // Every per-mode field differs between day and night; the day-only fields are set
        // while day is selected and away from their factory values.
        const auto fill = [&d](uchar standard, uchar protocol, const char* msn, uchar op,
                               const char* ddi, uchar key, uchar order, uchar sound) {
            d.SetStandardType(standard);
            d.SetProtocolType(protocol);
            ASSERT_EQ(d.SetMSNNumber(msn, 0), 0);
            for (uchar j = 0; j < 8; ++j) {
                d.ClearOperatorKey(j);
                d.ClearKey(0, j);
                d.ClearEAZOrder(3, j);
                d.ClearMSNOrder(3, j);
            }
            d.SetOperatorKey(op);
            d.SetKey(0, key);
            ASSERT_EQ(d.SetDDINumber(ddi), 0);
            for (uchar s = 0; s < 5; ++s) {
                d.ClearEAZSound(3, s);
                d.ClearMSNSound(3, s);
            }
            d.SetEAZOrder(3, order);
            d.SetEAZSound(3, sound);
            // The MSN order and sound are mirrored from the EAZ values, so the two tables hold
            // different bits for entry 3.
            d.SetMSNOrder(3, static_cast<uchar>(7 - order));
            d.SetMSNSound(3, static_cast<uchar>(4 - sound));
        };
        d.SetDay();
        fill(1, 1, "111", 7, "999999", 6, 6, 4);
        d.SetTfeType(0); // bell
        d.SetMohType(2); // external, from extension 26
        for (uchar j = 0; j < 8; ++j) {
            d.ClearMoh(j);
        }
        d.SetMoh(5);
        d.SetNight();
        fill(c.standard, c.protocol, "222", 1, "0301", 2, 4, 2);

        const Bytes r = probe().BuildBase();
        // The night's standard goes out inverted, as in the day record.
        EXPECT_EQ(r[0], c.standard == 1 ? 0 : 1);
        EXPECT_EQ(r[2], c.protocol);
        // The night's key 2 gives extension 23, and it is used because the day's door-unit type is
        // the bell.
        EXPECT_EQ(r[5], 23); // a bell (day) on the night's key 0 extension
        // The night's MSN 0, "222", packs as 0x22 0xF2 with 0xFF after it.
        EXPECT_EQ(Bytes(r.begin() + 6, r.begin() + 11), (Bytes{0x22, 0xF2, 0xFF, 0xFF, 0xFF}));
        EXPECT_EQ(r[56], 0);
        // The day's source 5, plus one.
        EXPECT_EQ(r[93], 6); // the day's external music source
        EXPECT_EQ(r[59], 22);
        EXPECT_EQ(r[60], 0);
        EXPECT_EQ(r[61], 4);
        EXPECT_EQ(std::string(r.begin() + 62, r.begin() + 67), std::string("0301\0", 5));
        EXPECT_EQ(r[83 + 3], c.group3);
        EXPECT_EQ(r[101 + 3], c.ring3);
    }
}

// DecodeBase writes into the selected configuration, here day. Byte 0 = 0 reads as standard 1, and
// bytes 3 and 4 form the version " 3.07". Byte 5 = 23 means a bell on key (0,2). A source byte of
// 3 means source 2 with music type 2. The DDI count 4 takes "4711" from "4711999". Order 0x05 sets
// EAZ order bits 0 and 2, and 49 in byte 94 is the national code.
TEST_F(Records, AReceivedBaseRecordDecodesIntoTheSelectedConfiguration) {
    Bytes r(116, 0);
    r[0] = 0;
    r[2] = 0; // 1TR6
    r[3] = 3;
    r[4] = 7;
    r[5] = 23;
    std::fill(r.begin() + 6, r.begin() + 56, 0xFF);
    r[6 + 5 * 4] = 0x21; // EAZ/MSN 4: "12"
    r[93] = 3;
    r[59] = 22;
    // 99 names no extension, so it adds no operator key.
    r[60] = 99; // no extension
    r[61] = 4;
    std::memcpy(r.data() + 62, "4711999", 7);
    r[83 + 4] = 0x05;
    r[94] = 49;
    r[101 + 4] = 3;
    data.SetDay();
    // All five sounds and operator key 5 are set in advance, so the checks below show that the
    // decode cleared them.
    for (uchar s = 0; s < 5; ++s) {
        data.SetEAZSound(4, s);
    }
    data.SetOperatorKey(5);
    probe().DecodeBase(r);
    EXPECT_EQ(data.GetStandardType(), 1);
    EXPECT_EQ(data.GetProtocolType(), 0);
    EXPECT_STREQ(data.GetVersion(), " 3.07");
    EXPECT_EQ(data.GetTfeType(), 0);
    for (uchar k = 0; k < 4; ++k) {
        for (uchar j = 0; j < 8; ++j) {
            EXPECT_EQ(data.GetKey(k, j), k == 0 && j == 2 ? 1 : 0);
        }
    }
    EXPECT_STREQ(data.GetMSNNumber(4), "12");
    EXPECT_EQ(data.GetMohType(), 2);
    for (uchar j = 0; j < 8; ++j) {
        EXPECT_EQ(data.GetMoh(j), j == 2 ? 1 : 0);
        EXPECT_EQ(data.GetOperatorKey(j), j == 1 ? 1 : 0);
        EXPECT_EQ(data.GetEAZOrder(4, j), j == 0 || j == 2 ? 1 : 0);
    }
    EXPECT_STREQ(data.GetDDINumber(), "4711");
    EXPECT_EQ(data.GetNational(), 49);
    for (uchar s = 0; s < 5; ++s) {
        EXPECT_EQ(data.GetEAZSound(4, s), s == 3 ? 1 : 0);
    }

    // No bell target: door intercom with the keys of the record. Internal music wins.
    r[5] = 0;
    r[96] = 0x03;
    r[56] = 1;
    probe().DecodeBase(r);
    EXPECT_EQ(data.GetTfeType(), 1);
    EXPECT_EQ(data.GetKey(0, 0), 1);
    EXPECT_EQ(data.GetKey(0, 1), 1);
    EXPECT_EQ(data.GetKey(0, 2), 0);
    EXPECT_EQ(data.GetMohType(), 1);

    // Point-to-point leaves ring assignments and rhythms alone.
    r[0] = 1;
    r[83 + 4] = 0xFF;
    r[101 + 4] = 0;
    probe().DecodeBase(r);
    EXPECT_EQ(data.GetStandardType(), 0);
    data.SetStandardType(1);
    EXPECT_EQ(data.GetEAZOrder(4, 1), 0);
    EXPECT_EQ(data.GetEAZSound(4, 3), 1);

    // A character count beyond the 20 the record holds reads 20 characters, no more.
    r[61] = 200;
    std::memcpy(r.data() + 62, "11112222333344445555", 20);
    r[82] = '6';
    probe().DecodeBase(r);
    EXPECT_STREQ(data.GetDDINumber(), "11112222333344445555");
}

// BuildExtension makes 26 bytes: the extension index, barring, service as sent on the line, and
// the PIN in bytes 5-6, packed low nibble first like Encode. Bytes 7 to 16 are skipped here; the
// forwarding cases below check them.
TEST_F(Records, ExtensionRecordsCarryForwardingServicePinAndCallWaiting) {
    data.SetDay();
    data.SetRedirectType(2, 1);
    data.SetRedirectNumber(2, "23");
    data.SetService(2, 0);
    data.SetBarring(2, 3);
    data.SetPin(2, "1234");
    data.SetSpa(2, 1);
    data.SetMeterPulsing(2);
    data.SetAlwaysCW(2);
    for (uchar j = 0; j < 8; ++j) {
        data.ClearInternalCW(2, j);
    }
    for (uchar i = 0; i < 10; ++i) {
        data.ClearExternalCW(2, i);
    }
    data.SetInternalCW(2, 0);
    data.SetExternalCW(2, 9);
    data.SetExternalCW(2, 0);
    const Bytes r = probe().BuildExtension(2);
    const Bytes expected = {2, 3, 5, 23, 1, 0x21, 0x43, 0,    0,    0, 0, 0, 0,
                            0, 0, 0, 0,  1, 0x05, 0,    0x01, 0x02, 0, 0, 0, 0};
    ASSERT_EQ(r.size(), 26u);
    for (size_t i = 0; i < r.size(); ++i) {
        if (i < 7 || i > 16) {
            EXPECT_EQ(r[i], expected[i]) << "byte " << i;
        }
    }

    struct Forward {
        uchar type;
        const char* text;
        uchar at3, at23, at24, at25;
        Bytes external;
    };
    // In each case the forwarding fixes byte 3 and bytes 23 to 25. An external number is packed
    // into bytes 7 to 16 low nibble first and padded with 0xFF: "29" gives 0x92. With no
    // forwarding the area is all 0.
    const Forward cases[] = {
        {2, "25", 0, 5, 0, 0, {}},
        {4, "22", 0, 0, 2, 4, {}},
        {1, "29", 1, 0, 0, 0, {0x92, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {1, "0301", 1, 0, 0, 0, {0x30, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0, "", 0, 0, 0, 0, Bytes(10, 0)},
    };
    for (const Forward& f : cases) {
        data.SetRedirectType(2, f.type);
        ASSERT_EQ(data.SetRedirectNumber(2, f.text), 0) << f.text;
        const Bytes b = probe().BuildExtension(2);
        EXPECT_EQ(b[3], f.at3) << f.text;
        EXPECT_EQ(b[23], f.at23) << f.text;
        EXPECT_EQ(b[24], f.at24) << f.text;
        EXPECT_EQ(b[25], f.at25) << f.text;
        if (!f.external.empty()) {
            EXPECT_EQ(Bytes(b.begin() + 7, b.begin() + 17), f.external) << f.text;
        }
        // And back: the same forwarding.
        ORVEX_DATA back;
        probe().Use(&back);
        probe().DecodeExtension(b);
        EXPECT_EQ(back.GetRedirectType(2), f.type) << f.text;
        EXPECT_STREQ(back.GetRedirectNumber(2), f.text);
        EXPECT_EQ(back.GetService(2), 0);
        EXPECT_EQ(back.GetBarring(2), 3);
        EXPECT_STREQ(back.GetPin(2), "1234");
        EXPECT_EQ(back.GetAlwaysCW(2), 1);
        EXPECT_EQ(back.GetInternalCW(2, 0), 1);
        EXPECT_EQ(back.GetInternalCW(2, 1), 0);
        EXPECT_EQ(back.GetExternalCW(2, 9), 1);
        EXPECT_EQ(back.GetExternalCW(2, 1), 0);
        EXPECT_EQ(back.GetMeterPulsing(2), 1);
        EXPECT_EQ(back.GetSpa(2), 1);
        probe().Use(&data);
    }
}

// On the line, service 0 goes out as 5 and service n as n-1 for n from 1 to 5.
TEST_F(Records, ServiceCodesShiftByOneOnTheWire) {
    const uchar wire[] = {5, 0, 1, 2, 3, 4};
    for (uchar service = 0; service <= 5; ++service) {
        data.SetService(0, service);
        EXPECT_EQ(probe().BuildExtension(0)[2], wire[service]);
    }
    Bytes record = probe().BuildExtension(0);
    // 6 is no known wire code, so the decode keeps service 3.
    record[2] = 6; // unknown on the wire: kept as it was
    data.SetService(0, 3);
    probe().DecodeExtension(record);
    EXPECT_EQ(data.GetService(0), 3);
}

// Extension indexes run from 0 to 7. A record naming 9 must leave the whole configuration image
// byte for byte unchanged.
TEST_F(Records, ARecordForAnExtensionBeyondTheEighthChangesNothing) {
    Bytes record = probe().BuildExtension(7);
    const Bytes before = ImageOf(data);
    record[0] = 9;
    record[1] = 4;
    record[3] = 1;
    probe().DecodeExtension(record);
    EXPECT_EQ(ImageOf(data), before);
}

// A single probe is kept in p, and OrvexOK() returns a reference, so the test can reset the flag
// between replies. 0x12 sets both OrvexOK and Ready, 0x13 clears both, and 0x11 and 0x18 set
// OrvexOK only.
TEST_F(Records, RepliesSetTheConversationFlags) {
    auto p = probe();
    p.Act({0x12});
    EXPECT_EQ(p.OrvexOK(), 1);
    EXPECT_EQ(p.Ready(), 1);
    p.Act({0x13});
    EXPECT_EQ(p.OrvexOK(), 0);
    EXPECT_EQ(p.Ready(), 0);
    for (uchar ok : {0x11, 0x18}) {
        p.OrvexOK() = 0;
        p.Act({ok});
        EXPECT_EQ(p.OrvexOK(), 1) << int(ok);
    }
    p.OrvexOK() = 0;
    for (uchar other : {0x14, 0x19, 0x00, 0x42, 0xFF}) {
        p.Act({other});
        EXPECT_EQ(p.OrvexOK(), 0) << int(other);
    }
    // Saved has been set by some reply in this sequence.
    EXPECT_EQ(p.Saved(), 1);
}

// A report of 0xCC, 8, 5 sets the door-unit type. The values 0, 0xFF and 9 change nothing. 3
// selects type 2 and leaves key (0,2) as the only key, clearing the key (2,5) set just before.
TEST_F(Records, CtiReportsChangeOnlyWhatTheyName) {
    auto p = probe();
    data.SetTfeType(1);
    p.Act({0xCC, 8, 5, 0, 0xFF});
    p.Act({0xCC, 8, 5, 0xFF, 0xFF});
    p.Act({0xCC, 8, 5, 9, 0xFF});
    EXPECT_EQ(data.GetTfeType(), 1);
    data.SetKey(2, 5);
    p.Act({0xCC, 8, 5, 3, 0xFF});
    EXPECT_EQ(data.GetTfeType(), 2);
    for (uchar k = 0; k < 4; ++k) {
        for (uchar j = 0; j < 8; ++j) {
            EXPECT_EQ(data.GetKey(k, j), k == 0 && j == 2 ? 1 : 0);
        }
    }
    data.SetDay();
    // For 0xCC, 8, 7, 1 means night and 0 means day; 2 changes nothing. A 6 in the second byte
    // marks a query, which is not acted upon.
    p.Act({0xCC, 8, 7, 2, 0xFF});
    EXPECT_EQ(data.GetDay(), 1);
    p.Act({0xCC, 6, 7, 1}); // a query, not a report
    EXPECT_EQ(data.GetDay(), 1);
    p.Act({0xCC, 8, 7, 1, 0xFF});
    EXPECT_EQ(data.GetDay(), 0);
    p.Act({0xCC, 8, 7, 0, 0xFF});
    EXPECT_EQ(data.GetDay(), 1);
    // Memory 12 gets "47" from count 2 and byte 0x47. Automatic byte 0x01 sets flag 0, and ringing
    // is 1.
    p.Act({0xCC, 8, 3, 12, 2, 0x47, 0x01, 0x03, 0x01, 0x00, 0xFF});
    EXPECT_STREQ(data.GetMemoryDigit(12), "47");
    EXPECT_EQ(data.GetMemoryAutoFlag(12, 0), 1);
    EXPECT_EQ(data.GetMemoryRinging(12), 1);
    p.OrvexOK() = 0;
    p.Act({0xCC, 8, 3, 61, 2, 0x47, 0x01, 0x03, 0x01, 0x00, 0xFF}); // no memory 361
    EXPECT_EQ(p.OrvexOK(), 0);                                      // reports leave it alone
}

// A CTI report is acted upon only in the exact layout its own content gives: a memory report
// with its digit count, digits, four flag bytes and end mark (after an even count other than 0
// one more 0xFF may come), a day/night or alarm report with its value and end mark. Anything
// else is what a loss on the line leaves behind, and changes nothing.
TEST_F(Records, CtiReportsAreActedUponOnlyInTheirExactLayout) {
    // 0x42 sets automatic flags 1 and 6; 0xFF marks the memory barred.
    const Bytes flags = {0x42, 0xFF, 1, 0xFF}; // automatic call, may dial, ring type, barred
    // The report builder uses memory 7. The default tail is the single end mark 0xFF.
    const auto memory = [&](Bytes digits, Bytes tail = {0xFF}) {
        Bytes r = {0xCC, 8, 3, 7};
        r.insert(r.end(), digits.begin(), digits.end());
        r.insert(r.end(), flags.begin(), flags.end());
        r.insert(r.end(), tail.begin(), tail.end());
        return r;
    };
    struct Case {
        const char* name;
        Bytes report;
        const char* stored; // nullptr: nothing is stored
    };
    const Case cases[] = {
        {"no digits", memory({0}), ""},
        {"three digits", memory({3, 0x12, 0x3F}), "123"},
        {"four digits", memory({4, 0x12, 0x34}), "1234"},
        {"four digits and the write's extra 0xFF", memory({4, 0x12, 0x34}, {0xFF, 0xFF}), "1234"},
        {"twenty digits", memory({20, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0x01, 0x23, 0x45, 0x67}),
         "0123456789*#01234567"},
        {"the digit count lost: a header in its place", memory({3, 0x99, 0x48, 0x49, 0x50, 0x87}),
         nullptr},
        {"one digit byte missing", memory({4, 0x12}), nullptr},
        {"one byte too many", memory({3, 0x12, 0x3F, 0x00}), nullptr},
        {"no end mark", memory({3, 0x12, 0x3F}, {}), nullptr},
        {"an extra 0xFF after an odd count", memory({3, 0x12, 0x3F}, {0xFF, 0xFF}), nullptr},
        {"an extra 0xFF after no digits", memory({0}, {0xFF, 0xFF}), nullptr},
        {"an extra byte other than 0xFF", memory({4, 0x12, 0x34}, {0x00, 0xFF}), nullptr},
        {"twenty-one digits",
         memory({21, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F}), nullptr},
        {"a digit nibble that is no digit code", memory({2, 0x1C}), nullptr},
        {"an odd count without the pad nibble", memory({3, 0x12, 0x34}), nullptr},
        {"an end nibble among the digits", memory({4, 0x1F, 0x34}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Memory 7 is preset to "55" so that any stored report shows up in the image.
        data = ORVEX_DATA();
        data.SetMemoryDigit(7, "55");
        const Bytes before = ImageOf(data);
        probe().Act(c.report);
        if (c.stored == nullptr) {
            EXPECT_EQ(ImageOf(data), before);
            continue;
        }
        EXPECT_STREQ(data.GetMemoryDigit(7), c.stored);
        EXPECT_EQ(data.GetMemoryAutoFlag(7, 1), 1);
        EXPECT_EQ(data.GetMemoryAutoFlag(7, 0), 0);
        EXPECT_EQ(data.GetMemoryRinging(7), 1);
        EXPECT_EQ(data.GetMemoryBarredFlag(7), 1);
    }

    const struct {
        Bytes report;
        bool acted;
    } values[] = {
        {{0xCC, 8, 7, 1, 0xFF}, true},        {{0xCC, 8, 7, 1}, false},
        {{0xCC, 8, 7, 1, 0x03}, false},       {{0xCC, 8, 7, 1, 0xFF, 0xFF}, false},
        {{0xCC, 8, 5, 4, 0xFF}, true},        {{0xCC, 8, 5, 4, 3}, false},
        {{0xCC, 8, 5, 4, 0xFF, 0x00}, false},
    };
    for (const auto& v : values) {
        data = ORVEX_DATA();
        probe().Act(v.report);
        // A fresh configuration is day and not type 2. A night reading, or type 2, therefore
        // proves the report was acted upon.
        const bool acted = v.report[2] == 7 ? data.GetDay() == 0 : data.GetTfeType() == 2;
        EXPECT_EQ(acted, v.acted) << ::testing::PrintToString(v.report);
    }
}

// Every reply here is shorter than its layout: the base reply needs its 0x17 and 116 bytes, the
// extension reply a whole record, and the counter reply eight 16-bit counters. None of them may
// change the configuration or OrvexOK.
TEST_F(Records, RepliesShorterThanTheirLayoutAreIgnored) {
    auto p = probe();
    const Bytes before = ImageOf(data);
    const auto same = [&] { return ImageOf(data) == before; };
    Bytes base(116, 0x07);
    base.insert(base.begin(), 0x17);
    Bytes extension = {0x16, 1, 4, 1, 0, 1, 0x11, 0x11};
    Bytes charges = {0x15, 9, 9, 9, 9};
    for (size_t cut : {1u, 50u, 116u}) {
        p.Act(Bytes(base.begin(), base.begin() + cut));
    }
    p.Act(extension);
    p.Act(charges);
    p.Act({0xCC, 8, 7});
    p.Act({0xCC, 8, 5});
    p.Act({0xCC, 8, 3, 12, 4, 0x47, 0x11, 0x03}); // record cut short
    EXPECT_TRUE(same());
    EXPECT_EQ(p.OrvexOK(), 0);
    // Complete, they act.
    Bytes counters = {0x15};
    for (int i = 0; i < 8; ++i) {
        counters.push_back(static_cast<uchar>(i + 1));
        counters.push_back(static_cast<uchar>(i == 7 ? 0xFF : 0));
    }
    p.Act(counters);
    EXPECT_EQ(data.GetBillingUnits(0), 1);
    EXPECT_EQ(data.GetBillingUnits(7), 0xFF08);
    EXPECT_EQ(p.OrvexOK(), 1);
}

} // namespace
