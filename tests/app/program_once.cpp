// pbxdesk with the user's acts scripted, for the tests of the whole program. The acts run only
// once the event loop runs, that is after the start-up:
//   "exit" (the default)        ends it from the main window;
//   "close"                     closes the front window;
//   "preferences PORT PASSWORD" chooses port PORT and sets the password (none set before) in the
//                               preferences window, then ends it from the main window;
//   "password TEXT"             types TEXT into the password window, then ends the run from the
//                               main window;
//   "save"                      saves the configuration through File, Save (the path comes from
//                               the file dialog's double), then ends it from the main window.
// A scripted act whose window never came to the front ends the run with exit code 3.
#include "conf.h"

#include <QAbstractButton>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One act: done when `window` is the front window.
struct Step {
    std::string window;
    std::function<void(UIW_WINDOW*)> act;
};
std::vector<Step> steps;
std::size_t next = 0;

void Exit(UIW_WINDOW*) {
    UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(L_EXIT));
}

void Script(int argc, char** argv) {
    const std::string act = argc > 1 ? argv[1] : "exit";
    if (act == "preferences" && argc > 3) {
        const std::string port = std::string("COM") + argv[2];
        const std::string text = argv[3];
        steps.push_back({"ORVEX_CONTROL", [](UIW_WINDOW*) {
                             UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(CMD_PREFERENCES));
                         }});
        steps.push_back(
            {"ORVEX_PREF", [port, text](UIW_WINDOW* w) {
                 UI_WINDOW_OBJECT* book = w->Get("PREF_NOTEBOOK");
                 auto* button = book->Get("COMMS_PAGE")->Get(port.c_str());
                 static_cast<QAbstractButton*>(button->Widget())->click();
                 book->Get("PASSWORD_PAGE")->Get<UIW_STRING>("NEW_PASSWORD")->DataSet(text.c_str());
                 UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(CMD_OK));
             }});
        steps.push_back({"ORVEX_CONTROL", Exit});
    } else if (act == "password" && argc > 2) {
        const std::string text = argv[2];
        steps.push_back({"PASSWORD", [text](UIW_WINDOW* w) {
                             w->Get<UIW_STRING>("PASSWORD_TEXT")->DataSet(text.c_str());
                             UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(CMD_PASSWORD_CHECK));
                         }});
        steps.push_back({"ORVEX_CONTROL", Exit});
    } else if (act == "save") {
        steps.push_back({"ORVEX_CONTROL", [](UIW_WINDOW*) {
                             UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(CMD_FILE_SAVE_CONFIG));
                         }});
        steps.push_back({"ORVEX_CONTROL", Exit});
    } else if (act == "close") {
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(S_CLOSE));
    } else {
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(L_EXIT));
    }
}

// Runs the next act whose window is in front; called from a timer of the event loop.
void Poll() {
    if (next >= steps.size() || !UI_WINDOW_OBJECT::windowManager)
        return;
    UIW_WINDOW* front = UI_WINDOW_OBJECT::windowManager->Front();
    if (front && steps[next].window == front->Name())
        steps[next++].act(front);
}

} // namespace

int main(int argc, char** argv) {
    static int args = argc;
    static char** argValues = argv;
    return UI_APPLICATION::Start(1, argv, _userTable, [](UI_APPLICATION& app) {
        Script(args, argValues);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, Poll);
        if (!steps.empty())
            timer.start(20);
        const int result = app.Main();
        return next == steps.size() ? result : 3;
    });
}
