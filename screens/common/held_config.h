#pragma once
// What a unit holds, as one component every detail screen paints from.
//
// Per setting (named by its mnemonic) it keeps three things:
//   - what the unit holds: from the answer of the read that fills the setting,
//     and from an accepted change, in its wire form (what the unit reports and
//     is sent) and in its display form (what the operator reads);
//   - the one change in hand: its command, the setting's old value as shown
//     (what the unit held), its new value as shown, its question and how far it
//     has got (asked, posted, sent, answered);
//   - the typed entries that failed their check, per box, kept until corrected.
//
// From these it paints the controls (No, a refusal, a time-out and a withdrawal
// paint one setting back from what the unit holds), decides the equal-value
// rule (a value typed another way but equal to what the unit holds sends
// nothing) and gives the record of changes its words (old: what the unit held;
// new: what went out; result: the unit's answer; a change sent and never
// answered before the screen closed: no answer).
//
// A setting is declared once and every consumer reads the declaration: the
// rows of a ParamTable declare theirs, a screen declares the rest. A setting
// is held in one of two ways:
//   - by its controls (Declare): after a read step's handler has painted them,
//     their state is what the unit holds (the switch, ORNA, ZEL);
//   - by its place in one configuration text, or by a wire value of its own
//     query (DeclarePlace, DeclareValue): the text models (the 450 family, the
//     710) hold the text the read returned and the few values read apart, and
//     paint their controls from Shown() through their own fill routine.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/change_record.h"
#include "ui/controls.h"

namespace kestro {

// How far the change in hand has got.
enum class ChangeState {
    None,     // no change in hand
    Asked,    // its question is pending or up
    Posted,   // to be sent at the next free tick
    Sent,     // on the line, its answer awaited
};

class HeldConfiguration {
public:
    // ---- Declaring settings ------------------------------------------------------------------
    // A setting shown by `controls` (its box or list, check boxes that share its
    // command, its status field), filled by the answer to `query`.
    void Declare(const std::string& mnemonic, const std::string& query, std::vector<ui::Control*> controls);
    // A setting at `position` (from 1) and `width` of the configuration text.
    void DeclarePlace(const std::string& mnemonic, int position, int width);
    // A setting with a query of its own (a circuit ID, LNB power, local/remote):
    // its wire value is held apart from the text.
    void DeclareValue(const std::string& mnemonic);
    bool Declared(const std::string& mnemonic) const { return settings_.count(mnemonic) != 0; }

    // ---- What the unit holds -----------------------------------------------------------------
    // Nothing is known (the screen opens, or the configuration is read afresh).
    void Forget();
    // The setting's controls now show what the unit holds (a read has filled
    // them); a change of it in hand stays painted over them.
    void HoldShown(const std::string& mnemonic);
    // Every setting the answer to `query` fills is held as its controls show it.
    void HoldAnswered(const std::string& query);
    // The configuration text as the read returned it; a value read apart.
    void HoldText(std::string text) { text_ = std::move(text); }
    void HoldValue(const std::string& mnemonic, std::string wire);
    const std::string& Text() const { return text_; }
    // True once the unit's value of the setting has been read.
    bool Known(const std::string& mnemonic) const;
    // The setting's wire form as the unit holds it: its place in the text, or its own value.
    std::string Wire(const std::string& mnemonic) const;
    // The setting's display form as the unit holds it, as its control shows it
    // ("Inverted", "70.0000"), without surrounding blanks; empty when not known.
    std::string Shown(const std::string& mnemonic) const;

    // The text and values with `command` written in at its setting's place
    // (what the unit would hold had it taken the command). A text model may
    // say how a value fits its place (a rate cut to the place's width).
    struct Values {
        std::string text;
        std::map<std::string, std::string> values;
    };
    using FitValue = std::function<std::string(const std::string& mnemonic, const std::string& value, int width)>;
    void SetFit(FitValue fit) { fit_ = std::move(fit); }
    // How a text model shows a wire value of a setting held by its place or by
    // its own value ("70.0000" for "0700000", a list's item for its code): what
    // Shown() gives, and so the old value of the record and the equal-value rule.
    using DisplayValue = std::function<std::string(const std::string& mnemonic, const std::string& wire)>;
    void SetDisplay(DisplayValue display) { display_ = std::move(display); }
    Values WithCommand(const std::string& command) const;
    // What the controls should show: what the unit holds, plus the change in
    // hand when `withChangeInHand`.
    Values ShownValues(bool withChangeInHand) const;

    // ---- Painting -----------------------------------------------------------------------------
    // Paints the setting's controls from what the unit holds, or from the change
    // in hand when it is this setting's. False when the setting is not declared
    // by its controls or has not been read yet.
    bool Paint(const std::string& mnemonic) const;

    // ---- The equal-value rule -------------------------------------------------------------------
    // A typed number equal to what the unit holds (70 for 70.0000): nothing is
    // sent and the box shows the unit's text again. False when the unit's value
    // is not known or either text is no number.
    bool SameAsHeld(const std::string& mnemonic, const std::string& typed, bool whole) const;

    // ---- The change in hand -------------------------------------------------------------------
    // Words for the change the next Take takes (which setting, from what, to
    // what, as the screen shows them); without them the words come from the
    // question and what the unit holds.
    void Describe(ChangeRecord words) { described_ = std::move(words); }
    void DropDescription() { described_ = {}; }
    // A change is in hand: `command` with its question (empty: none). Its
    // controls' state now is what the change shows.
    void Take(const std::string& command, const std::string& question);
    void SetState(ChangeState s) { state_ = s; }
    ChangeState State() const { return state_; }
    // The mnemonic of the change in hand; empty when none.
    const std::string& InHand() const { return inHand_; }
    const std::string& InHandCommand() const { return inHandCommand_; }
    // The change's words as they stand (for the question of a change with none).
    const ChangeRecord& Words() const { return change_; }
    // The unit took the change in hand: it is what the unit holds now.
    void Accepted();
    // The change in hand ends (answered, declined, withdrawn); its words go
    // unless it is on the line. Returns its mnemonic.
    std::string End();
    // Declined or withdrawn before it went out: nothing to record.
    void NotSent() { change_ = {}; }

    // ---- The record of changes -----------------------------------------------------------------
    // `command` goes on the line: the change in hand if it is this command, else
    // an action named by its mnemonic (a switchover, a memory, the clock).
    void GoesOut(const std::string& command);
    // The answer to `mnemonic` was read: the record of the setting command on
    // the line, with its result, if it is this mnemonic's.
    std::optional<ChangeRecord> Answered(const std::string& mnemonic, const std::string& reply);
    // The screen closes with a setting command on the line and its answer unread.
    std::optional<ChangeRecord> Unanswered();
    bool OnTheLine() const { return !inFlight_.command.empty(); }

    // ---- Entries that failed their check ---------------------------------------------------------
    // The box keeps `typed` (red) until it is corrected or the view is left.
    void Fail(ui::Edit& box, const std::string& typed) { failed_[&box] = typed; }
    void Corrected(ui::Edit& box) { failed_.erase(&box); }
    void ForgetFailed() { failed_.clear(); }
    bool Failed(const ui::Edit& box) const { return failed_.count(const_cast<ui::Edit*>(&box)) != 0; }
    // After a repaint, every failed box shows its typed text again.
    void KeepFailed() const;

    // ---- Text models: what the unit holds, forgotten and shown -------------------------------
    // The configuration is read afresh: the text and the values read apart are
    // forgotten; the change in hand and the failed entries stay.
    void ForgetHeld();

private:
    // One control as a setting left it.
    struct ControlState {
        ui::Control* control = nullptr;
        std::string text; // an edit box's text, a label's or panel's caption
        int index = -1;   // a list's item
        bool checked = false;
        Colour colour, fontColour;
    };
    struct Setting {
        std::string query;
        std::vector<ui::Control*> controls;
        std::vector<ControlState> held; // empty until read
        int position = 0, width = 0;    // in the text; 0: not there
        bool ownValue = false;          // held in values_
    };
    static std::vector<ControlState> Snapshot(const std::vector<ui::Control*>& controls);
    static void PaintStates(const std::vector<ControlState>& shown);
    static std::string ShownOf(const ControlState& s);
    void Write(Values& into, const std::string& command) const;

    std::map<std::string, Setting> settings_;
    std::string text_;
    std::map<std::string, std::string> values_;
    FitValue fit_;
    DisplayValue display_;

    std::string inHand_, inHandCommand_;
    std::vector<ControlState> inHandShown_;
    ChangeState state_ = ChangeState::None;

    // The words of the change taken last (`change_`), and the setting command on
    // the line (`inFlight_`: that change, or an action).
    ChangeRecord described_, change_, inFlight_;

    std::map<ui::Edit*, std::string> failed_;
};

} // namespace kestro
