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

// Each item pairs the displayed text, which has a leading space, with the digit sent to and read
// from the unit.
constexpr ListItem kOffOn[] = {{" Off", "0"}, {" On", "1"}};
constexpr ListItem kOffOnWarm[] = {{" Off", "0"}, {" On", "1"}, {" Warm", "2"}};
constexpr ListItem kAgcModes[] = {{" Off", "0"}, {" On", "1"}, {" Burst", "2"}};
constexpr ListItem kDisabledEnabled[] = {{" Disabled", "0"}, {" Enabled", "1"}};

// Any wire value other than "1" is shown as "Off"; the colour comes from StateDigitColour for the
// same digit.
void PaintOnOff(ui::Panel& status, const std::string&, const std::string& wire)
{
    status.Caption = wire == "1" ? "On" : "Off";
    status.Color = StateDigitColour(wire);
}

} // namespace

// The reread field of each row is a step in the read sequence that reads the value back: 23
// "RCS?", 17 "REF?", 3 "CID?", 21 "CLS?", 61 "LOK?". The converter rows take their limits from
// ConverterRanges, which stay 0 until "UIF?" and "DIF?" have been answered.
const ParamTable<TDetailZel>& ZelTables::Params()
{
    using K = ParamKind;
    static const Row rows[] = {
        {.mnemonic = "UFQ", .kind = K::Whole, .edit = &S::UFQ, .decimals = 1, .commandWidth = 7, .what = "freq",
         .status = &S::StaUFQ, .prompt = "Enter the UP Freq between {min} and {max} MHz, resolution 1MHz",
         .confirm = "Up Frequency to", .unit = " MHz", .reread = 23, .rangeOf = &ConverterRanges::UpFreq<S>,
         .entry = &S::ConverterEntry, .query = "RCS"},
        {.mnemonic = "DFQ", .kind = K::Whole, .edit = &S::DFQ, .decimals = 1, .commandWidth = 7, .what = "freq",
         .status = &S::StaDFQ, .prompt = "Enter the DOWN Freq between {min} and {max} MHz, resolution 1MHz",
         .confirm = "Down Frequency to", .unit = " MHz", .reread = 23, .rangeOf = &ConverterRanges::DownFreq<S>,
         .entry = &S::ConverterEntry, .query = "RCS"},
        {.mnemonic = "UAT", .kind = K::Whole, .edit = &S::UAT, .decimals = 1, .commandWidth = 4, .what = "atten",
         .status = &S::StaUAT, .prompt = "Enter the UP attenuation between 0 and {max} dB, resolution 1 dB",
         .confirm = "Up Attenuation to", .unit = " dB", .reread = 23, .rangeOf = &ConverterRanges::UpAtt<S>,
         .entry = &S::ConverterEntry, .query = "RCS"},
        {.mnemonic = "DAT", .kind = K::Whole, .edit = &S::DAT, .decimals = 1, .commandWidth = 4, .what = "atten",
         .status = &S::StaDAT, .prompt = "Enter the DOWN attenuation between 0 and {max} dB, resolution 1 dB",
         .confirm = "Down Attenuation to", .unit = " dB", .reread = 23, .rangeOf = &ConverterRanges::DownAtt<S>,
         .entry = &S::ConverterEntry, .query = "RCS"},
        {.mnemonic = "REF", .kind = K::Whole, .edit = &S::REF, .commandWidth = 3, .status = &S::StaREF,
         .prompt = "Enter the Reference Oscillator Adjust value, between 0 and 255", .confirm = "Ref Osc adjust to",
         .warn = false, .reread = 17, .entry = &S::RefEntry, .query = "REF"},
        {.mnemonic = "CID", .kind = K::Text, .edit = &S::CID, .fieldWidth = 24, .status = &S::StaCID,
         .prompt = "Enter Circuit ID, up to 24 chars, including )(*+-., 0 to 9, A to Z (ALL CAPITALS)", .reread = 3, .query = "CID"},
        {.mnemonic = "UMU", .kind = K::List, .list = &S::UMU, .items = kOffOnWarm, .status = &S::StaUMU, .paint = PaintItemAndColour,
         .confirm = "RF On/Off setting to", .reread = 23, .query = "RCS"},
        {.mnemonic = "AGC", .kind = K::List, .list = &S::AGC, .items = kAgcModes, .status = &S::StaAGC, .paint = PaintItemAndColour,
         .confirm = "AGC setting to", .reread = 23, .query = "RCS"},
        {.mnemonic = "AMP", .kind = K::List, .list = &S::AMP, .items = kOffOn, .confirm = "HPA power to", .warn = false, .reread = 21, .query = "RCS"},
        {.mnemonic = "KFE", .kind = K::List, .list = &S::KFE, .items = kDisabledEnabled, .confirm = "HPA Fault Enable to", .warn = false,
         .reread = 21, .query = "RCS"},
        {.mnemonic = "LCS", .kind = K::List, .list = &S::LCS, .items = kOffOn, .status = &S::StaLCS, .paint = PaintOnOff,
         .confirm = "LNA on/off to", .warn = false, .reread = 21, .query = "CLS"},
        {.mnemonic = "LFL", .kind = K::List, .list = &S::LFL, .items = kDisabledEnabled, .status = &S::StaLFL, .paint = PaintStateColour,
         .confirm = "LNA Fault Logic to", .warn = false, .reread = 21, .query = "CLS"},
        {.mnemonic = "LOK", .kind = K::List, .list = &S::LOK, .items = kOffOn, .confirm = "Lock Mode to", .warn = false, .reread = 61, .query = "LOK"},
    };
    // Built once, on the first call; every later call returns the same table.
    static const ParamTable<TDetailZel> table{rows};
    return table;
}

void TDetailZel::WireConfiguration()
{
    // List items are filled before the controls are wired, and the held parameters are declared
    // last, after both.
    T::Params().ListItems(*this);
    T::Params().Wire(*this);
    T::Params().DeclareHeld(*this);
}

// The converters' values are whole numbers moved onto the unit's range; the box
// shows the value as a read of the unit shows it, the status field the value
// with its unit.
Entry TDetailZel::ConverterEntry(const Row& row, const std::string& typed) const
{
    // The limits come from the row's rangeOf, so a frequency typed before the ranges have been
    // read is checked against 0 to 0.
    const Limits l = T::Params().LimitsOf(*this, row);
    // WholeEntry checks the typed text against the limits and returns its field, value and note.
    const WholeResult w = WholeEntry(typed, static_cast<int>(l.min), static_cast<int>(l.max), row.what);
    Entry e;
    e.note = w.note;
    RealToCommandText(w.field, row.commandWidth, row.decimals, e.value);
    e.field = RealToField(row.commandWidth, row.decimals, w.value);
    std::string whole;
    RealToCommandText(w.field, 5, 0, whole);
    // Frequency rows show the value re-formatted at width 5 with no decimals, for example "12750
    // MHz". Attenuation rows show the typed field as it stands, followed by " dB".
    e.status = (std::string(row.what) == "freq" ? whole : w.field) + row.unit;
    return e;
}

Entry TDetailZel::RefEntry(const Row& row, const std::string& typed) const
{
    // The limits are fixed at 0 to 255 whatever the unit reports.
    const WholeResult w = WholeEntry(typed, 0, 255, "Ref");
    Entry e;
    e.note = w.note;
    // The leading space matches the form that OnREF gives REF.Text, for example " 128".
    e.field = " " + w.field;
    RealToCommandText(w.field, row.commandWidth, 0, e.value);
    return e;
}

// Puts back the value held for the mnemonic, for a change the user declined or the unit refused.
void TDetailZel::RestoreSaved(const std::string& mnemonic) { T::Params().Restore(*this, mnemonic); }

void TDetailZel::SetEditEnables(bool busy)
{
    // The lock-mode list stands outside these boxes and stays usable.
    for (auto* box : {&UpConfBox, &DnConfBox, &UnitBox}) {
        // HpaConfBox and LnaConfBox are not in this list, so the HPA and LNA settings stay usable
        // even under the lock mode.
        box->Enabled = !busy;
        // The font colour follows the enable state, so locked boxes also look locked.
        box->FontColor = DisabledTextColour(busy);
    }
}

} // namespace kestro
