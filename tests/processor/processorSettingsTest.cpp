// SPDX-License-Identifier: Apache-2.0
// The processor's settings text: what DEVICE_SAVE writes for every code, what DEVICE_LOAD
// takes in every mode and in which order, the slot rule, copy and paste, and texts from
// elsewhere that must be refused whole or read safely.
#include <QTest>

#include "deviceFixture.h"
#include "moduleDescription.h"
#include "processorSettings.h"
#include "blockSettings.h"

using namespace vexa;
using namespace vexa::test;
using znseries::Processor;
using znseries::ProcessorSettings;
using widgets::ChannelControls;
using widgets::ChannelSettings;

namespace {

// The ten filter lines of an equaliser channel at its defaults.
std::string defaultFilters(int channel)
{
    // One line per band, numbered from 1 so that band b takes kDefaultFrequencies[b - 1]. The
    // table entry goes through std::to_string and then a literal ".0" is added. Band 3, for
    // example, gives freq = "125.0", the text that other tests search for and replace.
    std::string lines;
    for (int b = 1; b <= widgets::eq::kBands; ++b)
        lines += "  <filter channel = \"" + std::to_string(channel) + "\" nr = \"" + std::to_string(b)
                 + "\" gain = \"0.0\" freq = \"" + std::to_string(widgets::eq::kDefaultFrequencies[size_t(b - 1)])
                 + ".0\" q = \"2.0\" on = \"0\"/>\r\n";
    // Each line ends in CRLF and is indented by two blanks, as in the saved text, so the result
    // can be spliced straight into an expected save.
    return lines;
}

// Replaces only the first occurrence. The loops below call it again until the pattern is gone. The
// text is taken by value, so the caller's string is untouched.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const size_t at = text.find(from);
    // A missing pattern fails the running test here, naming the pattern. The text then comes back
    // unchanged, so the later comparison fails as well instead of crashing.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Both channels' ten filters at their defaults, under a short header: switch off and link on. The
// blank line after the closing tag separates one block from the next in a save.
const std::string kDefaultEqualiser = "<equalizer enabled = \"0\" link1 = \"1\">\r\n" + defaultFilters(1)
                                      + defaultFilters(2) + "</equalizer>\r\n\r\n";

// Per kind, channel 1 comes before channel 2, and the kinds come in the order levels, time, gain,
// gate. A save has to match this order byte for byte.
const std::string kDefaultDynamics =
    "<dynamic enabled = \"0\" link = \"1\">\r\n"
    "  <levels channel = \"1\" limit = \"24.0\" compress = \"24.0\" ratio = \"2.0\" enabled = \"0\"/>\r\n"
    "  <levels channel = \"2\" limit = \"24.0\" compress = \"24.0\" ratio = \"2.0\" enabled = \"0\"/>\r\n"
    "  <time channel = \"1\" attack = \"20.0\" release = \"200.0\" enabled = \"0\"/>\r\n"
    "  <time channel = \"2\" attack = \"20.0\" release = \"200.0\" enabled = \"0\"/>\r\n"
    "  <gain channel = \"1\" postgain = \"0.0\" enabled = \"0\"/>\r\n"
    "  <gain channel = \"2\" postgain = \"0.0\" enabled = \"0\"/>\r\n"
    "  <gate channel = \"1\" value = \"-80.0\" time = \"4.0\" enabled = \"0\"/>\r\n"
    "  <gate channel = \"2\" value = \"-80.0\" time = \"4.0\" enabled = \"0\"/>\r\n"
    "</dynamic>\r\n\r\n";

const std::string kDefaultDelay = "<delay enabled = \"0\" link = \"1\">\r\n"
                                  "  <time channel = \"1\" delaytime = \"0.00\" enabled = \"0\"/>\r\n"
                                  "  <time channel = \"2\" delaytime = \"0.00\" enabled = \"0\"/>\r\n"
                                  "</delay>\r\n\r\n";

// Unlike the dynamics, the crossover lines are grouped by channel: channel 1's highpass and
// lowpass, then channel 2's.
const std::string kDefaultCrossover = "<xover enabled = \"0\" link = \"1\">\r\n"
                                      "  <highpass channel = \"1\" freq = \"200.0\" enabled = \"0\"/>\r\n"
                                      "  <lowpass channel = \"1\" freq = \"250.0\" enabled = \"0\"/>\r\n"
                                      "  <highpass channel = \"2\" freq = \"200.0\" enabled = \"0\"/>\r\n"
                                      "  <lowpass channel = \"2\" freq = \"250.0\" enabled = \"0\"/>\r\n"
                                      "</xover>\r\n\r\n";

// The complete save of an instance that was never placed. Its headers are short, with no xpos,
// ypos or visible, and there is no graph element; a graph line appears only once the graph has a
// place. The id is the fixture's kId, and the alias is the name that make gives every instance.
const std::string kFreshText = "<device id = \"5\" name = \"znseries\" version = \"2.2\" alias = \"ZN Series\">\r\n"
                                   "\r\n"
                                   "<channel nr = \"1\" name = \"Chan 1\"/>\r\n"
                                   "\r\n"
                                   "<channel nr = \"2\" name = \"Chan 2\"/>\r\n"
                                   "\r\n"
                                   "<controls link1 = \"1\">\r\n"
                                   "  <gain channel = \"1\" gain = \"0.0\" mute = \"0\" inv = \"0\"/>\r\n"
                                   "  <gain channel = \"2\" gain = \"0.0\" mute = \"0\" inv = \"0\"/>\r\n"
                                   "</controls>\r\n"
                                   "\r\n"
                                   "<routing>\r\n"
                                   "  <gain channel = \"1\" ingain1 = \"0.0\" on1 = \"1\" inv1 = \"0\" ingain2 = \"0.0\" on2 = \"0\" inv2 = \"0\"/>\r\n"
                                   "  <gain channel = \"2\" ingain1 = \"0.0\" on1 = \"0\" inv1 = \"0\" ingain2 = \"0.0\" on2 = \"1\" inv2 = \"0\"/>\r\n"
                                   "</routing>\r\n"
                                   "\r\n"
                                   + kDefaultEqualiser + kDefaultDynamics + kDefaultDelay
                                   + kDefaultCrossover +
                                   "<status standby = \"0\"/>\r\n"
                                   "\r\n"
                                   "<presets preset = \"0\" name = \"\"/>\r\n"
                                   "\r\n"
                                   "</device>\r\n";

// A project with the elements of devices 3 and 5, as the host hands it to every instance.
const std::string kProject =
    "<?xml version=\"1.0\"?>\r\n<!-- KALVO AUDIO DSP CONFIG FILE VERSION 2.2.3 -->\r\n\r\n<vexa version = \"2.2.3\">\r\n\r\n"
    "<device id = \"3\" name = \"znseries\" version = \"2.2\" alias = \"Left\">\r\n\r\n"
    "<channel nr = \"1\" name = \"Main L\"/>\r\n\r\n<channel nr = \"2\" name = \"Main R\"/>\r\n\r\n"
    "<controls link1 = \"1\" visible = \"1\" xpos = \"10\" ypos = \"11\">\r\n"
    "  <gain channel = \"1\" gain = \"-10.0\" mute = \"0\" inv = \"0\"/>\r\n"
    "  <gain channel = \"2\" gain = \"-11.0\" mute = \"1\" inv = \"0\"/>\r\n</controls>\r\n\r\n"
    "<presets preset = \"4\" name = \"A\"/>\r\n\r\n</device>\r\n"
    "<device id = \"5\" name = \"znseries\" version = \"2.2\" alias = \"Right\">\r\n\r\n"
    "<controls link1 = \"0\" visible = \"1\" xpos = \"400\" ypos = \"300\">\r\n"
    "  <gain channel = \"1\" gain = \"-20.0\" mute = \"0\" inv = \"0\"/>\r\n</controls>\r\n\r\n"
    "<status standby = \"1\"/>\r\n\r\n<presets preset = \"9\" name = \"B\"/>\r\n\r\n</device>\r\n"
    "\r\n</vexa>\r\n";

// Each test gets a fresh 3200 x 2400 workspace and a processor with kId. One ProcessorSettings
// object serves every save and load, so lastError refers to the most recent call.
class SettingsText : public DeviceTest {
protected:
    // Its size is the area that loaded window positions are clamped to, as
    // PositionsAreKeptInsideTheWorkspace checks.
    QWidget workspace;
    ProcessorSettings settings;

    void SetUp() override
    {
        DeviceTest::SetUp();
        workspace.resize(3200, 2400);
        // Built with adopt true, like a device that takes in the values it reads back until a load
        // says otherwise.
        device = make(kId);
    }
    void TearDown() override
    {
        device.reset();
        DeviceTest::TearDown();
    }
    // Every instance gets the same default alias, so its header matches kFreshText whatever its
    // id. The callback takes no captures and appends each (id, code) pair it is given to sent.
    // adopt = false makes an instance that does not start out adopting the device's settings.
    std::unique_ptr<Processor> make(int id, bool adopt = true)
    {
        auto d = std::make_unique<Processor>(&workspace, processorSkin(), view, adopt,
                                             [](int32_t i, int32_t code) { sent.push_back({i, code}); });
        d->setId(id);
        d->rename(znseries::kDefaultName, false);
        return d;
    }
    std::string save(int code = 0, Processor *d = nullptr)
    {
        // The buffer is filled with 'x' and is large enough for a full save. c_str() cuts the
        // result at the first NUL, so only the written text comes back. If the terminator were
        // missing, the filler would show up and break every comparison.
        std::string buffer(25001, 'x');
        // A failed save is recorded, but the buffer is still returned so that the comparison can
        // show what was written.
        EXPECT_TRUE(settings.save(d ? *d : *device, code, buffer.data()));
        return buffer.c_str();
    }
    // mode is either one of the Mode constants or a paste code such as 120 to 126. The result is
    // the converter's success flag, and its reason can be read from settings.lastError().
    bool load(const std::string &text, int mode, Processor *d = nullptr)
    {
        return settings.load(d ? *d : *device, text, mode);
    }
    // Each entry is set as {mute, invert, gain, …}: index 0 is channel 1 and index 1 is channel 2,
    // as the saved mute and inv attributes in the placed-windows test show. clearChanged
    // afterwards marks these values as already sent, so a later gainsChanged reflects only what a
    // load did.
    static void setGains(Processor &d, double g1, bool mute1, double g2, bool invert2)
    {
        ChannelSettings s{};
        s[0] = {mute1, false, g1, true};
        s[1] = {false, invert2, g2, true};
        d.controls().setAll(s, true);
        d.controls().clearChanged();
    }
};

// With nothing placed or edited, the save must equal kFreshText down to every blank and CRLF.
TEST_F(SettingsText, AnInstanceNeverPlacedWritesShortHeadersOnly)
{
    EXPECT_EQ(save(), kFreshText);
}

TEST_F(SettingsText, PlacedWindowsWriteLongHeadersWithTheirPlaceAndState)
{
    // The host's placement, with the routing, equaliser, filter graph and presets windows placed too.
    ASSERT_TRUE(load("<controls visible = \"1\" xpos = \"120\" ypos = \"20\" link = \"0\">  </controls>"
                     "<routing xpos = \"30\" ypos = \"300\" visible = \"1\"></routing>"
                     "<equalizer xpos = \"300\" ypos = \"40\" visible = \"1\" activechannel = \"2\" link1 = \"0\">  "
                     "</equalizer><graph xpos = \"500\" ypos = \"70\" visible = \"1\"/><presets xpos = \"600\" ypos = \"80\"/>",
                     ModeWindowPlacement));
    // True only because that load placed windows; it opens the controls window.
    ASSERT_TRUE(device->makeVisible());
    // The status window is not placed by the load. The place it gets here, 345/20, is the one the
    // save below expects.
    device->controls().setWindowButton(ChannelControls::WindowStatus, true);   // opens beside the controls
    device->rename("Stage", false);
    // Gains are written with one decimal: 3.25 comes out as "3.3" and -6.5 as "-6.5".
    setGains(*device, -6.5, true, 3.25, true);
    // Standby, the preset number and the preset name are written into the status and presets
    // lines; the presets window keeps visible "0" because the load gave it no visible attribute.
    device->status().setStandby(true);
    device->presets().setNumber(7);
    device->presets().setName("Live");
    // As the expected text shows, all four routing edits land on channel 1's gain line: the first
    // argument picks the input. 11.94 is written as "11.9".
    device->routing().editGain(1, -6);
    device->routing().editGain(2, 11.94);
    device->routing().editOn(2, true);
    device->routing().editInvert(2, true);
    // Only channel 2's name is set, so channel 1 keeps "Chan 1". The quotes in the name are
    // written as &quot; so that the attribute value stays closed.
    widgets::ChannelNames names;
    names[2] = {"Sub\"1\"", true};
    device->controls().setNames(names);
    // Channel 2 is active; an edit switches its equaliser on, and with it the EQ switch.
    device->equaliser().editBand(3, widgets::Equaliser::BandField::Freq, 12345.67);
    // Band 3 on the active channel 2: frequency 12345.67 is written as "12346.0" and Q 0.44 as
    // "0.4". The edit switches on every band of channel 2, so all ten on flags become 1.
    device->equaliser().editBand(3, widgets::Equaliser::BandField::Q, 0.44);
    std::string channel2 = defaultFilters(2);
    // Every on = "0" of channel 2 turns into on = "1"; channel 1's lines stay at their defaults.
    while (channel2.find("on = \"0\"") != std::string::npos)
        channel2 = replaced(channel2, "on = \"0\"", "on = \"1\"");
    channel2 = replaced(channel2, "freq = \"125.0\" q = \"2.0\"", "freq = \"12346.0\" q = \"0.4\"");
    // The active channel is written as 1 whatever it is.
    const std::string equaliser =
        "<equalizer enabled = \"1\" activechannel = \"1\" xpos = \"300\" ypos = \"40\" visible = \"1\" link1 = \"0\">\r\n"
        + defaultFilters(1) + channel2 + "</equalizer>\r\n\r\n";
    // The long headers carry place and state. The graph line sits between the crossover and the
    // status because the graph was placed, and link1 = "0" comes from the placement's link = "0".
    EXPECT_EQ(save(),
              "<device id = \"5\" name = \"znseries\" version = \"2.2\" alias = \"Stage\">\r\n\r\n"
              "<channel nr = \"1\" name = \"Chan 1\"/>\r\n\r\n"
              "<channel nr = \"2\" name = \"Sub&quot;1&quot;\"/>\r\n\r\n"
              "<controls link1 = \"0\" visible = \"1\" xpos = \"120\" ypos = \"20\">\r\n"
              "  <gain channel = \"1\" gain = \"-6.5\" mute = \"1\" inv = \"0\"/>\r\n"
              "  <gain channel = \"2\" gain = \"3.3\" mute = \"0\" inv = \"1\"/>\r\n"
              "</controls>\r\n\r\n"
              "<routing visible = \"1\" xpos = \"30\" ypos = \"300\">\r\n"
              "  <gain channel = \"1\" ingain1 = \"-6.0\" on1 = \"1\" inv1 = \"0\" ingain2 = \"11.9\" on2 = \"1\" inv2 = \"1\"/>\r\n"
              "  <gain channel = \"2\" ingain1 = \"0.0\" on1 = \"0\" inv1 = \"0\" ingain2 = \"0.0\" on2 = \"1\" inv2 = \"0\"/>\r\n"
              "</routing>\r\n\r\n"
              + equaliser + kDefaultDynamics + kDefaultDelay
              + kDefaultCrossover +
              "<graph xpos = \"500\" ypos = \"70\" visible = \"1\"/>\r\n\r\n"
              "<status xpos = \"345\" ypos = \"20\" visible = \"1\" standby = \"1\"/>\r\n\r\n"
              "<presets xpos = \"600\" ypos = \"80\" visible = \"0\" preset = \"7\" name = \"Live\"/>\r\n\r\n"
              "</device>\r\n");
}

TEST_F(SettingsText, BlockCopiesHoldOnlyTheirBlock)
{
    // Channel 1 is muted and channel 2 inverted, so the copy shows whether mute and inversion are
    // written.
    setGains(*device, -3, true, -4.5, true);
    const std::string head = "<device id = \"5\" name = \"znseries\" version = \"2.2\" alias = \"ZN Series\">\r\n\r\n";
    // Code 115 writes only the controls: the attribute is link, not link1, and there is no inv.
    // PastingTheChannelControlsKeepsTheReceivingPolarity relies on that missing inv.
    EXPECT_EQ(save(115), head +
                             "<controls link = \"1\">\r\n"
                             "  <gain channel = \"1\" gain = \"-3.0\" mute = \"1\"/>\r\n"
                             "  <gain channel = \"2\" gain = \"-4.5\" mute = \"0\"/>\r\n"
                             "</controls>\r\n\r\n</device>\r\n");
    // These three codes write the device header and its closing tag with nothing between them.
    for (int code : {109, 114, 116})
        EXPECT_EQ(save(code), head + "</device>\r\n") << code;
    // The equaliser's copy is its active channel, written as channel 1.
    device->equaliser().setActiveChannel(2);
    // Band 10 gain -3.5 on channel 2. The copy relabels it as channel 1, so the expected lines
    // start from defaultFilters(1).
    device->equaliser().editBand(10, widgets::Equaliser::BandField::Gain, -3.5);
    std::string channel2 = replaced(defaultFilters(1), "nr = \"10\" gain = \"0.0\"", "nr = \"10\" gain = \"-3.5\"");
    while (channel2.find("on = \"0\"") != std::string::npos)
        channel2 = replaced(channel2, "on = \"0\"", "on = \"1\"");
    // The equaliser copy header has enabled and link only, because the window was never placed.
    EXPECT_EQ(save(110), head + "<equalizer enabled = \"1\" link = \"1\">\r\n" + channel2 + "</equalizer>\r\n\r\n</device>\r\n");
}

TEST_F(SettingsText, EqualiserBandsLoadPerChannelWithTheirSlotsAndLimits)
{
    using widgets::eq::kDefaultQ;
    // Out of range, the Q slot shared by the next line, a band number outside 1 to 10 and a
    // channel that is neither 1 nor 2.
    ASSERT_TRUE(load("<equalizer enabled = \"1\">\r\n"
                     "  <filter channel = \"1\" nr = \"2\" gain = \"99\" freq = \"0\" q = \"-1\" on = \"1\"/>\r\n"
                     "  <filter nr = \"3\" gain = \"-1E+003\" freq = \"1E+009\"/>\r\n"
                     "  <filter channel = \"2\" nr = \"4\" gain = \"2.5\" freq = \"440\" q = \"3\" on = \"0\"/>\r\n"
                     "  <filter channel = \"2\" nr = \"11\" gain = \"7\"/>\r\n"
                     "  <filter channel = \"3\" nr = \"5\" gain = \"8\"/>\r\n"
                     "</equalizer>\r\n",
                     ModeSettingsFile)) << settings.lastError();
    const auto &eq = device->equaliser();
    struct Expected { int channel, band; double gain, freq, q; };
    for (const Expected &e : {Expected{1, 2, 12, 10, 0.1}, Expected{1, 3, -12, 20000, 0.1},
                              Expected{2, 4, 2.5, 440, 3}, Expected{2, 5, 0, 500, kDefaultQ}}) {
        const widgets::EqBand &b = eq.channel(e.channel).bands[size_t(e.band - 1)];
        EXPECT_DOUBLE_EQ(b.gain, e.gain) << e.channel << "/" << e.band;
        EXPECT_DOUBLE_EQ(b.freq, e.freq) << e.channel << "/" << e.band;
        EXPECT_DOUBLE_EQ(b.q, e.q) << e.channel << "/" << e.band;
    }
    // The on flag of a channel follows the on attribute of its filter lines: 1 for channel 1, 0
    // for channel 2.
    EXPECT_TRUE(eq.channel(1).on);
    EXPECT_FALSE(eq.channel(2).on);
    // enabled = "1" on the equalizer element sets the controls' EQ switch. blockChanged marks the
    // result to be sent.
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchEq));
    EXPECT_TRUE(eq.blockChanged());
    // A text without enabled switches the block off, as the element's slot starts false.
    ASSERT_TRUE(load("<equalizer>\r\n</equalizer>\r\n", ModeSettingsFile));
    // Band values are kept; only the block switch follows the missing enabled.
    EXPECT_FALSE(device->controls().blockOn(ChannelControls::SwitchEq));
    EXPECT_DOUBLE_EQ(eq.channel(1).bands[1].gain, 12);
}

TEST_F(SettingsText, DelayTimesLoadWithTheirSharedSlotsAndLimits)
{
    // The time slot starts at 0.02 ms and the enabled slot is shared by every time line.
    ASSERT_TRUE(load("<delay enabled = \"1\" link = \"0\">\r\n"
                     "  <time channel = \"1\" enabled = \"1\"/>\r\n"
                     "  <time channel = \"2\" delaytime = \"1E+004\"/>\r\n"
                     "</delay>\r\n",
                     ModeSettingsFile)) << settings.lastError();
    const auto &d = device->delay();
    // Channel 1 has no delaytime, so it takes the slot's starting value.
    EXPECT_DOUBLE_EQ(d.channel(1).time, 0.02);
    EXPECT_TRUE(d.channel(1).on);
    // 1E+004 is clamped to the top of the range.
    EXPECT_DOUBLE_EQ(d.channel(2).time, widgets::delay::kMaxTime);
    // Channel 2 has no enabled and takes channel 1's enabled = "1" from the shared slot.
    EXPECT_TRUE(d.channel(2).on);
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchDelay));
    EXPECT_TRUE(d.blockChanged());
    ASSERT_TRUE(load("<delay>\r\n  <time channel = \"2\" delaytime = \"-5\" enabled = \"0\"/>\r\n</delay>\r\n",
                     ModeSettingsFile));
    // -5 is clamped to the bottom of the range, 0.
    EXPECT_DOUBLE_EQ(d.channel(2).time, 0);
    EXPECT_FALSE(d.channel(2).on);
    EXPECT_DOUBLE_EQ(d.channel(1).time, 0.02);   // not given: kept
    // The delay element has no enabled, so the block switch goes off although channel 1 is still
    // on.
    EXPECT_FALSE(device->controls().blockOn(ChannelControls::SwitchDelay));
}

TEST_F(SettingsText, DynamicsLoadWithTheirSharedSlotsAndLimits)
{
    // Channel 2's levels lack ratio and enabled, channel 1's time lacks release, the gate line
    // lacks time and enabled: each keeps its slot's last value (the gate's time shares the
    // delay time's slot, the enabled slot is shared by all four elements). The dynamics' time
    // and gain lines leave the delay and the channel gains alone.
    ASSERT_TRUE(load("<dynamic enabled = \"1\" link = \"0\">\r\n"
                     "  <levels channel = \"1\" limit = \"-10.0\" compress = \"-20.0\" ratio = \"4.0\" enabled = \"1\"/>\r\n"
                     "  <levels channel = \"2\" limit = \"1E+003\" compress = \"-30.0\"/>\r\n"
                     "  <time channel = \"1\" attack = \"5.0\" enabled = \"0\"/>\r\n"
                     "  <gain channel = \"2\" postgain = \"-99\" enabled = \"1\"/>\r\n"
                     "  <gate channel = \"1\" value = \"-40.0\"/>\r\n"
                     "  <gate channel = \"2\" value = \"-70.0\" time = \"1.00E+003\" enabled = \"0\"/>\r\n"
                     "</dynamic>\r\n",
                     ModeSettingsFile)) << settings.lastError();
    const auto &d = device->dynamics();
    const widgets::DynamicsChannel &c1 = d.channel(1);
    const widgets::DynamicsChannel &c2 = d.channel(2);
    // Channel 1's levels line gives limit, compress, ratio and enabled 1; the later time line's
    // enabled 0 overrides the enabled.
    EXPECT_DOUBLE_EQ(c1.limit, -10);
    EXPECT_DOUBLE_EQ(c1.ratio, 4);
    EXPECT_DOUBLE_EQ(c1.attack, 5);
    EXPECT_DOUBLE_EQ(c1.release, 0.1);   // the slot's start
    EXPECT_FALSE(c1.enabled);            // the time line came last
    EXPECT_DOUBLE_EQ(c1.gateValue, -40);
    // The gate has no time, so it takes the slot shared with the delay time, which starts at 0.02
    // and is raised to the gate's minimum of 1.
    EXPECT_DOUBLE_EQ(c1.gateTime, 1);    // 0.02 from the slot, limited
    EXPECT_TRUE(c1.gateEnabled);         // the enabled of the gain line before it
    // 1E+003 is clamped to 24, the top of the limit range and the value kDefaultDynamics writes.
    EXPECT_DOUBLE_EQ(c2.limit, 24);
    EXPECT_DOUBLE_EQ(c2.compress, -30);
    // Channel 2 has no ratio and takes 4.0 from channel 1's levels line.
    EXPECT_DOUBLE_EQ(c2.ratio, 4);
    // -99 is clamped to -12.
    EXPECT_DOUBLE_EQ(c2.postGain, -12);
    // Set by channel 2's gain line, enabled = "1".
    EXPECT_TRUE(c2.enabled);
    EXPECT_DOUBLE_EQ(c2.attack, 20);     // no time line: kept
    // 1.00E+003 is clamped to the gate time's top, 10.
    EXPECT_DOUBLE_EQ(c2.gateTime, 10);
    EXPECT_FALSE(c2.gateEnabled);
    EXPECT_TRUE(d.link(1));   // a settings file places nothing
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchDynamics));
    // The changed flags are set on the block and on each kind of line the load touched, so the
    // values go out to the device.
    EXPECT_TRUE(d.blockChanged() && c1.levelsChanged && c1.gateChanged && c2.gainChanged);
    // The time and gain elements inside dynamic are not read as the delay's time lines or the
    // controls' gain lines.
    EXPECT_DOUBLE_EQ(device->delay().channel(1).time, 0);
    EXPECT_DOUBLE_EQ(device->controls().channel(2).gain, 0);

    // Written back: a release of 1000 has more digits than the precision and is written with
    // an exponent, which reads back the same.
    device->dynamics().setLink(1, false);
    // Unlinked, only the active channel takes the release. The save shows channel 1's time line
    // with enabled "1", so the edit switched it on.
    device->dynamics().editValue(widgets::dynamics::Release, 1000);
    device->dynamics().setLink(1, true);   // a settings file carries no link
    const std::string text = save();
    // A release of 1000 is written as "1.00E+003" rather than "1000.0". Channel 2 keeps 200.0.
    EXPECT_NE(text.find("  <time channel = \"1\" attack = \"5.0\" release = \"1.00E+003\" enabled = \"1\"/>\r\n"
                        "  <time channel = \"2\" attack = \"20.0\" release = \"200.0\" enabled = \"1\"/>\r\n"),
              std::string::npos) << text;
    auto copy = make(3);
    // Loaded into an instance with id 3, the exponent text reads back as 1000.
    ASSERT_TRUE(load(text, ModeSettingsFile, copy.get()));
    EXPECT_DOUBLE_EQ(copy->dynamics().channel(1).release, 1000);
    // Saving again gives the same bytes except for the id, so the exponent form is stable through
    // a round trip.
    EXPECT_EQ(save(0, copy.get()), replaced(text, "id = \"5\"", "id = \"3\""));
}

TEST_F(SettingsText, PastingTheDynamicsFillsOnlyTheAffectedChannels)
{
    // The source is unlinked with channel 2 active, so only channel 2 takes the compress -25 and
    // the gate time 6.
    auto source = make(3);
    source->dynamics().setLink(1, false);
    source->dynamics().setActiveChannel(2);
    source->dynamics().editValue(widgets::dynamics::Compress, -25);
    source->dynamics().editValue(widgets::dynamics::GateTime, 6);
    // Once placed, the copy has the long header with activechannel, place and visible.
    source->dynamics().placeInWorkspace(500, 60);
    const std::string head = "<device id = \"3\" name = \"znseries\" version = \"2.2\" alias = \"ZN Series\">\r\n\r\n";
    // Code 111 copies only the dynamics. Levels, time and gain keep channel 2's number, while the
    // gate is written as channel 1.
    const std::string copy = save(111, source.get());
    // The header as the whole settings write it; levels, time and gain under the active
    // channel's own number, the gate as channel 1.
    EXPECT_EQ(copy, head + "<dynamic enabled = \"1\" activechannel = \"1\" xpos = \"500\" ypos = \"60\" visible = \"0\" link = \"0\">\r\n"
                           "  <levels channel = \"2\" limit = \"24.0\" compress = \"-25.0\" ratio = \"2.0\" enabled = \"1\"/>\r\n"
                           "  <time channel = \"2\" attack = \"20.0\" release = \"200.0\" enabled = \"1\"/>\r\n"
                           "  <gain channel = \"2\" postgain = \"0.0\" enabled = \"1\"/>\r\n"
                           "  <gate channel = \"1\" value = \"-80.0\" time = \"6.0\" enabled = \"1\"/>\r\n"
                           "</dynamic>\r\n\r\n</device>\r\n");
    // Into device 5's channel 1 alone; its channel 2, window and link stay.
    device->dynamics().setLink(1, false);
    // The receiver is unlinked with channel 1 active, so paste code 121 may fill channel 1 alone.
    device->dynamics().setActiveChannel(1);
    ASSERT_TRUE(load(copy, 121));
    const widgets::DynamicsChannel &c1 = device->dynamics().channel(1);
    EXPECT_DOUBLE_EQ(c1.compress, -25);
    EXPECT_DOUBLE_EQ(c1.gateTime, 6);
    EXPECT_TRUE(c1.enabled && c1.gateEnabled);
    // Channel 2 keeps kDefaultDynamics' values: compress 24 and enabled off.
    EXPECT_DOUBLE_EQ(device->dynamics().channel(2).compress, 24);
    EXPECT_FALSE(device->dynamics().channel(2).enabled);
    // The copy's place is not taken over by the paste.
    EXPECT_TRUE(device->dynamics().positionIsDefault());
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchDynamics));
}

TEST_F(SettingsText, PastingTheDelayFillsTheAffectedChannels)
{
    auto source = make(3);
    source->delay().setActiveChannel(2);
    // With the link on, the delay time 12.34 goes to both channels, but the copy holds one line,
    // written as channel 1.
    source->delay().editTime(12.34);
    const std::string head = "<device id = \"3\" name = \"znseries\" version = \"2.2\" alias = \"ZN Series\">\r\n\r\n";
    const std::string copy = save(112, source.get());
    EXPECT_EQ(copy, head + "<delay enabled = \"1\" link = \"1\">\r\n"
                           "  <time channel = \"1\" delaytime = \"12.34\" enabled = \"1\"/>\r\n"
                           "</delay>\r\n\r\n</device>\r\n");
    device->delay().setLink(1, false);
    device->delay().setActiveChannel(2);
    // The receiver is unlinked with channel 2 active, so paste code 122 fills only channel 2, and
    // channel 1 keeps 0.
    ASSERT_TRUE(load(copy, 122));
    EXPECT_DOUBLE_EQ(device->delay().channel(2).time, 12.34);
    EXPECT_TRUE(device->delay().channel(2).on);
    EXPECT_DOUBLE_EQ(device->delay().channel(1).time, 0);
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchDelay));
}

// Traced: the equaliser filter's freq 440 fills the shared slot, so channel 1's highpass, which
// has no freq, takes 440. 1E+006 is clamped to 20000; the lowpass has its own enabled slot, which
// starts false. Channel 2's freq 2 is raised to 10, and channel 2 takes enabled 1 from the
// highpass slot. Channel 3 is dropped, so channel 2's lowpass keeps its default and stays off.
TEST_F(SettingsText, CrossoverFiltersLoadWithTheirSlotsAndLimits)
{
    // The freq slot is the equaliser filter's; each element's enabled has its own slot; a
    // channel that is neither 1 nor 2 fills only the paste record; values beyond the range.
    ASSERT_TRUE(load("<equalizer>\r\n  <filter channel = \"1\" nr = \"1\" freq = \"440\"/>\r\n</equalizer>\r\n"
                     "<xover enabled = \"1\" link = \"0\">\r\n"
                     "  <highpass channel = \"1\" enabled = \"1\"/>\r\n"
                     "  <lowpass channel = \"1\" freq = \"1E+006\"/>\r\n"
                     "  <highpass channel = \"2\" freq = \"2\"/>\r\n"
                     "  <lowpass channel = \"3\" freq = \"5000\" enabled = \"1\"/>\r\n"
                     "</xover>\r\n",
                     ModeSettingsFile)) << settings.lastError();
    const widgets::Crossover &x = device->crossover();
    EXPECT_DOUBLE_EQ(x.channel(1).highpassFreq, 440);
    EXPECT_TRUE(x.channel(1).highpassOn);
    EXPECT_DOUBLE_EQ(x.channel(1).lowpassFreq, 20000);
    EXPECT_FALSE(x.channel(1).lowpassOn);
    EXPECT_DOUBLE_EQ(x.channel(2).highpassFreq, 10);
    EXPECT_TRUE(x.channel(2).highpassOn);
    EXPECT_DOUBLE_EQ(x.channel(2).lowpassFreq, widgets::crossover::kDefaultLowpass);   // not given
    EXPECT_FALSE(x.channel(2).lowpassOn);
    EXPECT_TRUE(x.link(1));   // the link goes with a place, and none was given
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchCrossover));
    // curveChanged makes the filter graph redraw. blockChanged sends the crossover to the device.
    EXPECT_TRUE(x.blockChanged() && x.curveChanged());
    // An xover element with no enabled switches the block off and keeps the frequencies.
    ASSERT_TRUE(load("<xover>\r\n</xover>\r\n", ModeSettingsFile));
    EXPECT_FALSE(device->controls().blockOn(ChannelControls::SwitchCrossover));
    EXPECT_DOUBLE_EQ(x.channel(1).highpassFreq, 440);
}

TEST_F(SettingsText, TheCrossoverCopyCarriesItsPlaceAndItsPasteFillsTheAffectedChannels)
{
    using Kind = widgets::CrossoverFilterKind;
    auto source = make(3);
    widgets::Crossover &from = source->crossover();
    from.setActiveChannel(2);
    from.setLink(1, false);
    // On the active channel 2, unlinked: 85.25 is written as "85.3" and 12345.67 as "12346.0".
    from.editFrequency(Kind::Highpass, 85.25);
    from.editFrequency(Kind::Lowpass, 12345.67);
    from.setFilterOn(Kind::Lowpass, false);
    const std::string head = "<device id = \"3\" name = \"znseries\" version = \"2.2\" alias = \"ZN Series\">\r\n\r\n";
    const std::string lines = "  <highpass channel = \"1\" freq = \"85.3\" enabled = \"1\"/>\r\n"
                              "  <lowpass channel = \"1\" freq = \"12346.0\" enabled = \"0\"/>\r\n"
                              "</xover>\r\n\r\n</device>\r\n";
    // Code 113 on an unplaced crossover gives the short header with enabled and link.
    EXPECT_EQ(save(113, source.get()), head + "<xover enabled = \"1\" link = \"0\">\r\n" + lines);
    from.placeInWorkspace(400, 50);
    const std::string copy = save(113, source.get());
    // Once placed, the same copy carries activechannel 1, xpos, ypos, visible "0" and the link.
    EXPECT_EQ(copy, head + "<xover enabled = \"1\" activechannel = \"1\" xpos = \"400\" ypos = \"50\" visible = \"0\" link = \"0\">\r\n"
                        + lines);

    widgets::Crossover &to = device->crossover();
    to.setLink(1, false);
    to.setActiveChannel(2);
    // The flag is cleared first, so that curveChanged afterwards can only come from the paste.
    to.clearCurveChanged();
    ASSERT_TRUE(load(copy, 123));
    // The paste takes the rounded text, 85.3, not the source's 85.25.
    EXPECT_DOUBLE_EQ(to.channel(2).highpassFreq, 85.3);
    EXPECT_TRUE(to.channel(2).highpassOn);
    EXPECT_DOUBLE_EQ(to.channel(2).lowpassFreq, 12346);
    EXPECT_FALSE(to.channel(2).lowpassOn);
    // Unlinked with channel 2 active, channel 1 keeps its default.
    EXPECT_DOUBLE_EQ(to.channel(1).highpassFreq, widgets::crossover::kDefaultHighpass);
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchCrossover));
    EXPECT_TRUE(to.curveChanged());   // the graph is drawn again
    EXPECT_TRUE(to.positionIsDefault());   // the copy's place is not pasted
    // Linked, both channels take it.
    to.setLink(1, true);
    ASSERT_TRUE(load(copy, 123));
    // With the link on, the same paste also fills channel 1.
    EXPECT_DOUBLE_EQ(to.channel(1).lowpassFreq, 12346);
}

TEST_F(SettingsText, PastingTheEqualiserFillsTheAffectedChannelsAndTheSwitch)
{
    auto source = make(3);
    source->equaliser().setActiveChannel(2);
    // Band 1 gain 6 on the source's channel 2. The copy (code 110) writes it as channel 1, with
    // the on flags set.
    source->equaliser().editBand(1, widgets::Equaliser::BandField::Gain, 6);
    const std::string copy = save(110, source.get());
    // Unlinked, the active channel alone takes the copy.
    device->equaliser().setLink(1, false);
    device->equaliser().setActiveChannel(1);
    // Paste code 120 fills the receiver's active channel 1 and its on flag. The controls' EQ
    // switch follows the copy's enabled.
    ASSERT_TRUE(load(copy, 120));
    const auto &eq = device->equaliser();
    EXPECT_DOUBLE_EQ(eq.channel(1).bands[0].gain, 6);
    EXPECT_TRUE(eq.channel(1).on);
    EXPECT_DOUBLE_EQ(eq.channel(2).bands[0].gain, 0);
    EXPECT_FALSE(eq.channel(2).on);
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchEq));
    // Linked, both do.
    device->equaliser().setLink(1, true);
    ASSERT_TRUE(load(copy, 120));
    EXPECT_DOUBLE_EQ(eq.channel(2).bands[0].gain, 6);
    // A paste never takes the alias from the copy's device header.
    EXPECT_EQ(device->name(), "ZN Series");
}

TEST_F(SettingsText, ASettingsFileAppliesEveryDevicesValuesButNoPlaceAndKeepsTheName)
{
    // A settings file applies the elements of every device in it, in order: device 3's, then
    // device 5's.
    ASSERT_TRUE(load(kProject, ModeSettingsFile));
    const auto &c = device->controls();
    // The earlier -10 from device 3 is overwritten by device 5's -20.
    EXPECT_DOUBLE_EQ(c.channel(1).gain, -20);   // the later element wins
    // Device 5 gives no channel 2, so device 3's -11 and its mute stay.
    EXPECT_DOUBLE_EQ(c.channel(2).gain, -11);
    EXPECT_TRUE(c.channel(2).mute);
    // The channel names come from device 3's channel elements, the only ones in the project.
    EXPECT_EQ(c.channelNames()[2].name, "Main R");
    // Standby and preset 9 "B" come from device 5, the last element to set them.
    EXPECT_TRUE(device->status().standby());
    EXPECT_EQ(device->presetNumber(), 9);
    EXPECT_EQ(device->presetName(), "B");
    EXPECT_EQ(device->name(), "ZN Series");
    // After a settings file, the device's read-back no longer replaces the values in the instance.
    EXPECT_FALSE(device->adoptDeviceSettings());
    EXPECT_TRUE(c.positionIsDefault());
    // Device 5's link1 = "0" is ignored: a settings file places nothing, and the link goes with
    // the place.
    EXPECT_TRUE(c.link(1));
    // Everything taken goes to the device.
    EXPECT_TRUE(c.gainsChanged() && c.namesChanged() && device->status().standbyChanged());
    // No window was placed, so there is nothing for makeVisible to do and the controls stay
    // closed.
    EXPECT_FALSE(device->makeVisible());
    EXPECT_FALSE(c.windowOpen());
}

TEST_F(SettingsText, TheHostsPlacementPlacesTheControlsAndSetsTheLinkButNoValues)
{
    ASSERT_TRUE(load("<controls visible = \"1\" xpos = \"40\" ypos = \"60\" link = \"0\">  "
                     "<gain channel = \"1\" gain = \"-9\"/></controls>",
                     ModeWindowPlacement));
    // Placement mode takes the link from link = "0" and ignores the gain -9 inside.
    EXPECT_FALSE(device->controls().link(1));
    EXPECT_EQ(device->controls().channel(1).gain, 0);
    ASSERT_TRUE(device->makeVisible());
    ASSERT_TRUE(device->controls().windowOpen());
    // left and top come straight from xpos and ypos; 40/60 lies well inside the 3200 x 2400
    // workspace.
    EXPECT_EQ(device->controls().left(), 40);
    EXPECT_EQ(device->controls().top(), 60);
    // Without a link attribute the link goes off; visible "0" closes the window.
    device->controls().setLink(1, true);
    // Without a link attribute the link goes off. With visible "0", makeVisible still reports the
    // placement but leaves the window closed.
    ASSERT_TRUE(load("<controls visible = \"0\" xpos = \"1\" ypos = \"2\"/>", ModeWindowPlacement));
    EXPECT_FALSE(device->controls().link(1));
    EXPECT_TRUE(device->makeVisible());
    EXPECT_FALSE(device->controls().windowOpen());
}

TEST_F(SettingsText, AProjectGivesEachInstanceOnlyItsOwnElement)
{
    // Only the element whose id matches the instance, device 5, is read.
    ASSERT_TRUE(load(kProject, ModeProjectLayoutAndData));
    const auto &c = device->controls();
    EXPECT_DOUBLE_EQ(c.channel(1).gain, -20);
    // Device 5's element has no channel 2 gain, so the default 0 stays.
    EXPECT_DOUBLE_EQ(c.channel(2).gain, 0);   // not given
    EXPECT_EQ(c.channelNames()[1].name, "Chan 1");
    // The alias "Right" becomes the name, and namePending shows it has yet to be applied.
    EXPECT_EQ(device->name(), "Right");
    EXPECT_TRUE(device->namePending());
    EXPECT_EQ(c.left(), 400);
    // link1 = "0" is taken along with the place.
    EXPECT_FALSE(c.link(1));
    ASSERT_TRUE(device->makeVisible());
    EXPECT_TRUE(c.windowOpen());

    // Layout only: the place, no values and no alias.
    auto layout = make(kId);
    // Layout only: top 300 from ypos, no gain and no alias.
    ASSERT_TRUE(load(kProject, ModeProjectLayout, layout.get()));
    EXPECT_EQ(layout->controls().top(), 300);
    EXPECT_EQ(layout->controls().channel(1).gain, 0);
    EXPECT_EQ(layout->name(), "ZN Series");
    // Data only: values and alias, no place; the project's settings are not overwritten by the
    // device's read-back.
    auto data = make(kId);
    // Data only: the gain and the alias, but no place, and read-back adoption is switched off.
    ASSERT_TRUE(load(kProject, ModeProjectData, data.get()));
    EXPECT_DOUBLE_EQ(data->controls().channel(1).gain, -20);
    EXPECT_EQ(data->name(), "Right");
    EXPECT_TRUE(data->controls().positionIsDefault());
    EXPECT_FALSE(data->adoptDeviceSettings());
    // An instance the project does not name keeps everything.
    auto other = make(4);
    // The project has no element for id 4, so nothing changes and no window is placed.
    ASSERT_TRUE(load(kProject, ModeProjectLayoutAndData, other.get()));
    EXPECT_EQ(other->controls().channel(1).gain, 0);
    EXPECT_EQ(other->name(), "ZN Series");
    EXPECT_FALSE(other->makeVisible());
}

// A group's traffic: several start tags for the same device in a row, an empty alias, the
// output channel's gain and a preset number that the device is asked to recall.
TEST_F(SettingsText, GroupTrafficSetsTheAddressedDevicesGainsAndRecallsItsPreset)
{
    // The initial sequence is drained first, so the next poll queues only what the traffic asks
    // for.
    bringOnline();
    pollCommands();   // initial sequence
    // The same device start tag twice in a row, a different model name, an empty alias, preset 12
    // and channel 2's gain.
    const std::string traffic = "<device id = \"5\" name = \"octalink\" version = \"2.2\" alias = \"\" > \r\n\r\n"
                                "<device id = \"5\" name = \"octalink\" version = \"2.2\" alias = \"\" > \r\n\r\n"
                                "<presets xpos = \"0\" ypos = \"0\" visible = \"0\" preset = \"12\"/>\r\n\r\n"
                                "<controls link = \"0\">\r\n  <gain channel = \"2\" gain = \"-12.5\" mute = \"1\"/>\r\n"
                                "</controls>\r\n\r\n</device>\r\n\r\n</device>\r\n\r\n";
    auto other = make(3);
    // An instance with another id takes nothing: no gain is marked to send and no preset action is
    // pending.
    ASSERT_TRUE(load(traffic, ModeGroupTraffic, other.get()));
    EXPECT_FALSE(other->controls().gainsChanged());
    EXPECT_EQ(other->presets().pendingAction(), widgets::Presets::None);

    ASSERT_TRUE(load(traffic, ModeGroupTraffic));
    EXPECT_DOUBLE_EQ(device->controls().channel(2).gain, -12.5);
    EXPECT_TRUE(device->controls().channel(2).mute);
    // Only channel 2 is given; channel 1 keeps 0.
    EXPECT_EQ(device->controls().channel(1).gain, 0);
    EXPECT_TRUE(device->controls().link(1));   // no place, no link
    // The empty alias does not rename the device.
    EXPECT_EQ(device->name(), "ZN-B DSP");
    EXPECT_FALSE(device->makeVisible());
    ASSERT_TRUE(device->poll(1));
    std::vector<std::pair<int, int>> records;   // command, adrl
    for (int i = 0; i < device->protocol().queuedCount(); ++i)
        records.emplace_back(device->protocol().queued(i).command, device->protocol().queued(i).adrl);
    ASSERT_GE(records.size(), 3u);
    // The first record is the channel 2 gain, in adrl 1 and adrh 2.
    EXPECT_EQ(records[0], std::make_pair(0x87, 1));   // the channel gain of channel 2 (mask 2)
    EXPECT_EQ(device->protocol().queued(0).adrh, 2);
    // Recall of preset 12 with adrl 12, followed by the 0x09 read-back.
    EXPECT_EQ(records[1], std::make_pair(0x05, 12));  // the recall, then the read-back
    EXPECT_EQ(records[2].first, 0x09);
    // A zero-filled buffer of 10001 bytes is passed to writeBuffer. Afterwards no preset action is
    // left pending.
    std::string text(10001, '\0');
    device->writeBuffer(text.data());
    EXPECT_EQ(device->presets().pendingAction(), widgets::Presets::None);
}

TEST_F(SettingsText, AMissingAttributeKeepsTheLastValueOfItsSlot)
{
    // Channel 2 is inverted beforehand, so keeping or losing the polarity can be seen.
    setGains(*device, 0, false, 0, true);
    // No inv anywhere: both channels keep their polarity.
    ASSERT_TRUE(load("<controls><gain channel = \"1\" gain = \"-5\" mute = \"1\"/><gain channel = \"2\"/></controls>",
                     ModeSettingsFile));
    // Channel 2's line has no attributes and takes gain -5 and mute 1 from the slots that channel
    // 1's line filled.
    EXPECT_DOUBLE_EQ(device->controls().channel(2).gain, -5);   // the gain slot
    EXPECT_TRUE(device->controls().channel(2).mute);            // the mute slot
    // No inv anywhere in the text, so the inv slot is never set and the inversion stays.
    EXPECT_TRUE(device->controls().channel(2).invert);
    // The channel slot: a gain without channel is the channel of the one before.
    ASSERT_TRUE(load("<controls><gain channel = \"2\" gain = \"-7\" inv = \"0\"/><gain gain = \"-8\"/></controls>",
                     ModeSettingsFile));
    // The second gain line has no channel and goes to channel 2, from the channel slot; its inv 0
    // also comes from the slot.
    EXPECT_DOUBLE_EQ(device->controls().channel(2).gain, -8);
    EXPECT_FALSE(device->controls().channel(2).invert);
    // Channel 1 is untouched by this load and keeps -5 from the first one.
    EXPECT_DOUBLE_EQ(device->controls().channel(1).gain, -5);
}

TEST_F(SettingsText, PastingTheChannelControlsKeepsTheReceivingPolarity)
{
    auto source = make(3);
    setGains(*source, -3, true, -4, false);
    // Code 115 writes gains and mutes without inv, as BlockCopiesHoldOnlyTheirBlock shows.
    const std::string copy = save(115, source.get());
    setGains(*device, 0, false, 0, true);
    // Paste code 125 takes both channels' gain and mute. Channel 2's inversion is kept because the
    // copy has no inv.
    ASSERT_TRUE(load(copy, 125));
    const auto &c = device->controls();
    EXPECT_DOUBLE_EQ(c.channel(1).gain, -3);
    EXPECT_TRUE(c.channel(1).mute);
    EXPECT_DOUBLE_EQ(c.channel(2).gain, -4);
    EXPECT_TRUE(c.channel(2).invert);
    EXPECT_TRUE(c.gainsChanged());
    EXPECT_EQ(device->name(), "ZN Series");
    // The pastes of blocks that have no part, and codes without a block, change nothing.
    device->controls().clearChanged();
    // Each of these paste codes returns true for a controls copy but marks no gain to send.
    for (int mode : {119, 121, 123, 124, 126}) {
        EXPECT_TRUE(load(copy, mode)) << mode;
        EXPECT_FALSE(device->controls().gainsChanged()) << mode;
    }
}

// Texts from elsewhere: anything that cannot be read whole is refused, and nothing of it,
// not even what came before the fault, reaches the instance.
TEST_F(SettingsText, ATextThatCannotBeReadIsRefusedWhole)
{
    // Valid on its own: a name, a preset and an open controls element with a place. Each case adds
    // one fault, so the test shows that none of what comes before the fault is applied.
    const std::string good = "<channel nr = \"1\" name = \"Half\"/>\r\n<presets preset = \"3\"/>\r\n"
                             "<controls xpos = \"50\" ypos = \"60\" visible = \"1\">\r\n";
    struct Case {
        std::string text;
        int mode;
    };
    // Each case has one fault: a cut text, an overflow, nan, a malformed number, an empty value, a
    // non-numeric channel, a mismatched closing tag, a comma in a placed position, a non-numeric
    // id, a fractional preset, -inf, or a stray '<<'.
    const Case cases[] = {
        {std::string(kFreshText).substr(0, 200), ModeSettingsFile},
        {good + "  <gain channel = \"1\" gain = \"1e999\"/>\r\n</controls>", ModeSettingsFile},
        {good + "  <gain channel = \"1\" gain = \"nan\"/>\r\n</controls>", ModeSettingsFile},
        {good + "  <gain channel = \"1\" gain = \"1.2.3\"/>\r\n</controls>", ModeSettingsFile},
        {good + "  <gain channel = \"1\" gain = \"\"/>\r\n</controls>", ModeSettingsFile},
        {good + "  <gain channel = \"one\"/>\r\n</controls>", ModeSettingsFile},
        {good + "</device></controls>", ModeSettingsFile},
        {good + "</controls><status xpos = \"1,5\" ypos = \"2\"/>", ModeWindowPlacement},
        {"<device id = \"five\">" + good + "</controls></device>", ModeProjectLayoutAndData},
        {good + "</controls><presets preset = \"1.5\"/>", ModeSettingsFile},
        {good + "</controls><xover>\r\n  <lowpass channel = \"1\" freq = \"-inf\"/>\r\n</xover>", ModeSettingsFile},
        {good + "</controls><<", ModeSettingsFile},
    };
    // The controls are shown and hidden before the snapshot, so the state a refused load must
    // leave alone includes a window that has been used.
    device->showControls();
    device->controls().hideWindow();
    // Captured once; every refused case must leave exactly these bytes.
    const std::string before = save();
    for (const Case &c : cases) {
        EXPECT_FALSE(load(c.text, c.mode)) << c.text;
        EXPECT_FALSE(settings.lastError().empty()) << c.text;
        EXPECT_EQ(save(), before) << c.text;
        EXPECT_FALSE(device->makeVisible()) << c.text;
        // A refused text must also leave read-back adoption on, which an applied settings file
        // would switch off.
        EXPECT_TRUE(device->adoptDeviceSettings()) << c.text;
    }
}

// Thousands of damaged copies of a real text (bytes changed, removed, doubled, the text cut):
// each is read whole or refused whole, never half applied.
TEST_F(SettingsText, DamagedTextsAreReadWholeOrNotAtAll)
{
    // The starting text carries places, names, gains and an alias, so the damage can hit every
    // kind of element.
    ASSERT_TRUE(load(kProject, ModeProjectLayoutAndData));
    device->makeVisible();
    const std::string original = save();
    // A fixed seed makes every run try the same 3000 damaged texts, so a failure can be
    // reproduced.
    unsigned seed = 2024;
    const auto next = [&seed] {
        // A linear congruential step; the shift and mask keep 15 bits, so next() returns 0 to
        // 32767.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    // Bytes that matter to the parser, plus CR, LF and one 8-bit byte. sizeof - 1 leaves out the
    // terminating NUL.
    const char alphabet[] = "<>/=\" 1-.,e&;x\xE9\r\n";
    for (int round = 0; round < 3000; ++round) {
        std::string text = original;
        // One to three edits. The loop stops on an empty text, since next() % text.size() would
        // then divide by zero.
        for (unsigned n = 1 + next() % 3; n > 0 && !text.empty(); --n) {
            const size_t at = next() % text.size();
            switch (next() % 4) {
            case 0: text[at] = alphabet[next() % (sizeof alphabet - 1)]; break;
            case 1: text.erase(at, 1 + next() % 8); break;
            // Duplicates up to 40 bytes in place; substr stops at the end of the text.
            case 2: text.insert(at, text.substr(at, 1 + next() % 40)); break;
            // Cuts the text at the chosen position.
            default: text.resize(at); break;
            }
        }
        const std::string before = save();
        // Even rounds use the project mode, which reads only this device's element; odd rounds use
        // a settings file, which reads every element.
        if (!load(text, round % 2 ? ModeSettingsFile : ModeProjectLayoutAndData)) {
            // Only a refusal is checked. An accepted damaged text may change the instance, so the
            // next round's before is taken again.
            ASSERT_EQ(save(), before) << text;
        }
    }
}

TEST_F(SettingsText, OddButReadableTextsAreTakenSafely)
{
    // Traced: unknown elements are skipped and channel 3 is dropped. "-12,5" reads as -12.5.
    // Channel 2's two gains leave the last one, -0. Channel 7 is dropped. Preset 250 is refused,
    // and the names are cut at 16 characters.
    std::string text = "<foo bar = \"1\"><baz/></foo>\r\n"   // unknown elements
                       "<channel nr = \"1\" name = \"\xC4u\xDF" "en\"/>\r\n"   // 8-bit, Latin-1
                       "<channel nr = \"2\" name = \"" + std::string(40, 'N') + "\"/>\r\n"
                       "<channel nr = \"3\" name = \"Nobody\"/>\r\n"
                       "<controls>\r\n  <gain channel = \"1\" gain = \"-12,5\"/>\r\n"
                       "  <gain channel = \"2\" gain = \"-1\" gain = \"-0\"/>\r\n"
                       "  <gain channel = \"7\" gain = \"-30\"/>\r\n</controls>\r\n"
                       "<presets preset = \"250\" name = \"" + std::string(30, 'P') + "\"/>\r\n";
    // A megabyte of blanks before the last element; standby must still be read.
    text += std::string(1 << 20, ' ') + "<status standby = \"1\"/>";   // a megabyte of blanks
    ASSERT_TRUE(load(text, ModeSettingsFile)) << settings.lastError();
    const auto &c = device->controls();
    // The 8-bit bytes are read as Latin-1.
    EXPECT_EQ(c.channelNames()[1].name, QString::fromLatin1("\xC4u\xDF" "en"));
    EXPECT_EQ(c.channelNames()[2].name, QString(16, 'N'));
    EXPECT_DOUBLE_EQ(c.channel(1).gain, -12.5);
    EXPECT_EQ(c.channel(2).gain, 0);   // the last of two gains, "-0"
    EXPECT_EQ(device->presetNumber(), 0);   // 1 to 100 only
    EXPECT_EQ(device->presetName(), std::string(16, 'P'));
    EXPECT_TRUE(device->status().standby());
    // On save the name is written back as the same Latin-1 bytes.
    EXPECT_NE(save().find("name = \"\xC4u\xDF" "en\""), std::string::npos);
    // An empty text is accepted.
    EXPECT_TRUE(load("", ModeSettingsFile));
    // An alias is bounded like a typed device name.
    ASSERT_TRUE(load("<device id = \"5\" alias = \"" + std::string(60, 'A') + "\"><presets name = \"x\"/></device>",
                     ModeProjectLayoutAndData));
    // The 60-character alias is cut to 31.
    EXPECT_EQ(device->name(), std::string(31, 'A'));
}

// A quote in a name used to end its attribute and lose every later device of a project.
TEST_F(SettingsText, EscapedNamesKeepEveryLaterDeviceOfAProject)
{
    // A quote, an ampersand and angle brackets in the alias must all survive being written and
    // read back.
    device->rename("Stage \"A\" & <B>", false);
    auto second = make(6);
    setGains(*second, -9, false, -9, false);
    second->rename("Back", false);
    // Two saved devices, one after the other, inside a root element, as a project holds them.
    const std::string project = "<vexa>" + save() + save(0, second.get()) + "</vexa>";
    // Both fresh instances start with adopt false and must take everything from the project.
    auto fresh5 = make(kId, false);
    auto fresh6 = make(6, false);
    ASSERT_TRUE(load(project, ModeProjectLayoutAndData, fresh5.get())) << settings.lastError();
    ASSERT_TRUE(load(project, ModeProjectLayoutAndData, fresh6.get())) << settings.lastError();
    EXPECT_EQ(fresh5->name(), "Stage \"A\" & <B>");
    EXPECT_EQ(fresh6->name(), "Back");
    // Device 6's gain is read, which shows that the escaped alias before it did not end the
    // reading.
    EXPECT_DOUBLE_EQ(fresh6->controls().channel(2).gain, -9);
}

TEST_F(SettingsText, PositionsAreKeptInsideTheWorkspace)
{
    // Each position is out of the workspace or too near its edge.
    ASSERT_TRUE(load("<controls xpos = \"99999\" ypos = \"-50\"/><graph xpos = \"-1\" ypos = \"5000\"/>"
                     "<status xpos = \"3190\" ypos = \"2390\"/>",
                     ModeWindowPlacement));
    const QSize controls = processorSkin().backgrounds()[skin::BgControls].size();
    const QSize graph = processorSkin().backgrounds()[skin::BgGraph].size();
    const QSize status = processorSkin().backgrounds()[skin::BgStatus].size();
    // xpos 99999 puts the window's right edge at the 3200 edge; ypos -50 becomes 0.
    EXPECT_EQ(device->controls().left(), 3200 - controls.width());
    EXPECT_EQ(device->controls().top(), 0);
    EXPECT_EQ(device->filterGraph().left(), 0);
    // xpos -1 becomes 0; ypos 5000 puts the graph's bottom at the 2400 edge.
    EXPECT_EQ(device->filterGraph().top(), 2400 - graph.height());
    // 3190/2390 is inside the workspace, but the window would stick out, so it is moved back by
    // its own width and height.
    EXPECT_EQ(device->status().left(), 3200 - status.width());
    EXPECT_EQ(device->status().top(), 2400 - status.height());
}

// Each instance remembers whether its own last load placed its windows: the host makes every
// device of a project visible after loading all of them.
TEST_F(SettingsText, MakeVisibleActsOnlyWhereTheLastLoadPlacedTheWindows)
{
    auto three = make(3);
    // Device 3's element has visible controls with a place, so this instance's makeVisible has a
    // window to open.
    ASSERT_TRUE(load(kProject, ModeProjectLayoutAndData, three.get()));
    // This element has no place, so the fixture device's own last load placed nothing, whatever
    // another instance did.
    ASSERT_TRUE(load("<device id = \"5\"><controls link1 = \"1\"></controls></device>", ModeProjectLayoutAndData));
    EXPECT_TRUE(three->makeVisible());
    EXPECT_TRUE(three->controls().windowOpen());
    EXPECT_FALSE(device->makeVisible());
    EXPECT_FALSE(device->controls().windowOpen());
}

TEST_F(SettingsText, SavedLoadedIntoAFreshInstanceAndSavedAgainGivesTheSameBytes)
{
    // Every window is placed here; the delay's activechannel is 2.
    ASSERT_TRUE(load("<controls visible = \"1\" xpos = \"33\" ypos = \"44\" link = \"0\">  </controls>"
                     "<equalizer xpos = \"500\" ypos = \"44\" visible = \"1\"/>"
                     "<delay xpos = \"600\" ypos = \"43\" visible = \"1\" activechannel = \"2\"/>"
                     "<graph xpos = \"700\" ypos = \"45\" visible = \"1\"/>"
                     "<status xpos = \"900\" ypos = \"46\" visible = \"1\"/>"
                     "<presets xpos = \"1100\" ypos = \"47\" visible = \"1\"/>",
                     ModeWindowPlacement));
    // The windows are opened first so that their visible attributes are written as "1".
    ASSERT_TRUE(device->makeVisible());
    device->rename("Hall \"B\"", false);
    setGains(*device, -17.3, true, 11.9, true);
    widgets::ChannelNames names;
    names[1] = {"Top & Mid", true};
    names[2] = {"Sub", true};
    device->controls().setNames(names);
    device->status().setStandby(true);
    device->presets().setNumber(42);
    device->presets().setName("Concert <2>");
    device->equaliser().setActiveChannel(2);
    device->equaliser().editBand(7, widgets::Equaliser::BandField::Gain, -7.5);
    device->equaliser().editBand(7, widgets::Equaliser::BandField::Freq, 2345.6);
    device->delay().setLink(1, false);
    device->delay().editTime(33.33);
    device->crossover().setActiveChannel(2);
    device->crossover().editFrequency(widgets::CrossoverFilterKind::Lowpass, 1234.5);
    device->crossover().placeInWorkspace(800, 48);
    const std::string first = save();

    // adopt false, so the values come only from the text.
    auto fresh = make(kId, false);
    ASSERT_TRUE(load(first, ModeProjectLayoutAndData, fresh.get())) << settings.lastError();
    // The fresh instance opens its windows as the first one did, so the visible attributes match.
    ASSERT_TRUE(fresh->makeVisible());
    EXPECT_EQ(save(0, fresh.get()), first);
}

// A block window is visible only while it is open, and it is open only with its device's
// controls: a device hidden by closing its controls window comes back hidden, with no block
// window standing alone in the workspace.
TEST_F(SettingsText, ADeviceSavedWithItsControlsClosedComesBackWithNoWindowOpen)
{
    // Collects the names of every block whose window is open, in a fixed order, for comparison.
    const auto openWindows = [](Processor &d) {
        std::vector<std::string> open;
        const std::pair<const char *, const widgets::Block *> blocks[] = {
            {"controls", &d.controls()}, {"routing", &d.routing()},     {"equaliser", &d.equaliser()},
            {"dynamics", &d.dynamics()}, {"delay", &d.delay()},         {"crossover", &d.crossover()},
            {"graph", &d.filterGraph()}, {"status", &d.status()},       {"presets", &d.presets()}};
        for (const auto &[name, block] : blocks)
            if (block->windowOpen())
                open.push_back(name);
        return open;
    };
    using Open = std::vector<std::string>;
    workspace.show();
    ASSERT_TRUE(load("<controls visible = \"1\" xpos = \"40\" ypos = \"60\"></controls>", ModeWindowPlacement));
    ASSERT_TRUE(device->makeVisible());
    // Window buttons 1 to kWindowButtons together open every block window.
    for (int k = 1; k <= ChannelControls::kWindowButtons; ++k)
        device->controls().setWindowButton(k, true);
    ASSERT_EQ(openWindows(*device), (Open{"controls", "routing", "equaliser", "dynamics", "delay", "crossover",
                                          "graph", "status", "presets"}));
    // The user closes the controls window with its close button: every window of the device goes.
    widgets::BlockWindow *controls = device->controls().widget();
    // The close button sits near the top right corner of the controls window.
    QTest::mouseClick(controls, Qt::LeftButton, {}, QPoint(controls->width() - 15, 10));
    // An update pass lets the close take effect before the check.
    device->update();
    ASSERT_EQ(openWindows(*device), Open{});

    const std::string text = save();
    // With the controls closed, no element of the save is written as visible.
    EXPECT_EQ(text.find("visible = \"1\""), std::string::npos) << text;
    for (const int mode : {ModeProjectLayoutAndData, ModeProjectLayout}) {
        auto reloaded = make(kId);
        ASSERT_TRUE(load(text, mode, reloaded.get())) << mode;
        // The load placed the windows, so makeVisible reports true but finds none to open.
        ASSERT_TRUE(reloaded->makeVisible()) << mode;
        EXPECT_EQ(openWindows(*reloaded), Open{}) << mode;
    }

    // A text that calls a block window visible while its controls are not still opens none.
    auto reloaded = make(kId);
    // The controls are written as closed but two block windows as visible; a block window opens
    // only with its controls.
    ASSERT_TRUE(load("<device id = \"5\"><controls visible = \"0\" xpos = \"40\" ypos = \"60\"></controls>"
                     "<equalizer xpos = \"300\" ypos = \"60\" visible = \"1\"></equalizer>"
                     "<graph xpos = \"300\" ypos = \"300\" visible = \"1\"/></device>",
                     ModeProjectLayoutAndData, reloaded.get()));
    ASSERT_TRUE(reloaded->makeVisible());
    EXPECT_EQ(openWindows(*reloaded), Open{});
    // Its controls opened later by the user open with their block windows closed.
    reloaded->showControls();
    // Opening the controls later brings up the controls alone; the block windows stay closed.
    EXPECT_EQ(openWindows(*reloaded), Open{"controls"});
}

TEST_F(SettingsText, PresetNumbersOutside1To100InGroupTrafficNeitherSetNorRecall)
{
    // The same device start tag twice, as in real group traffic, around a presets element with the
    // given number.
    const auto traffic = [](const char *number) {
        const std::string device = "<device id = \"5\" name = \"octalink\" version = \"2.2\" alias = \"\" > \r\n\r\n";
        return device + device + "<presets preset = \"" + number + "\" name = \"N\"/>\r\n\r\n</device>\r\n\r\n</device>\r\n\r\n";
    };
    device->presets().setNumber(9);
    // Zero, just above 100, a negative value, a value too large for 32 bits and a non-number.
    for (const char *number : {"0", "101", "-5", "4294967297", "x"}) {
        // The load's result is not checked; only its effect on the presets is.
        load(traffic(number), ModeGroupTraffic);
        EXPECT_EQ(device->presets().currentNumber(), 9) << number;
        EXPECT_EQ(device->presets().pendingAction(), widgets::Presets::None) << number;
    }
    // 100, the top of the range, is accepted and queues a recall.
    load(traffic("100"), ModeGroupTraffic);
    EXPECT_EQ(device->presets().currentNumber(), 100);
    EXPECT_EQ(device->presets().pendingAction(), widgets::Presets::Recall);
}

} // namespace
