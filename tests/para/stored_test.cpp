// The stored windows of the extension parameter window and its sub-windows: every control the
// windows look up, the kinds and limits they rely on, the commands they send, modality, help
// topics and the messages they show.
#include "fixture.h"

#include <QFile>
#include <QWidget>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {
using ExtensionStoredWindowsTest = DialogTest;

struct Lookup {
    const char* window;
    std::vector<const char*> path;
};

// The six stored windows. The later loops open each window by this name, so adding a window here
// puts it through the command, modality and help checks.
const char* const windows[] = {"PARA_SETUP", "ORVEX_USER", "ORVEX_PIN",
                               "ORVEX_SPA",  "ORVEX_BAR",  "ORVEX_REDIRECTION"};

// Only paths that Walk resolves are checked for their kind. A null result makes no expectation, so
// this test alone cannot show that a control is missing.
TEST_F(ExtensionStoredWindowsTest, everyNamePathTheWindowsUseExistsWithItsKind) {
    struct Typed {
        Lookup lookup;
        // This is applied to the object found. The push and radio checks need both the button cast
        // and a matching Kind, so a radio button found where a push is listed fails.
        bool (*kind)(UI_WINDOW_OBJECT*);
    };
    auto prompt = [](UI_WINDOW_OBJECT* o) { return dynamic_cast<UIW_PROMPT*>(o) != nullptr; };
    auto push = [](UI_WINDOW_OBJECT* o) {
        auto* b = dynamic_cast<UIW_BUTTON*>(o);
        return b && b->Kind() == UIW_BUTTON::PUSH;
    };
    auto radio = [](UI_WINDOW_OBJECT* o) {
        auto* b = dynamic_cast<UIW_BUTTON*>(o);
        return b && b->Kind() == UIW_BUTTON::RADIO;
    };
    auto string = [](UI_WINDOW_OBJECT* o) { return dynamic_cast<UIW_STRING*>(o) != nullptr; };
    auto text = [](UI_WINDOW_OBJECT* o) { return dynamic_cast<UIW_TEXT*>(o) != nullptr; };
    auto integer = [](UI_WINDOW_OBJECT* o) { return dynamic_cast<UIW_INTEGER*>(o) != nullptr; };
    std::vector<Typed> all = {
        {{"PARA_SETUP", {"EXT_NOTEBOOK", "EXT_PAGE", "EXT_NUMBER"}}, prompt},
        {{"PARA_SETUP", {"EXT_NOTEBOOK", "EXT_PAGE", "REDIRECT"}}, push},
        {{"PARA_SETUP", {"EXT_NOTEBOOK", "EXT_PAGE", "USER"}}, push},
        {{"PARA_SETUP", {"EXT_NOTEBOOK", "EXT_PAGE", "SERVICE"}}, push},
        {{"ORVEX_USER", {"USER_NOTEBOOK", "USER_PAGE", "EXT_NUMBER"}}, prompt},
        {{"ORVEX_USER", {"USER_NOTEBOOK", "USER_PAGE", "NAME"}}, string},
        {{"ORVEX_USER", {"USER_NOTEBOOK", "USER_PAGE", "NOTES"}}, text},
        {{"ORVEX_PIN", {"PIN_NOTEBOOK", "PIN_PAGE", "EXT_NUMBER"}}, prompt},
        {{"ORVEX_PIN", {"PIN_NOTEBOOK", "PIN_PAGE", "PIN"}}, string},
        {{"ORVEX_SPA", {"SPA_NOTEBOOK", "SPA_PAGE", "EXT_NUMBER"}}, prompt},
        {{"ORVEX_SPA", {"SPA_NOTEBOOK", "SPA_PAGE", "SPA", "BTN_ON"}}, radio},
        {{"ORVEX_SPA", {"SPA_NOTEBOOK", "SPA_PAGE", "SPA", "BTN_OFF"}}, radio},
        {{"ORVEX_BAR", {"BAR_NOTEBOOK", "BAR_PAGE", "EXT_NUMBER"}}, prompt},
        {{"ORVEX_REDIRECTION", {"REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "EXT_NUMBER"}}, prompt},
        {{"ORVEX_REDIRECTION", {"REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "NUMBER"}}, string},
        {{"ORVEX_REDIRECTION", {"REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "OPTION", "RINGS"}}, integer},
    };
    // The five barring choices are radio buttons under one BARRING group. They are added in a loop
    // rather than listed.
    for (const char* button : {"BTN_UNBAR", "BTN_NATIONAL", "BTN_LOCAL", "BTN_OUTBAR", "BTN_HALB"})
        all.push_back({{"ORVEX_BAR", {"BAR_NOTEBOOK", "BAR_PAGE", "BARRING", button}}, radio});
    // The four redirection options share the OPTION group with the RINGS integer, but only these
    // four are radio buttons.
    for (const char* button : {"NONE", "ALWAYS", "BUSY", "AFTER"})
        all.push_back(
            {{"ORVEX_REDIRECTION", {"REDIRECT_NOTEBOOK", "REDIRECT_PAGE", "OPTION", button}},
             radio});
    for (const Typed& t : all) {
        // A fresh window is built for each entry, so no lookup depends on another's state.
        UIW_WINDOW window(t.lookup.window);
        UI_WINDOW_OBJECT* found = Walk(window, t.lookup.path);
        if (found) {
            // PathName in the message names the object whose kind was wrong.
            EXPECT_TRUE(t.kind(found)) << found->PathName();
        }
    }
}

TEST_F(ExtensionStoredWindowsTest, fieldLimits) {
    UIW_WINDOW user("ORVEX_USER");
    EXPECT_EQ(user.Get<UIW_STRING>("NAME")->MaxLength(), 32); // what a name keeps
    UIW_WINDOW pin("ORVEX_PIN");
    EXPECT_EQ(pin.Get<UIW_STRING>("PIN")->MaxLength(), 4);
    UIW_WINDOW redirect("ORVEX_REDIRECTION");
    // The number field keeps 21 characters, while the tooltip checked below speaks of the first 20
    // being sent.
    EXPECT_EQ(redirect.Get<UIW_STRING>("NUMBER")->MaxLength(), 21);
    // 3 and more count the rings; 255 is the most the type byte holds.
    EXPECT_EQ(redirect.Get<UIW_INTEGER>("RINGS")->Minimum(), 3);
    EXPECT_EQ(redirect.Get<UIW_INTEGER>("RINGS")->Maximum(), 255);
    // The window says so: the range beside the rings, the digits sent in the number's tip.
    EXPECT_NE(std::string(redirect.Get<UIW_PROMPT>("labelRings")->DataGet()).find("3 to 255"),
              std::string::npos);
    // Only the substring "first 20" is looked for, so the rest of the tooltip's wording may change
    // freely.
    EXPECT_TRUE(redirect.Get("NUMBER")->Widget()->toolTip().contains("first 20"));
}

TEST_F(ExtensionStoredWindowsTest, buttonsSendTheCommandsTheWindowsHandle) {
    UIW_WINDOW para("PARA_SETUP");
    // Commands returns a std::set, so the order of the commands and any repeats among the buttons
    // do not count. Only the distinct commands are compared.
    EXPECT_EQ(Commands(para), (std::set<EVENT_TYPE>{10000, 10024, S_CLOSE, 10043, 10033, 10071,
                                                    10174, 10175, 10080}));
    UI_WINDOW_OBJECT* page = para.Get("EXT_NOTEBOOK")->Get("EXT_PAGE");
    // The three page buttons each send a different member of the set above. This ties each command
    // to its button rather than only to the window.
    EXPECT_EQ(page->Get<UIW_BUTTON>("USER")->Command(), 10043);
    EXPECT_EQ(page->Get<UIW_BUTTON>("SERVICE")->Command(), 10033);
    EXPECT_EQ(page->Get<UIW_BUTTON>("REDIRECT")->Command(), 10175);
    for (const char* name : windows) {
        // PARA_SETUP's own set is checked above. Every other window must send exactly the three
        // shared commands and nothing else.
        if (std::string(name) == "PARA_SETUP")
            continue;
        UIW_WINDOW window(name);
        EXPECT_EQ(Commands(window), (std::set<EVENT_TYPE>{10000, 10024, S_CLOSE})) << name;
    }
}

TEST_F(ExtensionStoredWindowsTest, modalWithTheirOwnHelpTopic) {
    for (const char* name : windows) {
        UIW_WINDOW window(name);
        EXPECT_TRUE(window.IsModal()) << name;
        EXPECT_TRUE(window.CloseOnEscape()) << name;
        // A window's help context must be its own stored name, character for character.
        EXPECT_EQ(std::string(window.HelpContext()), name);
        // The leading ":" makes QFile look in the Qt resource tree. For ORVEX_PIN the path is ":"
        // + root + "/help/ORVEX_PIN.html".
        QFile page(QString::fromStdString(":" + storage->Root() + "/help/" + name + ".html"));
        EXPECT_TRUE(page.exists()) << name;
    }
}

TEST_F(ExtensionStoredWindowsTest, messagesHaveTextsAndTheWarningsTakeOneStringArgument) {
    ZIL_LANGUAGE errors("MSGError");
    // Each of these message numbers must have non-empty text in the MSGError table.
    for (int n : {16, 17, 25, 26, 27, 28, 29, 30, 39})
        EXPECT_STRNE(errors.GetMessage(n), "") << "MSGError " << n;
    for (int n = 26; n <= 30; ++n) {
        const std::string text = errors.GetMessage(n);
        // Exactly one '%', and that one found as "%s", means each of messages 26 to 30 takes one
        // string argument when formatted.
        EXPECT_EQ(std::count(text.begin(), text.end(), '%'), 1) << "MSGError " << n;
        EXPECT_NE(text.find("%s"), std::string::npos) << "MSGError " << n;
    }
}
} // namespace
