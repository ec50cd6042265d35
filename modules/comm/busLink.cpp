// SPDX-License-Identifier: Apache-2.0
#include "busLink.h"

#include <QFileInfo>
#include <QTcpSocket>

#if defined(__linux__)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "diagnosticLog.h"
#include "latencyTimer.h"
#include "rs485Settings.h"

namespace vexa::rs485 {
namespace {

// Bytes read per event-loop turn; a flood from a fast link cannot hold the user interface.
constexpr qint64 kReadChunk = 16384;
// Limits how much the port or socket buffers before readAvailable drains it: 65536 bytes is four
// read chunks of 16384.
constexpr qint64 kReadBufferSize = 65536;

// Unlike BusMaster::debug, this has no rate limit, so callers log only when a state changes.
void debug(const QString &text) { platform::debugOutput("rs485: " + text.toStdString()); }

// On Linux, access() asks whether the real user may both read and write the device node. On other
// systems this is always true, so openFailureState never reports missing access there.
bool mayOpen(const QString &path)
{
#if defined(__linux__)
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
#else
    Q_UNUSED(path);
    return true;
#endif
}

} // namespace

// Both timers are single-shot and re-armed by hand. retry_ runs attempt once after a pause.
// connectTimer_ limits a TCP connect; if it fires, lost reports "no gateway", and because wanted_
// is still set, that schedules the next attempt.
BusLink::BusLink(QObject *parent) : QObject(parent)
{
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &BusLink::attempt);
    connectTimer_.setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this, [this] {
        debug(resolved_ + ": no connection within " + QString::number(connectTimeoutMs_) + " ms");
        lost(QT_TR_NOOP("no gateway"));
    });
}

// release closes the devices without emitting linkDown; only close and lost emit it.
BusLink::~BusLink() { release(); }

// Checked in order, for example: a missing path gives "not found". A path that exists but reports
// DeviceNotFoundError gives "cannot open". A path the user may not read and write gives the access
// hint. A PermissionError despite access gives "held by another program". Anything else gives
// "cannot open".
QString BusLink::openFailureState(bool exists, bool mayOpen, QSerialPort::SerialPortError error)
{
    if (!exists || error == QSerialPort::DeviceNotFoundError)
        return exists ? QT_TR_NOOP("cannot open") : QT_TR_NOOP("not found");
    if (!mayOpen)
        return QT_TR_NOOP("no access: dialout or portprep");
    // The user may open it, yet it did not open: its lock or its exclusive flag is held.
    if (error == QSerialPort::PermissionError)
        return QT_TR_NOOP("held by another program");
    return QT_TR_NOOP("cannot open");
}

void BusLink::open(const QString &port, int speed, TransmitDirection direction)
{
    // Closing first makes the previous link emit linkDown and stops both timers before the new
    // settings are stored.
    close();
    port_ = port;
    speed_ = speed;
    direction_ = direction;
    // Cleared so that a newly configured port does not chase the adapter that was followed before.
    followedName_.clear();
    wanted_ = true;
    attempt();
}

void BusLink::close()
{
    // wanted_ goes false before anything else, so no handler running during teardown can schedule
    // another attempt.
    wanted_ = false;
    retry_.stop();
    connectTimer_.stop();
    if (up_) {
        up_ = false;
        emit linkDown();   // while the device still exists
    }
    release();
    state_ = QT_TR_NOOP("closed");
}

// Does nothing once closed. Otherwise lost tears the link down and arms retry_, so attempt runs
// after kReopenMs.
void BusLink::reconnect(const QString &state)
{
    if (!wanted_)
        return;
    debug(resolved_ + ": " + state);
    lost(state);
}

void BusLink::release()
{
    // Drops the devices at once, without signals. It is used only where neither device is inside
    // its own signal; lost defers deletion instead.
    up_ = false;
    device_ = nullptr;
    if (serial_) {
        // Disconnected before close or abort, so those calls cannot reach lost or readAvailable
        // while the object is being torn down.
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
    if (!tcp_ && name.startsWith(stableFolder_ + "/"))
        name = platform::devicePathOf(name);   // "ttyUSB0" says more in a status bar than a long link
    if (name.startsWith("/dev/"))
        name = name.mid(5);
    return name;
}

// Runs from open and from retry_. Each run releases whatever half-open device is left, then
// decides again between automatic, TCP and serial.
void BusLink::attempt()
{
    if (!wanted_)
        return;
    release();
    tcp_ = port_.startsWith("tcp://", Qt::CaseInsensitive);
    // An empty configured port means automatic: platform::automaticPort picks from the serial
    // ports listed under the stable-name folder.
    QString target = port_.isEmpty() ? platform::automaticPort(platform::listSerialPorts(stableFolder_)) : port_;
    if (target.isEmpty()) {
        resolved_.clear();
        state_ = QT_TR_NOOP("no FTDI adapter");
        // Nothing suitable is plugged in, so look again after kReopenMs.
        retry_.start(kReopenMs);
        return;
    }
    if (tcp_) {
        resolved_ = target;
        QString host;
        quint16 tcpPort = 0;
        if (parseTcpAddress(target, &host, &tcpPort)) {
            openTcp(host, tcpPort);
        } else {
            // Retrying would not help; the user must correct it.
            if (state_ != "bad address")
                debug(target + ": not a gateway address tcp://host:port with a port from 1 to 65535");
            // retry_ is not armed here, so this state stays until open is called again.
            state_ = QT_TR_NOOP("bad address");
        }
        return;
    }
    // A fixed port follows the adapter opened before, wherever it is now: one that comes back
    // under another number is found through its stable name, and another device that took its
    // old number is left alone. "Automatic" looks afresh each time.
    if (!port_.isEmpty() && !followedName_.isEmpty())
        target = followedName_;
    resolved_ = target;
    openSerial(target);
}

// Logs only when the state changes, so a port that fails the same way every second writes one
// line. It then drops the port and schedules attempt after kReopenMs.
void BusLink::failSerial(const QString &state, const QString &why)
{
    if (state_ != state)
        debug(resolved_ + ": " + why);
    serial_.reset();
    state_ = state;
    retry_.start(kReopenMs);
}

void BusLink::openSerial(const QString &path)
{
    // A missing path fails before any port object is created.
    if (!QFileInfo::exists(path)) {
        failSerial(QT_TR_NOOP("not found"), "the port does not exist");
        return;
    }
    serial_ = std::make_unique<QSerialPort>();
    serial_->setPortName(path);
    serial_->setReadBufferSize(kReadBufferSize);
    if (!serial_->open(QIODevice::ReadWrite)) {
        // The path exists, so openFailureState gets exists = true and decides from access rights
        // and the port's error.
        const bool allowed = mayOpen(path);
        const QString state = openFailureState(true, allowed, serial_->error());
        QString why = serial_->errorString();
        if (!allowed)
            why += ". Add the user to the dialout group (sudo usermod -aG dialout $USER, then log in "
                   "again) or run portprep.";
        else if (state == "held by another program")
            why += ". Another program has the port open; close it.";
        failSerial(state, why);
        return;
    }
    // On refusal, configureSerial has already closed the port and called failSerial.
    if (!configureSerial(path))
        return;
    // Connected only after configuration succeeds, so setup errors go through failSerial rather
    // than lost. TimeoutError is ignored. ResourceError means the device went away ("unplugged").
    // Read, write, permission and not-found errors give "port error". Any other error is only
    // logged and the link stays up.
    connect(serial_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError)
            return;
        debug(resolved_ + ": " + serial_->errorString());
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError
            || e == QSerialPort::PermissionError || e == QSerialPort::DeviceNotFoundError)
            lost(e == QSerialPort::ResourceError ? QT_TR_NOOP("unplugged") : QT_TR_NOOP("port error"));
    });
    connect(serial_.get(), &QSerialPort::readyRead, this, &BusLink::readAvailable);
    // A path already in the stable folder is its own stable name. If no stable name is found,
    // followedName_ keeps its previous value.
    const QString stable = path.startsWith(stableFolder_ + "/") ? path : platform::stableNameOf(path, stableFolder_);
    if (!stable.isEmpty())
        followedName_ = stable;
    device_ = serial_.get();
    setUp();
}

bool BusLink::configureSerial(const QString &path)
{
    // The && chain stops at the first setting the port refuses, and errorString then describes
    // that refusal.
    const bool accepted = serial_->setBaudRate(speed_) && serial_->setDataBits(QSerialPort::Data8)
        && serial_->setParity(QSerialPort::NoParity) && serial_->setStopBits(QSerialPort::OneStop)
        && serial_->setFlowControl(QSerialPort::NoFlowControl);
    if (!accepted) {
        const QString why = "port settings (" + QString::number(speed_) + " bit/s 8N1) refused: " + serial_->errorString();
        serial_->close();
        failSerial(QT_TR_NOOP("settings refused"), why);
        return false;
    }
    // In Rts mode, enableRtsOnSend returns an empty string on success or the reason for refusal.
    // Without it the adapter cannot switch the bus direction, so the port is given up.
    if (direction_ == TransmitDirection::Rts) {
        const std::string refused = enableRtsOnSend(int(serial_->handle()));
        if (!refused.empty()) {
            serial_->close();
            failSerial(QT_TR_NOOP("no RS-485 mode"), "RTS transmit switching: " + QString::fromStdString(refused));
            return false;
        }
    }
    // Discards anything buffered in either direction before the settings took effect.
    serial_->clear();
    const std::string latency = lowerLatencyTimer(path.toStdString(), int(serial_->handle()));
    // A latency timer that cannot be lowered is only logged; the port still works, just with
    // slower replies.
    if (!latency.empty())
        debug(QString::fromStdString(latency));
    return true;
}

void BusLink::openTcp(const QString &host, quint16 port)
{
    // All handlers are connected before connectToHost, so no signal from the connect can be
    // missed.
    socket_ = std::make_unique<QTcpSocket>();
    socket_->setReadBufferSize(kReadBufferSize);
    state_ = QT_TR_NOOP("connecting");
    connect(socket_.get(), &QTcpSocket::connected, this, [this] {
        connectTimer_.stop();
        configureTcp();
        device_ = socket_.get();
        setUp();
    });
    connect(socket_.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        connectTimer_.stop();
        debug(resolved_ + ": " + socket_->errorString());
        // Whether the link had been up decides between a lost connection and a gateway that never
        // answered.
        lost(up_ ? QT_TR_NOOP("connection lost") : QT_TR_NOOP("no gateway"));
    });
    connect(socket_.get(), &QTcpSocket::readyRead, this, &BusLink::readAvailable);
    connectTimer_.start(connectTimeoutMs_);
    socket_->connectToHost(host, port);
}

// LowDelayOption sends small requests at once instead of collecting them. The Linux options follow
// the constants: 5 s of quiet, then 3 probes 2 s apart, end a dead connection after about 5 + 3 ×
// 2 = 11 s. TCP_USER_TIMEOUT ends it once sent data stays unacknowledged for 10000 ms.
void BusLink::configureTcp()
{
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#if defined(__linux__)
    const int fd = int(socket_->socketDescriptor());
    const int idle = kKeepAliveIdleS, interval = kKeepAliveIntervalS, probes = kKeepAliveProbes;
    const unsigned unacknowledged = kUnacknowledgedMs;
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledged, sizeof unacknowledged);
#endif
}

// Called only after device_ is set, so linkUp handlers can write at once.
void BusLink::setUp()
{
    up_ = true;
    state_ = QT_TR_NOOP("ok");
    debug("bus open on " + resolved_ + " at " + QString::number(speed_) + " bit/s");
    emit linkUp();
}

bool BusLink::write(std::string_view bytes)
{
    if (!up_ || !device_)
        return false;
    // A short write counts as failure; the caller keeps the message.
    if (device_->write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        return false;
    // Flushing hands the buffered bytes to the system now rather than on a later event-loop turn.
    if (serial_)
        serial_->flush();
    else if (socket_)
        socket_->flush();
    return true;
}

void BusLink::readAvailable()
{
    // Cleared first, so a queued call and a readyRead call cannot both believe another read is
    // still pending.
    readScheduled_ = false;
    if (!device_)
        return;
    // At most kReadChunk bytes per call. For example, 40000 waiting bytes arrive as 16384, 16384
    // and 7232 over three event-loop turns.
    const QByteArray bytes = device_->read(kReadChunk);
    if (!bytes.isEmpty())
        emit bytesArrived(bytes);
    // More than one chunk waits: the rest on the next turn of the event loop.
    if (device_ && device_->bytesAvailable() > 0 && !readScheduled_) {
        readScheduled_ = true;
        QMetaObject::invokeMethod(this, &BusLink::readAvailable, Qt::QueuedConnection);
    }
}

void BusLink::lost(const QString &state)
{
    // Captured so linkDown is emitted once for each linkUp, even when lost runs again while
    // already down.
    const bool wasUp = up_;
    up_ = false;
    state_ = state;
    // The failing object is still inside its own signal; let it return before deleting it.
    if (serial_) {
        serial_->disconnect(this);
        // The devices are disconnected here but deleted by the event loop later.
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
    // After close, wanted_ is false and the link stays down.
    if (wanted_)
        retry_.start(kReopenMs);
}

} // namespace vexa::rs485
