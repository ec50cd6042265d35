// SPDX-License-Identifier: Apache-2.0
// Reading hexadecimal numbers from texts that come from outside (bus, files, scripts): the one
// reader, so that every caller applies the same length and overflow rules; and the digits the
// writers use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexa::platform {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Two upper-case digits of the low byte of value.
inline void appendHexByte(std::string &out, unsigned value)
{
    out += kHexDigits[(value >> 4) & 0xF];
    out += kHexDigits[value & 0xF];
}

// 0..15 for a hexadecimal digit of either case, else -1.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A number of 1 to maxDigits hexadecimal digits (no blanks, no sign), else -1; values above
// INT32_MAX are -1 too.
constexpr int parseHex(std::string_view digits, std::size_t maxDigits = 8)
{
    if (digits.empty() || digits.size() > maxDigits || digits.size() > 8)
        return -1;
    int64_t value = 0;
    for (char c : digits) {
        const int d = hexDigitValue(c);
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value > INT32_MAX ? -1 : int(value);
}

} // namespace vexa::platform
