// SPDX-License-Identifier: Apache-2.0
#include "trafficLoop.h"

#include <string>

#include "diagnosticLog.h"
#include "dialogs.h"
#include "hexNumber.h"
#include "maker.h"
#include "moduleCallbacks.h"
#include "settingsFile.h"

namespace vexa {
namespace {

// Enters a tick unless the same tick is already running further up the stack.
class TickGuard {
public:
    // entered_ is true only when the flag was clear on entry, but the flag is set either way, so a
    // guard made further down the stack sees the tick as running and reports entered() false.
    explicit TickGuard(bool &flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~TickGuard()
    {
        // Only the guard that set the flag clears it; if a skipped inner guard cleared it, the
        // outer tick would still be running with the flag down and a third nesting would get
        // through.
        if (entered_)
            flag_ = false;
    }
    bool entered() const { return entered_; }

private:
    bool &flag_;
    bool entered_;
};

// Calls the handler only when it holds a target, because calling an empty std::function throws
// std::bad_function_call; this is what lets every onX event go without a handler.
template <typename Handler, typename... Args> void notify(const Handler &handler, const Args &...args)
{
    if (handler)
        handler(args...);
}

// Builds the controls element that load takes in ModeWindowPlacement; for example (40, 40) gives
// xpos = "40" ypos = "40". Latin-1 is enough because only digits are inserted.
QByteArray placementText(int x, int y)
{
    return QStringLiteral("<controls visible = \"1\" xpos = \"%1\" ypos = \"%2\" link = \"1\">  </controls>")
        .arg(x)
        .arg(y)
        .toLatin1();
}

// %1 is the ID in decimal; the application name, maker name and web address come from the
// constants in maker.h.
QString oldFirmwareText(int id)
{
    return TrafficLoop::tr("You are using a device with an old firmware. Please update the device with id %1.\r\n"
                           "Please close %2 and go to Windows Start Menu -> %3 -> Updates\r\n and select the update "
                           "for your device. \r\n \r\nUpdates are also available at %4.")
        .arg(QString::number(id), QString::fromLatin1(kApplicationName), QString::fromLatin1(kMakerName),
             QString::fromLatin1(kMakerWebAddress));
}

} // namespace

// The trailing () value-initialises both buffers, so they start out all zero.
TrafficLoop::TrafficLoop(DeviceInstances &devices, void *workspace)
    : devices_(devices),
      workspace_(workspace),
      deviceBuffer_(new char[kDeviceBufferSize]()),
      groupBuffer_(new char[kGroupBufferSize]())
{
}

TrafficLoop::~TrafficLoop()
{
    // Clears the call target only while it still names this loop, so destroying one loop does not
    // cut off another that took its place.
    if (callTarget() == this)
        setCallTarget(nullptr);
}

void TrafficLoop::setStartupProject(const QString &path)
{
    projectPath_ = path;
    // An empty path means the first poll tick scans IDs 1 to 16 instead of handing on a project.
    startup_ = path.isEmpty() ? Startup::Scan : Startup::LoadProject;
}

void TrafficLoop::stop()
{
    running_ = false;
}

void TrafficLoop::setView(int x, int y)
{
    viewX_ = x;
    viewY_ = y;
}

void TrafficLoop::pollTick()
{
    TickGuard guard(pollRunning_);
    // A poll tick started from inside a running poll tick, for example by a module's modal window,
    // returns at once so the shared buffers stay intact.
    if (!guard.entered())
        return;
    if (startup_ != Startup::Done) {
        // A stop before the first tick counts as a failed start-up. startup_ becomes Done first,
        // so onStartupFailed fires only once.
        if (!running_) {
            startup_ = Startup::Done;
            notify(onStartupFailed);
            return;
        }
        runStartup();
    }
    // running_ is checked again so that a stop made while start-up is handled ends this tick
    // before any traffic.
    if (!running_)
        return;
    // Order per tick: status text first, then instance traffic, which also updates the link state,
    // then the next scan requests.
    reportCommunicationStatus();
    traffic();
    advanceScan();
}

void TrafficLoop::runStartup()
{
    if (startup_ == Startup::Scan) {
        // sendScanRequests includes both ends, so this sends 16 requests and then fires
        // onScanSent.
        sendScanRequests(1, 16);
        startup_ = Startup::Done;
    } else if (startup_ == Startup::LoadProject) {
        // Done is set before the handler runs, so the project is handed on only once.
        startup_ = Startup::Done;
        notify(onStartupProject, projectPath_);
    }
}

void TrafficLoop::reportCommunicationStatus()
{
    // One byte longer than the module's field and zeroed, so the text is terminated whatever the
    // module writes within kStatusBufferSize. Without getStatus it stays empty.
    char status[kStatusBufferSize + 1] = {};
    if (devices_.communication().getStatus)
        devices_.communication().getStatus(status);
    const QString text = fieldText(status, kStatusBufferSize);
    // communicationStatus_ starts as nullopt, so the first tick always reports, even an empty
    // status.
    if (communicationStatus_ != text) {
        communicationStatus_ = text;
        notify(onCommunicationStatus, text);
    }
}

void TrafficLoop::traffic()
{
    DeviceInstances &d = devices_;
    const CommunicationExports &comm = d.communication();
    bool polled = false;
    for (int id = 0; id < DeviceTable::kRows; ++id) {
        if (!d.ids().inUse(id))
            continue;
        const DeviceFunctions &f = d.functionsOf(id);
        if (!f.bound)
            continue;
        // The link is asked for just before each poll and passed to it; without an isActive export
        // the link counts as down (0).
        const int link = comm.isActive ? comm.isActive() : 0;
        noteLink(link);
        polled = true;
        // Only a poll result of exactly 1 means the instance has something to send.
        if (f.poll(link, id) != 1)
            continue;
        // A plain device's text goes to the bus only when buffer returns 1. Zeroing the first byte
        // leaves an empty string if the module writes nothing, and the forced last terminator
        // bounds an overlong text.
        if (!f.group) {
            deviceBuffer_[0] = '\0';
            if (f.buffer(deviceBuffer_.get(), id) == 1) {
                deviceBuffer_[kDeviceBufferSize - 1] = '\0';
                d.communicationSend(deviceBuffer_.get());
            }
            continue;
        }
        // A group's text is not sent to the bus. It is split and handed to the processor
        // instances, and buffer's return value is not checked.
        groupBuffer_[0] = '\0';
        f.buffer(groupBuffer_.get(), id);
        groupBuffer_[kGroupBufferSize - 1] = '\0';
        handOnGroupTraffic(groupBuffer_.get());
    }
    // An empty workspace still wants to know whether the bus is there; with instances the
    // module is asked just before each of their polls, and only then.
    if (!polled)
        noteLink(comm.isActive ? comm.isActive() : 0);
}

void TrafficLoop::noteLink(int link)
{
    // Only crossing the threshold of 1 counts: 1 to 2 fires nothing, while 2 to 0 or 0 to 1 fires
    // onLinkChanged.
    const bool changed = (link >= 1) != (link_ >= 1);
    link_ = link;
    if (changed)
        notify(onLinkChanged);
}

void TrafficLoop::handOnGroupTraffic(const char *whole)
{
    DeviceInstances &d = devices_;
    // The text is split once. textFor then looks up each ID's share, and returns nothing for an ID
    // that has no elements.
    const bool split = groupTraffic_.split(whole);
    for (int j = 1; j <= 254; ++j) {
        if (!d.ids().inUse(j))
            continue;
        const DeviceFunctions &target = d.functionsOf(j);
        // Groups are skipped, so no group ever receives group traffic, its own or another's.
        if (!target.bound || target.group)
            continue;
        // Each processor gets only the elements addressed to it; a text that cannot be split
        // goes whole to every one, which then refuses it as before.
        if (!split)
            target.load(whole, j, ModeGroupTraffic);
        else if (const std::string *mine = groupTraffic_.textFor(j))
            target.load(mine->c_str(), j, ModeGroupTraffic);
    }
}

void TrafficLoop::updateTick()
{
    TickGuard guard(updateRunning_);
    // The same re-entry rule as the poll tick. Nothing is updated after stop.
    if (!guard.entered() || !running_)
        return;
    DeviceInstances &d = devices_;
    // Modules hear of the view only when it moved since the last report. reportedView starts at
    // -1, so the first tick reports even a view at (0, 0).
    if (viewX_ != reportedViewX_ || viewY_ != reportedViewY_) {
        reportedViewX_ = viewX_;
        reportedViewY_ = viewY_;
        for (int i = 0; i < d.modules().count(); ++i)
            if (const auto setView = d.moduleFunctions(i).setView)
                setView(viewX_, viewY_);
    }
    for (int id = 1; id <= 254; ++id) {
        PendingCreation &p = pending_[id];
        if (p.pending) {
            // The flag is cleared before anything else, so a creation that fails is not tried
            // again on the next tick.
            p.pending = false;
            // The ID must still be taken by the same module the scan found. Otherwise it was freed
            // or reused in the meantime, and only a debug line is written.
            if (d.ids().inUse(id) && d.ids().moduleOf(id) == p.moduleIndex) {
                notify(onCreatingFoundDevice);
                // A negative result means creation failed. Then no placement, event or offset
                // change follows.
                if (d.createInstance(workspace_, id, 0) >= 0) {
                    // The cascade moves each new device 20 pixels right and down: after a reset
                    // the first lands at (20, 20) and the second at (40, 40).
                    xOffset_ += 20;
                    yOffset_ += 20;
                    // Counts creations since the last reset; scanTick restarts the cascade once
                    // this exceeds 21.
                    ++placementCounter_;
                    const DeviceFunctions &f = d.functionsOf(id);
                    f.load(placementText(xOffset_, yOffset_).constData(), id, ModeWindowPlacement);
                    if (f.makeVisible)
                        f.makeVisible(id);
                    // The windows are placed at the cascade point first. If the handler returns a
                    // point, a second placement load moves them there; nullopt leaves them where
                    // they are.
                    if (onPlaceFoundDevice)
                        if (const std::optional<QPoint> place = onPlaceFoundDevice(QPoint(xOffset_, yOffset_)))
                            f.load(placementText(place->x(), place->y()).constData(), id, ModeWindowPlacement);
                    notify(onDeviceListChanged);
                }
            } else {
                platform::debugOutput("found device left the workspace before it was created: "
                                      + std::to_string(id));
            }
            // The old-firmware notice is shown whether or not the creation succeeded, as a notice
            // that does not block the ticks.
            if (p.oldFirmware) {
                p.oldFirmware = false;
                notify(onNotice, oldFirmwareText(id));
            }
        }
        // Every ID in use gets its update call on every tick, whether or not it had a pending
        // creation.
        if (d.ids().inUse(id))
            if (const auto update = d.functionsOf(id).update)
                update(id);
    }
}

void TrafficLoop::scanTick()
{
    if (!running_)
        return;
    // The cursor walks the odd IDs 1, 3, …, 15, and each tick asks for the pair (cursor, cursor +
    // 1). At 0 at first, or 17 after the pair (15, 16), it wraps to 1.
    if (scanCursor_ <= 0 || scanCursor_ > 15) {
        scanCursor_ = 1;
        // At a wrap, more than 21 placements since the last reset restart the cascade at the top
        // left.
        if (placementCounter_ > 21) {
            placementCounter_ = 0;
            resetPlacementOffsets();
        }
    }
    sendScanRequests(scanCursor_, scanCursor_ + 1);
    scanCursor_ += 2;
    // Garbled scans of IDs 1 to 16 are read on every scan tick, so a repeated garble can raise the
    // duplicate-ID problem.
    for (int id = 1; id <= 16; ++id)
        noteGarbledScans(id);
}

void TrafficLoop::startScan(int first, int last)
{
    resetPlacementOffsets();
    // The run is told whether the communication module exports scanWaiting.
    scanRun_.emplace(first, last, devices_.communication().scanWaiting != nullptr);
    // The first requests go out at once instead of on the next poll tick.
    advanceScan();
}

void TrafficLoop::cancelScan()
{
    if (scanRun_)
        scanRun_->cancel();
}

void TrafficLoop::advanceScan()
{
    if (!scanRun_ || !running_)
        return;
    ScanRun &run = *scanRun_;
    const auto waiting = devices_.communication().scanWaiting;
    // The predicate is true when the module's scanWaiting returns 1 for the ID, and is always
    // false without that export. Each ID the run hands back here that shows new garbled scans is
    // recorded as answered garbled.
    for (int id : run.endedRequests([waiting](int id) { return waiting && waiting(id) == 1; }))
        if (noteGarbledScans(id))
            run.answeredGarbled(id);
    for (int id : run.requestsDue()) {
        scanRequest(id, scanBuffer_);
        devices_.communicationSend(scanBuffer_);
    }
    // The summary is filled in only when the run has finished. The run is then dropped, so
    // scanRunning() is already false when the handler sees the final progress.
    ScanProgress progress{run.done(), run.total(), run.found(), run.finished(), QString()};
    if (progress.finished) {
        progress.summary = run.summary();
        scanRun_.reset();
    }
    notify(onScanProgress, progress);
}

bool TrafficLoop::noteGarbledScans(int id)
{
    const auto garbled = devices_.communication().garbledScans;
    // Without the export, or for an invalid ID, nothing is counted and false is returned.
    if (!garbled || !DeviceTable::validId(id))
        return false;
    const int count = garbled(id);
    // The module's count only ever adds to the streak. For example, with 3 seen and 5 reported,
    // the streak grows by 2 and the seen count becomes 5, which is enough to report.
    if (count <= garbledSeen_[size_t(id)])
        return false;
    garbledInARow_[size_t(id)] += count - garbledSeen_[size_t(id)];
    garbledSeen_[size_t(id)] = count;
    // The problem is shown once per streak; only a clean answer clears duplicateReported_.
    if (garbledInARow_[size_t(id)] >= 2 && !duplicateReported_[size_t(id)]) {
        duplicateReported_[size_t(id)] = true;
        reportDuplicateId(id);
    }
    return true;
}

void TrafficLoop::answeredCleanly(int id)
{
    if (!DeviceTable::validId(id))
        return;
    // A clean answer ends the streak and allows the problem to be shown again for this ID.
    garbledInARow_[size_t(id)] = 0;
    duplicateReported_[size_t(id)] = false;
    if (scanRun_)
        scanRun_->answered(id);
}

void TrafficLoop::sendScanRequests(int first, int last)
{
    // The range includes both ends: (1, 2) sends two requests. All of them share scanBuffer_,
    // which each send empties before the next request is built.
    for (int id = first; id <= last; ++id) {
        scanRequest(id, scanBuffer_);
        devices_.communicationSend(scanBuffer_);
    }
    notify(onScanSent);
}

bool TrafficLoop::linkActive() const
{
    return link_ >= 1;
}

void TrafficLoop::resetPlacementOffsets()
{
    xOffset_ = 0;
    yOffset_ = 0;
}

void TrafficLoop::receive(const char *message)
{
    if (!running_)
        return;
    // A module may hand over a message from inside a call that is itself routing one; the
    // nested one gets buffers of its own.
    struct Depth {
        // Counts nested receive calls. The outermost call uses the member buffers; a nested one
        // uses buffers on the stack, so the outer call's copy and scanner position survive.
        explicit Depth(int &d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
        int &depth;
    } guard(receiveDepth_);
    std::array<char, kReceiveLimit + 1> nestedCopy;
    platform::XmlScanner nestedScanner;
    const bool nested = receiveDepth_ > 1;
    std::array<char, kReceiveLimit + 1> &copy = nested ? nestedCopy : receiveCopy_;
    platform::XmlScanner &xml = nested ? nestedScanner : receiveScanner_;

    // The message is copied and cut at kReceiveLimit, and the length copied bounds what the
    // scanner reads.
    const int length = copyText(copy.data(), message, kReceiveLimit);
    xml.setNormalize(false);
    xml.load(std::string_view(copy.data(), size_t(length)));
    // Each top-level element is routed once, at its end, by the device attribute of its own start
    // tag: one without it names no instance, and what is nested inside it names none either.
    int depth = 0;
    int deviceId = -1;
    bool scanReply = false;
    bool badAttribute = false;
    while (xml.scan()) {
        switch (xml.part()) {
        case platform::XmlPart::StartTag:
            // Only top-level start tags set scanReply and the ID; nested ones only deepen the
            // count.
            if (depth++ > 0)
                break;
            scanReply = xml.name() == "scan";
            // Reset for each top-level element, so an element without a device attribute routes to
            // -1, which deliver logs.
            deviceId = -1;
            if (const std::string *device = xml.attribute("device", 6)) {
                // A value parseHex cannot read gives a negative ID. That is remembered and logged
                // once, with the whole message, after the loop.
                deviceId = platform::parseHex(*device);
                badAttribute = badAttribute || deviceId < 0;
            }
            break;
        case platform::XmlPart::CharData:
            // Only text directly inside a top-level scan element counts as a reply.
            if (depth == 1 && scanReply) {
                if (const auto reply = parseScanReply(xml.content())) {
                    answeredCleanly(deviceId);
                    // The clean answer is recorded before handling, which may leave a creation
                    // pending for the update tick; the list changes only when handleScanReply
                    // returns true.
                    if (handleScanReply(devices_, pending_, deviceId, *reply))
                        notify(onDeviceListChanged);
                } else {
                    platform::debugOutput(
                        std::string("Debug Message: received scan with length != 8 or != 10 : data is: ")
                        + copy.data());
                }
            }
            break;
        case platform::XmlPart::EndTag:
            // At the end of each top-level element other than a scan, the instance gets the whole
            // copied message, not only that element.
            if (depth > 0 && --depth == 0 && !scanReply)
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

void TrafficLoop::deliver(int id, const char *text)
{
    // Bus input: a missing or impossible ID is logged, not shown, so a noisy line cannot
    // flood the user with boxes.
    if (!DeviceTable::validId(id)) {
        // Logged rather than shown, so a noisy bus line cannot flood the user with message boxes.
        platform::debugOutput(std::string("received message without a valid device ID: ") + text);
        return;
    }
    // A valid ID that no instance holds is dropped without a trace.
    if (!devices_.ids().inUse(id))
        return;
    const DeviceFunctions &f = devices_.functionsOf(id);
    if (f.bound)
        f.putXml(text, id);
}

void TrafficLoop::signal(int32_t id, int32_t code)
{
    if (!running_)
        return;
    DeviceTable &ids = devices_.ids();
    switch (code) {
    // The table is updated before the event. A hidden device that was active is no longer active,
    // and onActiveDeviceChanged gets nullopt.
    case SignalHidden:
        ids.setVisible(id, false);
        notify(onVisibilityChanged, id, false);
        if (id == activeDevice_) {
            activeDevice_ = -1;
            notify(onActiveDeviceChanged, std::optional<int>());
        }
        break;
    case SignalActivated:
        activate(id);
        break;
    case SignalOnline:
        // The online status is reported before the version is read, so onStatusChanged comes
        // before onDeviceIdentified.
        notify(onStatusChanged, id, QStringLiteral("online"));
        deviceOnline(id);
        break;
    case SignalCheck:
        notify(onStatusChanged, id, QStringLiteral("check"));
        break;
    case SignalOffline:
        notify(onStatusChanged, id, QStringLiteral("offline"));
        break;
    case SignalShown:
        ids.setVisible(id, true);
        notify(onVisibilityChanged, id, true);
        break;
    case SignalNameChanged: {
        const DeviceFunctions &f = devices_.functionsOf(id);
        // One byte longer than the module's field and zeroed, so the name stays terminated. It is
        // stored only when getName returns 1.
        char name[kNameBufferSize + 1] = {};
        if (f.bound && f.getName(name, id) == 1) {
            ids.setName(id, fieldText(name, kNameBufferSize));
            notify(onDeviceRenamed, id);
        }
        break;
    }
    case SignalInitFailed:
        initialisationFailed(id);
        break;
    case SignalWarning:
        notify(onStatusChanged, id, QStringLiteral("warning"));
        break;
    default:
        // Codes outside every case fall through to the copy and paste ranges; any other code does
        // nothing apart from onSignalHandled.
        if (code >= SignalCopyFirst && code <= SignalCopyLast)
            copyBlock(id, code);
        else if (code >= SignalPasteFirst && code <= SignalPasteLast)
            pasteBlock(id, code);
        break;
    }
    notify(onSignalHandled);
}

void TrafficLoop::deviceOnline(int id)
{
    if (!DeviceTable::validId(id) || !devices_.ids().inUse(id))
        return;
    const DeviceFunctions &f = devices_.functionsOf(id);
    // Without getVersion, neither the version nor the type is stored and no event fires.
    if (!f.getVersion)
        return;
    char text[kVersionBufferSize + 1] = {};
    f.getVersion(text, id);
    devices_.ids().setVersion(id, fieldText(text, kVersionBufferSize));
    if (f.getDevice) {
        char type[kDeviceTypeBufferSize + 1] = {};
        f.getDevice(type, id);
        // The device type is trimmed of whitespace; the version is stored as it came.
        devices_.ids().setDevice(id, fieldText(type, kDeviceTypeBufferSize).trimmed());
    }
    notify(onDeviceIdentified, id);
}

void TrafficLoop::activate(int id)
{
    // Every bound instance in use is told whether it is the active one. If the ID has no instance,
    // all of them are told they are inactive, yet activeDevice_ still holds the ID.
    activeDevice_ = id;
    notify(onActiveDeviceChanged, std::optional<int>(id));
    DeviceInstances &d = devices_;
    for (int j = 0; j < DeviceTable::kRows; ++j) {
        if (!d.ids().inUse(j))
            continue;
        const DeviceFunctions &f = d.functionsOf(j);
        if (f.bound)
            f.signal(j, j == id ? DeviceSignalActive : DeviceSignalInactive);
    }
}

void TrafficLoop::copyBlock(int id, int code)
{
    const DeviceFunctions &f = devices_.functionsOf(id);
    // Zeroing keeps whatever save writes terminated. The clipboard takes at most
    // kBlockCopyBufferSize - 1 characters, and only when save returns 1.
    copyBuffer_.fill('\0');
    if (f.bound && f.save(copyBuffer_.data(), id, code) == 1)
        copyText(clipboard_.data(), copyBuffer_.data(), kBlockCopyBufferSize - 1);
    clipboardType_ = code;
}

void TrafficLoop::pasteBlock(int id, int code)
{
    using platform::MessageKind;
    // -1 means nothing has been copied yet.
    if (clipboardType_ == -1) {
        platform::showMessage(MessageKind::Error,
                              tr("Sorry, the clipboard is empty, first copy something."));
        return;
    }
    // A paste code fits only the copy code exactly 10 below it.
    if (code - 10 != clipboardType_) {
        platform::showMessage(MessageKind::Error,
                              tr("Sorry, the data in the clipboard is not compatible with this module."));
        return;
    }
    // Anything but Ok from the confirmation leaves the settings untouched.
    if (platform::showMessage(MessageKind::Plain,
                              tr("Warning: This will overwrite your current settings, are you sure?"),
                              platform::MessageButtons::OkAbort)
        != platform::MessageResult::Ok)
        return;
    const DeviceFunctions &f = devices_.functionsOf(id);
    if (!f.bound)
        return;
    // A group's paste goes through pasteIntoGroup so online devices can be asked about first.
    if (f.group)
        pasteIntoGroup(id, code);
    else
        f.load(clipboard_.data(), id, code);
}

void TrafficLoop::pasteIntoGroup(int id, int code)
{
    const DeviceFunctions &f = devices_.functionsOf(id);
    std::vector<char> before(kSaveFileBufferSize);
    // The whole settings are saved before the paste, so they can be put back; if the save fails,
    // nothing is pasted.
    if (f.save(before.data(), id, ModeWholeSettings) != 1)
        return;
    before.back() = '\0';
    if (f.load(clipboard_.data(), id, code) != 1)
        return;
    // The group's text to its processors now, so that they can say what it would change before
    // any of it is handed on.
    const CommunicationExports &comm = devices_.communication();
    std::vector<char> text(kGroupBufferSize);
    // The group is polled right away with the current link. If it has nothing to send, the paste
    // stays loaded and nothing is handed on.
    if (f.poll(comm.isActive ? comm.isActive() : 0, id) != 1)
        return;   // nothing to hand on yet: no link, so no device online either
    f.buffer(text.data(), id);
    text.back() = '\0';
    // A local GroupTraffic is used so that the poll tick's split in groupTraffic_ is left as it
    // was.
    GroupTraffic traffic;
    std::vector<OnlineChange> changes;
    if (traffic.split(text.data()))
        for (int j = 1; j <= 254; ++j)
            if (const std::string *mine = traffic.textFor(j))
                if (auto change = onlineChange(devices_, j, QByteArray::fromStdString(*mine), ModeGroupTraffic))
                    changes.push_back(*change);
    // The text is handed on when no online device would change, when there is no handler, or when
    // the handler agrees.
    if (changes.empty() || !onGroupPasteReachesOnlineDevices || onGroupPasteReachesOnlineDevices(changes)) {
        handOnGroupTraffic(text.data());
        return;
    }
    // Taken back as a project's data would be: the group holds what it held, leaves nothing
    // for its devices, and the undo history keeps no step of it.
    f.load(settingsFileText(QByteArray(before.data())).constData(), id, ModeProjectData);
}

void TrafficLoop::reportDuplicateId(int id)
{
    notify(onProblem,
           tr("Some devices failed to initialize - probably there are multiple devices with id %1").arg(id),
           tr("Please assign every id only once, each device must have a unique id."),
           tr("Also, check if all wires are ok."));
}

void TrafficLoop::initialisationFailed(int id)
{
    reportDuplicateId(id);
    const DeviceFunctions &f = devices_.functionsOf(id);
    // A destroy result of 1 or more frees the ID. Either way the communication module's state for
    // the ID is cleared and the list is reported as changed.
    if (f.bound && f.destroy(id) >= 1)
        devices_.ids().release(id);
    else
        platform::showMessage(platform::MessageKind::Error,
                              tr("unknown error - auto delete device failed - please restart application"));
    devices_.communicationClear(id);
    notify(onDeviceListChanged);
}

} // namespace vexa
