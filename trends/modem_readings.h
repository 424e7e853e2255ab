#pragma once
// What a modem's link-quality answers mean: one decoder per reading, used by the
// modems' status views (the text and colour they show) and by the sampler (the
// value and status it keeps), so a figure on screen and the figure stored can
// never disagree. Each decoder takes the reply as the engines hand it: "=" and
// the unit's characters, or "*Not permitted", "?Invalid args", "TNo comms".
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "support/colour.h"
#include "trends/readings.h"

namespace kestro {

// The three modem families differ in a few displays and in what their loop reads.
// The ORNA transceiver's telemetry is sampled the same way, as a family of its own.
enum class ModemFamily : std::uint8_t { M710, M450, M410, Orna };

// A modem as its "EID?" answer names it.
struct SampledModel {
    ModemFamily family = ModemFamily::M450;
    std::string name; // "710", "450", "450T", "450R", "410", "5120": the samples' model
    bool aupc = false; // reads the remote Eb/No and the power increase (the 450T, every 710)
    friend bool operator==(const SampledModel&, const SampledModel&) = default;
};
// None for an answer that is not "=" and a modem's identity code.
std::optional<SampledModel> ModemModelFor(const std::string& eidAnswer);

struct Decoded {
    SampleStatus status = SampleStatus::Ok;
    std::optional<double> value; // with Ok and AboveRange (the bound)
    std::string text;            // what the status view shows
    Colour colour = Colours::White;
};

Decoded DecodeEbNo(ModemFamily family, const std::string& reply);
Decoded DecodeFreqOffset(const std::string& reply);
Decoded DecodeBer(const std::string& reply);
Decoded DecodeBufferFill(ModemFamily family, const std::string& reply);
Decoded DecodeOnline(ModemFamily family, const std::string& reply);
Decoded DecodeCarrier(ModemFamily family, const std::string& reply);
Decoded DecodeAgc(const std::string& reply);
Decoded DecodeRemoteEbNo(const std::string& reply);
Decoded DecodePowerIncrease(const std::string& reply);
Decoded DecodeRxLevel(const std::string& reply);
Decoded DecodeTemperature(const std::string& reply);
// From the configuration answer ("MGC?"): the Eb/No alarm point at the model's place.
Decoded DecodeEbNoAlarm(ModemFamily family, const std::string& reply);

// The decoder of a reading.
Decoded DecodeReading(ModemFamily family, Reading reading, const std::string& reply);

// One query of a modem's quality readings.
struct QualityQuery {
    const char* command; // "EBN?"
    Reading reading;
};
// What the model's status loop reads that is kept over time, in the loop's order,
// and its configuration read for the alarm level last.
std::span<const QualityQuery> QualityQueries(const SampledModel& model);

} // namespace kestro
