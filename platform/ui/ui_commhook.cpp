// While a transfer waits on the serial line (inside a handler), the windows keep being painted
// and the desktop's are-you-alive checks answered; user input and the program's queue wait.
// platform/comm has no Qt, so it calls this hook from its waits.
#include "ui/ui_private.h"

// Defined by platform/comm; weak, so that programs and tests without it link all the same.
void SetCommWaitHook(void (*hook)()) __attribute__((weak));

namespace {
void PaintDuringWait() {
    UI_PRIVATE::Paint(5);
}
} // namespace

void UiInstallCommWaitHook(bool on) {
    if (SetCommWaitHook)
        SetCommWaitHook(on ? &PaintDuringWait : nullptr);
}
