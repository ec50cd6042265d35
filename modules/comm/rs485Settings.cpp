#include "rs485Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>

#include "atomicFile.h"
#include "maker.h"
#include "shellFolders.h"
#include "userFiles.h"

namespace vexa::rs485 {
namespace {

// A few lines; a larger file is not ours.
constexpr qint64 kFileLimit = 64 * 1024;

} // namespace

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
    const platform::FileContents contents = platform::readUserFile(path, kFileLimit);
    // QSettings reads only a file it opens itself, and would wait for the writer of a FIFO:
    // it reads a private copy of what was read.
    QTemporaryFile copy;
    if (!contents.ok() || !copy.open() || copy.write(contents.bytes) != contents.bytes.size() || !copy.flush())
        return s;
    QSettings file(copy.fileName(), QSettings::IniFormat);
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
    // QSettings would read rs485.conf before writing it (and wait on a FIFO): it writes a
    // private copy, which then replaces the file whole.
    QTemporaryFile copy;
    if (!copy.open())
        return false;
    {
        QSettings file(copy.fileName(), QSettings::IniFormat);
        file.setValue("port", port);
        file.setValue("speed", speed);
        file.setValue("timeout", timeoutMs);
        file.setValue("direction", direction == TransmitDirection::Rts ? "rts" : "auto");
        file.sync();
        if (file.status() != QSettings::NoError)
            return false;
    }
    const platform::FileContents text = platform::readUserFile(copy.fileName(), kFileLimit);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return text.ok() && platform::writeFileAtomically(path, text.bytes);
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
