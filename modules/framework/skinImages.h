// SPDX-License-Identifier: Apache-2.0
// The image names of the skin archives and their places in the four bitmap lists. The
// module's skin loader and the build-time skin generator both read them from here.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace vexa::skin {

// Background list of the processor module.
enum Background : int {
    BgControls = 0, BgEq, BgDynamic, BgDelay, BgGraph, BgStatus, BgPresets, BgRouting, BgXover,
    BgGenerator,
};

// Controls list of the processor module. 16 and 17 hold empty bitmaps.
enum Control : int {
    PresetOff = 0, PresetOn, EqOff, EqOn, DynamicOff, DynamicOn, SaveOff, SaveOn, DelayOff, DelayOn,
    LoadOff, LoadOn, GraphOff, GraphOn, ChannelOff, ChannelOn, Empty16, Empty17, LinkOff, LinkOn,
    OnOff, OnOn, StatusGreen, StatusOrange, StatusRed, XoverOff, XoverOn, LinkOffSmall, LinkOnSmall,
    Fader, Adjust, WindowOff, WindowOn, FaderOn, AdjustOverlay, RoutingOff, RoutingOn, LockOff, LockOn,
    MonoOff, MonoOn, ProtectCh1Off, ProtectCh1On, ProtectCh2Off, ProtectCh2On, StandbyOff, StandbyOn,
    SignOff, SignOn, InvOff, InvOn, SinusOff, SinusOn, NoiseOff, NoiseOn, GeneratorOff, GeneratorOn,
};

// Controls of the group modules that differ from the processor's.
enum GroupControl : int {
    GroupSetupOff = 25, GroupSetupOn = 26, GroupPresetOff = 35, GroupPresetOn = 36,
    GroupChannel1Off = 49, GroupChannel1On, GroupChannel2Off, GroupChannel2On,
};

// Font list: background glyphs of text layers, channel-button glyphs off and on.
enum Font : int { FontBackground = 0, FontOff, FontOn };

inline constexpr int kLedBarImages = 9;   // "ledbar0.png" (none lit) to "ledbar8.png"

// Names by list index; a null name is an empty bitmap that holds its place.
struct Layout {
    std::span<const char *const> backgrounds;
    std::span<const char *const> controls;
    std::span<const char *const> ledBar;
    std::span<const char *const> font;
};

inline constexpr std::array<const char *, 10> kProcessorBackgrounds = {
    "bg_controls.png", "bg_eq.png", "bg_dynamic.png", "bg_delay.png", "bg_graph.png",
    "bg_status.png", "bg_presets.png", "bg_routing.png", "bg_xover.png", "bg_generator.png",
};

inline constexpr std::array<const char *, 57> kProcessorControls = {
    "preset_off.png", "preset_on.png", "eq_off.png", "eq_on.png", "dynamic_off.png",
    "dynamic_on.png", "save_off.png", "save_on.png", "delay_off.png", "delay_on.png",
    "load_off.png", "load_on.png", "graph_off.png", "graph_on.png", "channel_off.png",
    "channel_on.png", nullptr, nullptr, "link_off.png", "link_on.png",
    "on_off.png", "on_on.png", "status_green.png", "status_orange.png", "status_red.png",
    "xover_off.png", "xover_on.png", "link_off_small.png", "link_on_small.png", "fader.png",
    "adjust.png", "window_off.png", "window_on.png", "fader_on.png", "adjust_overlay.png",
    "routing_off.png", "routing_on.png", "lock_off.png", "lock_on.png", "mono_off.png",
    "mono_on.png", "protect_ch1_off.png", "protect_ch1_on.png", "protect_ch2_off.png", "protect_ch2_on.png",
    "standby_off.png", "standby_on.png", "sign_off.png", "sign_on.png", "inv_off.png",
    "inv_on.png", "sinus_off.png", "sinus_on.png", "noise_off.png", "noise_on.png",
    "generator_off.png", "generator_on.png",
};

inline constexpr std::array<const char *, 7> kGroupBackgrounds = {
    "bg_controls.png", "bg_eq.png", "bg_dynamic.png", "bg_delay.png", "bg_graph.png",
    "bg_status.png", "bg_presets.png",
};

inline constexpr std::array<const char *, 53> kGroupControls = {
    nullptr, nullptr, "eq_off.png", "eq_on.png", "dynamic_off.png",
    "dynamic_on.png", "save_off.png", "save_on.png", "delay_off.png", "delay_on.png",
    "load_off.png", "load_on.png", "graph_off.png", "graph_on.png", "channel_off.png",
    "channel_on.png", nullptr, nullptr, "link_off.png", "link_on.png",
    "on_off.png", "on_on.png", "status_green.png", "status_orange.png", "status_red.png",
    "setup_off.png", "setup_on.png", "link_off_small.png", "link_on_small.png", "fader.png",
    "adjust.png", "window_off.png", "window_on.png", "fader_on.png", "adjust_overlay.png",
    "preset_off.png", "preset_on.png", "lock_off.png", "lock_on.png", "mono_off.png",
    "mono_on.png", "protect_ch1_off.png", "protect_ch1_on.png", "protect_ch2_off.png", "protect_ch2_on.png",
    "standby_off.png", "standby_on.png", "sign_off.png", "sign_on.png", "channel1_off.png",
    "channel1_on.png", "channel2_off.png", "channel2_on.png",
};

inline constexpr std::array<const char *, kLedBarImages> kLedBar = {
    "ledbar0.png", "ledbar1.png", "ledbar2.png", "ledbar3.png", "ledbar4.png",
    "ledbar5.png", "ledbar6.png", "ledbar7.png", "ledbar8.png",
};

inline constexpr std::array<const char *, 3> kFont = {
    "gui_font_bg.png", "gui_font_off.png", "gui_font_on.png",
};

inline constexpr Layout kProcessorLayout{kProcessorBackgrounds, kProcessorControls, kLedBar, kFont};
inline constexpr Layout kGroupLayout{kGroupBackgrounds, kGroupControls, kLedBar, kFont};

// The name of an image's 2x twin, of twice its width and height: "fader.png" has
// "fader@2x.png".
inline std::string doubledName(std::string_view name)
{
    const std::string_view suffix = ".png";
    const size_t stem = name.ends_with(suffix) ? name.size() - suffix.size() : name.size();
    return std::string(name.substr(0, stem)) + "@2x" + std::string(name.substr(stem));
}

// The archive's file name: module name, "_", version, ".vsk".
inline constexpr const char *kArchiveSuffix = ".vsk";

} // namespace vexa::skin
