// Inside one processor instance: housekeeping without a link, the preset label and the type
// name.
#include <gtest/gtest.h>

#include "dspDeviceHarwick.h"
#include "moduleClock.h"
#include "pluginInfo.h"
#include "windowPlacement.h"

using namespace vexa;
using znseries::TdspDevice;

namespace {

// One default skin and view position serve every device built in these tests.
const TSkin skin;
const TViewPosition view;

TEST(DspDevice, PollWithoutLinkStillExpiresRequestIds)
{
    double now = 5000;
    // The clock reads the local `now`, so assigning it moves the module's time without waiting.
    platform::setClockSource([&] { return now; });
    TdspDevice device(nullptr, skin, view, true, nullptr);
    device.setId(4);
    device.requestIds().mark(150);
    // Three seconds after marking is past the expiry window, so poll frees id 150 even without a
    // link, and it queues nothing.
    now = 5003;
    EXPECT_FALSE(device.poll(0));
    EXPECT_FALSE(device.requestIds().busy(150));
    EXPECT_EQ(device.protocol().queuedCount(), 0);
    // An empty source puts the ordinary clock back for the tests that follow.
    platform::setClockSource({});
}

TEST(DspDevice, AnswersFreeTheirRequestIds)
{
    TdspDevice device(nullptr, skin, view, true, nullptr);
    device.setId(4);
    ASSERT_EQ(device.requestIds().allocate(), 100);
    // The id attribute is hexadecimal: 64 is request id 100.
    device.receive("<set device=\"04\" id=\"64\"></set>");   // acknowledgement without data
    EXPECT_FALSE(device.requestIds().busy(100));
    device.requestIds().mark(255);
    // 1FF is 511, beyond the table.
    device.receive("<set device=\"04\" id=\"1FF\"></set>");   // outside 0..255: frees nothing
    EXPECT_TRUE(device.requestIds().busy(255));
}

TEST(DspDevice, PresetLabelPadsTheNumber)
{
    TdspDevice device(nullptr, skin, view, true, nullptr);
    device.rename(" Hall ", false);
    // The expected label has lost the name's leading blank and shows preset 0 as three digits,
    // 000.
    EXPECT_EQ(device.presetLabel(), "Hall 000 ");
    EXPECT_EQ(device.deviceTypeName(), "ZN Series");
}

TEST(DspDevice, ClassCodesMatchInAllButTheLowestFourBits)
{
    // 0x1010 and 0x101F differ only in the low four bits, so both find the same row.
    EXPECT_STREQ(znseries::deviceTypeName(0x1010), "ZN-B DSP");
    EXPECT_STREQ(znseries::deviceTypeName(0x101F), "ZN-B DSP");
    EXPECT_STREQ(znseries::deviceTypeName(0x1030), "ZN-D DSP");
    EXPECT_EQ(znseries::deviceTypeName(0x1040), nullptr);
    EXPECT_EQ(znseries::deviceTypeName(0xFFFF), nullptr);   // empty rows match nothing
}

} // namespace
