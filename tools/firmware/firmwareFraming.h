// SPDX-License-Identifier: Apache-2.0
// Framing of the firmware loader's bus protocol: requests start with 0xF0 and carry a stuffed
// body; replies are a stuffed body ended by 0xF0 whose last byte is the answering device's ID.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace vexa::firmware {

class FirmwareFraming {
public:
    static constexpr int kBufferSize = 524;
    static constexpr int kMaxData = 256;
    static constexpr std::uint8_t kFrameMark = 0xF0;
    static constexpr std::uint8_t kEscape = 0xFF;

    using Buffer = std::array<std::uint8_t, kBufferSize>;

    // Writes the request into out and returns its length (also kept as count()). dataLength is
    // 1 to 256, or 0 for 256, and data must hold that many bytes; otherwise nothing is written
    // and the result is 0.
    int encode(int deviceId, std::uint8_t command, std::uint8_t argumentA, std::uint8_t argumentB,
               std::span<const std::uint8_t> data, int dataLength, Buffer &out);

    // Takes one chunk of received bytes; a chunk holding a frame end decodes everything before
    // its last frame end and raises onFrameReceived.
    void feed(std::span<const std::uint8_t> chunk);

    void copyFrame(Buffer &destination) const { destination = decoded_; }
    const Buffer &frame() const { return decoded_; }
    // After encode: the request's length. After a decoded frame: the index of the last data
    // byte, so -1 for a reply that holds only the address byte.
    int count() const { return count_; }
    std::uint8_t addressByte() const { return addressByte_; }

    std::function<void()> onFrameReceived;

private:
    void decodeFrame(int frameLength);

    Buffer decoded_{};
    Buffer raw_{};
    int writePosition_ = 0;
    bool frameEnd_ = false;
    int frameEndPosition_ = 0;
    // Set when a run outgrew the raw buffer: everything up to the next frame end is dropped.
    bool discarding_ = false;
    int count_ = 0;
    std::uint8_t addressByte_ = 0;
};

} // namespace vexa::firmware
