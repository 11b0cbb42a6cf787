// Walks every stored window that the start-up windows, the main window and its dialogs load,
// and every name path the program looks up in them, so that a missing or misnamed control,
// picture, message or help topic fails here and not in front of a user.
#include "fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {
using StoredWindowsTest = DialogTest;

struct Lookup {
    const char* window;
    std::vector<const char*> path;
};

// Every path the line setup window looks up, below its notebook; names kept alive here.
std::vector<Lookup> LineSetupLookups() {
    // Static, so that the `c_str()` pointers stored in each returned `Lookup` stay valid after
    // this function returns. The `empty()` check fills it only on the first call, and the vector
    // is never changed afterwards, so those pointers are never moved. Each row r adds 1 + 1 + 8 +
    // 5 = 15 names, so 10 rows plus 8 operator boxes give 158 names.
    static std::vector<std::string> names;
    if (names.empty()) {
        // Row and column digits are joined without a separator. For example, r = 3 and c = 5 give
        // "CHK_MSN_35" and "CHK_SND_35".
        for (int r = 0; r < 10; ++r) {
            names.push_back("FLD_MSN" + std::to_string(r));
            names.push_back("BTN_ALL" + std::to_string(r));
            for (int c = 1; c <= 8; ++c)
                names.push_back("CHK_MSN_" + std::to_string(r) + std::to_string(c));
            for (int c = 0; c < 5; ++c)
                names.push_back("CHK_SND_" + std::to_string(r) + std::to_string(c));
        }
        for (int n = 1; n <= 8; ++n)
            names.push_back("CHK_OPER_" + std::to_string(n));
    }
    // Every path built here begins with "LINE_NOTEBOOK" and belongs to the "LINE_SETUP" window.
    std::vector<Lookup> all;
    // `path` is taken by value, so inserting the notebook name changes only this copy.
    auto add = [&](std::vector<const char*> path) {
        path.insert(path.begin(), "LINE_NOTEBOOK");
        all.push_back({"LINE_SETUP", path});
    };
    add({"PAGE_PROTOCOL", "GRP_PROTOCOL", "RADIO_1TR6"});
    add({"PAGE_PROTOCOL", "GRP_PROTOCOL", "RADIO_EDSS1"});
    add({"PAGE_PROTOCOL", "GRP_TYPE", "RADIO_PTMP"});
    add({"PAGE_PROTOCOL", "GRP_TYPE", "RADIO_PTP"});
    add({"PAGE_MSN", "MSN_GROUP"});
    add({"PAGE_MSN", "MSN_GROUP", "GRP_RING"});
    add({"PAGE_MSN", "MSN_GROUP", "GRP_NUMBER"});
    add({"PAGE_MSN", "MSN_GROUP", "FIELD_4194"});
    add({"PAGE_EAZ", "EAZ_GROUP"});
    add({"PAGE_EAZ", "EAZ_GROUP", "FIELD_4099"});
    add({"PAGE_EAZ", "EAZ_GROUP", "FIELD_4096"});
    add({"PAGE_DDI", "GRP_DDIBASE", "FLD_DDINUMBER"});
    add({"PAGE_DDI", "GRP_OPERATOR"});
    // Four paths come from this: each block with "GRP_SOUND" and each block with its own name.
    // "SOUND_PAGE", "FIELD_4268", "FIELD_4268" is the block looked up within itself, which the
    // uniqueness check in the line setup test skips.
    for (const char* block : {"FIELD_4268", "FIELD_4099"})
        for (const char* group : {"GRP_SOUND", block})
            add({"SOUND_PAGE", block, group});
    add({"SOUND_PAGE", "FIELD_4268", "FIELD_4269"});
    add({"SOUND_PAGE", "FIELD_4099", "FIELD_4100"});
    // Each generated name is routed by its prefix. "BTN_ALL" and "CHK_MSN_" names go under both
    // the MSN and the EAZ pages, and "CHK_SND_" names go under both sound blocks. That gives 10 +
    // 180 + 100 + 8 = 298 paths from the 158 names.
    for (const std::string& name : names) {
        // `n` points into the static vector, so it outlives the `Lookup` that stores it.
        const char* n = name.c_str();
        if (name.starts_with("FLD_MSN"))
            add({"PAGE_MSN", "MSN_GROUP", "GRP_NUMBER", n});
        if (name.starts_with("BTN_ALL") || name.starts_with("CHK_MSN_")) {
            add({"PAGE_MSN", "MSN_GROUP", "GRP_RING", n});
            add({"PAGE_EAZ", "EAZ_GROUP", "FIELD_4096", n});
        }
        if (name.starts_with("CHK_SND_")) {
            add({"SOUND_PAGE", "FIELD_4268", "GRP_SOUND", n});
            add({"SOUND_PAGE", "FIELD_4099", "GRP_SOUND", n});
        }
        if (name.starts_with("CHK_OPER_"))
            add({"PAGE_DDI", "GRP_OPERATOR", n});
    }
    return all;
}

// Builds the full list of window names and name paths that the everything-exists test walks. The
// line setup paths are appended from `LineSetupLookups`, so both tests share one definition of
// them.
std::vector<Lookup> Lookups() {
    // Entries with an empty path only make the window get built by name; no name is looked up in
    // it.
    std::vector<Lookup> all = {
        {"ORVEX_CONTROL", {"STATUS_BAR", "STATUS"}},
        {"ORVEX_CONTROL", {"STATUS_BAR", "FLD_MODE"}},
        {"DUMMY", {"MOH"}},
        {"PASSWORD", {"PASSWORD_TEXT"}},
        {"ABOUT_WINDOW", {"BUILD"}},
        {"COMMS_STATUS", {"FIELD_4"}},
        {"LOGON", {}},
        {"RESET", {}},
        {"SERIAL_STATUS", {}},
        {"ORVEX_PREF", {"PREF_NOTEBOOK", "PASSWORD_PAGE", "PASSWORD"}},
        {"ORVEX_PREF", {"PREF_NOTEBOOK", "PASSWORD_PAGE", "NEW_PASSWORD"}},
        {"ORVEX_PREF", {"PREF_NOTEBOOK", "FIELD_4098", "NAT_CODE"}},
    };
    for (const char* port : {"COM1", "COM2", "COM3", "COM4"})
        all.push_back({"ORVEX_PREF", {"PREF_NOTEBOOK", "COMMS_PAGE", "PORT", port}});
    // The eight extension groups are reused below for the general setup window's key and hold
    // paths.
    static const char* groups[] = {"EXT21", "EXT22", "EXT23", "EXT24",
                                   "EXT25", "EXT26", "EXT27", "EXT28"};
    for (const char* group : groups) {
        all.push_back({"ORVEX_CONTROL", {group, "NAME"}});
        all.push_back({"ORVEX_CONTROL", {group, "SERVICE"}});
    }
    for (const char* button : {"BTN_SELECT_TELEPHONE", "BTN_SELECT_FAX", "BTN_SELECT_GENERAL",
                               "BTN_SELECT_MODEM", "BTN_SELECT_DATEX", "BTN_SELECT_ANSWER"})
        all.push_back({"SERVICE_SELECTION", {button}});
    // The charges window.
    static const char* moneyGroups[] = {"GRP_EXT21", "GRP_EXT22", "GRP_EXT23", "GRP_EXT24",
                                        "GRP_EXT25", "GRP_EXT26", "GRP_EXT27", "GRP_EXT28"};
    static const char* moneyChecks[] = {"CHK_EXT21", "CHK_EXT22", "CHK_EXT23", "CHK_EXT24",
                                        "CHK_EXT25", "CHK_EXT26", "CHK_EXT27", "CHK_EXT28"};
    // `e` indexes `moneyGroups` and `moneyChecks` in step, so both arrays must keep eight entries
    // in the same order. Each extension adds 4 + 2 + 1 = 7 paths, 56 in all.
    for (int e = 0; e < 8; ++e) {
        for (const char* field : {"FLD_NAME", "FLD_UNIT", "FLD_COST", "P_CURRENCY"})
            all.push_back(
                {"ORVEX_MONEY", {"FINANCE_NOTEBOOK", "INFORMATION_PAGE", moneyGroups[e], field}});
        for (const char* page : {"SETUP_PAGE", "ERASE_PAGE"})
            all.push_back({"ORVEX_MONEY", {"FINANCE_NOTEBOOK", page, moneyChecks[e]}});
        all.push_back(
            {"ORVEX_MONEY", {"FINANCE_NOTEBOOK", "PRINT_PAGE", "GRP_PRINT", moneyChecks[e]}});
    }
    for (const char* field : {"FLD_UNIT", "FLD_COST", "P_CURRENCY"})
        all.push_back(
            {"ORVEX_MONEY", {"FINANCE_NOTEBOOK", "INFORMATION_PAGE", "GRP_TOTAL", field}});
    all.push_back({"ORVEX_MONEY", {"FINANCE_NOTEBOOK", "SETUP_PAGE", "FLD_COST"}});
    all.push_back({"ORVEX_MONEY", {"FINANCE_NOTEBOOK", "SETUP_PAGE", "FLD_CURRENCY"}});
    all.push_back({"ORVEX_MONEY", {"FINANCE_NOTEBOOK", "PRINT_PAGE", "GRP_PRINT", "FLD_TOTAL"}});
    // The general setup window; the call-waiting window's boxes are walked name by name with
    // the window itself.
    for (const char* radio : {"TFE", "BELL", "ALARM"})
        all.push_back({"GENERAL_SETUP", {"GENERAL_NOTEBOOK", "PAGE_AUXILARY", "TYPE", radio}});
    for (const char* radio : {"INTERN", "EXTERN", "NONE"})
        all.push_back({"GENERAL_SETUP", {"GENERAL_NOTEBOOK", "PAGE_HOLD", "MOH", radio}});
    static const char* keys[] = {"KEY1", "KEY2", "KEY3", "KEY4"};
    // 4 keys × 8 groups plus 8 hold paths adds 40 general setup paths. On the auxiliary page the
    // key comes before the group.
    for (const char* group : groups) {
        for (const char* key : keys)
            all.push_back(
                {"GENERAL_SETUP", {"GENERAL_NOTEBOOK", "PAGE_AUXILARY", "KEYS", key, group}});
        all.push_back({"GENERAL_SETUP", {"GENERAL_NOTEBOOK", "PAGE_HOLD", "EXT", group}});
    }
    all.push_back({"EXTENSION_SETUP", {"KNOCKER_NOTEBOOK", "PAGE_KNOCK", "FIELD_4191"}});
    for (const Lookup& lookup : LineSetupLookups())
        all.push_back(lookup);
    // The speed-dial memory window: three "CHK_EXT21" told apart by their groups, and the
    // column boxes inside an inner group named like its outer one.
    const std::vector<const char*> memoryPage = {"MEMORY_NOTEBOOK", "MEMORY_PAGE"};
    const std::vector<const char*> options = {"MEMORY_NOTEBOOK", "REPORT_PAGE", "GRP_OPTIONS"};
    // `base` is a copy, so `memoryPage` and `options` stay unchanged between calls.
    auto memory = [&](std::vector<const char*> base, std::vector<const char*> rest) {
        base.insert(base.end(), rest.begin(), rest.end());
        all.push_back({"MEMORY_SETUP", base});
    };
    for (const char* field : {"MEMORY_NUMBER", "MEMORY_DIGITS", "MEMORY_NAME"})
        memory(memoryPage, {"GRP_MEMORY", field});
    memory(memoryPage, {"GRP_FUNCTION", "BTN_BARRING"});
    memory(memoryPage, {"GRP_FUNCTION", "BTN_DIALLING"});
    for (const char* box : {"CHK_STD", "CHK_MELODY1", "CHK_MELODY2", "CHK_MELODY3", "CHK_REJECT"})
        memory(memoryPage, {"GRP_RING", box});
    static const char* exts[] = {"CHK_EXT21", "CHK_EXT22", "CHK_EXT23", "CHK_EXT24",
                                 "CHK_EXT25", "CHK_EXT26", "CHK_EXT27", "CHK_EXT28"};
    // 24 paths: each of the eight box names under three different parents.
    for (const char* box : exts) {
        memory(memoryPage, {"GRP_FUNCTION", "GRP_SPEED", box});
        memory(memoryPage, {"GRP_FUNCTION2", "GRP_AUTO", box});
        memory(options, {"GRP_EXTENSION", box});
    }
    memory(options, {"GRP_EXTENSION", "CHK_ALL"});
    for (const char* box : {"CHK_SHORTDIAL", "CHK_NUMBER", "CHK_NAME"})
        memory(options, {"GRP_OPTIONS", box});
    for (const char* box :
         {"CHK_BARRED", "CHK_SPEED", "CHK_AUTO", "CHK_STD", "CHK_MELODY", "CHK_REJECT"})
        memory(options, {"GRP_FILTER", box});
    memory(options, {"GRP_SORT", "BTN_DIALCODE"});
    all.push_back({"MEMORY_SETUP", {"MEMORY_NOTEBOOK", "REPORT_PAGE", "FLD_REPORT"}});
    return all;
}

// A fresh window is built for each lookup, so no lookup sees another's state. The test makes no
// assertion of its own, so any failure comes from building the window or from `Walk`.
TEST_F(StoredWindowsTest, everyWindowAndNamePathTheProgramUsesExists) {
    for (const Lookup& lookup : Lookups()) {
        UIW_WINDOW window(lookup.window);
        Walk(window, lookup.path);
    }
}

// Checks the widget class of controls that the program casts to a specific type. A path that
// exists but holds another kind of control would pass the walk test and fail here.
TEST_F(StoredWindowsTest, controlsHaveTheKindsThePartsUseThemAs) {
    UIW_WINDOW control("ORVEX_CONTROL");
    EXPECT_NE(dynamic_cast<UIW_STRING*>(Walk(control, {"STATUS_BAR", "STATUS"})), nullptr);
    EXPECT_NE(dynamic_cast<UIW_STRING*>(Walk(control, {"STATUS_BAR", "FLD_MODE"})), nullptr);
    UIW_WINDOW about("ABOUT_WINDOW");
    UI_WINDOW_OBJECT* build = Walk(about, {"BUILD"});
    EXPECT_NE(dynamic_cast<UIW_PROMPT*>(build), nullptr);
    // Compares against the window object itself, so a "BUILD" nested inside any group fails.
    EXPECT_EQ(build->parent, &about); // a direct child of the window
    // The charges window's setup fields lie directly on their page, so that their user
    // function finds the window as the third ancestor; the boxes are check boxes.
    UIW_WINDOW money("ORVEX_MONEY");
    for (const char* name : {"FLD_COST", "FLD_CURRENCY"}) {
        auto* setup =
            dynamic_cast<UIW_STRING*>(Walk(money, {"FINANCE_NOTEBOOK", "SETUP_PAGE", name}));
        ASSERT_NE(setup, nullptr) << name;
        EXPECT_STREQ(setup->UserFunctionName(), "UpdateFields");
        EXPECT_EQ(setup->parent->parent->parent, &money) << name;
    }
    // "FLD_TOTAL" on the print page is expected to be a check box even though its name starts with
    // "FLD_".
    for (const std::vector<const char*>& path :
         std::vector<std::vector<const char*>>{{"FINANCE_NOTEBOOK", "SETUP_PAGE", "CHK_EXT21"},
                                               {"FINANCE_NOTEBOOK", "ERASE_PAGE", "CHK_EXT28"},
                                               {"FINANCE_NOTEBOOK", "PRINT_PAGE", "FLD_TOTAL"}}) {
        auto* box = dynamic_cast<UIW_BUTTON*>(Walk(money, path));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Kind(), UIW_BUTTON::CHECK);
    }
    EXPECT_NE(dynamic_cast<UIW_PROMPT*>(
                  Walk(money, {"FINANCE_NOTEBOOK", "INFORMATION_PAGE", "GRP_TOTAL", "P_CURRENCY"})),
              nullptr);

    UIW_WINDOW gate("PASSWORD");
    auto* field = dynamic_cast<UIW_STRING*>(Walk(gate, {"PASSWORD_TEXT"}));
    ASSERT_NE(field, nullptr);
    // The password field must name its validation function and hide typed characters.
    EXPECT_STREQ(field->UserFunctionName(), "ValidatePassword");
    EXPECT_EQ(static_cast<QLineEdit*>(field->Widget())->echoMode(), QLineEdit::Password);
}

TEST_F(StoredWindowsTest, iconSourcesHavePicturesAndTexts) {
    UIW_WINDOW services("SERVICE_SELECTION");
    UIW_WINDOW dummy("DUMMY");
    const std::pair<UIW_WINDOW*, const char*> sources[] = {
        {&services, "BTN_SELECT_TELEPHONE"},
        {&services, "BTN_SELECT_FAX"},
        {&services, "BTN_SELECT_GENERAL"},
        {&services, "BTN_SELECT_MODEM"},
        {&services, "BTN_SELECT_DATEX"},
        {&services, "BTN_SELECT_ANSWER"},
        {&dummy, "MOH"},
    };
    // Collects the texts in a set; equal texts collapse, which the size check below catches.
    std::set<std::string> texts;
    for (const auto& [window, name] : sources) {
        SCOPED_TRACE(name);
        auto* button = dynamic_cast<UIW_BUTTON*>(Walk(*window, {name}));
        ASSERT_NE(button, nullptr);
        EXPECT_NE(button->BitmapGet(), nullptr);
        // The picture itself is there, not only a name of it.
        QIcon icon = static_cast<QAbstractButton*>(button->Widget())->icon();
        // Asks for a 48 × 48 pixmap. A null result means the icon holds no usable image even
        // though `BitmapGet` returned a non-null value.
        EXPECT_FALSE(icon.pixmap(QSize(48, 48)).isNull());
        std::string text = button->DataGet();
        EXPECT_FALSE(text.empty());
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 7u); // every picture has a text of its own
}

TEST_F(StoredWindowsTest, buttonsAndMenusSendTheCommandsTheWindowsHandle) {
    // Set equality below means an extra command or a missing one both fail.
    const std::set<EVENT_TYPE> service = {10027, 10028, 10029, 10030, 10031, 10032, 10000, S_CLOSE};
    UIW_WINDOW services("SERVICE_SELECTION");
    EXPECT_EQ(Commands(services), service);
    const char* buttons[] = {"BTN_SELECT_TELEPHONE", "BTN_SELECT_FAX",   "BTN_SELECT_GENERAL",
                             "BTN_SELECT_MODEM",     "BTN_SELECT_DATEX", "BTN_SELECT_ANSWER"};
    // The i-th button sends 10027 + i, matching the first six codes in `service`. For example,
    // "BTN_SELECT_GENERAL" (i = 2) sends 10029.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(services.Get<UIW_BUTTON>(buttons[i])->Command(), 10027 + i) << buttons[i];

    UIW_WINDOW gate("PASSWORD");
    // Only membership is checked for the password window; its other commands are not pinned.
    EXPECT_TRUE(Commands(gate).count(11224));

    UIW_WINDOW money("ORVEX_MONEY");
    EXPECT_EQ(Commands(money),
              (std::set<EVENT_TYPE>{10000, 10024, 10015, 10016, 10215, 10216, 10217, S_CLOSE}));

    UIW_WINDOW general("GENERAL_SETUP");
    EXPECT_EQ(Commands(general), (std::set<EVENT_TYPE>{10000, 10024, S_CLOSE, 10177, 10178, 10179,
                                                       11000, 11001, 11002}));
    UIW_WINDOW knock("EXTENSION_SETUP");
    std::set<EVENT_TYPE> cw = {10000, 10024, S_CLOSE, 10200, 10201, 10202};
    // `master` runs from "ALWAYS_01" to "ALWAYS_08". For example, n = 7 gives "ALWAYS_08" with
    // command 10214, and each code also joins the expected set.
    for (int n = 0; n < 8; ++n) {
        cw.insert(10207 + n);
        const std::string master = "ALWAYS_0" + std::to_string(n + 1);
        EXPECT_EQ(knock.Get<UIW_BUTTON>(master.c_str())->Command(), 10207 + n);
    }
    EXPECT_EQ(Commands(knock), cw);

    // The main window: every command whose window exists, the panel's service, name and
    // settings buttons (and their menu items), exit.
    UIW_WINDOW control("ORVEX_CONTROL");
    std::set<EVENT_TYPE> expected = {10000,  10001, 10002, 11212, 11213, 10011, 10012, 10004,
                                     10005,  11211, 11210, 10013, 10019, 10010, 10023, 10003,
                                     L_EXIT, 10018, 10007, 10008, 10009, 10020, 11223};
    // Three blocks of eight codes, one per extension, for the panel's service, name and settings
    // buttons.
    for (int n = 0; n < 8; ++n) {
        expected.insert(10033 + n);
        expected.insert(10043 + n);
        expected.insert(10061 + n);
    }
    EXPECT_EQ(Commands(control), expected);
    static const char* groups[] = {"EXT21", "EXT22", "EXT23", "EXT24",
                                   "EXT25", "EXT26", "EXT27", "EXT28"};
    // Group n maps to 10033 + n, 10043 + n and 10061 + n. For example, "EXT23" (n = 2) expects
    // 10035, 10045 and 10063.
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(control.Get(groups[n])->Get<UIW_BUTTON>("SERVICE")->Command(), 10033 + n);
        EXPECT_EQ(control.Get(groups[n])->Get<UIW_BUTTON>("NAME")->Command(), 10043 + n);
        EXPECT_EQ(control.Get(groups[n])->Get<UIW_BUTTON>("SETTINGS")->Command(), 10061 + n);
    }
}

// The line setup window: the kinds of its controls, that equal names on different pages are
// different controls, and the commands of its buttons.
TEST_F(StoredWindowsTest, lineSetupControlsAndCommands) {
    UIW_WINDOW line("LINE_SETUP");
    // Holds object identities, to prove that equal names on different pages resolve to different
    // controls.
    std::set<UI_WINDOW_OBJECT*> seen;
    for (const Lookup& lookup : LineSetupLookups()) {
        UI_WINDOW_OBJECT* o = Walk(line, lookup.path);
        ASSERT_NE(o, nullptr);
        // The last name's prefix decides the expected kind, and anything unmatched must be a
        // group. For example, "FIELD_4194" and "MSN_GROUP" fall through to the group check.
        const std::string last = lookup.path.back();
        if (last.starts_with("FLD_"))
            EXPECT_NE(dynamic_cast<UIW_STRING*>(o), nullptr) << last;
        else if (last.starts_with("RADIO_"))
            EXPECT_EQ(dynamic_cast<UIW_BUTTON*>(o)->Kind(), UIW_BUTTON::RADIO) << last;
        else if (last.starts_with("CHK_"))
            EXPECT_EQ(dynamic_cast<UIW_BUTTON*>(o)->Kind(), UIW_BUTTON::CHECK) << last;
        else if (last.starts_with("BTN_"))
            EXPECT_EQ(dynamic_cast<UIW_BUTTON*>(o)->Kind(), UIW_BUTTON::PUSH) << last;
        else
            EXPECT_NE(dynamic_cast<UIW_GROUP*>(o), nullptr) << last;
        // A block looked up within itself is the block; every other path is its own control.
        if (lookup.path.size() == 4 && last == lookup.path[2])
            continue;
        // `insert(...).second` is false when the object was already reached by another path.
        EXPECT_TRUE(seen.insert(o).second) << last;
    }
    auto* notebook = dynamic_cast<UIW_NOTEBOOK*>(Walk(line, {"LINE_NOTEBOOK"}));
    ASSERT_NE(notebook, nullptr);
    // Page order matters: the loop below compares the children by position with `pages`.
    ASSERT_EQ(notebook->PageCount(), 5);
    const char* pages[] = {"PAGE_PROTOCOL", "PAGE_MSN", "PAGE_EAZ", "PAGE_DDI", "SOUND_PAGE"};
    for (int k = 0; k < 5; ++k)
        EXPECT_STREQ(notebook->Children()[static_cast<std::size_t>(k)]->Name(), pages[k]);
    // Paths here omit the notebook, which is prepended below. Radio buttons are given by their own
    // name just under the notebook, while the "BTN_ALL" buttons are told apart by their page.
    const std::pair<std::vector<const char*>, EVENT_TYPE> commands[] = {
        {{"RADIO_EDSS1"}, 10203},
        {{"RADIO_1TR6"}, 10204},
        {{"RADIO_PTP"}, 10205},
        {{"RADIO_PTMP"}, 10206},
        {{"PAGE_MSN", "BTN_ALL0"}, 10180},
        {{"PAGE_MSN", "BTN_ALL9"}, 10189},
        {{"PAGE_EAZ", "BTN_ALL0"}, 10190},
        {{"PAGE_EAZ", "BTN_ALL9"}, 10199},
    };
    for (const auto& [path, code] : commands) {
        std::vector<const char*> full = {"LINE_NOTEBOOK"};
        full.insert(full.end(), path.begin(), path.end());
        auto* button = dynamic_cast<UIW_BUTTON*>(Walk(line, full));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Command(), code) << path.back();
    }
    // 7 fixed codes plus 10 MSN and 10 EAZ row buttons give 27 expected commands.
    std::set<EVENT_TYPE> expected = {10000, 10024, S_CLOSE, 10203, 10204, 10205, 10206};
    for (int r = 0; r < 10; ++r) {
        expected.insert(10180 + r);
        expected.insert(10190 + r);
    }
    EXPECT_EQ(Commands(line), expected);
    // The number fields take 20 characters and no input mask.
    for (const char* field : {"FLD_MSN0", "FLD_MSN9", "FLD_DDINUMBER"}) {
        // Looked up by name alone from the window, without the notebook path.
        auto* f = dynamic_cast<UIW_STRING*>(Walk(line, {field}));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->MaxLength(), 20);
        // An empty input mask means no mask is set on the line edit.
        EXPECT_TRUE(static_cast<QLineEdit*>(f->Widget())->inputMask().isEmpty());
    }
}

// The listed dialogs must be modal. The main window must end the program when its frame closes and
// must ignore Esc. The logon window must be neither modal nor closable by Esc.
TEST_F(StoredWindowsTest, windowOptions) {
    for (const char* name : {"SERVICE_SELECTION", "ABOUT_WINDOW", "RESET", "ORVEX_MONEY",
                             "GENERAL_SETUP", "EXTENSION_SETUP", "LINE_SETUP"}) {
        UIW_WINDOW window(name);
        EXPECT_TRUE(window.IsModal()) << name;
    }
    UIW_WINDOW control("ORVEX_CONTROL");
    EXPECT_TRUE(control.ExitOnFrameClose());
    EXPECT_FALSE(control.CloseOnEscape());
    UIW_WINDOW logon("LOGON");
    EXPECT_FALSE(logon.IsModal());
    EXPECT_FALSE(logon.CloseOnEscape());
}

TEST_F(StoredWindowsTest, windowsWithHelpHaveTheirTopic) {
    for (const char* name : {"ORVEX_CONTROL", "SERVICE_SELECTION", "ORVEX_MONEY", "ORVEX_PREF",
                             "GENERAL_SETUP", "EXTENSION_SETUP", "LINE_SETUP"}) {
        UIW_WINDOW window(name);
        // The help context must equal the window's own name. That name also picks the page at
        // ":<root>/help/<name>.html" in the resources.
        EXPECT_EQ(std::string(window.HelpContext()), name);
        QFile page(QString::fromStdString(":" + storage->Root() + "/help/" + name + ".html"));
        EXPECT_TRUE(page.exists()) << name;
    }
}

// The help viewer is titled "Help: " and the page's title: each page names what it helps with,
// and no two pages name the same.
TEST_F(StoredWindowsTest, everyHelpPageHasATitleOfItsOwn) {
    QDir help(QString::fromStdString(":" + storage->Root() + "/help"));
    const QStringList pages = help.entryList({"*.html"}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    std::set<QString> titles;
    for (const QString& name : pages) {
        QFile page(help.filePath(name));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString html = QString::fromUtf8(page.readAll());
        // Both tags are found by their first occurrence; a missing tag or an end before the start
        // fails the assertion.
        const qsizetype start = html.indexOf("<title>"), end = html.indexOf("</title>");
        ASSERT_TRUE(start >= 0 && end > start) << name.toStdString();
        // Skips the 7 characters of "<title>", and `simplified` collapses the whitespace and line
        // breaks inside the title.
        const QString title = html.mid(start + 7, end - start - 7).simplified();
        EXPECT_FALSE(title.isEmpty()) << name.toStdString();
        // `chopped(5)` drops ".html", so for "LINE_SETUP.html" the title must not be just
        // "LINE_SETUP".
        EXPECT_NE(title, name.chopped(5)) << "a topic name is no title: " << name.toStdString();
        // `insert(...).second` is false when an earlier page already had this title.
        EXPECT_TRUE(titles.insert(title).second) << title.toStdString();
    }
}

TEST_F(StoredWindowsTest, messagesTheseWindowsShowHaveTexts) {
    ZIL_LANGUAGE errors("MSGError");
    ASSERT_TRUE(errors.Exists());
    // Only the listed message numbers are checked, and each must be non-empty.
    for (int n : {0, 1, 2, 3, 4, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23, 24, 32, 33, 34, 35, 36, 37})
        EXPECT_STRNE(errors.GetMessage(n), "") << "MSGError " << n;
    ZIL_LANGUAGE control("MSGControl");
    ASSERT_TRUE(control.Exists());
    EXPECT_STRNE(control.GetMessage(0), "");
    EXPECT_STRNE(control.GetMessage(1), "");
    // The two control messages must also differ from each other, not only exist.
    EXPECT_STRNE(control.GetMessage(0), control.GetMessage(1));
    // These titles come from a separate storage file, opened read-only; a storage error stops the
    // test before the lookup.
    ZIL_STORAGE_READ_ONLY direct("p_direct.znc");
    ASSERT_FALSE(direct.storageError);
    ZIL_LANGUAGE titles("MSG_TABLE", &direct);
    EXPECT_STRNE(titles.GetMessage(1), "");
    EXPECT_STRNE(titles.GetMessage(2), "");
}

// A load refuses only a file shorter than its kind; a longer one gives its first bytes. The
// message and the main window's help page say so, and promise no size check beyond that.
TEST_F(StoredWindowsTest, loadTextsSayOnlyShorterFilesAreRefused) {
    // Message 35 must mention "shorter" and must not use the word "size".
    const std::string message = ZIL_LANGUAGE("MSGError").GetMessage(35);
    EXPECT_NE(message.find("shorter"), std::string::npos) << message;
    EXPECT_EQ(message.find("size"), std::string::npos) << message;

    QFile page(QString::fromStdString(":" + storage->Root() + "/help/ORVEX_CONTROL.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // `simplified` joins words split across HTML lines, so the phrases match regardless of line
    // wrapping.
    const QString help = QString::fromUtf8(page.readAll()).simplified();
    EXPECT_TRUE(help.contains("shorter")) << help.toStdString();
    EXPECT_TRUE(help.contains("longer")) << help.toStdString();
    EXPECT_FALSE(help.contains("size of its kind")) << help.toStdString();
}
TEST_F(StoredWindowsTest, thePrintDialogueHasItsControlsCommandsTopicAndMessages) {
    UIW_WINDOW print("PRINT_DIALOGUE");
    EXPECT_TRUE(print.IsModal());
    EXPECT_EQ(std::string(print.HelpContext()), "PRINT_DIALOGUE");
    EXPECT_TRUE(QFile(QString::fromStdString(":" + storage->Root() + "/help/PRINT_DIALOGUE.html"))
                    .exists());
    EXPECT_EQ(Commands(print), (std::set<EVENT_TYPE>{11216, 11217, 11218, 11220, 10000, S_CLOSE}));

    // The three output buttons below are searched step by step from this group, not from the
    // window.
    UI_WINDOW_OBJECT* outputs = Walk(print, {"PRINT_NOTEBOOK", "PRINT_PAGE", "GRP_OUTPUT"});
    ASSERT_NE(outputs, nullptr);
    const std::pair<std::vector<const char*>, EVENT_TYPE> buttons[] = {
        {{"GRP_PRINTER", "PRINTER"}, 11216},
        {{"GRP_FILE", "POSTSCRIPT"}, 11217},
        {{"GRP_FILE", "TEXT"}, 11218},
    };
    // Each step searches inside the previous result. A missing step leaves `nullptr` and all later
    // steps stay null, so the assertion fires instead of a call on null.
    for (const auto& [path, code] : buttons) {
        UI_WINDOW_OBJECT* object = outputs;
        for (const char* step : path)
            object = object ? object->Find(step) : nullptr;
        auto* button = dynamic_cast<UIW_BUTTON*>(object);
        // `path[1]` is the button's own name in these two-step paths.
        ASSERT_NE(button, nullptr) << path[1];
        EXPECT_EQ(button->Kind(), UIW_BUTTON::RADIO) << path[1];
        EXPECT_EQ(button->Command(), code) << path[1];
    }
    auto* name = dynamic_cast<UIW_STRING*>(outputs->Find("GRP_FILE")->Find("FILE_NAME"));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->UserFunctionName(), "ValidatePrintFileName");
    // The header must be a multi-line text control, not a string field.
    EXPECT_NE(dynamic_cast<UIW_TEXT*>(
                  Walk(print, {"PRINT_NOTEBOOK", "PRINT_PAGE", "GRP_HEADER", "HEADER"})),
              nullptr);

    ZIL_LANGUAGE errors("MSGError");
    // Only these three message numbers are checked for the print dialogue.
    for (int n : {0, 34, 38})
        EXPECT_STRNE(errors.GetMessage(n), "") << "MSGError " << n;
}
} // namespace
