// SPDX-License-Identifier: Apache-2.0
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

// A value as written: QSettings reads one with commas as a list.
QString textOf(const QVariant &value)
{
    // A plain string comes back as a one-item list and so unchanged; a value with commas comes
    // back as the whole text as written, not as its first item.
    return value.toStringList().join(',');
}

} // namespace

const QList<int> &Rs485Settings::speeds()
{
    // load() accepts only these values, and the dialog offers them in this order.
    static const QList<int> list{9600, 19200, 38400, 57600, 115200, 230400};
    return list;
}

QString Rs485Settings::filePath()
{
    // The path is the application data folder, then the maker and product names, then rs485.conf.
    return platform::applicationDataFolder() + "/" + kMakerName + "/" + kProductName + "/rs485.conf";
}

Rs485Settings Rs485Settings::load(const QString &path)
{
    Rs485Settings s;
    // Reading stops at kFileLimit bytes. Any problem other than a missing file is reported below
    // and the defaults are kept.
    const platform::FileContents contents = platform::readUserFile(path, kFileLimit);
    if (contents.problem == platform::FileProblem::Missing)
        return s;
    // QSettings reads only a file it opens itself, and would wait for the writer of a FIFO:
    // it reads a private copy of what was read.
    QTemporaryFile copy;
    // Each failure leaves the defaults and adds one problem line: a read problem, a copy that
    // cannot be opened, a short write, or a failed flush. The flush matters because QSettings
    // opens the copy by name and must find the bytes there.
    if (!contents.ok() || !copy.open() || copy.write(contents.bytes) != contents.bytes.size() || !copy.flush()) {
        // When the read succeeded, the failure came from the temporary copy, so its error text is
        // the reason given.
        const QString why = contents.ok() ? copy.errorString() : contents.problemText;
        s.problems << QString("%1 cannot be read (%2): default settings used").arg(path, why);
        return s;
    }
    QSettings file(copy.fileName(), QSettings::IniFormat);
    // Builds lines such as: speed "9601" in <path> is not one of 9600, ..., 230400: 115200 used.
    // The field keeps its current value, which is the default.
    const auto notRead = [&](const char *key, const QString &why, const QString &used) {
        s.problems << QString("%1 \"%2\" in %3 %4: %5 used").arg(key, textOf(file.value(key)), path, why, used);
    };

    // A missing key keeps the empty default, which means automatic port choice.
    s.port = file.value("port", s.port).toString().trimmed();
    if (file.contains("speed")) {
        bool isNumber = false;
        // Base 10 only. "0x2580" and a listed value such as "9600,19200" both fail isNumber.
        const int speed = textOf(file.value("speed")).toInt(&isNumber, 10);
        if (isNumber && speeds().contains(speed)) {
            s.speed = speed;
        } else {
            QStringList listed;
            for (int known : speeds())
                listed << QString::number(known);
            notRead("speed", "is not one of " + listed.join(", "), QString::number(s.speed));
        }
    }
    if (file.contains("timeout")) {
        bool isNumber = false;
        const int timeout = textOf(file.value("timeout")).toInt(&isNumber, 10);
        if (!isNumber) {
            notRead("timeout", "is not a whole number of milliseconds", QString("%1 ms").arg(s.timeoutMs));
        } else {
            // Out-of-range values are clamped and reported. Example: 20000 becomes 5000 and 3
            // becomes 10, each with a problem line.
            s.timeoutMs = std::clamp(timeout, kMinTimeoutMs, kMaxTimeoutMs);
            if (s.timeoutMs != timeout)
                notRead("timeout", QString("is outside %1 to %2").arg(kMinTimeoutMs).arg(kMaxTimeoutMs),
                        QString("%1 ms").arg(s.timeoutMs));
        }
    }
    if (file.contains("direction")) {
        const QString direction = textOf(file.value("direction")).trimmed();
        // Matching ignores case. Any value other than rts or auto keeps the default Automatic and
        // is reported.
        if (direction.compare("rts", Qt::CaseInsensitive) == 0)
            s.direction = TransmitDirection::Rts;
        else if (direction.compare("auto", Qt::CaseInsensitive) != 0)
            notRead("direction", "is neither auto nor rts", "auto");
    }
    return s;
}

bool Rs485Settings::save(const QString &path) const
{
    // QSettings would read rs485.conf before writing it (and wait on a FIFO): it writes a
    // private copy, which then replaces the file whole.
    QTemporaryFile copy;
    // If the temporary copy cannot be made, nothing is written and the old file stays as it was.
    if (!copy.open())
        return false;
    {
        QSettings file(copy.fileName(), QSettings::IniFormat);
        file.setValue("port", port);
        file.setValue("speed", speed);
        file.setValue("timeout", timeoutMs);
        file.setValue("direction", direction == TransmitDirection::Rts ? "rts" : "auto");
        // The values are written to the copy here so that status() reports write errors before the
        // copy is read back.
        file.sync();
        if (file.status() != QSettings::NoError)
            return false;
    }
    // This runs after the QSettings scope has closed. The copy's bytes are read back under the
    // same size limit as load().
    const platform::FileContents text = platform::readUserFile(copy.fileName(), kFileLimit);
    // This creates the settings folder for a first save. Its result is not checked; a failure
    // shows up as a failed atomic write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return text.ok() && platform::writeFileAtomically(path, text.bytes);
}

QString Rs485Settings::environmentPort()
{
    return qEnvironmentVariable("VEXA_RS485_PORT").trimmed();
}

bool parseTcpAddress(const QString &address, QString *host, quint16 *port)
{
    // The scheme is checked without regard to case, before QUrl parses the text strictly.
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
