// ORVEX_COMMS: one conversation with the telephone system. Messages go out in 4-byte blocks
// with a pause before each, come in under an absolute deadline, and are acted upon by their
// first byte; the transfer operations are fixed request sequences with their own deadlines
// and tries; the records convert between ORVEX_DATA and the telephone system's layouts.
#include "conf.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uchar EXTENSIONS = 8;
constexpr uchar MSNS = 10;
constexpr uchar KEYS = 4;
constexpr uchar RHYTHMS = 5;
constexpr uchar MEMORIES = 61;
constexpr uchar MEMORY_DIGITS = 20;
constexpr uchar DDI_CHARACTERS = 20;

constexpr long BLOCK_PAUSE = 30; // ms before every block header
// Bytes dropped at most before one block goes out: more than a line's input queue holds.
constexpr int DISCARD_LIMIT = 4096;

// Deadlines (ms).
constexpr std::uint32_t STATUS_TIMEOUT = 500;
constexpr std::uint32_t CTI_TIMEOUT = 1000;
constexpr std::uint32_t BASE_TIMEOUT = 3000;
constexpr std::uint32_t SEND_TIMEOUT = 500;
constexpr std::uint32_t RECORD_TIMEOUT = 2000;
constexpr std::uint32_t EEPROM_PAUSE = 6000;
constexpr std::uint32_t EEPROM_ATTEMPT = 6000;
constexpr int EEPROM_ATTEMPTS = 11;
constexpr int TRIES = 3;

// Message 60 of "MSGCONTROL": the text shown while the EEPROM save is awaited.
constexpr int MSG_EEPROM_WAIT = 60;

// Bytes a reply must bring to be acted upon (code included).
constexpr ushort CHARGES_REPLY = 17;
constexpr ushort EXTENSION_REPLY = 27;
constexpr ushort BASE_REPLY = 117;
// A day/night or alarm report: 0xCC, 8, item, value, 0xFF.
constexpr ushort CTI_VALUE_REPORT = 5;
// A memory report before its digits: 0xCC, 8, 3, memory number, digit count.
constexpr ushort MEMORY_REPORT_HEAD = 5;
// The flag bytes after a memory record's digits: automatic call, may dial, ring type, barred.
constexpr ushort MEMORY_FLAGS = 4;

// The digit code of one character: "*" 10, "#" 11, every other character its distance from
// "0" in 8 bits (so ":" and ";" are 10 and 11 as well).
uchar DigitCode(char c) {
    if (c == '*') {
        return 10;
    }
    if (c == '#') {
        return 11;
    }
    return static_cast<uchar>(static_cast<uchar>(c) - '0');
}

// Whether a memory report has exactly the layout that its own digit count gives: at most 20
// digits, each a digit code 0 to 11 (the pad nibble of an odd count 0xF), the four flag bytes
// and the end mark, nothing more. Bytes lost on the line leave the framing to take later bytes
// (a block header among them) in their place, while the message still ends where the report
// ended: the exact layout shows most such losses, not all (see ActionMessage). After an even
// count other than 0 one more 0xFF may come before the end mark, as a memory write sends it.
bool MemoryReportFits(const uchar* message, ushort length) {
    if (length < MEMORY_REPORT_HEAD) {
        return false;
    }
    const uchar n = message[MEMORY_REPORT_HEAD - 1];
    if (n > MEMORY_DIGITS) {
        return false;
    }
    const ushort packed = static_cast<ushort>((n + 1) / 2);
    const ushort exact = static_cast<ushort>(MEMORY_REPORT_HEAD + packed + MEMORY_FLAGS + 1);
    const bool extraEndMark =
        n != 0 && n % 2 == 0 && length == exact + 1 && message[exact - 1] == CTI_END;
    if ((length != exact && !extraEndMark) || message[length - 1] != CTI_END) {
        return false;
    }
    const uchar* digits = message + MEMORY_REPORT_HEAD;
    for (uchar i = 0; i < n; ++i) {
        const uchar nibble = i % 2 == 0 ? digits[i / 2] >> 4 : digits[i / 2] & 0x0F;
        if (nibble > 11) {
            return false;
        }
    }
    return n % 2 == 0 || (digits[packed - 1] & 0x0F) == 0x0F;
}

size_t BoundedLength(const char* text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n] != '\0') {
        ++n;
    }
    return n;
}

} // namespace

// ---- Construction and window ---------------------------------------------------------------

ORVEX_COMMS::ORVEX_COMMS(SERIAL* useChannel, uchar thisWaitIndicator)
    : UIW_WINDOW("COMMS_STATUS"), percentDone(0), byteTotal(0), byteDone(0), channel(useChannel),
      line(useChannel != nullptr ? &useChannel->line : &noLine), noLine(), thisData(nullptr),
      receivePointer(0), messageBuffer(), timeoutTarget(0), messageOverrun(false),
      messageStrays(false), unconfirmedReport(), unconfirmedLength(0), reportHeld(false),
      chargesReceived(false), actedCode(0), actedItem(0), actedValue(0), orvexOK(0),
      data_saved_in_eeprom(0), orvexReady(0), string(), tempString(), tempBuff(),
      controlMsgTable("MSGCONTROL"), orvex_msg(nullptr), configuration(), extension(), charging() {
    if (eventManager != nullptr) {
        eventManager->WaitCursor();
    }
    orvex_msg = Get<UIW_PROMPT>("FIELD_4");
    // A deadline that has already passed: a receive before any StartTimeout polls once.
    timeoutTarget = GetTickCount() - 1;
    if (windowManager != nullptr) {
        windowManager->Center(this);
    }
    if (thisWaitIndicator == 1) {
        orvex_msg->DataSet(controlMsgTable.GetMessage(MSG_EEPROM_WAIT));
        if (windowManager != nullptr) {
            windowManager->Add(this);
        }
    }
}

ORVEX_COMMS::~ORVEX_COMMS() = default;

EVENT_TYPE ORVEX_COMMS::Event(const UI_EVENT& event) {
    return UIW_WINDOW::Event(event);
}

// ---- Framing -------------------------------------------------------------------------------

uchar ORVEX_COMMS::SendMessage(uchar* data, uchar numBytes) {
    ushort i = 0;
    while (i < numBytes) {
        const ushort left = numBytes - i;
        const uchar header = left > 3 ? 3 : static_cast<uchar>(FINAL_BLOCK + left);
        WaitTickCount(GetTickCount() + static_cast<std::uint32_t>(BLOCK_PAUSE));
        DiscardInput();
        if (uchar r = SendByte(header, 0); r != COMMS_OK) {
            return r;
        }
        for (int k = 0; k < 3; ++k) {
            const uchar b = i < numBytes ? data[i] : 0;
            ++i;
            if (uchar r = SendByte(b, 0); r != COMMS_OK) {
                return r;
            }
        }
    }
    return COMMS_OK;
}

// Sends a request. After a failed try, answers to it may still be on their way, and nothing in
// them says which request they answer: the line is first brought back in step by a status poll
// that only READY answers. The telephone system answers in order, so whatever an earlier request
// still had coming arrives before that READY and is passed over. The request's deadline, already
// started, then counts from when the request goes out.
uchar ORVEX_COMMS::SendRequest(uchar* data, uchar numBytes) {
    if (!line->outOfStep) {
        return SendMessage(data, numBytes);
    }
    uchar request[255];
    std::memcpy(request, data, numBytes); // the poll's answer is received into messageBuffer
    const std::uint32_t left = CheckTimeout() != 0 ? 0 : timeoutTarget - GetTickCount();
    if (uchar r = PollStatus(); r != COMMS_OK) {
        return r;
    }
    StartTimeout(left);
    return SendMessage(request, numBytes);
}

// Drops what waits unread on the line. The telephone system answers a request only after its
// last block, so whatever waits when a block goes out belongs to something earlier: a reply
// that came after its deadline, the answer to a try that was given up, an acknowledgement of
// a request that awaits none. Left there, it would answer this request in place of its own
// reply. Nothing the telephone system sends comes unasked across a request: its report of the
// EEPROM save follows the save request, and the wait for it sends nothing. The drop follows
// the line's framing: a message of which it takes any part is dropped whole, up to its last
// byte, even where that comes later, in a receive.
void ORVEX_COMMS::DiscardInput() {
    if (channel == nullptr) {
        return;
    }
    // Bounded, so that a line that never falls silent cannot hold the request up.
    uchar b = 0;
    for (int n = 0; n < DISCARD_LIMIT && channel->RxByte(&b) == 1; ++n) {
        switch (line->Take(b)) {
        case LINE_STATE::HEADER:
        case LINE_STATE::DATA:
            line->dropping = true;
            break;
        case LINE_STATE::LAST:
            DroppedMessageEnded();
            break;
        default:
            break;
        }
    }
}

// The last byte of a message that was dropped has gone: a refusal among such messages is
// still seen while the watch for one is on.
void ORVEX_COMMS::DroppedMessageEnded() {
    line->dropping = false;
    if (dropped.watching && line->code == RSP_NOT_READY) {
        dropped.refused = true;
    }
}

LINE_STATE::BYTE_KIND LINE_STATE::Take(uchar b) {
    if (blockLeft == 0) {
        // Headers 1, 2, 3 and 0x80 open a block after which the message goes on; 0x81, 0x82
        // and 0x83 its last block. Any other byte between blocks means nothing.
        if (b == 0 || (b & 0x7F) > 3) {
            return OUTSIDE;
        }
        blockLeft = 3;
        dataLeft = b;
        padding = false;
        if (!inMessage) {
            inMessage = true;
            length = 0;
        }
        return HEADER;
    }
    --blockLeft;
    if (padding) {
        return PADDING;
    }
    if (length++ == 0) {
        code = b;
    }
    if (--dataLeft == FINAL_BLOCK) {
        padding = true;
        inMessage = false;
        return LAST;
    }
    return DATA;
}

uchar ORVEX_COMMS::SendByte(uchar data, long delay) {
    if (delay != 0) {
        WaitTickCount(GetTickCount() + static_cast<std::uint32_t>(delay));
    }
    if (channel == nullptr || channel->TxByte(data) != 1) {
        return COMMS_SEND_FAILED;
    }
    SussPercentage();
    return COMMS_OK;
}

uchar ORVEX_COMMS::GetMessage() {
    receivePointer = 0;
    messageOverrun = false;
    messageStrays = false;
    // A message that began before this receive is no answer to what it waits for.
    if (line->inMessage) {
        line->dropping = true;
    }
    for (;;) {
        uchar b = 0;
        const bool got = channel != nullptr && channel->RxByte(&b) == 1;
        if (got) {
            const LINE_STATE::BYTE_KIND kind = line->Take(b);
            const bool data = kind == LINE_STATE::DATA || kind == LINE_STATE::LAST;
            if (kind == LINE_STATE::OUTSIDE && line->inMessage && !line->dropping) {
                messageStrays = true;
            }
            if (data && line->dropping) {
                if (kind == LINE_STATE::LAST) {
                    DroppedMessageEnded();
                }
            } else if (data) {
                if (receivePointer < sizeof messageBuffer) {
                    messageBuffer[receivePointer++] = b;
                } else {
                    messageOverrun = true; // not stored; the message will not be acted upon
                }
                SussPercentage();
                if (kind == LINE_STATE::LAST) {
                    // The message is complete; the rest of its block is padding.
                    while (line->blockLeft > 0) {
                        if (CheckTimeout() != 0) {
                            return COMMS_TIMEOUT;
                        }
                        if (channel->RxByte(&b) == 1) {
                            line->Take(b);
                        } else {
                            channel->WaitForInput(timeoutTarget);
                        }
                    }
                    return COMMS_OK;
                }
            }
        }
        if (CheckTimeout() != 0) {
            return COMMS_TIMEOUT;
        }
        if (!got && channel != nullptr) {
            channel->WaitForInput(timeoutTarget);
        }
    }
}

// Receives the answer to `request` under the deadline already started. A reply carries nothing
// that ties it to its request, but its kind can show that it answers another one, given up
// earlier or answered late: such a message is passed over unread, and the wait goes on.
uchar ORVEX_COMMS::ReceiveAnswer(const REQUEST& request) {
    for (;;) {
        if (uchar r = GetMessage(); r != COMMS_OK) {
            return r;
        }
        if (messageOverrun || !AnswersAnotherRequest(request, messageBuffer, receivePointer)) {
            return COMMS_OK;
        }
    }
}

// Whether a complete message plainly answers another request than `request`: a status poll is
// answered only by "ready" or "not ready", "ready" answers nothing else, each record only the read
// of that record, the EEPROM report only the save, and a CTI report only an exchange of its item
// (of the memory, mode or target the exchange names). Everything else ("not ready",
// acknowledgements, codes nobody knows) is left to the request, as its sequence decides.
bool ORVEX_COMMS::AnswersAnotherRequest(const REQUEST& request, const uchar* message,
                                        ushort length) {
    if (length == 0) {
        return false;
    }
    // A status poll is answered by READY or "not ready"; everything else came for another.
    if (request.code == REQ_STATUS) {
        return message[0] != RSP_READY && message[0] != RSP_NOT_READY;
    }
    switch (message[0]) {
    case RSP_READY:
        return request.code != REQ_STATUS;
    case RSP_CHARGES:
        return request.code != REQ_READ_CHARGES;
    case RSP_EXTENSION:
        return request.code != REQ_READ_EXTENSIONS;
    case RSP_BASE:
        return request.code != REQ_READ_BASE;
    case RSP_EEPROM_SAVED:
        return request.code != REQ_SAVE_EEPROM;
    case MSG_CTI:
        if (length < 3 || message[1] != CTI_REPORT) {
            return false;
        }
        if (request.code != MSG_CTI || message[2] != request.item) {
            return true;
        }
        return request.which >= 0 && (length < 4 || message[3] != request.which);
    default:
        return false;
    }
}

void ORVEX_COMMS::StartTimeout(std::uint32_t timeout) {
    timeoutTarget = GetTickCount() + timeout;
}

uchar ORVEX_COMMS::CheckTimeout() {
    return TickPassed(timeoutTarget) ? 255 : 0;
}

void ORVEX_COMMS::SussPercentage() {
    ++byteDone;
    if (byteTotal == 0) {
        if (percentDone != 100) {
            percentDone = 100;
            UpdateProgress(100);
        }
        return;
    }
    const ushort share = static_cast<ushort>(static_cast<ushort>(100u * byteDone) / byteTotal);
    if (share > percentDone) {
        percentDone = static_cast<uchar>(std::min<ushort>(share, 100));
        UpdateProgress(percentDone);
    }
}

void ORVEX_COMMS::UpdateProgress(uchar) {}

void ORVEX_COMMS::CopyBuffer(uchar* target, const uchar* source, ushort length) {
    std::memcpy(target, source, length);
}

// ---- Requests and replies ------------------------------------------------------------------

uchar ORVEX_COMMS::CtiQuery(uchar what) {
    uchar messBuffer[] = {MSG_CTI, CTI_QUERY, what, CTI_END};
    return SendRequest(messBuffer, sizeof messBuffer);
}

uchar ORVEX_COMMS::CtiQuery(uchar what, uchar which) {
    uchar messBuffer[] = {MSG_CTI, CTI_QUERY, what, which, CTI_END};
    return SendRequest(messBuffer, sizeof messBuffer);
}

uchar ORVEX_COMMS::CtiSet(uchar what, const uchar* data, uchar length) {
    uchar messBuffer[260];
    const uchar n = std::min<uchar>(length, 251);
    messBuffer[0] = MSG_CTI;
    messBuffer[1] = CTI_SET;
    messBuffer[2] = what;
    std::memcpy(messBuffer + 3, data, n);
    messBuffer[3 + n] = CTI_END;
    return SendRequest(messBuffer, static_cast<uchar>(4 + n));
}

uchar ORVEX_COMMS::CtiSet(uchar what, uchar which, const uchar* data, uchar length) {
    uchar messBuffer[260];
    const uchar n = std::min<uchar>(length, 250);
    messBuffer[0] = MSG_CTI;
    messBuffer[1] = CTI_SET;
    messBuffer[2] = what;
    messBuffer[3] = which;
    std::memcpy(messBuffer + 4, data, n);
    messBuffer[4 + n] = CTI_END;
    return SendRequest(messBuffer, static_cast<uchar>(5 + n));
}

void ORVEX_COMMS::ActionMessage() {
    // A reply is acted upon only when the bytes received cover its layout; a shorter one, or
    // one longer than the buffer, is ignored like an unknown code.
    actedCode = 0;
    actedItem = 0;
    actedValue = 0;
    reportHeld = false;
    if (receivePointer == 0 || messageOverrun) {
        return;
    }
    const uchar code = messageBuffer[0];
    switch (code) {
    case RSP_ACK:
        orvexOK = 1;
        actedCode = code;
        break;
    case RSP_READY:
        orvexOK = 1;
        orvexReady = 1;
        actedCode = code;
        break;
    case RSP_NOT_READY:
        orvexOK = 0;
        orvexReady = 0;
        actedCode = code;
        break;
    case RSP_NOP:
        actedCode = code;
        break;
    case RSP_CHARGES:
        if (receivePointer >= CHARGES_REPLY && thisData != nullptr) {
            CopyBuffer(charging.confBuff, messageBuffer + 1, sizeof charging.confBuff);
            SetCharging();
            chargesReceived = true;
            orvexOK = 1;
            actedCode = code;
        }
        break;
    case RSP_EXTENSION:
        if (receivePointer >= EXTENSION_REPLY && thisData != nullptr) {
            CopyBuffer(extension.confBuff, messageBuffer + 1, sizeof extension.confBuff);
            SetExtensionConfiguration();
            orvexOK = 1;
            actedCode = code;
        }
        break;
    case RSP_BASE:
        if (receivePointer >= BASE_REPLY && thisData != nullptr) {
            CopyBuffer(configuration.confBuff, messageBuffer + 1, sizeof configuration.confBuff);
            SetBaseConfiguration();
            orvexOK = 1;
            actedCode = code;
        }
        break;
    case RSP_DONE:
        orvexOK = 1;
        actedCode = code;
        break;
    case RSP_EEPROM_SAVED:
        data_saved_in_eeprom = 1;
        actedCode = code;
        break;
    case MSG_CTI: {
        // Reports are acted upon only in their exact layout, so that most losses on the line
        // cost a retry instead of storing other digits, flags or values. The protocol has no
        // checksum, so the check cannot see what keeps the layout exact: a byte changed on the
        // line, whole blocks lost from a memory report's digit count on (4 or 8 bytes, which
        // can leave the exact report of a shorter number), or a gained byte that turns the
        // barred flag into the end mark.
        if (receivePointer < 3 || messageBuffer[1] != CTI_REPORT || thisData == nullptr) {
            break;
        }
        const uchar item = messageBuffer[2];
        const bool fits = item == CTI_ITEM_MEMORY
                              ? MemoryReportFits(messageBuffer, receivePointer)
                              : receivePointer == CTI_VALUE_REPORT &&
                                    messageBuffer[CTI_VALUE_REPORT - 1] == CTI_END;
        if (!fits) {
            break;
        }
        const uchar value = messageBuffer[3];
        actedItem = item;
        actedValue = value;
        switch (item) {
        case CTI_ITEM_MEMORY: {
            // Stray bytes between its blocks may be where a report that lost bytes found its
            // step again, with a block header taken as its digit count: such a report is held,
            // and taken only when the next one is the same.
            if (messageStrays && (unconfirmedLength != receivePointer ||
                                  std::memcmp(unconfirmedReport, messageBuffer, receivePointer))) {
                static_assert(sizeof unconfirmedReport >=
                              MEMORY_REPORT_HEAD + MEMORY_DIGITS / 2 + MEMORY_FLAGS + 2);
                unconfirmedLength = receivePointer; // it fits its layout
                std::memcpy(unconfirmedReport, messageBuffer, receivePointer);
                reportHeld = true;
                break;
            }
            unconfirmedLength = 0;
            char* text = DecodeMemory(messageBuffer + 4, value);
            thisData->SetMemoryDigit(value, text);
            actedCode = code;
            break;
        }
        case CTI_ITEM_ALARM:
            // 0 and 0xFF: no target; anything outside 1 to 8 is no extension either.
            if (value >= 1 && value <= EXTENSIONS) {
                thisData->SetTfeType(2);
                for (uchar k = 0; k < KEYS; ++k) {
                    for (uchar j = 0; j < EXTENSIONS; ++j) {
                        thisData->ClearKey(k, j);
                    }
                }
                thisData->SetKey(0, static_cast<uchar>(value - 1));
            }
            actedCode = code;
            break;
        case CTI_ITEM_DAYNIGHT:
            if (value == 0) {
                thisData->SetDay();
            } else if (value == 1) {
                thisData->SetNight();
            }
            actedCode = code;
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

// ---- Sequences -----------------------------------------------------------------------------

// A try failed: answers to it may still be on their way, so the line is out of step until a
// status poll has been answered.
uchar ORVEX_COMMS::Failed(uchar result) {
    line->outOfStep = true;
    return result;
}

// Up to three status polls, each answered by READY alone: "not ready" ends a try, and whatever
// else arrives in its wait is passed over. A READY puts the line back in step.
uchar ORVEX_COMMS::PollStatus() {
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        uchar poll[] = {REQ_STATUS, 2, 0};
        StartTimeout(STATUS_TIMEOUT);
        if (uchar r = SendMessage(poll, sizeof poll); r != COMMS_OK) {
            return r;
        }
        if (ReceiveAnswer({REQ_STATUS}) == COMMS_OK) {
            ActionMessage();
            if (actedCode == RSP_READY) {
                line->outOfStep = false;
                return COMMS_OK;
            }
        }
        Failed(COMMS_NOT_READY); // this poll's own answer may still come
    }
    return COMMS_NOT_READY;
}

uchar ORVEX_COMMS::CheckOrvex() {
    if (orvexOK == 1 && !line->outOfStep) {
        return COMMS_OK;
    }
    return PollStatus();
}

uchar ORVEX_COMMS::BringInStep() {
    return PollStatus();
}

// Ends a CTI exchange whose frame went out with result `sent`: its answer is received within
// the deadline already started and acted on.
uchar ORVEX_COMMS::CtiReply(uchar sent, const REQUEST& request) {
    if (sent != COMMS_OK) {
        return sent;
    }
    if (uchar r = ReceiveAnswer(request); r != COMMS_OK) {
        return Failed(r);
    }
    ActionMessage();
    return COMMS_OK;
}

// Ends a CTI query of `item` (of memory `which`) whose frame went out with result `sent`: only
// its report answers it. Any other complete message ("not ready", a report too short to act
// on) leaves the query unanswered: 252.
uchar ORVEX_COMMS::CtiReport(uchar sent, uchar item, int which) {
    if (uchar r = CtiReply(sent, {MSG_CTI, item, which}); r != COMMS_OK) {
        return r;
    }
    return actedCode == MSG_CTI && actedItem == item ? COMMS_OK : Failed(COMMS_NOT_READY);
}

// Ends a CTI set of `item` to `which` whose frame went out with result `sent`: an answer takes
// the value, but "not ready" says the telephone system did not, and that is a failed try.
uchar ORVEX_COMMS::CtiSetReply(uchar sent, uchar item, int which) {
    if (uchar r = CtiReply(sent, {MSG_CTI, item, which}); r != COMMS_OK) {
        return r;
    }
    return actedCode == RSP_NOT_READY ? Failed(COMMS_NOT_READY) : COMMS_OK;
}

uchar ORVEX_COMMS::GetDayNight() {
    StartTimeout(CTI_TIMEOUT);
    return CtiReport(CtiQuery(CTI_ITEM_DAYNIGHT), CTI_ITEM_DAYNIGHT);
}

uchar ORVEX_COMMS::SetDayNight() {
    const uchar mode = thisData->GetDay() == 1 ? 0 : 1;
    StartTimeout(CTI_TIMEOUT);
    return CtiSetReply(CtiSet(CTI_ITEM_DAYNIGHT, &mode, 1), CTI_ITEM_DAYNIGHT, mode);
}

uchar ORVEX_COMMS::LocalGetAlarm() {
    StartTimeout(CTI_TIMEOUT);
    return CtiReport(CtiQuery(CTI_ITEM_ALARM), CTI_ITEM_ALARM);
}

uchar ORVEX_COMMS::LocalSetAlarm() {
    uchar target = 0;
    if (thisData->GetTfeType() == 2) {
        for (uchar j = 0; j < EXTENSIONS; ++j) {
            if (thisData->GetKey(0, j) == 1) {
                target = static_cast<uchar>(j + 1);
            }
        }
    }
    StartTimeout(CTI_TIMEOUT);
    return CtiSetReply(CtiSet(CTI_ITEM_ALARM, &target, 1), CTI_ITEM_ALARM, target);
}

uchar ORVEX_COMMS::LocalGetMemory(uchar thisMemory) {
    StartTimeout(CTI_TIMEOUT);
    const uchar r = CtiReport(CtiQuery(CTI_ITEM_MEMORY, thisMemory), CTI_ITEM_MEMORY, thisMemory);
    if (r == COMMS_OK || !reportHeld) {
        return r;
    }
    // Its report is held for confirmation: the query once more.
    StartTimeout(CTI_TIMEOUT);
    return CtiReport(CtiQuery(CTI_ITEM_MEMORY, thisMemory), CTI_ITEM_MEMORY, thisMemory);
}

uchar ORVEX_COMMS::LocalSetMemory(uchar thisMemory) {
    const char* digits = thisData->GetMemoryDigit(thisMemory);
    const uchar length = thisData->GetMemoryLength(thisMemory);
    EncodeMemory(tempBuff, digits, length, thisMemory);
    // For an even count one more byte goes with the record: the 0xFF after the barred byte.
    const uchar n = tempBuff[0];
    const uchar bytes = n != 0 ? static_cast<uchar>(n / 2 + 6) : 5;
    StartTimeout(CTI_TIMEOUT);
    return CtiSetReply(CtiSet(CTI_ITEM_MEMORY_WRITE, thisMemory, tempBuff, bytes),
                       CTI_ITEM_MEMORY_WRITE, thisMemory);
}

uchar ORVEX_COMMS::LocalGetBaseConfiguration() {
    if (uchar r = CheckOrvex(); r != COMMS_OK) {
        return r;
    }
    if (uchar r = SetDayNight(); r != COMMS_OK) {
        return r;
    }
    uchar result = COMMS_TIMEOUT;
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        StartTimeout(BASE_TIMEOUT);
        messageBuffer[0] = REQ_READ_BASE;
        if (uchar r = SendRequest(messageBuffer, 1); r != COMMS_OK) {
            return r;
        }
        result = ReceiveAnswer({REQ_READ_BASE});
        if (result == COMMS_OK) {
            ActionMessage();
            if (actedCode == RSP_BASE) {
                break;
            }
            // Answered, but not with the record ("not ready", or too short to decode).
            result = COMMS_NOT_READY;
        }
        Failed(result);
    }
    if (result != COMMS_OK) {
        return result;
    }
    return LocalGetAlarm();
}

uchar ORVEX_COMMS::LocalSetBaseConfiguration() {
    if (uchar r = CheckOrvex(); r != COMMS_OK) {
        return r;
    }
    if (uchar r = SetDayNight(); r != COMMS_OK) {
        return r;
    }
    StartTimeout(BASE_TIMEOUT);
    GetBaseConfiguration();
    messageBuffer[0] = REQ_WRITE_BASE;
    CopyBuffer(messageBuffer + 1, configuration.confBuff, sizeof configuration.confBuff);
    if (uchar r = SendRequest(messageBuffer, 1 + sizeof configuration.confBuff); r != COMMS_OK) {
        return r;
    }
    // Request 9 awaits no answer: a telephone system that takes the record says nothing, one
    // that refuses it says "not ready". Such a refusal that comes before the alarm set's
    // answer is seen, whether it waits on the line when the alarm set goes out or arrives in
    // its place; either ends the write as a failed try. Nothing waits for it on its own.
    dropped = DROPPED{};
    dropped.watching = true;
    const uchar result = LocalSetAlarm();
    dropped.watching = false;
    if (dropped.refused && result == COMMS_OK) {
        return Failed(COMMS_NOT_READY);
    }
    return result;
}

uchar ORVEX_COMMS::LocalGetExtensionConfiguration() {
    if (uchar r = CheckOrvex(); r != COMMS_OK) {
        return r;
    }
    if (uchar r = GetDayNight(); r != COMMS_OK) {
        return r;
    }
    bool sent = false;
    for (int attempt = 0; attempt < TRIES && !sent; ++attempt) {
        StartTimeout(SEND_TIMEOUT);
        messageBuffer[0] = REQ_READ_EXTENSIONS;
        const uchar r = SendRequest(messageBuffer, 1);
        if (r != COMMS_OK && r != COMMS_SEND_FAILED) {
            return r; // the line did not come back in step
        }
        sent = r == COMMS_OK;
    }
    if (!sent) {
        return COMMS_SEND_FAILED;
    }
    // One record of each extension: a record of one already received (sent twice, or left
    // from an earlier read) or of none is passed over within the same deadline, so that it
    // can neither count for another extension nor change what the first one brought.
    unsigned received = 0; // bit e: the record of extension e
    for (int record = 0; record < EXTENSIONS; ++record) {
        StartTimeout(RECORD_TIMEOUT);
        for (;;) {
            // Either way the records received so far stay decoded.
            if (uchar r = ReceiveAnswer({REQ_READ_EXTENSIONS}); r != COMMS_OK) {
                return Failed(r);
            }
            const uchar e = messageBuffer[1];
            const bool isRecord = messageBuffer[0] == RSP_EXTENSION && !messageOverrun &&
                                  receivePointer >= EXTENSION_REPLY;
            if (!isRecord || (e < EXTENSIONS && (received >> e & 1u) == 0)) {
                break;
            }
        }
        ActionMessage();
        if (actedCode != RSP_EXTENSION) {
            // The telephone system did not hand over its records.
            return Failed(COMMS_NOT_READY);
        }
        received |= 1u << messageBuffer[1];
    }
    return COMMS_OK;
}

uchar ORVEX_COMMS::LocalSetExtensionConfiguration(uchar thisExtension) {
    if (uchar r = CheckOrvex(); r != COMMS_OK) {
        return r;
    }
    if (uchar r = SetDayNight(); r != COMMS_OK) {
        return r;
    }
    uchar result = COMMS_TIMEOUT;
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        StartTimeout(SEND_TIMEOUT);
        GetExtensionConfiguration(thisExtension);
        messageBuffer[0] = REQ_WRITE_EXTENSION;
        CopyBuffer(messageBuffer + 1, extension.confBuff, sizeof extension.confBuff);
        if (uchar r = SendRequest(messageBuffer, 1 + sizeof extension.confBuff); r != COMMS_OK) {
            return r;
        }
        StartTimeout(RECORD_TIMEOUT);
        result = ReceiveAnswer({REQ_WRITE_EXTENSION});
        if (result == COMMS_OK) {
            orvexOK = 0;
            ActionMessage();
            if (orvexOK == 1) {
                return COMMS_OK;
            }
            // A complete reply that is no acknowledgement: the record was not taken.
            result = COMMS_NOT_READY;
        }
        Failed(result);
    }
    return result;
}

uchar ORVEX_COMMS::LocalGetCostInformation() {
    chargesReceived = false;
    uchar result = COMMS_TIMEOUT;
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        StartTimeout(SEND_TIMEOUT);
        messageBuffer[0] = REQ_READ_CHARGES;
        if (uchar r = SendRequest(messageBuffer, 1); r != COMMS_OK) {
            return r;
        }
        StartTimeout(RECORD_TIMEOUT);
        result = ReceiveAnswer({REQ_READ_CHARGES});
        if (result == COMMS_OK) {
            orvexOK = 0;
            ActionMessage();
            // Only the counters answer a counter read; an acknowledgement brought none.
            if (actedCode == RSP_CHARGES) {
                return COMMS_OK;
            }
            result = COMMS_NOT_READY;
        }
        Failed(result);
    }
    return result;
}

uchar ORVEX_COMMS::LocalResetCostInformation(uchar thisExtension) {
    if (thisExtension >= EXTENSIONS) {
        return COMMS_SEND_FAILED;
    }
    // Only counters just read go back: another OK-type reply brought none.
    if (LocalGetCostInformation() != COMMS_OK || !chargesReceived) {
        return COMMS_SEND_FAILED;
    }
    charging.confData[thisExtension] = 0;
    StartTimeout(SEND_TIMEOUT);
    messageBuffer[0] = REQ_WRITE_CHARGES;
    CopyBuffer(messageBuffer + 1, charging.confBuff, sizeof charging.confBuff);
    const uchar r = SendRequest(messageBuffer, 1 + sizeof charging.confBuff);
    if (r == COMMS_OK) {
        // Cleared here only once the telephone system was sent the cleared counter.
        thisData->SetBillingUnits(thisExtension, 0);
    }
    return r;
}

// ---- Public operations ---------------------------------------------------------------------

uchar ORVEX_COMMS::GetBaseConfiguration(ORVEX_DATA* data) {
    thisData = data;
    byteTotal = 116;
    return LocalGetBaseConfiguration();
}

uchar ORVEX_COMMS::SetBaseConfiguration(ORVEX_DATA* data) {
    thisData = data;
    byteTotal = 116;
    return LocalSetBaseConfiguration();
}

uchar ORVEX_COMMS::GetExtensionConfiguration(ORVEX_DATA* data) {
    thisData = data;
    byteTotal = 208;
    return LocalGetExtensionConfiguration();
}

uchar ORVEX_COMMS::SetExtensionConfiguration(ORVEX_DATA* data) {
    thisData = data;
    byteTotal = 208;
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        if (uchar r = LocalSetExtensionConfiguration(e); r != COMMS_OK) {
            return r;
        }
    }
    return COMMS_OK;
}

uchar ORVEX_COMMS::SetExtensionConfiguration(ORVEX_DATA* data, uchar thisExtension) {
    thisData = data;
    byteTotal = 26;
    return LocalSetExtensionConfiguration(thisExtension);
}

uchar ORVEX_COMMS::GetCostInformation(ORVEX_DATA* data) {
    thisData = data;
    byteTotal = 16;
    return LocalGetCostInformation();
}

uchar ORVEX_COMMS::ResetCostInformation(ORVEX_DATA* data, uchar thisExtension) {
    thisData = data;
    byteTotal = 1;
    return LocalResetCostInformation(thisExtension);
}

uchar ORVEX_COMMS::ResetCostInformation(ORVEX_DATA* data) {
    thisData = data;
    byteTotal = 8;
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        if (uchar r = LocalResetCostInformation(e); r != COMMS_OK) {
            return r;
        }
    }
    return COMMS_OK;
}

uchar ORVEX_COMMS::GetMemory(ORVEX_DATA* data, uchar thisMemory) {
    thisData = data;
    byteTotal = 25;
    return LocalGetMemory(thisMemory);
}

uchar ORVEX_COMMS::SetMemory(ORVEX_DATA* data, uchar thisMemory) {
    thisData = data;
    byteTotal = 25;
    return LocalSetMemory(thisMemory);
}

uchar ORVEX_COMMS::GetMemory(ORVEX_DATA* data) {
    thisData = data;
    byteTotal = 1501;
    for (uchar m = 1; m < MEMORIES; ++m) {
        if (uchar r = LocalGetMemory(m); r != COMMS_OK) {
            return r;
        }
    }
    return COMMS_OK;
}

uchar ORVEX_COMMS::SetMemory(ORVEX_DATA* data) {
    thisData = data;
    byteTotal = 1501;
    for (uchar m = 1; m < MEMORIES; ++m) {
        if (uchar r = LocalSetMemory(m); r != COMMS_OK) {
            return r;
        }
    }
    return COMMS_OK;
}

uchar ORVEX_COMMS::CheckDayOrNight(ORVEX_DATA* data) {
    thisData = data;
    return GetDayNight();
}

uchar ORVEX_COMMS::SetDayOrNight(ORVEX_DATA* data) {
    thisData = data;
    return SetDayNight();
}

uchar ORVEX_COMMS::ResetOrvex() {
    // Sent as the line is, even out of step: the reset awaits no answer that an earlier one
    // could stand in for, and a telephone system that answers nothing more may need it most.
    StartTimeout(SEND_TIMEOUT);
    messageBuffer[0] = REQ_RESET;
    return SendMessage(messageBuffer, 1);
}

uchar ORVEX_COMMS::OrvexSaveConfiguration() {
    if (uchar r = CheckOrvex(); r != COMMS_OK) {
        return r;
    }
    StartTimeout(SEND_TIMEOUT);
    messageBuffer[0] = REQ_SAVE_EEPROM;
    return SendRequest(messageBuffer, 1);
}

uchar ORVEX_COMMS::CheckForEEPROMReady() {
    // The telephone system may confirm at any moment of the wait, so the wait receives for its
    // whole length under one deadline: what is left of the deadline held, the pause and the
    // further attempts. Separate deadlines would cut a confirmation that arrives across one of
    // them in two and lose it. It ends as soon as the confirmation was acted on, and at once
    // on "not ready": the telephone system refused the save and will not confirm it.
    data_saved_in_eeprom = 0;
    const std::uint32_t held = CheckTimeout() != 0 ? 0 : timeoutTarget - GetTickCount();
    StartTimeout(held + EEPROM_PAUSE + (EEPROM_ATTEMPTS - 2) * EEPROM_ATTEMPT);
    while (data_saved_in_eeprom == 0 && ReceiveAnswer({REQ_SAVE_EEPROM}) == COMMS_OK) {
        ActionMessage();
        if (actedCode == RSP_NOT_READY) {
            break;
        }
    }
    const uchar EEPROM_ready = data_saved_in_eeprom;
    if (EEPROM_ready == 0) {
        Failed(0);
    }
    return EEPROM_ready;
}

// ---- Digit packings ------------------------------------------------------------------------

void ORVEX_COMMS::Encode(uchar* buildBuffer, const char* sourceString, uchar length) {
    const size_t textLength = BoundedLength(sourceString, length);
    std::memset(buildBuffer, 0, length / 2);
    for (uchar q = 0; q < length; ++q) {
        uchar& byte = buildBuffer[q / 2];
        if (q % 2 == 0) {
            byte = q < textLength ? DigitCode(sourceString[q]) : 0x0F;
        } else {
            byte = static_cast<uchar>(byte +
                                      (q < textLength ? DigitCode(sourceString[q]) * 16 : 0xF0));
        }
    }
}

char* ORVEX_COMMS::Decode(const uchar* sourceBuffer, uchar length) {
    std::memset(string, 0, 21);
    for (uchar i = 0; i < length; ++i) {
        const uchar byte = sourceBuffer[i / 2];
        const uchar nibble = i % 2 == 0 ? byte & 0x0F : byte >> 4;
        if (nibble == 0x0F) {
            string[i] = '\0';
            break;
        }
        string[i] = static_cast<char>('0' + nibble);
    }
    return string;
}

void ORVEX_COMMS::EncodeMemory(uchar* buildBuffer, const char* sourceString, uchar,
                               uchar thisMemory) {
    // The count byte and the digits both follow the text, so they cannot disagree.
    std::memset(buildBuffer, 0xFF, 21);
    const uchar n = static_cast<uchar>(BoundedLength(sourceString, MEMORY_DIGITS));
    buildBuffer[0] = n;
    uchar at = 1;
    for (uchar p = 0; p < n; p += 2, ++at) {
        const uchar first = static_cast<uchar>(DigitCode(sourceString[p]) * 16);
        const uchar second = p + 1 < n ? DigitCode(sourceString[p + 1]) : 0x0F;
        buildBuffer[at] = static_cast<uchar>(first + second);
    }
    uchar autoCall = 0;
    uchar mayDial = 0;
    for (uchar j = 0; j < EXTENSIONS; ++j) {
        if (thisData->GetMemoryAutoFlag(thisMemory, j) == 1) {
            autoCall = static_cast<uchar>(autoCall | 1u << j);
        }
        if (thisData->GetMemorySpeedFlag(thisMemory, j) == 1) {
            mayDial = static_cast<uchar>(mayDial | 1u << j);
        }
    }
    buildBuffer[at++] = autoCall;
    buildBuffer[at++] = mayDial;
    buildBuffer[at++] = thisData->GetMemoryRinging(thisMemory);
    buildBuffer[at] = thisData->GetMemoryBarredFlag(thisMemory) == 1 ? 0xFF : 0x00;
}

char* ORVEX_COMMS::DecodeMemory(const uchar* sourceBuffer, uchar thisMemory) {
    std::memset(string, 0, 21);
    const uchar n = sourceBuffer[0];
    const uchar digits = std::min(n, MEMORY_DIGITS);
    for (uchar i = 0; i < digits; ++i) {
        const uchar byte = sourceBuffer[1 + i / 2];
        const uchar nibble = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
        if (nibble == 0x0F) {
            break;
        }
        string[i] = static_cast<char>('0' + nibble);
    }
    const uchar* flags = sourceBuffer + 1 + (n + 1) / 2;
    for (uchar j = 0; j < EXTENSIONS; ++j) {
        if ((flags[0] >> j & 1) != 0) {
            thisData->SetMemoryAutoFlag(thisMemory, j);
        } else {
            thisData->ClearMemoryAutoFlag(thisMemory, j);
        }
        if ((flags[1] >> j & 1) != 0) {
            thisData->SetMemorySpeedFlag(thisMemory, j);
        } else {
            thisData->ClearMemorySpeedFlag(thisMemory, j);
        }
    }
    thisData->SetMemoryRinging(thisMemory, flags[2]);
    if (flags[3] != 0) {
        thisData->SetMemoryBarredFlag(thisMemory);
    } else {
        thisData->ClearMemoryBarredFlag(thisMemory);
    }
    return string;
}

// ---- Base record ---------------------------------------------------------------------------

void ORVEX_COMMS::GetBaseConfiguration() {
    konfiguration_t& k = configuration.confData;
    // Every byte the build does not set goes out as 0, never as what an earlier record held.
    std::memset(configuration.confBuff, 0, sizeof configuration.confBuff);
    ORVEX_DATA& d = *thisData;
    const bool multipoint = d.GetStandardType() == 1;
    const bool edss1 = d.GetProtocolType() != 0;
    k.ab_anzahl = EXTENSIONS;
    k.ptp = multipoint ? 0 : 1;
    k.protokoll = edss1 ? 1 : 0;
    std::memset(k.TFE_ports, 0, sizeof k.TFE_ports);
    switch (d.GetTfeType()) {
    case 1:
        k.tfe_rufziel = 0;
        for (uchar key = 0; key < KEYS; ++key) {
            for (uchar j = 0; j < EXTENSIONS; ++j) {
                if (d.GetKey(key, j) == 1) {
                    k.TFE_ports[key] = static_cast<uchar>(k.TFE_ports[key] | 1u << j);
                }
            }
        }
        break;
    case 0:
        k.tfe_rufziel = 0;
        for (uchar j = 0; j < EXTENSIONS; ++j) {
            if (d.GetKey(0, j) == 1) {
                k.tfe_rufziel = static_cast<uchar>(21 + j);
            }
        }
        break;
    default:
        k.tfe_rufziel = 0;
        break;
    }
    for (uchar i = 0; i < MSNS; ++i) {
        Encode(k.msn_tabelle[i].digits, d.GetMSNNumber(i), 10);
    }
    k.music_on_hold = 0;
    switch (d.GetMohType()) {
    case 1:
        k.music_on_hold = 1;
        break;
    case 0:
        k.message_on_hold = 0;
        break;
    default:
        k.message_on_hold = 0;
        for (uchar j = 0; j < EXTENSIONS; ++j) {
            if (d.GetMoh(j) == 1) {
                k.message_on_hold = static_cast<uchar>(j + 1);
            }
        }
        break;
    }
    k.abfrage_stelle_1 = 0;
    k.abfrage_stelle_2 = 0;
    for (uchar j = 0; j < EXTENSIONS; ++j) {
        if (d.GetOperatorKey(j) == 1) {
            if (k.abfrage_stelle_1 == 0) {
                k.abfrage_stelle_1 = static_cast<uchar>(21 + j);
            } else if (k.abfrage_stelle_2 == 0) {
                k.abfrage_stelle_2 = static_cast<uchar>(21 + j);
            }
        }
    }
    // The character count never claims more than the 20 characters the record holds.
    configuration.confBuff[61] = static_cast<uchar>(std::min<uchar>(d.GetDDILength(), 19) + 1);
    const char* ddi = d.GetDDINumber();
    const size_t ddiLength = BoundedLength(ddi, DDI_CHARACTERS);
    std::memset(configuration.confBuff + 62, 0, DDI_CHARACTERS);
    std::memcpy(configuration.confBuff + 62, ddi, ddiLength);
    if (multipoint) {
        for (uchar i = 0; i < MSNS; ++i) {
            k.eaz_gruppe[i] = 0;
            for (uchar j = 0; j < EXTENSIONS; ++j) {
                const uchar on = edss1 ? d.GetMSNOrder(i, j) : d.GetEAZOrder(i, j);
                if (on == 1) {
                    k.eaz_gruppe[i] = static_cast<uchar>(k.eaz_gruppe[i] | 1u << j);
                }
            }
        }
    }
    k.national = d.GetNational();
    if (multipoint) {
        for (uchar i = 0; i < MSNS; ++i) {
            for (uchar s = 0; s < RHYTHMS; ++s) {
                const uchar on = edss1 ? d.GetMSNSound(i, s) : d.GetEAZSound(i, s);
                if (on == 1) {
                    k.msn_ring[i] = s;
                }
            }
        }
    }
}

void ORVEX_COMMS::SetBaseConfiguration() {
    const konfiguration_t& k = configuration.confData;
    ORVEX_DATA& d = *thisData;
    d.SetStandardType(k.ptp == 0 ? 1 : 0);
    d.SetProtocolType(k.protokoll == 0 ? 0 : 1);
    d.SetVersion(k.version_h, k.version_l);
    if (k.tfe_rufziel != 0) {
        d.SetTfeType(0);
        for (uchar key = 0; key < KEYS; ++key) {
            for (uchar j = 0; j < EXTENSIONS; ++j) {
                d.ClearKey(key, j);
            }
        }
        d.SetKey(0, static_cast<uchar>(k.tfe_rufziel - 21));
    } else {
        d.SetTfeType(1);
        for (uchar key = 0; key < KEYS; ++key) {
            for (uchar j = 0; j < EXTENSIONS; ++j) {
                if ((k.TFE_ports[key] >> j & 1) != 0) {
                    d.SetKey(key, j);
                } else {
                    d.ClearKey(key, j);
                }
            }
        }
    }
    for (uchar i = 0; i < MSNS; ++i) {
        d.SetMSNNumber(Decode(k.msn_tabelle[i].digits, 10), i);
    }
    if (k.music_on_hold != 0) {
        d.SetMohType(1);
    } else if (k.message_on_hold != 0) {
        d.SetMohType(2);
        for (uchar j = 0; j < EXTENSIONS; ++j) {
            d.ClearMoh(j);
        }
        d.SetMoh(static_cast<uchar>(k.message_on_hold - 1));
    } else {
        d.SetMohType(0);
    }
    for (uchar j = 0; j < EXTENSIONS; ++j) {
        d.ClearOperatorKey(j);
    }
    d.SetOperatorKey(static_cast<uchar>(k.abfrage_stelle_1 - 21));
    d.SetOperatorKey(static_cast<uchar>(k.abfrage_stelle_2 - 21));
    // A count above 20 from the line is taken as 20: the text area holds no more.
    const uchar count = std::min<uchar>(configuration.confBuff[61], DDI_CHARACTERS);
    char ddi[DDI_CHARACTERS + 1] = {};
    std::memcpy(ddi, configuration.confBuff + 62, count);
    d.SetDDINumber(ddi);
    const bool multipoint = d.GetStandardType() == 1;
    const bool edss1 = d.GetProtocolType() == 1;
    if (multipoint) {
        for (uchar i = 0; i < MSNS; ++i) {
            for (uchar j = 0; j < EXTENSIONS; ++j) {
                const bool on = (k.eaz_gruppe[i] >> j & 1) != 0;
                if (edss1) {
                    on ? d.SetMSNOrder(i, j) : d.ClearMSNOrder(i, j);
                } else {
                    on ? d.SetEAZOrder(i, j) : d.ClearEAZOrder(i, j);
                }
            }
        }
    }
    d.SetNational(k.national);
    if (multipoint) {
        for (uchar i = 0; i < MSNS; ++i) {
            for (uchar s = 0; s < RHYTHMS; ++s) {
                edss1 ? d.ClearMSNSound(i, s) : d.ClearEAZSound(i, s);
            }
            edss1 ? d.SetMSNSound(i, k.msn_ring[i]) : d.SetEAZSound(i, k.msn_ring[i]);
        }
    }
}

// ---- Extension and charge records ----------------------------------------------------------

void ORVEX_COMMS::GetExtensionConfiguration(uchar thisExtension) {
    // A fresh image per extension: nothing of another extension's record goes out.
    std::memset(extension.confBuff, 0, sizeof extension.confBuff);
    endgeraet_t& x = extension.confData;
    ORVEX_DATA& d = *thisData;
    const uchar e = thisExtension;
    x.nummer = e;
    // Levels above "all" go out as "all"; services beyond the list as the answering machine
    // (code 4), which is what the program shows for them.
    x.wahlbewertung = std::min<uchar>(d.GetBarring(e), 4);
    const uchar service = d.GetService(e);
    x.service = service == 0 ? 5 : service <= 5 ? static_cast<uchar>(service - 1) : 4;
    x.rufumleitung = 0;
    x.rufziel_besetzt = 0;
    x.rufziel_ring = 0;
    x.anzahl_rufe = 0;
    const char* redirect = d.GetRedirectNumber(e);
    const size_t redirectLength = BoundedLength(redirect, sizeof tempString - 1);
    std::memcpy(tempString, redirect, redirectLength);
    tempString[redirectLength] = '\0';
    const uchar type = d.GetRedirectType(e);
    if (type == 1) {
        if (redirectLength == 2 && tempString[0] == '2' && tempString[1] >= '1' &&
            tempString[1] <= '8') {
            x.rufumleitung = static_cast<uchar>(20 + (tempString[1] - '0'));
        } else {
            x.rufumleitung = 1;
            Encode(x.externes_rufziel, tempString, 20);
        }
    } else if (type == 2) {
        x.rufziel_besetzt = static_cast<uchar>(std::atoi(tempString) - 20);
    } else if (type >= 3) {
        x.rufziel_ring = static_cast<uchar>(std::atoi(tempString) - 20);
        x.anzahl_rufe = type;
    }
    x.gebuehren_einspeisung = d.GetMeterPulsing(e) == 1 ? 1 : 0;
    Encode(x.pin, d.GetPin(e), 4);
    x.spontane_amtsholung = d.GetSpa(e) == 1 ? 1 : 0;
    x.internal_knock = 0;
    for (uchar j = 0; j < EXTENSIONS; ++j) {
        const uchar on = j == e ? d.GetAlwaysCW(e) : d.GetInternalCW(e, j);
        if (on == 1) {
            x.internal_knock = static_cast<uchar>(x.internal_knock | 1u << j);
        }
    }
    ushort external = 0;
    for (uchar i = 0; i < MSNS; ++i) {
        if (d.GetExternalCW(e, i) == 1) {
            external = static_cast<ushort>(external | 1u << i);
        }
    }
    x.external_knock = external;
}

void ORVEX_COMMS::SetExtensionConfiguration() {
    const endgeraet_t& x = extension.confData;
    ORVEX_DATA& d = *thisData;
    const uchar e = x.nummer;
    if (x.wahlbewertung <= 4) {
        d.SetBarring(e, x.wahlbewertung);
    }
    if (x.service <= 5) {
        d.SetService(e, x.service == 5 ? 0 : static_cast<uchar>(x.service + 1));
    }
    char text[24] = {};
    if (x.rufumleitung != 0) {
        d.SetRedirectType(e, 1);
        if (x.rufumleitung == 1) {
            const char* number = Decode(x.externes_rufziel, 20);
            std::snprintf(text, sizeof text, "%.20s", number);
        } else {
            std::snprintf(text, sizeof text, "2%d", x.rufumleitung - 20);
        }
    } else if (x.rufziel_besetzt != 0) {
        d.SetRedirectType(e, 2);
        std::snprintf(text, sizeof text, "2%d", x.rufziel_besetzt);
    } else if (x.rufziel_ring != 0) {
        d.SetRedirectType(e, x.anzahl_rufe);
        std::snprintf(text, sizeof text, "2%d", x.rufziel_ring);
    } else {
        d.SetRedirectType(e, 0);
    }
    std::snprintf(tempString, sizeof tempString, "%s", text);
    d.SetRedirectNumber(e, tempString);
    if (x.gebuehren_einspeisung != 0) {
        d.SetMeterPulsing(e);
    } else {
        d.ClearMeterPulsing(e);
    }
    d.SetPin(e, Decode(x.pin, 4));
    d.SetSpa(e, x.spontane_amtsholung);
    for (uchar j = 0; j < EXTENSIONS; ++j) {
        const bool on = (x.internal_knock >> j & 1) != 0;
        if (j == e) {
            on ? d.SetAlwaysCW(e) : d.ClearAlwaysCW(e);
        } else {
            on ? d.SetInternalCW(e, j) : d.ClearInternalCW(e, j);
        }
    }
    const ushort external = x.external_knock;
    for (uchar i = 0; i < MSNS; ++i) {
        (external >> i & 1) != 0 ? d.SetExternalCW(e, i) : d.ClearExternalCW(e, i);
    }
}

void ORVEX_COMMS::SetCharging() {
    for (uchar i = 0; i < EXTENSIONS; ++i) {
        ushort units = 0;
        std::memcpy(&units, charging.confBuff + 2 * i, sizeof units);
        thisData->SetBillingUnits(i, units);
    }
}
