// SPDX-License-Identifier: Apache-2.0
#include "remoteSendsWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

#include "deviceText.h"
#include "dialogs.h"

namespace vexa::group {

namespace {
// One row per processor ID: row = ID - 1, the same in every control's grid.
constexpr int kRows = RemoteSends::kLastId;
constexpr int kColumns = 4;
constexpr QRect kGridPlace{8, 4, 281, 229};
// Shares of the grid width: e.g. the name column gets 40% of 281, lround(112.4) = 112 pixels.
constexpr std::array<int, kColumns> kColumnPercent{40, 10, 20, 20};
const QColor kOddRow(240, 240, 240);
const QColor kEvenRow(224, 224, 224);
const QColor kSendOn(148, 208, 111);

QString outputText(int output, bool on)
{
    return on ? RemoteSendsWindow::tr("Ch%1 On").arg(output) : RemoteSendsWindow::tr("Ch%1 Off").arg(output);
}

QString unusedName(int id)
{
    return RemoteSendsWindow::tr("Device %1").arg(id);
}
} // namespace

SendsGrid::SendsGrid(int rows, int columns, QWidget *parent) : QTableWidget(rows, columns, parent)
{
    // Reports every double-clicked cell; the window's handler acts only on the output columns.
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (onToggle)
            onToggle(row, column);
    });
}

void SendsGrid::keyPressEvent(QKeyEvent *event)
{
    // Space toggles the current cell like a double click; every other key keeps the table's
    // handling.
    if (event->key() == Qt::Key_Space && currentRow() >= 0) {
        if (onToggle)
            onToggle(currentRow(), currentColumn());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// shown_ mirrors what each output cell displays, starting at 0 to match the Off texts built below,
// so writeCell can skip cells already showing their state.
RemoteSendsWindow::RemoteSendsWindow(const GroupModel &model, RemoteSends &sends, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), model_(model), sends_(sends),
      shown_(size_t(model.controls) * RemoteSends::kLastId * RemoteSends::kOutputs, 0)
{
    setWindowTitle(tr("remote sends"));
    setObjectName(QStringLiteral("remoteSends"));
    setWindowOpacity(220.0 / 255.0);
    setFixedSize(model.sendsWindowSize);
    pages_ = new QTabWidget(this);
    pages_->setGeometry(model.sendsPages);
    const int rowHeight = int(std::lround(1.5 * fontMetrics().height()));
    for (int c = 1; c <= model.controls; ++c) {
        auto *page = new QWidget(pages_);
        auto *grid = new SendsGrid(kRows, kColumns, page);
        grid->setObjectName(QStringLiteral("list") + QString::number(c));
        grid->setGeometry(kGridPlace);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setShowGrid(false);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);
        for (int column = 0; column < kColumns; ++column)
            grid->setColumnWidth(column, int(std::lround(kColumnPercent[size_t(column)] * kGridPlace.width() / 100.0)));
        for (int row = 0; row < kRows; ++row) {
            const int id = row + 1;
            // Even row indices take kEvenRow, so ID 1 (row 0) is the darker shade; writeCell
            // restores the same shade from id - 1.
            const QColor shade = row % 2 ? kOddRow : kEvenRow;
            const QString texts[kColumns] = {tr("Device"), QString::number(id), outputText(1, false),
                                             outputText(2, false)};
            for (int column = 0; column < kColumns; ++column) {
                auto *item = new QTableWidgetItem(texts[column]);
                item->setBackground(shade);
                grid->setItem(row, column, item);
            }
        }
        // c is captured per page; the two output columns map to outputs 1 and 2 and the rest are
        // ignored.
        grid->onToggle = [this, c](int row, int column) {
            if (column >= kColumnOutput1 && column < kColumnOutput1 + RemoteSends::kOutputs)
                toggle(c, row + 1, column - kColumnOutput1 + 1);
        };
        pages_->addTab(page, tr("Ctrl %1").arg(c));
        grids_.push_back(grid);
    }
    closeButton_ = new QPushButton(tr("close"), this);
    closeButton_->setGeometry(8, 280, 75, 25);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
}

SendsGrid *RemoteSendsWindow::grid(int control) const
{
    return control >= 1 && control <= int(grids_.size()) ? grids_[size_t(control - 1)] : nullptr;
}

bool RemoteSendsWindow::toggle(int control, int id, int output)
{
    const bool on = !sends_.get(control, id, output);
    // Checked before set() only to tell the user; set() would refuse a 65th send anyway.
    if (on && sends_.full()) {
        platform::showMessage(platform::MessageKind::Information,
                              tr("I'm sorry - maximums sends exceeded. Please deactivate some others."),
                              platform::MessageButtons::Ok, this);
        return false;
    }
    // A send outside the table is refused by set() and leaves the cell and the callback untouched.
    if (!sends_.set(control, id, output, on))
        return false;
    writeCell(control, id, output);
    if (onSendsChanged)
        onSendsChanged();
    return true;
}

void RemoteSendsWindow::writeCell(int control, int id, int output)
{
    SendsGrid *g = grid(control);
    QTableWidgetItem *item = g ? g->item(id - 1, kColumnOutput1 + output - 1) : nullptr;
    if (!item)
        return;
    const bool on = sends_.get(control, id, output);
    if (shown(control, id, output) == uint8_t(on))
        return;
    shown(control, id, output) = uint8_t(on);
    item->setText(outputText(output, on));
    // Turning a send off puts back the row's own shade.
    item->setBackground(on ? kSendOn : ((id - 1) % 2 ? kOddRow : kEvenRow));
}

void RemoteSendsWindow::showSends()
{
    // Redraws from the table every cell whose shown state differs, needed when sends change
    // outside this window.
    for (int c = 1; c <= int(grids_.size()); ++c)
        for (int id = RemoteSends::kFirstId; id <= RemoteSends::kLastId; ++id)
            for (int output = 1; output <= RemoteSends::kOutputs; ++output)
                writeCell(c, id, output);
}

void RemoteSendsWindow::showDeviceList(const DeviceListEntry *list)
{
    if (!list)
        return;
    // Entry id - 1 names processor id; an unused ID shows as "Device" with its number, on every
    // control's page.
    for (int id = 1; id <= kDeviceListEntries; ++id) {
        const DeviceListEntry &entry = list[id - 1];
        // The name field is read up to its zero byte, at most 17 characters.
        const QString name = entry.inUse
            ? fromDeviceText(std::string_view(entry.name, size_t(fieldLength(entry.name, 17))))
            : unusedName(id);
        for (SendsGrid *g : grids_)
            if (QTableWidgetItem *item = g->item(id - 1, kColumnName); item && item->text() != name)
                item->setText(name);
    }
}

void RemoteSendsWindow::setPageCaptions(const std::vector<QString> &names)
{
    // Only as many pages as there are names are renamed; the rest keep their captions.
    for (int c = 0; c < std::min(pages_->count(), int(names.size())); ++c)
        pages_->setTabText(c, names[size_t(c)]);
}

void RemoteSendsWindow::openAt(QPoint pointer)
{
    // Cells are refreshed before the window appears, 10 pixels right of the pointer.
    showSends();
    move(pointer.x() + 10, pointer.y());
    show();
    raise();
}

void RemoteSendsWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Runs for the close button as well, since it calls close().
    if (onClosed)
        onClosed();
}

} // namespace vexa::group
