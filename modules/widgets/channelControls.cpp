// SPDX-License-Identifier: Apache-2.0
#include "channelControls.h"

#include <algorithm>

#include "deviceText.h"
#include "parameterEncoder.h"
#include "faderLayer.h"
#include "ledBarLayer.h"
#include "statusButtonLayer.h"
#include "valueBox.h"
#include "moduleClock.h"
#include "nameBox.h"
#include "../framework/skinImages.h"

namespace vexa::widgets {

namespace {
using namespace vexa::skin;

// Fader travel in pixels: the lowest gain sits at y = 120 and the highest at y = 27.
constexpr int kFaderTravelBottom = 120;
constexpr int kFaderTravelTop = 27;
// Fader centre x for channel 1 and channel 2, looked up by index(c).
constexpr std::array<int, 2> kFaderCentreX{25, 111};
// The name box accepts at most 8 typed characters.
constexpr int kMaxNameTyped = 8;

// Switch k's layer and off bitmap, and window button k's layer and off bitmap.
struct ButtonPlace {
    // Layer index from ChannelControls::Layer, which refresh and layerAt use to find the button
    // again.
    int layer;
    // Index of the off image in the skin's control list; addToggle takes the on image from the
    // next index.
    int offBitmap;
    QPointF at;
};
// Entry k - 1 belongs to Switch k, so the order must follow the Switch enum.
constexpr std::array<ButtonPlace, 4> kSwitches{{
    {ChannelControls::LayerEqSwitch, EqOff, {130, 102}},
    {ChannelControls::LayerDynamicsSwitch, DynamicOff, {130, 124}},
    {ChannelControls::LayerDelaySwitch, DelayOff, {130, 147}},
    {ChannelControls::LayerCrossoverSwitch, XoverOff, {130, 170}},
}};
// Entry k - 1 belongs to WindowButton k; Presets is last, which buildWindow relies on when it
// clears all but the last entry.
constexpr std::array<ButtonPlace, 8> kWindowButtonPlaces{{
    {ChannelControls::LayerRouting, RoutingOff, {130, 52}},
    {ChannelControls::LayerEqWindow, WindowOff, {193, 102}},
    {ChannelControls::LayerDynamicsWindow, WindowOff, {193, 124}},
    {ChannelControls::LayerDelayWindow, WindowOff, {193, 147}},
    {ChannelControls::LayerCrossoverWindow, WindowOff, {193, 170}},
    {ChannelControls::LayerStatusWindow, WindowOff, {193, 194}},
    {ChannelControls::LayerGraph, GraphOff, {130, 75}},
    {ChannelControls::LayerPresets, PresetOff, {130, 29}},
}};

double limitGain(double gain)
{
    // NaN becomes -80 dB; other values are clamped, so 20 becomes 12 and -100 becomes -80.
    return std::isnan(gain) ? ChannelControls::kMinGain : std::clamp(gain, ChannelControls::kMinGain, ChannelControls::kMaxGain);
}
} // namespace

ChannelControls::ChannelControls(ChannelControlsImages images) : images_(std::move(images)) {}

ChannelControls::~ChannelControls() = default;

const platform::ScaledImage &ChannelControls::image(int n) const
{
    // Out-of-range indexes get this empty image, so callers always receive a valid reference.
    static const platform::ScaledImage none;
    return n >= 0 && n < int(images_.controls.size()) ? images_.controls[size_t(n)] : none;
}

template <class T> T *ChannelControls::layerAt(int i) const
{
    // Null while the window is closed, so every caller checks the result before touching a layer.
    return windowOpen() ? widget()->layers().layerAs<T>(i) : nullptr;
}

FaderLayer *ChannelControls::fader(int c) const
{
    // Any c other than 2 gives channel 1's fader.
    return layerAt<FaderLayer>(c == 2 ? LayerFader2 : LayerFader1);
}

bool ChannelControls::blockOn(int k) const
{
    // Switch numbers outside 1..4 read as off.
    return k >= 1 && k <= kBlockSwitches && blockOn_[size_t(k - 1)];
}

bool ChannelControls::windowOn(int k) const
{
    return k >= 1 && k <= kWindowButtons && windowOn_[size_t(k - 1)];
}

void ChannelControls::raise(const BlockEvent &event)
{
    // An unset handler is skipped.
    if (event)
        event(this);
}

// ---- parameters ----

void ChannelControls::setAll(const ChannelSettings &records, bool whole)
{
    for (int c = 1; c <= 2; ++c) {
        const ChannelSetting &in = records[index(c)];
        // Only records whose changed flag is set are taken; the others keep their current values.
        if (!in.changed)
            continue;
        ChannelSetting &s = settings_[index(c)];
        // Saved before the whole record is overwritten, so a partial load can put it back.
        const bool keptInvert = s.invert;
        s = in;
        // The gain is limited even when the record came from the device or a file.
        s.gain = limitGain(in.gain);
        if (!whole)
            s.invert = keptInvert;
    }
    refresh();
    // Set even when no record was marked changed, so the stored settings are queued to be sent.
    gainsChanged_ = true;
    raise(onBlockSwitchesChange);
}

void ChannelControls::setNames(const ChannelNames &names)
{
    // Starts from the current names, so channels that are not marked keep theirs.
    ChannelNames mine = channelNames();
    for (int c = 1; c <= std::min(2, names.count()); ++c)
        if (names[c].changed)
            mine[c] = names[c];
    Block::setChannelNames(mine);
    // Marks the names to be sent; apply, in contrast, leaves this flag alone.
    namesChanged_ = true;
    refresh();
    raise(onNamesChange);
}

void ChannelControls::apply(const ChannelNameReply &reply)
{
    const QString text = fromDeviceText(reply.name);
    ChannelNames mine = channelNames();
    // An empty name or one reported as unset becomes "Chan N". The entry's changed flag is not
    // touched, so a reported name is not sent back.
    mine[reply.channel].name = text.isEmpty() || reply.unset ? defaultName(reply.channel) : text;
    Block::setChannelNames(mine);
    refresh();
    raise(onNamesChange);
}

void ChannelControls::applyLevels(const uint8_t *data, int count)
{
    // With the window closed the levels are dropped, not stored.
    if (!windowOpen())
        return;
    for (int c = 1; c <= 2; ++c)
        if (auto *meter = layerAt<LedBarLayer>(c == 1 ? LayerMeter1 : LayerMeter2))
            meter->setValue(levelToLedCount(data, count, c - 1));
}

bool ChannelControls::meterPollDue()
{
    if (!windowOpen())
        return false;
    const double now = platform::clockSeconds();
    // Written as !(>) so a NaN clock never reads as due. With the last poll at 10.0, 10.3 is not
    // due but 10.31 is; the first poll comes once the clock passes 0.3.
    if (!(now > lastMeterPoll_ + kMeterInterval))
        return false;
    lastMeterPoll_ = now;
    return true;
}

void ChannelControls::clearChanged()
{
    clearGainsChanged();
    // The names' own changed flags stay set; only the block-wide flag is cleared.
    namesChanged_ = false;
}

void ChannelControls::clearGainsChanged()
{
    gainsChanged_ = false;
    for (ChannelSetting &s : settings_)
        s.changed = false;
}

void ChannelControls::markGainChanged(int c)
{
    // index maps any c other than 2 to channel 1.
    settings_[index(c)].changed = true;
    gainsChanged_ = true;
}

void ChannelControls::markNameChanged(int c)
{
    // The flag is set on a copy and then sent through setNames, which stores it, marks the names
    // for sending and raises onNamesChange.
    ChannelNames names = channelNames();
    names[c].changed = true;
    setNames(names);
}

void ChannelControls::setBlockSwitch(int k, bool on)
{
    // Switch numbers outside 1..4 are ignored.
    if (k < 1 || k > kBlockSwitches)
        return;
    // The state is stored before the layer is updated, so it survives while the window is closed
    // and refresh shows it later.
    blockOn_[size_t(k - 1)] = on;
    if (auto *button = layerAt<ToggleButtonLayer>(kSwitches[size_t(k - 1)].layer))
        button->setState(on);
    // Raised even when the state did not change.
    raise(onBlockSwitchesChange);
}

void ChannelControls::setWindowButton(int k, bool on)
{
    if (k < 1 || k > kWindowButtons)
        return;
    windowOn_[size_t(k - 1)] = on;
    if (auto *button = layerAt<ToggleButtonLayer>(kWindowButtonPlaces[size_t(k - 1)].layer))
        button->setState(on);
    raise(onWindowsChange);
}

void ChannelControls::setStatusLamp(int state)
{
    // Limited to 0..2, one for each image the lamp is built with; the default 2 is the third, red,
    // image.
    statusLamp_ = std::clamp(state, 0, 2);
    if (auto *lamp = layerAt<StatusButtonLayer>(LayerStatusLamp))
        lamp->setState(statusLamp_);
}

// ---- window ----

ToggleButtonLayer *ChannelControls::addToggle(int off, QPointF at, const QString &toolTip,
                                              std::function<void(bool)> clicked)
{
    // The toggle's on image is the skin entry right after its off image.
    auto *button = widget()->layers().add<ToggleButtonLayer>(image(off), image(off + 1));
    button->setPosition(at.x(), at.y());
    button->setToolTip(toolTip);
    bindMouseLock(button);
    // The handler reads the new state from the sender and passes it on as a bool.
    button->onChange = [clicked = std::move(clicked)](ControlLayer *sender) {
        clicked(static_cast<ToggleButtonLayer *>(sender)->state());
    };
    return button;
}

void ChannelControls::addFader(int c)
{
    auto *f = widget()->layers().add<FaderLayer>(image(Fader), image(FaderOn));
    f->setCurve(QStringLiteral("vol"));
    // The gain range -80..12 dB is spread over the 120..27 pixel travel.
    f->setTravel(kFaderTravelBottom, kFaderTravelTop, kMinGain, kMaxGain);
    f->setCentre(kFaderCentreX[index(c)], kFaderTravelBottom);
    f->setToolTip(Block::tr("Gain of channel %1").arg(c));
    // While a fader is held the context menu is suspended, and with the link on, the gap between
    // the channels is recorded.
    f->onMouseLock = [this, c](ControlLayer *, Qt::KeyboardModifiers) {
        suspendContextMenu();
        grabFader(c);
    };
    // Releasing the fader brings the context menu back and clears the other fader's pressed look.
    f->onMouseRelease = [this, c](ControlLayer *) {
        resumeContextMenu();
        releaseFader(c);
    };
    f->onChange = [this, c](ControlLayer *) { moveFader(c); };
}

void ChannelControls::buildWindow()
{
    // A window built anew starts with its block windows closed, except presets.
    std::fill(windowOn_.begin(), windowOn_.end() - 1, false);
    setWindowBitmap(images_.background);
    addCopyPasteEntries();
    addMenuEntry(QStringLiteral("-"), {});
    addMenuEntry(Block::tr("reset window positions"), [this] { raise(onResetWindowPositions); });

    auto &layers = widget()->layers();
    const auto windowName = [](int k) {
        switch (k) {
        case WindowRouting:
            return Block::tr("Open the routing window");
        case WindowEq:
            return Block::tr("Open the equaliser window");
        case WindowDynamics:
            return Block::tr("Open the dynamics window");
        case WindowDelay:
            return Block::tr("Open the delay window");
        case WindowCrossover:
            return Block::tr("Open the crossover window");
        case WindowStatus:
            return Block::tr("Open the status window");
        case WindowGraph:
            return Block::tr("Open the filter graph window");
        default:
            // The default case supplies the tooltip for WindowPresets.
            return Block::tr("Open the presets window");
        }
    };
    auto windowButton = [this, windowName](int k) {
        const ButtonPlace &p = kWindowButtonPlaces[size_t(k - 1)];
        // Ignores its own state and reads back all eight buttons, so windowOn_ always matches what
        // the window shows.
        addToggle(p.offBitmap, p.at, windowName(k), [this](bool) {
            for (int n = 1; n <= kWindowButtons; ++n)
                if (auto *b = layerAt<ToggleButtonLayer>(kWindowButtonPlaces[size_t(n - 1)].layer))
                    windowOn_[size_t(n - 1)] = b->state();
            raise(onWindowsChange);
        });
    };
    const auto switchName = [](int k) {
        switch (k) {
        case SwitchEq:
            return Block::tr("Equaliser on or off");
        case SwitchDynamics:
            return Block::tr("Dynamics on or off");
        case SwitchDelay:
            return Block::tr("Delay on or off");
        default:
            return Block::tr("Crossover on or off");
        }
    };
    auto blockSwitch = [this, switchName](int k) {
        const ButtonPlace &p = kSwitches[size_t(k - 1)];
        addToggle(p.offBitmap, p.at, switchName(k), [this, k](bool on) {
            blockOn_[size_t(k - 1)] = on;
            raise(onBlockSwitchesChange);
        });
    };
    // field points to either mute or invert, so one helper builds both kinds of toggle; the
    // tooltip is chosen by comparing the pointer.
    auto channelToggle = [this](int off, QPointF at, int c, bool ChannelSetting::*field) {
        const QString name = field == &ChannelSetting::mute ? Block::tr("Mute channel %1").arg(c)
                                                            : Block::tr("Polarity of channel %1").arg(c);
        addToggle(off, at, name, [this, c, field](bool on) {
            ChannelSetting &s = settings_[index(c)];
            // Marks only this channel; the fader and gain box are not involved.
            s.*field = on;
            s.changed = true;
            gainsChanged_ = true;
        });
    };
    auto nameText = [this, &layers](int c, QPointF at) {
        auto *text = layers.add<FontLayer>(images_.font.plain);
        text->setPosition(at.x(), at.y());
        bindMouseLock(text);
        // A click on the name text opens the name box for that channel.
        text->onChange = [this, c](ControlLayer *) { openNameBox(c); };
    };
    auto meter = [this, &layers](QPointF at) {
        auto *bar = layers.add<LedBarLayer>(images_.ledBar);
        bar->setRange(8, 0, 8);
        bar->setValue(0);
        bar->setPosition(at.x(), at.y());
    };

    // In layer order (see Layer).
    addFader(1);
    addFader(2);
    windowButton(WindowRouting);
    windowButton(WindowGraph);
    blockSwitch(SwitchEq);
    windowButton(WindowEq);
    blockSwitch(SwitchDynamics);
    windowButton(WindowDynamics);
    blockSwitch(SwitchDelay);
    windowButton(WindowDelay);
    // Added here so it lands at LayerStatusLamp. Every add call in this sequence must follow the
    // Layer enum; moving one shifts all later indexes and makes layerAt return the wrong layers.
    auto *lamp = layers.add<StatusButtonLayer>(image(StatusGreen), image(StatusOrange), image(StatusRed));
    lamp->setPosition(130, 194);
    lamp->setState(statusLamp_);
    windowButton(WindowStatus);
    channelToggle(OnOff, {10, 194}, 1, &ChannelSetting::mute);
    channelToggle(OnOff, {89, 194}, 2, &ChannelSetting::mute);
    createLinkButton(1, image(LinkOffSmall), image(LinkOnSmall), {48, 197});
    meter({42, 49});
    meter({89, 49});
    blockSwitch(SwitchCrossover);
    windowButton(WindowCrossover);
    windowButton(WindowPresets);
    createTitleLabel({7, 3});
    channelToggle(InvOff, {45, 173}, 1, &ChannelSetting::invert);
    channelToggle(InvOff, {67, 173}, 2, &ChannelSetting::invert);
    nameText(1, {13, 25});
    nameText(2, {74, 25});

    for (int c = 1; c <= 2; ++c) {
        // The gain boxes are child widgets, not layers, so they do not count toward the Layer
        // indexes.
        auto *box = new ValueBox(widget());
        box->setObjectName(QStringLiteral("editField_ch") + QString::number(c));
        box->setGeometry(c == 1 ? 10 : 88, 173, 35, 18);
        box->setRange(kMinGain, kMaxGain);
        box->setStep(0.1, ValueBox::IncrementSteps);
        box->setUnit(QStringLiteral("Gain"));
        box->setFont(fieldFont(QStringLiteral("Verdana"), 12));
        box->onChange = [this, c](ValueBox *) { commitGainBox(c); };
        // Entering a box records the link offset and gives the other fader its pressed look;
        // commitGainBox clears that look again.
        box->onEnter = [this, c](ValueBox *) { holdOffset(c); };
        box->show();
        gainBoxes_[index(c)] = box;
    }
}

NameBox *ChannelControls::makeNameBox(int c)
{
    // A reference into the array, so a newly made box is stored; it stays null if there is no
    // widget.
    NameBox *&box = nameBoxes_[index(c)];
    if (!box && widget()) {
        // Made when first opened: a rig opens hundreds of these windows.
        box = new NameBox(widget());
        box->setObjectName(QStringLiteral("nameEdit_ch") + QString::number(c));
        box->setGeometry(c == 1 ? 10 : 65, 23, 70, 21);
        box->setMaxLength(kMaxNameTyped);
        box->hide();
        box->onNameEntered = [this, c](NameBox *) { enterName(c); };
    }
    return box;
}

void ChannelControls::windowClosing()
{
    // Cleared when the window closes, so gainBox, nameBox and refresh see null; a reopened window
    // makes new boxes.
    gainBoxes_ = {};
    nameBoxes_ = {};
}

void ChannelControls::refresh()
{
    // Only pushes the stored state into the controls; nothing is marked to be sent.
    if (!windowOpen())
        return;
    Block::refresh();
    for (int k = 1; k <= kBlockSwitches; ++k)
        if (auto *b = layerAt<ToggleButtonLayer>(kSwitches[size_t(k - 1)].layer))
            b->setState(blockOn_[size_t(k - 1)]);
    for (int c = 1; c <= 2; ++c) {
        const ChannelSetting &s = settings_[index(c)];
        if (FaderLayer *f = fader(c))
            f->setValue(s.gain);
        if (ValueBox *box = gainBoxes_[index(c)])
            box->setValue(s.gain);
        if (auto *mute = layerAt<ToggleButtonLayer>(c == 1 ? LayerMute1 : LayerMute2))
            mute->setState(s.mute);
        if (auto *inv = layerAt<ToggleButtonLayer>(c == 1 ? LayerInvert1 : LayerInvert2))
            inv->setState(s.invert);
        if (auto *name = layerAt<FontLayer>(c == 1 ? LayerName1 : LayerName2))
            name->setText(channelNames()[c].name);
    }
}

void ChannelControls::commitEdits()
{
    for (ValueBox *box : gainBoxes_)
        if (box)
            box->commitIfLeft();
}

void ChannelControls::setSelected(bool on)
{
    Block::setSelected(on);
    // Only boxes that have been made count down.
    for (NameBox *box : nameBoxes_)
        if (box)
            box->countDown();
}

// ---- gain edits ----

void ChannelControls::holdOffset(int c)
{
    // Applies only while link 1 is on.
    if (!link(1))
        return;
    const int other = 3 - c;
    // Channel 1 at -10 dB and channel 2 at -16 dB give an offset of 6 when channel 1 is grabbed.
    linkOffset_ = settings_[index(c)].gain - settings_[index(other)].gain;
    if (FaderLayer *f = fader(other))
        f->setPressedLook(true);
}

void ChannelControls::grabFader(int c)
{
    holdOffset(c);
}

void ChannelControls::moveFader(int c)
{
    FaderLayer *f = fader(c);
    if (!f)
        return;
    ChannelSetting &s = settings_[index(c)];
    // The fader value is limited and stored as the channel's gain.
    s.gain = limitGain(f->value());
    s.changed = true;
    if (link(1)) {
        // The other channel keeps its distance; it stops at the ends of its range.
        ChannelSetting &o = settings_[index(3 - c)];
        // With an offset of 6, moving channel 1 to -4 puts channel 2 at -10. At -78, channel 2
        // would reach -84 and is clamped to -80; linkOffset_ stays 6, so moving back up restores
        // the gap.
        o.gain = limitGain(s.gain - linkOffset_);
        o.changed = true;
    }
    refresh();
    // Set after refresh, so the move is queued to be sent.
    gainsChanged_ = true;
}

void ChannelControls::releaseFader(int c)
{
    // Clears the pressed look that holdOffset gave the other fader.
    if (FaderLayer *f = fader(3 - c))
        f->setPressedLook(false);
}

void ChannelControls::commitGainBox(int c)
{
    ValueBox *box = gainBoxes_[index(c)];
    if (!box)
        return;
    ChannelSetting &s = settings_[index(c)];
    s.gain = limitGain(box->value());
    s.changed = true;
    if (link(1)) {
        ChannelSetting &o = settings_[index(3 - c)];
        // A typed value is copied to the linked channel as it is, without the offset, unlike a
        // fader move.
        o.gain = s.gain;
        o.changed = true;
    }
    releaseFader(c);
    refresh();
    gainsChanged_ = true;
}

// ---- channel names ----

void ChannelControls::openNameBox(int c)
{
    NameBox *box = makeNameBox(c);
    if (!box)
        return;
    box->setText(channelNames()[c].name);
    // Starts the countdown that setSelected advances.
    box->setHideCountdown(1);
    box->show();
    box->raise();
    box->setFocus();
    // Everything is selected, so typing replaces the old name.
    box->selectAll();
}

void ChannelControls::enterName(int c)
{
    NameBox *box = nameBoxes_[index(c)];
    if (!box)
        return;
    // Surrounding spaces are dropped; a name that is left empty becomes "Chan N".
    QString text = box->text().trimmed();
    if (text.isEmpty())
        text = defaultName(c);
    ChannelNames mine = channelNames();
    // The entry is marked changed along with the block-wide flag, so the name is sent.
    mine[c] = {text, true};
    Block::setChannelNames(mine);
    namesChanged_ = true;
    refresh();
    raise(onNamesChange);
}

} // namespace vexa::widgets
