// SPDX-License-Identifier: Apache-2.0
// The adapter's serial port with the loader's fixed settings: 19200 baud, 8N1, no flow control,
// DTR on. RTS is raised around every write, which switches a half-duplex adapter to sending.
#pragma once

#include <QObject>
#include <QByteArray>
#include <QSerialPort>

#include "loaderPort.h"

namespace vexa::firmware {

class SerialPort : public QObject, public LoaderPort {
    Q_OBJECT
public:
    static constexpr qint32 kBaudRate = 19200;

    explicit SerialPort(QObject *parent = nullptr);

    int selectPort(const QString &portName) override;
    int send(std::span<const std::uint8_t> bytes) override;
    QByteArray readAvailable() override;
    void discardInput() override;

    const QString &portName() const { return portName_; }
    bool isOpen() const { return port_.isOpen(); }

private:
    bool open();
    void waitUntilTransmitted();

    QSerialPort port_;
    QString portName_;
};

} // namespace vexa::firmware
