// SPDX-License-Identifier: Apache-2.0
// The firmware update without its windows: the connection check, and the update that writes a
// package record by record with read-back, retries and the estimate of the time left. Calls
// block in nested event processing until their reply, timeout or end; results arrive as
// signals.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "firmwareFraming.h"
#include "firmwarePackage.h"
#include "loaderPort.h"

namespace vexa::firmware {

inline constexpr std::uint8_t kDeviceInfoCommand = 0x1F;

struct UpdateTiming {
    int replyTimeoutMs = 1000;
    int pauseMs = 1000;  // a record without commands
};

// The device's answer to the device-information request.
struct DeviceIdentity {
    quint16 deviceClass = 0;
    std::vector<int> version;  // major, minor and, in the longer reply, build
    bool operator==(const DeviceIdentity &) const = default;
};

struct ConnectionCheck {
    bool connected = false;
    // Only from a reply of the known lengths; a device may answer with something else.
    std::optional<DeviceIdentity> identity;
    bool operator==(const ConnectionCheck &) const = default;
};

// How an update ended. The failure flags tell what happened to the last attempt; a user abort
// can come with either of them.
struct UpdateOutcome {
    bool aborted = false;  // by the user or because the retries ran out
    bool timedOut = false;
    bool verifyFailed = false;
    bool operator==(const UpdateOutcome &) const = default;
};

class FirmwareUpdate : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetries = 3;

    // On the adapter's serial port.
    explicit FirmwareUpdate(QObject *parent = nullptr);
    explicit FirmwareUpdate(std::unique_ptr<LoaderPort> port, QObject *parent = nullptr);

    void setTiming(const UpdateTiming &timing) { timing_ = timing; }

    // Asks the device at deviceId on port who it is; answers with connectionChecked. An update
    // goes to the device last asked. Ignored while an update runs.
    void checkConnection(const QString &port, int deviceId);
    // Writes the records in order; reports each record with recordStarted and the end with
    // ended, then returns. The records are its own: the caller's package may change meanwhile.
    void run(std::vector<PackageRecord> records);
    // Asks a running update to stop at its next step. False if none runs or it already stops.
    bool abort();
    bool isRunning() const { return running_; }

signals:
    void connectionChecked(const vexa::firmware::ConnectionCheck &check);
    // A record is about to be sent (again after a failure); remainingBytes counts the wire
    // bytes of what follows it, each repetition included, and drives the time estimate.
    void recordStarted(int index, qint64 remainingBytes);
    void ended(const vexa::firmware::UpdateOutcome &outcome);

private:
    void onFrameReceived();
    void onTimeout();
    // Sends one request and waits for its reply or the timeout.
    void request(std::uint8_t command, std::uint8_t argumentA, std::uint8_t argumentB,
                 std::span<const std::uint8_t> data, int dataLength);
    // After a request went out: waits for its reply, unless it came already, or the timeout.
    void awaitReply();
    void pause(int milliseconds);
    bool readBackMatches(const PackageRecord &record) const;
    std::optional<DeviceIdentity> identityFromReply() const;

    FirmwareFraming busLink_;
    std::unique_ptr<LoaderPort> port_;
    QTimer timeoutTimer_;
    UpdateTiming timing_;

    int deviceId_ = 0;
    bool running_ = false;
    bool reply_ = false;
    bool timeout_ = false;
    bool verifyError_ = false;
    bool abort_ = false;
    int timeoutRetries_ = kRetries;
    int verifyRetries_ = kRetries;
};

} // namespace vexa::firmware
