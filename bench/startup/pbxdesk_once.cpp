// pbxdesk as it starts: splash, port probe, settings file, start-up question, main window; the
// close request queued before the start ends the run as soon as the event loop runs, that is
// once the main window is on the screen.
#include "conf.h"

int main(int argc, char** argv) {
    return UI_APPLICATION::Start(argc, argv, _userTable, [](UI_APPLICATION& app) {
        app.eventManager->Put(UI_EVENT(L_EXIT));
        return app.Main();
    });
}
