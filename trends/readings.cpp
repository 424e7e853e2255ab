/*
 * Holds the fixed descriptions of the sampled readings and sample statuses, and converts them to
 * and from their stored names and codes. kReadings is indexed directly by the Reading value, and
 * kStatusNames by the SampleStatus value. A compile-time check enforces the reading order, while
 * the status names rely on matching the enumeration's order. It also converts between epoch
 * seconds and civil dates, to produce ISO timestamps and to turn the local clock into UTC seconds.
 */
#include "trends/readings.h"

#include <array>
#include <cstdio>

#include "support/clock.h"

namespace kestro {

namespace {

constexpr ReadingInfo kReadings[] = {
    {Reading::EbNo, "ebno_db", "dB", "Eb/No", false, ValueKind::Number, "modem"},
    {Reading::Ber, "ber", "", "BER", true, ValueKind::Number, "modem"},
    {Reading::RxLevel, "rx_level_dbm", "dBm", "Rx Signal Level", false, ValueKind::Number, "modem"},
    {Reading::Agc, "agc_percent", "%", "Coarse AGC", false, ValueKind::Number, "modem"},
    {Reading::FreqOffset, "freq_offset_khz", "kHz", "Freq Offset", false, ValueKind::Number, "modem"},
    {Reading::BufferFill, "buffer_fill_percent", "%", "Buffer Fill State", false, ValueKind::Number, "modem"},
    {Reading::RemoteEbNo, "remote_ebno_db", "dB", "Eb/No of Remote Demodulator", false, ValueKind::Number, "modem"},
    {Reading::PowerIncrease, "power_increase_db", "dB", "Tx Power Level Increase", false, ValueKind::Number, "modem"},
    {Reading::Temperature, "temperature_c", "\u00b0C", "Temperature", false, ValueKind::Number, "modem"},
    {Reading::CarrierOn, "carrier_on", "", "Tx Carrier", false, ValueKind::OnOff, "modem"},
    {Reading::Online, "online", "", "On line", false, ValueKind::OnOff, "modem"},
    {Reading::EbNoAlarm, "ebno_alarm_db", "dB", "Eb/No Alarm", false, ValueKind::Number, "modem"},
    // Captioned as the ORNA's status view captions them.
    {Reading::RfPower, "rf_power_db", "dB", "RF output power", false, ValueKind::Number, "transceiver"},
    {Reading::UpTemperature, "up_converter_temperature_c", "\u00b0C", "Up Conv temp", false, ValueKind::Number,
     "transceiver"},
    {Reading::DownTemperature, "down_converter_temperature_c", "\u00b0C", "Down Conv temp", false, ValueKind::Number,
     "transceiver"},
    {Reading::LnaCurrent, "lna_current_ma", "mA", "LNA current", false, ValueKind::Number, "transceiver"},
};

// The table is indexed by the enumeration.
constexpr bool InOrder()
{
    for (std::size_t i = 0; i < std::size(kReadings); ++i)
        if (static_cast<std::size_t>(kReadings[i].reading) != i) return false;
    return true;
}
static_assert(InOrder() && std::size(kReadings) == kReadingCount,
              "kReadings must list the readings in the enumeration's order");

// The position of each name is its SampleStatus code: StatusFromName casts the index back to the
// enumeration, so this order must match it.
constexpr std::array<const char*, kSampleStatusCount> kStatusNames = {
    "ok", "unlocked", "above_range", "not_available", "refused", "no_answer", "below_range",
};

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d)
{
    // Counting years from March puts the leap day at the end of the year, so doy needs no
    // leap-year test. Each 400-year era is exactly 146097 days.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant shifts the count so that 1970-01-01 is day 0. Tracing (1970, 1, 1): y becomes
    // 1969, era is 4, yoe is 369, doy is 306, doe is 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    // The era is floored by hand because integer division truncates toward zero, which would put
    // negative day counts in the wrong era.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

} // namespace

std::span<const ReadingInfo> Readings() { return kReadings; }

// The reading is used as a raw index without a bounds check, so it must be one of the listed
// readings.
const ReadingInfo& Info(Reading r) { return kReadings[static_cast<std::size_t>(r)]; }

const char* ReadingName(Reading r) { return Info(r).name; }

std::optional<Reading> ReadingFromName(std::string_view name)
{
    // This is a linear search over the small table; an unknown name gives no reading.
    for (const ReadingInfo& i : kReadings)
        if (name == i.name) return i.reading;
    return std::nullopt;
}

const char* StatusName(SampleStatus s) { return kStatusNames[static_cast<std::size_t>(s)]; }

std::optional<SampleStatus> StatusFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kStatusNames.size(); ++i)
        if (name == kStatusNames[i]) return static_cast<SampleStatus>(i);
    return std::nullopt;
}

std::optional<SampleStatus> StatusFromCode(int code)
{
    // Codes outside the enumeration are rejected rather than cast into an invalid SampleStatus.
    if (code < 0 || code >= kSampleStatusCount) return std::nullopt;
    return static_cast<SampleStatus>(code);
}

std::string IsoUtc(UtcSeconds t)
{
    // C++ division truncates toward zero, so a negative remainder is folded back. Example: t = -1
    // gives days -1 and rest 86399, that is 1969-12-31T23:59:59Z.
    std::int64_t days = t / 86400, rest = t % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, m, d, static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return buf;
}

UtcSeconds UtcNow()
{
    const DateTime n = Clock().Now();
    // The local clock fields are first counted as if they were UTC.
    const UtcSeconds local = DaysFromCivil(n.year, n.month, n.day) * 86400 + n.hour * 3600 + n.minute * 60 + n.second;
    // Subtracting the offset gives UTC: local 12:00 with an offset of +60 minutes becomes 11:00.
    return local - static_cast<UtcSeconds>(Clock().UtcOffsetMinutes()) * 60;
}

} // namespace kestro
