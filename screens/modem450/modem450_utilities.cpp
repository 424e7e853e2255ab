// The 450 screen's Logs and Utilities views: the log downloads and the
// Utilities cycle on the family's steps, and the configuration memories.
#include <map>

#include "screens/common/modem_log.h"
#include "screens/modem450/modem450.h"
#include "screens/modem450/modem450_internal.h"
#include "support/files.h"
#include "support/support6.h"

namespace kestro {

namespace {
using S = TDetail450T;
} // namespace

// ---- Logs: the modems' download (ModemLogDownload) on the family's steps -----------------------------

std::span<const CommandStep<S>> Modem450Tables::Log450()
{
    // Each row gives a step, its command, the step after a reply and the step after a refusal, and
    // the handlers for the two. Both counts lead on whatever the unit answers: NUE? goes to step 3
    // and NUS? to step 5. Step 5 has no row, so LogSteps finishes the count there. Each batch row
    // names itself as its next step, so batches repeat until OnLogBatch sends the loop to LogSave.
    // The clear row has no fixed command; MakeClear builds it. Both of the clear row's outcomes
    // lead back to step 1, which counts again.
    static const CommandStep<S> rows[] = {
        {1, "NUE?", Go::To(3), Go::To(3), &S::OnLogNUE, &S::OnLogNUE},
        {3, "NUS?", Go::To(5), Go::To(5), &S::OnLogNUS, &S::OnLogNUS},
        {S::LogEvents, "RNE?", Go::To(S::LogEvents), Go::To(S::LogSave), &S::OnLogBatch},
        {S::LogStats, "RNS?", Go::To(S::LogStats), Go::To(S::LogSave), &S::OnLogBatch},
        {S::LogClear, nullptr, Go::To(1), Go::To(1), &S::OnLogCleared, &S::NoLogCleared, &S::MakeClear},
    };
    return rows;
}

// Shows only the Logs view, with its read buttons off and its captions empty, until both counts
// have been read. A receive-only variant is called a Demod in the caption.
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
    // Step 1 is the NUE? row, so the next tick starts the event count.
    Step = 1;
}

void TDetail450T::LogSteps()
{
    // When no row of the table runs, the loop is either at step 5, after both counts, or at
    // LogSave, after the last batch.
    if (RunCommandStep<S>(*this, Modem450Tables::Log450())) return;
    if (Step == 5) LogCounted();
    else if (Step == LogSave) SaveDownload();
}

Go TDetail450T::OnLogNUE(const std::string& r)
{
    Logs.CountEvents(r);
    return Go::Default();
}

Go TDetail450T::OnLogNUS(const std::string& r)
{
    Logs.CountStatistics(r);
    return Go::Default();
}

// All four view buttons come back once the counts are known. LogIdle has no row, so nothing more
// is sent until a read button starts a download.
void TDetail450T::LogCounted()
{
    EnableViewButtons(true, true, true, true);
    Logs.Counted();
    Step = LogIdle;
}

// The chosen path is written into the shared EventFileName, and the file boxes are redrawn when
// the dialog answers.
void TDetail450T::ChooseLogFile(bool statistics)
{
    Logs.Choose(statistics, dialogs_, Alive(), [this](const std::string& path) {
        EventFileName() = path;
        ShowFileBoxes();
    });
}

// The view buttons stay off for the whole download. Logs.statistics decides which batch row the
// download starts at.
void TDetail450T::BtnReadLogClick()
{
    EnableViewButtons(false, false, false, false);
    LoadDataBox.Visible = false;
    Logs.Start();
    StartStep(Logs.statistics ? LogStats : LogEvents);
}

// Default keeps the row's own next step, which is this same batch row, so the next batch is read.
// A false result from Logs.Batch ends the batches at LogSave.
Go TDetail450T::OnLogBatch(const std::string& r)
{
    return Logs.Batch(r, Address()) ? Go::Default() : Go::To(LogSave);
}

// Logs.Store picks the next step itself. It is given LogClear and the model's afterLogStep to
// choose from, and the loop goes on from whichever it returns.
void TDetail450T::SaveDownload()
{
    Step = Logs.Store(EventFileName(), WriteMode == 1, Remote || Distant, LogClear, Model->afterLogStep);
}

// Whether the unit accepts the clear or refuses it, the row's next step is 1, so the counts are
// read again.
Go TDetail450T::OnLogCleared(const std::string&)
{
    Logs.Completed();
    return Go::Default();
}

Go TDetail450T::NoLogCleared(const std::string& r)
{
    Logs.ClearRefused(r);
    return Go::Default();
}

// ---- Utilities: the modems' cycle (UtilityCycle) on the family's steps --------------------------------

std::span<const CommandStep<S>> Modem450Tables::UtilityCycle450()
{
    // Step 1 reads local/remote, step 3 the date and step 5 the time, and then the cycle returns
    // to 1. A refused date skips the time and goes straight to step 1. No row's next step is 7, so
    // RED? runs only when a handler's answer names step 7.
    static const CommandStep<S> rows[] = {
        {1, "LRS?", Go::To(3), Go::To(3), &S::OnUtilLRS, &S::NoUtilLRS},
        {3, "DAY?", Go::To(5), Go::To(1), &S::OnUtilDAY, &S::NoUtilDAY},
        {5, "TIM?", Go::To(1), Go::To(1), &S::OnUtilTIM, &S::NoUtilTIM},
        {7, "RED?", Go::To(1), Go::To(1), &S::OnUtilRED, &S::OnUtilRED},
    };
    return rows;
}

// These are the steps the Utilities buttons start. Centring the buffer goes to the pause either
// way. Setting the date always goes on to setting the time, accepted or refused, and the time then
// goes to the pause.
std::span<const CommandStep<S>> Modem450Tables::UtilityActions()
{
    static const CommandStep<S> rows[] = {
        {S::UtilCentre, "RCB=", Go::To(S::UtilPause), Go::To(S::UtilPause), &S::OnRCB, &S::OnRCB},
        {S::UtilSetDate, nullptr, Go::To(S::UtilSetTime), Go::To(S::UtilSetTime), &S::ClockOnSetDate,
         &S::ClockNoSetDate, &S::ClockMakeSetDate, &S::ClockBeforeSetDate},
        {S::UtilSetTime, nullptr, Go::To(S::UtilPause), Go::To(S::UtilPause), &S::ClockOnSetTime,
         &S::ClockNoSetTime, &S::ClockMakeSetTime, &S::ClockBeforeSetTime},
    };
    return rows;
}

// Uses the model's own cycle, or the family's when the model gives none, followed by the button
// steps.
std::span<const CommandStep<S>> TDetail450T::UtilityRows() const
{
    const std::span<const CommandStep<S>> cycle =
        Model->utilityCycle.empty() ? Modem450Tables::UtilityCycle450() : Model->utilityCycle;
    // One table a cycle, kept for as long as the program runs.
    static std::map<const void*, std::vector<CommandStep<S>>> tables;
    // The map is keyed by the address of the cycle's rows, so each cycle gets its table built
    // once. A map entry does not move when other entries are added, and its vector is never
    // changed after it is filled, so the span returned here stays valid.
    auto& rows = tables[cycle.data()];
    if (rows.empty()) {
        rows.assign(cycle.begin(), cycle.end());
        const auto actions = Modem450Tables::UtilityActions();
        rows.insert(rows.end(), actions.begin(), actions.end());
    }
    return rows;
}

// The enable rule is applied before the cycle starts, so the buttons match the last known
// local/remote state from the start.
void TDetail450T::UtilitiesEntry()
{
    Instruction.Caption.clear();
    ShowView(false, false, true, false);
    EnableViewButtons(true, true, false, true);
    BtnProceedLoad.Visible = BtnCancelLoad.Visible = false;
    LoadPreviewBox.Visible = false;
    UtilityEnableRule();
    Cycle.Enter();
}

void TDetail450T::UtilitiesSteps()
{
    // The unit clock display is refreshed on every tick, whether or not a row runs. When no row
    // matches the step, the cycle pauses.
    UnitClk.Refresh();
    if (RunCommandStep<S>(*this, UtilityRows())) return;
    Cycle.Pause();
}

// Every utility action needs Remote or Distant. Loading a memory and forcing a switchover also
// need OnLine. The Label63 text depends on OnLine alone.
void TDetail450T::UtilityEnableRule()
{
    const bool allowed = Remote || Distant;
    Label60.Visible = !allowed;
    Label58.Caption = allowed ? "Click on the 'Center Buffer' button below to perform buffer re-centering"
                              : "Re-centering of the buffer is not allowed at this time";
    DoCenterBuff.Enabled = BtnStoreMem.Enabled = BtnSetModTime.Enabled = allowed;
    BtnLoadMem.Enabled = allowed && OnLine;
    BtnForceSwitch.Enabled = allowed && OnLine;
    Label63.Caption = OnLine ? "Click on the button below to force the slave modem of a 1:1 pair or 1:N system to switchover"
                             : "To control switchover, the modem must be the On-Line unit in a 1:1 pair";
}

// The answer may change Remote, so the enable rule is applied again after it.
Go TDetail450T::OnUtilLRS(const std::string& r)
{
    LocalRemoteAnswer(r);
    UtilityEnableRule();
    return Go::Default();
}

// A refusal may also change the local/remote state, so the rule is applied here too.
Go TDetail450T::NoUtilLRS(const std::string& r)
{
    LocalRemoteRefusal(r);
    UtilityEnableRule();
    return Go::Default();
}

// The date, time and redundancy answers are all handled by Cycle, which also picks the next step.
Go TDetail450T::OnUtilDAY(const std::string& r) { return Cycle.OnDate(r); }
Go TDetail450T::NoUtilDAY(const std::string& r) { return Cycle.NoDate(r); }
Go TDetail450T::OnUtilTIM(const std::string& r) { return Cycle.OnTime(r); }
Go TDetail450T::NoUtilTIM(const std::string& r) { return Cycle.NoTime(r); }
Go TDetail450T::OnUtilRED(const std::string& r) { return Cycle.OnRedundancy(r); }

// ---- Memories -----------------------------------------------------------------------------------------------

const ConfigMemoryModel& TDetail450T::Memory() const
{
    // A model without its own memory description uses the family's default-constructed one.
    static const ConfigMemoryModel family{};
    return Model->memory ? *Model->memory : family;
}

// ---- The load preview ---------------------------------------------------------------------------------------

const PreviewTexts& TDetail450T::Preview() const
{
    // A model with its own preview wording uses it. Otherwise the family's units and titles are
    // used.
    if (Model->preview) return *Model->preview;
    static const PreviewTexts texts{" dBm", "Sweep width +/-", "Tx", "Rx", "Unit"};
    return texts;
}

// Turns a wire value into the text of that setting's list. The result is empty when the mnemonic
// has no row, the row has no list, the value is unknown, or the list has fewer items than the
// value's position.
std::string TDetail450T::ItemAt(const char* mnemonic, const std::string& wire) const
{
    const Row* row = Params().Find(mnemonic);
    if (!row || !row->list) return {};
    const ui::ComboBox& list = this->*row->list;
    const int n = ParamTable<S>::IndexOf(*row, wire);
    if (n < 0 || n >= static_cast<int>(list.Items.size())) return {};
    return list.Items[static_cast<std::size_t>(n)];
}

// Reads each setting from the configuration text c through the model's layout and writes the three
// or four preview memos.
void TDetail450T::FillPreview(const std::string& c)
{
    const PreviewTexts& p = Preview();
    const std::span<const FieldPlace> layout = ConfigLayout();
    const auto at = [&](const char* field) { return FieldText(c, layout, field); };
    // A number is reformatted to its field's width with the given decimals. The raw characters are
    // shown when they do not parse or the layout has no place for the field.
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
        // A code that is not in the Fec list shows as an empty coding name.
        const int n = FecPositionOf(TextToInteger(at(field)));
        return n < 0 ? std::string() : Fec[static_cast<std::size_t>(n)].text;
    };
    const auto fecRate = [&](const char* field) {
        // A rate text that cannot be found shows as " Rate 7/8".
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
    // A test mode of "0" reads as normal operation. Any other value is named from the test list.
    MemoUn.Lines = {p.unitTitle, "",
                    ItemAt("FRM", at("FRM")),
                    "PAXEL slave address " + std::to_string(TextToInteger(at("ESA"))),
                    ItemAt("ITF", at("ITF")) + " Interface",
                    ItemAt("IMP", at("IMP")) + " Impedance",
                    "ODU Comms" + ItemAt("ODU", at("ODU")),
                    at("TST") == "0" ? std::string("Normal Operation") : "Test: " + ItemAt("TST", at("TST"))};
    // The AUPC memo appears only for a model registered with uplink power control, a unit that can
    // transmit, and a layout that carries AUP.
    const bool aupc = Model->Registered().uplinkPowerControl && !Variant.receiveOnly && PlaceOf(layout, "AUP");
    MemoPC.Visible = aupc;
    if (aupc) {
        // Looks a wire value up in one of the family's AUPC lists. The text is empty when no item
        // has that value.
        const auto item = [](std::span<const ListItem> items, const std::string& wire) {
            for (const auto& i : items)
                if (wire == i.wire) return std::string(i.text);
            return std::string();
        };
        // The four AUPC settings come from the one APP field. A target that does not parse is
        // shown as it was stored.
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
