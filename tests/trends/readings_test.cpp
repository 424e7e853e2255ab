// The vocabulary the database, the CSV export and the metrics share.
#include <gtest/gtest.h>

#include <string>

#include "trends/readings.h"

namespace kestro {
namespace {

// Each reading's stored name, unit, log-scale flag and kind are pinned here, and every name must
// map back to its reading, so the same word means the same reading in the database and in the CSV
// export.
TEST(Readings, TheVocabularyWithItsUnits)
{
    struct Row {
        Reading reading;
        const char* name;
        const char* unit;
        // Only BER has the log-scale flag set in the table below.
        bool logScale;
        ValueKind kind;
    };
    const Row rows[] = {
        {Reading::EbNo, "ebno_db", "dB", false, ValueKind::Number},
        {Reading::Ber, "ber", "", true, ValueKind::Number},
        {Reading::RxLevel, "rx_level_dbm", "dBm", false, ValueKind::Number},
        {Reading::Agc, "agc_percent", "%", false, ValueKind::Number},
        {Reading::FreqOffset, "freq_offset_khz", "kHz", false, ValueKind::Number},
        {Reading::BufferFill, "buffer_fill_percent", "%", false, ValueKind::Number},
        {Reading::RemoteEbNo, "remote_ebno_db", "dB", false, ValueKind::Number},
        {Reading::PowerIncrease, "power_increase_db", "dB", false, ValueKind::Number},
        {Reading::Temperature, "temperature_c", "\u00b0C", false, ValueKind::Number},
        {Reading::CarrierOn, "carrier_on", "", false, ValueKind::OnOff},
        {Reading::Online, "online", "", false, ValueKind::OnOff},
        {Reading::EbNoAlarm, "ebno_alarm_db", "dB", false, ValueKind::Number},
        {Reading::RfPower, "rf_power_db", "dB", false, ValueKind::Number},
        {Reading::UpTemperature, "up_converter_temperature_c", "\u00b0C", false, ValueKind::Number},
        {Reading::DownTemperature, "down_converter_temperature_c", "\u00b0C", false, ValueKind::Number},
        {Reading::LnaCurrent, "lna_current_ma", "mA", false, ValueKind::Number},
    };
    // Checking the count first means a reading added to Readings() without a row here fails this
    // test instead of going unchecked.
    ASSERT_EQ(Readings().size(), std::size(rows));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ReadingInfo& i = Info(r.reading);
        EXPECT_STREQ(i.name, r.name);
        EXPECT_STREQ(i.unit, r.unit);
        EXPECT_EQ(i.logScale, r.logScale);
        EXPECT_EQ(i.kind, r.kind);
        // Only that some caption exists is checked, not its wording.
        EXPECT_NE(std::string(i.caption), "");
        EXPECT_EQ(ReadingFromName(r.name), r.reading);
    }
    // Lookup takes the whole name: "ebno", a prefix of "ebno_db", maps to no reading, and neither
    // does the empty name.
    EXPECT_EQ(ReadingFromName("ebno"), std::nullopt);
    EXPECT_EQ(ReadingFromName(""), std::nullopt);
}

// The codes are what the database holds: a renumbering would change old files' meaning.
TEST(Readings, StatusNamesAndStoredCodes)
{
    // Codes 0 to 6 each name a status, and the loop goes both ways: code to status to name, then
    // name back to the same status.
    const std::pair<int, const char*> codes[] = {{0, "ok"},           {1, "unlocked"}, {2, "above_range"},
                                                 {3, "not_available"}, {4, "refused"},  {5, "no_answer"},
                                                 {6, "below_range"}};
    for (const auto& [code, name] : codes) {
        SCOPED_TRACE(name);
        const auto status = StatusFromCode(code);
        ASSERT_TRUE(status.has_value());
        EXPECT_STREQ(StatusName(*status), name);
        EXPECT_EQ(StatusFromName(name), status);
    }
    // Codes just past either end of the 0..6 range give no status.
    EXPECT_EQ(StatusFromCode(7), std::nullopt);
    EXPECT_EQ(StatusFromCode(-1), std::nullopt);
    // Name lookup is case sensitive: "OK" is not "ok".
    EXPECT_EQ(StatusFromName("OK"), std::nullopt);
}

} // namespace
} // namespace kestro
