// SPDX-License-Identifier: Apache-2.0
// One bus message is one XML element on one line. These helpers look at a line without
// trusting it: they never read outside it and report what they could not make sense of.
#pragma once

#include <string>
#include <string_view>

namespace vexa::rs485 {

// The longest message the protocol allows: a `set` whose data holds the most characters a
// record carries, every attribute value in its two-digit form (IDs, request IDs, priorities,
// command codes and addresses all stay below 256). 1091 characters without CR LF.
inline constexpr size_t kMaxDataCharacters = 1000;
inline constexpr std::string_view kLongestSetHead =
    R"(<set device = "DD" priority = "PP" command = "CC" adrh = "HH" adrl = "LL" id = "II" >)";
inline constexpr std::string_view kSetTail = "</set>";
inline constexpr size_t kMaxLineLength = kLongestSetHead.size() + kMaxDataCharacters + kSetTail.size();
static_assert(kMaxLineLength == 1091);

struct MessageLine {
    bool complete = false;   // exactly one element with start and end tag, nothing after it
    std::string name;        // element name of the first tag, empty when there is none
    int device = -1;         // `device` attribute among the first six, -1 when absent or not hex
    int id = -1;             // `id` attribute among the first six, -1 when absent or not hex
};

MessageLine inspectMessage(std::string_view line);

// A line that does not hold one element may still end in one: the bytes before it were the
// rest of a reply cut short. Returns that last element, or an empty view.
std::string_view lastElement(std::string_view line);

// A printable excerpt of untrusted bytes for the debug log.
std::string printableExcerpt(std::string_view bytes, size_t maxChars = 80);

} // namespace vexa::rs485
