// SPDX-License-Identifier: Apache-2.0
// The port through which the firmware update talks to a device's loader: the adapter's serial
// port in use (SerialPort); a scripted loader where the update is driven without hardware.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>

namespace vexa::firmware {

class LoaderPort {
public:
    virtual ~LoaderPort() = default;

    // Closes the port and remembers the new one. 1 on success, -2 if closing failed, -1 if the
    // name is not a port name.
    virtual int selectPort(const QString &portName) = 0;
    // Opens the port first if needed (-3 without a port, -2 if it cannot be opened). 0 when
    // the bytes went out, -1 if writing failed.
    virtual int send(std::span<const std::uint8_t> bytes) = 0;
    virtual QByteArray readAvailable() = 0;
    virtual void discardInput() = 0;

    // Bytes arrived: raised from the event loop, or already while send() completes the write.
    std::function<void()> onDataReceived;
};

} // namespace vexa::firmware
