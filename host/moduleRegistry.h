// SPDX-License-Identifier: Apache-2.0
// The module table: every library of the module folder that describes itself as a usable
// module, with the device types it serves, which entries are enabled and which communication
// module was selected. Built once at start and never rebuilt.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "library.h"
#include "moduleInterface.h"

namespace vexa {

// The communication module the user chose (kept in vexa.conf).
struct CommunicationModuleChoice {
    int major = 0;
    int minor = 0;
    int build = 0;
    QString moduleName;
    QString version;
};

struct DeviceSupport {
    QString name;
    int32_t classCode = -1;
};

struct ModuleEntry {
    Q_DECLARE_TR_FUNCTIONS(ModuleEntry)

public:
    ModuleInfo info{};
    std::array<DeviceSupport, 32> support;
    QString path;           // empty: unused entry
    bool enabled = false;
    int listRow = -1;
    const platform::Library *library = nullptr;

    bool used() const { return !path.isEmpty(); }
    // Text fields read up to their zero or their full width.
    QString kind() const;
    QString moduleName() const;
    QString maker() const;
    QString description() const;
    QString version() const;
    // As the module windows list it: maker, description, version and " [active]" when enabled.
    QString listText() const;
    // Device type name for a class code: the last support entry that matches, or empty.
    QString deviceTypeName(int classCode) const;
    bool serves(int classCode) const;
};

class ModuleRegistry {
public:
    static constexpr int kEntries = 128;
    static constexpr int kMaxPaths = 127;

    // Searches moduleFolder, loads and initialises the modules and selects the communication
    // module named by choice (falling back to rs485 of the host's version).
    ModuleRegistry(const QString &moduleFolder, const CommunicationModuleChoice &choice);

    const ModuleEntry &entry(int index) const { return entries_[index]; }
    ModuleEntry &entry(int index) { return entries_[index]; }
    void setListRow(int index, int row) { entries_[index].listRow = row; }
    int count() const { return count_; }
    const QStringList &paths() const { return paths_; }

    // Index of the selected communication module, or -1.
    int communicationIndex() const;
    // The first enabled device or group module of that name and major version, or -1.
    int findDeviceModule(const QString &name, int major) const;

private:
    void collect(const QString &folder, std::vector<QString> &visited);
    void accept(const QString &path);
    void retireOlderVersions();
    bool selectCommunication(const QString &name, const QString &version);

    std::array<ModuleEntry, kEntries> entries_;
    int count_ = 0;
    QStringList paths_;
    // Every library stays loaded for the life of the program, whatever the outcome.
    std::vector<std::unique_ptr<platform::Library>> libraries_;
};

QString fieldText(const char *field, int width);

} // namespace vexa
