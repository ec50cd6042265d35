// SPDX-License-Identifier: Apache-2.0
#include "firmwareUpdate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

#include "serialPort.h"

namespace vexa::firmware {
namespace {

constexpr std::uint8_t kDeviceInfoData = 0x01;

// Bytes on the wire for a record, request and reply counted alike; the estimate's unit.
qint64 wireBytesOf(const PackageRecord &record)
{
    return (record.dataLength + 5) * 2;
}

} // namespace

FirmwareUpdate::FirmwareUpdate(QObject *parent) : FirmwareUpdate(std::make_unique<SerialPort>(), parent) {}

FirmwareUpdate::FirmwareUpdate(std::unique_ptr<LoaderPort> port, QObject *parent)
    : QObject(parent), port_(std::move(port))
{
    busLink_.onFrameReceived = [this] { onFrameReceived(); };
    port_->onDataReceived = [this] {
        const QByteArray chunk = port_->readAvailable();
        busLink_.feed({reinterpret_cast<const std::uint8_t *>(chunk.constData()),
                       static_cast<std::size_t>(chunk.size())});
    };
    timeoutTimer_.setSingleShot(true);
    connect(&timeoutTimer_, &QTimer::timeout, this, [this] { onTimeout(); });
}

void FirmwareUpdate::checkConnection(const QString &port, int deviceId)
{
    if (running_)
        return;
    deviceId_ = deviceId;
    port_->selectPort(port);
    FirmwareFraming::Buffer frame;
    const std::uint8_t data = kDeviceInfoData;
    const int length = busLink_.encode(deviceId_, kDeviceInfoCommand, 0, 0, {&data, 1}, 1, frame);
    reply_ = false;
    const int sent = port_->send({frame.data(), static_cast<std::size_t>(length)});
    timeout_ = false;
    ConnectionCheck check;
    if (sent == 0) {
        awaitReply();
        check.connected = reply_;
    }
    if (check.connected)
        check.identity = identityFromReply();
    emit connectionChecked(check);
}

std::optional<DeviceIdentity> FirmwareUpdate::identityFromReply() const
{
    // Class (two bytes), major, minor, and in the longer form the build.
    const int count = busLink_.count();
    if (count != 3 && count != 4)
        return std::nullopt;
    const FirmwareFraming::Buffer &reply = busLink_.frame();
    DeviceIdentity identity;
    identity.deviceClass = static_cast<quint16>((reply[0] << 8) | reply[1]);
    identity.version.assign(reply.begin() + 2, reply.begin() + count + 1);
    return identity;
}

void FirmwareUpdate::onFrameReceived()
{
    if (busLink_.addressByte() != (deviceId_ & 0xFF))
        return;
    timeoutTimer_.stop();
    port_->discardInput();
    reply_ = true;
}

void FirmwareUpdate::onTimeout()
{
    timeoutTimer_.stop();
    timeout_ = true;
    port_->discardInput();
}

bool FirmwareUpdate::abort()
{
    if (!running_ || abort_)
        return false;
    abort_ = true;
    return true;
}

void FirmwareUpdate::request(std::uint8_t command, std::uint8_t argumentA, std::uint8_t argumentB,
                             std::span<const std::uint8_t> data, int dataLength)
{
    FirmwareFraming::Buffer frame;
    const int length = busLink_.encode(deviceId_, command, argumentA, argumentB, data, dataLength, frame);
    // Cleared before sending: a reply the port delivers while the write completes still counts.
    reply_ = false;
    // A send that fails runs into the timeout like a lost reply.
    if (length > 0)
        port_->send({frame.data(), static_cast<std::size_t>(length)});
    awaitReply();
}

void FirmwareUpdate::awaitReply()
{
    // A reply that came while the request was sent needs no timer: one left running would
    // fire in a later step, and a pause would count it as its own timeout.
    if (reply_)
        return;
    timeoutTimer_.start(timing_.replyTimeoutMs);
    while (!reply_ && !timeout_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void FirmwareUpdate::pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool FirmwareUpdate::readBackMatches(const PackageRecord &record) const
{
    // A short reply cannot prove the record arrived.
    if (busLink_.count() + 1 < record.dataLength)
        return false;
    const FirmwareFraming::Buffer &reply = busLink_.frame();
    return std::equal(record.data.begin(), record.data.begin() + record.dataLength, reply.begin());
}

void FirmwareUpdate::run(std::vector<PackageRecord> records)
{
    if (running_)
        return;
    running_ = true;
    timeoutRetries_ = kRetries;
    verifyRetries_ = kRetries;
    abort_ = false;
    verifyError_ = false;
    const int lastIndex = static_cast<int>(records.size()) - 1;

    qint64 remaining = 0;
    for (const PackageRecord &record : records)
        remaining += wireBytesOf(record);

    int index = 0;
    while (index <= lastIndex && !abort_) {
        const PackageRecord &record = records[index];
        reply_ = false;
        timeout_ = false;
        verifyError_ = false;
        remaining -= wireBytesOf(record);
        emit recordStarted(index, remaining);

        if (record.isPause()) {
            pause(timing_.pauseMs);
            reply_ = true;
        }
        if (record.writeCommand != 0 && !abort_)
            request(record.writeCommand, record.argumentA, record.argumentB, record.validData(),
                    record.dataLength);
        if (record.readBackCommand != 0 && !abort_ && !timeout_) {
            const std::uint8_t length = record.dataLength;
            request(record.readBackCommand, record.argumentA, record.argumentB, {&length, 1}, 1);
            if (reply_ && !readBackMatches(record))
                verifyError_ = true;
        }
        if (timeout_) {
            if (--timeoutRetries_ < 1)
                abort_ = true;
        } else if (verifyError_) {
            if (--verifyRetries_ < 1)
                abort_ = true;
        } else if (reply_) {
            // Failures count per record, not per reply: a device that acknowledges every write
            // but never answers the read-back would otherwise be retried for ever.
            timeoutRetries_ = kRetries;
            verifyRetries_ = kRetries;
            ++index;
        }
    }

    // Still running while the outcome is shown: nothing else may start on the port meanwhile.
    emit ended({abort_, timeout_, verifyError_});
    running_ = false;
}

} // namespace vexa::firmware
