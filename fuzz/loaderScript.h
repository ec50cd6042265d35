// SPDX-License-Identifier: Apache-2.0
// The input of the firmware update target: the device (ID and identity), the records of the
// update, then one reply plan for each request the update sends. The target reads it, the seed
// writer writes it.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace vexa::fuzz {

// How one request's reply reaches the update. LoaderFault is followed by the fault's number
// (sim::FirmwareLoader::Fault), Pieces by where the reply is cut, AfterNoise by a count and the
// noise, Replaced by a count and the bytes that come instead.
enum class ReplyPlan : uint8_t { Whole, Pieces, Twice, AfterNoise, Replaced, None, LoaderFault, Abort, Count };

// A record's kind byte: bit 0 a write, bit 1 a read-back; neither is a pause.
inline constexpr uint8_t kRecordWrites = 1;
inline constexpr uint8_t kRecordReadsBack = 2;

class LoaderScript {
public:
    // build < 0: the identity's short form, without a build number.
    LoaderScript(int deviceId, uint16_t deviceClass, int major, int minor, int build)
        : bytes_{char(deviceId - 1), char(deviceClass >> 8), char(deviceClass), char(major), char(minor)}
    {
        bytes_ += build < 0 ? std::string(1, '\0') : std::string{char(1), char(build)};
    }

    // Up to five records, each filled from seed with frame marks and escapes among its data.
    LoaderScript &records(std::initializer_list<std::array<uint8_t, 5>> kindLengthABSeed)
    {
        bytes_ += char(kindLengthABSeed.size() - 1);
        for (const auto &r : kindLengthABSeed) {
            bytes_ += char(r[0]);
            bytes_ += char(r[1] - 1);
            bytes_.append({char(r[2]), char(r[3]), char(r[4])});
        }
        return *this;
    }
    LoaderScript &reply(ReplyPlan plan, std::initializer_list<uint8_t> arguments = {})
    {
        bytes_ += char(plan);
        for (uint8_t a : arguments)
            bytes_ += char(a);
        return *this;
    }

    const std::string &bytes() const { return bytes_; }

private:
    std::string bytes_;
};

} // namespace vexa::fuzz
