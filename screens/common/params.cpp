/*
 * ShortDecimal prints limits for prompts. NumberEntry checks a typed number against a range and a
 * step, refusing or correcting it before producing the box text and the command value.
 * NegativeLevelEntry reuses NumberEntry for levels shown with a leading minus.
 */
#include "screens/common/params.h"

#include <cmath>

namespace kestro {

std::string ShortDecimal(double value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", value);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

Entry NumberEntry(const std::string& typed, bool whole, double min, double max, int decimals, int fieldWidth,
                  int commandWidth, double step, OutOfRange outOfRange, const std::string& what,
                  const char* error)
{
    Entry e;
    int errorPos = 0;
    double v = whole ? TextToWhole(typed, errorPos) : TextToReal(typed, errorPos);
    const auto refuse = [&e, error] {
        e.ok = false;
        e.note = error ? error : "";
        return e;
    };
    // Text that is not a number is never sent as a zero.
    if (errorPos != 0) {
        if (outOfRange == OutOfRange::Refuse) return refuse();
        // Under Correct, unreadable text becomes the low end of the range, and the range check
        // below adds no note for it.
        v = min;
    }
    // A value counts as off-step only when it lies more than a millionth of the step from the
    // nearest multiple, so 0.3 with step 0.1 is not flagged for rounding error.
    const bool stepped = step > 0 && std::fabs(std::remainder(v, step)) > step * 1e-6;
    if (v < min || v > max || stepped) {
        if (outOfRange == OutOfRange::Refuse) return refuse();
        if (v < min) {
            v = min;
            e.note = "Note: have corrected " + what + " value to lowest permitted value";
        } else if (v > max) {
            v = max;
            e.note = "Note: have corrected " + what + " value to top permitted value";
        } else {
            // Off-step values go down to the multiple below: with step 0.5, 2.3 gives floor(4.6)
            // times 0.5, that is 2.0.
            v = std::floor(v / step + 1e-9) * step;
            e.note = "Note: have rounded " + what + " value to nearest permitted value";
        }
    }
    const int d = whole ? 0 : decimals;
    e.field = RealToField(fieldWidth, d, v);
    RealToCommandText(e.field, commandWidth, d, e.value);
    return e;
}

Entry NegativeLevelEntry(const std::string& typed, double min, double max, const char* error)
{
    Entry e = NumberEntry(typed, false, min, max, 1, 4, 4, 0, OutOfRange::Refuse, "", error);
    if (!e.ok) return e;
    int errorPos = 0;
    const double magnitude = std::fabs(TextToReal(typed, errorPos));
    e.field = "-" + RealToField(4, 1, magnitude);
    e.value.clear();
    // The command text is built from the magnitude alone, without the "-" the box shows.
    RealToCommandText(RealToField(4, 1, magnitude), 4, 1, e.value);
    return e;
}

} // namespace kestro
