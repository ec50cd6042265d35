// SPDX-License-Identifier: Apache-2.0
// A device's firmware loader as seen from the bus: takes the bytes the updater writes, answers
// device-information, write and read-back requests, and keeps what was written. Faults can be
// switched on for a number of requests.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace vexa::sim {

class FirmwareLoader {
public:
    static constexpr std::uint8_t kDeviceInfoCommand = 0x1F;
    static constexpr std::uint8_t kDefaultWriteCommand = 0x50;
    static constexpr std::uint8_t kDefaultReadBackCommand = 0x51;

    enum class Fault {
        NoReply,          // the request is swallowed
        WrongAddress,     // the reply names another device
        ReadBackDiffers,  // a read-back reply has its last byte changed
        ReadBackShort,    // a read-back reply lacks its last byte
        ReadBackUnanswered,  // a read-back request is swallowed; writes are still answered
    };

    struct Write {
        std::uint8_t command;
        std::uint8_t argumentA;
        std::uint8_t argumentB;
        std::vector<std::uint8_t> data;
        bool operator==(const Write &) const = default;
    };

    explicit FirmwareLoader(int deviceId = 1);

    void setDeviceId(int id) { deviceId_ = static_cast<std::uint8_t>(id); }
    int deviceId() const { return deviceId_; }
    // The identity the loader reports; a build of -1 gives the short reply without it.
    void setIdentity(std::uint16_t deviceClass, int major, int minor, int build = -1);
    // Commands that read back instead of write; every other command except 0x1F writes.
    void setReadBackCommands(std::set<std::uint8_t> commands) { readBackCommands_ = std::move(commands); }

    // Applies the fault to the next count requests it can affect (-1: until cleared).
    void injectFault(Fault fault, int count = 1);
    void clearFaults() { faults_.clear(); }

    // Takes bytes from the bus and returns the reply bytes they caused, if any.
    std::vector<std::uint8_t> consume(std::span<const std::uint8_t> bytes);

    // The data last written to each argument pair, and every write in order.
    const std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<std::uint8_t>> &memory() const { return memory_; }
    const std::vector<Write> &writes() const { return writes_; }
    int requestsSeen() const { return requestsSeen_; }
    void clearMemory();

private:
    void takeBodyByte(std::uint8_t byte, std::vector<std::uint8_t> &out);
    void handleRequest(std::vector<std::uint8_t> &out);
    bool takeFault(Fault fault);
    void appendReply(const std::vector<std::uint8_t> &data, std::uint8_t address, std::vector<std::uint8_t> &out) const;

    std::uint8_t deviceId_;
    std::uint16_t deviceClass_ = 0x1230;
    std::vector<std::uint8_t> version_{1, 8, 0};
    std::set<std::uint8_t> readBackCommands_{kDefaultReadBackCommand};
    std::map<Fault, int> faults_;

    bool inFrame_ = false;
    bool escapePending_ = false;
    std::vector<std::uint8_t> body_;

    std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<std::uint8_t>> memory_;
    std::vector<Write> writes_;
    int requestsSeen_ = 0;
};

} // namespace vexa::sim
