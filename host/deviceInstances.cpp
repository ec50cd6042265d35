#include "deviceInstances.h"

#include "diagnosticLog.h"
#include "dialogs.h"

namespace vexa {

DeviceInstances::DeviceInstances(const QString &moduleFolder, const CommunicationModuleChoice &choice)
    : modules_(std::make_unique<ModuleRegistry>(moduleFolder, choice))
{
}

int DeviceInstances::bind(SignalFunction signal, ReceiveFunction receive)
{
    for (int i = 0; i < modules_->count(); ++i) {
        ModuleEntry &e = modules_->entry(i);
        const QString kind = e.kind();
        if (!e.enabled || (kind != kKindDevice && kind != kKindGroup))
            continue;
        const platform::Library &lib = *e.library;
        DeviceFunctions f;
        f.create = lib.function<DEVICE_CREATE_fn>("DEVICE_CREATE");
        f.destroy = lib.function<DEVICE_DESTROY_fn>("DEVICE_DESTROY");
        f.poll = lib.function<DEVICE_POLL_fn>("DEVICE_POLL");
        f.buffer = lib.function<DEVICE_BUFFER_fn>("DEVICE_BUFFER");
        f.putXml = lib.function<DEVICE_PUTXML_fn>("DEVICE_PUTXML");
        f.save = lib.function<DEVICE_SAVE_fn>("DEVICE_SAVE");
        f.load = lib.function<DEVICE_LOAD_fn>("DEVICE_LOAD");
        f.show = lib.function<DEVICE_SHOW_fn>("DEVICE_SHOW");
        f.signal = lib.function<DEVICE_SIGNAL_fn>("DEVICE_SIGNAL");
        f.setName = lib.function<DEVICE_SET_NAME_fn>("DEVICE_SET_NAME");
        f.getName = lib.function<DEVICE_GET_NAME_fn>("DEVICE_GET_NAME");
        f.setView = lib.function<PLUGIN_SET_VIEW_fn>("PLUGIN_SET_VIEW");
        f.update = lib.function<DEVICE_UPDATE_fn>("DEVICE_UPDATE");
        f.listUpdate = lib.function<DEVICE_LIST_UPDATE_fn>("DEVICE_LIST_UPDATE");
        f.getVersion = lib.function<DEVICE_GET_VERSION_fn>("DEVICE_GET_VERSION");
        f.readBack = lib.function<DEVICE_READBACK_fn>("DEVICE_READBACK");
        f.getDevice = lib.function<DEVICE_GET_DEVICE_fn>("DEVICE_GET_DEVICE");
        f.getPresetName = lib.function<DEVICE_GET_PRESETNAME_fn>("DEVICE_GET_PRESETNAME");
        f.makeVisible = lib.function<DEVICE_MAKE_VISIBLE_fn>("DEVICE_MAKE_VISIBLE");
        f.group = kind != kKindDevice;
        auto setCallback = lib.function<DEVICE_SET_CALLBACK_fn>("DEVICE_SET_CALLBACK");
        // The host calls these without testing them; a module without one of them is unusable.
        if (!setCallback || !f.create || !f.destroy || !f.poll || !f.buffer || !f.putXml || !f.save
            || !f.load || !f.show || !f.signal || !f.getName) {
            e.enabled = false;
            platform::debugOutput(("module disabled, a required export is missing: " + e.path).toStdString());
            continue;
        }
        setCallback(signal);
        f.bound = true;
        functions_[i] = f;
    }

    const int commIndex = modules_->communicationIndex();
    if (commIndex >= 0) {
        const platform::Library &lib = *modules_->entry(commIndex).library;
        comm_.init = lib.function<COMMUNICATION_INIT_fn>("COMMUNICATION_INIT");
        comm_.send = lib.function<COMMUNICATION_SEND_fn>("COMMUNICATION_SEND");
        comm_.setActive = lib.function<COMMUNICATION_SET_ACTIVE_fn>("COMMUNICATION_SET_ACTIVE");
        comm_.isActive = lib.function<COMMUNICATION_IS_ACTIVE_fn>("COMMUNICATION_IS_ACTIVE");
        comm_.getStatus = lib.function<COMMUNICATION_GET_STATUS_fn>("COMMUNICATION_GET_STATUS");
        comm_.clear = lib.function<COMMUNICATION_CLEAR_fn>("COMMUNICATION_CLEAR");
        comm_.configure = lib.function<COMMUNICATION_CONFIGURE_fn>("COMMUNICATION_CONFIGURE");
        comm_.free = lib.function<COMMUNICATION_FREE_fn>("COMMUNICATION_FREE");
    }
    if (!comm_.init)
        return kBindingFailed;
    comm_.init(receive);
    return 0;
}

const DeviceFunctions &DeviceInstances::moduleFunctions(int moduleIndex) const
{
    static const DeviceFunctions none;
    if (moduleIndex < 0 || moduleIndex >= int(functions_.size()))
        return none;
    return functions_[moduleIndex];
}

int DeviceInstances::createInstance(void *workspace, int id, int dataFlag)
{
    const DeviceFunctions &f = functionsOf(id);
    const int result = f.create ? f.create(workspace, id, dataFlag) : -1;
    if (result < 0)
        platform::showMessage(platform::MessageKind::Error,
                              QStringLiteral("Unknown error creating device! - please restart application! "));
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
    if (result > 0) {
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

} // namespace vexa
