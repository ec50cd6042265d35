// SPDX-License-Identifier: Apache-2.0
#include "messageLine.h"

#include "hexNumber.h"
#include "xmlScanner.h"

namespace vexa::rs485 {

// The first part must be a start or empty tag, else nothing is filled in; device and id are looked
// up among its first six attributes. An empty tag returns at once, so such a line never counts as
// complete.
MessageLine inspectMessage(std::string_view line)
{
    MessageLine info;
    platform::XmlScanner scanner;
    scanner.load(line);
    int depth = 0;
    bool closed = false;
    bool first = true;
    while (scanner.scan()) {
        const platform::XmlPart part = scanner.part();
        if (first) {
            first = false;
            if (part != platform::XmlPart::StartTag && part != platform::XmlPart::EmptyTag)
                return info;
            info.name = scanner.name();
            if (const std::string *device = scanner.attribute("device", 6))
                info.device = platform::parseHex(*device);
            if (const std::string *id = scanner.attribute("id", 6))
                info.id = platform::parseHex(*id);
            if (part == platform::XmlPart::EmptyTag)
                return info;
            depth = 1;
            continue;
        }
        if (closed) {
            // Only blanks may follow the element.
            if (part != platform::XmlPart::CharData
                || scanner.content().find_first_not_of(" \t\r\n") != std::string::npos)
                return info;
            continue;
        }
        // depth counts open elements, so only the end tag closing the first element is checked
        // against its name: in `<set><a></a></set>` depth goes 1, 2, 1, then 0 at `</set>`.
        if (part == platform::XmlPart::StartTag)
            ++depth;
        else if (part == platform::XmlPart::EndTag && --depth == 0) {
            if (scanner.name() != info.name)
                return info;
            closed = true;
        }
    }
    // Balanced tags are not enough: anything the scanner found malformed also leaves the line
    // incomplete.
    info.complete = closed && !scanner.malformed();
    return info;
}

std::string_view lastElement(std::string_view line)
{
    // The start tag of the last element: its `<` is followed by a letter, not by `/`.
    for (size_t at = line.size(); at-- > 1;) {
        // at runs from the last index down to 1, so line[at - 1] stays inside the line; a start
        // tag at index 0 means nothing was cut off before the element, and the empty view is
        // returned.
        const char next = line[at];
        if (line[at - 1] == '<' && ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')))
            return at - 1 == 0 ? std::string_view() : line.substr(at - 1);
    }
    return {};
}

std::string printableExcerpt(std::string_view bytes, size_t maxChars)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        // The limit is checked before each byte, so an escape may carry the output up to three
        // characters past maxChars, and the dots appear only when bytes remain.
        if (out.size() >= maxChars) {
            out += "...";
            break;
        }
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

} // namespace vexa::rs485
