// pbxdesk with the user's last act queued before its start, for the tests of the whole program:
// "exit" (the default) ends it from the main window, "close" closes the front window. The queue
// is taken only once the event loop runs, that is after the start-up.
#include "conf.h"

#include <cstring>

namespace {
EVENT_TYPE lastAct = L_EXIT;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "close") == 0)
        lastAct = S_CLOSE;
    return UI_APPLICATION::Start(1, argv, _userTable, [](UI_APPLICATION& app) {
        app.eventManager->Put(UI_EVENT(lastAct));
        return app.Main();
    });
}
