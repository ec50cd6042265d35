// SPDX-License-Identifier: Apache-2.0
#include "serialPort.h"

#if !defined(_WIN32)
#include <termios.h>
#endif

#include "diagnosticLog.h"

namespace vexa::firmware {
namespace {

constexpr int kWriteTimeoutMs = 2000;

} // namespace

SerialPort::SerialPort(QObject *parent) : QObject(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        if (onDataReceived)
            onDataReceived();
    });
}

int SerialPort::selectPort(const QString &portName)
{
    if (port_.isOpen()) {
        port_.close();
        if (port_.isOpen())
            return -2;
    }
    // An empty name is kept too: the next send must not fall back to the previous port.
    portName_ = portName;
    if (portName.isEmpty())
        return -1;
    port_.setPortName(portName);
    return 1;
}

bool SerialPort::open()
{
    if (!port_.open(QIODevice::ReadWrite)) {
        platform::debugOutput("flashtool: cannot open " + portName_.toStdString() + ": " +
                              port_.errorString().toStdString());
        return false;
    }
    port_.setBaudRate(kBaudRate);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    // Pseudo-terminals and some adapters have no modem lines; the data still flows.
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(true);
    port_.clearError();
    return true;
}

int SerialPort::send(std::span<const std::uint8_t> bytes)
{
    if (!port_.isOpen()) {
        if (portName_.isEmpty())
            return -3;
        if (!open()) {
            discardInput();
            return -2;
        }
    }
    discardInput();
    port_.setRequestToSend(true);
    const qint64 written = port_.write(reinterpret_cast<const char *>(bytes.data()),
                                       static_cast<qint64>(bytes.size()));
    bool ok = written == static_cast<qint64>(bytes.size());
    if (ok)
        ok = port_.waitForBytesWritten(kWriteTimeoutMs) || port_.bytesToWrite() == 0;
    if (ok)
        waitUntilTransmitted();
    port_.setRequestToSend(false);
    port_.clearError();
    return ok ? 0 : -1;
}

void SerialPort::waitUntilTransmitted()
{
    // RTS may drop only after the last bit has left the adapter, or the reply's first bytes
    // collide with our own tail.
#if !defined(_WIN32)
    if (port_.handle() >= 0)
        tcdrain(port_.handle());
#endif
}

QByteArray SerialPort::readAvailable()
{
    return port_.isOpen() ? port_.readAll() : QByteArray();
}

void SerialPort::discardInput()
{
    if (!port_.isOpen())
        return;
    port_.clear(QSerialPort::Input);
    port_.readAll();
}

} // namespace vexa::firmware
