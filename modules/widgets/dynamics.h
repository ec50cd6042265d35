// SPDX-License-Identifier: Apache-2.0
// The level processing of the outputs: limiter and compressor with ratio, attack and release,
// a post gain and a noise gate, per channel, with the transfer curve of each channel drawn in a
// level graph. Edits apply to the affected channels and mark the groups to be sent; the device
// sends the effective records, in which a switched-off block or channel is sent neutral.
#pragma once

#include <QPointF>
#include <array>
#include <vector>

#include "channelBlock.h"

namespace vexa {
struct ReadBackDynamics;
}

namespace vexa::widgets {

class GraphControl;
class KnobLayer;
class ValueBox;

// One channel in the order the device, the settings text and the clipboard use. In a record
// handed in (setAll, applyToAffected) a group's changed flag marks that the group holds data.
struct DynamicsChannel {
    double limit = 24;       // dB
    double compress = 24;    // dB
    double ratio = 2;
    bool levelsChanged = false;
    double attack = 20;      // device units (tenths sent)
    double release = 200;
    bool timesChanged = false;
    double postGain = 0;     // dB
    bool gainChanged = false;
    bool enabled = false;    // limiter and compressor on
    bool channelChanged = false;
    double gateValue = -80;  // dB
    double gateTime = 4;     // whole numbers
    bool gateEnabled = false;
    bool gateChanged = false;
};

using DynamicsChannels = std::vector<DynamicsChannel>;

namespace dynamics {
// The eight values, in the order of the window's knobs.
enum Field : int { Limit = 0, Compress, Ratio, Attack, Release, PostGain, GateValue, GateTime };
inline constexpr int kFields = 8;

struct FieldRange {
    double min;
    double max;
};
FieldRange rangeOf(Field field);

// The values the device gets for a switched-off block or channel.
inline constexpr double kNeutralThreshold = 24;
inline constexpr double kNeutralGate = -80;

// The transfer curve's input levels: -90 dB in steps of 3 up to 24 dB.
inline constexpr double kCurveFrom = -90;
inline constexpr double kCurveStep = 3;
inline constexpr int kCurvePoints = 39;

// Output level in dB for input level x through the compressor and limiter of levels, then
// postGain. A ratio below 1 (0 from outside data) counts as 1.
double transferLevel(const DynamicsChannel &levels, double postGain, double x);
// The curve's points as (input dB, output dB).
std::vector<QPointF> transferCurve(const DynamicsChannel &levels, double postGain);
} // namespace dynamics

// Every value within its range (gate time a whole number); a value that is no number becomes
// the field's default, an infinite one the nearest end. The flags pass unchanged.
DynamicsChannel limitedDynamics(const DynamicsChannel &value);
// Copies the groups that from marks as holding data into into and marks them there; the
// limiter's on flag comes with each of levels, times and gain, the gate's with the gate.
void takeDynamicsGroups(DynamicsChannel &into, const DynamicsChannel &from);
// Every group marked as holding data when the read-back block was valid.
DynamicsChannel dynamicsChannelFromReadBack(const ReadBackDynamics &readBack);

class Dynamics : public ChannelBlock<DynamicsChannel> {
public:
    static constexpr QPoint kGraphAt{260, 33};
    static constexpr QSize kGraphSize{170, 170};
    static constexpr QPoint kEnabledSwitchAt{508, 194};
    static constexpr QPoint kGateSwitchAt{448, 194};
    static constexpr std::array<QPoint, dynamics::kFields> kKnobsAt{
        {{18, 48}, {76, 48}, {134, 48}, {18, 144}, {76, 144}, {134, 144}, {202, 48}, {202, 144}}};
    // Value boxes: their names and top-left corners.
    static constexpr std::array<const char *, dynamics::kFields> kBoxNames{
        "editField_Limit", "editField_Compress", "editField_Ratio", "editField_Attack",
        "editField_Release", "editField_Gain", "editField_Gate", "editField_GateTime"};
    static constexpr std::array<QPoint, dynamics::kFields> kBoxesAt{
        {{12, 83}, {68, 83}, {125, 83}, {12, 179}, {68, 179}, {125, 179}, {192, 83}, {192, 179}}};

    Dynamics(BlockImages images, int channelCount = 2);
    ~Dynamics() override;

    // ---- parameters ----
    static double valueOf(const DynamicsChannel &channel, dynamics::Field field);
    // What the device gets: thresholds 24 and post gain 0 where the block or the channel is
    // off, and the gate at -80 and off where the block is off.
    DynamicsChannels effective() const override;

    // ---- edits, applied to the affected channels ----
    // A knob or its box: the value, the limiter or gate switched on, and the block.
    void editValue(dynamics::Field field, double value);
    // The on/off buttons; switching on raises onChannelSwitchedOn.
    void setChannelEnabled(bool on);
    void setGateEnabled(bool on);
    // The popup menu's operations; each asks first. Reset keeps both on/off states.
    void reset();
    void syncChannels();

    // ---- window ----
    void refresh() override;
    void commitEdits() override;
    void setChannelNames(const ChannelNames &names) override;
    // Redraws both transfer curves while the window is open.
    void redrawCurves();
    KnobLayer *knob(dynamics::Field field) const { return knobs_[size_t(field)]; }
    ValueBox *box(dynamics::Field field) const { return boxes_[size_t(field)]; }
    ToggleButtonLayer *enabledSwitch() const { return enabledSwitch_; }
    ToggleButtonLayer *gateSwitch() const { return gateSwitch_; }
    GraphControl *graph() const { return graph_; }

protected:
    QSize windowSize() const override { return images_.background.size(); }
    void buildWindow() override;
    void windowClosing() override;
    void markRecord(DynamicsChannel &record) const override;
    void clearRecord(DynamicsChannel &record) const override;
    // The groups the record holds.
    void takeRecord(DynamicsChannel &channel, const DynamicsChannel &record) const override;
    // Sent, and the curves redrawn.
    void markBlockChanged() override;

private:
    BlockImages images_;

    std::array<KnobLayer *, dynamics::kFields> knobs_{};
    std::array<ValueBox *, dynamics::kFields> boxes_{};
    ToggleButtonLayer *enabledSwitch_ = nullptr;
    ToggleButtonLayer *gateSwitch_ = nullptr;
    GraphControl *graph_ = nullptr;
    std::vector<QPointF> points_;
};

} // namespace vexa::widgets
