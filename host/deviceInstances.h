// SPDX-License-Identifier: Apache-2.0
// Binding of the enabled modules' exports, the communication module's functions, and the
// helpers that create and destroy device instances. Holds the module table and the device
// table for the whole host.
#pragma once

#include <QCoreApplication>
#include <array>
#include <memory>

#include "deviceTable.h"
#include "moduleExports.h"
#include "moduleInterface.h"
#include "moduleRegistry.h"

namespace vexa {

// One per module table index; filled only for enabled device and group modules.
struct DeviceFunctions : DeviceExports {
    bool group = false;
    bool bound = false;
};

class DeviceInstances {
    Q_DECLARE_TR_FUNCTIONS(DeviceInstances)

public:
    static constexpr int kBindingFailed = -2;

    // Discovers the modules of moduleFolder (see ModuleRegistry).
    DeviceInstances(const QString &moduleFolder, const CommunicationModuleChoice &choice);

    // Binds every enabled device and group module and the selected communication module.
    // 0 on success, kBindingFailed when there is no communication module with
    // COMMUNICATION_INIT. A device or group module that lacks a required export is disabled.
    // Modules that report their users' edits get edit (when not null).
    int bind(SignalFunction signal, ReceiveFunction receive, EditFunction edit = nullptr);

    ModuleRegistry &modules() { return *modules_; }
    const ModuleRegistry &modules() const { return *modules_; }
    DeviceTable &ids() { return ids_; }
    const DeviceTable &ids() const { return ids_; }

    // An unbound (all absent) table for indexes outside the module table.
    const DeviceFunctions &moduleFunctions(int moduleIndex) const;
    // The functions of the module that holds the ID.
    const DeviceFunctions &functionsOf(int id) const { return moduleFunctions(ids_.moduleOf(id)); }
    const CommunicationExports &communication() const { return comm_; }

    // DEVICE_CREATE of the module the ID is allocated to; a result below 0 is reported.
    int createInstance(void *workspace, int id, int dataFlag);
    // A device joins the workspace by hand or from a file: the ID is allocated to the module,
    // its row gets the module's description as device text (and no status for a group), and
    // its instance is created. -1 when the ID is taken, else DEVICE_CREATE's result.
    int addDevice(void *workspace, int id, int moduleIndex, int dataFlag);
    // DEVICE_DESTROY; above 0 releases the ID and clears it in the communication module.
    int destroyInstance(int id);
    // Which instance holds the ID: a number no other instance of this run had, 0 for none.
    quint64 instanceSerial(int id) const;
    void communicationClear(int id);
    bool communicationSend(const char *text);

private:
    std::unique_ptr<ModuleRegistry> modules_;
    DeviceTable ids_;
    std::array<DeviceFunctions, ModuleRegistry::kEntries> functions_{};
    CommunicationExports comm_;
    std::array<quint64, DeviceTable::kRows> instanceSerials_{};
    quint64 lastInstanceSerial_ = 0;
};

} // namespace vexa
