// Message tables, error and help systems, the directory service.
#include "fixture.h"
#include "ui/ui_private.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Services = UiTest;

// Tables whose names differ only in case are distinct: "MSGControl" holds numbers 0 and 1,
// "MSGCONTROL" holds 60 and 62, and asking one table for a number it lacks gives an empty string,
// not the other table's entry.
TEST_F(Services, MessageTablesByCaseSensitiveNameAndNumber) {
    ZIL_LANGUAGE control("MSGControl");
    ZIL_LANGUAGE status("MSGCONTROL");
    EXPECT_STREQ(control.GetMessage(0), "day");
    // The message must come back with a real backslash, a tab and a line break in it.
    EXPECT_STREQ(control.GetMessage(1), "night \\ with\ttab\nand line");
    EXPECT_STREQ(control.GetMessage(60), ""); // not in this table
    EXPECT_STREQ(status.GetMessage(60), "sixty");
    EXPECT_STREQ(status.GetMessage(62), "Gr\xfc\xdf\x65 \x80"); // UTF-8 source, 1252 out
    // A table absent from the storage reports Exists() false, and a lookup in it still returns an
    // empty string.
    ZIL_LANGUAGE missing("MSGNothing");
    EXPECT_FALSE(missing.Exists());
    EXPECT_STREQ(missing.GetMessage(0), "");
}

// Each window and table here is read from the program's own data file, passed explicitly, not from
// the default test storage.
TEST_F(Services, TheProgramsDataFileHoldsTheLinkWindowsAndTexts) {
    ZIL_STORAGE_READ_ONLY conf("p_conf.dat");
    // A set storageError means the file could not be opened, so nothing after it could be checked.
    ASSERT_FALSE(conf.storageError);
    UIW_WINDOW serial("SERIAL_STATUS", &conf);
    UIW_WINDOW comms("COMMS_STATUS", &conf);
    // Message 60 of this file's MSGCONTROL table is set into the prompt and must read back
    // non-empty.
    comms.Get<UIW_PROMPT>("FIELD_4")->DataSet(ZIL_LANGUAGE("MSGCONTROL", &conf).GetMessage(60));
    EXPECT_STRNE(comms.Get<UIW_PROMPT>("FIELD_4")->DataGet(), "");
    UIW_WINDOW dummy("DUMMY", &conf); // its picture comes from the same data file
    EXPECT_NE(dummy.Get<UIW_BUTTON>("MOH")->BitmapGet(), nullptr);
    ZIL_LANGUAGE errors("MSGError", &conf);
    // Messages 8 through 15 of the error table must all have text; the number is streamed with a
    // failure to name the missing one.
    for (int n = 8; n <= 15; ++n)
        EXPECT_STRNE(errors.GetMessage(n), "") << n;
}

// With the test doubles no box is shown: each ReportError is recorded and answered from the script
// given to AnswerMessageBoxes, in order.
TEST_F(Services, ErrorSystemDoubleRecordsAndAnswersFromItsScript) {
    auto* setup = new RecordingWindow("SETUP");
    UI_WINDOW_OBJECT::windowManager->Add(setup);
    // Only one answer is scripted; the second report, with the script used up, is expected to
    // answer OK.
    ui_test::AnswerMessageBoxes({MSG_ANSWER_CANCEL});
    UI_ERROR_SYSTEM errors;
    EXPECT_EQ(errors.ReportError(MSG_BUTTONS_OK_CANCEL, "T", "text"), MSG_ANSWER_CANCEL);
    EXPECT_EQ(errors.ReportError(MSG_BUTTONS_OK, nullptr, "second"), MSG_ANSWER_OK);
    auto& boxes = ui_test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "T");
    EXPECT_EQ(boxes[0].buttons, MSG_BUTTONS_OK_CANCEL);
    // The record keeps the name of the window in front at the time of the report.
    EXPECT_EQ(boxes[0].front, "SETUP");
    // A null title is recorded as no title, not as an empty one.
    EXPECT_FALSE(boxes[1].hasTitle);
}

TEST_F(Services, HelpShowsTheWindowsTopicAndNothingWithoutAHelpSystem) {
    auto* setup = new RecordingWindow("SETUP");
    UI_WINDOW_OBJECT::windowManager->Add(setup);
    // With helpSystem null, ShowHelp must record no topic.
    setup->ShowHelp(); // no help system installed
    EXPECT_TRUE(ui_test::HelpTopics().empty());
    UI_WINDOW_OBJECT::helpSystem = new UI_HELP_SYSTEM("ui_test.dat");
    // An S_HELP event sent straight to the window asks for the topic named after the window.
    setup->Event(UI_EVENT(S_HELP));
    EXPECT_EQ(ui_test::HelpTopics(), std::vector<std::string>{"SETUP"});
    // Deleting the help system must itself reset the static helpSystem pointer to null, or later
    // code would find a dangling pointer.
    delete UI_WINDOW_OBJECT::helpSystem;
    EXPECT_EQ(UI_WINDOW_OBJECT::helpSystem, nullptr);
}

// Finds the help viewer among the top-level widgets by its object name; null means no viewer
// exists, not merely a hidden one.
QWidget* HelpViewer() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "pbxdesk_help")
            return w;
    return nullptr;
}

TEST_F(Services, DeletingTheHelpSystemClosesItsViewer) {
    // Without the doubles the real viewer widget is created, so its lifetime can be checked.
    ui_test::UseDoubles(false);
    auto* help = new UI_HELP_SYSTEM("ui_test.dat");
    help->DisplayHelp("SETUP");
    QWidget* viewer = HelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    delete help;
    EXPECT_EQ(HelpViewer(), nullptr);
}

TEST_F(Services, HelpViewerIsNamedAfterItsPageLiesOnTheScreenAndClosesWithEscape) {
    ui_test::UseDoubles(false);
    // A window in the screen's bottom right corner: the viewer over it must not leave the screen.
    auto* front = new RecordingWindow("KEYS");
    UI_WINDOW_OBJECT::windowManager->Add(front);
    const QRect area = front->Widget()->screen()->availableGeometry();
    // The window's top-left corner lands 60 pixels left of and 40 above the area's last pixel, so
    // most of it lies off the screen.
    front->Widget()->move(area.bottomRight() - QPoint(60, 40));
    // The help system is deleted at the end of the test, which closes its viewer.
    auto help = std::make_unique<UI_HELP_SYSTEM>("ui_test.dat");
    help->DisplayHelp("SETUP");
    QWidget* viewer = HelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), "Help: Setup");
    EXPECT_TRUE(area.contains(viewer->frameGeometry()))
        << viewer->frameGeometry().x() << "," << viewer->frameGeometry().y();
    // Esc goes to the viewer's focused child, where a real key press would arrive.
    QTest::keyClick(viewer->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_TRUE(UI_WINDOW_OBJECT::windowManager->Holds(front)); // Esc closed only the viewer
}

// One case: the buttons offered, the keys typed into the box in order, and the answer ReportError
// must return.
struct BoxKeys {
    UI_MESSAGE_BUTTONS buttons;
    std::vector<Qt::Key> keys;
    UI_MESSAGE_ANSWER answer;
};

TEST_F(Services, MessageBoxesTakeEnterAndEscape) {
    ui_test::UseDoubles(false);
    UI_ERROR_SYSTEM errors;
    const BoxKeys cases[] = {
        {MSG_BUTTONS_OK_CANCEL, {Qt::Key_Return}, MSG_ANSWER_OK},
        {MSG_BUTTONS_OK_CANCEL, {Qt::Key_Enter}, MSG_ANSWER_OK},
        {MSG_BUTTONS_OK_CANCEL, {Qt::Key_Escape}, MSG_ANSWER_CANCEL},
        {MSG_BUTTONS_OK_CANCEL, {Qt::Key_Tab, Qt::Key_Return}, MSG_ANSWER_CANCEL}, // focused
        {MSG_BUTTONS_OK, {Qt::Key_Return}, MSG_ANSWER_OK},
    };
    for (const BoxKeys& c : cases) {
        // The trace label packs key count and last key into one number: Tab then Return gives 2 *
        // 100 + Qt::Key_Return.
        SCOPED_TRACE(c.keys.size() * 100 + c.keys.back());
        bool typed = false;
        // ReportError blocks in the box's own event loop, so the keys are typed from this
        // zero-delay timer, which runs while the box is up.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            for (Qt::Key key : c.keys) {
                // Each key goes to the widget with focus, so Tab moves focus to the next button
                // before Return presses it.
                QWidget* to = box->focusWidget() ? box->focusWidget() : box;
                QTest::keyClick(to, key);
            }
            typed = true;
        });
        EXPECT_EQ(errors.ReportError(c.buttons, "T", "text"), c.answer);
        // typed shows the timer ran before ReportError returned, so the answer came from the typed
        // keys.
        EXPECT_TRUE(typed);
    }
}

// The front window records every answer of the directory service; only -DIRECTORY_OPEN and
// -DIRECTORY_SAVE are taken, all else is S_UNKNOWN.
struct Directory : UiTest {
    RecordingWindow* requestor = nullptr;
    std::vector<std::pair<EVENT_TYPE, std::string>> answers; // text "(null)" for none
    void SetUp() override {
        UiTest::SetUp();
        requestor = new RecordingWindow("FRONT");
        requestor->handler = [this](RecordingWindow*, const UI_EVENT& e) -> EVENT_TYPE {
            if (e.type == -DIRECTORY_OPEN || e.type == -DIRECTORY_SAVE) {
                // A null text is stored as "(null)" so a cancelled choice shows in the
                // comparisons.
                answers.emplace_back(e.type, e.text ? e.text : "(null)");
                return e.type;
            }
            return S_UNKNOWN;
        };
        UI_WINDOW_OBJECT::windowManager->Add(requestor);
    }
};

TEST_F(Directory, AnswersArriveBeforeTheRequestReturns) {
    // The working directory is saved so the end of the test can check that dialogs and the
    // service's deletion leave it unchanged.
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    auto* service = new ZAF_DIRECTORY_SERVICE;
    // Two scripted dialogs: a chosen path, then nullopt for Cancel.
    ui_test::AnswerFileDialogs({"/somewhere/konfig", std::nullopt});
    service->SetRequestor(requestor);
    service->SetMode(DIRECTORY_SAVE);
    service->ShowDialog();
    // ShowDialog delivers its answers synchronously; after a chosen path comes a second answer
    // with no text.
    EXPECT_EQ(answers, (std::vector<std::pair<EVENT_TYPE, std::string>>{
                           {-6102, "/somewhere/konfig"}, {-6102, "(null)"}}));
    answers.clear();
    service->SetMode(DIRECTORY_OPEN);
    service->ShowDialog(); // Cancel
    EXPECT_EQ(answers, (std::vector<std::pair<EVENT_TYPE, std::string>>{{-6101, "(null)"}}));

    auto& dialogs = ui_test::FileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].title, "Save file");
    EXPECT_EQ(dialogs[1].title, "Open file");
    // The first dialog starts with no path, the next at the one chosen before, so the service
    // keeps the last choice across modes.
    EXPECT_EQ(dialogs[0].start, "");
    EXPECT_EQ(dialogs[1].start, "/somewhere/konfig"); // the path chosen last
    EXPECT_EQ(dialogs[0].filters,
              (std::vector<std::string>{"Konfig Files (*.kfg)", "Text Files (*.txt)",
                                        "All Files (*.*)"}));
    delete service;
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
}
} // namespace

namespace {
// The real dialog's settings (not run): the filters in order, the first in force, no default
// suffix, no overwrite question, and "All Files (*.*)" showing files without an extension.
TEST_F(Directory, TheRealDialogShowsEveryFileUnderAllFiles) {
    QFileDialog dialog;
    const QStringList filters{"Konfig Files (*.kfg)", "Text Files (*.txt)", "All Files (*.*)"};
    // Arguments: the dialog, save mode, title, filters in order, and the path to start from; the
    // dialog is configured but never shown.
    UiConfigureFileDialog(dialog, true, "Save file", filters, QDir::tempPath() + "/last.kfg");
    EXPECT_EQ(dialog.nameFilters(), filters);
    EXPECT_EQ(dialog.selectedNameFilter(), filters[0]);
    EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, the signal the dialog acts on for a choice, so it
    // is emitted here by hand.
    emit types->activated(2); // as the user's choice in the list
    EXPECT_EQ(model->nameFilters(), QStringList{"*"});
}
} // namespace

namespace {
// The names of the files in one folder that anything opened, as the kernel reports them;
// folders opened to be listed are left out.
class OpenedFiles {
public:
    // The descriptor is non-blocking and close-on-exec; the watch reports only opens inside this
    // one folder, not in its subfolders.
    explicit OpenedFiles(const QString& dir) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // False if either call fails; the test asserts on it, since an unwatched folder would
        // report no opens and pass.
        watching =
            fd >= 0 && inotify_add_watch(fd, QFile::encodeName(dir).constData(), IN_OPEN) >= 0;
    }
    ~OpenedFiles() {
        if (fd >= 0)
            close(fd);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    bool watching = false;
    QStringList Names() const {
        QStringList names;
        // The buffer is aligned for inotify_event so the casts below are valid.
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        // On an empty queue the non-blocking read returns -1 and ends the loop; one read may hold
        // several events.
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events about the watched folder itself carry no name (len 0); IN_ISDIR marks a
                // subfolder.
                if (event->len && !(event->mask & IN_ISDIR))
                    names << QFile::decodeName(event->name);
                // Each record is the fixed header plus len bytes of padded name, so this steps to
                // the next record.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return names;
    }

private:
    int fd;
};

// The user types a folder into the name field under "All Files": the dialog lists it from the
// names and kinds of its entries alone. A file without an extension that begins like a PNG
// picture is typed by its name; no listed file is opened; and a pipe nobody writes to, which
// would keep a reader waiting for ever (as /proc/kmsg does), does not stop the listing.
TEST_F(Directory, TheRealDialogTypesFilesByNameAndOpensNone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The length is given because the bytes contain zeros that would end a C string.
    write("picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20));
    write("notes.txt", "one line of text\n");
    write("konfig.kfg", QByteArray("\x01\0\x02\0\xff", 5));
    // A FIFO with no writer: opening it to read would block.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    // The watch starts after the files are written, so those writes' opens are not counted.
    OpenedFiles opened(dir.path());
    ASSERT_TRUE(opened.watching);

    QFileDialog dialog;
    UiConfigureFileDialog(dialog, true, "Save file",
                          {"Konfig Files (*.kfg)", "Text Files (*.txt)", "All Files (*.*)"},
                          QString());
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(model && types && name);
    // End selects the last filter in the list.
    QTest::keyClick(types, Qt::Key_End); // "All Files (*.*)"
    ASSERT_EQ(model->nameFilters(), QStringList{"*"});
    // The spy starts before typing so the directoryLoaded signal for the folder cannot be missed.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    QTest::keyClicks(name, dir.path() + "/");
    const auto listed = [&] {
        return std::any_of(loaded.begin(), loaded.end(),
                           [&](const QList<QVariant>& args) { return args[0] == dir.path(); });
    };
    // wait returns false after 10 seconds without a signal; the assertion after the loop then
    // fails.
    while (!listed() && loaded.wait(10000)) {
    }
    ASSERT_TRUE(listed());

    // The text/plain description depends on the installed MIME database and language, so it is
    // read at run time.
    const QString plainText = QMimeDatabase().mimeTypeForName("text/plain").comment();
    const struct {
        const char* file;
        QString type;
    } cases[] = {{"picture", "File"}, {"notes.txt", plainText}, {"konfig.kfg", "kfg File"}};
    for (const auto& c : cases) {
        const QModelIndex type = model->index(dir.filePath(c.file), 2); // the Type column
        ASSERT_TRUE(type.isValid()) << c.file;
        EXPECT_EQ(type.data().toString().toStdString(), c.type.toStdString()) << c.file;
        EXPECT_FALSE(model->fileIcon(type.siblingAtColumn(0)).isNull()) << c.file;
    }
    // Joined names make a failure list every file that was opened.
    EXPECT_EQ(opened.Names().join(' ').toStdString(), "") << "opened";
}
} // namespace

namespace {
// Every stored window of the program's data file loads, and its message tables read.
TEST_F(Services, EveryStoredWindowOfTheProgramLoads) {
    ZIL_STORAGE_READ_ONLY conf("p_conf.dat");
    ASSERT_FALSE(conf.storageError);
    // The table is saved and restored at the end so later tests keep their functions.
    UI_ITEM* table = UI_WINDOW_OBJECT::userTable;
    UI_WINDOW_OBJECT::userTable = nullptr; // the program's functions are not linked here
    // The storage's root is a Qt resource path; windows are files under windows/ and tables under
    // messages/.
    const QString root = QString::fromStdString(":" + conf.Root());
    const QStringList windows = QDir(root + "/windows").entryList(QDir::Files);
    EXPECT_FALSE(windows.isEmpty());
    for (const QString& file : windows) {
        QByteArray name = file.chopped(3).toLatin1(); // without ".ui"
        UIW_WINDOW window(name.constData(), &conf);
        EXPECT_STREQ(window.Name(), name.constData());
    }
    for (const QString& file : QDir(root + "/messages").entryList(QDir::Files)) {
        ZIL_LANGUAGE messages(file.chopped(4).toLatin1().constData(), &conf);
        EXPECT_TRUE(messages.Exists()) << file.toStdString();
    }
    UI_WINDOW_OBJECT::userTable = table;
}
} // namespace

namespace {
// The printer library is loaded only for a job to the printer; with no CUPS server to reach the
// job is not begun, and a PostScript file is written all the same.
TEST_F(Services, AJobToThePrinterWithoutACupsServerIsNotBegun) {
    ui_test::UseRealPrinterQueue(true);
    // The value is copied at once because setenv may invalidate the pointer getenv returned.
    const char* before = std::getenv("CUPS_SERVER");
    const std::string saved = before ? before : "";
    ::setenv("CUPS_SERVER", "/nonexistent/pbxdesk-cups.sock", 1);
    UI_PRINTER printer(UI_WINDOW_OBJECT::display);
    // PRINT_DEFAULT goes to the printer, and BeginPrintJob must refuse to begin.
    EXPECT_FALSE(printer.BeginPrintJob(UI_PRINTER::PRINT_DEFAULT));
    if (before)
        ::setenv("CUPS_SERVER", saved.c_str(), 1);
    else
        ::unsetenv("CUPS_SERVER");
    // From here the printer queue double is back in use.
    ui_test::UseRealPrinterQueue(false);

    const std::string file = QDir::temp().filePath("pbxdesk_printer_test.ps").toStdString();
    // A PostScript job to a file needs no server and must begin.
    ASSERT_TRUE(printer.BeginPrintJob(UI_PRINTER::PRINT_POSTSCRIPT, file.c_str()));
    printer.BeginPage();
    printer.TextFormat(0, 20, 5, "one line\r\n");
    printer.EndPage();
    EXPECT_TRUE(printer.EndPrintJob());
    QFile written(QString::fromStdString(file));
    EXPECT_TRUE(written.exists());
    // The written file is removed so later runs start without it.
    written.remove();
}
} // namespace
