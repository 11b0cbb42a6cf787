// The memory window opened from the main window's menu: what the user edits in it reaches the
// simulated telephone system with the write of memories; a close without OK undoes it.
#include "fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QTest>
#include <QWidget>

#include <cstring>

namespace {

void Click(UI_WINDOW_OBJECT* button) {
    ASSERT_NE(button, nullptr);
    static_cast<QAbstractButton*>(button->Widget())->click();
    ui_test::Settle();
}

class MemoryPbxTest : public ControlTest {
protected:
    // Opens the window through the main window's menu item, as the user does.
    ORVEX_MEMORY* OpenFromMenu() {
        QAction* item = nullptr;
        for (QAction* action : control->Widget()->findChildren<QAction*>())
            if (action->property("command").toInt() == 10020)
                item = action;
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        item->trigger();
        ui_test::Settle();
        return dynamic_cast<ORVEX_MEMORY*>(UI_WINDOW_OBJECT::windowManager->Front());
    }
    static UI_WINDOW_OBJECT* OnPage(ORVEX_MEMORY* w, const char* group) {
        return w->Get("MEMORY_NOTEBOOK")->Get("MEMORY_PAGE")->Get(group);
    }
    static void Type(ORVEX_MEMORY* w, const char* field, const char* text) {
        OnPage(w, "GRP_MEMORY")->Get<UIW_STRING>(field)->DataSet(text);
    }
};

TEST_F(MemoryPbxTest, editedMemoriesReachTheTelephoneSystem) {
    Build();
    ORVEX_MEMORY* window = OpenFromMenu();
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 4; ++i)
        Click(window->Get("buttonNext"));
    // Memory 305: a number to dial, not for 22, automatic call of 23, melody 2.
    Type(window, "MEMORY_DIGITS", "0301234*#");
    Type(window, "MEMORY_NAME", "Pizza");
    Click(OnPage(window, "GRP_FUNCTION")->Get("GRP_SPEED")->Get("CHK_EXT22"));
    Click(OnPage(window, "GRP_FUNCTION2")->Get("GRP_AUTO")->Get("CHK_EXT23"));
    Click(OnPage(window, "GRP_RING")->Get("CHK_MELODY2"));
    Click(window->Get("buttonNext"));
    // Memory 306: a barred number that rejects.
    Type(window, "MEMORY_DIGITS", "0190");
    Click(OnPage(window, "GRP_FUNCTION")->Get("BTN_BARRING"));
    Click(OnPage(window, "GRP_RING")->Get("CHK_REJECT"));
    Click(window->Get("buttonOK"));
    ASSERT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);

    Command(CMD_PBX_WRITE_MEMORIES);
    EXPECT_EQ(Boxes().size(), 1u); // only the start-up question
    EXPECT_EQ(sim->mode(), 0);     // the day configuration
    // Wire codes restated: digits 0 to 9, 10 for *, 11 for #; attribute bit j is extension
    // 21 + j; 0xFF marks a barred number.
    pbxsim::Memory pizza = sim->memory(5);
    ASSERT_EQ(pizza.count, 9);
    const std::uint8_t digits[] = {0, 3, 0, 1, 2, 3, 4, 10, 11};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pizza.digit[i], digits[i]) << i;
    EXPECT_EQ(pizza.attr[0].mayDial, 0xFD);
    EXPECT_EQ(pizza.attr[0].autoCall, 0x04);
    EXPECT_EQ(pizza.attr[0].ring, 2);
    EXPECT_EQ(pizza.attr[0].barred, 0x00);
    pbxsim::Memory barred = sim->memory(6);
    ASSERT_EQ(barred.count, 4);
    EXPECT_EQ(barred.digit[3], 0);
    EXPECT_EQ(barred.attr[0].barred, 0xFF);
    EXPECT_EQ(barred.attr[0].ring, 3);
    EXPECT_EQ(barred.attr[0].mayDial, 0xFF);
    EXPECT_EQ(sim->memory(7).count, 0);
    EXPECT_GE(sim->saves(), 1);
}

TEST_F(MemoryPbxTest, closingWithoutOkUndoesEveryChange) {
    Build();
    const ORVEX_DATA before = *confData;
    ORVEX_MEMORY* window = OpenFromMenu();
    ASSERT_NE(window, nullptr);
    Type(window, "MEMORY_DIGITS", "0301");
    Click(OnPage(window, "GRP_FUNCTION2")->Get("GRP_AUTO")->Get("CHK_EXT21"));
    Click(window->Get("buttonNext"));
    ASSERT_EQ(confData->GetMemoryLength(1), 4);
    Click(window->Get("buttonCancel"));
    ASSERT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(std::memcmp(&before, confData, sizeof before), 0);
}

} // namespace
