// The 710 screen's Logs view: the unread counts of the events and statistics
// logs, the download of one of them into a data file, and the clearing of the
// unit's log once the file holds it. The download is the modems' one
// (ModemLogDownload); the step numbers are the 710's.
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
        {3, "RNE?", Go::To(3), Go::To(11), &S::OnLogBatch},
        {53, "RNS?", Go::To(53), Go::To(61), &S::OnLogBatch},
        {12, "CAE=", Go::To(1), Go::To(1), &S::OnLogCleared, &S::NoLogCleared},
        {62, "CAS=", Go::To(1), Go::To(1), &S::OnLogCleared, &S::NoLogCleared},
    };
    return rows;
}

std::span<const ActionStep<TDetail710>> M710Tables::LogActions()
{
    static const ActionStep<S> rows[] = {{5, &S::LogCounted}, {11, &S::StoreLog}, {61, &S::StoreLog}};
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
    if (RunActionStep<TDetail710>(*this, T::LogActions())) return;
    RunCommandStep<TDetail710>(*this, T::LogSteps());
}

Go TDetail710::OnLogNUE(const std::string& r)
{
    Logs.CountEvents(r);
    return Go::Default();
}

Go TDetail710::OnLogNUS(const std::string& r)
{
    Logs.CountStatistics(r);
    return Go::Default();
}

void TDetail710::LogCounted()
{
    EnableViewButtons(true, true, true, true);
    Logs.Counted();
    Step = 6;
}

Go TDetail710::OnLogBatch(const std::string& r)
{
    if (Logs.Batch(r, Address())) return Go::Default();
    return Go::To(Logs.statistics ? 61 : 11);
}

void TDetail710::StoreLog()
{
    Step = Logs.Store(LogFiles.FileName, LogFiles.Append, Remote || DistantEnd, Logs.statistics ? 62 : 12, 1);
}

Go TDetail710::OnLogCleared(const std::string&)
{
    Logs.Completed();
    return Go::Default();
}

Go TDetail710::NoLogCleared(const std::string& r)
{
    Logs.ClearRefused(r);
    return Go::Default();
}

void TDetail710::ChooseLog(bool statistics)
{
    Logs.Choose(statistics, dialogs_, Alive(), [this](const std::string& path) {
        DataFileName() = path;
        LogFiles.Chosen(path);
    });
}

void TDetail710::BtnReadModemLogClick()
{
    EnableViewButtons(false, false, false, false);
    LogFiles.LoadDataBox.Visible = false;
    Logs.Start();
    StartStep(Logs.statistics ? 53 : 3);
}

} // namespace kestro
