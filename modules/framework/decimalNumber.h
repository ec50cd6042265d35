// SPDX-License-Identifier: Apache-2.0
// Decimal numbers as the settings texts and the value boxes show them: rounding to a precision
// and a number of decimals, the text form of the settings texts, and reading numbers from them.
// Settings texts always write "." and read "." or ",", so a text is read the same everywhere
// whatever the regional settings of the machine that wrote it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexa {

// v rounded half away from zero, on its shortest decimal form (so 0.05 is a tie), to at most
// `precision` significant digits and at most `decimals` decimals. Nothing when its integer
// part has more digits than `precision`.
std::optional<double> roundedDecimal(double v, int precision, int decimals);

// The settings-text form: fixed notation with `decimals` decimals after that rounding, or,
// when the integer part has more digits than `precision`, exponent notation with `precision`
// significant digits and at least three exponent digits (1.23E+003). No "-0.0"; a value
// that is not finite is written as 0.
void appendDecimal(std::string &out, double v, int precision, int decimals);
std::string formatDecimal(double v, int precision, int decimals);

// A decimal number with "." or "," as separator, an optional sign and exponent, blanks around
// it allowed ("12.5", "12,5", "-0", "1,00E+003"). Nothing for other text and for numbers that
// are not finite ("1e999", "nan", "1.2.3").
std::optional<double> parseDecimal(std::string_view text);

// A decimal integer with an optional sign, blanks around it allowed, within 32 bits.
std::optional<int> parseDecimalInteger(std::string_view text);

} // namespace vexa
