// The ORNA screen's read sequence: what each reply shows. Positions count from
// 1 on the reply, position 1 being "=".
#include "screens/transceiver/orna.h"
#include "screens/transceiver/orna_tables.h"
#include "trends/transceiver_readings.h"
#include "support/support6.h"

namespace kestro {

namespace {

// Any error position reported by TextToReal is ignored.
double Real(const std::string& text)
{
    int errorPos = 0;
    return TextToReal(text, errorPos);
}

// Greys out every given panel and shows "NA" in it.
void NotAvailable(std::initializer_list<ui::Panel*> fields)
{
    for (auto* f : fields) {
        f->Caption = "NA";
        f->Color = Colours::Gray;
    }
}

} // namespace

Go TDetailOrna::OnRET(const std::string& r)
{
    // Positions 2–21 hold the identity text. It is kept in retText_ so that OnRSN can rebuild the
    // caption from it.
    retText_ = Range(r, 2, 21);
    StaRET.Caption = RET.Caption = retText_;
    StaRET.Color = RET.Color = Colours::White;
    Caption = "Detail of ORNA   " + Role() + ", Link: " + Site().linkId;
    return Go::Default();
}

Go TDetailOrna::OnCID(const std::string& r)
{
    StaCID.Caption = Range(r, 2, 25);
    CID.Text = StaCID.Caption;
    return Go::Default();
}

Go TDetailOrna::OnRSN(const std::string& r)
{
    // Built from the identity text, so that reading again does not add a second number.
    StaRET.Caption = retText_ + "  s/n " + Range(r, 2, 11);
    RET.Caption = StaRET.Caption;
    return Go::Default();
}

Go TDetailOrna::OnUSM(const std::string& r)
{
    // The option is chosen from the single character at position 2. The status caption then takes
    // the list's own wording, not the raw digit.
    OrnaTables::Params().Select(*this, "USM", Mid(r, 2, 1));
    UpSlopeKnown = true;
    StaUSM.Caption = USM.Text() + " ";
    return Go::Default();
}

Go TDetailOrna::OnDSM(const std::string& r)
{
    OrnaTables::Params().Select(*this, "DSM", Mid(r, 2, 1));
    DownSlopeKnown = true;
    StaDSM.Caption = DSM.Text() + " ";
    return Go::Default();
}

Go TDetailOrna::OnCUS(const std::string& r)
{
    int errorPos = 0;
    // Position 3 onward is read as fixed fields: 3–5 is the reference adjust, 6–8 the up slope
    // adjust and 9–11 the down slope adjust.
    const int ref = TextToWhole(Range(r, 3, 5), errorPos);
    REF.Text = " " + std::to_string(ref);
    StaREF.Caption = std::to_string(ref);
    StaUSA.Caption = Range(r, 6, 8);
    StaUSA.Color = Colours::White;
    OrnaTables::Params().Select(*this, "USA", Range(r, 6, 8));
    StaDSA.Caption = Range(r, 9, 11);
    StaDSA.Color = Colours::White;
    OrnaTables::Params().Select(*this, "DSA", Range(r, 9, 11));
    return Go::Default();
}

Go TDetailOrna::OnCLS(const std::string& r)
{
    StaLCS.Color = StateDigitColour(Mid(r, 2, 1));
    const auto& params = OrnaTables::Params();
    params.Select(*this, "LCS", Mid(r, 2, 1));
    const std::string window = Range(r, 3, 4);
    // A window of "99" is shown as "Disabled" instead of a percentage. The raw value is still
    // passed on to the configuration list.
    StaLCW.Caption = window == "99" ? "Disabled" : window + " %";
    params.Select(*this, "LCW", window);
    StaLCW.Color = Colours::White;
    StaLFL.Color = StateDigitColour(Mid(r, 5, 1));
    params.Select(*this, "LFL", Mid(r, 5, 1));
    // The LNA groups are shown only when this reply arrives. NoCLS hides the same two groups.
    LNAconfGrp.Visible = LNAstaGrp.Visible = true;
    return Go::Default();
}

Go TDetailOrna::NoCLS(const std::string&)
{
    LNAconfGrp.Visible = LNAstaGrp.Visible = false;
    return Go::Default();
}

Go TDetailOrna::OnCCS(const std::string& r)
{
    // An 'X' at position 2 or 8 marks the up or down converter as absent. Its frequency and
    // attenuation fields are then not read.
    const bool up = At(r, 2) != 'X';
    const bool down = At(r, 8) != 'X';
    if (up) {
        // Up frequency is at positions 2–7 and up attenuation at 14–18. Down frequency is at 8–13
        // and down attenuation at 19–23.
        StaUFQ.Caption = Range(r, 2, 7) + " MHz";
        UFQ.Text = RealToField(6, 1, Real(Range(r, 2, 7)));
        StaUAT.Caption = Range(r, 14, 18) + " dB";
        UAT.Text = RealToField(3, 2, Real(Range(r, 14, 18)));
        StaUFQ.Color = StaUAT.Color = Colours::White;
        UpConfBox.Visible = true;
    } else {
        UpConfBox.Visible = false;
        NotAvailable({&StaUFQ, &StaUAT, &StaUSM, &StaUSA, &StaUGO});
        UpSlopeKnown = false;
    }
    if (down) {
        StaDFQ.Caption = Range(r, 8, 13) + " MHz";
        DFQ.Text = RealToField(6, 1, Real(Range(r, 8, 13)));
        StaDAT.Caption = Range(r, 19, 23) + " dB";
        DAT.Text = RealToField(3, 2, Real(Range(r, 19, 23)));
        StaDFQ.Color = StaDAT.Color = Colours::White;
    } else {
        NotAvailable({&StaDFQ, &StaDAT, &StaDSM, &StaDSA, &StaDGO});
        DownSlopeKnown = false;
    }
    // This one flag also controls the LNA utility box and the LNA status group. It therefore
    // overrides the visibility that OnCLS set for LNAstaGrp.
    DnConfBox.Visible = UtilLNAbox.Visible = LNAstaGrp.Visible = down;

    OnLine = At(r, 24) == '1';
    StaONL.Caption = OnLine ? "On Line" : "Off Line";
    StaONL.Color = WarnDigitColour(r, 24);
    // Every on/off cell is coloured from its digit. Its configuration list is set only when the
    // converter it needs is fitted, so the list of an absent converter keeps its earlier choice.
    for (const auto& s : OrnaTables::OnOffStates()) {
        (this->*s.cell).Color = StateDigitColour(Mid(r, s.position, 1));
        const bool fitted = s.needs == OrnaTables::Converter::None || (s.needs == OrnaTables::Converter::Up && up)
            || (s.needs == OrnaTables::Converter::Down && down);
        if (s.setting && fitted) OrnaTables::Params().Select(*this, s.setting, Mid(r, s.position, 1));
    }
    // The redundancy status appears only for a unit of a pair that is on line. The switchover box
    // appears for any unit of a pair.
    StaRedMo.Visible = RedunBox.Visible = Pair && OnLine;
    RedSwBox.Visible = Pair;
    if (ReRead) {
        // A full re-read ends here.
        ReRead = false;
        Instruction.Caption.clear();
    }
    return Go::Default();
}

Go TDetailOrna::OnCAS(const std::string& r)
{
    for (const auto& a : OrnaTables::Alarms()) (this->*a.cell).Color = AlarmDigitColour(r, a.position);
    return Go::Default();
}

Go TDetailOrna::OnSFS(const std::string& r)
{
    // Only '0' shows as lime; any other character shows as red.
    StaSFS.Color = At(r, 2) == '0' ? Colours::Lime : Colours::Red;
    return Go::Default();
}

Go TDetailOrna::OnTNA(const std::string& r)
{
    UnreadEvents = TextToInteger(Range(r, 2, 3));
    StaTNA.Caption = std::to_string(UnreadEvents);
    // More than 85 unread events shows in yellow.
    StaTNA.Color = UnreadEvents > 85 ? Colours::Yellow : Colours::White;
    NlogLines.Caption = "Number of unread Log events: " + std::to_string(UnreadEvents);
    return AfterTNA(r);
}

Go TDetailOrna::AfterTNA(const std::string&)
{
    // Only an on-line unit of a pair goes on to step 31. Every other unit goes to step 41.
    return Go::To(Pair && OnLine ? 31 : 41);
}

Go TDetailOrna::OnRRS(const std::string& r)
{
    // Pos returns 0 when the tag is missing, so a missing tag shows the switch as red. When it is
    // found, the two characters starting 6 after the tag must be "OK": a tag at position 10 checks
    // positions 16–17.
    const auto switchState = [&r](const char* tag, ui::Panel& cell) {
        const long at = Pos(tag, r);
        cell.Color = at > 0 && Mid(r, at + 6, 2) == "OK" ? Colours::Lime : Colours::Red;
    };
    // The 5V value is the 3 characters starting 3 after its tag. The 12V value is the 4 characters
    // starting 4 after its tag. A missing tag shows "NA".
    const auto supply = [&r](const char* tag, long skip, long length, ui::Panel& field) {
        const long at = Pos(tag, r);
        field.Caption = at > 0 ? RealToField(4, 1, Real(Mid(r, at + skip, length))) + " V" : "NA";
    };
    switchState("TX", StaTXsw);
    switchState("RX", StaRXsw);
    supply("5V", 3, 3, Mp5Vr);
    supply("12V", 4, 4, M12Vr);
    return Go::Default();
}

Go TDetailOrna::OnRAM(const std::string& r)
{
    // Any character other than '0' counts as Automatic here.
    Automatic = At(r, 2) != '0';
    StaRedMo.Caption = Automatic ? "Automatic mode" : "Manual mode";
    StaRedMo.Color = Colours::White;
    return Go::Default();
}

Go TDetailOrna::OnCMS(const std::string& r)
{
    const auto fields = OrnaTelemetry();
    const auto measures = OrnaTables::Measures();
    // Measures and telemetry rows are walked together by index. The loop stops at the shorter of
    // the two tables.
    for (std::size_t i = 0; i < measures.size() && i < fields.size(); ++i) {
        const auto& m = measures[i];
        const Decoded d = DecodeTelemetry(fields[i], r);
        ui::Panel& label = this->*m.label;
        label.Caption = d.text;
        const bool na = d.text == "NA";
        switch (fields[i].kind) {
        case TelemetryKind::Power: label.Color = na ? Colours::Gray : Colours::White; break;
        case TelemetryKind::Temperature: label.Color = na ? Colours::Gray : StaTwarn.Color; break;
        // A measured value takes whatever colour its linked alarm indicator last received.
        case TelemetryKind::Measured: label.Color = (this->*m.colourFrom).Color; break;
        }
    }
    return AfterCMS(r);
}

Go TDetailOrna::AfterCMS(const std::string&)
{
    // Until the ranges have been read, every pass tries them again.
    return Go::To(UpHigh != 0 ? 23 : 45);
}

Go TDetailOrna::OnUGO(const std::string& r)
{
    StaUGO.Caption = Range(r, 2, 6);
    StaUGO.Color = Colours::White;
    OrnaTables::Params().Select(*this, "UGO", Range(r, 2, 6));
    return Go::Default();
}

Go TDetailOrna::OnDGO(const std::string& r)
{
    StaDGO.Caption = Range(r, 2, 6);
    StaDGO.Color = Colours::White;
    OrnaTables::Params().Select(*this, "DGO", Range(r, 2, 6));
    return Go::Default();
}

Go TDetailOrna::OnXRF(const std::string& r)
{
    OrnaTables::Params().Select(*this, "XRF", Mid(r, 2, 1));
    return Go::Default();
}

Go TDetailOrna::OnUIF(const std::string& r)
{
    // A first digit other than 0 or 1 is not part of the frequency.
    std::string s = r;
    if (At(r, 2) != '0' && At(r, 2) != '1' && At(r, 2) != '\0')
        s = Mid(r, 1, 1) + "0" + Mid(r, 3, static_cast<long>(r.size()));
    // The low limit is at positions 2–6 and the span at 8–11, so high = low + span. For example, a
    // span of 575 above 5850 gives 6425. The maximum attenuation is at positions 40–41.
    UpLow = TextToInteger(Range(s, 2, 6));
    UpHigh = UpLow + TextToInteger(Range(s, 8, 11));
    UpAttMax = TextToInteger(Range(s, 40, 41));
    return Go::Default();
}

Go TDetailOrna::OnDIF(const std::string& r)
{
    // This uses the same layout as the up converter reply, but without the first-digit correction.
    DownLow = TextToInteger(Range(r, 2, 6));
    DownHigh = DownLow + TextToInteger(Range(r, 8, 11));
    DownAttMax = TextToInteger(Range(r, 40, 41));
    return Go::Default();
}

void TDetailOrna::ShowMuteMode(bool enabled)
{
    MUT.Visible = LblMUT.Visible = StaMUT.Visible = true;
    MUT.Enabled = enabled;
    StaMUT.Caption = "Mute Mode is:" + MUT.Text();
}

void TDetailOrna::HideMuteMode()
{
    MUT.Visible = LblMUT.Visible = StaMUT.Visible = false;
}

Go TDetailOrna::OnMUT(const std::string& r)
{
    const char value = At(r, 2);
    // A distant unit left muted after a frequency change could never be heard
    // again: it is always set to unmute.
    if (DistantEnd && value == '1') return Go::Direct(67);
    // This is reached only when the distant-end unmute above did not apply.
    OrnaTables::Params().Select(*this, "MUT", Mid(r, 2, 1));
    ShowMuteMode(true);
    return Go::Default();
}

Go TDetailOrna::OnMUT0(const std::string&)
{
    // The list is forced to "0" whatever the reply says, and the control is shown disabled.
    OrnaTables::Params().Select(*this, "MUT", "0");
    ShowMuteMode(false);
    return Go::Default();
}

Go TDetailOrna::NoMUT(const std::string&)
{
    HideMuteMode();
    return Go::Default();
}

} // namespace kestro
