// The way to the bus: a serial port (USB-to-RS-485 adapter, 8N1) or a TCP connection to an
// Ethernet-to-RS-485 gateway. It reopens by itself after the adapter was unplugged or the
// gateway went away, and says in a short text what state it is in.
#pragma once

#include <QIODevice>
#include <QObject>
#include <QSerialPortInfo>
#include <QString>
#include <QTimer>

#include <memory>

#include "rs485Settings.h"

class QIODevice;
class QSerialPort;
class QTcpSocket;

namespace vexa::rs485 {

class BusLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kReopenMs = 1000;

    explicit BusLink(QObject *parent = nullptr);
    ~BusLink() override;

    // Closes what is open and opens the given port; retries on its own until it works.
    void open(const QString &port, int speed);
    // Closes and stops retrying.
    void close();

    QIODevice *device() const { return up_ ? device_ : nullptr; }
    bool isUp() const { return up_; }
    // Short port name and state, e.g. "ttyUSB0" and "unplugged".
    QString portLabel() const;
    QString stateText() const { return state_; }

    // Serial ports with FTDI adapters first, then other USB adapters, then the rest.
    static QList<QSerialPortInfo> portsFtdiFirst();
    // The port chosen when none is configured: the first FTDI adapter, else the first USB
    // serial adapter; empty when there is none.
    static QString automaticPort();

signals:
    void linkUp(QIODevice *device);
    void linkDown();

private:
    void attempt();
    void openSerial(const QString &path);
    void openTcp(const QString &host, quint16 port);
    void lost(const QString &state);
    void setUp();
    void release();

    QString port_;          // as configured, empty for automatic
    QString resolved_;      // the port in use
    int speed_ = 115200;
    bool wanted_ = false;
    bool up_ = false;
    QString state_ = "closed";
    QIODevice *device_ = nullptr;
    std::unique_ptr<QSerialPort> serial_;
    std::unique_ptr<QTcpSocket> socket_;
    QTimer retry_;
};

} // namespace vexa::rs485
