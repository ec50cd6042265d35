// SPDX-License-Identifier: Apache-2.0
// The crossover: one high-pass and one low-pass filter per channel, each with its frequency and
// on flag (the slopes are fixed in the device). Edits apply to the affected channels and mark
// what is to be sent and that the response graph must be drawn again; the device sends the
// effective records, in which a switched-off block sends both filters off.
#pragma once

#include <array>
#include <vector>

#include "channelBlock.h"
#include "filterResponse.h"

namespace vexa {
struct ReadBackCrossover;
}

namespace vexa::widgets {

class KnobLayer;
class ValueBox;

namespace crossover {
inline constexpr double kMinFreq = 10;      // Hz
inline constexpr double kMaxFreq = 20000;
inline constexpr double kDefaultHighpass = 200;
inline constexpr double kDefaultLowpass = 250;
} // namespace crossover

// The device's filter numbers (the records' adrl).
enum class CrossoverFilterKind : int { Highpass = 1, Lowpass = 2 };

struct CrossoverChannel {
    double highpassFreq = crossover::kDefaultHighpass;
    bool highpassOn = false;
    // To be sent; in a record handed in for applying: the record holds this filter.
    bool highpassChanged = false;
    double lowpassFreq = crossover::kDefaultLowpass;
    bool lowpassOn = false;
    bool lowpassChanged = false;
    // One of the filters is to be sent.
    bool channelChanged = false;

    double freq(CrossoverFilterKind f) const { return f == CrossoverFilterKind::Highpass ? highpassFreq : lowpassFreq; }
    bool on(CrossoverFilterKind f) const { return f == CrossoverFilterKind::Highpass ? highpassOn : lowpassOn; }
    bool changed(CrossoverFilterKind f) const
    {
        return f == CrossoverFilterKind::Highpass ? highpassChanged : lowpassChanged;
    }
    // Filter f with that frequency and state, marked as changed (or, handed in, as held).
    void take(CrossoverFilterKind f, double hz, bool enabled);
    // The filter as the response graph takes it.
    CrossoverFilter graphFilter(CrossoverFilterKind f) const { return {freq(f), on(f)}; }
};

// Channel c at index c - 1.
using CrossoverChannels = std::vector<CrossoverChannel>;

// A frequency within 10 to 20000 Hz; infinity gives the nearest end, a value that is no number
// the filter's default.
double limitedCrossoverFreq(double hz, CrossoverFilterKind f);
// Both frequencies limited; the flags pass unchanged.
CrossoverChannel limitedCrossover(const CrossoverChannel &value);
// The filters a read-back block gave, each marked as held data.
CrossoverChannel crossoverChannelFromReadBack(const ReadBackCrossover &readBack);

class Crossover : public ChannelBlock<CrossoverChannel> {
public:
    static constexpr std::array<QPoint, 2> kKnobAt{QPoint{35, 48}, QPoint{35, 144}};
    static constexpr std::array<QPoint, 2> kOnSwitchAt{QPoint{113, 194}, QPoint{176, 194}};
    static constexpr std::array<int, 2> kBoxTop{83, 179};

    Crossover(BlockImages images, int channelCount = 2);
    ~Crossover() override;

    // ---- parameters ----
    // The response graph is to be drawn again (set at creation).
    bool curveChanged() const { return curveChanged_; }
    void clearCurveChanged() { curveChanged_ = false; }
    // What the device and the graph get: both filters off while the block is off.
    // (clearChanged leaves the curve flag until the graph is drawn.)
    CrossoverChannels effective() const override;

    // ---- edits, applied to the affected channels ----
    // The knob or the box: the frequency, and the filter switched on.
    void editFrequency(CrossoverFilterKind f, double hz);
    // The filter's on/off button; switching on raises onChannelSwitchedOn.
    void setFilterOn(CrossoverFilterKind f, bool on);
    // The popup menu's "sync channels", asked first: the active channel's record everywhere.
    void syncChannels();

    // ---- window ----
    void refresh() override;
    void commitEdits() override;
    KnobLayer *knob(CrossoverFilterKind f) const { return knobs_[slot(f)]; }
    ValueBox *box(CrossoverFilterKind f) const { return boxes_[slot(f)]; }
    ToggleButtonLayer *onSwitch(CrossoverFilterKind f) const { return onSwitches_[slot(f)]; }

protected:
    QSize windowSize() const override { return images_.background.size(); }
    void buildWindow() override;
    void windowClosing() override;
    void markRecord(CrossoverChannel &record) const override;
    void clearRecord(CrossoverChannel &record) const override;
    // The filters the record holds.
    void takeRecord(CrossoverChannel &channel, const CrossoverChannel &record) const override;
    // Sent, and the curve drawn again.
    void markBlockChanged() override;

private:
    static size_t slot(CrossoverFilterKind f) { return f == CrossoverFilterKind::Highpass ? 0 : 1; }
    // Sets filter f of every affected channel through set, marks it and the block changed.
    template <typename Set> void changeAffected(CrossoverFilterKind f, Set set);
    void addFilterControls(CrossoverFilterKind f);

    BlockImages images_;
    bool curveChanged_ = true;

    std::array<KnobLayer *, 2> knobs_{};
    std::array<ValueBox *, 2> boxes_{};
    std::array<ToggleButtonLayer *, 2> onSwitches_{};
};

} // namespace vexa::widgets
