/*
 * Runs the controls of a two-channel output: gain faders and gain boxes, mute and invert toggles,
 * level meters, editable channel names, four block on/off switches, eight window buttons and a
 * three-state status lamp. The state is kept in settings_, blockOn_, windowOn_, statusLamp_ and
 * the channel names, and it lasts while the window is closed. buildWindow creates the layers in
 * Layer order, and every layer lookup goes through layerAt, which yields null while the window is
 * closed. Edits and incoming records change the state, set gainsChanged_ or namesChanged_, call
 * refresh to push it into the layers and raise the matching event. clearChanged and
 * clearGainsChanged reset those flags.
 */
#include "dspControls.h"

#include <algorithm>

#include "DSPMathFunction.h"
#include "FaderLayer.h"
#include "LedbarLayer.h"
#include "StatusbuttonLayer.h"
#include "editField.h"
#include "moduleClock.h"
#include "nameEdit.h"
#include "../framework/skinImages.h"

namespace vexa::widgets {

namespace {
using namespace vexa::skin;

// Fader travel in window pixels: y 120 stands for kMinGain and y 27 for kMaxGain, so a higher gain
// sits higher on screen.
constexpr int kFaderTravelBottom = 120;
constexpr int kFaderTravelTop = 27;
// Fader x centres, indexed by index(c) for channels 1 and 2.
constexpr std::array<int, 2> kFaderCentreX{25, 111};
// Longest name a user can type into a name box; a name read back from the device may be up to 16
// characters.
constexpr int kMaxNameTyped = 8;

// Switch k's layer and off bitmap, and window button k's layer and off bitmap.
struct ButtonPlace {
    // Index into the layer list, fixed by the order in which buildWindow adds layers.
    int layer;
    // Image index of the off look; addToggle takes the on look from the next index.
    int offBitmap;
    QPointF at;
};
// Entry k-1 belongs to block switch k, so the order must match blockOn_ and the switch numbers.
constexpr std::array<ButtonPlace, 4> kSwitches{{
    {TdspControls::LayerEqSwitch, EqOff, {130, 102}},
    {TdspControls::LayerDynamicsSwitch, DynamicOff, {130, 124}},
    {TdspControls::LayerDelaySwitch, DelayOff, {130, 147}},
    {TdspControls::LayerCrossoverSwitch, XoverOff, {130, 170}},
}};
// Entry k-1 belongs to window button k; presets must stay last because buildWindow leaves the last
// windowOn_ entry untouched.
constexpr std::array<ButtonPlace, 8> kWindowButtonPlaces{{
    {TdspControls::LayerRouting, RoutingOff, {130, 52}},
    {TdspControls::LayerEqWindow, WindowOff, {193, 102}},
    {TdspControls::LayerDynamicsWindow, WindowOff, {193, 124}},
    {TdspControls::LayerDelayWindow, WindowOff, {193, 147}},
    {TdspControls::LayerCrossoverWindow, WindowOff, {193, 170}},
    {TdspControls::LayerStatusWindow, WindowOff, {193, 194}},
    {TdspControls::LayerGraph, GraphOff, {130, 75}},
    {TdspControls::LayerPresets, PresetOff, {130, 29}},
}};

// A NaN gain becomes kMinGain rather than passing through std::clamp, which would not order it.
double limitGain(double gain)
{
    return std::isnan(gain) ? TdspControls::kMinGain : std::clamp(gain, TdspControls::kMinGain, TdspControls::kMaxGain);
}
} // namespace

TdspControls::TdspControls(TControlsImages images) : images_(std::move(images)) {}

TdspControls::~TdspControls() = default;

// An index outside the image list yields one shared empty image, so a missing bitmap gives an
// empty layer instead of an out-of-range read.
const QImage &TdspControls::image(int n) const
{
    static const QImage none;
    return n >= 0 && n < int(images_.controls.size()) ? images_.controls[size_t(n)] : none;
}

// Returns null whenever the window is closed, so every caller must check the pointer before use.
template <class T> T *TdspControls::layerAt(int i) const
{
    return windowOpen() ? widget()->layers().layerAs<T>(i) : nullptr;
}

// Channel 2 maps to the second fader; any other number, including out-of-range ones, maps to the
// first.
TFaderLayer *TdspControls::fader(int c) const
{
    return layerAt<TFaderLayer>(c == 2 ? LayerFader2 : LayerFader1);
}

// Switch numbers are 1-based; 0 or a number above kBlockSwitches reads as off.
bool TdspControls::blockOn(int k) const
{
    return k >= 1 && k <= kBlockSwitches && blockOn_[size_t(k - 1)];
}

bool TdspControls::windowOn(int k) const
{
    return k >= 1 && k <= kWindowButtons && windowOn_[size_t(k - 1)];
}

// An unset handler is skipped, so events can be raised before anyone listens.
void TdspControls::raise(const TBlockEvent &event)
{
    if (event)
        event(this);
}

// ---- parameters ----

void TdspControls::setAll(const ChannelSettings &records, bool whole)
{
    // Only records flagged Changed are taken; the others keep their current settings.
    for (int c = 1; c <= 2; ++c) {
        const ChannelSetting &in = records[index(c)];
        if (!in.Changed)
            continue;
        ChannelSetting &s = settings_[index(c)];
        // The whole record replaces the setting, so Invert is saved first and restored unless
        // whole is set.
        const bool keptInvert = s.Invert;
        s = in;
        // The incoming gain is clamped after the copy, e.g. a gain above kMaxGain is stored as
        // kMaxGain.
        s.Gain = limitGain(in.Gain);
        if (!whole)
            s.Invert = keptInvert;
    }
    // The flag is set and the event raised even when neither record was flagged Changed.
    refresh();
    gainsChanged_ = true;
    raise(OnBlockSwitchesChange);
}

// Starts from the current names so that names not flagged Changed stay as they are.
void TdspControls::setNames(const TChannelNames &names)
{
    TChannelNames mine = channelNames();
    // At most two channels, and no more than names.count(), are looked at.
    for (int c = 1; c <= std::min(2, names.count()); ++c)
        if (names[c].Changed)
            mine[c] = names[c];
    TdspBase::setChannelNames(mine);
    namesChanged_ = true;
    refresh();
    raise(OnNamesChange);
}

// data[0] selects channel 1 or 2; any other first byte, or an empty or null buffer, drops the
// reply.
void TdspControls::applyNameReply(const uint8_t *data, int count)
{
    // The check on data[0] comes first, so the channel number used below is always 1 or 2.
    if (!data || count < 1 || (data[0] != 1 && data[0] != 2))
        return;
    const int c = data[0];
    constexpr int kFirst = 2;
    constexpr int kLength = 16;
    QString text;
    // Name bytes begin at index 2 and are at most 16 long; non-printable bytes become spaces. For
    // count 10, bytes 2 to 9 give eight characters and the unset test cannot apply.
    for (int i = kFirst; i < std::min(count, kFirst + kLength); ++i)
        text += data[i] >= 32 && data[i] < 127 ? QChar(data[i]) : QChar(' ');
    // An unset name in the device's memory reads back with "}" as its 14th character.
    const bool unset = count > 15 && data[15] == '}';
    text = text.trimmed();
    TChannelNames mine = channelNames();
    // Unlike setNames and enterName, this path leaves namesChanged_ as it is.
    mine[c].Name = text.isEmpty() || unset ? defaultName(c) : text;
    TdspBase::setChannelNames(mine);
    refresh();
    raise(OnNamesChange);
}

void TdspControls::applyLevels(const uint8_t *data, int count)
{
    if (!windowOpen())
        return;
    // LevelToLedCount gets the zero-based channel, c - 1; each meter shows a count on the
    // eight-LED bar set up in buildWindow.
    for (int c = 1; c <= 2; ++c)
        if (auto *meter = layerAt<TLedbarLayer>(c == 1 ? LayerMeter1 : LayerMeter2))
            meter->setValue(LevelToLedCount(data, count, c - 1));
}

// Gives true at most once per kMeterInterval seconds and only while the window is open, so meter
// requests are rate-limited.
bool TdspControls::meterPollDue()
{
    if (!windowOpen())
        return false;
    const double now = platform::clockSeconds();
    // Written as a negation so that a NaN clock reading also counts as not due.
    if (!(now > lastMeterPoll_ + kMeterInterval))
        return false;
    lastMeterPoll_ = now;
    return true;
}

// Clears both the gain flags, including each channel's Changed flag, and the names flag.
void TdspControls::clearChanged()
{
    clearGainsChanged();
    namesChanged_ = false;
}

void TdspControls::clearGainsChanged()
{
    gainsChanged_ = false;
    for (ChannelSetting &s : settings_)
        s.Changed = false;
}

// Out-of-range switch numbers are ignored; the stored state changes even while the window is
// closed, and the button picks it up in buildWindow or refresh.
void TdspControls::setBlockSwitch(int k, bool on)
{
    if (k < 1 || k > kBlockSwitches)
        return;
    blockOn_[size_t(k - 1)] = on;
    if (auto *button = layerAt<TToggleButtonLayer>(kSwitches[size_t(k - 1)].layer))
        button->setState(on);
    // Raised even when the state did not change.
    raise(OnBlockSwitchesChange);
}

void TdspControls::setWindowButton(int k, bool on)
{
    if (k < 1 || k > kWindowButtons)
        return;
    windowOn_[size_t(k - 1)] = on;
    if (auto *button = layerAt<TToggleButtonLayer>(kWindowButtonPlaces[size_t(k - 1)].layer))
        button->setState(on);
    raise(OnWindowsChange);
}

void TdspControls::setStatusLamp(int state)
{
    // Clamped to the lamp's three images: 0 green, 1 orange, 2 red; for example 5 becomes 2. The
    // value is kept so that buildWindow can restore it.
    statusLamp_ = std::clamp(state, 0, 2);
    if (auto *lamp = layerAt<TStatusButtonLayer>(LayerStatusLamp))
        lamp->setState(statusLamp_);
}

// ---- window ----

TToggleButtonLayer *TdspControls::addToggle(int off, QPointF at, std::function<void(bool)> clicked)
{
    // The on image is taken as off + 1, so every on bitmap must follow its off bitmap in the image
    // list.
    auto *button = widget()->layers().add<TToggleButtonLayer>(image(off), image(off + 1));
    button->setPosition(at.x(), at.y());
    bindMouseLock(button);
    // The clicked callback gets the button's new state, so callers need not look up the layer.
    button->OnChange = [clicked = std::move(clicked)](TBaseLayer *sender) {
        clicked(static_cast<TToggleButtonLayer *>(sender)->state());
    };
    return button;
}

// The fader maps its travel linearly onto kMinGain..kMaxGain along the "vol" curve; moveFader
// reads the value back.
void TdspControls::addFader(int c)
{
    auto *f = widget()->layers().add<TFaderLayer>(image(Fader), image(FaderOn));
    f->setCurve(QStringLiteral("vol"));
    f->setTravel(kFaderTravelBottom, kFaderTravelTop, kMinGain, kMaxGain);
    f->setCentre(kFaderCentreX[index(c)], kFaderTravelBottom);
    // While a fader is held the context menu is suspended, and it resumes on release; grabFader
    // also sets up the linked offset.
    f->OnMouseLock = [this, c](TBaseLayer *, Qt::KeyboardModifiers) {
        suspendContextMenu();
        grabFader(c);
    };
    f->OnMouseRelease = [this, c](TBaseLayer *) {
        resumeContextMenu();
        releaseFader(c);
    };
    f->OnChange = [this, c](TBaseLayer *) { moveFader(c); };
}

void TdspControls::buildWindow()
{
    // A window built anew starts with its block windows closed, except presets.
    std::fill(windowOn_.begin(), windowOn_.end() - 1, false);
    // Background, menu entries and layers are added on every build, because windowClosing drops
    // all pointers into the previous window.
    setWindowBitmap(images_.background);
    addCopyPasteEntries();
    addMenuEntry(QStringLiteral("-"), {});
    addMenuEntry(QStringLiteral("reset window positions"), [this] { raise(OnResetWindowPositions); });

    auto &layers = widget()->layers();
    // Any window button click rereads the states of all eight buttons, so windowOn_ always matches
    // the layers after a click.
    auto windowButton = [this](int k) {
        const ButtonPlace &p = kWindowButtonPlaces[size_t(k - 1)];
        addToggle(p.offBitmap, p.at, [this](bool) {
            for (int n = 1; n <= kWindowButtons; ++n)
                if (auto *b = layerAt<TToggleButtonLayer>(kWindowButtonPlaces[size_t(n - 1)].layer))
                    windowOn_[size_t(n - 1)] = b->state();
            raise(OnWindowsChange);
        });
    };
    // A block switch click updates only its own entry, then raises OnBlockSwitchesChange.
    auto blockSwitch = [this](int k) {
        const ButtonPlace &p = kSwitches[size_t(k - 1)];
        addToggle(p.offBitmap, p.at, [this, k](bool on) {
            blockOn_[size_t(k - 1)] = on;
            raise(OnBlockSwitchesChange);
        });
    };
    // A pointer to member lets one helper serve both Mute and Invert; these toggles mark the
    // channel Changed and set gainsChanged_ but raise no event.
    auto channelToggle = [this](int off, QPointF at, int c, bool ChannelSetting::*field) {
        addToggle(off, at, [this, c, field](bool on) {
            ChannelSetting &s = settings_[index(c)];
            s.*field = on;
            s.Changed = true;
            gainsChanged_ = true;
        });
    };
    // Clicking a name label opens that channel's name box over it.
    auto nameText = [this, &layers](int c, QPointF at) {
        auto *text = layers.add<TFontLayer>(images_.font.plain);
        text->setPosition(at.x(), at.y());
        bindMouseLock(text);
        text->OnChange = [this, c](TBaseLayer *) { openNameBox(c); };
    };
    auto meter = [this, &layers](QPointF at) {
        auto *bar = layers.add<TLedbarLayer>(images_.ledBar);
        // The bar starts at zero LEDs until applyLevels sets a level.
        bar->setRange(8, 0, 8);
        bar->setValue(0);
        bar->setPosition(at.x(), at.y());
    };

    // In layer order (see Layer).
    addFader(1);
    // The order of these calls defines the Layer indices that layerAt, refresh and the switch
    // tables rely on; inserting or moving a layer shifts every later index.
    addFader(2);
    windowButton(WindowRouting);
    windowButton(WindowGraph);
    blockSwitch(SwitchEq);
    windowButton(WindowEq);
    blockSwitch(SwitchDynamics);
    windowButton(WindowDynamics);
    blockSwitch(SwitchDelay);
    windowButton(WindowDelay);
    // The lamp starts in the remembered state, so a state set while the window was closed still
    // shows.
    auto *lamp = layers.add<TStatusButtonLayer>(image(StatusGreen), image(StatusOrange), image(StatusRed));
    lamp->setPosition(130, 194);
    lamp->setState(statusLamp_);
    bindMouseLock(lamp);
    windowButton(WindowStatus);
    channelToggle(OnOff, {10, 194}, 1, &ChannelSetting::Mute);
    channelToggle(OnOff, {89, 194}, 2, &ChannelSetting::Mute);
    createLinkButton(1, image(LinkOffSmall), image(LinkOnSmall), {48, 197});
    meter({42, 49});
    meter({89, 49});
    blockSwitch(SwitchCrossover);
    windowButton(WindowCrossover);
    windowButton(WindowPresets);
    createTitleLabel({7, 3});
    channelToggle(InvOff, {45, 173}, 1, &ChannelSetting::Invert);
    channelToggle(InvOff, {67, 173}, 2, &ChannelSetting::Invert);
    nameText(1, {13, 25});
    nameText(2, {74, 25});

    // Gain boxes are shown at once; name boxes stay hidden until openNameBox shows them.
    for (int c = 1; c <= 2; ++c) {
        auto *box = new TeditField(widget());
        box->setObjectName(QStringLiteral("editField_ch") + QString::number(c));
        box->setGeometry(c == 1 ? 10 : 88, 173, 35, 18);
        box->setRange(kMinGain, kMaxGain);
        box->setStep(0.1, TeditField::IncrementSteps);
        box->setUnit(QStringLiteral("Gain"));
        box->setFont(fieldFont(QStringLiteral("Verdana"), 12));
        box->OnChange = [this, c](TeditField *) { commitGainBox(c); };
        // Entering a gain box records the linked offset, like grabbing a fader.
        box->OnEnter = [this, c](TeditField *) { holdOffset(c); };
        box->show();
        gainBoxes_[index(c)] = box;

        auto *name = new TNameEdit(widget());
        name->setObjectName(QStringLiteral("nameEdit_ch") + QString::number(c));
        name->setGeometry(c == 1 ? 10 : 65, 23, 70, 21);
        name->setMaxLength(kMaxNameTyped);
        name->hide();
        name->OnNameEntered = [this, c](TNameEdit *) { enterName(c); };
        nameBoxes_[index(c)] = name;
    }
}

// Drops the box pointers so that refresh, commitEdits and the name and gain handlers skip them
// once the window is gone.
void TdspControls::windowClosing()
{
    gainBoxes_ = {};
    nameBoxes_ = {};
}

void TdspControls::refresh()
{
    // Nothing to draw while closed; the state is applied when the window is built and refreshed
    // again.
    if (!windowOpen())
        return;
    TdspBase::refresh();
    for (int k = 1; k <= kBlockSwitches; ++k)
        if (auto *b = layerAt<TToggleButtonLayer>(kSwitches[size_t(k - 1)].layer))
            b->setState(blockOn_[size_t(k - 1)]);
    for (int c = 1; c <= 2; ++c) {
        const ChannelSetting &s = settings_[index(c)];
        if (TFaderLayer *f = fader(c))
            f->setValue(s.Gain);
        if (TeditField *box = gainBoxes_[index(c)])
            box->setValue(s.Gain);
        if (auto *mute = layerAt<TToggleButtonLayer>(c == 1 ? LayerMute1 : LayerMute2))
            mute->setState(s.Mute);
        if (auto *inv = layerAt<TToggleButtonLayer>(c == 1 ? LayerInvert1 : LayerInvert2))
            inv->setState(s.Invert);
        if (auto *name = layerAt<TFontLayer>(c == 1 ? LayerName1 : LayerName2))
            name->setText(channelNames()[c].Name);
    }
}

// Calls commitIfLeft on each gain box that still exists.
void TdspControls::commitEdits()
{
    for (TeditField *box : gainBoxes_)
        if (box)
            box->commitIfLeft();
}

// Each selection change calls countDown on both name boxes; openNameBox sets their hide countdown
// to 1.
void TdspControls::setSelected(bool on)
{
    TdspBase::setSelected(on);
    for (TNameEdit *box : nameBoxes_)
        if (box)
            box->countDown();
}

// ---- gain edits ----

void TdspControls::holdOffset(int c)
{
    // Only matters while link 1 joins the channels.
    if (!link(1))
        return;
    const int other = 3 - c;
    // The offset is this channel's gain minus the other's: with channel 1 at -3 dB and channel 2
    // at -8 dB, the offset is 5.
    linkOffset_ = settings_[index(c)].Gain - settings_[index(other)].Gain;
    if (TFaderLayer *f = fader(other))
        f->setPressedLook(true);
}

// A grabbed fader sets up the same offset as entering a gain box.
void TdspControls::grabFader(int c)
{
    holdOffset(c);
}

void TdspControls::moveFader(int c)
{
    TFaderLayer *f = fader(c);
    if (!f)
        return;
    ChannelSetting &s = settings_[index(c)];
    // With the offset 5 from holdOffset, moving channel 1 to 2 dB sets channel 2 to -3 dB; if that
    // goes past an end, channel 2 stops there and the offset is not kept.
    s.Gain = limitGain(f->value());
    s.Changed = true;
    if (link(1)) {
        // The other channel keeps its distance; it stops at the ends of its range.
        ChannelSetting &o = settings_[index(3 - c)];
        o.Gain = limitGain(s.Gain - linkOffset_);
        o.Changed = true;
    }
    refresh();
    gainsChanged_ = true;
}

// Clears the pressed look that holdOffset put on the other channel's fader.
void TdspControls::releaseFader(int c)
{
    if (TFaderLayer *f = fader(3 - c))
        f->setPressedLook(false);
}

// Does nothing once windowClosing has dropped the box.
void TdspControls::commitGainBox(int c)
{
    TeditField *box = gainBoxes_[index(c)];
    if (!box)
        return;
    ChannelSetting &s = settings_[index(c)];
    s.Gain = limitGain(box->value());
    s.Changed = true;
    if (link(1)) {
        ChannelSetting &o = settings_[index(3 - c)];
        // A typed gain gives the linked channel the same value rather than the held offset: typing
        // -6 sets both channels to -6 dB.
        o.Gain = s.Gain;
        o.Changed = true;
    }
    // Ends the pressed look on the other fader that OnEnter started through holdOffset.
    releaseFader(c);
    refresh();
    gainsChanged_ = true;
}

// ---- channel names ----

void TdspControls::openNameBox(int c)
{
    // Null while the window is closed, so the call is then ignored.
    TNameEdit *box = nameBoxes_[index(c)];
    if (!box)
        return;
    box->setText(channelNames()[c].Name);
    // The box opens with the current name fully selected, so typing replaces it.
    box->setHideCountdown(1);
    box->show();
    box->raise();
    box->setFocus();
    box->selectAll();
}

void TdspControls::enterName(int c)
{
    TNameEdit *box = nameBoxes_[index(c)];
    if (!box)
        return;
    // An entry of only spaces counts as empty and falls back to the channel's default name.
    QString text = box->text().trimmed();
    if (text.isEmpty())
        text = defaultName(c);
    TChannelNames mine = channelNames();
    // The new name is flagged Changed so that it is picked up by the next setNames merge or send.
    mine[c] = {text, true};
    TdspBase::setChannelNames(mine);
    namesChanged_ = true;
    refresh();
    raise(OnNamesChange);
}

} // namespace vexa::widgets
