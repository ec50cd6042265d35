// SPDX-License-Identifier: Apache-2.0
#include "groupControls.h"

#include <cmath>

#include "faderLayer.h"
#include "nameBox.h"
#include "skinImages.h"
#include "valueBox.h"

namespace vexa::group {

using widgets::Block;
using widgets::FaderLayer;
using widgets::FontLayer;
using widgets::NameBox;
using widgets::ToggleButtonLayer;
using widgets::ValueBox;

namespace {
// Pixel rows of the fader travel, passed to setTravel with kMinGain and kMaxGain in that order, so
// row 120 is -80 dB and row 27 is +12 dB.
constexpr int kFaderTravelBottom = 120;
constexpr int kFaderTravelTop = 27;
constexpr int kGainBoxTop = 173;
constexpr int kMuteTop = 194;
constexpr int kLinkTop = 175;
constexpr int kNameTop = 25;
constexpr int kNameBoxTop = 23;
constexpr int kEqSwitchTop = 113;

// Channel columns are 72 pixels apart: control 1's name starts at x 9, control 2's at 81. Its name
// box sits two pixels further left, at 72 * k - 65.
int nameLeft(int k) { return 72 * k - 63; }

// Where a window switch sits. Its on image is always offImage + 1 (see buildWindow), so the skin
// must keep each off/on pair adjacent.
struct SwitchPlace {
    int offImage;
    int top;
};
// By GroupControls::WindowButton.
constexpr std::array<SwitchPlace, GroupControls::kWindowButtons> kSwitchPlaces{{
    {skin::WindowOff, kEqSwitchTop},
    {skin::GraphOff, 80},
    {skin::GroupSetupOff, 57},
    {skin::GroupPresetOff, 34},
}};

// Tooltip per window switch. The default branch covers WindowPresets and any other value.
QString windowButtonName(GroupControls::WindowButton which)
{
    switch (which) {
    case GroupControls::WindowEq:
        return Block::tr("Open the equaliser window");
    case GroupControls::WindowGraph:
        return Block::tr("Open the filter graph window");
    case GroupControls::WindowSends:
        return Block::tr("Open the remote sends window");
    default:
        return Block::tr("Open the presets window");
    }
}
} // namespace

// Both controls_ and offsets_ are sized by channelCount(), and every control starts unmuted at 0
// dB and unchanged. No layers exist until buildWindow runs.
GroupControls::GroupControls(const GroupModel &model, widgets::BlockImages images)
    : Block(model.controls, false, QStringLiteral("Ctrl ")), model_(model), images_(std::move(images)),
      controls_(size_t(channelCount())), offsets_(size_t(channelCount()), 0.0)
{
}

GroupControls::~GroupControls() = default;

// The isnan test is needed because std::clamp passes NaN through unchanged. NaN becomes -80, 20
// becomes 12, and -100 becomes -80.
double GroupControls::limited(double gain)
{
    return std::isnan(gain) ? kMinGain : std::clamp(gain, kMinGain, kMaxGain);
}

// An unset event is ignored. A set one receives this block as its sender.
void GroupControls::raise(const BlockEvent &event)
{
    if (event)
        event(this);
}

// ---- parameters ----

void GroupControls::setEqSwitch(bool on)
{
    // The state is kept even while the window is closed (button null), and refresh restores it
    // later. Unlike a click on the button, no onEqSwitchChange is raised.
    eqSwitch_ = on;
    if (eqSwitchButton_)
        eqSwitchButton_->setState(on);
}

// Stores the state and shows it when the window is open. onWindowsChange is raised even when the
// state did not change.
void GroupControls::setWindowButton(WindowButton which, bool on)
{
    windowOn_[size_t(which)] = on;
    if (ToggleButtonLayer *button = switches_[size_t(which)])
        button->setState(on);
    raise(onWindowsChange);
}

// Records are matched to controls by position. With 8 controls and 2 records, controls 3 to 8
// become 0 dB, unmuted and unchanged, and extra records are ignored. controlsChanged_ is set even
// when no record is marked.
void GroupControls::replaceControls(const std::vector<GroupControl> &records)
{
    for (int k = 1; k <= channelCount(); ++k) {
        const GroupControl in = k <= int(records.size()) ? records[size_t(k - 1)] : GroupControl{};
        controls_[index(k)] = in.changed ? GroupControl{in.mute, limited(in.gain), true} : GroupControl{};
    }
    controlsChanged_ = true;
    refresh();
}

// Starts from the current names, so unmarked ones stay. Marked names are cut to 8 characters but
// neither trimmed nor replaced when empty, unlike enterName. Names past the channel count are
// ignored.
void GroupControls::setNames(const widgets::ChannelNames &names)
{
    widgets::ChannelNames mine = channelNames();
    for (int k = 1; k <= std::min(channelCount(), names.count()); ++k)
        if (names[k].changed)
            mine[k] = {names[k].name.left(kLongestName), true};
    Block::setChannelNames(mine);
    namesChanged_ = true;
    refresh();
    raise(onNamesChange);
}

// Only the control flags are cleared; namesChanged_ stays as it is.
void GroupControls::clearPending()
{
    controlsChanged_ = false;
    for (GroupControl &c : controls_)
        c.changed = false;
}

// ---- edits ----

void GroupControls::grabFader(int k)
{
    // Each affected control stores how far it lies below the grabbed one, and unaffected ones get
    // 0. For example, grabbed at -10 with a linked control at -16 gives an offset of 6, so
    // dragging to -4 puts the linked control at -10.
    setActiveChannel(k);
    const double grabbed = control(k).gain;
    for (int n = 1; n <= channelCount(); ++n) {
        offsets_[index(n)] = 0;
        if (!isAffected(n))
            continue;
        offsets_[index(n)] = grabbed - control(n).gain;
        if (FaderLayer *f = fader(n))
            f->setPressedLook(true);
    }
}

// Applies the offsets stored by the last grabFader, so grabFader must come first. A control pushed
// past a limit is clamped while its offset stays: with offset 6, dragging to -76 gives -80, and
// dragging back to -4 gives -10 again.
void GroupControls::dragFader(int, double value)
{
    for (int n = 1; n <= channelCount(); ++n)
        if (isAffected(n)) {
            GroupControl &c = controls_[index(n)];
            c.gain = limited(value - offsets_[index(n)]);
            c.changed = true;
        }
    refresh();
    controlsChanged_ = true;
}

// Clears the pressed look of every fader, whichever one was released.
void GroupControls::releaseFader(int)
{
    for (FaderLayer *f : faders_)
        if (f)
            f->setPressedLook(false);
}

// Unlike a drag, every affected control takes the same typed value, so linked differences are
// lost.
void GroupControls::typeGain(int k, double value)
{
    setActiveChannel(k);
    for (int n = 1; n <= channelCount(); ++n)
        if (isAffected(n)) {
            GroupControl &c = controls_[index(n)];
            c.gain = limited(value);
            c.changed = true;
        }
    refresh();
    controlsChanged_ = true;
}

// Only channel k changes; links are not followed. Out-of-range channels are ignored.
void GroupControls::setMute(int k, bool on)
{
    if (k < 1 || k > channelCount())
        return;
    GroupControl &c = controls_[index(k)];
    c.mute = on;
    c.changed = true;
    controlsChanged_ = true;
    refresh();
}

// Input like "  Drums  " becomes "Drums". Text that is empty after trimming becomes "Ctrl k", for
// example "Ctrl 3".
void GroupControls::enterName(int k, const QString &text)
{
    if (k < 1 || k > channelCount())
        return;
    QString name = text.trimmed().left(kLongestName);
    if (name.isEmpty())
        name = defaultName(k);
    widgets::ChannelNames mine = channelNames();
    mine[k] = {name, true};
    Block::setChannelNames(mine);
    namesChanged_ = true;
    refresh();
    raise(onNamesChange);
}

// ---- window ----

FaderLayer *GroupControls::fader(int k) const
{
    // Returns null when k is out of range or the window is closed, because windowClosing empties
    // the vectors. The three accessors below behave the same way.
    return k >= 1 && k <= int(faders_.size()) ? faders_[size_t(k - 1)] : nullptr;
}

ValueBox *GroupControls::gainBox(int k) const
{
    return k >= 1 && k <= int(gainBoxes_.size()) ? gainBoxes_[size_t(k - 1)] : nullptr;
}

NameBox *GroupControls::nameBox(int k) const
{
    return k >= 1 && k <= int(nameBoxes_.size()) ? nameBoxes_[size_t(k - 1)] : nullptr;
}

ToggleButtonLayer *GroupControls::muteButton(int k) const
{
    return k >= 1 && k <= int(mutes_.size()) ? mutes_[size_t(k - 1)] : nullptr;
}

// There is no range check, so which must be below kWindowButtons.
ToggleButtonLayer *GroupControls::windowButton(WindowButton which) const
{
    return switches_[size_t(which)];
}

// Must run for k = 1, 2, … in order, because each vector is appended to and the accessors read
// entry k - 1.
void GroupControls::addControlLayers(int k)
{
    auto &layers = widget()->layers();
    auto *f = layers.add<FaderLayer>(images_.control(skin::Fader), images_.control(skin::FaderOn));
    f->setCurve(QStringLiteral("vol"));
    f->setTravel(kFaderTravelBottom, kFaderTravelTop, kMinGain, kMaxGain);
    f->setCentre(model_.faderCentreX[size_t(k - 1)], kFaderTravelBottom);
    f->setToolTip(Block::tr("Gain of control %1").arg(k));
    // The context menu stays off while the fader is held and returns on release.
    f->onMouseLock = [this, k](widgets::ControlLayer *, Qt::KeyboardModifiers) {
        suspendContextMenu();
        grabFader(k);
    };
    f->onMouseRelease = [this, k](widgets::ControlLayer *) {
        resumeContextMenu();
        releaseFader(k);
    };
    f->onChange = [this, k](widgets::ControlLayer *sender) { dragFader(k, static_cast<FaderLayer *>(sender)->value()); };
    faders_.push_back(f);

    // The mute button and the gain box share the column's left edge.
    const int left = model_.boxLeft[size_t(k - 1)];
    auto *mute = layers.add<ToggleButtonLayer>(images_.control(skin::OnOff), images_.control(skin::OnOn));
    mute->setPosition(left, kMuteTop);
    mute->setToolTip(Block::tr("Mute control %1").arg(k));
    bindMouseLock(mute);
    mute->onChange = [this, k](widgets::ControlLayer *sender) {
        setMute(k, static_cast<ToggleButtonLayer *>(sender)->state());
    };
    mutes_.push_back(mute);

    auto *name = layers.add<FontLayer>(images_.font.plain);
    name->setPosition(nameLeft(k), kNameTop);
    // This is placeholder text; refresh replaces it with the control's name.
    name->setText(QStringLiteral("!Channel ") + QString::number(k));
    bindMouseLock(name);
    name->onChange = [this, k](widgets::ControlLayer *) { openNameBox(k); };
    names_.push_back(name);

    // The gain box is a child widget of the window, not a layer.
    auto *box = new ValueBox(widget());
    box->setObjectName(QStringLiteral("editField_ch") + QString::number(k));
    box->setGeometry(left, kGainBoxTop, 35, 18);
    box->setRange(kMinGain, kMaxGain);
    box->setStep(0.1, ValueBox::IncrementSteps);
    box->setUnit(QStringLiteral("Gain"));
    box->setFont(widgets::fieldFont(QStringLiteral("Verdana"), 12));
    box->onChange = [this, k](ValueBox *b) { typeGain(k, b->value()); };
    box->show();
    gainBoxes_.push_back(box);

    auto *nameEdit = new NameBox(widget());
    nameEdit->setObjectName(QStringLiteral("nameEdit_ch") + QString::number(k));
    nameEdit->setGeometry(72 * k - 65, kNameBoxTop, 70, 21);
    nameEdit->setMaxLength(kLongestName);
    // Hidden until a click on the name label calls openNameBox.
    nameEdit->hide();
    nameEdit->onNameEntered = [this, k](NameBox *b) { enterName(k, b->text()); };
    nameBoxes_.push_back(nameEdit);
}

void GroupControls::buildWindow()
{
    // Every time the window is built, all window switches start off.
    windowOn_.fill(false);
    setWindowBitmap(images_.background);
    addCopyPasteEntries();
    for (int k = 1; k <= channelCount(); ++k)
        addControlLayers(k);
    // Links join neighbours only: 8 controls give 7 link buttons.
    for (int k = 1; k < channelCount(); ++k)
        createLinkButton(k, images_.control(skin::LinkOffSmall), images_.control(skin::LinkOnSmall),
                         {double(model_.linkLeft[size_t(k - 1)]), double(kLinkTop)});
    auto &layers = widget()->layers();
    for (int w = 0; w < kWindowButtons; ++w) {
        const SwitchPlace &place = kSwitchPlaces[size_t(w)];
        auto *button = layers.add<ToggleButtonLayer>(images_.control(place.offImage), images_.control(place.offImage + 1));
        // The equaliser window switch has its own left edge. The other three share switchLeft with
        // the EQ on/off button.
        button->setPosition(w == WindowEq ? model_.eqWindowSwitchLeft : model_.switchLeft, place.top);
        button->setToolTip(windowButtonName(WindowButton(w)));
        bindMouseLock(button);
        button->onChange = [this, w](widgets::ControlLayer *sender) {
            setWindowButton(WindowButton(w), static_cast<ToggleButtonLayer *>(sender)->state());
        };
        switches_[size_t(w)] = button;
    }
    eqSwitchButton_ = layers.add<ToggleButtonLayer>(images_.control(skin::EqOff), images_.control(skin::EqOn));
    eqSwitchButton_->setPosition(model_.switchLeft, kEqSwitchTop);
    eqSwitchButton_->setToolTip(Block::tr("Equaliser on or off"));
    bindMouseLock(eqSwitchButton_);
    // A click, unlike setEqSwitch, tells the owner.
    eqSwitchButton_->onChange = [this](widgets::ControlLayer *sender) {
        eqSwitch_ = static_cast<ToggleButtonLayer *>(sender)->state();
        raise(onEqSwitchChange);
    };
    createTitleLabel({7, 3});
}

// The layer and widget pointers are dropped so the accessors return null and refresh skips them.
// Control values, the switch states and the EQ state are kept.
void GroupControls::windowClosing()
{
    faders_.clear();
    mutes_.clear();
    names_.clear();
    gainBoxes_.clear();
    nameBoxes_.clear();
    switches_ = {};
    eqSwitchButton_ = nullptr;
}

// Does nothing while the window is closed. Otherwise it pushes the stored state into every widget
// that exists.
void GroupControls::refresh()
{
    if (!windowOpen())
        return;
    Block::refresh();
    if (eqSwitchButton_)
        eqSwitchButton_->setState(eqSwitch_);
    for (int w = 0; w < kWindowButtons; ++w)
        if (switches_[size_t(w)])
            switches_[size_t(w)]->setState(windowOn_[size_t(w)]);
    for (int k = 1; k <= channelCount(); ++k) {
        const GroupControl &c = control(k);
        if (FaderLayer *f = fader(k))
            f->setValue(c.gain);
        if (ValueBox *box = gainBox(k))
            box->setValue(c.gain);
        if (ToggleButtonLayer *mute = muteButton(k))
            mute->setState(c.mute);
        // This guards against a names_ vector shorter than the channel count.
        if (k <= int(names_.size()))
            names_[size_t(k - 1)]->setText(channelNames()[k].name);
    }
}

// Passes commitIfLeft to every gain box. A box that commits reaches typeGain through its onChange.
void GroupControls::commitEdits()
{
    for (ValueBox *box : gainBoxes_)
        box->commitIfLeft();
}

// Each selection change counts down every name box; openNameBox sets a box's hide countdown to 1.
void GroupControls::setSelected(bool on)
{
    Block::setSelected(on);
    for (NameBox *box : nameBoxes_)
        box->countDown();
}

// The box opens on top holding the current name, with all of it selected, so typing replaces it.
// It does nothing while the window is closed.
void GroupControls::openNameBox(int k)
{
    NameBox *box = nameBox(k);
    if (!box)
        return;
    box->setText(channelNames()[k].name);
    box->setHideCountdown(1);
    box->show();
    box->raise();
    box->setFocus();
    box->selectAll();
}

} // namespace vexa::group
