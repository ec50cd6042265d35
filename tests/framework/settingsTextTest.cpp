// SPDX-License-Identifier: Apache-2.0
// The settings-text writer and reader that every device and group module shares: the line and
// attribute form, escaping, the limits; attributes read at each element's own tag, nesting,
// the device selection of multi-device texts and the refusal of unreadable values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settingsReader.h"
#include "settingsWriter.h"

using namespace vexa;

namespace {

// Every element the reader hands out, as "name a=v ..." with the attributes among the first
// `limit`, read as texts.
std::vector<std::string> elementsOf(SettingsTextReader &reader, std::string_view text, DeviceSelection selection = {},
                                    bool *ok = nullptr)
{
    std::vector<std::string> seen;
    const bool read = reader.read(text, selection, [&](const SettingsElement &e) {
        std::string line = e.name();
        for (const char *name : {"enabled", "gain", "id"}) {
            std::string value;
            if (e.attributes(8).text(name, value, 100))
                line += std::string(" ") + name + "=" + value;
        }
        seen.push_back(line);
    });
    if (ok)
        *ok = read;
    return seen;
}

} // namespace

TEST(SettingsWriter, LinesAttributesAndEscapedNames)
{
    SettingsWriter w;
    w.clear();
    w.open("device").integer("id", 12).text("alias", "Stage \"A\" & <B>").endStart();
    w.blankLine();
    w.open("controls").flag("link1", true).endStart();
    w.open("gain", 1).integer("channel", 1).decimal("gain", -6.25, 3, 1).flag("mute", false).endEmpty();
    w.close("controls");
    w.close("device");
    EXPECT_EQ(w.textSoFar(),
              "<device id = \"12\" alias = \"Stage &quot;A&quot; &amp; &lt;B&gt;\">\r\n"
              "\r\n"
              "<controls link1 = \"1\">\r\n"
              "  <gain channel = \"1\" gain = \"-6.3\" mute = \"0\"/>\r\n"
              "</controls>\r\n"
              "</device>\r\n");
    EXPECT_EQ(w.lineCount(), 6);
    // Names without those four characters stay as they are, 8-bit bytes included.
    std::string plain;
    appendEscaped(plain, "Hall 'L' \xE9t\xE9");
    EXPECT_EQ(plain, "Hall 'L' \xE9t\xE9");
}

TEST(SettingsWriter, HandsOutTheWholeTextOrNothing)
{
    SettingsWriter w;
    w.clear();
    w.open("presets").text("name", "Live").endEmpty();
    const std::string &text = w.textSoFar();
    std::string buffer(64, 'x');
    ASSERT_TRUE(w.copyTo(buffer.data(), text.size()));
    EXPECT_EQ(std::string(buffer.c_str()), text);
    EXPECT_FALSE(w.copyTo(buffer.data(), text.size() - 1));   // never a cut element
    EXPECT_STREQ(buffer.c_str(), "");

    w.clear();
    for (int i = 0; i < SettingsWriter::kMaxLines; ++i)
        w.blankLine();
    w.open("one").endEmpty();   // line 50001
    EXPECT_TRUE(w.outOfLines());
    EXPECT_EQ(w.lineCount(), SettingsWriter::kMaxLines);
    std::string big(size_t(2 * SettingsWriter::kMaxLines + 1), 'x');
    EXPECT_FALSE(w.copyTo(big.data(), big.size() - 1));
}

// After `</dynamic>` the character data belongs to no element; reading at each element's own
// tag means a child's `enabled` never stands in for the block's switch.
TEST(SettingsTextReader, AttributesAreReadAtEachElementsOwnTag)
{
    SettingsTextReader reader;
    bool ok = false;
    const auto seen = elementsOf(reader,
                                 "<dynamic enabled = \"1\">\r\n  <gate enabled = \"0\"/>\r\n</dynamic>\r\n"
                                 "<a gain = \"1\"/><b gain = \"2\"/>",   // tags without text between are read too
                                 {}, &ok);
    EXPECT_TRUE(ok) << reader.error();
    EXPECT_EQ(seen, (std::vector<std::string>{"dynamic enabled=1", "gate enabled=0", "a gain=1", "b gain=2"}));
}

TEST(SettingsTextReader, AttributesBeyondTheLimitAndDuplicates)
{
    SettingsTextReader reader;
    std::string error;
    int channel = 1;
    double gain = 0;
    bool mute = true;
    ASSERT_TRUE(reader.read("<gain channel = \"2\" gain = \"-3\" gain = \"-4,5\" mute = \"yes\" inv = \"1\"/>", {},
                            [&](const SettingsElement &e) {
                                const SettingsAttributes a = e.attributes(3);
                                a.integer("channel", channel);
                                a.decimal("gain", gain);
                                EXPECT_FALSE(a.flag("mute", mute));   // the fourth is beyond the limit
                                EXPECT_FALSE(e.attributes(4).has("inv"));
                                EXPECT_TRUE(e.attributes(5).flag("mute", mute));
                            }));
    EXPECT_EQ(channel, 2);
    EXPECT_EQ(gain, -4.5);   // the last one wins
    EXPECT_FALSE(mute);      // a flag is set exactly by "1"
}

TEST(SettingsTextReader, UnreadableValuesAndBrokenTextsAreRefusedWithAReason)
{
    struct Case {
        const char *text;
        const char *reason;
    };
    const Case cases[] = {
        {"<g gain = \"1e999\"/>", "\"1e999\" is not a number (gain of <g>)"},
        {"<g gain = \"1.2.3\"/>", "\"1.2.3\" is not a number (gain of <g>)"},
        {"<g id = \"4.5\"/>", "\"4.5\" is not a whole number (id of <g>)"},
        {"<device id = \"x\"></device>", "\"x\" is not a whole number (id of <device>)"},
        {"<a><b></a></b>", "</a> closes <b>"},
        {"<a></a></a>", "</a> closes nothing"},
        {"<device id = \"3\">\r\n<controls>\r\n", "cut short inside <controls>"},
        {"<device id = \"3\">\r\n<controls link1 = \"1", "not well-formed"},
    };
    DeviceSelection selection;
    selection.multiDevice = true;
    selection.id = 3;
    for (const Case &c : cases) {
        const std::string text = std::string("<device id = \"3\">") + c.text + "</device>";
        SettingsTextReader reader;
        const bool ok = reader.read(c.text[1] == 'g' ? text : std::string(c.text), selection, [](const SettingsElement &e) {
            double v = 0;
            int n = 0;
            e.attributes(4).decimal("gain", v);
            e.attributes(4).integer("id", n);
        });
        EXPECT_FALSE(ok) << c.text;
        EXPECT_EQ(reader.error(), c.reason) << c.text;
    }
    std::string deep;
    for (int i = 0; i <= SettingsTextReader::kDeepestNesting; ++i)
        deep += "<a>";
    SettingsTextReader reader;
    EXPECT_FALSE(reader.read(deep, {}, [](const SettingsElement &) {}));
}

// A project or group text holds several devices: only the elements inside the instance's own
// device element count, several start tags in a row each select again, and the end of the
// element ends the selection.
TEST(SettingsTextReader, MultiDeviceTextsSelectByIdAndKeepTheAlias)
{
    const std::string text = "<vexa>\r\n"
                             "<device id = \"3\" alias = \"Left\">\r\n<g gain = \"3\"/>\r\n</device>\r\n"
                             "<device id = \"5\" name = \"znseries\" version = \"2.2\" alias = \"Right\">\r\n"
                             "<g gain = \"5\"/>\r\n</device>\r\n"
                             "<g gain = \"after\"/>\r\n"
                             "<device id = \"3\" alias = \"\" > \r\n<device id = \"5\" alias = \"\" > \r\n"
                             "<g gain = \"group\"/>\r\n</device>\r\n</device>\r\n"
                             "</vexa>\r\n";
    SettingsTextReader reader;
    DeviceSelection selection;
    selection.multiDevice = true;
    selection.id = 5;
    bool ok = false;
    EXPECT_EQ(elementsOf(reader, text, selection, &ok), (std::vector<std::string>{"g gain=5", "g gain=group"}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(reader.alias(), "");   // the last of its device elements gave an empty alias
    selection.id = 4;
    EXPECT_TRUE(elementsOf(reader, text, selection).empty());
    // Not multi-device: every element counts, the device elements choose nothing.
    EXPECT_EQ(elementsOf(reader, text).size(), 5u);
    elementsOf(reader, "<device id = \"9\" alias = \"Solo\"></device>");
    EXPECT_EQ(reader.alias(), "Solo");
}
