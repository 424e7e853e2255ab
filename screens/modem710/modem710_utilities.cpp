// The 710 screen's Utilities view: the unit clock, buffer centring, the
// configuration memories with their preview, the 1:1 switchover, and the
// Installed Options box.
#include "screens/common/modem_memory.h"
#include "screens/modem710/modem710.h"
#include "screens/modem710/modem710_tables.h"
#include "support/support6.h"

namespace kestro {

using T = M710Tables;

namespace {

std::string ItemAt(const T::Items& items, char digit)
{
    const int i = digit - '0';
    return i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(i)] : std::string();
}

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
        {3, "DAY?", Go::To(5), Go::To(1), &S::ClockOnDAY, &S::ClockNoDAY},
        {5, "TIM?", Go::To(1), Go::To(1), &S::OnTIM, &S::ClockNoTIM},
        {15, "RED?", Go::To(1), Go::To(1), &S::OnUtilRED, &S::OnUtilRED},
        {25, "RCB=", Go::To(45), Go::To(45), &S::OnRCB, &S::OnRCB},
        {31, nullptr, Go::To(33), Go::To(33), &S::ClockOnSetDate, &S::ClockNoSetDate, &S::ClockMakeSetDate,
         &S::ClockBeforeSetDate},
        {33, nullptr, Go::To(51), Go::To(51), &S::ClockOnSetTime, &S::ClockNoSetTime, &S::ClockMakeSetTime,
         &S::ClockBeforeSetTime},
    };
    return rows;
}

void TDetail710::ClearUtilityNotes()
{
    for (auto* l : {&Label89, &Label80, &Label57, &Label64, &Label90}) l->Caption.clear();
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
    StepRequest = 0;
    Step = 1;
}

void TDetail710::UtilitiesSteps()
{
    UnitClk.Refresh();
    if (Step >= 45 && Step < 60) {
        ++Step;
        return;
    }
    if (Step == 60) {
        NextStep(1);
        return;
    }
    RunCommandStep<TDetail710>(*this, T::UtilitySteps());
}

Go TDetail710::OnUtilLRS(const std::string& r)
{
    OnLRS(r);
    ApplyUtilityEnables();
    return Go::Default();
}

Go TDetail710::OnTIM(const std::string& r)
{
    ClockOnTIM(r);
    return Go::To((Remote || DistantEnd) && OnLine ? 15 : 1);
}

Go TDetail710::OnUtilRED(const std::string& r)
{
    OnLine = r == "=1";
    ApplyUtilityEnables();
    return Go::Default();
}

Go TDetail710::OnRCB(const std::string& r)
{
    const BufferResult b = BufferCentreResult(r);
    Note(Label57, b.text, b.colour);
    return Go::Default();
}

void TDetail710::BtnSetModTimeClick()
{
    ClearUtilityNotes();
    UnitClk.StartSetting();
    RequestStep(31);
}

void TDetail710::DoCenterBuffClick()
{
    ClearUtilityNotes();
    Note(Label57, "Centering buffer...", Colours::Blue);
    RequestStep(25);
}

// ---- Switchover ------------------------------------------------------------------------------------------------

void TDetail710::BtnForceSwitchClick()
{
    RequestMode("SWITCHOVER");
}

void TDetail710::SwitchoverEntry()
{
    ClearUtilityNotes();
    SendCommand("FSW=");
}

void TDetail710::SwitchoverSteps()
{
    if (Step != 1) return;
    const std::string r = ReadReply("FSW");
    if (r == replies::CountedOut) return;
    const SwitchoverResult s = SwitchoverAnswer(r, DistantEnd);
    Note(Label64, s.text, s.colour);
    Step = 2;
    RequestMode("UTILITIES");
}

// ---- Memories --------------------------------------------------------------------------------------------------

std::string TDetail710::MemoryDigit() const
{
    return std::to_string(std::max(0, MemConfigListBox.ItemIndex));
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
        if (IsAnswer(r)) FillDniPreview(Mid(r, 2, 51));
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
    for (int c = 0; c < 24; ++c) {
        GridDNI.Cell(c, 0) = std::to_string(c + 1);
        const auto slot = [&text](long pos) {
            const char ch = At(text, pos);
            const int n = ch >= '1' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'V' ? ch - 'A' + 10 : 0;
            return n == 0 ? std::string("na") : std::to_string(n);
        };
        GridDNI.Cell(c, 1) = slot(1 + c);
        GridDNI.Cell(c, 2) = slot(26 + c);
    }
    Label4.Caption = " Drop type:  " + ItemAt(T::DniTypes, At(text, 25));
    Label41.Caption = "Insert type: " + ItemAt(T::DniTypes, At(text, 50));
    Label102.Caption = "Loop: " + ItemAt(T::OffOn, At(text, 51));
    DNIPreview.Visible = true;
}

void TDetail710::FillPreview(const std::string& digit, const std::string& b)
{
    LoadPreview.Caption = "Memory location " + digit + " preview";
    const auto fec = [](char type, char rs, const char* coding) {
        if (type == '4') return "Seq + Reed-Sol:" + ItemAt(T::ReedSolomon, rs);
        std::string line = ItemAt(T::FecTypes, type) + " " + coding;
        if (type == '2' || type == '6') line += ":" + ItemAt(T::ReedSolomon, rs);
        return line;
    };
    const std::string dniType = ItemAt(T::DniTypes, At(Held.dni, 25));
    const std::string insType = ItemAt(T::DniTypes, At(Held.dni, 50));
    const bool escKnown = At(b, 115) != 'x';
    MemoTX.Lines = {
        "Tx",
        "",
        Number(Mid(b, 1, 8), 8, 4) + " MHz",
        "Mode  " + ItemAt(T::Interfaces, At(b, 37)) + " :" + ItemAt(T::TxFraming, At(b, 39)),
        fec(At(b, 18), At(b, 19), "encoding"),
        ItemAt(T::Modulations, At(b, 21)) + " " + ItemAt(T::CodeRates, At(b, 20)),
        Number(Mid(b, 9, 9), 9, 3) + " kbps",
        ItemAt(T::Spectrum, At(b, 22)) + " Spectrum ",
        "Scrambler" + ItemAt(T::OffOn, At(b, 23)),
        "Power -" + Number(Mid(b, 24, 4), 4, 1) + " dBm",
        ItemAt(T::TxClocks, At(b, 35)) + " clock",
        "Carrier" + ItemAt(T::Carrier, At(b, 36)),
        "Audio: " + Mid(b, 105, 2) + "dB   " + Mid(b, 107, 2) + "dB",
        "ESC: " + (escKnown ? ItemAt(T::EscTypes, At(b, 115)) : T::EscTypes[0]),
        "G.703 ternary:" + ItemAt(T::Ternary, At(b, 38)),
        "Drop type:" + dniType,
    };
    MemoRX.Lines = {
        "Rx",
        "",
        Number(Mid(b, 41, 8), 8, 4) + " MHz",
        "Mode  " + ItemAt(T::Interfaces, At(b, 76)) + " :" + ItemAt(T::RxFraming, At(b, 78)),
        fec(At(b, 58), At(b, 59), "decoding"),
        ItemAt(T::Modulations, At(b, 61)) + " " + ItemAt(T::CodeRates, At(b, 60)),
        Number(Mid(b, 49, 9), 9, 3) + " kbps",
        ItemAt(T::Spectrum, At(b, 62)) + " Spectrum ",
        "De-Scrambler" + ItemAt(T::OffOn, At(b, 63)),
        "Sweep width +/-" + Number(Mid(b, 64, 2), 0, 0) + " kHz",
        ItemAt(T::RxClocks, At(b, 66)) + " clock",
        "Buffer: " + Number(Mid(b, 71, 5), 0, 0) + " bytes",
        "Audio: " + Mid(b, 109, 2) + "dB   " + Mid(b, 111, 2) + "dB",
        "ESC: " + (escKnown ? ItemAt(T::EscTypes, At(b, 116)) : T::EscTypes[0]),
        "G.703 ternary:" + ItemAt(T::Ternary, At(b, 77)),
        "Insert type:" + insType,
        "Eb/No Alarm @ " + Number(Mid(b, 67, 4), 4, 1) + " dB",
    };
    const char efm = At(b, 80);
    MemoUn.Lines = {
        "Unit",
        "",
        efm == '2' ? std::string("PAXEL slave") : ItemAt(T::PaxelModes, efm),
        "PAXEL slave address " + Number(Mid(b, 81, 4), 0, 0),
        "Stats Interval:" + ItemAt(T::StatsIntervals, At(b, 93)),
        "Tx:" + T::Impedances[At(b, 40) == '5' ? 0 : 1] + " Rx:" + T::Impedances[At(b, 79) == '5' ? 0 : 1] +
            " Impedance",
        "ODU Comms" + ItemAt(T::OduStates, At(b, 96)),
        At(b, 85) == '0' ? std::string("Normal Operation") : "Test: " + ItemAt(T::TestModes, At(b, 85)),
    };
    MemoPC.Lines = {
        "AUPC",
        "",
        "AUPC" + ItemAt(T::Disabled, At(b, 28)),
        "Target EbNo: " + Number(Mid(b, 31, 3), 3, 1) + " dB",
        "Max increase: " + ItemAt(T::PowerIncrease, At(b, 34)),
        ItemAt(T::MaxAction, At(b, 29)) + " on Pmax",
        ItemAt(T::UnlockAction, At(b, 30)),
        "w/Unlock",
    };
}

} // namespace kestro
