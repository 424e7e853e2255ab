#pragma once
// What an ORNA transceiver's maintenance telemetry ("CMS?", five characters a
// value) means: one table of its fields and one decoder, used by the ORNA's
// status view (the text it shows) and by the sampler (the value and status it
// keeps for the fields that are kept over time).
#include <optional>
#include <span>
#include <string>

#include "trends/modem_readings.h"
#include "trends/readings.h"

namespace kestro {

enum class TelemetryKind {
    Measured,    // "24.1" -> " 24.1 V "
    Temperature, // as measured; its colour follows the temperature warning
    Power,       // "12.3+" above the measuring range, "12.3-" below it
};

struct TelemetryField {
    const char* name;  // the label that shows it: "M24Vs"
    int position;      // where its five characters begin in the answer ("=" is 1)
    TelemetryKind kind;
    const char* unit;  // as the view shows it (the program's 8-bit text: "\xB0" "C")
    std::optional<Reading> reading; // kept over time as this reading
};

// Every field of the "CMS?" answer, in the answer's order.
std::span<const TelemetryField> OrnaTelemetry();

// One field of an answer: "NA" when it begins with "X"; a refusal or a time-out
// gives no value.
Decoded DecodeTelemetry(const TelemetryField& field, const std::string& reply);

// A transceiver as its "RET?" answer names it: none for one that keeps no readings.
std::optional<SampledModel> TransceiverModelFor(const std::string& retAnswer);

// The decoder of a reading of the ORNA's telemetry.
Decoded DecodeTelemetryReading(Reading reading, const std::string& reply);
// What the ORNA's sampling reads: "CMS?" once, for each of its kept fields.
std::span<const QualityQuery> TelemetryQueries();

} // namespace kestro
