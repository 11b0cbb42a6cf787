// The print dialog: the output choices and the greyed file name, the header merged in front of
// the report as it stands at the print command, the text file written byte for byte, and what
// the user sees when an output cannot be produced.
#include "fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {
constexpr EVENT_TYPE OUTPUT_PRINTER = 11216;
constexpr EVENT_TYPE OUTPUT_POSTSCRIPT = 11217;
constexpr EVENT_TYPE OUTPUT_TEXT = 11218;
constexpr EVENT_TYPE PRINT = 11220;
constexpr EVENT_TYPE HELP = 10000;

class PrintTest : public DialogTest {
protected:
    // A dialog on the report, in front of a window that stands for its producer.
    ORVEX_PRINT* Open(std::shared_ptr<const std::string> text) {
        UI_WINDOW_OBJECT::windowManager->Add(new Receiver);
        auto* dialog = new ORVEX_PRINT(std::move(text));
        UI_WINDOW_OBJECT::windowManager->Add(dialog);
        return dialog;
    }
    static UI_WINDOW_OBJECT* Output(ORVEX_PRINT* dialog, const char* group, const char* name) {
        return dialog->Get("PRINT_NOTEBOOK")
            ->Get("PRINT_PAGE")
            ->Get("GRP_OUTPUT")
            ->Get(group)
            ->Get(name);
    }
    static UIW_STRING* FileName(ORVEX_PRINT* dialog) {
        return static_cast<UIW_STRING*>(Output(dialog, "GRP_FILE", "FILE_NAME"));
    }
    static UIW_TEXT* Header(ORVEX_PRINT* dialog) {
        return dialog->Get("PRINT_NOTEBOOK")
            ->Get("PRINT_PAGE")
            ->Get("GRP_HEADER")
            ->Get<UIW_TEXT>("HEADER");
    }
    // Which outputs are selected, as "P", "S", "T" in that order.
    static std::string Chosen(ORVEX_PRINT* dialog) {
        std::string chosen;
        if (Output(dialog, "GRP_PRINTER", "PRINTER")->IsSelected())
            chosen += 'P';
        if (Output(dialog, "GRP_FILE", "POSTSCRIPT")->IsSelected())
            chosen += 'S';
        if (Output(dialog, "GRP_FILE", "TEXT")->IsSelected())
            chosen += 'T';
        return chosen;
    }
    // The dialog as the user drives it: a click on an output, a file name, Print.
    static void PrintTo(ORVEX_PRINT* dialog, const char* output, const std::string& file) {
        Click(
            Output(dialog, std::string(output) == "PRINTER" ? "GRP_PRINTER" : "GRP_FILE", output));
        FileName(dialog)->DataSet(file.c_str());
        Click(dialog->Get("buttonPrint"));
        ui_test::Settle();
    }
    static std::string Contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempDirectory dir;
};

TEST_F(PrintTest, startsOnThePrinterWithTheNameGreyedAndKeepsOneOutputChosen) {
    ORVEX_PRINT* dialog = Open(std::make_shared<std::string>("x\r\n"));
    EXPECT_EQ(Chosen(dialog), "P");
    UIW_STRING* name = FileName(dialog);
    EXPECT_FALSE(name->IsSelectable());
    const std::string initial = name->DataGet();

    struct Step {
        const char* group;
        const char* button;
        const char* chosen;
        bool nameSelectable;
    };
    const Step steps[] = {
        {"GRP_FILE", "POSTSCRIPT", "S", true},  {"GRP_FILE", "TEXT", "T", true},
        {"GRP_FILE", "TEXT", "T", true},        {"GRP_PRINTER", "PRINTER", "P", false},
        {"GRP_PRINTER", "PRINTER", "P", false}, {"GRP_FILE", "POSTSCRIPT", "S", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        Click(Output(dialog, step.group, step.button)); // a click on a chosen one too
        EXPECT_EQ(Chosen(dialog), step.chosen);
        EXPECT_EQ(name->IsSelectable(), step.nameSelectable);
    }
    // Commands sent in code keep the same rule.
    dialog->Event(UI_EVENT(OUTPUT_TEXT));
    EXPECT_EQ(Chosen(dialog), "T");
    dialog->Event(UI_EVENT(OUTPUT_PRINTER));
    EXPECT_EQ(Chosen(dialog), "P");
    dialog->Event(UI_EVENT(OUTPUT_POSTSCRIPT));
    EXPECT_EQ(Chosen(dialog), "S");
    EXPECT_EQ(std::string(name->DataGet()), initial);

    dialog->Event(UI_EVENT(HELP));
    ASSERT_EQ(ui_test::HelpTopics().size(), 1u);
    EXPECT_EQ(ui_test::HelpTopics()[0], "PRINT_DIALOGUE");
}

// The name the dialog offers follows the file output chosen until the user types one: a text
// file chosen with the name offered never lands on the PostScript file of that name.
TEST_F(PrintTest, theOfferedFileNameFollowsTheOutputUntilANameIsTyped) {
    ORVEX_PRINT* dialog = Open(std::make_shared<std::string>("Report\r\n"));
    UIW_STRING* name = FileName(dialog);
    ASSERT_EQ(std::string(name->DataGet()), "pbxdesk.ps");
    struct Step {
        const char* group;
        const char* button;
        const char* typed; // null: nothing typed before the click
        const char* shown;
    };
    const Step steps[] = {
        {"GRP_FILE", "TEXT", nullptr, "pbxdesk.txt"},
        {"GRP_FILE", "POSTSCRIPT", nullptr, "pbxdesk.ps"},
        {"GRP_FILE", "TEXT", nullptr, "pbxdesk.txt"},
        {"GRP_PRINTER", "PRINTER", nullptr, "pbxdesk.txt"}, // greyed, kept
        {"GRP_FILE", "POSTSCRIPT", nullptr, "pbxdesk.ps"},
        {"GRP_FILE", "TEXT", "calls.lst", "calls.lst"},
        {"GRP_FILE", "POSTSCRIPT", nullptr, "calls.lst"},
        {"GRP_PRINTER", "PRINTER", nullptr, "calls.lst"},
        {"GRP_FILE", "TEXT", "pbxdesk.txt", "pbxdesk.txt"},
        {"GRP_FILE", "POSTSCRIPT", nullptr, "pbxdesk.txt"}, // typed, so kept
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.button) + (step.typed ? step.typed : ""));
        if (step.typed)
            name->DataSet(step.typed);
        Click(Output(dialog, step.group, step.button));
        EXPECT_EQ(std::string(name->DataGet()), step.shown);
    }
    UI_WINDOW_OBJECT::windowManager->Teardown();

    // Text file chosen, name left as offered: the PostScript file beside it stays as it was.
    {
        std::ofstream old("pbxdesk.ps", std::ios::binary);
        old << "%!PS old";
    }
    dialog = Open(std::make_shared<std::string>("Report\r\n"));
    Click(Output(dialog, "GRP_FILE", "TEXT"));
    Click(dialog->Get("buttonPrint"));
    ui_test::Settle();
    EXPECT_EQ(Contents("pbxdesk.ps"), "%!PS old");
    EXPECT_EQ(Contents("pbxdesk.txt"), "Report\r\n");
}

TEST_F(PrintTest, aNameTypedThenThePrinterChosenStaysGreyedAndNoFileIsMade) {
    ORVEX_PRINT* dialog = Open(std::make_shared<std::string>("Report\r\n"));
    Click(Output(dialog, "GRP_FILE", "TEXT"));
    FileName(dialog)->DataSet("out.txt");
    Click(Output(dialog, "GRP_PRINTER", "PRINTER"));
    EXPECT_FALSE(FileName(dialog)->IsSelectable());
    EXPECT_EQ(std::string(FileName(dialog)->DataGet()), "out.txt");
    Click(dialog->Get("buttonPrint"));
    ui_test::Settle();

    EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(dialog));
    EXPECT_FALSE(std::filesystem::exists("out.txt"));
    ASSERT_EQ(ui_test::PrintJobs().size(), 1u);
    const ui_test::PRINT_JOB& job = ui_test::PrintJobs()[0];
    EXPECT_EQ(job.mode, 0);
    EXPECT_TRUE(job.begun);
    EXPECT_TRUE(job.ended && job.endResult);
    EXPECT_EQ(job.text, "Report\r\n");
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0], "Report\n");
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
}

TEST_F(PrintTest, theHeaderGoesInFrontOfTheReportWithNothingBetween) {
    struct Case {
        const char* header; // as typed: "\n" is Enter
        const char* report;
        const char* file;
    };
    const Case cases[] = {
        {"", "Line 1\r\nLine 2\r\n", "Line 1\r\nLine 2\r\n"},
        {"Office\n", "Line 1\r\n", "Office\r\nLine 1\r\n"},
        {"Office\n\n", "Line 1\r\n", "Office\r\n\r\nLine 1\r\n"},
        {"Office: ", "Line 1\r\nLine 2", "Office: Line 1\r\nLine 2"},
        {"Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac\n", "", "Gr\xfc\xdf\x65 \x80\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        ORVEX_PRINT* dialog = Open(std::make_shared<std::string>(c.report));
        static_cast<QPlainTextEdit*>(Header(dialog)->Widget())
            ->setPlainText(QString::fromUtf8(c.header));
        PrintTo(dialog, "TEXT", "merged.txt");
        EXPECT_EQ(Contents("merged.txt"), c.file);
        UI_WINDOW_OBJECT::windowManager->Teardown();
    }
}

// Every line break typed into the header is a line end of the printed text, whichever key made
// it.
TEST_F(PrintTest, everyLineBreakTypedIntoTheHeaderIsALineEnd) {
    ORVEX_PRINT* dialog = Open(std::make_shared<std::string>("Line 1\r\n"));
    QWidget* header = Header(dialog)->Widget();
    header->setFocus();
    QTest::keyClicks(header, "H1");
    QTest::keyClick(header, Qt::Key_Return);
    QTest::keyClicks(header, "H2");
    QTest::keyClick(header, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(header, "H3");
    QTest::keyClick(header, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    PrintTo(dialog, "TEXT", "header.txt");
    EXPECT_EQ(Contents("header.txt"), "H1\r\nH2\r\nH3\r\nLine 1\r\n");
}

TEST_F(PrintTest, anExistingTextFileIsReplacedByExactlyTheMergedText) {
    {
        std::ofstream old("listing.txt", std::ios::binary);
        old << std::string(5000, 'o') << '\0' << "old tail";
    }
    const std::string report = "Extension 21\r\n\tName\tOffice\r\n\r\n(x) \\ %!\r\n";
    ORVEX_PRINT* dialog = Open(std::make_shared<std::string>(report));
    PrintTo(dialog, "TEXT", "listing.txt");
    EXPECT_EQ(Contents("listing.txt"), report); // no terminator, nothing of the old file
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
    EXPECT_TRUE(ui_test::PrintJobs().empty());
    // Nothing left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(PrintTest, theMergedTextStopsAt9999Characters) {
    auto report = std::make_shared<std::string>(12000, 'r');
    ORVEX_PRINT* dialog = Open(report);
    static_cast<QPlainTextEdit*>(Header(dialog)->Widget())->setPlainText("HEAD\n");
    PrintTo(dialog, "TEXT", "long.txt");
    EXPECT_EQ(Contents("long.txt"), "HEAD\r\n" + std::string(9999 - 6, 'r'));
}

TEST_F(PrintTest, theReportIsReadAtThePrintCommandAndOutlivesItsProducer) {
    auto report = std::make_shared<std::string>("first version\r\n");
    ORVEX_PRINT* dialog = Open(report);
    *report = "rebuilt\r\n";
    report.reset(); // the producer has closed
    PrintTo(dialog, "TEXT", "late.txt");
    EXPECT_EQ(Contents("late.txt"), "rebuilt\r\n");
}

TEST_F(PrintTest, closingByTheFramePrintsNothingAndLeavesFilesAlone) {
    {
        std::ofstream old("keep.txt", std::ios::binary);
        old << "old";
    }
    for (int way = 0; way < 2; ++way) {
        ORVEX_PRINT* dialog = Open(std::make_shared<std::string>("report\r\n"));
        Click(Output(dialog, "GRP_FILE", "TEXT"));
        FileName(dialog)->DataSet("keep.txt");
        if (way == 0)
            dialog->Widget()->close(); // the frame's close box
        else
            Click(dialog->Get("buttonCancel"));
        ui_test::Settle();
        EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(dialog));
    }
    EXPECT_EQ(Contents("keep.txt"), "old");
    EXPECT_TRUE(ui_test::PrintJobs().empty());
    EXPECT_TRUE(ui_test::MessageBoxes().empty());
}

// A failed output is reported, and the dialog stays with everything the user set, so that the
// file the message suggests can be chosen at once; that print then closes the dialog.
TEST_F(PrintTest, anOutputThatCannotBeMadeIsReportedAndTheDialogKeepsWhatWasSet) {
    struct Case {
        const char* output;
        const char* file;
        ui_test::PRINTER_ANSWER queue;
        const char* message; // start of the text shown
        bool begun;
        const char* chosen; // as Chosen() reads it
    };
    const Case cases[] = {
        {"TEXT", "", ui_test::PRINTER_ACCEPTS, "The file could not be written.", false, "T"},
        {"TEXT", "no/such/dir/x.txt", ui_test::PRINTER_ACCEPTS, "The file could not be written.",
         false, "T"},
        {"POSTSCRIPT", "", ui_test::PRINTER_ACCEPTS, "The file could not be written.", false, "S"},
        {"POSTSCRIPT", "no/such/dir/x.ps", ui_test::PRINTER_ACCEPTS,
         "The file could not be written.", false, "S"},
        {"PRINTER", "", ui_test::PRINTER_MISSING, "The print job could not be started.", false,
         "P"},
        {"PRINTER", "", ui_test::PRINTER_FAILS, "The print job could not be started.", true, "P"},
    };
    ZIL_LANGUAGE errors("MSGError");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " " + c.file);
        ui_test::Reset();
        ui_test::AnswerPrintJobs({c.queue});
        ORVEX_PRINT* dialog = Open(std::make_shared<std::string>("report\r\n"));
        Header(dialog)->DataSet("Head\r\n");
        PrintTo(dialog, c.output, c.file);
        ASSERT_TRUE(UI_WINDOW_OBJECT::windowManager->Holds(dialog));
        ASSERT_EQ(ui_test::MessageBoxes().size(), 1u);
        const ui_test::MESSAGE_BOX& box = ui_test::MessageBoxes()[0];
        EXPECT_EQ(box.text.rfind(c.message, 0), 0u) << box.text;
        EXPECT_EQ(box.title, errors.GetMessage(0));
        EXPECT_EQ(box.buttons, MSG_BUTTONS_OK);
        if (std::string(c.output) != "TEXT") {
            ASSERT_EQ(ui_test::PrintJobs().size(), 1u);
            const ui_test::PRINT_JOB& job = ui_test::PrintJobs()[0];
            EXPECT_EQ(job.begun, c.begun);
            // A job not begun gets no page and no end.
            EXPECT_EQ(job.ended, c.begun);
            EXPECT_EQ(job.pages.empty(), !c.begun);
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);
        EXPECT_EQ(Chosen(dialog), c.chosen);
        EXPECT_STREQ(FileName(dialog)->DataGet(), c.file);
        EXPECT_STREQ(Header(dialog)->DataGet(), "Head\r\n");

        PrintTo(dialog, "TEXT", "report.txt");
        EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(dialog));
        EXPECT_EQ(ui_test::MessageBoxes().size(), 1u);
        EXPECT_EQ(Contents("report.txt"), "Head\r\nreport\r\n");
        std::filesystem::remove("report.txt");
        UI_WINDOW_OBJECT::windowManager->Teardown();
    }
}

// By keyboard: a file name in any script is typed (file names are not kept in Windows-1252),
// and Enter in the name field prints, as the Print button does.
TEST_F(PrintTest, enterInTheFileNamePrintsToTheNameTyped) {
    ORVEX_PRINT* dialog = Open(std::make_shared<std::string>("Report\r\n"));
    Click(Output(dialog, "GRP_FILE", "TEXT"));
    QWidget* field = FileName(dialog)->Widget();
    field->setFocus();
    static_cast<QLineEdit*>(field)->clear();
    QKeyEvent omega(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x3a9)));
    QApplication::sendEvent(field, &omega);
    QTest::keyClicks(field, "-list.txt");
    QTest::keyClick(field, Qt::Key_Return);
    ui_test::Settle();
    EXPECT_FALSE(UI_WINDOW_OBJECT::windowManager->Holds(dialog));
    EXPECT_EQ(Contents(std::filesystem::u8path("\u03a9-list.txt")), "Report\r\n");
}

TEST_F(PrintTest, theFileNameFunctionAcceptsEveryName) {
    ORVEX_PRINT* dialog = Open(std::make_shared<std::string>(""));
    for (const char* name : {"", "x.ps", "/no/such/dir/y"}) {
        FileName(dialog)->DataSet(name);
        UI_EVENT event(L_SELECT);
        EXPECT_EQ(ValidatePrintFileName(FileName(dialog), event, L_SELECT), L_SELECT);
        EXPECT_EQ(ValidatePrintFileName(FileName(dialog), event, S_NON_CURRENT), S_NON_CURRENT);
    }
    EXPECT_TRUE(UI_WINDOW_OBJECT::windowManager->Holds(dialog));
    // A handled command answers its type.
    EXPECT_EQ(UI_WINDOW_OBJECT::windowManager->Event(UI_EVENT(PRINT)), PRINT);
}

// The three outputs are one choice though they stand in two groups: one Tab stop, and the
// arrows go round all three, choosing each as a click does (the name field follows).
TEST_F(PrintTest, theOutputsAreOneTabStopAndTheArrowsGoRoundThem) {
    ORVEX_PRINT* dialog = Open(std::make_shared<std::string>("x\r\n"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog->Widget()));
    auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string("(none)");
    };
    ASSERT_EQ(focused(), "PRINTER");
    struct Step {
        Qt::Key key;
        const char* focus;
        const char* chosen;
        bool nameSelectable;
    };
    const Step steps[] = {
        {Qt::Key_Down, "POSTSCRIPT", "S", true}, {Qt::Key_Down, "TEXT", "T", true},
        {Qt::Key_Down, "PRINTER", "P", false},   {Qt::Key_Up, "TEXT", "T", true},
        {Qt::Key_Left, "POSTSCRIPT", "S", true}, {Qt::Key_Right, "TEXT", "T", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.focus);
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(focused(), step.focus);
        EXPECT_EQ(Chosen(dialog), step.chosen);
        EXPECT_EQ(FileName(dialog)->IsSelectable(), step.nameSelectable);
    }
    // Tab leaves the choice for the name, and Shift+Tab comes back to the output chosen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused(), "FILE_NAME");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused(), "HEADER");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focused(), "TEXT");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab); // out of the choice at once
    EXPECT_NE(focused(), "POSTSCRIPT");
    EXPECT_NE(focused(), "PRINTER");
    EXPECT_EQ(Chosen(dialog), "T");
}
} // namespace
