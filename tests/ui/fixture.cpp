/*
 * Sets up the state the window tests share. One UI_APPLICATION is made before any test and
 * destroyed after all of them, and its user table routes field callbacks into userCalls. Each test
 * loads ui_test.dat as default storage, then tears down its windows and drains leftover events.
 * RecordingWindow logs every event and lets a test handler answer before UIW_WINDOW's own
 * handling.
 */
#include "fixture.h"

#include <QApplication>

std::vector<UserCall> userCalls;
UI_APPLICATION* testApplication = nullptr;

namespace {
EVENT_TYPE FieldFunction(UI_WINDOW_OBJECT* object, UI_EVENT&, EVENT_TYPE ccode) {
    userCalls.push_back({object->Name(), ccode});
    return ccode;
}

// The entry with ID_END closes the table.
UI_ITEM testTable[] = {{0, FieldFunction, "FieldFunction", 0}, {ID_END, nullptr, nullptr, 0}};

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        // Static so the count and names stay valid for as long as the application object lives.
        static int argc = 1;
        static char name[] = "ui_window_tests";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<UI_APPLICATION>(argc, argv);
        UI_WINDOW_OBJECT::userTable = testTable;
        testApplication = application.get();
    }
    void TearDown() override {
        testApplication = nullptr;
        application.reset();
    }
    std::unique_ptr<UI_APPLICATION> application;
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new Environment);
} // namespace

void UiTest::SetUp() {
    ui_test::UseDoubles(true);
    ui_test::Reset();
    userCalls.clear();
    // Opened relative to the current directory.
    storage = std::make_unique<ZIL_STORAGE_READ_ONLY>("ui_test.dat");
    ASSERT_FALSE(storage->storageError);
    UI_WINDOW_OBJECT::defaultStorage = storage.get();
}

void UiTest::TearDown() {
    UI_WINDOW_OBJECT::windowManager->Teardown();
    ui_test::Settle();
    // Events left queued by one test are dropped so they never reach the next.
    while (UI_WINDOW_OBJECT::eventManager->Pending()) {
        UI_EVENT drop;
        UI_WINDOW_OBJECT::eventManager->Get(drop);
    }
    UI_WINDOW_OBJECT::defaultStorage = nullptr;
    storage.reset();
}

RecordingWindow::~RecordingWindow() {
    if (log)
        log->push_back(std::string(Name()) + " deleted");
    if (report)
        windowManager->Event(UI_EVENT(upDate ? 10051 : 10176));
}

EVENT_TYPE RecordingWindow::Event(const UI_EVENT& event) {
    events.push_back(event);
    if (log)
        log->push_back(std::string(Name()) + " got " + std::to_string(event.type));
    if (handler) {
        EVENT_TYPE answer = handler(this, event);
        // S_UNKNOWN from the handler means it did not act, so the window's normal handling runs.
        if (answer != S_UNKNOWN)
            return answer;
    }
    return UIW_WINDOW::Event(event);
}
