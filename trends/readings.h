#pragma once
// The link-quality readings Kestro keeps over time, under one vocabulary shared
// by the database, the CSV export and the metrics: each reading has one name, one
// unit and one caption everywhere. A sample is one reading of one unit at one
// moment, with what the unit's answer meant (a value, unlocked, above the range
// it can show, not available, refused, no answer).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestro {

enum class Reading : std::uint8_t {
    EbNo,
    Ber,
    RxLevel,
    Agc,
    FreqOffset,
    BufferFill,
    RemoteEbNo,
    PowerIncrease,
    Temperature,
    CarrierOn,
    Online,
    EbNoAlarm, // the Eb/No alarm level the modem is set to, kept with its samples
    // A transceiver's maintenance telemetry (the ORNA's).
    RfPower,
    UpTemperature,
    DownTemperature,
    LnaCurrent,
};
constexpr std::size_t kReadingCount = static_cast<std::size_t>(Reading::LnaCurrent) + 1;

enum class ValueKind : std::uint8_t {
    Number, // drawn as a line
    OnOff,  // 1 or 0, drawn as steps
};

struct ReadingInfo {
    Reading reading;
    const char* name;    // the vocabulary's name: "ebno_db"
    const char* unit;    // "dB", "dBm", "%", "kHz", "°C" (UTF-8); "" for a ratio or on/off
    const char* caption; // what the operator reads beside it: "Eb/No"
    bool logScale;       // spans decades (BER): drawn on a logarithmic axis
    ValueKind kind;
    const char* device;  // what reads it: "modem" or "transceiver" (the metrics' names)
};

// Every reading, in the order the enumeration lists them.
std::span<const ReadingInfo> Readings();
const ReadingInfo& Info(Reading r);
const char* ReadingName(Reading r);
// The reading of a vocabulary name; none for a name Kestro does not know.
std::optional<Reading> ReadingFromName(std::string_view name);

// What a unit's answer to a reading meant. The codes are those stored in the
// database: never renumber them.
enum class SampleStatus : std::uint8_t {
    Ok = 0,           // a value
    Unlocked = 1,     // the demodulator is not locked: no value
    AboveRange = 2,   // beyond what the unit can show (e.g. "> 16 dB"): the value is the bound
    NotAvailable = 3, // the unit answered that it has no such figure now
    Refused = 4,      // the unit refused the query
    NoAnswer = 5,     // the unit did not answer
    BelowRange = 6,   // under what the unit can measure (e.g. "<10.0 dB"): the value is the bound
};
constexpr int kSampleStatusCount = 7;

// "ok", "unlocked", "above_range", "not_available", "refused", "no_answer", "below_range".
const char* StatusName(SampleStatus s);
std::optional<SampleStatus> StatusFromName(std::string_view name);
std::optional<SampleStatus> StatusFromCode(int code);

// Times are whole seconds since 1970-01-01 00:00 UTC.
using UtcSeconds = std::int64_t;

struct Sample {
    UtcSeconds time = 0;
    std::string address; // the unit's four digits, "0001"
    std::string link;    // "1".."20", "S1", "S2"; the labels the station status uses
    std::string end;     // "local", "distant", "redundant"
    std::string model;   // the model as identified, e.g. "710", "450T"
    Reading reading = Reading::EbNo;
    std::optional<double> value; // present for Ok and out of range (the bound), and where a status still carries one
    SampleStatus status = SampleStatus::Ok;

    friend bool operator==(const Sample&, const Sample&) = default;
};

// "2026-12-13T14:02:31Z".
std::string IsoUtc(UtcSeconds t);
// The clock's present moment in UTC seconds (the clock gives local time and its offset).
UtcSeconds UtcNow();

} // namespace kestro
