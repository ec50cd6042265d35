// What a processor reports about itself and its two amplifier channels: identity, protection,
// temperatures, load, operating time and standby, the timers that ask for them, and whether
// the device is online.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "block.h"
#include "deviceReplies.h"

namespace vexa::znseries {

struct AmpChannelStatus {
    bool protect = false;
    bool alert = false;
    bool shortCircuit = false;
    bool openCircuit = false;
    uint8_t temperature = 0;
    QString temperatureText = QStringLiteral("n/a");
    double loadImpedance = 0;   // ohms
    bool loadValid = false;
    QString loadText = QStringLiteral("n/a");
};

class DeviceStatus : public widgets::Block {
public:
    enum : int { Offline = -1, MissedOnePeriod = 0, Online = 1 };
    static constexpr int kInfoPeriod = 2;        // seconds, more than
    static constexpr int kStatusPeriod = 5;
    static constexpr int kOperatingTimePeriod = 60;
    static constexpr int kStandbyHoldSeconds = 3;
    static constexpr int kFaultTemperature = 100;   // above
    static constexpr int kCheckTemperature = 90;    // above

    // classMatches: whether a reported class code is one the module serves.
    DeviceStatus(QImage background, std::function<bool(int classCode)> classMatches);

    // ---- request timers (each true at most once per period, and then restarts) ----
    // Also moves the online state on: a period without any answer costs one step.
    bool infoRequestDue();
    bool protectRequestDue() { return due(lastProtect_, kStatusPeriod); }
    bool temperatureRequestDue() { return due(lastTemperature_, kStatusPeriod); }
    bool loadRequestDue() { return due(lastLoad_, kStatusPeriod); }
    bool command7Due() { return due(lastCommand7_, kStatusPeriod); }
    bool operatingTimeDue() { return due(lastOperatingTime_, kOperatingTimePeriod); }

    // ---- decoded replies ----
    void markHeard();
    void apply(const DeviceInfoReply &reply);
    void apply(const ProtectReply &reply);
    void apply(const TemperatureReply &reply);
    void apply(const LoadReply &reply);
    void apply(const OperatingTimeReply &reply);

    bool faultCondition() const;
    bool checkCondition() const;

    // The standby button: sent when online; the device's reports leave it alone for a while.
    void setStandby(bool on);
    void clearChanged() { standbyChanged_ = false; }

    int onlineState() const { return onlineState_; }
    bool heard() const { return heard_; }
    bool identified() const { return identified_; }
    int32_t classCode() const { return classCode_; }
    const QString &firmwareVersion() const { return firmwareVersion_; }
    const QString &statusText() const { return statusText_; }
    const QString &operatingTime() const { return operatingTime_; }
    bool active() const { return active_; }
    bool standby() const { return standby_; }
    bool standbyChanged() const { return standbyChanged_; }
    const AmpChannelStatus &amp(int c) const { return channels_[c == 2 ? 1 : 0]; }

    std::function<void(DeviceStatus *)> onStatusChange;

protected:
    // The status and generator views fill this window when they are built.
    void buildWindow() override;
    QSize windowSize() const override { return background_.size(); }

private:
    static bool due(int64_t &last, int period);
    void notify();
    void raiseStatusChange();
    void synchroniseStandby();
    void updateLoadTexts();

    QImage background_;
    std::function<bool(int)> classMatches_;
    int onlineState_ = Offline;
    int previousState_ = Offline;
    bool heard_ = false;
    bool identified_ = false;
    int32_t classCode_ = 0;
    QString firmwareVersion_;
    QString statusText_ = QStringLiteral("n/a");
    QString operatingTime_ = QStringLiteral("n/a");
    bool active_ = false;
    bool standby_ = false;
    bool standbyChanged_ = false;
    int64_t standbyHold_ = 0;
    std::array<AmpChannelStatus, 2> channels_{};
    int64_t lastInfo_ = 0;
    int64_t lastProtect_ = 0;
    int64_t lastTemperature_ = 0;
    int64_t lastLoad_ = 0;
    int64_t lastCommand7_ = 0;
    int64_t lastOperatingTime_ = 0;
};

} // namespace vexa::znseries
