#include "moduleCallbacks.h"

#include <QLabel>

#include "deviceListWindow.h"
#include "diagnosticLog.h"
#include "dialogs.h"
#include "hexNumber.h"
#include "problemWindow.h"
#include "mainWindow.h"

namespace vexa {
namespace {

CallTarget *target = nullptr;

} // namespace

void setCallTarget(CallTarget *t) { target = t; }
CallTarget *callTarget() { return target; }

void VEXA_CALL receiveFunction(const char *message)
{
    if (target && message)
        target->receive(message);
}

void VEXA_CALL signalFunction(int32_t id, int32_t code)
{
    if (target)
        target->signal(id, code);
}

void MainWindow::receive(const char *message)
{
    if (!run_)
        return;
    // A module may hand over a message from inside a call that is itself routing one; the
    // nested one gets buffers of its own.
    static int depth = 0;
    struct Depth {
        Depth() { ++depth; }
        ~Depth() { --depth; }
    } guard;
    std::array<char, kReceiveLimit + 1> nestedCopy;
    platform::XmlScanner nestedScanner;
    const bool nested = depth > 1;
    std::array<char, kReceiveLimit + 1> &copy = nested ? nestedCopy : receiveCopy_;
    platform::XmlScanner &xml = nested ? nestedScanner : receiveScanner_;

    const int length = copyText(copy.data(), message, kReceiveLimit);
    xml.setNormalize(false);
    xml.load(std::string_view(copy.data(), size_t(length)));
    int deviceId = -1;
    bool open = false;
    bool scanReply = false;
    bool badAttribute = false;
    while (xml.scan()) {
        switch (xml.part()) {
        case platform::XmlPart::StartTag:
            open = true;
            scanReply = xml.name() == "scan";
            [[fallthrough]];
        case platform::XmlPart::EmptyTag:
            if (open)
                if (const std::string *device = xml.attribute("device", 6)) {
                    deviceId = platform::parseHex(*device);
                    badAttribute = deviceId < 0;
                }
            break;
        case platform::XmlPart::CharData:
            if (open && scanReply) {
                if (const auto reply = parseScanReply(xml.content())) {
                    if (handleScanReply(*devices_, pending_, deviceId, *reply))
                        refreshDeviceList();
                } else {
                    platform::debugOutput(
                        std::string("Debug Message: received scan with length != 8 or != 10 : data is: ")
                        + copy.data());
                }
            }
            break;
        case platform::XmlPart::EndTag:
            open = false;
            if (!scanReply)
                deliver(deviceId, copy.data());
            break;
        default:
            break;
        }
    }
    if (badAttribute)
        platform::debugOutput(std::string("received message with a device attribute that is not a bus ID: ")
                              + copy.data());
}

void MainWindow::deliver(int id, const char *text)
{
    // Bus input: a missing or impossible ID is logged, not shown, so a noisy line cannot
    // flood the user with boxes.
    if (!DeviceTable::validId(id)) {
        platform::debugOutput(std::string("received message without a valid device ID: ") + text);
        return;
    }
    if (!devices_->ids().inUse(id))
        return;
    const DeviceFunctions &f = devices_->functionsOf(id);
    if (f.bound)
        f.putXml(text, id);
}

void MainWindow::signal(int32_t id, int32_t code)
{
    if (!run_)
        return;
    DeviceTable &ids = devices_->ids();
    switch (code) {
    case SignalHidden:
        deviceList_->setVisibleCell(id, false);
        ids.setVisible(id, false);
        if (id == activeDevice_) {
            activeDevice_ = -1;
            activeDeviceLabel_->setText(QStringLiteral("Active device: none"));
        }
        break;
    case SignalActivated:
        activate(id);
        break;
    case SignalOnline:
        setStatus(id, QStringLiteral("online"));
        deviceOnline(id);
        break;
    case SignalCheck:
        setStatus(id, QStringLiteral("check"));
        break;
    case SignalOffline:
        setStatus(id, QStringLiteral("offline"));
        break;
    case SignalShown:
        deviceList_->setVisibleCell(id, true);
        ids.setVisible(id, true);
        break;
    case SignalNameChanged: {
        const DeviceFunctions &f = devices_->functionsOf(id);
        char name[kNameBufferSize + 1] = {};
        if (f.bound && f.getName(name, id) == 1) {
            ids.setName(id, fieldText(name, kNameBufferSize));
            refreshDeviceList();
        }
        break;
    }
    case SignalInitFailed:
        initialisationFailed(id);
        break;
    case SignalWarning:
        setStatus(id, QStringLiteral("warning"));
        break;
    default:
        if (code >= SignalCopyFirst && code <= SignalCopyLast)
            copyBlock(id, code);
        else if (code >= SignalPasteFirst && code <= SignalPasteLast)
            pasteBlock(id, code);
        break;
    }
}

void MainWindow::setStatus(int id, const QString &status)
{
    if (deviceList_->hasRow(id)) {
        deviceList_->setCell(id, DeviceListWindow::ColumnStatus, status);
        devices_->ids().setStatus(id, status);
    }
    updateStatusCounters();
}

void MainWindow::deviceOnline(int id)
{
    if (!DeviceTable::validId(id) || !devices_->ids().inUse(id))
        return;
    const DeviceFunctions &f = devices_->functionsOf(id);
    if (!f.getVersion)
        return;
    char text[kVersionBufferSize + 1] = {};
    f.getVersion(text, id);
    const QString version = fieldText(text, kVersionBufferSize);
    devices_->ids().setVersion(id, version);
    deviceList_->setCell(id, DeviceListWindow::ColumnVersion, version);
    if (!f.getDevice)
        return;
    char type[kDeviceTypeBufferSize + 1] = {};
    f.getDevice(type, id);
    const QString device = fieldText(type, kDeviceTypeBufferSize).trimmed();
    devices_->ids().setDevice(id, device);
    deviceList_->setCell(id, DeviceListWindow::ColumnDevice, device);
}

void MainWindow::activate(int id)
{
    activeDevice_ = id;
    activeDeviceLabel_->setText(QStringLiteral("Active device: %1").arg(id));
    DeviceInstances &d = *devices_;
    for (int j = 0; j < DeviceTable::kRows; ++j) {
        if (!d.ids().inUse(j))
            continue;
        const DeviceFunctions &f = d.functionsOf(j);
        if (f.bound)
            f.signal(j, j == id ? DeviceSignalActive : DeviceSignalInactive);
    }
}

void MainWindow::copyBlock(int id, int code)
{
    const DeviceFunctions &f = devices_->functionsOf(id);
    copyBuffer_.fill('\0');
    if (f.bound && f.save(copyBuffer_.data(), id, code) == 1)
        copyText(clipboard_.data(), copyBuffer_.data(), kBlockCopyBufferSize - 1);
    clipboardType_ = code;
}

void MainWindow::pasteBlock(int id, int code)
{
    using platform::MessageKind;
    if (clipboardType_ == -1) {
        platform::showMessage(MessageKind::Error,
                              QStringLiteral("Sorry, the clipboard is empty, first copy something."));
        return;
    }
    if (code - 10 != clipboardType_) {
        platform::showMessage(MessageKind::Error,
                              QStringLiteral("Sorry, the data in the clipboard is not compatible with this module."));
        return;
    }
    if (platform::showMessage(MessageKind::Plain,
                              QStringLiteral("Warning: This will overwrite your current settings, are you sure?"),
                              platform::MessageButtons::OkAbort)
        != platform::MessageResult::Ok)
        return;
    const DeviceFunctions &f = devices_->functionsOf(id);
    if (f.bound)
        f.load(clipboard_.data(), id, code);
}

void MainWindow::initialisationFailed(int id)
{
    problemWindow_->showProblem(
        QStringLiteral("Some devices failed to initialize - probably there are multiple devices with id %1").arg(id),
        QStringLiteral("Please assign every id only once, each device must have a unique id."),
        QStringLiteral("Also, check if all wires are ok."));
    const DeviceFunctions &f = devices_->functionsOf(id);
    if (f.bound && f.destroy(id) >= 1)
        devices_->ids().release(id);
    else
        platform::showMessage(platform::MessageKind::Error,
                              QStringLiteral("unknown error - auto delete device failed - please restart application"));
    devices_->communicationClear(id);
    refreshDeviceList();
}

} // namespace vexa
