// The stored windows with the keyboard alone: where the focus starts when a window opens, and
// the order in which Tab goes through the call-waiting window's three grids.
#include "fixture.h"

#include <QApplication>
#include <QTabBar>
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

TEST_F(FocusOrderTest, eachWindowOpensOnItsFirstControl) {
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
        {"ORVEX_MONEY", "BTN_HELP"}, // its first page only shows figures
        {"LINE_SETUP", "RADIO_1TR6"},
    };
    for (const auto& [name, first] : windows) {
        SCOPED_TRACE(name);
        Show(name);
        EXPECT_EQ(Focused(), first);
        UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
    }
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
