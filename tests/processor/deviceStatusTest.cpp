// SPDX-License-Identifier: Apache-2.0
// The device status on its own: the online state machine, the replies and their texts, the
// conditions, and standby with its hold time.
#include <QLocale>

#include "deviceFixture.h"
#include "moduleClock.h"

using namespace vexa;
using namespace vexa::test;
using znseries::DeviceStatus;

namespace {

class DeviceStatusBlock : public ::testing::Test {
protected:
    double now = 1000;
    DeviceStatus status{znseries::StatusImages{}, [](int code) { return (code & 0xFFF0) == 0x1010; }};
    int changes = 0;

    void SetUp() override
    {
        platform::setClockSource([this] { return now; });
        status.onStatusChange = [this](DeviceStatus *) { ++changes; };
    }
    void TearDown() override { platform::setClockSource({}); }
    // A reply as the processor hands it on: decoded, then applied.
    template <typename Decode>
    void give(Decode decode, std::vector<uint8_t> bytes)
    {
        if (const auto reply = decode(bytes.data(), int(bytes.size())))
            status.apply(*reply);
    }
};

TEST_F(DeviceStatusBlock, OnlineStateFollowsAnswersPeriodByPeriod)
{
    // No answers at all: offline throughout.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(status.infoRequestDue());
        EXPECT_FALSE(status.infoRequestDue());   // at most once per period
        now += 3;
    }
    EXPECT_EQ(status.onlineState(), DeviceStatus::Offline);
    EXPECT_EQ(changes, 0);

    // A class nobody serves answers, but the device stays offline.
    give(decodeDeviceInfo, {0x20, 0x00, 2, 5});
    EXPECT_FALSE(status.identified());
    EXPECT_EQ(status.onlineState(), DeviceStatus::Offline);
    EXPECT_EQ(status.firmwareVersion(), "2.5");

    give(decodeDeviceInfo, {0x10, 0x10, 2, 5});
    EXPECT_EQ(status.classCode(), 4112);
    EXPECT_EQ(status.onlineState(), DeviceStatus::Online);
    EXPECT_EQ(status.statusText(), "online");
    give(decodeDeviceInfo, {0x10, 0x1F, 3, 1, 7});
    EXPECT_EQ(status.firmwareVersion(), "3.1.7");
    give(decodeDeviceInfo, {});   // no data: nothing
    EXPECT_EQ(status.classCode(), 0x101F);

    status.infoRequestDue();   // heard in that period
    now += 3;
    status.infoRequestDue();
    EXPECT_EQ(status.onlineState(), DeviceStatus::MissedOnePeriod);
    EXPECT_EQ(status.statusText(), "n/a");
    now += 3;
    status.infoRequestDue();
    EXPECT_EQ(status.onlineState(), DeviceStatus::Offline);
    status.markHeard();   // any answer of an identified device
    EXPECT_EQ(status.onlineState(), DeviceStatus::Online);
}

TEST_F(DeviceStatusBlock, ProtectTemperatureAndLoadGiveTextsAndConditions)
{
    give(decodeProtectState, {1, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(status.active());
    EXPECT_FALSE(status.checkCondition());
    EXPECT_FALSE(status.faultCondition());

    give(decodeTemperatures, {95, 40});
    EXPECT_TRUE(status.checkCondition());
    EXPECT_FALSE(status.faultCondition());
    give(decodeTemperatures, {101, 0});
    EXPECT_TRUE(status.faultCondition());
    EXPECT_EQ(status.amp(1).temperatureText, "101");
    EXPECT_EQ(status.amp(2).temperatureText, "n/a");

    give(decodeLoad, {0x00, 0x50, 0x01, 0xFF, 0xF6, 0x00});
    EXPECT_EQ(status.amp(1).loadText, QLocale().toString(8.0, 'f', 1));
    EXPECT_DOUBLE_EQ(status.amp(2).loadImpedance, -1.0);
    EXPECT_EQ(status.amp(2).loadText, "n/a");
    give(decodeProtectState, {1, 0, 0, 1, 0, 0, 0, 0, 1});
    give(decodeLoad, {0x00, 0x50, 0x01, 0x00, 0x50, 0x01});
    EXPECT_EQ(status.amp(1).loadText, "short");
    EXPECT_EQ(status.amp(2).loadText, "open");
    EXPECT_TRUE(status.faultCondition());

    give(decodeOperatingTime, {0x01, 0x00, 0x02, 59});
    EXPECT_EQ(status.operatingTime(), "65538 h 59 min");
    // Short replies read missing bytes as 0.
    give(decodeOperatingTime, {0x01});
    EXPECT_EQ(status.operatingTime(), "65536 h 0 min");
}

TEST_F(DeviceStatusBlock, StandbyFollowsTheDeviceExceptWhileTheUsersSwitchIsHeld)
{
    give(decodeProtectState, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(status.standby());   // not active: standby shows on
    EXPECT_TRUE(status.checkCondition());
    status.setStandby(false);
    EXPECT_TRUE(status.standbyChanged());
    now += 4;
    give(decodeProtectState, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(status.standby());   // held: the report leaves the switch alone
    status.clearChanged();
    now += 2;
    give(decodeProtectState, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(status.standby());    // hold over, nothing unsent: the device's state wins
}

TEST_F(DeviceStatusBlock, TimersAreDueAtTheFirstPollAndThenOncePerPeriod)
{
    EXPECT_TRUE(status.protectRequestDue());
    EXPECT_TRUE(status.operatingTimeDue());
    now += 5;
    EXPECT_FALSE(status.protectRequestDue());
    now += 1;
    EXPECT_TRUE(status.protectRequestDue());
    EXPECT_FALSE(status.operatingTimeDue());
    now += 55;
    EXPECT_TRUE(status.operatingTimeDue());
}

} // namespace
