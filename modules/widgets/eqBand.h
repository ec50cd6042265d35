// SPDX-License-Identifier: Apache-2.0
// An equaliser band and an equaliser channel, as the equaliser keeps them and as they travel
// to the filter graph, to the device, to and from settings texts and the block clipboard;
// the ranges and defaults every band obeys.
#pragma once

#include <array>
#include <vector>

namespace vexa::widgets {

namespace eq {
inline constexpr int kBands = 10;
inline constexpr std::array<int, kBands> kDefaultFrequencies{31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
inline constexpr double kMinFreq = 10;
inline constexpr double kMaxFreq = 20000;
inline constexpr double kMinGain = -12;
inline constexpr double kMaxGain = 12;
inline constexpr double kMinQ = 0.1;
inline constexpr double kMaxQ = 100;
inline constexpr double kDefaultQ = 2.0;
} // namespace eq

struct EqBand {
    // To be sent to the device; in a record handed in for applying: the band is present.
    bool dirty = false;
    double freq = 1000;   // Hz
    double gain = 0;      // dB
    double q = eq::kDefaultQ;
};

struct EqChannel {
    std::array<EqBand, eq::kBands> bands{};   // band b at index b - 1
    bool on = false;                           // the channel's equaliser is switched on
    // Some band is to be sent; in a record handed in for applying: the record holds data.
    bool dirty = false;
};

// Channel c at index c - 1.
using EqChannels = std::vector<EqChannel>;

// Band b (1 to 10) at its default frequency, 0 dB, Q 2.0.
EqBand defaultBand(int band);
// The band's values within the equaliser's ranges (frequency 10 to 20000 Hz, gain -12 to
// +12 dB, Q 0.1 to 100); a value that is no number takes band b's default. The dirty flag
// passes unchanged.
EqBand limitedBand(const EqBand &value, int band);

} // namespace vexa::widgets
