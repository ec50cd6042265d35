// SPDX-License-Identifier: Apache-2.0
#include "settingsReader.h"

#include <algorithm>

#include "decimalNumber.h"

namespace vexa {

namespace {
// The device element's `id` and `alias` are looked for among its first four attributes.
constexpr int kDeviceAttributes = 4;
// A value quoted in an error message is cut to this.
constexpr size_t kQuotedValue = 40;
} // namespace

// A negative limit looks at no attributes; a limit above the element's attribute count is cut to
// that count.
SettingsAttributes::SettingsAttributes(const platform::XmlScanner &scanner, int limit, std::string &error)
    : scanner_(scanner), count_(std::min(scanner.attributeCount(), std::max(limit, 0))), error_(error)
{
}

// Every matching attribute within the limit is read, so with duplicates the last value stays in
// the slot. The result is true when the name was found, even if its value was refused.
template <class Read> bool SettingsAttributes::each(std::string_view name, Read read) const
{
    bool found = false;
    for (int i = 0; i < count_; ++i)
        if (scanner_.attributeName(i) == name) {
            read(scanner_.attributeValue(i));
            found = true;
        }
    return found;
}

void SettingsAttributes::refuse(std::string_view name, const std::string &value, const char *what) const
{
    // Only the first error is kept. A message looks like "abc" is not a number (gain of <band>).
    if (!error_.empty())
        return;
    error_ = "\"" + value.substr(0, kQuotedValue) + "\" is not " + what + " (" + std::string(name) + " of <"
        + scanner_.name() + ">)";
}

bool SettingsAttributes::has(std::string_view name) const
{
    return each(name, [](const std::string &) {});
}

bool SettingsAttributes::integer(std::string_view name, int &slot) const
{
    return each(name, [&](const std::string &value) {
        // On failure the slot keeps its previous value.
        if (const auto n = parseDecimalInteger(value))
            slot = *n;
        else
            refuse(name, value, "a whole number");
    });
}

bool SettingsAttributes::decimal(std::string_view name, double &slot) const
{
    return each(name, [&](const std::string &value) {
        if (const auto v = parseDecimal(value))
            slot = *v;
        else
            refuse(name, value, "a number");
    });
}

bool SettingsAttributes::flag(std::string_view name, bool &slot) const
{
    // Only the exact text 1 is true; "true", "01" and an empty value all give false.
    return each(name, [&](const std::string &value) { slot = value == "1"; });
}

bool SettingsAttributes::text(std::string_view name, std::string &slot, size_t maxChars) const
{
    // maxChars counts bytes of the string; npos keeps the whole value.
    return each(name, [&](const std::string &value) { slot.assign(value, 0, std::min(value.size(), maxChars)); });
}

bool SettingsTextReader::fail(std::string reason)
{
    // Keeps the first reason and always returns false, so callers can return its result directly.
    if (error_.empty())
        error_ = std::move(reason);
    return false;
}

bool SettingsTextReader::read(std::string_view text, const DeviceSelection &selection, const ElementHandler &onElement)
{
    using platform::XmlPart;
    // Each call starts from an empty error, alias and open-element stack, so one reader can be
    // used again.
    error_.clear();
    alias_.clear();
    open_.clear();
    scanner_.setNormalize(false);
    scanner_.load(text);
    // In a single-device text every element belongs to this device; a multi-device text waits for
    // a device element with a matching id.
    bool inMyDevice = !selection.multiDevice;
    const SettingsElement element(scanner_, error_);
    while (scanner_.scan()) {
        const XmlPart part = scanner_.part();
        if (part == XmlPart::StartTag || part == XmlPart::EmptyTag) {
            if (part == XmlPart::StartTag) {
                // Only start tags are pushed; an empty tag closes itself and never enters the
                // stack.
                if (int(open_.size()) >= kDeepestNesting)
                    return fail("elements nested deeper than " + std::to_string(kDeepestNesting));
                open_.push_back(scanner_.name());
            }
            if (scanner_.name() == selection.element) {
                const SettingsAttributes device = element.attributes(kDeviceAttributes);
                if (selection.multiDevice) {
                    int id = -1;
                    // A device element without a parsable id among its first four attributes keeps
                    // -1.
                    device.integer("id", id);
                    inMyDevice = id == selection.id;
                }
                if (inMyDevice)
                    device.text("alias", alias_, std::string::npos);
            } else if (inMyDevice) {
                // The device element itself never reaches onElement, and neither does any element
                // outside this device's section.
                onElement(element);
            }
        } else if (part == XmlPart::EndTag) {
            // An end tag must match the innermost open element: </a> while <b> is open fails with
            // "</a> closes <b>".
            if (open_.empty() || open_.back() != scanner_.name())
                return fail("</" + scanner_.name() + "> closes " + (open_.empty() ? "nothing" : "<" + open_.back() + ">"));
            open_.pop_back();
            // The end of a device element ends its section of a multi-device text.
            if (selection.multiDevice && scanner_.name() == selection.element)
                inMyDevice = false;
        }
        // Attribute reads through element and device report into error_, so a refused value stops
        // reading right after the part that held it.
        if (!error_.empty())
            return false;
    }
    // A malformed text is reported before the unclosed-element check, so that reason is the one
    // kept.
    if (scanner_.malformed())
        return fail("not well-formed");
    // Elements still open at the end mean the text stopped inside one of them.
    if (!open_.empty())
        return fail("cut short inside <" + open_.back() + ">");
    return true;
}

} // namespace vexa
