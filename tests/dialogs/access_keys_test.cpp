// Walks every stored window of "p_conf.dat" for its access keys: the buttons a user looks for
// (OK, Help, Print, Close or Cancel) and the page tabs of a notebook with two or more pages
// have one, a label with one is bound to a field shown with it, and no two controls shown
// together share one. Controls outside a notebook are shown with each of its pages, and so are
// its tabs; the menus of the main window are checked each on its own, their titles with the
// window.
#include "fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {
using AccessKeysTest = DialogTest;

// The key after the first single "&" of a text ("&&" is a plain "&"), in lower case; none: 0.
QChar AccessKey(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

TEST(AccessKeyOfText, isTheCharacterAfterASingleAmpersand) {
    EXPECT_EQ(AccessKey("&OK"), QChar('o'));
    EXPECT_EQ(AccessKey("Number to &dial"), QChar('d'));
    EXPECT_EQ(AccessKey("Fish && &Chips"), QChar('c'));
    EXPECT_EQ(AccessKey("Fish && Chips"), QChar());
    EXPECT_EQ(AccessKey("Trailing &"), QChar());
}

// Where a widget is shown: the page it lies on in each notebook around it, outermost first.
using Placement = std::map<const QTabWidget*, int>;

Placement PlacementOf(const QWidget* widget, const QWidget* root) {
    Placement placement;
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget()) {
        const QWidget* stack = w->parentWidget();
        if (!qobject_cast<const QStackedWidget*>(stack))
            continue;
        if (auto* notebook = qobject_cast<const QTabWidget*>(stack->parentWidget()))
            placement[notebook] = notebook->indexOf(const_cast<QWidget*>(w));
    }
    return placement;
}

// Shown together unless some notebook holds the two on different pages.
bool ShownTogether(const Placement& a, const Placement& b) {
    for (const auto& [notebook, page] : a) {
        auto other = b.find(notebook);
        if (other != b.end() && other->second != page)
            return false;
    }
    return true;
}

// Hidden in the stored window itself (a page that is not the current one does not count).
bool HiddenInStore(const QWidget* widget, const QWidget* root) {
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        bool page = qobject_cast<const QStackedWidget*>(parent) &&
                    qobject_cast<const QTabWidget*>(parent->parentWidget());
        if (!page && w->isHidden())
            return true;
    }
    return false;
}

struct Keyed {
    std::string what; // for the failure report: name and text
    QChar key;
    Placement placement;
};

std::string Describe(const QObject* object, const QString& text) {
    return object->objectName().toStdString() + " \"" + text.toStdString() + "\"";
}

// The buttons every window's user looks for by key.
bool NeedsKey(UIW_BUTTON* button, const QString& text) {
    if (button->Kind() != UIW_BUTTON::PUSH)
        return false;
    const EVENT_TYPE code = button->Command();
    if (code == CMD_OK || code == CMD_HELP || code == S_CLOSE)
        return true;
    QString plain = text;
    plain.remove('&').remove("...");
    return plain == "OK" || plain == "Help" || plain == "Print" || plain == "Close" ||
           plain == "Cancel" || plain == "Quit";
}

void FindSharedKeys(const std::vector<Keyed>& keyed, const std::string& scope,
                    std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < keyed.size(); ++i)
        for (std::size_t j = i + 1; j < keyed.size(); ++j)
            if (keyed[i].key == keyed[j].key &&
                ShownTogether(keyed[i].placement, keyed[j].placement))
                problems.push_back(scope + std::min(keyed[i].what, keyed[j].what) + " and " +
                                   std::max(keyed[i].what, keyed[j].what) + " share Alt+" +
                                   QString(keyed[i].key).toStdString());
}

// What is wrong with the access keys of a window, one line a fault.
std::vector<std::string> Problems(UIW_WINDOW& window) {
    QWidget* root = window.Widget();
    std::vector<std::string> problems;
    std::vector<Keyed> keyed;
    auto add = [&](const QObject* object, const QString& text, const QWidget* at) {
        QChar key = AccessKey(text);
        if (!key.isNull())
            keyed.push_back({Describe(object, text), key, PlacementOf(at, root)});
        return key;
    };

    std::vector<UI_WINDOW_OBJECT*> todo{&window};
    while (!todo.empty()) {
        UI_WINDOW_OBJECT* object = todo.back();
        todo.pop_back();
        todo.insert(todo.end(), object->Children().begin(), object->Children().end());
        QWidget* widget = object->Widget();
        if (!widget || widget == root || HiddenInStore(widget, root))
            continue;
        if (auto* button = dynamic_cast<UIW_BUTTON*>(object)) {
            const QString text = static_cast<QAbstractButton*>(widget)->text();
            if (add(widget, text, widget).isNull() && NeedsKey(button, text))
                problems.push_back("no access key on " + Describe(widget, text));
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (add(widget, label->text(), widget).isNull())
                continue;
            const std::string what = Describe(label, label->text());
            QWidget* buddy = label->buddy();
            if (!buddy)
                problems.push_back("no field bound to " + what);
            else if (!ShownTogether(PlacementOf(label, root), PlacementOf(buddy, root)))
                problems.push_back(what + " bound to " + buddy->objectName().toStdString() +
                                   " on another page");
            else if (buddy->focusPolicy() == Qt::NoFocus)
                problems.push_back(what + " bound to " + buddy->objectName().toStdString() +
                                   ", which takes no focus");
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            add(group, group->title(), group);
        } else if (auto* notebook = qobject_cast<QTabWidget*>(widget)) {
            for (int page = 0; page < notebook->count(); ++page) {
                const QString title = notebook->tabText(page);
                if (add(notebook->widget(page), title, notebook).isNull() && notebook->count() >= 2)
                    problems.push_back("no access key on the tab " +
                                       Describe(notebook->widget(page), title));
            }
        }
    }
    // The menu titles are shown with the window; each menu's items with each other.
    for (QMenuBar* bar : root->findChildren<QMenuBar*>())
        for (QAction* action : bar->actions())
            if (!action->isSeparator() && add(action, action->text(), bar).isNull())
                problems.push_back("no access key on the menu " + Describe(action, action->text()));
    FindSharedKeys(keyed, "", problems);
    for (QMenu* menu : root->findChildren<QMenu*>()) {
        std::vector<Keyed> items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const std::string what = Describe(action, action->text());
            QChar key = AccessKey(action->text());
            if (key.isNull())
                problems.push_back("no access key on the menu item " + what);
            else
                items.push_back({what, key, {}});
        }
        FindSharedKeys(items, "in " + menu->objectName().toStdString() + ": ", problems);
    }
    return problems;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += "\n  " + line;
    return all;
}

TEST_F(AccessKeysTest, everyStoredWindowHasItsAccessKeysOnceEach) {
    QDir windows(QString::fromStdString(":" + storage->Root() + "/windows"));
    const QStringList files = windows.entryList({"*.ui"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 20); // the walk really found the stored windows
    for (const QString& file : files) {
        const std::string name = file.chopped(3).toStdString();
        UIW_WINDOW window(name.c_str());
        const std::vector<std::string> problems = Problems(window);
        EXPECT_TRUE(problems.empty()) << name << ":" << Lines(problems);
    }
}

// The walk itself, on a stored window broken in code: a button and the tabs of a second page
// without a key, a shared key, a label bound to nothing and one bound to another page's field.
TEST_F(AccessKeysTest, theWalkFindsWhatIsWrong) {
    UIW_WINDOW window("PRINT_DIALOGUE");
    ASSERT_TRUE(Problems(window).empty()) << Lines(Problems(window));
    QWidget* root = window.Widget();
    auto* notebook = root->findChild<QTabWidget*>("PRINT_NOTEBOOK");
    auto* help = root->findChild<QAbstractButton*>("buttonHelp");
    auto* cancel = root->findChild<QAbstractButton*>("buttonCancel");
    auto* label = root->findChild<QLabel*>("labelFileName");
    ASSERT_TRUE(notebook && help && cancel && label);
    help->setText("Help");
    cancel->setText("&Print");
    auto* second = new QWidget;
    auto* field = new QLabel(second);
    field->setFocusPolicy(Qt::StrongFocus);
    field->setObjectName("OTHER_FIELD");
    notebook->addTab(second, "Second");
    notebook->setTabText(0, "Print");
    label->setBuddy(field);

    std::vector<std::string> problems = Problems(window);
    const std::vector<std::string> expected = {
        "no access key on buttonHelp \"Help\"",
        "buttonCancel \"&Print\" and buttonPrint \"&Print\" share Alt+p",
        "no access key on the tab PRINT_PAGE \"Print\"",
        "no access key on the tab  \"Second\"",
        "labelFileName \"File &name:\" bound to OTHER_FIELD on another page",
    };
    for (const std::string& line : expected)
        EXPECT_NE(std::find(problems.begin(), problems.end(), line), problems.end())
            << line << " not among:" << Lines(problems);
    EXPECT_EQ(problems.size(), expected.size()) << Lines(problems);

    label->setBuddy(nullptr);
    problems = Problems(window);
    EXPECT_NE(std::find(problems.begin(), problems.end(),
                        "no field bound to labelFileName \"File &name:\""),
              problems.end())
        << Lines(problems);
}
} // namespace
