// SPDX-License-Identifier: Apache-2.0
// The processor's device parts, one per block (see DevicePart): the channel controls, the four
// channel blocks (equaliser, dynamics, crossover, delay), routing, presets, the device status with
// its generator, and the filter graph.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "channelControls.h"
#include "crossover.h"
#include "delay.h"
#include "devicePart.h"
#include "deviceStatus.h"
#include "dynamics.h"
#include "equaliser.h"
#include "blockSettings.h"
#include "filterGraph.h"
#include "presets.h"
#include "routing.h"
#include "skin.h"

namespace vexa::znseries {

// The channel controls: gains, mute and invert, the meter, the channel names, the block switches
// and window buttons of every other part.
class ChannelControlsPart : public DevicePart {
public:
    explicit ChannelControlsPart(const Skin &skin);
    widgets::ChannelControls &block() const override { return controls_; }
    BlockKind kind() const override { return BlockKind::Controls; }
    unsigned pollSteps() const override
    {
        return pollstep::kBegin | pollstep::kSettings | pollstep::kRequests | pollstep::kChannelNames;
    }
    int copyCode() const override;
    int pasteMode() const override;
    void addSettingsParts(SettingsParts &parts) const override;
    void queue(RecordStage stage, RecordQueue &queue) override;
    void clearSent() override { controls_.clearChanged(); }
    void takeReply(int requestId, const uint8_t *data, int count) override;
    // Slots 1 and 2: a channel's gain; kNameSlot + channel: its name.
    void resend(int slot) override;
    void readBackAsked() override;
    void adoptReadBack(const ReadBack &readBack) override;
    void clearAdopted() override;

    // The device's name for a channel asked; its answer is awaited until it comes.
    void askChannelName(XmlProtocol &protocol, int channel);
    bool channelNameAwaited(int channel) const { return channelNameAwaited_[slot(channel)]; }
    void stopAwaitingChannelNames() { channelNameAwaited_ = {}; }

private:
    static constexpr int kNameSlot = 10;
    static size_t slot(int channel) { return size_t(channel == 2 ? 1 : 0); }
    bool localNameIsNewer(int channel) const;

    mutable widgets::ChannelControls controls_;
    // Per channel: a name went to the device after its name was last asked, so the answer to
    // that question is older than what the device holds.
    std::array<bool, 2> nameWrittenSinceAsked_{};
    std::array<bool, 2> channelNameAwaited_{};
    // Per channel gain record: changed by the user since the device's settings were asked, or
    // waiting to go out when they were asked (older than the question, so it gives way).
    std::array<bool, 2> gainEditedSinceReadBack_{};
    std::array<bool, 2> gainPendingAtReadBack_{};
    // The gains that outlive an adopted read-back, put back once it is cleared.
    widgets::ChannelSettings keptGains_{};
};

// A block with one record per channel and a switch on the channel controls: it follows the
// switch, switches it on when a channel is switched on, sends its effective records when it
// changed, and takes its records of the read-back. Settings is its part of the settings text,
// with its copy code and paste mode.
template <class B, class Settings>
class ChannelBlockPart : public DevicePart {
public:
    using Channels = typename B::Channels;

    B &block() const override { return block_; }
    BlockKind kind() const override { return place_.kind; }
    unsigned pollSteps() const override { return pollstep::kBegin | pollstep::kSettings; }
    int windowButton() const override { return place_.windowButton; }
    int blockSwitch() const override { return place_.blockSwitch; }
    void setBlockEnabled(bool on) override { block_.setBlockEnabled(on); }
    int copyCode() const override { return Settings::kCopyCode; }
    int pasteMode() const override { return Settings::kPasteMode; }
    void addSettingsParts(SettingsParts &parts) const override
    {
        parts.push_back(std::make_unique<Settings>(block_, controls_, place_));
    }
    void queue(RecordStage stage, RecordQueue &queue) override
    {
        if (stage == RecordStage::Settings && block_.blockChanged())
            queueRecords(block_.effective(), queue);
    }
    void clearSent() override { block_.clearChanged(); }
    // The slot is the channel: its whole record goes out again.
    void resend(int channel) override { block_.markChannelChanged(channel); }
    void adoptReadBack(const ReadBack &readBack) override
    {
        block_.setAll({recordOf(readBack.channel(1)), recordOf(readBack.channel(2))});
    }
    void clearAdopted() override { block_.clearChanged(); }

protected:
    // The block is built in place from blockArgs, beside its part.
    template <typename... BlockArgs>
    ChannelBlockPart(widgets::ChannelControls &controls, ChannelBlockPlace place, BlockArgs &&...blockArgs)
        : block_(std::forward<BlockArgs>(blockArgs)...), controls_(controls), place_(place)
    {
        block_.onChannelSwitchedOn = [this](widgets::Block *) {
            if (!controls_.blockOn(place_.blockSwitch))
                controls_.setBlockSwitch(place_.blockSwitch, true);
        };
    }
    // The records of the changed channels (the effective ones: a switched-off block is neutral).
    virtual void queueRecords(const Channels &effective, RecordQueue &queue) const = 0;
    virtual typename B::Record recordOf(const ReadBackChannel &channel) const = 0;

    mutable B block_;
    widgets::ChannelControls &controls_;

private:
    ChannelBlockPlace place_;
};

class EqualiserPart : public ChannelBlockPart<widgets::Equaliser, EqualiserSettings> {
public:
    EqualiserPart(const Skin &skin, widgets::ChannelControls &controls);

protected:
    void queueRecords(const Channels &effective, RecordQueue &queue) const override;
    widgets::EqChannel recordOf(const ReadBackChannel &channel) const override;
};

class DynamicsPart : public ChannelBlockPart<widgets::Dynamics, DynamicsSettings> {
public:
    DynamicsPart(const Skin &skin, widgets::ChannelControls &controls);

protected:
    void queueRecords(const Channels &effective, RecordQueue &queue) const override;
    widgets::DynamicsChannel recordOf(const ReadBackChannel &channel) const override;
};

class CrossoverPart : public ChannelBlockPart<widgets::Crossover, CrossoverSettings> {
public:
    CrossoverPart(const Skin &skin, widgets::ChannelControls &controls);

protected:
    void queueRecords(const Channels &effective, RecordQueue &queue) const override;
    widgets::CrossoverChannel recordOf(const ReadBackChannel &channel) const override;
};

class DelayPart : public ChannelBlockPart<widgets::Delay, DelaySettings> {
public:
    DelayPart(const Skin &skin, widgets::ChannelControls &controls);

protected:
    void queueRecords(const Channels &effective, RecordQueue &queue) const override;
    widgets::DelayChannel recordOf(const ReadBackChannel &channel) const override;
};

class RoutingPart : public DevicePart {
public:
    explicit RoutingPart(const Skin &skin);
    widgets::Routing &block() const override { return routing_; }
    BlockKind kind() const override { return BlockKind::Routing; }
    unsigned pollSteps() const override { return pollstep::kSettings; }
    int windowButton() const override { return widgets::ChannelControls::WindowRouting; }
    void addSettingsParts(SettingsParts &parts) const override;
    void queue(RecordStage stage, RecordQueue &queue) override;
    void clearSent() override { routing_.clearChanged(); }
    void resend(int output) override { routing_.markOutputChanged(output); }
    void takeReply(int requestId, const uint8_t *data, int count) override;
    void adoptReadBack(const ReadBack &readBack) override;
    void clearAdopted() override { routing_.clearChanged(); }

private:
    mutable widgets::Routing routing_;
};

// The presets: store and recall, and the names learnt one request at a time. A recall brings
// the device's settings back (askReadBack).
class PresetsPart : public DevicePart {
public:
    PresetsPart(const Skin &skin, std::function<void()> askReadBack);
    widgets::Presets &block() const override { return presets_; }
    BlockKind kind() const override { return BlockKind::Presets; }
    unsigned pollSteps() const override { return pollstep::kBegin | pollstep::kSettings; }
    int windowButton() const override { return widgets::ChannelControls::WindowPresets; }
    void addSettingsParts(SettingsParts &parts) const override;
    void beginPoll(const RequestIds &ids) override;
    void queue(RecordStage stage, RecordQueue &queue) override;
    void clearSent() override;
    void takeReply(int requestId, const uint8_t *data, int count) override;
    void adoptReadBack(const ReadBack &readBack) override;

private:
    mutable widgets::Presets presets_;
    std::function<void()> askReadBack_;
    bool queued_ = false;
    // A name request is on its way; its expiry without reply lets the block ask again.
    bool nameAwaited_ = false;
};

// The device's status (its requests and replies; the online state and the standby stay with
// the processor's poll) and the generator.
class StatusPart : public DevicePart {
public:
    explicit StatusPart(const Skin &skin);
    DeviceStatus &block() const override { return status_; }
    BlockKind kind() const override { return BlockKind::Status; }
    unsigned pollSteps() const override { return pollstep::kRequests; }
    int windowButton() const override { return widgets::ChannelControls::WindowStatus; }
    void addSettingsParts(SettingsParts &parts) const override;
    void queue(RecordStage stage, RecordQueue &queue) override;
    void clearSent() override { status_.clearGeneratorChanged(); }
    // A generator setting that never arrived must: a generator left on is heard.
    void resend(int channel) override { status_.markGeneratorChanged(channel); }
    void takeReply(int requestId, const uint8_t *data, int count) override;
    void update() override { status_.blinkTick(); }

private:
    mutable DeviceStatus status_;
};

// The filter graph draws the effective equaliser and crossover.
class GraphPart : public DevicePart {
public:
    GraphPart(const Skin &skin, widgets::Equaliser &equaliser, widgets::Crossover &crossover);
    widgets::FilterGraph &block() const override { return graph_; }
    BlockKind kind() const override { return BlockKind::Graph; }
    unsigned pollSteps() const override { return 0; }
    int windowButton() const override { return widgets::ChannelControls::WindowGraph; }
    void addSettingsParts(SettingsParts &parts) const override;
    void update() override;

private:
    mutable widgets::FilterGraph graph_;
    widgets::Equaliser &equaliser_;
    widgets::Crossover &crossover_;
};

} // namespace vexa::znseries
