/*
 * Cleans the operator's typing for a unit: a circuit identifier keeps only printable ASCII other
 * than the frame characters, optionally capitalised and fixed to a width, and a whole number is
 * moved into its range with a note naming the bound it was moved to.
 */
#include "screens/common/entry.h"

#include "support/support6.h"

namespace kestro {

std::string CircuitIdEntry(const std::string& typed, std::size_t width, bool capitals)
{
    std::string text;
    for (const char ch : typed) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7E || c == '<' || c == '>') continue;
        text += static_cast<char>(capitals && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    // Pads with blanks or cuts: width 5 turns "ab<c" into "ABC  ".
    text.resize(width, ' ');
    return text;
}

WholeResult WholeEntry(const std::string& typed, int low, int high, const char* what)
{
    WholeResult r;
    int errorPos = 0;
    int value = TextToWhole(typed, errorPos);
    const bool known = high > 0;
    if ((known && low > value) || value < 0) {
        value = known ? low : 0;
        r.note = std::string("Note: have corrected ") + what + " value to lowest permitted value";
    } else if (known && value > high) {
        value = high;
        r.note = std::string("Note: have corrected ") + what + " value to top permitted value";
    }
    r.value = value;
    r.field = std::to_string(value);
    return r;
}

} // namespace kestro
