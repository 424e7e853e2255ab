// Typed numbers in, device value texts out.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/support6.h"

namespace kestro {
namespace {

TEST(CleanNumberText, KeepsFromFirstMinusAndDropsBlanks)
{
    struct Case { std::string in, out; } cases[] = {
        {"  -12.5 ", "-12.5"},
        {"abc-5", "-5"},
        {"1 234", "1234"},
        {"12-5", "-5"},
        {"7-8-9", "-8-9"},
        {"", ""},
        {"   ", ""},
        {"70.125", "70.125"},
        // Only 33 characters from the minus are kept, blanks counted before they go.
        {"-" + std::string(40, '1'), "-" + std::string(32, '1')},
        {"-" + std::string(32, ' ') + "5", "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanNumberText(c.in), c.out) << '"' << c.in << '"';
}

TEST(SpacesToZeros, ReplacesEveryBlankKeepingLength)
{
    EXPECT_EQ(SpacesToZeros(" 12 "), "0120");
    EXPECT_EQ(SpacesToZeros("  7"), "007");
    EXPECT_EQ(SpacesToZeros(""), "");
}

struct RealCase {
    std::string text;
    double value;
    int errorPos;
};

TEST(TextToReal, ReadsCleanedTextAndReportsWhereItStopped)
{
    const RealCase cases[] = {
        {"70.125", 70.125, 0},
        {"  -12.5 ", -12.5, 0},
        {"12-5", -5.0, 0},
        {"+3", 3.0, 0},
        {".5", 0.5, 0},
        {"7.", 7.0, 0},
        {"1e3", 1000.0, 0},
        {"2.5E+1", 25.0, 0},
        // Cleaning keeps only what follows the first minus, an exponent's included.
        {"2.5E-1", -1.0, 0},
        {"1 234.5", 1234.5, 0},
        {"", 0.0, 1},
        {"    ", 0.0, 1},
        {"abc", 0.0, 1},
        {"-", 0.0, 2},
        {".", 0.0, 1},
        {"1.5x", 0.0, 4},
        {"1.2.3", 0.0, 4},
        {"1e", 0.0, 3},
        {"1e+", 0.0, 4},
        {"1,5", 0.0, 2}, // the point is always '.', whatever the locale
        {"0x10", 0.0, 2},
        {"inf", 0.0, 1},
        {"nan", 0.0, 1},
        // Far beyond a double: failure at the start of the number, not infinity.
        {"1e400", 0.0, 1},
        {"-1e99999999999999999999", 0.0, 1},
        {std::string(400, '9'), 0.0, 1},
        {"0.000e99999", 0.0, 0},
    };
    for (const auto& c : cases) {
        int pos = -1;
        EXPECT_DOUBLE_EQ(TextToReal(c.text, pos), c.value) << '"' << c.text << '"';
        EXPECT_EQ(pos, c.errorPos) << '"' << c.text << '"';
    }
}

TEST(TextToReal, FortyDigitsIsAnOrdinaryLargeNumber)
{
    int pos = -1;
    const double v = TextToReal("1234567890123456789012345678901234567890", pos);
    EXPECT_EQ(pos, 0);
    EXPECT_DOUBLE_EQ(v, 1.2345678901234567890e39);
}

TEST(ReadReal, AllowsLeadingBlanksOnlyAndCountsThem)
{
    int pos = -1;
    EXPECT_DOUBLE_EQ(ReadReal(" 70.1250", pos), 70.125);
    EXPECT_EQ(pos, 0);
    EXPECT_DOUBLE_EQ(ReadReal("1 2", pos), 0.0);
    EXPECT_EQ(pos, 2);
    EXPECT_DOUBLE_EQ(ReadReal("  5 ", pos), 0.0);
    EXPECT_EQ(pos, 4);
    EXPECT_DOUBLE_EQ(ReadReal("abc-5", pos), 0.0); // no cleaning here
    EXPECT_EQ(pos, 1);
    EXPECT_DOUBLE_EQ(ReadReal("2.5e-1", pos), 0.25);
    EXPECT_EQ(pos, 0);
    EXPECT_DOUBLE_EQ(ReadReal("-1e-400", pos), 0.0); // too small to hold reads as zero
    EXPECT_EQ(pos, 0);
}

TEST(TextToWhole, DropsTheFractionAndRejectsWhatIsNotWhole)
{
    const struct { std::string text; int value, errorPos; } cases[] = {
        {"12.9", 12, 0},
        {"-3.5", -3, 0},
        {"7.", 7, 0},
        {" 1 2 ", 12, 0},
        {"12-5", -5, 0},
        {"+8", 8, 0},
        {".5", 0, 1},
        {"-.5", 0, 2},
        {"", 0, 1},
        {"   ", 0, 1},
        {"1e3", 0, 2},
        {"12a", 0, 3},
        {"2147483647", INT_MAX, 0},
        {"-2147483648", INT_MIN, 0},
        // Overflow fails at the digit that takes the value out of range.
        {"2147483648", 0, 10},
        {"-2147483649", 0, 11},
        {"1234567890123456789012345678901234567890", 0, 11},
        {"9999999999999999999999999999999999999999", 0, 10},
    };
    for (const auto& c : cases) {
        int pos = -1;
        EXPECT_EQ(TextToWhole(c.text, pos), c.value) << '"' << c.text << '"';
        EXPECT_EQ(pos, c.errorPos) << '"' << c.text << '"';
    }
}

TEST(RealToField, BlankThenFixedPointWithoutPadding)
{
    const struct { int width, decimals; double value; std::string out; } cases[] = {
        {8, 4, 70.125, " 70.1250"},
        {8, 4, -0.125, " -0.1250"},
        {4, 1, 12.5, " 12.5"},
        {3, 1, 1234.5, " 1234.5"}, // wider than asked when the number needs it
        {6, 0, 42.0, " 42"},
        // An exact half rounds away from zero, with the carry.
        {4, 1, 2.25, " 2.3"},
        {8, 2, 70.125, " 70.13"},
        {5, 0, -2.5, " -3"},
        {1, 1, 99.95, " 100.0"}, // 99.95 is just above the half in binary
        {1, 0, 99.5, " 100"},
        {1, 0, -9.5, " -10"},
        // Not exactly half-way: correctly rounded.
        {1, 1, 0.15, " 0.1"},
        {1, 1, 0.35, " 0.3"},
        {1, 2, 1.005, " 1.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RealToField(c.width, c.decimals, c.value), c.out)
            << c.width << ":" << c.decimals << " " << c.value;
}

TEST(RealToField, AbsurdWidthAndDecimalsAreLimited)
{
    EXPECT_EQ(FixedText(1.5, 100000, 0).size(), 255u);
    EXPECT_EQ(FixedText(1.5, 0, -3), "2");
    EXPECT_EQ(FixedText(1.0, 0, 1000), "1." + std::string(30, '0'));
    EXPECT_EQ(FixedText(1e300, 0, 0).size(), 301u);
}

TEST(RealToCommandText, ZeroPadsTheFirstFourPositionsOnly)
{
    const struct { std::string text; int width, decimals; std::string out; } cases[] = {
        {" 70.1250", 8, 4, "070.1250"},
        {"2.5", 5, 1, "002.5"},
        {"9", 2, 0, "09"},
        {"128", 3, 0, "128"},
        {"2.25", 5, 2, "02.25"},
        {"12345", 4, 0, "12345"},
        {"7", 9, 3, "00007.000"},
        {"7", 10, 3, "0000 7.000"},  // blanks after position 4 stay
        {" -0.1250", 8, 4, "0-0.1250"}, // a sign is never replaced
    };
    for (const auto& c : cases) {
        std::string result = "previous";
        RealToCommandText(c.text, c.width, c.decimals, result);
        EXPECT_EQ(result, c.out) << '"' << c.text << "\" " << c.width << ":" << c.decimals;
    }
}

TEST(RealToCommandText, KeepsCallersTextWhenNotANumber)
{
    // The text is read as it is, without cleaning: "abc-5" is not a number here.
    for (const std::string text : {"", "   ", "abc", "abc-5", "12 5", "1e400"}) {
        std::string result = "070.1250";
        RealToCommandText(text, 8, 4, result);
        EXPECT_EQ(result, "070.1250") << '"' << text << '"';
    }
}

TEST(TextToInteger, LeadingDigitsWithoutFailure)
{
    const struct { std::string text; int value; } cases[] = {
        {"42", 42}, {"  42", 42}, {"12abc", 12}, {"-7x", -7}, {"+5", 5}, {"abc", 0}, {"", 0},
        {" 12.9", 12}, {"- 5", 0},
        {"1234567890123456789012345678901234567890", INT_MAX},
        {"-99999999999", INT_MIN},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(AddressToText, FourDigitsFromTheRight)
{
    const struct { int address; std::string out; } cases[] = {
        {0, "0000"}, {7, "0007"}, {123, "0123"}, {4321, "4321"}, {9999, "9999"}, {12345, "2345"},
    };
    for (const auto& c : cases) EXPECT_EQ(AddressToText(c.address), c.out) << c.address;
}

TEST(IndexToCodes, KnownIndexesMapOthersLeaveResult)
{
    const struct { int index; std::string rate, digit; } cases[] = {
        {-1, "keep", "keep"}, {0, "1", "1"}, {1, "3", "2"}, {2, "7", "3"},
        {3, "keep", "4"}, {6, "keep", "7"}, {7, "keep", "keep"},
    };
    for (const auto& c : cases) {
        std::string rate = "keep", digit = "keep";
        IndexToRateCode(c.index, rate);
        IndexToDigit(c.index, digit);
        EXPECT_EQ(rate, c.rate) << c.index;
        EXPECT_EQ(digit, c.digit) << c.index;
    }
}

// The round trip a detail screen makes when the operator leaves an edit box.
TEST(EntryRoundTrip, TypedFrequencyBecomesCommandValue)
{
    int pos = -1;
    const double typed = TextToReal("  70.125 ", pos);
    ASSERT_EQ(pos, 0);
    const std::string shown = RealToField(8, 4, typed);
    std::string command;
    RealToCommandText(shown, 8, 4, command);
    EXPECT_EQ(shown, " 70.1250");
    EXPECT_EQ("TFQ=" + command, "TFQ=070.1250");
    // Reading the shown text back gives the same value, so nothing is re-sent.
    EXPECT_DOUBLE_EQ(TextToReal(shown, pos), typed);
}

} // namespace
} // namespace kestro

namespace kestro {
namespace {

TEST(RealToFieldZero, NegativeValuesThatRoundToZeroLoseTheirSign)
{
    EXPECT_EQ(RealToField(8, 4, -0.0), " 0.0000");
    EXPECT_EQ(RealToField(8, 4, -0.00001), " 0.0000");
    std::string cmd = "unchanged";
    RealToCommandText(" 0.0000", 8, 4, cmd);
    EXPECT_EQ(cmd, "000.0000");
    EXPECT_EQ(RealToField(8, 4, -0.125), " -0.1250");
}

} // namespace
} // namespace kestro
