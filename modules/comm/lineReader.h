// Cuts the byte stream from the bus into lines (LF, with an optional CR before it). A line
// that grows beyond the limit is dropped up to its end, so noise never grows the buffer.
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

    // Number of overlong lines dropped since the last call.
    int takeOverlongCount()
    {
        int n = overlong_;
        overlong_ = 0;
        return n;
    }

private:
    size_t maxLine_;
    std::string partial_;
    bool discarding_ = false;
    int overlong_ = 0;
};

} // namespace vexa::rs485
