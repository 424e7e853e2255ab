#pragma once
// Settings as rows. One row says everything about one setting a detail screen
// edits: its mnemonic, where it stands in the configuration reply, its kind
// (a number with its range and formats, a list whose items carry their wire
// values, or text), the control that edits it and the status field that shows
// it, its prompt and confirmation, and the step that reads it back. The engine
// fills, prompts, checks, formats, sends, restores on No and greys out from the
// rows; a screen writes code only for what no row can say.
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "screens/common/entry.h"
#include "screens/common/step_engine.h"
#include "support/support6.h"

namespace kestro {

// An item of a drop-down: what the operator reads, and what the unit is sent
// and reports for it.
struct ListItem {
    const char* text;
    const char* wire;
};

// The item of `items` whose wire value is `wire`; -1 when none is.
inline int WireIndex(std::span<const ListItem> items, const std::string& wire)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (wire == items[i].wire) return static_cast<int>(i);
    return -1;
}

enum class ParamKind { Number, Whole, List, Text };

// A typed number outside the range: refused with the row's error message, or
// moved onto the nearest end of the range with a note saying so.
enum class OutOfRange { Refuse, Correct };

// What the screen makes of an entry.
struct Entry {
    bool ok = true;     // false: refused, nothing is sent
    std::string field;  // what the box shows afterwards
    std::string value;  // what follows "=" in the command
    std::string note;   // for the message line (a correction, or the refusal)
    std::string status; // what the status field shows; empty: the field and the unit
};

struct Limits {
    double min = 0, max = 0;
};

template <class D> struct ParamRow {
    const char* mnemonic = nullptr; // the command is mnemonic + "=" + value
    ParamKind kind = ParamKind::Number;
    ui::Edit D::*edit = nullptr;       // numbers and text
    ui::ComboBox D::*list = nullptr;   // lists
    int position = 0, width = 0;       // in the configuration reply, from 1; 0: not there
    // Numbers.
    double min = 0, max = 0;
    int decimals = 0;
    int fieldWidth = 0;   // what the box shows: RealToField(fieldWidth, decimals); text: its width in capitals
    int commandWidth = 0; // what is sent: RealToCommandText(commandWidth, decimals)
    double step = 0;      // not 0: a value must be a whole multiple of it
    OutOfRange outOfRange = OutOfRange::Refuse;
    const char* what = "";   // the value's name in correction notes ("freq", "atten")
    const char* error = nullptr; // the refusal note
    // Lists (empty: the wire value is the item's index).
    std::span<const ListItem> items = {};
    // Both.
    ui::Panel D::*status = nullptr; // a status field that shows the value afterwards
    // How the status field shows the chosen item or the entered value; nullptr: its text.
    void (*paint)(ui::Panel& status, const std::string& item, const std::string& wire) = nullptr;
    const char* prompt = nullptr;   // on entering; "{min}" and "{max}" stand for the limits
    const char* confirm = nullptr;  // "Change " + confirm + value shown + unit; nullptr: sent at once
    const char* unit = "";          // after the value in the question and the status field
    bool warn = true;               // the question adds ". Comms may be affected."
    int reread = 0;                 // the step that reads the setting back
    bool (D::*enabled)() const = nullptr; // nullptr: enabled whenever the panel is
    bool (D::*takes)() const = nullptr;   // whether the unit takes a change now; nullptr: always
    Limits (D::*limits)() const = nullptr; // the range as the unit reported it
    Limits (*rangeOf)(const D&) = nullptr;   // the same, from state the screen shares with others
    // What no column can say: a screen's own reading of the typed text.
    Entry (D::*entry)(const ParamRow& row, const std::string& typed) const = nullptr;
    // The whole command, for settings whose command carries more than this
    // control (given the entry's or the item's value); nullptr: mnemonic=value.
    std::string (D::*command)(const ParamRow& row, const std::string& value) const = nullptr;
    // What follows the confirmation text instead of the value shown.
    std::string (D::*shown)() const = nullptr;
    ui::Label D::*label = nullptr; // the caption beside the box: red while its entry is refused
    // The query whose answer fills the control, for screens that keep what the unit
    // holds by the controls that show it (DeclareHeld); nullptr: not kept there.
    const char* query = nullptr;
    // The setting's name in the record of changes, where no confirmation names it.
    const char* name = nullptr;
};

// Ways a status field shows a list's chosen item.
inline void PaintStateColour(ui::Panel& status, const std::string&, const std::string& wire)
{
    status.Color = StateDigitColour(wire);
}
inline void PaintItemAndColour(ui::Panel& status, const std::string& item, const std::string& wire)
{
    status.Caption = item;
    status.Color = StateDigitColour(wire);
}

// A level in dBm below zero, typed with or without its sign: refused outside
// min..max, shown and sent as "-" and the magnitude with one decimal.
Entry NegativeLevelEntry(const std::string& typed, double min, double max, const char* error);

// The shortest decimal text of a limit: 2.4, 20, 0.1.
std::string ShortDecimal(double value);

// The engine's reading of a typed number against a row's range.
Entry NumberEntry(const std::string& typed, bool whole, double min, double max, int decimals, int fieldWidth,
                  int commandWidth, double step, OutOfRange outOfRange, const std::string& what,
                  const char* error);

// The operations on a screen's table of rows. D is the screen (derived from StepScreen).
template <class D> class ParamTable {
public:
    using Row = ParamRow<D>;

    explicit ParamTable(std::span<const Row> rows) : rows_(rows) {}
    std::span<const Row> Rows() const { return rows_; }

    const Row* Find(const std::string& mnemonic) const
    {
        for (const auto& r : rows_)
            if (mnemonic == r.mnemonic) return &r;
        return nullptr;
    }

    Limits LimitsOf(const D& self, const Row& r) const
    {
        if (r.limits) return (self.*r.limits)();
        if (r.rangeOf) return r.rangeOf(self);
        return Limits{r.min, r.max};
    }

    std::string PromptOf(const D& self, const Row& r) const
    {
        if (r.kind == ParamKind::List) return "Choose from the selection provided";
        std::string p = r.prompt ? r.prompt : "";
        const Limits l = LimitsOf(self, r);
        Replace(p, "{min}", ShortDecimal(l.min));
        Replace(p, "{max}", ShortDecimal(l.max));
        return p;
    }

    // Connects every row's control to the engine's handlers.
    void Wire(D& self) const
    {
        for (const auto& r : rows_) {
            const Row* row = &r;
            if (r.edit) {
                ui::Edit& box = self.*r.edit;
                box.OnEnter = [&self, this, row, &box] { self.EnterEdit(box, PromptOf(self, *row)); };
                box.OnExit = [&self, this, row] { Exit(self, *row); };
            }
            if (r.list) {
                ui::ComboBox& list = self.*r.list;
                list.ActsOnUnit = true; // a choice is sent at once
                list.OnEnter = [&self, &list] { self.EnterList(list, true); };
                list.OnChange = [&self, this, row] { Change(self, *row); };
            }
        }
    }

    // Lists whose items carry their wire values get the items' texts.
    void ListItems(D& self) const
    {
        for (const auto& r : rows_) {
            if (!r.list || r.items.empty()) continue;
            auto& list = self.*r.list;
            list.Items.clear();
            for (const auto& item : r.items) list.Items.push_back(item.text);
        }
    }

    // The typed text of a row's box, as the engine reads it.
    Entry Read(const D& self, const Row& r, const std::string& typed) const
    {
        if (r.entry) return (self.*r.entry)(r, typed);
        if (r.kind == ParamKind::Text) {
            // The units keep identifiers in capitals, padded to their width; what
            // would break the command on the line never reaches it.
            const std::string text = r.fieldWidth > 0 ? CircuitIdEntry(typed, static_cast<std::size_t>(r.fieldWidth)) : typed;
            return {true, text, text, {}, {}};
        }
        const Limits l = LimitsOf(self, r);
        return NumberEntry(typed, r.kind == ParamKind::Whole, l.min, l.max, r.decimals, r.fieldWidth, r.commandWidth,
                           r.step, r.outOfRange, r.what, r.error);
    }

    // Leaving a box: nothing when unchanged; when the unit takes no change now the
    // box shows the unit again and the message line says why; a refused entry
    // puts the old text back, is noted in red and nothing is sent; an entry
    // equal to what the unit holds sends nothing; otherwise the box shows the
    // value and the change is armed. The old value and the equal-value rule read
    // what the unit holds, where the screen keeps it; else the text the box had
    // when it was entered.
    void Exit(D& self, const Row& r) const
    {
        ui::Edit& box = self.*r.edit;
        const HeldConfiguration& held = self.HeldConfig();
        // Unchanged: as it was entered, or, for a box left without being entered
        // (the focus came back to it after a message), as the unit holds it.
        const bool entered = self.Entered(box);
        if (box.Text == self.SavedText && (entered || !held.Known(r.mnemonic))) return;
        if (!entered && held.Known(r.mnemonic) && TrimBlanks(box.Text) == TrimBlanks(held.Shown(r.mnemonic))) return;
        if (r.takes && !(self.*r.takes)()) {
            PutBack(self, r);
            self.RefuseForNow();
            return;
        }
        const std::string typedText = box.Text;
        const bool known = held.Known(r.mnemonic);
        if (r.kind != ParamKind::Text) {
            int typedError = 0, savedError = 0;
            const bool whole = r.kind == ParamKind::Whole;
            const double typed = whole ? TextToWhole(box.Text, typedError) : TextToReal(box.Text, typedError);
            const double saved = whole ? TextToWhole(self.SavedText, savedError) : TextToReal(self.SavedText, savedError);
            const bool same = known ? held.SameAsHeld(r.mnemonic, box.Text, whole)
                                    : typedError == 0 && savedError == 0 && typed == saved;
            // The same value typed another way: the box shows it as the unit gave it.
            if (self.Editing().sameValueNotSent && same) {
                PutBack(self, r);
                self.EntryTaken(box);
                return;
            }
            // Text that is not a number never becomes a value: the box gets its old text back.
            if (typedError != 0) PutBack(self, r);
        }
        const Entry e = Read(self, r, typedText);
        if (!e.ok) {
            // Nothing is sent; a number out of range stays in the box to be corrected.
            if (r.label) (self.*r.label).FontColor = Colours::Red;
            self.SetMessageLine(e.note, Colours::Red);
            // Text that was no number has given way to the old text; a number stays.
            if (box.Text == typedText) self.EntryRefused(box, r.mnemonic);
            else self.EntryTaken(box);
            self.KeepFocus(box);
            return;
        }
        self.EntryTaken(box);
        if (r.label) (self.*r.label).FontColor = Colours::Black;
        if (r.kind != ParamKind::Text) self.SetMessageLine(e.note, Colours::Black);
        // What would go out is what the unit holds (a circuit ID typed again, a
        // level typed in another form): nothing is sent and the box shows the unit.
        if (self.Editing().sameValueNotSent && known && Holds(held, r, e)) {
            if (!held.Paint(r.mnemonic)) box.Text = e.field;
            return;
        }
        box.Text = e.field;
        if (r.status) {
            const std::string status = e.status.empty() ? e.field + r.unit : e.status;
            if (r.paint) r.paint(self.*r.status, status, e.value);
            else (self.*r.status).Caption = status;
        }
        const std::string shown = r.shown ? (self.*r.shown)() : e.field + r.unit;
        const std::string confirm = r.confirm ? r.confirm + shown : std::string();
        const std::string command = r.command ? (self.*r.command)(r, e.value) : std::string(r.mnemonic) + "=" + e.value;
        const std::string heldText = known ? held.Shown(r.mnemonic) : TrimBlanks(self.SavedText);
        const std::string was = heldText.empty() ? std::string() : TrimBlanks(heldText + r.unit);
        self.DescribeChange(Words(self, r, was, shown));
        self.ArmEdit(command, r.reread, confirm, r.warn);
    }

    // Changing a list: the chosen item's wire value is sent.
    void Change(D& self, const Row& r) const
    {
        ui::ComboBox& list = self.*r.list;
        if (list.ItemIndex < 0) return;
        const HeldConfiguration& held = self.HeldConfig();
        if (r.takes && !(self.*r.takes)()) {
            PutBack(self, r);
            self.RefuseForNow();
            return;
        }
        const std::string item = list.Text();
        const std::string wire = WireOf(r, list.ItemIndex);
        if (r.status) {
            if (r.paint) r.paint(self.*r.status, item, wire);
            else (self.*r.status).Caption = item;
        }
        const std::string shown = r.shown ? (self.*r.shown)() : item;
        const std::string confirm = r.confirm ? r.confirm + shown : std::string();
        const std::string command = r.command ? (self.*r.command)(r, wire) : std::string(r.mnemonic) + "=" + wire;
        // The old item is what the unit holds: a second choice in a list that kept
        // the focus is never entered again, so the item it was entered with may be
        // one the unit no longer holds.
        std::string was;
        if (held.Known(r.mnemonic)) was = held.Shown(r.mnemonic);
        else if (self.SavedIndex >= 0 && self.SavedIndex < static_cast<int>(list.Items.size()))
            was = TrimBlanks(list.Items[static_cast<std::size_t>(self.SavedIndex)]);
        self.DescribeChange(Words(self, r, was, shown));
        const int chosen = list.ItemIndex;
        self.ArmEdit(command, r.reread, confirm, r.warn);
        if (self.PendingCommand == command && self.EditInHand()) self.ChoiceInHand(chosen);
    }

    // The setting's name in the record of changes: its confirmation's words, else
    // its name, else the caption beside it, else its mnemonic.
    static std::string SettingName(const D& self, const Row& r)
    {
        if (r.confirm && *r.confirm) {
            const std::string words = ChangeFromQuestion(r.confirm).setting;
            if (!words.empty()) return words;
        }
        if (r.name) return r.name;
        if (r.label && !(self.*r.label).Caption.empty()) return TrimBlanks((self.*r.label).Caption);
        return r.mnemonic ? r.mnemonic : "";
    }
    static ChangeRecord Words(const D& self, const Row& r, const std::string& from, const std::string& to)
    {
        ChangeRecord c;
        c.setting = SettingName(self, r);
        c.from = from;
        c.to = TrimBlanks(to);
        return c;
    }

    // Whether an entry is what the unit holds: its wire value as the unit reports
    // it, or its field as the unit's value is shown; numbers read without blanks
    // ("- 10.0" is "-10.0"), text without the padding round it.
    static bool Holds(const HeldConfiguration& held, const Row& r, const Entry& e)
    {
        const bool text = r.kind == ParamKind::Text;
        const auto form = [text](const std::string& s) {
            if (text) return TrimBlanks(s);
            std::string bare = s;
            bare.erase(std::remove(bare.begin(), bare.end(), ' '), bare.end());
            return bare;
        };
        const std::string wire = form(held.Wire(r.mnemonic)), shown = form(held.Shown(r.mnemonic));
        if (wire.empty() && shown.empty()) return text && form(e.value).empty(); // a blank identifier kept blank
        return (!wire.empty() && form(e.value) == wire) || (!shown.empty() && form(e.field) == shown);
    }

    // The wire value of a list's item.
    static std::string WireOf(const Row& r, int index)
    {
        if (r.items.empty()) return std::to_string(index);
        if (index < 0 || index >= static_cast<int>(r.items.size())) return {};
        return r.items[static_cast<std::size_t>(index)].wire;
    }

    // The item whose wire value is `wire`; -1 when none is.
    static int IndexOf(const Row& r, const std::string& wire)
    {
        if (r.items.empty()) {
            int errorPos = 0;
            const int n = TextToWhole(wire, errorPos);
            return wire.empty() || errorPos != 0 ? -1 : n;
        }
        for (std::size_t i = 0; i < r.items.size(); ++i)
            if (wire == r.items[i].wire) return static_cast<int>(i);
        return -1;
    }

    // Fills every row that has a place in the configuration reply: a list selects
    // the item of the wire value there (none when it knows no such item), a box
    // shows the number in its field form, or the text as it stands.
    void Fill(D& self, const std::string& configuration) const
    {
        for (const auto& r : rows_) {
            if (r.position <= 0) continue;
            const std::string text = Range(configuration, r.position, r.position + r.width - 1);
            if (r.list) {
                ui::ComboBox& list = self.*r.list;
                const int n = IndexOf(r, text);
                list.ItemIndex = n < static_cast<int>(list.Items.size()) ? n : -1;
            } else if (r.edit) {
                (self.*r.edit).Text = r.kind == ParamKind::Text ? text : FieldOf(r, text);
            }
        }
    }

    static std::string FieldOf(const Row& r, const std::string& text)
    {
        int errorPos = 0;
        const double v = TextToReal(text, errorPos);
        if (errorPos != 0) return text;
        return RealToField(r.fieldWidth, r.kind == ParamKind::Whole ? 0 : r.decimals, v);
    }

    // Each row with a query is kept in the screen's held configuration by its
    // control and its status field.
    void DeclareHeld(D& self) const
    {
        for (const auto& r : rows_) {
            if (!r.query) continue;
            std::vector<ui::Control*> controls;
            if (r.edit) controls.push_back(&(self.*r.edit));
            if (r.list) controls.push_back(&(self.*r.list));
            if (r.status) controls.push_back(&(self.*r.status));
            self.HeldConfig().Declare(r.mnemonic, r.query, std::move(controls));
        }
    }

    // Selects the item of a row's list that the unit reports as `wire`; none when
    // the list has no such item.
    void Select(D& self, const std::string& mnemonic, const std::string& wire) const
    {
        const Row* r = Find(mnemonic);
        if (!r || !r->list) return;
        ui::ComboBox& list = self.*r->list;
        const int n = IndexOf(*r, wire);
        list.ItemIndex = n < static_cast<int>(list.Items.size()) ? n : -1;
    }

    // A declined change: the row of the mnemonic is painted from what the unit
    // holds, or, where the screen keeps no such copy, gets its saved state back.
    bool Restore(D& self, const std::string& mnemonic) const
    {
        const Row* r = Find(mnemonic);
        if (!r) return false;
        if (self.HeldConfig().Paint(mnemonic)) return true;
        if (r->edit) (self.*r->edit).Text = self.SavedText;
        if (r->list) (self.*r->list).ItemIndex = self.SavedIndex;
        return true;
    }

    // An entry not taken: the row's control shows the unit's value again. A
    // setting held by its controls is painted from them; one held in the
    // configuration text by the screen's own repaint (a text model keeps no
    // saved text); otherwise the state saved on entering comes back.
    void PutBack(D& self, const Row& r) const
    {
        const HeldConfiguration& held = self.HeldConfig();
        if (held.Paint(r.mnemonic)) return;
        if (held.Known(r.mnemonic)) {
            self.PaintBack();
            return;
        }
        if (r.edit) (self.*r.edit).Text = self.SavedText;
        if (r.list) (self.*r.list).ItemIndex = self.SavedIndex;
    }

    // Enables each row's control: never while `locked`, else by its rule. Lists
    // grey their text with it.
    void Enable(D& self, bool locked) const
    {
        for (const auto& r : rows_) {
            const bool on = !locked && (!r.enabled || (self.*r.enabled)());
            if (r.edit) (self.*r.edit).ReadOnly = !on;
            if (r.list) {
                (self.*r.list).Enabled = on;
                (self.*r.list).FontColor = DisabledTextColour(!on);
            }
        }
    }

private:
    static void Replace(std::string& text, const std::string& key, const std::string& by)
    {
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + by.size()))
            text.replace(at, key.size(), by);
    }

    std::span<const Row> rows_;
};

} // namespace kestro
