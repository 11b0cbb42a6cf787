// Serial waits keep the windows painted through the layer's hook, without running the
// program's queue or any window's handler.
#include "fixture.h"

#include <QTimer>

#if __has_include("comm/comm.h")
#include "comm/comm.h"

namespace {
using SerialWait = UiTest;

TEST_F(SerialWait, QtEventsRunButTheProgramsQueueWaits) {
    auto* status = new RecordingWindow("COMMS_STATUS_TEST");
    UI_WINDOW_OBJECT::windowManager->Add(status);
    bool painted = false;
    QTimer::singleShot(0, [&painted] { painted = true; });
    UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(S_CLOSE));
    WaitTickCount(GetTickCount() + 60);
    EXPECT_TRUE(painted);
    EXPECT_EQ(UI_WINDOW_OBJECT::eventManager->Pending(), 1);
    EXPECT_TRUE(UI_WINDOW_OBJECT::windowManager->Holds(status));
    EXPECT_TRUE(status->events.empty());
}
} // namespace
#endif
