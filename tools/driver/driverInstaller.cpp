#include "driverInstaller.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#if defined(Q_OS_UNIX)
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>
#endif

#include "adapterRule.h"
#include "ftdiFinder.h"

namespace vexa::driver {
namespace {

constexpr const char *kReloadRules = "sudo udevadm control --reload-rules && sudo udevadm trigger";

bool isWindowsNt(const platform::OsFacts &os)
{
    return os.name == "winnt";
}

bool is64Bit(const platform::OsFacts &os)
{
    return os.architecture == "x86_64" || os.architecture == "amd64" || os.architecture == "AMD64";
}

const char *driverText(LinuxFacts::Driver driver)
{
    switch (driver) {
    case LinuxFacts::Driver::Loaded: return "loaded";
    case LinuxFacts::Driver::BuiltIn: return "built into the kernel";
    case LinuxFacts::Driver::Available: return "installed; the kernel loads it when the adapter is plugged in";
    case LinuxFacts::Driver::Missing: return "not found";
    }
    return "";
}

void reportPort(const AdapterPort &port, const QString &userName, AdapterRule::State rule, std::ostream &out)
{
    out << "  " << port.path.toStdString();
    if (!port.description.isEmpty())
        out << " (" << port.description.toStdString() << ")";
    if (port.accessible) {
        out << ": ready, you may open it.\n";
        return;
    }
    out << ": you may not open it";
    if (!port.group.isEmpty())
        out << " (it belongs to group " << port.group.toStdString() << ")";
    out << ".\n";
    const std::string group = port.group.toStdString();
    const bool groupGrantsAccess = !port.group.isEmpty() && port.group != "root";
    if (groupGrantsAccess && port.inGroupListed && !port.inGroupNow) {
        out << "    Fix: you are already in group " << group
            << "; log out and in again so that the membership takes effect.\n";
    } else if (groupGrantsAccess && !port.inGroupListed) {
        out << "    Fix: sudo usermod -aG " << group << ' ' << userName.toStdString()
            << "\n         then log out and in again.\n";
    } else if (rule == AdapterRule::State::Installed) {
        out << "    Fix: the adapter rule applies to adapters plugged in after it was installed:\n"
            << "         plug the adapter in again, or run sudo udevadm trigger\n"
            << "         and, if you are not in group dialout yet: sudo usermod -aG dialout "
            << userName.toStdString() << ", then log out and in again.\n";
    } else {
        out << "    Fix: install the adapter rule (see above), which gives the port to group dialout,\n"
            << "         and, if you are not in group dialout yet: sudo usermod -aG dialout "
            << userName.toStdString() << ", then log out and in again.\n";
    }
}

// The rule's lines without its comments, to be saved as a file.
std::string ruleLines()
{
    std::string lines;
    for (const QString &line : QString::fromUtf8(kAdapterRuleText).split('\n')) {
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith('#'))
            lines += line.toStdString() + '\n';
    }
    return lines;
}

void reportRule(const AdapterRule &rule, std::ostream &out)
{
    const std::string etcPath = std::string("/etc/udev/rules.d/") + kAdapterRuleName;
    switch (rule.state) {
    case AdapterRule::State::Installed:
        out << "Adapter rule: installed (" << rule.path.toStdString() << "): ports for group dialout,\n"
            << "    latency timer 1 ms, no ModemManager, names /dev/vexa-rs485-SERIAL.\n";
        return;
    case AdapterRule::State::SwitchedOff:
        out << "Adapter rule: switched off by " << rule.path.toStdString() << ".\n"
            << "    Fix: to use it, sudo rm " << rule.path.toStdString() << "\n"
            << "         then " << kReloadRules << "\n";
        return;
    case AdapterRule::State::Missing:
        out << "Adapter rule " << kAdapterRuleName << ": not installed.\n"
            << "    Fix: install the vexa package, which brings it, or save these lines as\n"
            << "         " << etcPath << ":\n\n"
            << ruleLines() << '\n'
            << "         then " << kReloadRules << "\n";
        return;
    }
}

#if defined(Q_OS_UNIX)
LinuxFacts::Driver findDriver(const QString &release)
{
    if (QFileInfo::exists("/sys/module/ftdi_sio"))
        return LinuxFacts::Driver::Loaded;
    const QString modules = "/lib/modules/" + release + '/';
    auto lists = [&modules](const char *file) {
        QFile list(modules + file);
        if (!list.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = list.readAll();
        return text.contains("/ftdi_sio.ko");
    };
    if (lists("modules.builtin"))
        return LinuxFacts::Driver::BuiltIn;
    if (lists("modules.dep"))
        return LinuxFacts::Driver::Available;
    return LinuxFacts::Driver::Missing;
}

AdapterPort portFacts(const QString &path, const QString &description)
{
    AdapterPort port{path, description, {}, false, false, false};
    const QByteArray file = QFile::encodeName(path);
    port.accessible = access(file.constData(), R_OK | W_OK) == 0;
    struct stat info {};
    if (stat(file.constData(), &info) != 0)
        return port;
    if (const group *g = getgrgid(info.st_gid))
        port.group = QString::fromLocal8Bit(g->gr_name);
    if (getegid() == info.st_gid)
        port.inGroupNow = true;
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        const int got = getgroups(count, groups.data());
        for (int i = 0; i < got; ++i)
            port.inGroupNow = port.inGroupNow || groups[static_cast<std::size_t>(i)] == info.st_gid;
    }
    if (const passwd *user = getpwuid(geteuid())) {
        int listed = 64;
        std::vector<gid_t> groups(static_cast<std::size_t>(listed));
        if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &listed) < 0 && listed > 0) {
            groups.resize(static_cast<std::size_t>(listed));
            getgrouplist(user->pw_name, user->pw_gid, groups.data(), &listed);
        }
        for (int i = 0; i < listed && i < static_cast<int>(groups.size()); ++i)
            port.inGroupListed = port.inGroupListed || groups[static_cast<std::size_t>(i)] == info.st_gid;
    }
    return port;
}
#endif

} // namespace

void installWindowsDriver(const platform::OsFacts &os, std::ostream &out, const CommandRunner &run)
{
    if (!isWindowsNt(os) || os.majorVersion < 5)
        return;
    const bool x64 = is64Bit(os);
    out << (x64 ? "Installing x64 driver..." : "Installing x86 driver...") << "\n\n";
    out.flush();
    if (run)
        run(x64 ? "CDM_x64_Setup.exe /Q" : "CDM_Setup.exe /Q");
}

QStringList udevRuleFolders()
{
    return {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d",
            "/lib/udev/rules.d"};
}

AdapterRule findAdapterRule(const QStringList &ruleFolders)
{
    for (const QString &folder : ruleFolders) {
        const QFileInfo file(QDir(folder).filePath(QString::fromLatin1(kAdapterRuleName)));
        if (!file.exists() && !file.isSymLink())
            continue;
        const bool off = file.symLinkTarget() == QLatin1String("/dev/null") || file.size() == 0;
        return {off ? AdapterRule::State::SwitchedOff : AdapterRule::State::Installed, file.filePath()};
    }
    return {};
}

LinuxFacts gatherLinuxFacts()
{
    LinuxFacts facts;
#if defined(Q_OS_UNIX)
    utsname system{};
    if (uname(&system) == 0)
        facts.kernelRelease = QString::fromLocal8Bit(system.release);
    facts.driver = findDriver(facts.kernelRelease);
    facts.rule = findAdapterRule(udevRuleFolders());
    if (const passwd *user = getpwuid(geteuid()))
        facts.userName = QString::fromLocal8Bit(user->pw_name);
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (info.hasVendorIdentifier() && info.vendorIdentifier() == firmware::FtdiFinder::kFtdiVendorId)
            facts.ports << portFacts(info.systemLocation(), info.description());
    }
#endif
    return facts;
}

void reportLinux(const LinuxFacts &facts, std::ostream &out)
{
    out << "USB-to-RS-485 adapter (FTDI, USB vendor 0403)\n\n";
    out << "Driver ftdi_sio: " << driverText(facts.driver) << ".\n";
    if (facts.driver == LinuxFacts::Driver::Missing) {
        out << "    Fix: install the package of your distribution that holds the kernel's USB serial\n"
            << "         modules";
        if (!facts.kernelRelease.isEmpty())
            out << " for kernel " << facts.kernelRelease.toStdString() << " (Debian: linux-image-"
                << facts.kernelRelease.toStdString() << ", Ubuntu: linux-modules-extra-"
                << facts.kernelRelease.toStdString() << ")";
        out << ",\n         then plug the adapter in again.\n";
    }
    out << '\n';
    reportRule(facts.rule, out);
    out << '\n';
    if (facts.ports.isEmpty()) {
        out << "No adapter found. Plug it in";
        if (facts.driver == LinuxFacts::Driver::Missing)
            out << " once the driver is installed";
        out << " and run portprep again.\n";
        return;
    }
    out << "Adapter ports:\n";
    for (const AdapterPort &port : facts.ports)
        reportPort(port, facts.userName, facts.rule.state, out);
}

bool adapterReady(const LinuxFacts &facts)
{
    const bool portsReady = !facts.ports.isEmpty() &&
                            std::all_of(facts.ports.begin(), facts.ports.end(),
                                        [](const AdapterPort &port) { return port.accessible; });
    return facts.driver != LinuxFacts::Driver::Missing && facts.rule.state == AdapterRule::State::Installed &&
           portsReady;
}

int portprep(std::ostream &out, const CommandRunner &run)
{
#if defined(Q_OS_WIN)
    installWindowsDriver(platform::osFacts(), out, run);
    return 0;
#else
    (void)run;
    const LinuxFacts facts = gatherLinuxFacts();
    reportLinux(facts, out);
    return adapterReady(facts) ? 0 : 1;
#endif
}

} // namespace vexa::driver
