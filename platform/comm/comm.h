// Serial ports and the tick count, in the shape of the Windows communications calls the program
// was written against, implemented on termios and a monotonic clock. No Qt here: the GUI layer
// keeps its windows painted during waits through the hook below.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;

// Line speeds (the value is the speed itself).
constexpr UINT CBR_110 = 110;
constexpr UINT CBR_300 = 300;
constexpr UINT CBR_600 = 600;
constexpr UINT CBR_1200 = 1200;
constexpr UINT CBR_2400 = 2400;
constexpr UINT CBR_4800 = 4800;
constexpr UINT CBR_9600 = 9600;
constexpr UINT CBR_14400 = 14400;
constexpr UINT CBR_19200 = 19200;
constexpr UINT CBR_38400 = 38400;
constexpr UINT CBR_56000 = 56000;
constexpr UINT CBR_128000 = 128000;
constexpr UINT CBR_256000 = 256000;

constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE MARKPARITY = 3;
constexpr BYTE SPACEPARITY = 4;

constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE ONE5STOPBITS = 1;
constexpr BYTE TWOSTOPBITS = 2;

// Results of OpenComm below zero.
constexpr int IE_BADID = -1;     // no such device name
constexpr int IE_OPEN = -2;      // held by another program
constexpr int IE_NOPEN = -3;     // the id is not open
constexpr int IE_HARDWARE = -10; // the device could not be opened or set up

// ReadComm / WriteComm answer this (once) when the line hung up: the device is gone or the
// peer closed its end. Afterwards reads find nothing and writes take nothing.
constexpr int COMM_HANGUP = -20;

// Device control block: the settings of one open port.
struct DCB {
    BYTE Id = 0;
    UINT BaudRate = CBR_9600;
    BYTE ByteSize = 8;
    BYTE Parity = NOPARITY;
    BYTE StopBits = ONESTOPBIT;
    WORD RlsTimeout = 0;
    WORD CtsTimeout = 0;
    WORD DsrTimeout = 0;
    unsigned fBinary : 1 = 1;
    unsigned fRtsDisable : 1 = 0;
    unsigned fParity : 1 = 0;
    unsigned fOutxCtsFlow : 1 = 0;
    unsigned fOutxDsrFlow : 1 = 0;
    unsigned fDtrDisable : 1 = 0;
    unsigned fOutX : 1 = 0;
    unsigned fInX : 1 = 0;
    unsigned fPeChar : 1 = 0;
    unsigned fNull : 1 = 0;
    unsigned fChEvt : 1 = 0;
    unsigned fDtrflow : 1 = 0;
    unsigned fRtsflow : 1 = 0;
    char XonChar = 0x11;
    char XoffChar = 0x13;
    WORD XonLim = 0;
    WORD XoffLim = 0;
    char PeChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    WORD TxDelay = 0;
};

// "COM1" to "COM4" name /dev/ttyS0 to /dev/ttyS3, or the path in PBXDESK_COM1 to PBXDESK_COM4.
// The port is opened non-blocking and exclusively, in raw mode without any flow control, with
// empty queues. Answers an id >= 0, or a negative IE_ value. The queue sizes are advisory.
int OpenComm(const char* name, UINT rxQueue, UINT txQueue);
int CloseComm(int id);
// Answer 0 or a negative value.
int GetCommState(int id, DCB* dcb);
// Refuses (negative, nothing changed) a setting the device cannot take: speeds other than
// 110 to 38400 of the list above, byte sizes other than 5 to 8, one and a half stop bits.
int SetCommState(const DCB* dcb);
// Never wait. Answer the bytes moved (0 when none), or a negative value on an error.
int ReadComm(int id, void* buffer, int size);
int WriteComm(int id, const void* buffer, int size);

// Milliseconds on a monotonic clock, as an unsigned 32-bit value that wraps.
DWORD GetTickCount();
// True when `deadline` has passed: the tick count is strictly greater than it. Correct across
// the 32-bit wrap for deadlines less than 24 days away.
bool TickPassed(DWORD deadline);
// Sleeps until the port has input waiting, or the line hung up, or the deadline has passed
// (TickPassed), whichever comes first. A negative or closed id just sleeps to the deadline.
void WaitCommInput(int id, DWORD deadline);
// Sleeps until the tick count has reached `tick` (now - tick >= 0).
void WaitTickCount(DWORD tick);

// A function the waits above call about every 20 ms while they sleep (not more often, however
// many short waits there are); the GUI layer installs one that repaints windows. nullptr
// removes it.
void SetCommWaitHook(void (*hook)());

// For tests of the wrap: shifts the tick count by `bias` milliseconds.
void SetTickCountBias(DWORD bias);
