/*
 * Turns the alarm journal's entries into the rows of the Alarm Journal grid and runs the window
 * that shows them. AlarmRows::Refresh filters entries through Passes, orders them and keeps only
 * their numbers; Cell, the colours and RowKey look each number up again through the journal's
 * Find. TAlarmWindow builds the controls, and every filter change, header click, acknowledgement
 * and changed journal Version seen by its timer goes through Reload. Reload copies the combo
 * choices into the filter, rebuilds the rows, trims the selection and rewrites the counts label.
 * The timer runs only while the window is shown: FormActivate starts it, and closing stops it.
 */
#include "app/alarm_window.h"

#include <algorithm>
#include <chrono>

namespace kestro {

namespace {

struct ColumnRow {
    const char* header;
    int width;
};
// Indexed by AlarmRows::ColumnId, so the order here must follow that enum; Header and the grid's
// column widths both read it by position.
constexpr ColumnRow kColumns[AlarmRows::Columns] = {
    {"No.", 48},     {"Time", 150},  {"Link", 38},     {"End", 110},  {"Unit", 128}, {"Address", 60},
    {"Link ID", 90}, {"State", 96}, {"Previous", 96}, {"Fault or change", 350}, {"Acknowledged", 140},
    {"Operator", 80},
};

// Reload casts the selected index straight to AlarmRows::Kinds, so these items must stay in that
// enum's order.
const char* const kKindItems[] = {"Alarms and changes", "Alarms", "Changes"};

// The unit filter's items; "Switch" and "Redundant modem" take both of their kind.
const char* const kUnitItems[] = {"All units", "Modem 1", "Modem 2", "Transceiver 1", "Transceiver 2",
                                  "Switch", "Redundant modem", "Port"};
// Item 0, Unknown, is shown as "All states" and means no state filter; Reload picks the filter
// state from this array by the combo's index.
const AlarmState kStateItems[] = {AlarmState::Unknown, AlarmState::Fault, AlarmState::NoComms, AlarmState::Refused,
                                  AlarmState::Unreadable, AlarmState::PortLost, AlarmState::Normal,
                                  AlarmState::Acknowledged, AlarmState::Change};

// Times on screen without their offset from UTC (the file keeps it): a whole
// row then fits the window.
std::string ScreenTime(const std::string& time) { return time.substr(0, 19); }

// Background of an alarm row not yet acknowledged; kActive is for an acknowledged alarm whose unit
// is still in that alarm.
constexpr Colour kUnacknowledged = Colour::Rgb(255, 205, 205);
constexpr Colour kActive = Colour::Rgb(255, 240, 190);

// Inserts a comma before each group of three digits counted from the right: 1234567 has 7 digits,
// so commas go before index 1 and index 4, giving "1,234,567".
std::string Thousands(long long n)
{
    const std::string digits = std::to_string(n);
    std::string s;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
        s += digits[i];
    }
    return s;
}

// The text a column sorts by; the time sorts by entry number, which is the order of recording.
std::string SortKey(const AlarmEntry& e, int col)
{
    // ColNumber and ColTime reach the default case and give empty keys, but Refresh never sorts
    // those columns by key.
    switch (col) {
    case AlarmRows::ColLink: {
        std::string s = std::to_string(e.link);
        // Pads the link to three digits so that text order matches number order: link 3 becomes
        // "003" and link 12 becomes "012". Link 0, used for switches, redundant modems and the
        // port, becomes "000" and sorts first when rising.
        return std::string(3 - std::min<std::size_t>(3, s.size()), '0') + s;
    }
    case AlarmRows::ColEnd: return e.end;
    case AlarmRows::ColUnit: return e.unit;
    case AlarmRows::ColAddress: return e.address;
    case AlarmRows::ColLinkId: return e.linkId;
    case AlarmRows::ColState: return AlarmStateText(e.state);
    case AlarmRows::ColPrevious: return AlarmStateText(e.previous);
    case AlarmRows::ColFault: return e.fault;
    case AlarmRows::ColAcked: return e.ackedAt;
    case AlarmRows::ColOperator: return e.operatorName;
    default: return {};
    }
}

} // namespace

// ---- The rows ----------------------------------------------------------------------------------

bool AlarmRows::Passes(const AlarmEntry& e) const
{
    if (filter.link > 0 && e.link != filter.link) return false;
    // -1 keeps switches and redundant modems together, matching the "Switches" item of the link
    // list.
    if (filter.link == -1 && e.end != "Switch" && e.end != "Redundant modem") return false;
    if (filter.link == -2 && e.end != "Port") return false;
    // Matches the unit exactly or as a prefix followed by a space. "Switch" takes "Switch 1" and
    // "Switch 2", while "Modem 1" does not take a "Modem 10".
    if (!filter.unit.empty() && e.unit != filter.unit && e.unit.rfind(filter.unit + " ", 0) != 0) return false;
    if (filter.state != AlarmState::Unknown && e.state != filter.state) return false;
    // Asks the journal for each entry, so this filter follows alarms that clear between refreshes.
    if (filter.activeOnly && !journal_.IsActive(e)) return false;
    const bool change = e.state == AlarmState::Change;
    if (filter.kinds == Kinds::Alarms && change) return false;
    if (filter.kinds == Kinds::Changes && !change) return false;
    return true;
}

void AlarmRows::Refresh()
{
    std::vector<const AlarmEntry*> shown;
    shown.reserve(journal_.Entries().size());
    for (const AlarmEntry& e : journal_.Entries())
        if (Passes(e)) shown.push_back(&e);
    // Entries come oldest first; other columns sort with the newest first among equals.
    if (sortColumn == ColTime || sortColumn == ColNumber || sortColumn < 0 || sortColumn >= Columns) {
        if (sortDescending) std::reverse(shown.begin(), shown.end());
    } else {
        std::vector<std::pair<std::string, const AlarmEntry*>> keyed;
        keyed.reserve(shown.size());
        for (const AlarmEntry* e : shown) keyed.emplace_back(SortKey(*e, sortColumn), e);
        // Ties go newest first whatever the direction. Two entries with the unit "Modem 1",
        // numbered 5 and 9, always show 9 above 5.
        std::stable_sort(keyed.begin(), keyed.end(), [this](const auto& a, const auto& b) {
            if (a.first != b.first) return sortDescending ? b.first < a.first : a.first < b.first;
            return a.second->number > b.second->number;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i) shown[i] = keyed[i].second;
    }
    // Entry numbers are kept rather than pointers, so each later use finds the entry again through
    // Find.
    rows_.clear();
    rows_.reserve(shown.size());
    for (const AlarmEntry* e : shown) rows_.push_back(e->number);
}

const AlarmEntry* AlarmRows::Entry(int row) const
{
    // Gives null for a row out of range or a number Find no longer resolves; the callers then show
    // empty cells and default colours.
    if (row < 0 || row >= RowCount()) return nullptr;
    return journal_.Find(rows_[static_cast<std::size_t>(row)]);
}

std::vector<const AlarmEntry*> AlarmRows::Shown() const
{
    std::vector<const AlarmEntry*> out;
    out.reserve(rows_.size());
    // Drops numbers that no longer resolve, so an export holds only entries still in the journal.
    for (const long long n : rows_)
        if (const AlarmEntry* e = journal_.Find(n)) out.push_back(e);
    return out;
}

std::string AlarmRows::Header(int col) const
{
    return col >= 0 && col < Columns ? kColumns[col].header : "";
}

std::string AlarmRows::Cell(int row, int col) const
{
    const AlarmEntry* e = Entry(row);
    if (!e) return {};
    switch (col) {
    case ColNumber: return std::to_string(e->number);
    // Cuts the time to its first 19 characters, leaving out the UTC offset.
    case ColTime: return ScreenTime(e->time);
    // Link 0, used for the port, switches and redundant modems, is left blank rather than shown as
    // 0.
    case ColLink: return e->link > 0 ? std::to_string(e->link) : "";
    case ColEnd: return e->end;
    case ColUnit: return e->unit;
    case ColAddress: return e->address;
    case ColLinkId: return e->linkId;
    case ColState: return AlarmStateText(e->state);
    case ColPrevious: return AlarmStateText(e->previous);
    case ColFault: return e->fault;
    case ColAcked:
        // An acknowledgement entry shows which entry it acknowledged. An alarm shows when it was
        // acknowledged, and stays empty until then.
        if (e->state == AlarmState::Acknowledged) return "No. " + std::to_string(e->acknowledges);
        return ScreenTime(e->ackedAt);
    case ColOperator: return e->operatorName;
    default: return {};
    }
}

Colour AlarmRows::RowColour(int row) const
{
    const AlarmEntry* e = Entry(row);
    // Only alarm states get a background colour. Normal, acknowledgement and change rows keep the
    // default background.
    if (!e || !IsAlarm(e->state)) return Colours::Default;
    if (e->ackedAt.empty()) return kUnacknowledged;
    return journal_.IsActive(*e) ? kActive : Colours::Default;
}

Colour AlarmRows::RowFontColour(int row) const
{
    const AlarmEntry* e = Entry(row);
    if (!e) return Colours::Default;
    if (e->state == AlarmState::Normal) return Colours::Green;
    if (e->state == AlarmState::Acknowledged) return Colours::Gray;
    // A change the unit did not take stands out from those it took.
    if (e->state == AlarmState::Change) return e->change.result == ChangeResult::Accepted ? Colours::Navy : Colours::Maroon;
    return Colours::Default;
}

long long AlarmRows::RowKey(int row) const
{
    // The key is the entry number, and -1 is returned out of range. Reload treats the grid's
    // Selected list as such numbers, so a selection stays on its entries across sorting.
    return row >= 0 && row < RowCount() ? rows_[static_cast<std::size_t>(row)] : -1;
}

// ---- The window ----------------------------------------------------------------------------------

TAlarmWindow::TAlarmWindow(AlarmJournal& journal, ui::IDialogs& dialogs)
    : Rows(journal), journal_(journal), dialogs_(dialogs)
{
    Caption = "Alarm Journal";
    Width = 1400;
    Height = 640;
    // Row 1 of the layout, the grid, takes the spare height.
    StretchRow = 1;

    KCONTROL(LblKind);
    KCONTROL(CmbKind);
    KCONTROL(LblLink);
    KCONTROL(CmbLink);
    KCONTROL(LblUnit);
    KCONTROL(CmbUnit);
    KCONTROL(LblState);
    KCONTROL(CmbState);
    KCONTROL(ChkActive);
    KCONTROL(GridAlarms);
    KCONTROL(LblCounts);
    KCONTROL(BtnAckSelected);
    KCONTROL(BtnAckAll);
    KCONTROL(BtnExport);
    KCONTROL(BtnClose);
    KTIMER(RefreshTimer);

    LblKind.Caption = "Show:";
    for (const char* k : kKindItems) CmbKind.Items.push_back(k);
    CmbKind.ItemIndex = 0;
    CmbKind.MinWidth = 150;
    LblLink.Caption = "Link:";
    LblUnit.Caption = "Unit:";
    LblState.Caption = "State:";
    CmbLink.Items.push_back("All links");
    // Item 0 is "All links", items 1 to LinkCount are the links, then come "Switches" and "Port".
    // Reload maps these items to the filter values 0, n, -1 and -2.
    for (int n = 1; n <= LinkCount; ++n) CmbLink.Items.push_back("Link " + std::to_string(n));
    CmbLink.Items.push_back("Switches");
    CmbLink.Items.push_back("Port");
    for (const char* u : kUnitItems) CmbUnit.Items.push_back(u);
    for (const AlarmState s : kStateItems)
        CmbState.Items.push_back(s == AlarmState::Unknown ? "All states" : AlarmStateText(s));
    CmbLink.ItemIndex = CmbUnit.ItemIndex = CmbState.ItemIndex = 0;
    CmbLink.MinWidth = CmbUnit.MinWidth = CmbState.MinWidth = 120;
    ChkActive.Caption = "Active &only";
    BtnAckSelected.Caption = "Acknowledge &selected";
    BtnAckAll.Caption = "Acknowledge a&ll";
    BtnExport.Caption = "&Export shown...";
    BtnClose.Caption = "&Close";
    LblCounts.Bold = true;

    GridAlarms.Source = &Rows;
    for (const ColumnRow& c : kColumns) GridAlarms.ColumnWidths.push_back(c.width);
    // Starts newest first, matching the defaults of AlarmRows.
    GridAlarms.SortColumn = AlarmRows::ColTime;
    GridAlarms.SortDescending = true;

    RefreshTimer.Interval = 250;
    // Stays off until the window is shown, so a hidden window does no rebuilding.
    RefreshTimer.Enabled = false;

    OnShow = [this] { FormActivate(); };
    // One handler serves all four lists, because every change just rebuilds through Reload.
    CmbKind.OnChange = CmbLink.OnChange = CmbUnit.OnChange = CmbState.OnChange = [this] { FilterChange(); };
    ChkActive.OnClick = [this] { FilterChange(); };
    // The grid keeps its own sort column and direction; Reload reads them into Rows.
    GridAlarms.OnClick = [this] { GridAlarmsHeaderClick(); };
    BtnAckSelected.OnClick = [this] { BtnAckSelectedClick(); };
    BtnAckAll.OnClick = [this] { BtnAckAllClick(); };
    BtnExport.OnClick = [this] { BtnExportClick(); };
    BtnClose.OnClick = [this] { RefreshTimer.Enabled = false; Close(ui::ModalResult::OK); };
    BtnClose.Cancel = true;
    RefreshTimer.OnTimer = [this] { RefreshTimerTimer(); };
    // Stops the timer on every way of closing the window, and returns true to let it close.
    OnCloseQuery = [this] {
        RefreshTimer.Enabled = false;
        return true;
    };
}

std::vector<ui::Place> TAlarmWindow::Layout() const
{
    return {
        // The filters at the left of the top row, the buttons at the right of the bottom
        // row: column 9 between them takes the spare width.
        {"LblKind", "", 0, 0}, {"CmbKind", "", 0, 1},
        {"LblLink", "", 0, 2}, {"CmbLink", "", 0, 3}, {"LblUnit", "", 0, 4}, {"CmbUnit", "", 0, 5},
        {"LblState", "", 0, 6}, {"CmbState", "", 0, 7}, {"ChkActive", "", 0, 8},
        {"", "", 0, 9, 1, 1, ui::Place::Fill, 0, 1},
        {"GridAlarms", "", 1, 0, 1, 14},
        {"LblCounts", "", 2, 0, 1, 10},
        {"BtnAckSelected", "", 2, 10}, {"BtnAckAll", "", 2, 11}, {"BtnExport", "", 2, 12}, {"BtnClose", "", 2, 13},
    };
}

void TAlarmWindow::FormActivate()
{
    // Rows are rebuilt on every showing, since the journal went on changing while the window was
    // hidden and its timer was off.
    shownVersion_ = ~0ULL;
    Reload();
    RefreshTimer.Enabled = true;
}

void TAlarmWindow::Reload()
{
    // With 20 links, item 21 ("Switches") becomes -1 and item 22 ("Port") becomes -2.
    Rows.filter.link = CmbLink.ItemIndex <= 0 ? 0
        : CmbLink.ItemIndex <= LinkCount     ? CmbLink.ItemIndex
        : CmbLink.ItemIndex == LinkCount + 1 ? -1
                                             : -2;
    // The item text itself is the unit filter, which Passes matches exactly or as a prefix.
    Rows.filter.unit = CmbUnit.ItemIndex > 0 ? CmbUnit.Text() : "";
    const int s = CmbState.ItemIndex;
    // An index outside kStateItems falls back to all states.
    Rows.filter.state = s > 0 && s < static_cast<int>(std::size(kStateItems)) ? kStateItems[s] : AlarmState::Unknown;
    Rows.filter.activeOnly = ChkActive.Checked;
    Rows.filter.kinds = CmbKind.ItemIndex > 0 && CmbKind.ItemIndex < static_cast<int>(std::size(kKindItems))
                            ? static_cast<AlarmRows::Kinds>(CmbKind.ItemIndex)
                            : AlarmRows::Kinds::Both;
    Rows.sortColumn = GridAlarms.SortColumn;
    Rows.sortDescending = GridAlarms.SortDescending;
    Rows.Refresh();
    // Records the version now shown, so the timer does nothing until the journal changes again.
    shownVersion_ = journal_.Version();
    ++GridAlarms.Version;
    // A selection of rows no longer shown is no selection.
    std::vector<long long> kept;
    const std::vector<long long> shown = Rows.Numbers();
    // A sorted copy lets each selected number be checked by binary search. A selected entry that
    // the new filter hides leaves the selection.
    std::vector<long long> sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    for (const long long k : GridAlarms.Selected)
        if (std::binary_search(sorted.begin(), sorted.end(), k)) kept.push_back(k);
    GridAlarms.Selected = kept;

    LblCounts.Caption = "Active alarms: " + std::to_string(journal_.ActiveCount())
        + "    Unacknowledged: " + std::to_string(journal_.UnacknowledgedCount())
        + "    Shown: " + Thousands(Rows.RowCount()) + " of " + Thousands(static_cast<long long>(journal_.Entries().size()));
    LblCounts.FontColor = journal_.UnacknowledgedCount() > 0 ? Colours::Red : Colours::Default;
    // Acknowledge all is only offered while something is unacknowledged.
    BtnAckAll.Enabled = journal_.UnacknowledgedCount() > 0;
}

void TAlarmWindow::FilterChange() { Reload(); }

void TAlarmWindow::GridAlarmsHeaderClick()
{
    // The time column starts with the newest; any other starts in rising order.
    Reload();
}

void TAlarmWindow::RefreshTimerTimer()
{
    if (journal_.Version() == shownVersion_) return;
    // Sorting a hundred thousand rows by a text column takes tens of milliseconds on
    // the thread that also polls: while entries pour in, the rows are rebuilt no
    // more than a tenth of the time.
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    // Waits ten times the last rebuild's length after it ended. A rebuild that took 30 ms blocks
    // the next for 300 ms. reloadTook_ starts at zero, so the first change is always shown.
    if (now - lastReload_ < 10 * reloadTook_) return;
    Reload();
    reloadTook_ = Clock::now() - now;
    lastReload_ = Clock::now();
}

void TAlarmWindow::BtnAckSelectedClick()
{
    if (GridAlarms.Selected.empty()) {
        dialogs_.Message({"Alarm Journal", "Select the alarms to acknowledge first.", ui::Buttons::OK,
                          ui::Icon::Information});
        return;
    }
    // The main window is told only when at least one alarm was actually acknowledged. The rows are
    // rebuilt either way.
    if (journal_.Acknowledge(GridAlarms.Selected) > 0 && OnAcknowledged) OnAcknowledged();
    Reload();
}

void TAlarmWindow::BtnAckAllClick()
{
    if (journal_.AcknowledgeAll() > 0 && OnAcknowledged) OnAcknowledged();
    Reload();
}

void TAlarmWindow::BtnExportClick()
{
    dialogs_.ChooseFile({"Export Alarms", "CSV files (*.csv)", "csv", ""}, [this](const std::string& path) {
        // An empty path ends the export without writing anything.
        if (path.empty()) return;
        std::string error;
        // Exports the rows as of the last Reload, in their screen order.
        if (!AlarmJournal::Export(Rows.Shown(), path, error))
            dialogs_.Message({"Export Alarms", error, ui::Buttons::OK, ui::Icon::Error});
    });
}

} // namespace kestro
