// SPDX-License-Identifier: Apache-2.0
// Settings the workspace holds for devices that were offline (a project loaded with data, a
// device added offline) wait when those devices come online: their modules hold them back
// until the user decides, in the dialog a load over online devices uses, whether the devices
// take them, the workspace takes the devices' own, or nothing is sent.
#pragma once

#include <vector>

#include "moduleInterface.h"
#include "onlineChange.h"

namespace vexa {

class DeviceInstances;

class HeldSettings {
public:
    explicit HeldSettings(DeviceInstances &devices) : devices_(devices) {}

    // Every device module that can holds such settings back from now on.
    void holdInModules();
    // The devices whose held-back settings differ from their own (or whose own could not be
    // read); empty while any held device's settings are still on their way, so that devices
    // coming online together are asked about together.
    std::vector<OnlineChange> toDecide() const;
    void release(const std::vector<OnlineChange> &devices, HeldDecision decision);

private:
    DeviceInstances &devices_;
};

} // namespace vexa
