// SPDX-License-Identifier: Apache-2.0
#include "heldSettings.h"

#include "deviceInstances.h"

namespace vexa {

void HeldSettings::holdInModules()
{
    // Each loaded module that is bound, is not a group module and exports holdPrepared is switched
    // to holding with holdPrepared(1).
    for (int i = 0; i < devices_.modules().count(); ++i) {
        const DeviceFunctions &f = devices_.moduleFunctions(i);
        if (f.bound && !f.group && f.holdPrepared)
            f.holdPrepared(1);
    }
}

std::vector<OnlineChange> HeldSettings::toDecide() const
{
    std::vector<OnlineChange> changes;
    const DeviceTable &ids = devices_.ids();
    // Only IDs 1 to 254 are asked; IDs not in use are skipped.
    for (int id = 1; id <= 254; ++id) {
        if (!ids.inUse(id))
            continue;
        const DeviceFunctions &f = devices_.functionsOf(id);
        if (!f.bound || f.group || !f.getHeld)
            continue;
        char summary[kCompareSummaryBufferSize] = {};
        const int values = f.getHeld(id, summary);
        summary[kCompareSummaryBufferSize - 1] = '\0';
        // One device still awaiting its settings empties the whole result, so devices coming
        // online together are decided together.
        if (values == kHeldAwaitingDevice)
            return {};
        // A device is listed when its values differ (a positive count) or its own settings could
        // not be read (listed as kNotRead).
        if (values > 0 || values == kCompareNotRead)
            changes.push_back({id, ids.name(id), values > 0 ? values : OnlineChange::kNotRead,
                               QString::fromLatin1(summary)});
    }
    return changes;
}

void HeldSettings::release(const std::vector<OnlineChange> &devices, HeldDecision decision)
{
    // Each listed device whose module is bound and exports releaseHeld gets the user's decision.
    for (const OnlineChange &change : devices) {
        const DeviceFunctions &f = devices_.functionsOf(change.id);
        if (f.bound && f.releaseHeld)
            f.releaseHeld(change.id, decision);
    }
}

} // namespace vexa
