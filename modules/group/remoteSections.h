// SPDX-License-Identifier: Apache-2.0
// The blocks' sections of the group's remote-send text: each block that drives the receiving
// processors says whether it has something for them, writes its section for one processor
// (for the control and output pairs that send to it) and clears what went out. The group keeps
// their order: the presets line, the controls, the equaliser.
#pragma once

#include <utility>
#include <vector>

#include "equaliser.h"
#include "groupControls.h"
#include "presets.h"
#include "settingsWriter.h"
#include "viewPosition.h"

namespace vexa::group {

// The (control, output) pairs that send to one processor, in control then output order.
using Senders = std::vector<std::pair<int, int>>;

class RemoteSection {
public:
    virtual ~RemoteSection() = default;
    // Something of the block is to go to the receiving processors.
    virtual bool pending() const = 0;
    // Before a text: what every processor's section shares.
    virtual void prepare() {}
    virtual void write(SettingsWriter &out, const Senders &senders) const = 0;
    // What went out (or a load made the block's own) is no longer pending.
    virtual void clearPending() = 0;
};

// A recall: one presets line per sender, at the host's view and hidden.
class PresetsSection : public RemoteSection {
public:
    PresetsSection(widgets::Presets &presets, const ViewPosition &view) : presets_(presets), view_(view) {}
    bool pending() const override { return presets_.pendingAction() == widgets::Presets::Recall; }
    void write(SettingsWriter &out, const Senders &senders) const override;
    void clearPending() override { presets_.clearPending(); }

private:
    widgets::Presets &presets_;
    const ViewPosition &view_;
};

// The changed controls' gain and mute, each on the output it sends to.
class ControlsSection : public RemoteSection {
public:
    explicit ControlsSection(GroupControls &controls) : controls_(controls) {}
    bool pending() const override { return controls_.controlsChanged(); }
    void write(SettingsWriter &out, const Senders &senders) const override;
    void clearPending() override { controls_.clearPending(); }

private:
    GroupControls &controls_;
};

// The changed bands of the effective equaliser: control by control, band by band, output by
// output.
class EqualiserSection : public RemoteSection {
public:
    explicit EqualiserSection(widgets::Equaliser &equaliser) : equaliser_(equaliser) {}
    bool pending() const override { return equaliser_.blockChanged(); }
    void prepare() override { effective_ = equaliser_.effective(); }
    void write(SettingsWriter &out, const Senders &senders) const override;
    void clearPending() override { equaliser_.clearChanged(); }

private:
    widgets::Equaliser &equaliser_;
    widgets::EqChannels effective_;
};

} // namespace vexa::group
