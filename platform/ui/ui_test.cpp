// Test doubles of the message boxes, the help viewer and the file dialog.
#include "ui/ui_test.h"
#include "ui/ui_private.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {
// The one shared record of every double: what each showed (boxes, topics, dialogs, jobs) and the
// scripted answers still to give, each consumed from the front.
struct State {
    bool active = false;
    // Set only when the environment switched the doubles on; it makes every box and print job echo
    // to standard error.
    bool fromEnvironment = false;
    std::vector<ui_test::MESSAGE_BOX> boxes;
    std::deque<UI_MESSAGE_ANSWER> answers;
    std::function<UI_MESSAGE_ANSWER(const ui_test::MESSAGE_BOX&)> handler;
    std::vector<std::string> topics;
    std::vector<ui_test::FILE_DIALOG> dialogs;
    std::deque<std::optional<std::string>> files;
    std::vector<ui_test::PRINT_JOB> jobs;
    std::deque<ui_test::PRINTER_ANSWER> printerAnswers;
    // With the doubles active, mode-0 jobs still go to the real printer queue.
    bool realQueue = false;
};

// Splits at every comma and keeps empty items: "a,,b" gives "a", "" and "b", "x," gives "x" and
// "", and an empty value gives one empty item.
std::vector<std::string> SplitList(const char* value) {
    std::vector<std::string> items;
    std::string item;
    for (const char* p = value; *p; ++p) {
        if (*p == ',') {
            items.push_back(item);
            item.clear();
        } else {
            item.push_back(*p);
        }
    }
    items.push_back(item);
    return items;
}

State& S() {
    // Built once, on first use, from the environment; later changes go through the ui_test
    // functions. A variable that is unset, empty or starts with '0' leaves the doubles off and
    // ignores the answer variables.
    static State state = [] {
        State s;
        const char* on = std::getenv("PBXDESK_TEST_DOUBLES");
        if (on && *on && *on != '0') {
            s.active = s.fromEnvironment = true;
            // Any item other than "cancel", an empty one included, scripts OK.
            if (const char* a = std::getenv("PBXDESK_TEST_ANSWERS"))
                for (const std::string& item : SplitList(a))
                    s.answers.push_back(item == "cancel" ? MSG_ANSWER_CANCEL : MSG_ANSWER_OK);
            // An empty item scripts a cancelled dialog.
            if (const char* f = std::getenv("PBXDESK_TEST_FILES"))
                for (const std::string& item : SplitList(f))
                    s.files.push_back(item.empty() ? std::nullopt
                                                   : std::optional<std::string>(item));
            if (const char* p = std::getenv("PBXDESK_TEST_PRINTER")) {
                // Only the exact value "real" selects the real queue. Its item, like every item
                // that is neither "missing" nor "fail", also scripts an accepting printer.
                s.realQueue = std::string(p) == "real";
                for (const std::string& item : SplitList(p))
                    s.printerAnswers.push_back(item == "missing" ? ui_test::PRINTER_MISSING
                                               : item == "fail"  ? ui_test::PRINTER_FAILS
                                                                 : ui_test::PRINTER_ACCEPTS);
            }
        }
        return s;
    }();
    return state;
}
} // namespace

bool UiTestDoublesActive() {
    return S().active;
}

// Records the box, with the name of the window in front when it went up, then answers it.
UI_MESSAGE_ANSWER UiTestMessageBox(UI_MESSAGE_BUTTONS buttons, const char* title,
                                   const char* text) {
    State& s = S();
    ui_test::MESSAGE_BOX box;
    box.hasTitle = title != nullptr;
    box.title = title ? title : "";
    box.text = text ? text : "";
    box.buttons = buttons;
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    if (wm && wm->Front())
        box.front = wm->Front()->Name();
    s.boxes.push_back(box);
    if (s.fromEnvironment)
        std::fprintf(stderr, "message box: [%s] %s\n", box.title.c_str(), box.text.c_str());
    UI_MESSAGE_ANSWER answer = MSG_ANSWER_OK;
    // A handler takes precedence and leaves the script untouched. Otherwise the next scripted
    // answer is used, or OK once the script is used up.
    if (s.handler) {
        answer = s.handler(box);
    } else if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    // A scripted Cancel has still been consumed here, so the next box gets the next answer.
    if (buttons == MSG_BUTTONS_OK)
        answer = MSG_ANSWER_OK; // a box with OK only has no other answer
    return answer;
}

void UiTestHelp(const char* topic) {
    S().topics.push_back(topic ? topic : "");
}

// Records the request, then answers from the script. A used-up script or a nullopt entry is
// Cancel, returned as false with chosen left unchanged.
bool UiTestFileDialog(bool save, const QString& title, const QStringList& filters,
                      const QString& start, QString& chosen) {
    State& s = S();
    ui_test::FILE_DIALOG dialog;
    dialog.save = save;
    dialog.title = title.toStdString();
    for (const QString& f : filters)
        dialog.filters.push_back(f.toStdString());
    dialog.start = start.toStdString();
    s.dialogs.push_back(dialog);
    if (s.files.empty())
        return false;
    std::optional<std::string> answer = s.files.front();
    s.files.pop_front();
    if (!answer)
        return false;
    chosen = QString::fromStdString(*answer);
    return true;
}

// Returns the job's index in the record (0 for the first). While the doubles are off it returns -1
// and records nothing.
int UiTestPrintJobBegin(int mode, const char* file) {
    State& s = S();
    if (!s.active)
        return -1;
    ui_test::PRINT_JOB job;
    job.mode = mode;
    job.file = file ? file : "";
    s.jobs.push_back(job);
    if (s.fromEnvironment)
        std::fprintf(stderr, "print job: mode %d %s\n", mode, job.file.c_str());
    return static_cast<int>(s.jobs.size()) - 1;
}

// True while the doubles are on and the real queue has not been asked for.
bool UiTestPrinterQueueDoubled() {
    return S().active && !S().realQueue;
}

// The next scripted answer, or an accepting printer once the script is used up.
ui_test::PRINTER_ANSWER UiTestPrinterAnswer() {
    State& s = S();
    if (s.printerAnswers.empty())
        return ui_test::PRINTER_ACCEPTS;
    ui_test::PRINTER_ANSWER answer = s.printerAnswers.front();
    s.printerAnswers.pop_front();
    return answer;
}

namespace ui_test {
void UseDoubles(bool on) {
    S().active = on;
}
bool DoublesActive() {
    return S().active;
}
// Leaves the doubles on or off as they were; only records, scripts, the handler and the real-queue
// choice are cleared.
void Reset() {
    State& s = S();
    s.boxes.clear();
    s.answers.clear();
    s.handler = nullptr;
    s.topics.clear();
    s.dialogs.clear();
    s.files.clear();
    s.jobs.clear();
    s.printerAnswers.clear();
    s.realQueue = false;
}
// Returned by reference so a test can read or clear the records.
std::vector<MESSAGE_BOX>& MessageBoxes() {
    return S().boxes;
}
// Replaces any answers still pending rather than appending to them.
void AnswerMessageBoxes(std::vector<UI_MESSAGE_ANSWER> answers) {
    S().answers.assign(answers.begin(), answers.end());
}
void OnMessageBox(std::function<UI_MESSAGE_ANSWER(const MESSAGE_BOX&)> handler) {
    S().handler = std::move(handler);
}
std::vector<std::string>& HelpTopics() {
    return S().topics;
}
std::vector<FILE_DIALOG>& FileDialogs() {
    return S().dialogs;
}
void AnswerFileDialogs(std::vector<std::optional<std::string>> answers) {
    S().files.assign(answers.begin(), answers.end());
}

std::vector<PRINT_JOB>& PrintJobs() {
    return S().jobs;
}
void AnswerPrintJobs(std::vector<PRINTER_ANSWER> answers) {
    S().printerAnswers.assign(answers.begin(), answers.end());
}
void UseRealPrinterQueue(bool on) {
    S().realQueue = on;
}

// Alternates Qt's events, deletion of closed windows and one event of the program's queue at a
// time. A round that took an event always goes on; otherwise the loop ends from the fourth round
// on, so events posted in earlier rounds have run. The 1000 rounds bound a queue that never
// empties.
void Settle() {
    UI_WINDOW_MANAGER* wm = UI_WINDOW_OBJECT::windowManager;
    UI_EVENT_MANAGER* em = UI_WINDOW_OBJECT::eventManager;
    for (int round = 0; round < 1000; ++round) {
        {
            UI_PRIVATE::DepthGuard guard;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        if (wm)
            wm->DeletePending();
        UI_EVENT event;
        if (em && em->Get(event)) {
            if (wm)
                wm->Event(event);
            continue;
        }
        if (wm)
            wm->DeletePending();
        if (round > 2) // posted events of the last round have run as well
            break;
    }
}
} // namespace ui_test
