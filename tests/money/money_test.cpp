// The charges window as the main window opens it: what it shows, the unit-price entry, the
// toggle-alls, OK and cancel, the counter reset against the simulated telephone system with
// its retry rule, and the charge report.
#include "fixture.h"

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

using ui_test::MESSAGE_BOX;
using Counters = std::array<std::uint16_t, 8>;

// A click of the user on a check box (it toggles, then sends its command, if any).
void Click(UI_WINDOW_OBJECT* button) {
    ASSERT_NE(button, nullptr);
    static_cast<QAbstractButton*>(button->Widget())->click();
}

class MoneyTest : public ControlTest {
protected:
    // Opens the charges window from the main window and answers it.
    ORVEX_MONEY* Open() {
        Command(CMD_CHARGES_WINDOW);
        auto* money = dynamic_cast<ORVEX_MONEY*>(UI_WINDOW_OBJECT::windowManager->Front());
        EXPECT_NE(money, nullptr);
        return money;
    }
    UI_WINDOW_OBJECT* Page(const char* page) { return Money()->Get("FINANCE_NOTEBOOK")->Get(page); }
    ORVEX_MONEY* Money() {
        return dynamic_cast<ORVEX_MONEY*>(UI_WINDOW_OBJECT::windowManager->Front());
    }
    // A text of the information page: group "GRP_EXT21".."GRP_EXT28" or "GRP_TOTAL".
    std::string Shown(const std::string& group, const char* control) {
        UI_WINDOW_OBJECT* o = Page("INFORMATION_PAGE")->Get(group.c_str())->Get(control);
        if (auto* field = dynamic_cast<UIW_STRING*>(o))
            return field->DataGet();
        return dynamic_cast<UIW_PROMPT*>(o)->DataGet();
    }
    static std::string Group(int e) { return "GRP_EXT" + std::to_string(21 + e); }
    static std::string Check(int e) { return "CHK_EXT" + std::to_string(21 + e); }
    UIW_STRING* SetupField(const char* name) { return Page("SETUP_PAGE")->Get<UIW_STRING>(name); }
    UIW_BUTTON* Box(const char* page, int e) {
        UI_WINDOW_OBJECT* p = Page(page);
        if (std::strcmp(page, "PRINT_PAGE") == 0)
            p = p->Get("GRP_PRINT");
        return p->Get<UIW_BUTTON>(e < 8 ? Check(e).c_str() : "FLD_TOTAL");
    }
    // The user leaves a setup field after typing `text` into it.
    void Leave(const char* field, const char* text) {
        UIW_STRING* f = SetupField(field);
        f->DataSet(text);
        UI_EVENT event(S_NON_CURRENT);
        event.object = f;
        EXPECT_EQ(UpdateFields(f, event, S_NON_CURRENT), S_NON_CURRENT);
    }
    // Puts the focus into the price field as the user does, by the access keys of the Setup page
    // and of the field's label (which selects the field's text, so typing replaces it).
    QLineEdit* FocusPrice(ORVEX_MONEY* money) {
        if (!money)
            return nullptr;
        QWidget* top = money->Widget();
        QApplication::setActiveWindow(top);
        if (!QTest::qWaitForWindowActive(top))
            return nullptr;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        auto* price = static_cast<QLineEdit*>(SetupField("FLD_COST")->Widget());
        if (QApplication::focusWidget() != price || price->selectedText() != price->text())
            return nullptr;
        return price;
    }
    // Closes every window, the main window too, so that the next case builds its own.
    void CloseAll() {
        UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
        delete directory;
        directory = nullptr;
    }
    // On a fresh telephone system with counters 100 to 800 and the given faults: every counter
    // is reset from a new main window, the failed pass retried without a word, and no message,
    // the telephone system and the window all say 0.
    void ResetEveryCounterWithout(const std::function<void(pbxsim::Simulator&)>& faults) {
        sim = std::make_unique<pbxsim::Simulator>();
        ::setenv("PBXDESK_COM1", sim->path().c_str(), 1);
        sim->setCounters({100, 200, 300, 400, 500, 600, 700, 800});
        faults(*sim);
        Build();
        ui_test::Reset();
        ui_test::AnswerMessageBoxes({MSG_ANSWER_CANCEL});
        Open();
        Command(CMD_ERASE_ALL);
        Command(CMD_CHARGES_RESET);

        EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
        EXPECT_EQ(Boxes().size(), 0u);
        EXPECT_EQ(sim->counters(), Counters{});
        for (uchar e = 0; e < 8; ++e)
            EXPECT_EQ(confData->GetBillingUnits(e), 0) << int(e);

        CloseAll();
    }
    int Requests(std::uint8_t code) {
        int n = 0;
        for (const auto& r : sim->requests())
            n += !r.empty() && r[0] == code ? 1 : 0;
        return n;
    }
};

// ---- What the window shows ------------------------------------------------------------------

TEST_F(MoneyTest, ShowsUnitsCostsAndTotals) {
    Build();
    confData->SetName(0, "Anna");
    confData->SetBillingUnits(0, 40000);
    confData->SetBillingUnits(1, 150);
    confData->SetMeterPulsing(2);
    ORVEX_MONEY* money = Open();
    ASSERT_NE(money, nullptr);
    EXPECT_STREQ(money->Name(), "ORVEX_MONEY");
    // The snapshot is taken as the window opens.
    EXPECT_EQ(copyData->GetBillingUnits(0), 40000);
    EXPECT_STREQ(copyData->GetName(0), "Anna");

    EXPECT_EQ(Shown(Group(0), "FLD_NAME"), "Anna");
    EXPECT_EQ(Shown(Group(0), "FLD_UNIT"), "40000");
    EXPECT_EQ(Shown(Group(0), "FLD_COST"), "4800.00");
    EXPECT_EQ(Shown(Group(1), "FLD_COST"), "18.00"); // 150 units at the factory price of 0.12
    EXPECT_EQ(Shown(Group(7), "FLD_UNIT"), "0");
    EXPECT_EQ(Shown(Group(7), "FLD_COST"), "0.00");
    EXPECT_EQ(Shown(Group(3), "P_CURRENCY"), "DM");
    EXPECT_EQ(Shown("GRP_TOTAL", "FLD_UNIT"), "40150");
    EXPECT_EQ(Shown("GRP_TOTAL", "FLD_COST"), "4818.00");
    EXPECT_EQ(Shown("GRP_TOTAL", "P_CURRENCY"), "DM");
    EXPECT_STREQ(SetupField("FLD_COST")->DataGet(), "0.12");
    EXPECT_STREQ(SetupField("FLD_CURRENCY")->DataGet(), "DM");

    // Meter pulsing of the selected configuration; reset and print boxes all clear.
    for (int e = 0; e < 8; ++e) {
        EXPECT_EQ(Box("SETUP_PAGE", e)->IsSelected(), e == 2) << e;
        EXPECT_FALSE(Box("ERASE_PAGE", e)->IsSelected()) << e;
        EXPECT_FALSE(Box("PRINT_PAGE", e)->IsSelected()) << e;
    }
    EXPECT_FALSE(Box("PRINT_PAGE", 8)->IsSelected());
}

// Costs are money: every digit and two decimals, from the exact product in hundredths, in the
// cost fields, the total and the charge report (whose columns keep their width).
TEST_F(MoneyTest, CostsAreShownAndPrintedWithTheirCents) {
    const std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        std::uint32_t price; // hundredths
        std::uint16_t units; // of 21, or of all eight
        bool allEight;
        const char* cost; // of 21
        const char* total;
        const char* totalUnits;
    };
    const Case cases[] = {
        {23, 65535, false, "15073.05", "15073.05", "65535"},
        {23, 100, false, "23.00", "23.00", "100"},
        {12, 150, false, "18.00", "18.00", "150"},
        {12, 0, false, "0.00", "0.00", "0"},
        {1, 1, false, "0.01", "0.01", "1"},
        {12, 65535, true, "7864.20", "62913.60", "524280"},
        {8061000, 65535, false, "5282776350.00", "5282776350.00", "65535"},
        // The widest: the largest price times the largest counter, and eight of them.
        {largest, 65535, true, "2814706816778.25", "22517654534226.00", "524280"},
    };
    // A cost line of the report: label and cost right-aligned in 20 columns each.
    const auto line = [](const char* label, const std::string& text) {
        return std::string(20 - std::strlen(label), ' ') + label + ' ' +
               std::string(20 - text.size(), ' ') + text + " \r\n";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        Build();
        confData->SetBillingCost(c.price);
        for (uchar e = 0; e < 8; ++e)
            confData->SetBillingUnits(e, e == 0 || c.allEight ? c.units : 0);
        ORVEX_MONEY* money = Open();
        ASSERT_NE(money, nullptr);
        EXPECT_EQ(Shown(Group(0), "FLD_COST"), c.cost);
        EXPECT_EQ(Shown(Group(1), "FLD_COST"), c.allEight ? c.cost : "0.00");
        EXPECT_EQ(Shown("GRP_TOTAL", "FLD_COST"), c.total);
        // The whole amount fits its field (the field's frame and inner margins aside).
        for (const char* group : {"GRP_EXT21", "GRP_TOTAL"}) {
            auto* field = static_cast<QLineEdit*>(
                Page("INFORMATION_PAGE")->Get(group)->Get("FLD_COST")->Widget());
            const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()) + 2 * (frame + 2),
                      field->width())
                << group;
        }

        Click(Box("PRINT_PAGE", 0));
        Click(Box("PRINT_PAGE", 8));
        Command(CMD_CHARGES_PRINT);
        const std::string report = *money->Report();
        EXPECT_NE(report.find(line("Einheiten:", std::to_string(c.units)) + line("DM:", c.cost) +
                              std::string(22, ' ') + "\r\n" + "             Gesamt: \r\n"),
                  std::string::npos)
            << report;
        EXPECT_NE(
            report.find("-------  \r\n" + line("Einheiten:", c.totalUnits) + line("DM:", c.total)),
            std::string::npos)
            << report;
        CloseAll();
    }
}

// ---- Unit price and currency ----------------------------------------------------------------

// The price read from the field's text, exactly, with "," or "." as the decimal point.
TEST_F(MoneyTest, PriceTextBecomesHundredths) {
    const std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"12,5", 1250},
        {"12.5", 1250},
        {"0,01", 1},
        {",5", 50},
        {"5,", 500},
        {"0.12", 12},
        {"0.125", 13}, // the nearest hundredth, half up
        {"0,1249", 12},
        {"1.15", 115},
        {"0,995", 100},
        {"1,234.5", 123}, // read up to the second decimal point
        {"", 0},
        {",", 0},
        {"abc", 0},
        {"-1", 0},
        {"3 DM", 300},
        {"200000.01", 20000001}, // exact beyond what single precision holds
        {"42949670.4", 4294967040u},
        {"42949672.95", largest},
        {"42949672.949", largest},
        // beyond the largest price: none
        {"42949672.955", std::nullopt},
        {"42949672.96", std::nullopt},
        {"99999999999999999999", std::nullopt},
        // only the first 21 characters count
        {"000000000000000000001", 100},
        {"0000000000000000000001", 0},
    };
    for (const auto& [text, hundredths] : cases)
        EXPECT_EQ(ORVEX_MONEY::PriceFromText(text), hundredths) << '"' << text << '"';
}

// The user opens the Setup page and the price field by their access keys, types over the price
// and leaves the field by Tab or presses Enter (OK). The field refuses what is not part of an
// amount, a second decimal point and a third decimal as they are typed.
TEST_F(MoneyTest, PriceTypedWithTheKeyboardIsStoredAsShown) {
    struct Case {
        const char* typed;
        const char* shown; // what the field holds after typing
        std::uint32_t price;
        const char* cost; // of 3 units
    };
    const Case cases[] = {
        {"12,5", "12,5", 1250, "37.50"},
        {"12.5", "12.5", 1250, "37.50"},
        {"0,01", "0,01", 1, "0.03"},
        {",5", ",5", 50, "1.50"},
        {"7,", "7,", 700, "21.00"},
        {"1,234.5", "1,23", 123, "3.69"},
        {"1.2.3", "1.23", 123, "3.69"},
        {"0,125", "0,12", 12, "0.36"},
        {"12a,5b", "12,5", 1250, "37.50"},
        {"-3 DM", "3", 300, "9.00"},
        {"1e3", "13", 1300, "39.00"},
        {"", "", 0, "0.00"},
        {"12345678", "12345678", 1234567800, "37037034.00"},
        {"123456789", "12345678", 1234567800, "37037034.00"},
        {"9999999,99", "9999999,99", 999999999, "29999999.97"},
        {"42949672,95", "42949672,95", 4294967295u, "128849018.85"},
    };
    for (const Case& c : cases) {
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(std::string(c.typed) + (ok ? ", Enter" : ", Tab"));
            Build();
            confData->SetBillingCost(12);
            confData->SetBillingUnits(0, 3);
            ORVEX_MONEY* money = Open();
            ASSERT_NE(money, nullptr);
            QLineEdit* price = FocusPrice(money);
            ASSERT_NE(price, nullptr);
            QTest::keyClick(price, Qt::Key_Backspace); // the old price, selected
            QTest::keyClicks(price, c.typed);
            EXPECT_EQ(price->text().toStdString(), c.shown);
            QTest::keyClick(price, ok ? Qt::Key_Return : Qt::Key_Tab);
            ui_test::Settle();
            EXPECT_EQ(confData->GetBillingCost(), c.price);
            if (ok) {
                EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control); // closed, kept
            } else {
                EXPECT_EQ(Money(), money);
                EXPECT_EQ(Shown(Group(0), "FLD_COST"), c.cost);
                EXPECT_EQ(Shown("GRP_TOTAL", "FLD_COST"), c.cost);
            }
            CloseAll();
        }
    }
}

// A pasted amount is taken whole or not at all.
TEST_F(MoneyTest, PastedPriceIsTakenOnlyAsAnAmount) {
    Build();
    confData->SetBillingUnits(0, 2);
    confData->SetBillingCost(12);
    QLineEdit* price = FocusPrice(Open());
    ASSERT_NE(price, nullptr);
    for (const char* refused : {"1.234,50", "12,50 DM", "1e3"}) {
        price->selectAll();
        QApplication::clipboard()->setText(QString::fromLatin1(refused));
        QTest::keyClick(price, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(price->text().toStdString(), "0.12") << refused;
    }
    price->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("12,50"));
    QTest::keyClick(price, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(price->text().toStdString(), "12,50");
    QTest::keyClick(price, Qt::Key_Tab);
    ui_test::Settle();
    EXPECT_EQ(confData->GetBillingCost(), 1250u);
    EXPECT_EQ(Shown(Group(0), "FLD_COST"), "25.00");
}

// The field's form (at most eight digits, one decimal point, two decimals) holds after every
// edit: a deletion or a cut that would join the digits around the point is refused as typing
// would be. A stored price of eight digits can be edited like any other.
TEST_F(MoneyTest, PriceKeepsItsFormWhenEditedEveryWay) {
    Build();
    QLineEdit* price = FocusPrice(Open());
    ASSERT_NE(price, nullptr);
    Boxes().clear();
    QTest::keyClicks(price, "1234567.89");
    ASSERT_EQ(price->text().toStdString(), "1234567.89");
    QTest::keyClick(price, Qt::Key_Left);
    QTest::keyClick(price, Qt::Key_Left);
    QTest::keyClick(price, Qt::Key_Backspace); // the point
    EXPECT_EQ(price->text().toStdString(), "1234567.89");
    QTest::keyClick(price, Qt::Key_Left);
    QTest::keyClick(price, Qt::Key_Delete); // the point, from the other side
    EXPECT_EQ(price->text().toStdString(), "1234567.89");
    QTest::keyClick(price, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(price, Qt::Key_X, Qt::ControlModifier); // the point, cut
    EXPECT_EQ(price->text().toStdString(), "1234567.89");
    QTest::keyClick(price, Qt::Key_Home);
    QTest::keyClicks(price, "12"); // a ninth digit before the point
    EXPECT_EQ(price->text().toStdString(), "11234567.89");
    // What keeps the form is taken: a decimal deleted, the point with the decimals after it.
    QTest::keyClick(price, Qt::Key_End);
    QTest::keyClick(price, Qt::Key_Backspace);
    EXPECT_EQ(price->text().toStdString(), "11234567.8");
    QTest::keyClick(price, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(price, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(price, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(price->text().toStdString(), "11234567");
    QTest::keyClick(price, Qt::Key_Return);
    ui_test::Settle();
    EXPECT_EQ(confData->GetBillingCost(), 1123456700u);
    EXPECT_TRUE(Boxes().empty());
    CloseAll();

    // The largest price, from a settings file: shown whole, and edited with the keyboard.
    Build();
    confData->SetBillingCost(std::numeric_limits<std::uint32_t>::max());
    price = FocusPrice(Open());
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->text().toStdString(), "42949672.95");
    QTest::keyClick(price, Qt::Key_End);
    QTest::keyClick(price, Qt::Key_Backspace);
    QTest::keyClicks(price, "4");
    EXPECT_EQ(price->text().toStdString(), "42949672.94");
    QTest::keyClick(price, Qt::Key_Return);
    ui_test::Settle();
    EXPECT_EQ(confData->GetBillingCost(), 4294967294u);
}

// A price beyond the largest one (42949672.95) is refused with a message that names the largest,
// wherever the price would be taken: on OK, whether by Enter, by its access key or by a click,
// and when the field is left. Each says it once; the window stays open with the price as typed,
// and the stored price stays what it was. A price that fits is then taken as usual.
TEST_F(MoneyTest, PriceBeyondTheLargestIsRefusedWithAMessageHoweverItIsTaken) {
    enum Way { ENTER, ACCESS_KEY, CLICK, TAB };
    for (const Way way : {ENTER, ACCESS_KEY, CLICK, TAB}) {
        SCOPED_TRACE(way);
        Build();
        confData->SetBillingCost(12);
        confData->SetBillingUnits(0, 2);
        ORVEX_MONEY* money = Open();
        QLineEdit* price = FocusPrice(money);
        ASSERT_NE(price, nullptr);
        Boxes().clear();
        QTest::keyClicks(price, "42949672.96");
        ASSERT_EQ(price->text().toStdString(), "42949672.96");
        auto* ok = static_cast<QAbstractButton*>(money->Get("BTN_OK")->Widget());
        switch (way) {
        case ENTER:
            QTest::keyClick(price, Qt::Key_Return);
            break;
        case ACCESS_KEY:
            QTest::keyClick(price, Qt::Key_O, Qt::AltModifier);
            break;
        case CLICK:
            QTest::mouseClick(ok, Qt::LeftButton);
            break;
        case TAB:
            QTest::keyClick(price, Qt::Key_Tab);
            break;
        }
        ui_test::Settle();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, Error(41));
        EXPECT_NE(Boxes()[0].text.find("42949672.95"), std::string::npos);
        EXPECT_EQ(Boxes()[0].title, Error(17));
        EXPECT_EQ(Money(), money);
        EXPECT_EQ(confData->GetBillingCost(), 12u);
        EXPECT_EQ(price->text().toStdString(), "42949672.96");
        EXPECT_EQ(Shown(Group(0), "FLD_COST"), "0.24");

        // Back in the field by its label's access key: the largest price is taken.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), price);
        QTest::keyClick(price, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(price, "42949672.95");
        QTest::keyClick(price, Qt::Key_Return);
        ui_test::Settle();
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(confData->GetBillingCost(), 4294967295u);
        EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control); // closed, kept
        CloseAll();
    }
}

// The setup field shows the price with every digit, so neither OK nor leaving a setup field
// changes a price that was not edited, however large.
TEST_F(MoneyTest, PriceIsShownInFullAndKeptWhenNotEdited) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "0"},
        {1, "0.01"},
        {12, "0.12"},
        {150, "1.5"},
        {100, "1"},
        {12345678, "123456.78"},
        {123456789, "1234567.89"},
        {20000001, "200000.01"},
        {4294967294u, "42949672.94"},
        {std::numeric_limits<std::uint32_t>::max(), "42949672.95"},
    };
    Build();
    confData->SetBillingUnits(0, 1);
    for (const auto& [hundredths, text] : cases) {
        confData->SetBillingCost(hundredths);
        Open();
        EXPECT_STREQ(SetupField("FLD_COST")->DataGet(), text) << hundredths;
        // Leaving the currency field stores both setup fields.
        Leave("FLD_CURRENCY", "DM");
        EXPECT_EQ(confData->GetBillingCost(), hundredths) << text;
        EXPECT_STREQ(SetupField("FLD_COST")->DataGet(), text) << hundredths;
        Command(CMD_OK);
        EXPECT_EQ(confData->GetBillingCost(), hundredths) << text;
    }

    // A price typed and taken, then the first one typed again: the field says 0.12 again.
    confData->SetBillingCost(12);
    Open();
    Leave("FLD_COST", "3");
    ASSERT_EQ(confData->GetBillingCost(), 300u);
    SetupField("FLD_COST")->DataSet("0.12");
    Command(CMD_OK);
    EXPECT_EQ(confData->GetBillingCost(), 12u);
}

TEST_F(MoneyTest, LeavingASetupFieldStoresAndShowsTheCostsAgain) {
    Build();
    confData->SetBillingUnits(1, 150);
    Open();
    Leave("FLD_COST", "0.125");
    EXPECT_EQ(confData->GetBillingCost(), 13u);
    EXPECT_EQ(Shown(Group(1), "FLD_COST"), "19.50");
    EXPECT_EQ(Shown("GRP_TOTAL", "FLD_COST"), "19.50");
    EXPECT_STREQ(SetupField("FLD_COST")->DataGet(), "0.125"); // kept as typed

    Leave("FLD_CURRENCY", "EUR");
    EXPECT_STREQ(confData->GetBillingCurrency(), "EUR");
    EXPECT_EQ(Shown(Group(5), "P_CURRENCY"), "EUR");
    EXPECT_EQ(Shown("GRP_TOTAL", "P_CURRENCY"), "EUR");

    // Only a field that is left counts.
    UIW_STRING* field = SetupField("FLD_COST");
    field->DataSet("9");
    UI_EVENT select(L_SELECT);
    EXPECT_EQ(UpdateFields(field, select, L_SELECT), L_SELECT);
    EXPECT_EQ(confData->GetBillingCost(), 13u);
}

// The user switches the page while the cursor is in the price: the field is left after the
// switch, and the window that holds it still takes the price.
TEST_F(MoneyTest, PriceIsTakenWhenThePageChangesUnderTheCursor) {
    Build();
    confData->SetBillingUnits(0, 10);
    ORVEX_MONEY* money = Open();
    QWidget* top = money->Widget();
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    auto* tabs = static_cast<QTabWidget*>(money->Get("FINANCE_NOTEBOOK")->Widget());
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    ASSERT_EQ(tabs->currentIndex(), 1);
    auto* price = static_cast<QLineEdit*>(SetupField("FLD_COST")->Widget());
    price->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(price->hasFocus());
    price->selectAll();
    QTest::keyClicks(price, "2");
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    ui_test::Settle();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(confData->GetBillingCost(), 200u);
    EXPECT_EQ(Shown(Group(0), "FLD_COST"), "20.00");
}

// ---- Toggle-alls, OK, cancel ----------------------------------------------------------------

TEST_F(MoneyTest, ToggleAllsSwitchOnFirstAndRememberTheirOwnState) {
    Build();
    Open();
    // Print: on, then off; single clicks do not change what the toggle does next.
    Command(CMD_PRINT_ALL);
    for (int e = 0; e < 9; ++e)
        EXPECT_TRUE(Box("PRINT_PAGE", e)->IsSelected()) << e;
    Click(Box("PRINT_PAGE", 3));
    Command(CMD_PRINT_ALL);
    for (int e = 0; e < 9; ++e)
        EXPECT_FALSE(Box("PRINT_PAGE", e)->IsSelected()) << e;
    for (int e = 0; e < 9; ++e)
        Click(Box("PRINT_PAGE", e));
    Command(CMD_PRINT_ALL); // still "on" next: all stay ticked
    for (int e = 0; e < 9; ++e)
        EXPECT_TRUE(Box("PRINT_PAGE", e)->IsSelected()) << e;

    Command(CMD_ERASE_ALL);
    for (int e = 0; e < 8; ++e)
        EXPECT_TRUE(Box("ERASE_PAGE", e)->IsSelected()) << e;
    Command(CMD_ERASE_ALL);
    for (int e = 0; e < 8; ++e)
        EXPECT_FALSE(Box("ERASE_PAGE", e)->IsSelected()) << e;

    // Meter pulsing goes into the configuration at once.
    Command(CMD_PULSING_ALL);
    for (uchar e = 0; e < 8; ++e) {
        EXPECT_TRUE(Box("SETUP_PAGE", e)->IsSelected());
        EXPECT_EQ(confData->GetMeterPulsing(e), 1);
    }
    Command(CMD_PULSING_ALL);
    for (uchar e = 0; e < 8; ++e)
        EXPECT_EQ(confData->GetMeterPulsing(e), 0);
}

TEST_F(MoneyTest, PulsingToggleSwitchesOffFirstOnlyWhenAllHaveIt) {
    for (int have = 7; have <= 8; ++have) {
        SCOPED_TRACE(have);
        Build();
        for (uchar e = 0; e < have; ++e)
            confData->SetMeterPulsing(e);
        Open();
        Command(CMD_PULSING_ALL);
        EXPECT_EQ(confData->GetMeterPulsing(0), have == 8 ? 0 : 1);
        EXPECT_EQ(confData->GetMeterPulsing(7), have == 8 ? 0 : 1);
        CloseAll();
    }
}

TEST_F(MoneyTest, OkKeepsPriceCurrencyAndMeterPulsing) {
    Build();
    confData->SetMeterPulsing(0);
    confData->SetNight();
    confData->SetMeterPulsing(0); // night: 21 has it too
    Open();
    SetupField("FLD_COST")->DataSet("0.2");
    SetupField("FLD_CURRENCY")->DataSet("EUR");
    Click(Box("SETUP_PAGE", 0)); // off
    Click(Box("SETUP_PAGE", 4)); // on
    Command(CMD_OK);
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(confData->GetBillingCost(), 20u);
    EXPECT_STREQ(confData->GetBillingCurrency(), "EUR");
    EXPECT_EQ(confData->GetMeterPulsing(0), 0);
    EXPECT_EQ(confData->GetMeterPulsing(4), 1);
    confData->SetDay(); // the day configuration was not touched
    EXPECT_EQ(confData->GetMeterPulsing(0), 1);
    EXPECT_EQ(confData->GetMeterPulsing(4), 0);
}

TEST_F(MoneyTest, ClosingOtherwiseUndoesWhatTheWindowChanged) {
    Build();
    const ORVEX_DATA before = *confData;
    Open();
    Leave("FLD_COST", "3");
    Leave("FLD_CURRENCY", "EUR");
    Command(CMD_PULSING_ALL);
    ASSERT_EQ(confData->GetBillingCost(), 300u);
    CloseFront();
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(std::memcmp(confData, &before, sizeof before), 0);
}

TEST_F(MoneyTest, HelpShowsTheWindowsTopic) {
    Build();
    Open();
    Command(CMD_HELP);
    ASSERT_EQ(ui_test::HelpTopics().size(), 1u);
    EXPECT_EQ(ui_test::HelpTopics()[0], "ORVEX_MONEY");
    EXPECT_EQ(Money()->Event(UI_EVENT(10006)), S_UNKNOWN);
}

// ---- Counter reset --------------------------------------------------------------------------

TEST_F(MoneyTest, ResetSetsTheTickedCountersToZeroInTheTelephoneSystem) {
    sim->setCounters({11, 22, 33, 44, 55, 66, 77, 88});
    Build();
    confData->SetBillingUnits(0, 1); // stale: the reset brings the telephone system's counters
    Open();
    Click(Box("ERASE_PAGE", 0));
    Click(Box("ERASE_PAGE", 2));
    Command(CMD_CHARGES_RESET);
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control); // closed, and kept
    EXPECT_TRUE(Boxes().size() == 1u);                            // only the start-up question
    ASSERT_TRUE(sim->waitForRequests(4, 2000));                   // the last write awaits no answer
    EXPECT_EQ(sim->counters(), (Counters{0, 22, 0, 44, 55, 66, 77, 88}));
    const Counters local = {0, 22, 0, 44, 55, 66, 77, 88};
    for (uchar e = 0; e < 8; ++e)
        EXPECT_EQ(confData->GetBillingUnits(e), local[e]) << int(e);
    // The counter write, restated: 5, then the eight counters as read, the reset one 0. The
    // pass ends by reading the counters back, after a status poll (2 2 0) that lets whatever
    // was still on its way pass.
    ASSERT_TRUE(sim->waitForRequests(6, 2000));
    const auto requests = sim->requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0], pbxsim::Bytes{6});
    EXPECT_EQ(requests[1],
              (pbxsim::Bytes{5, 0, 0, 22, 0, 33, 0, 44, 0, 55, 0, 66, 0, 77, 0, 88, 0}));
    EXPECT_EQ(requests[3],
              (pbxsim::Bytes{5, 0, 0, 22, 0, 0, 0, 44, 0, 55, 0, 66, 0, 77, 0, 88, 0}));
    EXPECT_EQ(requests[4], (pbxsim::Bytes{2, 2, 0}));
    EXPECT_EQ(requests[5], pbxsim::Bytes{6});
}

TEST_F(MoneyTest, ResetWithNothingTickedSendsNothingAndKeeps) {
    Build();
    Open();
    Leave("FLD_COST", "1");
    sim->clearRequests();
    Command(CMD_CHARGES_RESET);
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(confData->GetBillingCost(), 100u); // CMD_UPDATE: nothing restored
}

// A reset fails at extension 23 after 21 and 22 went through: each failed counter read is
// answered "not ready" three times. The faults below hit the read of 23 in the passes listed.
TEST_F(MoneyTest, FailedResetRetriesSilentlyThenAsks) {
    struct Case {
        const char* name;
        int failingPasses; // passes that fail at 23, in a row from the first
        std::vector<UI_MESSAGE_ANSWER> answers;
        int questions;
        int passes;
        bool resetAll; // 23 and 24 end at 0
    };
    const Case cases[] = {
        {"silent retry succeeds", 1, {}, 0, 2, true},
        {"question, Cancel", 2, {MSG_ANSWER_CANCEL}, 1, 2, false},
        {"question, OK, succeeds", 2, {MSG_ANSWER_OK}, 1, 3, true},
        {"after OK the next failure is retried silently", 3, {MSG_ANSWER_OK}, 1, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim = std::make_unique<pbxsim::Simulator>();
        ::setenv("PBXDESK_COM1", sim->path().c_str(), 1);
        sim->setCounters({11, 22, 33, 44, 55, 66, 77, 88});
        // Counter replies of one pass up to 23: 21 and 22 pass, then three tries for 23.
        for (int pass = 0; pass < c.failingPasses; ++pass)
            sim->addFault({pbxsim::FaultKind::NotReady, 0x15, 2 * (pass + 1), 3, 0});
        Build();
        ui_test::Reset();
        ui_test::AnswerMessageBoxes(c.answers);
        Open();
        for (int e : {0, 1, 2, 3})
            Click(Box("ERASE_PAGE", e));
        Command(CMD_CHARGES_RESET);

        EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
        // A failing pass: reads of 21, 22, three of 23, writes of 21, 22; a good one: 21 to 24.
        ASSERT_TRUE(sim->waitForRequests(7 * c.failingPasses + (c.resetAll ? 8 : 0), 2000));
        ASSERT_EQ(static_cast<int>(Boxes().size()), c.questions);
        for (const MESSAGE_BOX& box : Boxes()) {
            EXPECT_EQ(box.text, Error(1));
            EXPECT_EQ(box.title, Error(0));
            EXPECT_EQ(box.buttons, MSG_BUTTONS_OK_CANCEL);
            EXPECT_STREQ(box.front.c_str(), "COMMS_STATUS");
        }
        // Every pass writes 21 and 22 again; the last one also 23 and 24 when it got through.
        EXPECT_EQ(Requests(5), 2 * c.passes + (c.resetAll ? 2 : 0));
        const Counters expected = c.resetAll ? Counters{0, 0, 0, 0, 55, 66, 77, 88}
                                             : Counters{0, 0, 33, 44, 55, 66, 77, 88};
        EXPECT_EQ(sim->counters(), expected);
        for (uchar e = 0; e < 8; ++e)
            EXPECT_EQ(confData->GetBillingUnits(e), expected[e]) << int(e);

        CloseAll();
    }
}

// A counter reply that comes late, with every extension ticked and the counters at 100 to 800.
// Whichever read it answers, or when it waits on the line as a request goes out, the user is
// never told success while a ticked counter is not 0: here the pass it spoils is retried
// silently and gets through. The faults hit the second counter reply, the first try of the
// read for 22, which then times out.
TEST_F(MoneyTest, ALateCounterReplyNeverPassesForSuccess) {
    using pbxsim::FaultKind;
    struct Case {
        const char* name;
        pbxsim::Fault fault;
    };
    // Requests after that first try: 22's second try (1), the write for 22 (2), the read for
    // 23 (3), ..., the read for 28 (13), its write (14), the read-back (15).
    const Case cases[] = {
        {"3 s late", {FaultKind::Late, 0x15, 1, 1, 3000}},
        {"waiting when 22's counters are written", {FaultKind::HeldAfter, 0x15, 1, 1, 1}},
        {"answering 22's second try", {FaultKind::HeldBefore, 0x15, 1, 1, 1}},
        {"answering the read for 23", {FaultKind::HeldBefore, 0x15, 1, 1, 3}},
        {"answering the read for 28", {FaultKind::HeldBefore, 0x15, 1, 1, 13}},
        {"answering the read-back", {FaultKind::HeldBefore, 0x15, 1, 1, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEveryCounterWithout([&](pbxsim::Simulator& s) { s.addFault(c.fault); });
    }
}

// Every reply late within its deadline, and one of them shifted: a counter answer after its
// deadline, a refused write whose "not ready" lands in the next read, or a counter answer sent
// twice. A read that took the answer of the read before it would send counters read before the
// previous write back; each read instead runs in step with its request, and the read-back
// reads what the telephone system holds.
TEST_F(MoneyTest, AResetPassStaysInStepWithItsRequests) {
    using pbxsim::FaultKind;
    struct Case {
        const char* name;
        int lateMs;
        std::vector<pbxsim::Fault> faults;
        std::vector<pbxsim::Bytes> refused; // once each, after letting the first such through
    };
    const Case cases[] = {
        {"the first counter answer 2.2 s late", 600, {{FaultKind::Late, 0x15, 0, 1, 1600}}, {}},
        {"21's write refused, 22's read refused once", 450, {}, {{5}, {6}}},
        {"a counter answer sent twice", 800, {{FaultKind::Twice, 0x15, 0, 1, 2}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEveryCounterWithout([&](pbxsim::Simulator& s) {
            s.addFault({FaultKind::Late, -1, 0, 1 << 30, c.lateMs});
            for (const auto& f : c.faults)
                s.addFault(f);
            for (const auto& r : c.refused)
                s.refuse(r, r[0] == 6 ? 1 : 0, 1);
        });
    }
}

// The main window replaces its channel before its own transfers; the charges window must not
// go on with the one it was handed.
TEST_F(MoneyTest, ResetUsesTheMainWindowsChannelAsItIsNow) {
    sim->setCounters({5, 6, 7, 8, 9, 10, 11, 12});
    Build();
    Open();
    control->Event(UI_EVENT(CMD_PBX_READ_CHARGES)); // closes the handed channel, opens another
    ui_test::Settle();
    ASSERT_EQ(confData->GetBillingUnits(1), 6);
    Click(Box("ERASE_PAGE", 1));
    Command(CMD_CHARGES_RESET);
    EXPECT_EQ(Boxes().size(), 1u);
    ASSERT_TRUE(sim->waitForRequests(3, 2000));
    EXPECT_EQ(sim->counters(), (Counters{5, 0, 7, 8, 9, 10, 11, 12}));
}

// ---- Charge report --------------------------------------------------------------------------

TEST_F(MoneyTest, ReportHasTheTickedExtensionsAndTheTotals) {
    Build();
    confData->SetName(0, "Anna");
    confData->SetName(2, "Konferenzraum Erdgeschoss links!"); // 32 characters widen their line
    confData->SetBillingUnits(0, 40000);
    confData->SetBillingUnits(2, 150);
    confData->SetBillingUnits(5, 7);
    Open();
    Leave("FLD_CURRENCY", "EUR"); // the report still says "DM:"
    Click(Box("PRINT_PAGE", 0));
    Click(Box("PRINT_PAGE", 2));
    Click(Box("PRINT_PAGE", 8));
    Command(CMD_CHARGES_PRINT);
    const std::string expected = "                      \r\n"
                                 "       Sprechstelle: # 21 \r\n"
                                 "       -------------  \r\n"
                                 "               Name:                 Anna \r\n"
                                 "          Einheiten:                40000 \r\n"
                                 "                 DM:              4800.00 \r\n"
                                 "                      \r\n"
                                 "       Sprechstelle: # 23 \r\n"
                                 "       -------------  \r\n"
                                 "               Name: Konferenzraum Erdgeschoss links! \r\n"
                                 "          Einheiten:                  150 \r\n"
                                 "                 DM:                18.00 \r\n"
                                 "                      \r\n"
                                 "             Gesamt: \r\n"
                                 "             -------  \r\n"
                                 "          Einheiten:                40157 \r\n"
                                 "                 DM:              4818.84 \r\n";
    // The print dialog opens on it, in front of the charges window, and prints it.
    EXPECT_STREQ(UI_WINDOW_OBJECT::windowManager->Front()->Name(), "PRINT_DIALOGUE");
    Command(CMD_PRINT);
    ASSERT_EQ(ui_test::PrintJobs().size(), 1u);
    EXPECT_EQ(ui_test::PrintJobs()[0].text, expected);
    ASSERT_NE(Money(), nullptr); // back in front, still open
    EXPECT_EQ(*Money()->Report(), expected);
}

TEST_F(MoneyTest, ReportWithNothingTickedIsOneBlankLine) {
    Build();
    Open();
    Command(CMD_PRINT_ALL);
    Command(CMD_PRINT_ALL);
    Command(CMD_CHARGES_PRINT);
    EXPECT_STREQ(UI_WINDOW_OBJECT::windowManager->Front()->Name(), "PRINT_DIALOGUE");
    Command(CMD_PRINT);
    ASSERT_EQ(ui_test::PrintJobs().size(), 1u);
    EXPECT_EQ(ui_test::PrintJobs()[0].text, std::string(22, ' ') + "\r\n");
}

// ---- Keyboard -------------------------------------------------------------------------------

// The first page only shows figures: the window opens on OK, so Enter confirms (not the help).
// The page keys work from there, and Ctrl+Tab puts the focus into the price, so what is typed
// is the price kept.
TEST_F(MoneyTest, OpensOnOkAndCtrlTabFromThereReachesThePrice) {
    Build();
    confData->SetBillingCost(12);
    ORVEX_MONEY* money = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(money->Widget()));
    EXPECT_EQ(QApplication::focusWidget(), money->Get("BTN_OK")->Widget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), SetupField("FLD_COST")->Widget());
    QTest::keyClicks(QApplication::focusWidget(), "15");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ui_test::Settle();
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_EQ(confData->GetBillingCost(), 1500u);

    money = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(money->Widget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ui_test::Settle();
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    EXPECT_TRUE(ui_test::HelpTopics().empty());
    EXPECT_EQ(confData->GetBillingCost(), 1500u);
}
} // namespace
