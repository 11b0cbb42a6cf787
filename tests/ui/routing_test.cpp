// The window manager: front-window routing, every close path, deferred deletion, teardown.
#include "fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

namespace {
using Routing = UiTest;

std::vector<EVENT_TYPE> Types(const RecordingWindow& w) {
    std::vector<EVENT_TYPE> types;
    for (const UI_EVENT& e : w.events)
        types.push_back(e.type);
    return types;
}

TEST_F(Routing, CommandsGoSynchronouslyToTheFrontWindow) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* front = new RecordingWindow("FRONT");
    auto* setup = new RecordingWindow("SETUP");
    wm->Add(front);
    EXPECT_TRUE(front->Widget()->isVisible());
    wm->Add(setup);
    EXPECT_EQ(wm->Front(), setup);
    wm->Event(UI_EVENT(10051));
    EXPECT_EQ(Types(*setup), std::vector<EVENT_TYPE>{10051});
    wm->Subtract(setup);
    EXPECT_FALSE(setup->Widget()->isVisible());
    EXPECT_EQ(wm->Front(), front);
    wm->Event(UI_EVENT(10051));
    EXPECT_EQ(Types(*front), std::vector<EVENT_TYPE>{10051});
    delete setup; // subtracted windows belong to their creator
}

TEST_F(Routing, QueuedCloseReportsToTheNewFrontBeforeTheNextQueuedEvent) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* front = new RecordingWindow("FRONT");
    auto* setup = new RecordingWindow("SETUP");
    setup->report = true;
    setup->upDate = true;
    wm->Add(front);
    wm->Add(setup);
    UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(S_CLOSE));
    UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(10099));
    ui_test::Settle();
    EXPECT_EQ(Types(*front), (std::vector<EVENT_TYPE>{10051, 10099}));
    EXPECT_EQ(wm->Count(), 1);
}

// A window that queues its own close on a command, as the setup windows do after OK.
void CloseOnOk(RecordingWindow* window) {
    window->handler = [](RecordingWindow*, const UI_EVENT& e) -> EVENT_TYPE {
        if (e.type != 10024)
            return S_UNKNOWN;
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(S_CLOSE));
        return e.type;
    };
}

// A queued close closes the window that queued it, whatever is in front when it is taken from
// the queue; a second close for a window already closing or gone does nothing. Before, each
// queued close took the front window: a double click closed the window and then the one behind.
TEST_F(Routing, QueuedCloseClosesOnlyTheWindowThatQueuedIt) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    struct Case {
        const char* what;
        std::function<void(RecordingWindow*)> after; // what the user does after the first OK
    };
    const Case cases[] = {
        {"double click",
         [](RecordingWindow* w) { QTest::mouseClick(w->Get("BTN_OK")->Widget(), Qt::LeftButton); }},
        {"Esc",
         [](RecordingWindow* w) { QTest::keyClick(w->Get("FLD_NAME")->Widget(), Qt::Key_Escape); }},
        {"close control",
         [](RecordingWindow* w) {
             QTest::mouseClick(w->Get("BTN_CLOSE")->Widget(), Qt::LeftButton);
         }},
        {"frame close",
         [](RecordingWindow* w) {
             QCloseEvent close;
             QApplication::sendEvent(w->Widget(), &close);
         }},
        {"another window opened on top",
         [this](RecordingWindow*) {
             UI_WINDOW_OBJECT::windowManager->Add(new RecordingWindow("LOOKUP", &log));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* front = new RecordingWindow("FRONT", &log);
        auto* setup = new RecordingWindow("SETUP", &log);
        setup->report = true;
        CloseOnOk(setup);
        wm->Add(front);
        wm->Add(setup);
        log.clear();
        QTest::mouseClick(setup->Get("BTN_OK")->Widget(), Qt::LeftButton);
        c.after(setup);
        ui_test::Settle();
        EXPECT_FALSE(wm->Holds(setup));
        ASSERT_TRUE(wm->Holds(front));
        const bool onTop = std::string(c.what) == "another window opened on top";
        // The report goes to the window in front, as always.
        const std::string reported = onTop ? "LOOKUP got 10176" : "FRONT got 10176";
        EXPECT_EQ(std::count(log.begin(), log.end(), "SETUP deleted"), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), reported), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "FRONT deleted"), 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), "LOOKUP deleted"), 0);
        if (onTop)
            EXPECT_STREQ(wm->Front()->Name(), "LOOKUP");
        else
            EXPECT_EQ(wm->Front(), front);
        wm->Teardown();
    }
}

// A close queued from outside any window's handler still closes the front window.
TEST_F(Routing, QueuedCloseWithoutAWindowClosesTheFront) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* front = new RecordingWindow("FRONT");
    auto* setup = new RecordingWindow("SETUP");
    wm->Add(front);
    wm->Add(setup);
    UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(S_CLOSE));
    ui_test::Settle();
    EXPECT_EQ(wm->Front(), front);
    EXPECT_EQ(wm->Count(), 1);
}

// Frame close box and Esc: cancel (no upDate), reported to the window then in front; the
// window leaves the screen at once but is deleted only once the loop has control again.
TEST_F(Routing, FrameAndEscapeCloseThroughTheWindowManager) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* front = new RecordingWindow("FRONT", &log);
    wm->Add(front);
    for (int path = 0; path < 2; ++path) {
        auto* setup = new RecordingWindow("SETUP", &log);
        setup->report = true;
        wm->Add(setup);
        log.clear();
        if (path == 0) {
            QCloseEvent close;
            QApplication::sendEvent(setup->Widget(), &close);
            EXPECT_FALSE(close.isAccepted());
        } else {
            QWidget* field = setup->Get("FLD_NAME")->Widget();
            QTest::keyClick(field, Qt::Key_Escape);
        }
        EXPECT_FALSE(wm->Holds(setup));
        EXPECT_TRUE(log.empty()) << "deleted inside the Qt event";
        ui_test::Settle();
        EXPECT_EQ(log, (std::vector<std::string>{"SETUP deleted", "FRONT got 10176"}));
    }
    // The main window: Esc does nothing, its frame close is the exit.
    QTest::keyClick(front->Widget(), Qt::Key_Escape);
    EXPECT_TRUE(wm->Holds(front));
    QCloseEvent close;
    QApplication::sendEvent(front->Widget(), &close);
    EXPECT_TRUE(wm->ExitRequested());
    EXPECT_TRUE(wm->Holds(front));
    wm->ResetExit();
}

// The print dialog's way: it sends the close event to the window manager from inside its own
// Event and goes on using itself afterwards.
TEST_F(Routing, NoWindowIsDeletedInsideItsOwnHandler) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* front = new RecordingWindow("FRONT", &log);
    auto* setup = new RecordingWindow("SETUP", &log);
    setup->report = true;
    wm->Add(front);
    wm->Add(setup);
    setup->handler = [this](RecordingWindow* self, const UI_EVENT& e) -> EVENT_TYPE {
        if (e.type != 10024)
            return S_UNKNOWN;
        UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(S_CLOSE));
        self->events.push_back(UI_EVENT(1)); // still alive
        log.push_back("handler done");
        return e.type;
    };
    QTest::mouseClick(setup->Get("BTN_OK")->Widget(), Qt::LeftButton);
    ui_test::Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"SETUP got 10024", "handler done", "SETUP deleted",
                                             "FRONT got 10176"}));
}

TEST_F(Routing, CloseControlClosesItsWindow) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* front = new RecordingWindow("FRONT");
    auto* setup = new RecordingWindow("SETUP");
    setup->report = true;
    wm->Add(front);
    wm->Add(setup);
    QTest::mouseClick(setup->Get("BTN_CLOSE")->Widget(), Qt::LeftButton);
    ui_test::Settle();
    EXPECT_EQ(Types(*front), std::vector<EVENT_TYPE>{10176});
}

TEST_F(Routing, MessageBoxesAreNeverTheFrontWindow) {
    ui_test::UseDoubles(false);
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* setup = new RecordingWindow("SETUP");
    wm->Add(setup);
    UIW_WINDOW* frontDuringBox = nullptr;
    bool boxSeen = false;
    QTimer::singleShot(0, [&] {
        frontDuringBox = wm->Front();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxSeen = true;
            box->button(QMessageBox::Cancel)->click();
        }
    });
    UI_ERROR_SYSTEM errors;
    EXPECT_EQ(errors.ReportError(MSG_BUTTONS_OK_CANCEL, "title", "text"), MSG_ANSWER_CANCEL);
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(frontDuringBox, setup);
    wm->Event(UI_EVENT(10051));
    EXPECT_EQ(Types(*setup), std::vector<EVENT_TYPE>{10051});
}

TEST_F(Routing, ModalWindowsStack) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* front = new RecordingWindow("FRONT");
    auto* setup = new RecordingWindow("SETUP");
    auto* status = new RecordingWindow("COMMS_STATUS_TEST");
    wm->Add(front);
    EXPECT_EQ(front->Widget()->windowModality(), Qt::NonModal);
    wm->Add(setup);
    EXPECT_EQ(setup->Widget()->windowModality(), Qt::ApplicationModal);
    wm->Add(status); // not modal by itself, but opened from a modal window
    EXPECT_EQ(status->Widget()->windowModality(), Qt::ApplicationModal);
}

TEST_F(Routing, TeardownDeletesFrontFirstAndRoutesReports) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* front = new RecordingWindow("FRONT", &log);
    auto* a = new RecordingWindow("SETUP", &log);
    auto* b = new RecordingWindow("LOOKUP", &log);
    a->report = b->report = true;
    wm->Add(front);
    wm->Add(a);
    wm->Add(b);
    wm->Teardown();
    EXPECT_EQ(log, (std::vector<std::string>{"LOOKUP deleted", "SETUP got 10176", "SETUP deleted",
                                             "FRONT got 10176", "FRONT deleted"}));
    EXPECT_EQ(wm->Count(), 0);
}

TEST_F(Routing, ControlEndsWhenTheLastWindowCloses) {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    auto* hidden = new UIW_WINDOW("SERIAL_STATUS_TEST"); // never added: does not count
    wm->Add(new RecordingWindow("FRONT"));
    wm->Add(new RecordingWindow("SETUP"));
    UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(S_CLOSE));
    UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(S_CLOSE));
    EXPECT_EQ(testApplication->Control(), S_CLOSE);
    EXPECT_EQ(wm->Count(), 0);
    delete hidden;
}
} // namespace
