// The 710's own vocabulary: what the 710 answers beyond the commands every
// modem shares (unit.cpp). Drop-and-insert, configuration memories, the
// external reference, a 40-character circuit ID, buffer centring, the 1:1
// switchover, and the configuration-changed flag as the 710 reports it.
#include "sim/unit.h"

#include "support/text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace kestro::sim::detail {

namespace {

// Both the query and the setting pad the circuit ID with spaces to this many characters, so "CID?"
// always answers exactly 40.
constexpr std::size_t kCidLength = 40;
// This is 1-based: the flag sits at index 5. A fault word shorter than six characters is left
// alone.
constexpr std::size_t kChangedPos = 6; // configuration changed: sixth character of the fault word
// The default drop-and-insert map is 51 characters and passes ValidDandI: 24 slot characters, the
// drop type at index 24, 24 more slots, the insert type at index 49, and a final flag at index 50.
const std::string kNoDandI = std::string(24, '0') + "2" + std::string(24, '0') + "2" + "0";

// The initial text is inserted only when the key is absent, and an existing value is kept.
// std::map does not move its nodes, so the returned reference stays valid while later code inserts
// other keys.
std::string& Value(Unit& u, const std::string& key, const std::string& initial)
{
    return u.values.try_emplace(key, initial).first->second;
}

std::string Two(int v)
{
    char buf[8];
    // The value is folded into 0..99, so 2024 gives "24" and -3 gives "97".
    std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
    return buf;
}

// A change made on the wire: the unit logs it and reports it in its fault word
// until a fault query has carried the report out.
void NoteChange(Unit& u)
{
    const UnitTime t = NowAt(u);
    // The event is "I43" followed by day, month, year, hour, minute and second, two digits each.
    u.events.push_back("I43" + Two(t.day) + Two(t.month) + Two(t.year % 100) + Two(t.hour) + Two(t.minute) +
                       Two(t.second));
    if (u.fault.size() >= kChangedPos) u.fault[kChangedPos - 1] = '1';
}

// The unit has drop-and-insert when the identity's digit at position 8 is odd: '3' gives 3 & 1 =
// 1, and '2' gives 0.
bool HasDandI(const Unit& u) { return ((At(u.identity, 8) - '0') & 1) == 1; }

// There are 32 slot characters: the ten digits and 'A' to 'V'.
bool IsSlot(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'V'); }

bool ValidDandI(const std::string& v)
{
    if (v.size() != 51) return false;
    // Indexes 24 and 49 take 0-3, the same values DTY and ITY write there. Index 50 takes 0 or 1,
    // and every other index needs a slot character.
    for (std::size_t i = 0; i < 51; ++i) {
        const char c = v[i];
        if (i == 24 || i == 49) {
            if (c < '0' || c > '3') return false;
        } else if (i == 50) {
            if (c != '0' && c != '1') return false;
        } else if (!IsSlot(c)) {
            return false;
        }
    }
    return true;
}

bool MemoryDigit(const std::string& v) { return v.size() == 1 && std::isdigit(static_cast<unsigned char>(v[0])); }

// "REF=": the frequency in MHz as nine characters with three decimals (2.4 to
// 20), then "U" (unbalanced) or "B" (balanced).
bool ValidReference(const std::string& v)
{
    if (v.size() != 10 || (v[9] != 'U' && v[9] != 'B')) return false;
    const std::string number = v.substr(0, 9);
    // A point must sit at index 5, which gives five integer digits and three decimals, as in
    // "00010.000U".
    if (number.find_first_not_of("0123456789.") != std::string::npos || number[5] != '.') return false;
    const double mhz = std::strtod(number.c_str(), nullptr);
    return mhz >= 2.4 - 1e-9 && mhz <= 20 + 1e-9;
}

} // namespace

// The function returns false for anything that is not a 710, and for mnemonics it does not own, so
// the shared modem code answers those. It returns true only after filling out.
bool Modem710Command(Unit& u, const std::string& m, bool query, const std::string& value, Context& ctx, Answer& out)
{
    if (u.family != Family::Modem || u.modemKind != ModemKind::M710) return false;
    std::string& dni = Value(u, "DNI", kNoDandI);
    if (query) {
        if (m == "FLT") {
            // The answer is taken before the flag is cleared, so one "FLT?" reports the change and
            // later ones do not.
            out = Answer::Ok(u.fault);
            if (u.fault.size() >= kChangedPos) u.fault[kChangedPos - 1] = '0';
            return true;
        }
        if (m == "MGC") {
            // With no value the query answers the live configuration. A digit answers that memory,
            // and an empty memory is refused.
            if (value.empty()) out = Answer::Ok(u.config);
            else if (!MemoryDigit(value)) out = Answer::Bad();
            else if (auto it = u.values.find("MEM" + value); it != u.values.end()) out = Answer::Ok(it->second);
            else out = Answer::Refuse();
            return true;
        }
        if (m == "DNI") {
            if (!HasDandI(u)) out = Answer::Refuse();
            else if (value.empty()) out = Answer::Ok(dni);
            else if (!MemoryDigit(value)) out = Answer::Bad();
            else if (auto it = u.values.find("DNIMEM" + value); it != u.values.end()) out = Answer::Ok(it->second);
            else out = Answer::Refuse();
            return true;
        }
        if (m == "CID") {
            std::string cid = u.cid;
            cid.resize(kCidLength, ' ');
            out = Answer::Ok(cid);
            return true;
        }
        if (m == "REF") {
            out = Answer::Ok(Value(u, "REF", "00010.000U"));
            return true;
        }
        if (m == "LNB") {
            out = Answer::Ok(Value(u, "LNB", "0"));
            return true;
        }
        return false;
    }

    const auto lrs = u.values.find("LRS");
    // Local mode means LRS is "0" on a local-end unit. Distant units ignore it.
    const bool local = lrs != u.values.end() && lrs->second == "0" && !u.distant;
    const bool mine = m == "CST" || m == "CLD" || m == "FSW" || m == "RCB" || m == "DNI" || m == "DTY" ||
                      m == "ITY" || m == "REF" || m == "CID" || m == "LNB" || m == "TET" || m == "RET";
    // Mnemonics this function does not own return before the local check, so the shared code
    // judges those itself.
    if (!mine) return false;
    if (local) {
        out = Answer::Refuse();
        return true;
    }
    if (m == "CST") {
        if (!MemoryDigit(value)) {
            out = Answer::Bad();
            return true;
        }
        u.values["MEM" + value] = u.config;
        u.values["DNIMEM" + value] = dni;
        out = Answer::Ok("");
    } else if (m == "CLD") {
        const auto it = u.values.find("MEM" + value);
        if (!MemoryDigit(value)) {
            out = Answer::Bad();
        } else if (it == u.values.end()) {
            out = Answer::Refuse(); // nothing stored there
        } else {
            u.config = it->second;
            if (auto d = u.values.find("DNIMEM" + value); d != u.values.end()) dni = d->second;
            NoteChange(u);
            out = Answer::Ok("");
        }
    } else if (m == "FSW") {
        // Only the on-line unit of a pair can hand the traffic over.
        auto partner = u.partner ? ctx.units.find(*u.partner) : ctx.units.end();
        if (!value.empty()) {
            out = Answer::Bad();
        } else if (partner == ctx.units.end() || !u.online) {
            out = Answer::Refuse();
        } else {
            // This switchover logs no event and leaves the change flag alone.
            u.online = false;
            partner->second.online = true;
            out = Answer::Ok("");
        }
    } else if (m == "RCB") {
        // The buffer centring is accepted but changes nothing.
        out = value.empty() ? Answer::Ok("") : Answer::Bad();
    } else if (m == "DNI" || m == "DTY" || m == "ITY") {
        if (!HasDandI(u)) {
            out = Answer::Refuse();
            return true;
        }
        if (m == "DNI") {
            if (!ValidDandI(value)) {
                out = Answer::Bad();
                return true;
            }
            dni = value;
        } else {
            if (value.size() != 1 || value[0] < '0' || value[0] > '3') {
                out = Answer::Bad();
                return true;
            }
            // DTY writes index 24 and ITY writes index 49, the two type positions ValidDandI
            // checks.
            dni[m == "DTY" ? 24 : 49] = value[0];
        }
        NoteChange(u);
        out = Answer::Ok(value);
    } else if (m == "REF") {
        if (!ValidReference(value)) {
            out = Answer::Bad();
            return true;
        }
        u.values["REF"] = value;
        NoteChange(u);
        out = Answer::Ok(value);
    } else if (m == "CID") {
        // Angle brackets and line breaks are refused, and the stored ID is padded to 40.
        if (value.size() > kCidLength || value.find_first_of("<>\r\n") != std::string::npos) {
            out = Answer::Bad();
            return true;
        }
        u.cid = value;
        u.cid.resize(kCidLength, ' ');
        NoteChange(u);
        out = Answer::Ok(value);
    } else if (m == "LNB") {
        if (value != "0" && value != "1") {
            out = Answer::Bad();
            return true;
        }
        // The LNB setting is stored without NoteChange, so it raises no change flag.
        u.values["LNB"] = value;
        out = Answer::Ok(value);
    } else { // TET, RET: the ESC types at 115 and 116 ("x" until the IDR ESC is set)
        if (value != "0" && value != "1") {
            out = Answer::Bad();
            return true;
        }
        // The configuration is padded with '0' so that indexes 114 and 115 exist.
        if (u.config.size() < 116) u.config.resize(116, '0');
        // Any 'x' left in either position becomes '0', so setting one type also turns the other
        // into a real value.
        for (std::size_t i : {std::size_t{114}, std::size_t{115}})
            if (u.config[i] == 'x') u.config[i] = '0';
        u.config[m == "TET" ? 114 : 115] = value[0];
        NoteChange(u);
        out = Answer::Ok(value);
    }
    return true;
}

} // namespace kestro::sim::detail
