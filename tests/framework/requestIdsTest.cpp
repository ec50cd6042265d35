// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "moduleClock.h"
#include "requestIds.h"

using namespace vexa;

namespace {

// Each test runs with the clock reading the fixture's `now`, starting at 1000 s; TearDown puts the
// ordinary clock back.
class RequestIdTable : public testing::Test {
protected:
    void SetUp() override
    {
        platform::setClockSource([this] { return now; });
    }
    void TearDown() override { platform::setClockSource({}); }

    double now = 1000.0;
    RequestIds ids;
};

TEST_F(RequestIdTable, AllocateTakesTheLowestFreeId)
{
    // Allocation starts at 100: with 100 and 101 marked, the lowest free id is 102, and a freed
    // 100 is taken again first.
    ids.mark(100);
    ids.mark(101);
    EXPECT_EQ(ids.allocate(), 102);
    EXPECT_TRUE(ids.busy(102));
    ids.free(100);
    EXPECT_EQ(ids.allocate(), 100);
}

TEST_F(RequestIdTable, AllBusyGivesTheSharedId255)
{
    // Once 100 to 254 are all busy, 255 is handed out every time and stays shared.
    for (int id = 100; id <= 254; ++id)
        ids.mark(id);
    EXPECT_EQ(ids.allocate(), 255);
    EXPECT_TRUE(ids.busy(255));
    EXPECT_EQ(ids.allocate(), 255);
}

TEST_F(RequestIdTable, ExpiryAfterMoreThanTwoSeconds)
{
    ids.mark(120);
    now = 1002.0;
    ids.expire();
    EXPECT_TRUE(ids.busy(120));
    now = 1003.0;
    ids.expire();
    EXPECT_FALSE(ids.busy(120));
}

TEST_F(RequestIdTable, ExpiryCountsWholeSecondsRoundedHalfToEven)
{
    // Times round half to even to whole seconds: 1000.5 gives 1000 and 1002.5 gives 1002, two
    // seconds apart, so not yet expired. 1002.51 gives 1003.
    now = 1000.5;   // rounds to 1000
    ids.mark(130);
    now = 1002.5;   // 1002: not yet
    ids.expire();
    EXPECT_TRUE(ids.busy(130));
    now = 1002.51;  // 1003
    ids.expire();
    EXPECT_FALSE(ids.busy(130));
    now = 1001.5;
    EXPECT_EQ(platform::clockWholeSeconds(), 1002);
    EXPECT_DOUBLE_EQ(platform::clockSeconds(), 1001.5);
}

TEST_F(RequestIdTable, AllFreeIgnoresZeroOneAnd255)
{
    // Only ids 2 to 254 count; marks on 0, 1 and 255 leave the table all free.
    EXPECT_TRUE(ids.allFree());
    ids.mark(0);
    ids.mark(1);
    ids.mark(255);
    EXPECT_TRUE(ids.allFree());
    ids.mark(2);
    EXPECT_FALSE(ids.allFree());
    ids.free(2);
    ids.mark(254);
    EXPECT_FALSE(ids.allFree());
}

TEST_F(RequestIdTable, IdsOutsideTheTableAreIgnored)
{
    for (int id : {-1, 256, 100000}) {
        ids.mark(id);
        EXPECT_FALSE(ids.busy(id));
        ids.free(id);
    }
    EXPECT_TRUE(ids.allFree());
}

} // namespace
