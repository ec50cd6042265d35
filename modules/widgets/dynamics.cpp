// SPDX-License-Identifier: Apache-2.0
#include "dynamics.h"

#include <cmath>

#include "graphControl.h"
#include "knobLayer.h"
#include "readBack.h"
#include "valueBox.h"
#include "../framework/skinImages.h"

namespace vexa::widgets {

using dynamics::Field;

namespace {

// Values travel to the device in these groups; each group has its own changed flag in
// DynamicsChannel.
enum class Group { Levels, Times, Gain, Gate };

// Where each value lives, its range, the group it is sent with and its box's step rule.
struct FieldSpec {
    // Pointer to the DynamicsChannel member that holds the value, so one table serves reading,
    // writing and clamping.
    double DynamicsChannel::*value;
    double min;
    double max;
    Group group;
    double step;
    ValueBox::StepMode stepMode;
};

// Indexed by int(Field), so the row order must match the Field enum and the knob and box order.
constexpr std::array<FieldSpec, dynamics::kFields> kFieldSpecs{{
    {&DynamicsChannel::limit, -50, 24, Group::Levels, 0.1, ValueBox::IncrementSteps},
    {&DynamicsChannel::compress, -50, 24, Group::Levels, 0.1, ValueBox::IncrementSteps},
    {&DynamicsChannel::ratio, 1, 20, Group::Levels, 0.1, ValueBox::IncrementSteps},
    {&DynamicsChannel::attack, 0.1, 200, Group::Times, 1.02, ValueBox::FactorSteps},
    {&DynamicsChannel::release, 0.1, 1000, Group::Times, 1.02, ValueBox::FactorSteps},
    {&DynamicsChannel::postGain, -12, 12, Group::Gain, 0.1, ValueBox::IncrementSteps},
    {&DynamicsChannel::gateValue, -80, 12, Group::Gate, 0.1, ValueBox::IncrementSteps},
    {&DynamicsChannel::gateTime, 1, 10, Group::Gate, 1, ValueBox::IncrementSteps},
}};

// Tooltip text for each knob, translated through Block::tr.
QString fieldName(Field field)
{
    switch (field) {
    case Field::Limit:
        return Block::tr("Limiter threshold");
    case Field::Compress:
        return Block::tr("Compressor threshold");
    case Field::Ratio:
        return Block::tr("Compression ratio");
    case Field::Attack:
        return Block::tr("Attack time");
    case Field::Release:
        return Block::tr("Release time");
    case Field::PostGain:
        return Block::tr("Gain after the dynamics");
    case Field::GateValue:
        return Block::tr("Gate threshold");
    case Field::GateTime:
        return Block::tr("Gate time");
    }
    return {};
}

// A Field outside 0..kFields-1 is clamped to the nearest row: Field(9) yields the GateTime spec,
// so lookups never read past the table.
const FieldSpec &specOf(Field field)
{
    return kFieldSpecs[size_t(std::clamp(int(field), 0, dynamics::kFields - 1))];
}

// Clamps to the spec's range; NaN takes the default from a fresh DynamicsChannel, e.g. a NaN ratio
// becomes 2.
double limitedValue(Field field, double value)
{
    const FieldSpec &spec = specOf(field);
    double v = std::isnan(value) ? DynamicsChannel{}.*spec.value : std::clamp(value, spec.min, spec.max);
    // Gate time is rounded after clamping, so the result stays within 1..10; std::nearbyint uses
    // the current rounding mode, which by default rounds 4.5 to 4.
    if (field == dynamics::GateTime)
        v = std::nearbyint(v);
    return v;
}

// Marks the group of a value as to be sent.
void markGroup(DynamicsChannel &channel, Group group)
{
    switch (group) {
    case Group::Levels: channel.levelsChanged = true; break;
    case Group::Times: channel.timesChanged = true; break;
    case Group::Gain: channel.gainChanged = true; break;
    // The gate group is sent without the channel record, so it returns before channelChanged is
    // set.
    case Group::Gate: channel.gateChanged = true; return;
    }
    // Levels, times and gain all carry the limiter's on flag, so any of them also marks the
    // channel record.
    channel.channelChanged = true;
}

// Marks all five flags, so the whole channel is sent.
void markEverything(DynamicsChannel &channel)
{
    channel.levelsChanged = channel.timesChanged = channel.gainChanged = true;
    channel.channelChanged = channel.gateChanged = true;
}
} // namespace

// ---- values ----

dynamics::FieldRange dynamics::rangeOf(Field field)
{
    // Goes through specOf, so an out-of-range field gets the nearest field's range.
    return {specOf(field).min, specOf(field).max};
}

// With compress -10, ratio 2, limit 0 and post gain 3: x = 6 gives -10 + 16/2 = -2, output 1; x =
// 30 gives 0 after the limit, output 3.
double dynamics::transferLevel(const DynamicsChannel &levels, double postGain, double x)
{
    // A ratio below 1 would expand above the threshold, so it is treated as 1, which leaves the
    // signal unchanged.
    const double ratio = levels.ratio >= 1 ? levels.ratio : 1;
    double y = x;
    if (x > levels.compress)
        y = levels.compress + (x - levels.compress) / ratio;
    // The limiter acts after the compressor, capping the output at limit before the post gain is
    // added.
    if (y > levels.limit)
        y = levels.limit;
    return y + postGain;
}

std::vector<QPointF> dynamics::transferCurve(const DynamicsChannel &levels, double postGain)
{
    std::vector<QPointF> points;
    points.reserve(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) {
        // Input levels run from kCurveFrom in kCurveStep steps, one point per step.
        const double x = kCurveFrom + kCurveStep * i;
        points.emplace_back(x, transferLevel(levels, postGain, x));
    }
    return points;
}

// Reads through the spec's member pointer, so it follows the field order of kFieldSpecs.
double Dynamics::valueOf(const DynamicsChannel &channel, Field field)
{
    return channel.*specOf(field).value;
}

DynamicsChannel limitedDynamics(const DynamicsChannel &value)
{
    DynamicsChannel limited = value;
    // Only the eight values pass through limitedValue; the changed and on flags are copied
    // unchanged.
    for (int f = 0; f < dynamics::kFields; ++f)
        limited.*kFieldSpecs[size_t(f)].value = limitedValue(Field(f), value.*kFieldSpecs[size_t(f)].value);
    return limited;
}

// Copies only the groups from marks, so a partial record leaves the other values of into
// untouched.
void takeDynamicsGroups(DynamicsChannel &into, const DynamicsChannel &from)
{
    if (from.levelsChanged) {
        into.limit = from.limit;
        into.compress = from.compress;
        into.ratio = from.ratio;
        into.levelsChanged = true;
    }
    if (from.timesChanged) {
        into.attack = from.attack;
        into.release = from.release;
        into.timesChanged = true;
    }
    if (from.gainChanged) {
        into.postGain = from.postGain;
        into.gainChanged = true;
    }
    // The limiter's on flag comes with any non-gate group, and then the channel record is marked
    // too.
    if (from.levelsChanged || from.timesChanged || from.gainChanged) {
        into.enabled = from.enabled;
        into.channelChanged = true;
    }
    // The gate's on flag travels only with the gate group.
    if (from.gateChanged) {
        into.gateValue = from.gateValue;
        into.gateTime = from.gateTime;
        into.gateEnabled = from.gateEnabled;
        into.gateChanged = true;
    }
}

DynamicsChannel dynamicsChannelFromReadBack(const ReadBackDynamics &readBack)
{
    DynamicsChannel channel;
    channel.limit = readBack.limit;
    channel.compress = readBack.compress;
    channel.ratio = readBack.ratio;
    channel.enabled = readBack.compressorActive;
    channel.postGain = readBack.gain;
    channel.attack = readBack.attack;
    channel.release = readBack.release;
    channel.gateValue = readBack.gateThreshold;
    channel.gateEnabled = readBack.gateOn;
    channel.gateTime = readBack.gateTime;
    // An invalid read-back still fills in the values but marks no group, so takeDynamicsGroups
    // copies nothing from it.
    if (readBack.valid)
        markEverything(channel);
    return channel;
}

// onStateLoaded refreshes the window so that a loaded active channel or link shows at once.
Dynamics::Dynamics(BlockImages images, int channelCount)
    : ChannelBlock(channelCount), images_(std::move(images))
{
    // A loaded active channel or link shows at once in an open window.
    onStateLoaded = [this](Block *) { refresh(); };
}

Dynamics::~Dynamics() = default;

// ---- parameters ----

DynamicsChannels Dynamics::effective() const
{
    // Works on a copy, so the stored settings keep the user's values while the device gets neutral
    // ones.
    DynamicsChannels effective = channels_;
    for (DynamicsChannel &channel : effective) {
        // With the block off, the gate is sent at -80 dB and off.
        if (!blockEnabled_) {
            channel.gateValue = dynamics::kNeutralGate;
            channel.gateEnabled = false;
        }
        // With the block or the channel off, both thresholds are 24 dB and the post gain is 0;
        // ratio and times are sent unchanged.
        if (!blockEnabled_ || !channel.enabled) {
            channel.limit = channel.compress = dynamics::kNeutralThreshold;
            channel.postGain = 0;
        }
    }
    return effective;
}

// Override of the ChannelBlock hook: marking a record marks every group.
void Dynamics::markRecord(DynamicsChannel &record) const
{
    markEverything(record);
}

// Clears all five group flags; the values and on flags stay.
void Dynamics::clearRecord(DynamicsChannel &record) const
{
    record.levelsChanged = record.timesChanged = record.gainChanged = false;
    record.channelChanged = record.gateChanged = false;
}

// The record is clamped before its groups are taken, so stored values always lie within their
// ranges.
void Dynamics::takeRecord(DynamicsChannel &channel, const DynamicsChannel &record) const
{
    takeDynamicsGroups(channel, limitedDynamics(record));
}

// Effective values depend on block state, so the curves are redrawn along with the change.
void Dynamics::markBlockChanged()
{
    blockChanged_ = true;
    redrawCurves();
}

// ---- edits ----

void Dynamics::editValue(Field field, double value)
{
    // The value is clamped once and written unchanged to every affected channel.
    const FieldSpec &spec = specOf(field);
    const double v = limitedValue(field, value);
    const bool gate = spec.group == Group::Gate;
    // isAffected decides which channels an edit reaches.
    for (int c = 1; c <= channelCount(); ++c)
        if (isAffected(c)) {
            DynamicsChannel &ch = channels_[index(c)];
            ch.*spec.value = v;
            markGroup(ch, spec.group);
            // Switching the limiter on changes what its other records carry (the levels hold
            // the on flag, thresholds and post gain leave their neutral values): all go out.
            if (!gate && !ch.enabled)
                ch.levelsChanged = ch.timesChanged = ch.gainChanged = ch.channelChanged = true;
            (gate ? ch.gateEnabled : ch.enabled) = true;
        }
    // blockChanged_ is set even when no channel is affected.
    blockChanged_ = true;
    // Switching the block on sends everything: the device holds neutral values until then.
    setBlockEnabled(true);
    // Gate values do not enter the transfer curve, so only non-gate edits redraw it.
    if (!gate)
        redrawCurves();
    refresh();
    // Raised on every edit, whether or not the limiter or gate was already on.
    if (onChannelSwitchedOn)
        onChannelSwitchedOn(this);
}

// The on flag decides whether the levels and post gain are sent neutral, so all non-gate groups
// are marked for every affected channel.
void Dynamics::setChannelEnabled(bool on)
{
    for (int c = 1; c <= channelCount(); ++c)
        if (isAffected(c)) {
            DynamicsChannel &ch = channels_[index(c)];
            ch.enabled = on;
            ch.levelsChanged = ch.timesChanged = ch.gainChanged = ch.channelChanged = true;
        }
    blockChanged_ = true;
    redrawCurves();
    refresh();
    // Switching off raises no event.
    if (on && onChannelSwitchedOn)
        onChannelSwitchedOn(this);
}

// Marks only the gate group; the curves are not redrawn because the gate is not part of them.
void Dynamics::setGateEnabled(bool on)
{
    for (int c = 1; c <= channelCount(); ++c)
        if (isAffected(c)) {
            channels_[index(c)].gateEnabled = on;
            channels_[index(c)].gateChanged = true;
        }
    blockChanged_ = true;
    refresh();
    if (on && onChannelSwitchedOn)
        onChannelSwitchedOn(this);
}

// Affected channels get the defaults of a fresh DynamicsChannel but keep their limiter and gate on
// states.
void Dynamics::reset()
{
    if (!confirmReset())
        return;
    for (int c = 1; c <= channelCount(); ++c)
        if (isAffected(c)) {
            DynamicsChannel &ch = channels_[index(c)];
            DynamicsChannel defaults;
            defaults.enabled = ch.enabled;
            defaults.gateEnabled = ch.gateEnabled;
            ch = defaults;
            // The defaults are marked in full so that every group goes to the device.
            markEverything(ch);
        }
    refresh();
    blockChanged_ = true;
    redrawCurves();
}

// Every channel other than the active one becomes a copy of it, on flags included, and is marked
// in full.
void Dynamics::syncChannels()
{
    if (!confirmSync())
        return;
    // The source is copied first, so writing the other channels cannot change it.
    const DynamicsChannel source = channel(activeChannel());
    for (int c = 1; c <= channelCount(); ++c)
        if (c != activeChannel()) {
            channels_[index(c)] = source;
            markEverything(channels_[index(c)]);
        }
    blockChanged_ = true;
    redrawCurves();
}

// ---- window ----

void Dynamics::buildWindow()
{
    using namespace vexa::skin;
    // Everything added here goes into a new window, because windowClosing drops every pointer into
    // the old one.
    setWindowBitmap(images_.background);
    addMenuEntry(Block::tr("reset"), [this] { reset(); });
    addMenuEntry(Block::tr("sync channels"), [this] { syncChannels(); });
    addCopyPasteEntries();

    // Layers in the window's order: knobs, on/off buttons, channel and link buttons, title,
    // the knobs' overlays.
    auto &layers = widget()->layers();
    // Knob f edits Field(f); its range comes from the same spec row, so knob, box and clamping
    // agree.
    for (int f = 0; f < dynamics::kFields; ++f) {
        const FieldSpec &spec = kFieldSpecs[size_t(f)];
        KnobLayer *knob = layers.add<KnobLayer>(images_.control(Adjust));
        knob->setRange(spec.min, spec.max);
        knob->setPosition(kKnobsAt[size_t(f)].x(), kKnobsAt[size_t(f)].y());
        knob->setToolTip(fieldName(Field(f)));
        // Factor-step fields (attack and release) get no smallest knob change; the others move in
        // steps of their increment.
        knob->setSmallestChange(spec.stepMode == ValueBox::IncrementSteps ? spec.step : 0);
        bindMouseLock(knob);
        // The knob's value goes through editValue, so it is clamped and applied to all affected
        // channels.
        knob->onChange = [this, f](ControlLayer *sender) { editValue(Field(f), static_cast<KnobLayer *>(sender)->value()); };
        knobs_[size_t(f)] = knob;
    }
    // Each button calls the given member setter with its new state.
    const auto onOff = [&](QPoint at, const QString &toolTip, void (Dynamics::*set)(bool)) {
        auto *button = layers.add<ToggleButtonLayer>(images_.control(OnOff), images_.control(OnOn));
        button->setPosition(at.x(), at.y());
        button->setToolTip(toolTip);
        bindMouseLock(button);
        button->onChange = [this, set](ControlLayer *sender) { (this->*set)(static_cast<ToggleButtonLayer *>(sender)->state()); };
        return button;
    };
    enabledSwitch_ =
        onOff(kEnabledSwitchAt, Block::tr("Dynamics on or off"), &Dynamics::setChannelEnabled);
    gateSwitch_ = onOff(kGateSwitchAt, Block::tr("Gate on or off"), &Dynamics::setGateEnabled);
    // Channel buttons sit 22 pixels apart: channel 1 at y 27, channel 2 at y 49.
    for (int c = 1; c <= channelCount(); ++c)
        createChannelButton(c, images_.control(ChannelOff), images_.control(ChannelOn), images_.font,
                            QPointF(447, 22 * c + 5));
    // One link button between each pair of neighbouring channels, channelCount - 1 in all; link 1
    // sits at y 31, between the first two channel buttons.
    for (int k = 1; k < channelCount(); ++k)
        createLinkButton(k, images_.control(LinkOff), images_.control(LinkOn), QPointF(504, 22 * k + 9));
    createTitleLabel({7, 3});
    // The overlays are added after all other layers, one per knob position, shifted by
    // KnobOverlayLayer::kOffset.
    for (const QPoint &at : kKnobsAt) {
        auto *overlay = layers.add<KnobOverlayLayer>(images_.control(AdjustOverlay));
        overlay->setPosition(at.x() + KnobOverlayLayer::kOffset.x(), at.y() + KnobOverlayLayer::kOffset.y());
    }

    // Box f edits Field(f) with the same range and step rule as its knob.
    for (int f = 0; f < dynamics::kFields; ++f) {
        const FieldSpec &spec = kFieldSpecs[size_t(f)];
        auto *b = new ValueBox(widget());
        b->setObjectName(QLatin1String(kBoxNames[size_t(f)]));
        b->setGeometry(kBoxesAt[size_t(f)].x(), kBoxesAt[size_t(f)].y(), ValueBox::kKnobBoxWidth,
                       ValueBox::kKnobBoxHeight);
        b->setRange(spec.min, spec.max);
        b->setStep(spec.step, spec.stepMode);
        b->setUnit(QStringLiteral("Gain"));
        // Only the gate time box takes whole numbers, in line with the rounding in limitedValue.
        b->setWholeNumbers(f == dynamics::GateTime);
        b->setFont(fieldFont(QStringLiteral("Verdana"), 12));
        b->onChange = [this, f](ValueBox *sender) { editValue(Field(f), sender->value()); };
        b->show();
        boxes_[size_t(f)] = b;
    }

    // The graph is sized for channelCount curves and labelled with the channel names.
    graph_ = new GraphControl(widget(), kGraphSize, channelCount());
    graph_->move(kGraphAt);
    graph_->setMode(GraphControl::Mode::Level);
    graph_->setChannelNames(channelNames());
    graph_->drawGrid();
    graph_->show();
    // Draws the curves at once, so the graph is not empty until the first edit.
    redrawCurves();
}

// Drops every pointer into the closed window so refresh, redrawCurves and commitEdits skip them.
void Dynamics::windowClosing()
{
    knobs_.fill(nullptr);
    boxes_.fill(nullptr);
    enabledSwitch_ = gateSwitch_ = nullptr;
    graph_ = nullptr;
}

// The names are stored even while the graph is absent; the graph picks them up when the window is
// next built.
void Dynamics::setChannelNames(const ChannelNames &names)
{
    Block::setChannelNames(names);
    if (!graph_)
        return;
    graph_->setChannelNames(channelNames());
    graph_->drawGrid();
}

// Does nothing without a graph, i.e. while the window is closed.
void Dynamics::redrawCurves()
{
    if (!graph_)
        return;
    // Uses the effective levels, so a switched-off channel draws a straight line at its post gain.
    const DynamicsChannels levels = effective();
    for (int c = 1; c <= channelCount(); ++c) {
        // The curve shows the channel's own post gain, also where the device gets none.
        const std::vector<QPointF> curve = dynamics::transferCurve(levels[index(c)], channel(c).postGain);
        // points_ is reused across channels and calls and only resized to the curve length.
        points_.resize(curve.size());
        for (size_t i = 0; i < curve.size(); ++i)
            points_[i] = {graph_->xOfLevel(curve[i].x()), graph_->yOfLevel(curve[i].y())};
        // Each point is converted from dB to graph pixels by xOfLevel and yOfLevel before drawing.
        graph_->drawCurve(c, points_, GraphControl::channelColour(c));
    }
}

// Shows only the active channel; the other channels appear in the graph alone.
void Dynamics::refresh()
{
    if (!windowOpen())
        return;
    Block::refresh();
    const DynamicsChannel &ch = channel(activeChannel());
    for (int f = 0; f < dynamics::kFields; ++f) {
        const double v = valueOf(ch, Field(f));
        if (ValueBox *b = boxes_[size_t(f)])
            b->setValue(v);
        // A knob the user holds shows where it is dragged.
        KnobLayer *knob = knobs_[size_t(f)];
        // The value is compared after clamping to the knob's range, so an unchanged value does not
        // reset the knob.
        if (knob && !knob->locked() && knob->value() != std::clamp(v, knob->min(), knob->max()))
            knob->setValue(v);
    }
    // Buttons are set only when their state differs.
    if (enabledSwitch_ && enabledSwitch_->state() != ch.enabled)
        enabledSwitch_->setState(ch.enabled);
    if (gateSwitch_ && gateSwitch_->state() != ch.gateEnabled)
        gateSwitch_->setState(ch.gateEnabled);
}

// Calls commitIfLeft on each value box that still exists.
void Dynamics::commitEdits()
{
    for (ValueBox *b : boxes_)
        if (b)
            b->commitIfLeft();
}

} // namespace vexa::widgets
