// The adapter's serial port with the loader's fixed settings: 19200 baud, 8N1, no flow control,
// DTR on. RTS is raised around every write, which switches a half-duplex adapter to sending.
#pragma once

#include <QObject>
#include <QByteArray>
#include <QSerialPort>
#include <functional>
#include <span>

namespace vexa::firmware {

class SerialPort : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 kBaudRate = 19200;

    explicit SerialPort(QObject *parent = nullptr);

    // Closes the port and remembers the new one. 1 on success, -2 if closing failed, -1 if the
    // name is not a port name.
    int selectPort(const QString &portName);
    // Opens the port first if needed (-3 without a port, -2 if it cannot be opened). 0 when
    // the bytes went out, -1 if writing failed.
    int send(std::span<const std::uint8_t> bytes);
    QByteArray readAvailable();
    void discardInput();

    const QString &portName() const { return portName_; }
    bool isOpen() const { return port_.isOpen(); }

    std::function<void()> onDataReceived;

private:
    bool open();
    void waitUntilTransmitted();

    QSerialPort port_;
    QString portName_;
};

} // namespace vexa::firmware
