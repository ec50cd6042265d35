// SPDX-License-Identifier: Apache-2.0
// The equaliser's `filter` line of the settings texts, written and read the same way by the
// processor, the group and the group's remote-send text:
//   <filter channel = "C" nr = "B" gain = "G" freq = "F" q = "Q" on = "O"/>
#pragma once

#include "editStep.h"
#include "eqBand.h"
#include "settingsReader.h"
#include "settingsWriter.h"

namespace vexa::widgets {

// The slots a filter line reads into: an attribute it lacks keeps the value of the slot, which
// a text may share with other elements.
struct FilterLineSlots {
    int &channel;
    int &nr;
    double &gain;
    double &freq;
    double &q;
    bool &on;
};

// One line, at the writer's second level.
void writeFilterLine(SettingsWriter &out, int channel, int nr, const EqBand &band, bool on);
// Reads the attributes into the slots; true when nr names a band (1 to 10).
bool readFilterLine(const SettingsElement &element, const FilterLineSlots &line);
// The band the slots hold into band nr of the record, which then holds data (the equaliser
// limits the values when it takes them).
void takeFilterLine(EqChannel &record, const FilterLineSlots &line);

// How a filter line of `section` reads as an edit ("EQ band 3 gain").
void addFilterLineWords(EditVocabulary &vocabulary, std::string_view section);

} // namespace vexa::widgets
