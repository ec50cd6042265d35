// SPDX-License-Identifier: Apache-2.0
#include "deviceListWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <optional>

#include "deviceInstances.h"
#include "diagnosticLog.h"
#include "dialogs.h"

namespace vexa {
namespace {

// The status colours; other cells take the palette's rows. On these colours only dark text
// reads well, whatever the theme.
std::optional<QColor> statusColour(const QString &text)
{
    if (text == QLatin1String("online"))
        return QColor(148, 208, 111);
    if (text == QLatin1String("check"))
        return QColor(234, 169, 82);
    if (text == QLatin1String("offline") || text == QLatin1String("warning"))
        return QColor(240, 87, 69);
    return std::nullopt;
}

// The device table keeps a status as the traffic names it; the list says it in the user's
// language.
QString statusText(const QString &status)
{
    static const char *const kStatuses[] = {
        QT_TRANSLATE_NOOP("vexa::DeviceListWindow", "online"), QT_TRANSLATE_NOOP("vexa::DeviceListWindow", "check"),
        QT_TRANSLATE_NOOP("vexa::DeviceListWindow", "offline"), QT_TRANSLATE_NOOP("vexa::DeviceListWindow", "warning")};
    for (const char *known : kStatuses)
        if (status == QLatin1String(known))
            return DeviceListWindow::tr(known);
    return status;
}

// An event nobody listens to is dropped.
void tell(const std::function<void()> &event)
{
    if (event)
        event();
}

} // namespace

DeviceListWindow::DeviceListWindow(QWidget *parent, DeviceInstances &devices)
    : QWidget(parent, Qt::Tool), devices_(devices)
{
    setWindowTitle(tr("Device list"));
    // Every ID starts with no row, so rowOf gives -1 until the first refresh.
    rowOfId_.fill(-1);

    grid_ = new QTableWidget(0, ColumnCount, this);
    grid_->setHorizontalHeaderLabels({tr("Device"), tr("Version"), tr("Name"), tr("ID"), tr("Status"), tr("Visible")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    // Rows are one and a half lines of the grid's font high.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() * 3 / 2);
    grid_->setAlternatingRowColors(true);
    // Every column as wide as its header and its longest text, the last one filling the rest.
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);

    showButton_ = new QPushButton(tr("show device"), this);
    addButton_ = new QPushButton(tr("add offline device"), this);
    removeButton_ = new QPushButton(tr("remove from workspace"), this);
    scanButton_ = new QPushButton(tr("scan"), this);
    updateButton_ = new QPushButton(tr("update"), this);
    closeButton_ = new QPushButton(tr("close device list"), this);

    popup_ = new QMenu(this);
    connect(popup_->addAction(tr("Show device")), &QAction::triggered, this, &DeviceListWindow::showDevice);
    connect(popup_->addAction(tr("update device")), &QAction::triggered, this,
            &DeviceListWindow::updateDevice);
    connect(popup_->addAction(tr("Add offline device")), &QAction::triggered, this,
            [this] { tell(onAddRequested); });
    connect(popup_->addAction(tr("Remove device")), &QAction::triggered, this,
            &DeviceListWindow::removeDevice);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {showButton_, addButton_, removeButton_, scanButton_, updateButton_, closeButton_})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);

    connect(showButton_, &QPushButton::clicked, this, &DeviceListWindow::showDevice);
    connect(updateButton_, &QPushButton::clicked, this, &DeviceListWindow::updateDevice);
    connect(removeButton_, &QPushButton::clicked, this, &DeviceListWindow::removeDevice);
    connect(addButton_, &QPushButton::clicked, this, [this] { tell(onAddRequested); });
    connect(scanButton_, &QPushButton::clicked, this, [this] { tell(onScanRequested); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(grid_, &QTableWidget::itemSelectionChanged, this, &DeviceListWindow::selectionChanged);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { showDevice(); });
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popup_->popup(grid_->viewport()->mapToGlobal(at)); });

    // Never so narrow that a button's label is cut.
    setMinimumSize(std::max(560, minimumSizeHint().width()), 300);
    resize(minimumSize());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        // Centres the window on the point three quarters across the available area and halfway
        // down; on a 1920 wide screen at left 0 with a 560 wide window, x is 1440 - 280 = 1160.
        move(s.left() + s.width() * 3 / 4 - width() / 2, s.top() + (s.height() - height()) / 2);
    }
    // Nothing is selected yet, so the per-row actions start off.
    disableRowButtons();
}

void DeviceListWindow::showList()
{
    show();
    raise();
    // Any earlier selection is not trusted after showing, so the row buttons wait for a new
    // selection.
    disableRowButtons();
}

void DeviceListWindow::disableRowButtons()
{
    updateButton_->setEnabled(false);
    removeButton_->setEnabled(false);
    showButton_->setEnabled(false);
}

int DeviceListWindow::rowOf(int id) const
{
    return id >= 0 && id < int(rowOfId_.size()) ? rowOfId_[id] : -1;
}

int DeviceListWindow::idOfRow(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? grid_->item(row, ColumnId) : nullptr;
    // The ID is read from the UserRole data stored by refresh, not parsed from the cell text.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void DeviceListWindow::setItem(int row, int column, const QString &text)
{
    QTableWidgetItem *item = grid_->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(row, column, item);
    }
    // Only the status column is translated, but the colour below is looked up on the untranslated
    // text for every column, so the match stays in the traffic's wording.
    item->setText(column == ColumnStatus ? statusText(text) : text);
    const std::optional<QColor> colour = statusColour(text);
    // An empty QVariant clears a colour left over from an earlier status, so the cell goes back to
    // the palette.
    item->setData(Qt::BackgroundRole, colour ? QVariant(QBrush(*colour)) : QVariant());
    item->setData(Qt::ForegroundRole, colour ? QVariant(QBrush(Qt::black)) : QVariant());
}

void DeviceListWindow::refresh()
{
    const DeviceTable &ids = devices_.ids();
    // Blocking the grid's signals keeps selectionChanged from running on a half-built table; the
    // buttons are disabled by hand instead.
    const QSignalBlocker block(grid_);
    disableRowButtons();
    grid_->setRowCount(0);
    rowOfId_.fill(-1);
    // IDs 0 and 255 never get a row. Rows follow ID order: with IDs 3 and 7 in use, ID 3 is row 0
    // and ID 7 is row 1, and rowOfId_ records that.
    for (int id = 1; id <= 254; ++id) {
        if (!ids.inUse(id))
            continue;
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        rowOfId_[id] = row;
        setItem(row, ColumnDevice, ids.device(id));
        setItem(row, ColumnVersion, ids.version(id));
        setItem(row, ColumnName, ids.name(id));
        setItem(row, ColumnId, QString::number(id));
        // Stores the ID on the item so idOfRow stays right whatever the displayed text.
        grid_->item(row, ColumnId)->setData(Qt::UserRole, id);
        setItem(row, ColumnStatus, ids.status(id));
        setItem(row, ColumnVisible, ids.visible(id) ? tr("visible") : QString());
    }
    grid_->clearSelection();
    grid_->setCurrentItem(nullptr);
    passRecordToGroups();
}

void DeviceListWindow::passRecordToGroups()
{
    // Every rename comes here: without a group, nobody reads the record.
    bool anyGroup = false;
    // The loop stops at the first in-use group module that exports listUpdate; with none, the
    // record is left as it was and no call is made.
    for (int id = 1; id <= 254 && !anyGroup; ++id)
        anyGroup = devices_.ids().inUse(id) && devices_.functionsOf(id).group
                   && devices_.functionsOf(id).listUpdate;
    if (!anyGroup)
        return;
    for (int id = 1; id <= 254; ++id) {
        DeviceListEntry &entry = record_[id - 1];
        // Each entry is zeroed first, so a released ID reads as not in use and keeps no old name.
        std::memset(&entry, 0, sizeof entry);
        if (!devices_.ids().inUse(id))
            continue;
        entry.inUse = 1;
        const QByteArray name = devices_.ids().name(id).toLatin1();
        // The name is converted to Latin-1 and copied with a limit of 16 passed to copyText.
        copyText(entry.name, name.constData(), 16);
    }
    // Only after the whole record is filled is each group told, passing its own ID with the shared
    // array.
    for (int id = 1; id <= 254; ++id) {
        if (!devices_.ids().inUse(id))
            continue;
        const DeviceFunctions &f = devices_.functionsOf(id);
        if (f.group && f.listUpdate)
            f.listUpdate(record_.data(), id);
    }
}

void DeviceListWindow::setCell(int id, Column column, const QString &text)
{
    const int row = rowOf(id);
    // IDs with no row, such as one added since the last refresh, are skipped quietly.
    if (row >= 0)
        setItem(row, column, text);
}

void DeviceListWindow::showName(int id)
{
    setCell(id, ColumnName, devices_.ids().name(id));
    passRecordToGroups();
}

void DeviceListWindow::setVisibleCell(int id, bool visible)
{
    setCell(id, ColumnVisible, visible ? tr("visible") : QString());
    // The show button stays enabled only while the selected device is hidden; other rows change
    // nothing here.
    if (rowOf(id) >= 0 && selectedId() == id)
        showButton_->setEnabled(!visible);
}

int DeviceListWindow::selectedId() const
{
    const QList<QTableWidgetItem *> items = grid_->selectedItems();
    return items.isEmpty() ? -1 : idOfRow(items.first()->row());
}

void DeviceListWindow::selectionChanged()
{
    const int id = selectedId();
    if (id < 0) {
        disableRowButtons();
        return;
    }
    // Update is offered only when the device's module exports readBack.
    updateButton_->setEnabled(devices_.functionsOf(id).readBack != nullptr);
    removeButton_->setEnabled(true);
    showButton_->setEnabled(!devices_.ids().visible(id));
}

void DeviceListWindow::showDevice()
{
    const int id = selectedId();
    if (id < 0)
        return;
    const DeviceFunctions &f = devices_.functionsOf(id);
    // An unbound table is treated as failure before show is called; result 1 marks the device
    // visible, while other results of 0 or above leave the visible flag unchanged.
    const int result = f.bound ? f.show(id) : -1;
    if (result < 0) {
        platform::showMessage(platform::MessageKind::Error, tr("device n/a"), platform::MessageButtons::Ok,
                              this);
    } else if (result == 1) {
        setCell(id, ColumnVisible, tr("visible"));
        devices_.ids().setVisible(id, true);
    }
}

void DeviceListWindow::updateDevice()
{
    const int id = selectedId();
    if (id < 0)
        return;
    const DeviceFunctions &f = devices_.functionsOf(id);
    // A module without readBack makes this a no-op; only a negative result is reported.
    if (f.readBack && f.readBack(id) < 0)
        platform::showMessage(platform::MessageKind::Error, tr("device n/a"), platform::MessageButtons::Ok,
                              this);
}

void DeviceListWindow::removeDevice()
{
    const int id = selectedId();
    if (id < 0)
        return;
    QString name = devices_.ids().name(id);
    if (name.isEmpty())
        name = devices_.modules().entry(std::max(0, devices_.ids().moduleOf(id))).description();
    // One arg() for both: a name may hold "%2" and must not change the ID asked about.
    const QString question = tr("Are you sure to remove \"%1\" / id: %2 ?").arg(name, QString::number(id));
    if (platform::showMessage(platform::MessageKind::Warning, question, platform::MessageButtons::YesCancel, this)
        != platform::MessageResult::Yes)
        return;
    const DeviceFunctions &f = devices_.functionsOf(id);
    // The ID is released and cleared in the communication module only when destroy reports above
    // 0, and onDeviceRemoved fires after refresh, so its listener already sees the row gone.
    if (f.bound && f.destroy(id) > 0) {
        devices_.ids().release(id);
        devices_.communicationClear(id);
        refresh();
        tell(onDeviceRemoved);
    } else {
        platform::debugOutput("unknown device " + std::to_string(id));
    }
}

} // namespace vexa
