// The stored window "MEMORY_SETUP" and the texts of the memory window: commands, kinds of
// control, options, help topic and messages.
#include "fixture.h"

#include <QFile>

#include <set>
#include <string>
#include <vector>

namespace {
using MemoryStoredWindowTest = DialogTest;

TEST_F(MemoryStoredWindowTest, controlsSendTheCommandsTheWindowHandles) {
    // The memory window: each box sends the command of its extension, filter or column.
    UIW_WINDOW memory("MEMORY_SETUP");
    std::set<EVENT_TYPE> memoryCodes = {10000, 10024, S_CLOSE, 10052, 10053, 10080, 10081,
                                        10090, 10099, 10100,   10101, 10111, 10121, 10131,
                                        10141, 10160, 10161,   10162, 10163, 10164, 10165,
                                        10166, 10167, 10168,   10170, 10173};
    for (int n = 0; n < 8; ++n)
        memoryCodes.insert({10082 + n, 10091 + n, 10151 + n});
    EXPECT_EQ(Commands(memory), memoryCodes);
    UI_WINDOW_OBJECT* page = memory.Get("MEMORY_NOTEBOOK")->Get("MEMORY_PAGE");
    UI_WINDOW_OBJECT* options =
        memory.Get("MEMORY_NOTEBOOK")->Get("REPORT_PAGE")->Get("GRP_OPTIONS");
    for (int n = 0; n < 8; ++n) {
        const std::string box = "CHK_EXT" + std::to_string(21 + n);
        EXPECT_EQ(
            page->Get("GRP_FUNCTION")->Get("GRP_SPEED")->Get<UIW_BUTTON>(box.c_str())->Command(),
            10082 + n);
        EXPECT_EQ(
            page->Get("GRP_FUNCTION2")->Get("GRP_AUTO")->Get<UIW_BUTTON>(box.c_str())->Command(),
            10091 + n);
        EXPECT_EQ(options->Get("GRP_EXTENSION")->Get<UIW_BUTTON>(box.c_str())->Command(),
                  10151 + n);
    }
    EXPECT_EQ(options->Get("GRP_FILTER")->Get<UIW_BUTTON>("CHK_STD")->Command(), 10166);
    EXPECT_EQ(page->Get("GRP_RING")->Get<UIW_BUTTON>("CHK_STD")->Command(), 10101);
    EXPECT_EQ(options->Get("GRP_OPTIONS")->Get<UIW_BUTTON>("CHK_SHORTDIAL")->Command(), 10160);
    // Controls that must keep a choice on a second click are radio buttons.
    for (const char* name : {"BTN_BARRING", "BTN_DIALLING"})
        EXPECT_EQ(page->Get("GRP_FUNCTION")->Get<UIW_BUTTON>(name)->Kind(), UIW_BUTTON::RADIO);
    for (const char* name : {"CHK_STD", "CHK_MELODY1", "CHK_MELODY2", "CHK_MELODY3", "CHK_REJECT"})
        EXPECT_EQ(page->Get("GRP_RING")->Get<UIW_BUTTON>(name)->Kind(), UIW_BUTTON::RADIO);
    EXPECT_EQ(options->Get("GRP_SORT")->Get<UIW_BUTTON>("BTN_DIALCODE")->Kind(), UIW_BUTTON::RADIO);
}

TEST_F(MemoryStoredWindowTest, modalWithItsHelpTopic) {
    UIW_WINDOW window("MEMORY_SETUP");
    EXPECT_TRUE(window.IsModal());
    EXPECT_STREQ(window.HelpContext(), "MEMORY_SETUP");
    QFile page(QString::fromStdString(":" + storage->Root() + "/help/MEMORY_SETUP.html"));
    EXPECT_TRUE(page.exists());
}

TEST_F(MemoryStoredWindowTest, messagesHaveTexts) {
    ZIL_LANGUAGE errors("MSGError");
    for (int n : {16, 17, 31})
        EXPECT_STRNE(errors.GetMessage(n), "") << "MSGError " << n;
    ZIL_LANGUAGE words("MSGMEMREPORT");
    ASSERT_TRUE(words.Exists());
    for (int n = 0; n <= 9; ++n)
        EXPECT_STRNE(words.GetMessage(n), "") << "MSGMEMREPORT " << n;
    // Continuation lines of the report put eight blanks where word 2 and its blank stand.
    EXPECT_EQ(std::string(words.GetMessage(2)).size(), 7u);
}
} // namespace
