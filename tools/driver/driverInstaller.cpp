// SPDX-License-Identifier: Apache-2.0
#include "driverInstaller.h"

#include <QCoreApplication>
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

// Printed in the fix hints; nothing in this file runs it.
constexpr const char *kReloadRules = "sudo udevadm control --reload-rules && sudo udevadm trigger";

// The report's sentences in the user's language; the commands in them stay as they are.
struct Report {
    // The Qt macro gives Report a static tr() with the translation context "portprep".
    Q_DECLARE_TR_FUNCTIONS(portprep)
};

std::string text(const QString &translated)
{
    return translated.toStdString();
}

bool isWindowsNt(const platform::OsFacts &os)
{
    return os.name == "winnt";
}

bool is64Bit(const platform::OsFacts &os)
{
    // Only these three spellings count as 64-bit, so installWindowsDriver runs the x86 setup for
    // any other architecture.
    return os.architecture == "x86_64" || os.architecture == "amd64" || os.architecture == "AMD64";
}

// Each of the four enumerators returns inside the switch; the empty string covers values outside
// the enum.
QString driverText(LinuxFacts::Driver driver)
{
    switch (driver) {
    case LinuxFacts::Driver::Loaded: return Report::tr("loaded");
    case LinuxFacts::Driver::BuiltIn: return Report::tr("built into the kernel");
    case LinuxFacts::Driver::Available:
        return Report::tr("installed; the kernel loads it when the adapter is plugged in");
    case LinuxFacts::Driver::Missing: return Report::tr("not found");
    }
    return QString();
}

// A port the user can open gets one line. Otherwise the report picks one hint in this order: log
// in again when the group database lists the user but the session lacks the group; usermod when
// the user is not listed; replug or trigger when the rule is installed; else install the rule. The
// group root is never offered for usermod.
void reportPort(const AdapterPort &port, const QString &userName, AdapterRule::State rule, std::ostream &out)
{
    const QString name = port.description.isEmpty() ? port.path : port.path + " (" + port.description + ")";
    if (port.accessible) {
        out << text(Report::tr("  %1: ready, you may open it.\n").arg(name));
        return;
    }
    out << text(port.group.isEmpty() ? Report::tr("  %1: you may not open it.\n").arg(name)
                                     : Report::tr("  %1: you may not open it (it belongs to group %2).\n")
                                           .arg(name, port.group));
    const bool groupGrantsAccess = !port.group.isEmpty() && port.group != "root";
    if (groupGrantsAccess && port.inGroupListed && !port.inGroupNow) {
        out << text(Report::tr("    Fix: you are already in group %1; log out and in again so that the membership "
                               "takes effect.\n")
                        .arg(port.group));
    } else if (groupGrantsAccess && !port.inGroupListed) {
        out << text(Report::tr("    Fix: sudo usermod -aG %1 %2\n         then log out and in again.\n")
                        .arg(port.group, userName));
    } else if (rule == AdapterRule::State::Installed) {
        out << text(Report::tr("    Fix: the adapter rule applies to adapters plugged in after it was installed:\n"
                               "         plug the adapter in again, or run sudo udevadm trigger\n"
                               "         and, if you are not in group dialout yet: sudo usermod -aG dialout %1, "
                               "then log out and in again.\n")
                        .arg(userName));
    } else {
        out << text(Report::tr("    Fix: install the adapter rule (see above), which gives the port to group "
                               "dialout,\n"
                               "         and, if you are not in group dialout yet: sudo usermod -aG dialout %1, "
                               "then log out and in again.\n")
                        .arg(userName));
    }
}

// The rule's lines without its comments, to be saved as a file.
std::string ruleLines()
{
    // Blank lines and lines whose trimmed text starts with '#' are dropped. All other lines are
    // kept untrimmed, each ending in '\n'.
    std::string lines;
    for (const QString &line : QString::fromUtf8(kAdapterRuleText).split('\n')) {
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith('#'))
            lines += line.toStdString() + '\n';
    }
    return lines;
}

void reportRule(const AdapterRule &rule, std::ostream &out)
{
    const QString etcPath = QStringLiteral("/etc/udev/rules.d/") + kAdapterRuleName;
    // Every state returns. For a missing rule, its lines are printed between the save hint and the
    // reload command, so the user can copy them.
    switch (rule.state) {
    case AdapterRule::State::Installed:
        out << text(Report::tr("Adapter rule: installed (%1): ports for group dialout,\n"
                               "    latency timer 1 ms, no ModemManager, names /dev/vexa-rs485-SERIAL.\n")
                        .arg(rule.path));
        return;
    case AdapterRule::State::SwitchedOff:
        out << text(Report::tr("Adapter rule: switched off by %1.\n"
                               "    Fix: to use it, sudo rm %1\n"
                               "         then %2\n")
                        .arg(rule.path, kReloadRules));
        return;
    case AdapterRule::State::Missing:
        out << text(Report::tr("Adapter rule %1: not installed.\n"
                               "    Fix: install the vexa package, which brings it, or save these lines as\n"
                               "         %2:\n\n")
                        .arg(kAdapterRuleName, etcPath))
            << ruleLines() << '\n'
            << text(Report::tr("         then %1\n").arg(kReloadRules));
        return;
    }
}

#if defined(Q_OS_UNIX)
// Checked in this order: loaded now (/sys/module), built in, then installed for this kernel
// release. The substring test also matches compressed modules, since "…/ftdi_sio.ko.xz" contains
// "/ftdi_sio.ko".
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

// accessible comes from access() and is set even if stat fails afterwards. inGroupNow means the
// effective or a supplementary group of this process owns the port. inGroupListed reads the group
// database, which also shows groups added since login. That difference is what reportPort turns
// into its log-in-again hint.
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
    // getgroups with size 0 returns only the count.
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        const int got = getgroups(count, groups.data());
        for (int i = 0; i < got; ++i)
            port.inGroupNow = port.inGroupNow || groups[static_cast<std::size_t>(i)] == info.st_gid;
    }
    if (const passwd *user = getpwuid(geteuid())) {
        // Room for 64 groups at first. When that is too small, getgrouplist returns -1 and stores
        // the needed count in listed, so the list is resized and read again. The loop bound stays
        // within both the count and the vector.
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

// Prints nothing and does nothing unless the system is NT with major version 5 or later. The flush
// puts the message out before the setup starts. An empty runner prints only the message.
void installWindowsDriver(const platform::OsFacts &os, std::ostream &out, const CommandRunner &run)
{
    if (!isWindowsNt(os) || os.majorVersion < 5)
        return;
    const bool x64 = is64Bit(os);
    out << text(x64 ? Report::tr("Installing x64 driver...") : Report::tr("Installing x86 driver...")) << "\n\n";
    out.flush();
    if (run)
        run(x64 ? "CDM_x64_Setup.exe /Q" : "CDM_Setup.exe /Q");
}

// The earlier folder wins, because findAdapterRule returns the first one that holds the rule.
QStringList udevRuleFolders()
{
    return {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d",
            "/lib/udev/rules.d"};
}

AdapterRule findAdapterRule(const QStringList &ruleFolders)
{
    for (const QString &folder : ruleFolders) {
        const QFileInfo file(QDir(folder).filePath(QString::fromLatin1(kAdapterRuleName)));
        // isSymLink lets a link whose target does not exist be found rather than skipped.
        if (!file.exists() && !file.isSymLink())
            continue;
        // A link to /dev/null or an empty file counts as switched off; anything else is installed
        // at that path.
        const bool off = file.symLinkTarget() == QLatin1String("/dev/null") || file.size() == 0;
        return {off ? AdapterRule::State::SwitchedOff : AdapterRule::State::Installed, file.filePath()};
    }
    return {};
}

// Off Unix, the facts stay default-built. Only ports with the FTDI vendor ID are collected.
LinuxFacts gatherLinuxFacts()
{
    LinuxFacts facts;
#if defined(Q_OS_UNIX)
    utsname system{};
    // If uname fails, kernelRelease stays empty, and reportLinux then prints its driver hint
    // without a kernel version.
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
    out << text(Report::tr("USB-to-RS-485 adapter (FTDI, USB vendor 0403)\n\n"));
    out << text(Report::tr("Driver ftdi_sio: %1.\n").arg(driverText(facts.driver)));
    if (facts.driver == LinuxFacts::Driver::Missing) {
        out << text(facts.kernelRelease.isEmpty()
                        ? Report::tr("    Fix: install the package of your distribution that holds the kernel's USB "
                                     "serial\n"
                                     "         modules,\n"
                                     "         then plug the adapter in again.\n")
                        : Report::tr("    Fix: install the package of your distribution that holds the kernel's USB "
                                     "serial\n"
                                     "         modules for kernel %1 (Debian: linux-image-%1, Ubuntu: "
                                     "linux-modules-extra-%1),\n"
                                     "         then plug the adapter in again.\n")
                              .arg(facts.kernelRelease));
    }
    out << '\n';
    reportRule(facts.rule, out);
    out << '\n';
    // With no port, the report ends here with a hint that depends on whether the driver is
    // missing.
    if (facts.ports.isEmpty()) {
        out << text(facts.driver == LinuxFacts::Driver::Missing
                        ? Report::tr("No adapter found. Plug it in once the driver is installed and run portprep "
                                     "again.\n")
                        : Report::tr("No adapter found. Plug it in and run portprep again.\n"));
        return;
    }
    out << text(Report::tr("Adapter ports:\n"));
    for (const AdapterPort &port : facts.ports)
        reportPort(port, facts.userName, facts.rule.state, out);
}

// All three must hold: a driver is present, the rule is installed, and at least one port exists
// with every port openable. A switched-off rule therefore fails even when all ports open.
bool adapterReady(const LinuxFacts &facts)
{
    const bool portsReady = !facts.ports.isEmpty() &&
                            std::all_of(facts.ports.begin(), facts.ports.end(),
                                        [](const AdapterPort &port) { return port.accessible; });
    return facts.driver != LinuxFacts::Driver::Missing && facts.rule.state == AdapterRule::State::Installed &&
           portsReady;
}

// On Windows the result is always 0. Elsewhere it is 0 only when adapterReady holds and 1
// otherwise, and the runner is unused.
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
