// The fixture of the windows opened from the extension parameter window: each opened in front
// of a receiver that stands for the parameter window and records the close reports.
#pragma once

#include "fixture.h"
#include "image_files.h"

#include <algorithm>

#include <string>
#include <vector>

constexpr EVENT_TYPE UPDATE = 10051;
constexpr EVENT_TYPE CANCEL = 10176;

class SubWindowTest : public DialogTest {
protected:
    // Opens `window` in front of a receiver that stands for the parameter window.
    template <class W> W* Open(W* opened) {
        receiver = new Receiver;
        UI_WINDOW_OBJECT::windowManager->Add(receiver);
        UI_WINDOW_OBJECT::windowManager->Add(opened);
        window = opened;
        return opened;
    }
    void Ok() {
        Click(window->Get("buttonOK"));
        ui_test::Settle();
    }
    bool Open() const { return UI_WINDOW_OBJECT::windowManager->Holds(window); }
    std::vector<EVENT_TYPE> Reports() const { return receiver->Reports(); }
    UI_WINDOW_OBJECT* Page(const char* notebook, const char* page) {
        return window->Get(notebook)->Get(page);
    }
    std::string Prompt(const char* notebook, const char* page) {
        return Page(notebook, page)->Get<UIW_PROMPT>("EXT_NUMBER")->DataGet();
    }
    // An extension's notes as a configuration file made elsewhere brings them.
    void LoadNotes(uchar extension, const std::string& notes) {
        Bytes file = ConfigurationBytes(*confData);
        const size_t at = 522 + 42 + extension * 322 + 33; // line, general, extensions before
        std::copy(notes.begin(), notes.end(), file.begin() + at);
        file[at + notes.size()] = 0;
        ASSERT_EQ(LoadBytes(*confData, &ORVEX_DATA::LoadConfiguration, file), 0);
        ASSERT_EQ(confData->GetNotes(extension), notes);
    }
    void Close() {
        UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
    }

    Receiver* receiver = nullptr;
    UIW_WINDOW* window = nullptr;
};
