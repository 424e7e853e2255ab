#pragma once
// A screen is a form's logic: its controls, its timers, its handlers, and a
// short layout telling the binder where each control stands.
#include <string>
#include <vector>

#include "ui/controls.h"

namespace kestro::ui {

enum class ModalResult { None, OK, Cancel, Yes, No };

// Where a control stands: in its parent group (empty = the form), in a grid cell.
// A place without a control is a spacer that takes the spare room it is given.
struct Place {
    std::string control;
    std::string parent;
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    enum Align { Fill, Centre, Top } align = Fill; // Centre and Top keep the natural size
    int rowStretch = 0, colStretch = 0; // share of spare room the row and column take in the parent
};

class Screen {
public:
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    std::string Caption;              // the window title
    int Width = 0, Height = 0;        // preferred size; 0 lets the layout decide
    bool Maximised = false;
    // The window's own visibility while it is open (the main window hides behind a detail screen).
    bool FormVisible = true;
    // The row and column of the form's grid that take up spare room (-1: none).
    int StretchRow = -1, StretchCol = -1;

    // Closing: the logic sets a result and asks its host to close it.
    ModalResult Result = ModalResult::None;
    bool CloseRequested = false;
    void Close(ModalResult r = ModalResult::Cancel) { Result = r; CloseRequested = true; }

    // Called when the form is shown (the form's activation handler).
    Handler OnShow;
    // Called before the handler of every event the operator causes (a click, a
    // choice, typing, entering a control), never for a timer's tick: a screen
    // keeps a note on show until the operator does something.
    virtual void OperatorAction() {}
    // A refused entry keeps the keyboard in its box, the text selected for typing
    // over, instead of the focus moving on to what the operator did not choose.
    void KeepFocus(Control& c) { FocusBack = &c; }
    Control* FocusBack = nullptr; // taken up by the binder after the handler

    // Asked when the operator closes the window from its title bar; false keeps it
    // open (a screen that must finish a command first closes itself later).
    std::function<bool()> OnCloseQuery;

    const std::vector<Control*>& Controls() const { return controls_; }
    const std::vector<Timer*>& Timers() const { return timers_; }
    Control* Find(const std::string& name) const
    {
        for (auto* c : controls_) if (c->Name == name) return c;
        return nullptr;
    }
    virtual std::vector<Place> Layout() const = 0;
    // A control outside the views that the screen shows with one view only: that
    // view's box. Empty for a control that may show with any view.
    virtual std::string OnlyWithView(const std::string& /*control*/) const { return {}; }

protected:
    Screen() = default;
    template <class C> C& Add(C& c, const char* name)
    {
        c.Name = name;
        controls_.push_back(&c);
        return c;
    }
    Timer& AddTimer(Timer& t, const char* name)
    {
        t.Name = name;
        timers_.push_back(&t);
        return t;
    }

private:
    std::vector<Control*> controls_;
    std::vector<Timer*> timers_;
};

// Registers a member control under its own name: KCONTROL(BtnOK);
#define KCONTROL(member) Add(member, #member)
#define KTIMER(member) AddTimer(member, #member)

} // namespace kestro::ui
