// SPDX-License-Identifier: Apache-2.0
#include "processorParts.h"

#include "blockSettings.h"
#include "deviceReplies.h"
#include "deviceText.h"
#include "moduleDescription.h"

namespace vexa::znseries {

using widgets::ChannelControls;
using widgets::imageAt;

namespace {
widgets::BlockImages blockImages(const Skin &skin, skin::Background background)
{
    return widgets::blockImagesOf(skin, background);
}

// The place of each channel block: its element, switch and window button.
constexpr ChannelBlockPlace kEqualiserPlace{BlockKind::Equaliser, ChannelControls::SwitchEq, ChannelControls::WindowEq};
constexpr ChannelBlockPlace kDynamicsPlace{BlockKind::Dynamics, ChannelControls::SwitchDynamics,
                                           ChannelControls::WindowDynamics};
constexpr ChannelBlockPlace kCrossoverPlace{BlockKind::Crossover, ChannelControls::SwitchCrossover,
                                            ChannelControls::WindowCrossover};
constexpr ChannelBlockPlace kDelayPlace{BlockKind::Delay, ChannelControls::SwitchDelay, ChannelControls::WindowDelay};
} // namespace

// ---- channel controls ----

ChannelControlsPart::ChannelControlsPart(const Skin &skin)
    : controls_(widgets::ChannelControlsImages{imageAt(skin.backgrounds(), skin::BgControls), skin.controls(),
                                               skin.ledBar(), widgets::bitmapFontOf(skin)})
{
}

int ChannelControlsPart::copyCode() const
{
    return ControlsSettings::kCopyCode;
}

int ChannelControlsPart::pasteMode() const
{
    return ControlsSettings::kPasteMode;
}

// Pushes the channel names part before the controls part, so that is their order in the settings
// parts.
void ChannelControlsPart::addSettingsParts(SettingsParts &parts) const
{
    parts.push_back(std::make_unique<ChannelNamesSettings>(controls_));
    parts.push_back(std::make_unique<ControlsSettings>(controls_));
}

// Each poll stage queues something different. Settings queues the gain records of changed
// channels, Requests queues the meter request, and ChannelNames queues the names waiting to go
// out.
void ChannelControlsPart::queue(RecordStage stage, RecordQueue &queue)
{
    switch (stage) {
    case RecordStage::Settings:
        // gainsChanged is the block-wide flag; each channel's own changed flag then picks which of
        // the two get a record.
        if (controls_.gainsChanged())
            for (int c = 1; c <= 2; ++c) {
                const widgets::ChannelSetting &s = controls_.channel(c);
                if (s.changed) {
                    // The channel is passed as the slot. A resend of that slot (1 or 2, at most
                    // kNameSlot) marks the same channel's gain changed again.
                    queue.set(queue.encoder().encodeChannelGain(c, s.gain, s.mute, s.invert), c);
                    // An assignment rather than an OR. A gain sent while a read-back is awaited
                    // counts as newer than its answer; one sent with none awaited clears the flag.
                    gainEditedSinceReadBack_[slot(c)] = queue.readBackAwaited;
                }
            }
        break;
    case RecordStage::Requests:
        if (controls_.meterPollDue()) {
            // The meter uses the fixed RequestMeter ID, marked so the processor knows a reply of
            // that kind is expected.
            queue.protocol.appendEncoded(queue.encoder().encodeMeterRequest(), RequestMeter);
            queue.requestIds.mark(RequestMeter);
        }
        break;
    case RecordStage::ChannelNames:
        if (controls_.namesChanged())
            for (int c = 1; c <= 2; ++c) {
                const widgets::ChannelName &n = controls_.channelNames()[c];
                if (n.changed) {
                    // Every name gets a freshly allocated request ID.
                    const int id = queue.requestIds.allocate();
                    queue.protocol.queueChannelName(c, toDeviceText(n.name), id);
                    // Only a real ID gets an entry. For example, channel 2 sent with ID 17 stores
                    // {this part, 12} at index 17, and resend(12) later marks channel 2's name
                    // changed. An overflow ID is not tracked.
                    if (queue.unacknowledged && id != RequestIds::kOverflowId)
                        (*queue.unacknowledged)[size_t(id)] = {queue.part, uint8_t(kNameSlot + c)};
                    // From here on, an answer to an earlier question about this channel's name is
                    // older than what the device holds.
                    nameWrittenSinceAsked_[slot(c)] = true;
                }
            }
        break;
    }
}

// Slots above kNameSlot are names (11 is channel 1, 12 is channel 2); all other slots are gains of
// that channel.
void ChannelControlsPart::resend(int slot)
{
    if (slot > kNameSlot)
        controls_.markNameChanged(slot - kNameSlot);
    else
        controls_.markGainChanged(slot);
}

// Resets the written flag so only names sent after this question count as newer. The awaited flag
// stays set until a reply for the channel arrives or stopAwaitingChannelNames clears everything.
void ChannelControlsPart::askChannelName(XmlProtocol &protocol, int channel)
{
    protocol.queueChannelNameRequest(channel);
    nameWrittenSinceAsked_[slot(channel)] = false;
    channelNameAwaited_[slot(channel)] = true;
}

bool ChannelControlsPart::localNameIsNewer(int channel) const
{
    // The device answers with the name it held when asked; a name written after the question,
    // or one still waiting to go out (a project's, the user's), is newer and stays.
    return nameWrittenSinceAsked_[slot(channel)]
        || (controls_.namesChanged() && controls_.channelNames()[channel].changed);
}

void ChannelControlsPart::takeReply(int requestId, const uint8_t *data, int count)
{
    // Meter replies carry the level data straight to the controls.
    if (requestId == RequestMeter) {
        controls_.applyLevels(data, count);
    } else if (requestId == RequestChannelName) {
        if (const auto reply = decodeChannelName(data, count)) {
            // The check keeps a reply for any other channel from clearing channel 1's flag, since
            // slot maps every channel but 2 to the first entry.
            if (reply->channel == 1 || reply->channel == 2)
                channelNameAwaited_[slot(reply->channel)] = false;
            // The reply's name is applied only when no newer local name exists.
            if (!localNameIsNewer(reply->channel))
                controls_.apply(*reply);
        }
    }
}

void ChannelControlsPart::readBackAsked()
{
    // What waits to go out now is older than the question and gives way to the answer.
    for (int c = 1; c <= 2; ++c)
        gainPendingAtReadBack_[slot(c)] = controls_.channel(c).changed;
    // Edits are counted afresh from this question onward; queue sets them again as gains go out
    // while the read-back is awaited.
    gainEditedSinceReadBack_ = {};
}

void ChannelControlsPart::adoptReadBack(const ReadBack &readBack)
{
    // Gains the user gave since the settings were asked are newer than what the device
    // answered: they stay, and go (again) to the device.
    widgets::ChannelSettings gains{};
    keptGains_ = {};
    for (int c = 1; c <= 2; ++c) {
        const ReadBackChannelGain &g = readBack.channel(c).gain;
        const widgets::ChannelSetting &mine = controls_.channel(c);
        // A channel keeps its own gain when it was sent since the question, or when it is changed
        // now but was not waiting at the question, so the change came later. A gain already
        // waiting at the question and still unsent gives way to the device's value.
        const bool keep = gainEditedSinceReadBack_[slot(c)] || (mine.changed && !gainPendingAtReadBack_[slot(c)]);
        if (keep)
            keptGains_[slot(c)] = {mine.mute, mine.invert, mine.gain, true};
        // The fourth field is the one clearAdopted tests as changed. A kept channel gets it false
        // here, while its own values wait in keptGains_ with it true.
        gains[slot(c)] = {g.mute, g.inverted, g.gain, g.valid && !keep};
    }
    controls_.setAll(gains, true);
}

// Clears the change flags that adopting set, so the device's own values are not sent back to it.
// The kept gains are then put back marked changed so the next poll sends them. Swapping the two
// steps would drop the kept gains.
void ChannelControlsPart::clearAdopted()
{
    controls_.clearGainsChanged();
    if (keptGains_[0].changed || keptGains_[1].changed)
        controls_.setAll(keptGains_, true);
    keptGains_ = {};
}

// ---- the channel blocks ----

EqualiserPart::EqualiserPart(const Skin &skin, ChannelControls &controls)
    : ChannelBlockPart(controls, kEqualiserPlace, blockImages(skin, skin::BgEq))
{
}

// Channels that are not dirty are skipped. Within a dirty channel each dirty band (1 to kBands)
// goes as its own record, and every band record carries the channel's on state.
void EqualiserPart::queueRecords(const Channels &effective, RecordQueue &queue) const
{
    for (int c = 1; c <= 2; ++c) {
        const widgets::EqChannel &channel = effective[size_t(c - 1)];
        if (!channel.dirty)
            continue;
        for (int b = 1; b <= widgets::eq::kBands; ++b) {
            const widgets::EqBand &band = channel.bands[size_t(b - 1)];
            if (band.dirty)
                queue.set(queue.encoder().encodeEqBand(c, b, band.freq, band.q, band.gain, channel.on), c);
        }
    }
}

// The read-back's equaliser data is converted into the block's record type.
widgets::EqChannel EqualiserPart::recordOf(const ReadBackChannel &channel) const
{
    return widgets::eqChannelFromReadBack(channel.eq);
}

DynamicsPart::DynamicsPart(const Skin &skin, ChannelControls &controls)
    : ChannelBlockPart(controls, kDynamicsPlace, blockImages(skin, skin::BgDynamic))
{
}

// The compressor levels, the times and the post gain each need the channel flag and their own
// flag. The gate needs only gateChanged, and any gate change sends both of its records.
void DynamicsPart::queueRecords(const Channels &effective, RecordQueue &queue) const
{
    const ParameterEncoder &math = queue.encoder();
    for (int c = 1; c <= 2; ++c) {
        const widgets::DynamicsChannel &d = effective[size_t(c - 1)];
        if (d.channelChanged && d.levelsChanged)
            queue.set(math.encodeCompressor(c, d.limit, d.compress, d.ratio, d.enabled), c);
        if (d.channelChanged && d.timesChanged)
            queue.set(math.encodeAttackRelease(c, d.attack, d.release), c);
        if (d.channelChanged && d.gainChanged)
            queue.set(math.encodeDynamicsGain(c, d.postGain), c);
        if (d.gateChanged) {
            queue.set(math.encodeGate(c, d.gateValue, d.gateEnabled), c);
            queue.set(math.encodeGateTime(c, d.gateTime), c);
        }
    }
}

widgets::DynamicsChannel DynamicsPart::recordOf(const ReadBackChannel &channel) const
{
    return widgets::dynamicsChannelFromReadBack(channel.dynamics);
}

CrossoverPart::CrossoverPart(const Skin &skin, ChannelControls &controls)
    : ChannelBlockPart(controls, kCrossoverPlace, blockImages(skin, skin::BgXover))
{
}

void CrossoverPart::queueRecords(const Channels &effective, RecordQueue &queue) const
{
    // A switched-off crossover sends both filters off.
    for (int c = 1; c <= 2; ++c) {
        const widgets::CrossoverChannel &channel = effective[size_t(c - 1)];
        if (!channel.channelChanged)
            continue;
        // High-pass goes before low-pass, each only when that filter changed; the filter kind's
        // integer value is the index handed to the encoder.
        for (const auto f : {widgets::CrossoverFilterKind::Highpass, widgets::CrossoverFilterKind::Lowpass})
            if (channel.changed(f))
                queue.set(queue.encoder().encodeCrossoverFilter(c, int(f), channel.freq(f), channel.on(f)), c);
    }
}

widgets::CrossoverChannel CrossoverPart::recordOf(const ReadBackChannel &channel) const
{
    return widgets::crossoverChannelFromReadBack(channel.crossover);
}

DelayPart::DelayPart(const Skin &skin, ChannelControls &controls)
    : ChannelBlockPart(controls, kDelayPlace, blockImages(skin, skin::BgDelay))
{
}

void DelayPart::queueRecords(const Channels &effective, RecordQueue &queue) const
{
    for (int c = 1; c <= 2; ++c) {
        const widgets::DelayChannel &channel = effective[size_t(c - 1)];
        // Each changed channel gets a single delay record with its time and on state.
        if (channel.changed)
            queue.set(queue.encoder().encodeDelay(c, channel.time, channel.on), c);
    }
}

widgets::DelayChannel DelayPart::recordOf(const ReadBackChannel &channel) const
{
    return widgets::delayChannelFromReadBack(channel.delay);
}

// ---- routing ----

RoutingPart::RoutingPart(const Skin &skin)
    : routing_(widgets::RoutingImages{blockImages(skin, skin::BgRouting), skin.ledBar()})
{
}

void RoutingPart::addSettingsParts(SettingsParts &parts) const
{
    parts.push_back(std::make_unique<RoutingSettings>(routing_));
}

void RoutingPart::queue(RecordStage stage, RecordQueue &queue)
{
    // Routing only sends settings, and nothing at all unless the block's change flag is set.
    if (stage != RecordStage::Settings || !routing_.blockChanged())
        return;
    for (int o = 1; o <= 2; ++o) {
        const widgets::RoutingOutput &output = routing_.output(o);
        if (!output.changed)
            continue;
        // A changed output sends both of its input points; the output number is the slot, which
        // resend maps back to markOutputChanged.
        for (int i = 1; i <= 2; ++i) {
            const widgets::RoutingInput &in = output.inputs[size_t(i - 1)];
            queue.set(queue.encoder().encodeRoutingPoint(o, i, in.gain, in.on, in.inverted), o);
        }
    }
}

void RoutingPart::takeReply(int requestId, const uint8_t *data, int count)
{
    if (requestId == RequestMeter)
        routing_.applyLevels(data, count);
}

void RoutingPart::adoptReadBack(const ReadBack &readBack)
{
    // Starts from the current outputs and replaces only those whose read-back is valid, so an
    // output the device did not report keeps its local routing.
    widgets::RoutingOutputs routes = routing_.outputs();
    for (int c = 1; c <= 2; ++c)
        if (readBack.channel(c).routing.valid)
            routes[size_t(c - 1)] = widgets::routingOutputFromReadBack(readBack.channel(c).routing);
    routing_.setAll(routes);
}

// ---- presets ----

PresetsPart::PresetsPart(const Skin &skin, std::function<void()> askReadBack)
    : presets_(blockImages(skin, skin::BgPresets)), askReadBack_(std::move(askReadBack))
{
}

void PresetsPart::addSettingsParts(SettingsParts &parts) const
{
    parts.push_back(std::make_unique<PresetsSettings>(presets_));
}

void PresetsPart::beginPoll(const RequestIds &ids)
{
    // The name request's ID is no longer busy but no reply came, so it expired. The block is told,
    // so it can ask again; then the base class does its own begin.
    if (nameAwaited_ && !ids.busy(RequestPresetName)) {
        nameAwaited_ = false;
        presets_.nameRequestLost();
    }
    DevicePart::beginPoll(ids);
}

void PresetsPart::queue(RecordStage stage, RecordQueue &queue)
{
    if (stage != RecordStage::Settings || !presets_.pending())
        return;
    const int number = presets_.currentNumber();
    switch (presets_.pendingAction()) {
    case widgets::Presets::Store:
        // The store's name goes out ahead of the store record under a freshly allocated ID. That
        // ID is not entered in the unacknowledged table, so it is never resent.
        queue.protocol.queuePresetName(presets_.currentName(), queue.requestIds.allocate());
        queue.set(queue.encoder().encodePresetStore(number));
        break;
    case widgets::Presets::Recall:
        queue.set(queue.encoder().encodePresetRecall(number));
        // The device's settings, preset number and name come back.
        askReadBack_();
        break;
    case widgets::Presets::None:
        break;
    }
    // The request is counted as on its way only if the protocol accepted it.
    if (presets_.nameRequestPending() && queue.protocol.queuePresetNameRequest(presets_.nameRequestNumber())) {
        queue.requestIds.mark(RequestPresetName);
        nameAwaited_ = true;
    }
    // Set whenever this part queued in the Settings stage, so clearSent clears pending actions
    // only after a poll that actually queued them.
    queued_ = true;
}

void PresetsPart::clearSent()
{
    // Nothing queued means nothing is cleared; an action that could not go out stays pending for a
    // later poll.
    if (queued_)
        presets_.clearPending();
    queued_ = false;
}

void PresetsPart::takeReply(int requestId, const uint8_t *data, int count)
{
    if (requestId != RequestPresetName)
        return;
    if (const auto reply = decodePresetName(data, count))
        presets_.nameReply(reply->preset, reply->name);
    // Cleared even when the reply does not decode, so a malformed reply does not leave a request
    // awaited forever.
    nameAwaited_ = false;
}

void PresetsPart::adoptReadBack(const ReadBack &readBack)
{
    // Both the number and the name are taken from the read-back as they stand.
    presets_.setNumber(readBack.presetNumber());
    presets_.setName(readBack.presetName());
}

// ---- status and generator ----

StatusPart::StatusPart(const Skin &skin)
    : status_(StatusImages{imageAt(skin.backgrounds(), skin::BgStatus), imageAt(skin.backgrounds(), skin::BgGenerator),
                           skin.controls(), widgets::bitmapFontOf(skin)},
              [](int code) { return znseries::deviceTypeName(code) != nullptr; })
{
}

void StatusPart::addSettingsParts(SettingsParts &parts) const
{
    parts.push_back(std::make_unique<StatusSettings>(status_));
}

void StatusPart::queue(RecordStage stage, RecordQueue &queue)
{
    if (stage != RecordStage::Requests)
        return;
    XmlProtocol &protocol = queue.protocol;
    RequestIds &ids = queue.requestIds;
    // Command 7 and the operating time are asked only while their IDs are not busy, so each has at
    // most one request out at a time. Temperature and load are queued whenever due, without that
    // check.
    if (!ids.busy(RequestCommand7) && status_.command7Due()) {
        protocol.queueCommand7Poll();
        ids.mark(RequestCommand7);
    }
    if (!ids.busy(RequestOperatingTime) && status_.operatingTimeDue()) {
        protocol.queueOperatingTimeRequest();
        ids.mark(RequestOperatingTime);
    }
    // Generator records use the channel as the slot, so resend(channel) marks the same channel
    // changed again.
    if (status_.generatorChanged())
        for (int c = 1; c <= 2; ++c) {
            const GeneratorChannel &g = status_.generator(c);
            if (g.changed)
                queue.set(queue.encoder().encodeGenerator(c, g.level, g.frequency, g.type), c);
        }
    if (status_.temperatureRequestDue())
        protocol.queueTemperatureRequest();
    if (status_.loadRequestDue())
        protocol.queueLoadRequest();
}

void StatusPart::takeReply(int requestId, const uint8_t *data, int count)
{
    // Each known request ID is decoded and applied. Unknown IDs and replies that fail to decode
    // leave the status unchanged.
    switch (requestId) {
    case RequestDeviceInfo:
        if (const auto reply = decodeDeviceInfo(data, count))
            status_.apply(*reply);
        break;
    case RequestOperatingTime:
        if (const auto reply = decodeOperatingTime(data, count))
            status_.apply(*reply);
        break;
    case RequestProtectState:
        if (const auto reply = decodeProtectState(data, count))
            status_.apply(*reply);
        break;
    case RequestTemperature:
        if (const auto reply = decodeTemperatures(data, count))
            status_.apply(*reply);
        break;
    case RequestLoad:
        if (const auto reply = decodeLoad(data, count))
            status_.apply(*reply);
        break;
    default:
        break;
    }
}

// ---- filter graph ----

GraphPart::GraphPart(const Skin &skin, widgets::Equaliser &equaliser, widgets::Crossover &crossover)
    : graph_(imageAt(skin.backgrounds(), skin::BgGraph)), equaliser_(equaliser), crossover_(crossover)
{
}

void GraphPart::addSettingsParts(SettingsParts &parts) const
{
    parts.push_back(std::make_unique<GraphSettings>(graph_));
}

void GraphPart::update()
{
    // Nothing is redrawn until the equaliser or the crossover reports a change.
    if (!equaliser_.graphPending() && !crossover_.curveChanged())
        return;
    // Effective values are drawn, so a switched-off block shows as neutral.
    const widgets::EqChannels bands = equaliser_.effective();
    const widgets::CrossoverChannels filters = crossover_.effective();
    for (int c = 1; c <= 2; ++c) {
        graph_.setBands(c, bands[size_t(c - 1)]);
        for (const auto f : {widgets::CrossoverFilterKind::Highpass, widgets::CrossoverFilterKind::Lowpass})
            graph_.setCrossoverFilter(c, int(f), filters[size_t(c - 1)].graphFilter(f));
        graph_.computeCurve(c);
    }
    // Both flags are cleared after every redraw, even when only one of them was set.
    equaliser_.clearGraphPending();
    crossover_.clearCurveChanged();
}

} // namespace vexa::znseries
