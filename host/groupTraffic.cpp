// SPDX-License-Identifier: Apache-2.0
#include "groupTraffic.h"

#include <algorithm>
#include <charconv>

namespace vexa {

namespace {
// What the modules' settings reader allows: its nesting depth, and the device element's
// attributes it looks at for the ID.
constexpr int kDeepestNesting = 1000;
constexpr int kDeviceAttributes = 4;

std::string_view trimmedBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}
} // namespace

void GroupTraffic::clearSlices()
{
    for (int id : touched_)
        slices_[size_t(id)].clear();
    touched_.clear();
}

bool GroupTraffic::deviceIdOfTag(int &id) const
{
    // Every `id` among those attributes is read and the last one counts, as the modules read
    // them; without one the element names nobody.
    id = -1;
    for (int i = 0; i < std::min(scanner_.attributeCount(), kDeviceAttributes); ++i) {
        if (scanner_.attributeName(i) != "id")
            continue;
        const std::string_view digits = trimmedBlanks(scanner_.attributeValue(i));
        int n = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
            return false;
        id = n;
    }
    return true;
}

bool GroupTraffic::split(std::string_view text)
{
    using platform::XmlPart;
    clearSlices();
    scanner_.setNormalize(false);
    scanner_.load(text);
    openElements_.clear();
    size_t elementStart = 0;
    size_t partStart = 0;
    elementIds_.clear();
    while (scanner_.scan()) {
        const XmlPart part = scanner_.part();
        const bool start = part == XmlPart::StartTag;
        if (start || part == XmlPart::EmptyTag) {
            if (openElements_.empty()) {
                elementStart = partStart;
                elementIds_.clear();
            }
            if (scanner_.name() == "device") {
                int id = -1;
                if (!deviceIdOfTag(id))
                    return false;
                if (id >= 0 && id < kIds && std::find(elementIds_.begin(), elementIds_.end(), id) == elementIds_.end())
                    elementIds_.push_back(id);
            }
            if (start) {
                if (int(openElements_.size()) >= kDeepestNesting)
                    return false;
                openElements_.push_back(scanner_.name());
            }
        } else if (part == XmlPart::EndTag) {
            // An end tag closes the element open last, by name, or the modules refuse the text.
            if (openElements_.empty() || openElements_.back() != scanner_.name())
                return false;
            openElements_.pop_back();
        }
        if (openElements_.empty() && part != XmlPart::CharData && !elementIds_.empty()) {
            // A whole top-level element ends here: it goes to every ID it names.
            const std::string_view element = text.substr(elementStart, scanner_.offset() - elementStart);
            for (int id : elementIds_) {
                std::string &slice = slices_[size_t(id)];
                if (slice.empty())
                    touched_.push_back(id);
                slice.append(element);
                slice += "\r\n";
            }
            elementIds_.clear();
        }
        partStart = scanner_.offset();
    }
    return !scanner_.malformed() && openElements_.empty();
}

const std::string *GroupTraffic::textFor(int id) const
{
    if (id < 0 || id >= kIds || slices_[size_t(id)].empty())
        return nullptr;
    return &slices_[size_t(id)];
}

} // namespace vexa
