// The program's globals, its main routine and the main window ORVEX_CONTROL.
#include "conf.h"

ORVEX_DATA* confData = nullptr;
ORVEX_DATA* copyData = nullptr;
ORVEX_CONTROL* controlCenter = nullptr;
LOGON_WINDOW* splashWindow = nullptr;
uchar activePort = 0;
uchar currentPort = 0;
uchar comms[5] = {};
char password[PASSWORD_CHARS + 1] = {};
const char _fileName[] = "p_conf.dat";
