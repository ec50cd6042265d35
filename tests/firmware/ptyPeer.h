// SPDX-License-Identifier: Apache-2.0
// A simulated firmware loader behind a pseudo-terminal: the updater opens slavePath() as its
// serial port. Optionally holds replies back for the wire time of a baud rate.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "firmwareLoader.h"

class QSocketNotifier;

namespace vexa::firmware::test {

// The updater's reply timeout in tests: far above a pty's reply time even in a loaded sanitizer
// run, far below the product's second.
inline constexpr int kReplyTimeoutMs = 400;

class PtyPeer : public QObject {
    Q_OBJECT
public:
    explicit PtyPeer(int deviceId = 1);
    ~PtyPeer() override;

    bool isOpen() const { return master_ >= 0; }
    const QString &slavePath() const { return slavePath_; }
    sim::FirmwareLoader &loader() { return loader_; }

    // 0: replies at once; otherwise each request and its reply take their wire time (8N1).
    void setBaudRate(int baud) { baud_ = baud; }
    long long bytesToDevice() const { return bytesToDevice_; }
    long long bytesFromDevice() const { return bytesFromDevice_; }

    // Called after every request the loader saw (argument: requests so far).
    std::function<void(int)> onRequest;

private:
    void readMaster();
    void writeMaster(const std::vector<std::uint8_t> &bytes);

    sim::FirmwareLoader loader_;
    int master_ = -1;
    int slaveKeepAlive_ = -1;
    QString slavePath_;
    std::unique_ptr<QSocketNotifier> notifier_;
    int baud_ = 0;
    qint64 lineFreeAtMs_ = 0;
    long long bytesToDevice_ = 0;
    long long bytesFromDevice_ = 0;
};

} // namespace vexa::firmware::test
