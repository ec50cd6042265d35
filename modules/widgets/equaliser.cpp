// SPDX-License-Identifier: Apache-2.0
#include "equaliser.h"

#include "faderLayer.h"
#include "readBack.h"
#include "valueBox.h"
#include "../framework/skinImages.h"

namespace vexa::widgets {

namespace {

// Translated where they are asked: the translator is installed after the module is loaded.
const char *const kFlatQuestion =
    QT_TRANSLATE_NOOP("Block", "Warning: All filters will be resetted, your current settings will be lost.");
const char *const kSyncQuestion = QT_TRANSLATE_NOOP(
    "Block", "Warning: All filters in the other channels will be overwritten, your current settings will be lost.");

constexpr int kBandBoxWidth = 36;
constexpr int kBandBoxHeight = 17;

// The value boxes of a band column: name, top, range, step and unit.
struct BoxSpec {
    Equaliser::BandField field;
    const char *name;
    int top;
    double min;
    double max;
    double step;
    ValueBox::StepMode mode;
    const char *unit;
};
// The order of these entries sets the tab order and the refresh order in buildWindow and refresh.
// A box is stored in boxes_ by fieldIndex(field), not by its position here.
constexpr std::array<BoxSpec, 3> kBoxes{{
    {Equaliser::BandField::Gain, "editField_Gain", 195, eq::kMinGain, eq::kMaxGain, 0.1, ValueBox::IncrementSteps, "Gain"},
    {Equaliser::BandField::Freq, "editField_Freq", 48, eq::kMinFreq, eq::kMaxFreq, 1.02, ValueBox::FactorSteps, "Freq"},
    {Equaliser::BandField::Q, "editField_Q", 26, eq::kMinQ, eq::kMaxQ, 0.1, ValueBox::IncrementSteps, "Q"},
}};

// Band 1 puts its fader centre at x 56 and its boxes at x 37, so a 36-pixel box spans 37 to 73
// under the fader. Columns are 41 pixels apart.
int faderCentreX(int band) { return 41 * band + 15; }
int boxLeft(int band) { return 41 * band - 4; }
// This relies on the enum order Gain, Freq, Q (0, 1, 2) matching the inner index of boxes_.
size_t fieldIndex(Equaliser::BandField field) { return size_t(field); }

// Returns a reference, so it serves both writing into a band and reading a const band. Gain is the
// fall-through result.
template <class Band> auto &fieldOf(Band &band, Equaliser::BandField field)
{
    switch (field) {
    case Equaliser::BandField::Freq:
        return band.freq;
    case Equaliser::BandField::Q:
        return band.q;
    case Equaliser::BandField::Gain:
        break;
    }
    return band.gain;
}

// The starting value of every channel: each band at its own default frequency, 0 dB and Q 2.0,
// with the channel off and nothing dirty.
EqChannel defaultChannel()
{
    EqChannel channel;
    for (int b = 1; b <= eq::kBands; ++b)
        channel.bands[size_t(b - 1)] = defaultBand(b);
    return channel;
}

} // namespace

// Every band is marked present and the values are not limited here; takeRecord limits them. A read
// back that is not valid yields a record without data, which takeRecord skips.
EqChannel eqChannelFromReadBack(const ReadBackEq &readBack)
{
    EqChannel channel;
    for (size_t b = 0; b < channel.bands.size(); ++b) {
        const ReadBackEqBand &in = readBack.bands[b];
        channel.bands[b] = {true, in.freq, in.gain, in.q};
    }
    channel.on = readBack.on;
    channel.dirty = readBack.valid;
    return channel;
}

Equaliser::Equaliser(BlockImages images, int channelCount)
    : ChannelBlock(channelCount, defaultChannel()), images_(std::move(images))
{
}

Equaliser::~Equaliser() = default;

// ---- parameters ----

EqChannels Equaliser::effective() const
{
    // Works on a copy, so the stored gains survive switching off. Frequency and Q pass unchanged;
    // only gains are zeroed.
    EqChannels effective = channels_;
    for (EqChannel &channel : effective)
        if (!blockEnabled_ || !channel.on)
            for (EqBand &band : channel.bands)
                band.gain = 0;
    return effective;
}

void Equaliser::clearRecord(EqChannel &record) const
{
    record.dirty = false;
    for (EqBand &band : record.bands)
        band.dirty = false;
}

void Equaliser::markRecord(EqChannel &record) const
{
    record.dirty = true;
    for (EqBand &band : record.bands)
        band.dirty = true;
}

void Equaliser::markBlockChanged()
{
    // Both flags stay set until their consumers clear them; graphPending_ is cleared only through
    // clearGraphPending.
    blockChanged_ = true;
    graphPending_ = true;
}

// ---- edits ----

void Equaliser::editBand(int band, BandField field, double value)
{
    // A band outside 1 to 10 is ignored, with no change and no redraw.
    if (band < 1 || band > eq::kBands)
        return;
    for (int c = 1; c <= channelCount(); ++c) {
        if (!isAffected(c))
            continue;
        EqChannel &channel = channels_[index(c)];
        EqBand &b = channel.bands[size_t(band - 1)];
        // The raw value is written first and the whole band is then limited, so a NaN falls back
        // to the band's default and a gain of 15 dB becomes 12 dB.
        fieldOf(b, field) = value;
        b = limitedBand(b, band);
        b.dirty = true;
        channel.dirty = true;
    }
    // Any edit switches the affected channels on; the full records are marked only for the
    // channels whose flag actually flips.
    setChannelOn(true);
    markBlockChanged();
    // Only what changed is redrawn: a fader drag stays cheap.
    refreshField(band, field);
}

void Equaliser::setChannelOn(bool on)
{
    // If no affected channel's flag flips, no record is marked and the block is not marked as
    // changed. The switch is still redrawn and switching on still raises onChannelSwitchedOn.
    bool changed = false;
    for (int c = 1; c <= channelCount(); ++c) {
        EqChannel &channel = channels_[index(c)];
        if (isAffected(c) && channel.on != on) {
            channel.on = on;
            changed = true;
        }
    }
    if (changed) {
        for (int c = 1; c <= channelCount(); ++c)
            if (isAffected(c))
                markRecord(channels_[index(c)]);
        markBlockChanged();
    }
    // onSwitch_ is null while the window is closed.
    if (onSwitch_)
        onSwitch_->setState(channel(activeChannel()).on);
    if (on && onChannelSwitchedOn)
        onChannelSwitchedOn(this);
}

void Equaliser::flat()
{
    // Only gains are zeroed; frequency, Q and the on flag remain. markRecord then marks every band
    // so that the whole channel is sent.
    if (!confirm(Block::tr(kFlatQuestion)))
        return;
    for (int c = 1; c <= channelCount(); ++c) {
        if (!isAffected(c))
            continue;
        EqChannel &channel = channels_[index(c)];
        for (EqBand &band : channel.bands)
            band.gain = 0;
        markRecord(channel);
    }
    markBlockChanged();
    refresh();
}

void Equaliser::reset()
{
    // Unlike flat, this also restores frequency and Q, but it leaves each channel's on flag as it
    // is.
    if (!confirmReset())
        return;
    for (int c = 1; c <= channelCount(); ++c) {
        if (!isAffected(c))
            continue;
        EqChannel &channel = channels_[index(c)];
        for (int b = 1; b <= eq::kBands; ++b)
            channel.bands[size_t(b - 1)] = defaultBand(b);
        markRecord(channel);
    }
    refresh();
    markBlockChanged();
}

void Equaliser::syncChannels()
{
    if (!confirmSync(Block::tr(kSyncQuestion)))
        return;
    // The source is a copy taken before the loop, so overwriting channels cannot change it. Every
    // channel other than the active one is overwritten, including its on flag, whether it is
    // affected or not.
    const EqChannel source = channel(activeChannel());
    for (int c = 1; c <= channelCount(); ++c) {
        if (c == activeChannel())
            continue;
        EqChannel &channel = channels_[index(c)];
        channel = source;
        markRecord(channel);
    }
    markBlockChanged();
    refresh();
}

void Equaliser::takeRecord(EqChannel &channel, const EqChannel &record) const
{
    // A record without data changes nothing. Otherwise the on flag is always taken but only the
    // bands marked present are, so a record with just band 3 present changes the on flag and band
    // 3 alone.
    if (!record.dirty)
        return;
    channel.dirty = true;
    channel.on = record.on;
    for (int b = 1; b <= eq::kBands; ++b) {
        const EqBand &in = record.bands[size_t(b - 1)];
        if (!in.dirty)
            continue;
        EqBand &band = channel.bands[size_t(b - 1)];
        band = limitedBand(in, b);
        band.dirty = true;
    }
}

// ---- window ----

FaderLayer *Equaliser::fader(int band) const
{
    // Also nullptr after the window closes, since windowClosing empties the arrays.
    return band >= 1 && band <= eq::kBands ? faders_[size_t(band - 1)] : nullptr;
}

ValueBox *Equaliser::box(int band, BandField field) const
{
    return band >= 1 && band <= eq::kBands ? boxes_[size_t(band - 1)][fieldIndex(field)] : nullptr;
}

void Equaliser::addBandControls(int band)
{
    using namespace vexa::skin;
    auto *f = widget()->layers().add<FaderLayer>(images_.control(Fader), images_.control(FaderOn));
    // The fader spans the gain range, -12 to +12 dB. Dragging it edits that band's gain in every
    // affected channel through editBand.
    f->setTravel(kFaderTravelBottom, kFaderTravelTop, eq::kMinGain, eq::kMaxGain);
    f->setCentre(faderCentreX(band), kFaderCentreY);
    f->setToolTip(Block::tr("Gain of band %1").arg(band));
    bindMouseLock(f);
    f->onChange = [this, band](ControlLayer *sender) {
        editBand(band, BandField::Gain, static_cast<FaderLayer *>(sender)->value());
    };
    faders_[size_t(band - 1)] = f;

    for (const BoxSpec &spec : kBoxes) {
        auto *b = new ValueBox(widget());
        // Band 3's gain box, for example, is named editField_Gain3.
        b->setObjectName(QLatin1String(spec.name) + QString::number(band));
        b->setGeometry(boxLeft(band), spec.top, kBandBoxWidth, kBandBoxHeight);
        b->setRange(spec.min, spec.max);
        b->setStep(spec.step, spec.mode);
        b->setUnit(QLatin1String(spec.unit));
        b->setFont(fieldFont(QStringLiteral("Verdana"), 12));
        const BandField field = spec.field;
        // field is copied into the lambda, because spec is a loop reference.
        b->onChange = [this, band, field](ValueBox *sender) { editBand(band, field, sender->value()); };
        b->show();
        boxes_[size_t(band - 1)][fieldIndex(field)] = b;
    }
}

void Equaliser::buildWindow()
{
    using namespace vexa::skin;
    setWindowBitmap(images_.background);
    addMenuEntry(Block::tr("flat"), [this] { flat(); });
    addMenuEntry(Block::tr("reset"), [this] { reset(); });
    addMenuEntry(Block::tr("sync channels"), [this] { syncChannels(); });
    addCopyPasteEntries();

    for (int band = 1; band <= eq::kBands; ++band)
        addBandControls(band);
    // Tab goes along a row of boxes (every band's gain, then every frequency, ...), then down.
    QWidget *previous = nullptr;
    // The resulting tab order is gains 1 to 10, then frequencies 1 to 10, then Q 1 to 10, with no
    // link back to the first box.
    for (const BoxSpec &spec : kBoxes)
        for (int band = 1; band <= eq::kBands; ++band) {
            QWidget *next = box(band, spec.field);
            if (previous)
                QWidget::setTabOrder(previous, next);
            previous = next;
        }
    onSwitch_ = widget()->layers().add<ToggleButtonLayer>(images_.control(OnOff), images_.control(OnOn));
    onSwitch_->setPosition(kOnSwitchAt.x(), kOnSwitchAt.y());
    onSwitch_->setToolTip(Block::tr("Equaliser on or off"));
    bindMouseLock(onSwitch_);
    onSwitch_->onChange = [this](ControlLayer *sender) { setChannelOn(static_cast<ToggleButtonLayer *>(sender)->state()); };
    // One button per channel and one link between neighbours, downwards from the first.
    for (int c = 1; c <= channelCount(); ++c)
        createChannelButton(c, images_.control(ChannelOff), images_.control(ChannelOn), images_.font,
                            QPointF(447, 22 * c + 5));
    // Link k sits at y 22k + 9, which falls between channel k's button at 22k + 5 and channel k +
    // 1's at 22k + 27. Its loop stops one short, so n channels get n - 1 links.
    for (int k = 1; k < channelCount(); ++k)
        createLinkButton(k, images_.control(LinkOff), images_.control(LinkOn), QPointF(504, 22 * k + 9));
    createTitleLabel({7, 3});
}

void Equaliser::windowClosing()
{
    // Nulls the pointers so that fader, box, refresh and commitEdits find no controls after the
    // window closes.
    faders_ = {};
    boxes_ = {};
    onSwitch_ = nullptr;
}

void Equaliser::refreshField(int band, BandField field)
{
    // The band is not checked here, so callers pass 1 to 10. The values are those of the active
    // channel only.
    const EqBand &b = channel(activeChannel()).bands[size_t(band - 1)];
    if (field == BandField::Gain)
        if (FaderLayer *f = fader(band))
            f->setValue(b.gain);
    if (ValueBox *v = box(band, field))
        v->setValue(fieldOf(b, field));
}

void Equaliser::refresh()
{
    // A closed window has nothing to draw, and the data is still kept.
    if (!windowOpen())
        return;
    Block::refresh();
    for (int band = 1; band <= eq::kBands; ++band)
        for (const BoxSpec &spec : kBoxes)
            refreshField(band, spec.field);
    if (onSwitch_)
        onSwitch_->setState(channel(activeChannel()).on);
}

void Equaliser::commitEdits()
{
    // Entries are null after the window closes, so each one is checked before use.
    for (const auto &column : boxes_)
        for (ValueBox *b : column)
            if (b)
                b->commitIfLeft();
}

} // namespace vexa::widgets
