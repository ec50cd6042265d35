// SPDX-License-Identifier: Apache-2.0
#include "firmwareLoader.h"

#include <algorithm>

namespace vexa::sim {
namespace {

// In requests 0xF0 starts a frame and in replies it ends one. Inside a frame, 0xFF followed by
// 0x00 stands for 0xF0, and 0xFF followed by 0x01 stands for 0xFF.
constexpr std::uint8_t kFrameMark = 0xF0;
constexpr std::uint8_t kEscape = 0xFF;
// The header holds the device ID, the data length (0 means 256), the command and the two
// arguments, in that order.
constexpr std::size_t kHeaderSize = 5;
constexpr std::uint8_t kWriteAcknowledge = 0x00;

} // namespace

FirmwareLoader::FirmwareLoader(int deviceId) : deviceId_(static_cast<std::uint8_t>(deviceId)) {}

void FirmwareLoader::setIdentity(std::uint16_t deviceClass, int major, int minor, int build)
{
    deviceClass_ = deviceClass;
    // version_ holds two bytes, or three with the build, so a device-information reply is 4 or 5
    // bytes long.
    version_ = {static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor)};
    if (build >= 0)
        version_.push_back(static_cast<std::uint8_t>(build));
}

// A count of 0 switches the fault off. A negative count never runs down, because takeFault
// decrements only positive counts.
void FirmwareLoader::injectFault(Fault fault, int count)
{
    faults_[fault] = count;
}

void FirmwareLoader::clearMemory()
{
    memory_.clear();
    writes_.clear();
}

bool FirmwareLoader::takeFault(Fault fault)
{
    auto it = faults_.find(fault);
    if (it == faults_.end() || it->second == 0)
        return false;
    if (it->second > 0)
        --it->second;
    return true;
}

// Frame state lives in members, so a request may arrive split over several consume calls.
std::vector<std::uint8_t> FirmwareLoader::consume(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> out;
    for (std::uint8_t byte : bytes) {
        if (byte == kFrameMark) {
            // A frame start is never stuffed: whatever was half received is lost.
            inFrame_ = true;
            escapePending_ = false;
            body_.clear();
            continue;
        }
        if (!inFrame_)
            continue;
        // After an escape, a byte other than 0x00 or 0x01 makes the escape count as a plain 0xFF
        // data byte; the byte itself is then handled normally, unless that 0xFF completed the
        // frame, in which case the byte falls outside any frame and is dropped.
        if (escapePending_) {
            escapePending_ = false;
            if (byte == 0x00 || byte == 0x01) {
                takeBodyByte(byte == 0x00 ? kFrameMark : kEscape, out);
                continue;
            }
            takeBodyByte(kEscape, out);
            if (!inFrame_)
                continue;
        }
        if (byte == kEscape)
            escapePending_ = true;
        else
            takeBodyByte(byte, out);
    }
    return out;
}

// A frame is complete at 5 + length bytes; with a length of 2 that is the 7th body byte. Bytes
// after it are ignored until the next 0xF0.
void FirmwareLoader::takeBodyByte(std::uint8_t byte, std::vector<std::uint8_t> &out)
{
    body_.push_back(byte);
    if (body_.size() < kHeaderSize)
        return;
    const std::size_t length = body_[1] == 0 ? 256 : body_[1];
    if (body_.size() < kHeaderSize + length)
        return;
    handleRequest(out);
    inFrame_ = false;
    body_.clear();
}

void FirmwareLoader::handleRequest(std::vector<std::uint8_t> &out)
{
    // Requests for other devices are not counted and get no reply.
    if (body_[0] != deviceId_)
        return;
    ++requestsSeen_;
    const std::uint8_t command = body_[2];
    const std::uint8_t a = body_[3];
    const std::uint8_t b = body_[4];
    const std::vector<std::uint8_t> data(body_.begin() + kHeaderSize, body_.end());

    std::vector<std::uint8_t> reply;
    if (command == kDeviceInfoCommand) {
        reply.push_back(static_cast<std::uint8_t>(deviceClass_ >> 8));
        reply.push_back(static_cast<std::uint8_t>(deviceClass_ & 0xFF));
        for (std::uint8_t part : version_)
            reply.push_back(part);
    } else if (readBackCommands_.contains(command)) {
        // data[0] is the byte count asked for. The reply is zero-filled to that count and then
        // overlaid with what was stored for the argument pair, so a stored {1, 2} read with a
        // count of 4 gives {1, 2, 0, 0}.
        const auto it = memory_.find({a, b});
        reply.assign(data[0], 0);
        if (it != memory_.end())
            std::copy_n(it->second.begin(), std::min(reply.size(), it->second.size()), reply.begin());
        // The read-back faults use up a count only when they can act: the byte-changing faults
        // need a non-empty reply.
        if (!reply.empty() && takeFault(Fault::ReadBackDiffers))
            reply.back() ^= 0x5A;
        if (!reply.empty() && takeFault(Fault::ReadBackShort))
            reply.pop_back();
        if (takeFault(Fault::ReadBackUnanswered))
            return;
    } else {
        // Every other command stores its data under the argument pair, replacing the earlier data,
        // and is logged in order.
        memory_[{a, b}] = data;
        writes_.push_back({command, a, b, data});
        reply = {kWriteAcknowledge};
    }
    // NoReply is checked after memory and the write log were updated, so a swallowed write still
    // takes effect.
    if (takeFault(Fault::NoReply))
        return;
    // The address is 8 bits, so a device ID of 255 gives a wrong address of 0.
    const std::uint8_t address = takeFault(Fault::WrongAddress) ? static_cast<std::uint8_t>(deviceId_ + 1) : deviceId_;
    appendReply(reply, address, out);
}

// The reply is the stuffed data, then the stuffed address, then an unstuffed 0xF0; data {0xF0} for
// device 1 goes out as FF 00 01 F0.
void FirmwareLoader::appendReply(const std::vector<std::uint8_t> &data, std::uint8_t address,
                                  std::vector<std::uint8_t> &out) const
{
    auto stuffed = [&out](std::uint8_t byte) {
        if (byte == kFrameMark || byte == kEscape) {
            out.push_back(kEscape);
            out.push_back(byte == kFrameMark ? 0x00 : 0x01);
        } else {
            out.push_back(byte);
        }
    };
    for (std::uint8_t byte : data)
        stuffed(byte);
    stuffed(address);
    out.push_back(kFrameMark);
}

} // namespace vexa::sim
