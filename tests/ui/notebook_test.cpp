// Notebook page changes are requests to the window's Event; the base class performs them.
#include "fixture.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

namespace {
// Fixture: a shown "SETUP" window whose handler logs each page request on its notebook and can
// refuse it; the window manager takes the window in SetUp.
struct Notebook : UiTest {
    RecordingWindow* window = nullptr;
    UIW_NOTEBOOK* notebook = nullptr;
    QTabBar* bar = nullptr;
    // The second value shows whether the request came before the switch: {2, 0} means page 2 was
    // asked for while page 0 was still shown.
    std::vector<std::pair<int, int>> requests; // (page asked for, page shown at that moment)
    bool refuse = false;

    void SetUp() override {
        UiTest::SetUp();
        window = new RecordingWindow("SETUP");
        notebook = window->Get<UIW_NOTEBOOK>("SETUP_NOTEBOOK");
        bar = static_cast<QTabWidget*>(notebook->Widget())->tabBar();
        // Events other than page requests are passed on untouched, so only page changes are logged
        // and only they can be refused.
        window->handler = [this](RecordingWindow*, const UI_EVENT& e) -> EVENT_TYPE {
            if (e.type != S_CHANGE_PAGE)
                return S_UNKNOWN;
            EXPECT_EQ(e.object, notebook);
            requests.emplace_back(e.value, notebook->CurrentPage());
            return refuse ? L_CANCEL : S_UNKNOWN; // S_UNKNOWN: passed on to the base class
        };
        UI_WINDOW_OBJECT::windowManager->Add(window);
    }
};

TEST_F(Notebook, BuildingAndShowingSendNoRequest) {
    // Settle lets pending events run first, so a request sent while the window is being shown
    // would be caught.
    ui_test::Settle();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(notebook->CurrentPage(), 0);
    EXPECT_EQ(notebook->PageCount(), 3);
}

TEST_F(Notebook, MouseRequestReachesEventBeforeTheSwitch) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(requests, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(notebook->CurrentPage(), 2);
    // The page shown chosen again is no request.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(requests.size(), 1u);
}

// With every request refused, neither the click nor the arrow key may change the page or touch the
// field's data.
TEST_F(Notebook, RefusedRequestLeavesPageAndState) {
    refuse = true;
    auto* name = window->Get<UIW_STRING>("FLD_NAME");
    name->DataSet("kept");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(notebook->CurrentPage(), 0);
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_STREQ(name->DataGet(), "kept");
}

TEST_F(Notebook, KeyboardAndWheelGoThroughTheRequest) {
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(notebook->CurrentPage(), 1);
    QTest::keyClick(bar, Qt::Key_End);
    EXPECT_EQ(notebook->CurrentPage(), 2);
    // Ctrl+PgDn on the last page sends no request at all, which is why the list has no {3, 2}
    // entry.
    QTest::keyClick(notebook->Widget(), Qt::Key_PageDown, Qt::ControlModifier); // last: none
    EXPECT_EQ(notebook->CurrentPage(), 2);
    QTest::keyClick(notebook->Widget(), Qt::Key_Tab, Qt::ControlModifier); // round to the first
    EXPECT_EQ(notebook->CurrentPage(), 0);
    QTest::keyClick(notebook->Widget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier); // and back round to the last
    EXPECT_EQ(notebook->CurrentPage(), 2);
    QTest::keyClick(notebook->Widget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(notebook->CurrentPage(), 1);
    QPointF at = bar->tabRect(1).center();
    // One notch (120) of upward wheel over the bar moves back one page, here from 1 to 0.
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    EXPECT_EQ(notebook->CurrentPage(), 0);
    // Traced: Right 0→1, End 1→2, Ctrl+Tab wraps 2→0, Ctrl+Shift+Backtab wraps 0→2, Ctrl+PgUp 2→1,
    // wheel 1→0.
    EXPECT_EQ(requests,
              (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {0, 2}, {2, 0}, {1, 2}, {0, 1}}));
}
} // namespace
