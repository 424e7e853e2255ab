// The 710 screen's Status view: the first read (STATUS1) and the status loop
// (STATUS2), with the display rules of every reading and the fault answer.
#include "screens/modem710/modem710.h"
#include "screens/modem710/modem710_tables.h"
#include "support/support6.h"
#include "trends/modem_readings.h"

namespace kestro {

using T = M710Tables;

namespace {

// Show sets a panel's caption and background colour in one call, so no reading can update its text
// without also setting its colour.
void Show(ui::Panel& field, const std::string& text, Colour back)
{
    field.Caption = text;
    field.Color = back;
}

// ShowDecoded displays a decoder's text and colour and returns Go::Default(), which lets the
// one-line reading handlers return its result directly. That leaves the choice of the next step to
// the step's table row, whereas OnLogBatch returns Go::To to override it.
Go ShowDecoded(ui::Panel& field, const Decoded& d)
{
    Show(field, d.text, d.colour);
    return Go::Default();
}

} // namespace

// Each row names the value panel, its name for Layout, the caption text, the status group box, and
// a row and column. ClearStatus blanks every panel listed here, so a status panel that is not
// listed here is never cleared.
std::span<const T::Field> M710Tables::StatusFields()
{
    static const Field rows[] = {
        {&S::CircuitID2, "CircuitID2", "Circuit ID:", "StaUnitGrp", 0, 0},
        {&S::SwareRev, "SwareRev", "Software revision:", "StaUnitGrp", 1, 0},
        {&S::SerialNo, "SerialNo", "Serial number:", "StaUnitGrp", 2, 0},
        {&S::StaLRS, "StaLRS", "Local/Remote:", "StaUnitGrp", 3, 0},
        {&S::Redundancy, "Redundancy", "Redundancy:", "StaUnitGrp", 4, 0},
        {&S::TMP, "TMP", "Temperature (\xB0" "C):", "StaUnitGrp", 5, 0},
        {&S::NrLogEvents, "NrLogEvents", "Unread events:", "StaUnitGrp", 6, 0},
        {&S::NrLogStats, "NrLogStats", "Unread statistics:", "StaUnitGrp", 7, 0},
        {&S::UnitFault, "UnitFault", "Unit:", "StaFaultGrp", 0, 0},
        {&S::TXfault, "TXfault", "Transmit:", "StaFaultGrp", 1, 0},
        {&S::RXfault, "RXfault", "Receive:", "StaFaultGrp", 2, 0},
        {&S::ONfault, "ONfault", "Open network:", "StaFaultGrp", 3, 0},
        {&S::EbNo, "EbNo", "Eb/No:", "StaRxGrp", 0, 0},
        {&S::FreqOffset, "FreqOffset", "Frequency offset:", "StaRxGrp", 1, 0},
        {&S::BER, "BER", "Bit error rate:", "StaRxGrp", 2, 0},
        {&S::BufferFill, "BufferFill", "Buffer fill:", "StaRxGrp", 3, 0},
        {&S::RSL, "RSL", "Receive level:", "StaRxGrp", 4, 0},
        {&S::StaREB, "StaREB", "Remote Eb/No:", "StaRxGrp", 5, 0},
        {&S::TXOsta, "TXOsta", "Carrier:", "StaTxGrp", 0, 0},
        {&S::StaPLI, "StaPLI", "Power level increase:", "StaTxGrp", 1, 0},
    };
    return rows;
}

// The first read sends LRS?, CID?, SWR? and SNO? in that order. Each row gives the same next step
// for both outcomes, so a failed reply moves on just as an answer does. SNO? leads to step 21,
// which has no row here, and Status1Steps handles that step itself.
std::span<const CommandStep<TDetail710>> M710Tables::Status1()
{
    static const CommandStep<S> rows[] = {
        {1, "LRS?", Go::To(3), Go::To(3), &S::OnLRS, &S::OnLRS},
        {3, "CID?", Go::To(7), Go::To(7), &S::OnCID2, &S::OnCID2},
        {7, "SWR?", Go::To(9), Go::To(9), &S::OnSWR, &S::OnSWR},
        {9, "SNO?", Go::To(21), Go::To(21), &S::OnSNO, &S::OnSNO},
    };
    return rows;
}

// The status loop follows the Go::To links rather than the step numbers. For example, step 3
// (NUE?) goes to 103 (NUS?) and then to 5 (FLT?). Step 31 (PLI?) goes back to 1, so the loop
// repeats for as long as the mode runs.
std::span<const CommandStep<TDetail710>> M710Tables::Status2()
{
    static const CommandStep<S> rows[] = {
        {1, "LRS?", Go::To(3), Go::To(3), &S::OnLRS, &S::OnLRS},
        {3, "NUE?", Go::To(103), Go::To(103), &S::OnNUE, &S::OnNUE},
        {103, "NUS?", Go::To(5), Go::To(5), &S::OnNUS, &S::OnNUS},
        {5, "FLT?", Go::To(7), Go::To(7), &S::OnFLT, &S::OnFLT},
        {7, "EBN?", Go::To(9), Go::To(9), &S::OnEBN, &S::OnEBN},
        {9, "RFO?", Go::To(11), Go::To(11), &S::OnRFO, &S::OnRFO},
        {11, "BER?", Go::To(13), Go::To(13), &S::OnBER, &S::OnBER},
        {13, "BFS?", Go::To(15), Go::To(15), &S::OnBFS, &S::OnBFS},
        {15, "RED?", Go::To(19), Go::To(19), &S::OnRED, &S::OnRED},
        {19, "RSL?", Go::To(21), Go::To(21), &S::OnRSL, &S::OnRSL},
        {21, "TMP?", Go::To(23), Go::To(23), &S::OnTMP, &S::OnTMP},
        {23, "TXO?", Go::To(29), Go::To(29), &S::OnTXO, &S::OnTXO},
        {29, "REB?", Go::To(31), Go::To(31), &S::OnREB, &S::OnREB},
        {31, "PLI?", Go::To(1), Go::To(1), &S::OnPLI, &S::OnPLI},
    };
    return rows;
}

// Each status field is reset to empty text on the default colour, so Status1Entry starts the view
// with no readings shown.
void TDetail710::ClearStatus()
{
    for (const auto& f : T::StatusFields()) Show(this->*f.panel, "", Colours::Default);
}

// Step is set to 1 last, so the first Status1Steps call after entry sends LRS?.
void TDetail710::Status1Entry()
{
    FormVisible = true;
    ClearUtilityNotes();
    ClearStatus();
    EnableViewButtons(false, false, false, false);
    ShowView(true, false, false, false);
    Instruction.Caption.clear();
    Step = 1;
}

void TDetail710::Status1Steps()
{
    // Step 21 has no row in Status1 and has to be caught here, before RunCommandStep looks for
    // one.
    if (Step == 21) {
        Step21();
        return;
    }
    RunCommandStep<TDetail710>(*this, T::Status1());
}

void TDetail710::Step21()
{
    EnterMode("STATUS2", 1);
}

void TDetail710::Status2Steps()
{
    // Status2 has no row 0, so a loop entered at step 0 is moved to step 1, the LRS? read.
    if (Step == 0) Step = 1;
    RunCommandStep<TDetail710>(*this, T::Status2());
    // A time-out starts the loop again from the Local/Remote read.
    if (At(LastReply, 1) == 'T' && !Busy) {
        // LastReply is cleared after the reset, so the same time-out reply does not send the loop
        // back to step 1 again on the next call.
        Step = 1;
        LastReply.clear();
    }
}

// ---- Readings ---------------------------------------------------------------------------------------

Go TDetail710::OnLRS(const std::string& r)
{
    // The second character of an answer selects the LRS list item through the Params table. Any
    // digit other than '0' shows REMOTE. A '0' shows SLAVE when DistantEnd is set, and Remote is
    // still set to true. Otherwise the screen shows LOCAL on yellow with Remote false. For
    // example, a '0' with DistantEnd false gives LOCAL and clears Remote.
    if (IsAnswer(r)) {
        const char d = At(r, 2);
        LRS.ItemIndex = M710Tables::Params().IndexOf(M710Tables::RowOf(&TDetail710::LRS), Mid(r, 2, 1));
        if (d != '0') {
            Show(StaLRS, "REMOTE", Colours::White);
            Remote = true;
        } else if (DistantEnd) {
            Show(StaLRS, "SLAVE", Colours::White);
            Remote = true;
        } else {
            Show(StaLRS, "LOCAL", Colours::Yellow);
            Remote = false;
        }
    } else {
        // A reply that is not an answer shows characters 2-22 of the reply. They appear on white
        // when the first character is 'T', the same character that Status2Steps treats as a
        // time-out, and on red otherwise. Remote is cleared in both cases.
        Show(StaLRS, Range(r, 2, 22), At(r, 1) == 'T' ? Colours::White : Colours::Red);
        Remote = false;
    }
    return Go::Default();
}

Go TDetail710::OnCID2(const std::string& r)
{
    // An answer shows characters 2-31, a wider range than the 2-22 used for a reply that is not an
    // answer.
    Show(CircuitID2, IsAnswer(r) ? Range(r, 2, 31) : Range(r, 2, 22), Colours::White);
    return Go::Default();
}

Go TDetail710::OnSWR(const std::string& r)
{
    if (IsAnswer(r)) {
        Show(SwareRev, Range(r, 2, 9), Colours::White);
        int errorPos = 0;
        // SoftwareRevision holds the number read from the same characters that the field shows.
        SoftwareRevision = TextToReal(Range(r, 2, 9), errorPos);
    } else {
        Show(SwareRev, Range(r, 2, 22), Colours::White);
    }
    return Go::Default();
}

Go TDetail710::OnSNO(const std::string& r)
{
    Show(SerialNo, IsAnswer(r) ? Range(r, 2, 10) : Range(r, 2, 22), Colours::White);
    return Go::Default();
}

Go TDetail710::OnNUE(const std::string& r)
{
    if (IsAnswer(r)) {
        // The count comes from the three characters starting at position 2. A count below 221
        // shows on white, and 221 or more shows on yellow, so 220 is white and 221 is yellow.
        const int n = TextToInteger(Mid(r, 2, 3));
        Show(NrLogEvents, std::to_string(n), n < 221 ? Colours::White : Colours::Yellow);
    } else {
        Show(NrLogEvents, Range(r, 2, 16), Colours::White);
    }
    return Go::Default();
}

Go TDetail710::OnNUS(const std::string& r)
{
    if (IsAnswer(r)) {
        const int n = TextToInteger(Mid(r, 2, 3));
        Show(NrLogStats, std::to_string(n), n < 221 ? Colours::White : Colours::Yellow);
    } else {
        // Unlike OnNUE, which shows the reply text, a failed NUS? read shows "none".
        Show(NrLogStats, "none", Colours::White);
    }
    return Go::Default();
}

Go TDetail710::OnFLT(const std::string& r)
{
    // A failed FLT? read shows the reply text in the Unit field on yellow and blanks the Tx and Rx
    // fields on gray. ONfault keeps whatever it last showed.
    if (!IsAnswer(r)) {
        Show(UnitFault, Range(r, 2, 22), Colours::Yellow);
        UnitFault.FontColor = Colours::Black;
        Show(TXfault, "", Colours::Gray);
        Show(RXfault, "", Colours::Gray);
        return Go::Default();
    }
    // The summary is the six characters from position 2 of the reply. Characters 1-4 each decode
    // into one fault field, and a '1' at character 6 marks a configuration change.
    const std::string summary = Mid(r, 2, 6);
    // The unit reports a configuration change: the main window logs it once the screen has closed.
    if (At(summary, 6) == '1') MarkConfigChanged();
    PrintStatusLine(summary, Role(), Site().linkId);
    // Each entry pairs a fault panel with its decoder and its character in the summary. For
    // example, TXfault is decoded from summary character 2 by TxFaultText.
    const struct {
        ui::Panel& field;
        FaultText (*decode)(const std::string&);
        long pos;
    } groups[] = {{UnitFault, UnitFaultText, 1}, {TXfault, TxFaultText, 2}, {RXfault, RxFaultText, 3},
                  {ONfault, OpenNetworkFaultText, 4}};
    for (const auto& g : groups) {
        const FaultText f = g.decode(Mid(summary, g.pos, 1));
        Show(g.field, f.text, SeverityColour(f.severity));
        // The font is set to black after the background takes the severity colour, for each of the
        // four fault fields.
        g.field.FontColor = Colours::Black;
    }
    return Go::Default();
}

Go TDetail710::OnEBN(const std::string& r) { return ShowDecoded(EbNo, DecodeEbNo(ModemFamily::M710, r)); }

Go TDetail710::OnRFO(const std::string& r) { return ShowDecoded(FreqOffset, DecodeFreqOffset(r)); }

Go TDetail710::OnBER(const std::string& r) { return ShowDecoded(BER, DecodeBer(r)); }

Go TDetail710::OnBFS(const std::string& r) { return ShowDecoded(BufferFill, DecodeBufferFill(ModemFamily::M710, r)); }

Go TDetail710::OnRED(const std::string& r)
{
    const Decoded d = DecodeOnline(ModemFamily::M710, r);
    // OnLine is true only when the decode succeeds with a value of exactly 1.0, and any other
    // status or value clears it. The view buttons are re-enabled on every RED? reply, whatever the
    // outcome.
    OnLine = d.status == SampleStatus::Ok && d.value == 1.0;
    Show(Redundancy, d.text, d.colour);
    EnableViewButtons(false, true, true, true);
    return Go::Default();
}

Go TDetail710::OnRSL(const std::string& r) { return ShowDecoded(RSL, DecodeRxLevel(r)); }

Go TDetail710::OnTMP(const std::string& r) { return ShowDecoded(TMP, DecodeTemperature(r)); }

Go TDetail710::OnTXO(const std::string& r) { return ShowDecoded(TXOsta, DecodeCarrier(ModemFamily::M710, r)); }

Go TDetail710::OnREB(const std::string& r) { return ShowDecoded(StaREB, DecodeRemoteEbNo(r)); }

Go TDetail710::OnPLI(const std::string& r) { return ShowDecoded(StaPLI, DecodePowerIncrease(r)); }

} // namespace kestro
