// SPDX-License-Identifier: Apache-2.0
// The main window of a group: one gain fader, gain box, mute button and name per control
// channel, links between neighbouring controls, the group equaliser's switch and the switches
// that open the equaliser, graph, presets and remote-sends windows. Linked faders move together
// and keep their differences; the remote sends carry each changed control to its outputs.
#pragma once

#include <array>
#include <vector>

#include "block.h"
#include "groupModel.h"

namespace vexa::widgets {
class FaderLayer;
class ValueBox;
class NameBox;
}

namespace vexa::group {

struct GroupControl {
    bool mute = false;
    double gain = 0;   // dB
    bool changed = false;
};

class GroupControls : public widgets::Block {
public:
    static constexpr double kMinGain = -80;
    static constexpr double kMaxGain = 12;
    static constexpr int kLongestName = 8;
    enum WindowButton : int { WindowEq = 0, WindowGraph, WindowSends, WindowPresets, kWindowButtons };

    GroupControls(const GroupModel &model, widgets::BlockImages images);
    ~GroupControls() override;

    // ---- parameters ----
    const GroupControl &control(int k) const { return controls_[index(k)]; }
    bool controlsChanged() const { return controlsChanged_; }
    bool namesChanged() const { return namesChanged_; }
    bool eqSwitch() const { return eqSwitch_; }
    // From the equaliser (an edit switches it on); no event.
    void setEqSwitch(bool on);
    bool windowOn(WindowButton which) const { return windowOn_[size_t(which)]; }
    // Turns a window switch and tells the owner.
    void setWindowButton(WindowButton which, bool on);
    // Settings text and paste: every control takes its record (gain limited); a control the
    // records do not mark changed becomes 0 dB and unmuted. Those marked count as changed.
    void replaceControls(const std::vector<GroupControl> &records);
    // The names marked given are taken, even empty ones; then the owner is told.
    void setNames(const widgets::ChannelNames &names);
    // The remote sends went out.
    void clearPending();

    // ---- the user's edits, as the window's controls make them ----
    void grabFader(int k);
    void dragFader(int k, double value);
    void releaseFader(int k);
    void typeGain(int k, double value);
    void setMute(int k, bool on);
    void enterName(int k, const QString &text);

    // ---- window ----
    void refresh() override;
    void commitEdits() override;
    void setSelected(bool on) override;
    widgets::FaderLayer *fader(int k) const;
    widgets::ValueBox *gainBox(int k) const;
    widgets::NameBox *nameBox(int k) const;
    widgets::ToggleButtonLayer *muteButton(int k) const;
    widgets::ToggleButtonLayer *windowButton(WindowButton which) const;
    widgets::ToggleButtonLayer *eqSwitchButton() const { return eqSwitchButton_; }

    BlockEvent onWindowsChange;
    BlockEvent onEqSwitchChange;
    BlockEvent onNamesChange;

protected:
    void buildWindow() override;
    void windowClosing() override;
    QSize windowSize() const override { return images_.background.size(); }

private:
    size_t index(int k) const { return size_t(std::clamp(k, 1, channelCount()) - 1); }
    static QString defaultName(int k) { return QStringLiteral("Ctrl ") + QString::number(k); }
    static double limited(double gain);
    void raise(const BlockEvent &event);
    void openNameBox(int k);
    void addControlLayers(int k);

    const GroupModel &model_;
    widgets::BlockImages images_;
    std::vector<GroupControl> controls_;
    std::vector<double> offsets_;
    std::array<bool, kWindowButtons> windowOn_{};
    bool eqSwitch_ = false;
    bool controlsChanged_ = false;
    bool namesChanged_ = false;

    std::vector<widgets::FaderLayer *> faders_;
    std::vector<widgets::ToggleButtonLayer *> mutes_;
    std::vector<widgets::FontLayer *> names_;
    std::vector<widgets::ValueBox *> gainBoxes_;
    std::vector<widgets::NameBox *> nameBoxes_;
    std::array<widgets::ToggleButtonLayer *, kWindowButtons> switches_{};
    widgets::ToggleButtonLayer *eqSwitchButton_ = nullptr;
};

} // namespace vexa::group
