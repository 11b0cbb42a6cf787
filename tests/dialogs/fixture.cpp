/*
 * Shared set-up for the window tests. A global gtest environment builds one application object and
 * error system for the whole run, on a real X display when DIALOG_TESTS_ON_A_DESKTOP is defined.
 * Each DialogTest opens "p_conf.dat" as default storage and creates a help system and two
 * configuration images, then tears down the windows and drains queued events afterwards.
 * TempDirectory, Click, Walk and Commands are the helpers the tests drive windows with.
 */
#include "fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QVariant>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef DIALOG_TESTS_ON_A_DESKTOP
#include "desktop.h"
#endif

namespace {
class Environment : public ::testing::Environment {
public:
    void SetUp() override {
#ifdef DIALOG_TESTS_ON_A_DESKTOP
        // A real X display of a small screen, with a window manager: the program's windows as
        // a user meets them, and drags that Qt carries out for real.
        std::string why;
        if (!desktop.Start(why, 1024, 768)) {
            std::fprintf(stderr, "no desktop for the tests: %s\n", why.c_str());
            std::abort();
        }
        ::setenv("DISPLAY", desktop.display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
#endif
        // These are static so they still exist after SetUp returns, for as long as the application
        // object built from them lives.
        static int argc = 1;
        static char name[] = "dialogs_window_tests";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<UI_APPLICATION>(argc, argv);
        UI_WINDOW_OBJECT::userTable = _userTable;
        UI_WINDOW_OBJECT::errorSystem = new UI_ERROR_SYSTEM;
    }
    void TearDown() override {
        // The error system is deleted before the application is reset, reversing the order SetUp
        // made them in.
        delete UI_WINDOW_OBJECT::errorSystem;
        UI_WINDOW_OBJECT::errorSystem = nullptr;
        application.reset();
    }
    std::unique_ptr<UI_APPLICATION> application;
#ifdef DIALOG_TESTS_ON_A_DESKTOP
    Desktop desktop;
#endif
};

// This registers the environment during static initialisation; gtest then owns it and runs its
// SetUp before any test.
const auto* environment = ::testing::AddGlobalTestEnvironment(new Environment);
} // namespace

void DialogTest::SetUp() {
    ui_test::UseDoubles(true);
    ui_test::Reset();
    storage = std::make_unique<ZIL_STORAGE_READ_ONLY>("p_conf.dat");
    // A failed assertion returns from SetUp at once, so no default storage, help system or
    // configuration images are set.
    ASSERT_FALSE(storage->storageError);
    UI_WINDOW_OBJECT::defaultStorage = storage.get();
    UI_WINDOW_OBJECT::helpSystem = new UI_HELP_SYSTEM("p_conf.dat");
    confData = new ORVEX_DATA;
    copyData = new ORVEX_DATA;
}

void DialogTest::TearDown() {
    UI_WINDOW_OBJECT::windowManager->Teardown();
    ui_test::Settle();
    // Events still queued after the teardown are drained here so they cannot reach the next test's
    // windows.
    while (UI_WINDOW_OBJECT::eventManager->Pending()) {
        UI_EVENT drop;
        UI_WINDOW_OBJECT::eventManager->Get(drop);
    }
    delete confData;
    delete copyData;
    confData = copyData = nullptr;
    delete UI_WINDOW_OBJECT::helpSystem;
    UI_WINDOW_OBJECT::helpSystem = nullptr;
    UI_WINDOW_OBJECT::defaultStorage = nullptr;
    storage.reset();
}

TempDirectory::TempDirectory() : previous(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pbxdesk-dialogs-XXXXXX");
    // mkdtemp replaces the trailing XXXXXX of the pattern in place with a fresh name and creates
    // that directory.
    path = mkdtemp(pattern.data());
    std::filesystem::current_path(path);
}

TempDirectory::~TempDirectory() {
    // The previous directory is restored first, so the directory is not removed while it is still
    // the current one.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
}

void Click(UI_WINDOW_OBJECT* button) {
    ASSERT_NE(button, nullptr);
    static_cast<QAbstractButton*>(button->Widget())->click();
}

UI_WINDOW_OBJECT* Walk(UIW_WINDOW& window, const std::vector<const char*>& path) {
    UI_WINDOW_OBJECT* object = &window;
    std::string walked = window.Name();
    // The walked string feeds the failure message: the path {"A","B"} from window W failing at B
    // reports "W/A/B". An empty path returns the window itself.
    for (const char* step : path) {
        walked += std::string("/") + step;
        object = object->Find(step);
        if (!object) {
            ADD_FAILURE() << "missing: " << walked;
            return nullptr;
        }
    }
    return object;
}

std::set<EVENT_TYPE> Commands(UIW_WINDOW& window) {
    std::set<EVENT_TYPE> codes;
    std::vector<UI_WINDOW_OBJECT*> todo{&window};
    while (!todo.empty()) {
        UI_WINDOW_OBJECT* o = todo.back();
        todo.pop_back();
        // Children are pushed onto a stack, so the whole tree is visited depth first.
        todo.insert(todo.end(), o->Children().begin(), o->Children().end());
        if (auto* button = dynamic_cast<UIW_BUTTON*>(o); button && button->Command())
            codes.insert(button->Command());
    }
    for (QAction* action : window.Widget()->findChildren<QAction*>()) {
        QVariant command = action->property("command");
        if (!command.isValid())
            continue;
        bool number = false;
        int code = command.toInt(&number);
        // A numeric property is taken as it is and the string "L_EXIT" maps to L_EXIT. Any other
        // string adds 0, and the set keeps each code once.
        codes.insert(number ? code : command.toString() == "L_EXIT" ? L_EXIT : 0);
    }
    return codes;
}
