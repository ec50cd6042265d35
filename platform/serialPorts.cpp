// SPDX-License-Identifier: Apache-2.0
#include "serialPorts.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace vexa::platform {

// Lists the serial ports Qt reports, names each by a link in the stable-name folder that leads to
// the same device, and sorts them: FTDI first, other USB next, the rest last. automaticPort picks
// the first FTDI entry of such a list.
void orderPorts(QList<SerialPortEntry> &ports)
{
    // With ttyS0 (no vendor, rank 2), ttyACM0 (a vendor, rank 1) and ttyUSB1 (FTDI, rank 0), the
    // order becomes ttyUSB1, ttyACM0, ttyS0.
    auto rank = [](const SerialPortEntry &p) { return p.isFtdi() ? 0 : p.vendor >= 0 ? 1 : 2; };
    std::stable_sort(ports.begin(), ports.end(), [&](const SerialPortEntry &a, const SerialPortEntry &b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a.path < b.path;
    });
}

QString devicePathOf(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? path : target;
}

QString stableNameOf(const QString &path, const QString &stableFolder)
{
    const QString device = QFileInfo(path).canonicalFilePath();
    // A path that leads nowhere has no canonical path and so can match no link.
    if (device.isEmpty())
        return {};
    const QDir folder(stableFolder);
    // QDir::System is included because the links lead to device nodes, which are not regular
    // files.
    for (const QFileInfo &link : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (link.isSymLink() && link.canonicalFilePath() == device)
            return link.absoluteFilePath();
    return {};
}

QList<SerialPortEntry> listSerialPorts(const QString &stableFolder)
{
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry e;
        e.path = info.systemLocation();
        e.stableName = stableNameOf(e.path, stableFolder);
        e.vendor = info.hasVendorIdentifier() ? int(info.vendorIdentifier()) : -1;
        e.description = (info.manufacturer() + " " + info.description()).trimmed();
        ports.append(e);
    }
    orderPorts(ports);
    return ports;
}

QString automaticPort(const QList<SerialPortEntry> &ports)
{
    for (const SerialPortEntry &p : ports)
        if (p.isFtdi())
            return p.settingName();
    return {};
}

} // namespace vexa::platform
