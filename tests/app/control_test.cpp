// The main window: panel, dispatch, undo snapshot, day and night, the transfer commands with
// their retry rule against the simulated telephone system, reset, file commands, and the
// settings file as the window reads and writes it.
#include "fixture.h"

#include <cstring>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ui_test::MESSAGE_BOX;

// Wire bytes, restated: a CTI query of a speed-dial memory is CC 06 03 <memory> FF.
bool IsMemoryQuery(const pbxsim::Bytes& request, int memory) {
    return request.size() >= 4 && request[0] == 0xCC && request[1] == 6 && request[2] == 3 &&
           request[3] == memory;
}

// The day/night query CC 06 07 FF opens every attempt of the memory read.
int DayNightQueries(pbxsim::Simulator& sim) {
    int n = 0;
    for (const auto& r : sim.requests())
        n += r == pbxsim::Bytes{0xCC, 6, 7, 0xFF} ? 1 : 0;
    return n;
}

int MemoryQueries(pbxsim::Simulator& sim, int memory) {
    int n = 0;
    for (const auto& r : sim.requests())
        n += IsMemoryQuery(r, memory) ? 1 : 0;
    return n;
}

bool SameImage(const ORVEX_DATA& a, const ORVEX_DATA& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- Panel, dispatch, snapshot --------------------------------------------------------------

TEST_F(ControlTest, PanelShowsServicePicturesAndTheMusicSource) {
    Build();
    ORVEX_SERVICE source;
    UIW_WINDOW dummy("DUMMY");
    auto sourceText = [&](const char* button) {
        return std::string(source.Get<UIW_BUTTON>(button)->DataGet());
    };
    confData->SetService(2, 2);
    confData->SetService(3, 7); // out of range, as from a loaded file
    confData->SetService(7, 0);
    confData->SetMohType(2);
    confData->SetMoh(7, 1);
    confData->SetName(4, "Kitchen");
    Command(CMD_UPDATE);
    EXPECT_EQ(Panel(2, "SERVICE"), sourceText("BTN_SELECT_FAX"));
    EXPECT_EQ(Panel(3, "SERVICE"), sourceText("BTN_SELECT_ANSWER"));
    EXPECT_EQ(Panel(0, "SERVICE"), sourceText("BTN_SELECT_TELEPHONE"));
    EXPECT_EQ(Panel(7, "SERVICE"), std::string(dummy.Get<UIW_BUTTON>("MOH")->DataGet()));
    EXPECT_EQ(Panel(4, "NAME"), "Kitchen");

    confData->SetMohType(1); // internal music: the extension's own service again
    Command(CMD_UPDATE);
    EXPECT_EQ(Panel(7, "SERVICE"), sourceText("BTN_SELECT_GENERAL"));
}

TEST_F(ControlTest, OpenerTakesTheSnapshotAndCancelRestoresIt) {
    Build();
    confData->SetName(0, "Before");
    Command(CMD_ABOUT);
    EXPECT_STREQ(UI_WINDOW_OBJECT::windowManager->Front()->Name(), "ABOUT_WINDOW");
    EXPECT_TRUE(SameImage(*copyData, *confData));
    CloseFront(); // the about window reports nothing
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);

    confData->SetName(0, "After");
    confData->SetNight();
    Command(CMD_CANCEL);
    EXPECT_STREQ(confData->GetName(0), "Before");
    EXPECT_EQ(confData->GetDay(), 1);

    // A code the window does not handle changes nothing.
    const ORVEX_DATA before = *confData;
    Command(10006);
    EXPECT_TRUE(SameImage(before, *confData));
    EXPECT_TRUE(Boxes().size() == 1); // only the start-up question
}

TEST_F(ControlTest, ServiceWindowChoiceRefreshesThePanel) {
    Build();
    ORVEX_SERVICE source;
    Command(CMD_SERVICE_WINDOW + 2);
    ASSERT_STREQ(UI_WINDOW_OBJECT::windowManager->Front()->Name(), "SERVICE_SELECTION");
    Command(CMD_SERVICE_FAX);
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(confData->GetService(2), 2);
    EXPECT_EQ(Panel(2, "SERVICE"),
              std::string(source.Get<UIW_BUTTON>("BTN_SELECT_FAX")->DataGet()));
}

// Two clicks on a picture reach the service window before its close is taken from the queue;
// the main window stays, and so does the run.
TEST_F(ControlTest, DoubleClickOnAServicePictureLeavesTheMainWindowOpen) {
    Build();
    Command(CMD_SERVICE_WINDOW + 4);
    UIW_WINDOW* service = UI_WINDOW_OBJECT::windowManager->Front();
    ASSERT_STREQ(service->Name(), "SERVICE_SELECTION");
    // Both clicks handled before the loop takes the first close from the queue.
    UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(CMD_SERVICE_MODEM));
    UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(CMD_SERVICE_MODEM));
    ui_test::Settle();
    EXPECT_TRUE(UI_WINDOW_OBJECT::windowManager->Holds(control));
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(confData->GetService(4), 3);
}

TEST_F(ControlTest, DayNightSwitchesAndSwitchesBack) {
    Build();
    EXPECT_EQ(StatusBar("STATUS"), Control(0));
    Command(CMD_DAY_NIGHT);
    EXPECT_EQ(confData->GetDay(), 0);
    EXPECT_EQ(StatusBar("STATUS"), Control(1));
    Command(CMD_DAY_NIGHT);
    EXPECT_EQ(confData->GetDay(), 1);
    EXPECT_EQ(StatusBar("STATUS"), Control(0));
}

TEST_F(ControlTest, UpdateReopensTheChannelOnlyWhenThePortChanged) {
    Build();
    EXPECT_EQ(currentPort, 1);
    activePort = 2;
    Command(CMD_UPDATE);
    EXPECT_EQ(currentPort, 2);
    Command(CMD_UPDATE);
    EXPECT_EQ(currentPort, 2);
}

TEST_F(ControlTest, HelpShowsTheMainWindowTopic) {
    Build();
    Command(CMD_HELP);
    ASSERT_EQ(ui_test::HelpTopics().size(), 1u);
    EXPECT_EQ(ui_test::HelpTopics()[0], "ORVEX_CONTROL");
}

// ---- Transfers ------------------------------------------------------------------------------

TEST_F(ControlTest, ReadShowsTheVersion) {
    Build();
    Command(CMD_PBX_READ);
    EXPECT_EQ(Boxes().size(), 1u); // only the start-up question
    EXPECT_FALSE(StatusBar("FLD_MODE").empty());
    EXPECT_EQ(StatusBar("FLD_MODE"), std::string(confData->GetVersion()));
}

// One silent retry, then the question; OK starts the same pattern again.
TEST_F(ControlTest, RetryRule) {
    struct Case {
        const char* name;
        int lostReplies;
        std::vector<UI_MESSAGE_ANSWER> answers;
        int attempts;
        int questions;
    };
    const Case cases[] = {
        {"silent retry succeeds", 1, {}, 2, 0},
        {"question, Cancel", 1000, {MSG_ANSWER_CANCEL}, 2, 1},
        {"question, OK, then Cancel", 1000, {MSG_ANSWER_OK, MSG_ANSWER_CANCEL}, 4, 2},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim = std::make_unique<pbxsim::Simulator>();
        ::setenv("PBXDESK_COM1", sim->path().c_str(), 1);
        sim->addFault({pbxsim::FaultKind::Lose, 0xCC, 0, c.lostReplies, 0});
        ui_test::Reset();
        ui_test::AnswerMessageBoxes(c.answers);
        Command(CMD_PBX_READ_MEMORIES);
        EXPECT_EQ(DayNightQueries(*sim), c.attempts);
        ASSERT_EQ(static_cast<int>(Boxes().size()), c.questions);
        for (const MESSAGE_BOX& box : Boxes()) {
            EXPECT_EQ(box.text, Error(2));
            EXPECT_EQ(box.title, Error(0));
            EXPECT_EQ(box.buttons, MSG_BUTTONS_OK_CANCEL);
        }
        if (c.questions == 0) {
            EXPECT_EQ(MemoryQueries(*sim, 60), 1);
        }
    }
}

TEST_F(ControlTest, WriteSavesInTheEepromAndFailuresAskWithTheWriteMessage) {
    Build();
    confData->SetBarring(3, 2);
    Command(CMD_PBX_WRITE);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(sim->saves(), 1);

    // On a port that does not open every attempt fails at once.
    activePort = 2;
    ui_test::Reset();
    ui_test::AnswerMessageBoxes({MSG_ANSWER_CANCEL});
    Command(CMD_PBX_WRITE_MEMORIES);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Error(1));
    ui_test::Reset();
    ui_test::AnswerMessageBoxes({MSG_ANSWER_CANCEL});
    Command(CMD_PBX_READ_CHARGES);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Error(2));
}

// The telephone system never reports the save: said once, after the whole wait, no retry.
TEST_F(ControlTest, UnconfirmedEepromSaveIsReportedOnce) {
    Build();
    sim->setSaveDelay(120000);
    ui_test::Reset();
    Command(CMD_PBX_WRITE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Error(37));
    EXPECT_EQ(Boxes()[0].buttons, MSG_BUTTONS_OK);
    int writes = 0;
    for (const auto& r : sim->requests())
        writes += !r.empty() && r[0] == 9 ? 1 : 0; // base record writes
    EXPECT_EQ(writes, 1);
}

TEST_F(ControlTest, StartupReadTakesEverythingFromTheTelephoneSystem) {
    sim->setMode(1);
    std::array<std::uint16_t, 8> units{};
    units[5] = 77;
    sim->setCounters(units);
    Build({MSG_ANSWER_OK});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Error(32));
    EXPECT_EQ(Boxes()[0].title, Error(33));
    EXPECT_EQ(confData->GetDay(), 0);
    EXPECT_EQ(confData->GetBillingUnits(5), 77);
    EXPECT_EQ(MemoryQueries(*sim, 60), 1);
    EXPECT_EQ(StatusBar("STATUS"), Control(1));
    EXPECT_EQ(StatusBar("FLD_MODE"), std::string(confData->GetVersion()));
}

TEST_F(ControlTest, StartupReadFailingTwiceIsReportedOnce) {
    WriteSettings("", 2); // a port that does not open
    Build({MSG_ANSWER_OK, MSG_ANSWER_OK});
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, Error(2));
    EXPECT_EQ(Boxes()[1].title, Error(0));
    EXPECT_EQ(Boxes()[1].buttons, MSG_BUTTONS_OK);
    EXPECT_TRUE(SameImage(*confData, ORVEX_DATA()));
}

// The start-up read tries twice, the second time without a word; only a second failure is
// reported, once.
TEST_F(ControlTest, StartupReadRetriesOnceSilently) {
    struct Case {
        const char* name;
        int lostReports; // day/night reports lost, the first step of each attempt
        std::size_t boxes;
        int dayNightQueries; // one per attempt, and one more in the extension read
    };
    const Case cases[] = {
        {"fails once, then reads", 1, 1, 1 + 2},
        {"fails twice", 2, 2, 1 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::Reset();
        sim->clearRequests();
        sim->addFault({pbxsim::FaultKind::Lose, 0xCC, 0, c.lostReports, 0});
        Build({MSG_ANSWER_OK, MSG_ANSWER_OK});
        ASSERT_EQ(Boxes().size(), c.boxes);
        EXPECT_EQ(Boxes()[0].text, Error(32)); // the question
        if (c.boxes == 2) {
            EXPECT_EQ(Boxes()[1].text, Error(2));
            EXPECT_EQ(Boxes()[1].buttons, MSG_BUTTONS_OK);
        }
        int dayNightQueries = 0;
        for (const auto& r : sim->requests())
            dayNightQueries += r == pbxsim::Bytes{0xCC, 6, 7, 0xFF} ? 1 : 0;
        EXPECT_EQ(dayNightQueries, c.dayNightQueries); // never a third attempt
        EXPECT_EQ(MemoryQueries(*sim, 60), c.boxes == 1 ? 1 : 0);
        UI_WINDOW_OBJECT::windowManager->Teardown();
        control = nullptr;
        delete directory; // the main window's service, not the manager's, in a test
        directory = nullptr;
    }
}

TEST_F(ControlTest, StartupQuestionCancelledReadsNothing) {
    Build({MSG_ANSWER_CANCEL});
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(Panel(0, "NAME"), "Name");
}

TEST_F(ControlTest, ResetShowsTheNoticeAndFactoryDefaults) {
    Build();
    confData->SetName(1, "Office");
    Command(CMD_UPDATE);
    Command(CMD_PBX_RESET);
    EXPECT_TRUE(sim->waitForRequests(1, 2000));
    EXPECT_STREQ(UI_WINDOW_OBJECT::windowManager->Front()->Name(), "RESET");
    EXPECT_STREQ(confData->GetName(1), "Name");
    EXPECT_EQ(Panel(1, "NAME"), "Office"); // refreshed only when the notice closes
    CloseFront();
    EXPECT_EQ(Panel(1, "NAME"), "Name");
}

TEST_F(ControlTest, FailedResetChangesNothing) {
    Build();
    activePort = 2; // the channel moves to a port that does not open
    Command(CMD_UPDATE);
    confData->SetName(1, "Office");
    const ORVEX_DATA before = *confData;
    ui_test::Reset();
    Command(CMD_PBX_RESET);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Error(36));
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_TRUE(SameImage(before, *confData));
}

// ---- Files ----------------------------------------------------------------------------------

TEST_F(ControlTest, SavesWriteExactlyTheNameChosenAndTheImageSize) {
    struct Case {
        EVENT_TYPE command;
        const char* name;
        std::size_t size;
    };
    const Case cases[] = {
        {CMD_FILE_SAVE_CONFIG, "konfig", 6586},
        {CMD_FILE_SAVE_MEMORIES, "memories", 5490},
        {CMD_FILE_SAVE_CHARGES, "charges.txt", 30},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::Reset();
        ui_test::AnswerFileDialogs({dir / c.name});
        Command(c.command);
        ASSERT_EQ(ui_test::FileDialogs().size(), 1u);
        EXPECT_TRUE(ui_test::FileDialogs()[0].save);
        EXPECT_EQ(ReadBytes(dir / c.name).size(), c.size);
        EXPECT_TRUE(Boxes().empty());
    }
    EXPECT_EQ(Entries(dir.path).size(), 4u); // nothing beside them and the settings file
    // The help system was given back after each dialog.
    Command(CMD_HELP);
    EXPECT_EQ(ui_test::HelpTopics().size(), 1u);
}

TEST_F(ControlTest, LoadRefreshesThePanelAndShortFilesChangeNothing) {
    Build();
    {
        ORVEX_DATA other;
        other.SetName(0, "Loaded");
        other.SetService(0, 2);
        ZIL_FILE file((dir / "a.kfg").c_str(), ZIL_FILE::READ_WRITE_CREATE);
        other.SaveConfiguration(file);
        ASSERT_TRUE(file.Close());
    }
    ORVEX_SERVICE source;
    ui_test::Reset();
    ui_test::AnswerFileDialogs({dir / "a.kfg"});
    Command(CMD_FILE_OPEN_CONFIG);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Panel(0, "NAME"), "Loaded");
    EXPECT_EQ(Panel(0, "SERVICE"),
              std::string(source.Get<UIW_BUTTON>("BTN_SELECT_FAX")->DataGet()));

    // A charges file is far shorter than a configuration: nothing is loaded, and it is said.
    WriteBytes(dir / "short", std::vector<unsigned char>(30, 1));
    const ORVEX_DATA before = *confData;
    ui_test::Reset();
    ui_test::AnswerFileDialogs({dir / "short"});
    Command(CMD_FILE_OPEN_CONFIG);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Error(35));
    EXPECT_TRUE(SameImage(before, *confData));

    // Cancel: nothing at all.
    ui_test::Reset();
    ui_test::AnswerFileDialogs({std::nullopt});
    Command(CMD_FILE_OPEN_MEMORIES);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(SameImage(before, *confData));
}

// A named pipe or a terminal chosen in the Open dialog is refused at once, as a file that
// cannot be read; reading one would block the program.
TEST_F(ControlTest, OnlyRegularFilesAreLoaded) {
    Build();
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    int master = -1;
    int slave = -1;
    char terminal[128];
    ASSERT_EQ(::openpty(&master, &slave, terminal, nullptr, nullptr), 0);
    const ORVEX_DATA before = *confData;
    for (const std::string& path : {dir / "pipe", std::string(terminal)}) {
        SCOPED_TRACE(path);
        ui_test::Reset();
        ui_test::AnswerFileDialogs({path});
        Command(CMD_FILE_OPEN_CONFIG);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, Error(35));
        EXPECT_TRUE(SameImage(before, *confData));
    }
    ::close(master);
    ::close(slave);
}

TEST_F(ControlTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    Build();
    WriteBytes(dir / "keep", {1, 2, 3});
    ui_test::Reset();
    ui_test::AnswerFileDialogs({(dir.path / "missing" / "x.kfg").string()});
    Command(CMD_FILE_SAVE_CONFIG);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Error(34));
    EXPECT_EQ(ReadBytes(dir / "keep").size(), 3u);
}

// ---- Settings file through the window -------------------------------------------------------

TEST_F(ControlTest, FirstStartCreatesTheFileAndSetsThePassword) {
    std::filesystem::remove(dir / "default.cfg");
    Build({MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
    ASSERT_GE(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Error(4));
    EXPECT_EQ(Boxes()[0].title, Error(3));
    EXPECT_EQ(ReadBytes(dir / "default.cfg").size(), 22u);
    EXPECT_STREQ(password, FIRST_START_PASSWORD);
    UI_WINDOW_OBJECT::windowManager->Teardown(); // the end of the run
    control = nullptr;
    EXPECT_EQ(ReadBytes(dir / "default.cfg").size(), 4369u);
}

// A settings file that is there but cannot be read (a directory, a named pipe, which would
// block the start) is treated as at a first start, but neither replaced nor written at exit.
TEST_F(ControlTest, UnreadableSettingsFileIsLeftAlone) {
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "named pipe" : "directory");
        ui_test::Reset();
        std::memset(password, 0, sizeof password);
        std::filesystem::remove(dir / "default.cfg");
        if (pipe)
            ASSERT_EQ(::mkfifo((dir / "default.cfg").c_str(), 0600), 0);
        else
            std::filesystem::create_directory(dir / "default.cfg");
        Build({MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
        ASSERT_GE(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, Error(4));
        EXPECT_STREQ(password, FIRST_START_PASSWORD);
        UI_WINDOW_OBJECT::windowManager->Teardown();
        control = nullptr;
        delete directory; // the main window's service, not the manager's, in a test
        directory = nullptr;
        const auto type = std::filesystem::status(dir / "default.cfg").type();
        EXPECT_EQ(type,
                  pipe ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
    }
}

// The start-up probe on a PC where only COM2 and COM3 open.
TEST_F(ControlTest, ProbeRecordsThePortsThatOpenAndTakesTheLowest) {
    int master[2] = {-1, -1};
    int slave[2] = {-1, -1};
    char name[2][128];
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(::openpty(&master[i], &slave[i], name[i], nullptr, nullptr), 0);
    ::setenv("PBXDESK_COM1", (dir / "no-such-device").c_str(), 1);
    ::setenv("PBXDESK_COM2", name[0], 1);
    ::setenv("PBXDESK_COM3", name[1], 1);
    ::setenv("PBXDESK_COM4", (dir / "no-such-device").c_str(), 1);
    std::memset(comms, 0xEE, sizeof comms);
    comms[0] = 0;
    activePort = 0;
    ProbePorts();
    EXPECT_EQ(std::vector<int>(comms, comms + 5), (std::vector<int>{0, 0, 1, 1, 0}));
    EXPECT_EQ(activePort, 2);
    EXPECT_TRUE(Boxes().empty());
    ::setenv("PBXDESK_COM1", sim->path().c_str(), 1);
    ::setenv("PBXDESK_COM2", (dir / "no-such-device").c_str(), 1);
    ::unsetenv("PBXDESK_COM3");
    ::unsetenv("PBXDESK_COM4");
    for (int i = 0; i < 2; ++i) {
        ::close(master[i]);
        ::close(slave[i]);
    }
}

TEST_F(ControlTest, StoredPortFallsBackToAPortThatOpened) {
    WriteSettings("", 3);
    Build();
    EXPECT_EQ(activePort, 1);
    EXPECT_EQ(currentPort, 1);
    EXPECT_STREQ(password, "");
}

} // namespace
