// SPDX-License-Identifier: Apache-2.0
// One step of a user's edit as two settings texts: what DEVICE_LOAD puts back (undo) and
// what it does again (redo), each holding only the elements that changed, as group traffic
// does, and a short name of what changed ("gain Out 1"). Computed from two whole settings
// texts of one instance, the one before the user's input and the one after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

struct EditStep {
    std::string description;
    // How many values differ, and the blocks they are in ("controls, EQ, device name").
    int values = 0;
    std::string blocks;
    std::string undoText;
    std::string redoText;
};

// How a module's settings text reads as edits.
struct EditVocabulary {
    struct Word {
        std::string_view section;
        std::string_view element;   // the section's own line when equal to section
        std::string_view attribute;
        // "%n" stands for the line's "nr" (a band's number)
        std::string_view word;
    };
    struct SectionWord {
        std::string_view section;
        std::string_view word;
    };
    // Where windows are and how channels are linked: no value of the device.
    std::vector<std::string_view> placementAttributes;
    // Sections that are never an edit (a preset number would recall the preset).
    std::vector<std::string_view> ignoredSections;
    // Sections a text replaces whole (a list whose missing lines would be removed).
    std::vector<std::string_view> wholeSections;
    std::vector<Word> words;
    std::vector<SectionWord> sectionWords;
};

// The step from before to after, or nothing when they hold the same values.
std::optional<EditStep> editStepBetween(std::string_view before, std::string_view after,
                                        const EditVocabulary &vocabulary);

// base with the lines that changed from before to after taken from after: what came from
// outside during an edit moves the edit's start along, the edit itself stays a step. Texts of
// different shape give after.
std::string carriedOver(std::string_view base, std::string_view before, std::string_view after);

} // namespace vexa
