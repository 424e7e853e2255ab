#pragma once
// The generic binder: builds one widget per control of a screen (objectName =
// control name), places it as the screen's Layout() says, pushes the controls'
// state to the widgets after every event and tick (only what changed), and
// forwards the operator's events to the screen's handlers.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/screen.h"

class QTimer;
class QGridLayout;
class QKeySequence;
class QPushButton;

namespace kestro::ui::qt {

class Binder : public QObject {
    Q_OBJECT
public:
    // Builds the screen's widgets inside root (which gets a grid layout).
    Binder(Screen& screen, QWidget* root);
    ~Binder() override;

    Screen& screen() const { return screen_; }
    QWidget* widget(const std::string& name) const;

    // Brings every widget and timer in line with the logic's state.
    void Push();
    // Pushes every live binder: a handler of one screen may change another.
    static void PushAll();
    // Stops pushing and forwarding events: the screen may go away before the widgets do.
    void Detach();

    // Called after every handler the binder runs (the window closes a screen that asked for it).
    std::function<void()> afterEvent;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct State;
    struct Entry {
        Control* control = nullptr;
        QPointer<QWidget> widget;
        QGridLayout* childLayout = nullptr; // groups and panels hold other controls
        std::unique_ptr<State> shown;       // what the widget shows now
    };

    void Build(QWidget* root);
    QWidget* Create(Control& c, QWidget* parent, QGridLayout*& childLayout);
    void Connect(Entry& e);
    void Apply(Entry& e, const State& now);
    // Runs a handler and pushes every screen; an operator's event tells the screen first.
    void Run(const Handler& h, bool byOperator = true);
    Entry* EntryFor(QObject* w);
    // The button an ambiguous mnemonic acts on: the one shown and enabled in a
    // group whose mnemonics come first, else the only one shown and enabled;
    // nullptr when that leaves more than one.
    QPushButton* FirstForMnemonic(const QKeySequence& key) const;

    // The keyboard's way through the form: the controls in the order the
    // layout shows them, each box's contents before what follows the box.
    void OrderTabs();
    // The control a widget belongs to (a widget of its own, or a part of one).
    const Control* ControlOf(const QWidget* w) const;
    bool ActsOnUnit(const QWidget* w) const;
    // The next widget after `from` the keyboard may take that does not act on
    // the unit; nullptr when there is none.
    QWidget* NextSafe(QWidget* from) const;
    // The focus, where it landed without the operator choosing the place, moves
    // off a control that acts on the unit.
    void SteerFocus(QWidget* landed);
    // A box whose entry was refused takes the keyboard back, its text selected.
    void TakeFocusBack();
    // Escape presses the shown and enabled Cancel button.
    void PressCancel();
    // F1: the window's own Help button, when it has one that can be pressed.
    void PressHelp();

    Screen& screen_;
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t> byName_;
    std::map<QObject*, std::size_t> byWidget_;
    std::vector<std::pair<Timer*, QTimer*>> timers_;
    bool detached_ = false;
    bool pushing_ = false; // widget signals caused by Push are not operator events
    bool refocusing_ = false; // focus moves the binder makes are not the operator's entering or leaving
    QWidget* root_ = nullptr;
    // Where the focus was when the window last lost it to another window.
    QPointer<QWidget> leftAt_;
};

} // namespace kestro::ui::qt
