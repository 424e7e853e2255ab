// Number entry and formatting: typed or received text to numbers, numbers to
// the fields and command values that go on the line, with any limits.
#include <cmath>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "screens/common/entry.h"
#include "screens/common/params.h"
#include "support/support6.h"

using namespace kestro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    double a = 0, b = 0, value = 0;
    // The first 24 bytes are copied raw into three doubles, so any bit pattern reaches the
    // formatters, NaN and infinities included.
    std::uint8_t raw[24] = {};
    for (auto& r : raw) r = in.Byte();
    std::memcpy(&a, raw, 8);
    std::memcpy(&b, raw + 8, 8);
    std::memcpy(&value, raw + 16, 8);
    // Width and decimals range from -4 to 35, so negative values are tried too. low ranges from
    // -128 to 127, and high from 0 to 255000.
    const int width = in.Byte() % 40 - 4;
    const int decimals = in.Byte() % 40 - 4;
    const int low = static_cast<int>(in.Byte()) - 128, high = static_cast<int>(in.Byte()) * 1000;
    const std::string text = in.Rest();

    int err = 0;
    CleanNumberText(text);
    SpacesToZeros(text);
    ReadReal(text, err);
    ReadWhole(text, err);
    TextToReal(text, err);
    TextToWhole(text, err);
    TextToInteger(text);
    AddressToText(TextToInteger(text));
    FixedText(value, width, decimals);
    RealToField(width, decimals, value);
    std::string result = "unchanged";
    RealToCommandText(text, width, decimals, result);
    IndexToRateCode(low, result);
    IndexToDigit(low, result);
    // A negative width becomes 0 before it is converted to size_t.
    CircuitIdEntry(text, static_cast<std::size_t>(width < 0 ? 0 : width));
    WholeEntry(text, low, high, "fuzz");
    ShortDecimal(value);

    // A non-finite a gives lo 0, and a non-finite b gives hi 0. Otherwise a = 5 and b = 2 give lo
    // 2 and hi 5.
    const double lo = std::isfinite(a) ? std::fmin(a, b) : 0, hi = std::isfinite(b) ? std::fmax(a, b) : 0;
    for (const bool whole : {false, true})
        for (const auto oor : {OutOfRange::Refuse, OutOfRange::Correct}) {
            // The screens' rows have widths of 1 to 16 and up to 7 decimals.
            const int rowWidth = 1 + (width + 4) % 16, rowDecimals = (decimals + 4) % 8;
            const Entry e = NumberEntry(text, whole, lo, hi, rowDecimals, rowWidth, rowWidth, 0, oor, "fuzz", "refused");
            // An accepted entry is framed as a command, and the run aborts if it holds a frame
            // character.
            if (e.ok) fuzz::CheckCommand("<0001/XXX=" + e.value);
            NumberEntry(text, whole, lo, hi, rowDecimals, rowWidth, rowWidth, std::fabs(value), oor, "fuzz", "refused");
        }
    return 0;
}
