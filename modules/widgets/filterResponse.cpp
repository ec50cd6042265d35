// SPDX-License-Identifier: Apache-2.0
#include "filterResponse.h"

#include <algorithm>
#include <cmath>

namespace vexa::widgets {

namespace {
constexpr double kFirstHz = 10;
// Each step is 3 % higher, so the points are evenly spaced on the logarithmic axis.
constexpr double kStepFactor = 1.03;
constexpr double kLastHz = 20000;

// Rejects NaN, both infinities, zero and negatives.
bool positive(double v) { return std::isfinite(v) && v > 0; }

// w^8 - (2 - 1/k^2) w^4 + 1: the denominator of both crossover shapes.
double crossoverDenominator(double w)
{
    // With k = 0.7071, c = 2 - 1/0.49999 is about -0.00004, so the denominator is close to w^8 +
    // 1. At w = 1 it is about 2, which makes either filter about -6 dB at its corner frequency.
    constexpr double c = 2 - 1 / (FilterResponse::kCrossoverK * FilterResponse::kCrossoverK);
    const double w4 = w * w * w * w;
    return w4 * w4 - c * w4 + 1;
}
} // namespace

GraphChannel::GraphChannel()
{
    // Neutral bands have gain 0, so FilterResponse skips every band the owner has not set.
    bands.fill(response::neutralBand());
}

namespace response {

EqBand neutralBand()
{
    EqBand b;
    b.freq = 20;
    b.gain = 0;
    b.q = 1.0;
    return b;
}

EqBand graphBand(const EqBand &band)
{
    if (!positive(band.freq) || !positive(band.q))
        return neutralBand();
    EqBand b = band;
    b.freq = std::clamp(band.freq, eq::kMinFreq, eq::kMaxFreq);
    b.q = std::clamp(band.q, eq::kMinQ, eq::kMaxQ);
    // A NaN gain becomes 0 dB; an infinite gain is pulled to the equaliser's limit.
    b.gain = std::isnan(band.gain) ? 0 : std::clamp(band.gain, eq::kMinGain, eq::kMaxGain);
    return b;
}

CrossoverFilter graphFilter(const CrossoverFilter &filter)
{
    if (!positive(filter.freq))
        return {eq::kMinFreq, false};
    return {std::clamp(filter.freq, eq::kMinFreq, eq::kMaxFreq), filter.enabled};
}

const std::vector<double> &curveFrequencies()
{
    // Built once on first use; initialising a function-local static is thread-safe in C++.
    static const std::vector<double> frequencies = [] {
        std::vector<double> f;
        for (double x = kFirstHz; x < kLastHz; x *= kStepFactor)
            f.push_back(x);
        return f;
    }();
    return frequencies;
}

} // namespace response

FilterResponse::FilterResponse(const GraphChannel &channel)
{
    for (const EqBand &in : channel.bands) {
        // Limited again here, so a GraphChannel that did not pass through setBand still gives
        // finite constants.
        const EqBand band = response::graphBand(in);
        // A band at 0 dB is a factor of exactly 1: leave it out.
        if (band.gain == 0)
            continue;
        // Example: gain +6 dB with Q 2 gives g ≈ 1.413 and z = 1, so gz ≈ 1.413 and ogz ≈ 0.708.
        // At f = f0 the factor is gz/ogz = g² ≈ 1.995, which is +6 dB.
        const double g = std::pow(10.0, band.gain / 40);
        const double z = (band.q / 2) * (band.q / 2);
        // At most kBands peaks, one per band, so the array cannot overrun.
        peaks_[size_t(peakCount_++)] = {band.freq, g / z, 1 / (g * z)};
    }
    const CrossoverFilter hp = response::graphFilter(channel.highpass);
    const CrossoverFilter lp = response::graphFilter(channel.lowpass);
    highpass_ = hp.enabled;
    highpassFreq_ = hp.freq;
    lowpass_ = lp.enabled;
    lowpassFreq_ = lp.freq;
}

double FilterResponse::magnitude(double f) const
{
    double h = 1;
    if (highpass_) {
        const double w = f / highpassFreq_;
        const double w4 = w * w * w * w;
        // High-pass: w^8 / D(w). This is about 0.5 at the corner frequency, and far below it falls
        // as w^8, roughly 48 dB per octave.
        h = w4 * w4 / crossoverDenominator(w);
    }
    if (lowpass_)
        h /= crossoverDenominator(f / lowpassFreq_);
    for (int i = 0; i < peakCount_; ++i) {
        const Peak &p = peaks_[size_t(i)];
        const double r = f / p.f0;
        const double x = r * r;
        const double y = (x - 1) * (x - 1);
        // At f = f0, y is 0 and the factor is g²; far from f0, y dominates both terms and the
        // factor tends to 1.
        h *= (x * p.gz + y) / (x * p.ogz + y);
    }
    return h;
}

double FilterResponse::level(double f) const
{
    const double db = 20 * std::log10(magnitude(f));
    // A magnitude of 0 gives log10 = -infinity, which is clamped to -1000 dB; a NaN result draws
    // as 0 dB.
    return std::isnan(db) ? 0 : std::clamp(db, -kLevelLimit, kLevelLimit);
}

} // namespace vexa::widgets
