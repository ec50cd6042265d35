// SPDX-License-Identifier: Apache-2.0
// What a processor reports about itself and its two amplifier channels: identity, protection,
// temperatures, load, operating time and standby, the timers that ask for them, and whether
// the device is online; the test-signal generator and the window with its status and
// generator views.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "block.h"
#include "deviceReplies.h"

namespace vexa::widgets {
class FaderLayer;
class KnobLayer;
class LabelLayer;
class StatusButtonLayer;
class ValueBox;
} // namespace vexa::widgets

namespace vexa::znseries {

struct GeneratorChannel {
    enum Type : int { Off = 0, Sine = 1, Noise = 2 };
    int type = Off;
    double level = -80.0;       // dB
    double frequency = 1000;    // Hz
    bool changed = false;
};

// What the window is drawn with: the status and generator backgrounds, controls, font.
struct StatusImages {
    platform::ScaledImage status;
    platform::ScaledImage generator;
    std::vector<platform::ScaledImage> controls;
    widgets::BitmapFont font;
};

// "n/a" in the user's language: a value the device has not told.
QString notAvailableText();

struct AmpChannelStatus {
    bool protect = false;
    bool alert = false;
    bool shortCircuit = false;
    bool openCircuit = false;
    uint8_t temperature = 0;
    QString temperatureText = notAvailableText();
    double loadImpedance = 0;   // ohms
    bool loadValid = false;
    QString loadText = notAvailableText();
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
    static constexpr double kMinLevel = -80.0;
    static constexpr double kMaxLevel = 0.0;
    static constexpr double kMinFrequency = 10;
    static constexpr double kMaxFrequency = 20000;
    static constexpr double kBlinkSeconds = 0.1;

    DeviceStatus(StatusImages images, std::function<bool(int classCode)> classMatches);
    ~DeviceStatus() override;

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

    // ---- generator (edits go to the affected channels) ----
    const GeneratorChannel &generator(int c) const { return generator_[c == 2 ? 1 : 0]; }
    bool generatorChanged() const { return generatorChanged_; }
    // A sine or noise button: on sets that type, off sets Off.
    void editGeneratorType(int type, bool on);
    void editGeneratorLevel(double level);
    // From the box, only a sine channel is marked to be sent.
    void editGeneratorFrequency(double frequency, bool fromBox);
    // The generator button: off silences both channels (sending those that ran) and shows the
    // status view; on shows the generator view.
    void setGeneratorView(bool on);
    bool generatorView() const { return generatorView_; }
    void clearGeneratorChanged();
    void markGeneratorChanged(int c) { markGenerator(generator_[c == 2 ? 1 : 0]); }

    // ---- sign indicator ----
    void toggleSignBlinking() { signBlinking_ = !signBlinking_; }
    bool signBlinking() const { return signBlinking_; }
    bool signLit() const { return signLit_; }
    void blinkTick();

    void refresh() override;

    std::function<void(DeviceStatus *)> onStatusChange;

protected:
    void buildWindow() override;
    void windowClosing() override;
    QSize windowSize() const override { return background().size(); }

private:
    static bool due(int64_t &last, int period);
    void notify();
    void raiseStatusChange();
    void synchroniseStandby();
    void updateLoadTexts();
    const platform::ScaledImage &background() const { return generatorView_ ? images_.generator : images_.status; }
    void buildStatusView();
    void buildGeneratorView();
    void markGenerator(GeneratorChannel &channel);

    StatusImages images_;
    std::array<GeneratorChannel, 2> generator_{};
    bool generatorChanged_ = false;
    bool generatorView_ = false;
    bool signBlinking_ = false;
    bool signLit_ = true;
    double lastBlink_ = 0;
    // Layers of the open window.
    widgets::LabelLayer *statusLabel_ = nullptr;
    std::array<widgets::LabelLayer *, 2> loadLabels_{};
    std::array<widgets::LabelLayer *, 2> temperatureLabels_{};
    widgets::LabelLayer *operatingTimeLabel_ = nullptr;
    std::array<widgets::StatusButtonLayer *, 2> protectLamps_{};
    widgets::StatusButtonLayer *sign_ = nullptr;
    widgets::ToggleButtonLayer *standbyButton_ = nullptr;
    widgets::ToggleButtonLayer *sineButton_ = nullptr;
    widgets::ToggleButtonLayer *noiseButton_ = nullptr;
    widgets::FaderLayer *levelFader_ = nullptr;
    widgets::KnobLayer *frequencyKnob_ = nullptr;
    widgets::ValueBox *levelBox_ = nullptr;
    widgets::ValueBox *frequencyBox_ = nullptr;
    std::function<bool(int)> classMatches_;
    int onlineState_ = Offline;
    int previousState_ = Offline;
    bool heard_ = false;
    bool identified_ = false;
    int32_t classCode_ = 0;
    QString firmwareVersion_;
    QString statusText_ = notAvailableText();
    QString operatingTime_ = notAvailableText();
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
