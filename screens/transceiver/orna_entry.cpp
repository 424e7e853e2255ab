/*
 * Turns the operator's typed text for frequency, attenuation and reference adjust into the text
 * for the edit box, plus a note whenever the value had to be changed. ScaledDigits first turns the
 * text into a whole count of tenths or hundredths. Each entry function then either clamps that
 * count to the unit's range or moves it down onto a permitted step. Only one of these corrections
 * is applied per entry. RealToField then formats the count back into the edit-box text.
 */
#include "screens/transceiver/orna_entry.h"

#include "screens/common/entry.h"

#include <algorithm>

#include "support/support6.h"
#include "support/text.h"

namespace kestro::orna {

namespace {

// The typed value in units of 10^-digits, read from the text itself: the digits
// before the point followed by exactly `digits` digits after it (the rest is
// dropped, not rounded). 5930.7 with one digit gives 59307.
int ScaledDigits(const std::string& typed, int digits)
{
    // Padding the text with `digits` zeros makes sure the fraction always has enough characters,
    // even when the operator typed fewer decimals or none: "5930" becomes "5930.0" and "5930.75"
    // becomes "5930.750".
    const std::string zeros(static_cast<std::size_t>(digits), '0');
    const std::string text = typed + (Contains(typed, ".") ? zeros : "." + zeros);
    // Positions are 1-based, as the whole part taken from position 1 up to point-1 shows.
    const long point = Pos(".", text);
    const std::string whole = Mid(text, 1, point - 1);
    const std::string fraction = Mid(text, point + 1, digits);
    int errorPos = 0;
    return TextToWhole(whole + fraction, errorPos);
}

} // namespace

EntryResult FrequencyEntry(const std::string& typed, int low, int high)
{
    EntryResult r;
    long tenths = ScaledDigits(typed, 1);
    // A high limit of 0 means the unit has reported no range, so both range checks below are
    // skipped.
    const bool known = high > 0;
    // The low limit is tested before the high one. With low 5850, a typed 5000 is 50000 tenths and
    // becomes 58500.
    if (known && static_cast<long>(low) * 10 > tenths) {
        tenths = static_cast<long>(low) * 10;
        r.note = "Note: have corrected freq value to lowest permitted value";
    } else if (known && tenths > static_cast<long>(high) * 10) {
        tenths = static_cast<long>(high) * 10;
        r.note = "Note: have corrected freq value to top permitted value";
    } else if (tenths < 0) {
        tenths = 0;
        r.note = "Note: have corrected freq value to lowest permitted value";
    } else {
        // a is the distance above the 2.5 MHz grid and b the distance above the 1 MHz grid.
        // Removing the smaller one lands on the nearer lower grid point. For 5931.7, the count
        // 59317 gives a=17 and b=7, so the result is 59310 (5931.0). For 5932.6, the count 59326
        // gives a=1 and b=6, so the result is 59325 (5932.5).
        const long a = tenths % 25, b = tenths % 10;
        if (a != 0 && b != 0) {
            // Down to the nearest lower 1 MHz or 2.5 MHz step.
            tenths -= std::min(a, b);
            r.note = "Note: have rounded freq value to nearest permitted value";
        }
    }
    // The count is turned back into MHz with one decimal. Clamped values skip the step rule, but
    // low*10 and high*10 are already on the 1 MHz grid.
    r.field = RealToField(6, 1, static_cast<double>(tenths) / 10.0);
    return r;
}

EntryResult AttenuationEntry(const std::string& typed, int max)
{
    EntryResult r;
    // Unlike frequency, the negative check comes first, and the upper limit applies only when max
    // is above 0.
    long hundredths = ScaledDigits(typed, 2);
    if (hundredths < 0) {
        hundredths = 0;
        r.note = "Note: have corrected atten value to lowest permitted value";
    } else if (max > 0 && hundredths > static_cast<long>(max) * 100) {
        hundredths = static_cast<long>(max) * 100;
        r.note = "Note: have corrected atten value to top permitted value";
    } else if (const long c = hundredths % 25; c != 0) {
        hundredths -= c;
        // The unit's own wording, also for attenuation.
        r.note = "Note: have rounded freq value to nearest permitted value";
    }
    r.field = RealToField(5, 2, static_cast<double>(hundredths) / 100.0);
    return r;
}

EntryResult RefEntry(const std::string& typed)
{
    // The leading space matches the way OnCUS fills REF.
    const WholeResult w = WholeEntry(typed, 0, 255, "Ref");
    return {" " + w.field, w.note};
}

std::string LogRecordLine(const std::string& address, const std::string& record)
{
    // A record whose first character is '0' counts as unused and gives an empty line.
    if (record.empty() || At(record, 1) == '0') return {};
    // Fields are joined by two spaces: the address, then the date from record positions 22–27,
    // then the time from 15–20, then the text from 1–13.
    return address + "  " + DateTextMDY(Range(record, 22, 27)) + "  " + TimeText(Range(record, 15, 20)) + "  "
        + Range(record, 1, 13);
}

} // namespace kestro::orna
