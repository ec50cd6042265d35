// SPDX-License-Identifier: Apache-2.0
#include "settingsWriter.h"

#include <charconv>
#include <cstring>

#include "decimalNumber.h"
#include "diagnosticLog.h"

namespace vexa {

// Each of & < > and " becomes its entity and every other byte is copied as it is, so "A&B" is
// written as "A&amp;B"; apostrophes stay, since this writer quotes values in double quotes.
void appendEscaped(std::string &out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
}

void SettingsWriter::clear()
{
    text_.clear();   // keeps its capacity for the next text
    // The line count starts over with the text, so kMaxLines limits each text on its own.
    lineStart_ = 0;
    lines_ = 0;
    outOfLines_ = false;
}

SettingsWriter &SettingsWriter::openAt(std::string_view element, int blanks)
{
    // The line's start is taken before its indentation, so a refused line is cut back to exactly
    // here, attributes included.
    lineStart_ = text_.size();
    // A negative count gives no indentation instead of a huge size_t.
    text_.append(size_t(std::max(blanks, 0)), ' ');
    text_ += '<';
    text_.append(element);
    return *this;
}

void SettingsWriter::appendAttributeStart(std::string_view name)
{
    text_ += ' ';
    text_.append(name);
    // Writes for example ` gain = "`; each value writer then closes the quote itself.
    text_ += " = \"";
}

SettingsWriter &SettingsWriter::text(std::string_view name, std::string_view value)
{
    appendAttributeStart(name);
    appendEscaped(text_, value);
    text_ += '"';
    return *this;
}

SettingsWriter &SettingsWriter::integer(std::string_view name, int value)
{
    appendAttributeStart(name);
    // 16 characters hold any 32-bit int, whose widest form, -2147483648, takes 11.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, result.ptr);
    text_ += '"';
    return *this;
}

SettingsWriter &SettingsWriter::flag(std::string_view name, bool on)
{
    appendAttributeStart(name);
    text_ += on ? "1\"" : "0\"";
    return *this;
}

SettingsWriter &SettingsWriter::decimal(std::string_view name, double value, int precision, int decimals)
{
    appendAttributeStart(name);
    appendDecimal(text_, value, precision, decimals);
    text_ += '"';
    return *this;
}

void SettingsWriter::endStart()
{
    endLine(">\r\n");
}

void SettingsWriter::endStartSpaced()
{
    endLine(" > \r\n");
}

void SettingsWriter::endEmpty()
{
    endLine("/>\r\n");
}

void SettingsWriter::closeAt(std::string_view element, int blanks)
{
    // As in openAt, a refused closing line is cut back to its indentation.
    lineStart_ = text_.size();
    text_.append(size_t(std::max(blanks, 0)), ' ');
    text_ += "</";
    text_.append(element);
    endLine(">\r\n");
}

void SettingsWriter::blankLine()
{
    // A refused blank line then removes nothing written before it.
    lineStart_ = text_.size();
    endLine("\r\n");
}

void SettingsWriter::endLine(std::string_view ending)
{
    // lines_ stops growing at the limit, so every later line is refused too, and the debug line is
    // written only for the first.
    if (lines_ >= kMaxLines) {
        // The line is refused; the text is incomplete and will not be handed out.
        text_.resize(lineStart_);
        if (!outOfLines_)
            platform::debugOutput("savefile out of lines " + std::to_string(lines_ + 1));
        outOfLines_ = true;
        return;
    }
    text_.append(ending);
    ++lines_;
}

bool SettingsWriter::copyTo(char *buffer, size_t maxChars) const
{
    // Every false return leaves an empty text. The buffer must hold maxChars + 1 characters, since
    // a text of exactly maxChars is followed by its zero.
    buffer[0] = '\0';
    if (outOfLines_)
        return false;
    if (text_.size() > maxChars) {
        platform::debugOutput("settings text of " + std::to_string(text_.size()) + " characters does not fit into "
                              + std::to_string(maxChars));
        return false;
    }
    std::memcpy(buffer, text_.data(), text_.size());
    buffer[text_.size()] = '\0';
    return true;
}

} // namespace vexa
