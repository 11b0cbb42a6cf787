// The call-waiting window, opened from the main window: which box stands for which flag, the
// stored order of its page, the grid rule, master switches and toggle-all commands, OK and
// cancel, and the flags reaching the simulated telephone system.
#include "fixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The boxes, restated name by name: [extension index][MSN index] and [extension][caller].
const char* const MSN_BOXES[8][10] = {
    {"CHK_MSN_82", "CHK_MSN_KN_10", "CHK_MSN_KN_11", "CHK_MSN_KN_13", "CHK_MSN_KN_15",
     "CHK_MSN_KN_16", "CHK_MSN_06", "CHK_MSN_07", "CHK_MSN_08", "CHK_MSN_81"},
    {"CHK_MSN_84", "CHK_MSN_11", "CHK_MSN_12", "CHK_MSN_13", "CHK_MSN_14", "CHK_MSN_15",
     "CHK_MSN_16", "CHK_MSN_17", "CHK_MSN_18", "CHK_MSN_83"},
    {"CHK_MSN_86", "CHK_MSN_21", "CHK_MSN_22", "CHK_MSN_23", "CHK_MSN_24", "CHK_MSN_25",
     "CHK_MSN_26", "CHK_MSN_27", "CHK_MSN_28", "CHK_MSN_85"},
    {"CHK_MSN_88", "CHK_MSN_31", "CHK_MSN_32", "CHK_MSN_33", "CHK_MSN_34", "CHK_MSN_35",
     "CHK_MSN_36", "CHK_MSN_37", "CHK_MSN_38", "CHK_MSN_87"},
    {"CHK_MSN_92", "CHK_MSN_41", "CHK_MSN_42", "CHK_MSN_43", "CHK_MSN_44", "CHK_MSN_45",
     "CHK_MSN_46", "CHK_MSN_47", "CHK_MSN_48", "CHK_MSN_91"},
    {"CHK_MSN_94", "CHK_MSN_51", "CHK_MSN_52", "CHK_MSN_53", "CHK_MSN_54", "CHK_MSN_55",
     "CHK_MSN_56", "CHK_MSN_57", "CHK_MSN_58", "CHK_MSN_93"},
    {"CHK_MSN_96", "CHK_MSN_61", "CHK_MSN_62", "CHK_MSN_63", "CHK_MSN_64", "CHK_MSN_65",
     "CHK_MSN_66", "CHK_MSN_67", "CHK_MSN_68", "CHK_MSN_95"},
    {"CHK_MSN_98", "CHK_MSN_71", "CHK_MSN_72", "CHK_MSN_73", "CHK_MSN_74", "CHK_MSN_75",
     "CHK_MSN_76", "CHK_MSN_77", "CHK_MSN_78", "CHK_MSN_97"},
};
const char* const INTERNAL_BOXES[8][8] = {
    {nullptr, "CHK_MSN_02", "CHK_MSN_03", "CHK_MSN_04", "CHK_MSN_05", "CHK_MSN_06", "CHK_MSN_07",
     "CHK_MSN_08"},
    {"CHK_MSN_11", nullptr, "CHK_MSN_13", "CHK_MSN_14", "CHK_MSN_15", "CHK_MSN_16", "CHK_MSN_17",
     "CHK_MSN_18"},
    {"CHK_MSN_21", "CHK_MSN_22", nullptr, "CHK_MSN_24", "CHK_MSN_25", "CHK_MSN_26", "CHK_MSN_27",
     "CHK_MSN_28"},
    {"CHK_MSN_31", "CHK_MSN_32", "CHK_MSN_33", nullptr, "CHK_MSN_35", "CHK_MSN_36", "CHK_MSN_37",
     "CHK_MSN_38"},
    {"CHK_MSN_41", "CHK_MSN_42", "CHK_MSN_43", "CHK_MSN_44", nullptr, "CHK_MSN_46", "CHK_MSN_47",
     "CHK_MSN_48"},
    {"CHK_MSN_51", "CHK_MSN_52", "CHK_MSN_53", "CHK_MSN_54", "CHK_MSN_55", nullptr, "CHK_MSN_57",
     "CHK_MSN_58"},
    {"CHK_MSN_61", "CHK_MSN_62", "CHK_MSN_63", "CHK_MSN_64", "CHK_MSN_65", "CHK_MSN_66", nullptr,
     "CHK_MSN_68"},
    {"CHK_MSN_71", "CHK_MSN_72", "CHK_MSN_73", "CHK_MSN_74", "CHK_MSN_75", "CHK_MSN_76",
     "CHK_MSN_77", nullptr},
};
const char* const MASTER_BOXES[8] = {"ALWAYS_01", "ALWAYS_02", "ALWAYS_03", "ALWAYS_04",
                                     "ALWAYS_05", "ALWAYS_06", "ALWAYS_07", "ALWAYS_08"};

// Service codes of the configuration image.
constexpr uchar GENERAL = 0, TELEPHONE = 1, FAX = 2, MODEM = 3, DATEX = 4, ANSWERING = 5;

class ExtensionTest : public ControlTest {
protected:
    void Open() {
        Command(CMD_EXTENSION_WINDOW);
        window = dynamic_cast<ORVEX_EXTENSION*>(UI_WINDOW_OBJECT::windowManager->Front());
        ASSERT_NE(window, nullptr);
    }
    UI_WINDOW_OBJECT* Page() { return window->Get("KNOCKER_NOTEBOOK")->Get("PAGE_KNOCK"); }
    UIW_BUTTON* Master(int e) { return Page()->Get<UIW_BUTTON>(MASTER_BOXES[e]); }
    UIW_BUTTON* Msn(int e, int m) {
        return Page()->Get("FIELD_4191")->Get<UIW_BUTTON>(MSN_BOXES[e][m]);
    }
    UIW_BUTTON* Internal(int e, int o) { return Page()->Get<UIW_BUTTON>(INTERNAL_BOXES[e][o]); }
    void Click(UIW_BUTTON* box) {
        static_cast<QAbstractButton*>(box->Widget())->click();
        ui_test::Settle();
    }
    static bool Greyed(UIW_BUTTON* box) { return !box->Widget()->isEnabled(); }

    // Every flag of the selected configuration's call waiting to one value.
    static void SetAll(uchar master, uchar external, uchar internal) {
        for (uchar e = 0; e < 8; ++e) {
            master ? confData->SetAlwaysCW(e) : confData->ClearAlwaysCW(e);
            for (uchar m = 0; m < 10; ++m)
                external ? confData->SetExternalCW(e, m) : confData->ClearExternalCW(e, m);
            for (uchar o = 0; o < 8; ++o)
                internal ? confData->SetInternalCW(e, o) : confData->ClearInternalCW(e, o);
        }
    }
    // Every MSN rings at every extension, or none.
    static void RingAll(bool ring) {
        for (uchar m = 0; m < 10; ++m)
            for (uchar e = 0; e < 8; ++e)
                ring ? confData->SetMSNOrder(m, e) : confData->ClearMSNOrder(m, e);
    }

    ORVEX_EXTENSION* window = nullptr;
};

// ---- Boxes and flags -------------------------------------------------------------------------

// Each named box reads and writes exactly its own flag. Every flag gets a number; round b sets
// the flags whose number has bit b, checks the ticks, then ticks the opposite pattern and
// checks what OK stores. After all rounds, no two boxes can share a flag.
TEST_F(ExtensionTest, EveryBoxStandsForItsOwnFlag) {
    Build();
    RingAll(true);
    for (uchar e = 0; e < 8; ++e)
        confData->SetService(e, TELEPHONE);
    for (int bit = 0; bit < 7; ++bit) {
        SCOPED_TRACE("bit " + std::to_string(bit));
        auto msnBit = [&](int e, int m) { return ((e * 10 + m) >> bit & 1) == 1; };
        auto internalBit = [&](int e, int o) { return ((e * 8 + o) >> bit & 1) == 1; };
        SetAll(1, 0, 0);
        for (uchar e = 0; e < 8; ++e) {
            for (uchar m = 0; m < 10; ++m)
                if (msnBit(e, m))
                    confData->SetExternalCW(e, m);
            for (uchar o = 0; o < 8; ++o)
                if (o != e && internalBit(e, o))
                    confData->SetInternalCW(e, o);
        }
        Open();
        for (int e = 0; e < 8; ++e) {
            EXPECT_TRUE(Master(e)->IsSelected()) << MASTER_BOXES[e];
            for (int m = 0; m < 10; ++m) {
                EXPECT_EQ(Msn(e, m)->IsSelected(), msnBit(e, m)) << MSN_BOXES[e][m];
                if (Msn(e, m)->IsSelected() == msnBit(e, m))
                    Msn(e, m)->SetSelected(!msnBit(e, m));
            }
            for (int o = 0; o < 8; ++o)
                if (o != e) {
                    EXPECT_EQ(Internal(e, o)->IsSelected(), internalBit(e, o))
                        << INTERNAL_BOXES[e][o];
                    Internal(e, o)->SetSelected(!internalBit(e, o));
                }
        }
        Command(CMD_OK);
        for (uchar e = 0; e < 8; ++e) {
            for (uchar m = 0; m < 10; ++m)
                EXPECT_EQ(confData->GetExternalCW(e, m), msnBit(e, m) ? 0 : 1) << MSN_BOXES[e][m];
            for (uchar o = 0; o < 8; ++o)
                if (o != e) {
                    EXPECT_EQ(confData->GetInternalCW(e, o), internalBit(e, o) ? 0 : 1)
                        << INTERNAL_BOXES[e][o];
                }
        }
    }
}

// A master switch sends the command of its own extension: switching 23 off greys row 23 only.
TEST_F(ExtensionTest, EachMasterSwitchActsOnItsOwnExtension) {
    Build();
    RingAll(true);
    Open();
    for (int e = 0; e < 8; ++e) {
        SCOPED_TRACE(MASTER_BOXES[e]);
        Click(Master(e));
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(confData->GetAlwaysCW(static_cast<uchar>(x)), x == e ? 0 : 1);
            EXPECT_EQ(Greyed(Msn(x, 3)), x == e);
            EXPECT_EQ(Greyed(Internal(x, x == 0 ? 1 : 0)), x == e);
        }
        Click(Master(e));
    }
}

// The internal boxes lie on the page before the group of MSN boxes, which reuses their names: a
// lookup from the page finds the internal box, one through the group the MSN box.
TEST_F(ExtensionTest, PageKeepsItsInternalBoxesBeforeTheMsnGroup) {
    UIW_WINDOW setup("EXTENSION_SETUP");
    UI_WINDOW_OBJECT* page = setup.Get("KNOCKER_NOTEBOOK")->Get("PAGE_KNOCK");
    UI_WINDOW_OBJECT* group = page->Get("FIELD_4191");
    EXPECT_EQ(group->parent, page);
    const auto& children = page->Children();
    auto at = [&](UI_WINDOW_OBJECT* o) {
        return std::find(children.begin(), children.end(), o) - children.begin();
    };
    int shared = 0;
    for (int e = 0; e < 8; ++e)
        for (int o = 0; o < 8; ++o) {
            if (!INTERNAL_BOXES[e][o])
                continue;
            UI_WINDOW_OBJECT* box = page->Get(INTERNAL_BOXES[e][o]);
            EXPECT_EQ(box->parent, page) << INTERNAL_BOXES[e][o];
            EXPECT_LT(at(box), at(group)) << INTERNAL_BOXES[e][o];
            if (UI_WINDOW_OBJECT* same = group->Find(INTERNAL_BOXES[e][o])) {
                ++shared;
                EXPECT_NE(same, box);
                EXPECT_EQ(same->parent, group);
            }
        }
    EXPECT_EQ(shared, 52); // every internal name of 22 to 28, and three of 21

    // The stored order is the order of the file, whatever order Qt creates the widgets in: the
    // objects, depth first, appear in the file's sequence of widgets in the same order.
    QFile file(QString::fromStdString(":" + storage->Root() + "/windows/EXTENSION_SETUP.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<std::string> inFile;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"widget")
            inFile.push_back(
                xml.attributes().value(QLatin1String("name")).toString().toStdString());
    std::vector<std::string> walked;
    std::vector<UI_WINDOW_OBJECT*> todo{&setup};
    while (!todo.empty()) {
        UI_WINDOW_OBJECT* o = todo.back();
        todo.pop_back();
        walked.push_back(o->Name());
        todo.insert(todo.end(), o->Children().rbegin(), o->Children().rend());
    }
    EXPECT_GT(walked.size(), 8u + 56u + 80u);
    std::size_t next = 0;
    for (const std::string& name : walked) {
        while (next < inFile.size() && inFile[next] != name)
            ++next;
        ASSERT_LT(next, inFile.size()) << name << " stands out of the file's order";
        ++next;
    }
}

// ---- Fill and grid ---------------------------------------------------------------------------

// By service type: whether the master switch is offered, and what a set master flag becomes.
TEST_F(ExtensionTest, OnlySpeechExtensionsKeepCallWaiting) {
    struct Case {
        uchar service;
        bool offered;
    };
    const Case cases[] = {{GENERAL, true}, {TELEPHONE, true}, {ANSWERING, true},
                          {FAX, false},    {MODEM, false},    {DATEX, false}};
    Build();
    RingAll(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.service));
        SetAll(1, 1, 1);
        confData->SetService(2, c.service);
        Open();
        // The box shows the flag as it was, greyed when not offered; the flag is cleared at once.
        EXPECT_TRUE(Master(2)->IsSelected());
        EXPECT_EQ(Greyed(Master(2)), !c.offered);
        EXPECT_EQ(confData->GetAlwaysCW(2), c.offered ? 1 : 0);
        for (int m = 0; m < 10; ++m)
            EXPECT_EQ(Greyed(Msn(2, m)), !c.offered) << m;
        for (int o : {0, 1, 3, 7})
            EXPECT_EQ(Greyed(Internal(2, o)), !c.offered) << o;
        EXPECT_TRUE(Msn(2, 4)->IsSelected()); // ticks stay, greyed or not
        Command(CMD_OK);
        for (uchar m = 0; m < 10; ++m)
            EXPECT_EQ(confData->GetExternalCW(2, m), c.offered ? 1 : 0) << int(m);
        for (uchar o = 0; o < 8; ++o)
            if (o != 2) {
                EXPECT_EQ(confData->GetInternalCW(2, o), c.offered ? 1 : 0) << int(o);
            }
        EXPECT_EQ(confData->GetExternalCW(3, 4), 1); // the others are untouched
        confData->SetService(2, TELEPHONE);
    }
}

TEST_F(ExtensionTest, MsnBoxesAreOfferedWhereTheMsnRings) {
    Build();
    RingAll(false);
    SetAll(1, 0, 0);
    confData->SetMSNOrder(3, 4);   // MSN 3 rings at 25
    confData->SetMSNOrder(0, 4);   // the tenth too
    confData->SetExternalCW(4, 7); // a tick where MSN 7 does not ring
    Open();
    for (int m = 0; m < 10; ++m)
        EXPECT_EQ(Greyed(Msn(4, m)), m != 3 && m != 0) << m;
    for (int m = 0; m < 10; ++m)
        EXPECT_TRUE(Greyed(Msn(5, m))) << m; // nothing rings at 26: all greyed, switch on or not
    EXPECT_TRUE(Msn(4, 7)->IsSelected());
    Click(Msn(4, 3));
    Command(CMD_OK);
    EXPECT_EQ(confData->GetExternalCW(4, 7), 1); // greyed, kept as it was
    EXPECT_EQ(confData->GetExternalCW(4, 3), 1);
    EXPECT_EQ(confData->GetExternalCW(4, 0), 0);
}

// ---- Master switch and toggle-all ------------------------------------------------------------

TEST_F(ExtensionTest, MasterSwitchGreysTheRowKeepingItsTicksAndOkClearsIt) {
    Build();
    RingAll(true);
    SetAll(1, 0, 0);
    confData->SetExternalCW(1, 5);
    confData->SetInternalCW(1, 6);
    confData->SetInternalCW(1, 1); // its own position: never touched
    Open();
    Click(Master(1));
    EXPECT_FALSE(Master(1)->IsSelected());
    EXPECT_EQ(confData->GetAlwaysCW(1), 0); // at once
    EXPECT_TRUE(Greyed(Msn(1, 5)));
    EXPECT_TRUE(Greyed(Internal(1, 6)));
    EXPECT_TRUE(Msn(1, 5)->IsSelected());
    Click(Master(1));
    EXPECT_EQ(confData->GetAlwaysCW(1), 1);
    EXPECT_FALSE(Greyed(Msn(1, 5)));
    EXPECT_TRUE(Msn(1, 5)->IsSelected());
    EXPECT_TRUE(Internal(1, 6)->IsSelected());
    Click(Master(1));
    Command(CMD_OK);
    EXPECT_EQ(confData->GetExternalCW(1, 5), 0);
    EXPECT_EQ(confData->GetInternalCW(1, 6), 0);
    EXPECT_EQ(confData->GetInternalCW(1, 1), 1);
}

TEST_F(ExtensionTest, MsnToggleAllTicksRingingMsnsAndClearsAllTen) {
    Build();
    RingAll(false);
    SetAll(1, 0, 0);
    confData->ClearAlwaysCW(6);
    for (uchar e = 0; e < 8; ++e)
        confData->SetMSNOrder(2, e);
    confData->SetExternalCW(6, 9); // 27 is switched off: left alone
    Open();
    Command(CMD_CW_EXTERNAL_ALL); // none was all on: switches on
    for (uchar e = 0; e < 8; ++e)
        for (uchar m = 0; m < 10; ++m) {
            const uchar expected = e == 6 ? (m == 9) : (m == 2);
            EXPECT_EQ(confData->GetExternalCW(e, m), expected) << int(e) << " " << int(m);
            EXPECT_EQ(Msn(e, m)->IsSelected(), expected == 1);
        }
    // A greyed tick of an extension with its switch on goes with the switching off.
    Msn(0, 5)->SetSelected(true);
    Command(CMD_CW_EXTERNAL_ALL);
    for (uchar e = 0; e < 8; ++e)
        for (uchar m = 0; m < 10; ++m) {
            EXPECT_EQ(confData->GetExternalCW(e, m), e == 6 && m == 9 ? 1 : 0);
            EXPECT_EQ(Msn(e, m)->IsSelected(), e == 6 && m == 9);
        }
}

TEST_F(ExtensionTest, ToggleAllThatFindsNothingKeepsItsDirection) {
    Build();
    RingAll(true);
    SetAll(0, 0, 0);
    Open();
    Command(CMD_CW_EXTERNAL_ALL); // every switch off: nothing to do
    Command(CMD_CW_INTERNAL_ALL);
    Click(Master(3));
    Command(CMD_CW_EXTERNAL_ALL); // still "on"
    Command(CMD_CW_INTERNAL_ALL);
    for (uchar m = 0; m < 10; ++m)
        EXPECT_EQ(confData->GetExternalCW(3, m), 1);
    for (uchar o = 0; o < 8; ++o)
        EXPECT_EQ(confData->GetInternalCW(3, o), o == 3 ? 0 : 1);
    EXPECT_EQ(confData->GetExternalCW(2, 1), 0);
}

TEST_F(ExtensionTest, AllSetAtOpeningMakesTheFirstToggleSwitchOff) {
    Build();
    RingAll(true);
    SetAll(1, 1, 1);
    Open();
    Click(Msn(2, 2)); // single clicks do not change the remembered direction
    Click(Internal(2, 3));
    Command(CMD_CW_EXTERNAL_ALL);
    Command(CMD_CW_INTERNAL_ALL);
    for (uchar e = 0; e < 8; ++e) {
        for (uchar m = 0; m < 10; ++m)
            EXPECT_EQ(confData->GetExternalCW(e, m), 0);
        for (uchar o = 0; o < 8; ++o)
            EXPECT_EQ(confData->GetInternalCW(e, o), o == e ? 1 : 0); // own position untouched
    }
    Command(CMD_CW_ALWAYS_ALL); // all on at opening: switches off
    for (uchar e = 0; e < 8; ++e) {
        EXPECT_EQ(confData->GetAlwaysCW(e), 0);
        EXPECT_FALSE(Master(e)->IsSelected());
        EXPECT_TRUE(Greyed(Msn(e, 1)));
    }
    Command(CMD_CW_ALWAYS_ALL);
    for (uchar e = 0; e < 8; ++e)
        EXPECT_EQ(confData->GetAlwaysCW(e), 1);
}

TEST_F(ExtensionTest, AFaxExtensionMakesTheFirstMasterToggleSwitchOn) {
    Build();
    RingAll(true);
    SetAll(1, 0, 0);
    confData->SetService(5, FAX);
    confData->ClearAlwaysCW(1);
    Open();
    Command(CMD_CW_ALWAYS_ALL);
    for (uchar e = 0; e < 8; ++e) {
        EXPECT_EQ(confData->GetAlwaysCW(e), e == 5 ? 0 : 1) << int(e);
        EXPECT_EQ(Greyed(Master(e)), e == 5);
    }
    EXPECT_TRUE(Master(5)->IsSelected()); // greyed with the tick it opened with
    EXPECT_TRUE(Greyed(Msn(5, 0)));
    Command(CMD_CW_ALWAYS_ALL);
    for (uchar e = 0; e < 8; ++e)
        EXPECT_EQ(confData->GetAlwaysCW(e), 0);
    EXPECT_TRUE(Master(5)->IsSelected());
    EXPECT_FALSE(Master(1)->IsSelected());
}

// ---- Undo, day and night, help ---------------------------------------------------------------

TEST_F(ExtensionTest, CancelUndoesEverythingWrittenAtOnce) {
    Build();
    RingAll(true);
    SetAll(1, 1, 0);
    confData->SetService(0, DATEX);
    const ORVEX_DATA before = *confData;
    Open();
    EXPECT_EQ(std::memcmp(copyData, &before, sizeof before), 0);
    EXPECT_TRUE(window->IsModal());
    Command(CMD_HELP);
    EXPECT_EQ(ui_test::HelpTopics(), (std::vector<std::string>{"EXTENSION_SETUP"}));
    EXPECT_EQ(confData->GetAlwaysCW(0), 0); // cleared by the fill
    Click(Master(4));
    Command(CMD_CW_EXTERNAL_ALL);
    Command(CMD_CW_INTERNAL_ALL);
    CloseFront();
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(std::memcmp(confData, &before, sizeof before), 0);
}

TEST_F(ExtensionTest, NightEditsItsOwnFlagsWithTheServiceOfTheDay) {
    Build();
    SetAll(1, 0, 0);
    confData->SetService(3, MODEM); // the service exists once
    confData->SetNight();
    RingAll(true);
    SetAll(1, 0, 0);
    Open();
    EXPECT_EQ(confData->GetAlwaysCW(3), 0);
    EXPECT_TRUE(Greyed(Master(3)));
    Click(Msn(0, 1));
    Click(Internal(0, 7));
    Command(CMD_OK);
    EXPECT_EQ(confData->GetExternalCW(0, 1), 1);
    EXPECT_EQ(confData->GetInternalCW(0, 7), 1);
    confData->SetDay();
    EXPECT_EQ(confData->GetAlwaysCW(3), 1);
    EXPECT_EQ(confData->GetExternalCW(0, 1), 0);
    EXPECT_EQ(confData->GetInternalCW(0, 7), 0);
}

// ---- To the telephone system -----------------------------------------------------------------

// Extension record, restated: byte 18 bit i = internal calls from extension i, the own bit =
// call waiting on; bytes 20 and 21 (little-endian) bit i = MSN index i.
TEST_F(ExtensionTest, EditsReachTheTelephoneSystemWithAWrite) {
    Build();
    RingAll(true);
    SetAll(1, 0, 0);
    Open();
    Click(Master(7));
    Click(Msn(2, 0));
    Click(Msn(2, 9));
    Click(Internal(2, 0));
    Click(Internal(2, 5));
    Command(CMD_OK);
    Command(CMD_PBX_WRITE);
    ASSERT_EQ(sim->saves(), 1);
    pbxsim::ExtensionRecord ext23 = sim->extension(0, 2);
    EXPECT_EQ(ext23[18], 0x01 | 0x20 | 0x04);      // from 21, from 26, switched on
    EXPECT_EQ(ext23[20] | ext23[21] << 8, 0x0201); // MSN index 0 and 9
    pbxsim::ExtensionRecord ext28 = sim->extension(0, 7);
    EXPECT_EQ(ext28[18], 0); // switched off
    EXPECT_EQ(ext28[20] | ext28[21] << 8, 0);
}

} // namespace
