// SPDX-License-Identifier: Apache-2.0
// A group's traffic split by addressee. Each processor instance reads only the `device`
// elements that carry its own ID (DEVICE_LOAD mode 13), so handing each one just those
// elements, and none to a processor that no element names, gives the same result as handing
// every processor the whole text, at a fraction of the reading: a group's text names at most
// 64 outputs, while the workspace may hold 250 processors.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "xmlScanner.h"

namespace vexa {

class GroupTraffic {
public:
    static constexpr int kIds = 256;

    // Splits the text into its top-level elements and gives each to every ID that one of its
    // `device` tags names. False when the text must go whole to every processor instead: it is
    // not well-formed, not closed, an end tag closes another element than the one open, it is
    // nested deeper than the modules read, or a device ID is not a plain number (each processor
    // refuses such a text whole, and so they still shall).
    bool split(std::string_view text);
    // The elements for that ID since the last split, or null when none names it.
    const std::string *textFor(int id) const;

private:
    void clearSlices();
    bool deviceIdOfTag(int &id) const;

    platform::XmlScanner scanner_;
    std::array<std::string, kIds> slices_;
    std::vector<int> touched_;
    std::vector<int> elementIds_;
    std::vector<std::string> openElements_;
};

} // namespace vexa
