// SPDX-License-Identifier: Apache-2.0
#include "deviceText.h"

namespace vexa {

namespace {
constexpr char kUnknown = '?';
} // namespace

std::string toDeviceText(const QString &text)
{
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A UTF-16 unit above 0xFF has no Latin-1 byte, so it gives '?' before any cast, as a
        // control character does; a surrogate pair gives two.
        bytes += u <= 0xFF && isDeviceCharacter(static_cast<unsigned char>(u)) ? char(u) : kUnknown;
    }
    return bytes;
}

QString fromDeviceText(std::string_view bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (const char b : bytes) {
        // Going through unsigned char keeps bytes from 0x80 up positive, so 0xE9 reads as U+00E9.
        const auto u = static_cast<unsigned char>(b);
        text += isDeviceCharacter(u) ? QChar(u) : QChar(kUnknown);
    }
    return text;
}

} // namespace vexa
