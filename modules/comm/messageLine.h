// One bus message is one XML element on one line. These helpers look at a line without
// trusting it: they never read outside it and report what they could not make sense of.
#pragma once

#include <string>
#include <string_view>

namespace vexa::rs485 {

// Longest line accepted from or sent to the bus; the host reads no more than 1024 characters.
inline constexpr size_t kMaxLineLength = 1024;

struct MessageLine {
    bool complete = false;   // exactly one element with start and end tag, nothing after it
    std::string name;        // element name of the first tag, empty when there is none
    int device = -1;         // `device` attribute among the first six, -1 when absent or not hex
};

MessageLine inspectMessage(std::string_view line);


// A printable excerpt of untrusted bytes for the debug log.
std::string printableExcerpt(std::string_view bytes, size_t maxChars = 80);

} // namespace vexa::rs485
