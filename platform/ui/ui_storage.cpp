// GUI data files: the search for them, their registration as resources, message tables.
#include "ui/ui_private.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {
// True only for an existing, readable regular file, so a directory or an unreadable entry of the
// same name never ends a search.
bool IsFile(const QString& path) {
    QFileInfo info(path);
    return info.exists() && info.isFile() && info.isReadable();
}

// One step of the data-file search. It does nothing once an earlier step has filled found or when
// the variable is unset. Otherwise it splits the value at colons, skipping empty parts, and takes
// the first directory that holds name.
void SearchList(const char* variable, const QString& name, QString& found) {
    if (!found.isEmpty())
        return;
    const char* value = std::getenv(variable);
    if (!value)
        return;
    for (const QString& dir : QFile::decodeName(value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (IsFile(QDir(dir).filePath(name))) {
            found = QDir(dir).filePath(name);
            return;
        }
}

// Without a Qt application object, the executable's directory is read from the /proc/self/exe
// link.
QString ProgramDirectory() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    char buf[4096];
    // readlink writes no terminating zero, so one byte is kept free for it; a failed or empty read
    // gives an empty path, which the search then skips.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return QString();
    buf[n] = 0;
    return QFileInfo(QFile::decodeName(buf)).absolutePath();
}

// Registered data files by path: each is registered once, under its own root.
struct Registered {
    std::string root;
    int users = 0;
};
// Keyed by the absolute path SearchDataFile returns, so every storage opened on the same file
// shares one entry and one resource registration.
std::map<std::string, Registered>& Registry() {
    static std::map<std::string, Registered> registry;
    return registry;
}
} // namespace

// Each step runs only while nothing has been found, so the first hit wins. Only the first step
// uses the name as given; the rest look for its file name alone. For example, "data/p_conf.dat"
// missing as given is then sought as "p_conf.dat" in the current directory, the program's
// directory and so on. A null or empty name gives an empty result.
std::string UI_APPLICATION::SearchDataFile(const char* name) {
    if (!name || !*name)
        return std::string();
    QString file = QFile::decodeName(name);
    QString found;
    if (IsFile(file))
        found = file;
    QString base = QFileInfo(file).fileName();
    if (found.isEmpty() && IsFile(QDir::current().filePath(base)))
        found = QDir::current().filePath(base);
    QString programDir = ProgramDirectory();
    if (found.isEmpty() && !programDir.isEmpty() && IsFile(QDir(programDir).filePath(base)))
        found = QDir(programDir).filePath(base);
    SearchList("ZINC_PATH", base, found);
    SearchList("PATH", base, found);
#ifdef PBXDESK_DATA_DIR
    if (found.isEmpty() && IsFile(QDir(QStringLiteral(PBXDESK_DATA_DIR)).filePath(base)))
        found = QDir(QStringLiteral(PBXDESK_DATA_DIR)).filePath(base);
#endif
#ifdef PBXDESK_BUILD_DATA_DIR
    // Runs from the build tree (tests, scripts/run) find the freshly built files last.
    if (found.isEmpty() && !std::getenv("PBXDESK_NO_BUILD_DATA") &&
        IsFile(QDir(QStringLiteral(PBXDESK_BUILD_DATA_DIR)).filePath(base)))
        found = QDir(QStringLiteral(PBXDESK_BUILD_DATA_DIR)).filePath(base);
#endif
    if (found.isEmpty())
        return std::string();
    // The result is absolute and in the local file-name encoding, so it can key the registry and
    // be handed back to QFile.
    return QFile::encodeName(QFileInfo(found).absoluteFilePath()).toStdString();
}

ZIL_STORAGE_READ_ONLY::ZIL_STORAGE_READ_ONLY(const char* fileName)
    : name(fileName ? fileName : "") {
    path = UI_APPLICATION::SearchDataFile(name.c_str());
    if (path.empty()) {
        storageError = true;
        return;
    }
    // operator[] creates an entry with no users on the first open of a path.
    Registered& entry = Registry()[path];
    if (entry.users == 0) {
        // Under its base name, so that stored windows can name their pictures
        // (":/p_conf/bitmaps/NAME.png").
        std::string root =
            "/" + QFileInfo(QFile::decodeName(path.c_str())).completeBaseName().toStdString();
        // The root is "/" plus the complete base name, so ".../p_conf.dat" becomes "/p_conf".
        if (!QResource::registerResource(QFile::decodeName(path.c_str()),
                                         QString::fromStdString(root))) {
            // The entry just made is dropped again, so a later open retries the registration
            // instead of counting a user of nothing.
            Registry().erase(path);
            storageError = true;
            return;
        }
        entry.root = root;
    }
    // Every successful open, first or later, takes the root registered by the first.
    ++entry.users;
    root = entry.root;
}

ZIL_STORAGE_READ_ONLY::~ZIL_STORAGE_READ_ONLY() {
    // Clearing the default when it points here keeps windows built later from reaching a deleted
    // storage.
    if (UI_WINDOW_OBJECT::defaultStorage == this)
        UI_WINDOW_OBJECT::defaultStorage = nullptr;
    // A storage that failed to open never counted as a user.
    if (storageError)
        return;
    auto it = Registry().find(path);
    if (it == Registry().end())
        return;
    // Windows loaded from it hold their own copies, so the file can go.
    if (--it->second.users == 0) {
        // Only the last user unregisters, with the same root used to register.
        QResource::unregisterResource(QFile::decodeName(path.c_str()),
                                      QString::fromStdString(it->second.root));
        Registry().erase(it);
    }
}

// Message tables: "messages/<name>.txt", UTF-8, one message a line: "<number> <text>", with the
// escapes \n, \t and \\. Lines starting with '#' are comments.
ZIL_LANGUAGE::ZIL_LANGUAGE(const char* tableName, ZIL_STORAGE_READ_ONLY* storage) {
    // Without a storage the default one is used. With none, a failed one or no table name, the
    // table stays empty and Exists stays false.
    if (!storage)
        storage = UI_WINDOW_OBJECT::defaultStorage;
    if (!storage || storage->storageError || !tableName)
        return;
    // For example, table "errors" in a storage with root "/p_conf" is read from
    // ":/p_conf/messages/errors.txt".
    QFile file(QString::fromStdString(":" + storage->Root() + "/messages/") +
               QString::fromUtf8(tableName) + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    found = true;
    const QString all = QString::fromUtf8(file.readAll());
    for (const QString& raw : all.split(QLatin1Char('\n'))) {
        QString line = raw;
        // Chopping a trailing CR lets files with CR LF line ends read as those with LF do.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The number is everything before the first space. A line that does not start with an
        // integer, such as "x hello", is skipped, and "12" alone gives message 12 an empty text.
        qsizetype space = line.indexOf(QLatin1Char(' '));
        QString numberText = space < 0 ? line : line.left(space);
        bool ok = false;
        int number = numberText.toInt(&ok);
        if (!ok)
            continue;
        QString text = space < 0 ? QString() : line.mid(space + 1);
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A backslash followed by n, t or r yields newline, tab or carriage return, and any
            // other character as itself, so "\\" gives one backslash; a backslash at the very end
            // is kept.
            if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
                QChar next = text[++i];
                out.append(next == QLatin1Char('n')   ? QChar('\n')
                           : next == QLatin1Char('t') ? QChar('\t')
                           : next == QLatin1Char('r') ? QChar('\r')
                                                      : next);
            } else {
                out.append(text[i]);
            }
        }
        // ToAnsi makes one byte per character, with characters outside Windows-1252 as '?'.
        // Repeated numbers are all kept, in file order.
        messages.emplace_back(number, ToAnsi(out));
    }
}

// A linear search, so a repeated number yields its first text. The pointer stays valid for this
// table's lifetime because messages changes only in the constructor; an unknown number gives an
// empty string.
const char* ZIL_LANGUAGE::GetMessage(int number) const {
    for (const auto& [n, text] : messages)
        if (n == number)
            return text.c_str();
    return "";
}
