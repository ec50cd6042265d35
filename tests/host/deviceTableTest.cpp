// SPDX-License-Identifier: Apache-2.0
// The device table.
#include <gtest/gtest.h>

#include "hostTestSupport.h"
#include "deviceTable.h"

using namespace vexa;

TEST(IdManager, AllocateKeepsTheFirstOwnerAndReleaseClearsTheRow)
{
    DeviceTable ids;
    // allocate returns the id when it is free and -1 when it is taken. The first module keeps the
    // id, and a new entry starts offline.
    EXPECT_EQ(ids.allocate(5, 2), 5);
    EXPECT_EQ(ids.allocate(5, 3), -1);
    EXPECT_EQ(ids.moduleOf(5), 2);
    EXPECT_EQ(ids.status(5), "offline");

    ids.setStatus(5, "online");
    ids.setName(5, "Stage left");
    ids.setVersion(5, "2.4.1");
    ids.setDevice(5, "ZN-2600");
    ids.setVisible(5, true);
    // Release frees the id and clears the visibility and the device text.
    ids.release(5);
    EXPECT_FALSE(ids.inUse(5));
    EXPECT_FALSE(ids.visible(5));
    EXPECT_EQ(ids.device(5), "");

    // A released id can go to another module, and it starts again from offline with empty texts.
    EXPECT_EQ(ids.allocate(5, 3), 5);
    EXPECT_EQ(ids.moduleOf(5), 3);
    EXPECT_EQ(ids.status(5), "offline");
    EXPECT_EQ(ids.name(5), "");
    EXPECT_EQ(ids.version(5), "");
    EXPECT_EQ(ids.device(5), "");
}

TEST(IdManager, AllocateKeepsTheDeviceTextButClearsNameAndVersion)
{
    // The scan sets the device text before allocation can be repeated; allocation resets
    // only status, name and version.
    DeviceTable ids;
    ids.setDevice(9, "ZN-800");
    ids.setName(9, "old");
    ids.allocate(9, 0);
    EXPECT_EQ(ids.device(9), "ZN-800");
    EXPECT_EQ(ids.name(9), "");
}

TEST(IdManager, WorkspaceIsEmptyWhenOnlyIds0Or255AreInUse)
{
    DeviceTable ids;
    EXPECT_TRUE(ids.workspaceIsEmpty());
    // Ids 0 and 255 do not count toward the workspace, while id 254 in use does.
    ids.allocate(0, 1);
    ids.allocate(255, 1);
    EXPECT_TRUE(ids.workspaceIsEmpty());
    ids.allocate(254, 1);
    EXPECT_FALSE(ids.workspaceIsEmpty());
}

TEST(IdManager, InvalidIdsWarnAndChangeNothing)
{
    // The log is created before the calls, so it records the warnings they raise.
    hosttest::MessageLog messages;
    DeviceTable ids;
    EXPECT_EQ(ids.allocate(256, 1), -1);
    EXPECT_EQ(ids.allocate(-1, 1), -1);
    EXPECT_FALSE(ids.inUse(1000));
    EXPECT_EQ(ids.moduleOf(-7), -1);
    EXPECT_EQ(ids.name(300), "");
    ids.setStatus(256, "online");
    // Each of the six calls with an id outside 0 to 255 warns once. Where it has a result, it
    // returns -1, false or an empty text and changes nothing.
    ASSERT_EQ(messages.shown.size(), 6u);
    EXPECT_EQ(messages.shown[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(messages.shown[0].text,
              "ID-Manager: Invalid ID - (should never happen, bug? - please restart application) - id is: 256");
    EXPECT_EQ(messages.shown[1].text.right(3), " -1");
    EXPECT_TRUE(ids.workspaceIsEmpty());
}
