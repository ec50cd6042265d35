// SPDX-License-Identifier: Apache-2.0
#include "editStep.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <set>

namespace vexa {
namespace {

// A word of the vocabulary in the user's language. The words are marked for translation where
// they are defined; the host reads a step's name as Latin-1.
std::string shown(std::string_view word)
{
    // The translation context must match the one the words were marked with; with no translation
    // installed the word comes back as written, and toLatin1 turns a character beyond Latin-1 into
    // '?'.
    return QCoreApplication::translate("vexa::EditVocabulary", std::string(word).c_str()).toLatin1().toStdString();
}

// The word with "%n" standing for a number.
std::string withNumber(std::string text, std::string_view number)
{
    // Only the first "%n" is replaced, and a word without one comes back unchanged: "channel %n"
    // with "3" gives "channel 3".
    const size_t at = text.find("%n");
    if (at != std::string::npos)
        text.replace(at, 2, number);
    return text;
}

// Marked under the same context that shown() translates with, so the word is found when the device
// name is described.
constexpr const char *kDeviceName = QT_TRANSLATE_NOOP("vexa::EditVocabulary", "device name");

// Both views point into the text given to editStepBetween and are valid only while that text
// lives.
struct Attribute {
    std::string_view name;
    std::string_view value;
};

// One line of a settings text as the writer makes it: `<tag a = "v" ...>`, `.../>` or `</tag>`.
struct Line {
    std::string_view text;
    std::string_view tag;
    std::vector<Attribute> attributes;
    bool closing = false;
    bool empty = false;   // "/>"

    // The first attribute of the name wins; a missing one gives an empty view, so it reads the
    // same as an attribute whose value is empty.
    std::string_view attribute(std::string_view name) const
    {
        for (const Attribute &a : attributes)
            if (a.name == name)
                return a.value;
        return {};
    }
};

// Reads `<eq nr = "2" gain = "-3.0"/>` as tag "eq", attributes nr and gain, empty set; a line
// without '<' keeps an empty tag and no attributes.
Line parseLine(std::string_view text)
{
    Line line;
    line.text = text;
    size_t i = text.find('<');
    if (i == std::string_view::npos)
        return line;
    ++i;
    if (i < text.size() && text[i] == '/') {
        line.closing = true;
        ++i;
    }
    size_t end = i;
    // The tag ends at a space, '>' or '/', so "<eq/>" gives "eq" as well.
    while (end < text.size() && text[end] != ' ' && text[end] != '>' && text[end] != '/')
        ++end;
    line.tag = text.substr(i, end - i);
    // name = "value": values hold no quote (the writer escapes it).
    size_t at = end;
    while (true) {
        // Attributes are found by their separator, not by position: the name runs back from it to
        // the previous space and the value up to the next quote.
        const size_t eq = text.find(" = \"", at);
        if (eq == std::string_view::npos)
            break;
        size_t nameStart = eq;
        while (nameStart > 0 && text[nameStart - 1] != ' ')
            --nameStart;
        const size_t valueStart = eq + 4;
        const size_t valueEnd = text.find('"', valueStart);
        // A value without its closing quote ends the scan; the attributes read before it are kept.
        if (valueEnd == std::string_view::npos)
            break;
        line.attributes.push_back({text.substr(nameStart, eq - nameStart), text.substr(valueStart, valueEnd - valueStart)});
        at = valueEnd + 1;
    }
    const size_t last = text.find_last_not_of(' ');
    // last > 0 keeps text[last - 1] inside the line; only a line ending in "/>" opens no content.
    line.empty = last != std::string_view::npos && last > 0 && text[last] == '>' && text[last - 1] == '/';
    return line;
}

// A top-level element of the device: its start line, the lines inside, its end line (none
// for an empty element).
struct Section {
    Line start;
    std::vector<Line> inner;
    // Empty for a section written as one line ending in "/>".
    std::string_view end;
    // The n-th section of this tag, so repeated elements (channel names) pair up.
    std::string key;
};

struct ParsedText {
    Line header;
    std::string_view footer;
    std::vector<Section> sections;
    bool readable = false;
};

// Splits at '\n', strips a trailing '\r' and drops lines of only spaces; the first line is the
// header, the last the footer, and the lines between fall into top-level sections by nesting
// depth.
ParsedText parseText(std::string_view text)
{
    ParsedText parsed;
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(' ') != std::string_view::npos)
            lines.push_back(line);
        at = end + 1;
    }
    // With fewer than two lines there is no header and footer pair, and readable stays false.
    if (lines.size() < 2)
        return parsed;
    parsed.header = parseLine(lines.front());
    parsed.footer = lines.back();
    std::map<std::string_view, int> seen;
    int depth = 0;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        Line line = parseLine(lines[i]);
        if (depth == 0) {
            // A closing line with no open section makes the text unreadable.
            if (line.closing)
                return parsed;
            Section section;
            // Counting per tag gives the first channel section "channel#0" and the second
            // "channel#1", so the n-th sections of a tag pair up between two texts.
            section.key = std::string(line.tag) + "#" + std::to_string(seen[line.tag]++);
            const bool empty = line.empty;
            section.start = std::move(line);
            parsed.sections.push_back(std::move(section));
            // A section written as one "/>" line has no inner lines and leaves depth at 0.
            if (!empty)
                depth = 1;
            continue;
        }
        // The line that closes a section is kept as its end, not among its inner lines.
        if (line.closing && depth == 1) {
            parsed.sections.back().end = lines[i];
            depth = 0;
            continue;
        }
        // Nested elements stay inner lines; depth only tracks where the section closes.
        if (line.closing)
            --depth;
        else if (!line.empty)
            ++depth;
        parsed.sections.back().inner.push_back(std::move(line));
    }
    const Line footer = parseLine(parsed.footer);
    // Readable only when every section closed and the footer closes the header's tag.
    parsed.readable = depth == 0 && footer.closing && footer.tag == parsed.header.tag;
    return parsed;
}

bool listed(const std::vector<std::string_view> &list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The line's values, without where windows are.
bool sameValues(const Line &a, const Line &b, const EditVocabulary &v)
{
    // Placement attributes are dropped, then tag, closing flag and the rest are compared in order,
    // so the same attributes in another order count as different.
    auto values = [&](const Line &line) {
        std::vector<Attribute> kept;
        for (const Attribute &attribute : line.attributes)
            if (!listed(v.placementAttributes, attribute.name))
                kept.push_back(attribute);
        return kept;
    };
    const std::vector<Attribute> x = values(a);
    const std::vector<Attribute> y = values(b);
    return a.tag == b.tag && a.closing == b.closing
        && std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const Attribute &p, const Attribute &q) { return p.name == q.name && p.value == q.value; });
}

bool sameSection(const Section &a, const Section &b, const EditVocabulary &v)
{
    // Inner lines are paired by position; the end lines are not compared.
    if (!sameValues(a.start, b.start, v) || a.inner.size() != b.inner.size())
        return false;
    for (size_t i = 0; i < a.inner.size(); ++i)
        if (!sameValues(a.inner[i], b.inner[i], v))
            return false;
    return true;
}

void appendLine(std::string &out, std::string_view line)
{
    // Every written line ends in "\r\n", whatever the source's line endings were.
    out.append(line);
    out += "\r\n";
}

// The lines of one side that differ from the other side's.
struct Change {
    const Section *from = nullptr;   // the side written
    const Section *other = nullptr;  // null: the section is missing there
    bool whole = false;
    std::vector<size_t> lines;       // inner lines that differ
};

void appendChange(std::string &out, const Change &change)
{
    // The start and end lines are always written, so a section keeps its shape even when only some
    // inner lines go out.
    const Section &s = *change.from;
    appendLine(out, s.start.text);
    if (change.whole) {
        for (const Line &line : s.inner)
            appendLine(out, line.text);
    } else {
        for (size_t i : change.lines)
            appendLine(out, s.inner[i].text);
    }
    if (!s.end.empty())
        appendLine(out, s.end);
}

// The header with the alias left empty unless it changed: an empty alias leaves the name.
std::string headerLine(const Line &header, bool aliasChanged)
{
    // Erases the alias value so ` alias = "Amp"` becomes ` alias = ""`; 10 is the length of `
    // alias = "`, and the erased length is the parsed value's.
    std::string line(header.text);
    if (aliasChanged)
        return line;
    const std::string_view alias = header.attribute("alias");
    const size_t at = line.find(" alias = \"");
    if (at != std::string::npos)
        line.erase(at + 10, alias.size());
    return line;
}

// Collects what changed as the caller reports it: a count of values, the sections touched in
// first-seen order, distinct words and channel labels; text() and blocks() then name the step from
// them.
class Describer {
public:
    // Channel names come from the text it is built with, keyed by "nr"; a later channel section
    // with the same nr overwrites an earlier one.
    Describer(const EditVocabulary &v, const ParsedText &names) : v_(v)
    {
        for (const Section &s : names.sections)
            if (s.start.tag == "channel")
                channelNames_[std::string(s.start.attribute("nr"))] = std::string(s.start.attribute("name"));
    }

    // Counts each attribute of the line after whose value differs from before, skipping placement,
    // "channel" and "nr"; an attribute only before is not counted.
    void addLine(std::string_view section, const Line &before, const Line &after)
    {
        for (const Attribute &a : after.attributes) {
            if (listed(v_.placementAttributes, a.name) || a.name == "channel" || a.name == "nr")
                continue;
            if (before.attribute(a.name) == a.value)
                continue;
            ++values_;
            addSectionName(section);
            add(words_, word(section, after, a.name));
            const std::string_view channel = after.attribute("channel");
            if (!channel.empty())
                add(channels_, channelLabel(channel));
        }
    }
    void addSection(std::string_view section)
    {
        // A whole section counts as one value, however many lines it holds.
        ++values_;
        addSectionName(section);
        add(words_, sectionWord(section));
    }
    void addDeviceName()
    {
        ++values_;
        addSectionName("device");
        add(words_, shown(kDeviceName));
    }

    int values() const { return values_; }
    // Section words joined in the order first met, such as "controls, EQ, device name"; "device"
    // stands for the device name.
    std::string blocks() const
    {
        std::string list;
        for (const std::string &section : sectionOrder_)
            list += (list.empty() ? "" : ", ") + (section == "device" ? shown(kDeviceName) : sectionWord(section));
        return list;
    }

    // One distinct word names the step with its channels ("gain Out 1"); else one section names
    // it; else the count does ("5 values"), without channels.
    std::string text() const
    {
        std::string what;
        if (words_.size() == 1)
            what = words_.front();
        else if (sections_.size() == 1)
            what = sectionWord(*sections_.begin());
        else
            return withNumber(shown(QT_TRANSLATE_NOOP("vexa::EditVocabulary", "%n values")), std::to_string(values_));
        for (size_t i = 0; i < channels_.size(); ++i)
            what += (i == 0 ? " " : ", ") + channels_[i];
        return what;
    }

private:
    void addSectionName(std::string_view section)
    {
        sections_.insert(std::string(section));
        add(sectionOrder_, std::string(section));
    }
    static void add(std::vector<std::string> &list, const std::string &item)
    {
        // Duplicates are dropped and first-seen order kept, so the description does not repeat a
        // word.
        if (std::find(list.begin(), list.end(), item) == list.end())
            list.push_back(item);
    }
    // A channel with a non-empty name in the text after is shown by it, else as "channel 3" for nr
    // 3.
    std::string channelLabel(std::string_view channel) const
    {
        const auto name = channelNames_.find(std::string(channel));
        return name != channelNames_.end() && !name->second.empty()
                   ? name->second
                   : withNumber(shown(QT_TRANSLATE_NOOP("vexa::EditVocabulary", "channel %n")), channel);
    }
    std::string sectionWord(std::string_view section) const
    {
        for (const EditVocabulary::SectionWord &w : v_.sectionWords)
            if (w.section == section)
                return shown(w.word);
        // A section without a vocabulary word is shown by its raw tag.
        return std::string(section);
    }
    std::string word(std::string_view section, const Line &line, std::string_view attribute) const
    {
        for (const EditVocabulary::Word &w : v_.words) {
            // A word must match section, element tag and attribute; its "%n" takes the line's
            // "nr", or nothing when the line has none.
            if (w.section != section || w.element != line.tag || w.attribute != attribute)
                continue;
            return withNumber(shown(w.word), line.attribute("nr"));
        }
        // Without a word the step reads as section word and attribute, such as "EQ gain".
        return sectionWord(section) + " " + std::string(attribute);
    }

    const EditVocabulary &v_;
    std::map<std::string, std::string> channelNames_;
    std::vector<std::string> words_;
    std::vector<std::string> channels_;
    std::set<std::string> sections_;
    std::vector<std::string> sectionOrder_;
    // One per differing attribute, one per whole section and one for a changed device name.
    int values_ = 0;
};

} // namespace

// Unreadable texts or different root tags give no step; both texts must outlive the parse, whose
// views point into them.
std::optional<EditStep> editStepBetween(std::string_view before, std::string_view after, const EditVocabulary &v)
{
    const ParsedText a = parseText(before);
    const ParsedText b = parseText(after);
    if (!a.readable || !b.readable || a.header.tag != b.header.tag)
        return std::nullopt;

    // Built on the text after, so channels are labelled by the names they have after the edit.
    Describer describer(v, b);
    std::vector<Change> undo;
    std::vector<Change> redo;
    auto findSection = [](const ParsedText &text, const std::string &key) -> const Section * {
        for (const Section &s : text.sections)
            if (s.key == key)
                return &s;
        return nullptr;
    };
    // Sections in the order of the text after; one only before comes back whole.
    for (const Section &s : b.sections) {
        const std::string_view tag = s.start.tag;
        if (listed(v.ignoredSections, tag))
            continue;
        // Pairing is by key, so the second channel section after meets the second channel section
        // before.
        const Section *old = findSection(a, s.key);
        if (old && sameSection(*old, s, v))
            continue;
        // A section with nested elements or a different line count cannot be paired line by line
        // and is written whole.
        const bool nested = std::any_of(s.inner.begin(), s.inner.end(), [](const Line &l) { return !l.empty; });
        const bool comparable = old && old->inner.size() == s.inner.size() && !nested;
        // A section only in the text after goes whole into redo and not into undo.
        if (!old) {
            describer.addSection(tag);
            redo.push_back({&s, nullptr, true, {}});
            continue;
        }
        // A whole section is still described line by line when its lines pair up; only what is
        // written changes.
        const bool whole = !comparable || listed(v.wholeSections, tag);
        Change u{old, &s, whole, {}};
        Change r{&s, old, whole, {}};
        if (!comparable) {
            describer.addSection(tag);
        } else {
            // A changed start line is described; it is written anyway with every change.
            if (!sameValues(old->start, s.start, v))
                describer.addLine(tag, old->start, s.start);
            // Equal line counts let undo and redo name the same indices into their own sides.
            for (size_t i = 0; i < s.inner.size(); ++i)
                if (!sameValues(old->inner[i], s.inner[i], v)) {
                    u.lines.push_back(i);
                    r.lines.push_back(i);
                    describer.addLine(tag, old->inner[i], s.inner[i]);
                }
        }
        undo.push_back(std::move(u));
        redo.push_back(std::move(r));
    }
    // A section only in the text before goes whole into undo and not into redo.
    for (const Section &s : a.sections)
        if (!listed(v.ignoredSections, s.start.tag) && !findSection(b, s.key)) {
            describer.addSection(s.start.tag);
            undo.push_back({&s, nullptr, true, {}});
        }

    const bool aliasChanged = a.header.attribute("alias") != b.header.attribute("alias");
    if (aliasChanged)
        describer.addDeviceName();
    // Differences only in placement attributes or ignored sections give no step.
    if (undo.empty() && redo.empty() && !aliasChanged)
        return std::nullopt;

    // Undo is built on the text before's header and footer, redo on the text after's, each holding
    // only its changes in order.
    auto compose = [&](const Line &header, std::string_view footer, const std::vector<Change> &changes) {
        std::string text = headerLine(header, aliasChanged);
        text += "\r\n";
        for (const Change &change : changes)
            appendChange(text, change);
        appendLine(text, footer);
        return text;
    };
    EditStep step;
    step.description = describer.text();
    step.values = describer.values();
    step.blocks = describer.blocks();
    step.undoText = compose(a.header, a.footer, undo);
    step.redoText = compose(b.header, b.footer, redo);
    return step;
}

// Lines are taken one by one: base "gain=2", before "gain=1" and after "gain=5" give "gain=5",
// while after "gain=1" keeps "gain=2".
std::string carriedOver(std::string_view base, std::string_view before, std::string_view after)
{
    const auto lines = [](std::string_view text) {
        std::vector<std::string_view> out;
        size_t at = 0;
        // `<=` yields a final empty piece after a trailing '\n', so joining with '\n' restores the
        // ending; a '\r' stays part of its line.
        while (at <= text.size()) {
            const size_t end = std::min(text.find('\n', at), text.size());
            out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return out;
    };
    const std::vector<std::string_view> b = lines(base);
    const std::vector<std::string_view> x = lines(before);
    const std::vector<std::string_view> y = lines(after);
    // Line counts that differ cannot be paired, so the text after is taken as it is.
    if (b.size() != x.size() || x.size() != y.size())
        return std::string(after);
    std::string out;
    out.reserve(base.size());
    for (size_t i = 0; i < b.size(); ++i) {
        if (i > 0)
            out += '\n';
        out.append(x[i] != y[i] ? y[i] : b[i]);
    }
    return out;
}

} // namespace vexa
