// SPDX-License-Identifier: Apache-2.0
// The writer of a device's settings text (DEVICE_SAVE), one per module, shared by its instances:
// lines ending in CR LF, two blanks of indentation per level, attributes as name, blank, "=",
// blank and the value in double quotes, flags "1" or "0", integers in decimal, decimal values
// with their precision and decimals, texts escaped. The text is handed out whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace vexa {

// Appends text with & < > and " as entities, so a name can never end its attribute or element.
void appendEscaped(std::string &out, std::string_view text);

class SettingsWriter {
public:
    static constexpr int kMaxLines = 50000;

    // Starts a new text.
    void clear();

    // "<element", indented by two blanks per level; attributes follow, then endStart() (">")
    // or endEmpty() ("/>") ends the line.
    SettingsWriter &open(std::string_view element, int indent = 0) { return openAt(element, 2 * indent); }
    // The same, indented by that many blanks.
    SettingsWriter &openAt(std::string_view element, int blanks);
    SettingsWriter &text(std::string_view name, std::string_view value);
    SettingsWriter &integer(std::string_view name, int value);
    SettingsWriter &flag(std::string_view name, bool on);
    SettingsWriter &decimal(std::string_view name, double value, int precision, int decimals);
    void endStart();
    // " > " ends the line: the start tag of the device elements in a group's traffic.
    void endStartSpaced();
    void endEmpty();
    // "</element>" as a line of its own.
    void close(std::string_view element, int indent = 0) { closeAt(element, 2 * indent); }
    void closeAt(std::string_view element, int blanks);
    void blankLine();

    const std::string &textSoFar() const { return text_; }
    int lineCount() const { return lines_; }
    // A line beyond kMaxLines was refused.
    bool outOfLines() const { return outOfLines_; }

    // Copies the text with its terminating zero when it is complete and at most maxChars long;
    // otherwise the buffer holds an empty text, the reason goes to the debug log, and false.
    bool copyTo(char *buffer, size_t maxChars) const;

private:
    void appendAttributeStart(std::string_view name);
    void endLine(std::string_view ending);

    std::string text_;
    size_t lineStart_ = 0;
    int lines_ = 0;
    bool outOfLines_ = false;
};

} // namespace vexa
