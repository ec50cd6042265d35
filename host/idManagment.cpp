/*
 * Keeps one row per device ID: whether it is in use, the index of its module, and its status text,
 * name, version, device text and visibility. Every accessor first passes the ID through check. For
 * an invalid ID, check shows a warning, and getters return an empty or false value while setters
 * do nothing. allocate and release move a row between free and in use, and each resets it to
 * "offline" with no name or version.
 */
#include "idManagment.h"

#include "dialogs.h"

namespace vexa {

namespace {
const QString kOffline = QStringLiteral("offline");
}

TIDManager::TIDManager()
{
    // Every row, in use or not, starts with the status "offline".
    for (Row &r : rows_)
        r.status = kOffline;
}

bool TIDManager::check(int id) const
{
    if (validId(id))
        return true;
    platform::showMessage(platform::MessageKind::Warning,
                          QStringLiteral("ID-Manager: Invalid ID - (should never happen, bug? - please restart "
                                         "application) - id is: %1").arg(id));
    return false;
}

int TIDManager::allocate(int id, int moduleIndex)
{
    // Returns the ID on success. It returns -1 for an invalid ID or one already in use, so
    // allocating the same ID twice fails.
    if (!check(id) || rows_[id].inUse)
        return -1;
    Row &r = rows_[id];
    r.inUse = true;
    // allocate leaves the device text and visibility as they were. release is what clears them.
    r.moduleIndex = moduleIndex;
    r.status = kOffline;
    r.name.clear();
    r.version.clear();
    return id;
}

void TIDManager::release(int id)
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

bool TIDManager::workspaceIsEmpty() const
{
    // Only IDs 1 to 254 count, matching the range HeldSettings::toDecide walks.
    for (int id = 1; id <= 254; ++id)
        if (rows_[id].inUse)
            return false;
    return true;
}

int TIDManager::moduleOf(int id) const { return check(id) ? rows_[id].moduleIndex : -1; }
bool TIDManager::inUse(int id) const { return check(id) && rows_[id].inUse; }
QString TIDManager::status(int id) const { return check(id) ? rows_[id].status : QString(); }
void TIDManager::setStatus(int id, const QString &s) { if (check(id)) rows_[id].status = s; }
QString TIDManager::name(int id) const { return check(id) ? rows_[id].name : QString(); }
void TIDManager::setName(int id, const QString &n) { if (check(id)) rows_[id].name = n; }
bool TIDManager::visible(int id) const { return check(id) && rows_[id].visible; }
void TIDManager::setVisible(int id, bool v) { if (check(id)) rows_[id].visible = v; }
QString TIDManager::version(int id) const { return check(id) ? rows_[id].version : QString(); }
void TIDManager::setVersion(int id, const QString &v) { if (check(id)) rows_[id].version = v; }
QString TIDManager::device(int id) const { return check(id) ? rows_[id].device : QString(); }
void TIDManager::setDevice(int id, const QString &d) { if (check(id)) rows_[id].device = d; }

} // namespace vexa
