// Test doubles of the GUI layer: message boxes, help, the file dialog and the printer queue
// record what they would show and answer from a script, so that window tests run headless and
// deterministic.
// Selected at run time: ui_test::UseDoubles(true) in a test, or the environment variable
// PBXDESK_TEST_DOUBLES=1 for a whole program (answers then from PBXDESK_TEST_ANSWERS, e.g.
// "ok,cancel", PBXDESK_TEST_FILES, e.g. "saved.kfg,," where an empty item is Cancel, and
// PBXDESK_TEST_PRINTER, e.g. "accept,missing,fail", or "real" for the real CUPS destination;
// every box and print job is also written to standard error).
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

// One print job as the printer object laid it out. Every job is recorded while the doubles are
// active, in both modes; a PostScript file (mode 1) is still written for real, while a job for
// the default printer (mode 0) reaches no printer queue: it is begun and submitted as the
// script says.
struct PRINT_JOB {
    int mode = 0;
    std::string file;               // mode 1: the file name given (local encoding)
    bool begun = false;             // what BeginPrintJob answered
    bool ended = false;             // EndPrintJob was called
    bool endResult = false;         // what EndPrintJob answered
    std::string text;               // every text handed to TextFormat, in order, as given
    std::vector<std::string> pages; // each page's laid-out lines (Windows-1252), "\n" after each
};
enum PRINTER_ANSWER {
    PRINTER_ACCEPTS, // the job is begun and submitted
    PRINTER_MISSING, // no printer: the job is not begun
    PRINTER_FAILS,   // begun, but the submission fails at EndPrintJob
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

std::vector<PRINT_JOB>& PrintJobs();
// Answers of the printer queue for the next mode-0 jobs, in order; accepts once used up.
void AnswerPrintJobs(std::vector<PRINTER_ANSWER> answers);
// Mode-0 jobs go to the real CUPS destination although the other doubles are active (they are
// still recorded).
void UseRealPrinterQueue(bool on);

// Runs Qt's events and the program's queue until both are empty and closed windows are gone.
void Settle();

} // namespace ui_test
