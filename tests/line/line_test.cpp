// The line setup window: which box stands for which data item, the page requests, the check
// passes with their messages and summary answers, the all-extensions toggles, the radio
// choices, and what OK clears for each protocol and line type.
#include "fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cctype>
#include <string>
#include <vector>

namespace {
// The event types the receiver records: the tests expect UPDATE alone after an OK that closes the
// window, and CANCEL alone after the Cancel button.
constexpr EVENT_TYPE UPDATE = 10051;
constexpr EVENT_TYPE CANCEL = 10176;

// The window's grids as the user sees them, restated here: the MSN rows are the first to the
// tenth MSN (data index 1 to 9, then 0); the rhythm columns stand for the rhythms 0, 1, 2, 4, 3.
int MsnOfRow(int row) {
    // Row r stands for MSN (r + 1) % 10. Row 0 gives 1, row 8 gives 9, and row 9 wraps to 0. Every
    // MSN grid, number field and sound row below goes through this, while the EAZ grids use the
    // row itself as the index.
    return (row + 1) % 10;
}
// Columns 3 and 4 swap: column 3 stores rhythm 4 and column 4 stores rhythm 3. The other columns
// store their own number.
const int kRhythmOfColumn[5] = {0, 1, 2, 4, 3};

// A negative b, the default, adds no second number. Digits("CHK_MSN_", 3, 7) gives "CHK_MSN_37",
// and Digits("CHK_OPER_", 2) gives "CHK_OPER_2".
std::string Digits(const char* prefix, int a, int b = -1) {
    return prefix + std::to_string(a) + (b >= 0 ? std::to_string(b) : "");
}

// The window reads the data when it opens, so each test sets confData first and then calls Open.
// Cases that need a second opening tear the window manager down and call Open again.
class LineTest : public DialogTest {
public:
    // Gathers the events the window reports on closing. Reports() returns them in order.
    Receiver* receiver = nullptr;
    ORVEX_LINE* line = nullptr;

    void Open() {
        // The receiver is added before the window, and ui_test is reset last. That way each
        // opening starts with no recorded message boxes, queued answers or help topics from an
        // earlier window.
        receiver = new Receiver;
        UI_WINDOW_OBJECT::windowManager->Add(receiver);
        line = new ORVEX_LINE;
        UI_WINDOW_OBJECT::windowManager->Add(line);
        ui_test::Reset();
    }
    UI_WINDOW_OBJECT* At(std::initializer_list<const char*> path) {
        // Each name in the path goes one level down from the notebook, and an empty path returns
        // the notebook itself. Every helper below uses this, so Open must have run.
        UI_WINDOW_OBJECT* o = line->Get("LINE_NOTEBOOK");
        for (const char* step : path)
            o = o->Get(step);
        return o;
    }
    UIW_BUTTON* Box(std::initializer_list<const char*> groups, const std::string& name) {
        // Looks up a button by name inside the group reached through the path.
        return At(groups)->Get<UIW_BUTTON>(name.c_str());
    }
    UIW_BUTTON* MsnRing(int row, int col) {
        // Row 0–9 on the MSN page, column 1–8. Column c stores order index c - 1 of MSN
        // MsnOfRow(row).
        return Box({"PAGE_MSN", "MSN_GROUP", "GRP_RING"}, Digits("CHK_MSN_", row, col));
    }
    UIW_BUTTON* EazRing(int row, int col) {
        // The EAZ grid reuses the CHK_MSN_ names inside FIELD_4096. Its row is the EAZ digit
        // itself, with no wrap.
        return Box({"PAGE_EAZ", "EAZ_GROUP", "FIELD_4096"}, Digits("CHK_MSN_", row, col));
    }
    UIW_BUTTON* EazSound(int row, int col) {
        // The EAZ sound grid on the sound page has columns 0–4, which kRhythmOfColumn turns into
        // rhythms.
        return Box({"SOUND_PAGE", "FIELD_4268", "GRP_SOUND"}, Digits("CHK_SND_", row, col));
    }
    UIW_BUTTON* MsnSound(int row, int col) {
        // The MSN sound grid has the same box names as the EAZ one but sits in a different block,
        // so a box name alone does not say which grid it belongs to.
        return Box({"SOUND_PAGE", "FIELD_4099", "GRP_SOUND"}, Digits("CHK_SND_", row, col));
    }
    UIW_BUTTON* Operator(int n) {
        // Box n, from 1 to 8, stands for operator key n - 1.
        return Box({"PAGE_DDI", "GRP_OPERATOR"}, Digits("CHK_OPER_", n));
    }
    UIW_STRING* MsnField(int row) {
        // The number field of row r holds the number of MSN MsnOfRow(r).
        return At({"PAGE_MSN", "MSN_GROUP", "GRP_NUMBER"})
            ->Get<UIW_STRING>(Digits("FLD_MSN", row).c_str());
    }
    UIW_STRING* DdiField() {
        return At({"PAGE_DDI", "GRP_DDIBASE"})->Get<UIW_STRING>("FLD_DDINUMBER");
    }
    UIW_NOTEBOOK* Notebook() { return line->Get<UIW_NOTEBOOK>("LINE_NOTEBOOK"); }
    // The head of rhythm column `col` in the block "FIELD_4099" (MSN) or "FIELD_4268" (EAZ).
    std::string ColumnHead(const std::string& block, int col) {
        // The label name joins block and column, e.g. "lblFIELD_4099Rhythm2" for column 2 of the
        // MSN block.
        const std::string name = "lbl" + block + "Rhythm" + std::to_string(col);
        return At({"SOUND_PAGE", block.c_str()})->Get<UIW_PROMPT>(name.c_str())->DataGet();
    }

    // A click on tab k, as the user makes it.
    void RequestPage(int k) {
        // Clicks the centre of tab k rather than setting the page. This sends the request through
        // the window's own page-change handling, which may refuse it or run the checks of the page
        // being left. Settle lets the queued events run before the caller looks at the result.
        QTabBar* bar = static_cast<QTabWidget*>(Notebook()->Widget())->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(k).center());
        ui_test::Settle();
    }
    void SetBox(UIW_BUTTON* box, bool on) {
        // Clicks only when the box is not already in the wanted state, so the call sets a state
        // rather than toggling it. Unlike SetSelected, the click runs the window's handlers for
        // the box.
        if (box->IsSelected() != on)
            Click(box);
    }
    void Ok() {
        // Any message boxes the pass shows take the answers queued through AnswerMessageBoxes
        // before this call.
        Click(line->Get("BTN_OK"));
        ui_test::Settle();
    }
    // The window counts as closed once the window manager no longer holds it.
    bool Closed() { return !UI_WINDOW_OBJECT::windowManager->Holds(line); }
    std::vector<EVENT_TYPE> Reports() { return receiver->Reports(); }
    // Message texts come from the "MSGError" table. The tests compare texts, not numbers.
    static std::string Message(int n) { return ZIL_LANGUAGE("MSGError").GetMessage(n); }
    // The texts of the boxes shown so far, each checked for its title.
    static std::vector<std::string> Shown() {
        // Every box shown so far must carry message 17 as its title. The texts are returned in the
        // order shown, for comparison with Messages().
        std::vector<std::string> texts;
        for (const auto& box : ui_test::MessageBoxes()) {
            EXPECT_EQ(box.title, Message(17));
            texts.push_back(box.text);
        }
        return texts;
    }
    static std::vector<std::string> Messages(std::initializer_list<int> numbers) {
        // The expected texts in the order given. The last entry in the check tests is 16, the box
        // that offers OK and Cancel.
        std::vector<std::string> texts;
        for (int n : numbers)
            texts.push_back(Message(n));
        return texts;
    }
    static void Line(uchar protocol, uchar standard) {
        // Protocol 0 is 1TR6 and 1 is EDSS1. Line type 0 is point-to-point and 1 is
        // point-to-multipoint, as the radio cases below pair them.
        ASSERT_EQ(confData->SetProtocolType(protocol), 0);
        ASSERT_EQ(confData->SetStandardType(standard), 0);
    }
};

// ---- Index mapping, box by box ------------------------------------------------------------------

// Each data item set alone is shown by exactly one box, the one its row and column name.
TEST_F(LineTest, everyBoxShowsTheItemItsRowAndColumnStandFor) {
    // The window opens once. Each case clears the data and calls the Display_ methods directly, so
    // only the drawing from data is tested, without a page change.
    Open();
    // Clears every order (10 × 8), every sound (10 × 5) and every operator key, so each case
    // starts with no item set.
    auto clearAll = [] {
        for (uchar i = 0; i < 10; ++i) {
            for (uchar j = 0; j < 8; ++j) {
                confData->ClearMSNOrder(i, j);
                confData->ClearEAZOrder(i, j);
            }
            for (uchar r = 0; r < 5; ++r) {
                confData->ClearMSNSound(i, r);
                confData->ClearEAZSound(i, r);
            }
        }
        for (uchar j = 0; j < 8; ++j)
            confData->ClearOperatorKey(j);
    };
    // `box` is a pointer to one of the grid helpers. The lambda lists the (row, column) of every
    // ticked box in rows 0 to rows - 1 and columns first to last.
    auto ticked = [&](auto box, int rows, int first, int last) {
        std::vector<std::pair<int, int>> on;
        for (int r = 0; r < rows; ++r)
            for (int c = first; c <= last; ++c)
                if ((this->*box)(r, c)->IsSelected())
                    on.emplace_back(r, c);
        return on;
    };
    using Cells = std::vector<std::pair<int, int>>;
    for (int row = 0; row < 10; ++row) {
        for (int col = 1; col <= 8; ++col) {
            SCOPED_TRACE("ring row " + std::to_string(row) + " column " + std::to_string(col));
            clearAll();
            // For example, row 9, column 1 sets order 0 of MSN 0 and order 0 of EAZ 9. Each grid
            // must then show box (9, 1) and nothing else.
            confData->SetMSNOrder(static_cast<uchar>(MsnOfRow(row)), static_cast<uchar>(col - 1));
            confData->SetEAZOrder(static_cast<uchar>(row), static_cast<uchar>(col - 1));
            line->Display_MSN_Order();
            line->Display_EAZ_Order();
            EXPECT_EQ(ticked(&LineTest::MsnRing, 10, 1, 8), (Cells{{row, col}}));
            EXPECT_EQ(ticked(&LineTest::EazRing, 10, 1, 8), (Cells{{row, col}}));
        }
        for (int col = 0; col < 5; ++col) {
            SCOPED_TRACE("rhythm row " + std::to_string(row) + " column " + std::to_string(col));
            clearAll();
            // Column 3 sets rhythm 4, so only box (row, 3) may show it.
            const auto rhythm = static_cast<uchar>(kRhythmOfColumn[col]);
            confData->SetMSNSound(static_cast<uchar>(MsnOfRow(row)), rhythm);
            confData->SetEAZSound(static_cast<uchar>(row), rhythm);
            line->Display_MSN_Rhythmus();
            line->Display_EAZ_Rhythmus();
            EXPECT_EQ(ticked(&LineTest::MsnSound, 10, 0, 4), (Cells{{row, col}}));
            EXPECT_EQ(ticked(&LineTest::EazSound, 10, 0, 4), (Cells{{row, col}}));
        }
    }
    for (int n = 1; n <= 8; ++n) {
        clearAll();
        // Key n - 1 set alone must tick box n and none of the other seven.
        confData->SetOperatorKey(static_cast<uchar>(n - 1));
        line->Display_Operator();
        for (int m = 1; m <= 8; ++m)
            EXPECT_EQ(Operator(m)->IsSelected(), m == n) << "CHK_OPER_" << m;
    }
}

// Each box ticked alone stores exactly the item its row and column name, and nothing of the
// other grid that bears the same names.
TEST_F(LineTest, everyBoxStoresTheItemItsRowAndColumnStandFor) {
    // Boxes are set with SetSelected, which runs no click handlers. All writing to the data then
    // happens in the Update_ methods called by store().
    Open();
    // Clears all 80 + 80 ring boxes, 50 + 50 sound boxes and 8 operator boxes before each case.
    auto untickAll = [&] {
        for (int r = 0; r < 10; ++r) {
            for (int c = 1; c <= 8; ++c) {
                MsnRing(r, c)->SetSelected(false);
                EazRing(r, c)->SetSelected(false);
            }
            for (int c = 0; c < 5; ++c) {
                MsnSound(r, c)->SetSelected(false);
                EazSound(r, c)->SetSelected(false);
            }
        }
        for (int n = 1; n <= 8; ++n)
            Operator(n)->SetSelected(false);
    };
    auto store = [&] {
        // All five Update_ methods run every time. A box in one grid that wrote into another
        // grid's data would then show up as an extra item in set().
        line->Update_MSN_Order();
        line->Update_EAZ_Order();
        line->Update_Operator();
        line->Update_MSN_Rhythmus();
        line->Update_EAZ_Rhythmus();
    };
    // Data items set, as (kind, index, column) with kind 0 MSN order, 1 EAZ order, 2 MSN
    // rhythm, 3 EAZ rhythm, 4 operator.
    auto set = [] {
        // Every item whose getter returns 1 is listed as a tuple. Operator keys use 0 as the
        // middle index.
        std::vector<std::tuple<int, int, int>> on;
        for (uchar i = 0; i < 10; ++i) {
            for (uchar j = 0; j < 8; ++j) {
                if (confData->GetMSNOrder(i, j) == 1)
                    on.emplace_back(0, i, j);
                if (confData->GetEAZOrder(i, j) == 1)
                    on.emplace_back(1, i, j);
            }
            for (uchar r = 0; r < 5; ++r) {
                if (confData->GetMSNSound(i, r) == 1)
                    on.emplace_back(2, i, r);
                if (confData->GetEAZSound(i, r) == 1)
                    on.emplace_back(3, i, r);
            }
        }
        for (uchar j = 0; j < 8; ++j)
            if (confData->GetOperatorKey(j) == 1)
                on.emplace_back(4, 0, j);
        return on;
    };
    using Items = std::vector<std::tuple<int, int, int>>;
    for (int row = 0; row < 10; ++row) {
        for (int col = 1; col <= 8; ++col) {
            SCOPED_TRACE("ring row " + std::to_string(row) + " column " + std::to_string(col));
            untickAll();
            MsnRing(row, col)->SetSelected(true);
            store();
            // Row 0, column 1 must give exactly {0, 1, 0}: MSN 1, order 0.
            EXPECT_EQ(set(), (Items{{0, MsnOfRow(row), col - 1}}));
            untickAll();
            EazRing(row, col)->SetSelected(true);
            store();
            EXPECT_EQ(set(), (Items{{1, row, col - 1}}));
        }
        for (int col = 0; col < 5; ++col) {
            SCOPED_TRACE("rhythm row " + std::to_string(row) + " column " + std::to_string(col));
            untickAll();
            MsnSound(row, col)->SetSelected(true);
            store();
            // Row 9, column 4 must give {2, 0, 3}: MSN 0, rhythm 3.
            EXPECT_EQ(set(), (Items{{2, MsnOfRow(row), kRhythmOfColumn[col]}}));
            untickAll();
            EazSound(row, col)->SetSelected(true);
            store();
            EXPECT_EQ(set(), (Items{{3, row, kRhythmOfColumn[col]}}));
        }
    }
    for (int n = 1; n <= 8; ++n) {
        untickAll();
        Operator(n)->SetSelected(true);
        store();
        EXPECT_EQ(set(), (Items{{4, 0, n - 1}})) << "CHK_OPER_" << n;
    }
}

TEST_F(LineTest, numberFieldsShowAndStoreTheirMsnAndTheDirectDialIn) {
    // The numbers are set before Open, so the opening fills the fields. Row r then shows 1000 +
    // MsnOfRow(r), and row 9 shows "1000".
    for (uchar msn = 0; msn < 10; ++msn)
        confData->SetMSNNumber(std::to_string(1000 + msn).c_str(), msn);
    Open();
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(std::string(MsnField(row)->DataGet()), std::to_string(1000 + MsnOfRow(row)));
    for (int row = 0; row < 10; ++row)
        MsnField(row)->DataSet(std::to_string(700 + row).c_str());
    // Writes the fields back through the row mapping, so "709", typed in row 9, ends up in MSN 0.
    line->StoreMSNNumber();
    for (int row = 0; row < 10; ++row)
        EXPECT_STREQ(confData->GetMSNNumber(static_cast<uchar>(MsnOfRow(row))),
                     std::to_string(700 + row).c_str());

    // 1TR6 point-to-point is a case whose OK keeps the direct dial-in. The window is reopened so
    // the field is filled from the new number.
    Line(0, 0);
    confData->SetDDINumber("0891234");
    UI_WINDOW_OBJECT::windowManager->Teardown();
    Open();
    EXPECT_STREQ(DdiField()->DataGet(), "0891234");
    DdiField()->DataSet("*12#");
    // "*12#" comes back unchanged, so StoreDDINumber takes these characters as typed.
    line->StoreDDINumber();
    EXPECT_STREQ(confData->GetDDINumber(), "*12#");
}

TEST_F(LineTest, radioButtonsShowTheStoredChoices) {
    const struct {
        uchar protocol, standard;
        bool tr6, edss1, ptmp, ptp;
    } cases[] = {
        {0, 0, true, false, false, true},
        {0, 1, true, false, true, false},
        {1, 0, false, true, false, true},
        {1, 1, false, true, true, false},
    };
    for (const auto& c : cases) {
        // Each case sets the data and opens a fresh window, then tears it down, so every radio
        // state comes from the opening alone.
        Line(c.protocol, c.standard);
        Open();
        auto radio = [&](const char* group, const char* name) {
            return Box({"PAGE_PROTOCOL", group}, name)->IsSelected();
        };
        EXPECT_EQ(radio("GRP_PROTOCOL", "RADIO_1TR6"), c.tr6);
        EXPECT_EQ(radio("GRP_PROTOCOL", "RADIO_EDSS1"), c.edss1);
        EXPECT_EQ(radio("GRP_TYPE", "RADIO_PTMP"), c.ptmp);
        EXPECT_EQ(radio("GRP_TYPE", "RADIO_PTP"), c.ptp);
        UI_WINDOW_OBJECT::windowManager->Teardown();
    }
}

// ---- Pages ----------------------------------------------------------------------------------

TEST_F(LineTest, pageRequestsFromTheFirstPageFollowProtocolAndLineType) {
    // offered[k] says whether a click on tab k moves the window away from page 0. Either way the
    // expected page is k when offered and 0 otherwise.
    const struct {
        uchar protocol, standard;
        bool offered[5];
    } cases[] = {
        {1, 1, {false, true, false, false, true}},  // EDSS1, point-to-multipoint
        {1, 0, {false, false, false, true, false}}, // EDSS1, point-to-point
        {0, 1, {false, false, true, false, true}},  // 1TR6, point-to-multipoint
        {0, 0, {false, false, false, true, false}}, // 1TR6, point-to-point
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE("protocol " + std::to_string(c.protocol) + " line type " +
                         std::to_string(c.standard) + " page " + std::to_string(k));
            // A fresh window for every tab means each request starts from page 0, with no earlier
            // page change.
            Line(c.protocol, c.standard);
            Open();
            RequestPage(k);
            // Page 0 is shown already: asking for it again is refused.
            EXPECT_EQ(Notebook()->CurrentPage(), c.offered[k] ? k : 0);
            EXPECT_EQ(line->ActualPage(), c.offered[k] ? k : 0);
            EXPECT_TRUE(ui_test::MessageBoxes().empty());
            if (c.offered[k]) {
                RequestPage(0); // back to the first page is always allowed
                EXPECT_EQ(Notebook()->CurrentPage(), 0);
            }
            UI_WINDOW_OBJECT::windowManager->Teardown();
        }
    }
}

TEST_F(LineTest, pagesThatApplyFollowTheRadioChoicesMadeInTheWindow) {
    // Starts on EDSS1 point-to-multipoint and changes both choices in the window. The data changes
    // at once, and the offered pages follow without reopening.
    Line(1, 1);
    Open();
    Click(Box({"PAGE_PROTOCOL", "GRP_PROTOCOL"}, "RADIO_1TR6"));
    EXPECT_EQ(confData->GetProtocolType(), 0);
    RequestPage(1);
    // Under 1TR6 point-to-multipoint, page 1 is refused and page 2 is offered.
    EXPECT_EQ(Notebook()->CurrentPage(), 0);
    RequestPage(2);
    EXPECT_EQ(Notebook()->CurrentPage(), 2);
    RequestPage(0);
    // Back on page 0 before the line type is changed to point-to-point.
    Click(Box({"PAGE_PROTOCOL", "GRP_TYPE"}, "RADIO_PTP"));
    EXPECT_EQ(confData->GetStandardType(), 0);
    EXPECT_FALSE(Box({"PAGE_PROTOCOL", "GRP_TYPE"}, "RADIO_PTMP")->IsSelected());
    // Under point-to-point, page 4 is refused and page 3 is offered. Mask_Window_Out gives 255 for
    // the offered page and 0 for the refused one.
    RequestPage(4);
    EXPECT_EQ(Notebook()->CurrentPage(), 0);
    RequestPage(3);
    EXPECT_EQ(Notebook()->CurrentPage(), 3);
    EXPECT_EQ(line->Mask_Window_Out(3), 255);
    EXPECT_EQ(line->Mask_Window_Out(4), 0);
}

// A request for a page that does not apply is refused before the leave step of the page shown:
// nothing is stored and nothing is said.
TEST_F(LineTest, refusedPageRunsNoLeaveStep) {
    // 1TR6 point-to-multipoint offers page 4 but not page 1.
    Line(0, 1);
    Open();
    RequestPage(4);
    ASSERT_EQ(Notebook()->CurrentPage(), 4);
    SetBox(EazSound(3, 1), true); // a second rhythm in EAZ row 3
    // Had the leave step of page 4 run, it would have stored the new tick or reported the second
    // rhythm. The unchanged data and the absence of any box show it did not.
    RequestPage(1);
    EXPECT_EQ(Notebook()->CurrentPage(), 4);
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
    EXPECT_EQ(confData->GetEAZSound(3, 1), 0);

    // The tab bar sends no request for the page shown; a request that comes all the same is
    // refused without a leave step.
    UI_EVENT same(S_CHANGE_PAGE, 4);
    // The request is built by hand with the notebook as its object and sent straight to Event. The
    // window answers it with L_CANCEL.
    same.object = Notebook();
    EXPECT_EQ(line->Event(same), L_CANCEL);
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
    EXPECT_EQ(confData->GetEAZSound(3, 1), 0);
}

TEST_F(LineTest, enteringTheMsnPageRefillsItsFieldsFromTheData) {
    // The factory image offers page 1. "12a4" is rejected on leaving, with message 21 and then the
    // summary. Both are answered OK, so the page changes. Row 0 is MSN 1, whose stored number is
    // left empty.
    Open();
    RequestPage(1);
    MsnField(0)->DataSet("12a4");
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_OK});
    RequestPage(0);
    EXPECT_EQ(Shown(), Messages({21, 16}));
    EXPECT_STREQ(MsnField(0)->DataGet(), "12a4"); // the field keeps what was typed
    EXPECT_EQ(confData->GetMSNLength(1), 0);
    // Coming back to page 1 fills the field from the data again, so the typed text is gone.
    RequestPage(1);
    EXPECT_STREQ(MsnField(0)->DataGet(), "");
}

TEST_F(LineTest, enteringTheDirectDialInPageRefillsItsField) {
    // EDSS1 point-to-point offers page 3.
    Line(1, 0);
    Open();
    RequestPage(3);
    DdiField()->DataSet("5"); // one digit: stored with position 0, which means no number
    RequestPage(0);
    // A one-digit number gives no message on leaving, yet the refilled field is empty.
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
    RequestPage(3);
    EXPECT_STREQ(DdiField()->DataGet(), "");
}

// ---- All-extensions toggles -----------------------------------------------------------------

TEST_F(LineTest, allButtonsToggleTheirOwnRowStartingFromTheDataAtOpening) {
    // MSN index 1 (first row) fully assigned when the window opens; the factory image has the
    // tenth MSN (index 0, last row) fully assigned as well.
    for (uchar j = 0; j < 8; ++j)
        confData->SetMSNOrder(1, j);
    // MSN 1 is full when the window opens. Whether a toggle first clears or fills is decided by
    // the data at opening, so unticking box (0, 3) beforehand does not change the first click.
    Open();
    RequestPage(1);
    SetBox(MsnRing(0, 3), false); // unticking one box does not change what the toggle does
    auto button = [&](const char* group, int r) {
        return Box({"PAGE_MSN", "MSN_GROUP", group}, Digits("BTN_ALL", r));
    };
    // Only the commands of the first and last rows are checked.
    EXPECT_EQ(button("GRP_RING", 0)->Command(), 10180);
    EXPECT_EQ(button("GRP_RING", 9)->Command(), 10189);
    // The first click clears all eight boxes and all eight orders of MSN 1. The second click fills
    // them again, so each button alternates.
    Click(button("GRP_RING", 0));
    for (int c = 1; c <= 8; ++c) {
        EXPECT_FALSE(MsnRing(0, c)->IsSelected());
        EXPECT_EQ(confData->GetMSNOrder(1, static_cast<uchar>(c - 1)), 0);
    }
    Click(button("GRP_RING", 0));
    for (int c = 1; c <= 8; ++c) {
        EXPECT_TRUE(MsnRing(0, c)->IsSelected());
        EXPECT_EQ(confData->GetMSNOrder(1, static_cast<uchar>(c - 1)), 1);
    }
    // The last row is the tenth MSN, index 0: filled at opening, so its first use clears.
    Click(button("GRP_RING", 9));
    for (uchar j = 0; j < 8; ++j)
        EXPECT_EQ(confData->GetMSNOrder(0, j), 0);
    // A row that was not full starts by filling; nothing of the EAZ data changes.
    const ORVEX_DATA before = *confData;
    Click(button("GRP_RING", 4));
    for (uchar j = 0; j < 8; ++j) {
        EXPECT_EQ(confData->GetMSNOrder(5, j), 1);
        for (uchar z = 0; z < 10; ++z)
            EXPECT_EQ(confData->GetEAZOrder(z, j), before.GetEAZOrder(z, j));
    }
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
}

TEST_F(LineTest, eazAllButtonsToggleTheirDigit) {
    // The factory image assigns EAZ 0 to every extension and EAZ 5 to extension 25 alone.
    Line(0, 1);
    Open();
    RequestPage(2);
    auto button = [&](int r) {
        return Box({"PAGE_EAZ", "EAZ_GROUP", "FIELD_4096"}, Digits("BTN_ALL", r));
    };
    EXPECT_EQ(button(0)->Command(), 10190);
    EXPECT_EQ(button(9)->Command(), 10199);
    Click(button(0)); // full at opening: clears
    // Row 5 stands for EAZ 5 directly. Filling it must leave MSN 5 untouched, as the last check in
    // the loop shows.
    Click(button(5)); // not full: fills
    for (int c = 1; c <= 8; ++c) {
        EXPECT_FALSE(EazRing(0, c)->IsSelected());
        EXPECT_TRUE(EazRing(5, c)->IsSelected());
        EXPECT_EQ(confData->GetEAZOrder(0, static_cast<uchar>(c - 1)), 0);
        EXPECT_EQ(confData->GetEAZOrder(5, static_cast<uchar>(c - 1)), 1);
        EXPECT_EQ(confData->GetMSNOrder(5, static_cast<uchar>(c - 1)), 0);
    }
    // A second click on button 0 fills EAZ 0 again.
    Click(button(0));
    for (uchar j = 0; j < 8; ++j)
        EXPECT_EQ(confData->GetEAZOrder(0, j), 1);
}

// ---- Radio choices --------------------------------------------------------------------------

TEST_F(LineTest, protocolChoiceGreysTheOtherRhythmGridAndKeepsTheTicks) {
    Open(); // factory image: EDSS1, every MSN with rhythm 0
    // A block counts as greyed only if the block, its GRP_SOUND group and all 50 boxes are
    // unselectable. `enabled` needs all of them selectable, so a mixed block fails both.
    auto greyed = [&](const char* block) {
        UI_WINDOW_OBJECT* b = At({"SOUND_PAGE", block});
        bool all = !b->IsSelectable() && !b->Get("GRP_SOUND")->IsSelectable();
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 5; ++c)
                all = all &&
                      !b->Get("GRP_SOUND")->Get(Digits("CHK_SND_", r, c).c_str())->IsSelectable();
        return all;
    };
    auto enabled = [&](const char* block) {
        UI_WINDOW_OBJECT* b = At({"SOUND_PAGE", block});
        bool all = b->IsSelectable() && b->Get("GRP_SOUND")->IsSelectable();
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 5; ++c)
                all = all &&
                      b->Get("GRP_SOUND")->Get(Digits("CHK_SND_", r, c).c_str())->IsSelectable();
        return all;
    };
    EXPECT_TRUE(greyed("FIELD_4268"));
    EXPECT_TRUE(enabled("FIELD_4099"));
    // FIELD_4269 inside the greyed EAZ block is unselectable too.
    EXPECT_FALSE(At({"SOUND_PAGE", "FIELD_4268", "FIELD_4269"})->IsSelectable());

    Click(Box({"PAGE_PROTOCOL", "GRP_PROTOCOL"}, "RADIO_1TR6"));
    EXPECT_EQ(confData->GetProtocolType(), 0);
    EXPECT_TRUE(enabled("FIELD_4268"));
    EXPECT_TRUE(greyed("FIELD_4099"));
    EXPECT_FALSE(At({"SOUND_PAGE", "FIELD_4099", "FIELD_4100"})->IsSelectable());
    // MSN 1 still shows rhythm 0 after its grid is greyed.
    EXPECT_TRUE(MsnSound(0, 0)->IsSelected()); // ticks stay as they were

    Click(Box({"PAGE_PROTOCOL", "GRP_PROTOCOL"}, "RADIO_EDSS1"));
    EXPECT_EQ(confData->GetProtocolType(), 1);
    EXPECT_TRUE(greyed("FIELD_4268"));
    EXPECT_TRUE(enabled("FIELD_4099"));
    Click(Box({"PAGE_PROTOCOL", "GRP_TYPE"}, "RADIO_PTP"));
    EXPECT_EQ(confData->GetStandardType(), 0);
    Click(Box({"PAGE_PROTOCOL", "GRP_TYPE"}, "RADIO_PTMP"));
    EXPECT_EQ(confData->GetStandardType(), 1);
    // Radio choices never show a message box.
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
}

// ---- Check passes ---------------------------------------------------------------------------

TEST_F(LineTest, okStoresUpToTwoOperatorsAndReportsUpdate) {
    // EDSS1 point-to-point keeps operators and the direct dial-in on OK. Boxes 2 and 8 become keys
    // 1 and 7, and two operators pass without a message.
    Line(1, 0);
    Open();
    SetBox(Operator(2), true);
    SetBox(Operator(8), true);
    DdiField()->DataSet("4711");
    Ok();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
    for (uchar j = 0; j < 8; ++j)
        EXPECT_EQ(confData->GetOperatorKey(j), j == 1 || j == 7 ? 1 : 0);
    EXPECT_STREQ(confData->GetDDINumber(), "4711");
}

TEST_F(LineTest, threeOperatorsClearAllKeys) {
    Line(1, 0);
    // Key 5 ticks box 6 at opening. Ticking boxes 1 to 3 then makes four operators.
    confData->SetOperatorKey(5);
    Open();
    for (int n : {1, 2, 3})
        SetBox(Operator(n), true);
    // Cancel in the summary keeps the window open; the next OK finds the same ticks.
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
    // The pass shows message 18, then the summary with OK and Cancel. Every key is cleared before
    // the summary, so Cancel keeps the window open with the keys already empty.
    Ok();
    EXPECT_FALSE(Closed());
    EXPECT_EQ(Shown(), Messages({18, 16}));
    EXPECT_EQ(ui_test::MessageBoxes()[1].buttons, MSG_BUTTONS_OK_CANCEL);
    for (uchar j = 0; j < 8; ++j)
        EXPECT_EQ(confData->GetOperatorKey(j), 0);
    EXPECT_TRUE(Operator(1)->IsSelected()); // the boxes keep their ticks

    ui_test::Reset();
    // The boxes still hold four ticks, so the second OK shows the same two boxes. Answering OK
    // closes the window with every key cleared.
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_OK});
    Ok();
    EXPECT_EQ(Shown(), Messages({18, 16}));
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{UPDATE});
    for (uchar j = 0; j < 8; ++j)
        EXPECT_EQ(confData->GetOperatorKey(j), 0);
}

TEST_F(LineTest, leavingTheOperatorPageWithTooManyUnticksThemAfterOk) {
    // 1TR6 point-to-point offers the operator page, page 3.
    Line(0, 0);
    Open();
    RequestPage(3);
    for (int n : {4, 5, 6})
        SetBox(Operator(n), true);
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
    // Leaving the page with three operators runs the same check as OK. Cancel in the summary keeps
    // page 3 and its ticks.
    RequestPage(0);
    EXPECT_EQ(Shown(), Messages({18, 16}));
    EXPECT_EQ(Notebook()->CurrentPage(), 3); // Cancel: stay
    EXPECT_TRUE(Operator(4)->IsSelected());
    ui_test::Reset();
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_OK});
    // With OK the page changes, and the boxes are redrawn from the cleared keys, so none stays
    // ticked.
    RequestPage(0);
    EXPECT_EQ(Notebook()->CurrentPage(), 0);
    for (int n = 1; n <= 8; ++n)
        EXPECT_FALSE(Operator(n)->IsSelected());
}

TEST_F(LineTest, rhythmErrorsGiveOneMessagePerGridAndOneSummary) {
    Open(); // EDSS1: the EAZ grid is greyed but still checked on OK
    // EAZ 2 gets rhythms 1 and 4 in the data, and Display_EAZ_Rhythmus draws them into the greyed
    // grid.
    confData->SetEAZSound(2, 1);
    confData->SetEAZSound(2, 4);
    line->Display_EAZ_Rhythmus();
    SetBox(MsnSound(0, 1), true); // MSN 1: rhythms 0 and 1
    // Column 3 is rhythm 4, so row 5 (MSN 6) holds rhythms 0 and 4.
    SetBox(MsnSound(5, 3), true); // MSN 6: rhythms 0 and 4
    // Messages 19 and 20 come one per grid in error, then the summary. Cancel keeps the window
    // open, with the rows in error already reduced to rhythm 0 in the data.
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
    Ok();
    EXPECT_EQ(Shown(), Messages({19, 20, 16}));
    EXPECT_FALSE(Closed());
    // The rows in error hold rhythm 0 alone; the boxes still show what the user ticked.
    for (uchar msn : {1, 6})
        for (uchar r = 0; r < 5; ++r)
            EXPECT_EQ(confData->GetMSNSound(msn, r), r == 0 ? 1 : 0) << int(msn) << " " << int(r);
    EXPECT_TRUE(MsnSound(0, 1)->IsSelected());

    // The user mends one row; the other still has two: one message 20 again.
    SetBox(MsnSound(0, 0), false);
    // Unticking column 0 leaves MSN 1 with rhythm 1 alone. The EAZ boxes and MSN 6 still show two
    // rhythms, so both messages come again, and three OK answers close the window.
    ui_test::Reset();
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_OK, MSG_ANSWER_OK});
    Ok();
    EXPECT_EQ(Shown(), Messages({19, 20, 16}));
    EXPECT_TRUE(Closed());
    // MSN 1 now stores rhythm 1 alone, while MSN 6, still in error, is reduced to rhythm 0.
    EXPECT_EQ(confData->GetMSNSound(1, 1), 1);
    EXPECT_EQ(confData->GetMSNSound(1, 0), 0);
    EXPECT_EQ(confData->GetMSNSound(6, 0), 1);
    EXPECT_EQ(confData->GetMSNSound(6, 4), 0);
    for (uchar r = 0; r < 5; ++r)
        EXPECT_EQ(confData->GetEAZSound(2, r), 0); // EDSS1 with PTMP: EAZ rhythms cleared
}

// A row left without rhythm holds the standard rhythm alone, silently, whether the rhythm page
// is left or OK is chosen: the rhythm it held before is gone, so the row rings as it is shown.
TEST_F(LineTest, rowLeftWithoutRhythmHoldsTheStandardRhythmAlone) {
    // Each case pairs a grid with the protocol that enables it: MSN under EDSS1, EAZ under 1TR6.
    // The row is emptied either on the page with a leave or just before OK.
    const struct {
        const char* grid;
        uchar protocol;
        bool leavePage;
    } cases[] = {{"MSN", 1, false}, {"MSN", 1, true}, {"EAZ", 0, false}, {"EAZ", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.grid) + (c.leavePage ? " page left" : " OK"));
        const bool msn = std::string(c.grid) == "MSN";
        // A new ORVEX_DATA resets the data to a fresh object's state before each case.
        delete confData;
        confData = new ORVEX_DATA;
        Line(c.protocol, 1);
        // The fourth MSN (row 2) or EAZ 3 holds rhythm 2 alone.
        auto get = [&](uchar r) {
            // Both grids are read at index 3: MSN 3 sits in row 2 and EAZ 3 in row 3.
            return msn ? confData->GetMSNSound(3, r) : confData->GetEAZSound(3, r);
        };
        if (msn) {
            // MSN 3 carries rhythm 0 by default, so rhythm 0 is cleared first to leave rhythm 2
            // alone.
            confData->ClearMSNSound(3, 0);
            confData->SetMSNSound(3, 2);
        } else {
            confData->SetEAZSound(3, 2);
        }
        Open();
        // Column 2 is rhythm 2 in both grids.
        UIW_BUTTON* box = msn ? MsnSound(2, 2) : EazSound(3, 2);
        ASSERT_TRUE(box->IsSelected());
        if (c.leavePage) {
            // Emptying the row and leaving page 4 shows no box, and the data already holds rhythm
            // 0 alone before OK.
            RequestPage(4);
            SetBox(box, false);
            RequestPage(0);
            EXPECT_EQ(Notebook()->CurrentPage(), 0);
            for (uchar r = 0; r < 5; ++r)
                EXPECT_EQ(get(r), r == 0 ? 1 : 0) << "rhythm " << int(r);
        } else {
            SetBox(box, false);
        }
        Ok();
        EXPECT_TRUE(ui_test::MessageBoxes().empty());
        EXPECT_TRUE(Closed());
        for (uchar r = 0; r < 5; ++r)
            EXPECT_EQ(get(r), r == 0 ? 1 : 0) << "rhythm " << int(r);

        // The next opening shows the standard rhythm alone.
        UI_WINDOW_OBJECT::windowManager->Teardown();
        // A fresh window drawn from the stored data shows column 0 ticked and column 2 clear.
        Open();
        EXPECT_TRUE((msn ? MsnSound(2, 0) : EazSound(3, 0))->IsSelected());
        EXPECT_FALSE((msn ? MsnSound(2, 2) : EazSound(3, 2))->IsSelected());
        UI_WINDOW_OBJECT::windowManager->Teardown();
    }
}

TEST_F(LineTest, rowLeftEmptyOnThePageAndGivenOneRhythmBeforeOkStoresThatRhythm) {
    // Row 7 is MSN 8. Emptying it and leaving the page is silent.
    Open();
    RequestPage(4);
    SetBox(MsnSound(7, 0), false);
    RequestPage(0);
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
    RequestPage(4);
    SetBox(MsnSound(7, 4), true); // column 4: rhythm 3
    // OK leaves MSN 8 with rhythm 3 alone. The rhythm 0 that the silent leave stored is not kept
    // beside it.
    Ok();
    EXPECT_TRUE(Closed());
    for (uchar r = 0; r < 5; ++r)
        EXPECT_EQ(confData->GetMSNSound(8, r), r == 3 ? 1 : 0);
}

// After the summary of a page leave, both grids show the data: the corrected rows and also a
// row whose new single rhythm was not yet stored.
TEST_F(LineTest, pageLeaveSummaryRedrawsBothGridsFromTheData) {
    Open();
    // Row 1 (MSN 2) gets column 2 beside its rhythm 0, which is an error. Row 3 (MSN 4) gets
    // rhythm 1 in place of rhythm 0, which is valid but not yet stored.
    RequestPage(4);
    SetBox(MsnSound(1, 2), true); // MSN 2: two rhythms, an error
    SetBox(MsnSound(3, 0), false);
    SetBox(MsnSound(3, 1), true); // MSN 4: one rhythm, newly ticked
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_OK});
    // Message 20 and the summary, both answered OK, let the page change. Both grids are then
    // redrawn from the data: MSN 2 as corrected, and MSN 4 back to rhythm 0 with its new tick
    // dropped.
    RequestPage(0);
    EXPECT_EQ(Shown(), Messages({20, 16}));
    EXPECT_EQ(Notebook()->CurrentPage(), 0);
    EXPECT_TRUE(MsnSound(1, 0)->IsSelected());
    EXPECT_FALSE(MsnSound(1, 2)->IsSelected());
    EXPECT_TRUE(MsnSound(3, 0)->IsSelected());
    EXPECT_FALSE(MsnSound(3, 1)->IsSelected());
    EXPECT_EQ(confData->GetMSNSound(4, 1), 0);
}

TEST_F(LineTest, pageLeaveSummaryCancelStaysAndKeepsTheCorrections) {
    // Columns 2 and 3 of row 0 show rhythms 2 and 4 for MSN 1 at opening.
    confData->SetMSNSound(1, 2);
    confData->SetMSNSound(1, 4);
    Open(); // the first MSN shows rhythms 2 and 4
    RequestPage(4);
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
    // Cancel in the summary keeps page 4, and ActualPage agrees with the notebook. The boxes keep
    // both ticks while the data already holds rhythm 0 alone.
    RequestPage(0);
    EXPECT_EQ(Shown(), Messages({20, 16}));
    EXPECT_EQ(Notebook()->CurrentPage(), 4);
    EXPECT_EQ(line->ActualPage(), 4);
    EXPECT_TRUE(MsnSound(0, 2)->IsSelected());
    EXPECT_TRUE(MsnSound(0, 3)->IsSelected());
    for (uchar r = 0; r < 5; ++r)
        EXPECT_EQ(confData->GetMSNSound(1, r), r == 0 ? 1 : 0);
}

TEST_F(LineTest, rejectedMsnIsEmptiedOthersStoredOneMessage) {
    // Numbers 30 to 39 are typed into rows 0 to 9, and then rows 2 and 9 are given texts with
    // non-digits.
    Open();
    for (int row = 0; row < 10; ++row)
        MsnField(row)->DataSet(std::to_string(30 + row).c_str());
    MsnField(2)->DataSet("12x45");
    MsnField(9)->DataSet("9-9");
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_OK});
    // Both rejected rows give a single message 21 before the summary. OK in the summary closes the
    // window.
    Ok();
    EXPECT_EQ(Shown(), Messages({21, 16}));
    EXPECT_TRUE(Closed());
    for (int row = 0; row < 10; ++row) {
        const auto msn = static_cast<uchar>(MsnOfRow(row));
        // Rows 2 and 9 hold MSN 3 and MSN 0. They are stored empty, while every other row keeps
        // its typed number.
        const std::string expected = row == 2 || row == 9 ? "" : std::to_string(30 + row);
        EXPECT_EQ(std::string(confData->GetMSNNumber(msn)), expected) << "row " << row;
    }
}

TEST_F(LineTest, rejectedDirectDialInIsEmptied) {
    // 1TR6 point-to-point, where the direct dial-in page applies, with "123" stored beforehand.
    Line(0, 0);
    confData->SetDDINumber("123");
    Open();
    DdiField()->DataSet("12/3");
    ui_test::AnswerMessageBoxes({MSG_ANSWER_OK, MSG_ANSWER_CANCEL});
    // "12/3" gives message 22. After Cancel in the summary, the stored number is already empty
    // while the field keeps the typed text.
    Ok();
    EXPECT_EQ(Shown(), Messages({22, 16}));
    ASSERT_FALSE(Closed());
    EXPECT_EQ(confData->GetDDILength(), 0);
    EXPECT_STREQ(DdiField()->DataGet(), "12/3");
}

TEST_F(LineTest, numberFieldsTakeTwentyCharactersAndAnyCharacter) {
    Open();
    // Both number fields are limited to 20 characters.
    EXPECT_EQ(MsnField(0)->MaxLength(), 20);
    EXPECT_EQ(DdiField()->MaxLength(), 20);
    // A 24-character text is cut to its first 20.
    MsnField(0)->DataSet("123456789012345678901234");
    EXPECT_STREQ(MsnField(0)->DataGet(), "12345678901234567890");
    // The field takes letters. Whether they are rejected is only decided when the number is
    // stored, as the checks above show.
    MsnField(0)->DataSet("ab");
    EXPECT_STREQ(MsnField(0)->DataGet(), "ab"); // no input mask: the accessor decides
}

// The help system is gone while a pass shows its messages and is back after the summary.
TEST_F(LineTest, helpSystemIsReleasedDuringAPassThatReports) {
    Open();
    std::vector<bool> present;
    // The handler records, for each box, whether a help system is present, and answers Cancel.
    // That keeps the window open for the second part.
    ui_test::OnMessageBox([&](const ui_test::MESSAGE_BOX&) {
        present.push_back(UI_WINDOW_OBJECT::helpSystem != nullptr);
        return MSG_ANSWER_CANCEL;
    });
    // "x" gives the MSN message and the summary, so two entries are recorded, both without a help
    // system.
    MsnField(0)->DataSet("x");
    Ok();
    EXPECT_EQ(present, (std::vector<bool>{false, false}));
    EXPECT_NE(UI_WINDOW_OBJECT::helpSystem, nullptr);
    ui_test::OnMessageBox(nullptr);

    // A pass without messages leaves the help system alone.
    MsnField(0)->DataSet("1");
    // A valid number shows no box. OK closes the window and leaves the help system pointer
    // unchanged.
    UI_HELP_SYSTEM* before = UI_WINDOW_OBJECT::helpSystem;
    Ok();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(UI_WINDOW_OBJECT::helpSystem, before);
}

TEST_F(LineTest, helpAndCloseWithoutOk) {
    Open();
    // The help button asks for the topic "LINE_SETUP".
    Click(line->Get("BTN_HELP"));
    EXPECT_EQ(ui_test::HelpTopics(), std::vector<std::string>{"LINE_SETUP"});
    Click(Box({"PAGE_PROTOCOL", "GRP_TYPE"}, "RADIO_PTP"));
    // After a radio choice, Cancel closes the window and reports CANCEL alone.
    Click(line->Get("BTN_CANCEL"));
    ui_test::Settle();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Reports(), std::vector<EVENT_TYPE>{CANCEL});
}

// ---- Words ----------------------------------------------------------------------------------

// The column a rhythm is ticked in and the configuration listing name the same rhythm.
TEST_F(LineTest, rhythmColumnsAndTheListingNameTheSameRhythm) {
    Open();
    // The "MSGControl" table supplies the words of the listing, and the test stops if it is
    // missing.
    ZIL_LANGUAGE labels("MSGControl");
    ASSERT_TRUE(labels.Exists());
    // Compares in lower case. Each char goes through unsigned char because std::tolower needs a
    // value representable as unsigned char, or EOF.
    auto lower = [](std::string text) {
        for (char& ch : text)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return text;
    };
    for (int col = 0; col < 5; ++col) {
        SCOPED_TRACE("column " + std::to_string(col));
        const auto rhythm = static_cast<uchar>(kRhythmOfColumn[col]);
        // A fresh data object per column: EDSS1 point-to-multipoint, MSN 1 numbered 4711 and
        // holding that column's rhythm alone.
        ORVEX_DATA data;
        data.SetProtocolType(1);
        data.SetStandardType(1);
        data.SetMSNNumber("4711", 1);
        data.ClearMSNSound(1, 0);
        data.SetMSNSound(1, rhythm);
        const std::string listing = ConfigurationListing(data, labels);
        // The MSN 1 entry of the listing starts with CR LF, two spaces, label 29 and " 1 (4711)".
        const std::size_t row =
            listing.find(std::string("\r\n  ") + labels.GetMessage(29) + " 1 (4711)");
        ASSERT_NE(row, std::string::npos);
        const std::string before = std::string("    ") + labels.GetMessage(21) + " ";
        // The rhythm name runs from the rhythm line, which is indented by four spaces under label
        // 21, to the end of that line. It must equal the column head in both sound blocks.
        const std::size_t at = listing.find(before, row) + before.size();
        const std::string named = listing.substr(at, listing.find("\r\n", at) - at);
        EXPECT_EQ(lower(ColumnHead("FIELD_4099", col)), lower(named));
        EXPECT_EQ(lower(ColumnHead("FIELD_4268", col)), lower(named));
    }
}

// ---- Pages that apply -------------------------------------------------------------------------

// The pages that protocol and line type refuse are shown disabled, from the opening on and
// after each radio choice; the page shown and the first page stay enabled.
TEST_F(LineTest, pagesThatDoNotApplyAreDisabled) {
    // enabled[k] is the state expected for page k in each case. Page 0 is enabled in all four.
    const struct {
        uchar protocol, standard;
        bool enabled[5];
    } cases[] = {
        {1, 1, {true, true, false, false, true}},
        {1, 0, {true, false, false, true, false}},
        {0, 1, {true, false, true, false, true}},
        {0, 0, {true, false, false, true, false}},
    };
    auto enabled = [&] {
        // Lists the pages' states in the order Children returns them, which the expected arrays
        // take as pages 0 to 4.
        std::vector<bool> on;
        for (UI_WINDOW_OBJECT* page : Notebook()->Children())
            on.push_back(page->IsSelectable());
        return on;
    };
    // Indexed by the values used in the data: [0][protocol] gives 1TR6 for 0 and EDSS1 for 1, and
    // [1][standard] gives point-to-point for 0 and point-to-multipoint for 1.
    const char* radios[2][2] = {{"RADIO_1TR6", "RADIO_EDSS1"}, {"RADIO_PTP", "RADIO_PTMP"}};
    for (const auto& opened : cases) {
        Line(opened.protocol, opened.standard);
        Open();
        EXPECT_EQ(enabled(), std::vector<bool>(opened.enabled, opened.enabled + 5));
        // From each opening, the window is taken through all four choices in a row. Every change
        // must update the enabled pages at once.
        for (const auto& chosen : cases) {
            SCOPED_TRACE("opened " + std::to_string(opened.protocol) +
                         std::to_string(opened.standard) + " chosen " +
                         std::to_string(chosen.protocol) + std::to_string(chosen.standard));
            SetBox(Box({"PAGE_PROTOCOL", "GRP_PROTOCOL"}, radios[0][chosen.protocol]), true);
            SetBox(Box({"PAGE_PROTOCOL", "GRP_TYPE"}, radios[1][chosen.standard]), true);
            EXPECT_EQ(enabled(), std::vector<bool>(chosen.enabled, chosen.enabled + 5));
        }
        UI_WINDOW_OBJECT::windowManager->Teardown();
    }
}

// By keyboard alone: Ctrl+Tab goes from page to page that applies (on a point-to-point line the
// direct dial-in page too), Alt with an MSN's digit goes to its number field, and Enter in a
// number field chooses OK.
TEST_F(LineTest, keyboardReachesThePagesThatApplyAndTheRowsOfThePageShown) {
    auto key = [](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sends the key to the widget that has focus, then settles.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
        ui_test::Settle();
    };
    const struct {
        uchar protocol, standard;
        std::vector<int> forward, back; // pages reached by Ctrl+Tab, then by Ctrl+Shift+Tab
    } cases[] = {
        {1, 1, {1, 4}, {1, 0}}, {1, 0, {3}, {0}}, {0, 1, {2, 4}, {2, 0}}, {0, 0, {3}, {0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("protocol " + std::to_string(c.protocol) + " line type " +
                     std::to_string(c.standard));
        Line(c.protocol, c.standard);
        Open();
        // Keys go to the focus widget, so the window must be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(line->Widget()));
        for (int page : c.forward) {
            key(Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(Notebook()->CurrentPage(), page);
            EXPECT_EQ(line->ActualPage(), page);
        }
        for (int page : c.back) {
            key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(Notebook()->CurrentPage(), page);
            EXPECT_EQ(line->ActualPage(), page);
        }
        UI_WINDOW_OBJECT::windowManager->Teardown();
    }

    Line(1, 1);
    Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(line->Widget()));
    // Alt+M opens page 1. Alt+0 focuses the row 9 field, which holds MSN 0.
    key(Qt::Key_M, Qt::AltModifier);
    ASSERT_EQ(Notebook()->CurrentPage(), 1);
    key(Qt::Key_0, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), MsnField(9)->Widget());
    QTest::keyClicks(QApplication::focusWidget(), "0815");
    // Return in the number field chooses OK, and "0815" is stored for MSN 0.
    key(Qt::Key_Return);
    EXPECT_TRUE(Closed());
    EXPECT_STREQ(confData->GetMSNNumber(0), "0815");
}

// ---- What OK clears -------------------------------------------------------------------------

TEST_F(LineTest, okClearsWhatDoesNotApplyToProtocolAndLineType) {
    const struct {
        // The flags say which data OK keeps in each case. All data is filled before the window
        // opens.
        uchar protocol, standard;
        bool keepsMsn, keepsEaz, keepsDdi, keepsBase, keepsOperators;
    } cases[] = {
        {1, 1, true, false, false, false, false},
        {1, 0, false, false, true, false, true},
        {0, 1, false, true, false, true, false},
        {0, 0, false, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("protocol " + std::to_string(c.protocol) + " line type " +
                     std::to_string(c.standard));
        delete confData;
        confData = new ORVEX_DATA;
        Line(c.protocol, c.standard);
        for (uchar i = 0; i < 10; ++i) {
            // Numbers "100" to "109" are three characters long, which is the length a kept MSN
            // number must still have.
            confData->SetMSNNumber(std::to_string(100 + i).c_str(), i);
            for (uchar j = 0; j < 8; ++j) {
                confData->SetMSNOrder(i, j);
                confData->SetEAZOrder(i, j);
            }
            confData->SetMSNSound(i, 2);
            confData->SetEAZSound(i, 3);
        }
        confData->SetDDINumber("5550");
        confData->SetBaseNumber("6660");
        // Keys 0 and 6 make two operators, within the limit, so OK shows no box.
        confData->SetOperatorKey(0);
        confData->SetOperatorKey(6);
        Open();
        Ok();
        ASSERT_TRUE(Closed());
        EXPECT_TRUE(ui_test::MessageBoxes().empty());
        for (uchar i = 0; i < 10; ++i) {
            EXPECT_EQ(confData->GetMSNLength(i), c.keepsMsn ? 3 : 0);
            EXPECT_EQ(confData->GetMSNSound(i, 2), c.keepsMsn ? 1 : 0);
            EXPECT_EQ(confData->GetEAZSound(i, 3), c.keepsEaz ? 1 : 0);
            // Rhythms 0, 1 and 4 must be empty in both grids in every case, whatever is kept.
            for (uchar r : {0, 1, 4}) {
                EXPECT_EQ(confData->GetMSNSound(i, r), 0);
                EXPECT_EQ(confData->GetEAZSound(i, r), 0);
            }
            for (uchar j = 0; j < 8; ++j) {
                EXPECT_EQ(confData->GetMSNOrder(i, j), c.keepsMsn ? 1 : 0);
                EXPECT_EQ(confData->GetEAZOrder(i, j), c.keepsEaz ? 1 : 0);
            }
        }
        EXPECT_STREQ(confData->GetDDINumber(), c.keepsDdi ? "5550" : "");
        EXPECT_STREQ(confData->GetBaseNumber(), c.keepsBase ? "6660" : "");
        EXPECT_EQ(confData->GetOperatorKey(0), c.keepsOperators ? 1 : 0);
        EXPECT_EQ(confData->GetOperatorKey(6), c.keepsOperators ? 1 : 0);
        UI_WINDOW_OBJECT::windowManager->Teardown();
    }
}

// ---- Layout -----------------------------------------------------------------------------------

TEST_F(LineTest, windowFitsALaptopScreenWithItsGridsLinedUp) {
    Open();
    // Pages 0, 1 and 4 are checked in turn, because the window's frame may change size with the
    // page.
    for (int k : {0, 1, 4}) {
        RequestPage(k);
        QWidget* w = line->Widget();
        EXPECT_LE(w->frameGeometry().width(), 1366);
        EXPECT_LE(w->frameGeometry().height(), 740); // room for a panel
    }
    RequestPage(1);
    auto centreY = [](UI_WINDOW_OBJECT* o) {
        QWidget* w = o->Widget();
        return w->mapToGlobal(w->rect().center()).y();
    };
    auto centreX = [](QWidget* w) { return w->mapToGlobal(w->rect().center()).x(); };
    UI_WINDOW_OBJECT* ring = At({"PAGE_MSN", "MSN_GROUP", "GRP_RING"});
    QList<QLabel*> heads = ring->Widget()->findChildren<QLabel*>();
    // Every box and the all-button of a row must be centred within 2 pixels of that row's number
    // field, vertically.
    for (int row = 0; row < 10; ++row) {
        for (int col = 1; col <= 8; ++col)
            EXPECT_NEAR(centreY(MsnRing(row, col)), centreY(MsnField(row)), 2);
        EXPECT_NEAR(centreY(ring->Get(Digits("BTN_ALL", row).c_str())), centreY(MsnField(row)), 2);
    }
    // Column heads 21 to 28 over their boxes.
    for (int col = 1; col <= 8; ++col) {
        QLabel* head = nullptr;
        // The loop keeps the last label whose text is 20 + col. It then checks that the label is
        // centred within 3 pixels of the column-col box in row 0.
        for (QLabel* l : heads)
            if (l->text() == QString::number(20 + col))
                head = l;
        ASSERT_NE(head, nullptr) << 20 + col;
        QWidget* box = MsnRing(0, col)->Widget();
        EXPECT_NEAR(centreX(head), centreX(box), 3) << 20 + col;
    }
}
} // namespace
