#include "deviceStatus.h"

#include <QLocale>

#include "moduleClock.h"

namespace vexa::znseries {

namespace {
QString temperatureText(uint8_t t)
{
    return t == 0 ? QStringLiteral("n/a") : QString::number(t);
}
} // namespace

DeviceStatus::DeviceStatus(QImage background, std::function<bool(int)> classMatches)
    : background_(std::move(background)), classMatches_(std::move(classMatches))
{
}

bool DeviceStatus::due(int64_t &last, int period)
{
    const int64_t now = platform::clockWholeSeconds();
    if (!(now > last + period))
        return false;
    last = now;
    return true;
}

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
    if (!identified_)
        return;
    onlineState_ = Online;
    heard_ = true;
    notify();
}

void DeviceStatus::notify()
{
    if (onlineState_ != previousState_) {
        if (onlineState_ == Online) {
            statusText_ = QStringLiteral("online");
        } else {
            for (AmpChannelStatus &c : channels_)
                c.temperatureText = c.loadText = QStringLiteral("n/a");
            statusText_ = operatingTime_ = QStringLiteral("n/a");
            // Both go out as soon as the device is back.
            lastCommand7_ = lastOperatingTime_ = 0;
        }
        previousState_ = onlineState_;
        raiseStatusChange();
    }
}

void DeviceStatus::raiseStatusChange()
{
    if (onStatusChange)
        onStatusChange(this);
}

void DeviceStatus::apply(const DeviceInfoReply &reply)
{
    identified_ = false;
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
        s.protect = p.protect;
        s.alert = p.alert;
        s.shortCircuit = p.shortCircuit;
        s.openCircuit = p.openCircuit;
        if (s.shortCircuit)
            s.loadText = QStringLiteral("short");
        if (s.openCircuit)
            s.loadText = QStringLiteral("open");
    }
    synchroniseStandby();
    markHeard();
    raiseStatusChange();
}

void DeviceStatus::apply(const TemperatureReply &reply)
{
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
        s.loadText = s.loadValid ? QLocale().toString(s.loadImpedance, 'f', 1) : QStringLiteral("n/a");
        if (s.shortCircuit)
            s.loadText = QStringLiteral("short");
        if (s.openCircuit)
            s.loadText = QStringLiteral("open");
    }
}

void DeviceStatus::apply(const OperatingTimeReply &reply)
{
    operatingTime_ = QString::number(reply.hours) + QStringLiteral(" h ") + QString::number(reply.minutes)
        + QStringLiteral(" min");
}

bool DeviceStatus::faultCondition() const
{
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
    return !active_;
}

void DeviceStatus::setStandby(bool on)
{
    standby_ = on;
    standbyChanged_ = true;
    standbyHold_ = platform::clockWholeSeconds() + kStandbyHoldSeconds;
}

void DeviceStatus::synchroniseStandby()
{
    const int64_t now = platform::clockWholeSeconds();
    if (!(now > standbyHold_ + 2))
        return;
    standbyHold_ = now;
    if (!standbyChanged_)
        standby_ = !active_;
}

void DeviceStatus::buildWindow()
{
    setWindowBitmap(background_);
    createTitleLabel({7, 3});
}

} // namespace vexa::znseries
