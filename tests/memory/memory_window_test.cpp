// The speed-dial memory window: showing and committing memories, moving with wrap-around, the
// automatic-call rule, the defaults of an unused memory, the refused-digits questions, the
// controls that must keep a choice, and the report as exact text for its options.
#include "fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr EVENT_TYPE UPDATE = 10051;
constexpr EVENT_TYPE CANCEL = 10176;

// A memory in the configuration selected.
struct MemorySpec {
    const char* digits;
    const char* name;
    uchar barred;
    uchar ring;
    std::vector<int> speed; // extensions 21 to 28 that may use it
    std::vector<int> autos; // extensions 21 to 28 with the automatic call on it
};

void Store(uchar m, const MemorySpec& spec) {
    ASSERT_EQ(confData->SetMemoryDigit(m, spec.digits), 0);
    confData->SetMemoryName(m, spec.name);
    confData->SetMemoryBarredFlag(m, spec.barred);
    confData->SetMemoryRinging(m, spec.ring);
    for (uchar e = 0; e < 8; ++e) {
        confData->ClearMemorySpeedFlag(m, e);
        confData->ClearMemoryAutoFlag(m, e);
    }
    for (int x : spec.speed)
        confData->SetMemorySpeedFlag(m, static_cast<uchar>(x - 21));
    for (int x : spec.autos)
        confData->SetMemoryAutoFlag(m, static_cast<uchar>(x - 21));
}

std::string Pad(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// The three columns of a memory's first line as the report lays them out: dial code and two
// blanks, the name in 33 characters, the number in 23.
std::string Columns(int dialCode, const char* name, const char* digits) {
    return std::to_string(dialCode) + "  " + Pad(name, 33) + Pad(digits, 23);
}
const std::string blankColumns(5 + 33 + 23, ' ');

class MemoryTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        UI_MSWINDOWS_DISPLAY::fontTable[3] = GetStockObject(ANSI_FIXED_FONT);
        receiver = new Receiver;
        UI_WINDOW_OBJECT::windowManager->Add(receiver);
    }
    void TearDown() override {
        UI_MSWINDOWS_DISPLAY::fontTable[3] = nullptr;
        DialogTest::TearDown();
    }

    void Open() {
        window = new ORVEX_MEMORY;
        UI_WINDOW_OBJECT::windowManager->Add(window);
        ui_test::Settle();
    }
    void Send(EVENT_TYPE code) {
        UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(code));
        ui_test::Settle();
    }
    UI_WINDOW_OBJECT* Page(int page) {
        return window->Get("MEMORY_NOTEBOOK")->Get(page == 0 ? "MEMORY_PAGE" : "REPORT_PAGE");
    }
    UI_WINDOW_OBJECT* Memory(const char* name) { return Page(0)->Get("GRP_MEMORY")->Get(name); }
    UIW_BUTTON* SpeedBox(int x) { return Box(Page(0)->Get("GRP_FUNCTION")->Get("GRP_SPEED"), x); }
    UIW_BUTTON* AutoBox(int x) { return Box(Page(0)->Get("GRP_FUNCTION2")->Get("GRP_AUTO"), x); }
    UIW_BUTTON* ReportBox(int x) {
        return Box(Page(1)->Get("GRP_OPTIONS")->Get("GRP_EXTENSION"), x);
    }
    UIW_BUTTON* Option(const char* group, const char* name) {
        return Page(1)->Get("GRP_OPTIONS")->Get(group)->Get<UIW_BUTTON>(name);
    }
    static UIW_BUTTON* Box(UI_WINDOW_OBJECT* group, int x) {
        return group->Get<UIW_BUTTON>(("CHK_EXT" + std::to_string(x)).c_str());
    }
    int Shown() { return static_cast<UIW_INTEGER*>(Memory("MEMORY_NUMBER"))->DataGet(); }
    void Type(const char* field, const char* text) {
        static_cast<UIW_STRING*>(Memory(field))->DataSet(text);
    }
    std::string Field(const char* field) {
        return static_cast<UIW_STRING*>(Memory(field))->DataGet();
    }
    // A page change as the user asks for it, on the notebook's tab bar.
    void ChoosePage(int page) {
        auto* tabs = static_cast<QTabWidget*>(window->Get("MEMORY_NOTEBOOK")->Widget());
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(page).center());
        ui_test::Settle();
    }
    // Types into the dial-code field as the user would, then Enter.
    void DialCode(const char* text) {
        QWidget* spin = Memory("MEMORY_NUMBER")->Widget();
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, text);
        Enter("MEMORY_NUMBER");
    }
    int CurrentPage() { return window->Get<UIW_NOTEBOOK>("MEMORY_NOTEBOOK")->CurrentPage(); }
    void Enter(const char* field) {
        QTest::keyClick(Memory(field)->Widget(), Qt::Key_Return);
        ui_test::Settle();
    }
    std::string Report() {
        std::string shown = Page(1)->Get<UIW_TEXT>("FLD_REPORT")->DataGet();
        EXPECT_EQ(shown, window->ReportText()); // the field shows what would be printed
        return shown;
    }
    std::vector<EVENT_TYPE> Reports() { return receiver->Reports(); }

    Receiver* receiver = nullptr;
    ORVEX_MEMORY* window = nullptr;
};

// ---- Showing, moving, committing -----------------------------------------------------------

TEST_F(MemoryTest, opensOnMemory301WithItsDataAndTheDefaultReport) {
    Store(1, {"0301234", "Office", 0, 2, {21, 22, 25}, {22}});
    Store(9, {"112", "Emergency", 1, 0, {21}, {}});
    Store(10, {"*#", "Star", 0, 3, {23}, {}});
    Store(5, {"", "No number", 1, 3, {}, {24}}); // never listed
    Open();
    EXPECT_EQ(Shown(), 301);
    EXPECT_EQ(Field("MEMORY_DIGITS"), "0301234");
    EXPECT_EQ(Field("MEMORY_NAME"), "Office");
    EXPECT_TRUE(Page(0)->Get("GRP_FUNCTION")->Get<UIW_BUTTON>("BTN_DIALLING")->IsSelected());
    EXPECT_FALSE(Page(0)->Get("GRP_FUNCTION")->Get<UIW_BUTTON>("BTN_BARRING")->IsSelected());
    for (int x = 21; x <= 28; ++x) {
        EXPECT_EQ(SpeedBox(x)->IsSelected(), x == 21 || x == 22 || x == 25) << x;
        EXPECT_EQ(AutoBox(x)->IsSelected(), x == 22) << x;
        EXPECT_FALSE(ReportBox(x)->IsSelected()) << x;
    }
    EXPECT_TRUE(Page(0)->Get("GRP_RING")->Get<UIW_BUTTON>("CHK_MELODY2")->IsSelected());
    EXPECT_FALSE(Page(0)->Get("GRP_RING")->Get<UIW_BUTTON>("CHK_STD")->IsSelected());

    EXPECT_TRUE(Option("GRP_EXTENSION", "CHK_ALL")->IsSelected());
    for (const char* name : {"CHK_SHORTDIAL", "CHK_NUMBER", "CHK_NAME"})
        EXPECT_TRUE(Option("GRP_OPTIONS", name)->IsSelected()) << name;
    for (const char* name :
         {"CHK_BARRED", "CHK_SPEED", "CHK_AUTO", "CHK_STD", "CHK_MELODY", "CHK_REJECT"})
        EXPECT_TRUE(Option("GRP_FILTER", name)->IsSelected()) << name;
    EXPECT_TRUE(Option("GRP_SORT", "BTN_DIALCODE")->IsSelected());

    // Memory 9 and memory 10 both take five characters for their dial code.
    EXPECT_EQ(Report(), "301  Office                           0301234                (dial)\r\n"
                        "309  Emergency                        112                    (barred)\r\n"
                        "310  Star                             *#                     (dial)\r\n");
}

// The title names the configuration whose memory settings the window edits, in the words of
// the main window's status line; the window's own title follows them.
TEST_F(MemoryTest, titleNamesTheConfigurationSelected) {
    ZIL_LANGUAGE modes("MSGControl");
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        if (night)
            confData->SetNight();
        else
            confData->SetDay();
        Open();
        const std::string title = window->TitleGet();
        const std::string word = modes.GetMessage(night ? 1 : 0);
        EXPECT_EQ(title, word + ": Speed-dial memories");
        EXPECT_EQ(window->Widget()->windowTitle().toStdString(), title);
        UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
        receiver = new Receiver;
        UI_WINDOW_OBJECT::windowManager->Add(receiver);
    }
}

TEST_F(MemoryTest, movingWrapsAroundAndCommitsDigitsAndName) {
    Open();
    Type("MEMORY_DIGITS", "0891234");
    Type("MEMORY_NAME", "Head office");
    Send(CMD_MEMORY_PREVIOUS);
    EXPECT_EQ(Shown(), 360);
    EXPECT_STREQ(confData->GetMemoryDigit(1), "0891234");
    EXPECT_STREQ(confData->GetMemoryName(1), "Head office");
    Send(CMD_MEMORY_NEXT);
    EXPECT_EQ(Shown(), 301);
    EXPECT_EQ(Field("MEMORY_DIGITS"), "0891234");
    Send(CMD_MEMORY_NEXT);
    EXPECT_EQ(Shown(), 302);

    // Enter in the dial-code field shows the memory typed there.
    DialCode("347");
    EXPECT_EQ(Shown(), 347);
    // Enter in the number field commits and shows the same memory again.
    Type("MEMORY_DIGITS", "77");
    Enter("MEMORY_DIGITS");
    EXPECT_EQ(Shown(), 347);
    EXPECT_STREQ(confData->GetMemoryDigit(47), "77");
}

TEST_F(MemoryTest, dialCodeFieldChangesOnlyThroughASelect) {
    Open();
    auto* spin = static_cast<QSpinBox*>(Memory("MEMORY_NUMBER")->Widget());
    EXPECT_EQ(spin->minimum(), 301);
    EXPECT_EQ(spin->maximum(), 360);
    EXPECT_EQ(spin->buttonSymbols(), QAbstractSpinBox::NoButtons);
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
        QTest::keyClick(spin, static_cast<Qt::Key>(key));
    QPointF at = spin->rect().center();
    QWheelEvent wheel(at, spin->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(spin, &wheel);
    ui_test::Settle();
    EXPECT_EQ(Shown(), 301);
    // A dial code outside the memories cannot be typed in.
    DialCode("361");
    EXPECT_EQ(Shown(), 301);
}

TEST_F(MemoryTest, anEmptiedNumberPutsTheMemoryBackToItsDefaultsInTheModeShown) {
    confData->SetNight();
    Store(5, {"0401", "Night", 1, 4, {22}, {23}});
    confData->SetDay();
    Store(5, {"0401", "Day", 1, 3, {21}, {23}});
    Open();
    Send(CMD_MEMORY_NEXT);
    Send(CMD_MEMORY_NEXT);
    Send(CMD_MEMORY_NEXT);
    Send(CMD_MEMORY_NEXT);
    ASSERT_EQ(Shown(), 305);
    Type("MEMORY_DIGITS", "");
    Send(CMD_MEMORY_NEXT);
    EXPECT_EQ(confData->GetMemoryLength(5), 0);
    EXPECT_EQ(confData->GetMemoryBarredFlag(5), 0);
    EXPECT_EQ(confData->GetMemoryRinging(5), 0);
    for (uchar e = 0; e < 8; ++e) {
        EXPECT_EQ(confData->GetMemorySpeedFlag(5, e), 1);
        EXPECT_EQ(confData->GetMemoryAutoFlag(5, e), 0);
    }
    confData->SetNight();
    EXPECT_EQ(confData->GetMemoryBarredFlag(5), 1);
    EXPECT_EQ(confData->GetMemoryRinging(5), 4);
    EXPECT_EQ(confData->GetMemorySpeedFlag(5, 0), 0);
    EXPECT_EQ(confData->GetMemoryAutoFlag(5, 2), 1);
    confData->SetDay();

    // A page change shows the reset memory as it now is, not the boxes from before.
    Send(CMD_MEMORY_PREVIOUS);
    ASSERT_EQ(Shown(), 305);
    Click(AutoBox(24));
    EXPECT_EQ(confData->GetMemoryAutoFlag(5, 3), 1);
    ChoosePage(1);
    EXPECT_EQ(CurrentPage(), 1);
    EXPECT_EQ(confData->GetMemoryAutoFlag(5, 3), 0);
    EXPECT_FALSE(AutoBox(24)->IsSelected());
}

TEST_F(MemoryTest, anExtensionHasOneAutomaticCallMemoryPerMode) {
    Store(2, {"1", "", 0, 0, {}, {23}});
    Store(10, {"2", "", 0, 0, {}, {23, 24}});
    confData->SetNight();
    Store(2, {"1", "", 0, 0, {}, {23}});
    confData->SetDay();
    Open();
    for (int i = 0; i < 4; ++i)
        Send(CMD_MEMORY_NEXT);
    ASSERT_EQ(Shown(), 305);
    Click(AutoBox(23));
    EXPECT_TRUE(AutoBox(23)->IsSelected());
    for (uchar m = 1; m <= 60; ++m)
        EXPECT_EQ(confData->GetMemoryAutoFlag(m, 2), m == 5 ? 1 : 0) << int(m);
    EXPECT_EQ(confData->GetMemoryAutoFlag(10, 3), 1); // another extension is left alone
    confData->SetNight();
    EXPECT_EQ(confData->GetMemoryAutoFlag(2, 2), 1);
    EXPECT_EQ(confData->GetMemoryAutoFlag(5, 2), 0);
    confData->SetDay();

    // Not all eight set: the command for all makes this the automatic call of every extension.
    Send(CMD_MEMORY_AUTO_ALL);
    for (uchar e = 0; e < 8; ++e) {
        EXPECT_TRUE(AutoBox(21 + e)->IsSelected());
        for (uchar m = 1; m <= 60; ++m)
            EXPECT_EQ(confData->GetMemoryAutoFlag(m, e), m == 5 ? 1 : 0);
    }
    Send(CMD_MEMORY_AUTO_ALL); // all set: cleared
    for (uchar e = 0; e < 8; ++e)
        EXPECT_EQ(confData->GetMemoryAutoFlag(5, e), 0);
}

TEST_F(MemoryTest, mayUseBoxesAndTheCommandForAll) {
    Open(); // memory 301 of a factory image: all eight may use it
    Send(CMD_MEMORY_SPEED_ALL);
    for (uchar e = 0; e < 8; ++e)
        EXPECT_EQ(confData->GetMemorySpeedFlag(1, e), 0);
    Send(CMD_MEMORY_SPEED_ALL);
    for (uchar e = 0; e < 8; ++e)
        EXPECT_EQ(confData->GetMemorySpeedFlag(1, e), 1);
    Click(SpeedBox(26));
    EXPECT_EQ(confData->GetMemorySpeedFlag(1, 5), 0);
    EXPECT_FALSE(SpeedBox(26)->IsSelected());
    // One cleared: the next command for all sets all eight.
    Send(CMD_MEMORY_SPEED_ALL);
    for (uchar e = 0; e < 8; ++e) {
        EXPECT_EQ(confData->GetMemorySpeedFlag(1, e), 1);
        EXPECT_TRUE(SpeedBox(21 + e)->IsSelected());
    }
}

// Barring/dialling and the ring type keep their choice when the chosen one is clicked again.
TEST_F(MemoryTest, oneChoiceControlsKeepTheirChoiceAndTheData) {
    struct Case {
        const char* group;
        const char* button;
        uchar ring; // ring type it stands for, or 255 for the barring pair
        uchar barred;
    };
    const Case cases[] = {
        {"GRP_RING", "CHK_STD", 0, 0},
        {"GRP_RING", "CHK_MELODY1", 1, 0},
        {"GRP_RING", "CHK_MELODY2", 2, 0},
        {"GRP_RING", "CHK_MELODY3", 4, 0},
        {"GRP_RING", "CHK_REJECT", 3, 0},
        {"GRP_FUNCTION", "BTN_BARRING", 255, 1},
        {"GRP_FUNCTION", "BTN_DIALLING", 255, 0},
    };
    Store(1, {"1", "", 0, 7, {}, {}}); // a ring type outside the table: none chosen
    Open();
    for (const char* name : {"CHK_STD", "CHK_MELODY1", "CHK_MELODY2", "CHK_MELODY3", "CHK_REJECT"})
        EXPECT_FALSE(Page(0)->Get("GRP_RING")->Get<UIW_BUTTON>(name)->IsSelected());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        UI_WINDOW_OBJECT* group = Page(0)->Get(c.group);
        for (int click = 0; click < 2; ++click) {
            Click(group->Get(c.button));
            for (UI_WINDOW_OBJECT* other : group->Children()) {
                if (auto* b = dynamic_cast<UIW_BUTTON*>(other)) {
                    EXPECT_EQ(b->IsSelected(), std::strcmp(b->Name(), c.button) == 0) << b->Name();
                }
            }
            if (c.ring != 255) {
                EXPECT_EQ(confData->GetMemoryRinging(1), c.ring);
            }
            EXPECT_EQ(confData->GetMemoryBarredFlag(1), c.ring == 255 ? c.barred : 0);
        }
    }
    // The sort order is one choice too.
    UIW_BUTTON* sort = Option("GRP_SORT", "BTN_DIALCODE");
    Click(sort);
    EXPECT_TRUE(sort->IsSelected());
}

TEST_F(MemoryTest, refusedDigitsAskAndCancelKeepsTheMemoryToCorrect) {
    Store(1, {"0301", "Office", 1, 2, {21}, {23}});
    Open();
    Type("MEMORY_DIGITS", "x0301");
    Type("MEMORY_NAME", "Renamed");
    std::vector<UI_MESSAGE_ANSWER> answers;
    for (int i = 0; i < 4; ++i) // the move, the page change, the select, OK
        answers.insert(answers.end(), {MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
    ui_test::AnswerMessageBoxes(answers);
    Send(CMD_MEMORY_NEXT);
    ZIL_LANGUAGE errors("MSGError");
    ASSERT_EQ(ui_test::MessageBoxes().size(), 2u);
    const auto& first = ui_test::MessageBoxes()[0];
    const auto& second = ui_test::MessageBoxes()[1];
    EXPECT_EQ(first.title, errors.GetMessage(17));
    EXPECT_EQ(first.text, errors.GetMessage(31));
    EXPECT_EQ(first.buttons, MSG_BUTTONS_OK);
    EXPECT_EQ(second.title, errors.GetMessage(17));
    EXPECT_EQ(second.text, errors.GetMessage(16));
    EXPECT_EQ(second.buttons, MSG_BUTTONS_OK_CANCEL);
    EXPECT_NE(UI_WINDOW_OBJECT::helpSystem, nullptr); // opened again afterwards

    // Cancel: the same memory, its number and attributes as they were, the name taken.
    EXPECT_EQ(Shown(), 301);
    EXPECT_EQ(Field("MEMORY_DIGITS"), "x0301");
    EXPECT_STREQ(confData->GetMemoryDigit(1), "0301");
    EXPECT_STREQ(confData->GetMemoryName(1), "Renamed");
    EXPECT_EQ(confData->GetMemoryBarredFlag(1), 1);
    EXPECT_EQ(confData->GetMemoryAutoFlag(1, 2), 1);
    EXPECT_EQ(confData->GetMemoryRinging(1), 2);

    // The page change, the select and OK are refused the same way.
    ChoosePage(1);
    EXPECT_EQ(CurrentPage(), 0);
    Enter("MEMORY_DIGITS");
    EXPECT_EQ(Shown(), 301);
    Send(CMD_OK);
    EXPECT_TRUE(UI_WINDOW_OBJECT::windowManager->Holds(window));
    EXPECT_EQ(ui_test::MessageBoxes().size(), 8u);

    // OK in the question: the number is emptied and the move goes on.
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_OK});
    Send(CMD_MEMORY_NEXT);
    EXPECT_EQ(Shown(), 302);
    EXPECT_EQ(confData->GetMemoryLength(1), 0);
    EXPECT_EQ(confData->GetMemoryBarredFlag(1), 0);
    EXPECT_EQ(confData->GetMemoryAutoFlag(1, 2), 0);
}

// A dial code typed while the memory shown holds a refused number: whatever asked for the
// commit, Cancel keeps the memory shown, and the dial-code field shows that memory again.
TEST_F(MemoryTest, aRefusedCommitShowsTheDialCodeOfTheMemoryShown) {
    struct Case {
        const char* name;
        std::function<void()> ask; // what asks the window to commit the memory shown
    };
    const Case cases[] = {
        {"select", [this] { Enter("MEMORY_NUMBER"); }},
        {"next", [this] { Send(CMD_MEMORY_NEXT); }},
        {"previous", [this] { Send(CMD_MEMORY_PREVIOUS); }},
        {"page", [this] { ChoosePage(1); }},
        {"ok", [this] { Send(CMD_OK); }},
    };
    Store(1, {"0301", "Office", 0, 0, {21}, {}});
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::Reset();
        Type("MEMORY_DIGITS", "0301x");
        QWidget* spin = Memory("MEMORY_NUMBER")->Widget();
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, "330");
        ASSERT_EQ(Shown(), 330);
        ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
        c.ask();
        EXPECT_EQ(ui_test::MessageBoxes().size(), 2u);
        EXPECT_EQ(Shown(), 301);
        EXPECT_EQ(Field("MEMORY_DIGITS"), "0301x");
        EXPECT_EQ(CurrentPage(), 0);
        EXPECT_TRUE(UI_WINDOW_OBJECT::windowManager->Holds(window));
    }
    // Corrected, the memory shown is committed and Next goes on from it.
    Type("MEMORY_DIGITS", "0302");
    Send(CMD_MEMORY_NEXT);
    EXPECT_EQ(Shown(), 302);
    EXPECT_STREQ(confData->GetMemoryDigit(1), "0302");
    EXPECT_STREQ(confData->GetMemoryDigit(30), "");
}

TEST_F(MemoryTest, starAndHashPassThroughWithoutAMessage) {
    ASSERT_EQ(confData->SetMemoryDigit(1, 0, 10), 0);
    ASSERT_EQ(confData->SetMemoryDigit(1, 1, 11), 0);
    ASSERT_EQ(confData->SetMemoryDigit(1, 2, 4), 0);
    Open();
    EXPECT_EQ(Field("MEMORY_DIGITS"), "*#4");
    Send(CMD_MEMORY_NEXT);
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
    EXPECT_EQ(confData->GetMemoryLength(1), 3);
    EXPECT_EQ(confData->GetMemoryDigit(1, 0), 10);
    EXPECT_EQ(confData->GetMemoryDigit(1, 1), 11);
    EXPECT_EQ(confData->GetMemoryDigit(1, 2), 4);
}

TEST_F(MemoryTest, fieldsHoldThirtyTwoCharactersInTheFixedFont) {
    Open();
    QFont fixed = Memory("MEMORY_DIGITS")->Widget()->font();
    EXPECT_TRUE(QFontInfo(fixed).fixedPitch());
    EXPECT_EQ(Memory("MEMORY_NAME")->Widget()->font(), fixed);
    EXPECT_EQ(Page(1)->Get("FLD_REPORT")->Widget()->font(), fixed);
    EXPECT_EQ(static_cast<UIW_STRING*>(Memory("MEMORY_DIGITS"))->MaxLength(), 32);
    EXPECT_EQ(static_cast<UIW_STRING*>(Memory("MEMORY_NAME"))->MaxLength(), 32);
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(Page(1)->Get("FLD_REPORT")->Widget())->isReadOnly());

    const std::string name(32, 'N');
    Type("MEMORY_NAME", (name + "cut").c_str());
    Send(CMD_MEMORY_NEXT);
    EXPECT_EQ(std::string(confData->GetMemoryName(1)), name);
}

// The factory name is three blanks. Shown as they are, a click in the empty-looking field puts
// the cursor behind them and what the user types is stored behind them.
TEST_F(MemoryTest, aNameOfBlanksOnlyIsShownEmptyAndKeptWhenUntouched) {
    // Memory 1 as a memory file may hold it: blanks, the end of the text, bytes behind it.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pbxdesk-names-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string file = (dir / "memories").string();
    std::vector<char> image(5490);
    {
        ZIL_FILE out(file.c_str(), ZIL_FILE::READ_WRITE_CREATE);
        confData->SaveMemories(out);
        ASSERT_TRUE(out.Close());
        ZIL_FILE in(file.c_str(), ZIL_FILE::READ_ONLY);
        ASSERT_EQ(in.Read(image.data(), image.size()), 1u);
    }
    std::memcpy(&image[90 + 36], "  \0old", 6);
    {
        ZIL_FILE out(file.c_str(), ZIL_FILE::READ_WRITE_CREATE);
        out.Write(image.data(), image.size());
        ASSERT_TRUE(out.Close());
        ZIL_FILE in(file.c_str(), ZIL_FILE::READ_ONLY);
        confData->LoadMemories(in);
    }
    confData->SetMemoryName(4, " x ");

    Open();
    EXPECT_EQ(Field("MEMORY_NAME"), "");
    Send(CMD_MEMORY_NEXT); // memory 1 untouched
    EXPECT_EQ(Field("MEMORY_NAME"), "");
    auto* name = static_cast<QLineEdit*>(Memory("MEMORY_NAME")->Widget());
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    QTest::keyClicks(name, "Name");
    Send(CMD_MEMORY_NEXT);
    EXPECT_STREQ(confData->GetMemoryName(2), "Name");
    Send(CMD_MEMORY_NEXT);
    EXPECT_EQ(Field("MEMORY_NAME"), " x "); // blanks around a name are shown
    Send(CMD_OK);

    std::vector<char> saved(5490);
    {
        ZIL_FILE out(file.c_str(), ZIL_FILE::READ_WRITE_CREATE);
        confData->SaveMemories(out);
        ASSERT_TRUE(out.Close());
        ZIL_FILE in(file.c_str(), ZIL_FILE::READ_ONLY);
        ASSERT_EQ(in.Read(saved.data(), saved.size()), 1u);
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(std::string(&saved[90], 90), std::string(&image[90], 90));
    EXPECT_EQ(std::string(&saved[3 * 90], 90), std::string(&image[3 * 90], 90));
    EXPECT_STREQ(confData->GetMemoryName(4), " x ");
}

TEST_F(MemoryTest, okReportsUpdateAndEveryOtherCloseCancel) {
    Open();
    Type("MEMORY_DIGITS", "5");
    Send(CMD_OK);
    EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(window));
    EXPECT_STREQ(confData->GetMemoryDigit(1), "5");
    EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});

    receiver->events.clear();
    Open();
    Click(AutoBox(21));
    window->Widget()->close(); // the frame's close box
    ui_test::Settle();
    EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(window));
    EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{CANCEL});

    // Enter in the name field is OK; the dial-code and number fields keep it for their select.
    receiver->events.clear();
    Open();
    Type("MEMORY_NAME", "Office");
    Enter("MEMORY_NAME");
    EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(window));
    EXPECT_STREQ(confData->GetMemoryName(1), "Office");
    EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
}

TEST_F(MemoryTest, helpShowsTheWindowsTopic) {
    Open();
    Click(window->Get("buttonHelp"));
    EXPECT_EQ(ui_test::HelpTopics(), std::vector<std::string>{"MEMORY_SETUP"});
}

// ---- The report ------------------------------------------------------------------------------

class ReportTest : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        Store(1, {"0301234", "Office", 0, 0, {21, 24}, {24}});
        Store(2, {"112", "Emergency", 1, 1, {21, 22, 24}, {}});
        Store(3, {"0800", "Service", 0, 3, {}, {21}});
        Store(4, {"0171", "Mobile", 0, 4, {21, 24}, {}});
        Store(5, {"0190", "Premium", 1, 3, {}, {}});
        Store(6, {"", "Unused", 0, 0, {21, 22, 23, 24, 25, 26, 27, 28}, {22}});
        Open();
        ChoosePage(1);
    }
    void Toggle(const char* group, const char* name) { Click(Option(group, name)); }
};

TEST_F(ReportTest, oneExtensionListsItsMemoriesWithAutomaticCallAndRing) {
    Click(ReportBox(22));
    EXPECT_FALSE(Option("GRP_EXTENSION", "CHK_ALL")->IsSelected());
    // Every ring type is filtered in, so every memory with digits passes for 22.
    EXPECT_EQ(Report(),
              Columns(301, "Office", "0301234") + "Applies to 22 - (dial) (standard ring)\r\n" +
                  Columns(302, "Emergency", "112") + "Applies to 22 - (barred) (melody 1)\r\n" +
                  Columns(303, "Service", "0800") + "Applies to 22 - (dial) (reject)\r\n" +
                  Columns(304, "Mobile", "0171") + "Applies to 22 - (dial) (melody 3)\r\n" +
                  Columns(305, "Premium", "0190") + "Applies to 22 - (barred) (reject)\r\n");
}

TEST_F(ReportTest, twoExtensionsGiveContinuationLines) {
    Click(ReportBox(21));
    Click(ReportBox(24));
    Toggle("GRP_FILTER", "CHK_STD");
    Toggle("GRP_FILTER", "CHK_MELODY");
    Toggle("GRP_FILTER", "CHK_REJECT");
    EXPECT_EQ(Report(),
              Columns(301, "Office", "0301234") + "Applies to 21 - (dial) (standard ring)\r\n" +
                  blankColumns + "        to 24 - (dial) (automatic call) (standard ring)\r\n" +
                  Columns(302, "Emergency", "112") + "Applies to 21 - (barred) (melody 1)\r\n" +
                  blankColumns + "        to 24 - (barred) (melody 1)\r\n" +
                  Columns(303, "Service", "0800") +
                  "Applies to 21 - (dial) (automatic call) (reject)\r\n" +
                  Columns(304, "Mobile", "0171") + "Applies to 21 - (dial) (melody 3)\r\n" +
                  blankColumns + "        to 24 - (dial) (melody 3)\r\n");
    // Without columns a continuation line starts with its eight blanks.
    Toggle("GRP_OPTIONS", "CHK_SHORTDIAL");
    Toggle("GRP_OPTIONS", "CHK_NUMBER");
    Toggle("GRP_OPTIONS", "CHK_NAME");
    const std::string head = "Applies to 21 - (dial) (standard ring)\r\n"
                             "        to 24 - (dial) (automatic call) (standard ring)\r\n";
    EXPECT_EQ(Report().substr(0, head.size()), head);
}

TEST_F(ReportTest, eachFilterAloneForOneExtension) {
    struct Case {
        const char* filter;
        std::string expected;
    };
    const Case cases[] = {
        {"CHK_BARRED", "302  Applies to 21 - (barred) (melody 1)\r\n"},
        {"CHK_SPEED", "301  Applies to 21 - (dial) (standard ring)\r\n"
                      "304  Applies to 21 - (dial) (melody 3)\r\n"},
        {"CHK_AUTO", "303  Applies to 21 - (dial) (automatic call) (reject)\r\n"},
        {"CHK_STD", "301  Applies to 21 - (dial) (standard ring)\r\n"},
        {"CHK_MELODY", "302  Applies to 21 - (barred) (melody 1)\r\n"
                       "304  Applies to 21 - (dial) (melody 3)\r\n"},
        {"CHK_REJECT", "303  Applies to 21 - (dial) (automatic call) (reject)\r\n"
                       "305  Applies to 21 - (barred) (reject)\r\n"},
    };
    const char* filters[] = {"CHK_BARRED", "CHK_SPEED",  "CHK_AUTO",
                             "CHK_STD",    "CHK_MELODY", "CHK_REJECT"};
    Click(ReportBox(21));
    Toggle("GRP_OPTIONS", "CHK_NUMBER");
    Toggle("GRP_OPTIONS", "CHK_NAME");
    for (const char* f : filters)
        Toggle("GRP_FILTER", f);
    EXPECT_EQ(Report(), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        Toggle("GRP_FILTER", c.filter);
        EXPECT_TRUE(Option("GRP_FILTER", c.filter)->IsSelected());
        EXPECT_EQ(Report(), c.expected);
        Toggle("GRP_FILTER", c.filter);
    }
}

TEST_F(ReportTest, allExtensionsAndSingleExtensionsExcludeEachOther) {
    Click(ReportBox(23));
    Click(ReportBox(25));
    Click(Option("GRP_EXTENSION", "CHK_ALL"));
    for (int x = 21; x <= 28; ++x)
        EXPECT_FALSE(ReportBox(x)->IsSelected());
    EXPECT_EQ(Report().substr(0, 5), "301  ");
    // All off with no extension chosen: nothing is listed.
    Click(Option("GRP_EXTENSION", "CHK_ALL"));
    EXPECT_EQ(Report(), "");
    // The sort command keeps its option and only rebuilds.
    Click(ReportBox(28));
    const std::string before = Report();
    EXPECT_FALSE(before.empty());
    Click(Option("GRP_SORT", "BTN_DIALCODE"));
    EXPECT_EQ(Report(), before);
    EXPECT_TRUE(Option("GRP_SORT", "BTN_DIALCODE")->IsSelected());
}

TEST_F(ReportTest, memoryCommandsReachTheReportAtTheNextPageChange) {
    ChoosePage(0);
    const std::string before = Report();
    Click(Page(0)->Get("GRP_FUNCTION")->Get("BTN_BARRING")); // memory 301 becomes barred
    EXPECT_EQ(Report(), before);
    ChoosePage(1);
    const std::string line = Columns(301, "Office", "0301234") + "(barred)\r\n";
    EXPECT_EQ(Report().substr(0, line.size()), line);
}

TEST_F(ReportTest, printHandsTheReportAsShownToThePrintDialog) {
    Click(ReportBox(21));
    const std::string report = Report();
    Click(window->Get("MEMORY_NOTEBOOK")->Get("REPORT_PAGE")->Get("buttonPrint"));
    auto* dialog = dynamic_cast<ORVEX_PRINT*>(UI_WINDOW_OBJECT::windowManager->Front());
    ASSERT_NE(dialog, nullptr);
    Click(dialog->Get("buttonPrint")); // on the default printer, with no header
    ui_test::Settle();
    ASSERT_EQ(ui_test::PrintJobs().size(), 1u);
    EXPECT_EQ(ui_test::PrintJobs()[0].mode, 0);
    EXPECT_EQ(ui_test::PrintJobs()[0].text, report);
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), window);
    EXPECT_EQ(Report(), report);
    EXPECT_TRUE(Reports().empty()); // the memory window is still open; nothing reported yet
}

TEST_F(ReportTest, theReportOutlivesTheWindowWhileThePrintDialogIsOpen) {
    Click(ReportBox(24));
    const std::string report = Report();
    Send(CMD_MEMORY_PRINT);
    auto* dialog = dynamic_cast<ORVEX_PRINT*>(UI_WINDOW_OBJECT::windowManager->Front());
    ASSERT_NE(dialog, nullptr);
    window->Event(UI_EVENT(S_CLOSE)); // the memory window goes first
    ui_test::Settle();
    ASSERT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(window));
    Click(dialog->Get("buttonPrint"));
    ui_test::Settle();
    ASSERT_EQ(ui_test::PrintJobs().size(), 1u);
    EXPECT_EQ(ui_test::PrintJobs()[0].text, report);
}

TEST_F(ReportTest, aLongReportIsCutAfterItsLastWholeLine) {
    const std::string name(32, 'n');
    for (uchar m = 1; m <= 60; ++m)
        Store(m,
              {"01234567890123456789", name.c_str(), 0, 0, {21, 22, 23, 24, 25, 26, 27, 28}, {}});
    ChoosePage(0);
    ChoosePage(1);
    for (int x = 21; x <= 28; ++x)
        Click(ReportBox(x));
    Toggle("GRP_OPTIONS", "CHK_SHORTDIAL");
    // Every line is name, number and 40 characters: "Applies to 21 - (dial) (standard
    // ring)" or "        to 22 - ..." with its line end. 60 memories of eight lines pass the
    // limit; it ends after the last whole line that fits.
    const std::size_t line = 33 + 23 + 40;
    const std::string text = Report();
    EXPECT_EQ(text.size(), (9999 / line) * line);
    EXPECT_LE(text.size(), 9999u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

} // namespace
