// SPDX-License-Identifier: Apache-2.0
// The way to the bus: a serial port (USB-to-RS-485 adapter, 8N1) or a TCP connection to an
// Ethernet-to-RS-485 gateway. It reopens by itself after the adapter was unplugged or the
// gateway went away, follows an adapter that comes back under another number through its
// stable name, and says in a short text what state it is in.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <memory>
#include <string_view>

#include "serialPorts.h"
#include "transmitDirection.h"

class QIODevice;
class QTcpSocket;

namespace vexa::rs485 {

class BusLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kReopenMs = 1000;
    static constexpr int kConnectTimeoutMs = 3000;
    // A gateway that vanished without closing the connection: keep-alive probes after 5 s of
    // quiet, every 2 s, and 3 unanswered end it; sent bytes unacknowledged for 10 s end it too.
    static constexpr int kKeepAliveIdleS = 5;
    static constexpr int kKeepAliveIntervalS = 2;
    static constexpr int kKeepAliveProbes = 3;
    static constexpr int kUnacknowledgedMs = 10000;

    explicit BusLink(QObject *parent = nullptr);
    ~BusLink() override;

    // Closes what is open and opens the given port (empty: the first FTDI adapter); retries on
    // its own until it works.
    void open(const QString &port, int speed, TransmitDirection direction = TransmitDirection::Automatic);
    // Closes and stops retrying.
    void close();
    // Drops the link and opens it again after the usual pause, with this state meanwhile.
    void reconnect(const QString &state);
    // Puts bytes on the wire; false when the link is down or did not take them all.
    bool write(std::string_view bytes);

    bool isUp() const { return up_; }
    bool isTcp() const { return tcp_; }
    // Short port name and state, e.g. "ttyUSB0" and "unplugged".
    QString portLabel() const;
    QString stateText() const { return state_; }

    // Where the stable names of serial ports are (tests use a folder of their own).
    void setStableNameFolder(const QString &folder) { stableFolder_ = folder; }
    void setConnectTimeout(int ms) { connectTimeoutMs_ = ms; }

    // The state after a serial port did not open: decided from the file system first (a path
    // that does not exist is "not found" whatever the error says), then whether this user may
    // open it at all.
    static QString openFailureState(bool exists, bool mayOpen, QSerialPort::SerialPortError error);

signals:
    void linkUp();
    void linkDown();
    void bytesArrived(const QByteArray &bytes);

private:
    void attempt();
    void openSerial(const QString &path);
    void openTcp(const QString &host, quint16 port);
    void configureTcp();
    bool configureSerial(const QString &path);
    void failSerial(const QString &state, const QString &why);
    void lost(const QString &state);
    void setUp();
    void release();
    void readAvailable();

    QString port_;          // as configured, empty for automatic
    QString resolved_;      // the port in use
    QString followedName_;  // stable name of the serial port last opened
    QString stableFolder_ = platform::kStableNameFolder;
    int speed_ = 115200;
    TransmitDirection direction_ = TransmitDirection::Automatic;
    int connectTimeoutMs_ = kConnectTimeoutMs;
    bool wanted_ = false;
    bool up_ = false;
    bool tcp_ = false;
    bool readScheduled_ = false;
    QString state_ = "closed";
    QIODevice *device_ = nullptr;
    std::unique_ptr<QSerialPort> serial_;
    std::unique_ptr<QTcpSocket> socket_;
    QTimer retry_;
    QTimer connectTimer_;
};

} // namespace vexa::rs485
