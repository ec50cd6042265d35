// SPDX-License-Identifier: Apache-2.0
// A group instance of either model with its module's real skin in a workspace widget, and the
// signalsSent it sends.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "group.h"

namespace vexa::test {

const Skin &groupSkin(const group::GroupModel &model);

class GroupTest : public ::testing::Test {
protected:
    static constexpr int kId = 250;

    void TearDown() override;
    void makeGroup(const group::GroupModel &model = group::kOctalink);
    // Poll with a link, then the buffer as the host fetches it.
    std::string pollText(int *pollResult = nullptr);
    // A device list with these IDs in use, named "Dev" and the ID.
    static std::vector<DeviceListEntry> deviceList(const std::vector<int> &ids);

    static inline std::vector<std::pair<int, int>> signalsSent;
    std::unique_ptr<QWidget> workspace;
    ViewPosition view;
    std::unique_ptr<group::Group> group;
};

} // namespace vexa::test
