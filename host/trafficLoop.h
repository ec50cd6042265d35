// SPDX-License-Identifier: Apache-2.0
// The host's traffic between the modules and the bus, without a window: what the poll, update
// and scan ticks do, the routing of received messages to instances, scan replies and the
// creations they leave for the update tick, the signals from modules and the block clipboard.
// The main window's timers drive the ticks and its widgets show what the loop reports through
// the onX events; tests drive a loop on its own.
#pragma once

#include <QCoreApplication>
#include <QByteArray>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "deviceInstances.h"
#include "groupTraffic.h"
#include "moduleInterface.h"
#include "onlineChange.h"
#include "scan.h"
#include "scanRun.h"
#include "xmlScanner.h"

namespace vexa {

class TrafficLoop {
    Q_DECLARE_TR_FUNCTIONS(TrafficLoop)

public:
    // workspace is the window handle DEVICE_CREATE gets as the parent of an instance's windows.
    TrafficLoop(DeviceInstances &devices, void *workspace);
    // Calls from modules stop reaching a loop that is gone.
    ~TrafficLoop();
    TrafficLoop(const TrafficLoop &) = delete;
    TrafficLoop &operator=(const TrafficLoop &) = delete;

    // The first poll tick hands this project to onStartupProject instead of scanning IDs 1 to 16.
    void setStartupProject(const QString &path);
    // Ends all traffic: the ticks and the calls from modules do nothing from now on. Before the
    // first poll tick this is a failed start-up, which that tick reports (onStartupFailed).
    void stop();
    bool running() const { return running_; }

    // The three tick jobs.
    void pollTick();
    void updateTick();
    void scanTick();

    // What the receive and signal functions handed to modules forward to.
    void receive(const char *message);
    void signal(int32_t id, int32_t code);

    void sendScanRequests(int first, int last);
    // Whether the communication module said its link was up at the last poll tick.
    bool linkActive() const;
    // A scan of the range the user chose: the placement restarts at the top left and the
    // requests go out a few at a time on the poll ticks, reported through onScanProgress.
    void startScan(int first, int last);
    // No further requests of the scan; those handed to the bus end as usual.
    void cancelScan();
    bool scanRunning() const { return scanRun_.has_value(); }
    // The next device found is placed at the top left of the workspace again.
    void resetPlacementOffsets();
    // The workspace position in view; the next update tick tells the modules when it moved.
    void setView(int x, int y);

    int activeDevice() const { return activeDevice_; }
    // The code of the last block copy, -1 before the first.
    int clipboardType() const { return clipboardType_; }

    // What the loop reports. An event without a handler is dropped.
    std::function<void()> onStartupFailed;
    // The project named on the command line is due (the first poll tick).
    std::function<void(const QString &path)> onStartupProject;
    // The communication module's status text, when it changed.
    std::function<void(const QString &status)> onCommunicationStatus;
    // The link came up or went down.
    std::function<void()> onLinkChanged;
    // Scan requests went out (the start-up scan or one the user asked for).
    std::function<void()> onScanSent;
    // Devices came or went.
    std::function<void()> onDeviceListChanged;
    // The device table holds the device's new name.
    std::function<void(int id)> onDeviceRenamed;
    // nullopt: no device is active.
    std::function<void(std::optional<int> id)> onActiveDeviceChanged;
    // The loop has already stored the visibility in the device table.
    std::function<void(int id, bool visible)> onVisibilityChanged;
    // "online", "check", "offline" or "warning"; the receiver decides whether the device table
    // keeps it (the list does so only for the devices it shows).
    std::function<void(int id, const QString &status)> onStatusChanged;
    // The version and device type the instance reported on going online are in the device table.
    std::function<void(int id)> onDeviceIdentified;
    std::function<void(const QString &problem, const QString &solution, const QString &secondSolution)> onProblem;
    struct ScanProgress {
        int done = 0;
        int total = 0;
        int found = 0;
        bool finished = false;
        QString summary;   // when finished
    };
    std::function<void(const ScanProgress &progress)> onScanProgress;
    // Around the creation of a device the scan found: before it, and once its windows are open
    // at the cascade's place, where they should be instead (nullopt: they stay). The main
    // window moves them where they cover no open window.
    std::function<void()> onCreatingFoundDevice;
    std::function<std::optional<QPoint>(QPoint cascade)> onPlaceFoundDevice;
    // A notice that must not block the traffic (a non-modal window).
    std::function<void(const QString &text)> onNotice;
    // After every signal from a module, whatever it was (the workspace may differ from its file).
    std::function<void()> onSignalHandled;
    // A paste into a group would change these online devices: true sends it to them; false
    // takes the paste back, and nothing of it reaches them. Without a handler it is sent.
    std::function<bool(const std::vector<OnlineChange> &changes)> onGroupPasteReachesOnlineDevices;

private:
    enum class Startup { Scan, LoadProject, Done };

    void runStartup();
    void traffic();
    // A group's text to the processor instances (DEVICE_LOAD mode 13).
    void handOnGroupTraffic(const char *whole);
    void pasteIntoGroup(int id, int code);
    void reportCommunicationStatus();
    void deliver(int id, const char *text);
    void activate(int id);
    void deviceOnline(int id);
    void copyBlock(int id, int code);
    void pasteBlock(int id, int code);
    void initialisationFailed(int id);
    void reportDuplicateId(int id);
    void advanceScan();
    // Reads the module's garbled scans of the ID; true when there are new ones. A repeat with no
    // clean answer between opens the duplicate-ID problem.
    bool noteGarbledScans(int id);
    void answeredCleanly(int id);

    DeviceInstances &devices_;
    void *workspace_;

    bool running_ = true;
    void noteLink(int link);
    int link_ = 0;   // COMMUNICATION_IS_ACTIVE at the last poll tick
    Startup startup_ = Startup::Scan;
    QString projectPath_;
    std::optional<QString> communicationStatus_;

    int activeDevice_ = -1;
    PendingCreations pending_{};
    int xOffset_ = 0;
    int yOffset_ = 0;
    int placementCounter_ = 0;
    int scanCursor_ = 0;
    int viewX_ = 0;
    int viewY_ = 0;
    int reportedViewX_ = -1;
    int reportedViewY_ = -1;
    int clipboardType_ = -1;
    std::optional<ScanRun> scanRun_;
    // Garbled scans of each ID: as last read from the module, in a row without a clean answer,
    // and whether the problem was shown since the last clean answer.
    std::array<int, 256> garbledSeen_{};
    std::array<int, 256> garbledInARow_{};
    std::array<bool, 256> duplicateReported_{};
    std::array<char, kBlockCopyBufferSize> clipboard_{};

    // A module's modal window can run a tick from inside the same tick; the inner one is
    // skipped so the fixed buffers of the outer one stay intact.
    bool pollRunning_ = false;
    bool updateRunning_ = false;
    int receiveDepth_ = 0;

    // Fixed buffers, reused by every tick and message.
    std::unique_ptr<char[]> deviceBuffer_;
    std::unique_ptr<char[]> groupBuffer_;
    GroupTraffic groupTraffic_;
    std::array<char, kReceiveLimit + 1> receiveCopy_{};
    std::array<char, kBlockCopyBufferSize> copyBuffer_{};
    char scanBuffer_[kScanBufferSize]{};
    platform::XmlScanner receiveScanner_;
};

} // namespace vexa
