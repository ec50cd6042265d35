// SPDX-License-Identifier: Apache-2.0
#include "blockSettings.h"

#include "deviceText.h"
#include "filterLine.h"
#include "settingsNumbers.h"
#include "trimText.h"

namespace vexa::znseries {

using widgets::ChannelControls;

namespace {
// Attributes read of each element, at most (by index).
constexpr int kHeaderAttributes = 21;
// Each count below is passed to element.attributes() by the reader of that element.
// kHeaderAttributes serves both the "controls" header and every channel block header.
constexpr int kGainAttributes = 4;
constexpr int kChannelAttributes = 3;
constexpr int kGraphAttributes = 3;
constexpr int kStatusAttributes = 5;
constexpr int kRoutingAttributes = 3;
constexpr int kRoutingGainAttributes = 7;
constexpr int kPresetsAttributes = 7;
constexpr int kTimeAttributes = 3;
constexpr int kLevelsAttributes = 5;
constexpr int kDynamicsTimeAttributes = 4;
constexpr int kDynamicsGainAttributes = 3;
constexpr int kGateAttributes = 4;
// Precision and decimals passed to every decimal that writeLine writes for the dynamics lines,
// whichever line it is.
constexpr int kDynamicsPrecision = 3;
constexpr int kDynamicsDecimals = 1;
constexpr int kCrossoverAttributes = 3;
using namespace settingsnumbers;

// Readers use this guard before indexing channels[c - 1], so a channel number of 0, 3 or any other
// value fills only the single record or shared slots and never the per-channel arrays.
bool isChannel(int c)
{
    return c == 1 || c == 2;
}

} // namespace

// ---- the base ----

bool SettingsPart::writeCopy(int, SettingsWriter &) const
{
    // Returning false tells the caller that this part does not handle that copy code; overrides
    // return true only for their own code.
    return false;
}

// As with writeCopy, false means the paste mode is not this part's and nothing was changed.
bool SettingsPart::paste(int, const LoadedSettings &) const
{
    return false;
}

// The attributes are written in the order xpos, ypos, visible. Callers write them only when the
// window is away from its default place.
void SettingsPart::writePlace(SettingsWriter &out, int left, int top, bool visible)
{
    out.integer("xpos", left).integer("ypos", top).flag("visible", visible);
}

// A header counts as given whenever its element was read at all, even with no attributes.
// positionGiven needs ypos, so xpos alone does not let the apply steps place the window.
void SettingsPart::readWindow(const SettingsAttributes &attributes, WindowHeader &header)
{
    header.given = true;
    attributes.integer("xpos", header.left);
    if (attributes.integer("ypos", header.top))
        header.positionGiven = true;
    attributes.flag("visible", header.visible);
}

// ---- channel names ----

void ChannelNamesSettings::write(SettingsWriter &out) const
{
    // Both channels are always written, each as an empty "channel" element whose name passes
    // through toDeviceText. fromDeviceText turns it back when applied.
    for (int c = 1; c <= 2; ++c) {
        out.open("channel").integer("nr", c).text("name", toDeviceText(controls_.channelNames()[c].name)).endEmpty();
        out.blankLine();
    }
}

void ChannelNamesSettings::read(const SettingsElement &element, LoadedSettings &loaded) const
{
    // Any other element is left to the other parts' readers.
    if (element.name() != "channel")
        return;
    const SettingsAttributes a = element.attributes(kChannelAttributes);
    a.integer("nr", loaded.shared.nr);
    std::string name;
    // A name is kept only when the text attribute is read within kLongestChannelName and nr is 1
    // or 2. For example, nr 2 stores at index 1 and marks given[1].
    if (a.text("name", name, kLongestChannelName) && isChannel(loaded.shared.nr)) {
        const size_t c = size_t(loaded.shared.nr - 1);
        loaded.channelNames.names[c] = std::move(name);
        loaded.channelNames.given[c] = true;
    }
}

void ChannelNamesSettings::apply(const LoadedSettings &loaded, const LoadContext &context) const
{
    const LoadedChannelNames &in = loaded.channelNames;
    // Nothing is set when values are not to be applied or when no channel name was read. Otherwise
    // only the given channels get an entry, marked true, before setNames takes them all at once.
    if (!context.applyValues || !(in.given[0] || in.given[1]))
        return;
    widgets::ChannelNames names;
    for (int c = 1; c <= 2; ++c)
        if (in.given[size_t(c - 1)])
            names[c] = {fromDeviceText(in.names[size_t(c - 1)]), true};
    controls_.setNames(names);
}

// ---- channel controls ----

void ControlsSettings::write(SettingsWriter &out) const
{
    // The full write names the link "link1" while the copy names it "link". The reader accepts
    // both into the same field.
    out.open("controls").flag("link1", controls_.link(1));
    // Visibility and place are written only when the window has been moved from its default place.
    if (!controls_.positionIsDefault())
        out.flag("visible", controls_.windowOpen()).integer("xpos", controls_.left()).integer("ypos", controls_.top());
    out.endStart();
    for (int c = 1; c <= 2; ++c) {
        const widgets::ChannelSetting &s = controls_.channel(c);
        // The full write carries inv; the copy at writeCopy leaves it out.
        out.open("gain", 1)
            .integer("channel", c)
            .decimal("gain", s.gain, kGainPrecision, kGainDecimals)
            .flag("mute", s.mute)
            .flag("inv", s.invert)
            .endEmpty();
    }
    out.close("controls");
    out.blankLine();
}

// The copy carries the link, gain and mute of both channels but no window place and no polarity.
bool ControlsSettings::writeCopy(int code, SettingsWriter &out) const
{
    // Any other code belongs to another part, so the writer is left untouched.
    if (code != kCopyCode)
        return false;
    out.open("controls").flag("link", controls_.link(1)).endStart();
    for (int c = 1; c <= 2; ++c) {
        const widgets::ChannelSetting &s = controls_.channel(c);
        out.open("gain", 1)
            .integer("channel", c)
            .decimal("gain", s.gain, kGainPrecision, kGainDecimals)
            .flag("mute", s.mute)
            .endEmpty();
    }
    out.close("controls");
    out.blankLine();
    return true;
}

void ControlsSettings::read(const SettingsElement &element, LoadedSettings &loaded) const
{
    // Two element names reach this reader: the "controls" header and its "gain" children. Anything
    // else is ignored.
    if (element.name() == "controls") {
        const SettingsAttributes a = element.attributes(kHeaderAttributes);
        WindowHeader &header = loaded.window(BlockKind::Controls);
        readWindow(a, header);
        a.flag("link", header.link);
        // Both spellings land in header.link; "link1" is read second.
        a.flag("link1", header.link);
    } else if (element.name() == "gain") {
        const SettingsAttributes a = element.attributes(kGainAttributes);
        LoadedControls &controls = loaded.controls;
        // The channel number and gain go to the shared slots that other readers also use. Mute and
        // invert go to this block's own fields.
        a.integer("channel", loaded.shared.channel);
        a.decimal("gain", loaded.shared.gain);
        a.flag("mute", controls.mute);
        // invertGiven records that some gain line carried inv. setAll receives it, so a load
        // without inv, such as a copy, can leave polarity alone.
        if (a.flag("inv", controls.invert))
            controls.invertGiven = true;
        // Values count as given even when the channel number is not 1 or 2 and nothing is stored
        // per channel.
        loaded.valuesGiven = true;
        if (isChannel(loaded.shared.channel))
            controls.channels[size_t(loaded.shared.channel - 1)] = {controls.mute, controls.invert, loaded.shared.gain, true};
    }
}

void ControlsSettings::apply(const LoadedSettings &loaded, const LoadContext &context) const
{
    const WindowHeader &header = loaded.window(BlockKind::Controls);
    // given is set only by the "controls" element, so gain lines read without their header are not
    // applied.
    if (!header.given)
        return;
    if (context.applyValues)
        controls_.setAll(loaded.controls.channels, loaded.controls.invertGiven);
    // Here placement and link need only context.positions, not header.positionGiven as the channel
    // blocks and routing require.
    if (context.positions) {
        controls_.setLink(1, header.link);
        controls_.placeInWorkspace(header.left, header.top);
    }
}

bool ControlsSettings::paste(int mode, const LoadedSettings &loaded) const
{
    if (mode != kPasteMode)
        return false;
    // A copy carries no inv: the receiving channels keep their polarity.
    controls_.setAll(loaded.controls.channels, loaded.controls.invertGiven);
    return true;
}

// ---- the header of the channel blocks ----

void ChannelBlockSettings::writeHeader(SettingsWriter &out) const
{
    // writeHeader ends with endStart, so the caller must write the channel children and close
    // header_.element. The enabled flag comes from the block switch in the controls, not from the
    // block.
    out.open(header_.element).flag("enabled", controls_.blockOn(header_.place.blockSwitch));
    if (!block_.positionIsDefault()) {
        // activechannel is written as 1, together with the place, only when the window is away
        // from its default place.
        out.integer("activechannel", 1);
        writePlace(out, block_.left(), block_.top(), block_.windowOpen());
    }
    out.flag(header_.linkName, block_.link(1)).endStart();
}

bool ChannelBlockSettings::paste(int mode, const LoadedSettings &loaded) const
{
    // The paste mode is the copy code moved by the fixed distance between the two mode ranges. For
    // example, copyCode = ModeBlockCopyFirst + 2 accepts only ModeBlockPasteFirst + 2.
    if (mode != header_.copyCode + (ModeBlockPasteFirst - ModeBlockCopyFirst))
        return false;
    // The record is pasted first; then the block switch follows the enabled flag read from the
    // pasted header.
    pasteRecord(loaded);
    switchFromCopy(loaded);
    return true;
}

void ChannelBlockSettings::write(SettingsWriter &out) const
{
    writeHeader(out);
    // In the full write each channel goes under its own number.
    for (int c = 1; c <= 2; ++c)
        writeChannel(out, c, c);
    out.close(header_.element);
    out.blankLine();
}

bool ChannelBlockSettings::writeCopy(int code, SettingsWriter &out) const
{
    if (code != header_.copyCode)
        return false;
    // Unlike writeHeader, the copy never carries place or active channel, only enabled and the
    // link under "link".
    out.open(header_.element).flag("enabled", controls_.blockOn(header_.place.blockSwitch)).flag("link", block_.link(1));
    out.endStart();
    // Only the active channel is copied, written as channel 1. A paste uses the single record,
    // which takes each line whatever its number.
    writeChannel(out, block_.activeChannel(), 1);
    out.close(header_.element);
    out.blankLine();
    return true;
}

bool ChannelBlockSettings::readHeader(const SettingsElement &element, LoadedSettings &loaded) const
{
    // A true result tells each reader that the element was its header, so it stops before checking
    // child names.
    if (element.name() != header_.element)
        return false;
    const SettingsAttributes a = element.attributes(kHeaderAttributes);
    WindowHeader &header = loaded.window(header_.place.kind);
    readWindow(a, header);
    a.flag("enabled", header.enabled);
    a.flag("link", header.link);
    a.flag("link1", header.link);
    // The active channel is stored even without a place. applyHeader applies it only when
    // positionGiven is set.
    a.integer("activechannel", header.activeChannel);
    return true;
}

void ChannelBlockSettings::applyHeader(const LoadedSettings &loaded, const LoadContext &context,
                                       const std::function<void()> &applyValues) const
{
    const WindowHeader &header = loaded.window(header_.place.kind);
    if (!header.given)
        return;
    // The block's values are applied before its switch is set from the header's enabled flag.
    if (context.applyValues) {
        applyValues();
        controls_.setBlockSwitch(header_.place.blockSwitch, header.enabled);
    }
    // Active channel and link are restored together with the place, so a header without ypos
    // changes none of the three.
    if (context.positions && header.positionGiven) {
        block_.placeInWorkspace(header.left, header.top);
        block_.setActiveChannel(header.activeChannel);
        block_.setLink(1, header.link);
    }
}

void ChannelBlockSettings::switchFromCopy(const LoadedSettings &loaded) const
{
    controls_.setBlockSwitch(header_.place.blockSwitch, loaded.window(header_.place.kind).enabled);
}

// ---- equaliser ----

void EqualiserSettings::writeChannel(SettingsWriter &out, int channel, int writtenAs) const
{
    const widgets::EqChannel &ch = equaliser_.channel(channel);
    // A channel writes kBands filter lines, each carrying the channel's single on flag.
    for (int b = 1; b <= widgets::eq::kBands; ++b)
        widgets::writeFilterLine(out, writtenAs, b, ch.bands[size_t(b - 1)], ch.on);
}

void EqualiserSettings::read(const SettingsElement &element, LoadedSettings &loaded) const
{
    // Beyond its header, this block reads only "filter" lines.
    if (readHeader(element, loaded) || element.name() != "filter")
        return;
    SharedSlots &shared = loaded.shared;
    LoadedEqualiser &eq = loaded.equaliser;
    const widgets::FilterLineSlots line{shared.channel, shared.nr, shared.gain, shared.freq, eq.q, eq.on};
    // An unreadable filter line is dropped without marking values as given.
    if (!widgets::readFilterLine(element, line))
        return;
    loaded.valuesGiven = true;
    // The single record takes every line, whatever its channel, for pasteRecord; the per-channel
    // array, used by apply, takes only channels 1 and 2.
    widgets::takeFilterLine(eq.single, line);
    if (isChannel(shared.channel))
        widgets::takeFilterLine(eq.channels[size_t(shared.channel - 1)], line);
}

void EqualiserSettings::apply(const LoadedSettings &loaded, const LoadContext &context) const
{
    // The lambda runs inside applyHeader, only when values are applied, and before the block
    // switch is set.
    applyHeader(loaded, context, [&] { equaliser_.setAll(loaded.equaliser.channels); });
}

void EqualiserSettings::pasteRecord(const LoadedSettings &loaded) const
{
    equaliser_.applyToAffected(loaded.equaliser.single);
}

// ---- delay ----

void DelaySettings::writeChannel(SettingsWriter &out, int channel, int writtenAs) const
{
    const widgets::DelayChannel &c = delay_.channel(channel);
    // One "time" element per channel carries both the delay time and its enabled flag.
    out.open("time", 1)
        .integer("channel", writtenAs)
        .decimal("delaytime", c.time, kDelayPrecision, kDelayDecimals)
        .flag("enabled", c.on)
        .endEmpty();
}

void DelaySettings::read(const SettingsElement &element, LoadedSettings &loaded) const
{
    // The delay's "time" line shares its element name with the dynamics time line; only this
    // block's reader sees it here.
    if (readHeader(element, loaded) || element.name() != "time")
        return;
    const SettingsAttributes a = element.attributes(kTimeAttributes);
    SharedSlots &shared = loaded.shared;
    a.integer("channel", shared.channel);
    a.decimal("delaytime", shared.time);
    a.flag("enabled", shared.enabled);
    loaded.valuesGiven = true;
    // The delay limits the time when it takes it.
    const widgets::DelayChannel record{shared.time, shared.enabled, true};
    // As with the equaliser, the single record serves a paste and the channel array serves a load.
    loaded.delay.single = record;
    if (isChannel(shared.channel))
        loaded.delay.channels[size_t(shared.channel - 1)] = record;
}

void DelaySettings::apply(const LoadedSettings &loaded, const LoadContext &context) const
{
    applyHeader(loaded, context, [&] { delay_.setAll(loaded.delay.channels); });
}

void DelaySettings::pasteRecord(const LoadedSettings &loaded) const
{
    delay_.applyToAffected(loaded.delay.single);
}

// ---- dynamics ----

void DynamicsSettings::writeLine(SettingsWriter &out, Line line, int channel, int writtenAs) const
{
    const widgets::DynamicsChannel &d = dynamics_.channel(channel);
    // Each case opens its element and adds attributes; the endEmpty after the switch closes
    // whichever one was opened.
    switch (line) {
    case Line::Levels:
        out.open("levels", 1)
            .integer("channel", writtenAs)
            .decimal("limit", d.limit, kDynamicsPrecision, kDynamicsDecimals)
            .decimal("compress", d.compress, kDynamicsPrecision, kDynamicsDecimals)
            .decimal("ratio", d.ratio, kDynamicsPrecision, kDynamicsDecimals)
            .flag("enabled", d.enabled);
        break;
    case Line::Time:
        out.open("time", 1)
            .integer("channel", writtenAs)
            .decimal("attack", d.attack, kDynamicsPrecision, kDynamicsDecimals)
            .decimal("release", d.release, kDynamicsPrecision, kDynamicsDecimals)
            .flag("enabled", d.enabled);
        break;
    case Line::Gain:
        out.open("gain", 1)
            .integer("channel", writtenAs)
            .decimal("postgain", d.postGain, kDynamicsPrecision, kDynamicsDecimals)
            .flag("enabled", d.enabled);
        break;
    case Line::Gate:
        // The gate line writes gateEnabled, where the other three write the shared enabled flag.
        out.open("gate", 1)
            .integer("channel", writtenAs)
            .decimal("value", d.gateValue, kDynamicsPrecision, kDynamicsDecimals)
            .decimal("time", d.gateTime, kDynamicsPrecision, kDynamicsDecimals)
            .flag("enabled", d.gateEnabled);
        break;
    }
    out.endEmpty();
}

void DynamicsSettings::writeChannel(SettingsWriter &out, int channel, int gateWrittenAs) const
{
    // Levels, time and gain keep the real channel number, and only the gate line is written as
    // gateWrittenAs. For example, a copy of active channel 2 writes those three as channel 2 and
    // the gate as channel 1.
    for (Line line : {Line::Levels, Line::Time, Line::Gain})
        writeLine(out, line, channel, channel);
    writeLine(out, Line::Gate, channel, gateWrittenAs);
}

void DynamicsSettings::write(SettingsWriter &out) const
{
    writeHeader(out);
    // The full write groups lines by kind: levels 1, levels 2, time 1, time 2, gain 1, gain 2,
    // gate 1, gate 2.
    for (Line line : {Line::Levels, Line::Time, Line::Gain, Line::Gate})
        for (int c = 1; c <= 2; ++c)
            writeLine(out, line, c, c);
    // The closing name is fixed as "dynamic" here rather than taken from the header.
    out.close("dynamic");
    out.blankLine();
}

bool DynamicsSettings::writeCopy(int code, SettingsWriter &out) const
{
    if (code != kCopyCode)
        return false;
    writeHeader(out);
    // The copy writes one channel's four lines in order: levels, time, gain, gate.
    writeChannel(out, dynamics_.activeChannel(), 1);
    out.close("dynamic");
    out.blankLine();
    return true;
}

void DynamicsSettings::read(const SettingsElement &element, LoadedSettings &loaded) const
{
    if (readHeader(element, loaded))
        return;
    SharedSlots &shared = loaded.shared;
    LoadedDynamics &in = loaded.dynamics;
    // What the element gives goes into a record with only its group marked.
    widgets::DynamicsChannel given;
    const std::string &name = element.name();
    if (name == "levels") {
        const SettingsAttributes a = element.attributes(kLevelsAttributes);
        a.integer("channel", shared.channel);
        a.decimal("limit", in.limit);
        a.decimal("compress", in.compress);
        a.decimal("ratio", in.ratio);
        a.flag("enabled", shared.enabled);
        given.limit = in.limit;
        given.compress = in.compress;
        given.ratio = in.ratio;
        given.levelsChanged = given.channelChanged = true;
    } else if (name == "time") {
        const SettingsAttributes a = element.attributes(kDynamicsTimeAttributes);
        a.integer("channel", shared.channel);
        a.decimal("attack", in.attack);
        a.decimal("release", in.release);
        a.flag("enabled", shared.enabled);
        given.attack = in.attack;
        given.release = in.release;
        given.timesChanged = given.channelChanged = true;
    } else if (name == "gain") {
        const SettingsAttributes a = element.attributes(kDynamicsGainAttributes);
        a.integer("channel", shared.channel);
        a.decimal("postgain", in.postGain);
        a.flag("enabled", shared.enabled);
        given.postGain = in.postGain;
        given.gainChanged = given.channelChanged = true;
    } else if (name == "gate") {
        const SettingsAttributes a = element.attributes(kGateAttributes);
        a.integer("channel", shared.channel);
        a.decimal("value", in.gateValue);
        // The gate time is read through shared.time, the slot the delay reader uses for its time.
        a.decimal("time", shared.time);
        a.flag("enabled", shared.enabled);
        given.gateValue = in.gateValue;
        given.gateTime = shared.time;
        // A gate line sets no channelChanged, unlike the other three lines.
        given.gateChanged = true;
    } else {
        return;
    }
    (given.gateChanged ? given.gateEnabled : given.enabled) = shared.enabled;
    // Values count as given once a known line was read, even if its channel is out of range.
    loaded.valuesGiven = true;
    // The block limits the values when it takes them.
    widgets::takeDynamicsGroups(in.single, given);
    if (isChannel(shared.channel))
        widgets::takeDynamicsGroups(in.channels[size_t(shared.channel - 1)], given);
}

void DynamicsSettings::apply(const LoadedSettings &loaded, const LoadContext &context) const
{
    applyHeader(loaded, context, [&] { dynamics_.setAll(loaded.dynamics.channels); });
}

void DynamicsSettings::pasteRecord(const LoadedSettings &loaded) const
{
    dynamics_.applyToAffected(loaded.dynamics.single);
}

// ---- crossover ----

void CrossoverSettings::writeChannel(SettingsWriter &out, int channel, int writtenAs) const
{
    const widgets::CrossoverChannel &c = crossover_.channel(channel);
    // Each channel is written as two elements, highpass first, then lowpass, each with its own
    // frequency and on flag.
    for (const auto &[element, f] : {std::pair{"highpass", widgets::CrossoverFilterKind::Highpass},
                                     std::pair{"lowpass", widgets::CrossoverFilterKind::Lowpass}})
        out.open(element, 1)
            .integer("channel", writtenAs)
            .decimal("freq", c.freq(f), kFreqPrecision, kFreqDecimals)
            .flag("enabled", c.on(f))
            .endEmpty();
}

bool CrossoverSettings::writeCopy(int code, SettingsWriter &out) const
{
    if (code != kCopyCode)
        return false;
    // Unlike the equaliser's and the delay's copies, this one carries the window's place, as
    // stored clipboards and files have it; a paste ignores it.
    writeHeader(out);
    writeChannel(out, crossover_.activeChannel(), 1);
    out.close("xover");
    out.blankLine();
    return true;
}

void CrossoverSettings::read(const SettingsElement &element, LoadedSettings &loaded) const
{
    if (readHeader(element, loaded))
        return;
    const bool highpass = element.name() == "highpass";
    // Beyond its header, this block reads only the two filter lines.
    if (!highpass && element.name() != "lowpass")
        return;
    const SettingsAttributes a = element.attributes(kCrossoverAttributes);
    SharedSlots &shared = loaded.shared;
    LoadedCrossover &xover = loaded.crossover;
    // The flag read is kept in the loaded crossover field of the matching filter, chosen by the
    // element name.
    bool &on = highpass ? xover.highpassOn : xover.lowpassOn;
    a.integer("channel", shared.channel);
    a.decimal("freq", shared.freq);
    a.flag("enabled", on);
    loaded.valuesGiven = true;
    // The crossover limits the frequency when it takes it.
    const auto f = highpass ? widgets::CrossoverFilterKind::Highpass : widgets::CrossoverFilterKind::Lowpass;
    // take stores the frequency and flag under the filter kind, in the single record and, for
    // channels 1 and 2, in that channel's record.
    xover.single.take(f, shared.freq, on);
    if (isChannel(shared.channel))
        xover.channels[size_t(shared.channel - 1)].take(f, shared.freq, on);
}

void CrossoverSettings::apply(const LoadedSettings &loaded, const LoadContext &context) const
{
    applyHeader(loaded, context, [&] { crossover_.setAll(loaded.crossover.channels); });
}

void CrossoverSettings::pasteRecord(const LoadedSettings &loaded) const
{
    crossover_.applyToAffected(loaded.crossover.single);
}

// ---- routing ----

void RoutingSettings::write(SettingsWriter &out) const
{
    out.open("routing");
    // Visibility and place are written only when the window has been moved.
    if (!routing_.positionIsDefault())
        out.flag("visible", routing_.windowOpen()).integer("xpos", routing_.left()).integer("ypos", routing_.top());
    out.endStart();
    for (int c = 1; c <= 2; ++c) {
        const widgets::RoutingOutput &o = routing_.output(c);
        out.open("gain", 1).integer("channel", c);
        // The suffix numbers the inputs, giving ingain1, on1, inv1, then ingain2, on2, inv2 on one
        // gain line per output.
        for (int i = 1; i <= 2; ++i) {
            const std::string n = std::to_string(i);
            const widgets::RoutingInput &in = o.inputs[size_t(i - 1)];
            out.decimal("ingain" + n, in.gain, kGainPrecision, kGainDecimals)
                .flag("on" + n, in.on)
                .flag("inv" + n, in.inverted);
        }
        out.endEmpty();
    }
    out.close("routing");
    out.blankLine();
}

void RoutingSettings::read(const SettingsElement &element, LoadedSettings &loaded) const
{
    if (element.name() == "routing") {
        // The routing header carries only window attributes, so kRoutingAttributes covers xpos,
        // ypos and visible.
        readWindow(element.attributes(kRoutingAttributes), loaded.window(BlockKind::Routing));
    } else if (element.name() == "gain") {
        const SettingsAttributes a = element.attributes(kRoutingGainAttributes);
        LoadedRouting &routing = loaded.routing;
        a.integer("channel", loaded.shared.channel);
        for (int i = 1; i <= 2; ++i) {
            const std::string n = std::to_string(i);
            // The two inputs are read into one shared pair in the loaded routing, which is then
            // copied into the output.
            widgets::RoutingInput &in = routing.inputs[size_t(i - 1)];
            a.decimal("ingain" + n, in.gain);
            a.flag("on" + n, in.on);
            a.flag("inv" + n, in.inverted);
        }
        loaded.valuesGiven = true;
        if (isChannel(loaded.shared.channel))
            routing.outputs[size_t(loaded.shared.channel - 1)] = {true, routing.inputs};
    }
}

void RoutingSettings::apply(const LoadedSettings &loaded, const LoadContext &context) const
{
    const WindowHeader &header = loaded.window(BlockKind::Routing);
    if (!header.given)
        return;
    if (context.applyValues) {
        // apply starts from the outputs the block shows now and replaces only the loaded ones.
        // setAll is called only when at least one changed.
        widgets::RoutingOutputs outputs = routing_.outputs();
        bool given = false;
        for (size_t c = 0; c < 2; ++c)
            if (loaded.routing.outputs[c].changed) {
                outputs[c] = loaded.routing.outputs[c];
                given = true;
            }
        if (given)
            routing_.setAll(outputs);
    }
    // Placement needs both context.positions and a header with ypos.
    if (context.positions && header.positionGiven)
        routing_.placeInWorkspace(header.left, header.top);
}

// ---- filter graph placement ----

void GraphSettings::write(SettingsWriter &out) const
{
    // When the graph sits in its default place nothing at all is written for it.
    if (graph_.positionIsDefault())
        return;
    out.open("graph");
    writePlace(out, graph_.left(), graph_.top(), graph_.windowOpen());
    out.endEmpty();
    out.blankLine();
}

void GraphSettings::read(const SettingsElement &element, LoadedSettings &loaded) const
{
    if (element.name() == "graph")
        readWindow(element.attributes(kGraphAttributes), loaded.window(BlockKind::Graph));
}

void GraphSettings::apply(const LoadedSettings &loaded, const LoadContext &context) const
{
    // Graph, status and presets do not check header.given; only positionGiven decides placement.
    const WindowHeader &header = loaded.window(BlockKind::Graph);
    if (context.positions && header.positionGiven)
        graph_.placeInWorkspace(header.left, header.top);
}

// ---- status ----

void StatusSettings::write(SettingsWriter &out) const
{
    out.open("status");
    if (!status_.positionIsDefault())
        writePlace(out, status_.left(), status_.top(), status_.windowOpen());
    // The standby flag is written even when the place is left out.
    out.flag("standby", status_.standby()).endEmpty();
    out.blankLine();
}

void StatusSettings::read(const SettingsElement &element, LoadedSettings &loaded) const
{
    if (element.name() != "status")
        return;
    const SettingsAttributes a = element.attributes(kStatusAttributes);
    readWindow(a, loaded.window(BlockKind::Status));
    // standbyGiven lets apply tell a missing standby from a false one.
    if (a.flag("standby", loaded.status.standby))
        loaded.status.standbyGiven = true;
}

void StatusSettings::apply(const LoadedSettings &loaded, const LoadContext &context) const
{
    const WindowHeader &header = loaded.window(BlockKind::Status);
    if (context.positions && header.positionGiven)
        status_.placeInWorkspace(header.left, header.top);
    if (context.applyValues && loaded.status.standbyGiven)
        status_.setStandby(loaded.status.standby);
}

// ---- presets ----

void PresetsSettings::write(SettingsWriter &out) const
{
    out.open("presets");
    if (!presets_.positionIsDefault())
        writePlace(out, presets_.left(), presets_.top(), presets_.windowOpen());
    // The preset number and name are always written, place or not.
    out.integer("preset", presets_.currentNumber()).text("name", presets_.currentName()).endEmpty();
    out.blankLine();
}

void PresetsSettings::read(const SettingsElement &element, LoadedSettings &loaded) const
{
    if (element.name() != "presets")
        return;
    const SettingsAttributes a = element.attributes(kPresetsAttributes);
    readWindow(a, loaded.window(BlockKind::Presets));
    LoadedPresets &presets = loaded.presets;
    if (a.integer("preset", presets.number))
        presets.numberGiven = loaded.valuesGiven = true;
    if (a.text("name", presets.name, kLongestPresetName))
        presets.nameGiven = loaded.valuesGiven = true;
}

void PresetsSettings::apply(const LoadedSettings &loaded, const LoadContext &context) const
{
    const WindowHeader &header = loaded.window(BlockKind::Presets);
    if (context.positions && header.positionGiven)
        presets_.placeInWorkspace(header.left, header.top);
    if (!context.applyValues)
        return;
    const LoadedPresets &presets = loaded.presets;
    // setNumber is called only when a number was read. A recall is set pending only when setNumber
    // returns true and the load comes from ModeGroupTraffic.
    if (presets.numberGiven && presets_.setNumber(presets.number) && context.mode == ModeGroupTraffic)
        presets_.setPendingAction(widgets::Presets::Recall);
    // The name is set after the number, so a loaded name is applied once any change of number has
    // been made.
    if (presets.nameGiven)
        presets_.setName(presets.name);
}

} // namespace vexa::znseries
