// Typed numbers in, device value texts out. The operator types free text into the
// edit boxes; the units want fixed-width, zero-padded decimal text.
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>

#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

// CleanNumberText keeps at most this many characters, counting from the first minus sign.
constexpr std::size_t kMinusKeep = 33; // characters kept from the first minus sign on
// FixedText clamps decimals into the range 0 to 30, and ToChars sizes its buffer to that limit.
constexpr int kMaxDecimals = 30;
constexpr int kMaxWidth = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(const std::string& text, std::size_t i)
{
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

std::size_t SkipDigits(const std::string& text, std::size_t i)
{
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

// This turns a 0-based index into the 1-based errorPos, capped so that adding 1 cannot overflow an
// int. A position of 0 stays free to mean success.
int PositionOf(std::size_t index) { return static_cast<int>(std::min<std::size_t>(index, INT_MAX - 1)) + 1; }

// Rounds the digits of a fixed-point text up by one unit in its last place,
// keeping any sign and point where they are ("-9.99" -> "-10.00").
std::string BumpLastDigit(std::string s)
{
    // Digits are walked from the right, skipping the point: a 9 becomes 0 and carries, and any
    // other digit is raised by one, which ends the carry. The walk stops at a sign.
    for (std::size_t i = s.size(); i-- > 0;) {
        if (s[i] == '.') continue;
        if (!IsDigit(s[i])) break;
        if (s[i] != '9') {
            ++s[i];
            return s;
        }
        s[i] = '0';
    }
    // If every digit was 9, the carry runs out of digits and a '1' is put in front of them, after
    // any sign: "99" becomes "100".
    const std::size_t first = (!s.empty() && !IsDigit(s[0])) ? 1 : 0;
    s.insert(first, 1, '1');
    return s;
}

// True when the value lies exactly half-way between two texts with the given
// decimals: its binary fraction then has exactly decimals + 1 digits.
bool ExactlyHalfway(double value, int decimals)
{
    // Scaling by a power of two is exact. For 2.25 with one decimal, finer is 9 and coarser is
    // 4.5, so the value is a tie. For 2.3, finer is not whole, so it is not.
    if (!std::isfinite(value)) return false;
    const double magnitude = std::fabs(value);
    const double finer = std::ldexp(magnitude, decimals + 1);
    const double coarser = std::ldexp(magnitude, decimals);
    return finer == std::floor(finer) && coarser != std::floor(coarser);
}

// The buffer has room for 309 integer digits, the 30 decimals allowed by the clamp, a sign and a
// point. A failure still returns an empty string, which FixedText pads out to spaces.
std::string ToChars(double value, int decimals)
{
    std::array<char, 512> buf{}; // a double has at most 309 integer digits
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                 std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return {};
    return std::string(buf.data(), r.ptr);
}

} // namespace

// Pos counts from 1, with 0 meaning not found. Everything before the first minus is dropped, then
// every space is removed: " 12 -3 4" becomes "-34".
std::string CleanNumberText(const std::string& text)
{
    std::string s = text;
    const long minus = Pos("-", text);
    if (minus > 0) s = Mid(text, minus, static_cast<long>(kMinusKeep));
    std::erase(s, ' ');
    return s;
}

std::string SpacesToZeros(const std::string& text)
{
    std::string s = text;
    std::replace(s.begin(), s.end(), ' ', '0');
    return s;
}

// This accepts leading blanks, an optional sign, digits with an optional point (with at least one
// digit somewhere), and an optional exponent with at least one digit. Nothing may follow, not even
// a blank. On success errorPos is 0. Otherwise it is the 1-based position of the offending
// character, and the result is 0.
double ReadReal(const std::string& text, int& errorPos)
{
    errorPos = 0;
    const std::size_t start = SkipBlanks(text, 0);
    std::size_t i = start;
    bool negative = false;
    // The sign is handled here and from_chars reads from the mantissa onward, because from_chars
    // does not accept a leading '+'.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t mantissa = i;

    const std::size_t intEnd = SkipDigits(text, i);
    std::size_t fracBegin = intEnd, fracEnd = intEnd;
    if (intEnd < text.size() && text[intEnd] == '.') {
        fracBegin = intEnd + 1;
        fracEnd = SkipDigits(text, fracBegin);
    }
    if (intEnd == mantissa && fracEnd == fracBegin) { // no digit at all
        errorPos = PositionOf(mantissa);
        return 0.0;
    }
    i = fracEnd;

    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        const std::size_t expDigits = i;
        i = SkipDigits(text, i);
        if (i == expDigits) {
            errorPos = PositionOf(i);
            return 0.0;
        }
        for (std::size_t k = expDigits; k < i; ++k)
            exponent = std::min(exponent * 10 + (text[k] - '0'), 100000000L);
        if (expNegative) exponent = -exponent;
    }
    if (i != text.size()) {
        errorPos = PositionOf(i);
        return 0.0;
    }

    double value = 0.0;
    const char* first = text.data() + mantissa;
    const char* last = text.data() + text.size();
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars reports overflow and underflow alike. magnitude counts the integer digits from
    // the first non-zero one, or minus the count of leading zeros in the fraction. "1e400" gives 1
    // + 400 > 0 and is rejected at its start. "0.001e-400" gives -2 - 400 and reads as 0 with no
    // error.
    if (r.ec == std::errc::result_out_of_range) {
        // Decide between too large and too small from where the first significant
        // digit stands relative to the point.
        long magnitude = 0;
        bool found = false;
        for (std::size_t k = mantissa; k < intEnd && !found; ++k)
            if (text[k] != '0') { magnitude = static_cast<long>(intEnd - k); found = true; }
        for (std::size_t k = fracBegin; k < fracEnd && !found; ++k)
            if (text[k] != '0') { magnitude = -static_cast<long>(k - fracBegin); found = true; }
        if (found && magnitude + exponent > 0) {
            errorPos = PositionOf(start);
            return 0.0;
        }
        value = 0.0;
    } else if (r.ec != std::errc() || r.ptr != last) {
        errorPos = PositionOf(r.ec != std::errc() ? mantissa : static_cast<std::size_t>(r.ptr - text.data()));
        return 0.0;
    }
    return negative ? -value : value;
}

int ReadWhole(const std::string& text, int& errorPos)
{
    errorPos = 0;
    std::size_t i = SkipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t digits = i;
    // The limit depends on the sign, so "-2147483648" is accepted while "2147483648" fails at its
    // last digit.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) {
            errorPos = PositionOf(i);
            return 0;
        }
    }
    // This fails on a text with no digits at all, or with anything after them, trailing blanks
    // included.
    if (i == digits || i != text.size()) {
        errorPos = PositionOf(i);
        return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

double TextToReal(const std::string& text, int& errorPos)
{
    return ReadReal(CleanNumberText(text), errorPos);
}

// Everything from the first point on is dropped before parsing, so "12.7" gives 12, with no
// rounding.
int TextToWhole(const std::string& text, int& errorPos)
{
    std::string s = CleanNumberText(text);
    const long point = Pos(".", s);
    if (point > 0) s = Mid(s, 1, point - 1);
    return ReadWhole(s, errorPos);
}

// Padding only fills the text out to width. A longer text is never cut down to fit.
std::string FixedText(double value, int width, int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    width = std::clamp(width, 0, kMaxWidth);

    // An exact half rounds away from zero (2.25 typed into a one-decimal field
    // means 2.3); everything else is correctly rounded already.
    std::string s;
    if (ExactlyHalfway(value, decimals)) {
        // For 2.25 with one decimal, this gives "2.25", then "2.2", then "2.3". With no decimals,
        // 2.5 gives "2.5", then "2.", then "2", then "3". -2.5 gives "-3".
        s = ToChars(value, decimals + 1); // exact, ends in 5
        s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        s = BumpLastDigit(s);
    } else {
        s = ToChars(value, decimals);
    }
    // A negative value that rounds to zero is zero: "-0.0000" would become a malformed command value.
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

// CleanNumberText strips every space, so the width padding does not survive. The result is always
// one space followed by the number.
std::string RealToField(int width, int decimals, double value)
{
    return " " + CleanNumberText(FixedText(value, width, decimals));
}

// This uses ReadReal, not TextToReal, so the text is not cleaned first. If it does not parse,
// result is left as it was. Only the first four characters have their spaces turned into zeros:
// 2.5 with width 6 and one decimal becomes "0002.5".
void RealToCommandText(const std::string& text, int width, int decimals, std::string& result)
{
    int errorPos = 0;
    const double value = ReadReal(text, errorPos);
    if (errorPos != 0) return;
    std::string s = FixedText(value, width, decimals);
    for (std::size_t i = 0; i < 4 && i < s.size(); ++i)
        if (s[i] == ' ') s[i] = '0';
    result = s;
}

// This never reports an error. It reads leading digits up to the first character that is not one,
// and gives 0 when there are none. During reading the value is held at INT_MAX + 1, so that both
// int limits can still be reached after the sign is applied, and the result is clamped into int.
int TextToInteger(const std::string& text)
{
    std::size_t i = SkipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1LL + INT_MAX);
    if (negative) return static_cast<int>(std::max(-value, static_cast<long long>(INT_MIN)));
    return static_cast<int>(std::min(value, static_cast<long long>(INT_MAX)));
}

std::string AddressToText(int address)
{
    // The last four characters are kept: 5 becomes "0005" and 12345 becomes "2345".
    const std::string s = "000" + std::to_string(address);
    return s.substr(s.size() - 4);
}

void IndexToRateCode(int index, std::string& result)
{
    // Items " Rate 1/2", " Rate 3/4", " Rate 7/8" of the FEC rate lists.
    static constexpr const char* codes[] = {"1", "3", "7"};
    // An index outside 0 to 2 leaves result unchanged. Index 1 gives "3".
    if (index >= 0 && index < static_cast<int>(std::size(codes))) result = codes[index];
}

void IndexToDigit(int index, std::string& result)
{
    static constexpr const char* digits[] = {"1", "2", "3", "4", "5", "6", "7"};
    // Index 0 to 6 gives "1" to "7". Any other index leaves result unchanged.
    if (index >= 0 && index < static_cast<int>(std::size(digits))) result = digits[index];
}

} // namespace kestro
