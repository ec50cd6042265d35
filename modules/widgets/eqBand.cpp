// SPDX-License-Identifier: Apache-2.0
#include "eqBand.h"

#include <algorithm>
#include <cmath>

namespace vexa::widgets {

namespace {
double limited(double value, double fallback, double min, double max)
{
    // A NaN takes the fallback; any other value, infinities included, is clamped, so 25000 Hz
    // becomes 20000.
    return std::isnan(value) ? fallback : std::clamp(value, min, max);
}
} // namespace

EqBand defaultBand(int band)
{
    EqBand b;
    // An out-of-range band number is clamped first, so band 0 reads 31 Hz and band 12 reads 16000
    // Hz.
    b.freq = eq::kDefaultFrequencies[size_t(std::clamp(band, 1, eq::kBands) - 1)];
    return b;
}

EqBand limitedBand(const EqBand &value, int band)
{
    const EqBand fallback = defaultBand(band);
    EqBand b = value;
    b.freq = limited(value.freq, fallback.freq, eq::kMinFreq, eq::kMaxFreq);
    b.gain = limited(value.gain, fallback.gain, eq::kMinGain, eq::kMaxGain);
    b.q = limited(value.q, fallback.q, eq::kMinQ, eq::kMaxQ);
    return b;
}

} // namespace vexa::widgets
