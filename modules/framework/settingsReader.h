// SPDX-License-Identifier: Apache-2.0
// The reading side of the settings texts that every device and group module shares: the text is
// walked element by element and each element's attributes are read at its own tag (never at
// the character data after it, which after an end tag belongs to no element), nesting is
// checked, the device element selects the part of a multi-device text that is the instance's
// own, and numbers, flags and names are read by one set of rules. Texts come from files, the
// clipboard and group traffic: anything malformed is refused with a reason, never half read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "xmlScanner.h"

namespace vexa {

// Attributes among the first `limit` of one tag. Each reader takes every attribute of that
// name (the last one wins) into the slot and says whether there was one; a slot keeps its
// value when the attribute is missing. A value that cannot be read leaves the slot and becomes
// the text's error.
class SettingsAttributes {
public:
    SettingsAttributes(const platform::XmlScanner &scanner, int limit, std::string &error);

    bool has(std::string_view name) const;
    bool integer(std::string_view name, int &slot) const;
    bool decimal(std::string_view name, double &slot) const;
    // True exactly when the value is "1".
    bool flag(std::string_view name, bool &slot) const;
    // Cut to maxChars characters, so a name from a text is bounded as a typed one.
    bool text(std::string_view name, std::string &slot, size_t maxChars) const;

private:
    template <class Read> bool each(std::string_view name, Read read) const;
    void refuse(std::string_view name, const std::string &value, const char *what) const;

    const platform::XmlScanner &scanner_;
    int count_;
    std::string &error_;
};

// One element at its own start or empty tag.
class SettingsElement {
public:
    SettingsElement(const platform::XmlScanner &scanner, std::string &error) : scanner_(scanner), error_(error) {}
    const std::string &name() const { return scanner_.name(); }
    SettingsAttributes attributes(int limit) const { return {scanner_, limit, error_}; }

private:
    const platform::XmlScanner &scanner_;
    std::string &error_;
};

// Which device elements of a text are the instance's own.
struct DeviceSelection {
    std::string_view element = "device";   // the element that names a device
    bool multiDevice = false;              // false: every element of the text is read
    int id = 0;                            // multi-device: the instance's ID
};

class SettingsTextReader {
public:
    static constexpr int kDeepestNesting = 1000;
    using ElementHandler = std::function<void(const SettingsElement &)>;

    // Calls onElement at the tag of every element of the selected device (of every element
    // when not multi-device); the device elements themselves are the reader's. False when the
    // text is malformed, nested wrongly or cut short, or a value could not be read: error()
    // says why. The handler may have seen elements before that point, so callers collect
    // first and apply only after a true result.
    bool read(std::string_view text, const DeviceSelection &selection, const ElementHandler &onElement);

    const std::string &error() const { return error_; }
    // The `alias` of the last device element read (of the selected ones when multi-device),
    // as the text gave it.
    const std::string &alias() const { return alias_; }

private:
    bool fail(std::string reason);

    platform::XmlScanner scanner_;
    std::vector<std::string> open_;
    std::string error_;
    std::string alias_;
};

} // namespace vexa
