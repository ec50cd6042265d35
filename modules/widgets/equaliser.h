// SPDX-License-Identifier: Apache-2.0
// The parametric equaliser: ten peaking bands per channel, each with frequency, gain and Q,
// one on flag per channel and the block's EQ switch. Edits apply to the affected channels
// and mark what is to be sent and drawn; the device sends and the graph draws the effective
// data, in which a switched-off equaliser is flat. Processors have two channels, the group
// modules one per control channel.
#pragma once

#include <array>
#include <vector>

#include "channelBlock.h"
#include "eqBand.h"

namespace vexa {
struct ReadBackEq;
}

namespace vexa::widgets {

class FaderLayer;
class ValueBox;

// A channel as the device read it back: every band present.
EqChannel eqChannelFromReadBack(const ReadBackEq &readBack);

class Equaliser : public ChannelBlock<EqChannel> {
public:
    enum class BandField { Gain, Freq, Q };

    static constexpr int kFaderTravelBottom = 144;
    static constexpr int kFaderTravelTop = 56;
    static constexpr int kFaderCentreY = 67;
    static constexpr QPoint kOnSwitchAt{508, 194};

    Equaliser(BlockImages images, int channelCount = 2);
    ~Equaliser() override;

    // ---- parameters ----
    bool graphPending() const { return graphPending_; }
    void clearGraphPending() { graphPending_ = false; }
    // The channels as the device and the graph get them: every gain 0 dB while the EQ switch
    // is off, and a channel's gains 0 dB while its on flag is off.
    EqChannels effective() const override;

    // ---- edits, applied to the affected channels ----
    // A fader or a confirmed box of band b (1 to 10); the value is limited to the field's range.
    void editBand(int band, BandField field, double value);
    // The affected channels' on flags; switching on raises onChannelSwitchedOn.
    void setChannelOn(bool on);
    // The popup menu's operations; each asks first and changes nothing unless answered OK.
    void flat();
    void reset();
    void syncChannels();

    // ---- window ----
    void refresh() override;
    void commitEdits() override;
    FaderLayer *fader(int band) const;
    ToggleButtonLayer *onSwitch() const { return onSwitch_; }
    ValueBox *box(int band, BandField field) const;

protected:
    QSize windowSize() const override { return images_.background.size(); }
    void buildWindow() override;
    void windowClosing() override;
    void markRecord(EqChannel &record) const override;
    void clearRecord(EqChannel &record) const override;
    // When the record holds data, its on flag and its present bands.
    void takeRecord(EqChannel &channel, const EqChannel &record) const override;
    // Sent and drawn.
    void markBlockChanged() override;

private:
    void refreshField(int band, BandField field);
    void addBandControls(int band);

    BlockImages images_;
    bool graphPending_ = false;

    std::array<FaderLayer *, eq::kBands> faders_{};
    std::array<std::array<ValueBox *, 3>, eq::kBands> boxes_{};   // by band, then BandField
    ToggleButtonLayer *onSwitch_ = nullptr;
};

} // namespace vexa::widgets
