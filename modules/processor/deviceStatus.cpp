// SPDX-License-Identifier: Apache-2.0
#include "deviceStatus.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>

#include <algorithm>

#include "faderLayer.h"
#include "knobLayer.h"
#include "labelLayer.h"
#include "moduleClock.h"
#include "statusButtonLayer.h"
#include "valueBox.h"
#include "../framework/skinImages.h"

namespace vexa::znseries {

// Shown wherever a value is unknown: a temperature of 0, an invalid load, and every status text
// once the device is no longer online.
QString notAvailableText()
{
    return QCoreApplication::translate("DeviceStatus", "n/a");
}

namespace {
// A reading of 0 means the device gave no temperature, so it shows as not available rather than as
// 0 degrees.
QString temperatureText(uint8_t t)
{
    return t == 0 ? notAvailableText() : QString::number(t);
}

const QColor kGrey(0xFF555555u);
const QColor kOrange(0xFFFF7200u);
const QColor kRed(0xFFFF0000u);

// Both limits are strict: a reading equal to kFaultTemperature is still orange, and one equal to
// kCheckTemperature is still grey.
QColor temperatureColour(int t)
{
    return t > DeviceStatus::kFaultTemperature ? kRed : t > DeviceStatus::kCheckTemperature ? kOrange : kGrey;
}

// An index outside the skin's list gives one shared empty image instead of reading past the
// vector, so a skin with fewer control images still builds the window. The reference stays valid
// because it points into the list or at the static.
const platform::ScaledImage &controlImage(const std::vector<platform::ScaledImage> &list, int n)
{
    static const platform::ScaledImage none;
    return n >= 0 && size_t(n) < list.size() ? list[size_t(n)] : none;
}
} // namespace

DeviceStatus::DeviceStatus(StatusImages images, std::function<bool(int)> classMatches)
    : images_(std::move(images)), classMatches_(std::move(classMatches))
{
}

DeviceStatus::~DeviceStatus() = default;

// Due only once more than period whole seconds have passed, and then last moves to now. With last
// 100 and period 5, a call at 105 gives false and one at 106 gives true and sets last to 106. A
// last of 0 makes the next call due at once.
bool DeviceStatus::due(int64_t &last, int period)
{
    const int64_t now = platform::clockWholeSeconds();
    if (!(now > last + period))
        return false;
    last = now;
    return true;
}

// Besides timing the info request, this call is the online watchdog. A period without a reply
// turns Online into MissedOnePeriod, and a second such period turns it into Offline. Once Offline,
// only markHeard brings it back. heard_ is read before it is cleared for the next period.
bool DeviceStatus::infoRequestDue()
{
    const int64_t now = platform::clockWholeSeconds();
    if (!(now > lastInfo_ + kInfoPeriod))
        return false;
    if (!heard_ && onlineState_ == MissedOnePeriod)
        onlineState_ = Offline;
    else if (onlineState_ != Offline)
        onlineState_ = heard_ ? Online : MissedOnePeriod;
    notify();
    lastInfo_ = now;
    heard_ = false;
    return true;
}

void DeviceStatus::markHeard()
{
    // Replies count as signs of life only after an info reply has matched the device class, so a
    // device of another class never shows online.
    if (!identified_)
        return;
    onlineState_ = Online;
    heard_ = true;
    notify();
}

// Acts only on a change of state, so repeated replies while online cause no redraw or callback.
void DeviceStatus::notify()
{
    if (onlineState_ != previousState_) {
        if (onlineState_ == Online) {
            statusText_ = QCoreApplication::translate("DeviceStatus", "online");
        } else {
            // Leaving Online in either direction, to MissedOnePeriod or to Offline, blanks the
            // channel texts and the operating time so that old readings are not shown as current.
            for (AmpChannelStatus &c : channels_)
                c.temperatureText = c.loadText = notAvailableText();
            statusText_ = operatingTime_ = notAvailableText();
            // Both go out as soon as the device is back.
            lastCommand7_ = lastOperatingTime_ = 0;
        }
        // Recorded before raising the change, so a handler that ends up here again sees no change
        // and does not raise twice.
        previousState_ = onlineState_;
        raiseStatusChange();
    }
}

void DeviceStatus::raiseStatusChange()
{
    // The window is redrawn before the listener runs, so the listener sees the window already up
    // to date.
    refresh();
    if (onStatusChange)
        onStatusChange(this);
}

void DeviceStatus::apply(const DeviceInfoReply &reply)
{
    // Cleared first: an info reply whose class does not match, or a missing classMatches_
    // function, leaves the device unidentified, and markHeard then ignores every later reply.
    identified_ = false;
    // An empty version keeps the one already known.
    if (!reply.firmwareVersion.empty())
        firmwareVersion_ = QString::fromStdString(reply.firmwareVersion);
    if (classMatches_ && classMatches_(reply.classCode)) {
        classCode_ = reply.classCode;
        identified_ = true;
        markHeard();
    }
}

void DeviceStatus::apply(const ProtectReply &reply)
{
    active_ = reply.active;
    for (int c = 0; c < 2; ++c) {
        AmpChannelStatus &s = channels_[size_t(c)];
        const AmpProtection &p = reply.channels[size_t(c)];
        // Open circuit is checked after short, so a channel reporting both shows open. These texts
        // are overwritten again by the next load reply through updateLoadTexts.
        s.protect = p.protect;
        s.alert = p.alert;
        s.shortCircuit = p.shortCircuit;
        s.openCircuit = p.openCircuit;
        if (s.shortCircuit)
            s.loadText = QCoreApplication::translate("DeviceStatus", "short");
        if (s.openCircuit)
            s.loadText = QCoreApplication::translate("DeviceStatus", "open");
    }
    // Standby follows the reported active state here, and markHeard may raise a change itself.
    // raiseStatusChange still runs afterwards because the protection fields changed even when the
    // online state did not.
    synchroniseStandby();
    markHeard();
    raiseStatusChange();
}

void DeviceStatus::apply(const TemperatureReply &reply)
{
    // Temperature replies do not count as heard; only info and protect replies keep the device
    // online.
    for (int c = 0; c < 2; ++c) {
        AmpChannelStatus &s = channels_[size_t(c)];
        s.temperature = reply.celsius[size_t(c)];
        s.temperatureText = temperatureText(s.temperature);
    }
    raiseStatusChange();
}

void DeviceStatus::apply(const LoadReply &reply)
{
    for (int c = 0; c < 2; ++c) {
        AmpChannelStatus &s = channels_[size_t(c)];
        s.loadImpedance = reply.channels[size_t(c)].ohms;
        s.loadValid = reply.channels[size_t(c)].valid;
    }
    updateLoadTexts();
}

void DeviceStatus::updateLoadTexts()
{
    for (AmpChannelStatus &s : channels_) {
        // One decimal in the user's locale: 8 ohms shows as 8.0, or 8,0 with a comma as decimal
        // separator. A reported short or open circuit replaces the number.
        s.loadText = s.loadValid ? QLocale().toString(s.loadImpedance, 'f', 1) : notAvailableText();
        if (s.shortCircuit)
            s.loadText = QCoreApplication::translate("DeviceStatus", "short");
        if (s.openCircuit)
            s.loadText = QCoreApplication::translate("DeviceStatus", "open");
    }
    refresh();
}

void DeviceStatus::apply(const OperatingTimeReply &reply)
{
    // With 12 hours and 5 minutes this gives "12 h 5 min". It is shown only while the device is
    // active, and refresh puts n/a in its place otherwise.
    operatingTime_ = QCoreApplication::translate("DeviceStatus", "%1 h %2 min").arg(reply.hours).arg(reply.minutes);
    refresh();
}

bool DeviceStatus::faultCondition() const
{
    // Any one channel in protection, with a short or open load, or hotter than kFaultTemperature
    // makes the whole device faulty.
    for (const AmpChannelStatus &s : channels_)
        if (s.protect || s.shortCircuit || s.openCircuit || s.temperature > kFaultTemperature)
            return true;
    return false;
}

bool DeviceStatus::checkCondition() const
{
    for (const AmpChannelStatus &s : channels_)
        if (s.temperature > kCheckTemperature || s.alert)
            return true;
    // With both channels below the limits and without alerts, a device that is not active still
    // needs checking.
    return !active_;
}

// The user's choice wins over the device for kStandbyHoldSeconds. standbyChanged_ stops
// synchroniseStandby from overwriting standby_ with the device's state.
void DeviceStatus::setStandby(bool on)
{
    standby_ = on;
    standbyChanged_ = true;
    refresh();
    standbyHold_ = platform::clockWholeSeconds() + kStandbyHoldSeconds;
}

// Runs on each protect reply but only acts more than 2 seconds after the hold ends. With a hold
// ending at 105, replies at 106 and 107 are skipped and one at 108 acts and moves the hold to 108.
void DeviceStatus::synchroniseStandby()
{
    const int64_t now = platform::clockWholeSeconds();
    if (!(now > standbyHold_ + 2))
        return;
    standbyHold_ = now;
    // standby_ follows the device only while standbyChanged_ is false.
    if (!standbyChanged_)
        standby_ = !active_;
}

// ---- generator ----

void DeviceStatus::markGenerator(GeneratorChannel &channel)
{
    // The per-channel flag tells which channel's record to send, and the overall flag tells
    // whether any needs sending. clearGeneratorChanged resets both.
    channel.changed = true;
    generatorChanged_ = true;
}

void DeviceStatus::editGeneratorType(int type, bool on)
{
    // Channels are numbered 1 and 2 and stored from index 0, and only the channels that isAffected
    // selects change. Turning a type button off sets the type to Off rather than to the other
    // type.
    for (int c = 1; c <= 2; ++c)
        if (isAffected(c)) {
            GeneratorChannel &g = generator_[size_t(c - 1)];
            g.type = on ? type : GeneratorChannel::Off;
            markGenerator(g);
        }
    refresh();
}

void DeviceStatus::editGeneratorLevel(double level)
{
    for (int c = 1; c <= 2; ++c)
        if (isAffected(c)) {
            GeneratorChannel &g = generator_[size_t(c - 1)];
            // Values outside the limits are clamped, not refused.
            g.level = std::clamp(level, kMinLevel, kMaxLevel);
            markGenerator(g);
        }
    refresh();
}

void DeviceStatus::editGeneratorFrequency(double frequency, bool fromBox)
{
    for (int c = 1; c <= 2; ++c)
        if (isAffected(c)) {
            GeneratorChannel &g = generator_[size_t(c - 1)];
            g.frequency = std::clamp(frequency, kMinFrequency, kMaxFrequency);
            // A frequency typed into the box while the channel is not on sine is kept but not
            // marked, so no record goes out for it. A turn of the knob always marks.
            if (!fromBox || g.type == GeneratorChannel::Sine)
                markGenerator(g);
        }
    refresh();
}

void DeviceStatus::setGeneratorView(bool on)
{
    if (!on) {
        // Leaving the generator view, or asking for the status view while already in it, silences
        // both channels: their level drops to the minimum and their type to Off. This is marked
        // changed so the device gets it.
        for (GeneratorChannel &g : generator_) {
            g.level = kMinLevel;
            if (g.type != GeneratorChannel::Off) {
                g.type = GeneratorChannel::Off;
                g.changed = true;
            }
        }
        generatorChanged_ = true;
    }
    if (on == generatorView_)
        return;
    generatorView_ = on;
    if (windowOpen())
        // The other view: the window is built again with its background, once the button
        // that asked for it has finished with its event.
        QTimer::singleShot(0, widget(), [this] {
            hideWindow();
            showWindow();
        });
}

void DeviceStatus::clearGeneratorChanged()
{
    generatorChanged_ = false;
    for (GeneratorChannel &g : generator_)
        g.changed = false;
}

// ---- sign ----

void DeviceStatus::blinkTick()
{
    // Nothing happens while the sign is lit and not blinking. When blinking is turned off while
    // the sign is dark, one more toggle lights it and it then stays lit.
    if (!signBlinking_ && signLit_)
        return;
    const double now = platform::clockSeconds();
    if (!(now - lastBlink_ > kBlinkSeconds))
        return;
    lastBlink_ = now;
    signLit_ = !signLit_;
    if (sign_)
        sign_->setState(signLit_ ? 1 : 0);
}

// ---- window ----

void DeviceStatus::refresh()
{
    // With the window closed the layer pointers are null and there is nothing to draw, so this
    // returns early. Every layer is still checked, because the two views create different sets of
    // them.
    if (!windowOpen())
        return;
    Block::refresh();
    if (statusLabel_)
        statusLabel_->draw(statusText_, kGrey);
    for (size_t i = 0; i < 2; ++i) {
        if (loadLabels_[i])
            loadLabels_[i]->draw(channels_[i].loadText, kGrey);
        if (temperatureLabels_[i])
            temperatureLabels_[i]->draw(channels_[i].temperatureText, temperatureColour(channels_[i].temperature));
        if (protectLamps_[i])
            protectLamps_[i]->setState(channels_[i].protect ? 1 : 0);
    }
    if (operatingTimeLabel_)
        operatingTimeLabel_->draw(active_ ? operatingTime_ : notAvailableText(), kGrey);
    if (sign_)
        sign_->setState(signLit_ ? 1 : 0);
    if (standbyButton_)
        standbyButton_->setState(standby_);
    // The generator controls show the active channel only; the other channel keeps its own values.
    const GeneratorChannel &g = generator(activeChannel());
    if (sineButton_)
        sineButton_->setState(g.type == GeneratorChannel::Sine);
    if (noiseButton_)
        noiseButton_->setState(g.type == GeneratorChannel::Noise);
    if (levelFader_)
        levelFader_->setValue(g.level);
    if (frequencyKnob_)
        frequencyKnob_->setValue(g.frequency);
    if (levelBox_)
        levelBox_->setValue(g.level);
    if (frequencyBox_)
        frequencyBox_->setValue(g.frequency);
}

void DeviceStatus::buildWindow()
{
    setWindowBitmap(background());
    widget()->setObjectName(QStringLiteral("statusWindow"));
    createTitleLabel({7, 3});
    // The view is chosen each time the window is built, which is why setGeneratorView rebuilds an
    // open window.
    if (generatorView_)
        buildGeneratorView();
    else
        buildStatusView();
    refresh();
}

void DeviceStatus::buildStatusView()
{
    using namespace vexa::skin;
    auto &layers = widget()->layers();
    const auto label = [&layers](QPointF at) {
        auto *l = layers.add<widgets::LabelLayer>();
        l->setPosition(at.x(), at.y());
        return l;
    };
    const auto lamp = [this, &layers](int off, QPointF at) {
        const platform::ScaledImage &o = controlImage(images_.controls, off);
        const platform::ScaledImage &on = controlImage(images_.controls, off + 1);
        auto *l = layers.add<widgets::StatusButtonLayer>(o, on, on);
        l->setPosition(at.x(), at.y());
        return l;
    };
    // The device number is drawn once here and not in refresh, because it does not change while
    // the window is open.
    statusLabel_ = label({20, 140});
    auto *id = label({115, 140});
    id->draw(QString::number(deviceNumber()), kGrey);
    for (int c = 1; c <= 2; ++c) {
        // The two channel columns sit at x 70 and 110.
        loadLabels_[size_t(c - 1)] = label({30.0 + 40 * c, 82});
        temperatureLabels_[size_t(c - 1)] = label({30.0 + 40 * c, 97});
    }
    operatingTimeLabel_ = label({20, 183});
    protectLamps_ = {lamp(ProtectCh1Off, {65, 43}), lamp(ProtectCh2Off, {108, 43})};
    sign_ = lamp(SignOff, {153, 30});
    // A click on the sign toggles blinking, which blinkTick then carries out.
    sign_->onClick = [this](widgets::ControlLayer *, Qt::KeyboardModifiers) { toggleSignBlinking(); };
    sign_->setToolTip(QCoreApplication::translate("DeviceStatus", "Blink the device's sign"));
    bindMouseLock(sign_);
    standbyButton_ = layers.add<widgets::ToggleButtonLayer>(controlImage(images_.controls, StandbyOff),
                                                            controlImage(images_.controls, StandbyOn));
    standbyButton_->setPosition(153, 55);
    standbyButton_->setToolTip(QCoreApplication::translate("DeviceStatus", "Standby on or off"));
    bindMouseLock(standbyButton_);
    standbyButton_->onChange = [this](widgets::ControlLayer *b) {
        setStandby(static_cast<widgets::ToggleButtonLayer *>(b)->state());
    };
    auto *generatorButton = layers.add<widgets::ToggleButtonLayer>(controlImage(images_.controls, GeneratorOff),
                                                                   controlImage(images_.controls, GeneratorOn));
    generatorButton->setPosition(153, 160);
    generatorButton->setToolTip(QCoreApplication::translate("DeviceStatus", "Signal generator"));
    bindMouseLock(generatorButton);
    generatorButton->onChange = [this](widgets::ControlLayer *) { setGeneratorView(true); };
}

void DeviceStatus::buildGeneratorView()
{
    using namespace vexa::skin;
    // The generator view is the status view plus the generator controls, so the status labels and
    // lamps keep updating in both views.
    buildStatusView();
    auto &layers = widget()->layers();
    // The generator button of the status view is on here; turning it off returns.
    for (int i = layers.count() - 1; i >= 0; --i)
        if (auto *b = layers.layerAs<widgets::ToggleButtonLayer>(i); b && b != standbyButton_) {
            b->setState(true);
            b->onChange = [this](widgets::ControlLayer *) { setGeneratorView(false); };
            break;
        }
    const auto typeButton = [this, &layers](int off, QPointF at, const QString &toolTip, int type) {
        auto *b = layers.add<widgets::ToggleButtonLayer>(controlImage(images_.controls, off),
                                                         controlImage(images_.controls, off + 1));
        b->setPosition(at.x(), at.y());
        b->setToolTip(toolTip);
        bindMouseLock(b);
        b->onChange = [this, type](widgets::ControlLayer *sender) {
            editGeneratorType(type, static_cast<widgets::ToggleButtonLayer *>(sender)->state());
        };
        return b;
    };
    sineButton_ =
        typeButton(SinusOff, {273, 35}, QCoreApplication::translate("DeviceStatus", "Sine wave"), GeneratorChannel::Sine);
    noiseButton_ =
        typeButton(NoiseOff, {273, 60}, QCoreApplication::translate("DeviceStatus", "Noise"), GeneratorChannel::Noise);
    levelFader_ = layers.add<widgets::FaderLayer>(controlImage(images_.controls, Fader),
                                                  controlImage(images_.controls, FaderOn));
    levelFader_->setTravel(150, 40, kMinLevel, kMaxLevel);
    levelFader_->setCentre(246, 150);
    levelFader_->setToolTip(QCoreApplication::translate("DeviceStatus", "Generator level"));
    bindMouseLock(levelFader_);
    levelFader_->onChange = [this](widgets::ControlLayer *f) {
        editGeneratorLevel(static_cast<widgets::FaderLayer *>(f)->value());
    };
    frequencyKnob_ = layers.add<widgets::KnobLayer>(controlImage(images_.controls, Adjust));
    frequencyKnob_->setPosition(287, 144);
    frequencyKnob_->setToolTip(QCoreApplication::translate("DeviceStatus", "Generator frequency"));
    frequencyKnob_->setFrequencyCurve(true);
    frequencyKnob_->setRange(kMinFrequency, kMaxFrequency);
    bindMouseLock(frequencyKnob_);
    frequencyKnob_->onChange = [this](widgets::ControlLayer *k) {
        editGeneratorFrequency(static_cast<widgets::KnobLayer *>(k)->value(), false);
    };
    auto *overlay = layers.add<widgets::KnobOverlayLayer>(controlImage(images_.controls, AdjustOverlay));
    overlay->setPosition(284, 141);
    // The channel buttons are at y 27 and 49.
    for (int c = 1; c <= 2; ++c)
        createChannelButton(c, controlImage(images_.controls, ChannelOff), controlImage(images_.controls, ChannelOn),
                            images_.font, QPointF(342, 22 * c + 5));
    createLinkButton(1, controlImage(images_.controls, LinkOff), controlImage(images_.controls, LinkOn), {399, 31});
    const auto box = [this](const char *name, int left, double min, double max) {
        // The box is a child of the window's widget, so it goes away with the window.
        // windowClosing then forgets the pointer.
        auto *b = new widgets::ValueBox(widget());
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 179, 45, 18);
        b->setRange(min, max);
        b->setFont(widgets::fieldFont(QStringLiteral("Verdana"), 12));
        b->show();
        return b;
    };
    levelBox_ = box("editField_Generator_Gain", 220, kMinLevel, kMaxLevel);
    levelBox_->setStep(0.1, widgets::ValueBox::IncrementSteps);
    levelBox_->setUnit(QStringLiteral("Gain"));
    levelBox_->onChange = [this](widgets::ValueBox *b) { editGeneratorLevel(b->value()); };
    frequencyBox_ = box("editField_Generator_Freq", 280, kMinFrequency, kMaxFrequency);
    // Each step multiplies or divides the value by 1.02, so 1000 Hz becomes 1020 Hz.
    frequencyBox_->setStep(1.02, widgets::ValueBox::FactorSteps);
    frequencyBox_->setUnit(QStringLiteral("Freq"));
    frequencyBox_->onChange = [this](widgets::ValueBox *b) { editGeneratorFrequency(b->value(), true); };
}

void DeviceStatus::windowClosing()
{
    // The layers and boxes end with the window. These pointers are nulled so that refresh, which
    // checks each one, never touches a destroyed control while the window is closed.
    statusLabel_ = operatingTimeLabel_ = nullptr;
    loadLabels_ = temperatureLabels_ = {};
    protectLamps_ = {};
    sign_ = nullptr;
    standbyButton_ = sineButton_ = noiseButton_ = nullptr;
    levelFader_ = nullptr;
    frequencyKnob_ = nullptr;
    levelBox_ = frequencyBox_ = nullptr;
}

} // namespace vexa::znseries
