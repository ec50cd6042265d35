// SPDX-License-Identifier: Apache-2.0
#include "deviceTable.h"

#include "dialogs.h"

namespace vexa {

namespace {
const QString kOffline = QStringLiteral("offline");
}

DeviceTable::DeviceTable()
{
    // Every row starts out as offline, so a never-allocated ID reports that status.
    for (Row &r : rows_)
        r.status = kOffline;
}

bool DeviceTable::check(int id) const
{
    // Every accessor goes through here, so an ID outside 0 to 255 shows the warning once per call
    // and gets the accessor's default result.
    if (validId(id))
        return true;
    platform::showMessage(platform::MessageKind::Warning,
                          tr("ID-Manager: Invalid ID - (should never happen, bug? - please restart "
                             "application) - id is: %1").arg(id));
    return false;
}

int DeviceTable::allocate(int id, int moduleIndex)
{
    // allocate(5, 2) on a free row returns 5; a second allocate(5, ...) returns -1 until
    // release(5).
    if (!check(id) || rows_[id].inUse)
        return -1;
    Row &r = rows_[id];
    r.inUse = true;
    r.moduleIndex = moduleIndex;
    // Status, name and version are reset, but device text and visibility are left for the caller;
    // release is where both are cleared.
    r.status = kOffline;
    r.name.clear();
    r.version.clear();
    return id;
}

void DeviceTable::release(int id)
{
    if (!check(id))
        return;
    Row &r = rows_[id];
    r.inUse = false;
    r.status = kOffline;
    r.name.clear();
    r.version.clear();
    r.device.clear();
    r.visible = false;
}

bool DeviceTable::workspaceIsEmpty() const
{
    // IDs 0 and 255 are never counted.
    for (int id = 1; id <= 254; ++id)
        if (rows_[id].inUse)
            return false;
    return true;
}

int DeviceTable::moduleOf(int id) const { return check(id) ? rows_[id].moduleIndex : -1; }
bool DeviceTable::inUse(int id) const { return check(id) && rows_[id].inUse; }
QString DeviceTable::status(int id) const { return check(id) ? rows_[id].status : QString(); }
void DeviceTable::setStatus(int id, const QString &s) { if (check(id)) rows_[id].status = s; }
QString DeviceTable::name(int id) const { return check(id) ? rows_[id].name : QString(); }
void DeviceTable::setName(int id, const QString &n) { if (check(id)) rows_[id].name = n; }
bool DeviceTable::visible(int id) const { return check(id) && rows_[id].visible; }
void DeviceTable::setVisible(int id, bool v) { if (check(id)) rows_[id].visible = v; }
QString DeviceTable::version(int id) const { return check(id) ? rows_[id].version : QString(); }
void DeviceTable::setVersion(int id, const QString &v) { if (check(id)) rows_[id].version = v; }
QString DeviceTable::device(int id) const { return check(id) ? rows_[id].device : QString(); }
void DeviceTable::setDevice(int id, const QString &d) { if (check(id)) rows_[id].device = d; }

} // namespace vexa
