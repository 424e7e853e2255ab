// The 410 and 5120 screen: what differs from the 450 screen.
#include "screens/modem450/modem410.h"

#include "screens/modem450/modem450_internal.h"
#include "support/support6.h"
#include "trends/modem_readings.h"

namespace kestro {

namespace {
using S = TDetail450T;

const ListItem Framing410[2] = {{" Unframed - PAXEL off", "0"}, {" Framed - PAXEL on", "1"}};
const ListItem Impedance410[2] = {{" 50 ohms", "5"}, {" 75 ohms", "7"}};
const ListItem FecTypes410[4] = {{" Viterbi", "1"}, {" Sequential", "2"}, {" Viterbi + R-S", "3"},
                                 {" Sequential + R-S", "4"}};
constexpr const char* FreqError = "ERROR: Bad frequency value. Please correct it";
constexpr const char* RateError = "ERROR: Bad data rate value. Please correct it";

void White(ui::Panel& field, const std::string& text)
{
    field.Caption = text;
    field.Color = Colours::White;
}
} // namespace

// ---- Tables ---------------------------------------------------------------------------------------------

std::span<const ParamRow<S>> Modem450Tables::Rows410()
{
    using K = ParamKind;
    static const ParamRow<S> rows[] = {
        {.mnemonic = "TFQ", .kind = K::Number, .edit = &S::TxFreq, .decimals = 4, .fieldWidth = 8, .commandWidth = 8,
         .error = FreqError, .prompt = "Enter a TX frequency, between {min} and {max} MHz, resolution 100Hz.",
         .confirm = "Tx frequency to", .unit = " MHz", .reread = S::CfgMGC, .limits = &S::FreqLimits},
        {.mnemonic = "TDR", .kind = K::Number, .edit = &S::TxDataRate, .decimals = 3, .fieldWidth = 8,
         .commandWidth = 7, .error = RateError, .confirm = "Tx data rate to", .unit = " kbps", .reread = S::CfgMGC,
         .limits = &S::TxRateLimits, .entry = &S::DataRateEntry},
        {.mnemonic = "TCR", .kind = K::List, .list = &S::TxFECrate, .items = items450::FecRate,
         .confirm = "Tx FEC rate to", .reread = S::CfgMGC},
        {.mnemonic = "TMD", .kind = K::List, .list = &S::TxMod, .items = items450::Modulation,
         .confirm = "Tx modulation type to", .reread = S::CfgMGC},
        {.mnemonic = "TSI", .kind = K::List, .list = &S::TxSpectrum, .items = items450::Spectrum,
         .confirm = "Tx spectrum to", .reread = S::CfgMGC},
        {.mnemonic = "TSC", .kind = K::List, .list = &S::TxScrambler, .items = items450::OffOn,
         .confirm = "Tx scrambler to", .reread = S::CfgMGC},
        {.mnemonic = "TPL", .kind = K::Number, .edit = &S::TxPowLev, .min = -20, .max = 0, .decimals = 1,
         .fieldWidth = 4, .commandWidth = 4, .error = "ERROR: Bad power level rate value. Please correct it",
         .prompt = "Enter TX power level, between 0 and -20 dBm, resolution .1 dB.", .confirm = "Tx power level to",
         .unit = " dBm", .reread = S::CfgMGC, .entry = &S::PowerEntry},
        {.mnemonic = "TCK", .kind = K::List, .list = &S::TxClkSrc, .items = items450::ClockSource,
         .confirm = "Tx clock source to", .reread = S::CfgMGC},
        {.mnemonic = "TXO", .kind = K::List, .list = &S::TxCarrier, .items = items450::OffOn,
         .confirm = "Tx carrier setting to", .reread = S::CfgMGC},
        {.mnemonic = "RFQ", .kind = K::Number, .edit = &S::RxFreq, .decimals = 4, .fieldWidth = 8, .commandWidth = 8,
         .error = FreqError, .prompt = "Enter a RX frequency, between {min} and {max} MHz, resolution 100Hz.",
         .confirm = "Rx frequency to", .unit = " MHz", .reread = S::CfgMGC, .limits = &S::FreqLimits},
        {.mnemonic = "RDR", .kind = K::Number, .edit = &S::RxDataRate, .decimals = 3, .fieldWidth = 8,
         .commandWidth = 7, .error = RateError, .confirm = "Rx data rate to", .unit = " kbps", .reread = S::CfgMGC,
         .limits = &S::RxRateLimits, .entry = &S::DataRateEntry},
        {.mnemonic = "RCR", .kind = K::List, .list = &S::RxFECrate, .items = items450::FecRate,
         .confirm = "Rx FEC rate to", .reread = S::CfgMGC},
        {.mnemonic = "RMD", .kind = K::List, .list = &S::RxMod, .items = items450::Modulation,
         .confirm = "Rx modulation type to", .reread = S::CfgMGC},
        {.mnemonic = "RSI", .kind = K::List, .list = &S::RxSpectrum, .items = items450::Spectrum,
         .confirm = "Rx spectrum to", .reread = S::CfgMGC},
        {.mnemonic = "RDS", .kind = K::List, .list = &S::RxDescrambler, .items = items450::OffOn,
         .confirm = "Rx De-scrambler to", .reread = S::CfgMGC},
        {.mnemonic = "RSW", .kind = K::Number, .edit = &S::RxSweep, .min = 1, .max = 30, .fieldWidth = 2,
         .commandWidth = 2, .error = "ERROR: Bad sweep width. Please correct it",
         .prompt = "Enter an RX demodulator acquisition sweep range, integer between 1 and 30.",
         .confirm = "Rx sweep width to", .unit = " kHz", .reread = S::CfgMGC},
        {.mnemonic = "RCK", .kind = K::List, .list = &S::RxClkMode, .items = items450::ClockMode,
         .confirm = "Rx clock mode to", .reread = S::CfgMGC},
        {.mnemonic = "EBA", .kind = K::Number, .edit = &S::EbNoAlarmPt, .min = 2, .max = 16, .decimals = 1,
         .fieldWidth = 4, .commandWidth = 4, .error = "ERROR: Bad alarm point value. Please correct it",
         .prompt = "Enter an Eb/No alarm point, up to 4 digits, between 2 and 16 dB, resolution .1 dB.",
         .confirm = "Eb/No alarm point to", .unit = " dB", .reread = S::CfgMGC},
        {.mnemonic = "RBS", .kind = K::List, .list = &S::RxBuffer, .items = items450::Buffer,
         .confirm = "Rx buffer mode to", .reread = S::CfgMGC, .enabled = &S::BufferSelectable},
        {.mnemonic = "ITF", .kind = K::List, .list = &S::InterfaceType,
         .items = std::span<const ListItem>(items450::Interface, 3), .confirm = "Unit Interface type to",
         .reread = S::CfgMGC},
        {.mnemonic = "FRM", .kind = K::List, .list = &S::FramingMode, .items = Framing410, .confirm = "Framing to",
         .reread = S::CfgMGC, .enabled = &S::UnframedShown},
        {.mnemonic = "TST", .kind = K::List, .list = &S::TestMode, .items = items450::TestModes,
         .confirm = "Unit Test Mode to", .reread = S::CfgMGC},
        {.mnemonic = "IMP", .kind = K::List, .list = &S::IFimpedance, .items = Impedance410,
         .confirm = "Unit Impedance to", .reread = S::CfgMGC},
        {.mnemonic = "ODU", .kind = K::List, .list = &S::ODUcomms, .items = items450::DisabledEnabled,
         .confirm = "ODU communications state to", .reread = S::CfgMGC},
        {.mnemonic = "CID", .kind = K::Text, .edit = &S::CircuitID,
         .prompt = "Enter Circuit ID, up to 24 chars, including )(*+-., 0 to 9, A to Z (ALL CAPITALS)",
         .confirm = "Circuit ID to ", .reread = S::CfgCID, .entry = &S::CircuitIdEntryOf},
    };
    return rows;
}

std::span<const FieldPlace> Layout410()
{
    static const FieldPlace layout[] = {
        {"TFQ", 1, 8},  {"TDR", 9, 7},  {"TCR", 16, 1}, {"TMD", 17, 1}, {"TSI", 18, 1}, {"TSC", 19, 1},
        {"TPL", 20, 4}, {"TCK", 24, 1}, {"TXO", 25, 1}, {"RFQ", 26, 8}, {"RDR", 34, 7}, {"RCR", 41, 1},
        {"RMD", 42, 1}, {"RSI", 43, 1}, {"RDS", 44, 1}, {"RSW", 45, 2}, {"RCK", 47, 1}, {"EBA", 48, 4},
        {"RBS", 52, 1}, {"ITF", 53, 1}, {"FRM", 54, 1}, {"TST", 55, 1}, {"IMP", 56, 1}, {"MSK", 57, 5},
        {"ODU", 62, 1}, {"ESA", 63, 4},
    };
    return layout;
}

std::span<const CommandStep<S>> Modem450Tables::FirstRead410()
{
    static const CommandStep<S> rows[] = {
        {1, "LRS?", Go::To(3), Go::To(3), &S::OnLRS, &S::NoLRS},
        {3, "CID?", Go::To(5), Go::To(5), &S::OnCID, &S::OnCID},
        // The screen learns the model itself.
        {5, "EID?", Go::To(7), Go::To(7), &S::OnEID, &S::NoEID},
        {7, "SWR?", Go::To(9), Go::To(9), &S::OnSWR, &S::OnSWR},
        {9, "SNO?", Go::Stay(), Go::Stay(), &S::OnSNO, &S::OnSNO},
    };
    return rows;
}

std::span<const CommandStep<S>> Modem450Tables::Loop410()
{
    static const CommandStep<S> rows[] = {
        {1, "LRS?", Go::To(3), Go::To(3), &S::OnLRS, &S::NoLRS},
        {3, "NUE?", Go::To(5), Go::To(5), &S::OnNUE, &S::NoNUE},
        {5, "FLT?", Go::To(7), Go::To(7), &S::OnFLT, &S::NoFLT},
        {7, "EBN?", Go::To(9), Go::To(5), &S::OnEBN, &S::NoEBN},
        {9, "RFO?", Go::To(11), Go::To(11), &S::OnRFO, &S::NoRFO},
        {11, "BER?", Go::To(13), Go::To(13), &S::OnBER, &S::NoBER},
        {13, "BFS?", Go::To(15), Go::To(15), &S::OnBFS, &S::NoBFS},
        {15, "RED?", Go::To(17), Go::To(1), &S::OnRED, &S::NoRED},
        {17, "TXO?", Go::To(1), Go::To(5), &S::OnTXO, &S::NoTXO},
    };
    return rows;
}

std::span<const CommandStep<S>> Modem450Tables::Utilities410()
{
    static const CommandStep<S> rows[] = {
        {3, "DAY?", Go::To(5), Go::To(3), &S::OnUtilDAY, &S::NoUtilDAY},
        {5, "TIM?", Go::To(3), Go::To(3), &S::OnUtilTIM, &S::NoUtilTIM},
        {7, "RED?", Go::To(3), Go::To(3), &S::OnUtilRED, &S::OnUtilRED},
        {S::UtilCentre, "RCB=", Go::To(S::UtilPause), Go::To(S::UtilPause), &S::OnRCB, &S::NoRCB, nullptr,
         &S::BeforeCentre},
        {S::UtilSetDate, nullptr, Go::To(S::UtilSetTime), Go::To(S::UtilSetTime), &S::ClockOnSetDate,
         &S::ClockNoSetDate, &S::ClockMakeSetDate, &S::BeforeSetDate},
        {S::UtilSetTime, nullptr, Go::To(S::UtilPause), Go::To(S::UtilPause), &S::ClockOnSetTime,
         &S::ClockNoSetTime, &S::ClockMakeSetTime, &S::ClockBeforeSetTime},
    };
    return rows;
}

std::span<const CommandStep<S>> Modem450Tables::Config410()
{
    static const CommandStep<S> rows[] = {
        {S::CfgCID, "CID?", Go::To(S::CfgMGC), Go::To(S::CfgMGC), &S::OnCfgCID, &S::OnCfgCID},
        {S::CfgMGC, "MGC?", Go::To(S::CfgAccepted), Go::To(S::CfgIdle), &S::OnMGC, &S::NoMGC},
    };
    return rows;
}

std::span<const CommandStep<S>> Modem450Tables::Log410()
{
    static const CommandStep<S> rows[] = {
        {1, "NUE?", Go::To(3), Go::To(3), &S::OnLogNUE, &S::NoLogNUE},
        {S::LogEvents, "RNE?", Go::To(S::LogEvents), Go::To(S::LogSave), &S::OnRNE},
        {S::LogClear, nullptr, Go::To(35), Go::To(35), &S::OnClear, &S::NoClear, &S::MakeClear},
    };
    return rows;
}

// ---- The screen --------------------------------------------------------------------------------------------

TDetailModem::TDetailModem(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                           UnitSite site)
    : TDetail450T(link, dialogs, role, address, std::move(site))
{
    // The form's "Send To Unit" box, made the button it reads as.
    BtnSendToUnit.Name = "Edit1";
    BtnSendToUnit.Caption = "   Send To U&nit";
    engine_.timeoutNotice = "Communications were timed out, check system";
    engine_.captureSteps = false;
    engine_.minimumReplySeconds.clear();
    edit_.pauseTicks = 14;
    edit_.askAtOnce = true;
    // Yes locks the panel until the answer: one change at a time.
    edit_.lockOnYes = true;
    LoopRestartStep = 5;
    UtilFirstStep = 3;
    AfterLogStep = 35;
    // The 410's own rows, then what the 450 screen adds around them.
    WireConfiguration();
    // The 410 and 5120 have no uplink power control, statistics interval,
    // local/remote choice, LNB supply or IP address: those controls are absent
    // and never send what these units do not know.
    for (ui::Control* c : std::initializer_list<ui::Control*>{&ConfAUP, &ConfAPPa, &ConfAPPb, &ConfAPPc, &ConfAPPd,
                                                              &ssi, &ConfLRS, &BoxLNB, &IPaddress}) {
        c->OnChange = c->OnExit = nullptr;
        c->Visible = c->Enabled = false;
    }
    for (bool tx : {true, false}) {
        ui::ComboBox& mod = tx ? TxMod : RxMod;
        mod.OnEnter = [this, &mod] {
            EnterList(mod, true);
            Instruction.Caption = Distant ? "Choose from the selection provided. May affect FEC code rate and/or data rate"
                                          : "Choose from the selection provided. Change will cause re-read of configuration";
        };
    }
    for (auto* m : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo})
        m->OnEnter = [this] { Instruction.Caption = "Check boxes of desired alarms to be masked."; };
    CaptionLogControls("&Read Modem Events", "Now read the modem and store the event information to file");
    Caption = "Detail of a QRV 410 Modem";
    BtnConfig.Caption = "Con&fig of Modem";
    BtnViewLog.Caption = "&Log";
    LogBox.Caption = "Stored Events";
    Cap("LblNrLogEvents").Caption = "Number of unread stored events";
    Cap("LblTXfault").Caption = "TX";
    Cap("LblRXfault").Caption = "RX";
    Cap("LblTXO").Caption = "TX carrier";
    Cap("LblFraming").Caption = "Framing";
    // The longer view captions leave the capture state two lines in the button row.
    Label18.WordWrap = true;
}

std::vector<ui::Place> TDetailModem::Layout() const
{
    auto p = TDetail450T::Layout();
    for (auto& place : p)
        if (place.control == "BtnSendToUnit") {
            place.control = "Edit1";
            place.col = 1;
        }
    return p;
}

std::string& TDetailModem::EventFileName()
{
    static std::string name;
    return name;
}

const ParamTable<S>& TDetailModem::Params() const
{
    static const std::vector<ParamRow<S>> rows = Placed(Modem450Tables::Rows410(), Layout410());
    static const ParamTable<S> table{rows};
    return table;
}

std::span<const FieldPlace> TDetailModem::ConfigLayout() const { return Layout410(); }

std::span<const CommandStep<S>> TDetailModem::FirstRead() const { return Modem450Tables::FirstRead410(); }
std::span<const CommandStep<S>> TDetailModem::StatusLoop() const { return Modem450Tables::Loop410(); }
std::span<const CommandStep<S>> TDetailModem::UtilityRows() const { return Modem450Tables::Utilities410(); }

void TDetailModem::OpenScreen()
{
    TDetail450T::OpenScreen();
    Variant = ModemVariant{};
    // No options, no receive-only handling, no uplink power control, no CIM; the
    // model comes from the screen's own "EID?".
    ModelCode = 410;
    SetCurrentModemModel(ModelCode);
    fltRefusals_ = 0;
    Caption = "Detail of a QRV410 Modem";
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &BtnSwopAUPCunit, &AUPCbox, &NrLogStats, &Cap("LblNrLogStats"), &AGC, &Cap("LblAGC"), &Temperature,
             &Cap("LblTemperature"), &ConfLRS, &Cap("CfgConfLRS"), &ssi, &Cap("Cfgssi"), &BoxRXO, &BoxCIM,
             &AUPCdisplaybox, &MemoPC, &BtnReadEvLog, &BtnReadStatsLog, &NLogStats, &BtnChooseFilename})
        c->Visible = false;
    for (ui::Control* c : std::initializer_list<ui::Control*>{&ModelNo, &Cap("LblModelNo"), &IFband,
                                                              &Cap("LblIFband"), &RXoption, &Cap("LblRXoption")})
        c->Visible = true;
}

void TDetailModem::ModeChanged(const std::string& mode)
{
    TDetail450T::ModeChanged(mode);
    BtnConfig.Caption = Contains(mode, "CONFIG") ? " Re-Read Modem Con&fig " : "  Con&figure Modem";
}

// ---- Status -----------------------------------------------------------------------------------------------

Go TDetailModem::OnEID(const std::string& r)
{
    ModelCode = TextToInteger(Range(r, 2, 5));
    SetCurrentModemModel(ModelCode);
    modelName_ = ModelCode == 5120 ? "DUV-5120" : ModelCode == 410 ? "QRV-410" : Range(r, 2, 5);
    White(ModelNo, modelName_);
    // Neither model runs offset QPSK.
    for (auto* l : {&TxMod, &RxMod})
        if (l->Items.size() > 2) {
            l->Items.resize(2);
            if (l->ItemIndex >= 2) l->ItemIndex = -1;
        }
    const bool band70 = At(r, 6) == '1';
    White(IFband, band70 ? "70 MHz" : "140 MHz");
    FreqLow = band70 ? 52 : 104;
    FreqHigh = band70 ? 88 : 176;
    White(RXoption, "RX / TX");
    Caption = "Detail of " + Role() + ", link: " + Site().linkId + "       " + modelName_;
    return Go::Default();
}

Go TDetailModem::NoEID(const std::string& r)
{
    for (auto* f : {&ModelNo, &IFband, &RXoption}) White(*f, Range(r, 2, 22));
    return Go::Default();
}

Go TDetailModem::OnSWR(const std::string& r)
{
    White(SwareRev, IsAnswer(r) ? Range(r, 2, 5) : Range(r, 2, 9));
    int errorPos = 0;
    const double v = TextToReal(Range(r, 2, 5), errorPos);
    SoftwareRevision = errorPos == 0 ? v : 0;
    return Go::Default();
}

Go TDetailModem::OnFLT(const std::string& r)
{
    fltRefusals_ = 0;
    // Unit, Tx, Rx, configuration changed.
    ShowFaults(Range(r, 2, 5), 4);
    return Go::Default();
}

Go TDetailModem::NoFLT(const std::string& r)
{
    TDetail450T::NoFLT(r);
    // Asked again, but not for ever: after three refusals the loop goes on.
    if (++fltRefusals_ < 3) return Go::To(5);
    fltRefusals_ = 0;
    return Go::To(7);
}

Go TDetailModem::OnEBN(const std::string& r)
{
    White(EbNo, DecodeEbNo(ModemFamily::M410, r).text);
    return Go::Default();
}

Go TDetailModem::NoEBN(const std::string& r)
{
    White(EbNo, Range(r, 2, 22));
    return Go::Default();
}

Go TDetailModem::OnBFS(const std::string& r)
{
    White(BufferFill, DecodeBufferFill(ModemFamily::M410, r).text);
    return Go::Default();
}

Go TDetailModem::OnRED(const std::string& r)
{
    const Decoded d = DecodeOnline(ModemFamily::M410, r);
    OnLine = d.status == SampleStatus::Ok && d.value == 1.0;
    White(Redundancy, d.text);
    RedAfter();
    return Go::Default();
}

Go TDetailModem::NoRED(const std::string& r)
{
    White(Redundancy, Range(r, 2, 22));
    OnLine = false;
    RedAfter();
    return Go::Default();
}

Go TDetailModem::OnTXO(const std::string& r)
{
    // The 410 has no carrier under RTI control.
    const Decoded d = DecodeCarrier(ModemFamily::M410, r);
    TXO.Caption = d.text;
    TXO.Color = d.colour;
    return Go::Default();
}

Go TDetailModem::NoTXO(const std::string& r)
{
    White(TXO, Range(r, 2, 24));
    return Go::Default();
}

// ---- Configuration ----------------------------------------------------------------------------------------

void TDetailModem::BuildFecLists()
{
    // The 410 has no FEC type setting: the lists stay empty of a choice and disabled.
    Fec.clear();
    for (auto* l : {&TxFECtype, &RxFECtype}) {
        l->Items = Texts(FecTypes410);
        l->ItemIndex = -1;
        l->Enabled = false;
    }
}

void TDetailModem::ApplyRevision()
{
    TxCarrier.Items = Texts(items450::OffOn);
}

std::string TDetailModem::CircuitIdField(const std::string& typed) const
{
    // The text as typed (no capitals), but never a frame or control character.
    std::string text;
    for (const char ch : typed) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7E || c == '<' || c == '>') continue;
        text += ch;
    }
    text.resize(24, ' ');
    return text;
}

void TDetailModem::ConfigEntry()
{
    ClearConfiguration();
    Instruction.Caption = "Reading configuration data...";
    ShowView(false, true, false, false);
    EnableViewButtons(true, true, true, true);
    ConfigRead = false;
    ApplyLock(false);
    PAXELslaveAdd.Visible = Cap("LblPAXEL").Visible = !Distant;
    if (!Distant && !Remote) {
        ApplyLock(true);
        Instruction.Caption.clear();
    }
    Step = CfgCID;
}

void TDetailModem::ConfigSteps()
{
    if (RunEditExchange()) return;
    if (RunCommandStep<S>(*this, Modem450Tables::Config410())) return;
    if (Step == CfgAccepted) {
        StateName = "SETCONFIG";
        ApplyLock(false);
        Instruction.Caption = "Click on a box to change the information";
        Step = CfgShow;
    } else if (Step == CfgShow) {
        ShowInstructionMessages();
        Step = CfgIdle;
    }
}

Go TDetailModem::OnMGC(const std::string& r)
{
    Held.text = Range(r, 2, 80);
    RateNote.clear();
    FillConfiguration(Held.text);
    ConfigRead = true;
    return Go::Default();
}

Go TDetailModem::NoMGC(const std::string& r)
{
    // Only an answer is a configuration: a refusal is never filled into the controls.
    ConfigRead = false;
    Instruction.Caption = At(r, 1) == 'T' ? "No comms with modem. Config data not avail." : "problem reading MGC...";
    ApplyLock(true);
    return Go::Default();
}

void TDetailModem::EditAccepted()
{
    MarkConfigChanged();
    HoldAccepted(PendingCommand);
    PaintHeld(false);
    // What the unit decides itself is read back: framing on gives it a PAXEL
    // slave address of its own, a modulation change may move its data rate (the
    // prompt says the configuration is read again), and a value its field
    // cannot hold whole (a 5120's rate to 1 bps) is kept as the unit rounds it.
    int sentError = 0, heldError = 0;
    const bool rounded = TextToReal(Mid(PendingCommand, 5, static_cast<long>(PendingCommand.size())), sentError)
                         != TextToReal(HeldField(LastMnemonic), heldError);
    Step = LastMnemonic == "FRM" || LastMnemonic == "TMD" || LastMnemonic == "RMD" || rounded ? CfgMGC : CfgAccepted;
}

void TDetailModem::ApplyLock(bool lockRequest)
{
    const bool redundant = Contains(Caption, "edundant") || Contains(Role(), "edundant");
    // A local unit in local mode, or one whose configuration could not be read, is not edited either.
    LockRequest = lockRequest;
    const bool locked = lockRequest || !ConfigRead || (!Distant && !Remote) || (Site().pair && !OnLine) || redundant;
    Locked = locked;
    CircuitID.ReadOnly = locked;
    CircuitID.FontColor = locked ? Colours::Gray : Colours::Black;
    const Colour text = locked ? Colours::Gray : Colours::Black;
    for (auto* e : {&TxFreq, &TxDataRate, &TxPowLev, &RxFreq, &RxDataRate, &RxSweep, &EbNoAlarmPt}) {
        e->ReadOnly = locked;
        e->FontColor = e->Color == Colours::Red ? Colours::White : text; // a failed entry stays marked
    }
    Params().Enable(*this, locked);
    TestMode.Enabled = !locked;
    for (auto* m : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo}) m->Enabled = !locked;
    for (auto* l : {&TxFECtype, &RxFECtype}) {
        l->Enabled = false;
        l->ItemIndex = -1;
    }
    Cap("CfgTxFECtype").FontColor = Cap("CfgRxFECtype").FontColor = Colours::Gray;
    FramingMode.Enabled = !Distant && !locked && FramingMode.Text() == " Unframed - PAXEL off";
    Cap("LblFraming").FontColor = FramingMode.Enabled ? Colours::Gray : Colours::Black;
    if (!locked) ApplyRateLimits();
}

void TDetailModem::ApplyRateLimits() { RateRules(true); }

void TDetailModem::RateRules(bool trim)
{
    struct Side {
        ui::ComboBox& rate;
        ui::ComboBox& mod;
        ui::Edit& dataRate;
        RateLimits& limits;
        ui::Label& rateCaption;
        const char* name;
    };
    Side sides[] = {{TxFECrate, TxMod, TxDataRate, TxLimits, Cap("CfgTxFECrate"), "Tx"},
                    {RxFECrate, RxMod, RxDataRate, RxLimits, Cap("CfgRxFECrate"), "Rx"}};
    const bool is410 = ModelCode != 5120;
    std::string notes;
    for (auto& s : sides) {
        const bool bpsk = s.mod.ItemIndex == 0;
        if (bpsk) {
            Instruction.Caption = "With BPSK modulation, FEC is limited to rate 1/2";
            s.rate.ItemIndex = 0;
        }
        s.rate.Enabled = !bpsk && !Locked;
        s.rateCaption.FontColor = bpsk ? Colours::Gray : Colours::Black;
        static const double minimum[3] = {4.8, 7.2, 8.4};
        const int r = s.rate.ItemIndex < 0 || s.rate.ItemIndex > 2 ? 0 : s.rate.ItemIndex;
        s.limits.min = bpsk ? 2.4 : minimum[r];
        s.limits.max = bpsk ? (is410 ? 256 : 1024) : (is410 ? 512 : 2048);
        int errorPos = 0;
        const double v = TextToReal(s.dataRate.Text, errorPos);
        if (!trim || errorPos != 0 || s.mod.ItemIndex < 0 || s.dataRate.Color == Colours::Red) continue;
        std::string trimmed;
        if (bpsk && is410 && v > 256) trimmed = " 256.000";
        else if (!bpsk && v < 4.8) trimmed = " 4.800";
        if (!trimmed.empty()) {
            s.dataRate.Text = trimmed;
            notes += std::string(notes.empty() ? "" : "; ") + s.name + " data rate shown as" + trimmed
                     + " kbps, the limit of the chosen modulation (not sent)";
        }
    }
    RxBuffer.Enabled = !Locked && RxClkMode.Text() == " Buffer enabled";
    Cap("CfgRxBuffer").FontColor = RxBuffer.Enabled ? Colours::Black : Colours::Gray;
    if (notes.empty()) return;
    RateNote = notes;
    SetMessageLine(notes, Colours::Yellow);
}

void TDetailModem::EnterDataRate(bool tx)
{
    // The limits of the chosen modulation and rate; what is in the box stays.
    RateRules(false);
    const RateLimits& lim = tx ? TxLimits : RxLimits;
    const bool bpsk = (tx ? TxMod : RxMod).ItemIndex == 0;
    const std::string range =
        bpsk ? "2.4 and " + WholeText(lim.max) + " kbps" : LimitText(lim.min) + " and " + WholeText(lim.max) + " kbps";
    EnterEdit(tx ? TxDataRate : RxDataRate, std::string(tx ? "Enter a TX" : "Enter a RX") + " data rate, between "
                                                + range + ", resolution 1 bps, up to "
                                                + (ModelCode == 5120 ? "8 characters." : "7 characters."));
}

void TDetailModem::ShowInstructionMessages()
{
    if (!ConfigBox.Visible) return;
    if (!RateNote.empty()) SetMessageLine(RateNote, Colours::Yellow);
    if (TestMode.Text() == " IF loopback")
        SetMessageLine("IF loopback - no changes of config permitted", Colours::Yellow);
    if (Distant) SetMessageLine("Click the <SEND TO MODEM> button to send re-configuration info", Colours::Yellow);
    else if (!Remote) SetMessageLine("Modem is in LOCAL mode, no change of config permitted", Colours::Yellow);
}

// ---- Logs -------------------------------------------------------------------------------------------------

void TDetailModem::LogEntry()
{
    ShowView(false, false, false, true);
    EnableViewButtons(true, true, true, true);
    Instruction.Caption.clear();
    MemoLog.Lines.clear();
    MemoLog.Visible = false;
    BoxNewDataFile.Visible = BoxExistDataFile.Visible = LoadDataBox.Visible = false;
    BtnChooseFilename.Visible = false;
    Note(NlogLines, "Reading number of modem log events...", Colours::Blue);
    Label19.Caption.clear();
    Label3.Caption.clear();
    StatsKind = false;
    Step = 1;
}

void TDetailModem::LogSteps()
{
    if (RunCommandStep<S>(*this, Modem450Tables::Log410())) return;
    if (Step == LogSave) SaveDownload();
    else if (Step == 35) DownloadFinished();
}

Go TDetailModem::OnLogNUE(const std::string& r)
{
    EventsToRead = TextToInteger(Range(r, 2, 3));
    NlogLines.Caption = "Number of unread stored events: " + Range(r, 2, 3);
    BtnChooseFilename.Visible = true;
    Label19.Caption = "Choose a data file name so that modem event data will not be lost once read from the modem";
    return Go::Default();
}

Go TDetailModem::NoLogNUE(const std::string& r)
{
    NlogLines.Caption = Range(r, 2, 22);
    return Go::Default();
}

void TDetailModem::LogCompleted() { Note(Label3, "Reading log completed", Colours::Blue); }

Go TDetailModem::OnClear(const std::string&)
{
    LogCompleted();
    return Go::Default();
}

Go TDetailModem::NoClear(const std::string& r)
{
    Note(Label3, "Clearing log:" + Range(r, 2, 22), Colours::Red);
    return Go::Default();
}

void TDetailModem::DownloadFinished()
{
    if (!Contains(Label3.Caption, "Log not cleared")) {
        Label19.Caption = "Event data stored in " + EventFileName();
        BtnChooseFilename.Visible = false;
        NlogLines.Caption.clear();
    }
    // Whatever happened, the operator can go on.
    EnableViewButtons(true, true, true, true);
    Step = 3;
}

// ---- Utilities and memories ------------------------------------------------------------------------------

void TDetailModem::UtilityEnableRule()
{
    const bool allowed = Remote || Distant;
    DoCenterBuff.Enabled = BtnStoreMem.Enabled = BtnSetModTime.Enabled = BtnLoadMem.Enabled = allowed;
    Label60.Visible = !allowed;
    Label58.Visible = !allowed;
    Label58.Caption = "Re-centering of the buffer is not allowed at this time";
    BtnForceSwitch.Enabled = OnLine;
    Label63.Caption = OnLine ? "Click on the button below to force the slave modem of a 1:1 pair or 1:N system to switchover"
                             : "To control switchover, the modem must be the On-Line unit in a 1:1 pair";
}

const TDetail450T::MemoryTexts& TDetailModem::Memory() const
{
    static const MemoryTexts texts{"Confir&m",
                                   "Over&Write",
                                   "No config is stored in memory ",
                                   "Modem re-configured using memory location ",
                                   "Problem! Is the Modem in Remote mode?",
                                   "Current modem config now stored in memory ",
                                   "Problem! Is Modem in Remote mode?",
                                   ".",
                                   11};
    return texts;
}

const TDetail450T::PreviewTexts& TDetailModem::Preview() const
{
    static const PreviewTexts texts{" dB", "Sweep width ", "TX", "RX", "Unit"};
    return texts;
}

} // namespace kestro
