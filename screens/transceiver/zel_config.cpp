// The ZEL screen's Configuration view: one parameter at a time, most changes
// confirmed first, each read back from the unit when it is refused or declined.
// The lock mode keeps the converters' and the unit's settings out of reach.
#include "screens/common/entry.h"
#include "screens/transceiver/zel.h"
#include "screens/transceiver/zel_tables.h"
#include "support/support6.h"

namespace kestro {

using T = ZelTables;

namespace {

using Row = ParamRow<TDetailZel>;

void PaintOnOff(ui::Panel& status, const std::string&, const std::string& wire)
{
    status.Caption = wire == "1" ? "On" : "Off";
    status.Color = StateDigitColour(wire);
}

} // namespace

const ParamTable<TDetailZel>& ZelTables::Params()
{
    using K = ParamKind;
    static const Row rows[] = {
        {.mnemonic = "UFQ", .kind = K::Whole, .edit = &S::UFQ, .decimals = 1, .commandWidth = 7, .what = "freq",
         .status = &S::StaUFQ, .prompt = "Enter the UP Freq between {min} and {max} MHz, resolution 1MHz",
         .confirm = "Up Frequency to", .unit = " MHz", .reread = 23, .rangeOf = &ConverterRanges::UpFreq<S>,
         .entry = &S::ConverterEntry},
        {.mnemonic = "DFQ", .kind = K::Whole, .edit = &S::DFQ, .decimals = 1, .commandWidth = 7, .what = "freq",
         .status = &S::StaDFQ, .prompt = "Enter the DOWN Freq between {min} and {max} MHz, resolution 1MHz",
         .confirm = "Down Frequency to", .unit = " MHz", .reread = 23, .rangeOf = &ConverterRanges::DownFreq<S>,
         .entry = &S::ConverterEntry},
        {.mnemonic = "UAT", .kind = K::Whole, .edit = &S::UAT, .decimals = 1, .commandWidth = 4, .what = "atten",
         .status = &S::StaUAT, .prompt = "Enter the UP attenuation between 0 and {max} dB, resolution 1 dB",
         .confirm = "Up Attenuation to", .unit = " dB", .reread = 23, .rangeOf = &ConverterRanges::UpAtt<S>,
         .entry = &S::ConverterEntry},
        {.mnemonic = "DAT", .kind = K::Whole, .edit = &S::DAT, .decimals = 1, .commandWidth = 4, .what = "atten",
         .status = &S::StaDAT, .prompt = "Enter the DOWN attenuation between 0 and {max} dB, resolution 1 dB",
         .confirm = "Down Attenuation to", .unit = " dB", .reread = 23, .rangeOf = &ConverterRanges::DownAtt<S>,
         .entry = &S::ConverterEntry},
        {.mnemonic = "REF", .kind = K::Whole, .edit = &S::REF, .commandWidth = 3, .status = &S::StaREF,
         .prompt = "Enter the Reference Oscillator Adjust value, between 0 and 255", .confirm = "Ref Osc adjust to",
         .warn = false, .reread = 17, .entry = &S::RefEntry},
        {.mnemonic = "CID", .kind = K::Text, .edit = &S::CID, .fieldWidth = 24, .status = &S::StaCID,
         .prompt = "Enter Circuit ID, up to 24 chars, including )(*+-., 0 to 9, A to Z (ALL CAPITALS)", .reread = 3},
        {.mnemonic = "UMU", .kind = K::List, .list = &S::UMU, .status = &S::StaUMU, .paint = PaintItemAndColour,
         .confirm = "RF On/Off setting to", .reread = 23},
        {.mnemonic = "AGC", .kind = K::List, .list = &S::AGC, .status = &S::StaAGC, .paint = PaintItemAndColour,
         .confirm = "AGC setting to", .reread = 23},
        {.mnemonic = "AMP", .kind = K::List, .list = &S::AMP, .confirm = "HPA power to", .warn = false, .reread = 21},
        {.mnemonic = "KFE", .kind = K::List, .list = &S::KFE, .confirm = "HPA Fault Enable to", .warn = false,
         .reread = 21},
        {.mnemonic = "LCS", .kind = K::List, .list = &S::LCS, .status = &S::StaLCS, .paint = PaintOnOff,
         .confirm = "LNA on/off to", .warn = false, .reread = 21},
        {.mnemonic = "LFL", .kind = K::List, .list = &S::LFL, .status = &S::StaLFL, .paint = PaintStateColour,
         .confirm = "LNA Fault Logic to", .warn = false, .reread = 21},
        {.mnemonic = "LOK", .kind = K::List, .list = &S::LOK, .confirm = "Lock Mode to", .warn = false, .reread = 61},
    };
    static const ParamTable<TDetailZel> table{rows};
    return table;
}

void TDetailZel::WireConfiguration() { T::Params().Wire(*this); }

// The converters' values are whole numbers moved onto the unit's range; the box
// shows the command's text, the status field the value with its unit.
Entry TDetailZel::ConverterEntry(const Row& row, const std::string& typed) const
{
    const Limits l = T::Params().LimitsOf(*this, row);
    const WholeResult w = WholeEntry(typed, static_cast<int>(l.min), static_cast<int>(l.max), row.what);
    Entry e;
    e.note = w.note;
    RealToCommandText(w.field, row.commandWidth, row.decimals, e.value);
    e.field = " " + e.value;
    std::string whole;
    RealToCommandText(w.field, 5, 0, whole);
    e.status = (std::string(row.what) == "freq" ? whole : w.field) + row.unit;
    return e;
}

Entry TDetailZel::RefEntry(const Row& row, const std::string& typed) const
{
    const WholeResult w = WholeEntry(typed, 0, 255, "Ref");
    Entry e;
    e.note = w.note;
    e.field = " " + w.field;
    RealToCommandText(w.field, row.commandWidth, 0, e.value);
    return e;
}

void TDetailZel::RestoreSaved(const std::string& mnemonic) { T::Params().Restore(*this, mnemonic); }

void TDetailZel::SetEditEnables(bool busy)
{
    // The lock-mode list stands outside these boxes and stays usable.
    for (auto* box : {&UpConfBox, &DnConfBox, &UnitBox}) {
        box->Enabled = !busy;
        box->FontColor = DisabledTextColour(busy);
    }
}

} // namespace kestro
