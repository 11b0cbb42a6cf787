// The keyboard filter of stored windows (ui_keys.cpp), shared with the loader.
#pragma once

#include "ui/ui_private.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QObject>
#include <QPointer>

#include <cstddef>
#include <unordered_map>
#include <vector>

class QFocusEvent;
class QKeyEvent;
class QTabBar;

// The choice a radio button belongs to: the radio buttons of the window that carry the same
// stored "choice" name (a choice whose buttons stand in several groups), else its radio siblings
// that carry none.
QString ChoiceName(const UIW_BUTTON* button);
// Whether Tab stops on the widget.
bool TakesTab(const QWidget* w);

// One per window: the input that goes through the layer instead of Qt's own handling.
class UiWindowFilter : public QObject {
public:
    UiWindowFilter(UIW_WINDOW* w, QObject* parent) : QObject(parent), window(w) {}
    UIW_WINDOW* window;
    std::unordered_map<QObject*, UI_WINDOW_OBJECT*> fields;
    std::unordered_map<QObject*, UIW_NOTEBOOK*> tabBars, tabWidgets;
    std::unordered_map<QObject*, UIW_BUTTON*> buttons;
    QPointer<QAbstractButton> okButton; // pressed by Enter in a one-line field

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter in a one-line field: the window's OK button, or a select the program handles.
    void Enter(UI_WINDOW_OBJECT* field);

private:
    bool FrameClose();
    bool TabBarInput(UIW_NOTEBOOK* notebook, QTabBar* bar, QEvent* event);
    bool TabWidgetKey(UIW_NOTEBOOK* notebook, QKeyEvent* key);
    // A page key (Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgUp, Ctrl+PgDn) pressed on `watched`: the
    // notebook that holds it, else the window's first one.
    bool PageKey(QObject* watched, QKeyEvent* key);
    // After a page request made by key from outside the tab bar: the focus goes to the page
    // shown, if the request switched to `page`.
    void FocusPage(UIW_NOTEBOOK* notebook, int page);
    bool Focusable(QWidget* w) const;
    bool ButtonInput(UIW_BUTTON* button, QEvent* event);
    void Arrange();
    void UpdateChoice(std::size_t choice);
    void MoveInChoice(QAbstractButton* from, int step);
    // A number field out of range, left for a push button that is being pressed, keeps its text
    // as typed until the press is over; then CorrectHeld corrects it as leaving does.
    bool HoldForPress(QObject* watched, QFocusEvent* event);
    void CorrectHeld();

    bool arranged = false;
    // The radio buttons of each choice in screen order; one Tab stop per choice.
    std::vector<std::vector<QAbstractButton*>> choices;
    std::unordered_map<QObject*, std::size_t> choiceOf;
    QPointer<QAbstractButton> pressing; // taking the focus for its access key, then clicked
    QPointer<QAbstractSpinBox> held;    // left uncorrected for a press
};
