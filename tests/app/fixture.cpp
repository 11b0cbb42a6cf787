/*
 * Sets up and tears down the world each main-window test runs in. A global environment creates one
 * application object for the whole test program. Each test's SetUp switches to a scratch
 * directory, opens the GUI data file, installs the error and help systems, and starts a fresh
 * simulator as COM1. It also allocates the shared configuration data and writes a password-free
 * settings file. TearDown releases these in reverse order and restores the start-up directory. The
 * remaining helpers send events to the front window or read texts from the built main window.
 */
#include "fixture.h"

#include <cstdlib>
#include <cstring>

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        // Static storage keeps argc and argv valid for the whole program, not only during this
        // call.
        static int argc = 1;
        static char name[] = "control_tests";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<UI_APPLICATION>(argc, argv);
        UI_WINDOW_OBJECT::userTable = _userTable;
    }
    void TearDown() override { application.reset(); }
    std::unique_ptr<UI_APPLICATION> application;
};

// Registered during static initialization, so it runs before any test; googletest owns the object.
const auto* environment = ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

void ControlTest::SetUp() {
    ui_test::UseDoubles(true);
    ui_test::Reset();
    startDirectory = std::filesystem::current_path();
    // The scratch directory becomes the start-up directory until TearDown restores the one saved
    // here.
    std::filesystem::current_path(dir.path);
    ResetSettingsFilePath();

    storage = std::make_unique<ZIL_STORAGE_READ_ONLY>(_fileName);
    // A failed ASSERT ends SetUp at once, before the globals below are set.
    ASSERT_FALSE(storage->storageError);
    UI_WINDOW_OBJECT::defaultStorage = storage.get();
    UI_WINDOW_OBJECT::errorSystem = new UI_ERROR_SYSTEM();
    UI_WINDOW_OBJECT::helpSystem = new UI_HELP_SYSTEM(_fileName);

    sim = std::make_unique<pbxsim::Simulator>();
    sim->setSaveDelay(20);
    ::setenv("PBXDESK_COM1", sim->path().c_str(), 1);
    ::setenv("PBXDESK_COM2", (dir / "no-such-device").c_str(), 1);

    confData = new ORVEX_DATA();
    copyData = new ORVEX_DATA();
    std::memset(comms, 0, sizeof comms);
    comms[1] = comms[2] = 1; // as if both had opened at the probe
    // Port 1 is the simulator's COM1.
    activePort = 1;
    currentPort = 0;
    std::memset(password, 0, sizeof password);
    WriteSettings(""); // no first start, no password gate
}

void ControlTest::TearDown() {
    // Deleting the held windows deletes the main window, which writes the settings file.
    UI_WINDOW_OBJECT::windowManager->Teardown();
    ui_test::Settle();
    UI_EVENT drop;
    // Draining the queue keeps events left by this test from reaching the next one.
    while (UI_WINDOW_OBJECT::eventManager->Get(drop)) {
    }
    // `directory` is taken from the window in Build and deleted here.
    delete directory;
    delete UI_WINDOW_OBJECT::errorSystem;
    UI_WINDOW_OBJECT::errorSystem = nullptr;
    delete UI_WINDOW_OBJECT::helpSystem;
    UI_WINDOW_OBJECT::helpSystem = nullptr;
    delete confData;
    delete copyData;
    confData = copyData = nullptr;
    controlCenter = nullptr;
    UI_WINDOW_OBJECT::defaultStorage = nullptr;
    storage.reset();
    sim.reset();
    std::filesystem::current_path(startDirectory);
    ResetSettingsFilePath();
}

void ControlTest::WriteSettings(const char* text, uchar port) {
    const std::string path = dir / "default.cfg";
    // The file is emptied before the write, so it ends at the written length.
    WriteBytes(path, {});
    uchar encrypted[SCRAMBLED_SIZE] = {};
    ScramblePassword(text, encrypted, 1);
    ORVEX_DATA factory;
    ASSERT_TRUE(WriteSettingsFile(path.c_str(), port, encrypted, factory));
}

void ControlTest::Build(std::vector<UI_MESSAGE_ANSWER> answers) {
    ui_test::AnswerMessageBoxes(std::move(answers));
    control = new ORVEX_CONTROL();
    controlCenter = control;
    directory = control->directoryService;
    UI_WINDOW_OBJECT::windowManager->Add(control);
}

void ControlTest::Command(EVENT_TYPE code) {
    UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(code));
    ui_test::Settle();
}

std::string ControlTest::Panel(int n, const char* name) {
    // For example, n = 0 gives the group "EXT21".
    const std::string group = "EXT" + std::to_string(21 + n);
    return control->Get(group.c_str())->Get<UIW_BUTTON>(name)->DataGet();
}

std::string ControlTest::StatusBar(const char* field) {
    return control->Get("STATUS_BAR")->Get<UIW_STRING>(field)->DataGet();
}

std::string ControlTest::Error(int n) {
    return ZIL_LANGUAGE("MSGError").GetMessage(n);
}

std::string ControlTest::Control(int n) {
    return ZIL_LANGUAGE("MSGControl").GetMessage(n);
}

void ControlTest::CloseFront() {
    UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(S_CLOSE));
    ui_test::Settle();
}
