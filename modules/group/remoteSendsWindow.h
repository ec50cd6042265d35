// SPDX-License-Identifier: Apache-2.0
// The "remote sends" window: one page per control channel with a grid of the 254 device IDs,
// each row the device's name, its ID and a cell per output channel that a double click or the
// space key switches on and off. It shows and edits the group's RemoteSends table directly, so
// it always shows what the table holds; the 64-send limit is the table's.
#pragma once

#include <QCoreApplication>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <vector>

#include "groupModel.h"
#include "moduleInterface.h"
#include "remoteSends.h"

class QTabWidget;
class QPushButton;

namespace vexa::group {

// One page's grid; the space key switches the current cell as a double click does.
class SendsGrid : public QTableWidget {
public:
    SendsGrid(int rows, int columns, QWidget *parent);
    std::function<void(int row, int column)> onToggle;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class RemoteSendsWindow : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(RemoteSendsWindow)

public:
    static constexpr int kColumnName = 0;
    static constexpr int kColumnId = 1;
    static constexpr int kColumnOutput1 = 2;   // output k in column k + 1

    RemoteSendsWindow(const GroupModel &model, RemoteSends &sends, QWidget *parent);

    SendsGrid *grid(int control) const;
    QTabWidget *pages() const { return pages_; }
    QPushButton *closeButton() const { return closeButton_; }

    // The cell of that send switched as the user switches it: on is refused with the
    // information box when the table is full. True when the send changed.
    bool toggle(int control, int id, int output);
    // Writes every output cell from the table (opening, and after a load).
    void showSends();
    // Column 0 from the host's device list: the name of an ID in use, else "Device " and the ID.
    void showDeviceList(const DeviceListEntry *list);
    void setPageCaptions(const std::vector<QString> &names);
    // Fills the cells and shows the window with its top left 10 pixels right of the pointer.
    void openAt(QPoint pointer);

    // The user changed a send; the table holds it already.
    std::function<void()> onSendsChanged;
    // Closed by its title bar or its "close" button (not by the owner's hide()).
    std::function<void()> onClosed;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void writeCell(int control, int id, int output);
    uint8_t &shown(int control, int id, int output)
    {
        return shown_[(size_t(control - 1) * RemoteSends::kLastId + size_t(id - 1)) * RemoteSends::kOutputs
                      + size_t(output - 1)];
    }

    const GroupModel &model_;
    RemoteSends &sends_;
    QTabWidget *pages_;
    std::vector<SendsGrid *> grids_;
    // What each output cell shows, so that showing the table touches only cells that change.
    std::vector<uint8_t> shown_;
    QPushButton *closeButton_;
};

} // namespace vexa::group
