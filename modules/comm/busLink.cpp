#include "busLink.h"

#include <QSerialPort>
#include <QTcpSocket>

#include <algorithm>

#include "diagnosticLog.h"
#include "latencyTimer.h"

namespace vexa::rs485 {
namespace {

constexpr quint16 kFtdiVendor = 0x0403;
constexpr qint64 kReadBufferSize = 65536;

void debug(const QString &text) { platform::debugOutput("rs485: " + text.toStdString()); }

} // namespace

BusLink::BusLink(QObject *parent) : QObject(parent)
{
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &BusLink::attempt);
}

BusLink::~BusLink() { release(); }

QList<QSerialPortInfo> BusLink::portsFtdiFirst()
{
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    auto rank = [](const QSerialPortInfo &p) {
        if (p.hasVendorIdentifier() && p.vendorIdentifier() == kFtdiVendor)
            return 0;
        return p.hasVendorIdentifier() ? 1 : 2;
    };
    std::stable_sort(ports.begin(), ports.end(), [&](const QSerialPortInfo &a, const QSerialPortInfo &b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a.portName() < b.portName();
    });
    return ports;
}

QString BusLink::automaticPort()
{
    for (const QSerialPortInfo &p : portsFtdiFirst())
        if (p.hasVendorIdentifier())   // a USB adapter, not a built-in port
            return p.systemLocation();
    return {};
}

void BusLink::open(const QString &port, int speed)
{
    close();
    port_ = port;
    speed_ = speed;
    wanted_ = true;
    attempt();
}

void BusLink::close()
{
    wanted_ = false;
    retry_.stop();
    if (up_) {
        up_ = false;
        emit linkDown();   // while the device still exists
    }
    release();
    state_ = "closed";
}

void BusLink::release()
{
    up_ = false;
    device_ = nullptr;
    if (serial_) {
        serial_->disconnect(this);
        serial_->close();
        serial_.reset();
    }
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_.reset();
    }
}

QString BusLink::portLabel() const
{
    QString name = resolved_.isEmpty() ? port_ : resolved_;
    if (name.startsWith("tcp://", Qt::CaseInsensitive))
        return name.mid(6);
    if (name.startsWith("/dev/"))
        name = name.mid(5);
    return name;
}

void BusLink::attempt()
{
    if (!wanted_)
        return;
    release();
    resolved_ = port_.isEmpty() ? automaticPort() : port_;
    if (resolved_.isEmpty()) {
        state_ = "no adapter";
        retry_.start(kReopenMs);
        return;
    }
    QString host;
    quint16 tcpPort = 0;
    if (parseTcpAddress(resolved_, &host, &tcpPort))
        openTcp(host, tcpPort);
    else if (resolved_.startsWith("tcp://", Qt::CaseInsensitive)) {
        state_ = "bad address";   // retrying would not help; the user must correct it
    } else
        openSerial(resolved_);
}

void BusLink::openSerial(const QString &path)
{
    serial_ = std::make_unique<QSerialPort>();
    serial_->setPortName(path);
    serial_->setReadBufferSize(kReadBufferSize);
    if (!serial_->open(QIODevice::ReadWrite)) {
        const QString reason = serial_->error() == QSerialPort::DeviceNotFoundError ? "not found"
            : serial_->error() == QSerialPort::PermissionError                 ? "no access"
                                                                               : "cannot open";
        if (state_ != reason)
            debug(path + ": " + serial_->errorString());
        serial_.reset();
        state_ = reason;
        retry_.start(kReopenMs);
        return;
    }
    const bool configured = serial_->setBaudRate(speed_) && serial_->setDataBits(QSerialPort::Data8)
        && serial_->setParity(QSerialPort::NoParity) && serial_->setStopBits(QSerialPort::OneStop)
        && serial_->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured)
        debug(path + ": port settings not accepted: " + serial_->errorString());
    serial_->clear();
    const std::string latency = lowerLatencyTimer(path.toStdString(), int(serial_->handle()));
    if (!latency.empty())
        debug(QString::fromStdString(latency));
    connect(serial_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError)
            return;
        debug(resolved_ + ": " + serial_->errorString());
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError
            || e == QSerialPort::PermissionError || e == QSerialPort::DeviceNotFoundError)
            lost(e == QSerialPort::ResourceError ? "unplugged" : "port error");
    });
    device_ = serial_.get();
    setUp();
}

void BusLink::openTcp(const QString &host, quint16 port)
{
    socket_ = std::make_unique<QTcpSocket>();
    socket_->setReadBufferSize(kReadBufferSize);
    state_ = "connecting";
    connect(socket_.get(), &QTcpSocket::connected, this, [this] {
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        device_ = socket_.get();
        setUp();
    });
    connect(socket_.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        debug(resolved_ + ": " + socket_->errorString());
        lost(up_ ? "connection lost" : "no gateway");
    });
    socket_->connectToHost(host, port);
}

void BusLink::setUp()
{
    up_ = true;
    state_ = "ok";
    debug("bus open on " + resolved_ + " at " + QString::number(speed_) + " bit/s");
    emit linkUp(device_);
}

void BusLink::lost(const QString &state)
{
    const bool wasUp = up_;
    up_ = false;
    state_ = state;
    // The failing object is still inside its own signal; let it return before deleting it.
    if (serial_) {
        serial_->disconnect(this);
        serial_.release()->deleteLater();
    }
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_.release()->deleteLater();
    }
    device_ = nullptr;
    if (wasUp)
        emit linkDown();
    if (wanted_)
        retry_.start(kReopenMs);
}

} // namespace vexa::rs485
