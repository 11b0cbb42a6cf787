// Shared set-up of the window tests: one application object for the test program, the test
// data file as default storage, the test doubles, and a recording window class.
#pragma once

#include "ui/ui_test.h"
#include "ui/ui_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Calls of the user function "FieldFunction": the field's name and the code.
struct UserCall {
    std::string field;
    EVENT_TYPE code;
};
extern std::vector<UserCall> userCalls;
extern UI_APPLICATION* testApplication;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<ZIL_STORAGE_READ_ONLY> storage;
    std::vector<std::string> log; // outlives the windows of a test
};

// A window that records every event its Event gets, and reports like a setup window when it
// is deleted: 10051 after `upDate`, else 10176.
class RecordingWindow : public UIW_WINDOW {
public:
    explicit RecordingWindow(const char* name, std::vector<std::string>* log = nullptr)
        : UIW_WINDOW(name), log(log) {}
    ~RecordingWindow() override;
    EVENT_TYPE Event(const UI_EVENT& event) override;

    std::vector<UI_EVENT> events;
    std::function<EVENT_TYPE(RecordingWindow*, const UI_EVENT&)> handler; // may refuse
    bool report = false;
    bool upDate = false;
    std::vector<std::string>* log; // "<name> got <code>" and "<name> deleted"
};
