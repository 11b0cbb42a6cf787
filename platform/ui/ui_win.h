// The GUI layer of pbxdesk: stored windows, controls, events, window manager, message tables,
// error and help systems, services and the application entry. One include for the program;
// no Qt type appears here.
//
// How a window is written on it (one class per window):
//
//   class ORVEX_ABOUT : public UIW_WINDOW {
//   public:
//       ORVEX_ABOUT() : UIW_WINDOW("ABOUT_WINDOW") {   // stored window of "p_conf.dat"
//           eventManager->WaitCursor();                // wait cursor until the loop is idle
//           build = Get<UIW_PROMPT>("BUILD");          // name path, fails at once if missing
//           build->DataSet("0007");                    // texts are Windows-1252 bytes
//           windowManager->Center(this);
//       }
//       ~ORVEX_ABOUT() override { windowManager->Event(UI_EVENT(10051)); }  // close report
//       EVENT_TYPE Event(const UI_EVENT& event) override {
//           if (event.type == 10000) { ShowHelp(); return event.type; }
//           return UIW_WINDOW::Event(event);           // everything else: the base class
//       }
//   private:
//       UIW_PROMPT* build;
//   };
//
// Open it with `windowManager->Add(new ORVEX_ABOUT)`; close it from inside with
// `eventManager->Put(UI_EVENT(S_CLOSE))`: a close queued while a window's handler runs closes
// that window (the event's `object` says which), never whatever is in front when it is taken
// from the queue, and does nothing when that window is already closing. The window manager
// deletes it after its handler has returned. Multi-step paths:
// `Get("NOTEBOOK")->Get("PAGE")->Get<UIW_BUTTON>("BTN")`.
//
// Keyboard use, the same in every stored window (the program writes nothing for it):
// - Access keys: "&" in a stored text (button, check box, radio button, label, page tab) marks
//   one. Alt+key clicks a button (its command goes out as on a click), puts the focus into a
//   label's buddy field (the field of that name nearest to the label: its own group or page
//   first, then outward) and asks the window for a tab's page (S_CHANGE_PAGE, which it may
//   refuse). Texts the program sets (DataSet) are plain: "&" shows as "&".
// - Enter on a focused push button presses it. Enter in a one-line field (string or integer)
//   or on a check box or radio button presses the window's button marked "okButton", when it
//   has one and it is enabled; a field marked "enterSelects" (its select means something, as
//   in the password field) keeps Enter as L_SELECT, as every field does in a window without
//   an OK button; its user function, if any, then runs. Enter in a multi-line field starts a
//   new line.
// - Tab order follows the screen, computed when the window is first shown: container by
//   container (a group's or page's controls stay together; a notebook is its tab bar, then its
//   pages), rows top to bottom, left to right within a row. Tab leaves a multi-line field;
//   Ctrl+Tab types a tab there when it can be edited.
// - The radio buttons under one logical parent are one choice and one Tab stop: the selected
//   one, else the first. Radio buttons that carry a stored choice name (dynamic property
//   "choice") are instead one choice with every radio button of that name in the window,
//   whatever group each stands in. The arrow keys move round the choice in screen order and
//   select, sending the command as a click does; a click clears the rest of the choice; none
//   selected stays valid.
// - A window opens with the focus on the push button marked as the current choice
//   (SetCurrentChoice), else on its first control that takes input, never on a tab bar. When
//   that control is a button of the OK button's row (nothing before the buttons to type into
//   or choose: a notebook whose first page only shows figures), the focus starts on OK, so
//   that Enter confirms.
// - Page keys work wherever the focus is in the window (in a field, on the button row): Ctrl+Tab
//   and Ctrl+Shift+Tab go round the enabled pages, Ctrl+PgDn and Ctrl+PgUp stop at the ends.
//   Each asks the window (S_CHANGE_PAGE, which it may refuse), as a tab's access key does. A
//   page reached so from outside the tab bar gets the focus on its first control that takes
//   input (OK when it has none, else the tab bar); from the tab bar the focus stays there.
// - SetSelectable(false) on a page disables its tab: keys, mouse and access key skip it.
// - Every control that takes the focus shows it: a flat button draws a focus frame, and a
//   read-only multi-line field shows a caret, which the arrow keys move to read and select.
// - F1 sends S_HELP to the front window's Event (the base class shows its help topic); Esc
//   closes the help viewer.
// - Characters that Windows-1252 cannot hold are refused as they are typed or pasted into a
//   field (the program keeps one byte per character), besides a field's own typedCharacters;
//   any edit (typing, pasting, deleting, cutting) that would take the text out of the field's
//   typedPattern is refused. A multi-line field takes no more than its stored "maxLength" (each
//   line end counting as the bytes it is read as: two for CR LF, one for a bare LF or CR),
//   whether typed or pasted, as a one-line field takes no more than its maxLength. Every line
//   break it shows is a line end. A key counts as exactly what it types, whatever its modifiers
//   (the Super key included).
// - A one-line field (and a number field's text) never takes a line break from the user: a paste
//   (keys, its context menu, the middle button) or an input method's text goes in up to its
//   first line break, then the field's own rules apply; a drop that holds one is refused.
// - Every field takes a drop whole or refuses it whole, and decides at each move of the drag
//   over it (the pointer shows that no drop is possible), never only at the drop: a source, in
//   this program or another, is told a refused drop was not taken and keeps its text.
// - A tool tip longer than a short sentence is shown in a few lines of ordinary width.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class QObject;

using EVENT_TYPE = std::int32_t;
using ZIL_ICHAR = char;

// ---- Event types -------------------------------------------------------------------------
// Command codes of the program are positive and from 10000 up; the layer's own codes below
// never collide with them.
constexpr EVENT_TYPE L_SELECT = 1002;       // Enter in a one-line or integer field (see above)
constexpr EVENT_TYPE S_NON_CURRENT = -13;   // a field is being left (user-function code)
constexpr EVENT_TYPE S_CLOSE = -1100;       // close `object`'s window (none: see UI_EVENT_MANAGER)
constexpr EVENT_TYPE L_EXIT = -1101;        // end the event loop
constexpr EVENT_TYPE S_REDISPLAY = -1102;   // redraw the window
constexpr EVENT_TYPE L_CANCEL = -1103;      // logical cancel: the answer that refuses a request
constexpr EVENT_TYPE S_CHANGE_PAGE = -1104; // notebook asks to show page `value`; `object` = it
constexpr EVENT_TYPE S_HELP = -1105;        // show the window's help topic
constexpr EVENT_TYPE S_UNKNOWN = -1199;     // answer of the base class to an event it ignores

class UI_WINDOW_OBJECT;
class UIW_WINDOW;

// An event: 32-bit type, an optional value (page index), an optional text (Windows-1252 or,
// for file paths, the local file-name encoding) and the object that sent it. Copies own their
// text, so an event can be queued.
struct UI_EVENT {
    EVENT_TYPE type = 0;
    int value = 0;
    const char* text = nullptr; // null when the event carries no text
    UI_WINDOW_OBJECT* object = nullptr;

    UI_EVENT() = default;
    explicit UI_EVENT(EVENT_TYPE t, int v = 0) : type(t), value(v) {}
    UI_EVENT(EVENT_TYPE t, const char* txt);
    UI_EVENT(const UI_EVENT& other);
    UI_EVENT& operator=(const UI_EVENT& other);
    ~UI_EVENT() = default;

private:
    std::shared_ptr<const std::string> store; // keeps `text` alive in copies
    friend class UI_EVENT_MANAGER;
};

// ---- User functions ----------------------------------------------------------------------
// A field names its function in the stored window (dynamic property "userFunction"); the
// program's table binds the name. Codes: L_SELECT (Enter), S_NON_CURRENT (field left).
using USER_FUNCTION = EVENT_TYPE (*)(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode);
struct UI_ITEM {
    EVENT_TYPE value; // ID_END ends the table
    USER_FUNCTION function;
    const char* text;
    unsigned flags;
};
constexpr EVENT_TYPE ID_END = -1;
extern UI_ITEM _userTable[]; // defined by the program

// ---- Fonts -------------------------------------------------------------------------------
struct UI_FONT_HANDLE;
using HFONT = UI_FONT_HANDLE*;
constexpr int ANSI_FIXED_FONT = 11;
HFONT GetStockObject(int object); // ANSI_FIXED_FONT: a fixed-pitch font

class UI_MSWINDOWS_DISPLAY {
public:
    static constexpr int FONT_SLOTS = 8;
    static HFONT fontTable[FONT_SLOTS]; // null slot: the default font
    int columns = 0;                    // screen size in pixels
    int lines = 0;
};
using UI_DISPLAY = UI_MSWINDOWS_DISPLAY;

// ---- Storage and message tables ----------------------------------------------------------
// A GUI data file ("p_conf.dat" and the like) found by the data-file search and opened
// read-only. A file that cannot be found leaves `storageError` set.
class ZIL_STORAGE_READ_ONLY {
public:
    explicit ZIL_STORAGE_READ_ONLY(const char* name);
    ~ZIL_STORAGE_READ_ONLY();
    ZIL_STORAGE_READ_ONLY(const ZIL_STORAGE_READ_ONLY&) = delete;
    ZIL_STORAGE_READ_ONLY& operator=(const ZIL_STORAGE_READ_ONLY&) = delete;
    bool storageError = false;
    const std::string& Root() const { return root; } // resource root of its contents
    const std::string& Path() const { return path; } // where it was found
    const char* Name() const { return name.c_str(); }

private:
    std::string name, path, root;
};

// A message table by name (case-sensitive) from a storage; messages by number, Windows-1252.
// A missing table or number gives an empty text.
class ZIL_LANGUAGE {
public:
    explicit ZIL_LANGUAGE(const char* tableName, ZIL_STORAGE_READ_ONLY* storage = nullptr);
    const char* GetMessage(int number) const;
    bool Exists() const { return found; }

private:
    std::vector<std::pair<int, std::string>> messages;
    bool found = false;
};

// ---- Window objects ----------------------------------------------------------------------
class UI_WINDOW_MANAGER;
class UI_EVENT_MANAGER;
class UI_ERROR_SYSTEM;
class UI_HELP_SYSTEM;

// A window's identifier on its display: opaque to the program, handed back to the layer (the
// printer takes it in TextFormat).
using ZIL_SCREENID = std::uintptr_t;

class UI_WINDOW_OBJECT {
public:
    virtual ~UI_WINDOW_OBJECT();
    UI_WINDOW_OBJECT(const UI_WINDOW_OBJECT&) = delete;
    UI_WINDOW_OBJECT& operator=(const UI_WINDOW_OBJECT&) = delete;

    // Name-path step: itself when its own name matches (case ignored), else the first match
    // among the objects it holds, in stored order, depth first. Nothing found: the program
    // stops at once with the window and the path named.
    UI_WINDOW_OBJECT* Get(const char* name);
    template <class T> T* Get(const char* name) { return Checked<T>(Get(name), name); }
    UI_WINDOW_OBJECT* Find(const char* name); // as Get, but null when nothing matches

    const char* Name() const { return name.c_str(); }
    UI_WINDOW_OBJECT* parent = nullptr; // logical parent: field, group, page, notebook, window
    UIW_WINDOW* Window();               // the window that holds this object
    const std::vector<UI_WINDOW_OBJECT*>& Children() const { return children; }
    std::string PathName() const; // "WINDOW/NOTEBOOK/PAGE/FIELD", for reports

    virtual EVENT_TYPE Event(const UI_EVENT& event);

    // Selected (tick, choice) and selectable (not greyed). Changes in code send no command.
    virtual bool IsSelected() const { return false; }
    virtual void SetSelected(bool) {}
    bool IsSelectable() const;
    // On a page also its tab; disabling the page shown leaves it shown (no request is made).
    void SetSelectable(bool selectable);
    // Notices after a change in code; the control redraws itself on its own.
    void ChangedStatus() {}
    void ChangedFlags() {}

    void SetFont(int slot); // a slot of UI_MSWINDOWS_DISPLAY::fontTable
    const char* UserFunctionName() const { return userFunctionName.c_str(); }

    ZIL_SCREENID screenID = 0; // set for windows; 0 for controls

    // The platform's objects, reachable from every window.
    static UI_DISPLAY* display;
    static UI_EVENT_MANAGER* eventManager;
    static UI_WINDOW_MANAGER* windowManager;
    static UI_ERROR_SYSTEM* errorSystem;
    static UI_HELP_SYSTEM* helpSystem;
    static ZIL_STORAGE_READ_ONLY* defaultStorage;
    static UI_ITEM* userTable; // set from _userTable by the entry point

    QWidget* Widget() const { return widget; } // for the layer and its tests only

protected:
    UI_WINDOW_OBJECT(const char* name, QWidget* widget);
    template <class T> T* Checked(UI_WINDOW_OBJECT* object, const char* step) {
        T* typed = dynamic_cast<T*>(object);
        if (!typed)
            WrongKind(object, step);
        return typed;
    }
    [[noreturn]] void WrongKind(UI_WINDOW_OBJECT* object, const char* step);

    std::string name;
    QWidget* widget = nullptr;
    std::vector<UI_WINDOW_OBJECT*> children; // stored order; owned
    std::string userFunctionName;
    std::string buffer; // text handed out by DataGet

    friend class UI_LOADER;
    friend class UIW_WINDOW;
    friend struct UI_PRIVATE;
};

// Push button, radio button or check box. A user click toggles a radio button or check box,
// then sends the command code to the window's Event.
class UIW_BUTTON : public UI_WINDOW_OBJECT {
public:
    enum KIND { PUSH, RADIO, CHECK };
    KIND Kind() const { return kind; }
    EVENT_TYPE Command() const { return command; }
    void SetCommand(EVENT_TYPE code) { command = code; }
    const char* DataGet();
    void DataSet(const char* text); // plain text: "&" is no mnemonic
    bool IsSelected() const override;
    void SetSelected(bool selected) override;
    // A push button that stands for one value of a choice made by clicking (the service type),
    // marked as the value now in force: drawn as a default button is drawn, and the window
    // opens with the focus on it, so that Enter keeps the value. Set before the window is shown.
    void SetCurrentChoice(bool current);
    bool IsCurrentChoice() const;

    // The button's picture, copied from one button to another.
    struct BITMAP;
    std::shared_ptr<BITMAP> BitmapGet() const;
    void BitmapSet(const std::shared_ptr<BITMAP>& bitmap);

    UIW_BUTTON(const char* name, QWidget* widget, KIND kind);

private:
    KIND kind;
    EVENT_TYPE command = 0;
};

class UIW_STRING : public UI_WINDOW_OBJECT {
public:
    UIW_STRING(const char* name, QWidget* widget);
    const char* DataGet(); // valid until the next DataGet or DataSet of this field
    void DataSet(const char* text);
    int MaxLength() const;
    // The text as a file path in the local file-name encoding (DataGet gives Windows-1252).
    const char* PathGet();
};

// A multi-line field keeps the bytes the program gave it: while the user has not changed what
// DataSet showed, DataGet gives back exactly those bytes, so a window confirmed without an edit
// stores what it was given. Through every edit (typing, pasting, deleting, a move by drag, undo
// and redo) each line end the program gave keeps its form (CR LF, a bare LF or CR, mixed as the
// text had them); a new one, whether Enter or Shift+Enter made it or it was pasted or copied in
// by drag, takes the text's form: that of its first line end, CR LF when it had none.
class UIW_TEXT : public UI_WINDOW_OBJECT {
public:
    UIW_TEXT(const char* name, QWidget* widget);
    const char* DataGet();
    // Shown whole unless it passes the stored "maxLength", each line end counting as the bytes
    // of its own form.
    void DataSet(const char* text);
    void SetInsertMode(bool) {} // no meaning here; kept for the program's calls

private:
    // The bytes DataSet took, and what the field held then: its bytes (a multi-line field of
    // the layer's own), else its text (UTF-8).
    std::string given, shown;
};

class UIW_PROMPT : public UI_WINDOW_OBJECT {
public:
    UIW_PROMPT(const char* name, QWidget* widget);
    const char* DataGet();
    void DataSet(const char* text); // plain text
};

class UIW_INTEGER : public UI_WINDOW_OBJECT {
public:
    UIW_INTEGER(const char* name, QWidget* widget);
    // The value shown; a text that is not a value of the range (a number below it, an empty
    // field) is first corrected in the field as its stored "correctionMode" says.
    int DataGet() const;
    void DataSet(int value); // kept within the stored range
    // Whether the text shown is a value of the range, as it stands (nothing is corrected).
    bool InRange() const;
    int Minimum() const;
    int Maximum() const;
};

// A group of controls. One choice: a user click on one of its direct radio buttons or check
// boxes clears the others. Radio buttons are always one choice among their siblings.
class UIW_GROUP : public UI_WINDOW_OBJECT {
public:
    UIW_GROUP(const char* name, QWidget* widget);
    bool IsSingleChoice() const { return singleChoice; }
    void SetSingleChoice(bool single) { singleChoice = single; }

private:
    bool singleChoice = false;
    friend class UI_LOADER;
};

class UIW_NOTEBOOK : public UI_WINDOW_OBJECT {
public:
    UIW_NOTEBOOK(const char* name, QWidget* widget);
    int CurrentPage() const;
    int PageCount() const;
    void ShowPage(int page); // performs a switch; sends no request
};

class UIW_PAGE : public UI_WINDOW_OBJECT {
public:
    UIW_PAGE(const char* name, QWidget* widget) : UI_WINDOW_OBJECT(name, widget) {}
};

class UIW_STATUS_BAR : public UI_WINDOW_OBJECT {
public:
    UIW_STATUS_BAR(const char* name, QWidget* widget) : UI_WINDOW_OBJECT(name, widget) {}
};

// A picture in a region of its window, scaled to it. The picture is looked up as the
// program's resource `name`, else the Windows bitmap file name + ".bmp" in the current
// directory (which must begin with "BM"). No picture: the region stays empty.
class UIW_IMAGE : public UI_WINDOW_OBJECT {
public:
    UIW_IMAGE(int left, int top, int width, int height, const char* name);
    ~UIW_IMAGE() override;
    bool HasPicture() const { return hasPicture; }

private:
    bool hasPicture = false;
};

// A window, built from a stored window of the default storage by name, not yet shown. A data
// file that was not found: a report and exit code 255. A stored window missing from it, or a
// user function missing from the program's table: the program stops at once, naming it.
class UIW_WINDOW : public UI_WINDOW_OBJECT {
public:
    explicit UIW_WINDOW(const char* storedName, ZIL_STORAGE_READ_ONLY* storage = nullptr);
    ~UIW_WINDOW() override;
    // Base handling: S_CLOSE closes this window, L_EXIT ends the loop, S_REDISPLAY redraws,
    // S_CHANGE_PAGE switches the sending notebook, L_SELECT runs the field's user function,
    // S_HELP (also sent by F1) shows the help topic; every other code is ignored (S_UNKNOWN).
    EVENT_TYPE Event(const UI_EVENT& event) override;

    void Add(UI_WINDOW_OBJECT* object); // a child made in code (UIW_IMAGE); owned
    void RemoveTitle();                 // no title bar
    // The text of the title bar, Windows-1252; TitleGet is valid until its next call.
    const char* TitleGet();
    void TitleSet(const char* text);
    // The frame's top edge on the screen's top row; width and centring kept. Like the centring,
    // it holds for the window's final size and frame, so it is done again when it is shown.
    void MoveToTop();
    const char* HelpContext() const { return helpContext.c_str(); }
    void ShowHelp(); // the help topic through the help system; nothing when there is none
    bool IsModal() const { return modal; }
    bool ExitOnFrameClose() const { return frameExit; }
    // Windows the program removes itself (the splash, status windows) ignore the frame close.
    bool IgnoresFrameClose() const { return frameIgnored; }
    bool CloseOnEscape() const { return escapeCloses; }
    bool Destroying() const { return destroying; } // closed or being deleted

private:
    std::string helpContext;
    bool modal = false, frameExit = false, frameIgnored = false, escapeCloses = true,
         titleRemoved = false;
    int dispatchDepth = 0;
    bool destroying = false;
    bool centred = false, atTop = false; // placement asked for, applied again when shown
    QObject* filter = nullptr;
    friend class UI_WINDOW_MANAGER;
    friend struct UI_PRIVATE;
};

// ---- Window manager ----------------------------------------------------------------------
class UI_WINDOW_MANAGER {
public:
    UI_WINDOW_MANAGER();
    ~UI_WINDOW_MANAGER();              // deletes the windows still held, front first
    void Add(UIW_WINDOW* window);      // shown, painted at once, front window
    void Subtract(UIW_WINDOW* window); // off screen, not deleted
    UI_WINDOW_MANAGER& operator+(UIW_WINDOW* window) {
        Add(window);
        return *this;
    }
    UI_WINDOW_MANAGER& operator-(UIW_WINDOW* window) {
        Subtract(window);
        return *this;
    }
    // S_CLOSE closes the window of the event's `object` (without one: the window whose handler
    // runs, else the front window), and does nothing when that window is not held (closing or
    // gone); L_EXIT ends the loop; every other code goes at once to the front window's Event
    // (nothing when no window is held).
    EVENT_TYPE Event(const UI_EVENT& event);
    // Centres the whole window, frame included, on the screen (again once it is shown, when its
    // final size and frame are known); never beyond the screen's edges.
    void Center(UIW_WINDOW* window);
    UIW_WINDOW* Front() const;
    bool Holds(const UIW_WINDOW* window) const;
    int Count() const { return static_cast<int>(stack.size()); }
    void Teardown(); // deletes every held window, front first; reports go to the next front
    bool ExitRequested() const { return exitRequested; }

    // Layer internals.
    void Close(UIW_WINDOW* window); // off screen now, deleted when no handler runs
    void DeletePending();
    void Forget(UIW_WINDOW* window); // a window deleted by its owner
    void ResetExit() { exitRequested = false; }
    void Place(UIW_WINDOW* window); // applies the placement asked for

private:
    std::vector<UIW_WINDOW*> stack; // back() is the front window
    std::vector<UIW_WINDOW*> pending;
    bool exitRequested = false;
};

// ---- Event manager -----------------------------------------------------------------------
class UI_EVENT_MANAGER {
public:
    enum { Q_END = 0, Q_BEGIN = 1 };
    // A close without `object` put while a window's handler runs is that window's own close.
    void Put(const UI_EVENT& event, int where = Q_END);
    bool Get(UI_EVENT& event); // false when the queue is empty
    int Pending() const { return static_cast<int>(queue.size()); }
    void WaitCursor();   // wait cursor until control is back in the event loop
    void NormalCursor(); // the normal cursor again
    bool IsWaiting() const { return waiting; }
    void Forget(UIW_WINDOW* window); // layer internal: drops the events of a deleted window

private:
    struct QUEUED {
        UI_EVENT event;
        UIW_WINDOW* window; // the window of event.object, or null
    };
    std::vector<QUEUED> queue;
    bool waiting = false;
};

// ---- Error and help systems --------------------------------------------------------------
enum UI_MESSAGE_BUTTONS { MSG_BUTTONS_OK, MSG_BUTTONS_OK_CANCEL };
enum UI_MESSAGE_ANSWER { MSG_ANSWER_OK, MSG_ANSWER_CANCEL };

// Modal message boxes. Title null: none. Enter answers OK; Esc or closing the box answers Cancel
// (OK where OK is the only button).
class UI_ERROR_SYSTEM {
public:
    virtual ~UI_ERROR_SYSTEM() = default;
    virtual UI_MESSAGE_ANSWER ReportError(UI_MESSAGE_BUTTONS buttons, const char* title,
                                          const char* text);
};

// Help topics of a GUI data file ("help/<topic>.html"). Deleting it closes its viewer.
class UI_HELP_SYSTEM {
public:
    explicit UI_HELP_SYSTEM(const char* fileName);
    virtual ~UI_HELP_SYSTEM();
    virtual void DisplayHelp(const char* topic);

private:
    std::unique_ptr<ZIL_STORAGE_READ_ONLY> storage;
    QWidget* viewer = nullptr;
};

// ---- Services ----------------------------------------------------------------------------
class ZAF_DIRECTORY_SERVICE;

// Needs "p_servic.znc" (not found: report, exit code 255). Installs an error and a help system
// of its own. Deleting it: windows still held are deleted (front first), then the error and
// help systems in place, then its services.
class ZAF_SERVICE_MANAGER {
public:
    ZAF_SERVICE_MANAGER();
    ~ZAF_SERVICE_MANAGER();
    void Add(ZAF_DIRECTORY_SERVICE* service); // owned from now on
    bool ExitCheck() { return true; }         // the exit is always allowed

private:
    std::unique_ptr<ZIL_STORAGE_READ_ONLY> storage;
    std::vector<ZAF_DIRECTORY_SERVICE*> services;
};

// The Open/Save dialog. Needs "p_direct.znc" (not found: report, exit code 255). Requests:
// SetRequestor, SetMode(DIRECTORY_OPEN or DIRECTORY_SAVE), ShowDialog; before ShowDialog returns
// the requestor's Event gets -mode with the path (after OK), then -mode with a null text. Every
// dialog starts with the path chosen last. The current directory is never changed.
constexpr EVENT_TYPE DIRECTORY_OPEN = 6101;
constexpr EVENT_TYPE DIRECTORY_SAVE = 6102;
class ZAF_DIRECTORY_SERVICE {
public:
    ZAF_DIRECTORY_SERVICE();
    ~ZAF_DIRECTORY_SERVICE();
    void SetRequestor(UI_WINDOW_OBJECT* requestor) { this->requestor = requestor; }
    void SetMode(EVENT_TYPE mode) { this->mode = mode; }
    void ShowDialog();

private:
    std::unique_ptr<ZIL_STORAGE_READ_ONLY> storage;
    UI_WINDOW_OBJECT* requestor = nullptr;
    EVENT_TYPE mode = DIRECTORY_OPEN;
    std::string lastPath; // local file-name encoding
    std::string startDirectory;
};

// ---- Printer -----------------------------------------------------------------------------
// How text is drawn: fill character, attributes, fill pattern and the foreground and background
// colours for colour, black-and-white and grey-scale output.
struct UI_PALETTE {
    char fillCharacter;
    unsigned colorAttribute;
    unsigned monoAttribute;
    int fillPattern;
    int colorForeground, colorBackground;
    int bwForeground, bwBackground;
    int grayScaleForeground, grayScaleBackground;
};

// Prints text as PostScript of its own: into a file (mode 1, written through a temporary file
// and put in place by EndPrintJob) or to the default CUPS destination (mode 0). Pages are A4,
// or letter where the locale's paper is letter.
//
// Logical coordinates: one unit is 0.4 pt (1/180 inch) both ways, counted from a point 48 pt
// in from the paper's left edge and 36 pt down from its top. A line of logical font 1 (Courier
// 10 pt) is 30 units high (12 pt), a character 15 units wide (6 pt). So page length 1792 gives
// 59 lines from line 5 (717 pt of the 842 pt of A4), and column 20 a left margin of 56 pt
// (2 cm) with 83 characters to a line on A4.
class UI_PRINTER {
public:
    static constexpr int PRINT_DEFAULT = 0;    // the default printer
    static constexpr int PRINT_POSTSCRIPT = 1; // PostScript into a file
    static constexpr int LINE_HEIGHT = 30;     // logical units per line
    static constexpr int CELL_WIDTH = 15;      // logical units per character

    explicit UI_PRINTER(UI_DISPLAY* display);
    ~UI_PRINTER();
    UI_PRINTER(const UI_PRINTER&) = delete;
    UI_PRINTER& operator=(const UI_PRINTER&) = delete;

    // Mode 0: the default CUPS destination, no file; mode 1: PostScript into fileName (local
    // file-name encoding). False: no job was begun (no CUPS server or no default destination,
    // a file that cannot be created, an empty name); nothing is to be printed then.
    bool BeginPrintJob(int mode = PRINT_DEFAULT, const char* fileName = nullptr);
    void BeginPage();
    // Lays text (Windows-1252, line ends CR LF) out from column, line of the current page:
    // a new line at each line end, tabs to the next multiple of 8 characters, and a new page
    // when the next line would pass the page length `lines`. A text whose longest line is wider
    // than width (-1: the page's width from column) is set in smaller type, line spacing with
    // it, so that the line fits, down to 7 pt; lines that do not fit even then are left out of
    // that measure and wrapped at their last blank, else cut. The logical font is the
    // fixed-pitch font whatever the number.
    void TextFormat(ZIL_SCREENID screenID, int column, int line, const char* text,
                    const UI_PALETTE* palette = nullptr, int width = -1, int logicalFont = 1);
    void EndPage();
    // Finishes the job: the file is put in place, or the document handed to CUPS. False when
    // that failed (the old file, if any, is then left as it was).
    bool EndPrintJob();

    int lines;   // page length in logical units
    int columns; // page width in logical units from the left origin to the right margin

private:
    struct JOB;
    std::unique_ptr<JOB> job;
};

// ---- Application -------------------------------------------------------------------------
class UI_APPLICATION {
public:
    UI_APPLICATION(int& argc, char** argv); // display, event manager, window manager
    ~UI_APPLICATION();
    UI_APPLICATION(const UI_APPLICATION&) = delete;
    UI_APPLICATION& operator=(const UI_APPLICATION&) = delete;

    int Main(); // written by the program
    // The event loop: takes each queued event to the window manager and runs the Qt events,
    // until the window manager's exit or until no added window is left.
    EVENT_TYPE Control();

    // The entry point: src/main.cpp holds
    //     int main(int argc, char** argv) { return UI_APPLICATION::Run(argc, argv); }
    // A second running copy returns 1 before any window; else the application object is built,
    // Main called and its result returned.
    static int Run(int argc, char** argv);
    static int Start(int argc, char** argv, UI_ITEM* table, int (*main)(UI_APPLICATION&));

    // Data-file search: the name as given, the current directory, the program's directory,
    // ZINC_PATH, PATH, the install data directory. Empty when not found.
    static std::string SearchDataFile(const char* name);
    // Report a missing required data file and end the program with exit code 255.
    [[noreturn]] static void MissingDataFile(const char* name);

    UI_DISPLAY* display;
    UI_EVENT_MANAGER* eventManager;
    UI_WINDOW_MANAGER* windowManager;
    int argc;
    char** argv;

private:
    struct IMPL;
    std::unique_ptr<IMPL> impl;
};

inline int UI_APPLICATION::Run(int argc, char** argv) {
    return Start(argc, argv, _userTable, [](UI_APPLICATION& app) { return app.Main(); });
}
