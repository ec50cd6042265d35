// SPDX-License-Identifier: Apache-2.0
// The device list: one row per workspace device with its type, version, name, ID, status
// and visibility, and the actions on the selected device.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "moduleInterface.h"

class QMenu;
class QPushButton;
class QTableWidget;

namespace vexa {

class DeviceInstances;

class DeviceListWindow : public QWidget {
    Q_OBJECT
public:
    enum Column { ColumnDevice, ColumnVersion, ColumnName, ColumnId, ColumnStatus, ColumnVisible, ColumnCount };

    DeviceListWindow(QWidget *parent, DeviceInstances &devices);

    // Rebuilds the rows from the device table and tells the group devices about it.
    void refresh();
    // Shows the window (the caller refreshes first).
    void showList();

    bool hasRow(int id) const { return rowOf(id) >= 0; }
    int rowOf(int id) const;
    int idOfRow(int row) const;
    void setCell(int id, Column column, const QString &text);
    void setVisibleCell(int id, bool visible);
    // The device's name from the device table into its row, and the groups told.
    void showName(int id);

    // The actions on the selected row.
    void showDevice();
    void updateDevice();
    void removeDevice();

    QTableWidget *grid() const { return grid_; }
    QPushButton *showButton() const { return showButton_; }
    QPushButton *updateButton() const { return updateButton_; }
    QPushButton *removeButton() const { return removeButton_; }
    QPushButton *scanButton() const { return scanButton_; }
    QPushButton *addButton() const { return addButton_; }
    QPushButton *closeButton() const { return closeButton_; }
    const std::array<DeviceListEntry, kDeviceListEntries> &record() const { return record_; }

    // The user asked for the add-new-device wizard (kind "device") or the scan window.
    std::function<void()> onAddRequested;
    std::function<void()> onScanRequested;
    // A device left the workspace; the list has already dropped its row.
    std::function<void()> onDeviceRemoved;

private:
    void setItem(int row, int column, const QString &text);
    void colourRow(int row);
    void selectionChanged();
    void disableRowButtons();
    int selectedId() const;
    void passRecordToGroups();

    DeviceInstances &devices_;
    QTableWidget *grid_;
    QPushButton *showButton_;
    QPushButton *addButton_;
    QPushButton *removeButton_;
    QPushButton *scanButton_;
    QPushButton *updateButton_;
    QPushButton *closeButton_;
    QMenu *popup_;
    std::array<int, 255> rowOfId_{};
    std::array<DeviceListEntry, kDeviceListEntries> record_{};
};

} // namespace vexa
