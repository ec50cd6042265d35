// SPDX-License-Identifier: Apache-2.0
#include <QCoreApplication>
#include "processorSettings.h"

#include <algorithm>
#include <array>

#include "diagnosticLog.h"
#include "filterLine.h"
#include "loadRules.h"
#include "moduleDescription.h"
#include "moduleInterface.h"
#include "processor.h"
#include "trimText.h"

namespace vexa::znseries {

namespace {

// Every element that makes a block the current section, built or not: the value elements of a
// block without a part are skipped, never taken for another block's.
constexpr std::array<std::string_view, 10> kSections = {
    "controls", "routing", "equalizer", "dynamic", "delay", "xover", "graph", "status", "presets", "channel",
};

// Built once on first call from kMajor and kMinor as "major.minor" (majors 2 and minor 5 would
// give "2.5"). It is then kept for the process, and save writes it as the device element's version
// attribute.
const std::string &moduleVersion()
{
    static const std::string version = std::to_string(kMajor) + "." + std::to_string(kMinor);
    return version;
}

} // namespace

// Filled once, on first call, by the immediately invoked lambda; every caller gets the same
// object. UserEdits and editStepBetween both read texts through it.
const EditVocabulary &processorEditVocabulary()
{
    static const EditVocabulary vocabulary = [] {
        EditVocabulary v;
        // Attributes that place, show or link a window rather than carry a value; none of them
        // appears among the words below.
        v.placementAttributes = {"visible", "xpos", "ypos", "activechannel", "link", "link1"};
        // A preset number recalls the preset; the graph holds no values.
        v.ignoredSections = {"presets", "graph"};
        // Blocks that take a text's records whole: a line left out would be reset.
        v.wholeSections = {"routing", "dynamic", "delay", "xover"};
        // Each row is section, element, attribute and the phrase shown for it. The phrases are
        // only marked for translation in the vexa::EditVocabulary context, not translated here.
        // One element name, such as gain, stands for different values in different sections.
        v.words = {
            {"controls", "gain", "gain", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "gain")},
            {"controls", "gain", "mute", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "mute")},
            {"controls", "gain", "inv", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "polarity")},
            {"routing", "gain", "ingain1", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "input 1 gain")},
            {"routing", "gain", "on1", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "input 1")},
            {"routing", "gain", "inv1", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "input 1 polarity")},
            {"routing", "gain", "ingain2", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "input 2 gain")},
            {"routing", "gain", "on2", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "input 2")},
            {"routing", "gain", "inv2", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "input 2 polarity")},
            {"dynamic", "dynamic", "enabled", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "dynamics switch")},
            {"dynamic", "levels", "limit", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "limiter threshold")},
            {"dynamic", "levels", "compress", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "compressor threshold")},
            {"dynamic", "levels", "ratio", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "compressor ratio")},
            {"dynamic", "time", "attack", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "attack")},
            {"dynamic", "time", "release", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "release")},
            {"dynamic", "gain", "postgain", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "post gain")},
            {"dynamic", "gate", "value", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "gate threshold")},
            {"dynamic", "gate", "time", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "gate time")},
            {"delay", "delay", "enabled", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "delay switch")},
            {"delay", "time", "delaytime", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "delay")},
            {"xover", "xover", "enabled", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "crossover switch")},
            {"xover", "highpass", "freq", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "high-pass frequency")},
            {"xover", "highpass", "enabled", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "high-pass")},
            {"xover", "lowpass", "freq", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "low-pass frequency")},
            {"xover", "lowpass", "enabled", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "low-pass")},
            {"status", "status", "standby", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "standby")},
            {"channel", "channel", "name", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "name of channel %n")},
        };
        // Names of the sections as a whole; status, presets, graph and equalizer have none here.
        v.sectionWords = {
            {"controls", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "controls")},
            {"routing", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "routing")},
            {"dynamic", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "dynamics")},
            {"delay", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "delay")},
            {"xover", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "crossover")},
            {"channel", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "channel names")},
        };
        // The equalizer's filter lines get their words from the shared filter-line helper under
        // the section name "equalizer".
        widgets::addFilterLineWords(v, "equalizer");
        return v;
    }();
    return vocabulary;
}

// Rebuilds the text from scratch in the one shared writer on every call. It writes the device
// element's start with ID, module name, version and the instance's alias, then a blank line, then
// the parts' lines, then the close.
bool ProcessorSettings::save(const Processor &device, int code, char *buffer)
{
    writer_.clear();
    writer_.open("device")
        .integer("id", device.id())
        .text("name", kModuleName)
        .text("version", moduleVersion())
        .text("alias", device.name())
        .endStart();
    writer_.blankLine();
    // A whole save lets every part write in order. A block copy asks the parts in turn and stops
    // at the first whose writeCopy claims the code.
    const bool copy = isBlockCopy(code);
    for (const auto &part : device.settingsParts()) {
        if (!copy)
            part->write(writer_);
        else if (part->writeCopy(code, writer_))
            break;
    }
    // Codes 109, 114 and 116 have no content lines.
    writer_.close("device");
    // The limit follows where the text goes: a block copy is held to the clipboard's kLongestCopy
    // (4095), anything else to the file buffer's kLongestText (20000).
    return writer_.copyTo(buffer, copy ? kLongestCopy : kLongestText);
}

// Linear search for the part whose section equals the element name. It returns null when no part
// has that section, as for a listed section whose block has no part.
const SettingsPart *ProcessorSettings::sectionPart(const Processor &device, std::string_view element) const
{
    for (const auto &part : device.settingsParts())
        if (part->section() == element)
            return part.get();
    return nullptr;
}

bool ProcessorSettings::load(Processor &device, std::string_view text, int mode)
{
    // Clears everything a previous load collected, including the shared slots that carry a missing
    // attribute forward, so nothing of the last text reaches this one.
    loaded_ = LoadedSettings{};
    // Cleared up front so a refused text or a paste leaves it false; only a successful non-paste
    // load sets it again at the end.
    device.setPositionsFromLastLoad(false);
    DeviceSelection selection;
    // The mode decides whether the text is read as holding several devices; the instance's ID goes
    // to the reader with it.
    selection.multiDevice = isMultiDeviceMode(mode);
    selection.id = device.id();
    // Lives across elements: a value element belongs to the last section element read before it.
    const SettingsPart *section = nullptr;
    const bool read = reader_.read(text, selection, [&](const SettingsElement &element) {
        // Only names in kSections switch the section. A section name with no part sets it to null,
        // so the value elements after it are dropped instead of being read by the previous block.
        if (std::find(kSections.begin(), kSections.end(), element.name()) != kSections.end())
            section = sectionPart(device, element.name());
        if (section)
            section->read(element, loaded_);
    });
    // A refused text returns before any apply or paste runs, so the instance stays as it was; the
    // reader's error is logged with the ID and mode.
    if (!read) {
        platform::debugOutput("DEVICE_LOAD " + std::to_string(device.id()) + ", mode " + std::to_string(mode)
                              + ": settings text refused, nothing applied: " + reader_.error());
        return false;
    }

    // Paste modes bypass the load rules. The first part whose paste claims the mode takes the
    // collected values, no part's apply runs and no window is placed.
    if (isBlockPaste(mode)) {
        for (const auto &part : device.settingsParts())
            if (part->paste(mode, loaded_))
                break;
        // The other paste modes do nothing.
        return true;
    }

    // From the mode, whether any value was given and whether the controls element gave ypos,
    // loadRules decides if values apply and windows are placed.
    const LoadRules rules = loadRules(mode, loaded_.valuesGiven, loaded_.window(BlockKind::Controls).positionGiven);
    LoadContext context;
    context.mode = mode;
    context.applyValues = rules.applyValues;
    context.positions = rules.positions;
    // Modes that put the text's values over the device's turn off adopting the device's settings
    // before any part applies.
    if (takesValuesOverDevice(mode))
        device.setAdoptDeviceSettings(false);

    // In the order of the elements.
    for (const auto &part : device.settingsParts())
        part->apply(loaded_, context);
    // Visibility goes over for every block kind; a block whose element was absent passes false
    // from its reset header.
    if (context.positions) {
        std::array<bool, kBlockKinds> visible{};
        for (int k = 0; k < kBlockKinds; ++k)
            visible[size_t(k)] = loaded_.windows[size_t(k)].visible;
        device.setVisibleFromFile(visible);
    }
    // Only a project or a group names the device; an empty alias (a group's) leaves the name.
    const std::string_view alias = trimBlanks(reader_.alias());
    // The alias is trimmed and then cut to kLongestAlias (31) characters, so "  Stage left  "
    // becomes "Stage left".
    if (selection.multiDevice && context.applyValues && !alias.empty())
        device.rename(alias.substr(0, kLongestAlias), true);
    // Records on the instance whether this load placed its windows.
    device.setPositionsFromLastLoad(context.positions);
    return true;
}

} // namespace vexa::znseries
