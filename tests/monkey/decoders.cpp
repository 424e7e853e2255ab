/*
 * Builds, for each unit type the simulator models, a table that says where each screen control's
 * expected value sits in the unit's query replies and how it should be shown. The factories fill
 * `fields` with the L, N and C helpers, using 1-based character positions into a reply. Decode
 * asks the simulated station once for each distinct query through Peek. It slices each field out
 * of its reply, turns the slice into display text, and returns control, value and mnemonic
 * triples. An optional `extra` hook then adds values that need more than one slice or more than
 * one reply.
 */
#include "tests/monkey/decoders.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "sim/station.h"

namespace kestro::monkey {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// Items whose wire code is their place in the list.
Items Indexed(std::initializer_list<const char*> texts)
{
    // Codes count from zero: Indexed({" Off", " On"}) gives {"0", " Off"} and {"1", " On"}.
    Items out;
    int i = 0;
    for (const char* t : texts) out.emplace_back(std::to_string(i++), t);
    return out;
}
// Items whose wire code is their place plus one.
Items FromOne(std::initializer_list<const char*> texts)
{
    // Codes count from one: FromOne({" BPSK", " QPSK"}) gives {"1", " BPSK"} and {"2", " QPSK"}.
    Items out;
    int i = 1;
    for (const char* t : texts) out.emplace_back(std::to_string(i++), t);
    return out;
}

// Builds a one-character list field. `otherwise` is the text shown when no item code equals the
// slice, and it defaults to empty. For example, an impedance list holding only "5" shows " 75 ohm"
// for any other character. Callers that need wider codes reset `len` afterwards.
Field L(const char* control, const char* query, int pos, Items items, const char* mnemonic, const char* otherwise = "")
{
    Field f;
    f.control = control;
    f.query = query;
    f.pos = pos;
    f.len = 1;
    f.kind = Field::List;
    f.items = std::move(items);
    f.mnemonic = mnemonic;
    f.otherwise = otherwise;
    return f;
}
// Builds a numeric or text field that is `len` characters wide. `width` and `decimals` are passed
// to Fixed, which ignores `width`, so only `decimals` affects the shown text.
Field N(const char* control, const char* query, int pos, int len, Field::Kind kind, int width, int decimals,
        const char* mnemonic)
{
    Field f;
    f.control = control;
    f.query = query;
    f.pos = pos;
    f.len = len;
    f.kind = kind;
    f.width = width;
    f.decimals = decimals;
    f.mnemonic = mnemonic;
    return f;
}
// Builds a check field, whose slice becomes "1" only when it is exactly "1" and "0" otherwise. It
// sets no items, width or decimals.
Field C(const char* control, const char* query, int pos, const char* mnemonic)
{
    Field f;
    f.control = control;
    f.query = query;
    f.pos = pos;
    f.kind = Field::Check;
    f.mnemonic = mnemonic;
    return f;
}

// `pos` is 1-based. A position before the start or past the end gives an empty string, and substr
// clips `len` at the end. For example, Sub("ABCDE", 4, 5) is "DE" and Sub("ABCDE", 6, 1) is "".
std::string Sub(const std::string& text, int pos, int len)
{
    if (pos < 1 || static_cast<std::size_t>(pos - 1) >= text.size()) return {};
    return text.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

const Items kOffOn = Indexed({" Off", " On"});
const Items kDisEn = Indexed({" Disabled", " Enabled"});
const Items kSsi = Indexed({" Disabled", " 10 minutes", " 20 minutes", " 30 minutes", " 40 minutes", " 50 minutes",
                            " 60 minutes", " 70 minutes", " 80 minutes", " 90 minutes"});
const Items kAppA = Indexed({" No action", " Generate TX alarm"});
const Items kAppB = Indexed({" Go to Nominal Power", " Go to Maximum Power"});
const Items kAppD = Indexed({" 0 dB", " 1 dB", " 2 dB", " 3 dB", " 4 dB", " 5 dB", " 6 dB", " 7 dB", " 8 dB", " 9 dB"});

} // namespace

// For example, Fixed(12.5, 8, 3) gives " 12.500" and Fixed(0.75, 4, 2) gives " 0.75".
std::string Fixed(double value, int width, int decimals)
{
    // Shown numbers are one blank and the number, whatever the field's width.
    (void)width;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return std::string(" ") + buf;
}

// strtod skips leading whitespace, and after the number only blanks may follow. So " -3.5  " reads
// as -3.5 with ok true, while "12x" or "" read as 0 with ok false. An infinite value is returned
// as parsed but with ok false. Decode passes no `ok`, so an unreadable slice is shown as 0.
double Number(const std::string& text, bool* ok)
{
    const char* s = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    bool good = end != s;
    for (const char* p = end; good && *p; ++p) good = *p == ' ';
    if (ok) *ok = good && std::isfinite(v);
    return good ? v : 0;
}

std::vector<std::string> Decoder::Queries() const
{
    // Keeps each query once, in the order its first field appears, so a reply shared by many
    // fields (such as MGC?) is asked for only once.
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& f : fields)
        if (seen.insert(f.query).second) out.push_back(f.query);
    return out;
}

// Returns the first field whose control matches, or null when there is none.
const Field* Decoder::FieldOf(const std::string& control) const
{
    for (const auto& f : fields)
        if (f.control == control) return &f;
    return nullptr;
}

Expectation Decoder::Decode(const sim::Station& station, const std::string& address) const
{
    // The three extra queries are added only for decoders that have an `extra` hook. These are the
    // replies that the 710 and switch hooks read, and a decoder without a hook never asks for
    // them.
    auto queries = Queries();
    for (const char* more : {"DNI?", "MAM?", "AAM?"})
        if (extra) queries.push_back(more);
    // `got` is read in step with `queries`, with one answer per query, so the map below pairs each
    // query with its own reply.
    const auto got = station.Peek(address, queries);
    std::map<std::string, std::string> answers;
    for (std::size_t i = 0; i < queries.size(); ++i) answers[queries[i]] = got[i];

    Expectation out;
    for (const auto& f : fields) {
        const std::string& answer = answers[f.query];
        // A field skipped here leaves its control out of the expectation entirely, rather than
        // expecting an empty value.
        if (answer == "*" || answer == "?") continue; // the unit does not have it: nothing to compare
        const std::string raw = Sub(answer, f.pos, f.len);
        std::string v;
        switch (f.kind) {
        // A Negative field always gets a leading minus, whatever sign the wire shows. For example,
        // a raw "12.5" with 1 decimal becomes "-" followed by " 12.5", which is "- 12.5".
        case Field::Real: v = Fixed(Number(raw), f.width, f.decimals); break;
        case Field::Negative: v = "-" + Fixed(std::fabs(Number(raw)), f.width, f.decimals); break;
        // Whole truncates toward zero and drops leading zeros, so "07" becomes " 7" and an
        // unreadable slice becomes " 0".
        case Field::Whole: v = " " + std::to_string(static_cast<long long>(Number(raw))); break;
        case Field::Text: v = raw; break;
        case Field::Check: v = raw == "1" ? "1" : "0"; break;
        // Every item is checked and the last match wins. When nothing matches, the value stays
        // `otherwise`.
        case Field::List:
            v = f.otherwise;
            for (const auto& [code, text] : f.items)
                if (code == raw) v = text;
            break;
        }
        out.push_back({f.control, v, f.mnemonic});
    }
    // The hook sees every answer, including the extra queries, and can only append after the
    // per-field values.
    if (extra) extra(answers, out);
    return out;
}

// ---- 710 ------------------------------------------------------------------------------------------

Decoder Decoder710(bool dropAndInsert)
{
    // Most 710 fields are slices of this one configuration reply. Their positions follow one
    // another: TFQ covers 1 to 8, TDR 9 to 17 and TFT 18.
    const char* M = "MGC?";
    const Items fec = Indexed({" None (uncoded)", " Viterbi", " Viterbi + Reed-Sol", " Sequential",
                               " Sequential + Reed-Sol", " TCM", " TCM + Reed-Sol", " Turbo"});
    const Items rate = Indexed({" Rate 1/2", " Rate 3/4", " Rate 7/8", " Rate 2/3", " Rate 1/1", " Rate 21/44", " Rate 5/16"});
    const Items mod = Indexed({" BPSK", " QPSK", " OQPSK", " 8-PSK", " 16QAM"});
    const Items itf = Indexed({" RS422", " V.35", " RS232", " G.703 B", " G.703 U", " Audio", " LVDS"});
    const Items spectrum = Indexed({" Normal", " Inverted"});
    const Items rs = Indexed({" Normal", " IESS-310 mode"});
    const Items tern = Indexed({" AMI", " B8ZS", " B6ZS", " HDB3"});
    // Only "5" is listed, so every other impedance character falls back to " 75 ohm" through the
    // field's `otherwise`.
    const Items imp = {{"5", " 50 ohm"}};
    // These codes are two characters wide, which is why the four volume fields below widen `len`
    // to 2 and fall back to " -6".
    const Items vol = {{"-6", " -6"}, {"-4", " -4"}, {"-2", " -2"}, {"+0", " +0"}, {"+2", " +2"}, {"+4", " +4"}, {"+6", " +6"}};
    Decoder d;
    d.fields = {
        N("TFQ", M, 1, 8, Field::Real, 8, 4, "TFQ"),
        N("TDR", M, 9, 9, Field::Real, 9, 3, "TDR"),
        L("TFT", M, 18, fec, "TFT"),
        L("TRS", M, 19, rs, "TRS"),
        L("TCR", M, 20, rate, "TCR"),
        L("TMD", M, 21, mod, "TMD"),
        L("TSI", M, 22, spectrum, "TSI"),
        L("TSC", M, 23, kOffOn, "TSC"),
        N("TPL", M, 24, 4, Field::Negative, 4, 1, "TPL"),
        L("AUP", M, 28, kDisEn, "AUP"),
        L("ConfAPPa", M, 29, kAppA, "APP"),
        L("ConfAPPb", M, 30, kAppB, "APP"),
        N("ConfAPPc", M, 31, 3, Field::Real, 3, 1, "APP"),
        L("ConfAPPd", M, 34, kAppD, "APP"),
        L("TCK", M, 35, Indexed({" Internal", " Tx Terrestrial (TT)", " Rx Loop-Timed", " External Ref"}), "TCK"),
        L("TXO", M, 36, Indexed({" Off", " On", " RTI"}), "TXO"),
        L("TIT", M, 37, itf, "TIT"),
        L("TTC", M, 38, tern, "TTC"),
        L("TFM", M, 39, Indexed({" None", " IBS", " IDR", " Drop", " PAXEL"}), "TFM"),
        L("TIP", M, 40, imp, "TIP", " 75 ohm"),
        N("RFQ", M, 41, 8, Field::Real, 8, 4, "RFQ"),
        N("RDR", M, 49, 9, Field::Real, 9, 3, "RDR"),
        L("RFT", M, 58, fec, "RFT"),
        L("RRS", M, 59, rs, "RRS"),
        L("RCR", M, 60, rate, "RCR"),
        L("RMD", M, 61, mod, "RMD"),
        L("RSI", M, 62, spectrum, "RSI"),
        L("RDS", M, 63, kOffOn, "RDS"),
        N("RSW", M, 64, 2, Field::Whole, 0, 0, "RSW"),
        L("RCK", M, 66, Indexed({" Rx Satellite", " Tx Terrestrial (TT)", " Ext Ref source", " Insert"}), "RCK"),
        N("EBA", M, 67, 4, Field::Real, 4, 1, "EBA"),
        N("RBS", M, 71, 5, Field::Whole, 0, 0, "RBS"),
        L("RIT", M, 76, itf, "RIT"),
        L("RTC", M, 77, tern, "RTC"),
        L("RFM", M, 78, Indexed({" None", " IBS", " IDR", " Insert", " PAXEL"}), "RFM"),
        L("RIP", M, 79, imp, "RIP", " 75 ohm"),
        L("EFM", M, 80, {{"0", " PAXEL idle"}, {"1", " PAXEL Master"}, {"2", "PAXEL slave"}}, "EFM"),
        N("ESA", M, 81, 4, Field::Whole, 0, 0, "ESA"),
        L("TST", M, 85, Indexed({" Normal", " Tx CW", " Tx alt 101010", " IF loopback", " RF loopback",
                                  " Digital Loopback", " I/O loopback", " "}), "TST"),
        C("MaskTxAIS", M, 86, "MSK"),
        C("MaskRxAIS", M, 87, "MSK"),
        C("MaskBuffer", M, 88, "MSK"),
        C("MaskRxAGC", M, 90, "MSK"),
        C("MaskEbNo", M, 91, "MSK"),
        L("SSI", M, 93, kSsi, "SSI"),
        L("ODU", M, 96, kDisEn, "ODU"),
        L("TBA1", M, 97, Indexed({" Off", " S/W", " H/W"}), "TBA"),
        L("TBA2", M, 98, Indexed({" Off", " S/W", " H/W"}), "TBA"),
        L("TBA3", M, 99, Indexed({" Off", " S/W", " H/W"}), "TBA"),
        L("TBA4", M, 100, Indexed({" Off", " S/W", " H/W"}), "TBA"),
        L("RBA1", M, 101, kOffOn, "RBA"),
        L("RBA2", M, 102, kOffOn, "RBA"),
        L("RBA3", M, 103, kOffOn, "RBA"),
        L("RBA4", M, 104, kOffOn, "RBA"),
        [&] { Field f = L("TVL1", M, 105, vol, "TVL", " -6"); f.len = 2; return f; }(),
        [&] { Field f = L("TVL2", M, 107, vol, "TVL", " -6"); f.len = 2; return f; }(),
        [&] { Field f = L("RVL1", M, 109, vol, "RVL", " -6"); f.len = 2; return f; }(),
        [&] { Field f = L("RVL2", M, 111, vol, "RVL", " -6"); f.len = 2; return f; }(),
        L("TET", M, 115, {{"x", " 64k data channel"}, {"0", " 64k data channel"}, {"1", " 2 Audio channels"}}, "TET"),
        N("CID", "CID?", 1, 40, Field::Text, 0, 0, "CID"),
        N("REF", "REF?", 1, 9, Field::Text, 0, 0, "REF"),
        L("REF2", "REF?", 10, {{"U", " Unbalanced"}, {"B", " Balanced"}}, "REF"),
        L("LRS", "LRS?", 1, Indexed({" Local", " Remote"}), "LRS"),
    };
    // RET is read only when TET is not "x"; "x" selects the first item for both.
    d.extra = [dropAndInsert](const std::map<std::string, std::string>& a, Expectation& out) {
        // at() throws if MGC? is missing, but it is always asked because most fields use it. For
        // example, TET "1" with RET "1" gives " 2 Audio channels", and an unknown RET gives an
        // empty value.
        const std::string mgc = a.at("MGC?");
        const std::string tet = Sub(mgc, 115, 1), ret = Sub(mgc, 116, 1);
        out.push_back({"RET", tet == "x" || ret == "0" ? " 64k data channel" : ret == "1" ? " 2 Audio channels" : "", "RET"});
        if (!dropAndInsert) return;
        const std::string dni = a.count("DNI?") ? a.at("DNI?") : "";
        // Position 51 is the last one read, for the loop flag at index 50. Shorter replies add no
        // drop-and-insert values. Sub counts from 1 while `dni[]` counts from 0: the drop grid is
        // indexes 0 to 23 and its type is at position 25, and the insert grid is indexes 25 to 48
        // and its type is at position 50.
        if (dni.size() < 51) return;
        // Uses codes "0" to "3". A type character outside them adds no DTY or ITY entry.
        const Items types = Indexed({" T1-D4", " T1-ESF", " E1-CCS", " E1-CAS"});
        for (const auto& [code, text] : types) {
            if (code == Sub(dni, 25, 1)) out.push_back({"DTY", text, "DTY"});
            if (code == Sub(dni, 50, 1)) out.push_back({"ITY", text, "ITY"});
        }
        out.push_back({"DNIloop", Sub(dni, 51, 1) == "1" ? " On" : " Off", "DNI"});
        // Timeslot cells: "na" for none, else the timeslot number (1-9, A-V for 10-31).
        auto cell = [](char c) -> std::string {
            // For example, '0' gives "na", '7' gives "7", 'C' gives "12" and 'V' gives "31". Any
            // other character gives "?".
            if (c == '0') return "na";
            if (c >= '1' && c <= '9') return std::string(1, c);
            if (c >= 'A' && c <= 'V') return std::to_string(10 + (c - 'A'));
            return "?";
        };
        // Each of the 24 timeslot cells adds one drop and one insert entry, keyed by the cell's
        // index.
        for (int i = 0; i < 24; ++i) {
            out.push_back({"GridDrop:" + std::to_string(i), cell(dni[static_cast<std::size_t>(i)]), "DNI"});
            out.push_back({"GridInsert:" + std::to_string(i), cell(dni[static_cast<std::size_t>(25 + i)]), "DNI"});
        }
    };
    return d;
}

// ---- 450 family ------------------------------------------------------------------------------------

namespace {
// The 450 family numbers its FEC types 0 to 8 in its own order, which differs from the 710 list.
const Items kFec450 = {{"0", " None (uncoded)"}, {"1", " Viterbi"}, {"2", " Sequential"}, {"3", " Viterbi + R-S"},
                       {"4", " Sequential + R-S"}, {"5", " Turbo  3/4  QPSK"}, {"6", " Turbo 21/44 BPSK"},
                       {"7", " Turbo  5/16  BPSK"}, {"8", " Turbo  3/4  OQPSK"}};
// The rate codes are 1, 3 and 7, not consecutive. The rate fields fall back to " Rate 7/8" for any
// other character.
const Items kRate450 = {{"1", " Rate 1/2"}, {"3", " Rate 3/4"}, {"7", " Rate 7/8"}};
// Buffer codes run from "1" (+/- 256 bits) to "5" (+/- 4096 bits).
const Items kRxBuffer = FromOne({" +/-  256 bits", " +/-  512 bits", " +/- 1024 bits", " +/- 2048 bits", " +/- 4096 bits"});
} // namespace

Decoder Decoder450(bool receiveOnly)
{
    const char* M = "MGC?";
    // Modulation codes start at "1", unlike the zero-based 710 list.
    const Items mod = FromOne({" BPSK", " QPSK", " OQPSK"});
    Decoder d;
    d.fields = {
        N("RxFreq", M, 28, 8, Field::Real, 8, 4, "RFQ"),
        N("RxDataRate", M, 36, 8, Field::Real, 8, 3, "RDR"),
        L("RxFECtype", M, 44, kFec450, "RFT"),
        L("RxFECrate", M, 45, kRate450, "RCR", " Rate 7/8"),
        L("RxMod", M, 46, mod, "RMD"),
        L("RxSpectrum", M, 47, Indexed({" Normal", " Inverted"}), "RSI"),
        L("RxDescrambler", M, 48, kOffOn, "RDS"),
        N("RxSweep", M, 49, 2, Field::Whole, 0, 0, "RSW"),
        L("RxClkMode", M, 51, Indexed({" Buffer disabled", " Buffer enabled"}), "RCK"),
        N("EbNoAlarmPt", M, 52, 4, Field::Real, 4, 1, "EBA"),
        L("RxBuffer", M, 56, kRxBuffer, "RBS"),
        L("InterfaceType", M, 57, FromOne({" RS422/EIA530 DCE", " V.35 DCE", " RS232", " IP interface"}), "ITF"),
        L("FramingMode", M, 58, Indexed({" Unframed", " Framed"}), "FRM"),
        L("IFimpedance", M, 60, {{"5", " 50 ohm"}}, "IMP", " 75 ohm"),
        C("MaskRxAGC", M, 62, "MSK"),
        C("MaskBuffer", M, 63, "MSK"),
        C("MaskRxAIS", M, 64, "MSK"),
        C("MaskEbNo", M, 65, "MSK"),
        L("ODUcomms", M, 66, kDisEn, "ODU"),
        L("ssi", M, 78, kSsi, "SSI"),
        N("CircuitID", "CID?", 1, 24, Field::Text, 0, 0, "CID"),
    };
    // A receive-only unit adds only the LNB field. Otherwise the transmit fields are appended
    // after the receive ones, although they sit first in the reply, so they also come later in the
    // expectation list.
    if (receiveOnly) {
        d.fields.push_back(L("BoxLNB", "LNB?", 1, kOffOn, "LNB"));
    } else {
        const std::vector<Field> tx = {
            N("TxFreq", M, 1, 8, Field::Real, 8, 4, "TFQ"),
            N("TxDataRate", M, 9, 8, Field::Real, 8, 3, "TDR"),
            L("TxFECtype", M, 17, kFec450, "TFT"),
            L("TxFECrate", M, 18, kRate450, "TCR", " Rate 7/8"),
            L("TxMod", M, 19, mod, "TMD"),
            L("TxSpectrum", M, 20, Indexed({" Normal", " Inverted"}), "TSI"),
            L("TxScrambler", M, 21, kOffOn, "TSC"),
            N("TxPowLev", M, 22, 4, Field::Negative, 4, 1, "TPL"),
            L("TxClkSrc", M, 26, FromOne({" Internal", " External", " Loop timed"}), "TCK"),
            L("TxCarrier", M, 27, {{"0", " Off"}, {"1", " On"}, {"3", " RTI"}}, "TXO"),
            L("TestMode", M, 59, Indexed({" Normal", " IF loopback", " Digital Loopback", " I/O loopback", " Tx CW",
                                          " Tx alt 101010"}), "TST"),
            C("MaskTxAIS", M, 61, "MSK"),
            N("PAXELslaveAdd", M, 67, 4, Field::Whole, 0, 0, "ESA"),
            L("ConfAUP", M, 71, kDisEn, "AUP"),
            L("ConfAPPa", M, 72, kAppA, "APP"),
            L("ConfAPPb", M, 73, kAppB, "APP"),
            N("ConfAPPc", M, 74, 3, Field::Real, 3, 1, "APP"),
            L("ConfAPPd", M, 77, kAppD, "APP"),
            L("ConfLRS", "LRS?", 1, Indexed({" Local", " Remote"}), "LRS"),
        };
        d.fields.insert(d.fields.end(), tx.begin(), tx.end());
    }
    return d;
}

Decoder Decoder410(bool is5120)
{
    const char* M = "MGC?";
    const Items mod = FromOne({" BPSK", " QPSK"});
    // The 410 data rates are 7 characters wide. Every later position is therefore shifted from the
    // 450 layout, which also has no FEC-type field. For example, TxFECrate sits at 16, right after
    // a data rate at 9 to 15.
    const int rateWidth = 7;
    (void)is5120;
    Decoder d;
    d.fields = {
        N("TxFreq", M, 1, 8, Field::Real, 8, 4, "TFQ"),
        N("TxDataRate", M, 9, 7, Field::Real, rateWidth, 3, "TDR"),
        L("TxFECrate", M, 16, kRate450, "TCR", " Rate 7/8"),
        L("TxMod", M, 17, mod, "TMD"),
        L("TxSpectrum", M, 18, Indexed({" Normal", " Inverted"}), "TSI"),
        L("TxScrambler", M, 19, kOffOn, "TSC"),
        N("TxPowLev", M, 20, 4, Field::Negative, 4, 1, "TPL"),
        L("TxClkSrc", M, 24, FromOne({" Internal", " External", " Loop timed"}), "TCK"),
        L("TxCarrier", M, 25, kOffOn, "TXO"),
        N("RxFreq", M, 26, 8, Field::Real, 8, 4, "RFQ"),
        N("RxDataRate", M, 34, 7, Field::Real, rateWidth, 3, "RDR"),
        L("RxFECrate", M, 41, kRate450, "RCR", " Rate 7/8"),
        L("RxMod", M, 42, mod, "RMD"),
        L("RxSpectrum", M, 43, Indexed({" Normal", " Inverted"}), "RSI"),
        L("RxDescrambler", M, 44, kOffOn, "RDS"),
        N("RxSweep", M, 45, 2, Field::Whole, 0, 0, "RSW"),
        L("RxClkMode", M, 47, Indexed({" Buffer disabled", " Buffer enabled"}), "RCK"),
        N("EbNoAlarmPt", M, 48, 4, Field::Real, 4, 1, "EBA"),
        L("RxBuffer", M, 52, kRxBuffer, "RBS"),
        L("InterfaceType", M, 53, FromOne({" RS422/EIA530 DCE", " V.35 DCE", " RS232"}), "ITF"),
        L("FramingMode", M, 54, Indexed({" Unframed - PAXEL off", " Framed - PAXEL on"}), "FRM"),
        L("TestMode", M, 55, Indexed({" Normal", " IF loopback", " Digital Loopback", " I/O loopback", " Tx CW",
                                      " Tx alt 101010"}), "TST"),
        L("IFimpedance", M, 56, {{"5", " 50 ohms"}}, "IMP", " 75 ohms"),
        C("MaskTxAIS", M, 57, "MSK"),
        C("MaskRxAGC", M, 58, "MSK"),
        C("MaskBuffer", M, 59, "MSK"),
        C("MaskRxAIS", M, 60, "MSK"),
        C("MaskEbNo", M, 61, "MSK"),
        L("ODUcomms", M, 62, kDisEn, "ODU"),
        N("PAXELslaveAdd", M, 63, 4, Field::Whole, 0, 0, "ESA"),
        N("CircuitID", "CID?", 1, 24, Field::Text, 0, 0, "CID"),
    };
    return d;
}

// ---- Transceivers -------------------------------------------------------------------------------------

Decoder DecoderOrna(bool distant)
{
    Items slope, gain, window;
    // The slope codes run "0.0" to "1.0" in tenths. For example, i = 7 gives code "0.7" and text "
    // 0.7".
    for (int i = 0; i <= 10; ++i) slope.emplace_back(std::to_string(i / 10) + "." + std::to_string(i % 10), " " + std::to_string(i / 10) + "." + std::to_string(i % 10));
    // The gain codes step by 0.25 down to -4.00. For example, i = 3 gives Fixed " 0.75", then
    // "0.75" once the blank is dropped, then "-0.75". With i = 0 the code is "-0.00", and 17 items
    // are made in all.
    for (int i = 0; i <= 16; ++i) {
        const std::string t = "-" + Fixed(i * 0.25, 4, 2).substr(1);
        gain.emplace_back(t, " " + t);
    }
    // The window codes are two characters: "20" to "50" in steps of 5, plus "99" for Disabled. The
    // LCW field widens `len` to 2 to match.
    for (int w = 20; w <= 50; w += 5) window.emplace_back(std::to_string(w), " " + std::to_string(w) + " %");
    window.emplace_back("99", " Disabled");
    Decoder d;
    d.fields = {
        N("UFQ", "CCS?", 1, 6, Field::Real, 6, 1, "UFQ"),
        N("DFQ", "CCS?", 7, 6, Field::Real, 6, 1, "DFQ"),
        N("UAT", "CCS?", 13, 5, Field::Real, 3, 2, "UAT"),
        N("DAT", "CCS?", 18, 5, Field::Real, 3, 2, "DAT"),
        L("AMP", "CCS?", 25, kOffOn, "AMP"),
        L("UMU", "CCS?", 26, kDisEn, "UMU"),
        L("DMU", "CCS?", 28, kDisEn, "DMU"),
        L("CLD", "CCS?", 29, kDisEn, "CLD"),
        L("AFR", "CCS?", 30, {{"0", " Disabled"}, {"1", " Enabled "}}, "AFR"),
        N("CID", "CID?", 1, 24, Field::Text, 0, 0, "CID"),
        L("USM", "USM?", 1, Indexed({" Manual", " Calibrated"}), "USM"),
        L("DSM", "DSM?", 1, Indexed({" Manual", " Calibrated"}), "DSM"),
        N("REF", "CUS?", 2, 3, Field::Whole, 0, 0, "REF"),
        [&] { Field f = L("USA", "CUS?", 5, slope, "USA"); f.len = 3; return f; }(),
        [&] { Field f = L("DSA", "CUS?", 8, slope, "DSA"); f.len = 3; return f; }(),
        L("LCS", "CLS?", 1, kDisEn, "LCS"),
        [&] { Field f = L("LCW", "CLS?", 2, window, "LCW"); f.len = 2; return f; }(),
        L("LFL", "CLS?", 4, kDisEn, "LFL"),
        [&] { Field f = L("UGO", "UGO?", 1, gain, "UGO"); f.len = 5; return f; }(),
        [&] { Field f = L("DGO", "DGO?", 1, gain, "DGO"); f.len = 5; return f; }(),
        L("XRF", "XRF?", 1, kDisEn, "XRF"),
    };
    // At the distant end the screen returns the mute mode to "unmuted" itself.
    if (!distant)
        d.fields.push_back(L("MUT", "MUT?", 1, Indexed({" Unmuted after frequency change", " Muted after frequency change"}), "MUT"));
    return d;
}

Decoder DecoderZel()
{
    Decoder d;
    // The Zel reply carries its values at scattered positions. For example, UFQ covers 6 to 12 and
    // DFQ 18 to 24, so the characters between them are not read.
    d.fields = {
        N("UFQ", "RCS?", 6, 7, Field::Real, 7, 1, "UFQ"),
        N("DFQ", "RCS?", 18, 7, Field::Real, 7, 1, "DFQ"),
        L("UMU", "RCS?", 30, Indexed({" Off", " On", " Warm"}), "UMU"),
        N("UAT", "RCS?", 36, 4, Field::Real, 4, 1, "UAT"),
        N("DAT", "RCS?", 45, 4, Field::Real, 4, 1, "DAT"),
        L("AGC", "RCS?", 60, Indexed({" Off", " On", " Burst"}), "AGC"),
        L("AMP", "RCS?", 66, kOffOn, "AMP"),
        L("KFE", "RCS?", 67, kDisEn, "KFE"),
        N("REF", "REF?", 1, 3, Field::Whole, 0, 0, "REF"),
        N("CID", "CID?", 1, 24, Field::Text, 0, 0, "CID"),
        L("LCS", "CLS?", 1, kOffOn, "LCS"),
        L("LFL", "CLS?", 2, kDisEn, "LFL"),
        L("LOK", "LOK?", 1, kOffOn, "LOK"),
    };
    return d;
}

Decoder DecoderSwitch()
{
    Decoder d;
    Items tm;
    // The codes are two characters, "01" to "10", read from position 2 of the BBU? reply. The mode
    // itself is read from position 1.
    for (int i = 1; i <= 10; ++i) tm.emplace_back((i < 10 ? "0" : "") + std::to_string(i), " " + std::to_string(i));
    d.fields = {
        N("SID", "SID?", 1, 24, Field::Text, 0, 0, "SID"),
        L("SAM", "SAM?", 1, Indexed({" None masked", " Mask PSU-A fault", " Mask PSU-B fault "}), "SAM"),
        L("OPM", "OPM?", 1, Indexed({" Manual Operation", " Automatic Operation"}), "OPM"),
        N("BKH", "BKH?", 1, 2, Field::Whole, 0, 0, "BKH"),
        N("RSH", "RSH?", 1, 2, Field::Whole, 0, 0, "RSH"),
        L("LRS", "LRS?", 1, Indexed({" Local Mode", " Remote Mode"}), "LRS"),
        L("BBU", "BBU?", 1, Indexed({" Bridging", " Backing up"}), "BBU"),
        [&] { Field f = L("BBUtm", "BBU?", 2, tm, "BBU"); f.len = 2; return f; }(),
    };
    // A mask digit: 0 none, 1 the first box, 2 the second, anything else both.
    d.extra = [](const std::map<std::string, std::string>& a, Expectation& out) {
        // The first character of each reply sets two checks: '0' gives 0,0; '1' gives 1,0; '2'
        // gives 0,1; and any other character gives 1,1. A missing, empty, "*" or "?" reply adds
        // neither check.
        for (const auto& [query, first, second, mnemonic] :
             {std::tuple{"MAM?", "MAM1", "MAM2", "MAM"}, std::tuple{"AAM?", "AAM1", "AAM2", "AAM"}}) {
            const std::string v = a.count(query) ? a.at(query) : "";
            if (v.empty() || v == "*" || v == "?") continue;
            const char c = v[0];
            out.push_back({first, c == '0' || c == '2' ? "0" : "1", mnemonic});
            out.push_back({second, c == '0' || c == '1' ? "0" : "1", mnemonic});
        }
    };
    return d;
}

} // namespace kestro::monkey
