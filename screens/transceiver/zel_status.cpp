// The ZEL screen's read sequence: what each reply shows. Positions count from
// 1 on the reply, position 1 being "=".
#include "screens/transceiver/zel.h"
#include "screens/transceiver/zel_tables.h"
#include "support/support6.h"

namespace kestro {

namespace {

// Checks only for ASCII '0' to '9', so it is independent of the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

double Real(const std::string& text)
{
    // The error position is ignored, so text that is not a number gives whatever TextToReal
    // returns for it.
    int errorPos = 0;
    return TextToReal(text, errorPos);
}

void NotAvailable(std::initializer_list<ui::Panel*> fields)
{
    for (auto* f : fields) {
        // Grey "NA" marks a converter that the "RCS?" reply reports as absent.
        f->Caption = "NA";
        f->Color = Colours::Gray;
    }
}

// A firmware version "010203" as "01.02.03".
std::string Version(const std::string& v)
{
    // Range counts from 1 and includes both ends: Range("010203", 3, 4) is "02".
    return Range(v, 1, 2) + "." + Range(v, 3, 4) + "." + Range(v, 5, 6);
}

} // namespace

namespace zel {

std::string HpaType(char digit)
{
    switch (digit) {
    case '0': return "VTRL-SSPA";
    case '1': return "OEM-SSPA";
    case '2': return "OEM-TWTA";
    // Any other digit, 3 to 9, means no HPA; a character that is not a digit gives "Unknown".
    default: return IsDigit(digit) ? "None" : "Unknown";
    }
}

} // namespace zel

Go TDetailZel::OnRET(const std::string& r)
{
    // Position 2 is the first character after "="; the type is kept for the status display as well
    // as shown.
    HpaType = zel::HpaType(At(r, 2));
    StaRET2.Caption = "HPA type: " + HpaType;
    // The configuration view shows positions 3 to 22, the text after the HPA digit.
    RET.Caption = Range(r, 3, 22);
    RET.Color = Colours::White;
    RET2.Caption = StaRET2.Caption;
    // The window caption changes to name the unit only once "RET?" has answered.
    Caption = "Detail of ZEL-2000A   " + Role() + ", Link: " + Site().linkId;
    return Go::Default();
}

Go TDetailZel::OnCID(const std::string& r)
{
    // Takes 24 characters; CID.Text gets the same text, so the edit starts from the unit's value.
    StaCID.Caption = Range(r, 2, 25);
    CID.Text = StaCID.Caption;
    return Go::Default();
}

Go TDetailZel::OnANM(const std::string& r)
{
    // Four assembly numbers of 7 characters each, at positions 2, 9, 16 and 23.
    a1.Caption = Range(r, 2, 8);
    a2.Caption = Range(r, 9, 15);
    a3.Caption = Range(r, 16, 22);
    a4.Caption = Range(r, 23, 29);
    return Go::Default();
}

Go TDetailZel::OnSNM(const std::string& r)
{
    // Four serial numbers of 9 characters each, at positions 2, 11, 20 and 29.
    s1.Caption = Range(r, 2, 10);
    s2.Caption = Range(r, 11, 19);
    s3.Caption = Range(r, 20, 28);
    s4.Caption = Range(r, 29, 37);
    return Go::Default();
}

Go TDetailZel::OnFRW(const std::string& r)
{
    ui::Panel* numbers[] = {&f1, &f2, &f3, &f4};
    ui::Panel* versions[] = {&v1, &v2, &v3, &v4};
    for (int i = 0; i < 4; ++i) {
        // Each board takes 13 characters, a 7-character number then a 6-character version. Board 2
        // (i = 1), for example, has its number at 15 to 21 and its version at 22 to 27.
        const long at = 2 + 13 * i;
        numbers[i]->Caption = Mid(r, at, 7);
        versions[i]->Caption = Version(Mid(r, at + 7, 6));
    }
    return Go::Default();
}

Go TDetailZel::OnREF(const std::string& r)
{
    int errorPos = 0;
    // Three digits at positions 2 to 4; the edit gets a leading space to match RefEntry's field.
    const int ref = TextToWhole(Range(r, 2, 4), errorPos);
    REF.Text = " " + std::to_string(ref);
    StaREF.Caption = std::to_string(ref);
    return Go::Default();
}

Go TDetailZel::OnCLS(const std::string& r)
{
    // Position 2 is the LNA power digit and position 3 its fault logic. Each sets both the
    // indicator colour and the configuration list.
    StaLCS.Color = StateDigitColour(Mid(r, 2, 1));
    ZelTables::Params().Select(*this, "LCS", Mid(r, 2, 1));
    StaLFL.Color = StateDigitColour(Mid(r, 3, 1));
    ZelTables::Params().Select(*this, "LFL", Mid(r, 3, 1));
    return Go::Default();
}

Go TDetailZel::OnRCS(const std::string& r)
{
    // An 'X' at position 3 (up) or 19 (down) marks the converter as absent: its configuration box
    // is hidden and its status fields show NA.
    const bool up = At(r, 3) != 'X';
    const bool down = At(r, 19) != 'X';
    UpConfBox.Visible = up;
    if (up) {
        StaUFQ.Caption = Range(r, 7, 13) + " MHz";
        // Frequency from positions 7 to 13 and attenuation from 37 to 40, re-formatted to width 7
        // and width 4 with one decimal.
        UFQ.Text = RealToField(7, 1, Real(Range(r, 7, 13)));
        const std::string att = RealToField(4, 1, Real(Range(r, 37, 40)));
        StaUAT.Caption = att + " dB";
        UAT.Text = att;
        StaUFQ.Color = StaUAT.Color = Colours::White;
        // The RF output digit at position 31 drives the list, the colour and the caption; only '1'
        // reads "On".
        ZelTables::Params().Select(*this, "UMU", Mid(r, 31, 1));
        StaUMU.Color = StateDigitColour(Mid(r, 31, 1));
        StaUMU.Caption = At(r, 31) == '1' ? "On" : "Off";
    } else {
        NotAvailable({&StaUFQ, &StaUAT});
    }
    DnConfBox.Visible = down;
    if (down) {
        StaDFQ.Caption = Range(r, 19, 25) + " MHz";
        DFQ.Text = RealToField(7, 1, Real(Range(r, 19, 25)));
        const std::string att = RealToField(4, 1, Real(Range(r, 46, 49)));
        StaDAT.Caption = att + " dB";
        DAT.Text = att;
        StaDFQ.Color = StaDAT.Color = Colours::White;
    } else {
        NotAvailable({&StaDFQ, &StaDAT});
    }
    const char agc = At(r, 61);
    ZelTables::Params().Select(*this, "AGC", Mid(r, 61, 1));
    // -1 marks a non-digit AGC position. OnCAS only colours the AGC details when this is exactly
    // 1.
    AgcMode = IsDigit(agc) ? agc - '0' : -1;
    StaAGC.Color = StateDigitColour(Mid(r, 61, 1));
    // '1' reads "On" and '2' "Burst"; anything else, including a non-digit, shows "Off".
    StaAGC.Caption = agc == '1' ? "On" : agc == '2' ? "Burst" : "Off";
    ZelTables::Params().Select(*this, "AMP", Mid(r, 67, 1));
    StaAMP.Color = StateDigitColour(Mid(r, 67, 1));
    ZelTables::Params().Select(*this, "KFE", Mid(r, 68, 1));
    StaKFE.Color = StateDigitColour(Mid(r, 68, 1));
    // ReRead is set by BtnConfigClick; clearing it here ends that re-read and removes the
    // instruction.
    if (ReRead) {
        // A full re-read ends here.
        ReRead = false;
        Instruction.Caption.clear();
    }
    return Go::Default();
}

bool TDetailZel::ShowDetails(const std::string& r, std::initializer_list<ui::Panel*> cells)
{
    // One reply character per cell, starting at position 2. After the loop pos - 1 is the last
    // position used, so four cells cover 2 to 5.
    int pos = 2;
    for (auto* c : cells) c->Color = AlarmDigitColour(r, pos++);
    // Any fault in the group turns the summary red; only "CFS?" turns it back.
    const bool fault = TextToInteger(Range(r, 2, pos - 1)) > 0;
    // Only sets red; a group without a fault leaves the summary as earlier replies in the same
    // pass left it.
    if (fault) StaSFS.Color = Colours::Red;
    return fault;
}

Go TDetailZel::OnCFS(const std::string& r)
{
    CLS.Color = AlarmDigitColour(r, 8);
    // Runs first in each pass (step 29, before 31 to 41). It is the only place that sets the
    // summary lime, and the later alarm replies can only turn it red.
    StaSFS.Color = TextToInteger(Range(r, 2, 8)) != 0 ? Colours::Red : Colours::Lime;
    return Go::Default();
}

Go TDetailZel::OnCES(const std::string& r)
{
    ShowDetails(r, {&Det1, &Det2, &Det3, &Det4});
    // The fifth character has no indicator of its own but counts for the summary.
    if (TextToInteger(Range(r, 2, 6)) > 0) StaSFS.Color = Colours::Red;
    // The summary check on positions 2 to 6 reaches one character beyond the four indicators.
    return Go::Default();
}

Go TDetailZel::OnCRS(const std::string& r)
{
    const char source = At(r, 2), osc = At(r, 3);
    Det21.Caption = source == '0' ? "Internal" : source == '1' ? "External" : "Unknown";
    Det21.Color = source == '0' || source == '1' ? Colours::Lime : Colours::Green;
    Det22.Caption = osc == '0' ? "Osc: Cold" : osc == '1' ? "Osc: Warm" : "Unknown";
    Det22.Color = osc == '0' ? Colours::Yellow : osc == '1' ? Colours::Lime : Colours::Green;
    ui::Panel* locks[] = {&Det23, &Det24, &Det25, &Det26};
    std::string counted;
    for (int i = 0; i < 4; ++i) {
        const int pos = 4 + i;
        locks[i]->Color = AlarmDigitColour(r, pos);
        // Det23 always stands; the others are hidden where they do not apply.
        const bool shown = i == 0 || At(r, pos) != '2';
        locks[i]->Visible = shown;
        // The label is found by name, "Cap" plus the cell's name, as the constructor named it.
        for (auto& c : captions_)
            if (c.Name == "Cap" + locks[i]->Name) c.Visible = shown;
        // Only the lock alarms count for the summary: the reference source, the
        // oscillator's warm state and "does not apply" are not faults.
        counted += At(r, pos) == '2' ? '0' : At(r, pos);
    }
    // For example, lock characters "1200" at positions 4 to 7 are counted as "1000", which is
    // above 0 and turns the summary red.
    if (TextToInteger(counted) > 0) StaSFS.Color = Colours::Red;
    return Go::Default();
}

Go TDetailZel::OnCAS(const std::string& r)
{
    // With AGC not exactly On, the three cells are greyed, but any non-zero character in positions
    // 2 to 4 still turns the summary red.
    if (AgcMode == 1) {
        ShowDetails(r, {&Det31, &Det32, &Det33});
    } else {
        for (auto* c : {&Det31, &Det32, &Det33}) c->Color = Colours::Gray;
        if (TextToInteger(Range(r, 2, 4)) > 0) StaSFS.Color = Colours::Red;
    }
    return Go::Default();
}

Go TDetailZel::OnCUS(const std::string& r)
{
    // Position 5 is the communication alarm (Det44). When it is '1', the other three cells are
    // greyed after ShowDetails has coloured them and counted them for the summary.
    ShowDetails(r, {&Det41, &Det42, &Det43, &Det44});
    // Without communication with the converter its other alarms mean nothing.
    if (At(r, 5) == '1')
        for (auto* c : {&Det41, &Det42, &Det43}) c->Color = Colours::Gray;
    return Go::Default();
}

Go TDetailZel::OnCDS(const std::string& r)
{
    ShowDetails(r, {&Det51, &Det52, &Det53, &Det54});
    // Same rule for the down converter: '1' at position 5 greys Det51 to Det53.
    if (At(r, 5) == '1')
        for (auto* c : {&Det51, &Det52, &Det53}) c->Color = Colours::Gray;
    return Go::Default();
}

Go TDetailZel::OnCHS(const std::string& r)
{
    ShowDetails(r, {&Det61, &Det62, &Det63, &Det64, &Det65});
    // Used where the row has no separate handler for a non-answer, so the next step is chosen the
    // same way as after an answer.
    return AfterCHS(r);
}

// For example, with UpLow still 0 after opening, the pass goes on to 53 to read the ranges. Once
// "UIF?" has given a non-zero lower limit, each pass loops back to 23.
Go TDetailZel::AfterCHS(const std::string&)
{
    // Until the ranges have been read, every pass tries them again.
    return Go::To(UpLow != 0 ? 23 : 53);
}

Go TDetailZel::OnUIF(const std::string& r)
{
    // Lower limit from positions 2 to 6, plus the span from 8 to 11. For example "12750" and
    // "0500" give 12750 to 13250. The maximum attenuation comes from positions 40 to 41.
    UpLow = TextToInteger(Range(r, 2, 6));
    UpHigh = UpLow + TextToInteger(Range(r, 8, 11));
    UpAttMax = TextToInteger(Range(r, 40, 41));
    return Go::Default();
}

Go TDetailZel::OnDIF(const std::string& r)
{
    // Reads the same positions as OnUIF, but for the down converter.
    DownLow = TextToInteger(Range(r, 2, 6));
    DownHigh = DownLow + TextToInteger(Range(r, 8, 11));
    DownAttMax = TextToInteger(Range(r, 40, 41));
    return Go::Default();
}

Go TDetailZel::OnLOK(const std::string& r)
{
    // Position 2 is the lock-mode digit; selecting it sets the list's text, which LockOn then
    // reads.
    ZelTables::Params().Select(*this, "LOK", Mid(r, 2, 1));
    return AfterLOK(r);
}

Go TDetailZel::AfterLOK(const std::string&)
{
    // Ends the first full pass: it idles in Configuration if that view is showing; otherwise it
    // goes to step 69, which leads into the status loop.
    return Go::To(ConfigBox.Visible ? ConfigWait : 69);
}

} // namespace kestro
