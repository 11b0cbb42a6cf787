// The stored windows with the keyboard alone: where the focus starts when a window opens, and
// the order in which Tab goes through the call-waiting window's three grids.
#include "fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {
using FocusOrderTest = DialogTest;

UIW_WINDOW* Show(const char* name) {
    auto* window = new UIW_WINDOW(name);
    UI_WINDOW_OBJECT::windowManager->Add(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window->Widget())) << name;
    return window;
}

std::string Focused() {
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return "(none)";
    if (qobject_cast<QTabBar*>(w))
        return "(tabs)";
    return w->objectName().toStdString();
}

// Each stored window the program shows and the control its focus starts on.
const std::pair<const char*, const char*> windows[] = {
    {"PASSWORD", "PASSWORD_TEXT"},
    {"ORVEX_CONTROL", "NAME"}, // extension 21's name, which opens its name window
    {"ABOUT_WINDOW", "buttonClose"},
    {"RESET", "buttonClose"},
    {"SERVICE_SELECTION", "BTN_SELECT_TELEPHONE"},
    {"ORVEX_PREF", "COM1"},
    {"PRINT_DIALOGUE", "PRINTER"},
    {"PARA_SETUP", "USER"},
    {"ORVEX_USER", "NAME"},
    {"ORVEX_PIN", "PIN"},
    {"ORVEX_REDIRECTION", "NUMBER"},
    {"ORVEX_SPA", "BTN_ON"},
    {"ORVEX_BAR", "BTN_UNBAR"},
    {"GENERAL_SETUP", "TFE"},
    {"EXTENSION_SETUP", "ALWAYS_01"},
    {"MEMORY_SETUP", "MEMORY_NUMBER"},
    {"ORVEX_MONEY", "BTN_OK"}, // its first page only shows figures: Enter confirms
    {"LINE_SETUP", "RADIO_1TR6"},
};

TEST_F(FocusOrderTest, eachWindowOpensOnItsFirstControl) {
    for (const auto& [name, first] : windows) {
        SCOPED_TRACE(name);
        Show(name);
        EXPECT_EQ(Focused(), first);
        UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
    }
}

// The page keys from the OK button of each window with pages: the page asked for is shown and
// the focus goes to its first input control, so that typing lands there; a page with nothing
// to type into gives the focus to OK.
TEST_F(FocusOrderTest, pageKeysFromTheButtonsFocusTheNewPage) {
    const struct {
        const char* window;
        const char* ok;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
        const char* focused;
    } cases[] = {
        {"ORVEX_MONEY", "BTN_OK", Qt::Key_Tab, Qt::ControlModifier, 1, "FLD_COST"},
        {"ORVEX_MONEY", "BTN_OK", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3,
         "CHK_EXT21"},
        {"ORVEX_MONEY", "BTN_OK", Qt::Key_I, Qt::AltModifier, 3, "CHK_EXT21"},
        {"ORVEX_PREF", "BTN_OK", Qt::Key_PageDown, Qt::ControlModifier, 1, "PASSWORD"},
        {"ORVEX_PREF", "BTN_OK", Qt::Key_T, Qt::AltModifier, 2, "NAT_CODE"},
        {"MEMORY_SETUP", "buttonOK", Qt::Key_Tab, Qt::ControlModifier, 1, "CHK_ALL"},
        {"GENERAL_SETUP", "BTN_OK", Qt::Key_Tab, Qt::ControlModifier, 1, "INTERN"},
        {"LINE_SETUP", "BTN_OK", Qt::Key_PageDown, Qt::ControlModifier, 1, "FLD_MSN0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " page " + std::to_string(c.page));
        UIW_WINDOW* window = Show(c.window);
        auto* tabs = window->Widget()->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        window->Get(c.ok)->Widget()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(tabs->currentIndex(), c.page);
        EXPECT_EQ(Focused(), c.focused);
        UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
    }
}

// Every control that takes the focus looks different while it has it, on every page of every
// window: a read-only text (the memory report) as much as a field or a button.
TEST_F(FocusOrderTest, everyControlThatTakesTheFocusShowsIt) {
    QGuiApplication::styleHints()->setCursorFlashTime(0); // a caret that does not blink
    std::vector<std::string> unmarked;
    for (const auto& [name, first] : windows) {
        UIW_WINDOW* window = Show(name);
        QWidget* root = window->Widget();
        const QList<QTabWidget*> notebooks = root->findChildren<QTabWidget*>();
        const int pages = notebooks.empty() ? 1 : notebooks.front()->count();
        for (int page = 0; page < pages; ++page) {
            if (!notebooks.empty())
                notebooks.front()->setCurrentIndex(page);
            for (QWidget* w : root->findChildren<QWidget*>()) {
                if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isVisible() ||
                    !w->isEnabled())
                    continue;
                w->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                const QImage focused = w->grab().toImage();
                root->setFocus(Qt::OtherFocusReason);
                QCoreApplication::processEvents();
                if (w->grab().toImage() == focused)
                    unmarked.push_back(std::string(name) + "/" + w->objectName().toStdString());
            }
        }
        UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
    }
    EXPECT_EQ(unmarked, std::vector<std::string>{});
}

// The master switches top to bottom, then the MSN grid and then the internal grid, each row by
// row and left to right, each followed by its "All on/off"; then the window's buttons.
TEST_F(FocusOrderTest, tabGoesThroughTheCallWaitingGridsOneAfterTheOther) {
    Show("EXTENSION_SETUP");
    std::vector<std::string> expected;
    for (int e = 21; e <= 28; ++e)
        expected.push_back("Call waiting at extension " + std::to_string(e));
    expected.push_back("BTN_ALWAYS_ALL");
    for (int e = 21; e <= 28; ++e)
        for (int m = 1; m <= 10; ++m)
            expected.push_back("Extension " + std::to_string(e) +
                               ": call waiting for external calls to MSN " + std::to_string(m));
    expected.push_back("BTN_EXTERNAL_ALL");
    for (int e = 21; e <= 28; ++e)
        for (int o = 21; o <= 28; ++o)
            if (o != e)
                expected.push_back("Extension " + std::to_string(e) +
                                   ": call waiting for internal calls from " + std::to_string(o));
    expected.push_back("BTN_INTERNAL_ALL");
    for (const char* button : {"BTN_HELP", "BTN_OK", "BTN_CANCEL", "(tabs)"})
        expected.push_back(button);

    std::vector<std::string> seen;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        // The boxes are told apart by their tool tips; their names repeat between the grids.
        seen.push_back(w->toolTip().startsWith("Extension ") || w->toolTip().startsWith("Call ")
                           ? w->toolTip().toStdString()
                           : Focused());
        QTest::keyClick(w, Qt::Key_Tab);
    }
    EXPECT_EQ(seen, expected);
}
} // namespace
