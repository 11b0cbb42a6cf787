// Name-path lookup over the logical tree of a stored window.
#include "fixture.h"

#include <QTabWidget>

namespace {
using Lookup = UiTest;

TEST_F(Lookup, DuplicateNamesAreToldApartByTheEarlierSteps) {
    UIW_WINDOW window("LOOKUP");
    UI_WINDOW_OBJECT* page = window.Get("NOTEBOOK")->Get("PAGE_ONE");
    UI_WINDOW_OBJECT* direct = page->Get("CHK_MSN_01");
    UI_WINDOW_OBJECT* inGroup = page->Get("FIELD_4099")->Get("CHK_MSN_01");
    ASSERT_NE(direct, inGroup);
    EXPECT_EQ(direct->parent, page);
    EXPECT_STREQ(inGroup->parent->Name(), "FIELD_4099");
    // From the window the first one in stored order wins.
    EXPECT_EQ(window.Get("CHK_MSN_01"), direct);
    // Page two has its own, whose name differs in letter case only.
    UI_WINDOW_OBJECT* two = window.Get("NOTEBOOK")->Get("PAGE_TWO")->Get("CHK_MSN_01");
    EXPECT_STREQ(two->Name(), "chk_msn_01");
    EXPECT_EQ(window.Get("notebook"), window.Get("NOTEBOOK"));
}

TEST_F(Lookup, AnObjectAnswersItsOwnNameFirst) {
    UIW_WINDOW window("LOOKUP");
    UI_WINDOW_OBJECT* outer = window.Get("GRP_OPTIONS");
    EXPECT_EQ(outer->Get("GRP_OPTIONS"), outer);
    EXPECT_STREQ(outer->Get("GRP_OPTIONS")->Get("CHK_SHORTDIAL")->parent->Name(), "GRP_OPTIONS");
    EXPECT_NE(outer->Get("CHK_SHORTDIAL")->parent, outer); // found inside the inner group
    UI_WINDOW_OBJECT* group = window.Get("FIELD_4099");
    EXPECT_EQ(group->Get("FIELD_4099"), group);
    EXPECT_EQ(window.Get("LOOKUP"), &window);
}

TEST_F(Lookup, StoredOrderAndParentChainIgnoreQtInternals) {
    UIW_WINDOW window("LOOKUP");
    auto* notebook = window.Get<UIW_NOTEBOOK>("NOTEBOOK");
    notebook->ShowPage(2);
    notebook->ShowPage(1);
    notebook->ShowPage(0);
    std::vector<std::string> pages;
    for (UI_WINDOW_OBJECT* page : notebook->Children())
        pages.push_back(page->Name());
    EXPECT_EQ(pages, (std::vector<std::string>{"PAGE_ONE", "PAGE_TWO", "PAGE_THREE"}));
    // Field, page, notebook, window: scroll areas and stacked widgets are no steps.
    UI_WINDOW_OBJECT* deep = window.Get("FLD_DEEP");
    EXPECT_STREQ(deep->parent->Name(), "PAGE_THREE");
    EXPECT_EQ(deep->parent->parent, notebook);
    EXPECT_EQ(deep->parent->parent->parent, &window);
    EXPECT_EQ(deep->Window(), &window);
    EXPECT_EQ(window.Find("scroll"), nullptr);
    EXPECT_EQ(window.Find("scrollContents"), nullptr);
}

// Qt builds the controls placed directly in a container before those of the container's
// layout; the stored order is still the order of the file.
TEST_F(Lookup, StoredOrderIsTheFileOrderAroundLayouts) {
    UIW_WINDOW window("ORDER");
    UI_WINDOW_OBJECT* page = window.Get("NOTEBOOK")->Get("PAGE");
    std::vector<std::string> names;
    for (UI_WINDOW_OBJECT* child : page->Children())
        names.push_back(child->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"FIRST", "CHK_11", "CHK_12", "CHK_13", "GROUP"}));
    // The page's own box comes before the group's box of the same name.
    EXPECT_EQ(page->Get("CHK_11")->parent, page);
    EXPECT_STREQ(page->Get("GROUP")->Get("CHK_11")->parent->Name(), "GROUP");
    EXPECT_EQ(window.Get("CHK_11")->parent, page);
}

TEST_F(Lookup, MainWindowInternalsAreNotFound) {
    UIW_WINDOW window("FRONT");
    auto* status = window.Get("STATUS_BAR")->Get<UIW_STRING>("STATUS");
    EXPECT_STREQ(status->parent->Name(), "STATUS_BAR");
    EXPECT_EQ(window.Find("menubar"), nullptr);
    EXPECT_EQ(window.Find("centralwidget"), nullptr);
    EXPECT_EQ(window.Find("menuFile"), nullptr);
}

TEST_F(Lookup, BuildingDoesNotShowTheWindow) {
    UIW_WINDOW window("LOOKUP");
    EXPECT_FALSE(window.Widget()->isVisible());
    EXPECT_STREQ(window.HelpContext(), "LOOKUP");
}

using LookupDeath = UiTest;

TEST_F(LookupDeath, MissingControlStopsAtOnceNamingWindowAndPath) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UIW_WINDOW window("LOOKUP");
    EXPECT_DEATH(window.Get("NOTEBOOK")->Get("PAGE_TWO")->Get("NOPE"),
                 "LOOKUP/NOTEBOOK/PAGE_TWO.*NOPE");
    EXPECT_DEATH(window.Get<UIW_STRING>("BUILD"), "LOOKUP/BUILD");
    EXPECT_DEATH(UIW_WINDOW("NO_SUCH_WINDOW"), "NO_SUCH_WINDOW");
}
} // namespace
