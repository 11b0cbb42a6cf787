// Stored windows: the layer's own controls, loading a .ui file of a GUI data file into
// widgets and the logical tree of window objects, the window's base Event, eliding buttons
// and dispatch. The input a window takes over from Qt is in ui_keys.cpp, pictures in
// ui_bitmap.cpp.
#include "ui/ui_fields.h"
#include "ui/ui_keys.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QUiLoader>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>

int UI_PRIVATE::depth = 0;
std::vector<UIW_WINDOW*> UI_PRIVATE::running;

namespace {
// User clicks on radio buttons and check boxes: the control toggles first (radio buttons only
// select), then the other buttons of its choice are cleared, then `clicked` sends the command.
void ClearSiblings(UIW_BUTTON* button) {
    if (!button || !button->parent)
        return;
    if (const QString choice = ChoiceName(button);
        button->Kind() == UIW_BUTTON::RADIO && !choice.isEmpty()) {
        std::vector<UI_WINDOW_OBJECT*> todo{button->Window()};
        while (!todo.empty()) {
            UI_WINDOW_OBJECT* o = todo.back();
            todo.pop_back();
            todo.insert(todo.end(), o->Children().begin(), o->Children().end());
            auto* other = dynamic_cast<UIW_BUTTON*>(o);
            if (other && other != button && other->Kind() == UIW_BUTTON::RADIO &&
                ChoiceName(other) == choice)
                other->SetSelected(false);
        }
        return;
    }
    auto* group = dynamic_cast<UIW_GROUP*>(button->parent);
    bool single = group && group->IsSingleChoice();
    if (!single && button->Kind() != UIW_BUTTON::RADIO)
        return;
    for (UI_WINDOW_OBJECT* sibling : button->parent->Children()) {
        auto* other = dynamic_cast<UIW_BUTTON*>(sibling);
        if (!other || other == button || other->Kind() == UIW_BUTTON::PUSH)
            continue;
        if (other->Kind() == UIW_BUTTON::RADIO && !ChoiceName(other).isEmpty())
            continue; // a radio button of a named choice belongs to that one
        if (single || other->Kind() == UIW_BUTTON::RADIO)
            other->SetSelected(false);
    }
}

class UiRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
    UIW_BUTTON* owner = nullptr;

protected:
    void nextCheckState() override {
        setChecked(true);
        ClearSiblings(owner);
    }
};

class UiCheck : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    UIW_BUTTON* owner = nullptr;

protected:
    void nextCheckState() override {
        QCheckBox::nextCheckState();
        if (isChecked())
            ClearSiblings(owner);
    }
};

struct Made {
    QWidget* widget;
    QWidget* parent;
};

class UiLoader : public QUiLoader {
public:
    std::vector<Made> made;

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* w;
        if (className == QLatin1String("QRadioButton"))
            w = new UiRadio(parent);
        else if (className == QLatin1String("QPushButton"))
            w = new UiPushButton(parent);
        else if (className == QLatin1String("QCheckBox"))
            w = new UiCheck(parent);
        else if (className == QLatin1String("QPlainTextEdit"))
            w = new UiPlainText(parent);
        else if (className == QLatin1String("QLineEdit"))
            w = new UiLineEdit(parent);
        else if (className == QLatin1String("QSpinBox"))
            w = new UiSpinBox(parent);
        else
            w = QUiLoader::createWidget(className, parent, name);
        if (w) {
            w->setObjectName(name);
            made.push_back({w, parent});
        }
        return w;
    }
};

// Qt creates the widgets placed directly in a container before those inside the container's
// layout, whatever their order in the file; lookups must follow the file. Each widget element
// gets its position in the document as a dynamic property, by which the loaded widgets are then
// put in order.
constexpr char STORED_ORDER[] = "pbxdeskStoredOrder";

// A plain scan of the markup, not a full XML rewrite: it costs a fraction of the load itself.
// Comments, CDATA sections, processing instructions and declarations are copied untouched.
QByteArray NumberWidgets(const QByteArray& document) {
    const QByteArrayView doc(document);
    QByteArray out;
    out.reserve(document.size() + document.size() / 4);
    int position = 0;
    qsizetype i = 0;
    auto copyThrough = [&](qsizetype from, const char* end) {
        qsizetype at = doc.indexOf(end, from);
        qsizetype stop = at < 0 ? doc.size() : at + qsizetype(std::strlen(end));
        out.append(doc.sliced(i, stop - i));
        i = stop;
    };
    while (i < doc.size()) {
        qsizetype lt = doc.indexOf('<', i);
        if (lt < 0) {
            out.append(doc.sliced(i));
            break;
        }
        out.append(doc.sliced(i, lt - i));
        i = lt;
        const QByteArrayView rest = doc.sliced(lt);
        if (rest.startsWith("<!--")) {
            copyThrough(lt + 4, "-->");
            continue;
        }
        if (rest.startsWith("<![CDATA[")) {
            copyThrough(lt + 9, "]]>");
            continue;
        }
        if (rest.startsWith("<?")) {
            copyThrough(lt + 2, "?>");
            continue;
        }
        // The end of this tag, quoted attribute values skipped.
        qsizetype gt = lt + 1;
        char quote = 0;
        for (; gt < doc.size(); ++gt) {
            char c = doc[gt];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (gt >= doc.size()) { // unterminated: the loader reports it
            out.append(rest);
            break;
        }
        const bool widget = rest.size() > 7 && rest.startsWith("<widget") &&
                            (rest[7] == ' ' || rest[7] == '\t' || rest[7] == '\n' ||
                             rest[7] == '\r' || rest[7] == '>' || rest[7] == '/');
        if (!widget) {
            out.append(doc.sliced(lt, gt + 1 - lt));
            i = gt + 1;
            continue;
        }
        const bool empty = doc[gt - 1] == '/';
        out.append(doc.sliced(lt, (empty ? gt - 1 : gt) - lt));
        out.append("><property name=\"");
        out.append(STORED_ORDER);
        out.append("\" stdset=\"0\"><number>");
        out.append(QByteArray::number(position++));
        out.append("</number></property>");
        if (empty)
            out.append("</widget>");
        i = gt + 1;
    }
    return out;
}

UiLoader& Loader() {
    static UiLoader* loader = [] {
        // Stored windows hold Qt's own widgets only, yet a loader loads every Qt Designer
        // plugin it finds under the library paths when it is made (one brings Qt Quick and QML
        // along): time and memory for nothing. Made with no library paths, it finds none.
        const QStringList paths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        auto* made = new UiLoader; // one for the run
        made->clearPluginPaths();
        QCoreApplication::setLibraryPaths(paths);
        return made;
    }();
    return *loader;
}

EVENT_TYPE CommandOf(const QObject* object) {
    QVariant v = object->property("command");
    if (!v.isValid())
        return 0;
    QString s = v.toString().trimmed();
    if (s == QLatin1String("S_CLOSE"))
        return S_CLOSE;
    if (s == QLatin1String("L_EXIT"))
        return L_EXIT;
    if (s == QLatin1String("S_HELP"))
        return S_HELP;
    bool ok = false;
    int code = s.toInt(&ok);
    return ok ? code : 0;
}
} // namespace

bool UI_PRIVATE::Destroying(UI_WINDOW_OBJECT* object) {
    UIW_WINDOW* w = object ? object->Window() : nullptr;
    return !w || w->Destroying();
}

// ---- Loading -----------------------------------------------------------------------------
UIW_WINDOW::UIW_WINDOW(const char* storedName, ZIL_STORAGE_READ_ONLY* storage)
    : UI_WINDOW_OBJECT(storedName, nullptr) {
    if (!storage)
        storage = defaultStorage;
    if (storage && storage->storageError)
        UI_APPLICATION::MissingDataFile(storage->Name()); // report, exit code 255
    if (!storage)
        UI_PRIVATE::Fatal(std::string("stored window \"") + name + "\": no GUI data file is open");
    QFile file(QString::fromStdString(":" + storage->Root() + "/windows/" + name + ".ui"));
    if (!file.open(QIODevice::ReadOnly))
        UI_PRIVATE::Fatal(std::string("stored window \"") + name + "\" is not in \"" +
                          storage->Name() + "\"");
    // Numbering parses and writes the whole document; a window opened again reuses the result,
    // keyed by the stored bytes themselves, so another data file can never get a stale copy.
    static QHash<QByteArray, QByteArray> numberedDocuments;
    const QByteArray stored = file.readAll();
    auto cached = numberedDocuments.constFind(stored);
    if (cached == numberedDocuments.constEnd())
        cached = numberedDocuments.insert(stored, NumberWidgets(stored));
    QByteArray document = *cached;
    QBuffer numbered(&document);
    numbered.open(QIODevice::ReadOnly);
    UiLoader& loader = Loader();
    loader.made.clear();
    // Pictures named "bitmaps/NAME.svg" are taken from the same data file.
    loader.setWorkingDirectory(QDir(QString::fromStdString(":" + storage->Root())));
    QWidget* root = loader.load(&numbered, nullptr);
    std::vector<Made> made;
    made.swap(loader.made);
    // Document order; a widget without a position (none is expected) keeps its place at the end.
    // Each position is read once; a property lookup per comparison costs more than the sort.
    std::vector<std::pair<int, Made>> ordered;
    ordered.reserve(made.size());
    for (const Made& m : made) {
        bool ok = false;
        int p = m.widget->property(STORED_ORDER).toInt(&ok);
        ordered.emplace_back(ok ? p : INT_MAX, m);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < made.size(); ++i)
        made[i] = ordered[i].second;
    if (!root)
        UI_PRIVATE::Fatal(std::string("stored window \"") + name +
                          "\" cannot be read: " + loader.errorString().toStdString());
    widget = root;
    static ZIL_SCREENID lastScreenID = 0;
    screenID = ++lastScreenID;
    root->setAttribute(Qt::WA_DeleteOnClose, false);
    helpContext = root->property("helpContext").toString().toStdString();
    modal = root->property("modalWindow").toBool();
    QString frameClose = root->property("frameClose").toString();
    frameExit = frameClose == QLatin1String("exit");
    frameIgnored = frameClose == QLatin1String("none");
    QVariant escape = root->property("escapeClose");
    escapeCloses = escape.isValid() ? escape.toBool() : true;

    auto* windowFilter = new UiWindowFilter(this, root);
    filter = windowFilter;
    root->installEventFilter(windowFilter);

    // The logical tree: objects in .ui document order, under the nearest
    // created ancestor that is an object; Qt's own internals never enter it.
    std::unordered_map<QWidget*, UI_WINDOW_OBJECT*> objects;
    std::unordered_map<QWidget*, QWidget*> createdParent;
    objects[root] = this;
    for (const Made& m : made) {
        createdParent[m.widget] = m.parent;
        if (m.widget == root)
            continue;
        UI_WINDOW_OBJECT* logicalParent = nullptr;
        for (QWidget* p = m.parent; p; p = createdParent.count(p) ? createdParent[p] : nullptr)
            if (auto it = objects.find(p); it != objects.end()) {
                logicalParent = it->second;
                break;
            }
        if (!logicalParent)
            logicalParent = this;
        QWidget* w = m.widget;
        QByteArray n = w->objectName().toLatin1();
        UI_WINDOW_OBJECT* object = nullptr;
        if (qobject_cast<QTabWidget*>(m.parent)) {
            object = new UIW_PAGE(n.constData(), w);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            auto* notebook = new UIW_NOTEBOOK(n.constData(), w);
            object = notebook;
            windowFilter->tabBars[tabs->tabBar()] = notebook;
            windowFilter->tabWidgets[tabs] = notebook;
            tabs->tabBar()->installEventFilter(windowFilter);
            tabs->installEventFilter(windowFilter);
        } else if (auto* radio = dynamic_cast<UiRadio*>(w)) {
            auto* button = new UIW_BUTTON(n.constData(), w, UIW_BUTTON::RADIO);
            radio->setAutoExclusive(false); // our own exclusivity: none selected is valid
            radio->owner = button;
            object = button;
        } else if (auto* check = dynamic_cast<UiCheck*>(w)) {
            auto* button = new UIW_BUTTON(n.constData(), w, UIW_BUTTON::CHECK);
            check->owner = button;
            object = button;
        } else if (auto* push = qobject_cast<QAbstractButton*>(w)) {
            if (auto* pb = qobject_cast<QPushButton*>(push)) {
                pb->setAutoDefault(false); // Enter in a field is a select, never a click
                pb->setDefault(false);
            }
            if (auto* ub = dynamic_cast<UiPushButton*>(push); ub && ub->property("elide").toBool())
                ub->SetEliding();
            object = new UIW_BUTTON(n.constData(), w, UIW_BUTTON::PUSH);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            auto* g = new UIW_GROUP(n.constData(), group);
            g->SetSingleChoice(group->property("singleChoice").toBool());
            object = g;
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            object = new UIW_STRING(n.constData(), w);
            UI_WINDOW_OBJECT* field = object;
            QObject::connect(line, &QLineEdit::returnPressed, windowFilter,
                             [field, windowFilter] { windowFilter->Enter(field); });
            windowFilter->fields[w] = object;
            line->installEventFilter(windowFilter);
            line->setValidator(new UiTypingValidator(w->property("typedCharacters").toString(),
                                                     w->property("typedPattern").toString(),
                                                     w->property("filePath").toBool(), line));
        } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            object = new UIW_TEXT(n.constData(), w);
            // A read-only text that takes the focus shows a caret there, which the arrow keys
            // move through the text (to read and select it): the focus is seen.
            auto* text = qobject_cast<QPlainTextEdit*>(w);
            if (text && text->isReadOnly() && TakesTab(w))
                text->setTextInteractionFlags(text->textInteractionFlags() |
                                              Qt::TextSelectableByKeyboard);
        } else if (qobject_cast<QLabel*>(w)) {
            object = new UIW_PROMPT(n.constData(), w);
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            object = new UIW_INTEGER(n.constData(), w);
            windowFilter->fields[w] = object;
            spin->installEventFilter(windowFilter);
        } else if (qobject_cast<QStatusBar*>(w)) {
            object = new UIW_STATUS_BAR(n.constData(), w);
        } else if (w->property("group").toBool()) {
            object = new UIW_GROUP(n.constData(), w);
        }
        if (!object)
            continue; // a container of the layout only
        object->userFunctionName = w->property("userFunction").toString().toStdString();
        object->parent = logicalParent;
        logicalParent->children.push_back(object);
        objects[w] = object;
        if (auto* button = dynamic_cast<UIW_BUTTON*>(object)) {
            windowFilter->buttons[w] = button;
            w->installEventFilter(windowFilter);
            if (button->Kind() == UIW_BUTTON::PUSH && w->property("okButton").toBool())
                windowFilter->okButton = static_cast<QAbstractButton*>(w);
            button->SetCommand(CommandOf(w));
            QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, w,
                             [button] {
                                 if (button->Command())
                                     UI_PRIVATE::UserCommand(button, button->Command());
                             });
        }
    }
    // Status fields stored inside the status bar go into it. A long tool tip is shown in lines:
    // Qt shows plain text on one line, as wide as the screen allows.
    for (const Made& m : made) {
        if (auto* bar = qobject_cast<QStatusBar*>(m.parent))
            bar->addWidget(m.widget, 1);
        if (const QString tip = m.widget->toolTip(); !tip.isEmpty())
            m.widget->setToolTip(WrappedToolTip(tip));
    }
    // A label's access key puts the focus into its buddy: the field of that name nearest to the
    // label (in its own group or page first, then outward), so that fields of one name on
    // different pages each get their own label. Qt's loader binds the first of that name.
    for (const Made& m : made) {
        auto* label = qobject_cast<QLabel*>(m.widget);
        auto it = objects.find(m.widget);
        if (!label || !label->buddy() || it == objects.end())
            continue;
        const QByteArray wanted = label->buddy()->objectName().toLatin1();
        for (UI_WINDOW_OBJECT* scope = it->second->parent; scope; scope = scope->parent) {
            UI_WINDOW_OBJECT* found = scope->Find(wanted.constData());
            if (found && found->widget) {
                if (found->widget != label->buddy())
                    label->setBuddy(found->widget);
                break;
            }
        }
    }
    // Menu items send their command to the window.
    for (QAction* action : root->findChildren<QAction*>()) {
        EVENT_TYPE command = CommandOf(action);
        if (!command)
            continue;
        QObject::connect(action, &QAction::triggered, root,
                         [this, command] { UI_PRIVATE::UserCommand(this, command); });
    }
    // Bind user functions now, so that a name missing from the program's table shows at once.
    if (userTable) {
        std::vector<UI_WINDOW_OBJECT*> todo{this};
        while (!todo.empty()) {
            UI_WINDOW_OBJECT* o = todo.back();
            todo.pop_back();
            for (UI_WINDOW_OBJECT* c : o->children)
                todo.push_back(c);
            if (o->userFunctionName.empty())
                continue;
            bool found = false;
            for (UI_ITEM* item = userTable; item->value != ID_END; ++item)
                if (item->text && o->userFunctionName == item->text)
                    found = true;
            if (!found)
                UI_PRIVATE::Fatal("stored window \"" + o->PathName() + "\": user function \"" +
                                  o->userFunctionName + "\" is not in the program's table");
        }
    }
}

UIW_WINDOW::~UIW_WINDOW() {
    destroying = true;
    if (windowManager)
        windowManager->Forget(this);
    if (eventManager)
        eventManager->Forget(this);
    std::replace(UI_PRIVATE::running.begin(), UI_PRIVATE::running.end(), this,
                 static_cast<UIW_WINDOW*>(nullptr));
    delete filter;
    filter = nullptr;
    // The whole widget tree goes at once; the objects below go with the base class.
    std::vector<UI_WINDOW_OBJECT*> todo(children.begin(), children.end());
    while (!todo.empty()) {
        UI_WINDOW_OBJECT* o = todo.back();
        todo.pop_back();
        o->widget = nullptr;
        todo.insert(todo.end(), o->children.begin(), o->children.end());
    }
    delete widget;
    widget = nullptr;
}

EVENT_TYPE UIW_WINDOW::Event(const UI_EVENT& event) {
    switch (event.type) {
    case S_CLOSE:
        if (windowManager && windowManager->Holds(this)) {
            UI_PRIVATE::DepthGuard guard; // never deleted inside its own Event
            windowManager->Close(this);
        }
        return event.type;
    case L_EXIT:
        if (windowManager)
            windowManager->Event(event);
        return event.type;
    case S_REDISPLAY:
        if (widget)
            widget->update();
        return event.type;
    case S_CHANGE_PAGE: {
        auto* notebook = dynamic_cast<UIW_NOTEBOOK*>(event.object);
        if (!notebook) {
            std::vector<UI_WINDOW_OBJECT*> todo(children.rbegin(), children.rend());
            while (!notebook && !todo.empty()) {
                UI_WINDOW_OBJECT* o = todo.back();
                todo.pop_back();
                notebook = dynamic_cast<UIW_NOTEBOOK*>(o);
                for (auto it = o->children.rbegin(); it != o->children.rend(); ++it)
                    todo.push_back(*it);
            }
        }
        if (notebook)
            notebook->ShowPage(event.value);
        return event.type;
    }
    case L_SELECT:
        if (event.object)
            UI_PRIVATE::CallUserFunction(event.object, L_SELECT);
        return event.type;
    case S_HELP:
        ShowHelp();
        return event.type;
    default:
        return S_UNKNOWN;
    }
}

void UIW_WINDOW::ShowHelp() {
    if (helpSystem && !helpContext.empty())
        helpSystem->DisplayHelp(helpContext.c_str());
}

void UIW_WINDOW::Add(UI_WINDOW_OBJECT* object) {
    if (!object)
        return;
    object->parent = this;
    children.push_back(object);
    if (QWidget* w = object->widget) {
        w->setParent(widget);
        QRect r = w->geometry();
        if (widget->width() < r.right() + 1 || widget->height() < r.bottom() + 1)
            widget->resize(std::max(widget->width(), r.right() + 1),
                           std::max(widget->height(), r.bottom() + 1));
        w->show();
    }
}

const char* UIW_WINDOW::TitleGet() {
    buffer = ToAnsi(widget->windowTitle());
    return buffer.c_str();
}

void UIW_WINDOW::TitleSet(const char* text) {
    widget->setWindowTitle(FromAnsi(text));
}

void UIW_WINDOW::RemoveTitle() {
    titleRemoved = true;
    bool visible = widget->isVisible();
    widget->setWindowFlag(Qt::FramelessWindowHint, true);
    if (visible)
        widget->show();
}

// ---- Eliding buttons ----------------------------------------------------------------------
void UiPushButton::SetEliding() {
    eliding = true;
    storedToolTip = toolTip();
    full = WithoutMnemonics(text());
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    setSizePolicy(policy);
    Relabel();
}

void UiPushButton::SetFullText(const QString& text) {
    full = text;
    Relabel();
}

void UiPushButton::Relabel() {
    if (!eliding)
        return;
    QStyleOptionButton option;
    initStyleOption(&option);
    int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    if (!icon().isNull())
        room -= iconSize().width() + 4; // the style's gap between picture and text
    room -= fontMetrics().horizontalAdvance(QLatin1Char(' '));
    QString shown = fontMetrics().elidedText(full, Qt::ElideRight, std::max(room, 0));
    // The whole text stays readable in the tool tip when it does not fit.
    setToolTip(shown == full ? storedToolTip : full);
    shown.replace(QLatin1Char('&'), QLatin1String("&&")); // data texts carry no mnemonic
    if (shown != text())
        QPushButton::setText(shown);
}

void UiPushButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    Relabel();
}

void UiPushButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    // The focus has a frame of its own, inside the button's edge: the style draws the focus as
    // it draws the mark of a default button (the current choice, SetCurrentChoice), one
    // highlighted outline, so that with the two on different buttons the user could not tell
    // which one Enter presses. A flat button (an extension's name on the main window) draws no
    // frame, and the style then draws no focus at all. Drawn while the window shows where the
    // keyboard is, as the style draws its focus.
    if (!hasFocus())
        return;
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!(option.state & QStyle::State_KeyboardFocusChange))
        return;
    // Two pixels wide, in the highlight colour, starting three pixels in (within the bevel).
    constexpr qreal width = 2, middle = 4;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), width, Qt::SolidLine, Qt::SquareCap,
                        Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(middle, middle, -middle, -middle));
}

// ---- Dispatch ----------------------------------------------------------------------------
EVENT_TYPE UI_PRIVATE::Dispatch(UIW_WINDOW* window, const UI_EVENT& event) {
    if (!window)
        return S_UNKNOWN;
    DepthGuard guard;
    RunningGuard running(window);
    ++window->dispatchDepth;
    EVENT_TYPE result = window->Event(event);
    --window->dispatchDepth;
    return result;
}

EVENT_TYPE UI_PRIVATE::CallUserFunction(UI_WINDOW_OBJECT* field, EVENT_TYPE code) {
    UI_ITEM* table = UI_WINDOW_OBJECT::userTable;
    if (!field || !table || Destroying(field))
        return code;
    const std::string fn = field->UserFunctionName();
    if (fn.empty())
        return code;
    for (UI_ITEM* item = table; item->value != ID_END; ++item) {
        if (!item->text || fn != item->text || !item->function)
            continue;
        DepthGuard guard;
        RunningGuard running(field->Window());
        UI_EVENT event(code);
        event.object = field;
        return item->function(field, event, code);
    }
    return code;
}

void UI_PRIVATE::UserCommand(UI_WINDOW_OBJECT* control, EVENT_TYPE command) {
    UIW_WINDOW* window = control ? control->Window() : nullptr;
    if (!window || window->Destroying())
        return;
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    if (wm && wm->Holds(window) && wm->Front() != window)
        wm->Add(window); // a click in another window brings it to the front first
    UI_EVENT event(command);
    event.object = control;
    Dispatch(window, event);
}

void UI_PRIVATE::PageRequest(UIW_NOTEBOOK* notebook, int page) {
    UIW_WINDOW* window = notebook->Window();
    if (!window || window->Destroying())
        return;
    UI_EVENT event(S_CHANGE_PAGE, page);
    event.object = notebook;
    Dispatch(window, event);
}
