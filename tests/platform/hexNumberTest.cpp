// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "hexNumber.h"

using vexa::platform::parseHex;

namespace {

TEST(HexNumber, LengthDigitsAndOverflowRules)
{
    struct Case {
        const char *text;
        size_t maxDigits;
        int value;
    };
    // Each case expects the value, or -1 on refusal: empty text, a non-hex character, a space or
    // sign, more digits than maxDigits, or more than 0x7FFFFFFF. "123456789" still fails with
    // twelve digits allowed, since 0x123456789 overflows.
    const Case cases[] = {
        {"FF", 8, 255},          {"0a", 8, 10},         {"7FFFFFFF", 8, 0x7FFFFFFF},
        {"", 8, -1},             {"1G", 8, -1},         {" 1", 8, -1},
        {"-1", 8, -1},           {"123456789", 8, -1},  {"80000000", 8, -1},
        {"FFFFFFFF", 8, -1},     {"123456", 6, 0x123456}, {"1234567", 6, -1},
        {"123456789", 12, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseHex(c.text, c.maxDigits), c.value) << c.text;
}

} // namespace
