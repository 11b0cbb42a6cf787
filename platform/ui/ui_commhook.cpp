// While a transfer waits on the serial line (inside a handler), the windows keep being painted
// and the desktop's are-you-alive checks answered; user input and the program's queue wait.
// platform/comm has no Qt, so it calls this hook from its waits.
#include "ui/ui_private.h"

#if __has_include("comm/comm.h")
#include "comm/comm.h"
#else
// Until the serial layer is built in: weak, so that everything links all the same.
void SetCommWaitHook(void (*hook)()) __attribute__((weak));
#endif

namespace {
void PaintDuringWait() {
    UI_PRIVATE::Paint(5);
}
} // namespace

void UiInstallCommWaitHook(bool on) {
    void (*install)(void (*)()) = &SetCommWaitHook; // null while the weak one is missing
    if (install)
        install(on ? &PaintDuringWait : nullptr);
}
