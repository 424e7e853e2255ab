// The ZEL screen's Configuration view: one parameter at a time, most changes
// confirmed first, each read back from the unit when it is refused or declined.
// The lock mode keeps the converters' and the unit's settings out of reach.
#include "screens/common/entry.h"
#include "screens/transceiver/zel.h"
#include "screens/transceiver/zel_tables.h"
#include "support/support6.h"

namespace kestro {

using T = ZelTables;

std::span<const T::EditField> ZelTables::EditFields()
{
    static const EditField rows[] = {
        {&S::UFQ, "UFQ", Rule::UpFreq, 7, 1, "Up Frequency to", " MHz", true, 23},
        {&S::DFQ, "DFQ", Rule::DownFreq, 7, 1, "Down Frequency to", " MHz", true, 23},
        {&S::UAT, "UAT", Rule::UpAtten, 4, 1, "Up Attenuation to", " dB", true, 23},
        {&S::DAT, "DAT", Rule::DownAtten, 4, 1, "Down Attenuation to", " dB", true, 23},
        {&S::REF, "REF", Rule::Ref, 3, 0, "Ref Osc adjust to", "", false, 17},
        {&S::CID, "CID", Rule::Cid, 24, 0, nullptr, "", false, 3},
    };
    return rows;
}

std::span<const T::ListField> ZelTables::ListFields()
{
    static const ListField rows[] = {
        {&S::UMU, 1, "UMU", "RF On/Off setting to", true, 23, Show::ItemColour, &S::StaUMU},
        {&S::AGC, 2, "AGC", "AGC setting to", true, 23, Show::ItemColour, &S::StaAGC},
        // Saves its index like the others, so that a declined change can be put back.
        {&S::AMP, 3, "AMP", "HPA power to", false, 21, Show::Nothing, nullptr},
        {&S::KFE, 4, "KFE", "HPA Fault Enable to", false, 21, Show::Nothing, nullptr},
        {&S::LCS, 5, "LCS", "LNA on/off to", false, 21, Show::OnOffText, &S::StaLCS},
        {&S::LFL, 6, "LFL", "LNA Fault Logic to", false, 21, Show::StateColour, &S::StaLFL},
        {&S::LOK, 7, "LOK", "Lock Mode to", false, 61, Show::Nothing, nullptr},
    };
    return rows;
}

void TDetailZel::WireConfiguration()
{
    for (const auto& f : T::EditFields()) {
        ui::Edit& box = this->*f.box;
        const auto rule = f.rule;
        box.OnEnter = [this, &box, rule] {
            std::string prompt;
            switch (rule) {
            case T::Rule::UpFreq:
                prompt = "Enter the UP Freq between " + std::to_string(UpLow) + " and " + std::to_string(UpHigh)
                    + " MHz, resolution 1MHz";
                break;
            case T::Rule::DownFreq:
                prompt = "Enter the DOWN Freq between " + std::to_string(DownLow) + " and "
                    + std::to_string(DownHigh) + " MHz, resolution 1MHz";
                break;
            case T::Rule::UpAtten:
                prompt = "Enter the UP attenuation between 0 and " + std::to_string(UpAttMax)
                    + " dB, resolution 1 dB";
                break;
            case T::Rule::DownAtten:
                prompt = "Enter the DOWN attenuation between 0 and " + std::to_string(DownAttMax)
                    + " dB, resolution 1 dB";
                break;
            case T::Rule::Ref: prompt = "Enter the Reference Oscillator Adjust value, between 0 and 255"; break;
            case T::Rule::Cid:
                prompt = "Enter Circuit ID, up to 24 chars, including )(*+-., 0 to 9, A to Z (ALL CAPITALS)";
                break;
            }
            EnterEdit(box, prompt);
        };
        box.OnExit = [this, &box] { EditExit(box); };
    }
    for (const auto& f : T::ListFields()) {
        ui::ComboBox& list = this->*f.list;
        const bool tagged = f.tag != 0;
        list.OnEnter = [this, &list, tagged] { EnterList(list, tagged); };
        list.OnChange = [this, &list] { ListChange(list); };
    }
}

void TDetailZel::EditExit(ui::Edit& box)
{
    if (box.Text == SavedText) return;
    for (const auto& f : T::EditFields()) {
        if (&(this->*f.box) != &box) continue;
        std::string value, shown, note;
        if (f.rule == T::Rule::Cid) {
            value = CircuitIdEntry(box.Text, 24);
            box.Text = StaCID.Caption = value;
            ArmEdit("CID=" + value, f.reread, "", false);
            return;
        }
        if (f.rule == T::Rule::Ref) {
            const auto e = WholeEntry(box.Text, 0, 255, "Ref");
            note = e.note;
            RealToCommandText(e.field, f.width, f.decimals, value);
            box.Text = StaREF.Caption = " " + e.field;
        } else {
            const bool up = f.rule == T::Rule::UpFreq || f.rule == T::Rule::UpAtten;
            const bool freq = f.rule == T::Rule::UpFreq || f.rule == T::Rule::DownFreq;
            const int low = freq ? (up ? UpLow : DownLow) : 0;
            const int high = freq ? (up ? UpHigh : DownHigh) : (up ? UpAttMax : DownAttMax);
            const auto e = WholeEntry(box.Text, low, high, freq ? "freq" : "atten");
            note = e.note;
            RealToCommandText(e.field, f.width, f.decimals, value);
            box.Text = " " + value;
            ui::Panel& status = freq ? (up ? StaUFQ : StaDFQ) : (up ? StaUAT : StaDAT);
            std::string whole;
            RealToCommandText(e.field, 5, 0, whole);
            status.Caption = (freq ? whole : e.field) + f.unit;
        }
        Label54.Caption = note;
        Label54.FontColor = Colours::Black;
        ArmEdit(std::string(f.mnemonic) + "=" + value, f.reread, f.confirm + box.Text + f.unit, f.warn);
        return;
    }
}

void TDetailZel::ListChange(ui::ComboBox& list)
{
    for (const auto& f : T::ListFields()) {
        if (&(this->*f.list) != &list) continue;
        if (list.ItemIndex < 0) return;
        const std::string item = list.Text();
        const std::string digit = std::to_string(list.ItemIndex);
        switch (f.show) {
        case T::Show::Nothing: break;
        case T::Show::StateColour: (this->*f.status).Color = StateDigitColour(digit); break;
        case T::Show::OnOffText:
            (this->*f.status).Caption = digit == "1" ? "On" : "Off";
            (this->*f.status).Color = StateDigitColour(digit);
            break;
        case T::Show::ItemColour:
            (this->*f.status).Caption = item;
            (this->*f.status).Color = StateDigitColour(digit);
            break;
        }
        ArmEdit(std::string(f.mnemonic) + "=" + digit, f.reread, f.confirm + item, f.warn);
        return;
    }
}

void TDetailZel::RestoreSaved(const std::string& mnemonic)
{
    for (const auto& f : T::EditFields())
        if (mnemonic == f.mnemonic && f.rule != T::Rule::Cid) (this->*f.box).Text = SavedText;
    for (const auto& f : T::ListFields())
        if (mnemonic == f.mnemonic && f.tag != 0) (this->*f.list).ItemIndex = SavedIndex;
}

void TDetailZel::SetEditEnables(bool busy)
{
    // The lock-mode list stands outside these boxes and stays usable.
    for (auto* box : {&UpConfBox, &DnConfBox, &UnitBox}) {
        box->Enabled = !busy;
        box->FontColor = DisabledTextColour(busy);
    }
}

} // namespace kestro
