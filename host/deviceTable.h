// SPDX-License-Identifier: Apache-2.0
// The device table: which bus ID is in use by which module, and what the workspace knows
// about each device.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <array>

namespace vexa {

class DeviceTable {
    Q_DECLARE_TR_FUNCTIONS(DeviceTable)

public:
    static constexpr int kRows = 256;

    DeviceTable();

    // True for 0 to 255; never reports anything.
    static bool validId(int id) { return id >= 0 && id < kRows; }

    // -1 when the row is in use (or the ID is invalid), else the ID.
    int allocate(int id, int moduleIndex);
    void release(int id);
    // True when no ID from 1 to 254 is in use.
    bool workspaceIsEmpty() const;

    int moduleOf(int id) const;
    bool inUse(int id) const;
    QString status(int id) const;
    void setStatus(int id, const QString &status);
    QString name(int id) const;
    void setName(int id, const QString &name);
    bool visible(int id) const;
    void setVisible(int id, bool visible);
    QString version(int id) const;
    void setVersion(int id, const QString &version);
    QString device(int id) const;
    void setDevice(int id, const QString &device);

private:
    struct Row {
        int moduleIndex = -1;
        bool inUse = false;
        QString status;
        QString name;
        bool visible = false;
        QString version;
        QString device;
    };
    // Shows the invalid-ID warning for IDs outside the table.
    bool check(int id) const;

    std::array<Row, kRows> rows_;
};

} // namespace vexa
