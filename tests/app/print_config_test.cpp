// The configuration listing from the main window: the menu item opens the print dialog in
// front, the listing printed is that of the configuration read from the telephone system, and
// the day/night selection stays as it was.
#include "fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

#include <fstream>
#include <iterator>

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

UI_WINDOW_OBJECT* Output(UIW_WINDOW* dialog, const char* group, const char* name) {
    return dialog->Get("PRINT_NOTEBOOK")
        ->Get("PRINT_PAGE")
        ->Get("GRP_OUTPUT")
        ->Get(group)
        ->Get(name);
}

// Prints the dialog into a text file as the user would.
void PrintToTextFile(UIW_WINDOW* dialog, const std::string& path) {
    static_cast<QAbstractButton*>(Output(dialog, "GRP_FILE", "TEXT")->Widget())->click();
    static_cast<UIW_STRING*>(Output(dialog, "GRP_FILE", "FILE_NAME"))->DataSet(path.c_str());
    static_cast<QAbstractButton*>(dialog->Get("buttonPrint")->Widget())->click();
    ui_test::Settle();
}

TEST_F(ControlTest, PrintConfigurationListsWhatWasReadAndKeepsTheSelection) {
    sim->setMode(1); // night, taken over by the start-up read
    Build({MSG_ANSWER_OK});
    ASSERT_EQ(confData->GetDay(), 0);
    confData->SetName(2, "Reception");

    // The menu item, as the user chooses it.
    QAction* item = nullptr;
    for (QAction* action : control->Widget()->findChildren<QAction*>())
        if (action->property("command").toInt() == CMD_PRINT_CONFIG)
            item = action;
    ASSERT_NE(item, nullptr);
    item->trigger();
    ui_test::Settle();

    auto* dialog = dynamic_cast<ORVEX_PRINT*>(UI_WINDOW_OBJECT::windowManager->Front());
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->Widget()->windowModality(), Qt::NonModal);
    EXPECT_EQ(confData->GetDay(), 0);

    ZIL_LANGUAGE labels("MSGControl");
    const std::string expected = ConfigurationListing(*confData, labels);
    PrintToTextFile(dialog, "listing.txt");
    EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(dialog));
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Front(), control);
    const std::string printed = Contents("listing.txt");
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(printed.rfind(std::string(labels.GetMessage(8)) + confData->GetVersion() + "\r\n", 0),
              0u);
    EXPECT_NE(printed.find(std::string(labels.GetMessage(40)) + " Reception\r\n"),
              std::string::npos);
    EXPECT_EQ(confData->GetDay(), 0);
    EXPECT_TRUE(Boxes().size() == 1); // the start-up question only
}

TEST_F(ControlTest, ASecondListingReplacesTheFirst) {
    Build();
    Command(CMD_PRINT_CONFIG);
    CloseFront(); // closed by its frame: nothing printed
    confData->SetName(0, "Changed");
    Command(CMD_PRINT_CONFIG);
    auto* dialog = dynamic_cast<ORVEX_PRINT*>(UI_WINDOW_OBJECT::windowManager->Front());
    ASSERT_NE(dialog, nullptr);
    PrintToTextFile(dialog, "second.txt");
    EXPECT_NE(Contents("second.txt").find(" Changed\r\n"), std::string::npos);
    EXPECT_TRUE(ui_test::PrintJobs().empty());
}
} // namespace
