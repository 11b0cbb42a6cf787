// The conversation's status window: shown by its creator, or by itself with the EEPROM text.
#include "link_support.h"

namespace {

using StatusWindow = RawLine;

TEST_F(StatusWindow, TheCreatorShowsANormalConversation) {
    // RawLine built one with wait indicator 0: loaded, not on the screen.
    EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(comms.get()));
    EXPECT_STREQ(comms->Name(), "COMMS_STATUS");
    // It has no commands of its own; everything goes to the base class.
    EXPECT_EQ(comms->Event(UI_EVENT(CMD_UPDATE)), S_UNKNOWN);
}

TEST_F(StatusWindow, TheEepromWaitShowsItselfWithItsText) {
    ORVEX_COMMS wait(serial.get(), 1);
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), &wait);
    ZIL_LANGUAGE table("MSGCONTROL");
    EXPECT_STREQ(wait.Get<UIW_PROMPT>("FIELD_4")->DataGet(), table.GetMessage(60));
    EXPECT_STRNE(table.GetMessage(60), "");
    UI_WINDOW_OBJECT::windowManager->Subtract(&wait);
    EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(&wait));
}

} // namespace
