// The 710 screen's Utilities view: the unit clock, buffer centring, the
// configuration memories with their preview, and the Installed Options box.
#include "screens/common/modem_memory.h"
#include "screens/modem710/modem710.h"
#include "screens/modem710/modem710_tables.h"
#include "support/support6.h"

namespace kestro {

using T = M710Tables;
using S = TDetail710;

namespace {

std::string Number(const std::string& text, int width, int decimals)
{
    int errorPos = 0;
    const double v = TextToReal(text, errorPos);
    return errorPos == 0 ? RealToField(width, decimals, v) : " " + text;
}

// The memory answers' texts of the 710, for the shared memory steps.
const MemoryTexts Texts710 = {
    "Config present in memory location ", ". Confirm load.", "  Confir&m", "Warning! Location ",
    " contains data. Overwrite?", " Over&Write", "No config is stored in memory ", "Storing...", "Loading...",
    "Unit re-configured using memory location ", "Problem with memory load.",
    "Current config now stored in memory ", "Problem with memory store",
};

} // namespace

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

void TDetail710::UtilitiesEntry()
{
    Instruction.Caption.clear();
    ShowView(false, false, true, false);
    EnableViewButtons(true, true, false, true);
    BtnProceedLoad.Visible = BtnCancelLoad.Visible = false;
    ApplyUtilityEnables();
    Cycle.Enter();
}

void TDetail710::UtilitiesSteps()
{
    UnitClk.Refresh();
    if (Cycle.Pause()) return;
    RunCommandStep<TDetail710>(*this, T::UtilitySteps());
}

Go TDetail710::OnUtilLRS(const std::string& r)
{
    OnLRS(r);
    ApplyUtilityEnables();
    return Go::Default();
}


// ---- Memories --------------------------------------------------------------------------------------------------

std::string TDetail710::MemoryDigit() const
{
    const int n = MemConfigListBox.ItemIndex;
    const bool chosen = n >= 0 && n < static_cast<int>(T::MemoryLocations.size());
    return T::MemoryLocations[chosen ? static_cast<std::size_t>(n) : 0].wire;
}

void TDetail710::BtnLoadMemClick()
{
    ClearUtilityNotes();
    LoadChosen = true;
    MemoryRetries = 0;
    RequestMode("LOADSTMEM");
}

void TDetail710::BtnStoreMemClick()
{
    if (MemConfigListBox.ItemIndex >= 0 && AskFirst("CST=" + MemoryDigit(), BtnStoreMem, [this] { BtnStoreMemClick(); })) return;
    ClearUtilityNotes();
    LoadChosen = false;
    MemoryRetries = 0;
    RequestMode("LOADSTMEM");
}

void TDetail710::MemoryEntry()
{
    if (MemConfigListBox.ItemIndex < 0) {
        RequestMode("UTILITIES");
        Step = 9;
        return;
    }
    ClearUtilityNotes();
    SendCommand("DNI?" + MemoryDigit());
    Step = 12;
}

void TDetail710::MemorySteps()
{
    const std::string digit = MemoryDigit();
    const MemoryFlow flow{Texts710, digit, LoadChosen, DistantEnd};
    switch (Step) {
    case 12: {
        const std::string r = ReadReply("DNI");
        if (r == replies::CountedOut) return;
        if (IsAnswer(r)) FillDniPreview(Mid(r, 2, T::DniLength));
        Step = 1;
        return;
    }
    case 1: SendCommand("MGC?" + digit); return;
    case 2: {
        const std::string r = ReadReply("MGC");
        if (r == replies::CountedOut) return;
        const MemoryQuery q = flow.Query(r, MemoryRetries);
        Note(Label90, q.text, q.colour);
        if (q.kind == MemoryQuery::Present) {
            BtnProceedLoad.Caption = q.button;
            FillPreview(digit, Mid(r, 2, 120));
            LoadPreview.Visible = true;
            BtnProceedLoad.Visible = BtnCancelLoad.Visible = true;
            Step = 9;
        } else if (q.kind == MemoryQuery::EmptyLoad) {
            Step = 7;
        } else if (q.kind == MemoryQuery::EmptyStore) {
            Step = 21;
        } else if (q.kind == MemoryQuery::Retry) {
            ++MemoryRetries;
            Step = 0;
        } else {
            Step = 9;
            RequestMode("UTILITIES");
        }
        return;
    }
    case 20:
        Note(Label90, Texts710.loading, Colours::Blue);
        SendCommand("CLD=" + digit);
        MemoryCounter = 0;
        Step = 3;
        return;
    case 21:
        Note(Label90, Texts710.storing, Colours::Blue);
        SendCommand("CST=" + digit);
        Step = 6;
        return;
    case 3:
        // The unit takes a while to load a configuration: its answer is read
        // after a fixed wait.
        if (MemoryCounter <= (DistantEnd ? 75 : 50)) {
            ++MemoryCounter;
            if (link_.CaptureOn()) link_.WriteCapture(std::to_string(MemoryCounter), "[delay]");
        } else {
            Step = 4;
        }
        return;
    case 4: {
        const std::string r = ReadReply("CLD");
        if (r == replies::CountedOut) return;
        const MemoryResult m = flow.Loaded(r);
        Note(Label90, m.text, m.colour);
        if (IsAnswer(r)) DelayMs = 2500;
        Step = 9;
        RequestMode("UTILITIES");
        return;
    }
    case 6: {
        const std::string r = ReadReply("CST");
        if (r == replies::CountedOut) return;
        const MemoryResult m = flow.Stored(r);
        Note(Label90, m.text, m.colour);
        Step = 7;
        return;
    }
    case 7:
        MemoryCounter = 0;
        Step = 8;
        return;
    case 8:
        if (++MemoryCounter >= 12) {
            Step = 9;
            RequestMode("UTILITIES");
        }
        return;
    default: return;
    }
}

void TDetail710::BtnProceedLoadClick()
{
    if (LoadChosen && AskFirst("CLD=" + MemoryDigit(), BtnProceedLoad, [this] { BtnProceedLoadClick(); })) return;
    LoadPreview.Visible = DNIPreview.Visible = false;
    BtnProceedLoad.Visible = BtnCancelLoad.Visible = false;
    StartStep(LoadChosen ? 20 : 21);
}

void TDetail710::BtnCancelLoadClick()
{
    LoadPreview.Visible = DNIPreview.Visible = false;
    BtnProceedLoad.Visible = BtnCancelLoad.Visible = false;
    ClearUtilityNotes();
    RequestMode("UTILITIES");
}

void TDetail710::FillDniPreview(const std::string& text)
{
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

void TDetail710::FillPreview(const std::string& digit, const std::string& b)
{
    LoadPreview.Caption = "Memory location " + digit + " preview";
    // Each line reads the memory's configuration at its setting's place, and
    // shows a list's item as the Configuration view would.
    const auto item = [&b](ui::ComboBox S::*list) { return ItemShown(list, b); };
    const auto number = [&b](ui::Edit S::*edit) {
        const auto& row = T::RowOf(edit);
        return Number(HeldWire(row, b), row.fieldWidth, row.kind == ParamKind::Whole ? 0 : row.decimals);
    };
    const auto wire = [&b](auto S::*control) { return HeldWire(T::RowOf(control), b); };
    const auto fec = [&b](ui::ComboBox S::*type, ui::ComboBox S::*rs, const char* coding) {
        const int n = ItemFor(T::RowOf(type), b);
        if (n == SequentialReedSolomon) return "Seq + Reed-Sol:" + ItemShown(rs, b);
        std::string line = ItemShown(type, b) + " " + coding;
        if (n == ViterbiReedSolomon || n == TcmReedSolomon) line += ":" + ItemShown(rs, b);
        return line;
    };
    const std::string dniType = DniItemShown(&S::DTY, Held.dni);
    const std::string insType = DniItemShown(&S::ITY, Held.dni);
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
