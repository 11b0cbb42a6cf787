// Shared set-up of the main-window tests: one application object for the test program, the
// program's GUI data file, the test doubles of message boxes, help and file dialog, a scratch
// directory as the start-up directory (for "default.cfg") and the simulated telephone system on
// COM1, and a settings file without password. COM2 names a device that does not exist, so a
// transfer on it fails at once.
#pragma once

#include "conf.h"
#include "pbxsim.h"
#include "scratch.h"
#include "ui/ui_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A settings file of full length with this password, names from the factory image.
    void WriteSettings(const char* text, uchar port = 1);
    // Builds the main window, answering the message boxes of its construction from `answers`
    // (the first is the start-up question), and shows it as the front window.
    void Build(std::vector<UI_MESSAGE_ANSWER> answers = {MSG_ANSWER_CANCEL});
    // Sends a command as the window manager hands it on: to the front window.
    void Command(EVENT_TYPE code);
    // Text of the panel control `name` ("NAME", "SERVICE") of extension 21 + n.
    std::string Panel(int n, const char* name);
    // Text of the status bar field "STATUS" or "FLD_MODE".
    std::string StatusBar(const char* field);
    // Message n of "MSGError" / "MSGControl".
    static std::string Error(int n);
    static std::string Control(int n);
    // Closes the front window as the user would.
    void CloseFront();
    std::vector<ui_test::MESSAGE_BOX>& Boxes() { return ui_test::MessageBoxes(); }

    ScratchDir dir;
    std::filesystem::path startDirectory;
    std::unique_ptr<ZIL_STORAGE_READ_ONLY> storage;
    std::unique_ptr<pbxsim::Simulator> sim;
    ORVEX_CONTROL* control = nullptr;
    ZAF_DIRECTORY_SERVICE* directory = nullptr;
};
