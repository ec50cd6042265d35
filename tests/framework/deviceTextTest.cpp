// SPDX-License-Identifier: Apache-2.0
// Names in the device's own character set: Latin-1 bytes on the bus, in settings texts and at
// the module boundary, the same letters in every window.
#include <gtest/gtest.h>

#include "deviceText.h"

using namespace vexa;

namespace {

TEST(DeviceText, NamesBecomeOneLatin1BytePerCharacterAndWhatTheDeviceCannotHoldBecomesAQuestionMark)
{
    struct Case {
        const char16_t *text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"B\u00fchne", "B\xFC" "hne"},
        {u"\u00c9tage \u00df\u00ff", "\xC9tage \xDF\xFF"},
        {u"Sub-1", "Sub-1"},
        {u"\u20acuro", "?uro"},                // outside Latin-1
        {u"Tab\tCR\r", "Tab?CR?"},             // control characters
        {u"A\u0085\u009fB", "A??B"},           // Latin-1's own control characters
        {u"\U0001F3B5", "??"},                 // a surrogate pair: two characters the device cannot hold
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(toDeviceText(text), c.bytes) << text.toStdString();
    }
}

TEST(DeviceText, BytesReadAsLatin1AndEveryCharacterOfTheDeviceSurvivesTheRoundTrip)
{
    EXPECT_EQ(fromDeviceText("B\xFC" "hne"), QString::fromUtf16(u"B\u00fchne"));
    EXPECT_EQ(fromDeviceText(std::string("A\x01\x80\x9F" "B\0", 6)), "A???B?");
    std::string every;
    for (int b = 0; b < 256; ++b)
        if (isDeviceCharacter(static_cast<unsigned char>(b)))
            every += char(b);
    EXPECT_EQ(every.size(), 95u + 96u);   // printable ASCII and the upper half from the no-break space
    EXPECT_EQ(toDeviceText(fromDeviceText(every)), every);
}

} // namespace
