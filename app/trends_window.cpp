/*
 * Draws the trend samples kept in the store for the units and readings the operator picks, over a
 * fixed range ending now or a typed span, in a window that stays open beside the polling. Reload
 * reads the list of held units, restores the grid's choice and calls ShowRange, which sets the
 * chart's range, keeps a zoom and has ReadSeries fill samples_ over the range joined with the span
 * shown. BuildChart then sorts samples_ into one chart series per unit and reading, with
 * seriesReading_ kept parallel so a series index leads back to its reading. The operator's clicks
 * re-read over loadedFrom_..loadedTo_ or go through Reload again, the timer re-reads only the last
 * minutes, and problem_ keeps an error on the message line until a new action clears it.
 */
#include "app/trends_window.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "support/files.h"
#include "trends/trend_export.h"

namespace kestro {

namespace {

constexpr const char* kTitle = "Trends";

// The order matches RangeChoice and kRangeSeconds: index 4, "Span below", is Custom, the span
// typed in the From and To boxes.
const char* const kRangeItems[] = {"Last hour", "Last 24 hours", "Last 7 days", "Last 30 days", "Span below"};

// Puts the link and end into words: link "S3" with end "A" gives "Switch 3 A", link "7" with end
// "B" gives "Link 7 B", an empty link with end "A" gives "A" alone.
std::string PlaceText(const HeldUnit& u)
{
    std::string s;
    if (!u.link.empty()) s = u.link[0] == 'S' ? "Switch " + u.link.substr(1) : "Link " + u.link;
    if (!u.end.empty()) s += (s.empty() ? "" : " ") + u.end;
    return s;
}

// The readings' units are UTF-8 ("°C"); the form's captions are Latin-1, as the forms always were.
std::string Latin1(const char* utf8) { return QString::fromUtf8(utf8).toLatin1().toStdString(); }

// Casts through int, so it depends on ui::SampleStatus listing the same values in the same order
// as SampleStatus; ChartTrendsReading casts back the same way.
ui::SampleStatus ChartStatus(SampleStatus s) { return static_cast<ui::SampleStatus>(static_cast<int>(s)); }

// The spacing a series was sampled at: the median of its gaps, so a few missed
// rounds or an open detail screen's quicker reads do not move it.
long long MedianGapMs(const std::vector<ui::ChartPoint>& points)
{
    // Fewer than two points give 0, as does a series whose timestamps never increase.
    if (points.size() < 2) return 0;
    std::vector<long long> gaps;
    gaps.reserve(points.size() - 1);
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i].TimeMs > points[i - 1].TimeMs) gaps.push_back(points[i].TimeMs - points[i - 1].TimeMs);
    if (gaps.empty()) return 0;
    // nth_element only partly orders the gaps, enough to put the middle one in place. In the
    // example, index 4/2 = 2 of 10000, 60000, 60000, 180000 gives 60000. With an even count this
    // is the upper of the two middle gaps.
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    return gaps[gaps.size() / 2];
}

std::string StatusWords(SampleStatus s)
{
    switch (s) {
    // Ok has no words; ChartTrendsReading takes an empty result to mean the value is shown alone.
    case SampleStatus::Ok: return "";
    case SampleStatus::Unlocked: return "unlocked";
    case SampleStatus::AboveRange: return "above the unit's range";
    case SampleStatus::NotAvailable: return "not available";
    case SampleStatus::Refused: return "refused";
    case SampleStatus::NoAnswer: return "no answer";
    case SampleStatus::BelowRange: return "below the unit's range";
    }
    // Reached only by a value outside the listed statuses.
    return "";
}

std::string ValueText(double v, const ReadingInfo& info)
{
    char buf[48];
    // On/off readings show as words: any nonzero value is "on".
    if (info.kind == ValueKind::OnOff) return v != 0 ? "on" : "off";
    // Log-scale readings get one decimal in exponent form (2.5e-07); the rest get two decimals.
    if (info.logScale) std::snprintf(buf, sizeof buf, "%.1e", v);
    else std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    if (info.unit[0]) s += " " + Latin1(info.unit);
    return s;
}

} // namespace

// ---- The units held ----------------------------------------------------------------------------

std::string TrendUnitRows::Header(int col) const
{
    switch (col) {
    case ColAddress: return "Address";
    case ColWhere: return "Where";
    case ColModel: return "Model";
    case ColFirst: return "First sample";
    case ColLast: return "Latest sample";
    default: return "";
    }
}

std::string TrendUnitRows::Cell(int row, int col) const
{
    // A row outside the table gives an empty cell.
    if (row < 0 || row >= RowCount()) return "";
    const HeldUnit& u = units[static_cast<std::size_t>(row)];
    // Shows the first and last sample times to the minute, in UTC or local time as the window's
    // UTC box says.
    const auto when = [this](UtcSeconds t) {
        const QDateTime d = utc ? QDateTime::fromSecsSinceEpoch(t, Qt::UTC) : QDateTime::fromSecsSinceEpoch(t);
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    };
    switch (col) {
    case ColAddress: return u.address;
    case ColWhere: return PlaceText(u);
    case ColModel: return u.model;
    case ColFirst: return when(u.first);
    case ColLast: return when(u.last);
    default: return "";
    }
}

// The key must stay the same across reloads so Reload and ChosenUnits can find the same unit
// again. A row outside the table gives -1.
long long TrendUnitRows::RowKey(int row) const
{
    if (row < 0 || row >= RowCount()) return -1;
    long long key = 0;
    for (const char c : units[static_cast<std::size_t>(row)].address) {
        // Non-digit addresses get -2 - row, which never meets a digit key (0 or more) or the -1 of
        // a missing row. Such a unit's key goes with its row, not its address. Example: address
        // "A1" in row 3 gives -5.
        if (c < '0' || c > '9') return -2 - row; // not a unit's four digits: known by its place
        // Digits build a decimal number: "0123" gives 123. An empty address gives 0.
        key = key * 10 + (c - '0');
    }
    return key;
}

// ---- The window --------------------------------------------------------------------------------

TTrendsWindow::TTrendsWindow(const TrendStore& store, ui::IDialogs& dialogs) : store_(store), dialogs_(dialogs)
{
    Caption = kTitle;
    Width = 1240;
    Height = 700;
    // Column 1 is where the chart starts in Layout; row 5 is the empty Fill place under the left
    // column's boxes, so those two take any extra space.
    StretchCol = 1;
    StretchRow = 5;

    KCONTROL(LblUnits);
    KCONTROL(GridUnits);
    KCONTROL(BoxReadings);
    // One check box per entry of kChosenReadings, added under its control name so Layout can place
    // it by that name. Every box shares ReadingClick, which reads again.
    for (std::size_t i = 0; i < kChosenReadings.size(); ++i) {
        ui::CheckBox& c = Add(ChkReading[i], kChosenReadings[i].control);
        const ReadingInfo& info = Info(kChosenReadings[i].reading);
        c.Caption = info.caption;
        // A reading with a unit gets it in parentheses after the caption.
        if (info.unit[0]) c.Caption += " (" + Latin1(info.unit) + ")";
        c.OnClick = [this] { ReadingClick(); };
    }
    KCONTROL(RgRange);
    KCONTROL(BoxSpan);
    KCONTROL(LblFrom);
    KCONTROL(EdtFrom);
    KCONTROL(LblTo);
    KCONTROL(EdtTo);
    KCONTROL(BtnShowSpan);
    KCONTROL(ChkUtc);
    KCONTROL(ChartTrends);
    KCONTROL(LblReading);
    KCONTROL(LblMessage);
    KCONTROL(BtnReset);
    KCONTROL(BtnRefresh);
    KCONTROL(BtnSavePng);
    KCONTROL(BtnExportCsv);
    KCONTROL(BtnClose);
    KTIMER(RefreshTimer);

    LblUnits.Caption = "Units (Ctrl+click or Shift+click to choose several):";
    GridUnits.Source = &Units;
    // One width per ColumnId, in the same order: address, where, model, first, last.
    GridUnits.ColumnWidths = {62, 110, 52, 118, 118};
    GridUnits.MinWidth = 480;
    GridUnits.MinHeight = 80;
    BoxReadings.Caption = "Readings";
    RgRange.Caption = "Range";
    BoxSpan.Caption = "Span";
    for (const char* item : kRangeItems) RgRange.Items.push_back(item);
    // Opens on the last 24 hours.
    RgRange.ItemIndex = Day;
    LblFrom.Caption = "From:";
    LblTo.Caption = "To:";
    EdtFrom.Hint = EdtTo.Hint = "YYYY-MM-DD or YYYY-MM-DD HH:MM (a day alone: from its start, or to its end)";
    EdtFrom.MinWidth = EdtTo.MinWidth = 130;
    BtnShowSpan.Caption = "Sho&w span";
    ChkUtc.Caption = "Times in &UTC";
    LblReading.Caption = " ";
    LblMessage.Message = true;
    LblMessage.WordWrap = true;
    BtnReset.Caption = "&Reset zoom";
    BtnReset.Hint = ChartTrends.Hint;
    BtnRefresh.Caption = "R&efresh";
    BtnSavePng.Caption = "Save &picture...";
    BtnExportCsv.Caption = "E&xport CSV...";
    BtnClose.Caption = "&Close";
    BtnClose.Cancel = true;
    ChartTrends.MinWidth = 640;
    ChartTrends.MinHeight = 360;

    // A fixed range follows the present moment: a minute is the shortest interval sampled.
    RefreshTimer.Interval = 60000;
    // FormActivate starts the timer, and closing stops it, so it runs only while the window is
    // shown.
    RefreshTimer.Enabled = false;

    OnShow = [this] { FormActivate(); };
    GridUnits.OnChange = [this] { GridUnitsChange(); };
    RgRange.OnClick = [this] { RgRangeClick(); };
    BtnShowSpan.OnClick = [this] { BtnShowSpanClick(); };
    ChkUtc.OnClick = [this] { ChkUtcClick(); };
    BtnReset.OnClick = [this] { BtnResetClick(); };
    BtnRefresh.OnClick = [this] { BtnRefreshClick(); };
    BtnSavePng.OnClick = [this] { BtnSavePngClick(); };
    BtnExportCsv.OnClick = [this] { BtnExportCsvClick(); };
    BtnClose.OnClick = [this] {
        // Stops the timer before the window closes, so no refresh starts after that.
        RefreshTimer.Enabled = false;
        Close(ui::ModalResult::OK);
    };
    ChartTrends.OnChange = [this] { ChartTrendsChange(); };
    ChartTrends.OnReading = [this] { ChartTrendsReading(); };
    RefreshTimer.OnTimer = [this] { RefreshTimerTimer(); };
    OnCloseQuery = [this] {
        RefreshTimer.Enabled = false;
        return true;
    };
    // Entries 0 and 1 of kChosenReadings. EnableReadings ticks others when a chosen unit holds
    // neither of them.
    ChkReading[0].Checked = true; // Eb/No
    ChkReading[1].Checked = true; // BER
}

std::vector<ui::Place> TTrendsWindow::Layout() const
{
    std::vector<ui::Place> p = {
        {"LblUnits", "", 0, 0},
        {"GridUnits", "", 1, 0},
        {"BoxReadings", "", 2, 0},
        {"RgRange", "", 3, 0},
        {"BoxSpan", "", 4, 0},
        {"", "", 5, 0, 1, 1, ui::Place::Fill, 1},
        {"ChartTrends", "", 0, 1, 6, 6},
        {"LblReading", "", 6, 1, 1, 6},
        {"LblMessage", "", 7, 0, 1, 2},
        {"BtnReset", "", 7, 2}, {"BtnRefresh", "", 7, 3}, {"BtnSavePng", "", 7, 4}, {"BtnExportCsv", "", 7, 5},
        {"BtnClose", "", 7, 6},

        {"LblFrom", "BoxSpan", 0, 0}, {"EdtFrom", "BoxSpan", 0, 1},
        {"LblTo", "BoxSpan", 0, 2}, {"EdtTo", "BoxSpan", 0, 3},
        {"BtnShowSpan", "BoxSpan", 1, 1}, {"ChkUtc", "BoxSpan", 1, 3},
    };
    // The readings in three columns, as the vocabulary lists them.
    constexpr int kColumns = 3;
    // Rows per column, rounded up: 15 readings over 3 columns give 5 rows.
    const int rows = static_cast<int>((kChosenReadings.size() + kColumns - 1) / kColumns);
    for (std::size_t i = 0; i < kChosenReadings.size(); ++i)
        p.push_back({kChosenReadings[i].control, "BoxReadings", static_cast<int>(i) % rows, static_cast<int>(i) / rows});
    return p;
}

// ---- What is shown -----------------------------------------------------------------------------

void TTrendsWindow::Say(const std::string& text, bool problem)
{
    // While problem_ is set, BuildChart leaves the message line alone and the timer does not
    // refresh.
    problem_ = problem;
    LblMessage.Caption = text;
    LblMessage.FontColor = problem ? Colours::Red : Colours::Default;
}

std::vector<Reading> TTrendsWindow::Chosen() const
{
    std::vector<Reading> out;
    // Takes checked boxes even when disabled, in kChosenReadings order. ReadSeries keeps only the
    // readings a unit holds.
    for (std::size_t i = 0; i < kChosenReadings.size(); ++i)
        if (ChkReading[i].Checked) out.push_back(kChosenReadings[i].reading);
    return out;
}

std::vector<std::string> TTrendsWindow::ChosenUnits() const
{
    std::vector<std::string> out;
    // Walks the rows in grid order and matches them to the selection by RowKey, so units come in
    // row order, not in the order they were clicked.
    for (int row = 0; row < Units.RowCount(); ++row)
        if (std::find(GridUnits.Selected.begin(), GridUnits.Selected.end(), Units.RowKey(row)) != GridUnits.Selected.end())
            out.push_back(Units.units[static_cast<std::size_t>(row)].address);
    return out;
}

void TTrendsWindow::FormActivate()
{
    // Each time the window is shown, the units and samples are read again before the timer starts.
    Reload();
    RefreshTimer.Enabled = true;
}

void TTrendsWindow::ChooseUnit(const std::string& address)
{
    // Reload consumes pendingUnit_. The old selection is cleared so the asked-for unit ends up
    // chosen alone.
    pendingUnit_ = address;
    GridUnits.Selected.clear();
    Reload();
}

void TTrendsWindow::Reload()
{
    std::string error;
    std::vector<HeldUnit> held;
    problem_ = false;
    // The held list replaces the rows even when the read fails. The error is reported further
    // down.
    const bool read = store_.Held(held, error);
    Units.units = std::move(held);
    Units.utc = ChkUtc.Checked;
    ++GridUnits.Version;

    // The operator's choice stays on the units still held; a unit asked for is chosen alone.
    std::vector<long long> kept;
    for (int row = 0; row < Units.RowCount(); ++row) {
        const long long key = Units.RowKey(row);
        // While a unit is pending, only its row is wanted. Otherwise a row stays chosen if its key
        // was selected before.
        const bool wanted = !pendingUnit_.empty() ? Units.units[static_cast<std::size_t>(row)].address == pendingUnit_
                                                  : std::find(GridUnits.Selected.begin(), GridUnits.Selected.end(), key)
                                                        != GridUnits.Selected.end();
        if (wanted) kept.push_back(key);
    }
    // With nothing kept, and no unit asked for, the first row is chosen so the chart has something
    // to draw. A pending unit the store lacks leaves nothing chosen.
    if (kept.empty() && Units.RowCount() > 0 && pendingUnit_.empty()) kept.push_back(Units.RowKey(0));
    GridUnits.Selected = kept;
    EnableReadings();

    if (!read) {
        Say(error, true);
    } else if (Units.units.empty()) {
        Say("No samples are kept in \"" + store_.Path() + "\" yet. Kestro keeps them while sampling is on "
            "(Options, or [Trends] Sample=true in Kestro.ini).", false);
    }
    // Said only when the store holds other units. With no units at all, the "No samples are kept"
    // message stands.
    const std::string missing = !pendingUnit_.empty() && kept.empty() && !Units.units.empty()
        ? "No samples of unit " + pendingUnit_ + " are kept yet."
        : "";
    // Cleared so later reloads keep the operator's own choice.
    pendingUnit_.clear();

    const UtcSeconds now = UtcNow();
    // Custom (4) clamps to Month (3), so kRangeSeconds is never indexed past its four entries.
    const int r = std::clamp(RgRange.ItemIndex, 0, static_cast<int>(Month));
    UtcSeconds from = now - kRangeSeconds[r], to = now;
    // A typed span already on the chart stays as it was, turned from ms to seconds. Before any
    // range exists, Custom falls back to the last 30 days.
    if (RgRange.ItemIndex == Custom && ChartTrends.Range.Length() > 0) {
        from = ChartTrends.Range.FromMs / 1000;
        to = ChartTrends.Range.ToMs / 1000;
    }
    // keepZoom: a reload or refresh leaves the operator's zoom in place.
    ShowRange(from, to, true);
    if (!missing.empty()) Say(missing, false); // over "Choose a unit in the list."
}

void TTrendsWindow::EnableReadings()
{
    // Only what a chosen unit has kept can be drawn.
    const std::vector<std::string> chosen = ChosenUnits();
    // A box is enabled when any chosen unit holds its reading. With no unit chosen, every box
    // stays enabled.
    for (std::size_t i = 0; i < kChosenReadings.size(); ++i) {
        bool held = false;
        for (const HeldUnit& u : Units.units)
            if (std::find(chosen.begin(), chosen.end(), u.address) != chosen.end()
                && std::find(u.readings.begin(), u.readings.end(), kChosenReadings[i].reading) != u.readings.end())
                held = true;
        ChkReading[i].Enabled = held || chosen.empty();
    }
    // Units of another kind keep other readings (a transceiver's telemetry): when
    // nothing ticked can be drawn, the first two it has are ticked instead.
    bool drawable = false;
    // Example: the chosen unit holds only RF power and the up-converter temperature while Eb/No
    // and BER are ticked. Both ticks are disabled, so these two take the ticks and all others are
    // cleared.
    for (std::size_t i = 0; i < kChosenReadings.size(); ++i) drawable = drawable || (ChkReading[i].Checked && ChkReading[i].Enabled);
    if (drawable || chosen.empty()) return;
    int ticked = 0;
    for (std::size_t i = 0; i < kChosenReadings.size(); ++i) {
        ChkReading[i].Checked = ChkReading[i].Enabled && ticked < 2;
        if (ChkReading[i].Checked) ++ticked;
    }
}

void TTrendsWindow::ShowRange(UtcSeconds from, UtcSeconds to, bool keepZoom)
{
    // The chart works in milliseconds, the store in seconds.
    const ui::TimeSpan range{from * 1000, to * 1000};
    const ui::TimeSpan shown = ChartTrends.Shown;
    // A zoom means the chart already has a range and shows less than it. Shown is saved before
    // SetRange and put back after it.
    const bool zoomed = keepZoom && ChartTrends.Range.Length() > 0 && !(ChartTrends.Shown == ChartTrends.Range);
    ChartTrends.SetRange(range);
    if (zoomed) ChartTrends.Shown = shown;
    // A typed span keeps the text the operator wrote in the boxes.
    if (RgRange.ItemIndex != Custom) {
        EdtFrom.Text = TimeText(from, false);
        EdtTo.Text = TimeText(to, false);
    }
    // Reads the range joined with what is shown, so a kept zoom or pan outside the new range still
    // has data. The end rounds up to whole seconds: ToMs 5500 gives 6.
    const UtcSeconds readFrom = std::min<UtcSeconds>(from, ChartTrends.Shown.FromMs / 1000);
    const UtcSeconds readTo = std::max<UtcSeconds>(to, (ChartTrends.Shown.ToMs + 999) / 1000);
    // On failure ReadSeries has already cleared the chart and reported the error.
    if (ReadSeries(readFrom, readTo)) BuildChart();
}

bool TTrendsWindow::ReadSeries(UtcSeconds from, UtcSeconds to, bool append)
{
    // Appending leaves loadedFrom_ as it was, and samples before `from` stay.
    if (append) {
        // What was read from `from` on is read again: samples written late land there.
        std::erase_if(samples_, [from](const Sample& s) { return s.time >= from; });
    } else {
        samples_.clear();
        loadedFrom_ = from;
    }
    loadedTo_ = to;
    std::vector<Reading> readings = Chosen();
    // The alarm level is read along with Eb/No. BuildChart uses it as the threshold line, not as a
    // series of its own.
    if (std::find(readings.begin(), readings.end(), Reading::EbNo) != readings.end())
        readings.push_back(Reading::EbNoAlarm);
    // Each unit is asked only for the readings it holds. A unit holding none of them is skipped
    // without a store call.
    for (const std::string& address : ChosenUnits()) {
        std::vector<Reading> held;
        for (const HeldUnit& u : Units.units)
            if (u.address == address)
                for (const Reading r : readings)
                    if (std::find(u.readings.begin(), u.readings.end(), r) != u.readings.end()) held.push_back(r);
        if (held.empty()) continue;
        std::vector<Sample> some;
        std::string error;
        if (!store_.Read(address, held, from, to + 1, some, error)) {
            // One failed unit clears everything, including the units read before it. Bumping
            // Version shows the empty chart, and returning false stops callers from calling
            // BuildChart.
            samples_.clear();
            ChartTrends.Series.clear();
            seriesReading_.clear();
            ++ChartTrends.Version;
            Say(error, true);
            return false;
        }
        // Samples are added unit by unit. After an append, though, a unit's new samples follow
        // every unit's older ones, so one unit can appear in two runs.
        samples_.insert(samples_.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    return true;
}

void TTrendsWindow::BuildChart()
{
    ChartTrends.Series.clear();
    seriesReading_.clear();
    ChartTrends.Utc = ChkUtc.Checked;
    const std::vector<Reading> chosen = Chosen();
    const std::vector<std::string> units = ChosenUnits();
    // One pass over what was read (a unit's samples lie together), each into its series.
    constexpr std::size_t kReadings = static_cast<std::size_t>(Reading::EbNoAlarm) + 1;
    std::vector<std::array<std::vector<ui::ChartPoint>, kReadings>> points(units.size());
    // Left empty when no level was read in the span, so the Eb/No series then has no threshold.
    std::vector<std::optional<double>> alarm(units.size()); // the level last set within the span
    std::size_t at = 0;
    for (const Sample& s : samples_) {
        // The unit index is looked up again only when the address changes. Samples A, A, B, A cost
        // three finds, one per run.
        if (at >= units.size() || units[at] != s.address) {
            at = static_cast<std::size_t>(std::find(units.begin(), units.end(), s.address) - units.begin());
            // Samples of units no longer chosen are dropped.
            if (at >= units.size()) continue;
        }
        if (s.reading == Reading::EbNoAlarm) {
            // A null alarm value leaves the last level set in place.
            if (s.value) alarm[at] = s.value;
            continue;
        }
        points[at][static_cast<std::size_t>(s.reading)].push_back(
            {s.time * 1000, s.value ? *s.value : std::numeric_limits<double>::quiet_NaN(), ChartStatus(s.status)});
    }
    int drawn = 0;
    // Series go in unit order, then in chosen-reading order. seriesReading_ gets one entry per
    // series, in the same order.
    for (std::size_t u = 0; u < units.size(); ++u) {
        const HeldUnit* unit = nullptr;
        for (const HeldUnit& h : Units.units)
            if (h.address == units[u]) unit = &h;
        for (const Reading r : chosen) {
            std::vector<ui::ChartPoint>& pts = points[u][static_cast<std::size_t>(r)];
            if (pts.empty()) continue;
            const ReadingInfo& info = Info(r);
            ui::ChartSeries series;
            series.Name = units[u];
            // The name is the address, then the place if there is one, then the reading's caption.
            if (unit && !PlaceText(*unit).empty()) series.Name += " " + PlaceText(*unit);
            series.Name += std::string(" ") + info.caption;
            series.Unit = info.unit;
            series.LogScale = info.logScale;
            series.Points = std::move(pts);
            // The threshold is drawn only on Eb/No, and only when an alarm level was read for that
            // unit.
            if (r == Reading::EbNo && alarm[u]) {
                series.HasThreshold = true;
                series.Threshold = *alarm[u];
            }
            series.IntervalMs = MedianGapMs(series.Points);
            drawn += static_cast<int>(series.Points.size());
            ChartTrends.Series.push_back(std::move(series));
            seriesReading_.push_back(r);
        }
    }
    ++ChartTrends.Version;
    // An empty store or a reported error keeps its message; the hints below would cover it.
    if (Units.units.empty() || problem_) return;
    if (units.empty()) Say("Choose a unit in the list.", false);
    else if (chosen.empty()) Say("Choose the readings to draw.", false);
    else if (drawn == 0) Say("No samples of the chosen readings in this span.", false);
    else Say("", false);
}

// ---- The operator ------------------------------------------------------------------------------

void TTrendsWindow::GridUnitsChange()
{
    // Re-enabling comes first, because it may change the ticks that ReadSeries reads.
    EnableReadings();
    problem_ = false;
    // Reads the same span again for the new set of units.
    if (ReadSeries(loadedFrom_, loadedTo_)) BuildChart();
}

void TTrendsWindow::ReadingClick()
{
    problem_ = false;
    // Only ticked readings were read, so a new tick needs a new read.
    if (ReadSeries(loadedFrom_, loadedTo_)) BuildChart();
}

void TTrendsWindow::RgRangeClick()
{
    // The span below is the operator's: choosing it shows what the boxes say.
    if (RgRange.ItemIndex == Custom) {
        BtnShowSpanClick();
        return;
    }
    problem_ = false;
    const UtcSeconds now = UtcNow();
    // keepZoom is false: choosing a new fixed range drops the zoom.
    ShowRange(now - kRangeSeconds[std::clamp(RgRange.ItemIndex, 0, static_cast<int>(Month))], now, false);
}

std::string TTrendsWindow::TimeText(UtcSeconds t, bool withSeconds) const
{
    const QDateTime d = ChkUtc.Checked ? QDateTime::fromSecsSinceEpoch(t, Qt::UTC) : QDateTime::fromSecsSinceEpoch(t);
    return d.toString(withSeconds ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

bool TTrendsWindow::ParseTime(const std::string& text, bool end, UtcSeconds& out) const
{
    // After trimming, only 10 characters (a day) or 16 (a day and minute) can parse. Any other
    // length leaves the date invalid and fails.
    const QString t = QString::fromStdString(text).trimmed();
    QDate date;
    QTime time(0, 0);
    bool dayOnly = false;
    if (t.size() == 10) {
        date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        dayOnly = true;
    } else if (t.size() == 16) {
        const QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
        date = dt.date();
        time = dt.time();
    }
    // Times before 1970 are refused, along with anything that failed to parse.
    if (!date.isValid() || !time.isValid() || date.year() < 1970) return false;
    // A day alone as the end of a span means the whole of that day.
    if (dayOnly && end) date = date.addDays(1);
    const QDateTime dt = ChkUtc.Checked ? QDateTime(date, time, Qt::UTC) : QDateTime(date, time);
    // Checked again after the date and time are placed in UTC or local time.
    if (!dt.isValid()) return false;
    out = dt.toSecsSinceEpoch();
    return true;
}

void TTrendsWindow::BtnShowSpanClick()
{
    UtcSeconds from = 0, to = 0;
    if (!ParseTime(EdtFrom.Text, false, from)) {
        Say("\"" + EdtFrom.Text + "\" is not a time: write YYYY-MM-DD or YYYY-MM-DD HH:MM.", true);
        KeepFocus(EdtFrom);
        return;
    }
    if (!ParseTime(EdtTo.Text, true, to)) {
        Say("\"" + EdtTo.Text + "\" is not a time: write YYYY-MM-DD or YYYY-MM-DD HH:MM.", true);
        KeepFocus(EdtTo);
        return;
    }
    // Spans shorter than 60 seconds are refused, including equal or reversed times.
    if (to - from < 60) {
        Say("The span must end at least a minute after it begins.", true);
        KeepFocus(EdtTo);
        return;
    }
    Say("", false);
    // Marks the span as typed, so the timer leaves it alone and Reload keeps it.
    RgRange.ItemIndex = Custom;
    ShowRange(from, to, false);
}

void TTrendsWindow::ChkUtcClick()
{
    // Only the display changes. The samples and the range stay as they are, and nothing is read
    // again.
    Units.utc = ChartTrends.Utc = ChkUtc.Checked;
    ++GridUnits.Version;
    // A typed span keeps its boxes' text as written.
    if (RgRange.ItemIndex != Custom) {
        EdtFrom.Text = TimeText(ChartTrends.Range.FromMs / 1000, false);
        EdtTo.Text = TimeText(ChartTrends.Range.ToMs / 1000, false);
    }
}

void TTrendsWindow::BtnResetClick() { ChartTrends.Reset(); }

void TTrendsWindow::BtnRefreshClick()
{
    Reload();
}

void TTrendsWindow::RefreshTimerTimer()
{
    // A span the operator typed stays put; a fixed range moves on with the time.
    if (RgRange.ItemIndex == Custom || problem_) return;
    // A month of one-minute samples takes a fifth of a second to read: each minute
    // reads only what is new, unless the units held have changed.
    std::string error;
    std::vector<HeldUnit> held;
    // Only addresses and their reading lists are compared, in order. New first or last times alone
    // do not force a full reload.
    const auto same = [](const std::vector<HeldUnit>& a, const std::vector<HeldUnit>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const HeldUnit& x, const HeldUnit& y) {
            return x.address == y.address && x.readings == y.readings;
        });
    };
    const UtcSeconds now = UtcNow();
    // A full reload happens when the store cannot be read, the units or their readings changed,
    // nothing has been read yet, or the clock is now earlier than the last read.
    if (!store_.Held(held, error) || !same(held, Units.units) || loadedTo_ == 0 || now < loadedTo_) {
        Reload();
        return;
    }
    Units.units = std::move(held);
    ++GridUnits.Version;
    const UtcSeconds from = now - kRangeSeconds[std::clamp(RgRange.ItemIndex, 0, static_cast<int>(Month))];
    const ui::TimeSpan shown = ChartTrends.Shown;
    // Unlike ShowRange, this does not check Range.Length(); by this point loadedTo_ is nonzero.
    const bool zoomed = !(ChartTrends.Shown == ChartTrends.Range);
    ChartTrends.SetRange({from * 1000, now * 1000});
    if (zoomed) ChartTrends.Shown = shown;
    EdtFrom.Text = TimeText(from, false);
    EdtTo.Text = TimeText(now, false);
    // Samples are written a second or so after they are taken, later while the file is
    // busy: the last ten minutes are read again.
    constexpr UtcSeconds kLate = 600;
    // Example: loadedTo_ 10000, now 10060 gives a re-read from 9400 to 10060 (if loadedFrom_ is
    // 9400 or less). The max keeps the re-read from starting before loadedFrom_.
    if (!ReadSeries(std::max(loadedFrom_, loadedTo_ - kLate), now, true)) return;
    const UtcSeconds keep = std::min<UtcSeconds>(from, ChartTrends.Shown.FromMs / 1000);
    // Samples older than both the new range and the shown span are dropped, so samples_ stays near
    // the range's size. loadedFrom_ moves up to match.
    std::erase_if(samples_, [keep](const Sample& s) { return s.time < keep; });
    loadedFrom_ = std::max(loadedFrom_, keep);
    BuildChart();
}

void TTrendsWindow::ChartTrendsChange()
{
    // Panned past what was read: read the span shown as well.
    const UtcSeconds from = ChartTrends.Shown.FromMs / 1000, to = (ChartTrends.Shown.ToMs + 999) / 1000;
    // Already covered: no read.
    if (from >= loadedFrom_ && to <= loadedTo_) return;
    // Reads the whole joined span anew rather than appending, since the pan may reach before
    // loadedFrom_.
    if (ReadSeries(std::min(from, loadedFrom_), std::max(to, loadedTo_), false)) BuildChart();
}

void TTrendsWindow::ChartTrendsReading()
{
    const ui::ChartReading& r = ChartTrends.Reading;
    // No series under the pointer blanks the line.
    if (r.Series < 0 || r.Series >= static_cast<int>(ChartTrends.Series.size())) {
        LblReading.Caption = " ";
        return;
    }
    const ui::ChartSeries& s = ChartTrends.Series[static_cast<std::size_t>(r.Series)];
    // The reverse of ChartStatus's cast.
    const SampleStatus status = static_cast<SampleStatus>(static_cast<int>(r.Status));
    std::string value;
    // A NaN point has no value, so only its status words are shown.
    if (!std::isnan(r.Value)) value = ValueText(r.Value, Info(seriesReading_[static_cast<std::size_t>(r.Series)]));
    // Examples: above range with 3.00 gives "> 3.00", unlocked with 5.00 gives "5.00, unlocked",
    // no answer with no value gives "no answer". Ok gives the value alone.
    if (const std::string words = StatusWords(status); !words.empty())
        value = value.empty()                           ? words
            : status == SampleStatus::AboveRange ? "> " + value
            : status == SampleStatus::BelowRange ? "< " + value
                                                 : value + ", " + words;
    LblReading.Caption = s.Name + ": " + value + " at " + TimeText(r.TimeMs / 1000, true) + (ChkUtc.Checked ? " UTC" : "");
}

void TTrendsWindow::BtnSavePngClick()
{
    dialogs_.ChooseFile({"Save Trends Picture", "PNG pictures (*.png)", "png", ""}, [this](const std::string& path) {
        // An empty path writes nothing.
        if (path.empty()) return;
        std::string error;
        // A failure opens a message box, while success goes to the message line.
        if (!ChartTrends.SavePng(path, error)) dialogs_.Message({kTitle, error, ui::Buttons::OK, ui::Icon::Error});
        else Say("The picture is saved in \"" + path + "\".", false);
    });
}

void TTrendsWindow::BtnExportCsvClick()
{
    // What is on show: the chosen units' chosen readings (the alarm level with the Eb/No) within the span shown.
    const UtcSeconds from = ChartTrends.Shown.FromMs / 1000, to = ChartTrends.Shown.ToMs / 1000;
    std::vector<Sample> rows;
    for (const Sample& s : samples_)
        if (s.time >= from && s.time <= to) rows.push_back(s);
    // Sorted by time, then address, then reading, so all rows of one moment sit together.
    // stable_sort keeps the read order for exact ties.
    std::stable_sort(rows.begin(), rows.end(), [](const Sample& a, const Sample& b) {
        if (a.time != b.time) return a.time < b.time;
        if (a.address != b.address) return a.address < b.address;
        return a.reading < b.reading;
    });
    if (rows.empty()) {
        dialogs_.Message({kTitle, "There are no samples on show to export.", ui::Buttons::OK, ui::Icon::Information});
        return;
    }
    // The rows move into the callback, so the file holds what was on show at the click, whenever
    // the path is chosen.
    dialogs_.ChooseFile({"Export Trends", "CSV files (*.csv)", "csv", ""}, [this, rows = std::move(rows)](const std::string& path) {
        if (path.empty()) return;
        std::string error;
        if (!WriteFileAtomically(path, TrendsCsv(rows), error))
            dialogs_.Message({kTitle, error, ui::Buttons::OK, ui::Icon::Error});
        else Say(std::to_string(rows.size()) + " samples are exported to \"" + path + "\".", false);
    });
}

} // namespace kestro
