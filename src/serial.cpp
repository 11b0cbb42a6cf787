// SERIAL: one COM port, opened for the object's life, moving single bytes without waiting.
#include "conf.h"

namespace {

// Device names by port number: 4, 3 and 2 name themselves, anything else is COM1.
const char* DeviceName(uchar thisPort) {
    // Any number other than 2, 3 or 4, 0 and 5 included, opens COM1.
    switch (thisPort) {
    case 4:
        return "COM4";
    case 3:
        return "COM3";
    case 2:
        return "COM2";
    default:
        return "COM1";
    }
}

// Receive and transmit queue sizes in bytes, handed to OpenComm for every port opened.
constexpr UINT RX_QUEUE = 1024;
constexpr UINT TX_QUEUE = 128;

// Messages of "MSGError".
constexpr int MSG_TITLE = 8;
constexpr int MSG_WRITE = 9;
constexpr int MSG_READ = 10;
constexpr int MSG_RATE = 11;
constexpr int MSG_DATA = 12;
constexpr int MSG_PARITY = 13;
constexpr int MSG_STOP = 14;
constexpr int MSG_STATE = 15;

// The position in this table is the SERIAL_RATE value both ways: SetRate turns the index into a
// rate and GetRate searches the rate back to its index, so the order here must follow the enum's
// order.
constexpr UINT RATES[] = {CBR_110,   CBR_300,    CBR_600,   CBR_1200,  CBR_2400,
                          CBR_4800,  CBR_9600,   CBR_14400, CBR_19200, CBR_38400,
                          CBR_56000, CBR_128000, CBR_256000};

} // namespace

// Every constructor starts with idComDev at -1 and validPort at 0, so the destructor closes only a
// port that opened, and after a failed open the setters, getters and byte calls return 0 or their
// invalid value.
SERIAL::SERIAL()
    : UIW_WINDOW("SERIAL_STATUS"), validPort(0), errorMsgTable("MSGError"), dcb(), idComDev(-1),
      Err(0) {
    // Port 1 with the settings the device already has: no setter runs.
    CreatePort(1);
}

SERIAL::SERIAL(uchar thisPort)
    : UIW_WINDOW("SERIAL_STATUS"), validPort(0), errorMsgTable("MSGError"), dcb(), idComDev(-1),
      Err(0) {
    CreatePort(thisPort);
}

SERIAL::SERIAL(uchar thisPort, SERIAL_RATE thisRate)
    : UIW_WINDOW("SERIAL_STATUS"), validPort(0), errorMsgTable("MSGError"), dcb(), idComDev(-1),
      Err(0) {
    CreatePort(thisPort, thisRate);
}

SERIAL::SERIAL(uchar thisPort, SERIAL_RATE thisRate, uchar thisData)
    : UIW_WINDOW("SERIAL_STATUS"), validPort(0), errorMsgTable("MSGError"), dcb(), idComDev(-1),
      Err(0) {
    CreatePort(thisPort, thisRate, thisData);
}

SERIAL::SERIAL(uchar thisPort, SERIAL_RATE thisRate, uchar thisData, SERIAL_PARITY thisParity)
    : UIW_WINDOW("SERIAL_STATUS"), validPort(0), errorMsgTable("MSGError"), dcb(), idComDev(-1),
      Err(0) {
    CreatePort(thisPort, thisRate, thisData, thisParity);
}

SERIAL::SERIAL(uchar thisPort, SERIAL_RATE thisRate, uchar thisData, SERIAL_PARITY thisParity,
               SERIAL_STOP thisStop)
    : UIW_WINDOW("SERIAL_STATUS"), validPort(0), errorMsgTable("MSGError"), dcb(), idComDev(-1),
      Err(0) {
    // Resolves through the nested CreatePort overloads: open, then rate, data size, parity and
    // stop, in that order.
    CreatePort(thisPort, thisRate, thisData, thisParity, thisStop);
}

SERIAL::~SERIAL() {
    if (idComDev >= 0) {
        CloseComm(idComDev);
    }
}

void SERIAL::CreatePort(uchar thisPort) {
    // A negative id is the failure result; it stays in idComDev, which the destructor tests before
    // closing.
    idComDev = OpenComm(DeviceName(thisPort), RX_QUEUE, TX_QUEUE);
    if (idComDev < 0) {
        // Absent, or held by another program: the start-up probe relies on silence here.
        validPort = 0;
        return;
    }
    // The port's current block is cached in dcb; every setter edits this copy and writes all of it
    // back, so settings from earlier calls carry over.
    Err = GetCommState(idComDev, &dcb);
    if (Err < 0) {
        ShowError(MSG_STATE);
        validPort = 0;
        return;
    }
    validPort = 1;
}

// Each longer overload calls the next shorter one and adds one setting; if the open failed, the
// setters return at once and show nothing.
void SERIAL::CreatePort(uchar thisPort, SERIAL_RATE thisRate) {
    CreatePort(thisPort);
    SetRate(thisRate);
}

void SERIAL::CreatePort(uchar thisPort, SERIAL_RATE thisRate, uchar thisData) {
    CreatePort(thisPort, thisRate);
    SetData(thisData);
}

void SERIAL::CreatePort(uchar thisPort, SERIAL_RATE thisRate, uchar thisData,
                        SERIAL_PARITY thisParity) {
    CreatePort(thisPort, thisRate, thisData);
    SetParity(thisParity);
}

void SERIAL::CreatePort(uchar thisPort, SERIAL_RATE thisRate, uchar thisData,
                        SERIAL_PARITY thisParity, SERIAL_STOP thisStop) {
    CreatePort(thisPort, thisRate, thisData, thisParity);
    SetStop(thisStop);
}

// Silent while no error system exists; the OK or Cancel answer is dropped and the caller goes on
// either way.
void SERIAL::ShowError(int message) {
    if (errorSystem != nullptr) {
        errorSystem->ReportError(MSG_BUTTONS_OK_CANCEL, errorMsgTable.GetMessage(MSG_TITLE),
                                 errorMsgTable.GetMessage(message));
    }
}

// Returns 1 only when WriteComm took the byte; a closed port, a hangup, an error or a zero count
// give 0.
uchar SERIAL::TxByte(uchar data) {
    if (validPort == 0) {
        return 0;
    }
    Err = WriteComm(idComDev, &data, 1);
    if (Err == COMM_HANGUP) {
        // The line is gone: said once, as a failed read would say it.
        ShowError(MSG_READ);
        return 0;
    }
    if (Err < 0) {
        ShowError(MSG_WRITE);
        return 0;
    }
    // A write that took no byte sent nothing; the conversation must not count it as sent.
    return Err == 0 ? 0 : 1;
}

// *data is written only when a byte arrived; 0 means no byte, a closed port or a read error, and
// the result does not tell these apart.
uchar SERIAL::RxByte(uchar* data) {
    if (validPort == 0) {
        return 0;
    }
    uchar byte = 0;
    Err = ReadComm(idComDev, &byte, 1);
    if (Err < 0) {
        ShowError(MSG_READ);
        return 0;
    }
    if (Err == 1) {
        *data = byte;
        return 1;
    }
    return 0;
}

void SERIAL::WaitForInput(std::uint32_t deadline) {
    // Without an open port, -1 goes in place of the handle.
    WaitCommInput(validPort != 0 ? idComDev : -1, deadline);
}

uchar SERIAL::SetRate(SERIAL_RATE thisRate) {
    if (validPort == 0) {
        return 0;
    }
    // An index past the table gives 9600: SetRate(6) and SetRate(13) both set CBR_9600. DTR is
    // held off and RTS left enabled on every rate change.
    dcb.BaudRate = thisRate < std::size(RATES) ? RATES[thisRate] : CBR_9600;
    dcb.fDtrDisable = 1;
    dcb.fRtsDisable = 0;
    Err = SetCommState(&dcb);
    if (Err < 0) {
        ShowError(MSG_RATE);
    }
    return 1;
}

uchar SERIAL::SetData(uchar thisData) {
    if (validPort == 0) {
        return 0;
    }
    // thisData is the number of data bits per byte, stored as given.
    dcb.ByteSize = thisData;
    Err = SetCommState(&dcb);
    if (Err < 0) {
        ShowError(MSG_DATA);
    }
    return 1;
}

uchar SERIAL::SetParity(SERIAL_PARITY thisParity) {
    if (validPort == 0) {
        return 0;
    }
    // parityEven and any other value fall to EVENPARITY; GetParity maps back the same way.
    switch (thisParity) {
    case parityNone:
        dcb.Parity = NOPARITY;
        break;
    case parityOdd:
        dcb.Parity = ODDPARITY;
        break;
    case parityMark:
        dcb.Parity = MARKPARITY;
        break;
    case paritySpace:
        dcb.Parity = SPACEPARITY;
        break;
    default:
        dcb.Parity = EVENPARITY;
        break;
    }
    Err = SetCommState(&dcb);
    if (Err < 0) {
        ShowError(MSG_PARITY);
    }
    return 1;
}

uchar SERIAL::SetStop(SERIAL_STOP thisStop) {
    if (validPort == 0) {
        return 0;
    }
    // Only stopTwo and stopOneHalf are matched; stopOne and anything else give one stop bit.
    switch (thisStop) {
    case stopTwo:
        dcb.StopBits = TWOSTOPBITS;
        break;
    case stopOneHalf:
        dcb.StopBits = ONE5STOPBITS;
        break;
    default:
        dcb.StopBits = ONESTOPBIT;
        break;
    }
    Err = SetCommState(&dcb);
    if (Err < 0) {
        ShowError(MSG_STOP);
    }
    return 1;
}

SERIAL_RATE SERIAL::GetRate() {
    if (validPort == 0) {
        return rateInvalid;
    }
    // Every getter reads the port's block afresh into dcb, so the cache follows the port before
    // the next setter uses it.
    Err = GetCommState(idComDev, &dcb);
    for (uchar r = 0; r < std::size(RATES); ++r) {
        if (RATES[r] == dcb.BaudRate) {
            return static_cast<SERIAL_RATE>(r);
        }
    }
    return rate256000;
}

uchar SERIAL::GetData() {
    if (validPort == 0) {
        return 0;
    }
    Err = GetCommState(idComDev, &dcb);
    // Bits per byte as the port reports them.
    return dcb.ByteSize;
}

SERIAL_PARITY SERIAL::GetParity() {
    if (validPort == 0) {
        return parityInvalid;
    }
    Err = GetCommState(idComDev, &dcb);
    switch (dcb.Parity) {
    case NOPARITY:
        return parityNone;
    case ODDPARITY:
        return parityOdd;
    case MARKPARITY:
        return parityMark;
    case SPACEPARITY:
        return paritySpace;
    default:
        return parityEven;
    }
}

SERIAL_STOP SERIAL::GetStop() {
    if (validPort == 0) {
        return stopInvalid;
    }
    Err = GetCommState(idComDev, &dcb);
    // Any value but one and a half or one stop bit reads as stopTwo.
    switch (dcb.StopBits) {
    case ONE5STOPBITS:
        return stopOneHalf;
    case ONESTOPBIT:
        return stopOne;
    default:
        return stopTwo;
    }
}

uchar SERIAL::SetCts() {
    return 0;
}
uchar SERIAL::SetCts(uchar) {
    return 0;
}
uchar SERIAL::SetRts() {
    return 0;
}
uchar SERIAL::SetRts(uchar) {
    return 0;
}
uchar SERIAL::SetDtr() {
    return 0;
}
uchar SERIAL::SetDtr(uchar) {
    return 0;
}
uchar SERIAL::SetDsr() {
    return 0;
}
uchar SERIAL::SetDsr(uchar) {
    return 0;
}
uchar SERIAL::ClearCts() {
    return 0;
}
uchar SERIAL::ClearRts() {
    return 0;
}
uchar SERIAL::ClearDtr() {
    return 0;
}
uchar SERIAL::ClearDsr() {
    return 0;
}
uchar SERIAL::GetCts() {
    return 0;
}
uchar SERIAL::GetRts() {
    return 0;
}
uchar SERIAL::GetDtr() {
    return 0;
}
uchar SERIAL::GetDsr() {
    return 0;
}
