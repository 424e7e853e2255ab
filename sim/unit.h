#pragma once
// One simulated unit: its state and what it answers. Internal to the simulator;
// the station (station.cpp) owns the units and does the framing, the paths over
// the satellite and the injected faults.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kestro::sim::detail {

enum class Family { Modem, Orna, Zel, Switch };
enum class ModemKind { M710, M450, M410, M5120 };

// Faults of the unit's communication, as opposed to fault codes in its fault word.
struct Inject {
    bool silent = false;                 // never answers (power off, cable out)
    std::map<std::string, char> refuse;  // mnemonic -> '*' (refused) or '?' (rejected)
    double garble = 0;                   // fraction of replies with corrupted characters
    double wrongAddress = 0;             // fraction of replies carrying another address
    double wrongMnemonic = 0;            // fraction of replies answering another mnemonic
    int noise = 0;                       // noise bytes sent ahead of every reply
    int slowMs = 0;                      // extra reply delay

    bool Any() const
    {
        return silent || !refuse.empty() || garble > 0 || wrongAddress > 0 || wrongMnemonic > 0 ||
               noise > 0 || slowMs > 0;
    }
};

// The ORNA C-band transceiver's settings and readings.
struct OrnaState {
    bool hasUp = true, hasDown = true;
    std::string ufq = "5925.0", dfq = "3700.0"; // MHz, six characters
    std::string uat = "10.00", dat = "05.00";   // dB, five characters
    char amp = '1', umu = '0', dmu = '0', cld = '0', afr = '1', ext = '1';
    int ref = 128;
    std::string usa = "0.5", dsa = "0.5";
    char usm = '1', dsm = '1';
    char lcs = '1', lfl = '1';
    int lcw = 30; // percent, 99 = disabled
    std::string ugo = "-0.00", dgo = "-0.00";
    char xrf = '0', mut = '0', ram = '1';
    std::string alarms = std::string(18, '0'); // "CAS?" positions 2..19
    char sfs = '0';
    std::string serial = "OR04512345";
    int upLow = 5850, upSpan = 800, downLow = 3625, downSpan = 575;
    int upAttMax = 30, downAttMax = 30;
    bool factory = false;
    bool calibrated = false;
};

// The ZEL Ku-band transceiver's settings and readings. Which converters are
// fitted, the summary fault digit and the serial number live in OrnaState.
struct ZelState {
    std::string ufq = "14250.0", dfq = "11700.0"; // MHz, seven characters
    std::string uat = "10.0", dat = "05.0";       // dB, four characters
    char umu = '1', agc = '1', amp = '1', kfe = '1', lcs = '1', lfl = '1', lok = '0';
    int ref = 128;
    int upLow = 14000, upSpan = 500, downLow = 10950, downSpan = 1750;
    int upAttMax = 20, downAttMax = 20;
    bool externalRef = false, oscWarm = true;
    bool factory = false;
    bool calibrated = false;
};

struct Unit {
    int address = 0;
    std::string model;      // as written in the station file ("710", "450T", "ORNA" ...)
    Family family = Family::Modem;
    ModemKind modemKind = ModemKind::M710;
    std::string label;
    std::string identity;   // the "EID?" or "RET?" text
    std::string cid;
    bool online = true;
    std::optional<int> partner;
    bool distant = false;
    std::vector<int> via;        // modems whose carrier brings commands to this unit (any one)
    std::vector<int> returnVia;  // modems whose carrier brings its replies back (any one)
    int replyDelayMs = 0;
    Inject inject;
    long long clockOffsetSec = 0;

    std::deque<std::string> events; // unread log entries, oldest first
    std::deque<std::string> stats;

    // Modems and the switch.
    std::string config;  // the "MGC?" body
    std::string fault;   // the fault word after "="
    std::map<std::string, std::string> values; // plain queries: mnemonic -> value
    // Transceivers.
    OrnaState orna;
    ZelState zel;

    bool ReceiveOnly() const;      // a 450R: no transmitter
    bool CarrierOn() const;        // a modem whose transmit carrier is on
};

// The result of one command at one unit.
struct Answer {
    enum Kind { Value, Refused, Invalid } kind = Value;
    std::string text; // the value after "=" for Value
    static Answer Ok(std::string t) { return {Value, std::move(t)}; }
    static Answer Refuse() { return {Refused, {}}; }
    static Answer Bad() { return {Invalid, {}}; }
};

// What a unit needs from the station while it answers.
struct Context {
    std::mt19937_64& rng;
    std::map<int, Unit>& units;
};

// The modem at the other end of the satellite link, whose demodulator hears
// this one: for a distant unit the local modem that reaches it, for a local unit
// a distant modem it reaches; the on-line one of a pair. None when the station
// does not say.
const Unit* FarEnd(const Unit& u, const std::map<int, Unit>& units);

// Builds a unit of the named model with its factory defaults; false for an
// unknown model.
bool MakeUnit(const std::string& model, int address, Unit& unit);

// Executes one command ("?" query or "=" setting) at the unit.
Answer Execute(Unit& unit, const std::string& mnemonic, bool query, const std::string& value, Context& ctx);

// The 710's own commands (modem710_unit.cpp); false when the command is not one of them.
bool Modem710Command(Unit& unit, const std::string& mnemonic, bool query, const std::string& value, Context& ctx,
                     Answer& out);

// The ZEL's vocabulary (zel_unit.cpp).
Answer ZelExecute(Unit& unit, const std::string& mnemonic, bool query, const std::string& value);

// The redundancy switch's settings, memories and activation (switch_unit.cpp):
// its factory values, and one command; false when the command is not one of these.
void SwitchDefaults(Unit& unit);
bool SwitchCommand(Unit& unit, const std::string& mnemonic, bool query, const std::string& value, Answer& out);

// The vocabulary of the 450 family, the 410 and the 5120 beyond what every modem
// answers (modem450_unit.cpp): factory values, and one command; false when the
// common modem handling is to answer it.
void Modem450Defaults(Unit& unit);
// After a coding change: each side's data rate brought within what its coding runs at.
void KeepRatesInCoding(Unit& unit);
bool Modem450Command(Unit& unit, const std::string& mnemonic, bool query, const std::string& value, Context& ctx,
                     Answer& out);

// For the model vocabularies: where a setting sits in the configuration body
// (1-based position and length; false when no setting of that name), and the
// log entries a change leaves.
bool ConfigField(const Unit& unit, const std::string& mnemonic, int& pos, int& len);
void NoteConfigChange(Unit& unit);                          // event I43 and the changed flag
void NoteEvent(Unit& unit, char kind, char group, char code); // one event, stamped now

// Applies a setting as the station file's initial configuration: the same checks
// as on the wire, but no configuration-changed flag and no log entry.
bool ApplyInitialSetting(Unit& unit, const std::string& mnemonic, const std::string& value, std::string& error);

// Fault groups: a name ("unit", "tx", "rx", "onet", "config", "comms", "sfs") or
// a 1-based position in the fault word. Raising or clearing a traffic fault adds
// the matching entry to the unit's event log.
bool SetFault(Unit& unit, const std::string& group, char code, std::string& error);
bool SetAlarm(Unit& unit, int number, bool on, std::string& error); // ORNA "CAS?" alarms 1..18
void ClearFaults(Unit& unit);
std::string FaultSummary(const Unit& unit);

// Log entries stamped with the unit's clock.
bool AddEvent(Unit& unit, const std::string& text, std::string& error);
bool AddStat(Unit& unit, const std::string& figures, std::string& error);

// The unit's clock (the computer's local time plus the offset its "DAY="/"TIM=" set).
struct UnitTime { int year, month, day, hour, minute, second; };
UnitTime NowAt(const Unit& unit);

// The names of the known models, for messages.
std::string KnownModels();

} // namespace kestro::sim::detail
