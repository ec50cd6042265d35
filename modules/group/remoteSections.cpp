// SPDX-License-Identifier: Apache-2.0
#include "remoteSections.h"

#include "filterLine.h"
#include "settingsNumbers.h"

namespace vexa::group {

using namespace settingsnumbers;

void PresetsSection::write(SettingsWriter &out, const Senders &senders) const
{
    // One identical presets element per pair, so a processor reached by both outputs of a control
    // gets the line twice.
    for (size_t i = 0; i < senders.size(); ++i) {
        out.open("presets")
            .integer("xpos", view_.x)
            .integer("ypos", view_.y)
            .flag("visible", false)
            .integer("preset", presets_.currentNumber())
            .endEmpty();
        out.blankLine();
    }
}

void ControlsSection::write(SettingsWriter &out, const Senders &senders) const
{
    bool header = false;
    // c is the group's control and k the output it drives, written as the receiving channel.
    for (const auto &[c, k] : senders) {
        const GroupControl &control = controls_.control(c);
        if (!control.changed)
            continue;
        if (!header)
            out.open("controls").flag("link", controls_.link(1)).endStart();
        header = true;
        out.open("gain", 1)
            .integer("channel", k)
            .decimal("gain", control.gain, kGainPrecision, kGainDecimals)
            .flag("mute", control.mute)
            .endEmpty();
    }
    if (header) {
        out.close("controls");
        out.blankLine();
    }
}

void EqualiserSection::write(SettingsWriter &out, const Senders &senders) const
{
    bool header = false;
    size_t from = 0;
    // Senders come sorted by control, so [from, to) is one control's run of outputs; e.g.
    // {(1,1),(1,2),(3,1)} gives runs for control 1 (two outputs) and control 3, and each dirty
    // band of control 1 is written for channels 1 and 2.
    while (from < senders.size()) {
        const int c = senders[from].first;
        size_t to = from;
        while (to < senders.size() && senders[to].first == c)
            ++to;
        // effective_ is filled by prepare(), which must run before the first write of a text.
        const widgets::EqChannel &channel = effective_[size_t(c - 1)];
        if (channel.dirty)
            for (int b = 1; b <= widgets::eq::kBands; ++b) {
                const widgets::EqBand &band = channel.bands[size_t(b - 1)];
                if (!band.dirty)
                    continue;
                for (size_t i = from; i < to; ++i) {
                    if (!header)
                        out.open("equalizer")
                            .flag("enabled", equaliser_.blockEnabled())
                            .flag("link", equaliser_.link(1))
                            .endStart();
                    header = true;
                    widgets::writeFilterLine(out, senders[i].second, b, band, channel.on);
                }
            }
        from = to;
    }
    if (header) {
        out.close("equalizer");
        out.blankLine();
    }
}

} // namespace vexa::group
