// SPDX-License-Identifier: Apache-2.0
// Finds the ports of FTDI USB serial adapters (USB vendor 0403) and proposes one.
// Port names are the system's own: "COM5" on Windows, device paths such as "/dev/ttyUSB0" on
// Linux. Adapter entries are texts that end in the port name in parentheses, as Windows writes
// the adapter's friendly name, with " [active]" appended when the port is present now.
#pragma once

#include <QString>
#include <QStringList>
#include <QList>
#include <functional>

namespace vexa::firmware {

struct SystemPorts {
    struct Adapter {
        QString friendlyName;  // e.g. "USB Serial Port (COM12)" or "FT232R USB UART (/dev/ttyUSB0)"
        QString portName;
    };
    QStringList presentPorts;  // every serial port that exists now
    QList<Adapter> adapters;   // FTDI adapter ports known to the system
};

class FtdiFinder {
public:
    static constexpr quint16 kFtdiVendorId = 0x0403;
    static constexpr const char *kActiveSuffix = " [active]";

    // The system's ports from Qt's serial-port information; tests replace the source.
    using PortSource = std::function<SystemPorts()>;
    static SystemPorts systemPorts();

    explicit FtdiFinder(PortSource source = systemPorts);

    void refresh();

    const QStringList &adapterList() const { return adapters_; }
    const QStringList &presentPorts() const { return presentPorts_; }
    bool adaptersFound() const { return adaptersFound_; }

    // The decimal number after the first "COM" in the text, 0 if there is none.
    static int comNumberOf(const QString &text);
    // The port an adapter entry or a typed port text names: a device path as it stands, else
    // "COM" and the COM number; empty if the text names no port.
    static QString portNameOf(const QString &text);
    bool isPresent(const QString &text) const;
    // The port of the first adapter entry whose port is present, else of the first entry;
    // empty without adapters.
    QString defaultPort() const;
    // What manual port selection offers: COM1 to COM127 on Windows, the present ports elsewhere.
    QStringList allPortChoices() const;

private:
    PortSource source_;
    QStringList adapters_;
    QStringList presentPorts_;
    bool adaptersFound_ = false;
};

} // namespace vexa::firmware
