// SPDX-License-Identifier: Apache-2.0
#include "delay.h"

#include <cmath>

#include "knobLayer.h"
#include "parameterEncoder.h"
#include "readBack.h"
#include "valueBox.h"
#include "../framework/skinImages.h"

namespace vexa::widgets {

namespace {
// Left edge shared by the time and distance boxes.
constexpr int kTimeBoxLeft = 41;
constexpr QPoint kOverlayAt{42, 85};
} // namespace

DelayChannel limitedDelay(const DelayChannel &value)
{
    DelayChannel limited = value;
    // Finite times are clamped to 0..116.5 ms, so 200 becomes 116.5 and -5 becomes 0. Positive
    // infinity gives 116.5, while negative infinity and NaN give 0 because the comparison with 0
    // fails for them.
    limited.time = std::isfinite(value.time) ? std::clamp(value.time, 0.0, delay::kMaxTime)
                   : value.time > 0          ? delay::kMaxTime
                                             : 0.0;
    return limited;
}

DelayChannel delayChannelFromReadBack(const ReadBackDelay &readBack)
{
    // changed carries valid, so takeRecord later ignores an invalid read-back; the time is limited
    // only when the record is taken.
    return {readBack.time, readBack.on, readBack.valid};
}

Delay::Delay(BlockImages images, int channelCount)
    : ChannelBlock(channelCount), images_(std::move(images))
{
}

Delay::~Delay() = default;

// ---- parameters ----

DelayChannels Delay::effective() const
{
    DelayChannels effective = channels_;
    for (DelayChannel &channel : effective)
        if (!blockEnabled_ || !channel.on)
            channel.time = 0;
    return effective;
}

// ---- edits ----

void Delay::editTime(double milliseconds)
{
    // The dummy flags are discarded; only the limited time is used.
    const double time = limitedDelay({milliseconds, false, false}).time;
    for (int c = 1; c <= channelCount(); ++c)
        if (isAffected(c))
            channels_[index(c)] = {time, true, true};
    blockChanged_ = true;
    setChannelOn(true);
}

void Delay::editDistance(double metres)
{
    // The distance is clamped to 0..40 m before conversion, and editTime still limits the
    // resulting time.
    editTime(distanceToDelay(std::clamp(metres, 0.0, delay::kMaxDistance)));
}

void Delay::setChannelOn(bool on)
{
    for (int c = 1; c <= channelCount(); ++c)
        if (isAffected(c)) {
            // Only the on flag changes; the time is kept.
            channels_[index(c)].on = on;
            channels_[index(c)].changed = true;
        }
    blockChanged_ = true;
    refresh();
    if (on && onChannelSwitchedOn)
        onChannelSwitchedOn(this);
}

void Delay::reset()
{
    if (!confirmReset())
        return;
    for (int c = 1; c <= channelCount(); ++c)
        if (isAffected(c)) {
            // The time goes to 0, but the on flag stays as it was.
            channels_[index(c)].time = 0;
            channels_[index(c)].changed = true;
        }
    blockChanged_ = true;
    refresh();
}

void Delay::syncChannels()
{
    if (!confirmSync())
        return;
    const DelayChannel source = channel(activeChannel());
    for (int c = 1; c <= channelCount(); ++c)
        if (c != activeChannel())
            channels_[index(c)] = {source.time, source.on, true};
    blockChanged_ = true;
    refresh();
}

void Delay::takeRecord(DelayChannel &channel, const DelayChannel &record) const
{
    // A record without changed holds no data and leaves the channel alone. Otherwise the limited
    // record replaces the channel with its changed flag still true, so the channel is queued for
    // sending.
    if (record.changed)
        channel = limitedDelay(record);
}

// ---- window ----

ValueBox *Delay::addBox(const char *name, int top, double max, double step, int stepMode)
{
    auto *b = new ValueBox(widget());
    b->setObjectName(QLatin1String(name));
    b->setGeometry(kTimeBoxLeft, top, ValueBox::kKnobBoxWidth, ValueBox::kKnobBoxHeight);
    b->setRange(0, max);
    // stepMode arrives as an int and is cast to ValueBox::StepMode.
    b->setStep(step, ValueBox::StepMode(stepMode));
    b->setUnit(QStringLiteral("Time"));
    b->setFont(fieldFont(QStringLiteral("Verdana"), 12));
    b->show();
    return b;
}

void Delay::buildWindow()
{
    using namespace vexa::skin;
    setWindowBitmap(images_.background);
    addMenuEntry(Block::tr("reset"), [this] { reset(); });
    addMenuEntry(Block::tr("sync channels"), [this] { syncChannels(); });
    addCopyPasteEntries();

    knob_ = widget()->layers().add<KnobLayer>(images_.control(Adjust));
    knob_->setRange(0, delay::kMaxTime);
    knob_->setPosition(kKnobAt.x(), kKnobAt.y());
    knob_->setToolTip(Block::tr("Delay time"));
    bindMouseLock(knob_);
    knob_->onChange = [this](ControlLayer *sender) { editTime(static_cast<KnobLayer *>(sender)->value()); };
    onSwitch_ = widget()->layers().add<ToggleButtonLayer>(images_.control(OnOff), images_.control(OnOn));
    onSwitch_->setPosition(kOnSwitchAt.x(), kOnSwitchAt.y());
    onSwitch_->setToolTip(Block::tr("Delay on or off"));
    bindMouseLock(onSwitch_);
    onSwitch_->onChange = [this](ControlLayer *sender) { setChannelOn(static_cast<ToggleButtonLayer *>(sender)->state()); };
    for (int c = 1; c <= channelCount(); ++c)
        createChannelButton(c, images_.control(ChannelOff), images_.control(ChannelOn), images_.font,
                            QPointF(115, 22 * c + 5));
    for (int k = 1; k < channelCount(); ++k)
        createLinkButton(k, images_.control(LinkOff), images_.control(LinkOn), QPointF(172, 22 * k + 9));
    createTitleLabel({7, 3});
    auto *overlay = widget()->layers().add<KnobOverlayLayer>(images_.control(AdjustOverlay));
    overlay->setPosition(kOverlayAt.x(), kOverlayAt.y());

    // The time box sits at y 128 with 1.02 factor steps; the distance box sits 21 px below it with
    // 0.01 increments.
    timeBox_ = addBox("editField_Time", 128, delay::kMaxTime, 1.02, ValueBox::FactorSteps);
    timeBox_->onChange = [this](ValueBox *sender) { editTime(sender->value()); };
    distanceBox_ = addBox("editField_Distance", 149, delay::kMaxDistance, 0.01, ValueBox::IncrementSteps);
    distanceBox_->onChange = [this](ValueBox *sender) { editDistance(sender->value()); };
}

void Delay::windowClosing()
{
    knob_ = nullptr;
    // Clearing the pointers makes refresh and commitEdits skip the controls of the closed window.
    timeBox_ = distanceBox_ = nullptr;
    onSwitch_ = nullptr;
}

void Delay::refresh()
{
    if (!windowOpen())
        return;
    Block::refresh();
    const DelayChannel &c = channel(activeChannel());
    if (timeBox_)
        timeBox_->setValue(c.time);
    if (distanceBox_)
        distanceBox_->setValue(delayToDistance(c.time));
    // The knob is compared with the time clamped to the knob's range and is set only on a
    // mismatch.
    if (knob_ && knob_->value() != std::clamp(c.time, knob_->min(), knob_->max()))
        knob_->setValue(c.time);
    if (onSwitch_ && onSwitch_->state() != c.on)
        onSwitch_->setState(c.on);
}

void Delay::commitEdits()
{
    // Either box may be null, and is then skipped.
    for (ValueBox *b : {timeBox_, distanceBox_})
        if (b)
            b->commitIfLeft();
}

} // namespace vexa::widgets
