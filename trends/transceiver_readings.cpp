/*
 * Holds the field table of the ORNA's "CMS?" answer and turns one field of an answer into a
 * Decoded: a status, an optional value, the text the view shows and its colour. DecodeTelemetry
 * first checks how the answer begins, then cuts out the field's five characters at its position
 * and reads them by the field's kind. DecodeTelemetryReading finds the field for a kept reading,
 * and TelemetryQueries lists one "CMS?" query per kept field. TransceiverModelFor decides from a
 * "RET?" answer whether a transceiver is sampled at all.
 */
#include "trends/transceiver_readings.h"

#include <vector>

#include "protocol/identification.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

// Written as two literals so that the C is not read as a further hex digit of the escape; this is
// the view's 8-bit text, not the UTF-8 of the readings' vocabulary.
constexpr const char* kDegrees = "\xB0" "C";

// Positions step by five from 2, just after the "=" at 1, so each field's five characters follow
// the one before. Only the four fields that name a reading are sampled; the others are only shown.
const TelemetryField kOrna[] = {
    {"M24Vs", 2, TelemetryKind::Measured, "V", std::nullopt},
    {"M20Vs", 7, TelemetryKind::Measured, "V", std::nullopt},
    {"M12Vs", 12, TelemetryKind::Measured, "V", std::nullopt},
    {"M10Vs", 17, TelemetryKind::Measured, "V", std::nullopt},
    {"Mp5Vs", 22, TelemetryKind::Measured, "V", std::nullopt},
    {"Mm5Vs", 27, TelemetryKind::Measured, "V", std::nullopt},
    {"Vusyn", 32, TelemetryKind::Measured, "V", std::nullopt},
    {"VifloU", 37, TelemetryKind::Measured, "V", std::nullopt},
    {"Vdsyn", 42, TelemetryKind::Measured, "V", std::nullopt},
    {"VifloD", 47, TelemetryKind::Measured, "V", std::nullopt},
    {"Vrefl", 52, TelemetryKind::Measured, "V", std::nullopt},
    {"Mlnac", 57, TelemetryKind::Measured, "mA", Reading::LnaCurrent},
    {"Mfanc", 62, TelemetryKind::Measured, "mA", std::nullopt},
    {"MtempU", 67, TelemetryKind::Temperature, kDegrees, Reading::UpTemperature},
    {"Mpowr2", 72, TelemetryKind::Power, "dB", Reading::RfPower},
    {"MtempD", 77, TelemetryKind::Temperature, kDegrees, Reading::DownTemperature},
};

// The field's number, or none when the unit sent something that is not one.
std::optional<double> Number(const std::string& text)
{
    // TextToReal reports text it cannot read through errorPos, so any nonzero position means the
    // field holds no number.
    int errorPos = 0;
    const double v = TextToReal(text, errorPos);
    if (errorPos != 0) return std::nullopt;
    return v;
}

} // namespace

std::span<const TelemetryField> OrnaTelemetry() { return kOrna; }

Decoded DecodeTelemetry(const TelemetryField& f, const std::string& reply)
{
    // A valid answer starts with "=". Otherwise a "T" in that place is taken as no answer, and
    // anything else as a refusal; neither carries a value.
    if (At(reply, 1) != '=')
        return {At(reply, 1) == 'T' ? SampleStatus::NoAnswer : SampleStatus::Refused, std::nullopt, "NA",
                Colours::Gray};
    const std::string field = Mid(reply, f.position, 5);
    const Decoded notAvailable{SampleStatus::NotAvailable, std::nullopt, "NA", Colours::Gray};
    if (f.kind == TelemetryKind::Power) {
        // At a bound of the measuring range the unit gives the bound and the side.
        const std::string bound = Mid(field, 1, 4);
        if (At(field, 5) == '+') return {SampleStatus::AboveRange, Number(bound), ">" + bound + " dB", Colours::White};
        if (At(field, 5) == '-') return {SampleStatus::BelowRange, Number(bound), "<" + bound + " dB", Colours::White};
        if (At(field, 1) == 'X') return notAvailable;
        const std::optional<double> v = Number(field);
        return {v ? SampleStatus::Ok : SampleStatus::NotAvailable, v,
                (At(field, 1) == '0' ? Mid(field, 2, 4) : field) + " dB", Colours::White};
    }
    if (At(field, 1) == 'X') return notAvailable;
    const std::optional<double> v = Number(field);
    return {v ? SampleStatus::Ok : SampleStatus::NotAvailable, v,
            RealToField(5, 1, v.value_or(0.0)) + " " + f.unit + " ", Colours::White};
}

std::optional<SampledModel> TransceiverModelFor(const std::string& retAnswer)
{
    // The ZEL reports no measured values: nothing of it is kept over time.
    if (TransceiverKindFor(retAnswer) != DetailKind::Orna) return std::nullopt;
    return SampledModel{ModemFamily::Orna, "ORNA", false};
}

Decoded DecodeTelemetryReading(Reading reading, const std::string& reply)
{
    // The first field that names the reading is used. A reading that no field names gives the same
    // gray "NA" as a field the unit marks with "X".
    for (const TelemetryField& f : kOrna)
        if (f.reading == reading) return DecodeTelemetry(f, reply);
    return {SampleStatus::NotAvailable, std::nullopt, "NA", Colours::Gray};
}

std::span<const QualityQuery> TelemetryQueries()
{
    // One answer carries them all: the sampler asks once and reads each from it.
    static const std::vector<QualityQuery> queries = [] {
        std::vector<QualityQuery> q;
        for (const TelemetryField& f : kOrna)
            if (f.reading) q.push_back({"CMS?", *f.reading});
        return q;
    }();
    return queries;
}

} // namespace kestro
