// The 1:N redundancy switch: what it answers to its detail screen beyond the
// identity, fault word, clock and event log that unit.cpp handles.
//
// The switch keeps its settings in the unit's plain values. Keys of more than
// three characters ("CST0" ... "CST9", the configuration memories) can never be
// asked for by a mnemonic.
#include <algorithm>
#include <cctype>

#include "sim/unit.h"

namespace kestro::sim::detail {

namespace {

struct SwitchSetting {
    const char* mnemonic;
    const char* initial;
    const char* allowed; // one digit from these; nullptr: checked by the command itself
};

// Interfaces 1-6 carry active modems, 7 is ready, 8 is fitted with a modem whose
// configuration the switch does not accept, 9 and 10 are not fitted.
constexpr SwitchSetting kSettings[] = {
    {"SID", "SW1-LAGOS 1:N           ", nullptr},
    {"MAM", "0", "0123"},
    {"SAM", "0", "012"},
    {"AAM", "0", "0123"},
    {"OPM", "1", "01"},
    {"BKH", "05", nullptr},
    {"RSH", "10", nullptr},
    {"AMQ", "3333332100", nullptr},
    {"BBU", "001", nullptr},
};

bool AllDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string ActiveDigits(const std::string& amq)
{
    std::string act;
    for (char c : amq) act += c == '3' ? '1' : '0';
    return act;
}

// A memory holds mode, active digits, bridge/backup, traffic modem and the two hold-offs.
std::string Snapshot(const Unit& u)
{
    const auto& v = u.values;
    return v.at("OPM") + ActiveDigits(v.at("AMQ")) + v.at("BBU") + v.at("BKH") + v.at("RSH");
}

bool Restore(Unit& u, const std::string& memory)
{
    if (memory.size() != 18) return false;
    auto& v = u.values;
    std::string amq = v.at("AMQ");
    for (std::size_t i = 0; i < 10; ++i) {
        const bool active = memory[1 + i] == '1';
        if (active && amq[i] < '2') return false; // that interface cannot carry a modem now
        if (amq[i] >= '2') amq[i] = active ? '3' : '2';
    }
    v["OPM"] = memory.substr(0, 1);
    v["AMQ"] = amq;
    v["BBU"] = memory.substr(11, 3);
    v["BKH"] = memory.substr(14, 2);
    v["RSH"] = memory.substr(16, 2);
    return true;
}

bool MemoryLocation(const std::string& value, std::string& key)
{
    if (value.size() != 1 || !std::isdigit(static_cast<unsigned char>(value[0]))) return false;
    key = "CST" + value;
    return true;
}

Answer Set(Unit& u, const std::string& m, const std::string& value)
{
    auto& v = u.values;
    if (m == "SID") {
        if (value.size() > 24) return Answer::Bad();
        std::string text = value;
        text.resize(24, ' ');
        v["SID"] = text;
        return Answer::Ok(value);
    }
    if (m == "BKH" || m == "RSH") {
        if (value.size() != 2 || !AllDigits(value)) return Answer::Bad();
        const int n = std::stoi(value);
        if (n < 2 || n > 99) return Answer::Bad();
        v[m] = value;
        return Answer::Ok(value);
    }
    if (m == "ACT") {
        if (value.size() != 10 || value.find_first_not_of("01") != std::string::npos) return Answer::Bad();
        std::string amq = v.at("AMQ");
        for (std::size_t i = 0; i < 10; ++i) {
            if (value[i] == '1' && amq[i] < '2') return Answer::Bad();
            if (amq[i] >= '2') amq[i] = value[i] == '1' ? '3' : '2';
        }
        v["AMQ"] = amq;
        return Answer::Ok(value);
    }
    if (m == "BBU") {
        // The redundant modem is placed by hand only in manual operation.
        if (v.at("OPM") != "0") return Answer::Refuse();
        if (value.size() != 3 || !AllDigits(value) || value[0] > '1') return Answer::Bad();
        const int tm = std::stoi(value.substr(1));
        if (tm < 1 || tm > 10) return Answer::Bad();
        v["BBU"] = value;
        return Answer::Ok(value);
    }
    std::string key;
    if (m == "CST") {
        if (!MemoryLocation(value, key)) return Answer::Bad();
        v[key] = Snapshot(u);
        return Answer::Ok(value);
    }
    if (m == "CLD") {
        if (!MemoryLocation(value, key)) return Answer::Bad();
        const auto it = v.find(key);
        if (it == v.end() || !Restore(u, it->second)) return Answer::Bad();
        return Answer::Ok(value);
    }
    for (const auto& s : kSettings) {
        if (m != s.mnemonic || !s.allowed) continue;
        if (value.size() != 1 || std::string(s.allowed).find(value[0]) == std::string::npos) return Answer::Bad();
        v[m] = value;
        return Answer::Ok(value);
    }
    return Answer::Bad();
}

} // namespace

void SwitchDefaults(Unit& u)
{
    for (const auto& s : kSettings) u.values[s.mnemonic] = s.initial;
    // Location 1 holds the configuration the switch left the factory with.
    u.values["CST1"] = Snapshot(u);
}

bool SwitchCommand(Unit& u, const std::string& m, bool query, const std::string& value, Answer& out)
{
    if (query) {
        if (m == "ESN") {
            out = Answer::Refuse(); // this switch has only the short serial number
            return true;
        }
        if (m == "ACT") {
            out = Answer::Ok(ActiveDigits(u.values.at("AMQ")));
            return true;
        }
        if (m == "CST") {
            std::string key;
            if (!MemoryLocation(value, key)) out = Answer::Bad();
            else if (const auto it = u.values.find(key); it == u.values.end()) out = Answer::Refuse();
            else out = Answer::Ok(it->second);
            return true;
        }
        return false; // the plain values answer the other queries
    }
    static const char* const kOrders[] = {"SID", "MAM", "SAM", "AAM", "OPM", "BKH", "RSH", "ACT", "BBU", "CST", "CLD"};
    if (std::find_if(std::begin(kOrders), std::end(kOrders), [&](const char* o) { return m == o; }) == std::end(kOrders))
        return false;
    // In local mode the switch obeys its front panel only.
    if (u.values.at("LRS") != "1") {
        out = Answer::Refuse();
        return true;
    }
    out = Set(u, m, value);
    return true;
}

} // namespace kestro::sim::detail
