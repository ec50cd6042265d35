#include "deviceStatus.h"

#include <QLocale>

#include "moduleClock.h"

namespace vexa::znseries {

namespace {
// Replies are untrusted: a byte the device did not send reads as 0.
uint8_t byteAt(const uint8_t *data, int count, int i)
{
    return data && i >= 0 && i < count ? data[i] : 0;
}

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

void DeviceStatus::deviceInfo(const uint8_t *data, int count)
{
    if (count <= 0 || !data)
        return;
    identified_ = false;
    const int candidate = byteAt(data, count, 0) * 256 + byteAt(data, count, 1);
    auto number = [&](int i) { return QString::number(byteAt(data, count, i)); };
    if (count == 5)
        firmwareVersion_ = number(2) + '.' + number(3) + '.' + number(4);
    else if (count == 4)
        firmwareVersion_ = number(2) + '.' + number(3);
    if (classMatches_ && classMatches_(candidate)) {
        classCode_ = candidate;
        identified_ = true;
        markHeard();
    }
}

void DeviceStatus::protectState(const uint8_t *data, int count)
{
    if (count <= 0 || !data)
        return;
    active_ = byteAt(data, count, 0) == 1;
    for (int c = 0; c < 2; ++c) {
        AmpChannelStatus &s = channels_[size_t(c)];
        const int at = 1 + 4 * c;
        s.protect = byteAt(data, count, at) == 1;
        s.alert = byteAt(data, count, at + 1) == 1;
        s.shortCircuit = byteAt(data, count, at + 2) == 1;
        s.openCircuit = byteAt(data, count, at + 3) == 1;
        if (s.shortCircuit)
            s.loadText = QStringLiteral("short");
        if (s.openCircuit)
            s.loadText = QStringLiteral("open");
    }
    synchroniseStandby();
    markHeard();
    raiseStatusChange();
}

void DeviceStatus::temperatures(const uint8_t *data, int count)
{
    if (count <= 0 || !data)
        return;
    for (int c = 0; c < 2; ++c) {
        AmpChannelStatus &s = channels_[size_t(c)];
        s.temperature = byteAt(data, count, c);
        s.temperatureText = temperatureText(s.temperature);
    }
    raiseStatusChange();
}

void DeviceStatus::load(const uint8_t *data, int count)
{
    if (count <= 0 || !data)
        return;
    for (int c = 0; c < 2; ++c) {
        AmpChannelStatus &s = channels_[size_t(c)];
        const int at = 3 * c;
        const int16_t raw = int16_t(uint16_t(byteAt(data, count, at) << 8 | byteAt(data, count, at + 1)));
        s.loadImpedance = raw / 10.0;
        s.loadValid = byteAt(data, count, at + 2) == 1;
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

void DeviceStatus::operatingTimeReply(const uint8_t *data, int count)
{
    if (count <= 0 || !data)
        return;
    const int hours = byteAt(data, count, 0) * 65536 + byteAt(data, count, 1) * 256 + byteAt(data, count, 2);
    const int minutes = byteAt(data, count, 3);
    operatingTime_ = QString::number(hours) + QStringLiteral(" h ") + QString::number(minutes) + QStringLiteral(" min");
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
