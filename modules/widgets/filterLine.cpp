// SPDX-License-Identifier: Apache-2.0
#include "filterLine.h"

#include <QCoreApplication>
#include "settingsNumbers.h"

namespace vexa::widgets {

namespace {
// The number of attributes readFilterLine asks for, matching the six it reads below.
constexpr int kFilterAttributes = 6;
}

void writeFilterLine(SettingsWriter &out, int channel, int nr, const EqBand &band, bool on)
{
    using namespace settingsnumbers;
    // Written at level 1 with the fixed precisions of settingsnumbers, so every writer of this
    // line produces the same text.
    out.open("filter", 1)
        .integer("channel", channel)
        .integer("nr", nr)
        .decimal("gain", band.gain, kGainPrecision, kGainDecimals)
        .decimal("freq", band.freq, kFreqPrecision, kFreqDecimals)
        .decimal("q", band.q, kQPrecision, kQDecimals)
        .flag("on", on)
        .endEmpty();
}

bool readFilterLine(const SettingsElement &element, const FilterLineSlots &line)
{
    const SettingsAttributes a = element.attributes(kFilterAttributes);
    // Each call leaves its slot untouched when the attribute is absent, so a value from an earlier
    // element in the same text carries over.
    a.integer("channel", line.channel);
    a.integer("nr", line.nr);
    a.decimal("gain", line.gain);
    a.decimal("freq", line.freq);
    a.decimal("q", line.q);
    a.flag("on", line.on);
    // Only nr is checked, after all slots are already written: nr 11 returns false with gain, freq
    // and q overwritten anyway.
    return line.nr >= 1 && line.nr <= eq::kBands;
}

void takeFilterLine(EqChannel &record, const FilterLineSlots &line)
{
    // Expects nr from a readFilterLine that returned true: nr 3 fills bands[2].
    record.bands[size_t(line.nr - 1)] = EqBand{true, line.freq, line.gain, line.q};
    // on belongs to the whole channel, so the last filter line taken decides it.
    record.on = line.on;
    record.dirty = true;
}

void addFilterLineWords(EditVocabulary &vocabulary, std::string_view section)
{
    // QT_TRANSLATE_NOOP only marks the texts for translation; %n receives the band number when an
    // edit is described.
    for (const EditVocabulary::Word &word : {
             EditVocabulary::Word{section, "filter", "gain", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "EQ band %n gain")},
             EditVocabulary::Word{section, "filter", "freq", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "EQ band %n frequency")},
             EditVocabulary::Word{section, "filter", "q", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "EQ band %n Q")},
             EditVocabulary::Word{section, "filter", "on", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "EQ on")},
             EditVocabulary::Word{section, section, "enabled", QT_TRANSLATE_NOOP("vexa::EditVocabulary", "EQ switch")},
         })
        vocabulary.words.push_back(word);
    // The section's own name in edit descriptions.
    vocabulary.sectionWords.push_back({section, "EQ"});
}

} // namespace vexa::widgets
