// The 410 and 5120 screen: what differs from the 450 screen.
#include "screens/modem450/modem410.h"

#include <algorithm>
#include <utility>

#include "protocol/modem_models.h"
#include "screens/modem450/modem450_internal.h"
#include "support/support6.h"
#include "trends/modem_readings.h"

namespace kestro {

namespace {
using S = TDetail450T;

// The text " Unframed - PAXEL off" is compared literally by ApplyLock to decide whether framing
// can still be changed.
const ListItem Framing410[2] = {{" Unframed - PAXEL off", "0"}, {" Framed - PAXEL on", "1"}};
// Neither model runs offset QPSK.
const std::span<const ListItem> Modulation410(items450::Modulation, 2);
// Each item pairs its shown text with the one character that stands for it in the configuration.
const ListItem Impedance410[2] = {{" 50 ohms", "5"}, {" 75 ohms", "7"}};
// The FEC type lists using these are kept disabled and unselected by ApplyLock.
const ListItem FecTypes410[4] = {{" Viterbi", "1"}, {" Sequential", "2"}, {" Viterbi + R-S", "3"},
                                 {" Sequential + R-S", "4"}};
// The identity fields' captions, each named "Lbl" + its field.
const std::pair<const char*, const char*> IdentityCaptions[] = {
    {"LblModelNo", "Model No"}, {"LblIFband", "IF band"}, {"LblRXoption", "Options"}};

// Identity fields show their reading, or the refusal's text, on white.
void White(ui::Panel& field, const std::string& text)
{
    field.Caption = text;
    field.Color = Colours::White;
}
} // namespace

// ---- The description ----------------------------------------------------------------------------------

template <> struct ModelTables<TDetailModem> {
    using K = ParamKind;

    // The 66 characters of "MGC?": no FEC type, seven-character data rates, no
    // uplink power control or statistics interval.
    static std::span<const FieldPlace> Layout()
    {
        // Each field is a mnemonic, a start position and a width; the positions run on without
        // gaps, TFQ at 1..8 and TDR at 9..15, ending with ESA at 63..66, the 66 characters of the
        // reply.
        static const FieldPlace layout[] = {
            {"TFQ", 1, 8},  {"TDR", 9, 7},  {"TCR", 16, 1}, {"TMD", 17, 1}, {"TSI", 18, 1}, {"TSC", 19, 1},
            {"TPL", 20, 4}, {"TCK", 24, 1}, {"TXO", 25, 1}, {"RFQ", 26, 8}, {"RDR", 34, 7}, {"RCR", 41, 1},
            {"RMD", 42, 1}, {"RSI", 43, 1}, {"RDS", 44, 1}, {"RSW", 45, 2}, {"RCK", 47, 1}, {"EBA", 48, 4},
            {"RBS", 52, 1}, {"ITF", 53, 1}, {"FRM", 54, 1}, {"TST", 55, 1}, {"IMP", 56, 1}, {"MSK", 57, 5},
            {"ODU", 62, 1}, {"ESA", 63, 4},
        };
        // The arrays are function-local statics, so the spans returned stay valid for the
        // program's life.
        return layout;
    }

    static std::span<const RowOverlay> Overlay()
    {
        // Only the fields listed here change the family's rows: their prompts, item lists,
        // confirmation, lower limit or enabling rule.
        static const RowOverlay rows[] = {
            {.mnemonic = "TFQ", .prompt = "Enter a TX frequency, between {min} and {max} MHz, resolution 100Hz."},
            {.mnemonic = "TMD",
             .prompt = "Choose from the selection provided. Change will cause re-read of configuration",
             .distantPrompt = "Choose from the selection provided. May affect FEC code rate and/or data rate",
             .items = Modulation410},
            {.mnemonic = "TPL", .prompt = "Enter TX power level, between 0 and -20 dBm, resolution .1 dB."},
            // No carrier under RTI control.
            {.mnemonic = "TXO", .items = items450::OffOn},
            {.mnemonic = "RFQ", .prompt = "Enter a RX frequency, between {min} and {max} MHz, resolution 100Hz."},
            {.mnemonic = "RMD",
             .prompt = "Choose from the selection provided. Change will cause re-read of configuration",
             .distantPrompt = "Choose from the selection provided. May affect FEC code rate and/or data rate",
             .items = Modulation410},
            {.mnemonic = "RSW",
             .prompt = "Enter an RX demodulator acquisition sweep range, integer between 1 and 30."},
            {.mnemonic = "EBA",
             .prompt = "Enter an Eb/No alarm point, up to 4 digits, between 2 and 16 dB, resolution .1 dB.",
             .min = 2},
            // No IP interface.
            {.mnemonic = "ITF", .items = std::span<const ListItem>(items450::Interface, 3)},
            {.mnemonic = "FRM", .confirm = "Framing to", .items = Framing410, .enabled = &S::UnframedShown},
            {.mnemonic = "IMP", .items = Impedance410},
        };
        return rows;
    }

    // In each step the first Go is taken on an answer and the second on a refusal, with the
    // matching handlers after them.
    static std::span<const CommandStep<S>> FirstRead()
    {
        // The read runs 1, 3, 5, 7, 9 whatever each reply is, and stops at "SNO?", which stays
        // put.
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

    // No statistics, AGC or uplink power control; a refused Eb/No or carrier
    // state goes back to the faults.
    static std::span<const CommandStep<S>> StatusLoop()
    {
        // Answers run 1, 3 through 17 and back to 1; a refused "EBN?" or "TXO?" returns to "FLT?"
        // at 5, and a refused "RED?" restarts at 1.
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

    // The Utilities cycle without "LRS?".
    static std::span<const CommandStep<S>> UtilityCycle()
    {
        // A refused "DAY?" asks again; "TIM?" always returns to "DAY?", so the cycle alternates
        // between the two.
        static const CommandStep<S> rows[] = {
            {3, "DAY?", Go::To(5), Go::To(3), &S::OnUtilDAY, &S::NoUtilDAY},
            {5, "TIM?", Go::To(3), Go::To(3), &S::OnUtilTIM, &S::NoUtilTIM},
            {7, "RED?", Go::To(3), Go::To(3), &S::OnUtilRED, &S::OnUtilRED},
        };
        return rows;
    }

    // The configuration is the circuit identity and "MGC?", nothing more; it is
    // read again after framing (the unit chooses its PAXEL slave address) and a
    // modulation change (it may move its data rate).
    static constexpr const char* RereadAfter[] = {"FRM", "TMD", "RMD"};
    static std::span<const CommandStep<S>> Config()
    {
        // An answered "MGC?" ends at CfgAccepted and a refused one at CfgIdle; the circuit
        // identity's result never stops the read.
        static const CommandStep<S> rows[] = {
            {S::CfgCID, "CID?", Go::To(S::CfgMGC), Go::To(S::CfgMGC), &S::OnCfgCID, &S::NoCfgCID},
            {S::CfgMGC, "MGC?", Go::To(S::CfgAccepted), Go::To(S::CfgIdle), &S::OnMGC, &S::NoMGC},
        };
        return rows;
    }

    static std::span<const CommandStep<S>> Log()
    {
        // "RNE?" repeats itself while answered, reading batch after batch; its refusal goes to
        // LogSave, which LogSteps turns into saving the download. The clear step has no fixed
        // command: MakeClear builds it, and both outcomes go to 35.
        static const CommandStep<S> rows[] = {
            {1, "NUE?", Go::To(3), Go::To(3), &S::OnLogNUE, &S::OnLogNUE},
            {S::LogEvents, "RNE?", Go::To(S::LogEvents), Go::To(S::LogSave), &S::OnLogBatch},
            {S::LogClear, nullptr, Go::To(35), Go::To(35), &S::OnLogCleared, &S::NoLogCleared, &S::MakeClear},
        };
        return rows;
    }

    static const ConfigMemoryModel& Memory()
    {
        // The load and store texts are shown for the memory buttons; suffix follows the location
        // number.
        static const ConfigMemoryModel memory{.confirmCaption = "Confir&m",
                                              .overwriteCaption = "Over&Write",
                                              .loaded = "Modem re-configured using memory location ",
                                              .loadRefused = "Problem! Is the Modem in Remote mode?",
                                              .stored = "Current modem config now stored in memory ",
                                              .storeRefused = "Problem! Is Modem in Remote mode?",
                                              .suffix = ".",
                                              .shortPause = 11};
        return memory;
    }

    // Its words for the family's controls, and the family's controls it has no use for:
    // no uplink power control, statistics log, AGC, temperature, local/remote or
    // statistics interval settings, receive-only or CIM boxes; its events log is read
    // through its own file choice.
    static constexpr ControlCaption Captions[] = {
        {"BtnConfigMod", "Con&fig of Modem"},
        {"BtnViewLog", "&Log"},
        {"LogBox", "Stored Events"},
        {"LblNrLogEvents", "Number of unread stored events"},
        {"LblTXfault", "TX"},
        {"LblRXfault", "RX"},
        {"LblTXO", "TX carrier"},
        {"LblFraming", "Framing"},
        {"BtnReadUnitLog", "&Read Modem Events"},
        {"LblLoadData", "Now read the modem and store the event information to file"},
        {"LblNewDataFile", "There is no pre-existing data file. A new file will be made to store the event data"},
    };
    // Controls of the family this model hides, for features it lacks.
    static constexpr const char* Hidden[] = {
        "BtnSwopAUPCunit", "AUPCbox", "AUPCdisplaybox", "MemoPC", "NrLogStats", "LblNrLogStats", "AGC", "LblAGC",
        "Temperature", "LblTemperature", "ConfLRS", "CfgConfLRS", "ssi", "Cfgssi", "BoxRXO", "BoxCIM",
        "BtnReadEvLog", "BtnReadStatsLog", "NLogStats", "BtnChooseFilename",
    };

    static Model450 Description410()
    {
        // Mnemonics of the family this model does not have.
        static const char* const absent[] = {"AUP", "SSI", "IPA", "LNB", "LRS"};
        static const PreviewTexts preview{" dB", "Sweep width ", "TX", "RX", "Unit"};
        // loopRestartStep 5 is the "FLT?" step, utilFirstStep 3 the "DAY?" step and afterLogStep
        // 35 the step the log clear leads to.
        return Model450{.code = 410,
                        .name = "QRV-410",
                        .readsIdentity = true,
                        .rateCommandWidth = 7,
                        .bpskMaxRate = 256,
                        .maxRate = 512,
                        .trimsBpskRate = true,
                        .readings = ModemFamily::M410,
                        .faultAsks = 3,
                        .layout = Layout(),
                        .overlay = Overlay(),
                        .absent = absent,
                        .firstRead = FirstRead(),
                        .statusLoop = StatusLoop(),
                        .utilityCycle = UtilityCycle(),
                        .configRead = Config(),
                        .rereadAfter = RereadAfter,
                        .loopRestartStep = 5,
                        .utilFirstStep = 3,
                        .afterLogStep = 35,
                        .rereadCaption = " Re-Read Modem Con&fig ",
                        .configureCaption = "  Con&figure Modem",
                        .circuitId = Model450::CircuitIdCase::AsTyped,
                        // Where the data went is noted once the unit's log is cleared.
                        .log = {.eventsDigits = 2,
                                .completed = "Reading log completed",
                                .clearRefused = "Clearing log:",
                                .storedNote = false},
                        .captions = Captions,
                        .hidden = Hidden,
                        .openingCaption = "Detail of a QRV410 Modem",
                        .identityOptions = "RX / TX",
                        .maskPrompt = "Check boxes of desired alarms to be masked.",
                        .acceptedInstruction = "Click on a box to change the information",
                        .fecTypes = FecTypes410,
                        .memory = &Memory(),
                        .preview = &preview,
                        .pauseTicks = 14,
                        .askAtOnce = true,
                        .timeoutNotice = "Communications were timed out, check system",
                        .captureSteps = false,
                        .slowTestMode = false};
    }
};

const Model450& Qrv410()
{
    // Built once, on the first call, and shared by every screen and by Duv5120.
    static const Model450 m = ModelTables<TDetailModem>::Description410();
    return m;
}

// The 5120 answers to the 410's commands and keeps its settings where the 410
// does; its data rates go to 2048 kbps, sent in eight characters.
const Model450& Duv5120()
{
    // The 5120 copies the whole 410 description and changes only its identity, rate width and rate
    // caps; it also stops trimming BPSK rates down to the cap.
    static const Model450 m = [] {
        Model450 d = Qrv410();
        d.code = 5120;
        d.name = "DUV-5120";
        d.rateCommandWidth = 8;
        d.bpskMaxRate = 1024;
        d.maxRate = 2048;
        d.trimsBpskRate = false;
        return d;
    }();
    return m;
}

// ---- The screen --------------------------------------------------------------------------------------------

TDetailModem::TDetailModem(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                           UnitSite site)
    : TDetail450T(link, dialogs, role, address, std::move(site), Qrv410())
{
    KCONTROL(ModelNo); KCONTROL(IFband); KCONTROL(RXoption);
    // One label per identity caption, registered under its "Lbl" name; Layout places these by the
    // same names.
    for (const auto& [name, text] : IdentityCaptions) {
        auto& l = captions_.emplace_back();
        l.Caption = text;
        Add(l, name);
    }
    // The form's "Send To Unit" box, made the button it reads as.
    BtnSendToUnit.Name = "Edit1";
    // Name and caption are set together so the renamed control matches the "Edit1" place that
    // Layout gives it.
    BtnSendToUnit.Caption = "   Send To U&nit";
    Caption = "Detail of a QRV 410 Modem";
    // The longer view captions leave the capture state two lines in the button row.
    Label18.WordWrap = true;
}

std::vector<ui::Place> TDetailModem::Layout() const
{
    auto p = TDetail450T::Layout();
    // Identity rows start at row 4 of "StaUnitGrp": the caption in column 0 and its field, the
    // name without "Lbl", in column 1, e.g. "LblModelNo" then "ModelNo".
    for (int row = 4; const auto& [name, text] : IdentityCaptions) {
        p.push_back({name, "StaUnitGrp", row, 0});
        p.push_back({std::string(name).substr(3), "StaUnitGrp", row++, 1});
    }
    // The send button's place follows its renaming to "Edit1" and moves to column 1.
    for (auto& place : p)
        if (place.control == "BtnSendToUnit") {
            place.control = "Edit1";
            place.col = 1;
        }
    return p;
}

std::string& TDetailModem::EventFileName()
{
    // One name shared by all screens of this class; DownloadFinished shows it once the log is
    // cleared.
    static std::string name;
    return name;
}

void TDetailModem::ClearStatus()
{
    TDetail450T::ClearStatus();
    // After the family's fields, the three identity fields go back to blank, default colour and
    // black text.
    for (auto* f : {&ModelNo, &IFband, &RXoption}) {
        f->Caption.clear();
        f->Color = Colours::Default;
        f->FontColor = Colours::Black;
    }
}

// ---- Status -----------------------------------------------------------------------------------------------

Go TDetailModem::OnEID(const std::string& r)
{
    // The model code is characters 2..5 of the reply.
    ModelCode = TextToInteger(Range(r, 2, 5));
    UseModemModel(ModelCode);
    // A code the registry does not know is run as a 410 and shown as it came.
    const Model450* known = Model450ByCode(ModelCode);
    // A code the registry lacks, or a model that does not read its identity, runs with the 410's
    // description; Model must be set before DeclareHeld.
    Model = known && known->readsIdentity ? known : &Qrv410();
    DeclareHeld(); // the places of the model it turned out to be
    modelName_ = known && known->readsIdentity ? known->name : Range(r, 2, 5);
    White(ModelNo, modelName_);
    // Any band but the 70 MHz one is the 140 MHz band.
    const IfBand& band = *IfBandOf(At(r, 6) == '1' ? '1' : '2');
    White(IFband, band.name);
    FreqLow = band.low;
    FreqHigh = band.high;
    White(RXoption, Model->identityOptions);
    Caption = "Detail of " + Role() + ", link: " + Site().linkId + "       " + modelName_;
    return Go::Default();
}

Go TDetailModem::NoEID(const std::string& r)
{
    // A refused "EID?" writes the refusal's text into all three identity fields.
    for (auto* f : {&ModelNo, &IFband, &RXoption}) White(*f, Range(r, 2, 22));
    return Go::Default();
}

// ---- Configuration ----------------------------------------------------------------------------------------

void TDetailModem::ConfigEntry()
{
    // The view is cleared and locked before the configuration is read.
    ClearConfiguration();
    Instruction.Caption = "Reading configuration data...";
    ShowView(false, true, false, false);
    EnableViewButtons(true, true, true, true);
    ConfigRead = false;
    ApplyLock(false);
    // The PAXEL slave address is shown only at the local end.
    PAXELslaveAdd.Visible = Cap("LblPAXEL").Visible = !Distant;
    // A local unit in local mode is locked with a lock request and its instruction cleared.
    if (!Distant && !Remote) {
        ApplyLock(true);
        Instruction.Caption.clear();
    }
    // Starting at CfgCID runs the configuration table: "CID?" then "MGC?".
    Step = CfgCID;
}

Go TDetailModem::OnMGC(const std::string& r)
{
    // Characters 2..80 of the reply are held and then filled into the controls.
    HeldConfig().HoldText(Range(r, 2, 80));
    RateNote.clear();
    KeepingTyped([this] { FillConfiguration(HeldConfig().Text()); });
    // ConfigRead becomes true only after the fill, and ApplyLock treats an unread configuration as
    // locked.
    ConfigRead = true;
    return Go::Default();
}

Go TDetailModem::NoMGC(const std::string& r)
{
    // Only an answer is a configuration: a refusal is never filled into the controls.
    ConfigRead = false;
    // 'T' at position 1 of the reply selects the no-communications message.
    Instruction.Caption = At(r, 1) == 'T' ? "No comms with modem. Config data not avail." : "problem reading MGC...";
    ApplyLock(true);
    return Go::Default();
}

void TDetailModem::ApplyLock(bool lockRequest)
{
    // Matching "edundant" finds both "Redundant" and "redundant" in the caption or the role.
    const bool redundant = Contains(Caption, "edundant") || Contains(Role(), "edundant");
    // A local unit in local mode, or one whose configuration could not be read, is not edited either.
    LockRequest = lockRequest;
    // Locked when any one holds: a lock request, no configuration read, a local end in local mode,
    // the off-line unit of a pair, or a redundant unit.
    const bool locked = lockRequest || !ConfigRead || (!Distant && !Remote) || (Site().pair && !OnLine) || redundant;
    Locked = locked;
    CircuitID.ReadOnly = locked;
    CircuitID.FontColor = locked ? Colours::Gray : Colours::Black;
    const Colour text = locked ? Colours::Gray : Colours::Black;
    for (auto* e : {&TxFreq, &TxDataRate, &TxPowLev, &RxFreq, &RxDataRate, &RxSweep, &EbNoAlarmPt}) {
        e->ReadOnly = locked;
        // An entry marked failed keeps white text whether or not the view is locked.
        e->FontColor = HeldConfig().Failed(*e) ? Colours::White : text; // a failed entry stays marked
    }
    Params().Enable(*this, locked);
    TestMode.Enabled = !locked;
    for (auto* m : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo}) m->Enabled = !locked;
    for (auto* l : {&TxFECtype, &RxFECtype}) {
        // The FEC type lists are always disabled and unselected here.
        l->Enabled = false;
        l->ItemIndex = -1;
    }
    Cap("CfgTxFECtype").FontColor = Cap("CfgRxFECtype").FontColor = Colours::Gray;
    // Framing is editable only at the local end, unlocked, and while still unframed.
    FramingMode.Enabled = !Distant && !locked && FramingMode.Text() == " Unframed - PAXEL off";
    Cap("LblFraming").FontColor = FramingMode.Enabled ? Colours::Gray : Colours::Black;
    // Rate limits and trims are applied only to an unlocked view.
    if (!locked) ApplyRateLimits();
}

void TDetailModem::ApplyRateLimits() { RateRules(true); }

// For each side, works out the data rate limits from modulation and FEC rate and, when trim is
// set, shortens a rate beyond them; notes of each trim are joined and shown.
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
    std::string notes;
    for (auto& s : sides) {
        // Modulation index 0 is BPSK: it forces FEC rate index 0 and disables the rate list.
        const bool bpsk = s.mod.ItemIndex == 0;
        if (bpsk) {
            Instruction.Caption = "With BPSK modulation, FEC is limited to rate 1/2";
            s.rate.ItemIndex = 0;
        }
        s.rate.Enabled = !bpsk && !Locked;
        s.rateCaption.FontColor = bpsk ? Colours::Gray : Colours::Black;
        // The family's limits of its convolutional codings, up to the model's rates.
        const RateLimits coding = DataRateLimits(1, bpsk ? 0 : 1, s.rate.ItemIndex);
        s.limits.min = coding.min;
        // The cap is the model's: for the 410, 256 with BPSK and 512 otherwise; for the 5120, 1024
        // and 2048.
        s.limits.max = std::min(coding.max, bpsk ? Model->bpskMaxRate : Model->maxRate);
        int errorPos = 0;
        const double v = TextToReal(s.dataRate.Text, errorPos);
        // A box being typed in is the operator's until it is left: its entry is
        // checked then, never trimmed into another rate that would go out.
        if (!trim || errorPos != 0 || s.mod.ItemIndex < 0 || HeldConfig().Failed(s.dataRate) || &s.dataRate == editing_)
            continue;
        std::string trimmed;
        // On a 410 with BPSK, 300 becomes " 256.000"; with another modulation any rate under 4.8
        // becomes " 4.800".
        if (bpsk && Model->trimsBpskRate && v > Model->bpskMaxRate) trimmed = " " + WholeText(Model->bpskMaxRate) + ".000";
        else if (!bpsk && v < 4.8) trimmed = " 4.800";
        if (!trimmed.empty()) {
            s.dataRate.Text = trimmed;
            notes += std::string(notes.empty() ? "" : "; ") + s.name + " data rate shown as" + trimmed
                     + " kbps, the limit of the chosen modulation (not sent)";
        }
    }
    // The RX buffer list is enabled only when unlocked and the clock mode reads " Buffer enabled".
    RxBuffer.Enabled = !Locked && RxClkMode.Text() == " Buffer enabled";
    Cap("CfgRxBuffer").FontColor = RxBuffer.Enabled ? Colours::Black : Colours::Gray;
    if (notes.empty()) return;
    // RateNote keeps the notes so ShowInstructionMessages can show them again.
    RateNote = notes;
    SetMessageLine(notes, Colours::Yellow);
}

void TDetailModem::EnterDataRate(bool tx)
{
    // The limits of the chosen modulation and rate; what is in the box stays.
    RateRules(false);
    const RateLimits& lim = tx ? TxLimits : RxLimits;
    const bool bpsk = (tx ? TxMod : RxMod).ItemIndex == 0;
    // BPSK prompts from a fixed 2.4, e.g. "between 2.4 and 256 kbps" on a 410; other modulations
    // use the computed minimum.
    const std::string range =
        bpsk ? "2.4 and " + WholeText(lim.max) + " kbps" : LimitText(lim.min) + " and " + WholeText(lim.max) + " kbps";
    EnterEdit(tx ? TxDataRate : RxDataRate, std::string(tx ? "Enter a TX" : "Enter a RX") + " data rate, between "
                                                + range + ", resolution 1 bps, up to "
                                                + std::to_string(Model->rateCommandWidth) + " characters.");
}

void TDetailModem::ShowInstructionMessages()
{
    // Messages are shown only while the configuration view is visible.
    if (!ConfigBox.Visible) return;
    if (!RateNote.empty()) SetMessageLine(RateNote, Colours::Yellow);
    if (TestMode.Text() == " IF loopback")
        SetMessageLine("IF loopback - no changes of config permitted", Colours::Yellow);
    // Why an off-line unit of a pair has its settings grey.
    if (Site().pair && !OnLine) SetMessageLine("Settings are changed on the on-line unit", Colours::Yellow);
    // A distant unit is told to send changes; a local unit not in remote mode is told it cannot
    // change.
    if (Distant) SetMessageLine("Click the <SEND TO MODEM> button to send re-configuration info", Colours::Yellow);
    else if (!Remote) SetMessageLine("Modem is in LOCAL mode, no change of config permitted", Colours::Yellow);
}

// ---- Logs -------------------------------------------------------------------------------------------------

void TDetailModem::LogEntry()
{
    // The log view opens with its file boxes hidden and the events count being read.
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
    Logs.statistics = false;
    // Step 1 starts the log table at "NUE?".
    Step = 1;
}

void TDetailModem::LogSteps()
{
    // Steps not in the table are handled here: LogSave saves what was read and 35 ends the
    // download.
    if (RunCommandStep<S>(*this, ModelTables<TDetailModem>::Log())) return;
    if (Step == LogSave) SaveDownload();
    else if (Step == 35) DownloadFinished();
}

Go TDetailModem::OnLogNUE(const std::string& r)
{
    // A refusal goes to the family's handler; an answer's count is characters 2..3.
    if (!IsAnswer(r)) return TDetail450T::OnLogNUE(r);
    Logs.eventsToRead = TextToInteger(Range(r, 2, 3));
    NlogLines.Caption = "Number of unread stored events: " + Range(r, 2, 3);
    BtnChooseFilename.Visible = true;
    Label19.Caption = "Choose a data file name so that modem event data will not be lost once read from the modem";
    return Go::Default();
}

void TDetailModem::DownloadFinished()
{
    // The file is named only when clearing the log was not refused, which is seen as "Log not
    // cleared" in Label3.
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
    // Memories, the buffer re-centring and setting the time are allowed only for a remote or
    // distant unit.
    const bool allowed = Remote || Distant;
    DoCenterBuff.Enabled = BtnStoreMem.Enabled = BtnSetModTime.Enabled = BtnLoadMem.Enabled = allowed;
    Label60.Visible = !allowed;
    Label58.Visible = !allowed;
    Label58.Caption = "Re-centering of the buffer is not allowed at this time";
    // Forcing a switchover needs the on-line unit, and the caption says so.
    BtnForceSwitch.Enabled = OnLine;
    Label63.Caption = OnLine ? "Click on the button below to force the slave modem of a 1:1 pair or 1:N system to switchover"
                             : "To control switchover, the modem must be the On-Line unit in a 1:1 pair";
}

} // namespace kestro
