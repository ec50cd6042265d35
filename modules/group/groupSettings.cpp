// SPDX-License-Identifier: Apache-2.0
#include <QCoreApplication>
#include "groupSettings.h"

#include <algorithm>

#include "deviceText.h"
#include "diagnosticLog.h"
#include "group.h"
#include "moduleInterface.h"
#include "filterLine.h"
#include "loadRules.h"
#include "settingsNumbers.h"
#include "trimText.h"

namespace vexa::group {

using namespace settingsnumbers;

namespace {
// Attributes read of each element, at most (by index).
constexpr int kHeaderAttributes = 21;
// Each count is passed to element.attributes() for that kind of element; the header count covers
// the window, enabled, activechannel and link1 to link7 attributes.
constexpr int kGainAttributes = 5;
constexpr int kWindowAttributes = 3;
constexpr int kPresetsAttributes = 7;
constexpr int kChannelAttributes = 3;
constexpr int kSenderAttributes = 1;
constexpr int kReceiverAttributes = 3;
// Names are as long as the controls keep them; preset names as the processors keep them.
constexpr size_t kLongestPresetName = 16;
// A loaded alias is cut to this many characters after trimming, so a longer one is kept only in
// part.
constexpr size_t kLongestAlias = 31;
constexpr const char *kTextVersion = "2.2";

// Only these element names switch section_; the elements inside them (gain, filter, sender,
// receiver) are read in whichever of these was opened last.
constexpr std::array<std::string_view, 6> kSections = {"controls", "equalizer", "graph", "presets", "channel", "config"};


// Links are numbered from 1, so linkName(1) is "link1" and link k joins control k to control k +
// 1.
std::string linkName(int k)
{
    return "link" + std::to_string(k);
}

// Only ypos marks the position as given, so a text with xpos alone still fills left but leaves
// positionGiven false.
void readWindow(const SettingsAttributes &a, LoadedWindow &window)
{
    a.integer("xpos", window.left);
    if (a.integer("ypos", window.top))
        window.positionGiven = true;
    a.flag("visible", window.visible);
}

} // namespace

const EditVocabulary &groupEditVocabulary()
{
    // Built once on first call and shared by every group instance of either model.
    static const EditVocabulary vocabulary = [] {
        EditVocabulary v;
        v.placementAttributes = {"visible", "xpos", "ypos", "activechannel", "link"};
        // Always link1 to link7, the largest model's links, since the vocabulary does not depend
        // on which model asks.
        static const std::vector<std::string> links = [] {
            std::vector<std::string> names;
            for (int k = 1; k < kMaxControls; ++k)
                names.push_back(linkName(k));
            return names;
        }();
        for (const std::string &name : links)
            v.placementAttributes.push_back(name);
        v.ignoredSections = {"presets", "graph"};
        // A text that names some controls or sends replaces them all.
        v.wholeSections = {"controls", "config"};
        v.words = {
            {"controls", "gain", "gain", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "gain")},
            {"controls", "gain", "mute", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "mute")},
            {"channel", "channel", "name", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "name of channel %n")},
        };
        v.sectionWords = {
            {"controls", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "controls")},
            {"config", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "sends")},
            {"channel", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "channel names")},
        };
        widgets::addFilterLineWords(v, "equalizer");
        return v;
    }();
    return vocabulary;
}

// Every per-control vector has one slot per control, so channel k lands in slot k - 1 and read()
// drops channels outside 1 to count.
LoadedGroupSettings::LoadedGroupSettings(int count)
    : controls(size_t(count)), equaliser(size_t(count)), names(size_t(count)), sends(size_t(count))
{
}

// ---- writing ----

void GroupSettings::writeLinks(const widgets::Block &block, int controls)
{
    // A model of N controls writes N - 1 links: link1 to link7 for octalink, only link1 for
    // duolink.
    for (int k = 1; k < controls; ++k)
        writer_.flag(linkName(k), block.link(k));
}

void GroupSettings::writeAll(Group &group)
{
    const int n = group.model().controls;
    GroupControls &controls = group.controls();
    widgets::Equaliser &eq = group.equaliser();
    for (int k = 1; k <= n; ++k) {
        // One empty channel element per control, written before the blocks so a load has the names
        // first.
        writer_.open("channel").integer("nr", k).text("name", toDeviceText(controls.channelNames()[k].name)).endEmpty();
        writer_.blankLine();
    }
    writer_.open("controls");
    writeLinks(controls, n);
    // A window still at its default position writes no visible, xpos or ypos, so a load leaves it
    // where it is.
    if (!controls.positionIsDefault())
        writer_.flag("visible", controls.windowOpen()).integer("xpos", controls.left()).integer("ypos", controls.top());
    writer_.endStart();
    for (int k = 1; k <= n; ++k) {
        const GroupControl &c = controls.control(k);
        // Only the full text writes inv, always off; the controls copy in save() leaves it out.
        writer_.open("gain", 1)
            .integer("channel", k)
            .decimal("gain", c.gain, kGainPrecision, kGainDecimals)
            .flag("mute", c.mute)
            .flag("inv", false)
            .endEmpty();
    }
    writer_.close("controls");
    writer_.blankLine();

    writer_.open("equalizer").flag("enabled", eq.blockEnabled());
    // activechannel is always written as 1 and only together with a moved window's position.
    if (!eq.positionIsDefault())
        writer_.integer("activechannel", 1)
            .integer("xpos", eq.left())
            .integer("ypos", eq.top())
            .flag("visible", eq.windowOpen());
    writeLinks(eq, n);
    writer_.endStart();
    // N x kBands filter lines in channel then band order, each carrying its channel's on flag;
    // e.g. duolink writes 2 x 10 = 20 lines.
    for (int c = 1; c <= n; ++c) {
        const widgets::EqChannel &channel = eq.channel(c);
        for (int b = 1; b <= widgets::eq::kBands; ++b) {
            const widgets::EqBand &band = channel.bands[size_t(b - 1)];
            widgets::writeFilterLine(writer_, c, b, band, channel.on);
        }
    }
    writer_.close("equalizer");
    writer_.blankLine();

    widgets::FilterGraph &graph = group.filterGraph();
    // Unlike presets, the graph element is left out entirely while its window is at the default
    // position.
    if (!graph.positionIsDefault()) {
        writer_.open("graph").integer("xpos", graph.left()).integer("ypos", graph.top()).flag("visible", graph.windowOpen())
            .endEmpty();
        writer_.blankLine();
    }
    widgets::Presets &presets = group.presets();
    writer_.open("presets");
    if (!presets.positionIsDefault())
        writer_.integer("xpos", presets.left()).integer("ypos", presets.top()).flag("visible", presets.windowOpen());
    // The preset number and name are written whether or not the window was moved.
    writer_.integer("preset", presets.currentNumber()).text("name", presets.currentName()).endEmpty();
    writer_.blankLine();

    writer_.open("config").endStart();
    const RemoteSends &sends = group.sends();
    // Every control gets a sender element, even with no receivers; a receiver is listed only when
    // at least one of its two outputs is on.
    for (int c = 1; c <= n; ++c) {
        writer_.openAt("sender", 1).integer("channel", c).endStart();
        for (int d = RemoteSends::kFirstId; d <= RemoteSends::kLastId; ++d)
            if (sends.get(c, d, 1) || sends.get(c, d, 2))
                writer_.open("receiver", 1).integer("id", d).flag("ch1", sends.get(c, d, 1)).flag("ch2", sends.get(c, d, 2))
                    .endEmpty();
        writer_.closeAt("sender", 1);
    }
    writer_.close("config");
    writer_.blankLine();
}

// The vdevice header with id, module name, text version and alias is written for every code; what
// follows depends on the code.
bool GroupSettings::save(Group &group, int code, char *buffer)
{
    writer_.clear();
    writer_.open("vdevice")
        .integer("id", group.id())
        .text("name", group.model().moduleName)
        .text("version", kTextVersion)
        .text("alias", group.name())
        .endStart();
    writer_.blankLine();
    // A copy code other than 110 and 115 falls through every branch below, leaving only the header
    // and the closing tag.
    const bool copy = isBlockCopy(code);
    if (code == kEqualiserCopy) {
        widgets::Equaliser &eq = group.equaliser();
        // The equaliser copy holds one channel, written as channel 1 with only link 1, so a paste
        // does not depend on the source's control count.
        const widgets::EqChannel channel = eq.copyRecord();
        writer_.open("equalizer").flag("enabled", eq.blockEnabled()).flag("link", eq.link(1)).endStart();
        for (int b = 1; b <= widgets::eq::kBands; ++b) {
            const widgets::EqBand &band = channel.bands[size_t(b - 1)];
            widgets::writeFilterLine(writer_, 1, b, band, channel.on);
        }
        writer_.close("equalizer");
        writer_.blankLine();
    } else if (code == kControlsCopy) {
        GroupControls &controls = group.controls();
        writer_.open("controls").flag("link", controls.link(1)).endStart();
        for (int k = 1; k <= group.model().controls; ++k) {
            const GroupControl &c = controls.control(k);
            writer_.open("gain", 1)
                .integer("channel", k)
                .decimal("gain", c.gain, kGainPrecision, kGainDecimals)
                .flag("mute", c.mute)
                .endEmpty();
        }
        writer_.close("controls");
        writer_.blankLine();
    } else if (!copy) {
        writeAll(group);
    }
    writer_.close("vdevice");
    // Copies are bounded at kLongestCopy, anything else at kLongestText.
    return writer_.copyTo(buffer, copy ? kLongestCopy : kLongestText);
}

// ---- reading ----

void GroupSettings::read(const SettingsElement &element, const GroupModel &model)
{
    // Called once per element in text order. The shared slots in loaded_ keep the last value read,
    // so an element that lacks an attribute reuses the previous element's value, e.g. a gain
    // without channel goes to the same control as the gain before it.
    LoadedGroupSettings &l = loaded_;
    const std::string &name = element.name();
    if (std::find(kSections.begin(), kSections.end(), name) != kSections.end())
        section_ = name;
    const int n = model.controls;
    // link1 is read after link, so when both are present link1 wins; link2 onward go only into the
    // array, which applyLinks uses for more than two controls.
    const auto readLinks = [&](const SettingsAttributes &a, std::array<bool, kMaxControls> &links, bool &link) {
        a.flag("link", link);
        a.flag("link1", link);
        for (int k = 1; k < n; ++k)
            a.flag(linkName(k), links[size_t(k - 1)]);
    };
    if (section_ == "controls") {
        if (name == "controls") {
            l.controlsGiven = true;
            const SettingsAttributes a = element.attributes(kHeaderAttributes);
            readWindow(a, l.controlsWindow);
            readLinks(a, l.controlsLinks, l.controlsLink);
        } else if (name == "gain") {
            const SettingsAttributes a = element.attributes(kGainAttributes);
            a.integer("channel", l.channel);
            a.decimal("gain", l.gain);
            a.flag("mute", l.mute);
            // Set before the range check, so an out-of-range gain still counts as a value for
            // loadRules.
            l.applyValues = true;
            if (l.channel >= 1 && l.channel <= n)
                l.controls[size_t(l.channel - 1)] = {l.mute, l.gain, true};
        }
    } else if (section_ == "equalizer") {
        if (name == "equalizer") {
            l.equaliserGiven = true;
            const SettingsAttributes a = element.attributes(kHeaderAttributes);
            readWindow(a, l.equaliserWindow);
            a.flag("enabled", l.enabled);
            a.integer("activechannel", l.activeChannel);
            readLinks(a, l.equaliserLinks, l.equaliserLink);
        } else if (name == "filter") {
            // The line binds the shared slots, so a filter element missing an attribute keeps the
            // previous line's value for it.
            const widgets::FilterLineSlots line{l.channel, l.nr, l.gain, l.freq, l.q, l.on};
            const bool band = widgets::readFilterLine(element, line);
            // Set even when the element is not a band line, which then adds nothing further.
            l.applyValues = true;
            if (!band)
                return;
            // pasteRecord takes every band line whatever its channel; the per-channel records take
            // only channels 1 to n.
            widgets::takeFilterLine(l.pasteRecord, line);
            if (l.channel >= 1 && l.channel <= n)
                widgets::takeFilterLine(l.equaliser[size_t(l.channel - 1)], line);
        }
    } else if (section_ == "graph") {
        // Any element met while in the graph section is read as the graph window.
        readWindow(element.attributes(kWindowAttributes), l.graphWindow);
    } else if (section_ == "presets") {
        const SettingsAttributes a = element.attributes(kPresetsAttributes);
        readWindow(a, l.presetsWindow);
        if (a.integer("preset", l.preset))
            l.presetGiven = l.applyValues = true;
        if (a.text("name", l.presetName, kLongestPresetName))
            l.presetNameGiven = l.applyValues = true;
    } else if (section_ == "channel") {
        const SettingsAttributes a = element.attributes(kChannelAttributes);
        a.integer("nr", l.nr);
        std::string text;
        // A name is kept only for nr 1 to n, bounded at the controls' longest name, and marked
        // given.
        if (a.text("name", text, size_t(GroupControls::kLongestName)) && l.nr >= 1 && l.nr <= n)
            l.names[size_t(l.nr - 1)] = {text, true};
    } else if (section_ == "config") {
        if (name == "sender") {
            // The sender's channel stays in its slot for the receivers that follow it.
            element.attributes(kSenderAttributes).integer("channel", l.sender);
        } else if (name == "receiver") {
            const SettingsAttributes a = element.attributes(kReceiverAttributes);
            a.integer("id", l.receiverId);
            a.flag("ch1", l.ch1);
            a.flag("ch2", l.ch2);
            // Set even for a receiver outside the table. The sends table starts all off, so once
            // any receiver is read, every pair the text does not list is off in the table handed
            // to replaceSends.
            l.receiverRead = true;
            if (l.sender >= 1 && l.sender <= n && l.receiverId >= RemoteSends::kFirstId
                && l.receiverId <= RemoteSends::kLastId)
                l.sends[size_t(l.sender - 1)][size_t(l.receiverId - 1)] = {l.ch1, l.ch2};
        }
    }
}

void GroupSettings::applyLinks(widgets::Block &block, const std::array<bool, kMaxControls> &links, bool link,
                               int controls) const
{
    // With two controls there is one link, taken from link or link1; with more, link k takes linkK
    // and is off when the text lacks it, since loaded_ was reset for this load.
    if (controls == 2) {
        block.setLink(1, link);
        return;
    }
    for (int k = 1; k < controls; ++k)
        block.setLink(k, links[size_t(k - 1)]);
}

bool GroupSettings::load(Group &group, std::string_view text, int mode)
{
    const GroupModel &model = group.model();
    const int n = model.controls;
    // Reset before each load and sized to this group's model, so nothing from a previous text or a
    // larger model carries over.
    loaded_ = LoadedGroupSettings(n);
    section_.clear();
    // Cleared before reading, so a refused text leaves the group marked as not placed by its last
    // load.
    group.setPositionsFromLastLoad(false);
    group.clearLoadLeftOut();
    DeviceSelection selection;
    selection.element = "vdevice";
    selection.multiDevice = isMultiDeviceMode(mode);
    selection.id = group.id();
    // When the reader refuses the text it returns here, before anything collected by read() is
    // applied.
    if (!reader_.read(text, selection, [&](const SettingsElement &element) { read(element, model); })) {
        platform::debugOutput("DEVICE_LOAD " + std::to_string(group.id()) + ", mode " + std::to_string(mode)
                              + ": settings text refused, nothing applied: " + reader_.error());
        return false;
    }
    LoadedGroupSettings &l = loaded_;

    // A paste applies only its block and returns, skipping names, positions, presets, alias and
    // sends.
    if (isBlockPaste(mode)) {
        if (mode == kEqualiserPaste) {
            group.equaliser().applyToAffected(l.pasteRecord);
            group.setEqSwitch(l.enabled);
        } else if (mode == kControlsPaste) {
            group.controls().replaceControls(l.controls);
        }
        return true;
    }

    // loadRules decides from the mode, whether any value was read and whether the controls window
    // had ypos whether values and positions are applied.
    const LoadRules rules = loadRules(mode, l.applyValues, l.controlsWindow.positionGiven);
    l.applyValues = rules.applyValues;
    l.positions = rules.positions;

    GroupControls &controls = group.controls();
    widgets::Equaliser &eq = group.equaliser();
    if (l.applyValues) {
        // All n names are replaced; a channel the text did not name gets an empty name marked not
        // given.
        widgets::ChannelNames names = controls.channelNames();
        for (int k = 1; k <= n; ++k)
            names[k] = {fromDeviceText(l.names[size_t(k - 1)].first), l.names[size_t(k - 1)].second};
        controls.setNames(names);
    }
    // The controls block changes only when the text had a controls element; its links are applied
    // even when values and positions are not.
    if (l.controlsGiven) {
        if (l.applyValues)
            controls.replaceControls(l.controls);
        if (l.positions)
            controls.placeInWorkspace(l.controlsWindow.left, l.controlsWindow.top);
        applyLinks(controls, l.controlsLinks, l.controlsLink, n);
    }
    if (l.equaliserGiven) {
        if (l.applyValues) {
            eq.setAll(l.equaliser);
            group.setEqSwitch(l.enabled);
        }
        if (l.positions && l.equaliserWindow.positionGiven) {
            eq.placeInWorkspace(l.equaliserWindow.left, l.equaliserWindow.top);
            // Clamped to the model, e.g. activechannel 9 on duolink becomes 2.
            eq.setActiveChannel(std::clamp(l.activeChannel, 1, n));
        }
        applyLinks(eq, l.equaliserLinks, l.equaliserLink, n);
    }
    if (l.positions) {
        if (l.graphWindow.positionGiven)
            group.filterGraph().placeInWorkspace(l.graphWindow.left, l.graphWindow.top);
        if (l.presetsWindow.positionGiven)
            group.presets().placeInWorkspace(l.presetsWindow.left, l.presetsWindow.top);
    }
    widgets::Presets &presets = group.presets();
    // setNumber runs only when a preset was given and values apply; a recall is queued only when
    // it accepts the number and the load is group traffic.
    if (l.applyValues && l.presetGiven && presets.setNumber(l.preset) && mode == ModeGroupTraffic)
        presets.setPendingAction(widgets::Presets::Recall);
    if (l.applyValues && l.presetNameGiven)
        presets.setName(l.presetName);
    if (l.positions)
        group.setVisibleFromFile({l.controlsWindow.visible, l.equaliserWindow.visible, l.graphWindow.visible,
                                  l.presetsWindow.visible});
    // The alias is applied whatever the load rules say; a blank or missing alias keeps the current
    // name.
    const std::string_view alias = trimBlanks(reader_.alias());
    if (!alias.empty())
        group.rename(alias.substr(0, kLongestAlias));
    if (l.applyValues && l.receiverRead)
        group.replaceSends(l.sends);
    // What a file or project gave is the group's own; an edit's text (the host's undo and
    // redo) goes on to the receiving processors like any edit.
    if (mode != ModeGroupTraffic)
        group.clearPending();
    // Set last, so a refused text or a paste leaves it false.
    group.setPositionsFromLastLoad(l.positions);
    return true;
}

} // namespace vexa::group
