// SPDX-License-Identifier: Apache-2.0
// The signal delay: one delay time per channel with its on flag, entered as time or as the
// distance sound travels in that time. Edits apply to the affected channels and mark what is
// to be sent; the device sends the effective records, in which a switched-off block or channel
// is sent with no delay.
#pragma once

#include <vector>

#include "channelBlock.h"

namespace vexa {
struct ReadBackDelay;
}

namespace vexa::widgets {

class KnobLayer;
class ValueBox;

namespace delay {
inline constexpr double kMaxTime = 116.5;     // ms
inline constexpr double kMaxDistance = 40;    // m
} // namespace delay

struct DelayChannel {
    double time = 0;   // ms
    bool on = false;
    // To be sent; in a record handed in for applying: the record holds data.
    bool changed = false;
};

// Channel c at index c - 1.
using DelayChannels = std::vector<DelayChannel>;

// The time within 0 to 116.5 ms; a value that is no number becomes 0. The flags pass unchanged.
DelayChannel limitedDelay(const DelayChannel &value);
DelayChannel delayChannelFromReadBack(const ReadBackDelay &readBack);

class Delay : public ChannelBlock<DelayChannel> {
public:
    static constexpr QPoint kKnobAt{45, 88};
    static constexpr QPoint kOnSwitchAt{176, 194};

    Delay(BlockImages images, int channelCount = 2);
    ~Delay() override;

    // ---- parameters ----
    // What the device gets: time 0 while the block or the channel is off.
    DelayChannels effective() const override;

    // ---- edits, applied to the affected channels ----
    // The knob or the time box: the time, and the channels switched on.
    void editTime(double milliseconds);
    // The distance box, converted at the speed of sound.
    void editDistance(double metres);
    // The on/off button; switching on raises onChannelSwitchedOn.
    void setChannelOn(bool on);
    // The popup menu's operations; each asks first. Reset keeps the on flags.
    void reset();
    void syncChannels();

    // ---- window ----
    void refresh() override;
    void commitEdits() override;
    KnobLayer *knob() const { return knob_; }
    ValueBox *timeBox() const { return timeBox_; }
    ValueBox *distanceBox() const { return distanceBox_; }
    ToggleButtonLayer *onSwitch() const { return onSwitch_; }

protected:
    QSize windowSize() const override { return images_.background.size(); }
    void buildWindow() override;
    void windowClosing() override;
    void markRecord(DelayChannel &record) const override { record.changed = true; }
    void clearRecord(DelayChannel &record) const override { record.changed = false; }
    void takeRecord(DelayChannel &channel, const DelayChannel &record) const override;

private:
    ValueBox *addBox(const char *name, int top, double max, double step, int stepMode);

    BlockImages images_;

    KnobLayer *knob_ = nullptr;
    ValueBox *timeBox_ = nullptr;
    ValueBox *distanceBox_ = nullptr;
    ToggleButtonLayer *onSwitch_ = nullptr;
};

} // namespace vexa::widgets
