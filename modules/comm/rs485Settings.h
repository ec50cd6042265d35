// SPDX-License-Identifier: Apache-2.0
// The module's own settings: port, bus speed, reply timeout and who switches the transceiver,
// kept in "rs485.conf" in the settings folder. VEXA_RS485_PORT (a device path or
// tcp://host:port) overrides the port.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "transmitDirection.h"

namespace vexa::rs485 {

struct Rs485Settings {
    QString port;          // device path or tcp://host:port; empty: the first FTDI adapter
    int speed = 115200;    // bits per second
    int timeoutMs = 100;   // reply timeout after the request's wire time
    TransmitDirection direction = TransmitDirection::Automatic;
    // What load() could not read as written, one line each naming the setting and the file;
    // each such setting has its default (or the nearest value of its range).
    QStringList problems;

    static const QList<int> &speeds();
    static constexpr int kMinTimeoutMs = 10;
    static constexpr int kMaxTimeoutMs = 5000;

    static QString filePath();
    // The file's settings; a missing file gives the defaults and no problem.
    static Rs485Settings load(const QString &path = filePath());
    bool save(const QString &path = filePath()) const;

    // The port override from the environment, empty when unset.
    static QString environmentPort();
};

// Parses "tcp://host:port"; false for anything else.
bool parseTcpAddress(const QString &address, QString *host, quint16 *port);

} // namespace vexa::rs485
