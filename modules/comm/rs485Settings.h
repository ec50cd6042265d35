// The module's own settings: port, bus speed, reply timeout and who switches the transceiver,
// kept in "rs485.conf" in the settings folder. VEXA_RS485_PORT (a device path or
// tcp://host:port) overrides the port.
#pragma once

#include <QList>
#include <QString>

#include "transmitDirection.h"

namespace vexa::rs485 {

struct Rs485Settings {
    QString port;          // device path or tcp://host:port; empty: the first FTDI adapter
    int speed = 115200;    // bits per second
    int timeoutMs = 100;   // reply timeout after the request's wire time
    TransmitDirection direction = TransmitDirection::Automatic;

    static const QList<int> &speeds();
    static constexpr int kMinTimeoutMs = 10;
    static constexpr int kMaxTimeoutMs = 5000;

    static QString filePath();
    static Rs485Settings load(const QString &path = filePath());
    bool save(const QString &path = filePath()) const;

    // The port override from the environment, empty when unset.
    static QString environmentPort();
};

// Parses "tcp://host:port"; false for anything else.
bool parseTcpAddress(const QString &address, QString *host, quint16 *port);

} // namespace vexa::rs485
