// pbxdesk: the declarations shared by the modules of the program.
//
// Sections, in this order (add yours to the section it belongs to, or a new one at the end):
//   1. Basic types and fixed settings
//   2. Configuration image (ORVEX_DATA), module data.cpp
//   3. PBX link (SERIAL, ORVEX_COMMS)
//   4. Windows of the program
//   5. Command codes
//   6. Globals
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "comm/comm.h"
#include "file/zil_file.h"
#include "ui/ui_win.h"

// ============================================================================================
// 1. Basic types and fixed settings
// ============================================================================================

// Byte and 16-bit types of the records. The 32-bit price per unit uses std::uint32_t: the
// system's own ulong is 64 bits wide here, but the files and the wire hold 32.
using uchar = unsigned char;
using ushort = unsigned short;
static_assert(sizeof(ushort) == 2);

// The records are raw file images in little-endian byte order, read and written as they lie.
static_assert(std::endian::native == std::endian::little);

// PIN of every extension in a factory image. Its value never changes: telephone systems out
// in the field start with it.
inline constexpr char FACTORY_PIN[] = "9461";

// Key of the password scrambler in the settings file: 20 characters of the Windows character
// set. Passwords stored with it can only be read back with it, so it never changes.
inline constexpr char PASSWORD_KEY[] = "Qx7\xE4Lm2\xF6Rb9\xDCkT4\xDFwZ8\xE9";
static_assert(sizeof PASSWORD_KEY == 21);

// Password that a newly created settings file receives; the installer tells it to the user.
inline constexpr char FIRST_START_PASSWORD[] = "Zentrale";
static_assert(sizeof FIRST_START_PASSWORD == 9);

// Settings file "default.cfg" (module utils.cpp).
// The file: port (1 byte), scrambled password (21), price per unit (4, little-endian), currency
// (10), eight extension names (33 each), eight notes (257 each), 61 memory names (33 each).
inline constexpr char SETTINGS_FILE_NAME[] = "default.cfg";
inline constexpr std::size_t SETTINGS_FILE_SIZE = 4369;
inline constexpr std::size_t SCRAMBLED_SIZE = 21; // the password field: 20 bytes and one unused
inline constexpr std::size_t PASSWORD_CHARS = 20;

// ============================================================================================
// 2. Configuration image (ORVEX_DATA), module data.cpp
// ============================================================================================

// The in-memory image of one telephone system's configuration. Plain data, no pointers, no
// resources: copies are taken and restored byte for byte (the undo snapshot), and the three
// files are raw images of its records.
//
// Accessors answer 0 when done and 255 when an index or value is out of range (then nothing
// changes). Per-mode fields follow the selector `day` (1 day, anything else night), read at
// every call; day-only fields always live in dayConfiguration. Text getters of numbers, PIN,
// currency and memory names write into the one shared result buffer and return it, so the next
// such call overwrites the text; GetVersion, GetName and GetNotes return the stored fields.
#pragma pack(push, 1)
class ORVEX_DATA {
public:
    // Per-mode attributes of a speed-dial memory.
    struct ATRIBUTE_TYPE {
        uchar barred;      // 1: a barred number, 0: a number that may be dialled
        uchar active[8];   // 1: extension e may use the memory
        uchar autoCall[8]; // 1: extension e dials the memory automatically
        uchar ringer;      // 0 standard, 1 melody 1, 2 melody 2, 4 melody 3, 3 reject
    };
    typedef ATRIBUTE_TYPE atribute_t;

    // One speed-dial memory; name, length and digits hold for both modes.
    struct MEMORY_TYPE {
        ATRIBUTE_TYPE dayAtributes;
        ATRIBUTE_TYPE nightAtributes;
        char name[33];
        uchar length; // number of digits, 0 to 20
        uchar digits[20];
    };
    typedef MEMORY_TYPE memory_t;

    // Charge data, one for both modes.
    struct CHARGING_TYPE {
        ushort units[8];        // charge-unit counter per extension
        std::uint32_t unitCost; // price of one unit in hundredths of the currency unit
        char currency[10];      // NUL-terminated only when shorter than 10
    };
    typedef CHARGING_TYPE charging_t;

    // The ISDN line of one mode.
    struct LINE_TYPE {
        uchar standard;          // 0 point-to-point, 1 point-to-multipoint
        uchar protocol;          // 0 1TR6, 1 EDSS1
        uchar msnNumber[10][20]; // digit codes of MSN 0 to 9
        uchar msnLength[10];     // number of digits
        uchar msnOrder[10][8];   // [m][e] = 1: extension e rings for MSN m
        uchar eazOrder[10][8];   // [z][e] = 1: extension e rings for EAZ digit z
        uchar ddiNumber[20];
        uchar ddiLength; // position of the last digit, 0: none
        uchar baseNumber[20];
        uchar baseLength; // position of the last digit, 0: none
        uchar operatorKey[8];
        uchar eazSound[10][5]; // [z][r] = 1: ring rhythm r for EAZ z
        uchar msnSound[10][5]; // [m][r] = 1: ring rhythm r for MSN m
    };
    typedef LINE_TYPE line_t;

    // Door unit and music on hold.
    struct GENERAL_TYPE {
        uchar tfeType;       // 0 bell, 1 door intercom, 2 alarm (day only)
        uchar keyData[4][8]; // [k][e] = 1: extension e is a target of door-unit key k
        uchar mohType;       // 0 none, 1 internal, 2 external (day only)
        uchar mohData[8];    // 1: the extension is the external music source (day only)
    };
    typedef GENERAL_TYPE general_t;

    // One extension; name, notes, service and pin are day only.
    struct EXTENSION_TYPE {
        char name[33];
        char notes[257];
        uchar service;            // 0 general, 1 telephone, 2 fax, 3 modem, 4 datex, 5 answering
        uchar redirectNumber[21]; // digit codes of the forwarding target
        uchar redirectType;       // 0 none, 1 always, 2 on busy, n >= 3 after n rings
        uchar redirectLength;     // position of the last digit, 0: none
        uchar pin[5];             // four characters minus '0'; byte 4 unused
        uchar spa;                // spontaneous trunk seizure
        uchar bar;                // 0 none, 1 international, 2 national, 3 outgoing, 4 all
        uchar meterPulsing;
    };
    typedef EXTENSION_TYPE extension_t;

    // Call waiting of one extension.
    struct KNOCK_TYPE {
        uchar Always;
        uchar External[10]; // per MSN index
        uchar Internal[8];  // per calling extension; the own entry is not used
    };
    typedef KNOCK_TYPE knock_t;

    // One mode (day or night).
    struct CONFIGURATION_TYPE {
        LINE_TYPE line;
        GENERAL_TYPE general;
        EXTENSION_TYPE extension[8];
        KNOCK_TYPE knock[8];
    };
    typedef CONFIGURATION_TYPE configuration_t;

    // Status answers of the file operations (the accessors answer 0 or 255).
    static constexpr uchar FILE_DONE = 0;
    static constexpr uchar FILE_FAILED = 1;

    ORVEX_DATA();
    ~ORVEX_DATA() = default;

    // Selection
    uchar SetDay();
    uchar SetDay(uchar value);
    uchar SetNight();
    uchar SetNight(uchar value);
    uchar GetDay() const;
    uchar GetNight() const;

    // Version and country code
    const char* GetVersion() const;
    uchar SetVersion(uchar major, uchar minor);
    ushort GetNational() const;
    uchar SetNational(ushort code);

    // Flags: Set stores 1, Clear stores 0, Get answers the stored byte (255 for a bad index)
    uchar GetMeterPulsing(uchar ext) const;
    uchar SetMeterPulsing(uchar ext);
    uchar SetMeterPulsing(uchar ext, uchar value);
    uchar ClearMeterPulsing(uchar ext);
    uchar GetKey(uchar key, uchar ext) const;
    uchar SetKey(uchar key, uchar ext);
    uchar SetKey(uchar key, uchar ext, uchar value);
    uchar ClearKey(uchar key, uchar ext);
    uchar GetMoh(uchar ext) const;
    uchar SetMoh(uchar ext);
    uchar SetMoh(uchar ext, uchar value);
    uchar ClearMoh(uchar ext);
    uchar GetMSNOrder(uchar msn, uchar ext) const;
    uchar SetMSNOrder(uchar msn, uchar ext);
    uchar ClearMSNOrder(uchar msn, uchar ext);
    uchar GetEAZOrder(uchar eaz, uchar ext) const;
    uchar SetEAZOrder(uchar eaz, uchar ext);
    uchar ClearEAZOrder(uchar eaz, uchar ext);
    uchar GetOperatorKey(uchar ext) const;
    uchar SetOperatorKey(uchar ext);
    uchar ClearOperatorKey(uchar ext);
    uchar GetEAZSound(uchar eaz, uchar rhythm) const;
    uchar SetEAZSound(uchar eaz, uchar rhythm);
    uchar ClearEAZSound(uchar eaz, uchar rhythm);
    uchar GetMSNSound(uchar msn, uchar rhythm) const;
    uchar SetMSNSound(uchar msn, uchar rhythm);
    uchar ClearMSNSound(uchar msn, uchar rhythm);
    uchar GetAlwaysCW(uchar ext) const;
    uchar SetAlwaysCW(uchar ext);
    uchar ClearAlwaysCW(uchar ext);
    uchar GetExternalCW(uchar ext, uchar msn) const;
    uchar SetExternalCW(uchar ext, uchar msn);
    uchar ClearExternalCW(uchar ext, uchar msn);
    uchar GetInternalCW(uchar ext, uchar other) const;
    uchar SetInternalCW(uchar ext, uchar other);
    uchar ClearInternalCW(uchar ext, uchar other);
    uchar GetMemoryBarredFlag(uchar mem) const;
    uchar SetMemoryBarredFlag(uchar mem);
    uchar SetMemoryBarredFlag(uchar mem, uchar value);
    uchar ClearMemoryBarredFlag(uchar mem);
    uchar GetMemorySpeedFlag(uchar mem, uchar ext) const;
    uchar SetMemorySpeedFlag(uchar mem, uchar ext);
    uchar SetMemorySpeedFlag(uchar mem, uchar ext, uchar value);
    uchar ClearMemorySpeedFlag(uchar mem, uchar ext);
    uchar GetMemoryAutoFlag(uchar mem, uchar ext) const;
    uchar SetMemoryAutoFlag(uchar mem, uchar ext);
    uchar SetMemoryAutoFlag(uchar mem, uchar ext, uchar value);
    uchar ClearMemoryAutoFlag(uchar mem, uchar ext);

    // Typed values
    uchar GetTfeType() const;
    uchar SetTfeType(uchar type);
    uchar GetMohType() const;
    uchar SetMohType(uchar type);
    uchar GetStandardType() const;
    uchar SetStandardType(uchar type);
    uchar GetProtocolType() const;
    uchar SetProtocolType(uchar type);
    uchar GetService(uchar ext) const;
    uchar SetService(uchar ext, uchar service);
    uchar GetRedirectType(uchar ext) const;
    uchar SetRedirectType(uchar ext, uchar type);
    uchar GetSpa(uchar ext) const;
    uchar SetSpa(uchar ext, uchar value);
    uchar GetBarring(uchar ext) const;
    uchar SetBarring(uchar ext, uchar value);
    uchar GetMemoryRinging(uchar mem) const;
    uchar SetMemoryRinging(uchar mem, uchar value);

    // Telephone numbers. MSN and memory lengths count the digits; direct-dial-in, base and
    // forwarding lengths hold the position of the last digit (0: no number). The MSN
    // accessors take the MSN index last.
    uchar SetMSNNumber(const char* text, uchar msn);
    const char* GetMSNNumber(uchar msn);
    uchar SetMSNDigit(uchar pos, uchar value, uchar msn);
    uchar SetMSNLength(uchar length, uchar msn);
    uchar GetMSNLength(uchar msn) const;
    uchar SetDDINumber(const char* text);
    const char* GetDDINumber();
    uchar SetDDIDigit(uchar pos, uchar value);
    uchar SetDDILength(uchar length);
    uchar GetDDILength() const;
    uchar SetBaseNumber(const char* text);
    const char* GetBaseNumber();
    uchar SetBaseDigit(uchar pos, uchar value);
    uchar SetBaseLength(uchar length);
    uchar GetBaseLength() const;
    uchar SetRedirectNumber(uchar ext, const char* text);
    const char* GetRedirectNumber(uchar ext);
    uchar SetRedirectDigit(uchar ext, uchar pos, uchar value);
    uchar SetRedirectLength(uchar ext, uchar length);
    uchar GetRedirectLength(uchar ext) const;
    uchar SetMemoryDigit(uchar mem, const char* text);
    const char* GetMemoryDigit(uchar mem);
    uchar SetMemoryDigit(uchar mem, uchar pos, uchar value);
    uchar GetMemoryDigit(uchar mem, uchar pos) const;
    uchar SetMemoryLength(uchar mem, uchar length);
    uchar GetMemoryLength(uchar mem) const;

    // Other texts
    uchar SetName(uchar ext, const char* text);
    const char* GetName(uchar ext) const;
    uchar SetNotes(uchar ext, const char* text);
    const char* GetNotes(uchar ext) const;
    uchar SetPin(uchar ext, const char* text);
    const char* GetPin(uchar ext);
    uchar SetMemoryName(uchar mem, const char* text);
    const char* GetMemoryName(uchar mem);

    // Charge data
    uchar SetBillingUnits(uchar ext, ushort units);
    uchar ResetBillingUnits(uchar ext);
    uchar ClearBillingUnits(uchar ext);
    ushort GetBillingUnits(uchar ext) const;
    uchar SetBillingCost(std::uint32_t cost);
    std::uint32_t GetBillingCost() const;
    uchar SetBillingCurrency(const char* text);
    const char* GetBillingCurrency();

    // Files: raw images of the records. A save answers FILE_DONE when every write succeeded
    // (the caller still commits the file with Close()); a load reads the whole image first and
    // changes nothing unless all of it was read.
    uchar SaveConfiguration(ZIL_FILE& file);
    uchar LoadConfiguration(ZIL_FILE& file);
    uchar SaveMemories(ZIL_FILE& file);
    uchar LoadMemories(ZIL_FILE& file);
    uchar SaveBilling(ZIL_FILE& file);
    uchar LoadBilling(ZIL_FILE& file);

private:
    void StuffData();
    CONFIGURATION_TYPE& Selected() { return day == 1 ? dayConfiguration : nightConfiguration; }
    const CONFIGURATION_TYPE& Selected() const {
        return day == 1 ? dayConfiguration : nightConfiguration;
    }
    ATRIBUTE_TYPE& Atributes(uchar mem) {
        return day == 1 ? memory[mem].dayAtributes : memory[mem].nightAtributes;
    }
    const ATRIBUTE_TYPE& Atributes(uchar mem) const {
        return day == 1 ? memory[mem].dayAtributes : memory[mem].nightAtributes;
    }

    // The image; everything outside this class goes through the accessors above.
    uchar day;
    char version[6];
    ushort national;
    CHARGING_TYPE billing;
    CONFIGURATION_TYPE dayConfiguration;
    CONFIGURATION_TYPE nightConfiguration;
    MEMORY_TYPE memory[61];
    char buffer[80];
    char tempString[80];
};
#pragma pack(pop)

// The layout is a file format: every size and offset is fixed.
static_assert(sizeof(ORVEX_DATA::ATRIBUTE_TYPE) == 18);
static_assert(offsetof(ORVEX_DATA::ATRIBUTE_TYPE, active) == 1);
static_assert(offsetof(ORVEX_DATA::ATRIBUTE_TYPE, autoCall) == 9);
static_assert(offsetof(ORVEX_DATA::ATRIBUTE_TYPE, ringer) == 17);
static_assert(sizeof(ORVEX_DATA::MEMORY_TYPE) == 90);
static_assert(offsetof(ORVEX_DATA::MEMORY_TYPE, nightAtributes) == 18);
static_assert(offsetof(ORVEX_DATA::MEMORY_TYPE, name) == 36);
static_assert(offsetof(ORVEX_DATA::MEMORY_TYPE, length) == 69);
static_assert(offsetof(ORVEX_DATA::MEMORY_TYPE, digits) == 70);
static_assert(sizeof(ORVEX_DATA::CHARGING_TYPE) == 30);
static_assert(offsetof(ORVEX_DATA::CHARGING_TYPE, unitCost) == 16);
static_assert(offsetof(ORVEX_DATA::CHARGING_TYPE, currency) == 20);
static_assert(sizeof(ORVEX_DATA::LINE_TYPE) == 522);
static_assert(offsetof(ORVEX_DATA::LINE_TYPE, msnNumber) == 2);
static_assert(offsetof(ORVEX_DATA::LINE_TYPE, msnLength) == 202);
static_assert(offsetof(ORVEX_DATA::LINE_TYPE, msnOrder) == 212);
static_assert(offsetof(ORVEX_DATA::LINE_TYPE, eazOrder) == 292);
static_assert(offsetof(ORVEX_DATA::LINE_TYPE, ddiNumber) == 372);
static_assert(offsetof(ORVEX_DATA::LINE_TYPE, ddiLength) == 392);
static_assert(offsetof(ORVEX_DATA::LINE_TYPE, baseNumber) == 393);
static_assert(offsetof(ORVEX_DATA::LINE_TYPE, baseLength) == 413);
static_assert(offsetof(ORVEX_DATA::LINE_TYPE, operatorKey) == 414);
static_assert(offsetof(ORVEX_DATA::LINE_TYPE, eazSound) == 422);
static_assert(offsetof(ORVEX_DATA::LINE_TYPE, msnSound) == 472);
static_assert(sizeof(ORVEX_DATA::GENERAL_TYPE) == 42);
static_assert(offsetof(ORVEX_DATA::GENERAL_TYPE, keyData) == 1);
static_assert(offsetof(ORVEX_DATA::GENERAL_TYPE, mohType) == 33);
static_assert(offsetof(ORVEX_DATA::GENERAL_TYPE, mohData) == 34);
static_assert(sizeof(ORVEX_DATA::EXTENSION_TYPE) == 322);
static_assert(offsetof(ORVEX_DATA::EXTENSION_TYPE, notes) == 33);
static_assert(offsetof(ORVEX_DATA::EXTENSION_TYPE, service) == 290);
static_assert(offsetof(ORVEX_DATA::EXTENSION_TYPE, redirectNumber) == 291);
static_assert(offsetof(ORVEX_DATA::EXTENSION_TYPE, redirectType) == 312);
static_assert(offsetof(ORVEX_DATA::EXTENSION_TYPE, redirectLength) == 313);
static_assert(offsetof(ORVEX_DATA::EXTENSION_TYPE, pin) == 314);
static_assert(offsetof(ORVEX_DATA::EXTENSION_TYPE, spa) == 319);
static_assert(offsetof(ORVEX_DATA::EXTENSION_TYPE, bar) == 320);
static_assert(offsetof(ORVEX_DATA::EXTENSION_TYPE, meterPulsing) == 321);
static_assert(sizeof(ORVEX_DATA::KNOCK_TYPE) == 19);
static_assert(offsetof(ORVEX_DATA::KNOCK_TYPE, External) == 1);
static_assert(offsetof(ORVEX_DATA::KNOCK_TYPE, Internal) == 11);
static_assert(sizeof(ORVEX_DATA::CONFIGURATION_TYPE) == 3292);
static_assert(offsetof(ORVEX_DATA::CONFIGURATION_TYPE, general) == 522);
static_assert(offsetof(ORVEX_DATA::CONFIGURATION_TYPE, extension) == 564);
static_assert(offsetof(ORVEX_DATA::CONFIGURATION_TYPE, knock) == 3140);
// Copies are whole-object byte copies; nothing in the image may need more than that, and no
// padding lies between its fields.
static_assert(sizeof(ORVEX_DATA) == 1 + 6 + 2 + 30 + 2 * 3292 + 61 * 90 + 80 + 80);
static_assert(std::is_trivially_copyable_v<ORVEX_DATA>);

// ============================================================================================
// 3. PBX link (SERIAL, ORVEX_COMMS), modules serial.cpp and comms.cpp
// ============================================================================================

// ---- Serial port (serial.cpp) ----

enum SERIAL_RATE : uchar {
    rate110 = 0,
    rate300 = 1,
    rate600 = 2,
    rate1200 = 3,
    rate2400 = 4,
    rate4800 = 5,
    rate9600 = 6,
    rate14400 = 7,
    rate19200 = 8,
    rate38400 = 9,
    rate56000 = 10,
    rate128000 = 11,
    rate256000 = 12,
    rateInvalid = 255
};

enum SERIAL_PARITY : uchar {
    parityNone = 0,
    parityOdd = 1,
    parityEven = 2,
    parityMark = 3,
    paritySpace = 4,
    parityInvalid = 255
};

enum SERIAL_STOP : uchar { stopOne = 0, stopOneHalf = 1, stopTwo = 2, stopInvalid = 255 };

// Where the bytes coming in on one line stand, shared by every conversation over it (module
// comms.cpp). The drop of unread input and the receive follow one framing, so neither ever
// takes a message from its middle; and a try that failed leaves the line out of step, because
// answers to it may still be on their way.
struct LINE_STATE {
    // What one incoming byte is to the framing.
    enum BYTE_KIND : uchar { OUTSIDE, HEADER, DATA, LAST, PADDING };
    BYTE_KIND Take(uchar b);

    uchar blockLeft = 0;    // bytes of the current block still to come
    uchar dataLeft = 0;     // its header, counted down by each data byte as the receive does
    bool padding = false;   // the rest of the current block follows a message's last byte
    bool inMessage = false; // a message has begun (its first header came) and not ended
    ushort length = 0;      // data bytes of that message so far
    uchar code = 0;         // its first data byte
    bool dropping = false;  // some of it was dropped unread: the rest goes too, up to its end
    bool outOfStep = false; // the next request is first preceded by a status poll
};

// One COM port, open for the object's life. A window of the GUI layer that is never shown; it
// shows its device errors in message boxes (titles and texts of "MSGError").
class SERIAL : public UIW_WINDOW {
public:
    SERIAL();
    explicit SERIAL(uchar thisPort);
    SERIAL(uchar thisPort, SERIAL_RATE thisRate);
    SERIAL(uchar thisPort, SERIAL_RATE thisRate, uchar thisData);
    SERIAL(uchar thisPort, SERIAL_RATE thisRate, uchar thisData, SERIAL_PARITY thisParity);
    SERIAL(uchar thisPort, SERIAL_RATE thisRate, uchar thisData, SERIAL_PARITY thisParity,
           SERIAL_STOP thisStop);
    ~SERIAL() override;

    // One byte out / in, never waiting: 1 done, 0 nothing done.
    uchar TxByte(uchar data);
    uchar RxByte(uchar* data);
    // Sleeps until a byte is waiting or the tick count has passed `deadline` (the conversation
    // waits here instead of polling RxByte in a busy loop).
    void WaitForInput(std::uint32_t deadline);

    uchar SetRate(SERIAL_RATE thisRate);
    uchar SetData(uchar thisData);
    uchar SetParity(SERIAL_PARITY thisParity);
    uchar SetStop(SERIAL_STOP thisStop);
    SERIAL_RATE GetRate();
    uchar GetData();
    SERIAL_PARITY GetParity();
    SERIAL_STOP GetStop();

    // Modem lines: nothing in the program uses them; they change nothing and answer 0.
    uchar SetCts();
    uchar SetCts(uchar state);
    uchar SetRts();
    uchar SetRts(uchar state);
    uchar SetDtr();
    uchar SetDtr(uchar state);
    uchar SetDsr();
    uchar SetDsr(uchar state);
    uchar ClearCts();
    uchar ClearRts();
    uchar ClearDtr();
    uchar ClearDsr();
    uchar GetCts();
    uchar GetRts();
    uchar GetDtr();
    uchar GetDsr();

    uchar validPort; // 1: open and its settings read
    LINE_STATE line; // kept by the conversations over this port

private:
    void CreatePort(uchar thisPort);
    void CreatePort(uchar thisPort, SERIAL_RATE thisRate);
    void CreatePort(uchar thisPort, SERIAL_RATE thisRate, uchar thisData);
    void CreatePort(uchar thisPort, SERIAL_RATE thisRate, uchar thisData, SERIAL_PARITY thisParity);
    void CreatePort(uchar thisPort, SERIAL_RATE thisRate, uchar thisData, SERIAL_PARITY thisParity,
                    SERIAL_STOP thisStop);
    void ShowError(int message);

    ZIL_LANGUAGE errorMsgTable; // "MSGError"
    DCB dcb;
    int idComDev;
    int Err;
};

// ---- Conversation with the telephone system (comms.cpp) ----

// Results of the transfer operations.
inline constexpr uchar COMMS_OK = 0;
inline constexpr uchar COMMS_NOT_READY = 252;
inline constexpr uchar COMMS_TIMEOUT = 253;
inline constexpr uchar COMMS_SEND_FAILED = 255;

// Block header flag: the last block of a message.
inline constexpr uchar FINAL_BLOCK = 0x80;

// Requests of the PC (first byte of a message).
inline constexpr uchar REQ_STATUS = 2;
inline constexpr uchar REQ_WRITE_CHARGES = 5;
inline constexpr uchar REQ_READ_CHARGES = 6;
inline constexpr uchar REQ_WRITE_EXTENSION = 7;
inline constexpr uchar REQ_READ_EXTENSIONS = 8;
inline constexpr uchar REQ_WRITE_BASE = 9;
inline constexpr uchar REQ_READ_BASE = 10;
inline constexpr uchar REQ_RESET = 11;
inline constexpr uchar REQ_SAVE_EEPROM = 12;
inline constexpr uchar MSG_CTI = 0xCC;

// Replies of the telephone system.
inline constexpr uchar RSP_ACK = 0x11;
inline constexpr uchar RSP_READY = 0x12;
inline constexpr uchar RSP_NOT_READY = 0x13;
inline constexpr uchar RSP_NOP = 0x14;
inline constexpr uchar RSP_CHARGES = 0x15;
inline constexpr uchar RSP_EXTENSION = 0x16;
inline constexpr uchar RSP_BASE = 0x17;
inline constexpr uchar RSP_DONE = 0x18;
inline constexpr uchar RSP_EEPROM_SAVED = 0x19;

// CTI frames: 0xCC, function, item, arguments, 0xFF.
inline constexpr uchar CTI_SET = 5;
inline constexpr uchar CTI_QUERY = 6;
inline constexpr uchar CTI_REPORT = 8;
inline constexpr uchar CTI_ITEM_MEMORY = 3;
inline constexpr uchar CTI_ITEM_ALARM = 5;
inline constexpr uchar CTI_ITEM_DAYNIGHT = 7;
inline constexpr uchar CTI_ITEM_MEMORY_WRITE = 9;
inline constexpr uchar CTI_END = 0xFF;

// Door-intercom key targets: bit j = extension j.
using TFE_location = uchar;
inline constexpr TFE_location PORT1 = 0x01, PORT2 = 0x02, PORT3 = 0x04, PORT4 = 0x08, PORT5 = 0x10,
                              PORT6 = 0x20, PORT7 = 0x40, PORT8 = 0x80;

#pragma pack(push, 1)
// One MSN: ten digits, two per byte, the first in the low nibble, 0xF = no digit.
struct msn {
    uchar digits[5];
};

// The base record of one configuration, as the telephone system exchanges it.
struct konfiguration_t {
    uchar ptp;       // 0 point-to-multipoint, 1 point-to-point
    uchar ab_anzahl; // analogue extensions
    uchar protokoll; // 1 EDSS1, 0 1TR6
    uchar version_h;
    uchar version_l;
    uchar tfe_rufziel; // 21 + extension the bell rings, 0 none
    msn msn_tabelle[10];
    uchar music_on_hold; // 1 internal
    uchar s0_intern_anzahl;
    uchar s0_extern_anzahl;
    uchar abfrage_stelle_1; // 21 + extension, 0 none
    uchar abfrage_stelle_2;
    uchar anschluss_nummer_1[11]; // character count, then characters 1 to 10
    uchar anschluss_nummer_2[11]; // characters 11 to 20, one unused byte
    uchar eaz_gruppe[10];         // bit j: extension j rings
    uchar message_on_hold;        // external source: extension + 1, 0 none
    ushort national;
    TFE_location TFE_ports[4];
    uchar alarm_ton;
    uchar msn_ring[10];
    uchar reserved[5];
};

// One extension record.
struct endgeraet_t {
    uchar nummer;        // extension index 0 to 7
    uchar wahlbewertung; // barring level 0 to 4
    uchar service;       // wire code: 0 telephone ... 4 answering machine, 5 general
    uchar rufumleitung;  // 0 none, 1 external target, 20 + n extension 2n
    uchar gebuehren_einspeisung;
    uchar pin[2];
    uchar externes_rufziel[10];
    uchar spontane_amtsholung;
    uchar internal_knock; // bit i: call waiting for extension i; own bit: call waiting on
    uchar alignment;
    ushort external_knock; // bit i: call waiting for MSN i
    uchar ext_rz_laenge;
    uchar rufziel_besetzt; // on busy to 20 + value
    uchar rufziel_ring;    // on no answer to 20 + value
    uchar anzahl_rufe;
};
#pragma pack(pop)

static_assert(sizeof(konfiguration_t) == 116);
static_assert(offsetof(konfiguration_t, msn_tabelle) == 6);
static_assert(offsetof(konfiguration_t, music_on_hold) == 56);
static_assert(offsetof(konfiguration_t, abfrage_stelle_1) == 59);
static_assert(offsetof(konfiguration_t, anschluss_nummer_1) == 61);
static_assert(offsetof(konfiguration_t, anschluss_nummer_2) == 72);
static_assert(offsetof(konfiguration_t, eaz_gruppe) == 83);
static_assert(offsetof(konfiguration_t, message_on_hold) == 93);
static_assert(offsetof(konfiguration_t, national) == 94);
static_assert(offsetof(konfiguration_t, TFE_ports) == 96);
static_assert(offsetof(konfiguration_t, alarm_ton) == 100);
static_assert(offsetof(konfiguration_t, msn_ring) == 101);
static_assert(offsetof(konfiguration_t, reserved) == 111);
static_assert(sizeof(endgeraet_t) == 26);
static_assert(offsetof(endgeraet_t, pin) == 5);
static_assert(offsetof(endgeraet_t, externes_rufziel) == 7);
static_assert(offsetof(endgeraet_t, spontane_amtsholung) == 17);
static_assert(offsetof(endgeraet_t, external_knock) == 20);
static_assert(offsetof(endgeraet_t, rufziel_besetzt) == 23);
static_assert(offsetof(endgeraet_t, anzahl_rufe) == 25);

union config_t {
    uchar confBuff[116];
    char confChar[116];
    konfiguration_t confData;
};
union exten_t {
    uchar confBuff[26];
    char confChar[26];
    endgeraet_t confData;
};
union charge_t {
    uchar confBuff[16];
    char confChar[16];
    ushort confData[8];
};

// One conversation with the telephone system over a SERIAL, shown as a small status window
// while it lasts. Operations answer COMMS_OK or one of the failure results above.
class ORVEX_COMMS : public UIW_WINDOW {
public:
    ORVEX_COMMS(SERIAL* useChannel, uchar thisWaitIndicator);
    ~ORVEX_COMMS() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

    uchar GetBaseConfiguration(ORVEX_DATA* data);
    uchar SetBaseConfiguration(ORVEX_DATA* data);
    uchar GetExtensionConfiguration(ORVEX_DATA* data);
    uchar SetExtensionConfiguration(ORVEX_DATA* data);
    uchar SetExtensionConfiguration(ORVEX_DATA* data, uchar thisExtension);
    uchar GetCostInformation(ORVEX_DATA* data);
    uchar ResetCostInformation(ORVEX_DATA* data, uchar thisExtension);
    uchar ResetCostInformation(ORVEX_DATA* data);
    uchar GetMemory(ORVEX_DATA* data, uchar thisMemory);
    uchar SetMemory(ORVEX_DATA* data, uchar thisMemory);
    uchar GetMemory(ORVEX_DATA* data);
    uchar SetMemory(ORVEX_DATA* data);
    uchar CheckDayOrNight(ORVEX_DATA* data);
    uchar SetDayOrNight(ORVEX_DATA* data); // the selection of `data` to the telephone system
    uchar ResetOrvex();
    uchar OrvexSaveConfiguration();
    uchar CheckForEEPROMReady(); // 1 saved, 0 not
    // A status poll that only READY answers, whatever the conversation holds: every answer to
    // an earlier request has then come and been passed over. 0, 252 or 255.
    uchar BringInStep();

private:
    // The request whose answer a receive waits for: its code (a REQ_ code, or MSG_CTI with the
    // CTI item and, where the answer names it, the memory number, mode or target sent; -1 for
    // any). A complete message that plainly answers another request is passed over unread.
    struct REQUEST {
        uchar code;
        uchar item = 0;
        int which = -1;
    };
    static bool AnswersAnotherRequest(const REQUEST& request, const uchar* message, ushort length);
    // The watch for a refusal (0x13) of a request that awaits no answer unless it is refused:
    // while `watching`, a "not ready" dropped unread, whole or in part, sets `refused`.
    struct DROPPED {
        bool watching = false;
        bool refused = false;
    };

    // Framing and deadlines.
    uchar SendMessage(uchar* data, uchar numBytes);
    uchar SendRequest(uchar* data, uchar numBytes);
    uchar SendByte(uchar data, long delay);
    void DiscardInput();
    void DroppedMessageEnded();
    uchar GetMessage();
    uchar ReceiveAnswer(const REQUEST& request);
    void StartTimeout(std::uint32_t timeout);
    uchar CheckTimeout();
    void SussPercentage();
    void UpdateProgress(uchar percentage);
    void CopyBuffer(uchar* target, const uchar* source, ushort length);

    // Requests and replies.
    uchar CtiQuery(uchar what);
    uchar CtiQuery(uchar what, uchar which);
    uchar CtiSet(uchar what, const uchar* data, uchar length);
    uchar CtiSet(uchar what, uchar which, const uchar* data, uchar length);
    uchar CtiReply(uchar sent, const REQUEST& request);
    uchar CtiReport(uchar sent, uchar item, int which = -1);
    uchar CtiSetReply(uchar sent, uchar item, int which);
    void ActionMessage();

    // Sequences.
    uchar Failed(uchar result);
    uchar PollStatus();
    uchar CheckOrvex();
    uchar GetDayNight();
    uchar SetDayNight();
    uchar LocalGetAlarm();
    uchar LocalSetAlarm();
    uchar LocalGetMemory(uchar thisMemory);
    uchar LocalSetMemory(uchar thisMemory);
    uchar LocalGetBaseConfiguration();
    uchar LocalSetBaseConfiguration();
    uchar LocalGetExtensionConfiguration();
    uchar LocalSetExtensionConfiguration(uchar thisExtension);
    uchar LocalGetCostInformation();
    uchar LocalResetCostInformation(uchar thisExtension);

    // Records.
    void GetBaseConfiguration(); // build `configuration` from thisData
    void SetBaseConfiguration(); // decode `configuration` into thisData
    void Encode(uchar* buildBuffer, const char* sourceString, uchar length);
    char* Decode(const uchar* sourceBuffer, uchar length);
    void EncodeMemory(uchar* buildBuffer, const char* sourceString, uchar length, uchar thisMemory);
    char* DecodeMemory(const uchar* sourceBuffer, uchar thisMemory);
    void GetExtensionConfiguration(uchar thisExtension); // build `extension`
    void SetExtensionConfiguration();                    // decode `extension`
    void SetCharging();

    uchar percentDone;
    ushort byteTotal;
    ushort byteDone;
    SERIAL* channel;
    LINE_STATE* line; // the channel's, or `noLine` without a channel
    LINE_STATE noLine;
    ORVEX_DATA* thisData;
    ushort receivePointer;
    uchar messageBuffer[2024];
    std::uint32_t timeoutTarget;
    bool messageOverrun; // the last message had more data than messageBuffer holds
    bool messageStrays;  // bytes that open no block came between the last message's blocks
    // A memory report that came with stray bytes between its blocks, held until a second report
    // confirms it (0 bytes: none held), and whether the last message was so held.
    uchar unconfirmedReport[32];
    ushort unconfirmedLength;
    bool reportHeld;
    DROPPED dropped;
    bool chargesReceived; // a counter reply was acted on during the last counter read
    // What the last ActionMessage acted on: the reply code (0 when the message was ignored)
    // and, for a CTI report, its item and the byte after it. A read succeeds only on the reply
    // it asked for.
    uchar actedCode;
    uchar actedItem;
    uchar actedValue;
    uchar orvexOK;
    uchar data_saved_in_eeprom;
    uchar orvexReady;
    char string[2024];
    char tempString[2024];
    uchar tempBuff[2024];
    ZIL_LANGUAGE controlMsgTable; // "MSGCONTROL"
    UIW_PROMPT* orvex_msg;
    config_t configuration;
    exten_t extension;
    charge_t charging;

    friend struct ORVEX_COMMS_PROBE; // tests reach the record codecs
};

// ============================================================================================
// 4. Windows of the program
// ============================================================================================

#include "ui/ui_win.h"

// The access gate, shown instead of the main window while a password is set (module
// utils.cpp). The right password shows the main window; closing the gate ends the run.
class PASSWORD : public UIW_WINDOW {
public:
    PASSWORD();
    ~PASSWORD() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;
    // Enter in the password field (through the user function "ValidatePassword"): the check
    // runs on the select code only; the code is handed back unchanged.
    EVENT_TYPE Validate(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode);
    // The OK button: the check.
    void Validate2(const UI_EVENT& event);

private:
    UIW_STRING* pass;            // "PASSWORD_TEXT"
    ZIL_LANGUAGE* errorMsgTable; // "MSGError": 7 wrong password, 6 its title
};

// User function of the password field: hands the call to the window that holds the field.
EVENT_TYPE ValidatePassword(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode);

// The start-up picture "splash", 640 x 480, scaled to its region (module utils.cpp).
class SPLASH : public UIW_IMAGE {
public:
    SPLASH(int left, int top, int width, int height);
    ~SPLASH() override;
};

// The splash window: the picture without a title bar, on screen from the start of the run
// until the main window is shown (module utils.cpp).
class LOGON_WINDOW : public UIW_WINDOW {
public:
    LOGON_WINDOW();
};

// Program information with the build number (module utils.cpp).
class ORVEX_ABOUT : public UIW_WINDOW {
public:
    ORVEX_ABOUT();
    ~ORVEX_ABOUT() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

private:
    UIW_PROMPT* build; // "BUILD"
};

// Notice after a reset of the telephone system; closing it refreshes the main window
// (module utils.cpp).
class ORVEX_RESET : public UIW_WINDOW {
public:
    ORVEX_RESET();
    ~ORVEX_RESET() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;
};

// The print dialog (module utils.cpp): the user chooses the printer, a PostScript file or a text
// file, may type a header, and confirms; the header and the producer's report are printed
// together and the dialog closes. The producer keeps its report in a shared text that it may
// rebuild while the dialog is open; the dialog reads it only at the print command, so it
// prints what the text holds then, and the text outlives whichever of the two closes first.
class ORVEX_PRINT : public UIW_WINDOW {
public:
    // `report`: lines ending in CR LF, at most 9999 characters are printed.
    explicit ORVEX_PRINT(std::shared_ptr<const std::string> report);
    ~ORVEX_PRINT() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

    EVENT_TYPE ActionPrinter(const UI_EVENT& event);
    EVENT_TYPE ActionPostscript(const UI_EVENT& event);
    EVENT_TYPE ActionText(const UI_EVENT& event);
    EVENT_TYPE ActionPrint(const UI_EVENT& event);
    // Every file name is accepted: the code goes back unchanged.
    EVENT_TYPE Validate(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode);

    static constexpr std::size_t MERGE_CHARS = 9999; // header and report together

private:
    void ChooseOutput(UIW_BUTTON* chosen);

    UIW_BUTTON* printer;    // output: the default printer
    UIW_BUTTON* postscript; // output: a PostScript file
    UIW_BUTTON* text;       // output: a plain text file
    UIW_STRING* fileFld;    // the file name for the two file outputs
    UIW_TEXT* header;       // printed in front of the report
    UI_PRINTER* output;     // owned
    std::shared_ptr<const std::string> thisBuffer;
    char mergeBuffer[MERGE_CHARS + 1];
    ZIL_LANGUAGE* errorMsgTable; // "MSGError": 38 print job not started, 34 file not written
    std::string offeredName;     // the file name the dialog put in the field last
};

// The configuration listing of `data` (module conf.cpp): its firmware version and country, the
// day and the night configuration, then the eight extensions in both modes; lines end in CR LF,
// at most ORVEX_PRINT::MERGE_CHARS characters, every word from `labels` ("MSGControl"). The
// day/night selection is switched while it is built and restored afterwards.
std::string ConfigurationListing(ORVEX_DATA& data, const ZIL_LANGUAGE& labels);

// User function of the print dialog's file-name field.
EVENT_TYPE ValidatePrintFileName(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode);

// Colours of printed text (module utils.cpp); entry 0 is the one the print dialog uses.
extern UI_PALETTE _palette[];

// The service type of one extension (module serv.cpp). Built without an extension it is the
// hidden icon source of the extension panels: never shown, and freeing it reports nothing.
class ORVEX_SERVICE : public UIW_WINDOW {
public:
    ORVEX_SERVICE();
    explicit ORVEX_SERVICE(uchar extension);
    ~ORVEX_SERVICE() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

    EVENT_TYPE ActionTelephone(const UI_EVENT& event);
    EVENT_TYPE ActionFax(const UI_EVENT& event);
    EVENT_TYPE ActionGeneral(const UI_EVENT& event);
    EVENT_TYPE ActionModem(const UI_EVENT& event);
    EVENT_TYPE ActionDatex(const UI_EVENT& event);
    EVENT_TYPE ActionAnswer(const UI_EVENT& event);
    // The button whose picture and text stand for service code `service` on the panels.
    static const char* ButtonName(uchar service);

private:
    EVENT_TYPE Choose(const UI_EVENT& event, uchar service);

    uchar extNum = 0;       // extension index 0 to 7 whose service is chosen
    uchar upDate = 0;       // 1 once a choice changed the stored service
    bool selection = false; // a selection window (reports its end); false: icon source
};

// Preferences: the serial port of the link, the access password and the country code of the
// configuration (module pref.cpp). Port and password are taken at OK and reach "default.cfg"
// at the end of the run; the country code goes into the configuration image.
class ORVEX_PREF : public UIW_WINDOW {
public:
    ORVEX_PREF();
    ~ORVEX_PREF() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;
    EVENT_TYPE ActionOK(const UI_EVENT& event);

private:
    ZIL_LANGUAGE* errorMsgTable; // "MSGError": 17 title, 23 country code, 24 old password
    uchar upDate = 0;            // 1 once OK was accepted
    UIW_BUTTON* comm_btn[5];     // [1..4]: COM1 to COM4
    UIW_STRING* fldPassword;
    UIW_STRING* fldNewPassword;
    UIW_STRING* fldNatcode;
};

// The ISDN line settings of the selected configuration (module line.cpp): protocol and line
// type, the MSNs or EAZ digits with the extensions that ring for them, the direct-dial-in
// number and operator extensions, and the ring rhythm of every MSN and EAZ, on five notebook
// pages of which only those that apply to the protocol and line type can be shown. Radio
// choices and all-extensions toggles are written at once, the rest when a page is left and on
// OK, after checks that correct the data and say so.
class ORVEX_LINE : public UIW_WINDOW {
public:
    static constexpr int MSNS = 10, EAZS = 10, EXTENSIONS = 8, RHYTHMS = 5;

    ORVEX_LINE();
    ~ORVEX_LINE() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

    // Commands.
    EVENT_TYPE ActionOK(const UI_EVENT& event);
    EVENT_TYPE ActionEDSS1(const UI_EVENT& event);
    EVENT_TYPE Action1TR6(const UI_EVENT& event);
    EVENT_TYPE ActionPTP(const UI_EVENT& event);
    EVENT_TYPE ActionPTMP(const UI_EVENT& event);
    EVENT_TYPE MsnAll(const UI_EVENT& event, uchar msn);
    EVENT_TYPE EazAll(const UI_EVENT& event, uchar eaz);
    void MsnExtAll(uchar flag, uchar msn);
    void EazExtAll(uchar flag, uchar eaz);

    // Filling the controls from the data.
    void InitializeGlobalVariables();
    void Display_ISDN();
    void Display_MSN_Number();
    void Display_MSN_Order();
    void Display_EAZ_Order();
    void Display_DDI_Number();
    void Display_Operator();
    void Display_EAZ_Rhythmus();
    void Display_MSN_Rhythmus();

    // Pages: the leave step (0 leave, 255 stay) and whether a page applies (255) or not (0).
    uchar Close_Window(uchar page);
    uchar Mask_Window_Out(uchar page);
    void Mask_EAZ_MSN_Rhythmus_Out();

    // Checks and stores of a pass.
    void InitializeErrorVariables();
    void StoreMSNNumber();
    void StoreDDINumber();
    void Check_Page_Operator();
    void Check_Page_EAZ_Sign();
    void Check_Page_MSN_Sign();
    void Update_MSN_Order();
    void Update_EAZ_Order();
    void Update_Operator();
    void Update_EAZ_Rhythmus();
    void Update_MSN_Rhythmus();
    void ClearInconsistencies();

    // Binding of the controls, once, by name path below "LINE_NOTEBOOK".
    void AssignISDNPointers();
    void AssignMSNPointers();
    void AssignMSNAllPointers();
    void AssignEAZPointers();
    void AssignEAZAllPointers();
    void AssignPTPPointers();
    void AssignEAZSoundPointers();
    void AssignMSNSoundPointers();
    void AssignPagePointers();

    uchar ActualPage() const { return actual_page; }

private:
    EVENT_TYPE PageRequest(const UI_EVENT& event);
    void Report(int message);   // one message of a check pass, title 17
    uchar EndOfPass();          // summary question of a page leave: 0 leave, 255 stay
    void ShowRhythmsFromData(); // both rhythm grids as the data holds them
    bool EdssPtmp() const;      // protocol EDSS1 and line type point-to-multipoint
    void StoreShownChoices();   // a protocol or line type outside 0 and 1 as the one shown
    void ShowPagesThatApply();  // pages that do not apply shown disabled

    ZIL_LANGUAGE* errorMsgTable; // "MSGError"
    uchar actual_page = 0;
    uchar upDate = 0;
    uchar msnAllOn[MSNS] = {};
    uchar eazAllOn[EAZS] = {};
    uchar nbr_of_error_reports = 0;
    uchar operator_error = 0;
    uchar eaz_sign_error[EAZS] = {};
    uchar msn_sign_error[MSNS] = {};

    // Controls. Arrays are indexed by data index: MSN index (row r of the window is MSN index
    // (r + 1) mod 10), EAZ digit, extension 0 to 7, ring rhythm 0 to 4.
    UIW_GROUP* msnpage = nullptr;
    UIW_GROUP* msnring = nullptr;
    UIW_GROUP* msnnumber = nullptr;
    UIW_GROUP* msndef = nullptr;
    UIW_GROUP* eazpage = nullptr;
    UIW_GROUP* eaznbr = nullptr;
    UIW_GROUP* eazrelation = nullptr;
    UIW_GROUP* ddipage = nullptr;
    UIW_GROUP* operpage = nullptr;
    UIW_GROUP* eazsoundpage = nullptr;
    UIW_GROUP* eazsoundrel = nullptr;
    UIW_GROUP* eazsounddef = nullptr;
    UIW_GROUP* msnsoundpage = nullptr;
    UIW_GROUP* msnsoundrel = nullptr;
    UIW_GROUP* msnsounddef = nullptr;
    UIW_STRING* msn1 = nullptr; // MSN index 1 ... msn9: index 9; msn10: index 0
    UIW_STRING* msn2 = nullptr;
    UIW_STRING* msn3 = nullptr;
    UIW_STRING* msn4 = nullptr;
    UIW_STRING* msn5 = nullptr;
    UIW_STRING* msn6 = nullptr;
    UIW_STRING* msn7 = nullptr;
    UIW_STRING* msn8 = nullptr;
    UIW_STRING* msn9 = nullptr;
    UIW_STRING* msn10 = nullptr;
    UIW_STRING* ddiNumber = nullptr;
    UIW_BUTTON* MSN_ALL_BTN[MSNS] = {};
    UIW_BUTTON* EAZ_ALL_BTN[EAZS] = {};
    UIW_BUTTON* TR6 = nullptr;
    UIW_BUTTON* EDSS1 = nullptr;
    UIW_BUTTON* PTMP = nullptr;
    UIW_BUTTON* PTP = nullptr;
    UIW_BUTTON* MSN[MSNS][EXTENSIONS] = {};
    UIW_BUTTON* EAZ[EAZS][EXTENSIONS] = {};
    UIW_BUTTON* Operator_key[EXTENSIONS] = {};
    UIW_BUTTON* SOUND_EAZ[EAZS][RHYTHMS] = {};
    UIW_BUTTON* SOUND_MSN[MSNS][RHYTHMS] = {};
    UIW_PAGE* pages[5] = {}; // by page index

    UIW_STRING** MsnField(uchar msn); // the member that shows MSN index msn
};

// General settings (module general.cpp): the unit on the door connection and the extensions
// its four keys ring, and music on hold. A radio choice writes its type and the boxes at once;
// OK writes the boxes.
class ORVEX_GENERAL : public UIW_WINDOW {
public:
    ORVEX_GENERAL();
    ~ORVEX_GENERAL() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

    EVENT_TYPE ActionOK(const UI_EVENT& event);
    EVENT_TYPE ActionTfe(const UI_EVENT& event);
    EVENT_TYPE ActionBell(const UI_EVENT& event);
    EVENT_TYPE ActionAlarm(const UI_EVENT& event);
    EVENT_TYPE ActionIntern(const UI_EVENT& event);
    EVENT_TYPE ActionExtern(const UI_EVENT& event);
    EVENT_TYPE ActionNone(const UI_EVENT& event);
    void SussButtons(); // every control from the data, with the enabling rules
    void UpdateData();  // every box into the data, greyed ones too

private:
    uchar upDate = 0; // 1 once OK closes the window
    UIW_BUTTON* tfe;
    UIW_BUTTON* bell;
    UIW_BUTTON* alarm;
    UIW_GROUP* key1grp;
    UIW_GROUP* key2grp;
    UIW_GROUP* key3grp;
    UIW_GROUP* key4grp;
    UIW_BUTTON* key[4][8]; // [key][extension]: ticked when the key rings the extension
    UIW_BUTTON* internal;
    UIW_BUTTON* external;
    UIW_BUTTON* none;
    UIW_GROUP* mohgrp;
    UIW_BUTTON* moh[8]; // ticked when the extension is the external music source
};

// Call waiting of all eight extensions in the selected configuration (module exten.cpp): per
// extension a master switch, a box per MSN and a box per calling extension.
class ORVEX_EXTENSION : public UIW_WINDOW {
public:
    ORVEX_EXTENSION();
    ~ORVEX_EXTENSION() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

    EVENT_TYPE ActionOK(const UI_EVENT& event);
    EVENT_TYPE CWAlwaysALL(const UI_EVENT& event);
    EVENT_TYPE CWExternalALL(const UI_EVENT& event);
    EVENT_TYPE CWInternalALL(const UI_EVENT& event);
    EVENT_TYPE ActionCW(const UI_EVENT& event, uchar ext);

    void AssignAlwaysCWPointers();
    void AssignInternalCWPointers();
    void AssignExternalCWPointers();
    void InitializeVariables();
    void SussButtons();
    void CW_Always(uchar flag); // 1 on, 0 off
    void CW_External(uchar flag);
    void CW_Internal(uchar flag);
    void UpdateData();
    void ClearInconsistencies();

private:
    void ApplyGrid(); // greys what the master flags and the MSN assignment rule out

    uchar upDate = 0;
    uchar alwaysOn[8] = {}; // master flag as it was before the last click on its switch
    uchar cwAlwaysOn = 1;   // 1: the next toggle-all switches off
    uchar cwExternalOn = 1;
    uchar cwInternalOn = 1;
    uchar int_cw_filter[8][8] = {}; // 1 on the diagonal, where the internal grid has no box
    UIW_BUTTON* always[8] = {};
    UIW_BUTTON* external_cw[8][10] = {}; // [extension][MSN index]
    UIW_BUTTON* internal_cw[8][8] = {};  // [extension][calling extension]; diagonal unused
};

// The main window: the extension panel, the status bar and every command of the menus. Built
// once at start-up, before the password gate; it reads the settings file while it is built and
// writes it when it is destroyed. It owns the serial channel of the transfer commands.
class ORVEX_CONTROL : public UIW_WINDOW {
public:
    ORVEX_CONTROL();
    ~ORVEX_CONTROL() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

    // The Open/Save dialog service; the service manager takes it over at start-up.
    ZAF_DIRECTORY_SERVICE* directoryService;

    // Kinds of file of a pending file dialog (`which`).
    static constexpr uchar FILE_KIND_MEMORIES = 0;
    static constexpr uchar FILE_KIND_CONFIG = 1;
    static constexpr uchar FILE_KIND_CHARGES = 2;

    // Panel and refresh (extension index 0 to 7).
    void SussName(uchar n);
    void SussButton(uchar n);
    void ActionUpdate();
    void ActionCancel();
    void OrvexDay();

    // Window openers: each takes the undo snapshot first.
    void ActionService(uchar n);
    void OrvexAbout();

    // The configuration listing, handed to a new print dialog; answers the event's type.
    EVENT_TYPE PrintConfiguration(const UI_EVENT& event);
    void OrvexProperties();
    void OrvexParameters(uchar n);
    void OrvexUser(uchar n);
    void OrvexMoney();
    void OrvexLine();
    void OrvexGeneral();
    void OrvexExtension();

    // The serial channel of the transfer commands as it is now; the charges window asks for
    // it before each counter reset, since the window's own copy may have been replaced.
    SERIAL* Channel() const { return commChannel; }
    void OrvexMemory();

    // Transfers with the telephone system.
    void OrvexRead();
    void OrvexWrite();
    void OrvexCostRead();
    void ReadMemories();
    void WriteMemories();
    void OrvexReset();
    void ReadConfig();

    // Files.
    void FileRequest(EVENT_TYPE mode, uchar kind);
    void OrvexLoad(const char* path);
    void OrvexSave(const char* path);
    void LoadMemories(const char* path);
    void SaveMemories(const char* path);
    void OrvexCostLoad(const char* path);
    void OrvexCostSave(const char* path);

    // Settings file (utils.cpp).
    void LoadDefaultData();
    void SaveDefaultData();
    void Encrypt();
    void Decrypt();

private:
    enum TRANSFER { READ_CONFIG, WRITE_CONFIG, READ_CHARGES, READ_MEMORIES, WRITE_MEMORIES };
    void Transfer(TRANSFER kind);
    uchar Attempt(TRANSFER kind, ORVEX_COMMS& link);
    void OpenChannel();
    void TakeSnapshot();
    void ShowStatus();
    UI_MESSAGE_ANSWER Report(UI_MESSAGE_BUTTONS buttons, int title, int message);
    void Load(const char* path, uchar (ORVEX_DATA::*load)(ZIL_FILE&));
    void Save(const char* path, uchar (ORVEX_DATA::*save)(ZIL_FILE&));

    ZIL_LANGUAGE* errorMsgTable;   // "MSGError"
    ZIL_LANGUAGE* controlMsgTable; // "MSGControl"
    UIW_BUTTON* sourceButton;
    UIW_BUTTON* targetButton;
    UIW_STRING* status;           // day/night text
    UIW_STRING* version;          // firmware version of the telephone system
    ORVEX_SERVICE* serviceWindow; // hidden: source of the service pictures, never shown
    UIW_WINDOW* dummyWindow;      // hidden: source of the music-on-hold picture, never shown
    std::shared_ptr<UIW_BUTTON::BITMAP> bitMapArray;
    const char* _text;
    uchar encrypted[SCRAMBLED_SIZE];
    uchar which;
    // The last configuration listing; shared with the print dialog that prints it.
    std::shared_ptr<std::string> prnBuffer;
    SERIAL* commChannel;
    // False when "default.cfg" was there but could not be read: it is then left alone at exit.
    bool settingsWritable;
};

// The charges window (module money.cpp): units and costs per extension and in total, the price
// of a unit and the currency, meter pulsing, the counter reset in the telephone system and the
// charge report. Opened by the main window with its serial channel.
class ORVEX_MONEY : public UIW_WINDOW {
public:
    explicit ORVEX_MONEY(SERIAL* channel);
    ~ORVEX_MONEY() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

    // Field left (code S_NON_CURRENT) in a setup field: stores price and currency and shows the
    // costs again; a price beyond the largest is not stored, and told when its own field was
    // left. Answers the code unchanged.
    EVENT_TYPE Update(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode);

    // The charge report as last built; shared with a print dialog open on it.
    std::shared_ptr<const std::string> Report() const { return prnbuffer; }

    // The price in hundredths that a typed unit price stands for: digits with "," or "." as
    // the decimal point, read exactly and rounded to the nearest hundredth (half up); text that
    // does not begin with digits or a decimal point gives 0. A price beyond the largest one
    // (42949672.95, 32 bits of hundredths) gives nothing: it cannot be stored.
    static std::optional<std::uint32_t> PriceFromText(const char* text);
    // The price of a unit as the setup field shows it: every digit, at most two decimals, no
    // trailing zeros ("0.12", "1.5", "42949672.95").
    static std::string PriceText(std::uint32_t hundredths);
    // A cost in hundredths as the window shows and prints it: money, with every digit and two
    // decimals after a point, never an exponent ("15073.05", "23.00").
    static std::string CostText(std::uint64_t hundredths);

private:
    void AssignPrintPointers();
    void AssignErasePointers();
    void AssignPulsePointers();
    void InitializeVariables();
    void DisplayNames();
    void DisplayUnits();
    void DisplaySetup();
    void DisplayCosts();
    void DisplayCurrency();
    void DisplayTotal();
    void SussButtons();
    void UpdateData();
    void PrintExtAll(uchar flag);
    void EraseExtAll(uchar flag);
    void PulsingExtAll(uchar flag);
    EVENT_TYPE ActionOK(const UI_EVENT& event);
    EVENT_TYPE ActionReset(const UI_EVENT& event);
    EVENT_TYPE ActionPrint(const UI_EVENT& event);
    EVENT_TYPE PrintAll(const UI_EVENT& event);
    EVENT_TYPE EraseAll(const UI_EVENT& event);
    EVENT_TYPE PulsingAll(const UI_EVENT& event);
    // Stores price and currency; false when the price is beyond the largest one, which is then
    // not stored (the currency is).
    bool StoreSetup();
    void TellPriceRefused();
    UI_WINDOW_OBJECT* Page(const char* page);

    ZIL_LANGUAGE* errorMsgTable; // "MSGError"
    // The report text. Shared, not borrowed: a print dialog keeps it while it lives, and a new
    // report is built into the same text, so an open dialog prints the latest one.
    std::shared_ptr<std::string> prnbuffer;
    uchar upDate;
    std::uint32_t unittotal;
    std::uint64_t totalsum; // costs in 64 bits: price times units passes 32 bits
    std::uint64_t summe[8];
    uchar printAllOn;
    uchar eraseAllOn;
    uchar pulsingAllOn;
    uchar statuserase[8];
    uchar statusprint[8];
    uchar statustotalprint;
    UIW_STRING* name[8];
    UIW_STRING* unit[8];
    UIW_STRING* cost[8];
    UIW_STRING* totalunit;
    UIW_STRING* totalcost;
    UIW_STRING* setupunit;
    UIW_STRING* setupcost;
    UIW_BUTTON* meterPulsing[8];
    UIW_BUTTON* erase[8];
    UIW_BUTTON* print[8];
    UIW_BUTTON* printtotal;
    UIW_PROMPT* currency[8];
    UIW_PROMPT* totalcurrency;
    SERIAL* thisChannel; // owned by the main window
    // A price refused as a setup field was left, not yet told: OK pressed right after (its
    // access key or a click leave the field first) tells it once, else the queued event does.
    bool priceRefusalPending = false;
};

// User function of the charges window's setup fields: hands the call to the window, which is
// the field's third ancestor (page, notebook, window).
EVENT_TYPE UpdateFields(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode);

// ---- Extension parameter window and its sub-windows (modules para.cpp, user.cpp, pin.cpp,
// spa.cpp, bar.cpp, redirect.cpp) ------------------------------------------------------------
//
// The parameter window gathers the settings of one extension (index 0 to 7) and opens a
// sub-window for each; the sub-windows edit confData directly and report their end to it. The
// parameter window takes no snapshot of its own: the main window's snapshot, taken when it
// opened it, undoes the sub-windows' changes when the parameter window closes without OK.

// Puts the extension (index 0 to 7) in front of the window's stored title: "Extension 23: PIN".
// The parameter window, its sub-windows and the service-type window of one extension use it.
void TitleExtension(UIW_WINDOW* window, uchar extension);

class ORVEX_PARAMETER : public UIW_WINDOW {
public:
    explicit ORVEX_PARAMETER(uchar extension);
    ~ORVEX_PARAMETER() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

    void SussButton(uchar extension);
    void SussName(uchar extension);
    EVENT_TYPE ActionUser(const UI_EVENT& event, uchar extension);
    EVENT_TYPE ActionService(const UI_EVENT& event, uchar extension);
    EVENT_TYPE ActionPin(const UI_EVENT& event, uchar extension);
    EVENT_TYPE ActionSpa(const UI_EVENT& event, uchar extension);
    EVENT_TYPE ActionRedirect(const UI_EVENT& event, uchar extension);
    EVENT_TYPE ActionBarring(const UI_EVENT& event, uchar extension);
    EVENT_TYPE ActionUpdate(const UI_EVENT& event);
    EVENT_TYPE ActionOK(const UI_EVENT& event);

private:
    UIW_PROMPT* extNumber;        // "EXT_NUMBER"
    UIW_BUTTON* sourceButton;     // the hidden service window's button being copied
    UIW_BUTTON* targetButton;     // the button of this window being filled
    ORVEX_SERVICE* serviceWindow; // hidden: source of the service pictures, freed with this
    std::shared_ptr<UIW_BUTTON::BITMAP> bitMapArray;
    const char* _text;
    uchar thisExtension;
    uchar upDate; // 1 after OK
};

// Name and notes of one extension (both exist once, for day and night).
class ORVEX_USER : public UIW_WINDOW {
public:
    explicit ORVEX_USER(uchar extension);
    ~ORVEX_USER() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;
    EVENT_TYPE ActionOK(const UI_EVENT& event);

private:
    char buffer[257];
    UIW_PROMPT* extNumber;
    uchar thisExtension;
    UIW_STRING* nameField; // "NAME"
    UIW_TEXT* noteField;   // "NOTES"
    uchar upDate;
};

// PIN of one extension: four characters "0" to "9" (":" and ";" as read from the telephone
// system also pass).
class ORVEX_PIN : public UIW_WINDOW {
public:
    explicit ORVEX_PIN(uchar extension);
    ~ORVEX_PIN() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;
    EVENT_TYPE ActionOK(const UI_EVENT& event);

private:
    UIW_PROMPT* extNumber;
    UIW_STRING* pin; // "PIN"
    uchar thisExtension;
    uchar upDate;
    ZIL_LANGUAGE* errorMsgTable; // "MSGError": 39 wrong PIN, 17 its title
};

// Spontaneous trunk seizure of one extension in the selected configuration.
class ORVEX_SPA : public UIW_WINDOW {
public:
    explicit ORVEX_SPA(uchar extension);
    ~ORVEX_SPA() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;
    EVENT_TYPE ActionOK(const UI_EVENT& event);

private:
    UIW_PROMPT* extNumber;
    UIW_BUTTON* spaOn;  // "BTN_ON"
    UIW_BUTTON* spaOff; // "BTN_OFF"
    uchar thisExtension;
    uchar upDate;
};

// Barring level of one extension in the selected configuration.
class ORVEX_BARRING : public UIW_WINDOW {
public:
    explicit ORVEX_BARRING(uchar extension);
    ~ORVEX_BARRING() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;
    EVENT_TYPE ActionOK(const UI_EVENT& event);

private:
    UIW_PROMPT* extNumber;
    UIW_BUTTON* barNone;          // level 0 "BTN_UNBAR"
    UIW_BUTTON* barInternational; // level 1 "BTN_NATIONAL"
    UIW_BUTTON* barNational;      // level 2 "BTN_LOCAL"
    UIW_BUTTON* barOutgoing;      // level 3 "BTN_OUTBAR"
    UIW_BUTTON* barAll;           // level 4 "BTN_HALB"
    uchar thisExtension;
    uchar upDate;
};

// Call forwarding of one extension in the selected configuration: target number and type.
class ORVEX_REDIRECT : public UIW_WINDOW {
public:
    explicit ORVEX_REDIRECT(uchar ext);
    ~ORVEX_REDIRECT() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;
    EVENT_TYPE ActionOK(const UI_EVENT& event);

private:
    UI_MESSAGE_ANSWER Report(UI_MESSAGE_BUTTONS buttons, int title, int message);
    UI_MESSAGE_ANSWER ReportFormat(UI_MESSAGE_BUTTONS buttons, int message);

    uchar thisExtension;
    ZIL_LANGUAGE* errorMsgTable; // "MSGError"
    uchar upDate;
    UIW_PROMPT* extNumber;
    UIW_STRING* redirectNumber;
    UIW_BUTTON* redirectNone;
    UIW_BUTTON* redirectAlways;
    UIW_BUTTON* redirectBusy;
    UIW_BUTTON* redirectAfter;
    UIW_INTEGER* redirectRings;
};

// A message text used as a format with exactly one string argument: its first "%s" becomes
// `argument`, "%%" becomes "%", and nothing else in it is read as a directive.
std::string FormatWithText(const char* format, const char* argument);

// The speed-dial memories 301 to 360, one at a time, with their report (module memory.cpp).
// Flags, barring and ring type reach confData at once; digits and name at every commit (a move
// to another memory, a page change, Enter, OK). Closing it otherwise undoes everything.
class ORVEX_MEMORY : public UIW_WINDOW {
public:
    ORVEX_MEMORY();
    ~ORVEX_MEMORY() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

    // Largest report: the text shown and handed to the print dialog.
    static constexpr std::size_t REPORT_CHARS = 9999;

    // The memory page (memory = currentMemory, extension index 0 to 7). Results: 0 accepted,
    // 255 refused.
    uchar CollectData();
    void SussFunction();
    uchar UpdatePage();
    uchar ChangePage();
    void ButtonUp();
    void ButtonDown();
    void ActionOK();
    void Barring(uchar flag);
    void BarButton();
    void DialButton();
    void SpeedExt(uchar extension, UIW_BUTTON* box, uchar flag);
    void SpeedExtAll(uchar flag);
    void ActionSpeed(uchar extension);
    void SpeedAll();
    void AutoExt(uchar extension, UIW_BUTTON* box, uchar flag);
    void AutoExtAll(uchar flag);
    void ActionAuto(uchar extension);
    void AutoAll();
    void Std(uchar flag);
    void Melody1(uchar flag);
    void Melody2(uchar flag);
    void Melody3(uchar flag);
    void Reject(uchar flag);
    void ActionStd();
    void ActionMelody1();
    void ActionMelody2();
    void ActionMelody3();
    void ActionReject();

    // The report page.
    bool OKToDisplay(uchar memory, uchar extension);
    void SussReport();
    void ReportExt(uchar extension, UIW_BUTTON* box, uchar value);
    void ReportAll(uchar value);
    void ReportDial(uchar value);
    void ReportNumber(uchar value);
    void ReportName(uchar value);
    void ReportBarred(uchar value);
    void ReportSpeed(uchar value);
    void ReportAuto(uchar value);
    void ReportStd(uchar value);
    void ReportMelody(uchar value);
    void ReportReject(uchar value);
    void SortDial(uchar value);
    void ActionReport(uchar extension, UIW_BUTTON* box);
    void ActionPrint();
    const std::string& ReportText() const { return *buffer; } // the report as last built

private:
    void ApplyReportOptions();
    UI_MESSAGE_ANSWER Ask(UI_MESSAGE_BUTTONS buttons, int title, int message);

    uchar upDate;
    ZIL_LANGUAGE* reportMsgTable; // "MSGMEMREPORT"
    ZIL_LANGUAGE* errorMsgTable;  // "MSGError"
    uchar currentMemory;          // 1 to 60, shown as 301 to 360
    // The report; shared with a print dialog, which may outlive this window.
    std::shared_ptr<std::string> buffer;
    char tempString[33];
    uchar doReport[8];
    uchar doReportAll, doReportDial, doReportNumber, doReportName, doReportBarred, doReportSpeed,
        doReportAuto, doReportStd, doReportMelody, doReportReject, doSortDial;
    uchar speedAllOn;
    uchar autoAllOn;

    UIW_INTEGER* memoryNumber;
    UIW_STRING* memoryDigitsPtr;
    UIW_STRING* memoryNamePtr;
    UIW_BUTTON* barring;
    UIW_BUTTON* dialling;
    UIW_BUTTON* speedExt[8]; // "GRP_SPEED" / "CHK_EXT21" to "CHK_EXT28"
    UIW_BUTTON* autoExt[8];  // "GRP_AUTO" / "CHK_EXT21" to "CHK_EXT28"
    UIW_BUTTON* chkStd;
    UIW_BUTTON* chkMelody1;
    UIW_BUTTON* chkMelody2;
    UIW_BUTTON* chkMelody3;
    UIW_BUTTON* chkReject;
    UIW_TEXT* textPtr;
    UIW_BUTTON* reportExt[8]; // "GRP_EXTENSION" / "CHK_EXT21" to "CHK_EXT28"
    UIW_BUTTON* reportAll;
    UIW_BUTTON* reportDial;
    UIW_BUTTON* reportNumber;
    UIW_BUTTON* reportName;
    UIW_BUTTON* reportBarred;
    UIW_BUTTON* reportSpeed;
    UIW_BUTTON* reportAuto;
    UIW_BUTTON* reportStd;
    UIW_BUTTON* reportMelody;
    UIW_BUTTON* reportReject;
    UIW_BUTTON* sortDial;
};

// ============================================================================================
// 5. Command codes
// ============================================================================================

// Commands of the stored windows and the close reports (32-bit event types of the GUI layer).
inline constexpr EVENT_TYPE CMD_HELP = 10000;
inline constexpr EVENT_TYPE CMD_FILE_OPEN_CONFIG = 10001;
inline constexpr EVENT_TYPE CMD_FILE_SAVE_CONFIG = 10002;
inline constexpr EVENT_TYPE CMD_PREFERENCES = 10003;
inline constexpr EVENT_TYPE CMD_PBX_READ = 10004;
inline constexpr EVENT_TYPE CMD_PBX_WRITE = 10005;
inline constexpr EVENT_TYPE CMD_LINE_WINDOW = 10007;
inline constexpr EVENT_TYPE CMD_GENERAL_WINDOW = 10008;
inline constexpr EVENT_TYPE CMD_EXTENSION_WINDOW = 10009;
inline constexpr EVENT_TYPE CMD_PBX_RESET = 10010;
inline constexpr EVENT_TYPE CMD_FILE_OPEN_CHARGES = 10011;
inline constexpr EVENT_TYPE CMD_FILE_SAVE_CHARGES = 10012;
inline constexpr EVENT_TYPE CMD_PBX_READ_CHARGES = 10013;
inline constexpr EVENT_TYPE CMD_CHARGES_WINDOW = 10018;
inline constexpr EVENT_TYPE CMD_DAY_NIGHT = 10019;
inline constexpr EVENT_TYPE CMD_MEMORY_WINDOW = 10020;
inline constexpr EVENT_TYPE CMD_ABOUT = 10023;
inline constexpr EVENT_TYPE CMD_OK = 10024;
inline constexpr EVENT_TYPE CMD_SERVICE_WINDOW = 10033; // to 10040: extension = code - 10033
inline constexpr EVENT_TYPE CMD_USER_WINDOW = 10043;    // to 10050: extension = code - 10043
inline constexpr EVENT_TYPE CMD_UPDATE = 10051;
inline constexpr EVENT_TYPE CMD_PARAMETER_WINDOW = 10061; // to 10068: extension = code - 10061
inline constexpr EVENT_TYPE CMD_CANCEL = 10176;
// Commands of the extension parameter window.
inline constexpr EVENT_TYPE CMD_PIN_WINDOW = 10071;
inline constexpr EVENT_TYPE CMD_BARRING_WINDOW = 10080;
inline constexpr EVENT_TYPE CMD_SPA_WINDOW = 10174;
inline constexpr EVENT_TYPE CMD_FORWARDING_WINDOW = 10175;
inline constexpr EVENT_TYPE CMD_PBX_WRITE_MEMORIES = 11210;
inline constexpr EVENT_TYPE CMD_PBX_READ_MEMORIES = 11211;
inline constexpr EVENT_TYPE CMD_FILE_OPEN_MEMORIES = 11212;
inline constexpr EVENT_TYPE CMD_FILE_SAVE_MEMORIES = 11213;
inline constexpr EVENT_TYPE CMD_PRINT_CONFIG = 11223;
// Commands of the line setup window: the all-extensions buttons of the MSN rows (10180 + row
// r toggles MSN index (r + 1) mod 10) and of the EAZ rows (10190 + EAZ digit), and the
// protocol and line-type choices.
inline constexpr EVENT_TYPE CMD_MSN_ALL = 10180; // to 10189
inline constexpr EVENT_TYPE CMD_EAZ_ALL = 10190; // to 10199
inline constexpr EVENT_TYPE CMD_EDSS1 = 10203;
inline constexpr EVENT_TYPE CMD_1TR6 = 10204;
inline constexpr EVENT_TYPE CMD_PTP = 10205;
inline constexpr EVENT_TYPE CMD_PTMP = 10206;
// Commands of the service-type window (one per service) and of the password window.
inline constexpr EVENT_TYPE CMD_SERVICE_TELEPHONE = 10027;
inline constexpr EVENT_TYPE CMD_SERVICE_FAX = 10028;
inline constexpr EVENT_TYPE CMD_SERVICE_GENERAL = 10029;
inline constexpr EVENT_TYPE CMD_SERVICE_MODEM = 10030;
inline constexpr EVENT_TYPE CMD_SERVICE_DATEX = 10031;
inline constexpr EVENT_TYPE CMD_SERVICE_ANSWER = 10032;
inline constexpr EVENT_TYPE CMD_LOGON_DONE = 11215;
// Commands of the charges window.
inline constexpr EVENT_TYPE CMD_CHARGES_PRINT = 10015;
inline constexpr EVENT_TYPE CMD_CHARGES_RESET = 10016;
inline constexpr EVENT_TYPE CMD_PULSING_ALL = 10215;
inline constexpr EVENT_TYPE CMD_PRINT_ALL = 10216;
inline constexpr EVENT_TYPE CMD_ERASE_ALL = 10217;
// Queued by the charges window for itself: a price refused as its field was left is told.
inline constexpr EVENT_TYPE CMD_PRICE_REFUSED = 10218;
// Commands of the general setup window: door-unit type and music-on-hold type.
inline constexpr EVENT_TYPE CMD_TFE = 10177;
inline constexpr EVENT_TYPE CMD_BELL = 10178;
inline constexpr EVENT_TYPE CMD_ALARM = 10179;
inline constexpr EVENT_TYPE CMD_MOH_INTERN = 11000;
inline constexpr EVENT_TYPE CMD_MOH_EXTERN = 11001;
inline constexpr EVENT_TYPE CMD_MOH_NONE = 11002;
// Commands of the call-waiting window: the three toggle-all buttons and the master switches.
inline constexpr EVENT_TYPE CMD_CW_ALWAYS_ALL = 10200;
inline constexpr EVENT_TYPE CMD_CW_EXTERNAL_ALL = 10201;
inline constexpr EVENT_TYPE CMD_CW_INTERNAL_ALL = 10202;
inline constexpr EVENT_TYPE CMD_CW_ALWAYS = 10207; // to 10214: extension = code - 10207
// Commands of the print dialog.
inline constexpr EVENT_TYPE CMD_OUTPUT_PRINTER = 11216;
inline constexpr EVENT_TYPE CMD_OUTPUT_POSTSCRIPT = 11217;
inline constexpr EVENT_TYPE CMD_OUTPUT_TEXT = 11218;
inline constexpr EVENT_TYPE CMD_PRINT = 11220;
inline constexpr EVENT_TYPE CMD_PASSWORD_CHECK = 11224;

// Commands of the speed-dial memory window.
inline constexpr EVENT_TYPE CMD_MEMORY_NEXT = 10052;
inline constexpr EVENT_TYPE CMD_MEMORY_PREVIOUS = 10053;
inline constexpr EVENT_TYPE CMD_MEMORY_BARRED = 10080;
inline constexpr EVENT_TYPE CMD_MEMORY_DIALLING = 10081;
inline constexpr EVENT_TYPE CMD_MEMORY_SPEED = 10082; // to 10089: extension = code - 10082
inline constexpr EVENT_TYPE CMD_MEMORY_SPEED_ALL = 10090;
inline constexpr EVENT_TYPE CMD_MEMORY_AUTO = 10091; // to 10098: extension = code - 10091
inline constexpr EVENT_TYPE CMD_MEMORY_AUTO_ALL = 10099;
inline constexpr EVENT_TYPE CMD_REPORT_ALL = 10100;
inline constexpr EVENT_TYPE CMD_RING_STD = 10101;
inline constexpr EVENT_TYPE CMD_RING_MELODY1 = 10111;
inline constexpr EVENT_TYPE CMD_RING_MELODY2 = 10121;
inline constexpr EVENT_TYPE CMD_RING_MELODY3 = 10131;
inline constexpr EVENT_TYPE CMD_RING_REJECT = 10141;
inline constexpr EVENT_TYPE CMD_REPORT_EXTENSION = 10151; // to 10158: extension = code - 10151
inline constexpr EVENT_TYPE CMD_REPORT_DIAL = 10160;
inline constexpr EVENT_TYPE CMD_REPORT_NUMBER = 10161;
inline constexpr EVENT_TYPE CMD_REPORT_NAME = 10162;
inline constexpr EVENT_TYPE CMD_FILTER_BARRED = 10163;
inline constexpr EVENT_TYPE CMD_FILTER_SPEED = 10164;
inline constexpr EVENT_TYPE CMD_FILTER_AUTO = 10165;
inline constexpr EVENT_TYPE CMD_FILTER_STD = 10166;
inline constexpr EVENT_TYPE CMD_FILTER_MELODY = 10167;
inline constexpr EVENT_TYPE CMD_FILTER_REJECT = 10168;
inline constexpr EVENT_TYPE CMD_SORT_DIAL = 10170;
inline constexpr EVENT_TYPE CMD_MEMORY_PRINT = 10173;

// ============================================================================================
// 6. Globals
// ============================================================================================

class ORVEX_CONTROL;
class LOGON_WINDOW;

extern ORVEX_DATA* confData;         // the configuration being edited
extern ORVEX_DATA* copyData;         // undo snapshot, taken when the main window opens a window
extern ORVEX_CONTROL* controlCenter; // the main window
extern LOGON_WINDOW* splashWindow;   // the start-up splash window, null once it is gone
extern uchar activePort;             // COM port 1 to 4 of the link, 0 when none is known
extern uchar currentPort;            // port of the main window's serial channel
extern uchar comms[5];               // [1..4]: 1 when the port opened at the start-up probe
extern char password[PASSWORD_CHARS + 1]; // access password, empty when none is set
extern const char _fileName[];            // the GUI data file, "p_conf.dat"

// The start-up probe (module conf.cpp): opens COM4 down to COM1 in turn, sets comms[p] to
// whether port p opened and leaves activePort on the lowest that did (unchanged when none did).
void ProbePorts();

// ============================================================================================
// 7. Settings file "default.cfg", module utils.cpp
// ============================================================================================

// Absolute path of "default.cfg" in the directory the program started in. Resolved at the first
// call and kept, so that a later change of the current directory cannot move the file.
const char* SettingsFilePath();
// Forgets the resolved path (tests run in several directories).
void ResetSettingsFilePath();

// Scrambles `password` (at most 20 characters) into the first 20 bytes of `encrypted`: each
// character up to and including the terminator XOR the key, the bytes behind it random from a
// generator seeded with `seed`. Byte 20 is left as it is.
void ScramblePassword(const char* password, uchar* encrypted, std::uint32_t seed);
// The reverse: the first 20 characters of `password` from the first 20 bytes of `encrypted`.
// Character 20 is left as it is (the caller keeps it zero).
void UnscramblePassword(const uchar* encrypted, char* password);

enum SETTINGS_READ {
    SETTINGS_LOADED,     // read; a short file gave the fields it covers completely
    SETTINGS_MISSING,    // no such file
    SETTINGS_UNREADABLE, // there, but it could not be read: nothing was taken
};
// Reads the file at `path`. A field is taken only when the file covers all of it; the others
// keep their values. Texts end at their terminator or one short of their field's width (the
// currency may fill its field). `passwordRead` tells whether the password field was taken.
SETTINGS_READ ReadSettingsFile(const char* path, uchar& port, uchar* encrypted, bool& passwordRead,
                               ORVEX_DATA& data);
// Creates the file of a first start: the port byte 1 and the scrambled password, 22 bytes.
bool CreateSettingsFile(const char* path, const uchar* encrypted);
// Writes all 4369 bytes into the existing file at `path` through a temporary file; a file that
// is not there is not created. Answers whether the file now holds them.
bool WriteSettingsFile(const char* path, uchar port, const uchar* encrypted, ORVEX_DATA& data);
// The port to use: `port` when it is 1 to 4 and opened at the probe, else the lowest port that
// opened, else `port` unchanged.
uchar PortFallback(uchar port, const uchar* comms);
