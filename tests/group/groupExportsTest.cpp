// SPDX-License-Identifier: Apache-2.0
// Both group modules as the host loads them: their description, their exports and an
// instance driven through them only.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstring>
#include <string>
#include <vector>

#include "library.h"
#include "moduleExports.h"
#include "moduleInterface.h"

using namespace vexa;

namespace {

// Every signal the module reports through its callback, as (id, code) pairs in arrival order; it
// is cleared before each module's instance is created, so the check after create sees only that
// instance's signals.
std::vector<std::pair<int, int>> g_received;

// The callback handed to each module. It only records, so the test can compare the whole sequence
// afterwards.
void VEXA_CALL recordSignal(int32_t id, int32_t code)
{
    g_received.emplace_back(id, code);
}

// Loads a module library by name from the module folder and binds its entry points. If the load
// fails, the constructor returns early and every pointer stays null; the test catches this through
// lib.isLoaded().
struct GroupModule : DeviceExports {
    platform::Library lib;
    MODULE_INFO_fn info = nullptr;
    PLUGIN_INIT_fn init = nullptr;

    explicit GroupModule(const std::string &name)
    {
        if (!lib.load(std::string(VEXA_MODULE_DIR) + "/" + name + platform::librarySuffix()))
            return;
        info = lib.function<MODULE_INFO_fn>("MODULE_INFO");
        init = lib.function<PLUGIN_INIT_fn>("PLUGIN_INIT");
        // Fills only the DeviceExports base part with the bound exports, leaving lib, info and
        // init as set above.
        static_cast<DeviceExports &>(*this) = bindDeviceExports(lib);
    }
};

TEST(GroupModules, DescribeThemselvesAndServeInstancesThroughTheirExports)
{
    struct Case {
        const char *module, *description;
    };
    QWidget workspace;
    for (const Case &c : {Case{"octalink", "8 channel group"}, Case{"duolink", "2 channel group"}}) {
        SCOPED_TRACE(c.module);
        GroupModule m(c.module);
        ASSERT_TRUE(m.lib.isLoaded()) << m.lib.error();
        ASSERT_TRUE(m.info && m.init && m.hasRequired() && m.listUpdate && m.makeVisible && m.update && m.setView
                    && m.getLoadLeftOut);
        // Exports a group module must not have: each is looked up by name and expected to be
        // unresolved.
        for (const char *absent : {"GET_DEVICE_SUPPORT", "DEVICE_GET_DEVICE", "DEVICE_GET_PRESETNAME",
                                   "DEVICE_GET_VERSION", "DEVICE_READBACK"})
            EXPECT_FALSE(m.lib.function<void (*)()>(absent)) << absent;
        ModuleInfo info{};
        m.info(&info);
        EXPECT_STREQ(info.kind, "vdevice");
        EXPECT_EQ(std::string(info.moduleName), c.module);
        EXPECT_EQ(std::string(info.description), c.description);
        EXPECT_STREQ(info.maker, "Kalvo Audio AG");
        EXPECT_EQ(versionCode(info.major, info.minor, info.build), versionCode(2, 2, 0));
        // init has to succeed before the callback is set and any instance is created.
        ASSERT_EQ(m.init(), 1);
        m.setCallback(recordSignal);

        g_received.clear();
        ASSERT_EQ(m.create(&workspace, 200, 0), 1);
        char name[kNameBufferSize];
        ASSERT_EQ(m.getName(name, 200), 1);
        EXPECT_EQ(std::string(name), c.description);
        EXPECT_EQ(g_received, (std::vector<std::pair<int, int>>{{200, SignalNameChanged}}));
        // setName returns 0 here, and the stored name has its surrounding spaces trimmed, as the
        // next getName shows.
        EXPECT_EQ(m.setName(200, "  Front fills  "), 0);
        m.getName(name, 200);
        EXPECT_STREQ(name, "Front fills");

        // Unknown IDs, and a list whose names fill their fields.
        for (int id : {0, 7, 255, -1}) {
            EXPECT_EQ(m.poll(1, id), -1);
            EXPECT_EQ(m.show(id), -1);
        }
        char leftOut[kLoadLeftOutBufferSize] = "x";
        EXPECT_EQ(m.getLoadLeftOut(leftOut, 7), -1);
        EXPECT_EQ(m.getLoadLeftOut(leftOut, 200), 0);
        EXPECT_STREQ(leftOut, "");
        std::vector<DeviceListEntry> list(kDeviceListEntries);
        // The entries are filled with 'x' bytes, so no name field holds a terminated string;
        // listUpdate must still return 0, and it must also return 0 for a null list.
        std::memset(list.data(), 'x', list.size() * sizeof(DeviceListEntry));
        EXPECT_EQ(m.listUpdate(list.data(), 200), 0);
        EXPECT_EQ(m.listUpdate(nullptr, 200), 0);

        EXPECT_EQ(m.poll(1, 200), 0);   // nothing changed
        // The buffer is pre-filled with 'x', so the check on its first byte passes only if the
        // module writes a terminating zero there.
        std::string buffer(kGroupBufferSize, 'x');
        EXPECT_EQ(m.buffer(buffer.data(), 200), 1);
        EXPECT_EQ(buffer[0], '\0');
        EXPECT_EQ(m.putXml("<set device=\"C8\" id=\"01\"> </set>", 200), 1);
        EXPECT_EQ(m.putXml(nullptr, 200), 1);
        // The first show on the instance returns 1, and a second call on the same instance returns
        // 0.
        EXPECT_EQ(m.show(200), 1);
        EXPECT_EQ(m.show(200), 0);
        EXPECT_EQ(m.signal(200, 2), 1);
        EXPECT_EQ(m.signal(200, 9), 0);
        // After changeId the instance answers only to 201: destroy with the old ID gives -1, and
        // with the new one gives 1.
        EXPECT_EQ(m.changeId(200, 201), 1);
        EXPECT_EQ(m.destroy(200), -1);
        EXPECT_EQ(m.destroy(201), 1);
    }
}

} // namespace
