// The 450 screen's Status view: the first read and the status loop.
#include "screens/modem450/modem450.h"
#include "screens/modem450/modem450_internal.h"
#include "protocol/modem_models.h"
#include "support/support6.h"
#include "trends/modem_readings.h"

namespace kestro {

namespace {
using S = TDetail450T;
// Sets a status field's text and background colour together, so neither can be left over from an
// earlier reply.
void Show(ui::Panel& field, const Shown& s)
{
    field.Caption = s.text;
    field.Color = s.colour;
}
// Shows the text on white, the form used for refusals and plain values.
void ShowWhite(ui::Panel& field, const std::string& text) { Show(field, {text, Colours::White}); }
// Keeps only the decoder's text and colour for display. The decoder's status and value are dropped
// here, so a handler that needs them, such as OnRED, reads the Decoded itself.
Shown AsShown(const Decoded& d) { return {d.text, d.colour}; }
} // namespace

// The family's first read. In each row, the first Go applies after an answer and the second after
// a refusal; the handlers follow in the same order. A handler's Go::Default() keeps the row's own
// next step. For example, if ESN? is refused, the run goes to step 9 and asks SNO?. If ESN? is
// answered, OnESN ends the read and SNO? is never asked.
std::span<const CommandStep<S>> Modem450Tables::FirstRead450()
{
    static const CommandStep<S> rows[] = {
        {1, "LRS?", Go::To(3), Go::To(3), &S::OnLRS, &S::NoLRS},
        {3, "CID?", Go::To(5), Go::To(5), &S::OnCID, &S::OnCID},
        {5, "SWR?", Go::To(7), Go::To(7), &S::OnSWR, &S::OnSWR},
        // A unit that knows its electronic serial number gives it; older ones only the plain one.
        {7, "ESN?", Go::Stay(), Go::To(9), &S::OnESN},
        {9, "SNO?", Go::Stay(), Go::Stay(), &S::OnSNO, &S::OnSNO},
    };
    return rows;
}

// The status loop. After step 21 (TXO?) the row leads back to step 1, so steps 23 and 25 are
// reached only through AfterTXO's jump. A model without uplink power control never asks REB? or
// PLI?.
std::span<const CommandStep<S>> Modem450Tables::Loop450()
{
    static const CommandStep<S> rows[] = {
        {1, "LRS?", Go::To(3), Go::To(3), &S::OnLRS, &S::NoLRS},
        {3, "NUE?", Go::To(5), Go::To(5), &S::OnNUE, &S::NoNUE},
        {5, "NUS?", Go::To(7), Go::To(7), &S::OnNUS, &S::NoNUS},
        {7, "FLT?", Go::To(9), Go::To(9), &S::OnFLT, &S::NoFLT},
        {9, "EBN?", Go::To(11), Go::To(11), &S::OnEBN, &S::NoEBN},
        {11, "RFO?", Go::To(13), Go::To(13), &S::OnRFO, &S::NoRFO},
        {13, "BER?", Go::To(15), Go::To(15), &S::OnBER, &S::NoBER},
        {15, "BFS?", Go::To(17), Go::To(17), &S::OnBFS, &S::NoBFS},
        {17, "RED?", Go::To(19), Go::To(19), &S::OnRED, &S::NoRED},
        {19, "AGC?", Go::To(21), Go::To(21), &S::OnAGC, &S::NoAGC},
        {21, "TXO?", Go::To(1), Go::To(1), &S::OnTXO, &S::NoTXO},
        // The 450T's uplink power control.
        {23, "REB?", Go::To(25), Go::To(25), &S::OnREB, &S::NoREB},
        {25, "PLI?", Go::To(1), Go::To(1), &S::OnPLI, &S::NoPLI},
    };
    return rows;
}

// A model that gives no first read of its own uses the family's table.
std::span<const CommandStep<S>> TDetail450T::FirstRead() const
{
    return Model->firstRead.empty() ? Modem450Tables::FirstRead450() : Model->firstRead;
}

// A model that gives no status loop of its own uses the family's table.
std::span<const CommandStep<S>> TDetail450T::StatusLoop() const
{
    return Model->statusLoop.empty() ? Modem450Tables::Loop450() : Model->statusLoop;
}

// Resets the view before the status read starts. All four view buttons are disabled here, and
// RedAfter enables the last three once the loop has read the redundancy state. Step 1 makes LRS?
// the first command sent.
void TDetail450T::StatusEntry()
{
    ClearUtilityLines();
    ClearStatus();
    EnableViewButtons(false, false, false, false);
    ShowView(true, false, false, false);
    LoadPreviewBox.Visible = false;
    Instruction.Caption.clear();
    Step = 1;
}

// Runs one step of the loop. A time-out is taken from LastReply's first character being 'T', and
// only once the run is not Busy. Clearing LastReply keeps the same time-out from restarting the
// loop again on the next call. The restart goes to the model's loopRestartStep, which is 1 unless
// the model says otherwise.
void TDetail450T::StatusLoopSteps()
{
    RunCommandStep<TDetail450T>(*this, StatusLoop());
    // A unit that stopped answering is asked again from the top of the loop.
    if (!Busy && At(LastReply, 1) == 'T') {
        LastReply.clear();
        Step = Model->loopRestartStep;
    }
}

// Called from the serial-number handlers. Switching to the STATUS2 mode hands control on, and
// Go::Stay() keeps the first-read table from moving past its last row.
Go TDetail450T::EndFirstRead(const std::string&)
{
    EnterMode("STATUS2", 1);
    return Go::Stay();
}

// ---- Local or remote -----------------------------------------------------------------------------------

void TDetail450T::HoldLocalRemote(const std::string& r)
{
    // Maps the reply's second character to 1 for '1', 0 for '0' and -1 for anything else. A -1 is
    // held as an empty value and is also set as the list's item index.
    const int lrs = At(r, 2) == '1' ? 1 : At(r, 2) == '0' ? 0 : -1;
    HeldConfig().HoldValue("LRS", lrs < 0 ? std::string() : std::to_string(lrs));
    ConfLRS.ItemIndex = lrs;
}

// Every second character other than '0' counts as remote, including one that HoldLocalRemote
// mapped to -1. A local answer from a Distant unit shows SLAVE and still sets Remote true. Only a
// local unit that is not Distant shows LOCAL in yellow.
void TDetail450T::LocalRemoteAnswer(const std::string& r)
{
    HoldLocalRemote(r);
    if (At(r, 2) != '0') {
        ShowWhite(LocRemState, "REMOTE");
        Remote = true;
    } else if (Distant) {
        ShowWhite(LocRemState, "SLAVE");
        Remote = true;
    } else {
        Show(LocRemState, {"LOCAL", Colours::Yellow});
        Remote = false;
    }
}

// A refusal shows the reply's own text from its second character and clears Remote. The text is
// white when the first character is 'T', as it is for a time-out, and red otherwise.
void TDetail450T::LocalRemoteRefusal(const std::string& r)
{
    LocRemState.Caption = Range(r, 2, 22);
    Remote = false;
    LocRemState.Color = At(r, 1) == 'T' ? Colours::White : Colours::Red;
}

Go TDetail450T::OnLRS(const std::string& r)
{
    LocalRemoteAnswer(r);
    return Go::Default();
}

Go TDetail450T::NoLRS(const std::string& r)
{
    LocalRemoteRefusal(r);
    return Go::Default();
}

// ---- First read -----------------------------------------------------------------------------------------

Go TDetail450T::OnCID(const std::string& r)
{
    // Used for both the answer and the refusal, so a refusal's text also appears in the circuit ID
    // field.
    ShowWhite(CircuitID2, Range(r, 2, 31));
    return Go::Default();
}

// A refusal shows characters 2 to 9. An answer whose second character is 'V' counts as revision
// 1.10. Any other answer shows characters 2 to 5, so a reply such as "A1.19" shows "1.19". The
// revision is set before ApplyRevision and BuildFecLists run, so both see it; FecTypeList, for
// instance, adds the OQPSK turbo entry from revision 1.19.
Go TDetail450T::OnSWR(const std::string& r)
{
    std::string shown;
    if (!IsAnswer(r)) shown = Range(r, 2, 9);
    else if (At(r, 2) == 'V') shown = "1.10";
    else shown = Range(r, 2, 5);
    ShowWhite(SwareRev, shown);
    int errorPos = 0;
    // TextToReal reports a parse problem through errorPos. Any text that does not parse whole,
    // such as a refusal's message, leaves the revision at 0.
    const double v = TextToReal(shown, errorPos);
    SoftwareRevision = errorPos == 0 ? v : 0;
    ApplyRevision();
    BuildFecLists();
    return Go::Default();
}

// The electronic serial number is read from characters 2 to 10, one more than the plain number's 2
// to 9.
Go TDetail450T::OnESN(const std::string& r)
{
    ShowWhite(SerialNo, Range(r, 2, 10));
    return EndFirstRead(r);
}

Go TDetail450T::OnSNO(const std::string& r)
{
    ShowWhite(SerialNo, Range(r, 2, 9));
    return EndFirstRead(r);
}

// The identity reply is taken but not used on this screen, so both handlers leave the row's next
// step.
Go TDetail450T::OnEID(const std::string&) { return Go::Default(); }
Go TDetail450T::NoEID(const std::string&) { return Go::Default(); }

// ---- Status loop -----------------------------------------------------------------------------------------

Go TDetail450T::OnNUE(const std::string& r)
{
    // The events count is two characters, and the colour turns yellow from 88 on. For example, 87
    // is shown white and 88 yellow.
    const int n = TextToInteger(Range(r, 2, 3));
    Show(NrLogEvents, {std::to_string(n), n < 88 ? Colours::White : Colours::Yellow});
    return Go::Default();
}

Go TDetail450T::NoNUE(const std::string& r)
{
    ShowWhite(NrLogEvents, Range(r, 2, 16));
    return Go::Default();
}

// The statistics count is three characters, and the colour turns yellow above 220, so 221 is
// yellow. An answer sets StatsLog, and a refusal clears it and shows "none".
Go TDetail450T::OnNUS(const std::string& r)
{
    const int n = TextToInteger(Range(r, 2, 4));
    Show(NrLogStats, {std::to_string(n), n <= 220 ? Colours::White : Colours::Yellow});
    StatsLog = true;
    return Go::Default();
}

Go TDetail450T::NoNUS(const std::string&)
{
    ShowWhite(NrLogStats, "none");
    StatsLog = false;
    return Go::Default();
}

// A successful answer resets the count of refusals that NoFLT keeps.
Go TDetail450T::OnFLT(const std::string& r)
{
    FaultRefusals = 0;
    // Unit, Tx, Rx, (spare,) configuration changed: the word ends where the
    // registry marks the change.
    const int changedAt = Model->Registered().configChangedAt;
    // The fault word runs from the reply's second character through changedAt. Within the word,
    // each place therefore stands one earlier than in the reply, and the changed mark is at
    // changedAt - 1. For example, with changedAt 6 the word has five characters (unit, Tx, Rx,
    // spare, changed), and the mark is the fifth.
    ShowFaults(Range(r, 2, changedAt), changedAt - 1);
    return Go::Default();
}

// Characters 1, 2 and 3 of the word give the unit, Tx and Rx faults. Each one sets its field's
// text, a background colour from its severity, and black lettering. The status line is printed
// with the whole word whether or not the changed mark is set.
void TDetail450T::ShowFaults(const std::string& codes, int changedAt)
{
    // The changed character tells that the unit's configuration changed: the main
    // window logs it once the screen has closed.
    if (At(codes, changedAt) == '1') {
        FaultMarker = true;
        MarkConfigChanged();
    }
    PrintStatusLine(codes, Role(), Site().linkId);
    const FaultText unit = UnitFaultText(Mid(codes, 1, 1));
    const FaultText tx = TxFaultText(Mid(codes, 2, 1));
    const FaultText rx = RxFaultText(Mid(codes, 3, 1));
    const std::pair<ui::Panel*, const FaultText*> shown[] = {{&UnitFault, &unit}, {&TXfault, &tx}, {&RXfault, &rx}};
    for (const auto& [field, f] : shown) {
        field->Caption = f->text;
        field->Color = SeverityColour(f->severity);
        field->FontColor = Colours::Black;
    }
}

// With faultAsks at its default of 1, the first refusal already reaches 1, and the loop goes on at
// once. With 3, the first two refusals go back one step from the current one and FLT? is asked
// again; the third goes on and resets the count.
Go TDetail450T::NoFLT(const std::string& r)
{
    Show(UnitFault, {Range(r, 2, 22), Colours::Yellow});
    Show(TXfault, {"", Colours::Gray});
    Show(RXfault, {"", Colours::Gray});
    // A model that is asked again after a refusal is, but not for ever.
    if (++FaultRefusals < Model->faultAsks) return Go::To(Step - 1);
    FaultRefusals = 0;
    return Go::Default();
}

// How the Eb/No reply is read depends on the model's readings family.
Go TDetail450T::OnEBN(const std::string& r)
{
    Show(EbNo, AsShown(DecodeEbNo(Model->readings, r)));
    return Go::Default();
}

Go TDetail450T::NoEBN(const std::string& r)
{
    ShowWhite(EbNo, Range(r, 2, 22));
    return Go::Default();
}

Go TDetail450T::OnRFO(const std::string& r)
{
    Show(FreqOffset, FreqOffsetShown(r));
    return Go::Default();
}

Go TDetail450T::NoRFO(const std::string& r)
{
    ShowWhite(FreqOffset, Range(r, 2, 22));
    return Go::Default();
}

Go TDetail450T::OnBER(const std::string& r)
{
    Show(BER, BerShown(r));
    return Go::Default();
}

Go TDetail450T::NoBER(const std::string& r)
{
    ShowWhite(BER, Range(r, 2, 22));
    return Go::Default();
}

Go TDetail450T::OnBFS(const std::string& r)
{
    Show(BufferFill, AsShown(DecodeBufferFill(Model->readings, r)));
    return Go::Default();
}

Go TDetail450T::NoBFS(const std::string& r)
{
    ShowWhite(BufferFill, Range(r, 2, 22));
    return Go::Default();
}

// Label54's caption and colour are copied before the view buttons are enabled. The message line
// then shows what Label54 held before that call. This runs after every redundancy reply, answered
// or refused, so the last three view buttons stay enabled once the loop has passed step 17.
void TDetail450T::RedAfter()
{
    const std::string note = Label54.Caption;
    const Colour colour = Label54.FontColor;
    EnableViewButtons(false, true, true, true);
    SetMessageLine(note, colour);
}

Go TDetail450T::OnRED(const std::string& r)
{
    const Decoded d = DecodeOnline(Model->readings, r);
    // The unit counts as on line only when the decode succeeded and its value is exactly 1. An
    // unreadable reply leaves OnLine false.
    OnLine = d.status == SampleStatus::Ok && d.value == 1.0;
    Show(Redundancy, AsShown(d));
    RedAfter();
    return Go::Default();
}

Go TDetail450T::NoRED(const std::string& r)
{
    Show(Redundancy, AsShown(DecodeOnline(Model->readings, r)));
    // A unit that does not say it is on line is not taken to be.
    OnLine = false;
    RedAfter();
    return Go::Default();
}

// Only the decoded text is used, so the AGC field is always white.
Go TDetail450T::OnAGC(const std::string& r)
{
    ShowWhite(AGC, DecodeAgc(r).text);
    return Go::Default();
}

Go TDetail450T::NoAGC(const std::string& r)
{
    ShowWhite(AGC, Range(r, 2, 22));
    return Go::Default();
}

// The answer and the refusal both end in AfterTXO, so the jump to the uplink power control does
// not depend on whether TXO? was answered.
Go TDetail450T::OnTXO(const std::string& r)
{
    Show(TXO, AsShown(DecodeCarrier(Model->readings, r)));
    return AfterTXO(r);
}

Go TDetail450T::NoTXO(const std::string& r)
{
    ShowWhite(TXO, DecodeCarrier(Model->readings, r).text);
    return AfterTXO(r);
}

// For a model whose registry entry has uplink power control, the run goes from step 21 to 23
// (REB?), then to 25 (PLI?), and back to 1.
Go TDetail450T::AfterTXO(const std::string&)
{
    // The uplink power control is read after the carrier; else the model's loop goes on as its row says.
    return Model->Registered().uplinkPowerControl ? Go::To(23) : Go::Default();
}

// The remote demodulator's Eb/No and the power increase fill the two fields of the AUPCbox group.
Go TDetail450T::OnREB(const std::string& r)
{
    Show(StaREB, RemoteEbNoShown(r));
    return Go::Default();
}

Go TDetail450T::NoREB(const std::string& r)
{
    ShowWhite(StaREB, Range(r, 2, 22));
    return Go::Default();
}

Go TDetail450T::OnPLI(const std::string& r)
{
    Show(StaPLI, PowerIncreaseShown(r));
    return Go::Default();
}

Go TDetail450T::NoPLI(const std::string& r)
{
    ShowWhite(StaPLI, Range(r, 2, 22));
    return Go::Default();
}

} // namespace kestro

namespace kestro {

// Every mode change hides the key-pressed box and the load preview. The configuration button shows
// the re-read caption only while the mode's name contains "CONFIG". After "STATUS2", for example,
// it shows the configure caption.
void TDetail450T::ModeChanged(const std::string& mode)
{
    KeyPressedBox.Visible = false;
    LoadPreviewBox.Visible = false;
    BtnConfig.Caption = Contains(mode, "CONFIG") ? Model->rereadCaption : Model->configureCaption;
}

} // namespace kestro
