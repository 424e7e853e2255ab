// The ORNA screen's Configuration view: one parameter at a time, most changes
// confirmed first, each read back from the unit when it is refused or declined.
#include "screens/common/entry.h"
#include "screens/transceiver/orna.h"
#include "screens/transceiver/orna_entry.h"
#include "screens/transceiver/orna_tables.h"
#include "support/support6.h"

namespace kestro {

using T = OrnaTables;

namespace {

using Row = ParamRow<TDetailOrna>;

// Eleven slope items from 0.0 to 1.0 in steps of 0.1; the box shows each with a leading blank, and
// the second text is what goes to the unit.
constexpr ListItem kSlopes[] = {
    {" 0.0", "0.0"}, {" 0.1", "0.1"}, {" 0.2", "0.2"}, {" 0.3", "0.3"}, {" 0.4", "0.4"}, {" 0.5", "0.5"},
    {" 0.6", "0.6"}, {" 0.7", "0.7"}, {" 0.8", "0.8"}, {" 0.9", "0.9"}, {" 1.0", "1.0"},
};
// Seventeen gain offsets from 0.00 down to -4.00 in steps of 0.25; UGO and DGO both use this list.
constexpr ListItem kGainOffsets[] = {
    {" -0.00", "-0.00"}, {" -0.25", "-0.25"}, {" -0.50", "-0.50"}, {" -0.75", "-0.75"}, {" -1.00", "-1.00"},
    {" -1.25", "-1.25"}, {" -1.50", "-1.50"}, {" -1.75", "-1.75"}, {" -2.00", "-2.00"}, {" -2.25", "-2.25"},
    {" -2.50", "-2.50"}, {" -2.75", "-2.75"}, {" -3.00", "-3.00"}, {" -3.25", "-3.25"}, {" -3.50", "-3.50"},
    {" -3.75", "-3.75"}, {" -4.00", "-4.00"},
};
// The LNA current window in per cent; "99" switches the window off.
constexpr ListItem kCurrentWindows[] = {
    {" 20 %", "20"}, {" 25 %", "25"}, {" 30 %", "30"}, {" 35 %", "35"},
    {" 40 %", "40"}, {" 45 %", "45"}, {" 50 %", "50"}, {" Disabled", "99"},
};

// Several rows share this list, and USM and DSM share kSlopeModes. Index 0 is always the off,
// disabled or manual choice.
constexpr ListItem kDisabledEnabled[] = {{" Disabled", "0"}, {" Enabled", "1"}};
// The unit's own item text for auto fault recovery ends in a blank.
constexpr ListItem kRecovery[] = {{" Disabled", "0"}, {" Enabled ", "1"}};
// Used only by AMP, whose status panel is painted with PaintStateColour rather than a caption.
constexpr ListItem kOffOn[] = {{" Off", "0"}, {" On", "1"}};
// SetEditEnables reads index 0 (" Manual") of USM and DSM to decide whether the matching slope
// list may be edited.
constexpr ListItem kSlopeModes[] = {{" Manual", "0"}, {" Calibrated", "1"}};
// Each item text starts with a blank, which PaintMuteMode relies on to separate it from its
// prefix.
constexpr ListItem kMuteModes[] = {{" Unmuted after frequency change", "0"}, {" Muted after frequency change", "1"}};

// Shows the item text with a blank added at the end, so " 25 %" becomes " 25 % ". The wire value
// is ignored.
void PaintItemBlank(ui::Panel& status, const std::string& item, const std::string&) { status.Caption = item + " "; }
// Shows the value as sent to the unit, without the list's leading blank, e.g. "0.3" rather than "
// 0.3".
void PaintWire(ui::Panel& status, const std::string&, const std::string& wire) { status.Caption = wire; }
void PaintMuteMode(ui::Panel& status, const std::string& item, const std::string&)
{
    // With " Muted after frequency change" this gives "Mute Mode is: Muted after frequency
    // change", because the blank comes from the item.
    status.Caption = "Mute Mode is:" + item;
}

} // namespace

// Every configurable parameter of the screen, looked up by mnemonic. Rows that share a status
// query also share a reread value: every CCS row uses 23, every CLS row 21 and every CUS row 17.
const ParamTable<TDetailOrna>& OrnaTables::Params()
{
    using K = ParamKind;
    // The array is static, so it is built on the first call and then lives for the whole program.
    // The table made from it below can keep pointing into it.
    static const Row rows[] = {
        {.mnemonic = "UFQ", .kind = K::Number, .edit = &S::UFQ, .decimals = 1, .commandWidth = 6,
         .status = &S::StaUFQ, .prompt = "Enter the UP Freq between {min} and {max} MHz, resolution 1 or 2.5MHz",
         .confirm = "Up Frequency to", .unit = " MHz", .reread = 23, .rangeOf = &ConverterRanges::UpFreq<S>,
         .entry = &S::FreqEntry, .query = "CCS"},
        {.mnemonic = "DFQ", .kind = K::Number, .edit = &S::DFQ, .decimals = 1, .commandWidth = 6,
         .status = &S::StaDFQ, .prompt = "Enter the DOWN Freq between {min} and {max} MHz, resolution 1 or 2.5MHz",
         .confirm = "Down Frequency to", .unit = " MHz", .reread = 23, .rangeOf = &ConverterRanges::DownFreq<S>,
         .entry = &S::FreqEntry, .query = "CCS"},
        {.mnemonic = "UAT", .kind = K::Number, .edit = &S::UAT, .decimals = 2, .commandWidth = 5,
         .status = &S::StaUAT, .prompt = "Enter the UP attenuation between 0 and {max} dB, resolution 0.25 dB",
         .confirm = "Up Attenuation to", .unit = " dB", .reread = 23, .rangeOf = &ConverterRanges::UpAtt<S>,
         .entry = &S::AttenEntry, .query = "CCS"},
        {.mnemonic = "DAT", .kind = K::Number, .edit = &S::DAT, .decimals = 2, .commandWidth = 5,
         .status = &S::StaDAT, .prompt = "Enter the DOWN attenuation between 0 and {max} dB, resolution 0.25 dB",
         .confirm = "Down Attenuation to", .unit = " dB", .reread = 23, .rangeOf = &ConverterRanges::DownAtt<S>,
         .entry = &S::AttenEntry, .query = "CCS"},
        {.mnemonic = "REF", .kind = K::Whole, .edit = &S::REF, .commandWidth = 3, .status = &S::StaREF,
         .prompt = "Enter the Reference Oscillator Adjust value, between 0 and 255", .confirm = "Ref Osc adjust to",
         .reread = 17, .entry = &S::RefEntry, .query = "CUS"},
        {.mnemonic = "CID", .kind = K::Text, .edit = &S::CID, .fieldWidth = 24, .status = &S::StaCID,
         .prompt = "Enter Circuit ID, up to 24 chars, including )(*+-., 0 to 9, A to Z (ALL CAPITALS)", .reread = 3, .query = "CID"},
        {.mnemonic = "UMU", .kind = K::List, .list = &S::UMU, .items = kDisabledEnabled, .confirm = "Up Mute to", .reread = 23, .query = "CCS"},
        {.mnemonic = "DMU", .kind = K::List, .list = &S::DMU, .items = kDisabledEnabled, .confirm = "Down Mute to", .reread = 23, .query = "CCS"},
        {.mnemonic = "AMP", .kind = K::List, .list = &S::AMP, .items = kOffOn, .status = &S::StaAMP, .paint = PaintStateColour,
         .confirm = "Amp On/Off setting to", .reread = 23, .query = "CCS"},
        {.mnemonic = "CLD", .kind = K::List, .list = &S::CLD, .items = kDisabledEnabled, .confirm = "Cold Start setting to", .reread = 23, .query = "CCS"},
        {.mnemonic = "LCW", .kind = K::List, .list = &S::LCW, .items = kCurrentWindows, .status = &S::StaLCW,
         .paint = PaintItemBlank, .confirm = "LNA Current Window to", .warn = false, .reread = 21, .query = "CLS"},
        {.mnemonic = "LCS", .kind = K::List, .list = &S::LCS, .items = kDisabledEnabled, .status = &S::StaLCS, .paint = PaintStateColour,
         .confirm = "LNA Current Source to", .warn = false, .reread = 21, .query = "CLS"},
        {.mnemonic = "LFL", .kind = K::List, .list = &S::LFL, .items = kDisabledEnabled, .status = &S::StaLFL, .paint = PaintStateColour,
         .confirm = "LNA Fault Logic to", .warn = false, .reread = 21, .query = "CLS"},
        {.mnemonic = "USM", .kind = K::List, .list = &S::USM, .items = kSlopeModes, .status = &S::StaUSM, .paint = PaintItemBlank,
         .warn = false, .reread = 13, .query = "USM"},
        {.mnemonic = "DSM", .kind = K::List, .list = &S::DSM, .items = kSlopeModes, .status = &S::StaDSM, .paint = PaintItemBlank,
         .warn = false, .reread = 15, .query = "DSM"},
        {.mnemonic = "USA", .kind = K::List, .list = &S::USA, .items = kSlopes, .status = &S::StaUSA,
         .paint = PaintWire, .warn = false, .reread = 17, .query = "CUS"},
        {.mnemonic = "DSA", .kind = K::List, .list = &S::DSA, .items = kSlopes, .status = &S::StaDSA,
         .paint = PaintWire, .warn = false, .reread = 17, .query = "CUS"},
        {.mnemonic = "UGO", .kind = K::List, .list = &S::UGO, .items = kGainOffsets, .warn = false, .reread = 45, .query = "UGO"},
        {.mnemonic = "DGO", .kind = K::List, .list = &S::DGO, .items = kGainOffsets, .warn = false, .reread = 47, .query = "DGO"},
        {.mnemonic = "XRF", .kind = K::List, .list = &S::XRF, .items = kDisabledEnabled, .warn = false, .reread = 51, .query = "XRF"},
        {.mnemonic = "AFR", .kind = K::List, .list = &S::AFR, .items = kRecovery, .warn = false, .reread = 23, .query = "CCS"},
        {.mnemonic = "MUT", .kind = K::List, .list = &S::MUT, .items = kMuteModes, .status = &S::StaMUT, .paint = PaintMuteMode,
         .warn = false, .reread = 65, .query = "MUT"},
    };
    // Built once from the static rows, so every caller gets the same table object.
    static const ParamTable<TDetailOrna> table{rows};
    return table;
}

// One rule for each control whose enabled state depends on the screen's state. SetEditEnables
// walks these in order.
std::span<const T::EnableRule> OrnaTables::EnableRules()
{
    // UFQ, DFQ, UAT, DAT, AFR and CLD are Unlocked, so they lock while busy and also on an
    // off-line unit of a pair. MUT is Local, so it stays enabled even while busy, as long as the
    // unit is not the distant end.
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

// Labels that take their colour from another control's enabled state. TxFreqLbl, RxFreqLbl,
// Label10 and Label11 all follow UFQ.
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
    // Each pass goes through the same static table, so a row added to Params is seen by all three.
    T::Params().ListItems(*this);
    T::Params().Wire(*this);
    T::Params().DeclareHeld(*this);
}

namespace {

// An ORNA value as the box shows it, with its command text: values are moved onto
// the unit's range and steps, never refused.
Entry Corrected(const orna::EntryResult& r, int commandWidth, int decimals)
{
    // Only the shown field, the note and the command text are filled in. The rest of the Entry
    // keeps its default values.
    Entry e;
    e.field = r.field;
    e.note = r.note;
    // Writes the corrected number into e.value, using the row's command width and number of
    // decimals, e.g. 6 and 1 for UFQ.
    RealToCommandText(r.field, commandWidth, decimals, e.value);
    return e;
}

} // namespace

// The bounds come from the row's range and are truncated to whole MHz before the ORNA frequency
// rules correct the typed text.
Entry TDetailOrna::FreqEntry(const Row& row, const std::string& typed) const
{
    const Limits l = T::Params().LimitsOf(*this, row);
    return Corrected(orna::FrequencyEntry(typed, static_cast<int>(l.min), static_cast<int>(l.max)), row.commandWidth,
                     row.decimals);
}

Entry TDetailOrna::AttenEntry(const Row& row, const std::string& typed) const
{
    // Only the upper limit is passed; the prompt states that the lower bound is 0 dB.
    return Corrected(orna::AttenuationEntry(typed, static_cast<int>(T::Params().LimitsOf(*this, row).max)), row.commandWidth,
                     row.decimals);
}

Entry TDetailOrna::RefEntry(const Row& row, const std::string& typed) const
{
    // REF is a whole number, so 0 decimals are passed here, because the REF row sets no decimals
    // of its own.
    return Corrected(orna::RefEntry(typed), row.commandWidth, 0);
}

// Gives the parameter named by the mnemonic back the value the table has saved for it.
void TDetailOrna::RestoreSaved(const std::string& mnemonic) { T::Params().Restore(*this, mnemonic); }

// Called with busy set while a command is in progress. It sets each control's enabled state from
// the rules and then recolours the captions from the result.
void TDetailOrna::SetEditEnables(bool busy)
{
    // An off-line unit of a pair keeps its traffic settings: its partner carries the traffic.
    const bool locked = busy || (Pair && !OnLine);
    for (const auto& e : T::EnableRules()) {
        bool on = false;
        switch (e.rule) {
        // UGO and DGO can only be edited when the unit is part of a pair.
        case T::Enable::PairOnly: on = !busy && Pair; break;
        case T::Enable::UpSlope: on = !busy && UpSlopeKnown; break;
        case T::Enable::DownSlope: on = !busy && DownSlopeKnown; break;
        // USM's current selection is read at call time, so choosing Manual only enables USA the
        // next time this method runs.
        case T::Enable::UpManual: on = !busy && USM.ItemIndex == 0; break;
        case T::Enable::DownManual: on = !busy && DSM.ItemIndex == 0; break;
        // Example: not busy, Pair true and OnLine false make locked true, so the frequency and
        // attenuation controls are disabled while XRF and the LNA lists stay enabled.
        case T::Enable::Unlocked: on = !locked; break;
        case T::Enable::NotBusy: on = !busy; break;
        case T::Enable::NotBusyLocal: on = !busy && !DistantEnd; break;
        case T::Enable::Local: on = !DistantEnd; break;
        }
        ui::Control& c = e.control(*this);
        c.Enabled = on;
        // Only combo boxes get their text recoloured here; edit boxes rely on Enabled alone.
        if (c.kind == ui::Kind::ComboBox) c.FontColor = DisabledTextColour(!on);
    }
    // Set along with UAT's Enabled from the Unlocked rule, so both carry the same state.
    UAT.ReadOnly = locked;
    // This has to run after the loop, because each label copies the Enabled value the loop has
    // just set on its control.
    for (const auto& c : T::CaptionsOf()) (this->*c.label).FontColor = DisabledTextColour(!c.control(*this).Enabled);
}

} // namespace kestro
