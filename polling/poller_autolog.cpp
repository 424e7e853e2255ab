// The automatic log and the configuration-change entry: link logs, one per
// logged modem, named by the modem's address.
#include "polling/poller.h"

#include <QDate>

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "polling/log_batch.h"
#include "support/clock.h"
#include "support/files.h"
#include "support/folder.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

long long SecondsOf(const DateTime& t)
{
    return QDate(t.year, t.month, t.day).toJulianDay() * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

namespace {

// A logged unit's event and statistics logs come five entries at a time until
// the unit says there are no more. A unit that never says so must not hold the
// whole station's polling: these many rounds is far beyond any real log.
constexpr int kMaxLogRounds = 200;

bool ReadOnly(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool MakeWritable(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return ::chmod(path.c_str(), st.st_mode | S_IWUSR) == 0 && !ReadOnly(path);
}

// One fault character as the decoders take it; empty when the answer is too short.
std::string FaultCode(const std::string& reply, long pos)
{
    const char c = At(reply, pos);
    return c ? std::string(1, c) : std::string();
}

} // namespace

std::string Poller::Stamp() const { return Clock().DateTimeText(Clock().Now()); }

std::string Poller::LogPath() const { return ProgramFile(logAddress_ + ".txt"); }

void Poller::AppendLog(const std::string& text)
{
    std::string error;
    if (AppendToFile(LogPath(), text + "\n", error)) return;
    if (link_.CaptureOn()) link_.WriteCapture(error, "[ALog]");
    if (!logWriteReported_) {
        logWriteReported_ = true;
        dialogs_.Message({"Link Log", error, ui::Buttons::OK, ui::Icon::Error});
    }
}

bool Poller::OpenLinkLog(const std::string& address, int logUnit, bool& created)
{
    logAddress_ = address;
    const std::string path = LogPath();
    // A log left empty (its first line refused by a full disk) still needs its heading.
    struct stat st {};
    created = ::stat(path.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && st.st_size == 0 && !ReadOnly(path));
    if (created) {
        const int link = LinkOfRecord(LoggingInProgress ? logLink_ : Engine.CurrentDevice);
        const int rec = logUnit <= 2 ? LocalRecord(link) : DistantRecord(link);
        const std::string id = IsValidRecord(rec) ? Table[rec].EndId : std::string();
        const int n = logUnit <= 2 ? logUnit : logUnit - 2;
        AppendLog(Mid("Link ID : " + id, 1, 22) + (logUnit <= 2 ? "   Local Modem " : "   Distant Modem ")
                  + std::to_string(n));
        return true;
    }
    if (ReadOnly(path)) {
        if (link_.CaptureOn()) link_.WriteCapture("file is ReadOnly: " + logAddress_ + ".txt", "[ALog]");
        if (!MakeWritable(path)) return false;
    }
    return true;
}

bool Poller::AutoLogDue(long long& seconds) const
{
    const DateTime now = Clock().Now();
    seconds = SecondsOf(now);
    if (LastAutoLog >= 0 && seconds - LastAutoLog <= 60) return false;
    const int interval = Setup.AutoLog.IntervalMinutes();
    if (interval <= 0) return false;
    const int minutes = now.hour * 60 + now.minute;
    return (minutes - Setup.AutoLog.OffsetMinutes()) % interval == 0;
}

// The minutes a unit's screen held the line (the tick resting), the one it
// closed in excepted (the trigger still sees that one): an automatic log due in
// them is owed, and runs as soon as the cycle is back.
void Poller::NoteAutoLogOwed(long long fromSeconds, long long toSeconds)
{
    const int interval = Setup.AutoLog.IntervalMinutes();
    if (!Setup.AutoLog.On || fromSeconds < 0 || interval <= 0) return;
    for (long long m = fromSeconds / 60; m < toSeconds / 60; ++m) {
        const long long at = m * 60;
        if (LastAutoLog >= 0 && at - LastAutoLog <= 60) continue; // it ran in that minute
        if ((static_cast<int>(m % 1440) - Setup.AutoLog.OffsetMinutes()) % interval == 0) owedAutoLogSec_ = at;
    }
}

void Poller::TestAutoLogTrigger()
{
    if (!Setup.AutoLog.On) owedAutoLogSec_ = -1; // switched off meanwhile: nothing is owed
    // Not over an operator's request, nor over a configuration-change entry in progress.
    if (LoggingInProgress || !Setup.AutoLog.On || Engine.Busy || watchEngine_.Busy || Pending != PollState::None
        || Step >= CycleStep::LogStart)
        return;
    long long seconds = 0;
    const bool due = AutoLogDue(seconds);
    const long long owed = std::exchange(owedAutoLogSec_, -1);
    if (!due && owed < 0) return;
    if (!due) {
        // Run late: it fell due while a unit's screen had the line.
        const long long m = (owed / 60) % 1440;
        char at[8];
        std::snprintf(at, sizeof at, "%02lld:%02lld", m / 60, m % 60);
        if (link_.CaptureOn())
            link_.WriteCapture(std::string(" due at ") + at + " while a unit's screen was open, run late", "[ALog]");
        for (IPollWatcher* w : Watchers)
            w->AutoLogLate(std::string("Automatic log due at ") + at + " ran late: a unit's screen was open");
    }
    // The log borrows the current record; polling comes back to where it was.
    resumeDevice_ = Engine.CurrentDevice;
    repollResumed_ = Step != CycleStep::NextEnd;
    Step = CycleStep::LogStart;
    LoggingInProgress = true;
    LastAutoLog = seconds;
    logWriteReported_ = false;
    view_->ShowLoggingNotice(true);
}

std::span<const Poller::Action> Poller::LogActions()
{
    using S = CycleStep;
    using P = Poller;
    static const Action rows[] = {
        {S::LogStart, &P::LogBegin}, {S::LogNextLink, &P::NextLogLink}, {S::LogUnit, &P::LogUnit},
        {S::LogOpen, &P::LogOpen},   {S::LogUnitDone, &P::NextLogUnit}, {S::LogDone, &P::LogDone},
    };
    return rows;
}

// A unit's log: what it is and how it is set (a new log only), its faults, then
// its event log and its statistics, five entries an answer. Each command after
// the first goes out in the step that read the one before.
std::span<const Poller::Command> Poller::LogCommands()
{
    using S = CycleStep;
    using P = Poller;
    static const Command rows[] = {
        {S::AskIdentityText, "CID?", PollGo::Run(S::AskConfiguration), PollGo::Run(S::AskConfiguration),
         &P::OnIdentityText, &P::OnIdentityText, nullptr, nullptr, S::ReadIdentityText},
        {S::AskConfiguration, "MGC?", PollGo::Run(S::AskFaults), PollGo::Run(S::AskFaults), &P::OnConfiguration,
         &P::OnConfiguration},
        {S::AskFaults, "FLT?", PollGo::Run(S::AskEvents), PollGo::Run(S::AskEvents), &P::OnFaults, &P::OnFaults},
        {S::AskEvents, "RNE?", {}, {}, &P::OnEvents, &P::OnEvents},
        {S::AskStatistics, "RNS?", {}, {}, &P::OnStatistics, &P::OnStatistics},
    };
    return rows;
}

// The configuration-change entry, from the cycle or after a detail screen.
std::span<const Poller::Command> Poller::ChangeEntry()
{
    static const Command rows[] = {
        {CycleStep::ChangeOpen, "MGC?", {}, {}, &Poller::OnChange, &Poller::OnChange, nullptr, &Poller::ChangeOpen},
    };
    return rows;
}

bool Poller::RunLogStep()
{
    return RunActionStep(*this, LogActions()) || RunCommandStep(*this, LogCommands())
           || RunCommandStep(*this, ChangeEntry());
}

void Poller::LogBegin()
{
    if (link_.CaptureOn()) link_.WriteCapture(" start at " + Stamp(), "[ALog]");
    logLink_ = -1;
    Step = CycleStep::LogNextLink;
}

void Poller::NextLogLink()
{
    logUnit_ = 1;
    do {
        logLink_ += 2;
    } while (logLink_ <= 39 && Table[logLink_ + 1].EndText != "Log");
    Step = logLink_ > 39 ? CycleStep::LogDone : CycleStep::LogUnit;
}

void Poller::NextLogUnit()
{
    ++logUnit_;
    Step = logUnit_ > 4 ? CycleStep::LogNextLink : CycleStep::LogUnit;
}

void Poller::LogUnit()
{
    if (link_.CaptureOn())
        link_.WriteCapture(" Link " + std::to_string(logLink_) + ", modem " + std::to_string(logUnit_), "[ALog]");
    const int rec = logUnit_ <= 2 ? logLink_ : logLink_ + 1;
    const Unit u = logUnit_ % 2 == 1 ? Unit::Modem1 : Unit::Modem2;
    if (!Table[rec].Enabled(u)) {
        NextLogUnit();
        return;
    }
    Engine.CurrentAddress = Table[rec].Addr(u);
    Engine.CurrentDevice = rec;
    logAddress_ = Engine.CurrentAddress;
    Step = CycleStep::LogOpen;
}

void Poller::LogOpen()
{
    bool created = false;
    if (!OpenLinkLog(logAddress_, logUnit_, created)) {
        NextLogUnit();
        return;
    }
    AppendLog(" Auto Log at " + Stamp());
    // A new log starts with what the unit is and how it is set.
    if (created) Step = CycleStep::AskIdentityText;
    else Follow(PollGo::Run(CycleStep::AskFaults));
}

PollGo Poller::OnIdentityText(const std::string& r)
{
    AppendLog("CID : " + Range(r, 2, 31));
    return PollGo::Default();
}

PollGo Poller::OnConfiguration(const std::string& r)
{
    if (At(r, 1) == '=') {
        AppendLog("Glbl: " + Range(r, 2, 28));
        AppendLog("Glbl: " + Range(r, 29, 79));
    } else {
        AppendLog("Glbl: " + Range(r, 2, 22));
    }
    return PollGo::Default();
}

PollGo Poller::OnFaults(const std::string& r)
{
    if (At(r, 1) == '=') {
        // Receive fault texts are read as the unit that answered, whatever screen was open last.
        const RxFaultCodes codes = RxFaultCodesOfAnswer(r);
        AppendLog("Unit: " + UnitFaultText(FaultCode(r, 2)).text);
        AppendLog("TX  : " + TxFaultText(FaultCode(r, 3)).text);
        AppendLog("RX  : " + RxFaultTextOf(FaultCode(r, 4), codes).text);
        if (codes == RxFaultCodes::Extended) AppendLog("ONet: " + OpenNetworkFaultText(FaultCode(r, 5)).text);
    } else {
        AppendLog("FLT : " + Range(r, 2, 22));
    }
    logRounds_ = 0;
    return PollGo::Default();
}

// The event log ("RNE?") and then the statistics ("RNS?"), five entries an
// answer, decoded by the one decoder of a log batch the modem screens use too.
PollGo Poller::OnLogBatch(const std::string& r, bool events)
{
    bool more = false;
    if (At(r, 1) == '=') {
        const LogBatch batch = ReadLogBatch(r, events ? 15 : 26, events ? EventLogLine : StatsLogLine);
        for (const std::string& line : batch.lines) AppendLog((events ? "LogE: " : "Stat: ") + line);
        // An answer with no entry left in it ends the log as surely as a refusal;
        // empty slots are read, and the next answer may hold more.
        more = batch.entries > 0 && ++logRounds_ < kMaxLogRounds;
    } else if (At(r, 1) == 'T') {
        AppendLog(events ? "LogE: Timed out" : "Stat: Timed out");
    }
    if (more) return PollGo::Run(events ? CycleStep::AskEvents : CycleStep::AskStatistics);
    if (!events) return PollGo::To(CycleStep::LogUnitDone);
    logRounds_ = 0;
    return PollGo::Run(CycleStep::AskStatistics);
}

bool Poller::ChangeOpen()
{
    logWriteReported_ = false; // an entry of its own: a failure to write it is told
    bool created = false;
    if (!OpenLinkLog(logAddress_, logUnit_, created)) {
        Step = returnStep_;
        return false;
    }
    Engine.CurrentAddress = logAddress_;
    return true;
}

PollGo Poller::OnChange(const std::string& r)
{
    AppendLog(" Change of configuration  " + Stamp());
    AppendLog("Glbl: " + Range(r, 2, 28));
    AppendLog("Glbl: " + Range(r, 29, changeAfterDetail_ ? 79 : 83));
    return PollGo::To(returnStep_);
}

void Poller::LogDone()
{
    Step = CycleStep::NextEnd;
    Engine.CurrentDevice = resumeDevice_;
    // The end that was being polled when the log began is polled afresh.
    for (int n = 1; n <= RecordCount; ++n) Table[n].PollMark = " ";
    view_->ShowLoggingNotice(false);
    LoggingInProgress = false;
}

} // namespace kestro
