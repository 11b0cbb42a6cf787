// Internals of the GUI layer shared by its sources (Qt types allowed here, never in src/).
#pragma once

#include "ui/ui_test.h"
#include "ui/ui_win.h"

#include <QString>
#include <string>
#include <vector>

#include <QPushButton>

class QWidget;
class QFileDialog;

// A push button of a stored window. One marked "elide" in its stored window shows as much of its
// text as its width allows, ending in "...", so that a long data text (an extension's name) never
// widens its window; its width comes from the layout, not from the text.
class UiPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    void SetEliding();
    bool Eliding() const { return eliding; }
    void SetFullText(const QString& text); // without mnemonic escapes
    const QString& FullText() const { return full; }
    void Relabel();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool eliding = false;
    QString full, storedToolTip;
};

// Dynamic property of a push button that the program marked as the current choice
// (UIW_BUTTON::SetCurrentChoice): the window opens with the focus on it.
constexpr char CURRENT_CHOICE[] = "pbxdeskCurrentChoice";

// Windows-1252 at every control and message boundary.
QString FromAnsi(const char* text);
QString FromAnsi(const std::string& text);
std::string ToAnsi(const QString& text);
// Whether Windows-1252 holds the character (or every character of the text).
bool InAnsi(QChar ch);
bool InAnsi(const QString& text);
// A stored text as shown: its access-key markers gone, "&&" read as "&".
QString WithoutMnemonics(QString text);
// Line ends: "\n" in the controls. In the program's texts each line end has a form of its own,
// CR LF or a bare LF or CR (as in a file made elsewhere; a text may mix them), and keeps it; a
// line end without a known form (one the user types) takes a text's `typed` form.
enum class LINE_END : unsigned char { CR_LF, LF, CR };
using LINE_ENDS = std::vector<LINE_END>; // the form of each line end of a text, in order
qsizetype SizeOf(LINE_END form);         // the bytes it is stored as: 2 or 1
// CR LF, a bare LF and a bare CR each become "\n"; `forms`, where given, receives their forms.
QString FromAnsiLines(const char* text, LINE_ENDS* forms = nullptr);
// Line end i in the form forms[i]; those beyond `forms` in `typed`.
std::string ToAnsiLines(const QString& text, const LINE_ENDS& forms = {},
                        LINE_END typed = LINE_END::CR_LF);
// The form of a text's first line end; CR LF when it has none.
LINE_END LineEndOf(const char* text);
// The bytes the program reads for a text, each line end as its form.
qsizetype LengthAsLines(const QString& text, const LINE_ENDS& forms = {},
                        LINE_END typed = LINE_END::CR_LF);
// The longest head of a text whose LengthAsLines is at most `room`.
QString HeadAsLines(const QString& text, qsizetype room, const LINE_ENDS& forms = {},
                    LINE_END typed = LINE_END::CR_LF);
// Every line break of a text from outside (CR LF, CR, Qt's line and paragraph separators) as
// "\n": each is one line end.
QString WithLineEnds(QString text);
// A text from outside up to its first line break (the whole text when it has none).
QString FirstLine(const QString& text);

// A tool tip longer than a short sentence, broken at spaces into a few lines of ordinary width;
// a short one, or one already in lines, as it is.
QString WrappedToolTip(const QString& tip);

struct UI_PRIVATE {
    // Depth of layer code running inside a handler or a Qt event; no window is deleted while it
    // is above zero.
    static int depth;
    // The windows whose handlers (or user functions) run, innermost last; a deleted window's
    // entries become null.
    static std::vector<UIW_WINDOW*> running;
    static UIW_WINDOW* Running() { return running.empty() ? nullptr : running.back(); }

    // Hands an event to a window's Event, counting the handler as running.
    static EVENT_TYPE Dispatch(UIW_WINDOW* window, const UI_EVENT& event);
    // Calls the user function bound to a field, if any.
    static EVENT_TYPE CallUserFunction(UI_WINDOW_OBJECT* field, EVENT_TYPE code);
    // A user click on a control with a command.
    static void UserCommand(UI_WINDOW_OBJECT* control, EVENT_TYPE command);
    // A user request for a notebook page.
    static void PageRequest(UIW_NOTEBOOK* notebook, int page);
    // Paints the windows on screen without taking user input or program events.
    static void Paint(int maxMilliseconds);
    [[noreturn]] static void Fatal(const std::string& message);
    static bool Destroying(UI_WINDOW_OBJECT* object);

    struct DepthGuard {
        DepthGuard() { ++depth; }
        ~DepthGuard() { --depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    };
    struct RunningGuard {
        explicit RunningGuard(UIW_WINDOW* window) { running.push_back(window); }
        ~RunningGuard() { running.pop_back(); }
        RunningGuard(const RunningGuard&) = delete;
        RunningGuard& operator=(const RunningGuard&) = delete;
    };
};

// The directory service's dialog settings.
void UiConfigureFileDialog(QFileDialog& dialog, bool save, const QString& title,
                           const QStringList& filters, const QString& start);

// A top-level widget of the layer's own (the help viewer) placed over `over` (else centred on
// the screen) and fitted into the screen's free area; before it is first shown, the frame is
// taken to be as wide as the frame of `over`. UiKeepOnScreen, once it is shown, waits (up to a
// second) for the desktop to frame it, then moves it so that its frame lies on the screen.
void UiPlaceOver(QWidget* widget, QWidget* over);
void UiKeepOnScreen(QWidget* widget);

// Installs (or removes) the paint hook of the serial waits.
void UiInstallCommWaitHook(bool on = true);

// Test doubles (ui_test.cpp); false when the real dialogs are in force.
bool UiTestDoublesActive();
UI_MESSAGE_ANSWER UiTestMessageBox(UI_MESSAGE_BUTTONS buttons, const char* title, const char* text);
void UiTestHelp(const char* topic);
bool UiTestFileDialog(bool save, const QString& title, const QStringList& filters,
                      const QString& start, QString& chosen);

// Printer double: the index of a new record in ui_test::PrintJobs(), or -1 when the doubles are
// off. Mode-0 jobs then take their answer from the script unless the real queue is asked for.
int UiTestPrintJobBegin(int mode, const char* file);
bool UiTestPrinterQueueDoubled();
ui_test::PRINTER_ANSWER UiTestPrinterAnswer();
