// SPDX-License-Identifier: Apache-2.0
// The serial ports of this machine as the settings and the automatic choice see them. USB
// adapters get a new number (ttyUSB0, ttyUSB1, ...) in the order they are plugged in, so a
// port is named by its stable link in /dev/serial/by-id where it has one.
#pragma once

#include <QList>
#include <QString>

namespace vexa::platform {

inline constexpr int kFtdiVendor = 0x0403;
inline constexpr const char *kStableNameFolder = "/dev/serial/by-id";

struct SerialPortEntry {
    QString path;          // the device, e.g. /dev/ttyUSB0
    QString stableName;    // its link in the stable-name folder, empty when it has none
    int vendor = -1;       // USB vendor ID, -1 when the port is not a USB adapter
    QString description;   // maker and product as the system reports them

    bool isFtdi() const { return vendor == kFtdiVendor; }
    // What the settings keep: the stable name where there is one.
    QString settingName() const { return stableName.isEmpty() ? path : stableName; }
};

// FTDI adapters first, then other USB adapters, then the rest; by path within each.
void orderPorts(QList<SerialPortEntry> &ports);
// The ports of this machine, ordered, with their stable names.
QList<SerialPortEntry> listSerialPorts(const QString &stableFolder = kStableNameFolder);
// The port "automatic" opens: the first FTDI adapter, by its stable name. Never another USB
// serial device (an Arduino resets when opened, a modem would receive the messages); empty
// when there is no FTDI adapter.
QString automaticPort(const QList<SerialPortEntry> &ports);
// The link in the stable-name folder that leads to the same device as path, or empty.
QString stableNameOf(const QString &path, const QString &stableFolder = kStableNameFolder);
// The device a path leads to, links followed ("/dev/ttyUSB0" for a by-id link).
QString devicePathOf(const QString &path);

} // namespace vexa::platform
