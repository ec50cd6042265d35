// SPDX-License-Identifier: Apache-2.0
// The equaliser and the filter graph inside a processor instance: the bands a read-back brings,
// the exact band records a poll sends and in which order, the EQ switch sent as flat bands and
// back, the graph fed on the update tick, and the windows, copy and paste through the host.
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <array>
#include <cmath>

#include "deviceFixture.h"
#include "graphControl.h"

using namespace vexa;
using namespace vexa::test;
using znseries::Processor;
using widgets::ChannelControls;
using Field = widgets::Equaliser::BandField;

namespace {

struct DeviceBand {
    int freq;   // Hz
    int q;      // tenths
    int gain;   // tenths of a dB
};

// Band b of channel c: 100 b Hz, Q (10 + b) / 10, gain (c == 1 ? b : -b) / 2 dB.
DeviceBand plainBand(int c, int band)
{
    return {100 * band, 10 + band, (c == 1 ? 5 : -5) * band};
}

// A read-back block of channel c whose equaliser is on, with the bands the function gives.
std::string equaliserReadBack(int c, DeviceBand (*bandOf)(int c, int band) = plainBand)
{
    std::vector<uint8_t> b(253, 0);
    for (int band = 1; band <= 10; ++band) {
        const size_t at = size_t(40 + 7 * (band - 1));
        const auto [freq, q, gain] = bandOf(c, band);
        b[at] = uint8_t(freq >> 8);
        b[at + 1] = uint8_t(freq);
        b[at + 2] = uint8_t(q >> 8);
        b[at + 3] = uint8_t(q);
        b[at + 4] = uint8_t((gain >> 8) & 0xFF);
        b[at + 5] = uint8_t(gain & 0xFF);
        b[at + 6] = 1;
    }
    return hexOf(b);
}

class EqualiserInDevice : public DeviceTest {
protected:
    std::vector<ParameterRecord> records;

    // Online with the initial sequence sent and the equaliser read back.
    void readBack()
    {
        bringOnline();
        pollCommands();
        answer(11, equaliserReadBack(1));
        answer(12, equaliserReadBack(2));
    }
    // A poll; the records of that command it queued, then the buffer as the host fetches it
    // and the device's acknowledgements, so that the next poll may send again.
    std::vector<ParameterRecord> poll(int command)
    {
        std::vector<ParameterRecord> queued;
        device->poll(1);
        for (int i = 0; i < device->protocol().queuedCount(); ++i)
            queued.push_back(device->protocol().queued(i));
        std::string text(size_t(Processor::kBufferTextLimit) + 1, '\0');
        device->writeBuffer(text.data());
        std::vector<ParameterRecord> found;
        for (const ParameterRecord &r : queued) {
            if (r.command == command)
                found.push_back(r);
            if (r.id >= 1 && r.id <= 254)
                answer(r.id, "");
        }
        return found;
    }
    // A fresh instance with its controls window in that workspace, its signals recorded.
    void showOnScreen(QWidget &workspace)
    {
        workspace.resize(1400, 800);
        device = std::make_unique<Processor>(&workspace, processorSkin(), view, true,
                                              [](int32_t id, int32_t code) { sent.push_back({id, code}); });
        device->setId(kId);
        device->showControls();
    }
};

TEST_F(EqualiserInDevice, AReadBackFillsTheBandsAndTheGraphAndIsNotSentBack)
{
    readBack();
    const widgets::Equaliser &eq = device->equaliser();
    EXPECT_TRUE(eq.blockEnabled());
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchEq));
    EXPECT_TRUE(eq.channel(1).on && eq.channel(2).on);
    EXPECT_EQ(eq.channel(1).bands[3].freq, 400);
    EXPECT_DOUBLE_EQ(eq.channel(1).bands[3].q, 1.4);
    EXPECT_DOUBLE_EQ(eq.channel(1).bands[3].gain, 2.0);
    EXPECT_DOUBLE_EQ(eq.channel(2).bands[9].gain, -5.0);
    EXPECT_TRUE(poll(0x80).empty());

    // The graph's copies follow on the next update tick, also while its window is closed.
    EXPECT_TRUE(eq.graphPending());
    device->update();
    EXPECT_FALSE(eq.graphPending());
    EXPECT_DOUBLE_EQ(device->filterGraph().channel(2).bands[9].gain, -5.0);
    EXPECT_EQ(device->filterGraph().channel(1).bands[0].freq, 100);
}

TEST_F(EqualiserInDevice, OutOfRangeBandsFromTheDeviceAreKeptInRangeAndDrawnWithoutNan)
{
    QWidget workspace;
    device = std::make_unique<Processor>(&workspace, processorSkin(), view, true, nullptr);
    device->setId(kId);
    device->showControls();
    device->controls().setWindowButton(ChannelControls::WindowGraph, true);
    bringOnline();
    pollCommands();
    // Frequency and Q 0, the largest words, the most negative gain.
    auto wild = [](int, int band) -> DeviceBand {
        return band % 2 ? DeviceBand{0, 0, -32768} : DeviceBand{65535, 65535, 32767};
    };
    answer(11, equaliserReadBack(1, wild));
    answer(12, equaliserReadBack(2, wild));
    const widgets::EqChannel &ch = device->equaliser().channel(2);
    EXPECT_EQ(ch.bands[0].freq, 10);
    EXPECT_DOUBLE_EQ(ch.bands[0].q, 0.1);
    EXPECT_EQ(ch.bands[0].gain, -12);
    EXPECT_EQ(ch.bands[1].freq, 20000);
    EXPECT_EQ(ch.bands[1].q, 100);
    EXPECT_EQ(ch.bands[1].gain, 12);
    device->update();
    const widgets::GraphControl *graph = device->filterGraph().graph();
    ASSERT_TRUE(graph);
    for (int c = 1; c <= 2; ++c) {
        ASSERT_EQ(graph->curve(c).size(), 258u);
        for (const QPointF &p : graph->curve(c))
            ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
    }
    device.reset();
}

TEST_F(EqualiserInDevice, AnEditGoesOutAsItsExactBandRecordAfterTheChannelGains)
{
    readBack();
    poll(0x80);
    widgets::Equaliser &eq = device->equaliser();
    eq.setLink(1, false);
    eq.setActiveChannel(2);
    eq.editBand(6, Field::Gain, -3.5);
    eq.editBand(6, Field::Freq, 1000);
    eq.editBand(6, Field::Q, 2.0);
    widgets::ChannelSettings gains{};
    gains[0] = {false, false, -1, true};
    device->controls().setAll(gains, true);

    device->poll(1);
    std::vector<int> commands;
    for (int i = 0; i < device->protocol().queuedCount(); ++i)
        commands.push_back(device->protocol().queued(i).command);
    const auto gain = std::find(commands.begin(), commands.end(), 0x87);
    const auto band = std::find(commands.begin(), commands.end(), 0x80);
    ASSERT_NE(band, commands.end());
    EXPECT_LT(gain, band);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x80), 1);
    const ParameterRecord &record = device->protocol().queued(int(band - commands.begin()));
    EXPECT_EQ(record.adrh, 2);
    EXPECT_EQ(record.adrl, 6);
    EXPECT_EQ(record.data, "03E80014FFDD01");
    EXPECT_GE(record.id, 100);
    std::string text(size_t(Processor::kBufferTextLimit) + 1, '\0');
    device->writeBuffer(text.data());
    EXPECT_FALSE(eq.blockChanged());
    device->receive(reply(kId, record.id, ""));
    EXPECT_TRUE(poll(0x80).empty());   // sent once
}

TEST_F(EqualiserInDevice, TheEqSwitchSendsFlatBandsAndThenTheStoredGains)
{
    readBack();
    poll(0x80);
    device->controls().setBlockSwitch(ChannelControls::SwitchEq, false);
    std::vector<ParameterRecord> off = poll(0x80);
    ASSERT_EQ(off.size(), 20u);
    for (size_t i = 0; i < off.size(); ++i) {
        const int c = int(i / 10) + 1;
        const int b = int(i % 10) + 1;
        EXPECT_EQ(off[i].adrh, c) << i;
        EXPECT_EQ(off[i].adrl, b) << i;
        EXPECT_EQ(off[i].data.substr(8, 4), "0000") << i;   // 0 dB
        EXPECT_EQ(off[i].data.substr(0, 4), wholeWord(100 * b)) << i;
        EXPECT_EQ(off[i].data.substr(12), "01") << i;   // the channel's own on flag
    }
    EXPECT_DOUBLE_EQ(device->equaliser().channel(1).bands[3].gain, 2.0);   // kept

    device->controls().setBlockSwitch(ChannelControls::SwitchEq, true);
    std::vector<ParameterRecord> on = poll(0x80);
    ASSERT_EQ(on.size(), 20u);
    EXPECT_EQ(on[3].data.substr(8, 4), tenthsWord(2.0));
    EXPECT_EQ(on[13].data.substr(8, 4), tenthsWord(-2.0));
}

TEST_F(EqualiserInDevice, AnEditSwitchesTheEqualiserOnAndItsWindowsFollowTheButtons)
{
    QWidget workspace;
    showOnScreen(workspace);
    device->controls().setWindowButton(ChannelControls::WindowEq, true);
    device->controls().setWindowButton(ChannelControls::WindowGraph, true);
    widgets::Equaliser &eq = device->equaliser();
    widgets::FilterGraph &graph = device->filterGraph();
    ASSERT_TRUE(eq.windowOpen() && graph.windowOpen());
    EXPECT_EQ(eq.left(), 120 + 225);
    EXPECT_EQ(graph.top(), 20);

    EXPECT_FALSE(device->controls().blockOn(ChannelControls::SwitchEq));
    eq.editBand(6, Field::Gain, 6);
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchEq));
    EXPECT_TRUE(eq.blockEnabled());
    // The graph draws on the update tick: +6 dB at 1 kHz.
    device->update();
    double peak = 1e9;
    for (const QPointF &p : graph.graph()->curve(1))
        peak = std::min(peak, p.y());
    EXPECT_NEAR(peak, graph.graph()->yOfDb(6), 0.1);

    // Copy and paste go to the host as signals 110 and 120.
    sent.clear();
    for (const char *entry : {"copy", "paste"})
        for (QAction *action : eq.popupMenu()->actions())
            if (action->text() == entry)
                action->trigger();
    EXPECT_EQ(signalCodes(), (std::vector<int>{110, 120}));

    // Closed in themselves, their buttons go off at the next update.
    eq.onClose(&eq);
    device->update();
    graph.onClose(&graph);
    device->update();
    EXPECT_FALSE(device->controls().windowOn(ChannelControls::WindowEq));
    EXPECT_FALSE(device->controls().windowOn(ChannelControls::WindowGraph));
    EXPECT_FALSE(eq.windowOpen() || graph.windowOpen());

    // Closing the controls closes every window.
    device->controls().setWindowButton(ChannelControls::WindowEq, true);
    device->controls().onClose(&device->controls());
    device->update();
    EXPECT_FALSE(eq.windowOpen());
    device.reset();
}

// The crossover in the same instance: its read-back, its exact records between the
// equaliser's and the delay's, its switch sending both filters off, the graph it feeds, and its
// window following its button.
class CrossoverInDevice : public EqualiserInDevice {
protected:
    struct Filter {
        int freq;
        int kind;   // 1 high-pass, 2 low-pass, others unknown to the host
        bool on;
    };
    // Read-back blocks with these two crossover entries per channel.
    void readBackFilters(std::array<Filter, 2> channel1, std::array<Filter, 2> channel2)
    {
        bringOnline();
        pollCommands();
        for (int c : {1, 2}) {
            std::vector<uint8_t> b(253, 0);
            const auto &filters = c == 1 ? channel1 : channel2;
            for (size_t k = 0; k < 2; ++k) {
                const size_t at = 116 + 4 * k;
                b[at] = uint8_t(filters[k].freq >> 8);
                b[at + 1] = uint8_t(filters[k].freq);
                b[at + 2] = uint8_t(filters[k].kind);
                b[at + 3] = filters[k].on ? 1 : 0;
            }
            answer(10 + c, hexOf(b));
        }
    }
    void readBackPlain() { readBackFilters({{{80, 1, true}, {2500, 2, false}}}, {{{80, 1, true}, {2500, 2, false}}}); }
};

TEST_F(CrossoverInDevice, AReadBackFillsTheFiltersLimitedFeedsTheGraphAndIsNotSentBack)
{
    // Channel 2: the low-pass first, frequencies beyond both ends, and an unknown kind that
    // leaves its filter as it was.
    readBackFilters({{{80, 1, true}, {2500, 2, false}}}, {{{65535, 2, true}, {3, 7, true}}});
    const widgets::Crossover &x = device->crossover();
    EXPECT_DOUBLE_EQ(x.channel(1).highpassFreq, 80);
    EXPECT_TRUE(x.channel(1).highpassOn);
    EXPECT_DOUBLE_EQ(x.channel(1).lowpassFreq, 2500);
    EXPECT_FALSE(x.channel(1).lowpassOn);
    EXPECT_DOUBLE_EQ(x.channel(2).lowpassFreq, 20000);
    EXPECT_TRUE(x.channel(2).lowpassOn);
    EXPECT_DOUBLE_EQ(x.channel(2).highpassFreq, widgets::crossover::kDefaultHighpass);
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchCrossover));
    EXPECT_TRUE(poll(0x82).empty());

    EXPECT_TRUE(x.curveChanged());
    device->update();
    EXPECT_FALSE(x.curveChanged());
    const widgets::GraphChannel &g = device->filterGraph().channel(1);
    EXPECT_DOUBLE_EQ(g.highpass.freq, 80);
    EXPECT_TRUE(g.highpass.enabled);
    EXPECT_FALSE(g.lowpass.enabled);
}

TEST_F(CrossoverInDevice, EditsGoOutAsTheirExactRecordsBetweenTheEqualiserAndTheDelay)
{
    readBackPlain();
    device->delay().editTime(5);
    device->crossover().setLink(1, false);
    device->crossover().setActiveChannel(2);
    device->crossover().editFrequency(widgets::CrossoverFilterKind::Lowpass, 999.9);
    device->equaliser().editBand(1, Field::Gain, 3);
    device->poll(1);
    std::vector<ParameterRecord> queued;
    for (int i = 0; i < device->protocol().queuedCount(); ++i)
        queued.push_back(device->protocol().queued(i));
    const auto first = [&](int command) {
        return std::find_if(queued.begin(), queued.end(), [&](const auto &r) { return r.command == command; });
    };
    const auto xover = first(0x82);
    ASSERT_NE(xover, queued.end());
    EXPECT_LT(first(0x80), xover);
    EXPECT_LT(xover, first(0x86));
    EXPECT_EQ(std::count_if(queued.begin(), queued.end(), [](const auto &r) { return r.command == 0x82; }), 1);
    // Channel 2 (mask 2), filter 2: 999 Hz, the filter number, on.
    EXPECT_EQ(xover->adrh, 2);
    EXPECT_EQ(xover->adrl, 2);
    EXPECT_EQ(xover->data, "03E70201");
    std::string text(size_t(Processor::kBufferTextLimit) + 1, '\0');
    device->writeBuffer(text.data());
    for (const ParameterRecord &r : queued)
        if (r.id >= 1 && r.id <= 254)
            answer(r.id, "");
    EXPECT_TRUE(poll(0x82).empty());   // sent once

    // The crossover switch off: both filters of both channels off, with their frequencies.
    device->controls().setBlockSwitch(ChannelControls::SwitchCrossover, false);
    const auto off = poll(0x82);
    ASSERT_EQ(off.size(), 4u);
    const char *offData[] = {"00500100", "09C40200", "00500100", "03E70200"};
    for (size_t i = 0; i < off.size(); ++i) {
        EXPECT_EQ(off[i].adrh, int(i / 2) + 1) << i;
        EXPECT_EQ(off[i].adrl, int(i % 2) + 1) << i;
        EXPECT_EQ(off[i].data, offData[i]) << i;
    }
    device->controls().setBlockSwitch(ChannelControls::SwitchCrossover, true);
    const auto on = poll(0x82);
    ASSERT_EQ(on.size(), 4u);
    EXPECT_EQ(on[0].data, "00500101");
    EXPECT_EQ(on[3].data, "03E70201");
}

TEST_F(CrossoverInDevice, AnEditSwitchesTheBlockOnTheGraphFollowsAndTheWindowFollowsItsButton)
{
    QWidget workspace;
    showOnScreen(workspace);
    widgets::Crossover &x = device->crossover();
    // Switching a filter off on a block that is off leaves the block off.
    x.setFilterOn(widgets::CrossoverFilterKind::Lowpass, false);
    EXPECT_FALSE(device->controls().blockOn(ChannelControls::SwitchCrossover));
    x.editFrequency(widgets::CrossoverFilterKind::Highpass, 80);
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchCrossover));
    EXPECT_TRUE(x.blockEnabled());

    // The open graph draws the high-pass: far below its frequency the curve leaves the grid.
    device->controls().setWindowButton(ChannelControls::WindowGraph, true);
    device->update();
    const widgets::GraphControl *graph = device->filterGraph().graph();
    ASSERT_TRUE(graph);
    EXPECT_GT(graph->curve(1).front().y(), graph->yOfDb(-12) - 0.5);
    EXPECT_NEAR(graph->curve(2).back().y(), graph->yOfDb(0), 0.5);

    device->controls().setWindowButton(ChannelControls::WindowCrossover, true);
    ASSERT_TRUE(x.windowOpen());
    EXPECT_EQ(x.left(), device->controls().left() + 225);
    sent.clear();
    chooseMenuEntry(x, "copy");
    chooseMenuEntry(x, "paste");
    EXPECT_EQ(signalCodes(), (std::vector<int>{113, 123}));
    x.onClose(&x);   // its close button
    device->update();
    EXPECT_FALSE(device->controls().windowOn(ChannelControls::WindowCrossover));
    EXPECT_FALSE(x.windowOpen());
    device.reset();
}

// The delay in the same instance: its read-back, its records after the equaliser's, its
// switch sending no delay, and its window following its button.
class DelayInDevice : public EqualiserInDevice {
protected:
    // Read-back blocks whose delay is that many hundredths of a millisecond, on.
    void readBackDelays(int hundredths1, int hundredths2)
    {
        bringOnline();
        pollCommands();
        for (int c : {1, 2}) {
            std::vector<uint8_t> b(253, 0);
            const int h = c == 1 ? hundredths1 : hundredths2;
            b[145] = uint8_t((h >> 8) & 0xFF);
            b[146] = uint8_t(h & 0xFF);
            b[147] = 1;
            answer(10 + c, hexOf(b));
        }
    }
};

TEST_F(DelayInDevice, AReadBackFillsTheDelayLimitedAndIsNotSentBack)
{
    readBackDelays(1234, 32767);   // 12.34 ms and 327.67 ms, beyond the range
    const widgets::Delay &d = device->delay();
    EXPECT_DOUBLE_EQ(d.channel(1).time, 12.34);
    EXPECT_DOUBLE_EQ(d.channel(2).time, widgets::delay::kMaxTime);
    EXPECT_TRUE(d.channel(1).on);
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchDelay));
    EXPECT_TRUE(poll(0x86).empty());
}

TEST_F(DelayInDevice, AnEditGoesOutAfterTheEqualiserAndTheSwitchSendsNoDelay)
{
    readBackDelays(0, 0);
    device->delay().editTime(12.34);
    device->equaliser().editBand(1, Field::Gain, 3);
    std::vector<ParameterRecord> queued;
    device->poll(1);
    for (int i = 0; i < device->protocol().queuedCount(); ++i)
        queued.push_back(device->protocol().queued(i));
    const auto firstDelay = std::find_if(queued.begin(), queued.end(), [](const auto &r) { return r.command == 0x86; });
    const auto lastEq = std::find_if(queued.rbegin(), queued.rend(), [](const auto &r) { return r.command == 0x80; });
    ASSERT_NE(firstDelay, queued.end());
    ASSERT_NE(lastEq, queued.rend());
    EXPECT_LT(lastEq.base() - queued.begin(), firstDelay - queued.begin() + 1);
    std::string text(size_t(Processor::kBufferTextLimit) + 1, '\0');
    device->writeBuffer(text.data());
    for (const ParameterRecord &r : queued)
        if (r.id >= 1 && r.id <= 254)
            answer(r.id, "");
    EXPECT_EQ(firstDelay->data, "04D201");   // 1234 hundredths, on
    // The delay switch off: both channels with no delay, their on flags unchanged.
    device->controls().setBlockSwitch(ChannelControls::SwitchDelay, false);
    const auto off = poll(0x86);
    ASSERT_EQ(off.size(), 2u);
    for (const ParameterRecord &r : off)
        EXPECT_EQ(r.data, "000001");
    device->controls().setBlockSwitch(ChannelControls::SwitchDelay, true);
    const auto on = poll(0x86);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[1].data, "04D201");
}

TEST_F(DelayInDevice, AnEditSwitchesTheDelayOnAndItsWindowFollowsTheButton)
{
    QWidget workspace;
    showOnScreen(workspace);
    device->controls().setBlockSwitch(ChannelControls::SwitchDelay, false);
    device->delay().editTime(5);
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchDelay));
    device->controls().setWindowButton(ChannelControls::WindowDelay, true);
    ASSERT_TRUE(device->delay().windowOpen());
    EXPECT_EQ(device->delay().left(), device->controls().left() + 225);
    sent.clear();
    for (const char *entry : {"copy", "paste"})
        for (QAction *action : device->delay().popupMenu()->actions())
            if (action->text() == entry)
                action->trigger();
    EXPECT_EQ(signalCodes(), (std::vector<int>{112, 122}));
    device->delay().onClose(&device->delay());   // its close button
    device->update();
    EXPECT_FALSE(device->controls().windowOn(ChannelControls::WindowDelay));
    EXPECT_FALSE(device->delay().windowOpen());
    device.reset();
}

} // namespace
