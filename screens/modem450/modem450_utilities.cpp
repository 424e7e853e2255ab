// The 450 screen's Logs and Utilities views: the log downloads, the clock,
// buffer centring and the configuration memories.
#include <map>

#include "screens/common/modem_log.h"
#include "screens/modem450/modem450.h"
#include "screens/modem450/modem450_internal.h"
#include "support/files.h"
#include "support/support6.h"

namespace kestro {

namespace {
using S = TDetail450T;
// Rounds of "RNE?"/"RNS?" one download may take: a unit that kept answering
// would otherwise hold the screen for ever.
constexpr int MaxLogRounds = 400;
} // namespace

// ---- Logs ------------------------------------------------------------------------------------------------

std::span<const CommandStep<S>> Modem450Tables::Log450()
{
    static const CommandStep<S> rows[] = {
        {1, "NUE?", Go::To(3), Go::To(3), &S::OnLogNUE, &S::NoLogNUE},
        {3, "NUS?", Go::To(5), Go::To(5), &S::OnLogNUS, &S::NoLogNUS},
        {S::LogEvents, "RNE?", Go::To(S::LogEvents), Go::To(S::LogSave), &S::OnRNE},
        {S::LogStats, "RNS?", Go::To(S::LogStats), Go::To(S::LogSave), &S::OnRNS},
        {S::LogClear, nullptr, Go::To(1), Go::To(1), &S::OnClear, &S::NoClear, &S::MakeClear},
    };
    return rows;
}

void TDetail450T::LogEntry()
{
    ShowView(false, false, false, true);
    EnableViewButtons(true, true, true, false);
    Instruction.Caption.clear();
    MemoLog.Lines.clear();
    MemoLog.Visible = false;
    BoxNewDataFile.Visible = BoxExistDataFile.Visible = LoadDataBox.Visible = false;
    NlogLines.Caption =
        std::string("Reading number of ") + (Variant.receiveOnly ? "Demod" : "Modem") + " Log events...";
    NLogStats.Caption.clear();
    Label19.Caption.clear();
    Label3.Caption.clear();
    BtnReadEvLog.Enabled = BtnReadStatsLog.Enabled = false;
    Step = 1;
}

void TDetail450T::LogSteps()
{
    if (RunCommandStep<S>(*this, Modem450Tables::Log450())) return;
    if (Step == 5) LogCounted();
    else if (Step == LogSave) SaveDownload();
}

Go TDetail450T::OnLogNUE(const std::string& r)
{
    EventsToRead = TextToInteger(Range(r, 2, 3));
    NlogLines.Caption = std::to_string(EventsToRead) + " Events Log lines to read";
    return Go::Default();
}

Go TDetail450T::NoLogNUE(const std::string& r)
{
    EventsToRead = 0;
    NlogLines.Caption = Range(r, 2, 22);
    return Go::Default();
}

Go TDetail450T::OnLogNUS(const std::string& r)
{
    StatsToRead = TextToInteger(Range(r, 2, 4));
    NLogStats.Caption = std::to_string(StatsToRead) + " Statistics Log lines to read";
    SelectLogNote();
    return Go::Default();
}

Go TDetail450T::NoLogNUS(const std::string& r)
{
    StatsToRead = 0;
    NLogStats.Caption = Range(r, 2, 22);
    SelectLogNote();
    return Go::Default();
}

void TDetail450T::SelectLogNote()
{
    // Where the last download went stays in view until the operator leaves the view.
    if (!Contains(Label19.Caption, " stored in ")) Label19.Caption = "Select Log to download; data will be saved to disk";
}

void TDetail450T::LogCounted()
{
    EnableViewButtons(true, true, true, true);
    BtnReadStatsLog.Enabled = StatsToRead > 0;
    BtnReadEvLog.Enabled = EventsToRead > 0;
    Step = LogIdle;
}

void TDetail450T::ChooseLogFile(bool statistics)
{
    StatsKind = statistics;
    BtnReadEvLog.Enabled = BtnReadStatsLog.Enabled = false;
    dialogs_.ChooseFile(LogFileChoice("Choose a filename for storing Log data"), [this, alive = Alive()](std::string path) {
        const auto on = alive.lock();
        if (!on || !*on) return;
        if (path.empty()) {
            // Nothing chosen: the operator may choose again.
            BtnReadStatsLog.Enabled = StatsToRead > 0;
            BtnReadEvLog.Enabled = EventsToRead > 0;
            return;
        }
        EventFileName() = path;
        Label19.Caption = "Going to store " + LogKindWord() + " Log data to: " + path;
        ShowFileBoxes();
    });
}

void TDetail450T::BtnReadLogClick()
{
    EnableViewButtons(false, false, false, false);
    LoadDataBox.Visible = false;
    MemoLog.Visible = true;
    Note(Label3, "Reading...", Colours::Blue);
    Downloaded.clear();
    LogRounds = 0;
    StartStep(StatsKind ? LogStats : LogEvents);
}

Go TDetail450T::AddLogRecords(const std::string& r, int width, std::string (*decode)(const std::string&))
{
    int records = 0;
    for (int i = 0; i < 5; ++i) {
        const std::string record = Mid(r, 3 + i * (width + 1), width);
        if (static_cast<int>(record.size()) < width) break;
        ++records;
        const std::string line = decode(record);
        if (line.empty()) continue;
        const std::string shown = Address() + "  " + line;
        MemoLog.Lines.push_back(shown);
        Downloaded.push_back(shown);
    }
    // An answer without records, or a unit that never stops, ends the download.
    if (records == 0 || ++LogRounds >= MaxLogRounds) return Go::To(LogSave);
    return Go::Default();
}

Go TDetail450T::OnRNE(const std::string& r) { return AddLogRecords(r, 15, &EventLogLine); }
Go TDetail450T::OnRNS(const std::string& r) { return AddLogRecords(r, 26, &StatsLogLine); }

void TDetail450T::SaveDownload()
{
    MemoLog.Visible = true;
    std::string error;
    // Only this download's lines: an earlier one in the same visit is in the file already.
    if (!StoreLines(EventFileName(), AppendLines(), WriteMode == 1, error)) {
        // The unit keeps its log when the data could not be kept.
        Note(Label3, "Log not cleared: " + error, Colours::Red);
        Step = Model->afterLogStep;
        return;
    }
    LogSaved();
    if (Remote || Distant) {
        Step = LogClear;
        return;
    }
    LogCompleted();
    Step = Model->afterLogStep;
}

std::vector<std::string> TDetail450T::AppendLines() const
{
    std::vector<std::string> lines;
    if (WriteMode == 1) lines.push_back(" ");
    lines.insert(lines.end(), Downloaded.begin(), Downloaded.end());
    return lines;
}

void TDetail450T::LogSaved()
{
    if (StatsKind) {
        Label19.Caption = "Statistics Log data stored in " + EventFileName();
        NLogStats.Caption.clear();
    } else {
        Label19.Caption = "Event Log data stored in " + EventFileName();
    }
}

void TDetail450T::LogCompleted()
{
    Note(Label3, Model->logCompleted ? Model->logCompleted : "Reading " + LogKindWord() + " Log completed", Colours::Blue);
}

std::string TDetail450T::MakeClear() { return StatsKind ? "CAS=" : "CAE="; }

Go TDetail450T::OnClear(const std::string&)
{
    LogCompleted();
    return Go::Default();
}

Go TDetail450T::NoClear(const std::string& r)
{
    Note(Label3, Model->logClearRefused + Range(r, 2, 22), Colours::Red);
    return Go::Default();
}

// ---- Utilities ------------------------------------------------------------------------------------------

std::span<const CommandStep<S>> Modem450Tables::UtilityCycle450()
{
    static const CommandStep<S> rows[] = {
        {1, "LRS?", Go::To(3), Go::To(3), &S::OnUtilLRS, &S::NoUtilLRS},
        {3, "DAY?", Go::To(5), Go::To(1), &S::OnUtilDAY, &S::NoUtilDAY},
        {5, "TIM?", Go::To(1), Go::To(1), &S::OnUtilTIM, &S::NoUtilTIM},
        {7, "RED?", Go::To(1), Go::To(1), &S::OnUtilRED, &S::OnUtilRED},
    };
    return rows;
}

std::span<const CommandStep<S>> Modem450Tables::UtilityActions()
{
    static const CommandStep<S> rows[] = {
        {S::UtilCentre, "RCB=", Go::To(S::UtilPause), Go::To(S::UtilPause), &S::OnRCB, &S::OnRCB, nullptr,
         &S::BeforeCentre},
        {S::UtilSetDate, nullptr, Go::To(S::UtilSetTime), Go::To(S::UtilSetTime), &S::ClockOnSetDate,
         &S::ClockNoSetDate, &S::ClockMakeSetDate, &S::BeforeSetDate},
        {S::UtilSetTime, nullptr, Go::To(S::UtilPause), Go::To(S::UtilPause), &S::ClockOnSetTime,
         &S::ClockNoSetTime, &S::ClockMakeSetTime, &S::ClockBeforeSetTime},
    };
    return rows;
}

std::span<const CommandStep<S>> TDetail450T::UtilityRows() const
{
    const std::span<const CommandStep<S>> cycle =
        Model->utilityCycle.empty() ? Modem450Tables::UtilityCycle450() : Model->utilityCycle;
    // One table a cycle, kept for as long as the program runs.
    static std::map<const void*, std::vector<CommandStep<S>>> tables;
    auto& rows = tables[cycle.data()];
    if (rows.empty()) {
        rows.assign(cycle.begin(), cycle.end());
        const auto actions = Modem450Tables::UtilityActions();
        rows.insert(rows.end(), actions.begin(), actions.end());
    }
    return rows;
}

void TDetail450T::UtilitiesEntry()
{
    Instruction.Caption.clear();
    ShowView(false, false, true, false);
    EnableViewButtons(true, true, false, true);
    BtnProceedLoad.Visible = BtnCancelLoad.Visible = false;
    LoadPreviewBox.Visible = false;
    UtilityEnableRule();
    PendingUtility = 0;
    Step = Model->utilFirstStep;
}

void TDetail450T::UtilitiesSteps()
{
    UnitClk.Refresh();
    if (RunCommandStep<S>(*this, UtilityRows())) return;
    if (Step >= UtilPause && Step < UtilPause + 16) {
        if (++Step == UtilPause + 16) Follow(PendingOr(Model->utilFirstStep));
    }
}

void TDetail450T::UtilityEnableRule()
{
    const bool allowed = Remote || Distant;
    Label60.Visible = !allowed;
    Label58.Caption = allowed ? "Click on the 'Center Buffer' button below to perform buffer re-centering"
                              : "Re-centering of the buffer is not allowed at this time";
    DoCenterBuff.Enabled = BtnStoreMem.Enabled = BtnSetModTime.Enabled = allowed;
    BtnLoadMem.Enabled = allowed && OnLine;
    SwitchoverTexts();
}

void TDetail450T::SwitchoverTexts()
{
    BtnForceSwitch.Enabled = (Remote || Distant) && OnLine;
    Label63.Caption = OnLine ? "Click on the button below to force the slave modem of a 1:1 pair or 1:N system to switchover"
                             : "To control switchover, the modem must be the On-Line unit in a 1:1 pair";
}

Go TDetail450T::PendingOr(int step) { return Go::To(PendingUtility != 0 ? PendingUtility : step); }

Go TDetail450T::OnUtilLRS(const std::string& r)
{
    LocalRemoteAnswer(r);
    UtilityEnableRule();
    return Go::Default();
}

Go TDetail450T::NoUtilLRS(const std::string& r)
{
    LocalRemoteRefusal(r);
    UtilityEnableRule();
    return Go::Default();
}

Go TDetail450T::OnUtilDAY(const std::string& r)
{
    ClockOnDAY(r);
    return PendingOr(5);
}

Go TDetail450T::NoUtilDAY(const std::string& r)
{
    ClockNoDAY(r);
    return PendingOr(Model->utilFirstStep);
}

Go TDetail450T::OnUtilTIM(const std::string& r)
{
    ClockOnTIM(r);
    return PendingOr((Remote || Distant) && OnLine ? 7 : Model->utilFirstStep);
}

Go TDetail450T::NoUtilTIM(const std::string& r)
{
    ClockNoTIM(r);
    return PendingOr(Model->utilFirstStep);
}

Go TDetail450T::OnUtilRED(const std::string& r)
{
    OnLine = IsAnswer(r) && At(r, 2) == '1';
    UtilityEnableRule();
    return PendingOr(Model->utilFirstStep);
}

bool TDetail450T::BeforeCentre()
{
    PendingUtility = 0;
    return true;
}

bool TDetail450T::BeforeSetDate()
{
    PendingUtility = 0;
    return ClockBeforeSetDate();
}

void TDetail450T::BtnSetModTimeClick()
{
    if (AskFirst("DAY=", BtnSetModTime, [this] { BtnSetModTimeClick(); })) return;
    ClearUtilityLines();
    UnitClk.StartSetting();
    PendingUtility = UtilSetDate;
}

// ---- Memories -----------------------------------------------------------------------------------------------

const ConfigMemoryModel& TDetail450T::Memory() const
{
    static const ConfigMemoryModel family{};
    return Model->memory ? *Model->memory : family;
}

// ---- The load preview ---------------------------------------------------------------------------------------

const PreviewTexts& TDetail450T::Preview() const
{
    if (Model->preview) return *Model->preview;
    static const PreviewTexts texts{" dBm", "Sweep width +/-", "Tx", "Rx", "Unit"};
    return texts;
}

std::string TDetail450T::ItemAt(const char* mnemonic, const std::string& wire) const
{
    const Row* row = Params().Find(mnemonic);
    if (!row || !row->list) return {};
    const ui::ComboBox& list = this->*row->list;
    const int n = ParamTable<S>::IndexOf(*row, wire);
    if (n < 0 || n >= static_cast<int>(list.Items.size())) return {};
    return list.Items[static_cast<std::size_t>(n)];
}

void TDetail450T::FillPreview(const std::string& c)
{
    const PreviewTexts& p = Preview();
    const std::span<const FieldPlace> layout = ConfigLayout();
    const auto at = [&](const char* field) { return FieldText(c, layout, field); };
    const auto num = [&](const char* field, int decimals) {
        const std::string raw = at(field);
        const FieldPlace* place = PlaceOf(layout, field);
        int errorPos = 0;
        const double v = TextToReal(raw, errorPos);
        return errorPos == 0 && place ? RealToField(place->width, decimals, v) : raw;
    };
    const auto fecType = [&](const char* field) {
        // A model whose configuration has no FEC type codes with Viterbi.
        if (!PlaceOf(layout, field)) return std::string("Viterbi");
        const int n = FecPositionOf(TextToInteger(at(field)));
        return n < 0 ? std::string() : Fec[static_cast<std::size_t>(n)].text;
    };
    const auto fecRate = [&](const char* field) {
        const std::string i = ItemAt("TCR", at(field));
        return i.empty() ? std::string(" Rate 7/8") : i;
    };
    MemoTX.Lines = {p.txTitle, "",
                    num("TFQ", 4) + " MHz",
                    num("TDR", 3) + " kbps",
                    fecType("TFT") + " coding",
                    fecRate("TCR"),
                    ItemAt("TMD", at("TMD")),
                    ItemAt("TSI", at("TSI")) + " Spectrum ",
                    "Scrambler" + ItemAt("TSC", at("TSC")),
                    "Power -" + num("TPL", 1) + p.powerUnit,
                    ItemAt("TCK", at("TCK")) + " Clock",
                    "Carrier" + ItemAt("TXO", at("TXO"))};
    MemoRX.Lines = {p.rxTitle, "",
                    num("RFQ", 4) + " MHz",
                    num("RDR", 3) + " kbps",
                    fecType("RFT") + " coding",
                    fecRate("RCR"),
                    ItemAt("RMD", at("RMD")),
                    ItemAt("RSI", at("RSI")) + " Spectrum ",
                    "De-Scrambler" + ItemAt("RDS", at("RDS")),
                    p.sweepText + num("RSW", 0) + " kHz",
                    ItemAt("RCK", at("RCK")),
                    "Buffer:" + ItemAt("RBS", at("RBS")),
                    "Eb/No Alarm @ " + num("EBA", 1) + " dB"};
    MemoUn.Lines = {p.unitTitle, "",
                    ItemAt("FRM", at("FRM")),
                    "PAXEL slave address " + std::to_string(TextToInteger(at("ESA"))),
                    ItemAt("ITF", at("ITF")) + " Interface",
                    ItemAt("IMP", at("IMP")) + " Impedance",
                    "ODU Comms" + ItemAt("ODU", at("ODU")),
                    at("TST") == "0" ? std::string("Normal Operation") : "Test: " + ItemAt("TST", at("TST"))};
    const bool aupc = Model->uplinkPowerControl && !Variant.receiveOnly && PlaceOf(layout, "AUP");
    MemoPC.Visible = aupc;
    if (aupc) {
        const auto item = [](std::span<const ListItem> items, const std::string& wire) {
            for (const auto& i : items)
                if (wire == i.wire) return std::string(i.text);
            return std::string();
        };
        const AupcText app = SplitAupc(at("APP"));
        int errorPos = 0;
        const double target = TextToReal(app.target, errorPos);
        MemoPC.Lines = {"AUPC", "",
                        "AUPC" + ItemAt("AUP", at("AUP")),
                        "Target EbNo: " + (errorPos == 0 ? RealToField(3, 1, target) : app.target) + " dB",
                        "Max increase: " + item(items450::MaxIncrease, app.increase),
                        item(items450::MaxPowerAction, app.action) + " on Pmax",
                        item(items450::UnlockAction, app.unlock),
                        "w/Unlock"};
    }
}

} // namespace kestro
