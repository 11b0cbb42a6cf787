// Shared set-up of the window tests: one application object for the test program, "p_conf.dat"
// as default storage, the test doubles of message boxes and help, a fresh configuration image,
// and a window that records the close reports that reach it.
#pragma once

#include "conf.h"
#include "ui/ui_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<ZIL_STORAGE_READ_ONLY> storage;
};

// A window that stands where the main window stands: in front once a dialog has closed. It
// records every event it gets.
class Receiver : public UIW_WINDOW {
public:
    Receiver() : UIW_WINDOW("RESET") {}
    EVENT_TYPE Event(const UI_EVENT& event) override {
        events.push_back(event.type);
        return UIW_WINDOW::Event(event);
    }
    // The close reports among them, in order: 10051 (closed through OK), 10176 (otherwise).
    std::vector<EVENT_TYPE> Reports() const {
        std::vector<EVENT_TYPE> reports;
        for (EVENT_TYPE e : events)
            if (e == 10051 || e == 10176)
                reports.push_back(e);
        return reports;
    }
    std::vector<EVENT_TYPE> events;
};

// Runs a test in a directory of its own and goes back afterwards.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path, previous;
};

// Clicks a button of a window as the user would.
void Click(UI_WINDOW_OBJECT* button);

// The object at the end of a name path, or null with the failing step reported.
UI_WINDOW_OBJECT* Walk(UIW_WINDOW& window, const std::vector<const char*>& path);
// Every command sent by a button or menu item of the window.
std::set<EVENT_TYPE> Commands(UIW_WINDOW& window);
