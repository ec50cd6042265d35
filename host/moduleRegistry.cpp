// SPDX-License-Identifier: Apache-2.0
#include "moduleRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "diagnosticLog.h"
#include "version.h"

namespace vexa {
namespace {

void debug(const QString &text)
{
    // Skipped modules and text-field warnings are reported only through the platform's debug
    // output.
    platform::debugOutput(text.toStdString());
}

// Minor and build as one number, in 64 bits so that hostile values cannot overflow.
int64_t minorBuild(const ModuleInfo &info)
{
    // For example, minor 2 and build 5 give 2 * 256 + 5 = 517. Within one major version,
    // retireOlderVersions compares these numbers.
    return int64_t(info.minor) * 256 + info.build;
}

int64_t code64(const ModuleInfo &info)
{
    // For example, version 1.2.5 gives 4096 + 517 = 4613. accept compares this against
    // kMinimumVersionCode.
    return int64_t(info.major) * 4096 + minorBuild(info);
}

} // namespace

QString fieldText(const char *field, int width)
{
    // Bytes are taken as Latin-1, up to the length that fieldLength finds within width.
    return QString::fromLatin1(field, fieldLength(field, width));
}

QString ModuleEntry::kind() const { return fieldText(info.kind, sizeof info.kind); }
QString ModuleEntry::moduleName() const { return fieldText(info.moduleName, sizeof info.moduleName); }
QString ModuleEntry::maker() const { return fieldText(info.maker, sizeof info.maker); }
QString ModuleEntry::description() const { return fieldText(info.description, sizeof info.description); }
QString ModuleEntry::version() const { return formatVersion(info.major, info.minor, info.build); }

QString ModuleEntry::listText() const
{
    const QString text = tr("%1 %2 version: %3").arg(maker(), description(), version());
    return enabled ? tr("%1 [active]").arg(text) : text;
}

// Unused support entries hold -1, which must not serve the class codes FFF0 to FFFF.
static bool supportMatches(const DeviceSupport &s, int classCode)
{
    return s.classCode >= 0 && classMatches(s.classCode, classCode);
}

QString ModuleEntry::deviceTypeName(int classCode) const
{
    QString name;
    // The loop goes on past a match, so the last matching entry names the type. With no match the
    // result is empty.
    for (const DeviceSupport &s : support)
        if (supportMatches(s, classCode))
            name = s.name;
    return name;
}

bool ModuleEntry::serves(int classCode) const
{
    for (const DeviceSupport &s : support)
        if (supportMatches(s, classCode))
            return true;
    return false;
}

// Order matters. Paths are collected, each library is loaded and checked, and older versions are
// retired. Then every communication module is disabled so that only the selected one is enabled
// again.
ModuleRegistry::ModuleRegistry(const QString &moduleFolder, const CommunicationModuleChoice &choice)
{
    std::vector<QString> visited;
    collect(moduleFolder, visited);
    for (const QString &path : paths_)
        accept(path);
    retireOlderVersions();
    for (ModuleEntry &e : entries_)
        if (e.used() && e.kind() == kKindCommunication)
            e.enabled = false;
    const QString wantedName = choice.moduleName.trimmed();
    // The version is compared as text from formatVersion, so the stored choice must match the
    // module's formatted version exactly. If neither it nor the rs485 fallback is found, no
    // communication module is enabled and communicationIndex gives -1.
    const bool selected = !wantedName.isEmpty() && selectCommunication(wantedName, choice.version);
    if (!selected)
        selectCommunication(QStringLiteral("rs485"), hostVersion());
}

// Depth first: a folder's library files come before its subfolders, each in name order. The search
// stops once 127 paths are held in total.
void ModuleRegistry::collect(const QString &folder, std::vector<QString> &visited)
{
    if (paths_.size() >= kMaxPaths)
        return;
    // A folder reached twice through links would otherwise be searched without end.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist has an empty canonical path and is skipped.
    if (canonical.isEmpty() || std::find(visited.begin(), visited.end(), canonical) != visited.end())
        return;
    visited.push_back(canonical);

    QDir dir(folder);
    const QString pattern = QStringLiteral("*") + QString::fromLatin1(platform::librarySuffix());
    const QFileInfoList files = dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        if (paths_.size() >= kMaxPaths)
            return;
        paths_.append(file.absoluteFilePath());
    }
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &sub : folders) {
        // Subfolders whose names begin with a dot are skipped, although QDir::Hidden listed them.
        // Other hidden folders are still searched.
        if (sub.fileName().startsWith('.'))
            continue;
        collect(sub.absoluteFilePath(), visited);
        if (paths_.size() >= kMaxPaths)
            return;
    }
}

void ModuleRegistry::accept(const QString &path)
{
    auto library = std::make_unique<platform::Library>();
    if (!library->load(path.toStdString())) {
        debug(QStringLiteral("module skipped, cannot load %1: %2").arg(path, QString::fromStdString(library->error())));
        return;
    }
    const platform::Library *lib = library.get();
    // The library is owned before any check, so every early return below still leaves it loaded
    // and lib stays valid.
    libraries_.push_back(std::move(library));

    auto moduleInfo = lib->function<MODULE_INFO_fn>("MODULE_INFO");
    if (!moduleInfo) {
        debug(QStringLiteral("module skipped, no MODULE_INFO: %1").arg(path));
        return;
    }
    ModuleInfo info{};
    // MODULE_INFO fills a zeroed struct, so fields it leaves alone read as zero.
    moduleInfo(&info);
    if (code64(info) < kMinimumVersionCode) {
        debug(QStringLiteral("module skipped, version too old: %1").arg(path));
        return;
    }
    auto moduleInit = lib->function<PLUGIN_INIT_fn>("PLUGIN_INIT");
    // Initialisation counts only when PLUGIN_INIT returns exactly 1. A module without it is
    // skipped.
    if (!moduleInit || moduleInit() != 1) {
        debug(QStringLiteral("module skipped, not initialised: %1").arg(path));
        return;
    }
    // A module beyond the 128 entries stays loaded and initialised but gets no entry.
    if (count_ >= kEntries)
        return;
    ModuleEntry &e = entries_[count_++];
    e.info = ModuleInfo{};
    moduleInfo(&e.info);
    e.path = path;
    e.enabled = true;
    e.library = lib;
    const ModuleInfo &i = e.info;
    // A field is full width when no zero was found within it; fieldText then reads all of its
    // bytes.
    if (fieldLength(i.kind, sizeof i.kind) == sizeof i.kind || fieldLength(i.maker, sizeof i.maker) == sizeof i.maker
        || fieldLength(i.moduleName, sizeof i.moduleName) == sizeof i.moduleName
        || fieldLength(i.description, sizeof i.description) == sizeof i.description)
        debug(QStringLiteral("module text field without terminating zero, read to its full width: %1").arg(path));

    // GET_DEVICE_SUPPORT is optional and is asked for indices 0 to 31. Each call gets a freshly
    // zeroed name buffer, so no tail of the previous index's name remains.
    if (auto support = lib->function<GET_DEVICE_SUPPORT_fn>("GET_DEVICE_SUPPORT")) {
        char name[kNameBufferSize];
        for (int i = 0; i < int(e.support.size()); ++i) {
            std::fill(std::begin(name), std::end(name), '\0');
            e.support[i].classCode = support(name, i);
            e.support[i].name = fieldText(name, kNameBufferSize);
        }
    }
}

// Every pair is compared. An entry is disabled when another has the same name and major version
// but a higher minor/build number. For example, 1.2.5 (517) is disabled next to 1.3.0 (768). Equal
// versions both stay enabled, and kind is not compared.
void ModuleRegistry::retireOlderVersions()
{
    for (int a = 0; a < count_; ++a)
        for (int b = 0; b < count_; ++b) {
            const ModuleEntry &ea = entries_[a];
            ModuleEntry &eb = entries_[b];
            if (ea.moduleName() == eb.moduleName() && ea.info.major == eb.info.major
                && minorBuild(eb.info) < minorBuild(ea.info))
                eb.enabled = false;
        }
}

bool ModuleRegistry::selectCommunication(const QString &name, const QString &version)
{
    // Enables only the first match, then stops.
    for (int i = 0; i < count_; ++i) {
        ModuleEntry &e = entries_[i];
        if (e.kind() == kKindCommunication && e.moduleName() == name && e.version() == version) {
            e.enabled = true;
            return true;
        }
    }
    return false;
}

int ModuleRegistry::findDeviceModule(const QString &name, int major) const
{
    for (int i = 0; i < count_; ++i) {
        const ModuleEntry &e = entries_[i];
        const QString kind = e.kind();
        if (e.enabled && (kind == kKindDevice || kind == kKindGroup) && e.moduleName() == name
            && e.info.major == major)
            return i;
    }
    return -1;
}

int ModuleRegistry::communicationIndex() const
{
    // After the constructor at most one communication module is enabled. If more are, the last one
    // is returned.
    int found = -1;
    for (int i = 0; i < count_; ++i)
        if (entries_[i].enabled && entries_[i].kind() == kKindCommunication)
            found = i;
    return found;
}

} // namespace vexa
