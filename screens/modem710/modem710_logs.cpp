// The 710 screen's Logs view: the unread counts of the events and statistics
// logs, the download of one of them into a data file, and the clearing of the
// unit's log once the file holds it.
#include "screens/modem710/modem710.h"
#include "screens/modem710/modem710_tables.h"
#include "support/support6.h"

namespace kestro {

using T = M710Tables;

std::span<const CommandStep<TDetail710>> M710Tables::LogSteps()
{
    static const CommandStep<S> rows[] = {
        {1, "NUE?", Go::To(51), Go::To(51), &S::OnLogNUE, &S::OnLogNUE},
        {51, "NUS?", Go::To(5), Go::To(5), &S::OnLogNUS, &S::OnLogNUS},
        {3, "RNE?", Go::To(3), Go::To(11), &S::OnRNE},
        {53, "RNS?", Go::To(53), Go::To(61), &S::OnRNS},
        {12, "CAE=", Go::To(70), Go::To(71), &S::OnClear, &S::OnClear},
        {62, "CAS=", Go::To(70), Go::To(71), &S::OnClear, &S::OnClear},
    };
    return rows;
}

std::span<const ActionStep<TDetail710>> M710Tables::LogActions()
{
    static const ActionStep<S> rows[] = {{5, &S::Step5}, {11, &S::Step11}, {61, &S::Step61}};
    return rows;
}

void TDetail710::LogEntry()
{
    ShowView(false, false, false, true);
    EnableViewButtons(true, true, true, false);
    Instruction.Caption.clear();
    LogFiles.MemoLog.Lines.clear();
    LogFiles.MemoLog.Visible = false;
    LogFiles.HideBoxes();
    NlogLines.Caption = "Reading number of Modem Log events...";
    Label19.Caption.clear();
    Label3.Caption.clear();
    BtnReadEvLog.Enabled = BtnReadStatsLog.Enabled = false;
    Step = 1;
}

void TDetail710::LogSteps()
{
    if (Step == 6) return; // idle: the operator chooses a log
    if (Step == 1) EventsCount = 0;
    if (Step == 51) StatsCount = 0;
    if (RunActionStep<TDetail710>(*this, T::LogActions())) return;
    RunCommandStep<TDetail710>(*this, T::LogSteps());
}

Go TDetail710::OnLogNUE(const std::string& r)
{
    if (IsAnswer(r)) {
        EventsCount = TextToInteger(Mid(r, 2, 3));
        NlogLines.Caption = std::to_string(EventsCount) + " Events Log lines to read";
    } else {
        EventsCount = 0;
        NlogLines.Caption = Range(r, 2, 22);
    }
    return Go::Default();
}

Go TDetail710::OnLogNUS(const std::string& r)
{
    if (IsAnswer(r)) {
        StatsCount = TextToInteger(Mid(r, 2, 3));
        NLogStats.Caption = std::to_string(StatsCount) + " Statistics Log lines to read";
    } else {
        StatsCount = 0;
        NLogStats.Caption = Range(r, 2, 22);
    }
    Label19.Caption = "Select Log to download; data will be saved to disk";
    return Go::Default();
}

void TDetail710::Step5()
{
    EnableViewButtons(true, true, true, true);
    BtnReadStatsLog.Enabled = StatsCount > 0;
    BtnReadEvLog.Enabled = EventsCount > 0;
    Step = 6;
}

// A batch without a single entry ends the download: a unit that kept answering
// empty batches would otherwise be asked for ever.
Go TDetail710::OnRNE(const std::string& r)
{
    const auto lines = DecodeLogBatch(r, 15, EventLogLine, Address());
    for (auto& l : lines) LogFiles.MemoLog.Lines.push_back(l);
    return lines.empty() ? Go::To(11) : Go::Default();
}

Go TDetail710::OnRNS(const std::string& r)
{
    const auto lines = DecodeLogBatch(r, 26, StatsLogLine, Address());
    for (auto& l : lines) LogFiles.MemoLog.Lines.push_back(l);
    return lines.empty() ? Go::To(61) : Go::Default();
}

void TDetail710::Step11()
{
    LogFiles.MemoLog.Visible = true;
    std::string error;
    // The unit's log is cleared only once the file holds it.
    if (!LogFiles.Store(error)) {
        LogResult(false, "?" + error);
        return;
    }
    Label19.Caption = "Event Log data stored in " + LogFiles.FileName;
    if (Remote || DistantEnd) {
        Step = 12;
    } else {
        LogResult(true, "=");
    }
}

void TDetail710::Step61()
{
    LogFiles.MemoLog.Visible = true;
    std::string error;
    if (!LogFiles.Store(error)) {
        LogResult(false, "?" + error);
        return;
    }
    Label19.Caption = "Statistics Log data stored in " + LogFiles.FileName;
    NLogStats.Caption.clear();
    if (Remote || DistantEnd) {
        Step = 62;
    } else {
        LogResult(true, "=");
    }
}

Go TDetail710::OnClear(const std::string& r)
{
    LogResult(IsAnswer(r), r);
    return Go::Stay();
}

void TDetail710::LogResult(bool ok, const std::string& reply)
{
    if (ok) Note(Label3, std::string("Reading ") + (StatsChosen ? "Statistics" : "Events") + " Log completed", Colours::Blue);
    else Note(Label3, "Log: " + Range(reply, 2, 80), Colours::Red);
    Step = 1;
}

void TDetail710::ChooseLog(bool statistics)
{
    BtnReadEvLog.Enabled = BtnReadStatsLog.Enabled = false;
    StatsChosen = statistics;
    LogFiles.Choose(dialogs_, "Choose a filename for storing Log data", Alive(), [this](const std::string& path) {
        DataFileName() = path;
        Label19.Caption = std::string("Going to store ") + (StatsChosen ? "Statistics" : "Events") +
                          " Log data to: " + path;
    });
}

void TDetail710::BtnReadModemLogClick()
{
    EnableViewButtons(false, false, false, false);
    LogFiles.LoadDataBox.Visible = false;
    // Each download stores its own lines only.
    LogFiles.MemoLog.Lines.clear();
    LogFiles.MemoLog.Visible = true;
    Note(Label3, "Reading...", Colours::Blue);
    StartStep(StatsChosen ? 53 : 3);
}

} // namespace kestro
