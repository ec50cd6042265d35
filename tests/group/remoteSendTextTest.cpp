// SPDX-License-Identifier: Apache-2.0
// The remote sends and the text a group's poll writes for the processors they address.
#include <gtest/gtest.h>

#include "groupFixture.h"

namespace vexa::test {
namespace {

using group::RemoteSends;
using widgets::Equaliser;

// Builds the opening tag the poll writes for one device: its id, a module name that defaults to
// octalink, version 2.2 and an empty alias, then a blank line.
std::string startTag(int id, const char *module = "octalink")
{
    return "<device id = \"" + std::to_string(id) + "\" name = \"" + module
        + "\" version = \"2.2\" alias = \"\" > \r\n\r\n";
}
// Closes one device block; in the expected texts below each opening tag is matched by one of
// these.
const std::string kEndTag = "</device>\r\n\r\n";

TEST(RemoteSendsTable, KeepsTheLimitAndRefusesWhatIsOutsideTheTable)
{
    RemoteSends sends(8);
    // Fills the table with kMaxSends distinct sends. n = 0 gives control 1, device 1, output 1; n
    // = 4 gives control 5, device 1, output 2; n = 8 starts the next device, 31. No triple repeats
    // across the 64 steps.
    for (int n = 0; n < RemoteSends::kMaxSends; ++n)
        ASSERT_TRUE(sends.set(1 + n % 8, 1 + n / 8 * 30, 1 + n / 4 % 2, true)) << n;
    EXPECT_EQ(sends.count(), 64);
    EXPECT_FALSE(sends.set(2, 200, 2, true));   // a 65th
    EXPECT_TRUE(sends.set(1, 1, 1, true));      // already set: no change, no refusal
    // Clearing one send frees a slot, so the triple refused above now fits and the count is back
    // at 64.
    EXPECT_TRUE(sends.set(1, 1, 1, false));
    EXPECT_TRUE(sends.set(2, 200, 2, true));
    EXPECT_EQ(sends.count(), 64);

    struct Case {
        int control, id, output;
    };
    sends.clear();
    // Each case breaks one bound: control 0 or 9, device id 0, 255 or negative, or output 0 or 3.
    // None of them is stored, read back or reported as addressed.
    for (const Case &c : {Case{0, 5, 1}, Case{9, 5, 1}, Case{1, 0, 1}, Case{1, 255, 1}, Case{1, -3, 1},
                          Case{1, 5, 0}, Case{1, 5, 3}}) {
        EXPECT_FALSE(sends.set(c.control, c.id, c.output, true)) << c.control << " " << c.id << " " << c.output;
        EXPECT_FALSE(sends.get(c.control, c.id, c.output));
        EXPECT_FALSE(sends.addresses(c.id));
    }
    EXPECT_EQ(sends.count(), 0);
    sends.set(3, 12, 2, true);
    sends.set(5, 12, 1, true);
    // A device stays addressed while any send to it remains, and clearing the second of the two
    // sends to 12 ends that.
    sends.set(3, 12, 2, false);
    EXPECT_TRUE(sends.addresses(12));
    sends.set(5, 12, 1, false);
    EXPECT_FALSE(sends.addresses(12));
}

TEST_F(GroupTest, WithoutSendsAChangeCountsAsWrittenAndTheTextIsEmpty)
{
    makeGroup();
    // result starts at -1, so the first check shows the poll wrote 0 rather than leaving it
    // untouched.
    int result = -1;
    EXPECT_EQ(pollText(&result), "");
    EXPECT_EQ(result, 0);   // nothing changed
    // A gain change counts as written, result 1, even though no send turns it into text.
    group->controls().typeGain(1, -3);
    EXPECT_EQ(pollText(&result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(pollText(&result), "");
    EXPECT_EQ(result, 0);   // the buffer cleared the change
}

TEST_F(GroupTest, AControlSendingToBothOutputsOfADeviceWritesOneHeaderWithBothGainLines)
{
    makeGroup();
    ASSERT_TRUE(group->sends().set(3, 12, 2, true));
    ASSERT_TRUE(group->sends().set(3, 12, 1, true));
    ASSERT_TRUE(group->sends().set(1, 7, 1, true));   // control 1 does not change
    group->controls().setMute(3, true);
    group->controls().typeGain(3, -6.54);
    // Each send writes its own opening tag, so device 12 gets two tags and two end tags around a
    // single controls block that holds both channels in channel order. Control 1 is unchanged and
    // still leaves device 7 an empty block. The gain -6.54 is written with one decimal as -6.5,
    // and the mute as 1.
    EXPECT_EQ(pollText(),
              startTag(7) + kEndTag + startTag(12) + startTag(12)
                  + "<controls link = \"0\">\r\n"
                    "  <gain channel = \"1\" gain = \"-6.5\" mute = \"1\"/>\r\n"
                    "  <gain channel = \"2\" gain = \"-6.5\" mute = \"1\"/>\r\n"
                    "</controls>\r\n\r\n"
                  + kEndTag + kEndTag);
}

TEST_F(GroupTest, PresetRecallAndEqualiserBandsGoToEveryOutputInControlBandOutputOrder)
{
    makeGroup(group::kDuolink);
    // The view's position appears as xpos and ypos in each presets line.
    view.moveTo(40, 60);
    group->sends().set(1, 3, 1, true);
    group->sends().set(2, 3, 2, true);
    group->sends().set(2, 3, 1, true);
    Equaliser &eq = group->equaliser();
    // Unlinking lets channel 2 carry its own band, and the expected text has filter lines for both
    // channel 1 and channel 2.
    eq.setLink(1, false);
    eq.setActiveChannel(2);
    eq.editBand(4, Equaliser::BandField::Gain, 1);   // switches channel 2 and the EQ switch on
    EXPECT_TRUE(group->controls().eqSwitch());
    pollText();   // switching the EQ on sent every band
    eq.editBand(4, Equaliser::BandField::Gain, 5);
    group->presets().acceptLoad(7);
    const std::string filter = "<filter channel = \"K\" nr = \"4\" gain = \"5.0\" freq = \"250.0\" q = \"2.0\" on = \"1\"/>";
    // Builds one indented filter line by putting the channel digit in place of K, so line(2) reads
    // channel = "2".
    auto line = [&](int k) {
        std::string l = "  " + filter + "\r\n";
        l[l.find('K')] = char('0' + k);
        return l;
    };
    const std::string presets = "<presets xpos = \"40\" ypos = \"60\" visible = \"0\" preset = \"7\"/>\r\n\r\n";
    // The three sends to device 3 give three opening tags and three presets lines, each recalling
    // preset 7. A single equaliser block with band 4 for both channels follows.
    EXPECT_EQ(pollText(), startTag(3, "duolink") + startTag(3, "duolink") + startTag(3, "duolink") + presets + presets
                              + presets + "<equalizer enabled = \"1\" link = \"0\">\r\n" + line(1) + line(2)
                              + "</equalizer>\r\n\r\n" + kEndTag + kEndTag + kEndTag);
    // The poll takes the pending recall and the equaliser's changed flag, so neither is written
    // twice.
    EXPECT_EQ(group->presets().pendingAction(), widgets::Presets::None);
    EXPECT_FALSE(group->equaliser().blockChanged());
}

TEST_F(GroupTest, AnEqualiserChangeOfAControlThatSendsNowhereWritesNothingButCounts)
{
    makeGroup();
    group->equaliser().setBlockEnabled(true);
    group->controls().setEqSwitch(true);
    // Flushes the text from switching the block and the EQ switch on, so the next poll holds only
    // the band edit.
    pollText();
    group->sends().set(2, 9, 1, true);
    group->equaliser().setLink(1, false);
    group->equaliser().editBand(1, Equaliser::BandField::Freq, 40);
    int result = 0;
    // The edit brings no filter line, but the one send still writes an empty block for device 9.
    // The poll reports 1 because a change was taken.
    EXPECT_EQ(pollText(&result), startTag(9) + kEndTag);
    EXPECT_EQ(result, 1);
}

TEST_F(GroupTest, NoTextForDevicesTheWorkspaceNoLongerHoldsAndNothingWithoutALink)
{
    makeGroup();
    group->sends().set(1, 4, 1, true);
    group->sends().set(1, 5, 2, true);
    // The device list holds 5 and kId but not 4, so the send to device 4 writes nothing.
    const auto list = deviceList({5, kId});
    group->updateDeviceList(list.data());
    group->controls().typeGain(1, -10);
    // poll(0) returns false and keeps the change for the pollText call that follows.
    EXPECT_FALSE(group->poll(0));   // without a link the change waits
    const std::string text = pollText();
    EXPECT_EQ(text.find("id = \"4\""), std::string::npos) << text;
    EXPECT_NE(text.find("id = \"5\""), std::string::npos) << text;
    EXPECT_NE(text.find("<gain channel = \"2\" gain = \"-10.0\""), std::string::npos) << text;
}

// Every control, every band and a recall pending at once with all 64 sends set: the text stays
// well inside the host's buffer.
TEST_F(GroupTest, TheLongestTextFitsTheHostsBuffer)
{
    makeGroup();
    // Control 1 + n % 8, device 1 + n / 2 and output 1 + n % 2 give 64 distinct sends over devices
    // 1 to 32. For example, n = 0 is (1, 1, 1), n = 1 is (2, 1, 2) and n = 2 is (3, 2, 1).
    for (int n = 0; n < RemoteSends::kMaxSends; ++n)
        group->sends().set(1 + n % 8, 1 + n / 2, 1 + n % 2, true);
    for (int k = 1; k <= 8; ++k)
        group->controls().typeGain(k, -12.3);
    group->equaliser().setBlockEnabled(true);
    group->presets().acceptLoad(100);
    int result = 0;
    const std::string text = pollText(&result);
    EXPECT_EQ(result, 1);
    EXPECT_GT(text.size(), 60000u);
    EXPECT_LT(text.size(), 80000u);
}

} // namespace
} // namespace vexa::test
