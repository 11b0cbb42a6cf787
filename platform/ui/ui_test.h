// Test doubles of the GUI layer: message boxes, help and the file dialog record what they
// would show and answer from a script, so that window tests run headless and deterministic.
// Selected at run time: ui_test::UseDoubles(true) in a test, or the environment variable
// PBXDESK_TEST_DOUBLES=1 for a whole program (answers then from PBXDESK_TEST_ANSWERS, e.g.
// "ok,cancel", and PBXDESK_TEST_FILES, e.g. "saved.kfg,," where an empty item is Cancel;
// every box is also written to standard error).
#pragma once

#include "ui/ui_win.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui_test {

struct MESSAGE_BOX {
    std::string title; // Windows-1252
    bool hasTitle = false;
    std::string text;
    UI_MESSAGE_BUTTONS buttons = MSG_BUTTONS_OK;
    std::string front; // name of the window manager's front window when shown
};

struct FILE_DIALOG {
    bool save = false;
    std::string title; // UTF-8
    std::vector<std::string> filters;
    std::string start; // path the dialog starts with
};

void UseDoubles(bool on);
bool DoublesActive();
void Reset(); // forgets records and scripts

std::vector<MESSAGE_BOX>& MessageBoxes();
// Answers for the next boxes, in order; OK once the script is used up.
void AnswerMessageBoxes(std::vector<UI_MESSAGE_ANSWER> answers);
// Called for every box instead of the script (to look at the screen while it is up).
void OnMessageBox(std::function<UI_MESSAGE_ANSWER(const MESSAGE_BOX&)> handler);

std::vector<std::string>& HelpTopics();

std::vector<FILE_DIALOG>& FileDialogs();
// Paths chosen by the next dialogs (UTF-8), in order; nullopt or a used-up script is Cancel.
void AnswerFileDialogs(std::vector<std::optional<std::string>> answers);

// Runs Qt's events and the program's queue until both are empty and closed windows are gone.
void Settle();

} // namespace ui_test
