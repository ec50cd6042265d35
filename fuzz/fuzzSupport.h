// SPDX-License-Identifier: Apache-2.0
// What every fuzz target shares: the Qt application they run in, set up once, and the input
// as text or as a script. Targets are deterministic: each input starts from the same state.
#pragma once

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vexa::fuzz {

// Creates the one application object (offscreen, widgets when asked) and answers every
// message box, so no input ever waits for a click. Call from LLVMFuzzerInitialize.
void startApplication(int *argc, char ***argv, bool widgets);

inline std::string_view textOf(const uint8_t *data, size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// An input read as a script, step by step; once it is used up every byte reads as 0 and every
// run of bytes is empty, so any input is a whole script.
class InputReader {
public:
    InputReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Two bytes, the first the high one.
    unsigned word()
    {
        const unsigned high = byte();
        return high << 8 | byte();
    }
    // The next n bytes, fewer where the input ends.
    std::string_view bytes(size_t n)
    {
        n = std::min(n, size_ - at_);
        const std::string_view run(reinterpret_cast<const char *>(data_ + at_), n);
        at_ += n;
        return run;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace vexa::fuzz
