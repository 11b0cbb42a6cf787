// A window used with the keyboard alone: Enter, Tab order, radio choices, access keys, the first
// focus, disabled pages and F1, all with real key events.
#include "fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {
// A test window with a notebook, shown and active; it refuses page changes while
// `refusePages` is set.
struct NotebookWindowTest : UiTest {
    explicit NotebookWindowTest(const char* name) : name(name) {}
    const char* name;
    RecordingWindow* window = nullptr;
    UIW_NOTEBOOK* notebook = nullptr;
    QTabBar* bar = nullptr;
    bool refusePages = false;

    void SetUp() override {
        UiTest::SetUp();
        window = new RecordingWindow(name);
        notebook = window->Get<UIW_NOTEBOOK>("NOTEBOOK");
        bar = static_cast<QTabWidget*>(notebook->Widget())->tabBar();
        window->handler = [this](RecordingWindow*, const UI_EVENT& e) -> EVENT_TYPE {
            return e.type == S_CHANGE_PAGE && refusePages ? L_CANCEL : S_UNKNOWN;
        };
        UI_WINDOW_OBJECT::windowManager->Add(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
        window->events.clear();
    }
    // Event types the window got, without the page requests.
    std::vector<EVENT_TYPE> Got() const {
        std::vector<EVENT_TYPE> types;
        for (const UI_EVENT& e : window->events)
            types.push_back(e.type);
        return types;
    }
    // A key pressed where the focus is.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    bool Selected(const char* name) { return window->Get(name)->IsSelected(); }
};

struct Keys : NotebookWindowTest {
    Keys() : NotebookWindowTest("KEYS") {}
    QWidget* W(const char* page, const char* name) {
        return window->Get(page)->Get(name)->Widget();
    }
    QWidget* W(const char* name) { return window->Get(name)->Widget(); }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    static std::string Named(QWidget* w) {
        if (!w)
            return "(none)";
        if (qobject_cast<QTabBar*>(w))
            return "tabs";
        // The page's name tells fields of one name apart.
        std::string name = w->objectName().toStdString();
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p->objectName().startsWith(QLatin1String("PAGE_")))
                return p->objectName().toStdString() + "/" + name;
        return name;
    }
};

TEST_F(Keys, TheFocusStartsOnTheFirstFieldNotOnTheTabBar) {
    EXPECT_EQ(Named(Focus()), "PAGE_ONE/NAME");
    // A control the program disabled before showing the window is passed over.
    auto* second = new RecordingWindow("KEYS");
    second->Get("NAME")->SetSelectable(false);
    UI_WINDOW_OBJECT::windowManager->Add(second);
    ASSERT_TRUE(QTest::qWaitForWindowActive(second->Widget()));
    EXPECT_EQ(Focus(), second->Get("CODE")->Widget());
}

// A window without an OK button: Enter in every one-line field stays the field's select.
TEST_F(Keys, WithoutAnOkButtonEnterStaysTheSelect) {
    auto* setup = new RecordingWindow("SETUP");
    UI_WINDOW_OBJECT::windowManager->Add(setup);
    ASSERT_TRUE(QTest::qWaitForWindowActive(setup->Widget()));
    EXPECT_EQ(Focus(), setup->Get("FLD_NAME")->Widget());
    for (const char* field : {"FLD_SECRET", "RINGS"}) {
        setup->Get(field)->Widget()->setFocus();
        setup->events.clear();
        Key(Qt::Key_Return);
        ASSERT_EQ(setup->events.size(), 1u) << field;
        EXPECT_EQ(setup->events[0].type, L_SELECT);
        EXPECT_EQ(setup->events[0].object, setup->Get(field));
    }
}

TEST_F(Keys, TabFollowsTheScreenContainerByContainer) {
    // Stored in another order: the grid's cells, a tall group beside a column of fields. The
    // radio choice is one stop; Tab leaves the notes field.
    const std::vector<std::string> forward{
        "PAGE_ONE/NAME",  "PAGE_ONE/CODE", "PAGE_ONE/SELECTED", "PAGE_ONE/MODE_A", "PAGE_ONE/RINGS",
        "PAGE_ONE/NOTES", "BTN_OK",        "BTN_PRINT",         "BTN_HELP",        "tabs"};
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < forward.size(); ++i) {
        seen.push_back(Named(Focus()));
        Key(Qt::Key_Tab);
    }
    EXPECT_EQ(seen, forward);
    EXPECT_EQ(Named(Focus()), "PAGE_ONE/NAME"); // round again
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Named(Focus()), "tabs");
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Named(Focus()), "BTN_HELP");
    // Another page's controls follow the tab bar while that page is shown.
    notebook->ShowPage(1);
    bar->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(Named(Focus()), "PAGE_TWO/NAME");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Named(Focus()), "BTN_OK");
    // A page never shown before the order was taken is ordered by its own layout.
    notebook->ShowPage(2);
    bar->setFocus();
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_Tab);
        seen.push_back(Named(Focus()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"PAGE_THREE/THREE_A", "PAGE_THREE/THREE_B",
                                              "PAGE_THREE/OTHER", "BTN_OK"}));
    EXPECT_TRUE(window->events.empty());
}

struct EnterCase {
    const char* control;
    Qt::Key key;
    std::vector<EVENT_TYPE> got;
};

TEST_F(Keys, EnterPressesTheFocusedButtonOrOkUnlessTheFieldSelects) {
    const EnterCase cases[] = {
        {"BTN_PRINT", Qt::Key_Return, {11223}}, {"BTN_HELP", Qt::Key_Enter, {10000}},
        {"NAME", Qt::Key_Return, {10024}},      {"RINGS", Qt::Key_Enter, {10024}},
        {"CODE", Qt::Key_Return, {L_SELECT}}, // enterSelects
        {"SELECTED", Qt::Key_Enter, {10024}}, // a user function alone gives Enter no meaning
        {"MODE_B", Qt::Key_Return, {10024}},  // a radio button: OK, as in a dialog
        {"NOTES", Qt::Key_Return, {}},        // a new line
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.control);
        W(c.control)->setFocus();
        window->events.clear();
        userCalls.clear();
        Key(c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(Got(), c.got);
        if (!c.got.empty() && c.got[0] == L_SELECT) {
            EXPECT_EQ(window->events[0].object, window->Get(c.control));
        }
    }
    ASSERT_EQ(userCalls.size(), 0u); // focus left SELECTED only after its select
    EXPECT_EQ(static_cast<QPlainTextEdit*>(W("NOTES"))->toPlainText(), "\n");
    // A disabled OK button leaves Enter to the field, as in a window without one.
    window->Get("BTN_OK")->SetSelectable(false);
    W("NAME")->setFocus();
    window->events.clear();
    Key(Qt::Key_Return);
    EXPECT_EQ(Got(), std::vector<EVENT_TYPE>{L_SELECT});
}

TEST_F(Keys, ArrowsMoveWithinTheChoiceAndSelectAsAClick) {
    W("MODE_A")->setFocus();
    window->events.clear();
    Key(Qt::Key_Down);
    EXPECT_EQ(Named(Focus()), "PAGE_ONE/MODE_B");
    EXPECT_TRUE(Selected("MODE_B"));
    EXPECT_FALSE(Selected("MODE_A"));
    Key(Qt::Key_Right);
    Key(Qt::Key_Down); // round to the first
    EXPECT_TRUE(Selected("MODE_A"));
    Key(Qt::Key_Up); // round to the last
    window->Get("MODE_B")->SetSelectable(false);
    Key(Qt::Key_Left); // over the disabled one
    EXPECT_EQ(Named(Focus()), "PAGE_ONE/MODE_A");
    EXPECT_EQ(Got(), (std::vector<EVENT_TYPE>{10204, 10205, 10203, 10205, 10203}));
    for (const char* name : {"MODE_B", "MODE_C"})
        EXPECT_FALSE(Selected(name)) << name;
    // The Tab stop is the selected one, also when the program selected it.
    window->Get("MODE_A")->SetSelected(false);
    window->Get("MODE_C")->SetSelected(true);
    W("SELECTED")->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(Named(Focus()), "PAGE_ONE/MODE_C");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Named(Focus()), "PAGE_ONE/RINGS");
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Named(Focus()), "PAGE_ONE/MODE_C");
    // None selected is still a valid state: the first is the stop, and nothing is sent.
    window->Get("MODE_C")->SetSelected(false);
    W("SELECTED")->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(Named(Focus()), "PAGE_ONE/MODE_A");
    for (const char* name : {"MODE_A", "MODE_B", "MODE_C"})
        EXPECT_FALSE(Selected(name)) << name;
    EXPECT_EQ(window->events.size(), 5u);
}

TEST_F(Keys, AccessKeysClickFocusTheBuddyAndAskForThePage) {
    Key(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(Got(), std::vector<EVENT_TYPE>{11223});
    window->events.clear();
    Key(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Got(), std::vector<EVENT_TYPE>{10203});
    EXPECT_TRUE(Selected("MODE_A"));
    Key(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(Named(Focus()), "PAGE_ONE/CODE");
    Key(Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(Named(Focus()), "PAGE_ONE/NAME");
    // A page tab asks the window, which may refuse.
    window->events.clear();
    refusePages = true;
    Key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(notebook->CurrentPage(), 0);
    refusePages = false;
    Key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(notebook->CurrentPage(), 1);
    ASSERT_EQ(Got(), (std::vector<EVENT_TYPE>{S_CHANGE_PAGE, S_CHANGE_PAGE}));
    EXPECT_EQ(window->events[1].value, 1);
    EXPECT_EQ(window->events[1].object, notebook);
    // The label of a name used on two pages binds the field of its own page.
    Key(Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(Named(Focus()), "PAGE_TWO/NAME");
}

// A number out of range that the focus leaves for a push button being pressed (its access key,
// a click on it) reaches the press as the user last saw it, as it does with Enter in the field;
// once the press is over, it is corrected as leaving it otherwise corrects it at once.
TEST_F(Keys, ANumberLeftForAPressReachesItAsShown) {
    auto* rings = static_cast<QSpinBox*>(W("RINGS"));
    rings->setMinimum(3);
    rings->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    struct Case {
        const char* what;
        std::function<void()> leave;
        EVENT_TYPE pressed; // 0: no press
    };
    const Case cases[] = {
        {"Alt+O", [this] { Key(Qt::Key_O, Qt::AltModifier); }, 10024},
        {"click on OK", [this] { QTest::mouseClick(W("BTN_OK"), Qt::LeftButton); }, 10024},
        {"click on Help", [this] { QTest::mouseClick(W("BTN_HELP"), Qt::LeftButton); }, 10000},
        {"Tab", [this] { Key(Qt::Key_Tab); }, 0},
        {"click into a field", [this] { QTest::mouseClick(W("NAME"), Qt::LeftButton); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rings->setValue(5);
        rings->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(rings, "2");
        ASSERT_EQ(rings->text(), "2");
        QString seen;
        bool inRange = true;
        window->handler = [&](RecordingWindow* w, const UI_EVENT& e) -> EVENT_TYPE {
            if (e.type == c.pressed) {
                seen = rings->text();
                inRange = w->Get<UIW_INTEGER>("RINGS")->InRange();
            }
            return S_UNKNOWN;
        };
        window->events.clear();
        c.leave();
        if (c.pressed) {
            EXPECT_EQ(Got(), std::vector<EVENT_TYPE>{c.pressed});
            EXPECT_EQ(seen, "2");
            EXPECT_FALSE(inRange);
        } else {
            EXPECT_TRUE(window->events.empty());
            EXPECT_EQ(rings->text(), "3");
        }
        ui_test::Settle();
        EXPECT_NE(Focus(), rings);
        EXPECT_EQ(rings->text(), "3");
        EXPECT_EQ(rings->value(), 3);
    }
}

TEST_F(Keys, DataTextsCarryNoAccessKey) {
    auto* label = window->Get<UIW_PROMPT>("NAME_LABEL");
    label->DataSet("&Xyz");
    EXPECT_STREQ(label->DataGet(), "&Xyz");
    EXPECT_EQ(static_cast<QLabel*>(label->Widget())->text(), "&&Xyz");
    W("CODE")->setFocus();
    Key(Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(Named(Focus()), "PAGE_ONE/CODE");
    // A stored label keeps its text without the marker.
    EXPECT_STREQ(window->Get<UIW_PROMPT>("CODE_LABEL")->DataGet(), "Dial code");
}

TEST_F(Keys, DisabledPageIsSkippedByKeysMouseAndAccessKey) {
    auto* third = window->Get("PAGE_THREE");
    third->SetSelectable(false);
    EXPECT_FALSE(third->IsSelectable());
    EXPECT_FALSE(bar->isTabEnabled(2));
    Key(Qt::Key_T, Qt::AltModifier);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    bar->setFocus();
    Key(Qt::Key_End);
    EXPECT_EQ(notebook->CurrentPage(), 1); // End: the last enabled page
    Key(Qt::Key_Right);
    QTest::keyClick(W("PAGE_TWO", "NAME"), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(notebook->CurrentPage(), 1);
    ASSERT_EQ(Got(), std::vector<EVENT_TYPE>{S_CHANGE_PAGE});
    // Disabling the page shown leaves it shown and asks nothing; enabled again, it is reached.
    window->Get("PAGE_TWO")->SetSelectable(false);
    EXPECT_EQ(notebook->CurrentPage(), 1);
    EXPECT_EQ(bar->currentIndex(), 1);
    third->SetSelectable(true);
    Key(Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(notebook->CurrentPage(), 2);
    EXPECT_EQ(window->events.size(), 2u);
}

// A spin box would take Ctrl+PgDn for ten steps down.
TEST_F(Keys, PageKeysInASpinBoxChangeThePage) {
    auto* rings = static_cast<QSpinBox*>(W("RINGS"));
    rings->setValue(5);
    rings->setFocus();
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(notebook->CurrentPage(), 1);
    EXPECT_EQ(rings->value(), 5);
    EXPECT_EQ(Named(Focus()), "PAGE_TWO/NAME");
}

TEST_F(Keys, F1AsksTheFrontWindowForItsHelp) {
    UI_WINDOW_OBJECT::helpSystem = new UI_HELP_SYSTEM("ui_test.dat");
    Key(Qt::Key_F1);
    EXPECT_EQ(Got(), std::vector<EVENT_TYPE>{S_HELP});
    EXPECT_EQ(ui_test::HelpTopics(), std::vector<std::string>{"SETUP"});
    delete UI_WINDOW_OBJECT::helpSystem;
}

// Sends text as the keyboard types it, one character a key press.
void Type(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

TEST_F(Keys, CharactersTheFileCannotHoldAreRefused) {
    // "€" and "é" are in Windows-1252; "Ω" and "☎" are not.
    auto* name = window->Get<UIW_STRING>("NAME");
    auto* notes = window->Get<UIW_TEXT>("NOTES");
    auto* line = static_cast<QLineEdit*>(name->Widget());
    auto* text = static_cast<QPlainTextEdit*>(notes->Widget());
    Type(line, QStringLiteral("aΩé€☎b"));
    Type(text, QStringLiteral("aΩé€☎b"));
    EXPECT_STREQ(name->DataGet(), "a\xE9\x80"
                                  "b");
    EXPECT_STREQ(notes->DataGet(), "a\xE9\x80"
                                   "b");
    for (const QString& pasted : {QStringLiteral("xΩ"), QStringLiteral("-y")}) {
        QApplication::clipboard()->setText(pasted);
        line->paste();
        text->paste();
    }
    EXPECT_STREQ(name->DataGet(), "a\xE9\x80"
                                  "b-y");
    EXPECT_STREQ(notes->DataGet(), "a\xE9\x80"
                                   "b-y");
    // Ctrl+Tab types a tab in the notes field.
    QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_STREQ(notes->DataGet(), "a\xE9\x80"
                                   "b-y\t");
    // What the program sets is shown as it is.
    name->DataSet("\x80\xFF");
    EXPECT_STREQ(name->DataGet(), "\x80\xFF");
}
} // namespace

namespace {
// A notebook whose first page only shows a figure, an output choice laid out in two groups and
// a button row that does not begin with OK.
struct Pages : NotebookWindowTest {
    Pages() : NotebookWindowTest("PAGES") {}
    static std::string Focused() {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            return "(none)";
        if (qobject_cast<QTabBar*>(w))
            return "tabs";
        return w->objectName().toStdString();
    }
};

TEST_F(Pages, AWindowWhoseFirstPageHoldsNoInputOpensOnOk) {
    EXPECT_EQ(Focused(), "BTN_OK");
    Key(Qt::Key_Return);
    EXPECT_EQ(Got(), std::vector<EVENT_TYPE>{10024});
    // A window whose first input control comes before its buttons still opens there.
    auto* keys = new RecordingWindow("KEYS");
    UI_WINDOW_OBJECT::windowManager->Add(keys);
    ASSERT_TRUE(QTest::qWaitForWindowActive(keys->Widget()));
    EXPECT_EQ(Focused(), "NAME");
}

struct PageKeyCase {
    const char* from; // the control with the focus
    int page;         // the page shown before the key
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int shown;           // the page shown after it
    const char* focused; // the control with the focus after it
};

// The page keys work wherever the focus is; a page reached from outside the tab bar gets the
// focus on its first input control (the choice's Tab stop, a field), and a page without one
// gives it to OK.
TEST_F(Pages, PageKeysWorkFromEveryControlAndFocusTheNewPage) {
    const auto ctrl = Qt::ControlModifier;
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const PageKeyCase cases[] = {
        {"BTN_OK", 0, Qt::Key_Tab, ctrl, 1, "OUT_PRINTER"},
        {"BTN_HELP", 0, Qt::Key_PageDown, ctrl, 1, "OUT_PRINTER"},
        {"BTN_CANCEL", 0, Qt::Key_Backtab, ctrlShift, 2, "MORE"}, // round to the last
        {"BTN_OK", 2, Qt::Key_Tab, ctrl, 0, "BTN_OK"},            // round to the first
        {"BTN_CANCEL", 1, Qt::Key_PageUp, ctrl, 0, "BTN_OK"},
        {"BTN_HELP", 0, Qt::Key_PageUp, ctrl, 0, "BTN_HELP"}, // PgUp stops at the first
        {"FILE", 1, Qt::Key_PageDown, ctrl, 2, "MORE"},
        {"MORE", 2, Qt::Key_PageUp, ctrl, 1, "OUT_PRINTER"},
        {"READ", 2, Qt::Key_Tab, ctrl, 0, "BTN_OK"}, // a read-only text passes them on
        {"READ", 2, Qt::Key_PageUp, ctrl, 1, "OUT_PRINTER"},
        {"tabs", 0, Qt::Key_Tab, ctrl, 1, "tabs"}, // the tab bar keeps the focus
    };
    for (const PageKeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " on page " + std::to_string(c.page) + ", key " +
                     std::to_string(c.key));
        notebook->ShowPage(c.page);
        QWidget* from = std::string(c.from) == "tabs" ? bar : window->Get(c.from)->Widget();
        from->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(Focused(), c.from);
        window->events.clear();
        Key(c.key, c.modifiers);
        EXPECT_EQ(notebook->CurrentPage(), c.shown);
        EXPECT_EQ(Focused(), c.focused);
        if (c.shown != c.page) {
            ASSERT_EQ(Got(), std::vector<EVENT_TYPE>{S_CHANGE_PAGE});
            EXPECT_EQ(window->events[0].value, c.shown);
        } else {
            EXPECT_TRUE(window->events.empty());
        }
    }
}

TEST_F(Pages, ARefusedOrDisabledPageKeepsPageAndFocus) {
    // Refused: the page stays, and so does the focus.
    window->Get("BTN_HELP")->Widget()->setFocus();
    refusePages = true;
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(notebook->CurrentPage(), 0);
    EXPECT_EQ(Focused(), "BTN_HELP");
    EXPECT_EQ(Got(), std::vector<EVENT_TYPE>{S_CHANGE_PAGE});
    refusePages = false;
    // A disabled page is skipped by the keys from the buttons too.
    window->Get("PAGE_OUT")->SetSelectable(false);
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(notebook->CurrentPage(), 2);
    EXPECT_EQ(Focused(), "MORE");
}

TEST_F(Pages, ATabsAccessKeyFromTheButtonsFocusesThePage) {
    Key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(notebook->CurrentPage(), 1);
    EXPECT_EQ(Focused(), "OUT_PRINTER");
    Key(Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(notebook->CurrentPage(), 2);
    EXPECT_EQ(Focused(), "MORE");
    // Typing goes where the focus went.
    QTest::keyClicks(QApplication::focusWidget(), "ab");
    EXPECT_EQ(static_cast<QLineEdit*>(window->Get("MORE")->Widget())->text(), "ab");
}

// Radio buttons of one choice name are one choice across their groups: one Tab stop, the arrows
// go round all of them selecting as a click does, and a click clears the others; a radio button
// without the name beside them is a choice of its own.
TEST_F(Pages, ANamedChoiceSpansGroups) {
    window->Get("OUT_PRINTER")->SetSelected(true);
    window->Get("SOLO")->SetSelected(true);
    Key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(Focused(), "OUT_PRINTER");
    window->events.clear();
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Tab);
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"SOLO", "FILE", "BTN_HELP"}));
    window->Get("OUT_PRINTER")->Widget()->setFocus();
    seen.clear();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
        Key(key);
        std::string chosen;
        for (const char* name : {"OUT_PRINTER", "OUT_PS", "OUT_TEXT"})
            if (Selected(name))
                chosen += name;
        seen.push_back(Focused() + "=" + chosen);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"OUT_PS=OUT_PS", "OUT_TEXT=OUT_TEXT",
                                              "OUT_PRINTER=OUT_PRINTER", "OUT_TEXT=OUT_TEXT"}));
    EXPECT_EQ(Got(), (std::vector<EVENT_TYPE>{10302, 10303, 10301, 10303}));
    EXPECT_TRUE(Selected("SOLO"));
    // The Tab stop follows the selection into the other group.
    window->Get("BTN_HELP")->Widget()->setFocus();
    Key(Qt::Key_Backtab);
    Key(Qt::Key_Backtab);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Focused(), "OUT_TEXT");
    // A click on one clears the others of the name, not the radio button beside them.
    static_cast<QAbstractButton*>(window->Get("OUT_PRINTER")->Widget())->click();
    EXPECT_FALSE(Selected("OUT_TEXT"));
    EXPECT_TRUE(Selected("SOLO"));
    static_cast<QAbstractButton*>(window->Get("SOLO")->Widget())->click();
    EXPECT_TRUE(Selected("OUT_PRINTER"));
}

TEST_F(Pages, AButtonMarkedAsTheCurrentChoiceHasTheFirstFocus) {
    auto* keys = new RecordingWindow("KEYS");
    auto* print = keys->Get<UIW_BUTTON>("BTN_PRINT");
    print->SetCurrentChoice(true);
    EXPECT_TRUE(print->IsCurrentChoice());
    EXPECT_TRUE(static_cast<QPushButton*>(print->Widget())->isDefault());
    EXPECT_FALSE(keys->Get<UIW_BUTTON>("BTN_OK")->IsCurrentChoice());
    UI_WINDOW_OBJECT::windowManager->Add(keys);
    ASSERT_TRUE(QTest::qWaitForWindowActive(keys->Widget()));
    EXPECT_EQ(Focused(), "BTN_PRINT");
    keys->events.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(keys->events.size(), 1u);
    EXPECT_EQ(keys->events[0].type, 11223);
}
} // namespace
