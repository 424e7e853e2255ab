// The automatic log and the configuration-change entry: link logs, one per
// logged modem, named by the modem's address.
#include "app/topmodule.h"

#include <QDate>

#include <sys/stat.h>

#include "support/clock.h"
#include "support/files.h"
#include "support/folder.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

// A logged unit's event and statistics logs come five entries at a time until
// the unit says there are no more. A unit that never says so must not hold the
// whole station's polling: these many rounds is far beyond any real log.
constexpr int kMaxLogRounds = 200;

long long SecondsOf(const DateTime& t)
{
    return QDate(t.year, t.month, t.day).toJulianDay() * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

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

int logRounds = 0;

} // namespace

std::string TTopModule::Stamp() const { return Clock().DateTimeText(Clock().Now()); }

std::string TTopModule::LogPath() const { return ProgramFile(logAddress_ + ".txt"); }

void TTopModule::AppendLog(const std::string& text)
{
    std::string error;
    if (AppendToFile(LogPath(), text + "\n", error)) return;
    if (link_.CaptureOn()) link_.WriteCapture(error, "[ALog]");
    if (!logWriteReported_) {
        logWriteReported_ = true;
        dialogs_.Message({"Link Log", error, ui::Buttons::OK, ui::Icon::Error});
    }
}

bool TTopModule::OpenLinkLog(const std::string& address, int logUnit, bool& created)
{
    logAddress_ = address;
    const std::string path = LogPath();
    created = !FileExists(path);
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

void TTopModule::TestAutoLogTrigger()
{
    // Not over an operator's request, nor over a configuration-change entry in progress.
    if (LoggingInProgress || !Setup.AutoLog.On || Engine.Busy || !PendingState.empty() || Step >= 200) return;
    const DateTime now = Clock().Now();
    const long long seconds = SecondsOf(now);
    if (LastAutoLog >= 0 && seconds - LastAutoLog <= 60) return;
    const int interval = Setup.AutoLog.IntervalMinutes();
    if (interval <= 0) return;
    const int minutes = now.hour * 60 + now.minute;
    if ((minutes - Setup.AutoLog.OffsetMinutes()) % interval != 0) return;
    // The log borrows the current record; polling comes back to where it was.
    resumeDevice_ = Engine.CurrentDevice;
    repollResumed_ = Step != 1;
    Step = 200;
    LoggingInProgress = true;
    LastAutoLog = seconds;
    logWriteReported_ = false;
    if (LoggingNotice) dialogs_.ShowModal(*LoggingNotice);
}

void TTopModule::NextLogUnit()
{
    ++logUnit_;
    Step = logUnit_ > 4 ? 202 : 205;
}

void TTopModule::AutoLogStep()
{
    switch (Step) {
    case 200:
        if (link_.CaptureOn()) link_.WriteCapture(" start at " + Stamp(), "[ALog]");
        logLink_ = -1;
        Step = 202;
        break;
    case 202:
        logUnit_ = 1;
        do {
            logLink_ += 2;
        } while (logLink_ <= 39 && Table[logLink_ + 1].EndText != "Log");
        Step = logLink_ > 39 ? 1000 : 205;
        break;
    case 205: {
        if (link_.CaptureOn())
            link_.WriteCapture(" Link " + std::to_string(logLink_) + ", modem " + std::to_string(logUnit_), "[ALog]");
        const int rec = logUnit_ <= 2 ? logLink_ : logLink_ + 1;
        const Unit u = logUnit_ % 2 == 1 ? Unit::Modem1 : Unit::Modem2;
        if (Table[rec].Enabled(u)) {
            Engine.CurrentAddress = Table[rec].Addr(u);
            Engine.CurrentDevice = rec;
            logAddress_ = Engine.CurrentAddress;
            Step = 303;
        } else {
            NextLogUnit();
        }
        break;
    }
    case 303: {
        bool created = false;
        if (!OpenLinkLog(logAddress_, logUnit_, created)) {
            NextLogUnit();
            break;
        }
        AppendLog(" Auto Log at " + Stamp());
        if (created) {
            Step = 304;
        } else {
            Send("FLT?");
            Step = 312;
        }
        break;
    }
    case 304:
        Send("CID?");
        Step = 306;
        break;
    case 306: {
        const std::string r = Engine.ReadReply("CID");
        if (r == CountedOut) break;
        AppendLog("CID : " + Range(r, 2, 31));
        Send("MGC?");
        Step = 308;
        break;
    }
    case 308: {
        const std::string r = Engine.ReadReply("MGC");
        if (r == CountedOut) break;
        if (At(r, 1) == '=') {
            AppendLog("Glbl: " + Range(r, 2, 28));
            AppendLog("Glbl: " + Range(r, 29, 79));
        } else {
            AppendLog("Glbl: " + Range(r, 2, 22));
        }
        Send("FLT?");
        Step = 312;
        break;
    }
    case 312: {
        const std::string r = Engine.ReadReply("FLT");
        if (r == CountedOut) break;
        if (At(r, 1) == '=') {
            const bool is710 = r.size() == 7;
            // Receive fault texts depend on the model: decode as the unit that answered.
            const int model = CurrentModemModel();
            SetCurrentModemModel(is710 ? 710 : 450);
            AppendLog("Unit: " + UnitFaultText(FaultCode(r, 2)).text);
            AppendLog("TX  : " + TxFaultText(FaultCode(r, 3)).text);
            AppendLog("RX  : " + RxFaultText(FaultCode(r, 4)).text);
            if (is710) AppendLog("ONet: " + OpenNetworkFaultText(FaultCode(r, 5)).text);
            SetCurrentModemModel(model);
        } else {
            AppendLog("FLT : " + Range(r, 2, 22));
        }
        logRounds = 0;
        Send("RNE?");
        Step = 314;
        break;
    }
    case 314:
    case 324: {
        const bool events = Step == 314;
        const std::string r = Engine.ReadReply(events ? "RNE" : "RNS");
        if (r == CountedOut) break;
        bool more = false;
        if (At(r, 1) == '=') {
            const std::string body = Mid(r, 3, static_cast<long>(r.size()));
            const long width = events ? 15 : 26;
            for (long k = 0; k < 5; ++k) {
                const std::string entry = Mid(body, 1 + k * (width + 1), width);
                const std::string line = events ? EventLogLine(entry) : StatsLogLine(entry);
                if (!line.empty()) {
                    AppendLog((events ? "LogE: " : "Stat: ") + line);
                    more = true;
                }
            }
            // An answer with no entry left in it ends the log as surely as a refusal.
            more = more && ++logRounds < kMaxLogRounds;
        } else if (At(r, 1) == 'T') {
            AppendLog(events ? "LogE: Timed out" : "Stat: Timed out");
        }
        if (more) {
            Send(events ? "RNE?" : "RNS?");
            Step = Step - 1; // Send moved it on; stay on this read step
        } else if (events) {
            logRounds = 0;
            Send("RNS?");
            Step = 324;
        } else {
            Step = 353;
        }
        break;
    }
    case 353:
        NextLogUnit();
        break;
    case 403: {
        logWriteReported_ = false; // an entry of its own: a failure to write it is told
        bool created = false;
        if (!OpenLinkLog(logAddress_, logUnit_, created)) {
            Step = returnStep_;
            break;
        }
        Engine.CurrentAddress = logAddress_;
        Send("MGC?");
        Step = 404;
        break;
    }
    case 404: {
        const std::string r = Engine.ReadReply("MGC");
        if (r == CountedOut) break;
        AppendLog(" Change of configuration  " + Stamp());
        AppendLog("Glbl: " + Range(r, 2, 28));
        AppendLog("Glbl: " + Range(r, 29, changeAfterDetail_ ? 79 : 83));
        Step = returnStep_;
        break;
    }
    case 1000:
        Step = 1;
        Engine.CurrentDevice = resumeDevice_;
        // The end that was being polled when the log began is polled afresh.
        for (int n = 1; n <= RecordCount; ++n) Table[n].PollMark = " ";
        if (LoggingNotice) LoggingNotice->Close(ui::ModalResult::OK);
        LoggingInProgress = false;
        break;
    default:
        Step = 1;
        break;
    }
}

} // namespace kestro
