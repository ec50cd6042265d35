// The settings-text parts of the blocks built so far: channel names, channel controls, the
// filter graph's placement, the status block and the presets line. Each writes its element and
// reads and applies its own section (see SettingsPart).
#pragma once

#include <QSize>

#include "deviceStatus.h"
#include "processor.h"
#include "settingsPart.h"

namespace vexa::znseries {

// <channel nr = "C" name = "NAME"/> for both channels.
class ChannelNamesSettings : public SettingsPart {
public:
    explicit ChannelNamesSettings(widgets::ChannelControls &controls) : controls_(controls) {}
    std::string_view section() const override { return "channel"; }
    void write(SettingsWriter &out) const override;
    void read(const SettingsElement &element, LoadedSettings &loaded) const override;
    void apply(const LoadedSettings &loaded, const LoadContext &context) const override;

private:
    widgets::ChannelControls &controls_;
};

// <controls> with both channels' gain, mute and invert; its copy and paste.
class ControlsSettings : public SettingsPart {
public:
    static constexpr int kCopyCode = ModeBlockCopyFirst + 5;    // 115
    static constexpr int kPasteMode = ModeBlockPasteFirst + 5;  // 125

    explicit ControlsSettings(widgets::ChannelControls &controls) : controls_(controls) {}
    std::string_view section() const override { return "controls"; }
    void write(SettingsWriter &out) const override;
    bool writeCopy(int code, SettingsWriter &out) const override;
    void read(const SettingsElement &element, LoadedSettings &loaded) const override;
    void apply(const LoadedSettings &loaded, const LoadContext &context) const override;
    bool paste(int mode, const LoadedSettings &loaded) const override;

private:
    widgets::ChannelControls &controls_;
};

// <graph xpos ypos visible/> once the window was placed. Until the filter graph is built its
// placement is kept for it, and its window button stands for its window.
class GraphSettings : public SettingsPart {
public:
    GraphSettings(WindowPlacement &placement, const widgets::ChannelControls &controls, QSize windowSize)
        : placement_(placement), controls_(controls), windowSize_(windowSize)
    {
    }
    std::string_view section() const override { return "graph"; }
    void write(SettingsWriter &out) const override;
    void read(const SettingsElement &element, LoadedSettings &loaded) const override;
    void apply(const LoadedSettings &loaded, const LoadContext &context) const override;

private:
    WindowPlacement &placement_;
    const widgets::ChannelControls &controls_;
    QSize windowSize_;
};

// <routing> with a gain line per output channel: both inputs' gain, on and invert.
class RoutingSettings : public SettingsPart {
public:
    explicit RoutingSettings(widgets::Routing &routing) : routing_(routing) {}
    std::string_view section() const override { return "routing"; }
    void write(SettingsWriter &out) const override;
    void read(const SettingsElement &element, LoadedSettings &loaded) const override;
    void apply(const LoadedSettings &loaded, const LoadContext &context) const override;

private:
    widgets::Routing &routing_;
};

// <status standby = "S"/>, with its window once placed.
class StatusSettings : public SettingsPart {
public:
    explicit StatusSettings(DeviceStatus &status) : status_(status) {}
    std::string_view section() const override { return "status"; }
    void write(SettingsWriter &out) const override;
    void read(const SettingsElement &element, LoadedSettings &loaded) const override;
    void apply(const LoadedSettings &loaded, const LoadContext &context) const override;

private:
    DeviceStatus &status_;
};

// <presets preset = "N" name = "NAME"/>, with its window once placed.
class PresetsSettings : public SettingsPart {
public:
    explicit PresetsSettings(widgets::Presets &presets) : presets_(presets) {}
    std::string_view section() const override { return "presets"; }
    void write(SettingsWriter &out) const override;
    void read(const SettingsElement &element, LoadedSettings &loaded) const override;
    void apply(const LoadedSettings &loaded, const LoadContext &context) const override;

private:
    widgets::Presets &presets_;
};

} // namespace vexa::znseries
