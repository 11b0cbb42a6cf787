// Error system (message boxes), help system, service manager and directory service.
#include "ui/ui_private.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

namespace {
// Nested Qt loops show the normal cursor over the box or dialog; the program's queue is not
// touched by them (it is drained only by UI_APPLICATION::Control).
struct CursorPause {
    bool paused = false;
    CursorPause() {
        if (QApplication::overrideCursor()) {
            paused = true;
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        }
    }
    ~CursorPause() {
        if (paused)
            QApplication::restoreOverrideCursor();
    }
    CursorPause(const CursorPause&) = delete;
    CursorPause& operator=(const CursorPause&) = delete;
};

// The help viewer: a page of help and a Close button; Esc closes it too.
class UiHelpViewer : public QWidget {
public:
    UiHelpViewer() : QWidget(nullptr, Qt::Window) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && !event->modifiers()) {
            hide();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

QWidget* FrontWidget() {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    UIW_WINDOW* front = wm ? wm->Front() : nullptr;
    return front ? front->Widget() : nullptr;
}
} // namespace

UI_MESSAGE_ANSWER UI_ERROR_SYSTEM::ReportError(UI_MESSAGE_BUTTONS buttons, const char* title,
                                               const char* text) {
    if (UiTestDoublesActive())
        return UiTestMessageBox(buttons, title, text);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "pbxdesk: %s%s%s\n", title ? title : "", title ? ": " : "",
                     text ? text : "");
        return MSG_ANSWER_CANCEL;
    }
    UI_PRIVATE::DepthGuard guard;
    CursorPause cursor;
    // Never a window of the window manager, so the front window stays the one it was.
    QMessageBox box(QMessageBox::NoIcon, title ? FromAnsi(title) : QString(), FromAnsi(text),
                    QMessageBox::NoButton, FrontWidget());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    if (buttons == MSG_BUTTONS_OK_CANCEL)
        box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    box.setEscapeButton(buttons == MSG_BUTTONS_OK_CANCEL
                            ? static_cast<QAbstractButton*>(box.button(QMessageBox::Cancel))
                            : ok);
    box.exec();
    return box.clickedButton() == ok ? MSG_ANSWER_OK : MSG_ANSWER_CANCEL;
}

// ---- Help --------------------------------------------------------------------------------
UI_HELP_SYSTEM::UI_HELP_SYSTEM(const char* fileName)
    : storage(std::make_unique<ZIL_STORAGE_READ_ONLY>(fileName)) {}

UI_HELP_SYSTEM::~UI_HELP_SYSTEM() {
    delete viewer; // closes the viewer safely: it belongs to no window
    if (UI_WINDOW_OBJECT::helpSystem == this)
        UI_WINDOW_OBJECT::helpSystem = nullptr;
}

void UI_HELP_SYSTEM::DisplayHelp(const char* topic) {
    if (UiTestDoublesActive()) {
        UiTestHelp(topic);
        return;
    }
    if (!topic || storage->storageError ||
        !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QFile page(QString::fromStdString(":" + storage->Root() + "/help/") +
               QString::fromLatin1(topic) + QStringLiteral(".html"));
    if (!page.open(QIODevice::ReadOnly))
        return;
    if (!viewer) {
        viewer = new UiHelpViewer;
        viewer->setObjectName(QStringLiteral("pbxdesk_help"));
        auto* layout = new QVBoxLayout(viewer);
        auto* browser = new QTextBrowser(viewer);
        browser->setObjectName(QStringLiteral("browser"));
        layout->addWidget(browser);
        auto* close = new QPushButton(QObject::tr("&Close"), viewer);
        QObject::connect(close, &QPushButton::clicked, viewer, &QWidget::hide);
        layout->addWidget(close);
        viewer->resize(520, 420);
    }
    auto* browser = viewer->findChild<QTextBrowser*>(QStringLiteral("browser"));
    browser->setHtml(QString::fromUtf8(page.readAll()));
    const QString title = browser->documentTitle().trimmed();
    viewer->setWindowTitle(title.isEmpty() ? QObject::tr("Help")
                                           : QObject::tr("Help: %1").arg(title));
    // Modal when a modal window is in front, or Qt would block its input.
    QWidget* front = FrontWidget();
    Qt::WindowModality wanted =
        front && front->windowModality() != Qt::NonModal ? Qt::ApplicationModal : Qt::NonModal;
    if (viewer->windowModality() != wanted) {
        viewer->hide();
        viewer->setWindowModality(wanted);
    }
    // Wholly on the screen, over the window it helps; a viewer already shown stays where it is.
    const bool shown = viewer->isVisible();
    if (!shown)
        UiPlaceOver(viewer, front);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    browser->setFocus();
    if (!shown)
        UiKeepOnScreen(viewer); // again with the frame the desktop gave it
}

// ---- Service manager ---------------------------------------------------------------------
ZAF_SERVICE_MANAGER::ZAF_SERVICE_MANAGER()
    : storage(std::make_unique<ZIL_STORAGE_READ_ONLY>("p_servic.znc")) {
    if (storage->storageError)
        UI_APPLICATION::MissingDataFile("p_servic.znc");
    UI_WINDOW_OBJECT::errorSystem = new UI_ERROR_SYSTEM;
    UI_WINDOW_OBJECT::helpSystem = new UI_HELP_SYSTEM("p_servic.znc");
}

ZAF_SERVICE_MANAGER::~ZAF_SERVICE_MANAGER() {
    if (UI_WINDOW_OBJECT::windowManager)
        UI_WINDOW_OBJECT::windowManager->Teardown();
    delete UI_WINDOW_OBJECT::errorSystem;
    UI_WINDOW_OBJECT::errorSystem = nullptr;
    delete UI_WINDOW_OBJECT::helpSystem;
    UI_WINDOW_OBJECT::helpSystem = nullptr;
    for (ZAF_DIRECTORY_SERVICE* service : services)
        delete service;
}

void ZAF_SERVICE_MANAGER::Add(ZAF_DIRECTORY_SERVICE* service) {
    if (service && std::find(services.begin(), services.end(), service) == services.end())
        services.push_back(service);
}

// ---- Directory service -------------------------------------------------------------------
ZAF_DIRECTORY_SERVICE::ZAF_DIRECTORY_SERVICE()
    : storage(std::make_unique<ZIL_STORAGE_READ_ONLY>("p_direct.znc")) {
    if (storage->storageError)
        UI_APPLICATION::MissingDataFile("p_direct.znc");
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        startDirectory = cwd;
}

ZAF_DIRECTORY_SERVICE::~ZAF_DIRECTORY_SERVICE() {
    // The dialog never changes it; set it back all the same, as the service promises.
    if (!startDirectory.empty() && chdir(startDirectory.c_str()) != 0)
        std::fprintf(stderr, "pbxdesk: cannot return to the start directory\n");
}

namespace {
// The file dialog's icons and type names, from the file's name and its kind in the file system
// only. Qt's own provider asks the MIME database about each listed file by its content, on the
// main thread; a file whose reading blocks (/proc/kmsg, read as root) would freeze the program
// for good. Owned by the dialog.
class NameOnlyFileIcons : public QObject, public QFileIconProvider {
public:
    explicit NameOnlyFileIcons(QObject* owner) : QObject(owner) {}

    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) // folder, drive, link or special file: the base asks no content
            return QFileIconProvider::type(info);
        const QMimeType mime = ByName(info);
        if (!mime.isDefault())
            return mime.comment().isEmpty() ? mime.name() : mime.comment();
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : QStringLiteral("%1 File").arg(suffix);
    }

    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot())
            return QFileIconProvider::icon(Drive);
        if (info.isDir())
            return QFileIconProvider::icon(Folder);
        if (info.isFile()) {
            const QIcon themed = QIcon::fromTheme(ByName(info).iconName());
            if (!themed.isNull())
                return themed;
        }
        return QFileIconProvider::icon(File);
    }

private:
    QMimeType ByName(const QFileInfo& info) const {
        return mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase mimes;
};
} // namespace

void UiConfigureFileDialog(QFileDialog& dialog, bool save, const QString& title,
                           const QStringList& filters, const QString& start) {
    dialog.setWindowTitle(title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true); // the original never asked
    dialog.setIconProvider(new NameOnlyFileIcons(&dialog));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString()); // the name is used exactly as typed
    dialog.setNameFilters(filters);
    dialog.setWindowModality(Qt::ApplicationModal);
    // "*.*" means every file, as it did where these names come from: files saved without an
    // extension must show up there. Connected after the dialog's own handler of the choice,
    // which sets the patterns, so it has the last word.
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        QObject::connect(types, &QComboBox::activated, &dialog,
                         [&dialog, last = int(filters.size()) - 1](int index) {
                             auto* model = dialog.findChild<QFileSystemModel*>();
                             if (index == last && model)
                                 model->setNameFilters({QStringLiteral("*")});
                         });
    dialog.selectNameFilter(filters.first());
    if (!start.isEmpty()) {
        dialog.setDirectory(QFileInfo(start).absolutePath());
        dialog.selectFile(start);
    }
}

void ZAF_DIRECTORY_SERVICE::ShowDialog() {
    const EVENT_TYPE answerType = -mode;
    const bool save = mode == DIRECTORY_SAVE;
    ZIL_LANGUAGE titles("MSG_TABLE", storage.get());
    const QString title = FromAnsi(titles.GetMessage(save ? 2 : 1));
    const QStringList filters{QStringLiteral("Konfig Files (*.kfg)"),
                              QStringLiteral("Text Files (*.txt)"),
                              QStringLiteral("All Files (*.*)")};
    const QString start = QFile::decodeName(lastPath.c_str());

    UIW_WINDOW* owner = requestor ? requestor->Window() : nullptr;
    QWidget* ownerWidget = owner ? owner->Widget() : nullptr;
    // Wait cursor over the requestor from the request until the answer.
    if (ownerWidget)
        ownerWidget->setCursor(Qt::WaitCursor);
    QString chosen;
    bool ok;
    {
        UI_PRIVATE::DepthGuard guard;
        if (UiTestDoublesActive()) {
            ok = UiTestFileDialog(save, title, filters, start, chosen);
        } else {
            CursorPause cursor;
            QFileDialog dialog(ownerWidget);
            UiConfigureFileDialog(dialog, save, title, filters, start);
            ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
            if (ok)
                chosen = dialog.selectedFiles().first();
        }
    }
    if (ownerWidget)
        ownerWidget->unsetCursor();
    if (ok && !chosen.isEmpty()) {
        lastPath = QFile::encodeName(chosen).toStdString();
        UI_EVENT answer(answerType, lastPath.c_str());
        answer.object = requestor;
        if (owner)
            UI_PRIVATE::Dispatch(owner, answer);
    }
    UI_EVENT done(answerType);
    done.object = requestor;
    if (owner)
        UI_PRIVATE::Dispatch(owner, done);
}
