// The 710 screen's Utilities view: the unit clock, buffer centring, the
// configuration memories with their preview, and the Installed Options box.
#include "screens/modem710/modem710.h"
#include "screens/modem710/modem710_tables.h"
#include "support/support6.h"

namespace kestro {

using T = M710Tables;
using S = TDetail710;

namespace {

// The text is parsed as a real and written back through RealToField at the given width and
// decimals. When parsing fails (errorPos is not 0), the raw text is returned with one leading
// space, so the preview still shows what the memory held.
std::string Number(const std::string& text, int width, int decimals)
{
    int errorPos = 0;
    const double v = TextToReal(text, errorPos);
    return errorPos == 0 ? RealToField(width, decimals, v) : " " + text;
}

} // namespace

// Each row gives its step, command, next step after an answer, next step otherwise and the reply
// handlers. Steps 1, 3 and 5 form the reading loop. An unanswered DAY? goes back to 1 and skips
// TIM?. Steps 31 and 33 have no fixed command: the Make hooks build the set-date and set-time
// commands, and 33 leads on to 51. The array is static, so the returned span stays valid after the
// call.
std::span<const CommandStep<TDetail710>> M710Tables::UtilitySteps()
{
    static const CommandStep<S> rows[] = {
        {1, "LRS?", Go::To(3), Go::To(3), &S::OnUtilLRS, &S::OnUtilLRS},
        {3, "DAY?", Go::To(5), Go::To(1), &S::OnUtilDAY, &S::NoUtilDAY},
        {5, "TIM?", Go::To(1), Go::To(1), &S::OnUtilTIM, &S::NoUtilTIM},
        {15, "RED?", Go::To(1), Go::To(1), &S::OnUtilRED, &S::OnUtilRED},
        {25, "RCB=", Go::To(45), Go::To(45), &S::OnRCB, &S::OnRCB},
        {31, nullptr, Go::To(33), Go::To(33), &S::ClockOnSetDate, &S::ClockNoSetDate, &S::ClockMakeSetDate,
         &S::ClockBeforeSetDate},
        {33, nullptr, Go::To(51), Go::To(51), &S::ClockOnSetTime, &S::ClockNoSetTime, &S::ClockMakeSetTime,
         &S::ClockBeforeSetTime},
    };
    return rows;
}

// Remote or DistantEnd opens centring, storing and clock setting. Loading and force-switching also
// need OnLine. The paired labels show whichever of each state holds.
void TDetail710::ApplyUtilityEnables()
{
    const bool allowed = Remote || DistantEnd;
    Label60.Visible = Label56.Visible = !allowed;
    Label58.Visible = allowed;
    DoCenterBuff.Enabled = BtnStoreMem.Enabled = BtnSetModTime.Enabled = allowed;
    BtnLoadMem.Enabled = BtnForceSwitch.Enabled = allowed && OnLine;
    Label61.Visible = !OnLine;
    Label63.Visible = OnLine;
}

// Shows the third view and enables every view button but its own. It also hides the confirm and
// cancel buttons of a pending load and sets the enables before Cycle.Enter().
void TDetail710::UtilitiesEntry()
{
    Instruction.Caption.clear();
    ShowView(false, false, true, false);
    EnableViewButtons(true, true, false, true);
    BtnProceedLoad.Visible = BtnCancelLoad.Visible = false;
    ApplyUtilityEnables();
    Cycle.Enter();
}

// The clock refreshes on every tick, even while Cycle.Pause() holds back the command steps.
void TDetail710::UtilitiesSteps()
{
    UnitClk.Refresh();
    if (Cycle.Pause()) return;
    RunCommandStep<TDetail710>(*this, T::UtilitySteps());
}

// The switch-independent LRS handling runs first. Then the enables are applied again, because
// Remote may have just changed. Returning Go::Default() names no step of its own.
Go TDetail710::OnUtilLRS(const std::string& r)
{
    OnLRS(r);
    ApplyUtilityEnables();
    return Go::Default();
}


// ---- Memories --------------------------------------------------------------------------------------------------

const ConfigMemoryModel& TDetail710::Memory()
{
    // The memory texts every modem shares, asked with "MGC?" after the location's D+I set; the
    // steps are the 710's own, as its capture files have always named them.
    static const ConfigMemoryModel memory{
        .query = "MGC?",
        .preQuery = "DNI?",
        .previewTail = " preview",
        .previewLength = 120,
        .shortPause = 12,
        .steps = {.preReply = 12, .querySend = 1, .queryReply = 2, .operatorWait = 9, .load = 20, .loadWait = 3,
                  .loadReply = 4, .store = 21, .storeReply = 6, .pause = 7, .pauseHold = 8, .idle = 9},
    };
    // A function-local static is built on the first call and returned by reference from then on.
    return memory;
}

// The location's D+I set, when it has one, is shown beside the preview.
void TDetail710::DniAnswer(const std::string& reply)
{
    // A reply that is not an answer leaves the grid and labels untouched, and DNIPreview stays as
    // it was.
    if (!IsAnswer(reply)) return;
    const std::string text = Mid(reply, 2, T::DniLength);
    // One grid row is filled per channel. Column 0 holds the 1-based channel number, column 1 the
    // drop timeslot and column 2 the insert timeslot. For example, channel c = 0 shows "1" with
    // the characters at DropFrom and InsertFrom.
    for (int c = 0; c < T::DniChannels; ++c) {
        GridDNI.Cell(c, 0) = std::to_string(c + 1);
        GridDNI.Cell(c, 1) = T::TimeslotCell(At(text, T::DropFrom + c));
        GridDNI.Cell(c, 2) = T::TimeslotCell(At(text, T::InsertFrom + c));
    }
    Label4.Caption = " Drop type:  " + DniItemShown(&S::DTY, text);
    Label41.Caption = "Insert type: " + DniItemShown(&S::ITY, text);
    Label102.Caption = "Loop: " + DniItemShown(&S::DNIloop, text);
    DNIPreview.Visible = true;
}

std::string TDetail710::DniItemShown(ui::ComboBox TDetail710::*list, const std::string& text)
{
    return T::TextOf(T::RowOf(list).items, Mid(text, T::DniPositionOf(list), 1));
}

// b is the memory's configuration text. item shows a list's choice, number formats a numeric
// setting through Number, and wire gives the raw value.
void TDetail710::FillPreview(const std::string& b)
{
    // Each line reads the memory's configuration at its setting's place, and
    // shows a list's item as the Configuration view would.
    const auto item = [&b](ui::ComboBox S::*list) { return ItemShown(list, b); };
    // Whole-number kinds are formatted with 0 decimals, whatever the row's decimals field says.
    const auto number = [&b](ui::Edit S::*edit) {
        const auto& row = T::RowOf(edit);
        return Number(ValueAt(row, b), row.fieldWidth, row.kind == ParamKind::Whole ? 0 : row.decimals);
    };
    const auto wire = [&b](auto S::*control) { return ValueAt(T::RowOf(control), b); };
    // A sequential Reed-Solomon type shows only "Seq + Reed-Sol:" and the RS choice. Viterbi or
    // TCM with Reed-Solomon shows the type, the coding word, ":" and the RS choice. Any other type
    // shows just the type and the coding word.
    const auto fec = [&b](ui::ComboBox S::*type, ui::ComboBox S::*rs, const char* coding) {
        const int n = ItemFor(T::RowOf(type), b);
        if (n == SequentialReedSolomon) return "Seq + Reed-Sol:" + ItemShown(rs, b);
        std::string line = ItemShown(type, b) + " " + coding;
        if (n == ViterbiReedSolomon || n == TcmReedSolomon) line += ":" + ItemShown(rs, b);
        return line;
    };
    // The drop and insert types come from HeldConfig's DNI text, not from b.
    const std::string heldDni = HeldConfig().Wire("DNI");
    const std::string dniType = DniItemShown(&S::DTY, heldDni);
    const std::string insType = DniItemShown(&S::ITY, heldDni);
    MemoTX.Lines = {
        "Tx",
        "",
        number(&S::TFQ) + " MHz",
        "Mode  " + item(&S::TIT) + " :" + item(&S::TFM),
        fec(&S::TFT, &S::TRS, "encoding"),
        item(&S::TMD) + " " + item(&S::TCR),
        number(&S::TDR) + " kbps",
        item(&S::TSI) + " Spectrum ",
        "Scrambler" + item(&S::TSC),
        "Power -" + number(&S::TPL) + " dBm",
        item(&S::TCK) + " clock",
        "Carrier" + item(&S::TXO),
        "Audio: " + wire(&S::TVL1) + "dB   " + wire(&S::TVL2) + "dB",
        "ESC: " + item(&S::TET),
        "G.703 ternary:" + item(&S::TTC),
        "Drop type:" + dniType,
    };
    MemoRX.Lines = {
        "Rx",
        "",
        number(&S::RFQ) + " MHz",
        "Mode  " + item(&S::RIT) + " :" + item(&S::RFM),
        fec(&S::RFT, &S::RRS, "decoding"),
        item(&S::RMD) + " " + item(&S::RCR),
        number(&S::RDR) + " kbps",
        item(&S::RSI) + " Spectrum ",
        "De-Scrambler" + item(&S::RDS),
        "Sweep width +/-" + number(&S::RSW) + " kHz",
        item(&S::RCK) + " clock",
        "Buffer: " + number(&S::RBS) + " bytes",
        "Audio: " + wire(&S::RVL1) + "dB   " + wire(&S::RVL2) + "dB",
        "ESC: " + item(&S::RET),
        "G.703 ternary:" + item(&S::RTC),
        "Insert type:" + insType,
        "Eb/No Alarm @ " + number(&S::EBA) + " dB",
    };
    // Test mode counts as normal when TST's raw value equals the first TestModes entry's wire
    // value. Otherwise the chosen test is named.
    const bool normal = wire(&S::TST) == T::TestModes[0].wire;
    MemoUn.Lines = {
        "Unit",
        "",
        item(&S::EFM),
        "PAXEL slave address " + number(&S::ESA),
        "Stats Interval:" + item(&S::SSI),
        "Tx:" + item(&S::TIP) + " Rx:" + item(&S::RIP) + " Impedance",
        "ODU Comms" + item(&S::ODU),
        normal ? std::string("Normal Operation") : "Test: " + item(&S::TST),
    };
    MemoPC.Lines = {
        "AUPC",
        "",
        "AUPC" + item(&S::AUP),
        "Target EbNo: " + number(&S::ConfAPPc) + " dB",
        "Max increase: " + item(&S::ConfAPPd),
        item(&S::ConfAPPa) + " on Pmax",
        item(&S::ConfAPPb),
        "w/Unlock",
    };
}

} // namespace kestro
