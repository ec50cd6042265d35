// SPDX-License-Identifier: Apache-2.0
// The combined magnitude response of one channel's filters as the filter graph draws it: ten
// peaking bands and the crossover's fourth-order high-pass and low-pass.
#pragma once

#include <array>
#include <vector>

#include "eqBand.h"

namespace vexa::widgets {

struct CrossoverFilter {
    double freq = 20;   // Hz
    bool enabled = false;
};

// What the filter graph holds of one channel.
struct GraphChannel {
    std::array<EqBand, eq::kBands> bands;
    CrossoverFilter highpass;
    CrossoverFilter lowpass;

    GraphChannel();
};

namespace response {
// A band that shapes nothing: 20 Hz, 0 dB, Q 1.0.
EqBand neutralBand();
// A band as the graph keeps it: one whose frequency or Q is not a positive number is the
// neutral band, the rest is limited to the equaliser's ranges.
EqBand graphBand(const EqBand &band);
// A crossover filter as the graph keeps it: a frequency that is not a positive number gives
// a disabled filter at 10 Hz, the rest is limited to 10 to 20000 Hz.
CrossoverFilter graphFilter(const CrossoverFilter &filter);

// The frequencies of a curve: 10 Hz, then times 1.03 while below 20000 Hz (258 points, the
// last at about 19914 Hz).
const std::vector<double> &curveFrequencies();
} // namespace response

class FilterResponse {
public:
    // The damping constant of the crossover shape, the rounded decimal as the device uses it.
    static constexpr double kCrossoverK = 0.7071;
    // Levels are kept within this many dB of 0, so that no infinity reaches a drawing.
    static constexpr double kLevelLimit = 1000;

    // channel as the graph keeps it (see graphBand, graphFilter).
    explicit FilterResponse(const GraphChannel &channel);

    // The magnitude factor H at f Hz.
    double magnitude(double f) const;
    // 20 log10 H in dB, finite.
    double level(double f) const;

private:
    // A band as two constants with g = 10^(gain / 40) and z = (Q / 2)^2.
    struct Peak {
        double f0;
        double gz;   // g / z
        double ogz;  // 1 / (g z)
    };
    std::array<Peak, eq::kBands> peaks_{};
    int peakCount_ = 0;
    bool highpass_ = false;
    bool lowpass_ = false;
    double highpassFreq_ = 1;
    double lowpassFreq_ = 1;
};

} // namespace vexa::widgets
