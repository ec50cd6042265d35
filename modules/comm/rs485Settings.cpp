#include "rs485Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <algorithm>

#include "maker.h"
#include "shellFolders.h"

namespace vexa::rs485 {

const QList<int> &Rs485Settings::speeds()
{
    static const QList<int> list{9600, 19200, 38400, 57600, 115200, 230400};
    return list;
}

QString Rs485Settings::filePath()
{
    return platform::applicationDataFolder() + "/" + kMakerName + "/" + kProductName + "/rs485.conf";
}

Rs485Settings Rs485Settings::load(const QString &path)
{
    Rs485Settings s;
    if (!QFileInfo::exists(path))
        return s;
    QSettings file(path, QSettings::IniFormat);
    s.port = file.value("port", s.port).toString().trimmed();
    const int speed = file.value("speed", s.speed).toInt();
    if (speeds().contains(speed))
        s.speed = speed;
    s.timeoutMs = std::clamp(file.value("timeout", s.timeoutMs).toInt(), kMinTimeoutMs, kMaxTimeoutMs);
    s.direction = file.value("direction").toString().trimmed().compare("rts", Qt::CaseInsensitive) == 0
        ? TransmitDirection::Rts
        : TransmitDirection::Automatic;
    return s;
}

bool Rs485Settings::save(const QString &path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings file(path, QSettings::IniFormat);
    file.setValue("port", port);
    file.setValue("speed", speed);
    file.setValue("timeout", timeoutMs);
    file.setValue("direction", direction == TransmitDirection::Rts ? "rts" : "auto");
    file.sync();
    return file.status() == QSettings::NoError;
}

QString Rs485Settings::environmentPort()
{
    return qEnvironmentVariable("VEXA_RS485_PORT").trimmed();
}

bool parseTcpAddress(const QString &address, QString *host, quint16 *port)
{
    if (!address.startsWith("tcp://", Qt::CaseInsensitive))
        return false;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0 || !url.path().isEmpty()
        || !url.query().isEmpty() || !url.userInfo().isEmpty())
        return false;
    *host = url.host();
    *port = quint16(url.port());
    return true;
}

} // namespace vexa::rs485
