// SPDX-License-Identifier: Apache-2.0
#include "groupFixture.h"

#include <cstring>
#include <map>

namespace vexa::test {

// Keeps one skin per module name, loaded on first request from the module's archive for the group
// version. A failed load is reported as a test failure, but the unloaded skin is still cached and
// returned.
const Skin &groupSkin(const group::GroupModel &model)
{
    // Kept for the life of the process, as the module keeps its skin.
    static auto *skins = new std::map<std::string, Skin *>;
    Skin *&skin = (*skins)[model.moduleName];
    if (!skin) {
        skin = new Skin(skin::kGroupLayout);
        const QString path = Skin::archivePath(VEXA_MODULE_DIR, model.moduleName, group::kMajor, group::kMinor,
                                                group::kBuild);
        EXPECT_TRUE(skin->load(path)) << skin->error().toStdString();
    }
    return *skin;
}

// Clears the recorded signals, builds a fresh, shown 1600 by 1000 workspace and a group on it
// whose callback appends to signalsSent, then gives the group kId.
void GroupTest::makeGroup(const group::GroupModel &model)
{
    signalsSent.clear();
    workspace = std::make_unique<QWidget>();
    workspace->resize(1600, 1000);
    workspace->show();
    group = std::make_unique<group::Group>(workspace.get(), model, groupSkin(model), view,
                                           [](int32_t id, int32_t code) { signalsSent.emplace_back(id, code); });
    group->setId(kId);
}

void GroupTest::TearDown()
{
    // The group is released before the workspace it was built on.
    group.reset();
    workspace.reset();
}

// Polls once and, if asked, reports 1 or 0. It then has the group write its buffer into an
// 'x'-filled string, which is cut at the first zero byte.
std::string GroupTest::pollText(int *pollResult)
{
    const bool polled = group->poll(1);
    if (pollResult)
        *pollResult = polled ? 1 : 0;
    std::string text(kGroupBufferSize, 'x');
    group->writeBuffer(text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Builds a zeroed list in which each given ID marks entry id-1 in use, named "Dev" plus the ID;
// for example, ID 3 gives entry 2, named "Dev3". IDs must lie between 1 and kDeviceListEntries.
std::vector<DeviceListEntry> GroupTest::deviceList(const std::vector<int> &ids)
{
    std::vector<DeviceListEntry> list(kDeviceListEntries);
    std::memset(list.data(), 0, list.size() * sizeof(DeviceListEntry));
    for (int id : ids) {
        list[size_t(id - 1)].inUse = 1;
        copyText(list[size_t(id - 1)].name, ("Dev" + std::to_string(id)).c_str(), 16);
    }
    return list;
}

} // namespace vexa::test
