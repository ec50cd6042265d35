// SPDX-License-Identifier: Apache-2.0
// The group's settings text (DEVICE_SAVE, DEVICE_LOAD): the `vdevice` element with the control
// names, the controls and their links, the equaliser's N x 10 bands, the graph and presets
// windows, the preset and the remote sends (`config`), and the block copies 110 and 115. One
// per module, with the framework's writer and reader, shared by its instances: the text's
// conventions (numbers written with "." and read with "." or ",", escaped and bounded names,
// attributes read at each element's own tag, malformed texts refused whole) are the
// processor's. A load reads the whole text first and applies nothing when any of it cannot
// be read.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editStep.h"
#include "eqBand.h"
#include "groupControls.h"
#include "groupModel.h"
#include "remoteSends.h"
#include "settingsReader.h"
#include "settingsWriter.h"

namespace vexa::group {

class Group;

// A window's place and flag as a text gave them.
struct LoadedWindow {
    int left = 0;
    int top = 0;
    bool visible = false;
    bool positionGiven = false;   // `ypos` was read
};

// Everything one load collects before anything is applied.
struct LoadedGroupSettings {
    explicit LoadedGroupSettings(int controls = kMaxControls);

    bool controlsGiven = false;
    bool equaliserGiven = false;
    LoadedWindow controlsWindow, equaliserWindow, graphWindow, presetsWindow;
    int activeChannel = 1;
    // Links 1 to 7 as `link1` to `link7` gave them; `link` reads into link 1 as well.
    std::array<bool, kMaxControls> controlsLinks{};
    bool controlsLink = false;   // `link` or `link1`
    std::array<bool, kMaxControls> equaliserLinks{};
    bool equaliserLink = false;
    bool enabled = false;
    std::vector<GroupControl> controls;   // changed: the text gave the control
    widgets::EqChannels equaliser;
    widgets::EqChannel pasteRecord;
    std::vector<std::pair<std::string, bool>> names;   // name, given
    int preset = 0;
    bool presetGiven = false;
    std::string presetName;
    bool presetNameGiven = false;
    // Sends as the text lists them (any number), and whether a receiver was read.
    std::vector<std::array<std::array<bool, RemoteSends::kOutputs>, RemoteSends::kLastId>> sends;
    bool receiverRead = false;
    bool applyValues = false;
    bool positions = false;

    // The slots that several elements share, at their values at the start of a text.
    int channel = 1;
    int nr = 1;
    double gain = 0;
    double freq = 20;
    double q = 1;
    bool mute = false;
    bool on = false;
    int sender = 0;
    int receiverId = 0;
    bool ch1 = false;
    bool ch2 = false;
};

// How a group's settings text reads as the user's edits.
const EditVocabulary &groupEditVocabulary();

class GroupSettings {
public:
    static constexpr size_t kLongestText = 20000;
    static constexpr size_t kLongestCopy = 4095;
    static constexpr int kEqualiserCopy = 110;
    static constexpr int kControlsCopy = 115;
    static constexpr int kEqualiserPaste = 120;
    static constexpr int kControlsPaste = 125;

    // DEVICE_SAVE: a copy for 110 and 115, no content for the other copy codes, all settings
    // for any other code. False, with an empty text in the buffer, when it cannot be written
    // whole within the host's buffer.
    bool save(Group &group, int code, char *buffer);
    // DEVICE_LOAD: false when the text cannot be read; then nothing of it is applied.
    bool load(Group &group, std::string_view text, int mode);

    const std::string &lastText() const { return writer_.textSoFar(); }
    const std::string &lastError() const { return reader_.error(); }

private:
    void writeAll(Group &group);
    void writeLinks(const widgets::Block &block, int controls);
    void read(const SettingsElement &element, const GroupModel &model);
    void applyLinks(widgets::Block &block, const std::array<bool, kMaxControls> &links, bool link, int controls) const;

    SettingsWriter writer_;
    SettingsTextReader reader_;
    LoadedGroupSettings loaded_;
    std::string section_;
};

} // namespace vexa::group
