// SPDX-License-Identifier: Apache-2.0
#include "readBack.h"

#include "deviceReplies.h"
#include "parameterEncoder.h"

namespace vexa {
namespace {

using M = ParameterEncoder;

// Ten 7-byte bands run from byte 40 to byte 109. eq.on restarts at false and becomes true if any
// band's flag byte is exactly 1.
void decodeEq(const uint8_t *d, ReadBackEq &eq)
{
    eq.on = false;
    for (int b = 0; b < 10; ++b) {
        const uint8_t *p = d + 40 + 7 * b;
        ReadBackEqBand &band = eq.bands[size_t(b)];
        band.freq = M::decodeFrequency(p[0], p[1]);
        band.q = M::decodeQ(p[2], p[3]);
        band.gain = M::decodeTenths(p[4], p[5]);
        band.on = M::decodeFlag(p[6]);
        eq.on = eq.on || band.on;
    }
    eq.valid = true;
}

void decodeRouting(const uint8_t *d, ReadBackRouting &routing)
{
    for (int i = 0; i < 2; ++i) {
        // Two 3-byte entries sit at bytes 110 to 115; bit 0 of the third byte is on and bit 1
        // inverted, as encodeRoutingPoint packs them.
        const uint8_t *p = d + 110 + 3 * i;
        ReadBackRoutingInput &input = routing.inputs[size_t(i)];
        input.gain = M::decodeTenths(p[0], p[1]);
        input.on = (p[2] & 1) != 0;
        input.inverted = (p[2] & 2) != 0;
    }
    routing.valid = true;
}

void decodeCrossover(const uint8_t *d, ReadBackCrossover &xover)
{
    // Only the Given flags are reset, so a kind absent from this block keeps its frequency and on
    // values from an earlier block. If both entries are of one kind, the second wins; a type byte
    // other than 1 or 2 is ignored.
    xover.highpassGiven = false;
    xover.lowpassGiven = false;
    for (int k = 0; k < 2; ++k) {
        const uint8_t *p = d + 116 + 4 * k;
        const double freq = M::decodeFrequency(p[0], p[1]);
        const bool on = M::decodeFlag(p[3]);
        if (p[2] == 1) {
            xover.highpassGiven = true;
            xover.highpassFreq = freq;
            xover.highpassOn = on;
        } else if (p[2] == 2) {
            xover.lowpassGiven = true;
            xover.lowpassFreq = freq;
            xover.lowpassOn = on;
        }
    }
    xover.valid = true;
}

void decodeDynamics(const uint8_t *d, ReadBackDynamics &dyn)
{
    dyn.limit = M::decodeTenths(d[124], d[125]);
    dyn.compress = M::decodeTenths(d[126], d[127]);
    dyn.ratio = M::decodeTenths(d[128], d[129]);
    dyn.compressorActive = M::decodeFlag(d[130]);
    dyn.gain = M::decodeTenths(d[131], d[132]);
    // Byte 133, between gain and attack, is not read. gateTime below is a signed whole word, not
    // tenths.
    dyn.attack = M::decodeTenths(d[134], d[135]);
    dyn.release = M::decodeTenths(d[136], d[137]);
    dyn.gateThreshold = M::decodeTenths(d[138], d[139]);
    dyn.gateOn = M::decodeFlag(d[140]);
    dyn.gateTime = M::decodeWhole(d[141], d[142]);
    dyn.valid = true;
}

void decodeDelay(const uint8_t *d, ReadBackDelay &delay)
{
    // Signed hundredths of a millisecond: 0x0096 gives 1.50 ms.
    delay.time = M::decodeDelay(d[145], d[146]);
    delay.on = M::decodeFlag(d[147]);
    delay.valid = true;
}

void decodeGain(const uint8_t *d, ReadBackChannelGain &gain)
{
    gain.gain = M::decodeTenths(d[148], d[149]);
    gain.mute = (d[150] & 1) != 0;
    gain.inverted = (d[150] & 2) != 0;
    gain.valid = true;
}

} // namespace

bool ReadBack::decode(const uint8_t *data, int count, int part)
{
    // A block of the wrong length goes to onRefused, if set, before data or part are checked, and
    // leaves the received flags as they were.
    if (count != kBlockSize) {
        if (onRefused)
            onRefused(count, part);
        return false;
    }
    // A null pointer or a part other than 1 or 2 is refused without a callback.
    if (!data || (part != 1 && part != 2))
        return false;
    // Only part 1 carries the preset number, in byte 0, and the preset name; part 2's name field
    // holds the device name.
    if (part == 1) {
        presetNumber_ = data[0];
        presetName_ = decodeNameField(data, kBlockSize);
    } else {
        deviceName_ = decodeNameField(data, kBlockSize);
    }
    ReadBackChannel &ch = channels_[size_t(part - 1)];
    decodeEq(data, ch.eq);
    decodeRouting(data, ch.routing);
    decodeCrossover(data, ch.crossover);
    decodeDynamics(data, ch.dynamics);
    decodeDelay(data, ch.delay);
    decodeGain(data, ch.gain);
    received_[size_t(part - 1)] = true;
    // Once both parts have arrived, every later block also returns true until reset, since this is
    // the only place a flag is set.
    return received_[0] && received_[1];
}

} // namespace vexa
