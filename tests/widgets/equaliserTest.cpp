// SPDX-License-Identifier: Apache-2.0
// The equaliser block without its window: which channels an edit reaches, what it marks to be
// sent and drawn, the effective data, the questions of flat, reset and sync, paste and
// read-back records with values from outside, and N channels as the group modules use it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dialogs.h"
#include "equaliser.h"
#include "messageAnswers.h"
#include "valueBox.h"

using namespace vexa::widgets;
using vexa::platform::MessageResult;
using Field = Equaliser::BandField;

namespace {

using Answers = vexa::test::MessageAnswers;

std::vector<int> dirtyBands(const EqChannel &channel)
{
    std::vector<int> bands;
    for (int b = 1; b <= eq::kBands; ++b)
        if (channel.bands[size_t(b - 1)].dirty)
            bands.push_back(b);
    return bands;
}

const std::vector<int> kAllBands{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

class EqualiserBlock : public ::testing::Test {
protected:
    Equaliser eq{BlockImages{}};
    int switchedOn = 0;

    void SetUp() override
    {
        eq.onChannelSwitchedOn = [this](Block *) { ++switchedOn; };
    }
    // Both channels on, every band with its own gain, nothing pending.
    void setGains()
    {
        eq.setBlockEnabled(true);
        EqChannels records(2);
        for (int c = 1; c <= 2; ++c) {
            EqChannel &r = records[size_t(c - 1)];
            r.dirty = true;
            r.on = true;
            for (int b = 1; b <= eq::kBands; ++b)
                r.bands[size_t(b - 1)] = {true, 100.0 * b, 0.5 * b * (c == 1 ? 1 : -1), 1.0 + b};
        }
        eq.setAll(records);
        eq.clearChanged();
        eq.clearGraphPending();
    }
};

TEST_F(EqualiserBlock, StartsFlatOffAndWithNothingPending)
{
    ASSERT_EQ(eq.channels().size(), 2u);
    for (const EqChannel &channel : eq.channels()) {
        EXPECT_FALSE(channel.on);
        EXPECT_FALSE(channel.dirty);
        for (int b = 1; b <= eq::kBands; ++b) {
            const EqBand &band = channel.bands[size_t(b - 1)];
            EXPECT_EQ(band.freq, eq::kDefaultFrequencies[size_t(b - 1)]);
            EXPECT_EQ(band.gain, 0);
            EXPECT_EQ(band.q, 2.0);
            EXPECT_FALSE(band.dirty);
        }
    }
    EXPECT_FALSE(eq.blockEnabled());
    EXPECT_FALSE(eq.blockChanged());
    EXPECT_FALSE(eq.graphPending());
    EXPECT_EQ(eq.channelNames()[2].name, "Chan 2");
}

TEST_F(EqualiserBlock, AnEditReachesTheActiveChannelAndTheLinkedOne)
{
    eq.setActiveChannel(2);
    eq.setLink(1, false);
    // Channel 2 is off: switching it on marks all its bands.
    eq.editBand(3, Field::Gain, 4.25);
    EXPECT_EQ(eq.channel(2).bands[2].gain, 4.25);   // unrounded; the encoder rounds
    EXPECT_EQ(eq.channel(1).bands[2].gain, 0);
    EXPECT_TRUE(eq.channel(2).on);
    EXPECT_FALSE(eq.channel(1).on);
    EXPECT_EQ(dirtyBands(eq.channel(2)), kAllBands);
    EXPECT_TRUE(eq.channel(2).dirty);
    EXPECT_FALSE(eq.channel(1).dirty);
    EXPECT_EQ(switchedOn, 1);
    EXPECT_TRUE(eq.blockChanged());
    EXPECT_TRUE(eq.graphPending());

    // Already on: only the edited band.
    eq.clearChanged();
    eq.editBand(5, Field::Freq, 700);
    EXPECT_EQ(dirtyBands(eq.channel(2)), std::vector<int>{5});
    EXPECT_EQ(eq.channel(2).bands[4].freq, 700);
    EXPECT_EQ(switchedOn, 2);   // the owner is told every time and switches the EQ on if needed

    // Linked: both channels take the same value.
    eq.clearChanged();
    eq.setLink(1, true);
    eq.editBand(10, Field::Q, 7.5);
    EXPECT_EQ(eq.channel(1).bands[9].q, 7.5);
    EXPECT_EQ(eq.channel(2).bands[9].q, 7.5);
    // Channel 1 was switched on by it, which marks every band of both edited channels.
    EXPECT_EQ(dirtyBands(eq.channel(1)), kAllBands);
    EXPECT_EQ(dirtyBands(eq.channel(2)), kAllBands);
}

TEST_F(EqualiserBlock, TheEffectiveDataIsFlatWhileTheEqualiserIsOff)
{
    setGains();
    auto gain = [](const EqChannels &channels, int c, int b) { return channels[size_t(c - 1)].bands[size_t(b - 1)].gain; };
    EXPECT_EQ(gain(eq.effective(), 1, 4), 2.0);
    EXPECT_EQ(gain(eq.effective(), 2, 4), -2.0);

    eq.setBlockEnabled(false);
    EXPECT_TRUE(eq.blockChanged());
    EXPECT_TRUE(eq.graphPending());
    const EqChannels off = eq.effective();
    for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(dirtyBands(off[size_t(c - 1)]), kAllBands);
        for (int b = 1; b <= eq::kBands; ++b) {
            EXPECT_EQ(gain(off, c, b), 0);
            EXPECT_EQ(off[size_t(c - 1)].bands[size_t(b - 1)].freq, 100.0 * b);   // frequencies and Q travel
        }
        EXPECT_TRUE(off[size_t(c - 1)].on);
    }
    EXPECT_EQ(eq.channel(1).bands[3].gain, 2.0);   // the stored gains stay

    // The same switch state again marks nothing.
    eq.clearChanged();
    eq.setBlockEnabled(false);
    EXPECT_FALSE(eq.blockChanged());

    // On again: the stored gains; a channel switched off alone is flat by itself.
    eq.setBlockEnabled(true);
    eq.setLink(1, false);
    eq.setActiveChannel(2);
    eq.setChannelOn(false);
    const EqChannels mixed = eq.effective();
    EXPECT_EQ(gain(mixed, 1, 4), 2.0);
    EXPECT_EQ(gain(mixed, 2, 4), 0);
    EXPECT_FALSE(mixed[1].on);
}

TEST_F(EqualiserBlock, FlatResetAndSyncAskFirstAndDoTheirShare)
{
    struct Case {
        const char *name;
        void (Equaliser::*operation)();
        QString question;
    };
    const Case cases[] = {
        {"flat", &Equaliser::flat, "Warning: All filters will be resetted, your current settings will be lost."},
        {"reset", &Equaliser::reset, "Warning: Your current settings will be lost."},
        {"sync", &Equaliser::syncChannels,
         "Warning: All filters in the other channels will be overwritten, your current settings will be lost."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setGains();
        eq.setLink(1, false);
        eq.setActiveChannel(2);
        {
            Answers abort(MessageResult::Abort);
            (eq.*c.operation)();
            EXPECT_EQ(abort.asked, QStringList{c.question});
        }
        EXPECT_FALSE(eq.blockChanged());
        EXPECT_EQ(eq.channel(2).bands[1].gain, -1.0);
        Answers ok(MessageResult::Ok);
        (eq.*c.operation)();
        EXPECT_TRUE(eq.blockChanged());
        EXPECT_TRUE(eq.graphPending());
        const EqBand &band2 = eq.channel(2).bands[1];
        const EqBand &band1 = eq.channel(1).bands[1];
        if (c.operation == &Equaliser::flat) {
            EXPECT_EQ(band2.gain, 0);
            EXPECT_EQ(band2.freq, 200);   // frequency and Q stay
            EXPECT_EQ(band2.q, 3.0);
            EXPECT_EQ(band1.gain, 1.0);   // not linked
            EXPECT_EQ(dirtyBands(eq.channel(2)), kAllBands);
            EXPECT_FALSE(eq.channel(1).dirty);
        } else if (c.operation == &Equaliser::reset) {
            EXPECT_EQ(band2.gain, 0);
            EXPECT_EQ(band2.freq, 63);
            EXPECT_EQ(band2.q, 2.0);
            EXPECT_TRUE(eq.channel(2).on);   // the on flags stay
            EXPECT_EQ(band1.freq, 200);
        } else {
            // The active channel overwrites the other, links or not.
            EXPECT_EQ(band1.gain, -1.0);
            EXPECT_EQ(dirtyBands(eq.channel(1)), kAllBands);
            EXPECT_FALSE(eq.channel(2).dirty);
        }
        eq.setActiveChannel(1);
        eq.setLink(1, true);
    }
}

TEST_F(EqualiserBlock, PastedAndReadBackValuesAreKeptInsideTheRanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        EqBand in;
        EqBand kept;
    };
    // Band 6 (default 1000 Hz).
    const Case cases[] = {
        {{true, 0, 0, 0}, {true, 10, 0, 0.1}},
        {{true, -500, -40, -3}, {true, 10, -12, 0.1}},
        {{true, 65535, 3276.7, 6553.5}, {true, 20000, 12, 100}},
        {{true, inf, -inf, inf}, {true, 20000, -12, 100}},
        {{true, nan, nan, nan}, {true, 1000, 0, 2.0}},
        {{true, 31.5, -3.5, 1.4}, {true, 31.5, -3.5, 1.4}},
    };
    for (const Case &c : cases) {
        EqChannel record;
        record.dirty = true;
        record.on = true;
        record.bands[5] = c.in;
        eq.applyToAffected(record);
        const EqBand &band = eq.channel(1).bands[5];
        EXPECT_EQ(band.freq, c.kept.freq) << c.in.freq;
        EXPECT_EQ(band.gain, c.kept.gain) << c.in.gain;
        EXPECT_EQ(band.q, c.kept.q) << c.in.q;
    }
    // A typed or dragged value is held to the same ranges.
    eq.editBand(2, Field::Freq, 0);
    eq.editBand(2, Field::Gain, nan);
    EXPECT_EQ(eq.channel(1).bands[1].freq, 10);
    EXPECT_EQ(eq.channel(1).bands[1].gain, 0);
}

TEST_F(EqualiserBlock, APasteTakesOnlyPresentBandsOfARecordThatHoldsData)
{
    setGains();
    eq.setLink(1, false);
    eq.setActiveChannel(2);
    EqChannel record;
    record.on = false;
    record.bands[0] = {true, 40, 6, 3};
    // The record says it holds nothing: only the pending flags and the view.
    eq.applyToAffected(record);
    EXPECT_EQ(eq.channel(2).bands[0].freq, 100);
    EXPECT_TRUE(eq.channel(2).on);
    EXPECT_TRUE(eq.blockChanged());
    EXPECT_TRUE(eq.graphPending());

    eq.clearChanged();
    record.dirty = true;
    eq.applyToAffected(record);
    EXPECT_EQ(eq.channel(2).bands[0].freq, 40);
    EXPECT_EQ(eq.channel(2).bands[0].gain, 6);
    EXPECT_EQ(eq.channel(2).bands[1].gain, -1.0);   // absent bands stay
    EXPECT_FALSE(eq.channel(2).on);                  // the record's on flag
    EXPECT_EQ(dirtyBands(eq.channel(2)), std::vector<int>{1});
    EXPECT_EQ(eq.channel(1).bands[0].freq, 100);     // not affected

    // A copy of channel 1 pasted onto channel 2 makes them equal.
    eq.setActiveChannel(1);
    const EqChannel copy = eq.copyRecord();
    eq.setActiveChannel(2);
    eq.applyToAffected(copy);
    for (int b = 0; b < eq::kBands; ++b) {
        EXPECT_EQ(eq.channel(2).bands[size_t(b)].gain, eq.channel(1).bands[size_t(b)].gain);
        EXPECT_EQ(eq.channel(2).bands[size_t(b)].q, eq.channel(1).bands[size_t(b)].q);
    }
    EXPECT_TRUE(eq.channel(2).on);
}

TEST_F(EqualiserBlock, AReadBackTakesEveryChannelThatHoldsDataWhateverIsActive)
{
    eq.setLink(1, false);
    EqChannels records(2);
    records[1].dirty = true;
    records[1].on = true;
    records[1].bands[9] = {true, 12500, -4.5, 0.7};
    eq.setAll(records);
    EXPECT_EQ(eq.channel(2).bands[9].freq, 12500);
    EXPECT_TRUE(eq.channel(2).on);
    EXPECT_FALSE(eq.channel(1).dirty);   // no data for channel 1
    EXPECT_TRUE(eq.graphPending());
    // Records for channels the block does not have are ignored.
    eq.setAll(EqChannels(5, records[1]));
    EXPECT_EQ(eq.channels().size(), 2u);
}

TEST_F(EqualiserBlock, EightChannelsFollowTheirLinks)
{
    Equaliser group(BlockImages{}, 8);
    for (int k = 1; k < 8; ++k)
        group.setLink(k, k == 2 || k == 3);
    group.setActiveChannel(3);
    group.editBand(1, Field::Gain, -6);
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(group.channel(c).bands[0].gain, c >= 2 && c <= 4 ? -6 : 0) << c;

    Answers ok(MessageResult::Ok);
    group.syncChannels();
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(group.channel(c).bands[0].gain, -6) << c;
    EXPECT_EQ(group.effective().size(), 8u);
}

} // namespace

namespace {
// The next widget Tab goes to after `from` (those that take no Tab are passed over).
QWidget *nextOnTab(QWidget *from)
{
    QWidget *next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}
} // namespace

TEST_F(EqualiserBlock, TabGoesAlongARowOfBandBoxesThenDown)
{
    eq.showWindow();
    for (const Field field : {Field::Gain, Field::Freq, Field::Q})
        for (int band = 1; band < eq::kBands; ++band)
            EXPECT_EQ(nextOnTab(eq.box(band, field)), eq.box(band + 1, field))
                << "band " << band << ", field " << int(field);
    EXPECT_EQ(nextOnTab(eq.box(eq::kBands, Field::Gain)), eq.box(1, Field::Freq));
    EXPECT_EQ(nextOnTab(eq.box(eq::kBands, Field::Freq)), eq.box(1, Field::Q));
}
