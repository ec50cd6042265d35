// SPDX-License-Identifier: Apache-2.0
// Cuts the byte stream from the bus into lines (LF, with an optional CR before it). A line
// starts at `<`: bytes before it are what transceivers and noise leave on a line (0x00, 0xFF,
// a lone CR or LF) and are skipped, and a `<` after a byte that no message holds starts the
// line afresh. A line that grows beyond the limit is dropped up to its end, so noise never
// grows the buffer.
#pragma once

#include <string>
#include <vector>

namespace vexa::rs485 {

class LineReader {
public:
    explicit LineReader(size_t maxLine) : maxLine_(maxLine) {}

    // Appends every line completed by these bytes to `lines` (without CR LF).
    void feed(const char *data, size_t size, std::vector<std::string> &lines);

    // Bytes of an unfinished line are waiting.
    bool hasPartial() const { return !partial_.empty() || discarding_; }
    // Forgets an unfinished line; returns its bytes for the log.
    std::string dropPartial();

    // What was thrown away since the last call.
    struct Dropped {
        int overlongLines = 0;   // lines beyond the limit
        int strayBytes = 0;      // bytes outside any line, and lines cut short by noise
    };
    Dropped takeDropped();

private:
    void restartAt(char c);

    size_t maxLine_;
    std::string partial_;
    bool discarding_ = false;
    bool noisy_ = false;        // the line holds a byte no message has
    bool carriageReturn_ = false;   // the last byte was a CR
    Dropped dropped_;
};

} // namespace vexa::rs485
