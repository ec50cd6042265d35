// SPDX-License-Identifier: Apache-2.0
// How a block takes part in the processor's settings text: each block has one SettingsPart
// that writes its element, reads the elements of its section into LoadedSettings, and applies
// what one DEVICE_LOAD collected. ProcessorSettings drives the parts in their order; a block
// that joins adds its part at its place and its collected values to LoadedSettings.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "channelControls.h"
#include "crossover.h"
#include "delay.h"
#include "dynamics.h"
#include "eqBand.h"
#include "routing.h"
#include "settingsReader.h"
#include "settingsWriter.h"

namespace vexa::znseries {

// The blocks with a window, in the order of their elements in the text.
enum class BlockKind : int { Controls, Routing, Equaliser, Dynamics, Delay, Crossover, Graph, Status, Presets };
inline constexpr int kBlockKinds = 9;
inline constexpr size_t kindIndex(BlockKind kind) { return size_t(kind); }

// Where a channel block stands: its element's place, its switch and its window button on the
// channel controls.
struct ChannelBlockPlace {
    BlockKind kind;
    int blockSwitch;     // ChannelControls::Switch
    int windowButton;    // ChannelControls::WindowButton
};

// Longest names a text may give: as long as the device keeps them.
inline constexpr size_t kLongestChannelName = 16;
inline constexpr size_t kLongestPresetName = 16;
inline constexpr size_t kLongestAlias = 31;

// What a block's own element says about its window.
struct WindowHeader {
    bool given = false;           // the element appeared
    int left = 0;
    int top = 0;
    bool positionGiven = false;   // it gave ypos
    bool visible = false;
    bool link = false;
    // Equaliser, dynamics, delay and crossover.
    bool enabled = false;
    int activeChannel = 1;
};

// Slots that several value elements share: an attribute missing from an element keeps the
// last value read into its slot earlier in the text.
struct SharedSlots {
    int channel = 1;    // every value element
    int nr = 1;         // filter and channel
    double gain = 0;    // the controls' gain and filter
    double freq = 20;   // filter, highpass and lowpass
    double time = 0.02;     // delaytime and the gate's time
    bool enabled = false;   // the delay's time and the dynamics' levels, time, gain and gate
};

struct LoadedChannelNames {
    std::array<std::string, 2> names;
    std::array<bool, 2> given{};
};

struct LoadedControls {
    widgets::ChannelSettings channels{};   // changed marks a channel the text gave
    bool mute = false;                     // own slots
    bool invert = false;
    bool invertGiven = false;              // some gain element had inv
};

struct LoadedEqualiser {
    // dirty marks a channel the text gave, a band's dirty a band it gave.
    widgets::EqChannels channels = widgets::EqChannels(2);
    // Every filter element whatever its channel, for pasting.
    widgets::EqChannel single{};
    double q = 1;      // own slots
    bool on = false;
};

struct LoadedDelay {
    // changed marks a channel the text gave.
    widgets::DelayChannels channels = widgets::DelayChannels(2);
    widgets::DelayChannel single{};   // every time element whatever its channel, for pasting
};

struct LoadedDynamics {
    // A group's changed flag marks what the text gave of that channel.
    widgets::DynamicsChannels channels = widgets::DynamicsChannels(2);
    widgets::DynamicsChannel single{};   // every value element whatever its channel, for pasting
    // Own slots of the values; enabled and the gate's time use the shared ones.
    double limit = 0;
    double compress = 0;
    double ratio = 1;
    double attack = 0.1;
    double release = 0.1;
    double postGain = 0;
    double gateValue = 0;
};

struct LoadedCrossover {
    // A filter's changed flag marks a filter the text gave.
    widgets::CrossoverChannels channels = widgets::CrossoverChannels(2);
    widgets::CrossoverChannel single{};   // every filter element whatever its channel, for pasting
    bool highpassOn = false;   // own slots of the two elements' enabled
    bool lowpassOn = false;
};

struct LoadedStatus {
    bool standby = false;
    bool standbyGiven = false;
};

struct LoadedPresets {
    int number = 0;
    bool numberGiven = false;
    std::string name;
    bool nameGiven = false;
};

struct LoadedRouting {
    widgets::RoutingOutputs outputs{};   // changed marks an output the text gave
    // Own slots of the gain element's attributes, input i at index i - 1.
    std::array<widgets::RoutingInput, 2> inputs{};
};

// Everything one DEVICE_LOAD collects before anything is applied.
struct LoadedSettings {
    SharedSlots shared;
    std::array<WindowHeader, kBlockKinds> windows{};
    // A value element, preset number or preset name was read.
    bool valuesGiven = false;
    LoadedChannelNames channelNames;
    LoadedControls controls;
    LoadedEqualiser equaliser;
    LoadedDelay delay;
    LoadedDynamics dynamics;
    LoadedStatus status;
    LoadedPresets presets;
    LoadedRouting routing;
    LoadedCrossover crossover;

    WindowHeader &window(BlockKind kind) { return windows[kindIndex(kind)]; }
    const WindowHeader &window(BlockKind kind) const { return windows[kindIndex(kind)]; }
};

// What the mode lets the collected settings do.
struct LoadContext {
    int mode = 0;
    bool applyValues = false;
    bool positions = false;   // window positions (the controls element gave ypos)
};

class SettingsPart {
public:
    virtual ~SettingsPart() = default;

    // The element that makes this block the current section of the text.
    virtual std::string_view section() const = 0;
    // Its lines of the whole settings.
    virtual void write(SettingsWriter &out) const = 0;
    // Its block copy for a DEVICE_SAVE code; false when the code is not its own.
    virtual bool writeCopy(int code, SettingsWriter &out) const;
    // An element of its section: its own element or one of its value elements.
    virtual void read(const SettingsElement &element, LoadedSettings &loaded) const = 0;
    // What the text gave, as the mode allows, at the block's place in the order.
    virtual void apply(const LoadedSettings &loaded, const LoadContext &context) const = 0;
    // A paste for a DEVICE_LOAD mode; false when the mode is not its own.
    virtual bool paste(int mode, const LoadedSettings &loaded) const;

protected:
    // The header attributes every block element has: xpos, ypos (which marks the position
    // given) and visible; the element counts as given.
    static void readWindow(const SettingsAttributes &attributes, WindowHeader &header);
    // xpos, ypos and visible of a placed window, in this order.
    static void writePlace(SettingsWriter &out, int left, int top, bool visible);
};

} // namespace vexa::znseries
