// SPDX-License-Identifier: Apache-2.0
// A pull scanner over XML text in memory. Message texts are fragments with several top-level
// elements, so it is tolerant: it stops at the first malformed part and everything reported
// before that point stands. It never reads outside its own copy of the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platformExport.h"

namespace vexa::platform {

enum class XmlPart {
    None,            // nothing scanned yet, or the scan has ended
    StartTag,        // <name ...>
    EmptyTag,        // <name ... />
    EndTag,          // </name>
    CharData,        // text between tags (entities decoded)
    Cdata,           // <![CDATA[...]]>, reported like character data
    Comment,         // <!-- ... -->
    Pi,              // <? ... ?>
    Doctype,         // <!DOCTYPE ...>
};

class VEXA_PLATFORM_API XmlScanner {
public:
    // Copies the text; scanning starts from its beginning.
    void load(std::string_view text);

    // With normalisation on, character data that is only whitespace is skipped and other
    // character data is trimmed. Off by default.
    void setNormalize(bool on) { normalize_ = on; }
    bool normalize() const { return normalize_; }

    // Advances to the next part. False at the end of the text or at malformed input
    // (then malformed() is true); part() is then None.
    bool scan();

    XmlPart part() const { return part_; }
    bool malformed() const { return malformed_; }
    // Where the current part ends in the text (the index just after it).
    size_t offset() const { return pos_; }

    // The name of the most recent tag; stays while character data after it is reported.
    const std::string &name() const { return name_; }
    // The character data (or comment, CDATA, processing-instruction text) of the current part.
    const std::string &content() const { return content_; }

    // Attributes of the most recent tag, by index (none after an end tag); they stay while
    // character data after the tag is reported.
    int attributeCount() const { return attributeCount_; }
    const std::string &attributeName(int index) const;
    const std::string &attributeValue(int index) const;
    // The value of the first attribute of that name among the first `limit` attributes, or null.
    const std::string *attribute(std::string_view name, int limit = 1 << 30) const;

private:
    bool fail();
    bool scanTag();
    bool scanMarkup();
    bool scanCharData();
    bool readName(std::string &out);
    void skipBlanks();
    static void decodeInto(std::string_view raw, std::string &out);

    std::string text_;
    size_t pos_ = 0;
    bool normalize_ = false;
    bool malformed_ = false;
    XmlPart part_ = XmlPart::None;
    std::string name_;
    std::string content_;
    // Kept across tags so their strings keep their capacity.
    std::vector<std::pair<std::string, std::string>> attributes_;
    int attributeCount_ = 0;
};

} // namespace vexa::platform
