// SPDX-License-Identifier: Apache-2.0
// Names as a device keeps them: one byte a character in its own 8-bit character set, Latin-1.
// Device and channel names cross the bus, the settings texts and the module boundary in it;
// windows hold them as QString. A character the device cannot hold (beyond Latin-1, or a control
// character) becomes '?' both ways, so a window shows what the device holds.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vexa {

// Printable ASCII and Latin-1's upper half from the no-break space on.
constexpr bool isDeviceCharacter(unsigned char byte)
{
    return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
}

std::string toDeviceText(const QString &text);
QString fromDeviceText(std::string_view bytes);

} // namespace vexa
