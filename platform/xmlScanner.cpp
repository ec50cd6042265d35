// SPDX-License-Identifier: Apache-2.0
#include "xmlScanner.h"

#include <cstdint>

namespace vexa::platform {
namespace {

// The four whitespace characters this scanner knows. Any other control byte counts as data or as a
// name character.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes 0x80 and above pass as name characters without decoding, so UTF-8 or 8-bit names are taken
// as they stand. Digits, '-' and '.' are accepted only after the first character, through
// isNameChar.
bool isNameStart(char c)
{
    auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Writes one code point as one to four UTF-8 bytes, chosen by range. decodeInto sends only values
// from 0x100 to 0x10FFFF here, so the one-byte branch is not reached from it. Example: 0x20AC
// gives 0xE2, 0x82, 0xAC.
void appendUtf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Returned by reference for an index out of range, so it must live as long as the program, not as
// a temporary.
const std::string kEmpty;

} // namespace

// Resets the scan but keeps normalize_ and the attributes_ slots. Setting attributeCount_ to zero
// is what hides the old attributes.
void XmlScanner::load(std::string_view text)
{
    text_.assign(text.data(), text.size());
    pos_ = 0;
    malformed_ = false;
    part_ = XmlPart::None;
    name_.clear();
    content_.clear();
    attributeCount_ = 0;
}

const std::string &XmlScanner::attributeName(int index) const
{
    return index >= 0 && index < attributeCount_ ? attributes_[size_t(index)].first : kEmpty;
}

const std::string &XmlScanner::attributeValue(int index) const
{
    return index >= 0 && index < attributeCount_ ? attributes_[size_t(index)].second : kEmpty;
}

// The first match wins when a name appears more than once. A limit below attributeCount_ restricts
// the search to the leading attributes.
const std::string *XmlScanner::attribute(std::string_view name, int limit) const
{
    for (int i = 0; i < attributeCount_ && i < limit; ++i)
        if (attributes_[size_t(i)].first == name)
            return &attributes_[size_t(i)].second;
    return nullptr;
}

// Moving pos_ to the end makes every later scan() return false at once with part None. malformed_
// stays set until the next load().
bool XmlScanner::fail()
{
    malformed_ = true;
    part_ = XmlPart::None;
    pos_ = text_.size();
    return false;
}

bool XmlScanner::scan()
{
    for (;;) {
        if (pos_ >= text_.size()) {
            part_ = XmlPart::None;
            return false;
        }
        if (text_[pos_] == '<') {
            // A '<' as the last byte can start nothing, so it ends the scan as malformed.
            if (pos_ + 1 >= text_.size())
                return fail();
            char next = text_[pos_ + 1];
            // Every "<!" and "<?" goes to scanMarkup. A "<!" form it does not know fails there
            // instead of being read as a tag.
            if (next == '!' || next == '?')
                return scanMarkup();
            return scanTag();
        }
        if (scanCharData())
            return true;
        // Whitespace-only data skipped under normalisation: continue with the next part.
    }
}

void XmlScanner::skipBlanks()
{
    while (pos_ < text_.size() && isBlank(text_[pos_]))
        ++pos_;
}

// On failure pos_ has not moved. The callers then fail the whole scan.
bool XmlScanner::readName(std::string &out)
{
    out.clear();
    if (pos_ >= text_.size() || !isNameStart(text_[pos_]))
        return false;
    size_t start = pos_;
    while (pos_ < text_.size() && isNameChar(text_[pos_]))
        ++pos_;
    out.assign(text_, start, pos_ - start);
    return true;
}

void XmlScanner::decodeInto(std::string_view raw, std::string &out)
{
    out.clear();
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '&') {
            out += c;
            continue;
        }
        size_t semi = raw.find(';', i + 1);
        // The ';' must lie within 12 characters of the '&'. Otherwise, or without any ';', only
        // the '&' is copied and decoding goes on with the next character.
        if (semi == std::string_view::npos || semi - i > 12) {
            out += c;   // a lone ampersand is kept as it stands
            continue;
        }
        std::string_view entity = raw.substr(i + 1, semi - i - 1);
        if (entity == "amp") out += '&';
        else if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.size() >= 2 && entity[0] == '#') {
            // Before each digit, cp > 0x10FFFF is checked, so cp never passes 0x10FFFF*16+15 and
            // cannot wrap a uint32_t. "&#x;" leaves ok false, because k equals the entity size.
            uint32_t cp = 0;
            bool hex = entity[1] == 'x' || entity[1] == 'X';
            size_t k = hex ? 2 : 1;
            bool ok = k < entity.size();
            for (; ok && k < entity.size(); ++k) {
                char d = entity[k];
                int v = (d >= '0' && d <= '9') ? d - '0'
                      : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                      : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
                if (v < 0 || cp > 0x10FFFF) ok = false;
                else cp = cp * (hex ? 16 : 10) + uint32_t(v);
            }
            // A zero, too large or non-numeric reference is copied whole, '&' through ';'.
            if (!ok || cp == 0 || cp > 0x10FFFF) {
                out.append(raw.substr(i, semi - i + 1));
            } else if (cp < 0x100) {
                // Example: "&#233;" gives the single byte 0xE9, not its two-byte UTF-8 form.
                out += char(cp);   // 8-bit texts: one byte per character
            } else {
                appendUtf8(out, cp);
            }
        } else {
            out.append(raw.substr(i, semi - i + 1));
        }
        // The loop's ++i then steps past the ';'.
        i = semi;
    }
}

bool XmlScanner::scanCharData()
{
    size_t start = pos_;
    // pos_ moves to the next '<' before the whitespace check. A skipped run is therefore consumed,
    // and scan() goes on from the tag.
    size_t end = text_.find('<', pos_);
    if (end == std::string::npos)
        end = text_.size();
    pos_ = end;
    std::string_view raw(text_.data() + start, end - start);
    if (normalize_) {
        size_t a = 0, b = raw.size();
        while (a < b && isBlank(raw[a])) ++a;
        while (b > a && isBlank(raw[b - 1])) --b;
        // part_ is left as it was, and scan() loops on.
        if (a == b)
            return false;
        raw = raw.substr(a, b - a);
    }
    decodeInto(raw, content_);
    part_ = XmlPart::CharData;
    return true;
}

bool XmlScanner::scanMarkup()
{
    std::string_view rest(text_.data() + pos_, text_.size() - pos_);
    // Searching for the closer from after the opener keeps "<!-->" from closing on its own dashes.
    // The content leaves out both delimiters. A DOCTYPE ends at its first '>', even inside an
    // internal subset.
    auto take = [&](std::string_view open, std::string_view close, XmlPart kind) {
        size_t end = rest.find(close, open.size());
        if (end == std::string_view::npos)
            return fail();
        content_.assign(rest.substr(open.size(), end - open.size()));
        pos_ += end + close.size();
        part_ = kind;
        return true;
    };
    // The prefixes are compared case-sensitively, so "<!doctype" fails.
    if (rest.substr(0, 4) == "<!--")
        return take("<!--", "-->", XmlPart::Comment);
    if (rest.substr(0, 9) == "<![CDATA[")
        return take("<![CDATA[", "]]>", XmlPart::Cdata);
    if (rest.substr(0, 2) == "<?")
        return take("<?", "?>", XmlPart::Pi);
    if (rest.substr(0, 9) == "<!DOCTYPE")
        return take("<!DOCTYPE", ">", XmlPart::Doctype);
    return fail();
}

bool XmlScanner::scanTag()
{
    ++pos_;   // '<'
    bool endTag = false;
    if (pos_ < text_.size() && text_[pos_] == '/') {
        endTag = true;
        ++pos_;
    }
    std::string tagName;
    if (!readName(tagName))
        return fail();
    if (endTag) {
        skipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != '>')
            return fail();
        ++pos_;
        name_ = std::move(tagName);
        // An end tag has no attributes; those of the last start tag must not pass for its own.
        attributeCount_ = 0;
        part_ = XmlPart::EndTag;
        return true;
    }
    int count = 0;
    std::string attrName;
    for (;;) {
        // Whether blanks came before is noted before they are skipped. An attribute glued to the
        // name or to the previous value, as in <a b="1"c="2">, fails.
        bool blank = pos_ < text_.size() && isBlank(text_[pos_]);
        skipBlanks();
        if (pos_ >= text_.size())
            return fail();
        char c = text_[pos_];
        if (c == '>' || (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '>')) {
            pos_ += c == '>' ? 1 : 2;
            name_ = std::move(tagName);
            attributeCount_ = count;
            part_ = c == '>' ? XmlPart::StartTag : XmlPart::EmptyTag;
            return true;
        }
        if (!blank || !readName(attrName))
            return fail();
        skipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != '=')
            return fail();
        ++pos_;
        skipBlanks();
        if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\''))
            return fail();
        char quote = text_[pos_++];
        // The value runs to the next quote of the same kind. The other kind, and '<' or '>', may
        // appear inside.
        size_t end = text_.find(quote, pos_);
        if (end == std::string::npos)
            return fail();
        // Slots only grow and are reused, so a tag with fewer attributes leaves stale slots beyond
        // count. attributeCount_ hides them.
        if (size_t(count) >= attributes_.size())
            attributes_.emplace_back();
        auto &slot = attributes_[size_t(count)];
        slot.first = attrName;
        decodeInto(std::string_view(text_.data() + pos_, end - pos_), slot.second);
        ++count;
        pos_ = end + 1;
    }
}

} // namespace vexa::platform
