// SPDX-License-Identifier: Apache-2.0
#include "ftdiFinder.h"

#include <QRegularExpression>
#include <QSerialPortInfo>

#include "serialPorts.h"

namespace vexa::firmware {

// Collects every present port name and, for each FTDI adapter, a display entry "description
// (name)" together with that port name.
SystemPorts FtdiFinder::systemPorts()
{
    SystemPorts ports;
#if defined(Q_OS_WIN)
    // Windows speaks of COM names.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString name = info.portName();
        ports.presentPorts << name;
        if (info.hasVendorIdentifier() && info.vendorIdentifier() == kFtdiVendorId) {
            const QString description =
                info.description().isEmpty() ? QStringLiteral("USB Serial Port") : info.description();
            ports.adapters.append({description + " (" + name + ")", name});
        }
    }
#else
    // Elsewhere the device path, and for an adapter its stable name, which survives a replug
    // that gives it another ttyUSB number.
    for (const platform::SerialPortEntry &p : platform::listSerialPorts()) {
        // Both the stable name and the device path count as present, so a saved setting in either
        // form is found.
        const QString name = p.settingName();
        ports.presentPorts << name;
        if (name != p.path)
            ports.presentPorts << p.path;
        if (p.isFtdi()) {
            const QString description = p.description.isEmpty() ? QStringLiteral("USB Serial Port") : p.description;
            ports.adapters.append({description + " (" + name + ")", name});
        }
    }
#endif
    return ports;
}

// refresh runs at once, so the lists are filled as soon as the finder exists.
FtdiFinder::FtdiFinder(PortSource source) : source_(std::move(source))
{
    refresh();
}

void FtdiFinder::refresh()
{
    adapters_.clear();
    presentPorts_.clear();
    adaptersFound_ = false;
    // Without a source, the finder reports no ports and no adapters.
    const SystemPorts ports = source_ ? source_() : SystemPorts{};
    presentPorts_ = ports.presentPorts;
    for (const SystemPorts::Adapter &adapter : ports.adapters) {
        QString entry = adapter.friendlyName;
        // An entry is marked active only when its port name is among the present ports.
        if (presentPorts_.contains(adapter.portName))
            entry += kActiveSuffix;
        adapters_ << entry;
        adaptersFound_ = true;
    }
    // Sorted, so defaultPort picks the alphabetically first present adapter.
    adapters_.sort();
    presentPorts_.sort();
}

// For example, "USB Serial Port (COM12)" leaves "12)", which becomes "12 " and reads 12.
// Non-digits and non-ASCII digits turn into spaces, so "COM1 2" reads nothing and gives 0.
int FtdiFinder::comNumberOf(const QString &text)
{
    // Without "COM" the digits are taken from the third character on, as the adapter lists of
    // older systems have always been read.
    const qsizetype at = text.indexOf(QLatin1String("COM"));
    QString rest = text.mid(at < 0 ? 2 : at + 3);
    for (QChar &c : rest) {
        if (!c.isDigit() || c.unicode() > 127)
            c = ' ';
    }
    bool ok = false;
    const int number = rest.trimmed().toInt(&ok);
    return ok ? number : 0;
}

QString FtdiFinder::portNameOf(const QString &text)
{
    // Stops at whitespace, parentheses and brackets, so "FT232R (/dev/ttyUSB0)" gives
    // /dev/ttyUSB0.
    static const QRegularExpression devicePath(QStringLiteral("/dev/[^\\s()\\[\\]]+"));
    const QRegularExpressionMatch match = devicePath.match(text);
    if (match.hasMatch())
        return match.captured(0);
    // The third-character rule of comNumberOf would read "RS-485" as a port.
    const int number = text.contains(QLatin1String("COM")) ? comNumberOf(text) : 0;
    return number > 0 ? QStringLiteral("COM%1").arg(number) : QString();
}

bool FtdiFinder::isPresent(const QString &text) const
{
    const QString name = portNameOf(text);
    return !name.isEmpty() && presentPorts_.contains(name);
}

// The first adapter whose port is present. If none is present, the first entry's port name is
// returned, which may be empty.
QString FtdiFinder::defaultPort() const
{
    if (!adaptersFound_)
        return {};
    for (const QString &entry : adapters_) {
        if (isPresent(entry))
            return portNameOf(entry);
    }
    // adapters_ is not empty here, because adaptersFound_ is only set when an entry was added.
    return portNameOf(adapters_.first());
}

QStringList FtdiFinder::allPortChoices() const
{
#if defined(Q_OS_WIN)
    QStringList all;
    // On Windows, COM1 to COM127 are offered whether present or not. Elsewhere only the present
    // ports are offered.
    for (int number = 1; number <= 127; ++number)
        all << QStringLiteral("COM%1").arg(number);
    return all;
#else
    return presentPorts_;
#endif
}

} // namespace vexa::firmware
