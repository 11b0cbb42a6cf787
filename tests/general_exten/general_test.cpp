// The general setup window, opened from the main window: door-unit type and keys, music on hold,
// the undo snapshot, and the settings reaching the simulated telephone system.
#include "fixture.h"

#include <QAbstractButton>

#include <cstring>
#include <set>
#include <string>

namespace {

using Set = std::set<int>; // extension numbers 21 to 28

constexpr uchar BELL = 0, INTERCOM = 1, ALARM = 2;
constexpr uchar MOH_NONE = 0, MOH_INTERNAL = 1, MOH_EXTERNAL = 2;

class GeneralTest : public ControlTest {
protected:
    // The main window with its start-up question answered, then the general window in front.
    void Open() {
        Build();
        Command(CMD_GENERAL_WINDOW);
        window = dynamic_cast<ORVEX_GENERAL*>(UI_WINDOW_OBJECT::windowManager->Front());
        ASSERT_NE(window, nullptr);
    }
    UI_WINDOW_OBJECT* Auxilary() { return window->Get("GENERAL_NOTEBOOK")->Get("PAGE_AUXILARY"); }
    UI_WINDOW_OBJECT* Hold() { return window->Get("GENERAL_NOTEBOOK")->Get("PAGE_HOLD"); }
    UIW_GROUP* KeyGroup(int key) {
        return Auxilary()->Get("KEYS")->Get<UIW_GROUP>(("KEY" + std::to_string(key)).c_str());
    }
    UIW_BUTTON* Key(int key, int ext) {
        return KeyGroup(key)->Get<UIW_BUTTON>(("EXT" + std::to_string(ext)).c_str());
    }
    UIW_BUTTON* Source(int ext) {
        return Hold()->Get("EXT")->Get<UIW_BUTTON>(("EXT" + std::to_string(ext)).c_str());
    }
    UIW_BUTTON* Type(const char* name) { return Auxilary()->Get("TYPE")->Get<UIW_BUTTON>(name); }
    UIW_BUTTON* Music(const char* name) { return Hold()->Get("MOH")->Get<UIW_BUTTON>(name); }

    // A user click: the control toggles, then its command reaches the window.
    void Click(UIW_BUTTON* button) {
        static_cast<QAbstractButton*>(button->Widget())->click();
        ui_test::Settle();
    }

    Set Ticked(int key) {
        Set ticked;
        for (int ext = 21; ext <= 28; ++ext)
            if (Key(key, ext)->IsSelected())
                ticked.insert(ext);
        return ticked;
    }
    Set TickedSources() {
        Set ticked;
        for (int ext = 21; ext <= 28; ++ext)
            if (Source(ext)->IsSelected())
                ticked.insert(ext);
        return ticked;
    }
    static Set Targets(int key) { // key 1 to 4 in the data
        Set targets;
        for (uchar e = 0; e < 8; ++e)
            if (confData->GetKey(static_cast<uchar>(key - 1), e) == 1)
                targets.insert(21 + e);
        return targets;
    }
    static Set Sources() {
        Set sources;
        for (uchar e = 0; e < 8; ++e)
            if (confData->GetMoh(e) == 1)
                sources.insert(21 + e);
        return sources;
    }
    static void SetTargets(int key, const Set& targets) {
        for (uchar e = 0; e < 8; ++e) {
            if (targets.count(21 + e))
                confData->SetKey(static_cast<uchar>(key - 1), e);
            else
                confData->ClearKey(static_cast<uchar>(key - 1), e);
        }
    }
    static void SetSources(const Set& sources) {
        for (uchar e = 0; e < 8; ++e) {
            if (sources.count(21 + e))
                confData->SetMoh(e);
            else
                confData->ClearMoh(e);
        }
    }

    ORVEX_GENERAL* window = nullptr;
};

// ---- Door unit -------------------------------------------------------------------------------

// What the window shows when it opens, by door-unit type and the targets of key 1.
TEST_F(GeneralTest, OpeningShowsTheTypeAndKeyOneCutToOneTargetForBellAndAlarm) {
    struct Case {
        uchar type;
        Set key1;
        const char* radio;
        Set shown;
        bool upperKeysSelectable;
    };
    const Case cases[] = {
        {INTERCOM, {21, 23}, "TFE", {21, 23}, true},
        {BELL, {25}, "BELL", {25}, false},
        {BELL, {23, 25}, "BELL", {21}, false},
        {ALARM, {22, 27, 28}, "ALARM", {21}, false},
        {ALARM, {}, "ALARM", {}, false},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio + std::string(" with ") + std::to_string(c.key1.size()));
        confData->SetTfeType(c.type);
        SetTargets(1, c.key1);
        SetTargets(3, {24, 26});
        Command(CMD_GENERAL_WINDOW);
        window = dynamic_cast<ORVEX_GENERAL*>(UI_WINDOW_OBJECT::windowManager->Front());
        ASSERT_NE(window, nullptr);
        for (const char* radio : {"TFE", "BELL", "ALARM"})
            EXPECT_EQ(Type(radio)->IsSelected(), std::strcmp(radio, c.radio) == 0) << radio;
        EXPECT_EQ(Ticked(1), c.shown);
        EXPECT_EQ(Ticked(3), (Set{24, 26})); // greyed or not, the ticks show the data
        EXPECT_TRUE(KeyGroup(1)->IsSelectable());
        EXPECT_EQ(KeyGroup(1)->IsSingleChoice(), !c.upperKeysSelectable);
        for (int key = 2; key <= 4; ++key) {
            EXPECT_EQ(KeyGroup(key)->IsSelectable(), c.upperKeysSelectable) << key;
            EXPECT_EQ(Key(key, 21)->Widget()->isEnabled(), c.upperKeysSelectable) << key;
        }
        Command(CMD_OK);
        // OK stores what the boxes show: key 1 cut down, the greyed keys as they were.
        EXPECT_EQ(Targets(1), c.shown);
        EXPECT_EQ(Targets(3), (Set{24, 26}));
    }
}

TEST_F(GeneralTest, BellAfterIntercomKeepsKeysTwoToFourAndCutsKeyOneOnOk) {
    confData->SetTfeType(INTERCOM);
    SetTargets(1, {21, 23});
    SetTargets(2, {22});
    SetTargets(4, {25, 28});
    Open();
    Click(Type("BELL"));
    EXPECT_EQ(confData->GetTfeType(), BELL);
    EXPECT_FALSE(Type("TFE")->IsSelected());
    EXPECT_EQ(Ticked(1), (Set{21}));
    for (int key = 2; key <= 4; ++key)
        EXPECT_FALSE(KeyGroup(key)->IsSelectable()) << key;
    // The boxes were written before the cut: the data keeps both targets until the next write.
    EXPECT_EQ(Targets(1), (Set{21, 23}));
    Command(CMD_OK);
    EXPECT_EQ(Targets(1), (Set{21}));
    EXPECT_EQ(Targets(2), (Set{22}));
    EXPECT_EQ(Targets(4), (Set{25, 28}));
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
}

TEST_F(GeneralTest, KeyOneTakesOneTargetUnderABellAndSeveralUnderAnIntercom) {
    confData->SetTfeType(BELL);
    SetTargets(1, {21});
    Open();
    Click(Key(1, 24));
    EXPECT_EQ(Ticked(1), (Set{24}));
    EXPECT_FALSE(Key(2, 21)->Widget()->isEnabled()); // greyed: a click does nothing
    Click(Key(2, 21));
    EXPECT_EQ(Ticked(2), Targets(2));

    Click(Type("TFE"));
    EXPECT_EQ(confData->GetTfeType(), INTERCOM);
    EXPECT_EQ(Targets(1), (Set{24})); // written at the choice
    Click(Key(1, 26));
    Click(Key(2, 21));
    EXPECT_EQ(Ticked(1), (Set{24, 26}));
    Command(CMD_OK);
    EXPECT_EQ(Targets(1), (Set{24, 26}));
    EXPECT_EQ(Targets(2), (Set{22, 23, 24, 25, 26, 27, 28})); // factory: all; 21 unticked
}

// ---- Music on hold ---------------------------------------------------------------------------

TEST_F(GeneralTest, ExternalMusicAlwaysProposesExtensionTwentyEight) {
    struct Case {
        uchar type;
        Set sources;
    };
    const Case cases[] = {
        {MOH_INTERNAL, {}},
        {MOH_NONE, {23}},
        {MOH_EXTERNAL, {23}}, // external already chosen, another source
        {MOH_EXTERNAL, {28}},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        confData->SetMohType(c.type);
        SetSources(c.sources);
        Command(CMD_GENERAL_WINDOW);
        window = dynamic_cast<ORVEX_GENERAL*>(UI_WINDOW_OBJECT::windowManager->Front());
        ASSERT_NE(window, nullptr);
        Click(Music("EXTERN"));
        EXPECT_EQ(confData->GetMohType(), MOH_EXTERNAL);
        EXPECT_EQ(TickedSources(), (Set{28}));
        EXPECT_EQ(Sources(), (Set{28})); // at once
        EXPECT_TRUE(Hold()->Get("EXT")->IsSelectable());
        CloseFront(); // cancel: the main window restores its snapshot
        EXPECT_EQ(confData->GetMohType(), c.type);
        EXPECT_EQ(Sources(), c.sources);
    }
}

TEST_F(GeneralTest, InternalOrNoneClearsTheSourcesAtOnceAndOkStoresNone) {
    confData->SetMohType(MOH_EXTERNAL);
    SetSources({24});
    Open();
    EXPECT_TRUE(Music("EXTERN")->IsSelected());
    EXPECT_EQ(TickedSources(), (Set{24}));
    // One source only: ticking another unticks the first.
    Click(Source(26));
    EXPECT_EQ(TickedSources(), (Set{26}));
    Click(Music("INTERN"));
    EXPECT_EQ(confData->GetMohType(), MOH_INTERNAL);
    EXPECT_EQ(Sources(), Set{});
    EXPECT_FALSE(Music("EXTERN")->IsSelected());
    EXPECT_FALSE(Hold()->Get("EXT")->IsSelectable());
    EXPECT_FALSE(Source(26)->Widget()->isEnabled());
    Click(Music("EXTERN"));
    EXPECT_EQ(Sources(), (Set{28}));
    Click(Music("NONE"));
    EXPECT_EQ(confData->GetMohType(), MOH_NONE);
    EXPECT_EQ(Sources(), Set{});
    Command(CMD_OK);
    EXPECT_EQ(Sources(), Set{});
}

// A source left in the data under internal music shows greyed and is not stored.
TEST_F(GeneralTest, OkWithoutExternalMusicStoresNoSource) {
    confData->SetMohType(MOH_INTERNAL);
    SetSources({23});
    Open();
    EXPECT_EQ(TickedSources(), (Set{23}));
    EXPECT_FALSE(Source(23)->Widget()->isEnabled());
    Command(CMD_OK);
    EXPECT_EQ(Sources(), Set{});
    EXPECT_EQ(confData->GetMohType(), MOH_INTERNAL);
}

// ---- Day and night, undo, help ---------------------------------------------------------------

TEST_F(GeneralTest, NightEditsItsOwnKeysButSharesTypesAndSources) {
    SetTargets(1, {21, 22});
    confData->SetNight();
    SetTargets(1, {27});
    confData->SetTfeType(INTERCOM);
    Open();
    EXPECT_EQ(Ticked(1), (Set{27}));
    Click(Key(1, 28));
    Click(Music("EXTERN"));
    Command(CMD_OK);
    EXPECT_EQ(Targets(1), (Set{27, 28}));
    confData->SetDay();
    EXPECT_EQ(Targets(1), (Set{21, 22}));
    EXPECT_EQ(confData->GetMohType(), MOH_EXTERNAL);
    EXPECT_EQ(Sources(), (Set{28}));
}

TEST_F(GeneralTest, OpeningTakesTheSnapshotAndCancelUndoesTheRadioChoices) {
    confData->SetTfeType(INTERCOM);
    Open();
    EXPECT_EQ(std::memcmp(copyData, confData, sizeof *confData), 0);
    EXPECT_TRUE(window->IsModal());
    Command(CMD_HELP);
    EXPECT_EQ(ui_test::HelpTopics(), (std::vector<std::string>{"GENERAL_SETUP"}));
    Click(Type("ALARM"));
    Click(Music("NONE"));
    EXPECT_EQ(confData->GetTfeType(), ALARM);
    CloseFront();
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(confData->GetTfeType(), INTERCOM);
    EXPECT_EQ(confData->GetMohType(), MOH_INTERNAL);
}

// ---- To the telephone system -----------------------------------------------------------------

// Base record, restated: byte 5 the bell target (21 + index, 0 for an intercom), byte 56
// internal music, byte 93 the external source (index + 1), bytes 96 to 99 the intercom keys
// (bit j = extension index j).
TEST_F(GeneralTest, EditsReachTheTelephoneSystemWithAWrite) {
    Open();
    Click(Type("TFE"));
    for (int key = 1; key <= 4; ++key)
        for (int ext = 21; ext <= 28; ++ext)
            if (Key(key, ext)->IsSelected())
                Click(Key(key, ext)); // untick all
    Click(Key(1, 22));
    Click(Key(1, 24));
    Click(Key(3, 28));
    Click(Key(4, 21));
    Click(Music("EXTERN"));
    Click(Source(26));
    Command(CMD_OK);
    Command(CMD_PBX_WRITE);
    ASSERT_EQ(sim->saves(), 1);
    pbxsim::BaseRecord day = sim->base(0);
    EXPECT_EQ(day[5], 0);
    EXPECT_EQ(day[96], 0x0A); // 22 and 24
    EXPECT_EQ(day[97], 0x00);
    EXPECT_EQ(day[98], 0x80); // 28
    EXPECT_EQ(day[99], 0x01); // 21
    EXPECT_EQ(day[56], 0);
    EXPECT_EQ(day[93], 6); // extension 26

    // A bell on extension 25 with internal music.
    Command(CMD_GENERAL_WINDOW);
    window = dynamic_cast<ORVEX_GENERAL*>(UI_WINDOW_OBJECT::windowManager->Front());
    ASSERT_NE(window, nullptr);
    Click(Type("BELL"));
    EXPECT_EQ(Ticked(1), (Set{21}));
    Click(Key(1, 25));
    Click(Music("INTERN"));
    Command(CMD_OK);
    Command(CMD_PBX_WRITE);
    ASSERT_EQ(sim->saves(), 2);
    day = sim->base(0);
    EXPECT_EQ(day[5], 25);
    EXPECT_EQ(day[56], 1);
}

} // namespace
