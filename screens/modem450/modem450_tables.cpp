/*
 * Holds the 450 family's fixed knowledge and the lookups over it. VariantFromIdentity turns the
 * unit's identity text into a ModemVariant: its registered model, the options fitted, the IF band
 * and whether it only receives. FecTypeList builds the FEC type list from that variant and the
 * software revision, and DataRateLimits finds the rate limits for an FEC code, modulation and FEC
 * rate position by the first matching row of a table. Layout450, PlaceOf and FieldText cut one
 * setting out of the configuration text by its position and width. The list items and the status
 * display wrappers come last.
 */
#include "screens/modem450/modem450_tables.h"

#include "screens/modem450/modem450_model.h"

#include "protocol/modem_models.h"
#include "support/support6.h"
#include "support/text.h"
#include "trends/modem_readings.h"

namespace kestro {

// ---- Identity ------------------------------------------------------------------------------

namespace {

// The options digit's text, and flags for the Reed-Solomon codec, each turbo set and the CIM.
struct OptionRow {
    char digit;
    const char* options;
    bool reedSolomon, turboA, turboB, cim;
};

// Identity position 1: the options fitted. Which model that digit makes the
// unit is the registry's to say (the identity codes of protocol/modem_models.cpp).
const OptionRow Options[] = {
    {'0', "", false, false, false, false},
    {'1', ", Reed-Solomon Codec installed", true, false, false, false},
    {'2', "", false, false, false, false},
    {'3', ", Reed-Solomon Codec installed", true, false, false, false},
    {'4', ", Turbo Codec installed", false, true, false, false},
    {'5', ", Turbo Codec installed", false, true, true, false},
    {'6', ", CIM", false, false, false, true},
    {'7', ", CIM, Turbo Codec installed", false, true, true, true},
};

// Identity position 5 (a 410's position 5 of its own "EID?" text): the IF band.
const IfBand Bands[] = {
    {'1', "70 MHz", ", 70 MHz IF band", 52, 88, false},
    {'2', "140 MHz", ", 140 MHz IF band", 104, 176, true},
};

} // namespace

// Returns nullptr for any digit other than '1' or '2'. VariantFromIdentity then leaves the band
// members of the variant as they were made.
const IfBand* IfBandOf(char digit)
{
    for (const auto& b : Bands)
        if (b.digit == digit) return &b;
    return nullptr;
}

ModemVariant VariantFromIdentity(const std::string& identity)
{
    ModemVariant v;
    // The model of this screen's kind whose identity codes hold the number the
    // text starts with; a number the registry gives no such model is a plain 450.
    int errorPos = 0;
    // The first four characters must read as a whole number. Otherwise errorPos is set and no
    // registered model is looked up.
    const int identityCode = TextToWhole(Mid(identity, 1, 4), errorPos);
    const ModemModel* registered = errorPos == 0 ? ModemModelByIdentity(identityCode) : nullptr;
    // A registered model of another screen's kind is ignored. Only a 450-family description with
    // the registry's code sets the model's code and name.
    if (registered && registered->kind != DetailKind::Modem450) registered = nullptr;
    if (const Model450* m = registered ? Model450ByCode(registered->code) : nullptr) {
        v.modelCode = m->code;
        v.modelName = m->name;
    }
    // The loop does not stop at a match, but the digits in Options are distinct, so at most one
    // row applies. A digit not in the table leaves the option members unset.
    for (const auto& o : Options)
        if (At(identity, 1) == o.digit) {
            v.optionsText = o.options;
            v.reedSolomon = o.reedSolomon;
            v.turboA = o.turboA;
            v.turboB = o.turboB;
            v.cim = o.cim;
        }
    if (const IfBand* b = IfBandOf(At(identity, 5))) {
        v.bandText = b->text;
        v.freqLow = b->low;
        v.freqHigh = b->high;
        v.band140 = b->band140;
    }
    // This check comes after the model lookup, so a '2' in the sixth place renames any unit to the
    // receive-only demodulator, whatever the registry said.
    if (At(identity, 6) == '2') {
        v.receiveOnly = true;
        v.modelName = "QRV-450R DEMOD";
        v.rxOnlyText = ", RX only";
    }
    return v;
}

// Viterbi and Sequential are always listed. The uncoded entry is added only when the variant's
// model code names a 450-family model with uncodedFec. For example, a variant with only turboA at
// revision 1.19 gives Viterbi, Sequential, Turbo 3/4 QPSK and Turbo 3/4 OQPSK.
std::vector<FecEntry> FecTypeList(const ModemVariant& v, double softwareRevision)
{
    std::vector<FecEntry> list;
    if (const Model450* m = Model450ByCode(v.modelCode); m && m->uncodedFec) list.push_back({" None (uncoded)", fec::None});
    list.push_back({" Viterbi", 1});
    list.push_back({" Sequential", 2});
    if (v.reedSolomon) {
        list.push_back({" Viterbi + R-S", 3});
        list.push_back({" Sequential + R-S", 4});
    }
    if (v.turboA) list.push_back({" Turbo  3/4  QPSK", fec::Turbo34QPSK});
    if (v.turboB) {
        list.push_back({" Turbo 21/44 BPSK", fec::Turbo2144BPSK});
        list.push_back({" Turbo  5/16  BPSK", fec::Turbo516BPSK});
    }
    // Later software also offers the turbo code on offset QPSK; it follows the
    // other turbo entries, however many the options gave.
    if ((v.turboA || v.turboB) && softwareRevision >= 1.19 - 1e-9)
        list.push_back({" Turbo  3/4  OQPSK", fec::Turbo34OQPSK});
    return list;
}

// ---- Data-rate limits ------------------------------------------------------------------------

namespace {

// Any is a wildcard in a row's modulation or rate column.
constexpr int Any = -1;
constexpr int Quadrature = 1; // QPSK or OQPSK

struct LimitRow {
    int codeLow, codeHigh;
    int modulation; // Any, BPSK (0) or Quadrature
    int rate;       // Any or the FEC rate position
    RateLimits limits;
};

// Rows are tried in order and the first match wins, so their order matters. For FEC codes 1 to 4,
// the BPSK row covers every rate position, while a quadrature modulation takes a row per position.
const LimitRow LimitTable[] = {
    {0, 0, 0, Any, {4.8, 2048, true, false, -1, -1}},
    {0, 0, Quadrature, Any, {9.6, 2048, true, false, -1, -1}},
    {1, 4, 0, Any, {2.4, 1024, true, false, -1, -1}},
    {1, 4, Quadrature, 0, {4.8, 2048, false, false, -1, -1}},
    {1, 4, Quadrature, 1, {7.2, 2048, false, false, -1, -1}},
    {1, 4, Quadrature, 2, {8.4, 2048, false, false, -1, -1}},
    {5, 5, Any, Any, {7.2, 2048, false, true, 1, 1}},
    {6, 6, Any, Any, {2.4, 1145, false, true, -1, 0}},
    {7, 7, Any, Any, {2.4, 750, false, true, -1, 0}},
    {8, 8, Any, Any, {7.2, 2048, false, true, 1, 2}},
};

} // namespace

// Any modulation of 0 or below, including -1, is treated as BPSK, and a negative rate position is
// treated as position 0. For example, (3, 2, -1) matches the quadrature row for position 0 and
// gives 4.8 and 2048. A code outside 0 to 8 matches no row and gets the fallback below.
RateLimits DataRateLimits(int fecCode, int modulation, int ratePosition)
{
    const int modClass = modulation <= 0 ? 0 : Quadrature;
    for (const auto& row : LimitTable) {
        if (fecCode < row.codeLow || fecCode > row.codeHigh) continue;
        if (row.modulation != Any && row.modulation != modClass) continue;
        if (row.rate != Any && row.rate != (ratePosition < 0 ? 0 : ratePosition)) continue;
        return row.limits;
    }
    return {2.4, 2048, false, false, -1, -1};
}

// ---- Configuration layout --------------------------------------------------------------------

std::span<const FieldPlace> Layout450()
{
    // Each entry gives a field's position in the configuration text, counted from 1, and its
    // width. The fields follow each other without gaps; TFQ takes 1 to 8, so TDR starts at 9. The
    // last field, SSI, ends the text at 78 characters.
    static const FieldPlace layout[] = {
        {"TFQ", 1, 8},  {"TDR", 9, 8},  {"TFT", 17, 1}, {"TCR", 18, 1}, {"TMD", 19, 1}, {"TSI", 20, 1},
        {"TSC", 21, 1}, {"TPL", 22, 4}, {"TCK", 26, 1}, {"TXO", 27, 1}, {"RFQ", 28, 8}, {"RDR", 36, 8},
        {"RFT", 44, 1}, {"RCR", 45, 1}, {"RMD", 46, 1}, {"RSI", 47, 1}, {"RDS", 48, 1}, {"RSW", 49, 2},
        {"RCK", 51, 1}, {"EBA", 52, 4}, {"RBS", 56, 1}, {"ITF", 57, 1}, {"FRM", 58, 1}, {"TST", 59, 1},
        {"IMP", 60, 1}, {"MSK", 61, 5}, {"ODU", 66, 1}, {"ESA", 67, 4}, {"AUP", 71, 1}, {"APP", 72, 6},
        {"SSI", 78, 1},
    };
    return layout;
}

// Returns the first entry with this name, or nullptr when the layout has none.
const FieldPlace* PlaceOf(std::span<const FieldPlace> layout, std::string_view field)
{
    for (const auto& p : layout)
        if (field == p.field) return &p;
    return nullptr;
}

// A field the layout lacks gives an empty string. For example, "TPL" gives Mid(configuration, 22,
// 4).
std::string FieldText(const std::string& configuration, std::span<const FieldPlace> layout, std::string_view field)
{
    const FieldPlace* p = PlaceOf(layout, field);
    return p ? Mid(configuration, p->position, p->width) : std::string();
}

// The six APP characters split into three single-character parts and one three-character part: 1,
// 2, 3 to 5, and 6.
AupcText SplitAupc(const std::string& app) { return {Mid(app, 1, 1), Mid(app, 2, 1), Mid(app, 3, 3), Mid(app, 6, 1)}; }

// ---- Items -------------------------------------------------------------------------------------

namespace items450 {
// Each item pairs its shown text, with a leading space, with a one-character code. The code is not
// always the item's index: BPSK is "1", the carrier's RTI is "3", and the impedances are "5" and
// "7".
const ListItem FecRate[3] = {{" Rate 1/2", "1"}, {" Rate 3/4", "3"}, {" Rate 7/8", "7"}};
const ListItem Modulation[3] = {{" BPSK", "1"}, {" QPSK", "2"}, {" OQPSK", "3"}};
const ListItem Spectrum[2] = {{" Normal", "0"}, {" Inverted", "1"}};
const ListItem OffOn[2] = {{" Off", "0"}, {" On", "1"}};
const ListItem ClockSource[3] = {{" Internal", "1"}, {" External", "2"}, {" Loop timed", "3"}};
const ListItem Carrier[3] = {{" Off", "0"}, {" On", "1"}, {" RTI", "3"}};
const ListItem ClockMode[2] = {{" Buffer disabled", "0"}, {" Buffer enabled", "1"}};
const ListItem Buffer[5] = {{" +/-  256 bits", "1"}, {" +/-  512 bits", "2"}, {" +/- 1024 bits", "3"},
                            {" +/- 2048 bits", "4"}, {" +/- 4096 bits", "5"}};
const ListItem Interface[4] = {
    {" RS422/EIA530 DCE", "1"}, {" V.35 DCE", "2"}, {" RS232", "3"}, {" IP interface", "4"}};
const ListItem TestModes[6] = {{" Normal", "0"},       {" IF loopback", "1"}, {" Digital Loopback", "2"},
                               {" I/O loopback", "3"}, {" Tx CW", "4"},       {" Tx alt 101010", "5"}};
const ListItem Impedance[2] = {{" 50 ohm", "5"}, {" 75 ohm", "7"}};
const ListItem DisabledEnabled[2] = {{" Disabled", "0"}, {" Enabled", "1"}};
const ListItem Framing[2] = {{" Unframed", "0"}, {" Framed", "1"}};
const ListItem StatsInterval[10] = {{" Disabled", "0"},   {" 10 minutes", "1"}, {" 20 minutes", "2"},
                                    {" 30 minutes", "3"}, {" 40 minutes", "4"}, {" 50 minutes", "5"},
                                    {" 60 minutes", "6"}, {" 70 minutes", "7"}, {" 80 minutes", "8"},
                                    {" 90 minutes", "9"}};
const ListItem LocalRemote[2] = {{" Local", "0"}, {" Remote", "1"}};
const ListItem MaxPowerAction[2] = {{" No action", "0"}, {" Generate TX alarm", "1"}};
const ListItem UnlockAction[2] = {{" Go to Nominal Power", "0"}, {" Go to Maximum Power", "1"}};
const ListItem MaxIncrease[10] = {{" 0 dB", "0"}, {" 1 dB", "1"}, {" 2 dB", "2"}, {" 3 dB", "3"}, {" 4 dB", "4"},
                                  {" 5 dB", "5"}, {" 6 dB", "6"}, {" 7 dB", "7"}, {" 8 dB", "8"}, {" 9 dB", "9"}};
} // namespace items450

// Returns the shown texts in the items' order, without their codes.
std::vector<std::string> Texts(std::span<const ListItem> items)
{
    std::vector<std::string> out;
    for (const auto& i : items) out.emplace_back(i.text);
    return out;
}

// ---- Status displays -----------------------------------------------------------------------------

// The displays are the shared decoders' (the sampler keeps what they read).
namespace {
Shown AsShown(const Decoded& d) { return {d.text, d.colour}; }
} // namespace

// These four wrappers keep only each shared decoder's text and colour.
Shown FreqOffsetShown(const std::string& r) { return AsShown(DecodeFreqOffset(r)); }
Shown BerShown(const std::string& r) { return AsShown(DecodeBer(r)); }
Shown RemoteEbNoShown(const std::string& r) { return AsShown(DecodeRemoteEbNo(r)); }
Shown PowerIncreaseShown(const std::string& r) { return AsShown(DecodePowerIncrease(r)); }

} // namespace kestro
