// SPDX-License-Identifier: Apache-2.0
// Blank trimming as names and texts from the device need it: blanks, line breaks and other
// control characters are removed at both ends.
#pragma once

#include <string_view>

namespace vexa {

inline std::string_view trimBlanks(std::string_view text)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace vexa
