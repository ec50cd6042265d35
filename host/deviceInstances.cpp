// SPDX-License-Identifier: Apache-2.0
#include "deviceInstances.h"

#include "diagnosticLog.h"
#include "dialogs.h"

namespace vexa {

// The registry is built here from the module folder and the communication choice, so the module
// table is fixed for the life of this object; bind() must run before any instance is created.
DeviceInstances::DeviceInstances(const QString &moduleFolder, const CommunicationModuleChoice &choice)
    : modules_(std::make_unique<ModuleRegistry>(moduleFolder, choice))
{
}

int DeviceInstances::bind(SignalFunction signal, ReceiveFunction receive, EditFunction edit)
{
    // Runs over every registry entry; the position i is also the index into functions_, so
    // moduleFunctions(i) returns what is bound here for module i.
    for (int i = 0; i < modules_->count(); ++i) {
        ModuleEntry &e = modules_->entry(i);
        const QString kind = e.kind();
        if (!e.enabled || (kind != kKindDevice && kind != kKindGroup))
            continue;
        const platform::Library &lib = *e.library;
        DeviceFunctions f{bindDeviceExports(lib)};
        f.group = kind != kKindDevice;
        // Clearing enabled keeps later passes from treating the module as usable, and the log
        // names its path.
        if (!f.hasRequired()) {
            e.enabled = false;
            platform::debugOutput(("module disabled, a required export is missing: " + e.path).toStdString());
            continue;
        }
        f.setCallback(signal);
        if (edit && f.setEditCallback)
            f.setEditCallback(edit);
        f.bound = true;
        // Only entries that pass every check are stored; the others keep the default table, whose
        // bound flag is false.
        functions_[i] = f;
    }

    // A negative index means no communication module was selected or found; comm_ then keeps its
    // empty table and the check below fails.
    const int commIndex = modules_->communicationIndex();
    if (commIndex >= 0) {
        const platform::Library &lib = *modules_->entry(commIndex).library;
        comm_ = bindCommunicationExports(lib);
    }
    // Device and group modules stay bound even when this returns kBindingFailed.
    if (!comm_.init)
        return kBindingFailed;
    comm_.init(receive);
    return 0;
}

const DeviceFunctions &DeviceInstances::moduleFunctions(int moduleIndex) const
{
    // The shared empty table is returned for any index outside the array, including the -1 that
    // moduleOf gives for an unallocated or invalid ID.
    static const DeviceFunctions none;
    if (moduleIndex < 0 || moduleIndex >= int(functions_.size()))
        return none;
    return functions_[moduleIndex];
}

int DeviceInstances::createInstance(void *workspace, int id, int dataFlag)
{
    const DeviceFunctions &f = functionsOf(id);
    const int result = f.create ? f.create(workspace, id, dataFlag) : -1;
    // The serial is taken only on success and pre-incremented, so the first instance gets 1 and 0
    // always means none; creating, destroying and recreating on ID 4 gives it 1, then 2.
    if (result >= 0 && id >= 0 && id < DeviceTable::kRows)
        instanceSerials_[size_t(id)] = ++lastInstanceSerial_;
    if (result < 0)
        platform::showMessage(platform::MessageKind::Error,
                              tr("Unknown error creating device! - please restart application! "));
    return result;
}

int DeviceInstances::addDevice(void *workspace, int id, int moduleIndex, int dataFlag)
{
    if (ids_.allocate(id, moduleIndex) < 0)
        return -1;
    if (moduleFunctions(moduleIndex).group)
        ids_.setStatus(id, QString());
    ids_.setDevice(id, modules_->entry(moduleIndex).description());
    return createInstance(workspace, id, dataFlag);
}

int DeviceInstances::destroyInstance(int id)
{
    const DeviceFunctions &f = functionsOf(id);
    const int result = f.destroy ? f.destroy(id) : -1;
    // Only a result above 0 counts as destroyed; 0 or below leaves the ID allocated and its serial
    // unchanged.
    if (result > 0) {
        if (id >= 0 && id < DeviceTable::kRows)
            instanceSerials_[size_t(id)] = 0;
        ids_.release(id);
        communicationClear(id);
    }
    return result;
}

void DeviceInstances::communicationClear(int id)
{
    if (comm_.clear)
        comm_.clear(id);
}

bool DeviceInstances::communicationSend(const char *text)
{
    if (!comm_.send)
        return false;
    comm_.send(text);
    return true;
}

quint64 DeviceInstances::instanceSerial(int id) const
{
    return id >= 0 && id < DeviceTable::kRows ? instanceSerials_[size_t(id)] : 0;
}

} // namespace vexa
