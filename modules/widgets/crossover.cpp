// SPDX-License-Identifier: Apache-2.0
#include "crossover.h"

#include <cmath>

#include "knobLayer.h"
#include "readBack.h"
#include "valueBox.h"
#include "../framework/skinImages.h"

namespace vexa::widgets {

namespace {
// Left edge shared by both frequency boxes; their tops come from kBoxTop.
constexpr int kFilterBoxLeft = 27;
// Every per-filter loop runs high-pass first, then low-pass.
constexpr std::array<CrossoverFilterKind, 2> kFilters{CrossoverFilterKind::Highpass, CrossoverFilterKind::Lowpass};

// The fields of one filter inside a channel record.
struct FilterFields {
    // The fields are references into one channel record, so writing through them edits that
    // record; a FilterFields must not outlive the record it came from.
    double &freq;
    bool &on;
    bool &changed;
};

FilterFields fieldsOf(CrossoverChannel &c, CrossoverFilterKind f)
{
    // Any kind other than Highpass yields the low-pass fields.
    if (f == CrossoverFilterKind::Highpass)
        return {c.highpassFreq, c.highpassOn, c.highpassChanged};
    return {c.lowpassFreq, c.lowpassOn, c.lowpassChanged};
}

// The filters a record handed in holds, marked to be sent.
void takeGiven(CrossoverChannel &target, const CrossoverChannel &record)
{
    // The whole record is limited once, but only filters whose changed flag the record sets are
    // taken; a record with neither flag leaves target untouched.
    const CrossoverChannel limited = limitedCrossover(record);
    for (CrossoverFilterKind f : kFilters)
        if (record.changed(f))
            target.take(f, limited.freq(f), limited.on(f));
}
} // namespace

void CrossoverChannel::take(CrossoverFilterKind f, double hz, bool enabled)
{
    // Each take marks both the filter and the channel, so the record is queued for sending.
    FilterFields fields = fieldsOf(*this, f);
    fields.freq = hz;
    fields.on = enabled;
    fields.changed = true;
    channelChanged = true;
}

double limitedCrossoverFreq(double hz, CrossoverFilterKind f)
{
    // A NaN frequency falls back to the filter's default, 200 Hz for high-pass and 250 Hz for
    // low-pass. Anything else, infinities included, is clamped: 5 Hz becomes 10 and 25000 Hz
    // becomes 20000.
    if (std::isnan(hz))
        return f == CrossoverFilterKind::Highpass ? crossover::kDefaultHighpass : crossover::kDefaultLowpass;
    return std::clamp(hz, crossover::kMinFreq, crossover::kMaxFreq);
}

CrossoverChannel limitedCrossover(const CrossoverChannel &value)
{
    CrossoverChannel limited = value;
    limited.highpassFreq = limitedCrossoverFreq(value.highpassFreq, CrossoverFilterKind::Highpass);
    limited.lowpassFreq = limitedCrossoverFreq(value.lowpassFreq, CrossoverFilterKind::Lowpass);
    return limited;
}

CrossoverChannel crossoverChannelFromReadBack(const ReadBackCrossover &readBack)
{
    CrossoverChannel record;
    // An invalid read-back yields a default record with no flags set, which takeGiven then ignores
    // entirely.
    if (!readBack.valid)
        return record;
    record.highpassFreq = readBack.highpassFreq;
    record.highpassOn = readBack.highpassOn;
    record.highpassChanged = readBack.highpassGiven;
    record.lowpassFreq = readBack.lowpassFreq;
    record.lowpassOn = readBack.lowpassOn;
    record.lowpassChanged = readBack.lowpassGiven;
    record.channelChanged = readBack.highpassGiven || readBack.lowpassGiven;
    return record;
}

Crossover::Crossover(BlockImages images, int channelCount)
    : ChannelBlock(channelCount), images_(std::move(images))
{
}

Crossover::~Crossover() = default;

// ---- parameters ----

CrossoverChannels Crossover::effective() const
{
    CrossoverChannels effective = channels_;
    // Only the copy is switched off; the stored channels keep their on flags and frequencies.
    if (!blockEnabled_)
        for (CrossoverChannel &channel : effective)
            channel.highpassOn = channel.lowpassOn = false;
    return effective;
}

void Crossover::markBlockChanged()
{
    blockChanged_ = true;
    // A change to what is sent also changes the response, so the curve flag is raised together
    // with the block flag.
    curveChanged_ = true;
}

void Crossover::markRecord(CrossoverChannel &record) const
{
    record.highpassChanged = record.lowpassChanged = record.channelChanged = true;
}

void Crossover::clearRecord(CrossoverChannel &record) const
{
    record.highpassChanged = record.lowpassChanged = record.channelChanged = false;
}

void Crossover::takeRecord(CrossoverChannel &channel, const CrossoverChannel &record) const
{
    takeGiven(channel, record);
}

// ---- edits ----

template <typename Set> void Crossover::changeAffected(CrossoverFilterKind f, Set set)
{
    // Channels are numbered from 1; index(c) maps the number to the vector position.
    for (int c = 1; c <= channelCount(); ++c)
        if (isAffected(c)) {
            CrossoverChannel &channel = channels_[index(c)];
            FilterFields fields = fieldsOf(channel, f);
            set(fields);
            // The flags are set here, so each setter lambda only writes its value.
            fields.changed = true;
            channel.channelChanged = true;
        }
    // The block is marked even when no channel is affected.
    markBlockChanged();
}

void Crossover::editFrequency(CrossoverFilterKind f, double hz)
{
    // The frequency is limited before it reaches any channel. Editing it also switches the filter
    // on through setFilterOn, which refreshes the window and raises onChannelSwitchedOn on every
    // edit.
    const double freq = limitedCrossoverFreq(hz, f);
    changeAffected(f, [freq](FilterFields &fields) { fields.freq = freq; });
    setFilterOn(f, true);
}

void Crossover::setFilterOn(CrossoverFilterKind f, bool on)
{
    changeAffected(f, [on](FilterFields &fields) { fields.on = on; });
    refresh();
    // Raised whenever on is true and a handler is bound, even if the filter was already on.
    if (on && onChannelSwitchedOn)
        onChannelSwitchedOn(this);
}

void Crossover::syncChannels()
{
    if (!confirmSync())
        return;
    const CrossoverChannel source = channel(activeChannel());
    for (int c = 1; c <= channelCount(); ++c)
        if (c != activeChannel()) {
            CrossoverChannel &target = channels_[index(c)];
            target = source;
            // Every other channel gets the whole record with all three flags set; the active
            // channel itself is not marked.
            target.highpassChanged = target.lowpassChanged = target.channelChanged = true;
        }
    markBlockChanged();
}

// ---- window ----

void Crossover::buildWindow()
{
    using namespace vexa::skin;
    setWindowBitmap(images_.background);
    addMenuEntry(Block::tr("sync channels"), [this] { syncChannels(); });
    addCopyPasteEntries();

    for (CrossoverFilterKind f : kFilters) {
        auto *knob = widget()->layers().add<KnobLayer>(images_.control(Adjust));
        knob->setRange(crossover::kMinFreq, crossover::kMaxFreq);
        knob->setFrequencyCurve(true);
        // kKnobAt, kOnSwitchAt and kBoxTop are indexed by slot: 0 for high-pass and 1 for
        // low-pass.
        knob->setPosition(kKnobAt[slot(f)].x(), kKnobAt[slot(f)].y());
        knob->setToolTip(f == CrossoverFilterKind::Highpass ? Block::tr("High-pass frequency")
                                                            : Block::tr("Low-pass frequency"));
        bindMouseLock(knob);
        // The sender is the knob this lambda is bound to, so the cast holds. The knob's value goes
        // through the same limiting and switching-on as a typed value.
        knob->onChange = [this, f](ControlLayer *sender) { editFrequency(f, static_cast<KnobLayer *>(sender)->value()); };
        knobs_[slot(f)] = knob;
    }
    for (CrossoverFilterKind f : kFilters) {
        auto *button = widget()->layers().add<ToggleButtonLayer>(images_.control(OnOff), images_.control(OnOn));
        button->setPosition(kOnSwitchAt[slot(f)].x(), kOnSwitchAt[slot(f)].y());
        button->setToolTip(f == CrossoverFilterKind::Highpass ? Block::tr("High-pass on or off")
                                                              : Block::tr("Low-pass on or off"));
        bindMouseLock(button);
        button->onChange = [this, f](ControlLayer *sender) {
            setFilterOn(f, static_cast<ToggleButtonLayer *>(sender)->state());
        };
        onSwitches_[slot(f)] = button;
    }
    // Channel buttons sit 22 px apart: channel 1 at y 27, channel 2 at y 49.
    for (int c = 1; c <= channelCount(); ++c)
        createChannelButton(c, images_.control(ChannelOff), images_.control(ChannelOn), images_.font,
                            QPointF(115, 22 * c + 5));
    // There is one link button between each neighbouring pair of channels, so channelCount - 1 of
    // them, and none with a single channel.
    for (int k = 1; k < channelCount(); ++k)
        createLinkButton(k, images_.control(LinkOff), images_.control(LinkOn), QPointF(172, 22 * k + 9));
    createTitleLabel({5, 4});
    for (CrossoverFilterKind f : kFilters) {
        auto *overlay = widget()->layers().add<KnobOverlayLayer>(images_.control(AdjustOverlay));
        const QPoint at = kKnobAt[slot(f)] + KnobOverlayLayer::kOffset;
        overlay->setPosition(at.x(), at.y());
    }

    for (CrossoverFilterKind f : kFilters) {
        auto *b = new ValueBox(widget());
        // The object names are editField_Freq1 and editField_Freq2, taken from the filter's device
        // number.
        b->setObjectName(QStringLiteral("editField_Freq%1").arg(int(f)));
        b->setGeometry(kFilterBoxLeft, kBoxTop[slot(f)], ValueBox::kKnobBoxWidth, ValueBox::kKnobBoxHeight);
        b->setRange(crossover::kMinFreq, crossover::kMaxFreq);
        b->setStep(1.02, ValueBox::FactorSteps);
        b->setUnit(QStringLiteral("Freq"));
        b->setFont(fieldFont(QStringLiteral("Verdana"), 12));
        b->onChange = [this, f](ValueBox *sender) { editFrequency(f, sender->value()); };
        b->show();
        boxes_[slot(f)] = b;
    }
}

void Crossover::windowClosing()
{
    // Clearing the pointers makes refresh, commitEdits and the accessors skip controls that
    // belonged to the closed window.
    knobs_ = {};
    boxes_ = {};
    onSwitches_ = {};
}

void Crossover::refresh()
{
    if (!windowOpen())
        return;
    Block::refresh();
    const CrossoverChannel &c = channel(activeChannel());
    for (CrossoverFilterKind f : kFilters) {
        const double freq = c.freq(f);
        if (ValueBox *b = box(f))
            b->setValue(freq);
        KnobLayer *k = knob(f);
        // The knob is compared with the frequency clamped to the knob's own range, so it is set
        // only when it would show something different.
        if (k && k->value() != std::clamp(freq, k->min(), k->max()))
            k->setValue(freq);
        ToggleButtonLayer *s = onSwitch(f);
        // The switch is set only on a mismatch; the box above is always set.
        if (s && s->state() != c.on(f))
            s->setState(c.on(f));
    }
}

void Crossover::commitEdits()
{
    // Boxes never built, or already cleared, are skipped.
    for (ValueBox *b : boxes_)
        if (b)
            b->commitIfLeft();
}

} // namespace vexa::widgets
