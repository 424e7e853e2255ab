// The 450 family (450, 450T, 450R and their codec and IP options), the 410 and
// the 5120: what they answer to their detail screens beyond what every modem
// answers (unit.cpp). Each unit's options come from its identity text, so a
// station file that gives a 450T the identity of a Turbo or CIM unit gets that
// unit's vocabulary:
//
//   position 1   450 options: 0 none, 1 Reed-Solomon, 2 450T, 3 450T + R-S,
//                4 450T + Turbo group A, 5 450T + both Turbo groups,
//                6 450T + CIM, 7 450T + CIM + both Turbo groups
//   position 5   IF band: 1 70 MHz, 2 140 MHz (all three models)
//   position 6   450: 2 receive only (450R)
//
// The software revision ("SWR?") decides what older units do not know yet.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sim/unit.h"
#include "support/text.h"

namespace kestro::sim::detail {

namespace {

// Revisions that brought a command or a value.
constexpr double kRevisionRti = 1.11;        // "TXO=3": the carrier under RTI control
constexpr double kRevisionSerial = 1.15;     // "ESN?": the nine-character serial number
constexpr double kRevisionTurboOqpsk = 1.19; // FEC type 8, Turbo 3/4 OQPSK

struct Variant {
    ModemKind kind = ModemKind::M450;
    bool model451 = false; // a 450T: AUPC, uncoded operation, optional codecs
    bool reedSolomon = false, turboA = false, turboB = false, cim = false;
    bool receiveOnly = false;
    bool band140 = false;
    double software = 0;
};

double SoftwareRevision(const Unit& u)
{
    const auto it = u.values.find("SWR");
    if (it == u.values.end() || it->second.empty()) return 0;
    // The first releases answered with a "V" in front; they are all 1.10.
    if (it->second[0] == 'V') return 1.10;
    return std::strtod(Mid(it->second, 1, 4).c_str(), nullptr);
}

Variant VariantOf(const Unit& u)
{
    Variant v;
    v.kind = u.modemKind;
    v.band140 = At(u.identity, 5) == '2';
    v.software = SoftwareRevision(u);
    if (u.modemKind != ModemKind::M450) return v;
    const char option = At(u.identity, 1);
    v.model451 = option >= '2' && option <= '7';
    v.reedSolomon = option == '1' || option == '3';
    v.turboA = option == '4' || option == '5' || option == '7';
    v.turboB = option == '5' || option == '7';
    v.cim = option == '6' || option == '7';
    v.receiveOnly = u.ReceiveOnly();
    return v;
}

// FEC type codes: 0 none, 1 Viterbi, 2 Sequential, 3 Viterbi + R-S,
// 4 Sequential + R-S, 5 Turbo 3/4 QPSK, 6 Turbo 21/44 BPSK, 7 Turbo 5/16 BPSK,
// 8 Turbo 3/4 OQPSK. Which of them the unit's codecs can run:
struct FecCode {
    char code;
    bool (*fitted)(const Variant&);
};

constexpr FecCode kFecCodes[] = {
    {'0', [](const Variant& v) { return v.model451; }},
    {'1', [](const Variant&) { return true; }},
    {'2', [](const Variant&) { return true; }},
    {'3', [](const Variant& v) { return v.reedSolomon; }},
    {'4', [](const Variant& v) { return v.reedSolomon; }},
    {'5', [](const Variant& v) { return v.turboA; }},
    {'6', [](const Variant& v) { return v.turboB; }},
    {'7', [](const Variant& v) { return v.turboB; }},
    {'8', [](const Variant& v) { return (v.turboA || v.turboB) && v.software >= kRevisionTurboOqpsk; }},
};

bool FecFitted(const Variant& v, const std::string& value)
{
    if (value.size() != 1) return false;
    for (const auto& f : kFecCodes)
        if (f.code == value[0]) return f.fitted(v);
    return false;
}

// Data rates in kbps, whatever the coding.
struct RateRange {
    ModemKind kind;
    double min, max;
};

constexpr RateRange kRateRanges[] = {
    {ModemKind::M450, 2.4, 2048},
    {ModemKind::M410, 2.4, 512},
    {ModemKind::M5120, 2.4, 2048},
};

// Settings that only a transmitter has: a receive-only unit refuses them.
constexpr const char* kTransmitSettings[] = {"TFQ", "TDR", "TFT", "TCR", "TMD", "TSI", "TSC",
                                             "TPL", "TCK", "TXO", "TST", "AUP", "APP"};

// The characters a 450's front panel can show in the circuit ID.
constexpr const char* kCircuitIdCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 )(*+-.,";

bool IsIn(const std::string& m, const char* const* list, std::size_t n)
{
    return std::any_of(list, list + n, [&](const char* e) { return m == e; });
}

bool AllOf(const std::string& text, const char* allowed)
{
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return std::string(allowed).find(c) != std::string::npos; });
}

bool IsDigits(const std::string& text)
{
    return !text.empty() && AllOf(text, "0123456789");
}

// A plain decimal number: optional sign, digits, at most one point.
bool Number(const std::string& text, double& out)
{
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos) return false;
    const std::string t = text.substr(b, e - b + 1);
    std::size_t i = t[0] == '+' || t[0] == '-' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i]))) digits = true;
        else if (t[i] == '.' && !point) point = true;
        else return false;
    }
    if (!digits) return false;
    out = std::strtod(t.c_str(), nullptr);
    return true;
}

std::string Fixed(double v, int width, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*.*f", width, decimals, v);
    return buf;
}

std::string Field(const Unit& u, const std::string& mnemonic)
{
    int pos = 0, len = 0;
    return ConfigField(u, mnemonic, pos, len) ? Mid(u.config, pos, len) : std::string{};
}

void PutField(Unit& u, const std::string& mnemonic, const std::string& text)
{
    int pos = 0, len = 0;
    if (!ConfigField(u, mnemonic, pos, len) || static_cast<int>(text.size()) != len) return;
    if (static_cast<int>(u.config.size()) < pos + len - 1) u.config.resize(pos + len - 1, '0');
    u.config.replace(pos - 1, len, text);
}

// The IF band's tuning range in MHz. A 140 MHz 450 whose band limit code
// ("LBL?") is 4 tunes 2 MHz further each way.
void FrequencyLimits(const Unit& u, const Variant& v, double& low, double& high)
{
    if (!v.band140) {
        low = 52;
        high = 88;
        return;
    }
    const auto lbl = u.values.find("LBL");
    const bool wide = v.kind == ModemKind::M450 && lbl != u.values.end() && lbl->second == "4";
    low = wide ? 102 : 104;
    high = wide ? 178 : 176;
}

// The 410 and the 5120 keep a data rate in a seven-character field. The 410's
// rates (at most 512 kbps) fit with three decimals; the 5120 is sent eight
// characters ("TDR=2048.000") and keeps rates from 1000 kbps with two decimals,
// that is to 10 bps.
std::string SevenCharacterRate(double kbps)
{
    const std::string three = Fixed(kbps, 7, 3);
    return three.size() == 7 ? three : Fixed(kbps, 7, 2);
}

// The data rates one side's coding runs at, in kbps. The unit never holds a
// rate above what its coding can run: it rejects such a rate, and a coding
// change that the rate no longer fits brings the rate down to the maximum.
void CodingLimits(const Unit& u, const Variant& v, bool tx, double& low, double& high)
{
    const char mod = At(Field(u, tx ? "TMD" : "RMD"), 1);
    const char rate = At(Field(u, tx ? "TCR" : "RCR"), 1);
    const double coded = rate == '1' ? 4.8 : rate == '3' ? 7.2 : 8.4;
    if (v.kind != ModemKind::M450) {
        const bool m410 = v.kind == ModemKind::M410;
        low = mod == '1' ? 2.4 : coded;
        high = mod == '1' ? (m410 ? 256 : 1024) : (m410 ? 512 : 2048);
        return;
    }
    high = 2048;
    switch (At(Field(u, tx ? "TFT" : "RFT"), 1)) {
    case '0': low = mod == '1' ? 4.8 : 9.6; break;
    case '5':
    case '8': low = 7.2; break;
    case '6': low = 2.4; high = 1145; break;
    case '7': low = 2.4; high = 750; break;
    default:
        low = mod == '1' ? 2.4 : coded;
        if (mod == '1') high = 1024;
    }
}

std::string RateField(const Variant& v, double kbps)
{
    return v.kind == ModemKind::M450 ? Fixed(kbps, 8, 3) : SevenCharacterRate(kbps);
}

// "aaa.bbb.ccc/dd" as the screen asks for it, or a whole dotted quad: three or
// four groups of 0-255, then "/" and a prefix length of 0-32.
bool IpAddress(const std::string& text)
{
    const auto slash = text.find('/');
    if (slash == std::string::npos) return false;
    const std::string prefix = text.substr(slash + 1);
    if (!IsDigits(prefix) || prefix.size() > 2 || std::stoi(prefix) > 32) return false;
    int groups = 0;
    std::size_t from = 0;
    while (from <= slash) {
        std::size_t dot = text.find('.', from);
        if (dot == std::string::npos || dot > slash) dot = slash;
        const std::string g = text.substr(from, dot - from);
        if (!IsDigits(g) || g.size() > 3 || std::stoi(g) > 255) return false;
        ++groups;
        from = dot + 1;
    }
    return groups == 3 || groups == 4;
}

bool MemoryKey(const std::string& value, std::string& key)
{
    if (value.size() != 1 || !std::isdigit(static_cast<unsigned char>(value[0]))) return false;
    key = "CST" + value;
    return true;
}

Unit* PartnerOf(const Unit& u, Context& ctx)
{
    if (!u.partner) return nullptr;
    const auto it = ctx.units.find(*u.partner);
    return it == ctx.units.end() ? nullptr : &it->second;
}

std::string FourDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", ((n % 10000) + 10000) % 10000);
    return buf;
}

Answer Query(Unit& u, const Variant& v, const std::string& m, const std::string& value, Context& ctx, bool& handled)
{
    handled = true;
    const bool is450 = v.kind == ModemKind::M450;
    // A demodulator out of lock has nothing to measure.
    const bool unlocked = At(u.fault, 3) == '1';
    if (unlocked) {
        if (m == "EBN") return Answer::Ok("99.9");
        if (m == "RFO") return Answer::Ok("99999");
        if (m == "BER") return Answer::Ok("99999");
        if (m == "BFS") return Answer::Ok("00");
    }
    if (m == "ESN" && v.software < kRevisionSerial) return Answer::Bad(); // not known yet
    if (is450 && (m == "REB" || m == "PLI")) {
        // Automatic uplink power control: a 450T's transmitter only.
        if (!v.model451 || v.receiveOnly) return Answer::Refuse();
        // AUPC hears the distant demodulator over the framing overhead: it works
        // only with framing on.
        if (Field(u, "AUP") != "1" || Field(u, "FRM") != "1") return Answer::Ok(m == "REB" ? "xx.x" : "x.x");
        if (m == "REB") {
            if (const Unit* far = FarEnd(u, ctx.units)) {
                if (At(far->fault, 3) == '1') return Answer::Ok("99.9");
                if (const auto it = far->values.find("EBN"); it != far->values.end()) return Answer::Ok(it->second);
            }
        }
    }
    if (is450 && m == "LNB" && !v.receiveOnly) return Answer::Refuse();
    if (m == "IPA") {
        if (!v.cim) return Answer::Refuse();
        const auto it = u.values.find("IPA");
        return Answer::Ok(it == u.values.end() ? std::string{} : it->second);
    }
    if (m == "CST") {
        std::string key;
        if (!MemoryKey(value, key)) return Answer::Bad();
        const auto it = u.values.find(key);
        return it == u.values.end() ? Answer::Refuse() : Answer::Ok(it->second);
    }
    handled = false;
    return {};
}

Answer Setting(Unit& u, const Variant& v, const std::string& m, const std::string& value, Context& ctx,
               bool& handled)
{
    handled = true;
    const bool is450 = v.kind == ModemKind::M450;

    if (m == "FSW") {
        // Forced switchover: the on-line unit of a 1:1 pair hands over to its partner.
        if (!value.empty()) return Answer::Bad();
        Unit* other = PartnerOf(u, ctx);
        if (!other || !u.online) return Answer::Refuse();
        u.online = false;
        other->online = true;
        NoteEvent(u, 'I', '4', '4');
        NoteEvent(*other, 'I', '4', '4');
        return Answer::Ok("");
    }
    if (m == "RCB") {
        // The buffer can be re-centred only while the receive clock runs through it.
        if (!value.empty()) return Answer::Bad();
        if (Field(u, "RCK") != "1") return Answer::Refuse();
        u.values["BFS"] = "50";
        return Answer::Ok("");
    }
    if (m == "CST") {
        std::string key;
        if (!MemoryKey(value, key)) return Answer::Bad();
        u.values[key] = u.config;
        return Answer::Ok(value);
    }
    if (m == "CLD") {
        std::string key;
        if (!MemoryKey(value, key)) return Answer::Bad();
        const auto it = u.values.find(key);
        if (it == u.values.end()) return Answer::Bad(); // nothing stored there
        u.config = it->second;
        NoteConfigChange(u);
        return Answer::Ok(value);
    }
    if (m == "IPA") {
        if (!v.cim) return Answer::Refuse();
        const auto b = value.find_first_not_of(' ');
        const std::string text = b == std::string::npos ? std::string{} : value.substr(b, value.find_last_not_of(' ') - b + 1);
        if (!IpAddress(text)) return Answer::Bad();
        u.values["IPA"] = text;
        NoteConfigChange(u);
        return Answer::Ok(text);
    }
    if (is450 && m == "LNB") {
        // The 12 V supply to the LNB is fitted on the receive-only unit.
        if (!v.receiveOnly) return Answer::Refuse();
        if (value != "0" && value != "1") return Answer::Bad();
        u.values["LNB"] = value;
        NoteConfigChange(u);
        return Answer::Ok(value);
    }
    if (v.receiveOnly && IsIn(m, kTransmitSettings, std::size(kTransmitSettings))) return Answer::Refuse();
    if (is450 && (m == "AUP" || m == "APP") && !v.model451) return Answer::Refuse();

    if (m == "TFQ" || m == "RFQ") {
        double f = 0, low = 0, high = 0;
        FrequencyLimits(u, v, low, high);
        if (!Number(value, f) || f < low - 1e-9 || f > high + 1e-9) return Answer::Bad();
    } else if (m == "TDR" || m == "RDR") {
        double r = 0;
        const auto* range = std::find_if(std::begin(kRateRanges), std::end(kRateRanges),
                                         [&](const RateRange& rr) { return rr.kind == v.kind; });
        if (!Number(value, r) || r < range->min - 1e-9 || r > range->max + 1e-9) return Answer::Bad();
        double low = 0, high = 0;
        CodingLimits(u, v, m == "TDR", low, high);
        (void)low; // a rate below the coding's minimum is taken, as before
        if (r > high + 1e-9) return Answer::Bad();
        if (!is450) {
            const std::string kept = SevenCharacterRate(r);
            PutField(u, m, kept);
            NoteConfigChange(u);
            // The 5120 answers in the eight characters it was sent.
            return Answer::Ok(v.kind == ModemKind::M5120 ? Fixed(std::strtod(kept.c_str(), nullptr), 8, 3) : kept);
        }
    } else if (m == "TFT" || m == "RFT") {
        if (!FecFitted(v, value)) return Answer::Bad();
    } else if (m == "ITF") {
        if (value == "4" && !v.cim) return Answer::Bad(); // the IP interface is the CIM
    } else if (m == "TXO") {
        if (value == "3" && v.software < kRevisionRti) return Answer::Bad();
    } else if (m == "EBA" && !is450) {
        double e = 0;
        if (!Number(value, e) || e < 2 - 1e-9) return Answer::Bad();
    } else if (m == "MSK") {
        if (value.size() != 5 || !AllOf(value, "01")) return Answer::Bad();
    } else if (m == "APP") {
        // Action at maximum power, action on remote unlock, target Eb/No d.d,
        // maximum increase in dB.
        const bool ok = value.size() == 6 && AllOf(value.substr(0, 2), "01") && IsDigits(value.substr(2, 1)) &&
                        value[3] == '.' && IsDigits(value.substr(4, 2));
        if (!ok) return Answer::Bad();
    } else if (m == "CID" && is450) {
        if (value.size() > 24 || !AllOf(value, kCircuitIdCharacters)) return Answer::Bad();
    } else if (m == "FRM") {
        // Framing turns PAXEL on, which needs a slave address: a unit without
        // one takes its own address.
        if (value != "0" && value != "1") return Answer::Bad();
        PutField(u, "FRM", value);
        if (value == "1" && Field(u, "ESA") == "0000") PutField(u, "ESA", FourDigits(u.address));
        if (value == "0" && is450) PutField(u, "AUP", "0");
        NoteConfigChange(u);
        // The 450 takes framing with a bare "=": the PAXEL address is read with "ESA?".
        return Answer::Ok(is450 ? "" : value);
    }
    handled = false;
    return {};
}

} // namespace

void KeepRatesInCoding(Unit& u)
{
    if (u.family != Family::Modem || u.modemKind == ModemKind::M710) return;
    const Variant v = VariantOf(u);
    for (const bool tx : {true, false}) {
        const char* m = tx ? "TDR" : "RDR";
        double r = 0, low = 0, high = 0;
        if (!Number(Field(u, m), r)) continue;
        CodingLimits(u, v, tx, low, high);
        (void)low;
        if (r > high + 1e-9) PutField(u, m, RateField(v, high));
    }
}

void Modem450Defaults(Unit& u)
{
    const char* prefix = u.modemKind == ModemKind::M410 ? "410" : u.modemKind == ModemKind::M5120 ? "512" : "450";
    u.values["SNO"] = std::string(prefix) + "0" + FourDigits(u.address);
    u.values["ESN"] = "E" + u.values["SNO"];
    // Memory 0 holds the configuration the unit left the factory with.
    u.values["CST0"] = u.config;
}

bool Modem450Command(Unit& u, const std::string& m, bool query, const std::string& value, Context& ctx, Answer& out)
{
    const Variant v = VariantOf(u);
    bool handled = false;
    if (query) {
        out = Query(u, v, m, value, ctx, handled);
        return handled;
    }
    if (m == "LRS") return false;
    // A local-end modem in Local mode takes orders only from its front panel.
    const auto lrs = u.values.find("LRS");
    if (lrs != u.values.end() && lrs->second == "0" && !u.distant) {
        out = Answer::Refuse();
        return true;
    }
    out = Setting(u, v, m, value, ctx, handled);
    return handled;
}

} // namespace kestro::sim::detail
