// SPDX-License-Identifier: Apache-2.0
// Decimal numbers of the settings texts: the written form with its precision, decimals and
// exponent rule, always with "."; reading with "." or "," and refusing everything else.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "decimalNumber.h"

using namespace vexa;

TEST(DecimalNumber, WrittenWithPrecisionDecimalsAndTheExponentRule)
{
    struct Case {
        double value;
        int precision;
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {-80, 3, 1, "-80.0"},     {12, 3, 1, "12.0"},        {-6.25, 3, 1, "-6.3"},   {0.05, 3, 1, "0.1"},
        {-0.04, 3, 1, "0.0"},     {-0.0, 3, 1, "0.0"},       {0, 4, 2, "0.00"},       {0.02, 4, 2, "0.02"},
        {123.45, 4, 2, "123.50"}, {1234.5, 5, 1, "1234.5"},  {20000, 5, 1, "20000.0"}, {1e-9, 3, 1, "0.0"},
        {1000, 3, 1, "1.00E+003"}, {-123456, 5, 1, "-1.2346E+005"}, {1e120, 3, 1, "1.00E+120"},
        {NAN, 3, 1, "0.0"},       {INFINITY, 3, 1, "0.0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatDecimal(c.value, c.precision, c.decimals), c.text) << c.value;
}

// The regional settings of the machine never reach the text.
TEST(DecimalNumber, ADecimalCommaLocaleWritesAFullStopAnyway)
{
    // The locale name is copied before switching, because the pointer setlocale returns may be
    // overwritten by the next call. If the switch fails, the locale is unchanged and the test is
    // skipped.
    const char *before = std::setlocale(LC_ALL, nullptr);
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    EXPECT_EQ(formatDecimal(-6.5, 3, 1), "-6.5");
    EXPECT_EQ(parseDecimal("-6.5"), -6.5);
    // The saved locale is restored; EXPECT failures do not return early, so this always runs.
    std::setlocale(LC_ALL, saved.c_str());
}

// At most one "." or "," is allowed, never both, with an optional single sign, surrounding blanks
// and an exponent with digits. Overflow, nan, inf, hex, inner blanks and unit suffixes are
// refused. The 65-digit string would fit in a double, so it is refused for its length.
TEST(DecimalNumber, ReadWithFullStopOrCommaAndNothingElse)
{
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12.5", 12.5},     {"12,5", 12.5},       {" -0 ", -0.0},     {"+3", 3},          {"-80.0", -80},
        {".5", 0.5},        {"1.00E+003", 1000},  {"1,00E+003", 1000}, {"2e-2", 0.02},
        {"1e999", {}},      {"-1e999", {}},       {"nan", {}},        {"inf", {}},        {"1.2.3", {}},
        {"12,5,0", {}},     {"1.5,0", {}},        {"", {}},           {"  ", {}},         {"abc", {}},
        {"0x10", {}},       {"1 2", {}},          {"--1", {}},        {"+-1", {}},        {"1e", {}},
        {"12dB", {}},       {std::string(65, '1'), {}},
    };
    for (const Case &c : cases) {
        const std::optional<double> read = parseDecimal(c.text);
        EXPECT_EQ(read.has_value(), c.value.has_value()) << c.text;
        if (read && c.value) {
            EXPECT_EQ(*read, *c.value) << c.text;
        }
    }
    // "-0" keeps its sign bit rather than reading as plain zero.
    EXPECT_TRUE(std::signbit(*parseDecimal("-0")));
}

// Only decimal digits with an optional sign are accepted, within the signed 32-bit range:
// 2147483647 is read but one more is refused. Any decimal point or comma, hex prefix such as "0x"
// or "$", trailing letter, or lone sign is refused.
TEST(DecimalNumber, IntegersAreDecimalAndWithin32Bits)
{
    struct Case {
        const char *text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"12", 12},           {" -5 ", -5},        {"+7", 7},         {"0", 0},             {"2147483647", 2147483647},
        {"2147483648", {}},   {"-2147483649", {}}, {"1.0", {}},       {"1,0", {}},          {"", {}},
        {"+", {}},            {"+-1", {}},         {"0x1F", {}},      {"$1F", {}},          {"12a", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseDecimalInteger(c.text), c.value) << c.text;
}
