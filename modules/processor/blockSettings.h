// SPDX-License-Identifier: Apache-2.0
// The blocks' parts of the settings text: channel names, channel controls, routing, the four
// channel blocks, the filter graph's placement, the status block and the presets line. Each
// writes its element and reads and applies its own section (see SettingsPart).
#pragma once

#include <QSize>
#include <functional>

#include "deviceStatus.h"
#include "equaliser.h"
#include "filterGraph.h"
#include "moduleInterface.h"
#include "presets.h"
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

// The common header of the equaliser, dynamics, delay and crossover elements: enabled (the
// block's switch on the channel controls), link, and once placed the active channel (always
// written as 1), position and visible (the window is open); its reading, and its applying with
// the block's values.
class ChannelBlockSettings : public SettingsPart {
public:
    struct Header {
        const char *element;
        ChannelBlockPlace place;
        const char *linkName;   // as the whole settings write it
        int copyCode;           // DEVICE_SAVE code of the block's copy
    };
    ChannelBlockSettings(widgets::Block &block, widgets::ChannelControls &controls, Header header)
        : controls_(controls), block_(block), header_(header)
    {
    }
    std::string_view section() const override { return header_.element; }
    // The header, both channels' lines, the end tag.
    void write(SettingsWriter &out) const override;
    // The copy's header (enabled and link only) and the active channel's lines as channel 1.
    bool writeCopy(int code, SettingsWriter &out) const override;
    // The block's paste (its copy code + 10): the copied record into the affected channels, then
    // the switch as the copy has it.
    bool paste(int mode, const LoadedSettings &loaded) const override;

protected:
    // The lines of one channel, written with the channel number writtenAs.
    virtual void writeChannel(SettingsWriter &out, int channel, int writtenAs) const = 0;
    // The record a paste collected, into the block's affected channels.
    virtual void pasteRecord(const LoadedSettings &loaded) const = 0;
    // The start tag as the whole settings write it: with the active channel and the place once
    // the window was placed.
    void writeHeader(SettingsWriter &out) const;
    // False when the element is not the block's own.
    bool readHeader(const SettingsElement &element, LoadedSettings &loaded) const;
    // The mode's part of the header: the switch with the values (applyValues, called first when
    // the values apply), the position, active channel and link.
    void applyHeader(const LoadedSettings &loaded, const LoadContext &context,
                     const std::function<void()> &applyValues) const;
    // After a paste the switch follows the copy.
    void switchFromCopy(const LoadedSettings &loaded) const;

    widgets::ChannelControls &controls_;

private:
    widgets::Block &block_;
    Header header_;
};

// <equalizer> with both channels' ten filter lines; its copy (the active channel) and paste.
class EqualiserSettings : public ChannelBlockSettings {
public:
    static constexpr int kCopyCode = ModeBlockCopyFirst;    // 110
    static constexpr int kPasteMode = ModeBlockPasteFirst;  // 120

    EqualiserSettings(widgets::Equaliser &equaliser, widgets::ChannelControls &controls, ChannelBlockPlace place)
        : ChannelBlockSettings(equaliser, controls, {"equalizer", place, "link1", kCopyCode}),
          equaliser_(equaliser)
    {
    }
    void read(const SettingsElement &element, LoadedSettings &loaded) const override;
    void apply(const LoadedSettings &loaded, const LoadContext &context) const override;

protected:
    void writeChannel(SettingsWriter &out, int channel, int writtenAs) const override;
    void pasteRecord(const LoadedSettings &loaded) const override;

private:

    widgets::Equaliser &equaliser_;
};

// <delay> with both channels' time lines; its copy (the active channel) and paste. The whole
// settings write its link as link, not link1.
class DelaySettings : public ChannelBlockSettings {
public:
    static constexpr int kCopyCode = ModeBlockCopyFirst + 2;    // 112
    static constexpr int kPasteMode = ModeBlockPasteFirst + 2;  // 122

    DelaySettings(widgets::Delay &delay, widgets::ChannelControls &controls, ChannelBlockPlace place)
        : ChannelBlockSettings(delay, controls, {"delay", place, "link", kCopyCode}),
          delay_(delay)
    {
    }
    void read(const SettingsElement &element, LoadedSettings &loaded) const override;
    void apply(const LoadedSettings &loaded, const LoadContext &context) const override;

protected:
    void writeChannel(SettingsWriter &out, int channel, int writtenAs) const override;
    void pasteRecord(const LoadedSettings &loaded) const override;

private:

    widgets::Delay &delay_;
};

// <dynamic> with the levels, time, gain and gate lines, each element for both channels in turn;
// its copy (the header as the whole settings write it, the active channel's levels, time and
// gain under its own number and its gate as channel 1) and paste.
class DynamicsSettings : public ChannelBlockSettings {
public:
    static constexpr int kCopyCode = ModeBlockCopyFirst + 1;    // 111
    static constexpr int kPasteMode = ModeBlockPasteFirst + 1;  // 121

    DynamicsSettings(widgets::Dynamics &dynamics, widgets::ChannelControls &controls, ChannelBlockPlace place)
        : ChannelBlockSettings(dynamics, controls, {"dynamic", place, "link", kCopyCode}),
          dynamics_(dynamics)
    {
    }
    void write(SettingsWriter &out) const override;
    bool writeCopy(int code, SettingsWriter &out) const override;
    void read(const SettingsElement &element, LoadedSettings &loaded) const override;
    void apply(const LoadedSettings &loaded, const LoadContext &context) const override;

protected:
    // The levels, time and gain lines under the channel's own number, the gate line as
    // gateWrittenAs.
    void writeChannel(SettingsWriter &out, int channel, int gateWrittenAs) const override;
    void pasteRecord(const LoadedSettings &loaded) const override;

private:
    enum class Line { Levels, Time, Gain, Gate };
    void writeLine(SettingsWriter &out, Line line, int channel, int writtenAs) const;

    widgets::Dynamics &dynamics_;
};

// <xover> with both channels' highpass and lowpass lines; its copy (the active channel, under
// the header of the whole settings with the window's place) and paste.
class CrossoverSettings : public ChannelBlockSettings {
public:
    static constexpr int kCopyCode = ModeBlockCopyFirst + 3;    // 113
    static constexpr int kPasteMode = ModeBlockPasteFirst + 3;  // 123

    CrossoverSettings(widgets::Crossover &crossover, widgets::ChannelControls &controls, ChannelBlockPlace place)
        : ChannelBlockSettings(crossover, controls, {"xover", place, "link", kCopyCode}),
          crossover_(crossover)
    {
    }
    bool writeCopy(int code, SettingsWriter &out) const override;
    void read(const SettingsElement &element, LoadedSettings &loaded) const override;
    void apply(const LoadedSettings &loaded, const LoadContext &context) const override;

protected:
    void writeChannel(SettingsWriter &out, int channel, int writtenAs) const override;
    void pasteRecord(const LoadedSettings &loaded) const override;

private:
    widgets::Crossover &crossover_;
};

// <graph xpos ypos visible/> once the filter graph's window was placed.
class GraphSettings : public SettingsPart {
public:
    explicit GraphSettings(widgets::Block &graph) : graph_(graph) {}
    std::string_view section() const override { return "graph"; }
    void write(SettingsWriter &out) const override;
    void read(const SettingsElement &element, LoadedSettings &loaded) const override;
    void apply(const LoadedSettings &loaded, const LoadContext &context) const override;

private:
    widgets::Block &graph_;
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
