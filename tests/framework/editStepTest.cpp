// SPDX-License-Identifier: Apache-2.0
// The step between two settings texts of one instance: which lines its undo and redo texts
// hold, and what the step is called.
#include <gtest/gtest.h>

#include <string>

#include "editStep.h"

namespace vexa {
namespace {

// Placement attributes and the presets section never make a step on their own, and a routing
// change travels as whole records. Each word row is section, element, attribute and the text
// naming it, where %n takes the element's nr, as in "EQ band 3 gain". Section words name a block
// when several kinds change in it.
EditVocabulary vocabulary()
{
    EditVocabulary v;
    v.placementAttributes = {"visible", "xpos", "ypos", "link1"};
    v.ignoredSections = {"presets"};
    v.wholeSections = {"routing"};
    v.words = {{"controls", "gain", "gain", "gain"},
               {"controls", "gain", "mute", "mute"},
               {"equalizer", "filter", "gain", "EQ band %n gain"},
               {"equalizer", "equalizer", "enabled", "EQ switch"},
               {"routing", "gain", "on1", "input 1"}};
    v.sectionWords = {{"controls", "controls"}, {"equalizer", "EQ"}, {"routing", "routing"}};
    return v;
}

// The defaults give the base text; each test copies them and changes only the fields it tests.
struct Values {
    std::string alias = "Main L";
    std::string xpos = "20";
    std::string gain1 = "0.0";
    std::string gain2 = "0.0";
    std::string mute1 = "0";
    std::string eqOn = "1";
    std::string band3 = "0.0";
    std::string route = "1";
    std::string preset = "0";
    std::string name1 = "Out 1";
};

std::string textOf(const Values &v)
{
    // Built in the writer's own form, with " = " between name and value, CRLF line ends and a
    // blank line between blocks, so these parse as real settings texts. The channel elements'
    // names are what the descriptions show.
    return "<device id = \"3\" name = \"znseries\" version = \"2.2\" alias = \"" + v.alias + "\">\r\n\r\n"
           "<channel nr = \"1\" name = \"" + v.name1 + "\"/>\r\n\r\n"
           "<channel nr = \"2\" name = \"Out 2\"/>\r\n\r\n"
           "<controls link1 = \"0\" visible = \"1\" xpos = \"" + v.xpos + "\" ypos = \"20\">\r\n"
           "  <gain channel = \"1\" gain = \"" + v.gain1 + "\" mute = \"" + v.mute1 + "\" inv = \"0\"/>\r\n"
           "  <gain channel = \"2\" gain = \"" + v.gain2 + "\" mute = \"0\" inv = \"0\"/>\r\n"
           "</controls>\r\n\r\n"
           "<routing>\r\n"
           "  <gain channel = \"1\" on1 = \"" + v.route + "\"/>\r\n"
           "  <gain channel = \"2\" on1 = \"0\"/>\r\n"
           "</routing>\r\n\r\n"
           "<equalizer enabled = \"" + v.eqOn + "\" link1 = \"1\">\r\n"
           "  <filter channel = \"1\" nr = \"3\" gain = \"" + v.band3 + "\" freq = \"125.0\" q = \"2.0\" on = \"1\"/>\r\n"
           "  <filter channel = \"2\" nr = \"3\" gain = \"0.0\" freq = \"125.0\" q = \"2.0\" on = \"1\"/>\r\n"
           "</equalizer>\r\n\r\n"
           "<presets preset = \"" + v.preset + "\" name = \"\"/>\r\n\r\n"
           "</device>";
}

TEST(EditStep, SameValuesWherePlacesOrPresetsDifferAreNoStep)
{
    Values moved;
    moved.xpos = "400";
    Values recalled;
    recalled.preset = "4";
    // Equal texts, a moved window (xpos, a placement attribute) and a recalled preset (an ignored
    // section) all give no step.
    EXPECT_FALSE(editStepBetween(textOf({}), textOf({}), vocabulary()));
    EXPECT_FALSE(editStepBetween(textOf({}), textOf(moved), vocabulary()));
    EXPECT_FALSE(editStepBetween(textOf({}), textOf(recalled), vocabulary()));
}

TEST(EditStep, NamesWhatChangedOnWhichChannels)
{
    struct Case {
        const char *what;
        Values after;
        std::string description;
    };
    Values gain;
    gain.gain1 = "-3.0";
    Values linked = gain;
    linked.gain2 = "-3.0";
    Values band;
    band.band3 = "4.5";
    Values twoKinds = gain;
    twoKinds.mute1 = "1";
    Values twoSections = gain;
    twoSections.band3 = "1.0";
    Values renamed;
    renamed.alias = "Main R";
    Values blockSwitch;
    blockSwitch.eqOn = "0";
    Values routed;
    routed.route = "0";
    // One changed attribute names its word and the channel. The same change on two channels lists
    // both names, two kinds in one block fall back to the block's word, and changes in two blocks
    // give only a count.
    const Case cases[] = {
        {"one gain", gain, "gain Out 1"},
        {"linked gains", linked, "gain Out 1, Out 2"},
        {"a band", band, "EQ band 3 gain Out 1"},
        {"two kinds in a block", twoKinds, "controls Out 1"},
        {"two blocks", twoSections, "2 values"},
        {"the device name", renamed, "device name"},
        {"a block switch", blockSwitch, "EQ switch"},
        {"a whole block", routed, "input 1 Out 1"},
    };
    for (const Case &c : cases) {
        // Every case is compared against the default text.
        const std::optional<EditStep> step = editStepBetween(textOf({}), textOf(c.after), vocabulary());
        ASSERT_TRUE(step) << c.what;
        EXPECT_EQ(step->description, c.description) << c.what;
    }
}

TEST(EditStep, TextsHoldOnlyTheChangedLinesWithTheirBlocksHeader)
{
    Values after;
    after.gain1 = "-3.0";
    after.xpos = "400";   // moved in the same step: no value, but the header line is the text's own
    const std::optional<EditStep> step = editStepBetween(textOf({}), textOf(after), vocabulary());
    ASSERT_TRUE(step);
    // Only the changed channel-1 line travels, under the old controls header (xpos still 20),
    // inside a device line whose alias is empty because the name did not change. There are no
    // blank lines, and CRLF ends each line.
    const std::string undo = "<device id = \"3\" name = \"znseries\" version = \"2.2\" alias = \"\">\r\n"
                             "<controls link1 = \"0\" visible = \"1\" xpos = \"20\" ypos = \"20\">\r\n"
                             "  <gain channel = \"1\" gain = \"0.0\" mute = \"0\" inv = \"0\"/>\r\n"
                             "</controls>\r\n"
                             "</device>\r\n";
    EXPECT_EQ(step->undoText, undo);
    EXPECT_NE(step->redoText.find("gain = \"-3.0\""), std::string::npos);
    // Channel 2 and the routing block did not change, so neither appears in the redo text.
    EXPECT_EQ(step->redoText.find("channel = \"2\""), std::string::npos);
    EXPECT_EQ(step->redoText.find("routing"), std::string::npos);
}

TEST(EditStep, AWholeBlockAndANameTravelWhole)
{
    Values after;
    after.route = "0";
    after.alias = "Fill";
    const std::optional<EditStep> step = editStepBetween(textOf({}), textOf(after), vocabulary());
    ASSERT_TRUE(step);
    // Both routing lines: the block takes its records whole.
    EXPECT_NE(step->undoText.find("<gain channel = \"2\" on1 = \"0\"/>"), std::string::npos);
    // A changed device name fills the alias on both sides: the old one in undo, the new one in
    // redo.
    EXPECT_NE(step->undoText.find("alias = \"Main L\""), std::string::npos);
    EXPECT_NE(step->redoText.find("alias = \"Fill\""), std::string::npos);
}

TEST(EditStep, TextsThatCannotBeReadAreNoStep)
{
    const std::string whole = textOf({});
    // An empty text, a text cut in half and a text with another root element each give no step.
    EXPECT_FALSE(editStepBetween("", whole, vocabulary()));
    EXPECT_FALSE(editStepBetween(whole, whole.substr(0, whole.size() / 2), vocabulary()));
    EXPECT_FALSE(editStepBetween(whole, "<vdevice id = \"3\">\r\n</vdevice>", vocabulary()));
}

// What came from outside during a drag (a name read back) joins the drag's start; the drag's
// own change stays to be a step.
TEST(EditStep, ChangesFromOutsideDuringADragMoveItsStartAlong)
{
    Values dragged;
    dragged.gain1 = "-6.0";
    Values named = dragged;
    named.name1 = "Kick";
    Values start;
    start.name1 = "Kick";
    // carriedOver keeps the drag's gain out of the new start but takes the outside name change, so
    // the start equals the defaults with name1 "Kick".
    EXPECT_EQ(carriedOver(textOf({}), textOf(dragged), textOf(named)), textOf(start));
    const std::optional<EditStep> step = editStepBetween(textOf(start), textOf(named), vocabulary());
    ASSERT_TRUE(step);
    // The step then holds only the gain, named with the channel's new name.
    EXPECT_EQ(step->description, "gain Kick");
    // Texts of another shape: the start is what came in.
    EXPECT_EQ(carriedOver(textOf({}), textOf(dragged), "<device>\r\n</device>"), "<device>\r\n</device>");
}

} // namespace
} // namespace vexa
