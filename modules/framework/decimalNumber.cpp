// SPDX-License-Identifier: Apache-2.0
#include "decimalNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vexa {

namespace {

// Longer numbers are not numbers a settings text holds.
constexpr size_t kLongestNumber = 64;
// More significant digits than a double carries are never asked for.
constexpr int kMostDigits = 17;

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<double> roundedDecimal(double v, int precision, int decimals)
{
    // Zero, NaN and infinities all give 0, so -0 comes out as +0.
    if (!std::isfinite(v) || v == 0)
        return 0.0;
    precision = std::clamp(precision, 1, kMostDigits);
    char buffer[64];
    // The shortest scientific form, such as 0.05 giving "5e-02" and 1234.5 giving "1.2345e+03",
    // leaves one byte for the terminator written next.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(v), std::chars_format::scientific);
    *result.ptr = '\0';
    std::string mantissa;
    const char *p = buffer;
    // This collects the mantissa digits and drops the point: "1.2345" gives "12345".
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mantissa.push_back(*p);
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // 1.2345e+03 has 4 integer digits, and 5e-02 has -1.
    const int integerDigits = exponent + 1;
    if (integerDigits > precision)
        return std::nullopt;
    // Example: 1234.5 with precision 6 and decimals 2 gives keep = min(6, 4 + 2) = 6, mantissa
    // padded to 123450, text "123450e-2".
    const int keep = std::min(precision, integerDigits + decimals);
    // Example: 0.004 with 1 decimal gives keep = -2 + 1 = -1, so the value rounds to 0.
    if (keep < 0)
        return 0.0;
    long long kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + (i < int(mantissa.size()) ? mantissa[size_t(i)] - '0' : 0);
    // Only the first dropped digit decides. Example: 0.05 with 1 decimal gives keep 0 and digit
    // '5', so kept = 1, text "1e-1" = 0.1.
    if (keep < int(mantissa.size()) && mantissa[size_t(keep)] >= '5')
        ++kept;
    const std::string text = std::to_string(kept) + "e" + std::to_string(integerDigits - keep);
    const double rounded = std::strtod(text.c_str(), nullptr);
    return v < 0 ? -rounded : rounded;
}

void appendDecimal(std::string &out, double v, int precision, int decimals)
{
    // decimals is clamped before rounding, so the rounding and the printed width agree.
    decimals = std::clamp(decimals, 0, kMostDigits);
    char buffer[64];
    const std::optional<double> rounded = roundedDecimal(v, precision, decimals);
    if (rounded) {
        // -0.0 compares equal to 0 and is replaced by +0.
        const double shown = *rounded == 0 ? 0.0 : *rounded;   // never "-0.0"
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed, decimals);
        out.append(buffer, result.ptr);
        return;
    }
    // 1.23e+03 becomes 1.23E+003.
    const int digits = std::clamp(precision, 1, kMostDigits);
    // Example: 1234.5 with precision 3 gives "1.23e+03", which the lines below turn into
    // "1.23E+003".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, digits - 1);
    const std::string_view text(buffer, size_t(result.ptr - buffer));
    const size_t e = text.find('e');
    out.append(text.substr(0, e));
    out += 'E';
    // text[e + 1] is the exponent's sign, which to_chars always writes.
    out += text[e + 1];
    const std::string_view exponentDigits = text.substr(e + 2);
    out.append(exponentDigits.size() < 3 ? 3 - exponentDigits.size() : 0, '0');
    out.append(exponentDigits);
}

std::string formatDecimal(double v, int precision, int decimals)
{
    std::string out;
    appendDecimal(out, v, precision, decimals);
    return out;
}

std::optional<double> parseDecimal(std::string_view text)
{
    text = trimmed(text);
    // from_chars does not take a leading '+', so one is dropped here. "+-5" is refused because
    // "-5" would otherwise parse.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            return std::nullopt;
    }
    // This length check also keeps the copy loop inside buffer.
    if (text.empty() || text.size() > kLongestNumber)
        return std::nullopt;
    char buffer[kLongestNumber];
    int separators = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool separator = c == '.' || c == ',';
        separators += separator ? 1 : 0;
        // Only digits, one separator, a sign and an exponent: no "inf", "nan" or hex forms.
        if (!separator && !(c >= '0' && c <= '9') && c != '-' && c != '+' && c != 'e' && c != 'E')
            return std::nullopt;
        // A comma becomes '.', the only separator from_chars reads, whatever the locale.
        buffer[i] = separator ? '.' : c;
    }
    if (separators > 1)
        return std::nullopt;
    double value = 0;
    const char *end = buffer + text.size();
    // General format accepts both fixed and exponent forms. Out-of-range text such as "1e999"
    // gives an error code, and a sign in the middle such as "1-2" stops before end.
    const auto result = std::from_chars(buffer, end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parseDecimalInteger(std::string_view text)
{
    text = trimmed(text);
    // A lone "+" and "+-5" are left as they are and then fail in from_chars.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    // Values beyond the int range make from_chars report an error and give nothing.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace vexa
