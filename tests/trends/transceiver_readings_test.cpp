// An ORNA's maintenance telemetry: what the status view shows of each field and
// what is kept, from answers written out of the "CMS?" layout.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "trends/transceiver_readings.h"

namespace kestro {
namespace {

// Finds a field of OrnaTelemetry() by its exact name, throwing on an unknown one, so a misspelt
// field in a case fails the test rather than decoding some other field.
const TelemetryField& Field(const char* name)
{
    for (const TelemetryField& f : OrnaTelemetry())
        if (std::string(f.name) == name) return f;
    throw std::runtime_error(std::string("no field ") + name);
}

// An answer whose every field is "XXXXX" but the one at `position`.
std::string AnswerWith(int position, const std::string& field)
{
    // Positions count the leading "=" as 1, so position 2 (M24Vs) starts at index 1, right after
    // it. The 80 filler characters reach position 81, the last character of the field at 77.
    std::string r = "=" + std::string(80, 'X');
    r.replace(static_cast<std::size_t>(position - 1), field.size(), field);
    return r;
}

TEST(OrnaTelemetry, EachFieldShowsAndKeepsWhatItsFiveCharactersSay)
{
    // Besides plain figures, the cases cover a trailing "+" or "-" that keeps the figure as a
    // range bound, any "X" giving NA, and text that does not parse showing a zero while keeping no
    // value.
    struct Case {
        const char* field;
        int position; // from the layout
        const char* chars;
        const char* shown;
        SampleStatus status;
        std::optional<double> value;
    } cases[] = {
        {"M24Vs", 2, "024.1", " 24.1 V ", SampleStatus::Ok, 24.1},
        {"Mm5Vs", 27, "-05.0", " -5.0 V ", SampleStatus::Ok, -5.0},
        {"Mlnac", 57, "125.0", " 125.0 mA ", SampleStatus::Ok, 125.0},
        {"Mlnac", 57, "X----", "NA", SampleStatus::NotAvailable, std::nullopt},
        {"MtempU", 67, "038.5", " 38.5 \xB0" "C ", SampleStatus::Ok, 38.5},
        {"MtempD", 77, "041.0", " 41.0 \xB0" "C ", SampleStatus::Ok, 41.0},
        {"Mpowr2", 72, "07.50", "7.50 dB", SampleStatus::Ok, 7.5},
        {"Mpowr2", 72, "12.30", "12.30 dB", SampleStatus::Ok, 12.3},
        {"Mpowr2", 72, "12.3+", ">12.3 dB", SampleStatus::AboveRange, 12.3},
        {"Mpowr2", 72, "10.0-", "<10.0 dB", SampleStatus::BelowRange, 10.0},
        {"Mpowr2", 72, "XXXXX", "NA", SampleStatus::NotAvailable, std::nullopt},
        {"MtempU", 67, "ab.cd", " 0.0 \xB0" "C ", SampleStatus::NotAvailable, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.chars);
        const TelemetryField& f = Field(c.field);
        // The position is asserted first, so a change to the field table stops the case before it
        // decodes from the wrong place.
        ASSERT_EQ(f.position, c.position);
        const Decoded d = DecodeTelemetry(f, AnswerWith(c.position, c.chars));
        EXPECT_EQ(d.text, c.shown);
        EXPECT_EQ(d.status, c.status);
        // The optionals are compared with plain equality: the decoded double must equal the
        // literal exactly, with no tolerance.
        EXPECT_EQ(d.value, c.value);
    }
    // Without an answer nothing is kept, and the unit's silence is told from a refusal.
    EXPECT_EQ(DecodeTelemetry(Field("Mpowr2"), "TNo comms").status, SampleStatus::NoAnswer);
    // A reply starting "T" is NoAnswer, while one starting "?" is Refused, so the unit's silence
    // stays distinct from its refusal.
    EXPECT_EQ(DecodeTelemetry(Field("Mpowr2"), "?Invalid args").status, SampleStatus::Refused);
    // "=" alone holds nothing at position 72, so no value is kept.
    EXPECT_FALSE(DecodeTelemetry(Field("Mpowr2"), "=").value) << "a short answer is not a value";
}

// Only an identity answer naming ORNA gives a model. Each of its queries must use "CMS?", be
// decoded by exactly one telemetry field and belong to the transceiver device.
TEST(OrnaTelemetry, OnlyAnOrnaKeepsReadingsAndEachKeptReadingHasItsField)
{
    const auto orna = TransceiverModelFor("=ORNA C-band");
    ASSERT_TRUE(orna);
    EXPECT_EQ(orna->name, "ORNA");
    EXPECT_FALSE(TransceiverModelFor("= ZEL Ku-band")) << "the ZEL measures nothing";
    EXPECT_FALSE(TransceiverModelFor("TNo comms"));
    for (const QualityQuery& q : QualityQueries(*orna)) {
        EXPECT_STREQ(q.command, "CMS?");
        int fields = 0;
        // A count of 0 would mean a query that no field decodes; 2 would mean two fields storing
        // the same reading.
        for (const TelemetryField& f : OrnaTelemetry()) fields += f.reading == q.reading;
        EXPECT_EQ(fields, 1) << ReadingName(q.reading);
        EXPECT_STREQ(Info(q.reading).device, "transceiver");
    }
}

} // namespace
} // namespace kestro
