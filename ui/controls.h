#pragma once
// The state of a form's controls, as a screen's logic sees them. A screen class
// holds one of these per control, named exactly as the form's control; the Qt
// binder (ui/qt) builds a widget per control and keeps it in step. Nothing here
// knows about widgets, so screens run and are tested without a display.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/colour.h"

namespace kestro::ui {

using Handler = std::function<void()>;

enum class Kind { Label, Button, Edit, SpinEdit, ComboBox, CheckBox, RadioGroup, Memo, Grid, GroupBox, Panel, Table, Chart };

struct Control {
    explicit Control(Kind k) : kind(k) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const Kind kind;
    std::string Name;        // the form's control name; the widget's objectName
    std::string Caption;     // labels, buttons, check boxes, groups, panels
    std::string Hint;        // tool tip
    Colour Color = Colours::Default;     // background
    Colour FontColor = Colours::Default; // text
    bool Visible = true;
    bool Enabled = true;
    bool Bold = false;
    int MinWidth = 0, MinHeight = 0; // pixels; 0 lets the layout decide
    // Pressing, choosing or ticking it sends to the unit (a switchover, centring
    // the buffer, a memory load or store, a setting's list): the keyboard focus
    // lands here only when the operator puts it here, never when a view opens,
    // a button hides itself, an entry ends with Enter or a window comes back.
    bool ActsOnUnit = false;

    Handler OnClick, OnDblClick, OnEnter, OnExit, OnChange;
};

struct Label : Control {
    Label() : Control(Kind::Label) {}
    bool WordWrap = false; // long texts break into lines instead of widening the form
    // A message line: it asks for no width of its own but takes what its
    // neighbours give it, wrapping there, so a message that comes or goes moves
    // nothing beside it.
    bool Message = false;
};
struct Button : Control {
    Button() : Control(Kind::Button) {}
    bool Cancel = false; // Escape presses it while it is shown and enabled
};
struct GroupBox : Control {
    GroupBox() : Control(Kind::GroupBox) {}
    // While the group is shown, a mnemonic of one of its buttons acts on that
    // button even when a button elsewhere on the form has the same one.
    bool MnemonicsFirst = false;
};
// A coloured area; the summary's unit and end icons are panels. A panel that
// opens something on a double click also takes the keyboard focus, and Enter
// on it does what the double click does.
struct Panel : Control { Panel() : Control(Kind::Panel) {} };

struct Edit : Control {
    Edit() : Control(Kind::Edit) {}
    std::string Text;
    bool ReadOnly = false;
    int MaxLength = 0; // 0: no limit

protected:
    explicit Edit(Kind k) : Control(k) {}
};

// A number box with up and down arrows that step by Increment between
// MinValue and MaxValue. Its value travels as Text, like an edit box's, so
// the screens read and check it the same way.
struct SpinEdit : Edit {
    SpinEdit() : Edit(Kind::SpinEdit) {}
    int MinValue = 0, MaxValue = 0, Increment = 1;
};

struct CheckBox : Control {
    CheckBox() : Control(Kind::CheckBox) {}
    bool Checked = false;
};

// A drop-down list. Text() is the shown text: the chosen item, or what was
// typed into an editable list.
struct ComboBox : Control {
    ComboBox() : Control(Kind::ComboBox) {}
    std::vector<std::string> Items;
    int ItemIndex = -1; // -1: nothing chosen
    bool Editable = false;
    std::string EditText;

    std::string Text() const
    {
        if (ItemIndex >= 0 && ItemIndex < static_cast<int>(Items.size())) return Items[static_cast<std::size_t>(ItemIndex)];
        return Editable ? EditText : std::string();
    }
    // Selects the item whose text matches exactly; -1 when none does. Returns the index.
    int Select(const std::string& text)
    {
        ItemIndex = -1;
        for (std::size_t i = 0; i < Items.size(); ++i)
            if (Items[i] == text) { ItemIndex = static_cast<int>(i); break; }
        if (Editable) EditText = text;
        return ItemIndex;
    }
};

struct RadioGroup : Control {
    RadioGroup() : Control(Kind::RadioGroup) {}
    std::vector<std::string> Items;
    int ItemIndex = -1;
};

struct Memo : Control {
    Memo() : Control(Kind::Memo) {}
    std::vector<std::string> Lines;
    bool ReadOnly = true;
};

// A string grid; Cells[col][row] as the forms address them.
struct Grid : Control {
    Grid() : Control(Kind::Grid) {}
    int ColCount = 0, RowCount = 0;
    int FixedRows = 1;
    std::vector<std::vector<std::string>> Cells;
    // The selected cell (-1: none); a click on a cell selects it and runs OnClick.
    int Col = -1, Row = -1;

    void Resize(int cols, int rows)
    {
        ColCount = cols; RowCount = rows;
        Cells.assign(static_cast<std::size_t>(cols), std::vector<std::string>(static_cast<std::size_t>(rows)));
    }
    std::string& Cell(int col, int row) { return Cells.at(static_cast<std::size_t>(col)).at(static_cast<std::size_t>(row)); }
};

// Rows the logic keeps itself and hands out one cell at a time, so a table of
// a hundred thousand rows costs only the rows on show.
class TableSource {
public:
    virtual ~TableSource() = default;
    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual std::string Header(int col) const = 0;
    virtual std::string Cell(int row, int col) const = 0;
    virtual Colour RowColour(int row) const { (void)row; return Colours::Default; }
    virtual Colour RowFontColour(int row) const { (void)row; return Colours::Default; }
    // What identifies a row whatever its place: the operator's selection stays on
    // the same rows when rows come and go above them.
    virtual long long RowKey(int row) const { return row; }
};

// A long read-only table of whole rows. The logic raises Version whenever the
// rows change; the operator's row selection comes back in Selected (as keys,
// running OnChange) and a click on a column heading sets SortColumn and
// SortDescending (a second click on the same heading turns the order round)
// and runs OnClick.
struct Table : Control {
    Table() : Control(Kind::Table) {}
    const TableSource* Source = nullptr;
    unsigned long long Version = 0;
    std::vector<long long> Selected;
    std::vector<int> ColumnWidths; // pixels; a missing width lets the view choose
    int SortColumn = -1;
    bool SortDescending = false;
};

// What a sampled reading said: a value, or why there is none. Unlocked and
// out-of-range samples may carry a value (an out-of-range one at the bound).
enum class SampleStatus { Ok, Unlocked, AboveRange, NotAvailable, Refused, NoAnswer, BelowRange };

struct ChartPoint {
    long long TimeMs = 0; // UTC, milliseconds since 1970
    double Value = std::numeric_limits<double>::quiet_NaN(); // NaN: no value
    SampleStatus Status = SampleStatus::Ok;
};

// One reading of one unit over time, its points in time order.
struct ChartSeries {
    std::string Name; // the legend's text, e.g. "1100 LAGOS-1 Eb/No"
    std::string Unit; // "dB"; series with the same unit and scale share a pane
    std::vector<ChartPoint> Points;
    bool LogScale = false;       // BER: decades on the value axis
    bool HasThreshold = false;   // the alarm level, drawn as a dashed line
    double Threshold = 0;
    // The sampling interval; a silence of more than three of them (nothing was
    // sampled) breaks the line. 0: the line bridges any silence.
    long long IntervalMs = 0;
    Colour Color = Colours::Default; // Default: the chart's next colour
};

struct TimeSpan {
    long long FromMs = 0, ToMs = 0;
    long long Length() const { return ToMs - FromMs; }
    constexpr bool operator==(const TimeSpan&) const = default;
};

// What the cross-hair reads: the point nearest the pointer (Series -1: none).
struct ChartReading {
    int Series = -1;
    long long TimeMs = 0;
    double Value = 0;
    SampleStatus Status = SampleStatus::Ok;
    constexpr bool operator==(const ChartReading&) const = default;
};

// A trend chart over time. The logic raises Version whenever Series change.
// Range is the span the view chose (1 h, 24 h, a custom span); Shown is what is
// drawn, the range until the operator zooms or pans. Zooming, panning and
// resetting set Shown and run OnChange; the cross-hair sets Reading and runs
// OnReading (never an operator action: merely pointing changes nothing).
struct Chart : Control {
    Chart()
        : Control(Kind::Chart)
    {
        Hint = "Wheel: zoom about the pointer. Drag: zoom to the dragged stretch. "
               "Shift+drag or middle button drag: pan. Double click: the whole range.";
    }
    std::vector<ChartSeries> Series;
    unsigned long long Version = 0;
    TimeSpan Range, Shown;
    bool Utc = false; // times shown in UTC instead of the computer's local time
    ChartReading Reading;
    Handler OnReading;

    // Shows a span and makes it the one a reset comes back to.
    void SetRange(TimeSpan span) { Range = Shown = span; }
    // Back to the chosen range, as a double click does (OnChange is not run).
    void Reset() { Shown = Range; }
    // Writes the chart as it is drawn, at its size, to a PNG file. False with the
    // reason in error when the chart is not on show or the file cannot be written.
    bool SavePng(const std::string& path, std::string& error) const
    {
        if (!ImageWriter) {
            error = "The chart is not on show, so there is no picture to save.";
            return false;
        }
        return ImageWriter(path, error);
    }
    // Set by whatever draws the chart.
    std::function<bool(const std::string& path, std::string& error)> ImageWriter;
};

// A timer belongs to the logic too: the program runs it with a real timer,
// tests call its handler (Timer1Timer, Timer2Timer) directly.
struct Timer {
    std::string Name;
    bool Enabled = false;
    int Interval = 50; // ms
    Handler OnTimer;
};

} // namespace kestro::ui
