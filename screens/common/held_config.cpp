/*
 * Keeps, for each mnemonic, what a unit holds and the one change in hand. A setting is held either
 * as snapshots of its controls or as a slice of a configuration text or a value read apart.
 * Declarations come first. Reads then fill the held state through HoldShown, HoldAnswered,
 * HoldText or HoldValue, and Wire and Shown read it back. A change runs through Take, GoesOut,
 * then Answered or Unanswered, Accepted if the unit took it, and finally End. Write applies a
 * command to a copy of the text and values, so previews and acceptance share one path.
 */
#include "screens/common/held_config.h"

#include "protocol/exchange.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

// ---- Declaring settings ------------------------------------------------------------------------

void HeldConfiguration::Declare(const std::string& mnemonic, const std::string& query,
                                std::vector<ui::Control*> controls)
{
    // The setting is created on first use. Declaring it again replaces its query and controls and
    // drops any snapshot, so a stale read is not taken as held.
    Setting& s = settings_[mnemonic];
    s.query = query;
    s.controls = std::move(controls);
    s.held.clear();
}

void HeldConfiguration::DeclarePlace(const std::string& mnemonic, int position, int width)
{
    Setting& s = settings_[mnemonic];
    s.position = position;
    s.width = width;
}

void HeldConfiguration::DeclareValue(const std::string& mnemonic) { settings_[mnemonic].ownValue = true; }

// ---- What the unit holds -------------------------------------------------------------------------

void HeldConfiguration::Forget()
{
    // Declarations survive. Every snapshot, the text, the values, the change in hand and the
    // failed entries go, while the records described_, change_ and inFlight_ are left as they are.
    for (auto& [mnemonic, s] : settings_) s.held.clear();
    text_.clear();
    values_.clear();
    inHand_.clear();
    inHandCommand_.clear();
    inHandShown_.clear();
    state_ = ChangeState::None;
    failed_.clear();
}

std::vector<HeldConfiguration::ControlState> HeldConfiguration::Snapshot(const std::vector<ui::Control*>& controls)
{
    std::vector<ControlState> out;
    for (ui::Control* c : controls) {
        ControlState s;
        s.control = c;
        // Colours are recorded for every control, but PaintStates puts them back only on status
        // fields.
        s.colour = c->Color;
        s.fontColour = c->FontColor;
        switch (c->kind) {
        case ui::Kind::Edit:
        case ui::Kind::SpinEdit: s.text = static_cast<ui::Edit*>(c)->Text; break;
        case ui::Kind::ComboBox: s.index = static_cast<ui::ComboBox*>(c)->ItemIndex; break;
        case ui::Kind::CheckBox: s.checked = static_cast<ui::CheckBox*>(c)->Checked; break;
        default: s.text = c->Caption; break;
        }
        out.push_back(std::move(s));
    }
    return out;
}

void HeldConfiguration::PaintStates(const std::vector<ControlState>& shown)
{
    for (const ControlState& s : shown) {
        ui::Control* c = s.control;
        switch (c->kind) {
        case ui::Kind::Edit:
        case ui::Kind::SpinEdit: static_cast<ui::Edit*>(c)->Text = s.text; break;
        case ui::Kind::ComboBox: static_cast<ui::ComboBox*>(c)->ItemIndex = s.index; break;
        case ui::Kind::CheckBox: static_cast<ui::CheckBox*>(c)->Checked = s.checked; break;
        default:
            // Status fields: their words and colours; an enabled control's own
            // colours are the lock rule's, not the setting's.
            c->Caption = s.text;
            c->Color = s.colour;
            c->FontColor = s.fontColour;
            break;
        }
    }
}

std::string HeldConfiguration::ShownOf(const ControlState& s)
{
    switch (s.control->kind) {
    case ui::Kind::ComboBox: {
        const auto& items = static_cast<const ui::ComboBox*>(s.control)->Items;
        // A list's items are written with a leading blank (" 3.0"); the record has none.
        return s.index >= 0 && s.index < static_cast<int>(items.size())
                   ? TrimBlanks(items[static_cast<std::size_t>(s.index)])
                   : std::string();
    }
    // A check box has no text, so a setting whose first control is one shows empty and never meets
    // the equal-value rule.
    case ui::Kind::CheckBox: return {};
    default: return TrimBlanks(s.text);
    }
}

void HeldConfiguration::HoldShown(const std::string& mnemonic)
{
    auto it = settings_.find(mnemonic);
    if (it == settings_.end() || it->second.controls.empty()) return;
    // The snapshot is taken before the repaint below, so `held` keeps the unit's values while the
    // controls go back to the operator's pending change.
    it->second.held = Snapshot(it->second.controls);
    if (inHand_ == mnemonic) PaintStates(inHandShown_);
}

void HeldConfiguration::HoldAnswered(const std::string& query)
{
    // A setting with an empty query is never filled this way, even when `query` is empty; one
    // answer may fill several settings.
    for (const auto& [mnemonic, setting] : settings_)
        if (!setting.query.empty() && setting.query == query) HoldShown(mnemonic);
}

void HeldConfiguration::HoldValue(const std::string& mnemonic, std::string wire)
{
    values_[mnemonic] = std::move(wire);
}

bool HeldConfiguration::Known(const std::string& mnemonic) const
{
    const auto it = settings_.find(mnemonic);
    if (it == settings_.end()) return false;
    const Setting& s = it->second;
    if (!s.held.empty()) return true;
    if (s.ownValue) return values_.count(mnemonic) != 0;
    // The text must reach the place's last character: position 5 with width 3 needs at least 7
    // characters. Position 0 means the setting has no place.
    return s.position > 0 && static_cast<int>(text_.size()) >= s.position + s.width - 1;
}

std::string HeldConfiguration::Wire(const std::string& mnemonic) const
{
    const auto it = settings_.find(mnemonic);
    if (it == settings_.end() || !Known(mnemonic)) return {};
    const Setting& s = it->second;
    if (s.ownValue) return values_.at(mnemonic);
    // Both ends are included and counted from 1: position 5 with width 3 gives characters 5 to 7.
    if (s.position > 0) return Range(text_, s.position, s.position + s.width - 1);
    return {};
}

std::string HeldConfiguration::Shown(const std::string& mnemonic) const
{
    const auto it = settings_.find(mnemonic);
    if (it == settings_.end()) return {};
    if (!it->second.held.empty()) return ShownOf(it->second.held.front());
    // The display hook is called only once the value has been read, so it never sees an unread
    // empty wire.
    if (display_) return Known(mnemonic) ? TrimBlanks(display_(mnemonic, Wire(mnemonic))) : std::string();
    return TrimBlanks(Wire(mnemonic));
}

void HeldConfiguration::Write(Values& into, const std::string& command) const
{
    // A command reads as three mnemonic characters, then '=' as the fourth character, then the
    // value.
    const std::string mnemonic = Mid(command, 1, 3);
    const auto it = settings_.find(mnemonic);
    if (it == settings_.end() || At(command, 4) != '=') return;
    std::string value = command.substr(4);
    const Setting& s = it->second;
    if (s.ownValue) {
        into.values[mnemonic] = value;
        return;
    }
    if (s.position <= 0 || into.text.empty()) return;
    const auto w = static_cast<std::size_t>(s.width);
    if (fit_) value = fit_(mnemonic, value, s.width);
    // Short values are padded with leading zeros: width 7 turns "700000" into "0700000". A value
    // still longer than the place is dropped and the text stays as it was.
    if (value.size() < w) value.insert(0, w - value.size(), '0');
    if (value.size() != w) return;
    const auto at = static_cast<std::size_t>(s.position - 1);
    // A text ending before the place's end is first extended with blanks, so the replace never
    // runs past it.
    if (into.text.size() < at + w) into.text.resize(at + w, ' ');
    into.text.replace(at, w, value);
}

HeldConfiguration::Values HeldConfiguration::WithCommand(const std::string& command) const
{
    Values v{text_, values_};
    Write(v, command);
    return v;
}

HeldConfiguration::Values HeldConfiguration::ShownValues(bool withChangeInHand) const
{
    return withChangeInHand && !inHandCommand_.empty() ? WithCommand(inHandCommand_) : Values{text_, values_};
}

// ---- Painting ---------------------------------------------------------------------------------------

bool HeldConfiguration::Paint(const std::string& mnemonic) const
{
    const auto it = settings_.find(mnemonic);
    if (it == settings_.end() || it->second.held.empty()) return false;
    // The pending change's snapshot takes precedence, so a repaint keeps what the operator typed.
    PaintStates(inHand_ == mnemonic ? inHandShown_ : it->second.held);
    return true;
}

void HeldConfiguration::KeepFailed() const
{
    for (const auto& [box, text] : failed_) box->Text = text;
}

// ---- The equal-value rule -----------------------------------------------------------------------------

bool HeldConfiguration::SameAsHeld(const std::string& mnemonic, const std::string& typed, bool whole) const
{
    if (!Known(mnemonic)) return false;
    const std::string held = Shown(mnemonic);
    int typedError = 0, heldError = 0;
    const double t = whole ? TextToWhole(typed, typedError) : TextToReal(typed, typedError);
    const double h = whole ? TextToWhole(held, heldError) : TextToReal(held, heldError);
    // Both texts must parse and be non-empty. Typed "70" against held "70.0000" with `whole` false
    // gives 70 == 70, so nothing is sent.
    return typedError == 0 && heldError == 0 && !TrimBlanks(typed).empty() && !held.empty() && t == h;
}

// ---- The change in hand -----------------------------------------------------------------------------

void HeldConfiguration::Take(const std::string& command, const std::string& question)
{
    const std::string mnemonic = Mid(command, 1, 3);
    inHandCommand_ = command;
    const auto it = settings_.find(mnemonic);
    if (it != settings_.end() && !it->second.controls.empty()) {
        inHand_ = mnemonic;
        // The controls already show the operator's new value, so this snapshot is what the change
        // shows.
        inHandShown_ = Snapshot(it->second.controls);
    } else {
        // A setting declared by place or by value is still named as in hand but has no snapshot;
        // an undeclared one leaves inHand_ empty.
        inHand_ = it != settings_.end() ? mnemonic : std::string();
        inHandShown_.clear();
    }
    // Describe's words serve only this Take: they are moved out and cleared.
    ChangeRecord c = std::move(described_);
    described_ = {};
    if (c.setting.empty()) {
        // Without described words, the question supplies the setting and the new value; the
        // mnemonic stands in when the question names no setting.
        ChangeRecord q = ChangeFromQuestion(question);
        c.setting = q.setting.empty() ? mnemonic : q.setting;
        if (c.to.empty()) c.to = q.to;
    }
    const auto eq = command.find('=');
    if (c.to.empty() && eq != std::string::npos) c.to = command.substr(eq + 1);
    // The old value is what the unit held (the describer reads it here too).
    if (c.from.empty()) c.from = Shown(mnemonic);
    c.from = TrimBlanks(c.from);
    c.to = TrimBlanks(c.to);
    c.command = command;
    change_ = std::move(c);
}

void HeldConfiguration::Accepted()
{
    if (inHandCommand_.empty()) return;
    const auto it = settings_.find(Mid(inHandCommand_, 1, 3));
    if (it != settings_.end()) {
        Setting& s = it->second;
        if (!s.controls.empty()) {
            // Only a setting that has been read and is the one in hand takes the change's
            // snapshot; an unread one stays unknown.
            if (!s.held.empty() && inHand_ == it->first) s.held = inHandShown_;
        } else {
            Values v{text_, values_};
            Write(v, inHandCommand_);
            text_ = std::move(v.text);
            values_ = std::move(v.values);
        }
    }
}

std::string HeldConfiguration::End()
{
    std::string was = Mid(inHandCommand_, 1, 3);
    inHand_.clear();
    inHandCommand_.clear();
    inHandShown_.clear();
    state_ = ChangeState::None;
    return was;
}

// ---- The record of changes ---------------------------------------------------------------------------

namespace {

// What the commands that act on a unit rather than set one of its settings do,
// in the record of changes.
struct ActionWords {
    const char* mnemonic;
    const char* words;
    const char* valuePrefix; // before the command's value in the record
};
constexpr ActionWords kActions[] = {
    {"FSW", "Switchover", ""},
    {"RTG", "Switchover", ""},
    {"RCB", "Buffer centring", ""},
    {"CLD", "Configuration loaded from memory", "memory "},
    {"CST", "Configuration stored in memory", "memory "},
    {"DAY", "Unit date", ""},
    {"TIM", "Unit time", ""},
    {"CAE", "Event log cleared", ""},
    {"CAA", "Event log cleared", ""},
    {"CAS", "Statistics log cleared", ""},
    {"CAL", "LNA current calibration", ""},
};

void SetResult(ChangeRecord& c, const std::string& reply)
{
    // An answer counts as accepted. A reply whose first character is 'T' counts as no answer.
    // Anything else is a refusal whose reason is the reply after its first character; a
    // one-character reply is kept whole.
    if (IsAnswer(reply)) {
        c.result = ChangeResult::Accepted;
    } else if (At(reply, 1) == 'T') {
        c.result = ChangeResult::NoAnswer;
    } else {
        c.result = ChangeResult::Refused;
        c.reason = reply.size() > 1 ? reply.substr(1) : reply;
    }
}

} // namespace

void HeldConfiguration::GoesOut(const std::string& command)
{
    // The change in hand goes out as described; any other setting command is
    // named from the table of actions.
    if (command == change_.command) {
        inFlight_ = std::move(change_);
        change_ = {};
        // The state moves to Sent only while this same command is still in hand.
        if (inHandCommand_ == command) state_ = ChangeState::Sent;
        return;
    }
    const std::string mnemonic = Mid(command, 1, 3);
    // The value is the text after the fourth character, so "CLD=2" is recorded as "Configuration
    // loaded from memory" to "memory 2".
    const std::string value = command.substr(4);
    ChangeRecord c;
    c.setting = mnemonic;
    c.to = value;
    for (const ActionWords& a : kActions)
        if (mnemonic == a.mnemonic) {
            c.setting = a.words;
            c.to = value.empty() ? std::string() : a.valuePrefix + value;
        }
    c.command = command;
    inFlight_ = std::move(c);
}

std::optional<ChangeRecord> HeldConfiguration::Answered(const std::string& mnemonic, const std::string& reply)
{
    // An answer for another mnemonic leaves the record on the line, waiting for its own answer.
    if (inFlight_.command.empty() || Mid(inFlight_.command, 1, 3) != mnemonic) return std::nullopt;
    ChangeRecord c = std::move(inFlight_);
    inFlight_ = {};
    SetResult(c, reply);
    return c;
}

std::optional<ChangeRecord> HeldConfiguration::Unanswered()
{
    if (inFlight_.command.empty()) return std::nullopt;
    ChangeRecord c = std::move(inFlight_);
    inFlight_ = {};
    c.result = ChangeResult::NoAnswer;
    return c;
}

// ---- Text models: what the unit holds, forgotten and shown ---------------------------------------

void HeldConfiguration::ForgetHeld()
{
    // Unlike Forget, this keeps the control snapshots, the change in hand and the failed entries.
    text_.clear();
    values_.clear();
}

} // namespace kestro
