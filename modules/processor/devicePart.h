// SPDX-License-Identifier: Apache-2.0
// How a block takes part in the processor's traffic with its device: each block has one
// DevicePart that owns the block and its window button and switch on the channel controls,
// queues the records of what changed in the order the device expects them, clears what went
// out, takes the replies to its own requests and its part of the device's settings (read-back),
// and names its copy and paste codes and its parts of the settings text. The processor keeps
// only the order of the parts, the request IDs and the timers; a new block is one new part
// registered in Processor::createParts.
#pragma once

#include <cstdint>
#include <algorithm>
#include <array>
#include <cassert>
#include <memory>
#include <span>
#include <vector>

#include "block.h"
#include "readBack.h"
#include "requestIds.h"
#include "settingsPart.h"
#include "xmlProtocol.h"

namespace vexa::znseries {

using SettingsParts = std::vector<std::unique_ptr<SettingsPart>>;

// A record sent and not yet acknowledged, by request ID: which part sent it and what it holds
// (the part's own slot number), so that it goes out again when its answer never comes.
struct UnacknowledgedRecord {
    static constexpr uint8_t kNone = 0xFF;
    static constexpr uint8_t kDeviceName = 0xFE;
    // A record sent again is not sent a third time for a lost answer: on a line that loses
    // many answers, sending again what most likely arrived would only crowd it further.
    static constexpr uint8_t kResent = 0x80;
    uint8_t part = kNone;
    uint8_t slot = 0;
    bool operator==(const UnacknowledgedRecord &) const = default;
};
using UnacknowledgedRecords = std::array<UnacknowledgedRecord, RequestIds::kCount>;

// Where the records of one poll go.
struct RecordQueue {
    XmlProtocol &protocol;
    RequestIds &requestIds;
    // The device's settings were asked and have not come back: what goes out now is newer
    // than their answer (a recall asks them again during the poll).
    const bool &readBackAwaited;
    UnacknowledgedRecords *unacknowledged = nullptr;
    // The index of the part queueing now.
    uint8_t part = UnacknowledgedRecord::kNone;
    // The records marked again for a lost answer, not yet queued again (slot with kResent).
    std::vector<UnacknowledgedRecord> *resending = nullptr;

    const ParameterEncoder &encoder() const { return protocol.encoder(); }
    // A record that sets parameters, under a request ID of its own. With a slot, the part's
    // resend(slot) marks it again when its answer never comes (the request may have been lost
    // on the line); without, it is sent once (a preset recall must not come again).
    void set(const ParameterRecord &record, int slot = -1)
    {
        const int id = requestIds.allocate();
        protocol.appendEncoded(record, id);
        if (unacknowledged && slot >= 0 && slot < UnacknowledgedRecord::kResent && id != RequestIds::kOverflowId)
            (*unacknowledged)[size_t(id)] = {part, uint8_t(slot | (resent(slot) ? UnacknowledgedRecord::kResent : 0))};
    }
    bool resent(int slot) const
    {
        if (!resending)
            return false;
        const UnacknowledgedRecord wanted{part, uint8_t(slot | UnacknowledgedRecord::kResent)};
        return std::find(resending->begin(), resending->end(), wanted) != resending->end();
    }
};

// The stages of one poll, in the order the device takes its records: every block's settings,
// then the device name (the processor's), the periodic requests with what follows them, and the
// channel names last.
enum class RecordStage { Settings, Requests, ChannelNames };

// The steps of a poll a part takes part in, as bits: the poll calls only the parts that have
// work in a step, so a poll of many instances touches no more than it needs.
namespace pollstep {
inline constexpr unsigned kBegin = 1u << 0;
inline constexpr unsigned kSettings = 1u << 1;
inline constexpr unsigned kRequests = 1u << 2;
inline constexpr unsigned kChannelNames = 1u << 3;
inline constexpr unsigned of(RecordStage stage) { return kSettings << unsigned(stage); }
} // namespace pollstep

class DevicePart {
public:
    virtual ~DevicePart() = default;

    // The block, its window and its place in the settings text.
    virtual widgets::Block &block() const = 0;
    virtual BlockKind kind() const = 0;
    // Its window button on the channel controls; 0 for the controls' own window.
    virtual int windowButton() const { return 0; }
    // Its switch on the channel controls, 0 when it has none; the block follows the switch.
    virtual int blockSwitch() const { return 0; }
    virtual void setBlockEnabled(bool /*on*/) {}
    // The DEVICE_SIGNAL codes its window's copy and paste raise; 0 when it has none.
    virtual int copyCode() const { return 0; }
    virtual int pasteMode() const { return 0; }
    // Its parts of the settings text, in the order of their elements.
    virtual void addSettingsParts(SettingsParts &parts) const = 0;

    // Its pollstep bits; asked once.
    virtual unsigned pollSteps() const = 0;
    // The start of every poll: typed values are committed.
    virtual void beginPoll(const RequestIds & /*ids*/) { block().commitEdits(); }
    // Its records of one stage.
    virtual void queue(RecordStage /*stage*/, RecordQueue & /*queue*/) {}
    // What the last poll queued went out.
    virtual void clearSent() {}
    // A reply; every part sees every reply and takes those to its own requests.
    virtual void takeReply(int /*requestId*/, const uint8_t * /*data*/, int /*count*/) {}
    // A record it queued with this slot was never acknowledged: it is marked to go out again
    // with what the part holds now.
    virtual void resend(int /*slot*/) {}
    // The device's settings were asked.
    virtual void readBackAsked() {}
    // Their answer: the part's own record of it.
    virtual void adoptReadBack(const ReadBack & /*readBack*/) {}
    // After the adoption: what came from the device does not go back.
    virtual void clearAdopted() {}
    // DEVICE_UPDATE.
    virtual void update() {}
};

// The parts with work in each poll step (the start, then each record stage), in their order,
// in one small array inside the instance: a poll of many instances touches little memory.
class PollPlan {
public:
    static constexpr size_t kBeginStep = 0;
    static size_t stepOf(RecordStage stage) { return 1 + size_t(stage); }

    void build(const std::vector<std::unique_ptr<DevicePart>> &parts)
    {
        size_t used = 0;
        for (size_t step = 0; step < kSteps; ++step) {
            start_[step] = uint8_t(used);
            for (const auto &part : parts)
                if (part->pollSteps() & (1u << step)) {
                    assert(used < kSlots);
                    slots_[used++] = part.get();
                }
        }
        start_[kSteps] = uint8_t(used);
    }
    std::span<DevicePart *const> step(size_t s) const
    {
        return {slots_.data() + start_[s], size_t(start_[s + 1] - start_[s])};
    }

private:
    static constexpr size_t kSteps = 4;   // the bits of pollstep, in their order
    static constexpr size_t kSlots = 32;
    std::array<DevicePart *, kSlots> slots_{};
    std::array<uint8_t, kSteps + 1> start_{};
};

} // namespace vexa::znseries
