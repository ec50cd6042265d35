// SPDX-License-Identifier: Apache-2.0
#include "firmwareFraming.h"

namespace vexa::firmware {
namespace {

// Device ID, length, command and the two arguments, stuffed one by one after the unstuffed frame
// mark.
constexpr int kHeaderSize = 5;

// Escapes the two reserved bytes so the frame mark never appears inside a body: 0xFF becomes FF 01
// and 0xF0 becomes FF 00. The worst case, 1 + 2 × (5 + 256) = 523 bytes, fits the 524-byte buffer.
void appendStuffed(FirmwareFraming::Buffer &out, int &position, std::uint8_t byte)
{
    if (byte == FirmwareFraming::kEscape || byte == FirmwareFraming::kFrameMark) {
        out[position++] = FirmwareFraming::kEscape;
        out[position++] = byte == FirmwareFraming::kEscape ? 0x01 : 0x00;
    } else {
        out[position++] = byte;
    }
}

} // namespace

int FirmwareFraming::encode(int deviceId, std::uint8_t command, std::uint8_t argumentA,
                     std::uint8_t argumentB, std::span<const std::uint8_t> data, int dataLength,
                     Buffer &out)
{
    // 256 & 0xFF is 0, so a request of 256 bytes carries a length byte of 0. A dataLength of 0
    // stands for it too.
    const int length = dataLength == 0 ? kMaxData : dataLength;
    // A rejected request also sets count() to 0.
    if (length < 1 || length > kMaxData || data.size() < static_cast<std::size_t>(length)) {
        count_ = 0;
        return 0;
    }
    int position = 0;
    out[position++] = kFrameMark;
    // Only the low byte of the device ID goes on the wire.
    const std::uint8_t header[kHeaderSize] = {static_cast<std::uint8_t>(deviceId & 0xFF),
                                              static_cast<std::uint8_t>(length & 0xFF), command,
                                              argumentA, argumentB};
    for (std::uint8_t byte : header)
        appendStuffed(out, position, byte);
    for (int i = 0; i < length; ++i)
        appendStuffed(out, position, data[i]);
    count_ = position;
    return position;
}

void FirmwareFraming::feed(std::span<const std::uint8_t> chunk)
{
    for (std::uint8_t byte : chunk) {
        // Checked before storing: a run that filled all 524 bytes without a frame mark starts
        // dropping bytes.
        if (!discarding_ && writePosition_ == kBufferSize) {
            // Longer than any reply can be: the run is noise or a lost frame end.
            discarding_ = true;
            frameEnd_ = false;
            writePosition_ = 0;
        }
        if (discarding_) {
            // The frame mark that ends the dropping is itself dropped, so the next byte starts a
            // fresh frame.
            if (byte == kFrameMark)
                discarding_ = false;
            continue;
        }
        raw_[writePosition_] = byte;
        // When a chunk holds several marks, the position of the latest one wins.
        if (byte == kFrameMark) {
            frameEnd_ = true;
            frameEndPosition_ = writePosition_;
        }
        ++writePosition_;
    }
    // Decoding waits until the whole chunk is taken in.
    if (!frameEnd_)
        return;
    frameEnd_ = false;
    writePosition_ = 0;
    decodeFrame(frameEndPosition_);
}

// frameLength is the index of the frame mark, so the mark itself is never decoded.
void FirmwareFraming::decodeFrame(int frameLength)
{
    int n = 0;
    for (int i = 0; i < frameLength; ++i) {
        std::uint8_t byte = raw_[i];
        // Only FF 00 and FF 01 are unstuffed, to F0 and FF. An escape byte followed by anything
        // else is kept as it stands.
        if (byte == kEscape && i + 1 < frameLength && (raw_[i + 1] == 0x00 || raw_[i + 1] == 0x01)) {
            byte = raw_[i + 1] == 0x00 ? kFrameMark : kEscape;
            ++i;
        }
        decoded_[n++] = byte;
    }
    // A bare frame end carries no address byte, so it cannot be anybody's reply.
    if (n == 0)
        return;
    addressByte_ = decoded_[n - 1];
    // The index of the last data byte. For example, 4 data bytes plus the address give n = 5 and
    // count 3.
    count_ = n - 2;
    if (onFrameReceived)
        onFrameReceived();
}

} // namespace vexa::firmware
