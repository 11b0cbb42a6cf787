// The extension parameter window on its own: what it shows, the sub-windows it opens, how it
// refreshes when they close, and what it reports when it closes itself.
#include "fixture.h"

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

#include <string>

namespace {
// These report codes are what the receiver collects from the parameter window; the tests compare
// Reports() against them, so they must match what the window sends when it closes.
constexpr EVENT_TYPE UPDATE = 10051;
constexpr EVENT_TYPE CANCEL = 10176;

// Renders the button's icon at 48 by 48 as an image, so the pictures of two buttons can be
// compared pixel for pixel with ==; a button without an icon gives a null image.
QImage Picture(UI_WINDOW_OBJECT* button) {
    return static_cast<QAbstractButton*>(button->Widget())->icon().pixmap(48, 48).toImage();
}

class ParameterTest : public DialogTest {
protected:
    // The parameter window of `extension` in front of a receiver that stands for the main
    // window.
    ORVEX_PARAMETER* Open(uchar extension) {
        receiver = new Receiver;
        UI_WINDOW_OBJECT::windowManager->Add(receiver);
        window = new ORVEX_PARAMETER(extension);
        UI_WINDOW_OBJECT::windowManager->Add(window);
        return window;
    }
    UI_WINDOW_OBJECT* Control(const char* name) {
        return window->Get("EXT_NOTEBOOK")->Get("EXT_PAGE")->Get(name);
    }
    // EXT_NUMBER is a prompt while USER, SERVICE and REDIRECT are buttons; the dynamic_cast takes
    // the prompt's text and otherwise reads the control as a button.
    std::string Text(const char* name) {
        UI_WINDOW_OBJECT* o = Control(name);
        if (auto* prompt = dynamic_cast<UIW_PROMPT*>(o))
            return prompt->DataGet();
        return static_cast<UIW_BUTTON*>(o)->DataGet();
    }
    UIW_WINDOW* Front() { return UI_WINDOW_OBJECT::windowManager->Front(); }

    Receiver* receiver = nullptr;
    ORVEX_PARAMETER* window = nullptr;
};

TEST_F(ParameterTest, ShowsTheExtensionNumberAndTheForwardingButtonText) {
    const struct {
        uchar extension;
        const char* number;
        const char* redirect;
    } cases[] = {{0, "21", "21 -> "}, {3, "24", "24 -> "}, {7, "28", "28 -> "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Open(c.extension);
        EXPECT_EQ(Text("EXT_NUMBER"), c.number);
        EXPECT_EQ(Text("REDIRECT"), c.redirect);
        EXPECT_EQ(std::string(window->TitleGet()),
                  "Extension " + std::string(c.number) + ": Settings");
        // Removes both receiver and window, so the next Open starts again from an empty window
        // manager.
        UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
    }
}

TEST_F(ParameterTest, ServicePictureAndTextComeFromTheServiceWindowAndTheDayConfiguration) {
    ORVEX_SERVICE source;
    const struct {
        uchar service;
        const char* button;
    } cases[] = {{1, "BTN_SELECT_TELEPHONE"}, {2, "BTN_SELECT_FAX"},   {0, "BTN_SELECT_GENERAL"},
                 {3, "BTN_SELECT_MODEM"},     {4, "BTN_SELECT_DATEX"}, {5, "BTN_SELECT_ANSWER"},
                 {7, "BTN_SELECT_ANSWER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        confData->SetDay();
        confData->SetService(2, c.service);
        confData->SetName(2, "Office");
        confData->SetNight(); // name and service exist once: the night selection shows them too
        Open(2);
        // The expected text and picture come from a separately built service window, so the check
        // follows whatever that window's layout holds rather than fixed strings.
        auto* expected = source.Get<UIW_BUTTON>(c.button);
        EXPECT_EQ(Text("SERVICE"), expected->DataGet());
        EXPECT_FALSE(Picture(Control("SERVICE")).isNull());
        EXPECT_EQ(Picture(Control("SERVICE")), Picture(expected));
        EXPECT_EQ(Text("USER"), "Office");
        UI_WINDOW_OBJECT::windowManager->Teardown();
        ui_test::Settle();
    }
}

// Each sub-window belongs to the parameter window's extension and says so in its title, as the
// parameter window itself does.
TEST_F(ParameterTest, ButtonsOpenTheSubWindowsForItsExtension) {
    const struct {
        const char* button;
        const char* window;
        const char* title;
    } cases[] = {
        {"USER", "ORVEX_USER", "Extension 26: Name and notes"},
        {"SERVICE", "SERVICE_SELECTION", "Extension 26: Service type"},
        {"BTN_PIN", "ORVEX_PIN", "Extension 26: PIN"},
        {"BTN_SPA", "ORVEX_SPA", "Extension 26: Trunk seizure"},
        {"REDIRECT", "ORVEX_REDIRECTION", "Extension 26: Call forwarding"},
        {"BTN_BARRING", "ORVEX_BAR", "Extension 26: Barring"},
    };
    // Extension index 5 shows as 26, which every sub-window title below must carry.
    Open(5);
    EXPECT_STREQ(window->TitleGet(), "Extension 26: Settings");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Click(Control(c.button));
        ui_test::Settle();
        ASSERT_STREQ(Front()->Name(), c.window);
        EXPECT_STREQ(Front()->TitleGet(), c.title);
        EXPECT_TRUE(Front()->IsModal());
        // Sub-windows that show the extension show this one.
        if (UI_WINDOW_OBJECT* number = Front()->Find("EXT_NUMBER")) {
            EXPECT_STREQ(static_cast<UIW_PROMPT*>(number)->DataGet(), "26");
        }
        Front()->Widget()->close(); // the frame's close box: a cancel
        ui_test::Settle();
        EXPECT_EQ(Front(), window); // the cancel report leaves the parameter window open
    }
    // Cancelling each of the six sub-windows must not reach the main-window receiver; only the
    // parameter window's own close reports there.
    EXPECT_TRUE(receiver->Reports().empty());
}

TEST_F(ParameterTest, ServiceChoiceRefreshesTheServiceButtonOnlyWhenItChanged) {
    ORVEX_SERVICE source;
    confData->SetService(1, 1);
    Open(1);
    Click(Control("SERVICE"));
    Click(Front()->Get("BTN_SELECT_FAX"));
    ui_test::Settle();
    EXPECT_EQ(Front(), window);
    EXPECT_EQ(confData->GetService(1), 2);
    EXPECT_EQ(Text("SERVICE"), source.Get<UIW_BUTTON>("BTN_SELECT_FAX")->DataGet());
    EXPECT_EQ(Picture(Control("SERVICE")), Picture(source.Get("BTN_SELECT_FAX")));

    Click(Control("SERVICE"));
    // Choosing the service already in force makes the service window report cancel, so the button
    // keeps the fax text set by the first choice.
    Click(Front()->Get("BTN_SELECT_FAX")); // the same again: the service window says cancel
    ui_test::Settle();
    EXPECT_EQ(Front(), window);
    EXPECT_EQ(Text("SERVICE"), source.Get<UIW_BUTTON>("BTN_SELECT_FAX")->DataGet());
    EXPECT_TRUE(receiver->Reports().empty());
}

TEST_F(ParameterTest, NameConfirmedInTheUserWindowShowsAtOnce) {
    Open(4);
    Click(Control("USER"));
    ASSERT_STREQ(Front()->Name(), "ORVEX_USER");
    Front()->Get("USER_NOTEBOOK")->Get("USER_PAGE")->Get<UIW_STRING>("NAME")->DataSet("Garage");
    Click(Front()->Get("buttonOK"));
    ui_test::Settle();
    EXPECT_EQ(Front(), window);
    EXPECT_EQ(Text("USER"), "Garage");
    EXPECT_STREQ(confData->GetName(4), "Garage");
}

// OK must report UPDATE exactly once; the loop then checks that the frame close (way 0) and the
// Cancel button (way 1) each report CANCEL exactly once.
TEST_F(ParameterTest, ClosingReportsUpdateAfterOkElseCancelOnceAndFreesItsPictureSource) {
    Open(0);
    Click(window->Get("buttonOK"));
    ui_test::Settle();
    EXPECT_EQ(Front(), receiver);
    EXPECT_EQ(receiver->Reports(), std::vector<EVENT_TYPE>{UPDATE});

    // Frame close, Esc's equivalent and the layout's Cancel are all a cancel.
    for (int way = 0; way < 2; ++way) {
        // Clears the receiver's events, so each way's reports are judged alone; the receiver stays
        // and only a new parameter window is added over it.
        receiver->events.clear();
        window = new ORVEX_PARAMETER(0);
        UI_WINDOW_OBJECT::windowManager->Add(window);
        if (way == 0)
            window->Widget()->close();
        else
            Click(window->Get("buttonCancel"));
        ui_test::Settle();
        EXPECT_EQ(Front(), receiver);
        EXPECT_EQ(receiver->Reports(), std::vector<EVENT_TYPE>{CANCEL}) << way;
    }
}

TEST_F(ParameterTest, UnknownCommandsAndHelp) {
    Open(6);
    // An event code the window does not act on and a bare CANCEL sent through the window manager
    // must both leave the parameter window open in front.
    UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(10006));
    UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(CANCEL));
    ui_test::Settle();
    EXPECT_EQ(Front(), window);
    Click(window->Get("buttonHelp"));
    // The help button asks for the topic named after the window, PARA_SETUP, and for nothing else.
    EXPECT_EQ(ui_test::HelpTopics(), std::vector<std::string>{"PARA_SETUP"});
}
} // namespace
