// The about window shows the build number and reports nothing; the reset notice makes the
// window behind it refresh when it closes, however it is closed.
#include "fixture.h"

#include <QWidget>

#include <algorithm>
#include <string>

namespace {
// The two event codes the receiver records; the about window must send neither, and the reset
// notice must send UPDATE once.
constexpr EVENT_TYPE UPDATE = 10051;
constexpr EVENT_TYPE CANCEL = 10176;

// Counts how many times the receiver recorded the code.
long Reports(const Receiver* receiver, EVENT_TYPE code) {
    return std::count(receiver->events.begin(), receiver->events.end(), code);
}

using AboutTest = DialogTest;

TEST_F(AboutTest, showsBuild0007AndReportsNothingWhenClosed) {
    auto* receiver = new Receiver;
    // The receiver is added before the dialog, so it is present to record whatever the dialog
    // sends while closing.
    UI_WINDOW_OBJECT::windowManager->Add(receiver);
    auto* about = new ORVEX_ABOUT;
    UI_WINDOW_OBJECT::windowManager->Add(about);
    EXPECT_EQ(std::string(about->Get<UIW_PROMPT>("BUILD")->DataGet()), "0007");
    Click(about->Get("buttonClose"));
    // Lets queued events run, so the close and any report it sends are complete before the checks.
    ui_test::Settle();
    EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(about));
    EXPECT_EQ(Reports(receiver, UPDATE) + Reports(receiver, CANCEL), 0);
}

TEST_F(AboutTest, theResetNoticeReportsUpdateOnceHoweverItCloses) {
    // Way 0 uses the Close button, way 1 the frame's close box, and way 2 an S_CLOSE event.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        auto* receiver = new Receiver;
        UI_WINDOW_OBJECT::windowManager->Add(receiver);
        auto* notice = new ORVEX_RESET;
        UI_WINDOW_OBJECT::windowManager->Add(notice);
        if (way == 0)
            Click(notice->Get("buttonClose"));
        else if (way == 1)
            notice->Widget()->close(); // the frame's close box
        else
            UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(S_CLOSE));
        ui_test::Settle();
        EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(notice));
        EXPECT_EQ(Reports(receiver, UPDATE), 1);
        EXPECT_EQ(Reports(receiver, CANCEL), 0);
        // Teardown runs before the next pass, whose fresh receiver must again see exactly one
        // UPDATE.
        UI_WINDOW_OBJECT::windowManager->Teardown();
    }
}
} // namespace
