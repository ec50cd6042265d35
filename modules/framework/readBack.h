// SPDX-License-Identifier: Apache-2.0
// Decoding of the two 253-byte read-back blocks (one per channel) into the values of every
// processing block, the device name and the current preset.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vexa {

struct ReadBackEqBand {
    double freq = 0;    // Hz
    double q = 0;
    double gain = 0;    // dB
    bool on = false;
};

struct ReadBackEq {
    bool valid = false;
    std::array<ReadBackEqBand, 10> bands{};   // band b at index b - 1
    bool on = false;                          // any band's on flag is set
};

struct ReadBackRoutingInput {
    double gain = 0;    // dB
    bool on = false;
    bool inverted = false;
};

struct ReadBackRouting {
    bool valid = false;
    std::array<ReadBackRoutingInput, 2> inputs{};   // input i at index i - 1
};

struct ReadBackCrossover {
    bool valid = false;
    bool highpassGiven = false;   // an entry of that kind was in this block
    double highpassFreq = 0;
    bool highpassOn = false;
    bool lowpassGiven = false;
    double lowpassFreq = 0;
    bool lowpassOn = false;
};

struct ReadBackDynamics {
    bool valid = false;
    double limit = 0;
    double compress = 0;
    double ratio = 0;
    bool compressorActive = false;
    double gain = 0;
    double attack = 0;
    double release = 0;
    double gateThreshold = 0;
    bool gateOn = false;
    double gateTime = 0;
};

struct ReadBackDelay {
    bool valid = false;
    double time = 0;    // ms
    bool on = false;
};

struct ReadBackChannelGain {
    bool valid = false;
    double gain = 0;    // dB
    bool mute = false;
    bool inverted = false;
};

struct ReadBackChannel {
    ReadBackEq eq;
    ReadBackRouting routing;
    ReadBackCrossover crossover;
    ReadBackDynamics dynamics;
    ReadBackDelay delay;
    ReadBackChannelGain gain;
};

class ReadBack {
public:
    static constexpr int kBlockSize = 253;

    // Called with the byte count and part of a block of the wrong length.
    std::function<void(int count, int part)> onRefused;

    // Both parts count as missing again.
    void reset() { received_ = {false, false}; }
    // part 1 is channel 1, part 2 channel 2. True when both parts have arrived.
    bool decode(const uint8_t *data, int count, int part);

    bool received(int part) const { return part >= 1 && part <= 2 && received_[size_t(part - 1)]; }
    const ReadBackChannel &channel(int channel) const { return channels_[size_t(channel == 2 ? 1 : 0)]; }
    int presetNumber() const { return presetNumber_; }
    const std::string &presetName() const { return presetName_; }
    const std::string &deviceName() const { return deviceName_; }

private:
    std::array<ReadBackChannel, 2> channels_{};
    std::array<bool, 2> received_{};
    int presetNumber_ = 0;
    std::string presetName_;
    std::string deviceName_;
};

} // namespace vexa
