// SPDX-License-Identifier: Apache-2.0
// The main window of one processor: both output channels with fader, gain box, mute and
// invert, the channel names, two level meters, the link, four block switches, eight buttons
// that open the other block windows and the status lamp. It owns the device's channel names.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

#include "block.h"
#include "deviceReplies.h"

namespace vexa::widgets {

class FaderLayer;
class LedBarLayer;
class StatusButtonLayer;
class ValueBox;
class NameBox;

// One output channel as read back, loaded from a file and sent to the device.
struct ChannelSetting {
    bool mute = false;
    bool invert = false;
    double gain = 0;   // dB
    bool changed = false;
};
using ChannelSettings = std::array<ChannelSetting, 2>;   // channel c at index c - 1

// What the window is drawn with: the controls background and the skin's control, LED bar and
// font lists.
struct ChannelControlsImages {
    platform::ScaledImage background;
    std::vector<platform::ScaledImage> controls;
    std::vector<platform::ScaledImage> ledBar;
    BitmapFont font;
};

class ChannelControls : public Block {
public:
    static constexpr double kMinGain = -80;
    static constexpr double kMaxGain = 12;
    static constexpr double kMeterInterval = 0.3;   // seconds between meter requests
    static constexpr int kBlockSwitches = 4;        // equaliser, dynamics, delay, crossover
    static constexpr int kWindowButtons = 8;
    enum Switch : int { SwitchEq = 1, SwitchDynamics, SwitchDelay, SwitchCrossover };
    enum WindowButton : int {
        WindowRouting = 1, WindowEq, WindowDynamics, WindowDelay, WindowCrossover, WindowStatus, WindowGraph,
        WindowPresets,
    };
    // Layer indexes of the window; handlers and refresh address the layers by them.
    enum Layer : int {
        LayerFader1 = 0, LayerFader2, LayerRouting, LayerGraph, LayerEqSwitch, LayerEqWindow, LayerDynamicsSwitch,
        LayerDynamicsWindow, LayerDelaySwitch, LayerDelayWindow, LayerStatusLamp, LayerStatusWindow, LayerMute1,
        LayerMute2, LayerLink, LayerMeter1, LayerMeter2, LayerCrossoverSwitch, LayerCrossoverWindow, LayerPresets,
        LayerTitle, LayerInvert1, LayerInvert2, LayerName1, LayerName2, kLayerCount,
    };

    explicit ChannelControls(ChannelControlsImages images);
    ~ChannelControls() override;

    // ---- parameters ----
    const ChannelSetting &channel(int c) const { return settings_[index(c)]; }
    const ChannelSettings &settings() const { return settings_; }
    bool gainsChanged() const { return gainsChanged_; }
    bool namesChanged() const { return namesChanged_; }
    bool blockOn(int k) const;
    bool windowOn(int k) const;
    int statusLamp() const { return statusLamp_; }
    double linkOffset() const { return linkOffset_; }

    // Read-back (whole) or a settings load: takes the channels whose Changed is set; without
    // whole the channel's Invert is kept.
    void setAll(const ChannelSettings &records, bool whole);
    // Takes the names whose Changed is set, and sends them.
    void setNames(const ChannelNames &names);
    // A channel name the device reported. Stored, not sent.
    void apply(const ChannelNameReply &reply);
    // A meter reply: positions 0 and 1 are the two output levels.
    void applyLevels(const uint8_t *data, int count);
    // True at most every 0.3 s, and only while the window is open.
    bool meterPollDue();
    // Everything was sent: clears the gain and name flags (the names' own flags stay).
    void clearChanged();
    // Only the gains (values adopted from the device are not sent back).
    void clearGainsChanged();
    // Channel c's gain, or its name, marked to be sent (again).
    void markGainChanged(int c);
    void markNameChanged(int c);

    void setBlockSwitch(int k, bool on);
    void setWindowButton(int k, bool on);
    void setStatusLamp(int state);

    // ---- window ----
    void refresh() override;
    void commitEdits() override;
    void setSelected(bool on) override;
    ValueBox *gainBox(int c) const { return gainBoxes_[index(c)]; }
    // The channel's name box once it has been opened, else null.
    NameBox *nameBox(int c) const { return nameBoxes_[index(c)]; }
    FaderLayer *fader(int c) const;

    BlockEvent onResetWindowPositions;
    BlockEvent onWindowsChange;
    BlockEvent onBlockSwitchesChange;
    BlockEvent onNamesChange;

protected:
    void buildWindow() override;
    void windowClosing() override;
    QSize windowSize() const override { return images_.background.size(); }

private:
    static size_t index(int c) { return c == 2 ? 1 : 0; }
    static QString defaultName(int c) { return QStringLiteral("Chan ") + QString::number(c); }
    const platform::ScaledImage &image(int n) const;
    template <class T> T *layerAt(int i) const;
    ToggleButtonLayer *addToggle(int off, QPointF at, const QString &toolTip, std::function<void(bool)> clicked);
    void addFader(int c);
    void grabFader(int c);
    void moveFader(int c);
    void releaseFader(int c);
    void holdOffset(int c);
    void commitGainBox(int c);
    NameBox *makeNameBox(int c);
    void openNameBox(int c);
    void enterName(int c);
    void raise(const BlockEvent &event);

    ChannelControlsImages images_;
    ChannelSettings settings_{};
    std::array<bool, kBlockSwitches> blockOn_{};
    std::array<bool, kWindowButtons> windowOn_{};
    int statusLamp_ = 2;
    double linkOffset_ = 0;
    double lastMeterPoll_ = 0;
    bool gainsChanged_ = false;
    bool namesChanged_ = false;

    std::array<ValueBox *, 2> gainBoxes_{};
    std::array<NameBox *, 2> nameBoxes_{};
};

} // namespace vexa::widgets
