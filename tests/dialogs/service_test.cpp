// The service-type window: one click stores the service and closes the window; the close report
// says whether anything changed. The hidden icon source reports nothing.
#include "fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {
constexpr EVENT_TYPE UPDATE = 10051;
constexpr EVENT_TYPE CANCEL = 10176;

struct Choice {
    const char* button;
    uchar service; // code stored in the configuration image
};
// Each button and the service code it stands for.
const Choice choices[] = {
    {"BTN_SELECT_TELEPHONE", 1}, {"BTN_SELECT_FAX", 2},   {"BTN_SELECT_GENERAL", 0},
    {"BTN_SELECT_MODEM", 3},     {"BTN_SELECT_DATEX", 4}, {"BTN_SELECT_ANSWER", 5},
};

class ServiceTest : public DialogTest {
protected:
    // Opens the selection window for `extension` in front of the receiver, lets `act` work on
    // it, runs the queue and answers the reports the receiver got.
    template <class F> std::vector<EVENT_TYPE> Run(uchar extension, F act) {
        auto* receiver = new Receiver;
        UI_WINDOW_OBJECT::windowManager->Add(receiver);
        auto* window = new ORVEX_SERVICE(extension);
        UI_WINDOW_OBJECT::windowManager->Add(window);
        act(window);
        ui_test::Settle();
        EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(window));
        EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), receiver);
        std::vector<EVENT_TYPE> reports;
        for (EVENT_TYPE e : receiver->events)
            if (e == UPDATE || e == CANCEL)
                reports.push_back(e);
        return reports;
    }
};

TEST_F(ServiceTest, eachButtonStoresItsServiceAndReportsAChange) {
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.button);
        const uchar other = choice.service == 1 ? 2 : 1;
        ASSERT_EQ(confData->SetService(3, other), 0);
        auto reports = Run(3, [&](ORVEX_SERVICE* w) { Click(w->Get(choice.button)); });
        EXPECT_EQ(confData->GetService(3), choice.service);
        EXPECT_EQ(reports, std::vector<EVENT_TYPE>{UPDATE});
        UI_WINDOW_OBJECT::windowManager->Teardown();
    }
}

// The window opens with the focus on the service in force, marked as a default button is, so
// Enter keeps it; a service code beyond the table is the answering machine, as shown elsewhere.
TEST_F(ServiceTest, enterAtOnceKeepsTheServiceInForce) {
    std::vector<Choice> cases(std::begin(choices), std::end(choices));
    cases.push_back({"BTN_SELECT_ANSWER", 7});
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_EQ(confData->SetService(4, c.service), 0);
        auto reports = Run(4, [&](ORVEX_SERVICE* w) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.button);
            for (const Choice& other : choices) {
                auto* button = w->Get<UIW_BUTTON>(other.button);
                const bool current = std::string(other.button) == c.button;
                EXPECT_EQ(static_cast<QPushButton*>(button->Widget())->isDefault(), current)
                    << other.button;
                EXPECT_EQ(button->IsCurrentChoice(), current) << other.button;
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        // Kept as shown; a code beyond the table is stored as the service shown for it.
        const bool beyond = c.service > 5;
        EXPECT_EQ(confData->GetService(4), beyond ? 5 : c.service);
        EXPECT_EQ(reports, std::vector<EVENT_TYPE>{beyond ? UPDATE : CANCEL});
        UI_WINDOW_OBJECT::windowManager->Teardown();
    }
    // Tab then Enter picks the next service, as a click does.
    ASSERT_EQ(confData->SetService(4, 2), 0);
    auto reports = Run(4, [](ORVEX_SERVICE* w) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(confData->GetService(4), 0);
    EXPECT_EQ(reports, std::vector<EVENT_TYPE>{UPDATE});
}

// Pixels where two pictures of one button differ by at least `step` in a colour channel.
int Differing(const QImage& a, const QImage& b, int step) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) >= step || std::abs(qGreen(p) - qGreen(q)) >= step ||
                std::abs(qBlue(p) - qBlue(q)) >= step)
                ++n;
        }
    return n;
}

// After Tab the focus and the mark of the service in force stand on two buttons, and the user
// must see which one Enter presses. One button drawn with the focus alone and with the mark
// alone must differ clearly, along a frame's length, not by a shade of its fill; the mark alone
// still shows against a plain button.
TEST_F(ServiceTest, afterTabTheFocusLooksClearlyDifferentFromTheMark) {
    QImage plain, focused, marked;
    // Opened for fax: general is plain, and Tab puts the focus on it.
    ASSERT_EQ(confData->SetService(5, 2), 0);
    Run(5, [&](ORVEX_SERVICE* w) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
        QWidget* general = w->Get("BTN_SELECT_GENERAL")->Widget();
        plain = general->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), general);
        focused = general->grab().toImage();
        Click(w->Get("buttonCancel"));
    });
    UI_WINDOW_OBJECT::windowManager->Teardown();
    // Opened for general: it is marked, and Tab takes the focus away from it.
    ASSERT_EQ(confData->SetService(5, 0), 0);
    Run(5, [&](ORVEX_SERVICE* w) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->Widget()));
        QWidget* general = w->Get("BTN_SELECT_GENERAL")->Widget();
        ASSERT_EQ(QApplication::focusWidget(), general);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), general);
        marked = general->grab().toImage();
        Click(w->Get("buttonCancel"));
    });
    ASSERT_FALSE(plain.isNull());
    const int frame = plain.width() + plain.height(); // half a frame around the button
    EXPECT_GE(Differing(focused, marked, 64), frame);
    EXPECT_GT(Differing(marked, plain, 24), 0);
}

TEST_F(ServiceTest, choosingTheServiceItAlreadyHasReportsCancel) {
    ASSERT_EQ(confData->SetService(2, 2), 0);
    auto reports = Run(2, [](ORVEX_SERVICE* w) { Click(w->Get("BTN_SELECT_FAX")); });
    EXPECT_EQ(confData->GetService(2), 2);
    EXPECT_EQ(reports, std::vector<EVENT_TYPE>{CANCEL});
}

TEST_F(ServiceTest, onlyTheChosenExtensionChanges) {
    for (uchar e = 0; e < 8; ++e)
        ASSERT_EQ(confData->SetService(e, 1), 0);
    Run(7, [](ORVEX_SERVICE* w) { Click(w->Get("BTN_SELECT_GENERAL")); });
    for (uchar e = 0; e < 7; ++e)
        EXPECT_EQ(confData->GetService(e), 1) << int(e);
    EXPECT_EQ(confData->GetService(7), 0);
}

TEST_F(ServiceTest, closingWithoutAChoiceReportsCancelAndChangesNothing) {
    ASSERT_EQ(confData->SetService(0, 3), 0);
    // The layout's Cancel button, the frame's close box and Esc all close it.
    auto byButton = Run(0, [](ORVEX_SERVICE* w) { Click(w->Get("buttonCancel")); });
    EXPECT_EQ(byButton, std::vector<EVENT_TYPE>{CANCEL});
    UI_WINDOW_OBJECT::windowManager->Teardown();
    auto byFrame = Run(0, [](ORVEX_SERVICE* w) { w->Widget()->close(); });
    EXPECT_EQ(byFrame, std::vector<EVENT_TYPE>{CANCEL});
    EXPECT_EQ(confData->GetService(0), 3);
}

// A choice queues the window's close; whatever the user does before it is taken from the queue
// closes the service window once and never the window behind it.
TEST_F(ServiceTest, secondClickOrCloseRightAfterAChoiceLeavesTheWindowBehindOpen) {
    struct Case {
        const char* what;
        void (*after)(ORVEX_SERVICE*);
    };
    const Case cases[] = {
        {"double click", [](ORVEX_SERVICE* w) { Click(w->Get("BTN_SELECT_FAX")); }},
        {"another picture", [](ORVEX_SERVICE* w) { Click(w->Get("BTN_SELECT_MODEM")); }},
        {"Cancel", [](ORVEX_SERVICE* w) { Click(w->Get("buttonCancel")); }},
        {"Esc",
         [](ORVEX_SERVICE* w) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(w->Widget(), &esc);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(confData->SetService(1, 1), 0);
        auto* receiver = new Receiver;
        UI_WINDOW_OBJECT::windowManager->Add(receiver);
        auto* window = new ORVEX_SERVICE(1);
        UI_WINDOW_OBJECT::windowManager->Add(window);
        Click(window->Get("BTN_SELECT_FAX"));
        c.after(window);
        ui_test::Settle();
        ASSERT_TRUE(UI_WINDOW_OBJECT::windowManager->Holds(receiver));
        EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), receiver);
        EXPECT_EQ(std::count(receiver->events.begin(), receiver->events.end(), UPDATE), 1);
        EXPECT_EQ(std::count(receiver->events.begin(), receiver->events.end(), CANCEL), 0);
        UI_WINDOW_OBJECT::windowManager->Teardown();
    }
}

TEST_F(ServiceTest, theHiddenIconSourceIsFreedWithoutAReport) {
    auto* receiver = new Receiver;
    UI_WINDOW_OBJECT::windowManager->Add(receiver);
    auto* source = new ORVEX_SERVICE;
    EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(source));
    EXPECT_FALSE(source->Widget()->isVisible());
    delete source;
    ui_test::Settle();
    EXPECT_TRUE(std::none_of(receiver->events.begin(), receiver->events.end(),
                             [](EVENT_TYPE e) { return e == UPDATE || e == CANCEL; }));
}

TEST_F(ServiceTest, helpShowsTheWindowsTopic) {
    auto* window = new ORVEX_SERVICE(1);
    UI_WINDOW_OBJECT::windowManager->Add(window);
    Click(window->Get("buttonHelp"));
    EXPECT_EQ(ui_test::HelpTopics(), std::vector<std::string>{"SERVICE_SELECTION"});
    EXPECT_TRUE(UI_WINDOW_OBJECT::windowManager->Holds(window));
}
} // namespace
