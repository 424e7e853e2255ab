#pragma once
// The Trends window: the link-quality history kept in "Trends.sqlite", drawn over
// time. The operator chooses units (several at once: both ends of a link side by
// side) and readings, a range (the last hour, day, week or month, or a span of
// their own), zooms and pans on the chart, and saves the picture as PNG or the
// samples on show as CSV. Not modal: the polling goes on behind it, and a fixed
// range follows the present moment on the window's own timer.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "trends/readings.h"
#include "trends/trend_store.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace kestro {

// The units the database holds, one row each.
class TrendUnitRows : public ui::TableSource {
public:
    enum ColumnId { ColAddress, ColWhere, ColModel, ColFirst, ColLast, Columns };
    std::vector<HeldUnit> units;
    bool utc = false;

    int RowCount() const override { return static_cast<int>(units.size()); }
    int ColumnCount() const override { return Columns; }
    std::string Header(int col) const override;
    std::string Cell(int row, int col) const override;
    // A unit's row is known by its address, so a re-read keeps the operator's choice.
    long long RowKey(int row) const override;
};

// The readings the operator can draw, each with its check box's name; the
// Eb/No alarm level is not among them: it is drawn as a line with the Eb/No.
struct ChosenReading {
    Reading reading;
    const char* control; // "ChkEbNo"
};
constexpr std::array<ChosenReading, 15> kChosenReadings{{
    {Reading::EbNo, "ChkEbNo"},
    {Reading::Ber, "ChkBer"},
    {Reading::RxLevel, "ChkRxLevel"},
    {Reading::Agc, "ChkAgc"},
    {Reading::FreqOffset, "ChkFreqOffset"},
    {Reading::BufferFill, "ChkBufferFill"},
    {Reading::RemoteEbNo, "ChkRemoteEbNo"},
    {Reading::PowerIncrease, "ChkPowerIncrease"},
    {Reading::Temperature, "ChkTemperature"},
    {Reading::CarrierOn, "ChkCarrierOn"},
    {Reading::Online, "ChkOnline"},
    {Reading::RfPower, "ChkRfPower"},
    {Reading::UpTemperature, "ChkUpTemperature"},
    {Reading::DownTemperature, "ChkDownTemperature"},
    {Reading::LnaCurrent, "ChkLnaCurrent"},
}};

class TTrendsWindow : public ui::Screen {
public:
    // The ranges, in the order RgRange lists them.
    enum RangeChoice { Hour, Day, Week, Month, Custom };

    TTrendsWindow(const TrendStore& store, ui::IDialogs& dialogs);

    ui::Label LblUnits, LblMessage, LblReading, LblFrom, LblTo;
    ui::Table GridUnits;
    ui::GroupBox BoxReadings, BoxSpan;
    std::array<ui::CheckBox, kChosenReadings.size()> ChkReading;
    ui::RadioGroup RgRange;
    ui::Edit EdtFrom, EdtTo;
    ui::CheckBox ChkUtc;
    ui::Button BtnShowSpan, BtnReset, BtnRefresh, BtnSavePng, BtnExportCsv, BtnClose;
    ui::Chart ChartTrends;
    ui::Timer RefreshTimer;

    void FormActivate();
    void GridUnitsChange();
    void ReadingClick();
    void RgRangeClick();
    void BtnShowSpanClick();
    void ChkUtcClick();
    void BtnResetClick();
    void BtnRefreshClick();
    void BtnSavePngClick();
    void BtnExportCsvClick();
    void ChartTrendsChange();
    void ChartTrendsReading();
    void RefreshTimerTimer();

    // Shows one unit alone, with the readings chosen; says so when it has kept nothing.
    void ChooseUnit(const std::string& address);
    // Reads the units held again and draws the chosen ones over the range.
    void Reload();

    TrendUnitRows Units;
    // The samples of the series on show, as read (the CSV export writes them).
    const std::vector<Sample>& Samples() const { return samples_; }

    std::vector<ui::Place> Layout() const override;

    // Times are given in UTC seconds from the clock (tests use the fake one).
    static constexpr long long kRangeSeconds[] = {3600, 24 * 3600, 7 * 24 * 3600, 30 * 24 * 3600};

private:
    std::vector<Reading> Chosen() const;
    std::vector<std::string> ChosenUnits() const;
    // Makes from..to the chart's range; a zoom the operator made within it stays.
    void ShowRange(UtcSeconds from, UtcSeconds to, bool keepZoom);
    // Reads the chosen units' readings from..to (both included) anew, or, appending,
    // what lies from `from` on in place of what was read there before.
    bool ReadSeries(UtcSeconds from, UtcSeconds to, bool append = false);
    void BuildChart();
    void Say(const std::string& text, bool problem);
    void EnableReadings();
    std::string TimeText(UtcSeconds t, bool withSeconds) const;
    bool ParseTime(const std::string& text, bool end, UtcSeconds& out) const;

    const TrendStore& store_;
    ui::IDialogs& dialogs_;
    UtcSeconds loadedFrom_ = 0, loadedTo_ = 0; // the span samples_ was read over
    std::vector<Sample> samples_;
    std::vector<Reading> seriesReading_; // the reading of each of the chart's series
    std::string pendingUnit_; // chosen before the units were read
    bool problem_ = false;    // the message line says what went wrong
};

} // namespace kestro
