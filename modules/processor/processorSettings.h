// SPDX-License-Identifier: Apache-2.0
// The processor's settings text (DEVICE_SAVE, DEVICE_LOAD): one writer and one reader for the
// whole module, used by every instance from the start to the end of one call. The text is the
// `device` element with the elements of the instance's blocks in their order; each block's
// part (SettingsPart) writes, reads and applies its own. A load collects the whole text
// first and applies it only when all of it could be read, in the order of the parts.
#pragma once

#include <string>
#include <string_view>

#include "editStep.h"
#include "settingsPart.h"
#include "settingsReader.h"
#include "settingsWriter.h"

namespace vexa::znseries {

class Processor;

// How the processor's settings text reads as the user's edits.
const EditVocabulary &processorEditVocabulary();

class ProcessorSettings {
public:
    // What DEVICE_SAVE writes at most: the host's file buffer and its clipboard.
    static constexpr size_t kLongestText = 20000;
    static constexpr size_t kLongestCopy = 4095;

    // DEVICE_SAVE: a block copy for codes 109 to 116, all settings for any other code. False,
    // with an empty text in the buffer, when the element cannot be written whole.
    bool save(const Processor &device, int code, char *buffer);
    // DEVICE_LOAD: true when the text was read; false when it cannot be read (malformed, cut
    // short, nested wrongly, a number that is no number), and then nothing of it is applied.
    bool load(Processor &device, std::string_view text, int mode);

    // The text of the last save, whole.
    const std::string &lastText() const { return writer_.textSoFar(); }
    // Why the last load refused its text.
    const std::string &lastError() const { return reader_.error(); }

private:
    const SettingsPart *sectionPart(const Processor &device, std::string_view element) const;

    SettingsWriter writer_;
    SettingsTextReader reader_;
    LoadedSettings loaded_;
};

} // namespace vexa::znseries
