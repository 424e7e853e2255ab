// The ORNA screen's Configuration view: one parameter at a time, most changes
// confirmed first, each read back from the unit when it is refused or declined.
#include "screens/common/entry.h"
#include "screens/transceiver/orna.h"
#include "screens/transceiver/orna_entry.h"
#include "screens/transceiver/orna_tables.h"
#include "support/support6.h"

namespace kestro {

using T = OrnaTables;

std::span<const T::EditField> OrnaTables::EditFields()
{
    static const EditField rows[] = {
        {&S::UFQ, "UFQ", Rule::UpFreq, 6, 1, "Up Frequency to", " MHz", 23, &S::StaUFQ},
        {&S::DFQ, "DFQ", Rule::DownFreq, 6, 1, "Down Frequency to", " MHz", 23, &S::StaDFQ},
        {&S::UAT, "UAT", Rule::UpAtten, 5, 2, "Up Attenuation to", " dB", 23, &S::StaUAT},
        {&S::DAT, "DAT", Rule::DownAtten, 5, 2, "Down Attenuation to", " dB", 23, &S::StaDAT},
        {&S::REF, "REF", Rule::Ref, 3, 0, "Ref Osc adjust to", "", 17, &S::StaREF},
        {&S::CID, "CID", Rule::Cid, 24, 0, nullptr, "", 3, &S::StaCID},
    };
    return rows;
}

std::span<const T::ListField> OrnaTables::ListFields()
{
    static const ListField rows[] = {
        {&S::UMU, 1, "UMU", Value::Index, "Up Mute to", true, 23, Show::Nothing, nullptr},
        {&S::DMU, 2, "DMU", Value::Index, "Down Mute to", true, 23, Show::Nothing, nullptr},
        {&S::AMP, 9, "AMP", Value::Index, "Amp On/Off setting to", true, 23, Show::StateColour, &S::StaAMP},
        {&S::CLD, 12, "CLD", Value::Index, "Cold Start setting to", true, 23, Show::Nothing, nullptr},
        {&S::LCW, 14, "LCW", Value::Window, "LNA Current Window to", false, 21, Show::ItemBlank, &S::StaLCW},
        {&S::LCS, 15, "LCS", Value::Index, "LNA Current Source to", false, 21, Show::StateColour, &S::StaLCS},
        {&S::LFL, 16, "LFL", Value::Index, "LNA Fault Logic to", false, 21, Show::StateColour, &S::StaLFL},
        {&S::USM, 3, "USM", Value::Index, nullptr, false, 13, Show::ItemBlank, &S::StaUSM},
        {&S::DSM, 4, "DSM", Value::Index, nullptr, false, 15, Show::ItemBlank, &S::StaDSM},
        {&S::USA, 5, "USA", Value::Chars2to4, nullptr, false, 17, Show::Chars2to4, &S::StaUSA},
        {&S::DSA, 6, "DSA", Value::Chars2to4, nullptr, false, 17, Show::Chars2to4, &S::StaDSA},
        {&S::UGO, 0, "UGO", Value::Chars2to6, nullptr, false, 45, Show::Nothing, nullptr},
        {&S::DGO, 8, "DGO", Value::Chars2to6, nullptr, false, 47, Show::Nothing, nullptr},
        {&S::XRF, 10, "XRF", Value::Index, nullptr, false, 51, Show::Nothing, nullptr},
        {&S::AFR, 11, "AFR", Value::Index, nullptr, false, 23, Show::Nothing, nullptr},
        {&S::MUT, 13, "MUT", Value::Index, nullptr, false, 65, Show::MuteText, &S::StaMUT},
    };
    return rows;
}

std::span<const T::EnableRule> OrnaTables::EnableRules()
{
    static const EnableRule rows[] = {
        {&Get<&S::UGO>, Enable::PairOnly},   {&Get<&S::DGO>, Enable::PairOnly},
        {&Get<&S::USM>, Enable::UpSlope},    {&Get<&S::DSM>, Enable::DownSlope},
        {&Get<&S::USA>, Enable::UpManual},   {&Get<&S::DSA>, Enable::DownManual},
        {&Get<&S::UFQ>, Enable::Unlocked},   {&Get<&S::DFQ>, Enable::Unlocked},
        {&Get<&S::UAT>, Enable::Unlocked},   {&Get<&S::DAT>, Enable::Unlocked},
        {&Get<&S::AFR>, Enable::Unlocked},   {&Get<&S::CLD>, Enable::Unlocked},
        {&Get<&S::XRF>, Enable::NotBusy},    {&Get<&S::LCW>, Enable::NotBusy},
        {&Get<&S::LCS>, Enable::NotBusy},    {&Get<&S::LFL>, Enable::NotBusy},
        {&Get<&S::UMU>, Enable::NotBusy},    {&Get<&S::DMU>, Enable::NotBusyLocal},
        {&Get<&S::MUT>, Enable::Local},
    };
    return rows;
}

std::span<const T::CaptionOf> OrnaTables::CaptionsOf()
{
    static const CaptionOf rows[] = {
        {&S::Label60, &Get<&S::UGO>},   {&S::Label62, &Get<&S::DGO>},   {&S::Label58, &Get<&S::USM>},
        {&S::Label83, &Get<&S::DSM>},   {&S::Label6, &Get<&S::USA>},    {&S::Label4, &Get<&S::DSA>},
        {&S::TxFreqLbl, &Get<&S::UFQ>}, {&S::RxFreqLbl, &Get<&S::UFQ>}, {&S::Label10, &Get<&S::UFQ>},
        {&S::Label11, &Get<&S::UFQ>},   {&S::TxUATLbl, &Get<&S::UAT>},  {&S::TxUATLbl2, &Get<&S::UAT>},
        {&S::RxUATLbl, &Get<&S::DAT>},  {&S::RxUATLbl2, &Get<&S::DAT>}, {&S::Label43, &Get<&S::AFR>},
        {&S::Label44, &Get<&S::CLD>},   {&S::LblDnMUT, &Get<&S::DMU>},  {&S::LblMUT, &Get<&S::MUT>},
    };
    return rows;
}

// ---- Entering and leaving controls ------------------------------------------------------------------

void TDetailOrna::WireConfiguration()
{
    for (const auto& f : T::EditFields()) {
        ui::Edit& box = this->*f.box;
        const auto rule = f.rule;
        box.OnEnter = [this, &box, rule] {
            std::string prompt;
            switch (rule) {
            case T::Rule::UpFreq:
                prompt = "Enter the UP Freq between " + std::to_string(UpLow) + " and " + std::to_string(UpHigh)
                    + " MHz, resolution 1 or 2.5MHz";
                break;
            case T::Rule::DownFreq:
                prompt = "Enter the DOWN Freq between " + std::to_string(DownLow) + " and "
                    + std::to_string(DownHigh) + " MHz, resolution 1 or 2.5MHz";
                break;
            case T::Rule::UpAtten:
                prompt = "Enter the UP attenuation between 0 and " + std::to_string(UpAttMax)
                    + " dB, resolution 0.25 dB";
                break;
            case T::Rule::DownAtten:
                prompt = "Enter the DOWN attenuation between 0 and " + std::to_string(DownAttMax)
                    + " dB, resolution 0.25 dB";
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

void TDetailOrna::EditExit(ui::Edit& box)
{
    if (box.Text == SavedText) return;
    for (const auto& f : T::EditFields()) {
        if (&(this->*f.box) != &box) continue;
        orna::EntryResult e;
        switch (f.rule) {
        case T::Rule::UpFreq: e = orna::FrequencyEntry(box.Text, UpLow, UpHigh); break;
        case T::Rule::DownFreq: e = orna::FrequencyEntry(box.Text, DownLow, DownHigh); break;
        case T::Rule::UpAtten: e = orna::AttenuationEntry(box.Text, UpAttMax); break;
        case T::Rule::DownAtten: e = orna::AttenuationEntry(box.Text, DownAttMax); break;
        case T::Rule::Ref: e = orna::RefEntry(box.Text); break;
        case T::Rule::Cid: e.field = CircuitIdEntry(box.Text, 24); break;
        }
        if (f.rule != T::Rule::Cid) {
            Label54.Caption = e.note;
            Label54.FontColor = Colours::Black;
        }
        box.Text = e.field;
        (this->*f.status).Caption = e.field + f.unit;
        std::string value = e.field;
        if (f.rule != T::Rule::Cid) RealToCommandText(e.field, f.width, f.decimals, value);
        const std::string confirm = f.confirm ? f.confirm + e.field + f.unit : std::string();
        ArmEdit(std::string(f.mnemonic) + "=" + value, f.reread, confirm, true);
        return;
    }
}

void TDetailOrna::ListChange(ui::ComboBox& list)
{
    for (const auto& f : T::ListFields()) {
        if (&(this->*f.list) != &list) continue;
        if (list.ItemIndex < 0) return;
        const std::string item = list.Text();
        const std::string digit = std::to_string(list.ItemIndex);
        std::string value;
        switch (f.value) {
        case T::Value::Index: value = digit; break;
        case T::Value::Window: value = item == " Disabled" ? "99" : Range(item, 2, 3); break;
        case T::Value::Chars2to4: value = Range(item, 2, 4); break;
        case T::Value::Chars2to6: value = Range(item, 2, 6); break;
        }
        switch (f.show) {
        case T::Show::Nothing: break;
        case T::Show::ItemBlank: (this->*f.status).Caption = item + " "; break;
        case T::Show::Chars2to4: (this->*f.status).Caption = Range(item, 2, 4); break;
        case T::Show::StateColour: (this->*f.status).Color = StateDigitColour(digit); break;
        case T::Show::MuteText: (this->*f.status).Caption = "Mute Mode is:" + item; break;
        }
        const std::string confirm = f.confirm ? f.confirm + item : std::string();
        ArmEdit(std::string(f.mnemonic) + "=" + value, f.reread, confirm, f.warn);
        return;
    }
}

void TDetailOrna::RestoreSaved(const std::string& mnemonic)
{
    for (const auto& f : T::EditFields())
        if (mnemonic == f.mnemonic && f.rule != T::Rule::Cid) (this->*f.box).Text = SavedText;
    for (const auto& f : T::ListFields())
        if (mnemonic == f.mnemonic && f.tag != 0) (this->*f.list).ItemIndex = SavedIndex;
}

void TDetailOrna::SetEditEnables(bool busy)
{
    // An off-line unit of a pair keeps its traffic settings: its partner carries the traffic.
    const bool locked = busy || (Pair && !OnLine);
    for (const auto& e : T::EnableRules()) {
        bool on = false;
        switch (e.rule) {
        case T::Enable::PairOnly: on = !busy && Pair; break;
        case T::Enable::UpSlope: on = !busy && UpSlopeKnown; break;
        case T::Enable::DownSlope: on = !busy && DownSlopeKnown; break;
        case T::Enable::UpManual: on = !busy && USM.ItemIndex == 0; break;
        case T::Enable::DownManual: on = !busy && DSM.ItemIndex == 0; break;
        case T::Enable::Unlocked: on = !locked; break;
        case T::Enable::NotBusy: on = !busy; break;
        case T::Enable::NotBusyLocal: on = !busy && !DistantEnd; break;
        case T::Enable::Local: on = !DistantEnd; break;
        }
        ui::Control& c = e.control(*this);
        c.Enabled = on;
        if (c.kind == ui::Kind::ComboBox) c.FontColor = DisabledTextColour(!on);
    }
    UAT.ReadOnly = locked;
    for (const auto& c : T::CaptionsOf()) (this->*c.label).FontColor = DisabledTextColour(!c.control(*this).Enabled);
}

} // namespace kestro
