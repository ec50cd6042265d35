// SPDX-License-Identifier: Apache-2.0
// The group's settings text: what it writes unplaced and placed, the modes of a load, the
// pastes, the sends with their limit, and texts that cannot be loaded.
#include <gtest/gtest.h>

#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <regex>

#include "groupFixture.h"
#include "groupSettings.h"

namespace vexa::test {
namespace {

using group::GroupSettings;
using widgets::Equaliser;

// Fixture helpers shared by the tests below: save writes through the one GroupSettings member into
// a full-size buffer, load reads into the fixture's group or into a second group made by another,
// and count tallies matches in a saved text.
class GroupSettingsText : public GroupTest {
protected:
    // The code picks what is written: 0 gives the whole instance, while
    // GroupSettings::kControlsCopy and kEqualiserCopy give the copy texts the paste test reads
    // back.
    std::string save(int code = 0)
    {
        // The buffer is filled with 'x' rather than zeros, so the length found below comes from
        // the zero byte that save itself writes.
        std::string buffer(kSaveFileBufferSize, 'x');
        // EXPECT rather than ASSERT, so a failed save still hands back whatever text was written.
        EXPECT_TRUE(settings.save(*group, code, buffer.data()));
        // Cuts the string at the first zero byte, which drops the 'x' filler after the text.
        buffer.resize(std::strlen(buffer.c_str()));
        return buffer;
    }
    // With no target the text goes into the fixture's group; the mode is passed on unchanged, be
    // it a project mode, ModeSettingsFile or one of the paste codes.
    bool load(const std::string &text, int mode, group::Group *target = nullptr)
    {
        return settings.load(target ? *target : *group, text, mode);
    }
    static size_t count(const std::string &text, const std::string &what)
    {
        size_t n = 0;
        // The search resumes one character after each match, so overlapping matches count: "aa" in
        // "aaa" gives 2.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // Builds a second group in the fixture's workspace with the model's own skin; the default ID 9
    // matches the project text's second element, and tests pass kId to make a twin that accepts a
    // saved text whose ID is 250.
    std::unique_ptr<group::Group> another(const group::GroupModel &model = group::kOctalink, int id = 9)
    {
        auto g = std::make_unique<group::Group>(workspace.get(), model, groupSkin(model), view, nullptr);
        g->setId(id);
        return g;
    }
    // A group with something in every part: names, gains, links, bands, preset, sends, windows.
    void fill()
    {
        // Each call below puts a value away from its default, so every part of the saved text
        // differs from the text of a fresh group.
        group::GroupControls &c = group->controls();
        // Control 2's name is written to the text and shows as tab 1 of the sends pages after a
        // reload.
        c.enterName(2, "Subs");
        c.typeGain(2, -12.3);
        c.setMute(3, true);
        c.setLink(4, true);
        Equaliser &eq = group->equaliser();
        // Link 1 of the equaliser is turned off, so the band edits on active channel 2 are not
        // shared with channel 1.
        eq.setLink(1, false);
        eq.setActiveChannel(2);
        eq.editBand(7, Equaliser::BandField::Gain, -4.5);
        eq.editBand(7, Equaliser::BandField::Freq, 2500);
        // Accepting preset 42 and naming it gives the saved line preset = "42" name = "Concert".
        group->presets().acceptLoad(42);
        group->presets().setName("Concert");
        // Two sends from control 2 to device 12, on outputs 1 and 2, are written as one receiver
        // line with ch1 and ch2 both 1; with the send from control 8, the count after a reload is
        // 3.
        group->sends().set(2, 12, 1, true);
        group->sends().set(2, 12, 2, true);
        group->sends().set(8, 200, 2, true);
        // These positions reappear as the xpos and ypos values that the round-trip test looks for.
        c.placeInWorkspace(300, 40);
        eq.placeInWorkspace(985, 40);
        group->filterGraph().placeInWorkspace(985, 300);
        // The controls window is opened before the graph switch is set, because a block window is
        // open only while the controls are.
        group->showControls();
        c.setWindowButton(group::GroupControls::WindowGraph, true);
    }
    GroupSettings settings;
};

// Checks the exact layout of a saved text for both models, using only the default values a fresh
// group holds.
TEST_F(GroupSettingsText, UnplacedGroupsWriteTheShortHeadersAndEveryControlBandAndSender)
{
    makeGroup();
    const std::string text = save();
    // rfind with a start position of 0 can only match at the start of the text, so this checks
    // that the text begins with the header.
    EXPECT_EQ(text.rfind("<vdevice id = \"250\" name = \"octalink\" version = \"2.2\" alias = \"8 channel group\">\r\n\r\n", 0), 0u);
    EXPECT_EQ(count(text, "<channel nr = "), 8u);
    EXPECT_NE(text.find("<channel nr = \"3\" name = \"Ctrl 3\"/>\r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("<controls link1 = \"0\" link2 = \"0\" link3 = \"0\" link4 = \"0\" link5 = \"0\" link6 = \"0\" "
                        "link7 = \"0\">\r\n"),
              std::string::npos);
    EXPECT_EQ(count(text, "  <gain channel = "), 8u);
    EXPECT_NE(text.find("  <gain channel = \"8\" gain = \"0.0\" mute = \"0\" inv = \"0\"/>\r\n</controls>\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("<equalizer enabled = \"0\" link1 = \"1\""), std::string::npos);
    // 80 filter lines is 8 channels times 10 bands; the duolink below writes 2 times 10, which is
    // 20.
    EXPECT_EQ(count(text, "  <filter channel = "), 80u);
    // No graph element is written while the graph has never been placed.
    EXPECT_EQ(text.find("<graph"), std::string::npos);
    EXPECT_NE(text.find("<presets preset = \"0\" name = \"\"/>\r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("<config>\r\n <sender channel = \"1\">\r\n </sender>\r\n"), std::string::npos);
    EXPECT_EQ(count(text, " <sender channel = "), 8u);
    const std::string end = "</config>\r\n\r\n</vdevice>\r\n";
    // The size bound and the fixed ending together show that the whole text was written, up to the
    // closing tag.
    EXPECT_TRUE(text.size() > 4000 && text.substr(text.size() - end.size()) == end);

    // makeGroup replaces the fixture's group with a duolink; its two controls have a single link
    // between them, so only link1 is written.
    makeGroup(group::kDuolink);
    const std::string duo = save();
    EXPECT_NE(duo.find("<controls link1 = \"0\">\r\n"), std::string::npos);
    EXPECT_EQ(count(duo, "  <gain channel = "), 2u);
    EXPECT_EQ(count(duo, "  <filter channel = "), 20u);
    EXPECT_EQ(count(duo, " <sender channel = "), 2u);
}

// A text saved from a filled group, loaded into a twin with the same ID and saved again, must give
// the same bytes.
TEST_F(GroupSettingsText, ASavedGroupLoadedIntoAFreshOneSavesTheSameBytes)
{
    makeGroup();
    fill();
    const std::string text = save();
    EXPECT_NE(text.find("<controls link1 = \"0\" link2 = \"0\" link3 = \"0\" link4 = \"1\""), std::string::npos);
    EXPECT_NE(text.find(" visible = \"1\" xpos = \"300\" ypos = \"40\">"), std::string::npos);
    EXPECT_NE(text.find("<graph xpos = \"985\" ypos = \"300\" visible = \"1\"/>"), std::string::npos);
    EXPECT_NE(text.find("  <receiver id = \"12\" ch1 = \"1\" ch2 = \"1\"/>\r\n </sender>"), std::string::npos);
    EXPECT_NE(text.find("<presets preset = \"42\" name = \"Concert\"/>"), std::string::npos);

    // The twin uses kId, so the text's element with id = "250" is that twin's own element and is
    // applied.
    auto fresh = another(group::kOctalink, kId);
    ASSERT_TRUE(load(text, ModeProjectLayoutAndData, fresh.get()));
    // makeVisible opens the windows the text marks visible; the equaliser window was never opened
    // in fill, so it stays closed.
    EXPECT_TRUE(fresh->makeVisible());
    EXPECT_TRUE(fresh->controls().windowOpen() && fresh->filterGraph().windowOpen());
    EXPECT_FALSE(fresh->equaliser().windowOpen());
    // A load must leave no change waiting for the host's poll.
    EXPECT_FALSE(fresh->poll(1));   // nothing pending after a load
    std::string again(kSaveFileBufferSize, 'x');
    ASSERT_TRUE(settings.save(*fresh, 0, again.data()));
    // Comparing up to the first zero byte, as save does, shows the reload gave back the same
    // bytes.
    EXPECT_EQ(std::string(again.c_str()), text);
    EXPECT_EQ(fresh->sends().count(), 3);
    // Sends grid 2 belongs to control 2; row 11 is device 12 (rows are ID minus one) and column 2
    // holds output 1.
    EXPECT_EQ(fresh->sendsWindow().grid(2)->item(11, 2)->text(), "Ch1 On");
    // Tabs count from 0, so tab 1 is control 2, which fill named "Subs".
    EXPECT_EQ(fresh->sendsWindow().pages()->tabText(1), "Subs");
}

// A German user's files are an English user's files: the group shows its preset list in German,
// and writes the same text.
TEST_F(GroupSettingsText, IsTheSameWithTheGermanTranslationInstalled)
{
    makeGroup();
    fill();
    const std::string english = save();

    QTranslator german;
    // The translation comes from the program's Qt resources; if it fails to load, the test stops
    // here.
    ASSERT_TRUE(german.load(QStringLiteral(":/i18n/vexa_de.qm")));
    QCoreApplication::installTranslator(&german);
    // The second group is built after the translator is installed, so its preset list is made in
    // German.
    auto translated = another(group::kOctalink, kId);
    EXPECT_EQ(translated->presets().presetName(7), "Alle Presets laden Nr. 7");
    ASSERT_TRUE(load(english, ModeProjectLayoutAndData, translated.get()));
    EXPECT_TRUE(translated->makeVisible());
    std::string text(kSaveFileBufferSize, 'x');
    // The save runs while the translator is still installed; the translator is removed before any
    // ASSERT can end the test, so the application is never left holding a translator that is
    // destroyed when the test returns.
    const bool saved = settings.save(*translated, 0, text.data());
    QCoreApplication::removeTranslator(&german);
    ASSERT_TRUE(saved);
    // A translated group must write the same bytes as the English text, so saved files do not
    // depend on the user's language.
    EXPECT_EQ(std::string(text.c_str()), english);
}

// A block window is visible only while it is open, and it is open only with the group's
// controls: a group hidden by closing its controls window comes back hidden.
TEST_F(GroupSettingsText, AGroupSavedWithItsControlsClosedComesBackWithNoWindowOpen)
{
    // Lists the names of the four block windows that are open, always in the same order, so whole
    // sets can be compared.
    const auto openWindows = [](group::Group &g) {
        std::vector<std::string> open;
        const std::pair<const char *, const widgets::Block *> blocks[] = {{"controls", &g.controls()},
                                                                          {"equaliser", &g.equaliser()},
                                                                          {"graph", &g.filterGraph()},
                                                                          {"presets", &g.presets()}};
        for (const auto &[name, block] : blocks)
            if (block->windowOpen())
                open.push_back(name);
        return open;
    };
    using Open = std::vector<std::string>;
    makeGroup();
    fill();
    using Button = group::GroupControls::WindowButton;
    // With the equaliser and presets switched on as well, all four windows are open before the
    // close.
    for (const Button button : {Button::WindowEq, Button::WindowPresets})
        group->controls().setWindowButton(button, true);
    ASSERT_EQ(openWindows(*group), (Open{"controls", "equaliser", "graph", "presets"}));
    // The user closes the controls window with its close button: every window of the group goes.
    widgets::BlockWindow *controls = group->controls().widget();
    // The point 15 pixels in from the right edge and 10 pixels down lies on the window's close
    // button.
    QTest::mouseClick(controls, Qt::LeftButton, {}, QPoint(controls->width() - 15, 10));
    // The other windows of the group follow the closed controls window only once update runs.
    group->update();
    ASSERT_EQ(openWindows(*group), Open{});

    const std::string text = save();
    // No element of the text is marked visible after the controls were closed.
    EXPECT_EQ(text.find("visible = \"1\""), std::string::npos) << text;
    // Both project modes bring the layout in, so each is tried with a fresh twin.
    for (const int mode : {ModeProjectLayoutAndData, ModeProjectLayout}) {
        auto reloaded = another(group::kOctalink, kId);
        ASSERT_TRUE(load(text, mode, reloaded.get())) << mode;
        ASSERT_TRUE(reloaded->makeVisible()) << mode;
        EXPECT_EQ(openWindows(*reloaded), Open{}) << mode;
    }

    // A text that calls a block window visible while the controls are not still opens none.
    auto reloaded = another(group::kOctalink, kId);
    // A hand-written text with the controls hidden and the equaliser and graph marked visible, to
    // show that the controls' state wins.
    ASSERT_TRUE(load("<vdevice id = \"250\"><controls visible = \"0\" xpos = \"40\" ypos = \"60\"></controls>"
                     "<equalizer xpos = \"300\" ypos = \"60\" visible = \"1\"></equalizer>"
                     "<graph xpos = \"300\" ypos = \"300\" visible = \"1\"/></vdevice>",
                     ModeProjectLayoutAndData, reloaded.get()));
    ASSERT_TRUE(reloaded->makeVisible());
    EXPECT_EQ(openWindows(*reloaded), Open{});
}

// The sample project with a group, as the program ships it: control "Tops" drives output 1 of
// both stacks, "Subs" output 2, and the two are linked.
TEST_F(GroupSettingsText, TheSampleGroupDrivesBothStacks)
{
    // VEXA_DEMOS_DIR is supplied by the build; the file is the sample project that ships with the
    // program.
    QFile sample(QStringLiteral(VEXA_DEMOS_DIR "/Two stacks with a group.vproj"));
    if (!sample.exists())
        GTEST_SKIP() << "the build wrote no sample projects";
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // Loading as instance 254 means only the sample's element with that ID is applied, as the
    // project test below shows for ID 9.
    auto mains = another(group::kOctalink, 254);
    ASSERT_TRUE(load(sample.readAll().toStdString(), ModeProjectLayoutAndData, mains.get()));
    EXPECT_EQ(mains->name(), "Mains");
    // channelNames is indexed by control number, so index 1 is control 1.
    EXPECT_EQ(mains->controls().channelNames()[1].name, "Tops");
    EXPECT_EQ(mains->controls().channelNames()[2].name, "Subs");
    // Link 1 joins controls 1 and 2, the two named controls.
    EXPECT_TRUE(mains->controls().link(1));
    EXPECT_EQ(mains->sends().count(), 4);
    for (int stack : {1, 2}) {
        // sends().get takes control, device ID and output: control 1 must reach only output 1 and
        // control 2 only output 2 on devices 1 and 2.
        EXPECT_TRUE(mains->sends().get(1, stack, 1) && !mains->sends().get(1, stack, 2)) << stack;
        EXPECT_TRUE(mains->sends().get(2, stack, 2) && !mains->sends().get(2, stack, 1)) << stack;
    }
}

TEST_F(GroupSettingsText, AProjectAppliesOnlyTheInstancesOwnElementAsItsModeAllows)
{
    makeGroup();
    // An element for instance 3 sits ahead of the group's own element; its -30 dB gain must never
    // reach instance 9.
    const std::string element3 = "<vdevice id = \"3\" alias = \"Other\"><controls><gain channel = \"1\" gain = \"-30\"/>"
                                 "</controls></vdevice>";
    // The gain -6,5 uses a decimal comma, and the equaliser carries one band edit on channel 3.
    const std::string element9 =
        "<vdevice id = \"9\" name = \"octalink\" alias = \"Left hangs\">\r\n"
        "<channel nr = \"1\" name = \"Top\"/>\r\n"
        "<controls link1 = \"1\" link3 = \"1\" visible = \"1\" xpos = \"400\" ypos = \"60\">\r\n"
        "  <gain channel = \"1\" gain = \"-6,5\" mute = \"1\"/>\r\n</controls>\r\n"
        "<equalizer enabled = \"1\" activechannel = \"3\" xpos = \"1085\" ypos = \"60\" visible = \"1\" link2 = \"1\">\r\n"
        "  <filter channel = \"3\" nr = \"2\" gain = \"3\" freq = \"80\" q = \"2\" on = \"1\"/>\r\n</equalizer>\r\n"
        "<presets preset = \"5\" name = \"Rock\"/>\r\n"
        "<config><sender channel = \"3\"><receiver id = \"12\" ch1 = \"1\" ch2 = \"0\"/></sender></config>\r\n"
        "</vdevice>\r\n";
    const std::string project = "<vexa>" + element3 + element9 + "</vexa>";

    auto nine = another();
    // A send set before the load shows which loads replace the sends and which leave them.
    nine->sends().set(1, 1, 1, true);
    // A layout load takes the name, links, window positions and active channel, but no gains,
    // sends or preset.
    ASSERT_TRUE(load(project, ModeProjectLayout, nine.get()));   // layout only
    EXPECT_EQ(nine->name(), "Left hangs");
    EXPECT_EQ(nine->controls().control(1).gain, 0);
    EXPECT_TRUE(nine->controls().link(1) && nine->controls().link(3) && !nine->controls().link(2));
    EXPECT_EQ(nine->controls().left(), 400);
    EXPECT_EQ(nine->equaliser().activeChannel(), 3);
    // The send from before the load survives a layout-only load.
    EXPECT_TRUE(nine->sends().get(1, 1, 1));
    EXPECT_EQ(nine->presets().currentNumber(), 0);

    ASSERT_TRUE(load(project, ModeProjectLayoutAndData, nine.get()));
    // The decimal comma is read as -6.5.
    EXPECT_DOUBLE_EQ(nine->controls().control(1).gain, -6.5);
    EXPECT_TRUE(nine->controls().control(1).mute);
    EXPECT_EQ(nine->controls().channelNames()[1].name, "Top");
    EXPECT_DOUBLE_EQ(nine->equaliser().channel(3).bands[1].gain, 3);
    // enabled = "1" turns on both the equaliser block and the controls' equaliser switch.
    EXPECT_TRUE(nine->equaliser().blockEnabled() && nine->controls().eqSwitch());
    EXPECT_EQ(nine->presets().currentNumber(), 5);
    EXPECT_EQ(nine->presets().currentName(), "Rock");
    // A loaded preset number is only shown, with no recall waiting for the host.
    EXPECT_EQ(nine->presets().pendingAction(), widgets::Presets::None);
    // Exactly the one send the text lists.
    EXPECT_EQ(nine->sends().count(), 1);
    EXPECT_TRUE(nine->sends().get(3, 12, 1));
    EXPECT_TRUE(nine->makeVisible());
    EXPECT_TRUE(nine->controls().windowOpen() && nine->equaliser().windowOpen());
    EXPECT_FALSE(nine->poll(1));

    // Senders without receivers keep the sends; a settings file never places windows.
    ASSERT_TRUE(load("<vdevice><config><sender channel = \"1\"></sender></config>"
                     "<controls xpos = \"10\" ypos = \"10\"><gain channel = \"2\" gain = \"-1\"/></controls></vdevice>",
                     ModeSettingsFile, nine.get()));
    EXPECT_TRUE(nine->sends().get(3, 12, 1));
    // The xpos in the settings file is ignored, and the controls keep the left edge of 400 from
    // the project.
    EXPECT_EQ(nine->controls().left(), 400);
    EXPECT_EQ(nine->controls().control(1).gain, 0);   // not given: 0 dB
    // The settings file opens no window, so nothing is made visible.
    EXPECT_FALSE(nine->makeVisible());
}

// Texts from files and the clipboard are untrusted: a number that is no number, a cut or
// malformed text is refused whole; out-of-range numbers change nothing; thousands of
// receivers keep the first 64 and the window shows what was kept.
// Names in a text are the processors' characters (Latin-1): "B\xFChne" shows as the same five
// letters in every window of the group and is written back as the same bytes.
TEST_F(GroupSettingsText, NamesFromATextShowInTheDevicesCharacterSetAndAreWrittenBackUnchanged)
{
    makeGroup();
    // The names are swapped into a saved text, so the rest of the text stays exactly what the
    // group writes.
    std::string text = save();
    // An ASSERT inside the lambda ends only the lambda; the test goes on.
    const auto replace = [&text](const std::string &from, const std::string &to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // The string is split after \xFC so the hex escape ends there; in "S\xFC" "d" the d would
    // otherwise be read as one more hex digit.
    replace("alias = \"8 channel group\"", "alias = \"B\xFC" "hne\"");
    replace("name = \"Ctrl 3\"", "name = \"S\xFC" "d\"");
    ASSERT_TRUE(load(text, ModeProjectLayoutAndData));
    const QString buehne = QString::fromUtf16(u"B\u00fchne");
    const QString sued = QString::fromUtf16(u"S\u00fcd");
    // name() keeps the bytes as they were in the text, while the captions below show them as
    // Unicode.
    EXPECT_EQ(group->name(), "B\xFC" "hne");
    for (const widgets::Block *block : std::initializer_list<const widgets::Block *>{
             &group->controls(), &group->equaliser(), &group->filterGraph(), &group->presets()})
        EXPECT_EQ(block->caption(), buehne + " id:250");
    EXPECT_EQ(group->controls().channelNames()[3].name, sued);
    EXPECT_EQ(group->equaliser().channelNames()[3].name, sued);
    EXPECT_EQ(group->sendsWindow().pages()->tabText(2), sued);
    // Saving again gives the same bytes, names included.
    EXPECT_EQ(save(), text);

    // The host's device list holds names in the same characters.
    auto list = deviceList({7});
    copyText(list[6].name, "B\xFC" "hne", 16);
    group->updateDeviceList(list.data());
    // Row 6 of the sends grid is device 7, and column 0 holds the name from the host's list.
    EXPECT_EQ(group->sendsWindow().grid(1)->item(6, 0)->text(), buehne);
}

TEST_F(GroupSettingsText, BadTextsAreRefusedWholeAndTheSendLimitIsKept)
{
    makeGroup(group::kDuolink);
    group->controls().typeGain(1, -9);
    group->sends().set(1, 5, 1, true);
    // A number that is no number, a text cut off mid-element, a sender left unclosed and a channel
    // that is no number: each load must fail.
    for (const char *bad : {"<vdevice><controls><gain channel = \"1\" gain = \"loud\"/></controls></vdevice>",
                            "<vdevice><config><sender channel = \"1\"><receiver id = \"7\" ch1 = \"1\"",
                            "<vdevice><config><sender channel = \"1\"></config></vdevice>",
                            "<vdevice><config><sender channel = \"x\"/></config></vdevice>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(load(bad, ModeSettingsFile));
        // The gain and the send set before the loop are untouched after each refused load, so a
        // refusal changes nothing.
        EXPECT_DOUBLE_EQ(group->controls().control(1).gain, -9);
        EXPECT_TRUE(group->sends().get(1, 5, 1));
    }
    // Sender 3 and gain channel 3 do not exist on a duolink, receiver IDs 0, 255 and 999 fall
    // outside 1 to 254, and filter nr 11 is past band 10; only receiver 254 on output 2 is valid.
    ASSERT_TRUE(load("<vdevice><config><sender channel = \"3\"><receiver id = \"12\" ch1 = \"1\"/></sender>"
                     "<sender channel = \"1\"><receiver id = \"0\" ch1 = \"1\"/><receiver id = \"255\" ch1 = \"1\"/>"
                     "<receiver id = \"999\" ch2 = \"1\"/><receiver id = \"254\" ch1 = \"0\" ch2 = \"1\"/></sender></config>"
                     "<controls><gain channel = \"3\" gain = \"-5\"/></controls>"
                     "<equalizer><filter channel = \"1\" nr = \"11\" gain = \"6\"/></equalizer></vdevice>",
                     ModeSettingsFile));
    // Of all the listed receivers, only control 1 to device 254 on output 2 is kept.
    EXPECT_EQ(group->sends().count(), 1);
    EXPECT_TRUE(group->sends().get(1, 254, 2));
    // Control 1 is not listed in the controls element, so it falls back to 0 dB rather than
    // keeping -9.
    EXPECT_EQ(group->controls().control(1).gain, 0);
    // bands[9] is band 10, the last one; the filter for band 11 is applied nowhere.
    EXPECT_EQ(group->equaliser().channel(1).bands[9].gain, 0);

    // Two thousand receivers: the first 64 by sender, ID and output, whatever the text's order.
    std::string many = "<vdevice><config>";
    // Senders 2 then 1, each listing IDs 254 down to 1 four times over, with both outputs: 2032
    // lines, but only 2 times 254 times 2, which is 1016, distinct sends.
    for (int c = 2; c >= 1; --c) {
        many += "<sender channel = \"" + std::to_string(c) + "\">";
        for (int round = 0; round < 4; ++round)
            for (int d = 254; d >= 1; --d)
                many += "<receiver id = \"" + std::to_string(d) + "\" ch1 = \"1\" ch2 = \"1\"/>";
        many += "</sender>";
    }
    many += "</config></vdevice>";
    ASSERT_TRUE(load(many, ModeSettingsFile));
    // Sorted by sender, ID and output, the first 64 are control 1 with IDs 1 to 32 on both
    // outputs, so ID 33 and sender 2 are left out.
    EXPECT_EQ(group->sends().count(), 64);
    EXPECT_TRUE(group->sends().get(1, 32, 2));
    EXPECT_FALSE(group->sends().get(1, 33, 1));
    EXPECT_FALSE(group->sends().get(2, 1, 1));
    // Row 31 is device 32 and column 3 is output 2, the last kept send; row 253, device 254, stays
    // off.
    EXPECT_EQ(group->sendsWindow().grid(1)->item(31, 3)->text(), "Ch2 On");
    EXPECT_EQ(group->sendsWindow().grid(1)->item(253, 3)->text(), "Ch2 Off");
    // 1016 distinct sends minus the 64 kept gives 952 left out.
    EXPECT_EQ(group->loadLeftOut(), "952 of its 1016 remote sends were left out (64 at most)");
    std::string buffer(kSaveFileBufferSize, 'x');
    // A group filled to the limit still saves.
    EXPECT_TRUE(settings.save(*group, 0, buffer.data()));
    // Each load tells of itself only, a refused one too.
    EXPECT_FALSE(load("<vdevice><config><sender channel = \"x\"/></config></vdevice>", ModeSettingsFile));
    // The message from the previous load is cleared by the next load, even one that is refused.
    EXPECT_EQ(group->loadLeftOut(), "");
}

TEST_F(GroupSettingsText, CopiesAndPastesCarryControlsAndTheActiveEqualiserChannel)
{
    makeGroup();
    group->controls().typeGain(4, -20);
    group->controls().setMute(4, true);
    Equaliser &eq = group->equaliser();
    eq.setLink(1, false);
    eq.setActiveChannel(2);
    eq.editBand(3, Equaliser::BandField::Gain, 6);
    // The controls copy writes a single link attribute and gain lines without inv.
    const std::string controlsCopy = save(GroupSettings::kControlsCopy);
    EXPECT_NE(controlsCopy.find("<controls link = \"0\">\r\n  <gain channel = \"1\" gain = \"0.0\" mute = \"0\"/>"),
              std::string::npos);
    EXPECT_NE(controlsCopy.find("  <gain channel = \"4\" gain = \"-20.0\" mute = \"1\"/>"), std::string::npos);
    const std::string eqCopy = save(GroupSettings::kEqualiserCopy);
    // The equaliser copy holds only the active channel's ten bands, written as channel 1; band 3's
    // 6 dB edit was made on active channel 2.
    EXPECT_EQ(count(eqCopy, "<filter channel = \"1\""), 10u);
    EXPECT_NE(eqCopy.find("<filter channel = \"1\" nr = \"3\" gain = \"6.0\""), std::string::npos);
    // The copy must fit within kLongestCopy.
    EXPECT_LT(eqCopy.size(), GroupSettings::kLongestCopy);
    // A code that is neither copy nor 0 writes only the header and the closing tag.
    EXPECT_EQ(save(112), "<vdevice id = \"250\" name = \"octalink\" version = \"2.2\" alias = \"8 channel group\">\r\n\r\n"
                         "</vdevice>\r\n");

    // Into another group: links 2 and 3 of its equaliser joined to active channel 2.
    auto other = another();
    // Only link 2 is on, joining channels 2 and 3, and channel 2 is active.
    other->equaliser().setLink(1, false);
    other->equaliser().setLink(2, true);
    other->equaliser().setLink(3, false);
    other->equaliser().setActiveChannel(2);
    // The paste lands on the active channel and the channels linked to it: 2 and 3 get band 3
    // (bands[2]) at 6 dB, and channel 1 is untouched.
    ASSERT_TRUE(load(eqCopy, GroupSettings::kEqualiserPaste, other.get()));
    EXPECT_EQ(other->equaliser().channel(2).bands[2].gain, 6);
    EXPECT_EQ(other->equaliser().channel(3).bands[2].gain, 6);
    EXPECT_EQ(other->equaliser().channel(1).bands[2].gain, 0);
    // An equaliser paste turns on the controls' equaliser switch.
    EXPECT_TRUE(other->controls().eqSwitch());
    ASSERT_TRUE(load(controlsCopy, GroupSettings::kControlsPaste, other.get()));
    EXPECT_EQ(other->controls().control(4).gain, -20);

    // A processor's channel-controls copy: two controls given, the rest 0 dB, and only the
    // given ones go out.
    other->controls().typeGain(7, -3);
    // The sends from controls 1 and 7 to device 4 make a change to those controls show up in the
    // host's buffer; the poll and buffer write below empty what is already waiting.
    other->sends().set(1, 4, 1, true);
    other->sends().set(7, 4, 2, true);
    other->poll(1);
    std::string buffer(kGroupBufferSize, 'x');
    other->writeBuffer(buffer.data());
    // This copy has a device root of its own with only controls 1 and 2; the paste still accepts
    // it.
    ASSERT_TRUE(load("<device id = \"4\" name = \"znseries\"><controls link = \"1\">"
                     "<gain channel = \"1\" gain = \"-7.5\" mute = \"1\"/><gain channel = \"2\" gain = \"-9\" mute = \"0\"/>"
                     "</controls></device>",
                     GroupSettings::kControlsPaste, other.get()));
    // Control 7 is not in the copy, so its -3 dB goes back to 0 dB.
    EXPECT_EQ(other->controls().control(7).gain, 0);
    ASSERT_TRUE(other->poll(1));
    other->writeBuffer(buffer.data());
    const std::string sent = buffer.c_str();
    EXPECT_NE(sent.find("<gain channel = \"1\" gain = \"-7.5\" mute = \"1\"/>"), std::string::npos) << sent;
    // Control 2 was given in the copy but has no remote send in this group, and the buffer names
    // no channel 2.
    EXPECT_EQ(sent.find("channel = \"2\""), std::string::npos) << sent;
}

} // namespace
} // namespace vexa::test
