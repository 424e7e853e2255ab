/*
 * Holds a simulated station. Load reads a JSON station file into units keyed by four-digit
 * address, builds 1:1 pairs and carrier paths from its links, and keeps the text so that reset can
 * load it again. Exchange answers one framed command line: it checks that a carrier carries the
 * command out and the answer back, runs the unit's logic in detail::Execute, and then applies the
 * injected faults. Control carries out an operator's text commands on the same units. Random
 * choices come from one mt19937_64 seeded from the file or from a given seed, so a run repeats for
 * the same seed. Once a Station exists, its public methods lock the Impl's mutex, so the port's
 * thread and a control thread can share one station.
 */
#include "sim/station.h"
#include "sim/living.h"

#include "sim/unit.h"

#include "support/text.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

namespace kestro::sim {

using detail::Answer;
using detail::Family;
using detail::Unit;

namespace {

// Zero-pads to four digits, so 42 gives "0042", the form addresses take on the line and in
// messages.
std::string Addr(int a)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", a);
    return buf;
}

// Four digits at most, 0..9999; a station file may write it as text or as a number.
bool ParseAddress(const std::string& text, int& out)
{
    // Accepts one to four digits, so "42" passes as 42, and Exchange adds its own test for exactly
    // four. Four digits keep stoi far from overflow.
    if (text.empty() || text.size() > 4) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    out = std::stoi(text);
    return true;
}

// A number must be whole and within 0..9999: 1100 passes, while 12.5 and -1 fail. The range test
// comes first, so the int cast stays in range. Any other JSON type fails.
bool AddressOf(const QJsonValue& v, int& out)
{
    if (v.isString()) return ParseAddress(v.toString().toStdString(), out);
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d < 0 || d > 9999 || d != static_cast<int>(d)) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

// A value that is not a JSON string gives empty text.
std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The rest of a control line after its first n words (free text such as an event).
std::string RestAfter(const std::string& line, int n)
{
    // For "event 1100 F12 power" with n = 2 the result is "F12 power", with inner spaces kept.
    // Fewer than n words, or nothing after them, give empty text.
    std::size_t i = 0;
    for (int k = 0; k < n; ++k) {
        i = line.find_first_not_of(" \t", i);
        if (i == std::string::npos) return {};
        i = line.find_first_of(" \t", i);
        if (i == std::string::npos) return {};
    }
    i = line.find_first_not_of(" \t", i);
    return i == std::string::npos ? std::string{} : line.substr(i);
}

bool ParseRate(const std::string& s, double& out)
{
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole text must be a number from 0 to 1: "0.25" passes, while "0.25x", "" and "2" fail.
    // NaN fails the range test.
    return end && *end == '\0' && !s.empty() && out >= 0 && out <= 1;
}

bool ParseCount(const std::string& s, int& out, int max)
{
    // Digits only, so a sign is refused, and at most seven of them, so stoi cannot overflow. Zero
    // is accepted, and only the upper bound is checked.
    if (s.empty() || s.size() > 7 || !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    out = std::stoi(s);
    return out <= max;
}

bool OnOff(const std::string& s, bool& out)
{
    if (s == "on" || s == "1" || s == "yes") { out = true; return true; }
    if (s == "off" || s == "0" || s == "no") { out = false; return true; }
    return false;
}

// The help command returns this text as it stands.
const char* const kHelp =
    "Control commands (ADDR is a unit's four-digit address):\n"
    "  list                       every unit with its state\n"
    "  show ADDR                  one unit in detail\n"
    "  fault ADDR GROUP CODE      set a fault code: GROUP unit|tx|rx|onet|config (modems), comms (switch),\n"
    "                             sfs (transceivers) or a position 1..N in the fault word; CODE 0-9, A-F\n"
    "  alarm ADDR N on|off        raise or clear ORNA alarm N (1..18, in \"CAS?\" order)\n"
    "  clear ADDR                 clear every fault code and alarm of the unit\n"
    "  online ADDR                make ADDR the on-line unit of its 1:1 pair\n"
    "  carrier ADDR on|off        switch a modem's transmit carrier\n"
    "  set ADDR MNE VALUE         apply a setting as if it came over the line (e.g. set 1100 TXO 0)\n"
    "  ask ADDR COMMAND           what the unit answers to a command (e.g. ask 1100 FLT?)\n"
    "  event ADDR TEXT            add a log event (modem: F12, C12, I41 ...; ORNA: up to 13 characters)\n"
    "  stat ADDR FIGURES          add a modem statistics entry (14 characters)\n"
    "  silent ADDR on|off         the unit stops (or resumes) answering\n"
    "  refuse ADDR MNE [*|?|off]  refuse a command with * (default) or reject it with ?; off stops\n"
    "  garble ADDR RATE           corrupt that fraction (0..1) of the unit's replies\n"
    "  wrongaddr ADDR RATE        answer with another address in that fraction of replies\n"
    "  wrongmne ADDR RATE         answer for another mnemonic in that fraction of replies\n"
    "  noise ADDR COUNT           send COUNT noise bytes before every reply\n"
    "  slow ADDR MS               delay every reply by MS milliseconds more\n"
    "  heal ADDR                  remove every injected communication fault of the unit\n"
    "  fade ADDR [DB] [MINUTES]   a rain fade on the modem's receiver from now (default 6 dB for\n"
    "                             10 minutes); the station must be living (\"living\" in its file)\n"
    "  seed N                     restart the random choices from seed N\n"
    "  reset                      put the station back as it was loaded\n"
    "  help                       this text";

} // namespace

struct Station::Impl {
    // The mutex is mutable so that the const public methods can lock it too.
    mutable std::mutex mutex;
    std::string name;
    // Holds the text of the last successful load, which reset loads again.
    std::string json;
    // rng is seeded from seed on load, on the seed command, on reset and in SetSeed, so the same
    // seed replays the same random choices.
    std::uint64_t seed = 1;
    std::mt19937_64 rng{1};
    // Ordered by address, so list and Units report the units in ascending address order.
    std::map<int, Unit> units;
    detail::Living living;
    bool livingAsked = false; // living whatever the file says (kestro-sim --living)
    std::function<long long()> clock; // UTC milliseconds; empty: the computer's clock

    long long NowMs() const
    {
        if (clock) return clock();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    // A living station's readings as they stand now.
    void Live()
    {
        // Readings advance only while living is on. Callers run this before answering or showing a
        // unit, so its figures match the current time.
        if (living.options.on) living.Update(units, seed, NowMs());
    }
    bool LoadLiving(const QJsonValue& v, std::string& error);
    bool Load(const std::string& text, std::string& error);
    bool LoadUnit(const QJsonObject& o, std::set<std::string>& given, std::string& error);
    Reply Exchange(const std::string& line);
    std::string Control(const std::string& line);
    std::string Show(const Unit& u) const;
    std::string Line(const Unit& u) const;
    Unit* Find(const std::string& text, std::string& error);
    bool Chance(double rate)
    {
        // At a rate of 0 or 1 no number is drawn, so a fault that is off or fully on does not
        // shift the random sequence seen by the other choices.
        if (rate <= 0) return false;
        if (rate >= 1) return true;
        return std::uniform_real_distribution<double>(0, 1)(rng) < rate;
    }
    // A listed address that is not a unit counts as no carrier, and an empty list gives false, so
    // callers test for an empty path first.
    bool AnyCarrier(const std::vector<int>& modems) const
    {
        for (int a : modems) {
            auto it = units.find(a);
            if (it != units.end() && it->second.CarrierOn()) return true;
        }
        return false;
    }
};

bool Station::Impl::LoadUnit(const QJsonObject& o, std::set<std::string>& given, std::string& error)
{
    // Any key outside this set rejects the unit, so a misspelt field is reported instead of being
    // ignored.
    static const std::set<std::string> kKeys = {
        "address", "model", "label", "identity", "cid", "online", "partner", "distant", "via", "returnVia",
        "replyDelayMs", "carrier", "config", "values", "fault", "alarms", "events", "stats", "inject",
        "hasUp", "hasDown", "serial",
    };
    int address = 0;
    if (!AddressOf(o.value("address"), address)) {
        error = "a unit has no valid \"address\" (four digits, 0000 to 9999)";
        return false;
    }
    const std::string where = "unit " + Addr(address) + ": ";
    if (units.count(address)) {
        error = where + "the address is used twice";
        return false;
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string key = it.key().toStdString();
        if (!kKeys.count(key)) {
            error = where + "unknown field \"" + key + "\"";
            return false;
        }
        // Records an entry such as "1100/partner" for each given key, so that Load's link pass
        // leaves alone the fields the file set itself.
        given.insert(Addr(address) + "/" + key);
    }
    const std::string model = Str(o.value("model"));
    Unit u;
    // MakeUnit gives the model's defaults, and every field below overrides them.
    if (!detail::MakeUnit(model, address, u)) {
        error = where + "unknown model \"" + model + "\" (known: " + detail::KnownModels() + ")";
        return false;
    }
    const bool transceiver = u.family == Family::Orna || u.family == Family::Zel;

    // An absent key keeps the default and succeeds; a present key that is not a boolean fails with
    // the error set.
    auto boolean = [&](const char* key, bool& target) {
        if (!o.contains(key)) return true;
        if (!o.value(key).isBool()) {
            error = where + "\"" + key + "\" must be true or false";
            return false;
        }
        target = o.value(key).toBool();
        return true;
    };
    // A given list replaces the default list completely.
    auto addresses = [&](const char* key, std::vector<int>& target) {
        if (!o.contains(key)) return true;
        if (!o.value(key).isArray()) {
            error = where + "\"" + key + "\" must be a list of addresses";
            return false;
        }
        target.clear();
        for (const auto& v : o.value(key).toArray()) {
            int a = 0;
            if (!AddressOf(v, a)) {
                error = where + "\"" + key + "\" holds something that is not an address";
                return false;
            }
            target.push_back(a);
        }
        return true;
    };

    if (o.contains("label")) u.label = Str(o.value("label"));
    if (o.contains("identity")) {
        u.identity = Str(o.value("identity"));
        if (u.identity.empty() || u.identity.size() > 40) {
            error = where + "\"identity\" must hold 1 to 40 characters";
            return false;
        }
    }
    // The chain stops at the first bad field, whose lambda has already written the error.
    if (!boolean("online", u.online) || !boolean("distant", u.distant) || !boolean("hasUp", u.orna.hasUp) ||
        !boolean("hasDown", u.orna.hasDown) || !addresses("via", u.via) || !addresses("returnVia", u.returnVia))
        return false;
    if (transceiver && u.family == Family::Orna && !u.orna.hasUp && !u.orna.hasDown) {
        error = where + "an ORNA needs an up- or a down-converter";
        return false;
    }
    if (o.contains("partner")) {
        int p = 0;
        // Only pairing a unit with itself is refused here. Load checks that the partner exists
        // once every unit is in.
        if (!AddressOf(o.value("partner"), p) || p == address) {
            error = where + "\"partner\" must be the address of another unit";
            return false;
        }
        u.partner = p;
    }
    if (o.contains("replyDelayMs")) {
        // Anything but a number reads as -1 and is refused; a fraction such as 20.7 is cut to 20.
        const double d = o.value("replyDelayMs").toDouble(-1);
        if (d < 0 || d > 60000) {
            error = where + "\"replyDelayMs\" must be 0 to 60000";
            return false;
        }
        u.replyDelayMs = static_cast<int>(d);
    }
    if (o.contains("serial")) u.orna.serial = Str(o.value("serial"));
    if (o.contains("cid")) {
        const std::string cid = Str(o.value("cid"));
        // The circuit identity goes through the same check as a setting of CID.
        if (!detail::ApplyInitialSetting(u, "CID", cid, error)) return false;
    }
    if (o.contains("carrier")) {
        bool on = true;
        if (!boolean("carrier", on)) return false;
        if (u.family != Family::Modem) {
            error = where + "only modems have a transmit carrier";
            return false;
        }
        // For a receive-only modem the key is accepted and has no effect.
        if (!u.ReceiveOnly() && !detail::ApplyInitialSetting(u, "TXO", on ? "1" : "0", error)) return false;
    }
    // Readings first: the software revision and band limit decide which settings a unit takes.
    if (o.contains("values")) {
        const auto vals = o.value("values").toObject();
        for (auto it = vals.begin(); it != vals.end(); ++it) {
            const std::string key = it.key().toStdString();
            if (key.size() != 3) {
                error = where + "\"values\" are keyed by three-letter mnemonics, not \"" + key + "\"";
                return false;
            }
            // Every value is kept as text; a value that is not a JSON string is stored empty.
            u.values[key] = Str(it.value());
        }
    }
    if (o.contains("config")) {
        if (!o.value("config").isObject()) {
            error = where + "\"config\" must map mnemonics to values";
            return false;
        }
        const auto cfg = o.value("config").toObject();
        for (auto it = cfg.begin(); it != cfg.end(); ++it)
            if (!detail::ApplyInitialSetting(u, it.key().toStdString(), Str(it.value()), error)) return false;
    }
    if (o.contains("fault")) {
        const auto f = o.value("fault");
        // Setting faults logs events, so this copy is put back at the end of the block and faults
        // present at start-up are not reported as new.
        const auto events = u.events; // faults present at start-up are not news
        if (f.isString()) {
            const std::string word = Str(f);
            if (transceiver) {
                // SetFault runs before the length test. When SetFault accepted the first
                // character, error is still empty and gets the one-digit message.
                if (!detail::SetFault(u, "sfs", word.empty() ? '?' : word[0], error) || word.size() != 1) {
                    if (error.empty()) error = "the summary fault status is one digit";
                    error = where + error;
                    return false;
                }
            } else if (word.size() != u.fault.size()) {
                error = where + "the fault word of a " + model + " has " + std::to_string(u.fault.size()) + " characters";
                return false;
            } else {
                u.fault = word;
            }
        } else if (f.isObject()) {
            // A map names groups, such as {"tx": "3"}. Each code must be one character that
            // SetFault accepts for its group.
            const auto groups = f.toObject();
            for (auto it = groups.begin(); it != groups.end(); ++it) {
                const std::string code = Str(it.value());
                if (code.size() != 1 || !detail::SetFault(u, it.key().toStdString(), code[0], error)) {
                    error = where + (error.empty() ? "a fault code is one character" : error);
                    return false;
                }
            }
        } else {
            error = where + "\"fault\" must be the fault word or a map of groups to codes";
            return false;
        }
        u.events = events;
    }
    if (o.contains("alarms")) {
        for (const auto& v : o.value("alarms").toArray()) {
            if (!detail::SetAlarm(u, v.toInt(0), true, error)) {
                error = where + error;
                return false;
            }
        }
        // Unlike the fault block, this drops every event logged so far. Events from the file are
        // added afterwards.
        u.events.clear();
    }
    // Events go in first, then statistics, each in file order, through the same checks as the
    // event and stat commands.
    for (const char* key : {"events", "stats"}) {
        if (!o.contains(key)) continue;
        for (const auto& v : o.value(key).toArray()) {
            const std::string text = Str(v);
            const bool ok = std::string(key) == "events" ? detail::AddEvent(u, text, error) : detail::AddStat(u, text, error);
            if (!ok) {
                error = where + error;
                return false;
            }
        }
    }
    if (o.contains("inject")) {
        const auto in = o.value("inject").toObject();
        static const std::set<std::string> kInject = {"silent", "refuse", "reject", "garble", "wrongAddress",
                                                      "wrongMnemonic", "noise", "slowMs"};
        for (auto it = in.begin(); it != in.end(); ++it) {
            if (!kInject.count(it.key().toStdString())) {
                error = where + "unknown injected fault \"" + it.key().toStdString() + "\"";
                return false;
            }
        }
        auto& j = u.inject;
        // Missing keys and values of the wrong type fall back to off or zero, which the range
        // checks below accept.
        j.silent = in.value("silent").toBool(false);
        for (const auto& v : in.value("refuse").toArray()) j.refuse[Str(v)] = '*';
        // Reject is read after refuse, so a mnemonic that appears in both lists answers with '?'.
        for (const auto& v : in.value("reject").toArray()) j.refuse[Str(v)] = '?';
        j.garble = in.value("garble").toDouble(0);
        j.wrongAddress = in.value("wrongAddress").toDouble(0);
        j.wrongMnemonic = in.value("wrongMnemonic").toDouble(0);
        j.noise = in.value("noise").toInt(0);
        j.slowMs = in.value("slowMs").toInt(0);
        for (double r : {j.garble, j.wrongAddress, j.wrongMnemonic}) {
            if (r < 0 || r > 1) {
                error = where + "injected fault rates are fractions from 0 to 1";
                return false;
            }
        }
        if (j.noise < 0 || j.noise > 1000 || j.slowMs < 0 || j.slowMs > 60000) {
            error = where + "\"noise\" must be 0 to 1000 bytes and \"slowMs\" 0 to 60000";
            return false;
        }
    }
    // A unit enters the map only after every check has passed.
    units.emplace(address, std::move(u));
    return true;
}

bool Station::Impl::Load(const std::string& text, std::string& error)
{
    QJsonParseError perr{};
    const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &perr);
    // The error gives Qt's reason and the character offset where parsing stopped.
    if (perr.error != QJsonParseError::NoError) {
        error = "the station file is not valid JSON: " + perr.errorString().toStdString() + " at character " +
                std::to_string(perr.offset);
        return false;
    }
    if (!doc.isObject()) {
        error = "the station file must hold one JSON object";
        return false;
    }
    const auto root = doc.object();
    name = Str(root.value("name"));
    if (root.contains("seed")) {
        const double d = root.value("seed").toDouble(-1);
        // Seeds above 2^53 are refused because a double cannot hold every whole number beyond
        // that. The round trip through uint64_t also catches fractions.
        if (d < 0 || d > 9007199254740992.0 || d != static_cast<double>(static_cast<std::uint64_t>(d))) {
            error = "\"seed\" must be a whole number of 0 or more";
            return false;
        }
        seed = static_cast<std::uint64_t>(d);
    }
    if (root.contains("living") && !LoadLiving(root.value("living"), error)) return false;
    if (!root.value("units").isArray() || root.value("units").toArray().isEmpty()) {
        error = "the station file has no \"units\"";
        return false;
    }
    std::set<std::string> given;
    for (const auto& v : root.value("units").toArray()) {
        if (!v.isObject()) {
            error = "every entry of \"units\" must be an object";
            return false;
        }
        if (!LoadUnit(v.toObject(), given, error)) return false;
    }
    auto isGiven = [&](int a, const char* key) { return given.count(Addr(a) + "/" + key) > 0; };

    // Links: who is paired with whom, and which carriers reach the distant end.
    int linkNo = 0;
    // A file without "links" reads an empty array and skips this loop. Each link lists modems and
    // transceivers for its local end and its distant end.
    for (const auto& lv : root.value("links").toArray()) {
        ++linkNo;
        const std::string where = "link " + std::to_string(linkNo) + ": ";
        std::map<std::string, std::vector<int>> lists;
        for (const char* end : {"local", "distant"}) {
            for (const char* kind : {"modems", "transceivers"}) {
                for (const auto& a : lv.toObject().value(end).toObject().value(kind).toArray()) {
                    int addr = 0;
                    // Every listed address must be a unit already loaded.
                    if (!AddressOf(a, addr) || !units.count(addr)) {
                        error = where + "\"" + end + "\" lists " + kind + " that are not units of the station";
                        return false;
                    }
                    const Family f = units.at(addr).family;
                    const bool modem = f == Family::Modem;
                    // A modem must be listed under modems and anything else under transceivers; a
                    // switch is refused under either.
                    if (modem != (std::string(kind) == "modems") || f == Family::Switch) {
                        error = where + "unit " + Addr(addr) + " is listed as one of the " + kind + " but is a " +
                                units.at(addr).model;
                        return false;
                    }
                    lists[std::string(end) + kind].push_back(addr);
                }
                const auto& l = lists[std::string(end) + kind];
                if (l.size() > 2) {
                    error = where + "an end has at most two " + kind;
                    return false;
                }
                // Two of a kind at one end make a 1:1 pair, unless the file set these fields
                // itself. For local modems [1100, 1101], 1100 goes on line with partner 1101, and
                // 1101 goes off line with partner 1100.
                if (l.size() == 2) {
                    for (int i = 0; i < 2; ++i) {
                        Unit& u = units.at(l[i]);
                        if (!isGiven(u.address, "partner")) u.partner = l[1 - i];
                        if (!isGiven(u.address, "online")) u.online = i == 0;
                    }
                }
            }
        }
        const auto& localModems = lists["localmodems"];
        // Receive-only distant modems carry no answers back, so they are left out of the
        // transceivers' return path.
        std::vector<int> distantModems; // those with a transmitter
        for (int a : lists["distantmodems"])
            if (!units.at(a).ReceiveOnly()) distantModems.push_back(a);
        for (const char* kind : {"distantmodems", "distanttransceivers"}) {
            for (int a : lists[kind]) {
                Unit& u = units.at(a);
                if (!isGiven(a, "distant")) u.distant = true;
                // A distant unit hears commands over the carriers of the local modems.
                if (!isGiven(a, "via")) u.via = localModems;
                if (!isGiven(a, "returnVia")) {
                    // A distant modem answers on its own carrier; a distant transceiver's
                    // answer rides the distant modems'. A receive-only end has no carrier
                    // back, so its answers are taken to come by another way (order wire).
                    if (u.family == Family::Modem) u.returnVia = u.ReceiveOnly() ? std::vector<int>{} : std::vector<int>{a};
                    else u.returnVia = distantModems;
                }
            }
        }
    }
    // This runs after all links, so it checks partners and paths whether the file set them or a
    // link did.
    for (auto& [a, u] : units) {
        const std::string where = "unit " + Addr(a) + ": ";
        if (u.partner) {
            auto it = units.find(*u.partner);
            if (it == units.end()) {
                error = where + "its partner " + Addr(*u.partner) + " is not a unit of the station";
                return false;
            }
            if ((it->second.family == Family::Modem) != (u.family == Family::Modem)) {
                error = where + "a pair is two modems or two transceivers";
                return false;
            }
            // A partner named on one side only is mirrored on the other side.
            if (!it->second.partner) it->second.partner = a;
        }
        for (const auto* list : {&u.via, &u.returnVia}) {
            for (int m : *list) {
                auto it = units.find(m);
                if (it == units.end() || it->second.family != Family::Modem) {
                    error = where + "its path names " + Addr(m) + ", which is not a modem of the station";
                    return false;
                }
            }
        }
    }
    // The text is kept only after a full success, and rng restarts from the file's seed, or 1 if
    // the file gives none.
    json = text;
    rng.seed(seed);
    return true;
}

namespace {
// Uses default stream formatting, so 0.5 prints "0.5" and 30 prints "30" in the range messages.
std::string Fixed(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}
} // namespace

// "living": true, or an object of the weather's figures, each optional.
bool Station::Impl::LoadLiving(const QJsonValue& v, std::string& error)
{
    detail::LivingOptions& o = living.options;
    // true or false only switches living on or off and keeps the default figures.
    if (v.isBool()) {
        o.on = v.toBool();
        return true;
    }
    if (!v.isObject()) {
        error = "\"living\" is true, false or an object of the weather's figures";
        return false;
    }
    // An object turns living on unless its own "on" is 0 or false.
    o.on = true;
    const QJsonObject obj = v.toObject();
    struct Figure {
        const char* key;
        double* value;
        double min, max;
    };
    // Minutes are read as numbers and cut to whole minutes afterwards, so 2.7 becomes 2.
    double fadeMinutesMin = o.fadeMinMinutes, fadeMinutesMax = o.fadeMaxMinutes;
    double on = 1;
    const Figure figures[] = {
        {"on", &on, 0, 1},
        {"driftDb", &o.driftDb, 0, 5},
        {"fadesPerDay", &o.fadesPerDay, 0, 24},
        {"fadeMinDb", &o.fadeMinDb, 0.5, 30},
        {"fadeMaxDb", &o.fadeMaxDb, 0.5, 30},
        {"fadeMinMinutes", &fadeMinutesMin, 1, 240},
        {"fadeMaxMinutes", &fadeMinutesMax, 1, 240},
        {"powerControlDb", &o.powerControlDb, 0, 20},
        {"lockDb", &o.lockDb, 0, 10},
    };
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string key = it.key().toStdString();
        const Figure* f = nullptr;
        for (const Figure& g : figures)
            if (key == g.key) f = &g;
        if (!f) {
            error = "\"living\": unknown field \"" + key + "\"";
            return false;
        }
        // A boolean counts as 1 or 0 for any figure. A non-number reads as -1e9 and falls outside
        // every range.
        const double d = it.value().isBool() ? (it.value().toBool() ? 1 : 0) : it.value().toDouble(-1e9);
        // The test is written as a negation so that NaN is refused as well.
        if (!(d >= f->min && d <= f->max)) {
            error = "\"living\": \"" + key + "\" must be a number from " + Fixed(f->min) + " to " + Fixed(f->max);
            return false;
        }
        *f->value = d;
    }
    o.on = on != 0;
    o.fadeMinMinutes = static_cast<int>(fadeMinutesMin);
    o.fadeMaxMinutes = static_cast<int>(fadeMinutesMax);
    // Checked after all keys are read, so a figure given alone is compared with the other figure's
    // default.
    if (o.fadeMaxDb < o.fadeMinDb || o.fadeMaxMinutes < o.fadeMinMinutes) {
        error = "\"living\": a fade's most is less than its least";
        return false;
    }
    return true;
}

// A line that is too short, lacks the leading '<' or lacks the '/' after the address gets no reply
// at all. For "<1100/FLT?" the address is "1100", the mnemonic "FLT" and the operator '?'.
Reply Station::Impl::Exchange(const std::string& line)
{
    // "<" address "/" mnemonic then "?" or "=" value.
    if (line.size() < 9 || line[0] != '<' || At(line, 6) != '/') return {};
    int address = 0;
    // The size test demands exactly four digits, where ParseAddress alone would take fewer.
    if (!ParseAddress(Range(line, 2, 5), address) || Range(line, 2, 5).size() != 4) return {};
    auto it = units.find(address);
    if (it == units.end()) return {};
    Unit& u = it->second;
    // A silent unit answers nothing, not even a bad command.
    if (u.inject.silent) return {};
    Live();
    // Distant units hear the station only over a local modem's carrier.
    if (!u.via.empty() && !AnyCarrier(u.via)) return {};

    const std::string mnemonic = Range(line, 7, 9);
    const char op = At(line, 10);
    Answer a;
    // The switch's and the modems' memory query carries the location: "CST?3"; so do
    // the 710's configuration queries of a memory: "MGC?3", "DNI?3".
    const bool locationQuery =
        op == '?' && u.family != detail::Family::Orna && u.family != detail::Family::Zel &&
        (mnemonic == "CST" ||
         (u.family == detail::Family::Modem && u.modemKind == detail::ModemKind::M710 &&
          (mnemonic == "MGC" || mnemonic == "DNI")));
    // Only the location queries may carry text after '?', as in "<1100/CST?3". Any other query
    // must end at the '?' (ten characters), while a setting may have any length.
    const bool wellFormed = (op == '?' && (line.size() == 10 || locationQuery)) || op == '=';
    if (!wellFormed) {
        a = Answer::Bad();
    } else if (auto r = u.inject.refuse.find(mnemonic); r != u.inject.refuse.end()) {
        // A refused or rejected mnemonic is answered here without running Execute, so the unit
        // does not change.
        a = r->second == '?' ? Answer::Bad() : Answer::Refuse();
    } else {
        detail::Context ctx{rng, units};
        // The text after the operator, such as "3" in "<1100/CST?3" or a setting's value, goes to
        // Execute. The return path is tested only after Execute, so a setting takes effect even
        // when its answer cannot come back.
        a = detail::Execute(u, mnemonic, op == '?', line.size() > 10 ? line.substr(10) : std::string{}, ctx);
    }
    // Its answer comes back only over a carrier of its own end.
    if (!u.returnVia.empty() && !AnyCarrier(u.returnVia)) return {};

    std::string replyAddress = Addr(address);
    std::string replyMnemonic = mnemonic;
    // Gives the next address, wrapping 9999 round to 0000.
    if (Chance(u.inject.wrongAddress)) replyAddress = Addr((address + 1) % 10000);
    // FLT becomes RED and every other mnemonic becomes FLT, so the answer always names a different
    // mnemonic.
    if (Chance(u.inject.wrongMnemonic)) replyMnemonic = mnemonic == "FLT" ? "RED" : "FLT";
    std::string message = ">" + replyAddress + "/" + replyMnemonic;
    switch (a.kind) {
    case Answer::Value: message += "=" + a.text; break;
    case Answer::Refused: message += "*"; break;
    case Answer::Invalid: message += "?"; break;
    }
    // Positions start at 1, which keeps the leading '>'. The carriage return and line feed are
    // added later, so both ends of the frame survive.
    if (Chance(u.inject.garble)) {
        // Line hits: printable characters change, the frame around them survives.
        std::uniform_int_distribution<std::size_t> where(1, message.size() - 1);
        std::uniform_int_distribution<int> ch(33, 126);
        // One to three hits, possibly on the same position. Each new character is printable,
        // differs from the old one, and is neither '>' nor '<'.
        const int hits = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int h = 0; h < hits; ++h) {
            const std::size_t i = where(rng);
            char c;
            do c = static_cast<char>(ch(rng));
            while (c == message[i] || c == '>' || c == '<');
            message[i] = c;
        }
    }
    Reply reply;
    // Noise bytes come before the frame and exclude '>' and line feed, so they cannot open a reply
    // frame or end a line.
    std::uniform_int_distribution<int> byte(1, 254);
    for (int n = 0; n < u.inject.noise; ++n) {
        char c;
        do c = static_cast<char>(byte(rng));
        while (c == '>' || c == '\n');
        reply.bytes += c;
    }
    reply.bytes += message + "\r\n";
    // The unit's delay plus the injected slowness; the port adds its own turnaround to this.
    reply.delayMs = u.replyDelayMs + u.inject.slowMs;
    return reply;
}

Unit* Station::Impl::Find(const std::string& text, std::string& error)
{
    int a = 0;
    if (!ParseAddress(text, a)) {
        // Messages start with "ERROR:" and go back to the operator as they are. Empty text means
        // the address was left out.
        error = "ERROR: " + (text.empty() ? std::string("an address is missing") : "\"" + text + "\" is not an address");
        return nullptr;
    }
    auto it = units.find(a);
    if (it == units.end()) {
        error = "ERROR: no unit at " + Addr(a);
        return nullptr;
    }
    return &it->second;
}

std::string Station::Impl::Line(const Unit& u) const
{
    std::string s = Addr(u.address) + "  " + u.model;
    // Pads the address and model to 14 columns so the labels line up, with at least one space. For
    // example, "1100  AB" (8 characters) gets 6 spaces.
    s.append(s.size() < 14 ? 14 - s.size() : 1, ' ');
    s += u.label.empty() ? "-" : u.label;
    s += "  " + detail::FaultSummary(u);
    // On-line state is shown only for units that have a partner.
    if (u.partner) s += u.online ? "  on line" : "  off line";
    if (u.family == Family::Modem && !u.ReceiveOnly()) s += u.CarrierOn() ? "  carrier on" : "  carrier off";
    if (u.inject.silent) s += "  SILENT";
    else if (u.inject.Any()) s += "  faults injected";
    // A unit is unreachable when the command's path or the answer's path has no carrier, the same
    // test Exchange makes.
    if ((!u.via.empty() && !AnyCarrier(u.via)) || (!u.returnVia.empty() && !AnyCarrier(u.returnVia)))
        s += "  unreachable";
    return s;
}

std::string Station::Impl::Show(const Unit& u) const
{
    // An empty path prints as "-".
    auto list = [](const std::vector<int>& v) {
        std::string s;
        for (int a : v) s += (s.empty() ? "" : " ") + Addr(a);
        return s.empty() ? std::string("-") : s;
    };
    std::ostringstream out;
    out << Line(u) << "\n";
    out << "  identity \"" << u.identity << "\"  circuit \"" << u.cid << "\"\n";
    out << "  distant " << (u.distant ? "yes" : "no") << "  via " << list(u.via) << "  answers via "
        << list(u.returnVia);
    if (u.partner) out << "  partner " << Addr(*u.partner);
    out << "\n  unread events " << u.events.size() << ", statistics " << u.stats.size()
        << ", reply delay " << u.replyDelayMs << " ms\n";
    const auto& j = u.inject;
    out << "  injected: silent " << (j.silent ? "on" : "off") << ", garble " << j.garble << ", wrongaddr "
        << j.wrongAddress << ", wrongmne " << j.wrongMnemonic << ", noise " << j.noise << ", slow " << j.slowMs
        << " ms";
    for (const auto& [m, c] : j.refuse) out << ", " << m << " " << c;
    if (u.family == Family::Modem) out << "\n  config " << u.config;
    // Living figures are shown only for modems on a living station. now is read once, so all three
    // figures share one instant.
    if (u.family == Family::Modem && living.options.on) {
        const long long now = NowMs();
        char buf[160];
        std::snprintf(buf, sizeof buf, "\n  living: Eb/No %.1f dB, fade %.1f dB, power increase %.1f dB", living.EbNo(units, seed, u.address, now),
                      living.FadeDb(seed, u.address, now), living.PowerIncrease(units, seed, u.address, now));
        out << buf;
    }
    return out.str();
}

std::string Station::Impl::Control(const std::string& rawLine)
{
    // Trailing carriage returns and line feeds are dropped, so a line read with its terminator
    // parses the same as one without.
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const auto w = Words(line);
    if (w.empty()) return "";
    std::string cmd = w[0];
    // Only the command word is lowered; its arguments keep the case they were typed in unless a
    // branch changes it.
    std::transform(cmd.begin(), cmd.end(), cmd.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Gives a usage error when fewer than n words were typed, and empty text otherwise.
    auto need = [&](std::size_t n, const char* usage) -> std::string {
        return w.size() < n ? std::string("ERROR: usage: ") + usage : std::string{};
    };
    std::string error;

    if (cmd == "help") return kHelp;
    if (cmd == "list") {
        std::string s = name.empty() ? "" : name + "\n";
        for (const auto& [a, u] : units) s += Line(u) + "\n";
        // Drops the last newline so the listing ends without one.
        if (!s.empty()) s.pop_back();
        return s;
    }
    if (cmd == "seed") {
        if (auto e = need(2, "seed N"); !e.empty()) return e;
        int n = 0;
        // Seeds here go up to 9999999, a smaller range than the file or SetSeed accept.
        if (!ParseCount(w[1], n, 9999999)) return "ERROR: the seed is a whole number";
        seed = static_cast<std::uint64_t>(n);
        rng.seed(seed);
        return "OK seed " + std::to_string(n);
    }
    if (cmd == "reset") {
        // A fresh Impl loads the stored text again. Units and living are taken from it, while the
        // name, the clock and the current seed stay.
        Impl fresh;
        std::string e;
        if (!fresh.Load(json, e)) return "ERROR: " + e;
        units = std::move(fresh.units);
        living = std::move(fresh.living);
        if (livingAsked) living.options.on = true;
        // Reseeds with the seed now in force, so a seed command survives reset and the file's seed
        // does not come back.
        rng.seed(seed);
        return "OK station reset";
    }

    static const std::set<std::string> kUnitCommands = {
        "show", "fault", "alarm", "clear", "online", "carrier", "set", "ask", "event", "stat", "silent",
        "refuse", "garble", "wrongaddr", "wrongmne", "noise", "slow", "heal", "fade",
    };
    if (!kUnitCommands.count(cmd)) return "ERROR: unknown command \"" + w[0] + "\" (try help)";
    // A missing address reaches Find as empty text, which gives "an address is missing".
    Unit* u = Find(w.size() > 1 ? w[1] : std::string{}, error);
    if (!u) return error;
    const std::string at = " at " + Addr(u->address);

    if (cmd == "show") {
        Live();
        return Show(*u);
    }
    if (cmd == "fade") {
        if (u->family != Family::Modem) return "ERROR: " + Addr(u->address) + " is not a modem: a fade is met by a demodulator";
        if (!living.options.on) return "ERROR: the station is not living: its readings stand still (\"living\" in the station file)";
        double depth = 6;
        int minutes = 10;
        if (w.size() > 2) {
            char* end = nullptr;
            // The end-pointer check refuses trailing text, and NaN fails the range test.
            depth = std::strtod(w[2].c_str(), &end);
            if (end == w[2].c_str() || *end || !(depth >= 0.5 && depth <= 30))
                return "ERROR: the depth is 0.5 to 30 dB (usage: fade ADDR [DB] [MINUTES])";
        }
        if (w.size() > 3 && !ParseCount(w[3], minutes, 240)) return "ERROR: the fade lasts 1 to 240 minutes";
        // ParseCount accepts 0, which is not a valid length for a fade.
        if (minutes < 1) return "ERROR: the fade lasts 1 to 240 minutes";
        living.StartFade(u->address, depth, minutes, NowMs());
        Live();
        char buf[96];
        std::snprintf(buf, sizeof buf, "OK a fade of %.1f dB for %d min at %s from now", depth, minutes, Addr(u->address).c_str());
        return buf;
    }
    if (cmd == "fault") {
        if (auto e = need(4, "fault ADDR GROUP CODE"); !e.empty()) return e;
        std::string group = w[2];
        // The group is lowered and the code raised, so "fault 1100 TX a" sets group "tx" to code
        // 'A'.
        std::transform(group.begin(), group.end(), group.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string code = w[3];
        std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (code.size() != 1) return "ERROR: a fault code is one character 0-9 or A-F";
        if (!detail::SetFault(*u, group, code[0], error)) return "ERROR: " + error;
        return "OK" + at + " " + detail::FaultSummary(*u);
    }
    if (cmd == "alarm") {
        if (auto e = need(4, "alarm ADDR N on|off"); !e.empty()) return e;
        int n = 0;
        bool on = false;
        // 99 only bounds the typed number; SetAlarm decides which alarm numbers exist.
        if (!ParseCount(w[2], n, 99) || !OnOff(w[3], on)) return "ERROR: usage: alarm ADDR N on|off";
        if (!detail::SetAlarm(*u, n, on, error)) return "ERROR: " + error;
        return "OK" + at + " " + detail::FaultSummary(*u);
    }
    if (cmd == "clear") {
        detail::ClearFaults(*u);
        return "OK" + at + " " + detail::FaultSummary(*u);
    }
    if (cmd == "online") {
        // The partner must also be a unit of the station.
        if (!u->partner || !units.count(*u->partner)) return "ERROR: " + Addr(u->address) + " is not one of a 1:1 pair";
        Unit& other = units.at(*u->partner);
        // Both sides are set, so the pair ends with exactly one unit on line.
        u->online = true;
        other.online = false;
        return "OK " + Addr(u->address) + " on line, " + Addr(other.address) + " off line";
    }
    if (cmd == "carrier") {
        bool on = false;
        if (w.size() < 3 || !OnOff(w[2], on)) return "ERROR: usage: carrier ADDR on|off";
        if (u->family != Family::Modem || u->ReceiveOnly()) return "ERROR: " + Addr(u->address) + " has no transmit carrier";
        std::string e;
        // The result of the setting is not checked. The reply reports CarrierOn afterwards, so a
        // change the unit did not take shows as unchanged.
        detail::ApplyInitialSetting(*u, "TXO", on ? "1" : "0", e);
        return "OK" + at + (u->CarrierOn() ? " carrier on" : " carrier off");
    }
    if (cmd == "set" || cmd == "ask") {
        if (cmd == "set" && w.size() < 3) return "ERROR: usage: set ADDR MNE VALUE";
        if (cmd == "ask" && w.size() < 3) return "ERROR: usage: ask ADDR COMMAND (e.g. ask 1100 FLT?)";
        std::string command;
        if (cmd == "set") {
            std::string m = w[2];
            std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // "set 1100 txo 0" becomes "TXO=0". Ask takes the command as typed, so its mnemonic
            // keeps its case.
            command = m + "=" + RestAfter(line, 3);
        } else {
            command = RestAfter(line, 2);
        }
        if (command.size() < 4 || (command[3] != '?' && command[3] != '=')) return "ERROR: a command is a mnemonic and ? or =value";
        detail::Context ctx{rng, units};
        // Runs the command directly on the unit, so no carrier paths, silence, refusals or
        // injected faults apply, unlike in Exchange.
        const Answer a = detail::Execute(*u, command.substr(0, 3), command[3] == '?', command.substr(4), ctx);
        const std::string reply = ">" + Addr(u->address) + "/" + command.substr(0, 3) +
                                  (a.kind == Answer::Value ? "=" + a.text : a.kind == Answer::Refused ? "*" : "?");
        // A rejected command is reported as REFUSED too; the reply's last character tells '*' from
        // '?'.
        return (a.kind == Answer::Value ? "OK " : "REFUSED ") + reply;
    }
    if (cmd == "event" || cmd == "stat") {
        const std::string text = RestAfter(line, 2);
        if (text.empty()) return cmd == "event" ? "ERROR: usage: event ADDR TEXT" : "ERROR: usage: stat ADDR FIGURES";
        const bool ok = cmd == "event" ? detail::AddEvent(*u, text, error) : detail::AddStat(*u, text, error);
        if (!ok) return "ERROR: " + error;
        // Reports how many events or statistics are now unread.
        return "OK" + at + " " + std::to_string(cmd == "event" ? u->events.size() : u->stats.size()) + " unread";
    }
    auto& j = u->inject;
    if (cmd == "silent") {
        bool on = false;
        if (w.size() < 3 || !OnOff(w[2], on)) return "ERROR: usage: silent ADDR on|off";
        j.silent = on;
        return "OK" + at + (on ? " silent" : " answering");
    }
    if (cmd == "refuse") {
        if (auto e = need(3, "refuse ADDR MNE [*|?|off]"); !e.empty()) return e;
        std::string m = w[2];
        std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (m.size() != 3) return "ERROR: a mnemonic has three letters";
        // Without a fourth word, the mnemonic is refused with '*'.
        const std::string how = w.size() > 3 ? w[3] : "*";
        if (how == "off") {
            j.refuse.erase(m);
            return "OK" + at + " answers " + m + " again";
        }
        if (how != "*" && how != "?") return "ERROR: usage: refuse ADDR MNE [*|?|off]";
        j.refuse[m] = how[0];
        return "OK" + at + " answers " + m + " with " + how;
    }
    if (cmd == "garble" || cmd == "wrongaddr" || cmd == "wrongmne") {
        double r = 0;
        // The rate must parse as a fraction from 0 to 1, and the command word picks the field that
        // receives it.
        if (w.size() < 3 || !ParseRate(w[2], r)) return "ERROR: usage: " + cmd + " ADDR RATE (a fraction 0 to 1)";
        (cmd == "garble" ? j.garble : cmd == "wrongaddr" ? j.wrongAddress : j.wrongMnemonic) = r;
        return "OK" + at + " " + cmd + " " + w[2];
    }
    if (cmd == "noise" || cmd == "slow") {
        int n = 0;
        // The same limits as "noise" and "slowMs" in a station file.
        const int max = cmd == "noise" ? 1000 : 60000;
        if (w.size() < 3 || !ParseCount(w[2], n, max))
            return "ERROR: usage: " + cmd + (cmd == "noise" ? " ADDR COUNT (0 to 1000)" : " ADDR MS (0 to 60000)");
        (cmd == "noise" ? j.noise : j.slowMs) = n;
        return "OK" + at + " " + cmd + " " + w[2];
    }
    // heal
    j = detail::Inject{};
    // Only heal reaches this point, since every other unit command returned above. The Inject
    // defaults just assigned clear silence, refusals and every rate and count.
    return "OK" + at + " communication faults removed";
}

Station::Station(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Station::Station(Station&&) noexcept = default;
Station& Station::operator=(Station&&) noexcept = default;
Station::~Station() = default;

// On failure the error explains why, if a place for it was given, and nothing is returned. On
// success the loaded Impl moves into the Station.
std::optional<Station> Station::FromJson(const std::string& json, std::string* error)
{
    auto impl = std::make_unique<Impl>();
    std::string e;
    if (!impl->Load(json, e)) {
        if (error) *error = e;
        return std::nullopt;
    }
    return Station(std::move(impl));
}

std::optional<Station> Station::FromFile(const std::string& path, std::string* error)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = "cannot read the station file " + path + ": " + f.errorString().toStdString();
        return std::nullopt;
    }
    const QByteArray data = f.readAll();
    std::string e;
    auto s = FromJson(data.toStdString(), &e);
    // Errors from parsing are prefixed with the file's path.
    if (!s && error) *error = path + ": " + e;
    return s;
}

Station Station::Default()
{
    std::string error;
    auto s = FromJson(DefaultJson(), &error);
    // The built-in station is expected to load, so a failure throws instead of returning empty.
    if (!s) throw std::logic_error("the built-in station does not load: " + error);
    return std::move(*s);
}

void Station::SetSeed(std::uint64_t seed)
{
    std::lock_guard lock(impl_->mutex);
    impl_->seed = seed;
    // The random choices restart at once, and reset keeps this seed.
    impl_->rng.seed(seed);
}

void Station::SetLiving(bool on)
{
    std::lock_guard lock(impl_->mutex);
    impl_->living.options.on = on;
    // livingAsked lets reset turn living back on. SetLiving(false) clears it too, so reset then
    // follows the file again.
    impl_->livingAsked = on;
}

void Station::SetClock(std::function<long long()> nowMs)
{
    std::lock_guard lock(impl_->mutex);
    // An empty function makes NowMs use the system clock again.
    impl_->clock = std::move(nowMs);
}

Reply Station::Exchange(const std::string& commandLine)
{
    std::lock_guard lock(impl_->mutex);
    return impl_->Exchange(commandLine);
}

std::vector<std::string> Station::Peek(const std::string& address, const std::vector<std::string>& queries) const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> out;
    int a = 0;
    // An unknown or malformed address answers "?" to every query.
    if (!ParseAddress(address, a) || !impl_->units.count(a)) return std::vector<std::string>(queries.size(), "?");
    for (const auto& q : queries) {
        // Every query runs on a copy, so reading leaves the unit exactly as it was.
        auto units = impl_->units;
        // The random generator is copied too, so peeking never advances the station's sequence.
        std::mt19937_64 rng = impl_->rng;
        detail::Context ctx{rng, units};
        // A query such as "CST?3" splits into the mnemonic "CST" and the argument "3". Every query
        // is run as a read.
        const Answer r = detail::Execute(units.at(a), q.substr(0, 3), true, q.size() > 4 ? q.substr(4) : std::string{}, ctx);
        // Refusals become "*" and rejections "?", as in a reply frame.
        out.push_back(r.kind == Answer::Value ? r.text : r.kind == Answer::Refused ? "*" : "?");
    }
    return out;
}

std::string Station::Control(const std::string& line)
{
    std::lock_guard lock(impl_->mutex);
    return impl_->Control(line);
}

std::vector<UnitInfo> Station::Units() const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<UnitInfo> out;
    // Addresses come out as four-digit text, in the map's ascending order.
    for (const auto& [a, u] : impl_->units) out.push_back({Addr(a), u.model, u.label});
    return out;
}

std::string Station::Name() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->name;
}

// partial_ and inFrame_ persist between calls, so a frame split over several reads is joined. For
// "xx<1100/FLT?\r\n" this returns "<1100/FLT?", skipping the bytes before '<' and after the
// carriage return.
std::vector<std::string> FrameSplitter::Feed(const std::string& bytes)
{
    std::vector<std::string> out;
    for (char c : bytes) {
        if (c == '<') {
            // A '<' always starts a new frame and drops any unfinished one.
            partial_.assign(1, c);
            inFrame_ = true;
        } else if (!inFrame_) {
            continue;
        } else if (c == '\r') {
            // The frame is returned without its carriage return.
            out.push_back(partial_);
            partial_.clear();
            inFrame_ = false;
        } else if (partial_.size() >= 512) {
            // Nothing on this line is that long: a lost carriage return, drop it.
            partial_.clear();
            inFrame_ = false;
        } else {
            partial_ += c;
        }
    }
    return out;
}

} // namespace kestro::sim
