// SPDX-License-Identifier: Apache-2.0
// What the blocks with one record per channel and a switch on the owner's controls share
// (equaliser, dynamics, delay, crossover): the records, the block switch, the changed marks
// that tell the device what to send, and the ways records come in (a paste into the affected
// channels, a read-back or settings load into every channel) and go out (the active channel as
// a record to paste, the effective records the device gets). A block says only how one record
// is marked, cleared, taken over and made effective.
#pragma once

#include <algorithm>
#include <vector>

#include "block.h"

namespace vexa::widgets {

template <typename Channel>
class ChannelBlock : public Block {
public:
    using Record = Channel;
    // Channel c at index c - 1.
    using Channels = std::vector<Channel>;

    const Channels &channels() const { return channels_; }
    const Channel &channel(int c) const { return channels_[index(c)]; }

    // The block's switch on the owner's controls; a change marks everything to be sent.
    bool blockEnabled() const { return blockEnabled_; }
    void setBlockEnabled(bool on)
    {
        if (on == blockEnabled_)
            return;
        blockEnabled_ = on;
        markAllChanged();
        refresh();
    }
    // Something is marked to be sent.
    bool blockChanged() const { return blockChanged_; }
    // What the device gets: a switched-off block or channel is neutral.
    virtual Channels effective() const = 0;
    void markAllChanged()
    {
        for (Channel &channel : channels_)
            markRecord(channel);
        markBlockChanged();
    }
    // Channel c's whole record is marked to be sent (again).
    void markChannelChanged(int c)
    {
        markRecord(channels_[index(c)]);
        markBlockChanged();
    }
    // Everything queued went out.
    void clearChanged()
    {
        for (Channel &channel : channels_)
            clearRecord(channel);
        blockChanged_ = false;
    }

    // Paste: a record holding data goes to every affected channel.
    void applyToAffected(const Channel &record)
    {
        for (int c = 1; c <= channelCount(); ++c)
            if (isAffected(c))
                takeRecord(channels_[index(c)], record);
        markBlockChanged();
        refresh();
    }
    // Read-back and settings load: every channel whose record holds data takes it, whatever
    // the active channel and the links.
    void setAll(const Channels &records)
    {
        for (int c = 1; c <= std::min(channelCount(), int(records.size())); ++c)
            takeRecord(channels_[index(c)], records[size_t(c - 1)]);
        markBlockChanged();
        refresh();
    }
    // The active channel as a record to paste, holding all its data.
    Channel copyRecord() const
    {
        Channel record = channel(activeChannel());
        markRecord(record);
        return record;
    }

protected:
    ChannelBlock(int channelCount, const Channel &initial = Channel{})
        : Block(channelCount), channels_(size_t(this->channelCount()), initial)
    {
    }

    size_t index(int c) const { return size_t(std::clamp(c, 1, channelCount()) - 1); }
    // Every part of the record marked as holding data to send.
    virtual void markRecord(Channel &record) const = 0;
    virtual void clearRecord(Channel &record) const = 0;
    // The parts of record that hold data, limited to their ranges, into channel and marked.
    virtual void takeRecord(Channel &channel, const Channel &record) const = 0;
    // Something is to be sent; a block that draws from its records also redraws.
    virtual void markBlockChanged() { blockChanged_ = true; }

    Channels channels_;
    bool blockEnabled_ = false;
    bool blockChanged_ = false;
};

} // namespace vexa::widgets
