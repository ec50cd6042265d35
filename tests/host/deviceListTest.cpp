// SPDX-License-Identifier: Apache-2.0
// The device list window: on its own over the device instances, driven offscreen, and in the
// main window with the status bar's way to it.
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "deviceListWindow.h"
#include "hostTestSupport.h"
#include "moduleCallbacks.h"

using namespace vexa;
using hosttest::ProgramFolder;
using hosttest::rec;
using Calls = std::vector<std::string>;

// The window without a main window: the test modules bound as the host binds them.
class DeviceListAlone : public testing::Test {
protected:
    // Adds the five test modules and binds the device instances with the host's signal and receive
    // functions. It then builds the window without a parent. The recorded calls are cleared last,
    // so each test sees only the calls its own steps make.
    void SetUp() override
    {
        for (const char *m : {"rs485_223", "zn_230", "octa_223", "duo_223", "bare_230"})
            folder.addModule(m);
        devices = std::make_unique<DeviceInstances>(folder.moduleFolder(), CommunicationModuleChoice{});
        ASSERT_EQ(devices->bind(signalFunction, receiveFunction), 0);
        list = std::make_unique<DeviceListWindow>(nullptr, *devices);
        rec().calls.clear();
    }
    // Reads a cell's text, so a test may only ask for cells the grid has filled.
    QString cell(int row, int column) const { return list->grid()->item(row, column)->text(); }
    // Selects the row holding an id, found through rowOf.
    void select(int id) { list->grid()->selectRow(list->rowOf(id)); }
    // Allocates the id for the module named by its description, and fails the test unless the
    // table hands back that same id.
    void add(int id, const QString &module)
    {
        ASSERT_EQ(ids().allocate(id, hosttest::moduleIndex(devices->modules(), module)), id);
    }
    DeviceTable &ids() { return devices->ids(); }
    // Refreshes before showing, so the grid holds the table's current rows.
    void showList()
    {
        list->refresh();
        list->showList();
    }

    ProgramFolder folder;
    std::unique_ptr<DeviceInstances> devices;
    std::unique_ptr<DeviceListWindow> list;
};

// The window as the main window holds it: module signals, the status bar and the menus.
class DeviceList : public hosttest::HostFixture {
protected:
    // Starts the main window over the same five modules and takes the device list window it owns.
    void SetUp() override
    {
        start({"rs485_223", "zn_230", "octa_223", "duo_223", "bare_230"});
        list = main->deviceList();
    }
    QString cell(int row, int column) const { return list->grid()->item(row, column)->text(); }
    void select(int id) { list->grid()->selectRow(list->rowOf(id)); }

    DeviceListWindow *list = nullptr;
};

TEST_F(DeviceListAlone, RefreshListsTheDevicesInIdOrderWithTheirColours)
{
    // The ids are added out of order to show that the rows come sorted by id.
    add(12, "znseries");
    add(3, "znseries");
    add(0, "znseries");     // not a workspace ID
    add(200, "octalink");
    ids().setDevice(3, "ZN-2600");
    ids().setVersion(3, "2.4.1");
    ids().setName(3, "Left");
    ids().setStatus(3, "online");
    ids().setVisible(3, true);
    ids().setStatus(12, "check");
    ids().setStatus(200, "warning");
    showList();

    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->windowTitle(), "Device list");
    QTableWidget *grid = list->grid();
    ASSERT_EQ(grid->rowCount(), 3);
    QStringList headers;
    for (int c = 0; c < grid->columnCount(); ++c)
        headers << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"Device", "Version", "Name", "ID", "Status", "Visible"}));
    EXPECT_EQ(QStringList({cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4), cell(0, 5)}),
              QStringList({"ZN-2600", "2.4.1", "Left", "3", "online", "visible"}));
    EXPECT_EQ(cell(1, DeviceListWindow::ColumnId), "12");
    EXPECT_EQ(cell(2, DeviceListWindow::ColumnId), "200");
    // idOfRow is the inverse of rowOf, so row 1 holds id 12.
    EXPECT_EQ(list->idOfRow(1), 12);

    auto colour = [&](int row, int column) { return grid->item(row, column)->background().color(); };
    // The status column's background follows the status text, and online, check and warning each
    // get their own colour.
    EXPECT_EQ(colour(0, DeviceListWindow::ColumnStatus), QColor(148, 208, 111));
    EXPECT_EQ(colour(1, DeviceListWindow::ColumnStatus), QColor(234, 169, 82));
    EXPECT_EQ(colour(2, DeviceListWindow::ColumnStatus), QColor(240, 87, 69));
    // A refresh selects nothing, so every button that acts on a selected device starts disabled.
    EXPECT_TRUE(grid->selectedItems().isEmpty());
    EXPECT_FALSE(list->showButton()->isEnabled());
    EXPECT_FALSE(list->removeButton()->isEnabled());
    EXPECT_FALSE(list->updateButton()->isEnabled());
}

// At first show, before anyone resizes the window: every column shows its header and its
// longest text whole, and every button its label.
TEST_F(DeviceListAlone, ColumnsAndButtonsShowTheirWholeTextAtFirstShow)
{
    add(3, "znseries");
    add(200, "octalink");
    ids().setDevice(3, "ZN-2600 Power DSP Controller");
    ids().setVersion(3, "2.4.1");
    ids().setName(3, "Left main hang");
    ids().setStatus(3, "offline");
    ids().setVisible(3, true);
    showList();
    // Lets the queued events run, so the layout and column widths settle before they are measured.
    QTest::qWait(0);
    QTableWidget *grid = list->grid();
    const QFontMetrics metrics = grid->fontMetrics();
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString header = grid->horizontalHeaderItem(c)->text();
        int widest = grid->horizontalHeader()->fontMetrics().horizontalAdvance(header);
        for (int row = 0; row < grid->rowCount(); ++row)
            if (const QTableWidgetItem *item = grid->item(row, c))
                widest = std::max(widest, metrics.horizontalAdvance(item->text()));
        // Each column must be strictly wider than the widest of its header and its cells, each
        // measured with its own font.
        EXPECT_GT(grid->columnWidth(c), widest) << header.toStdString();
    }
    for (QPushButton *button : list->findChildren<QPushButton *>())
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    // Rows are one and a half font heights with integer division, so a 15-pixel font gives 22.
    EXPECT_EQ(list->grid()->verticalHeader()->defaultSectionSize(), list->grid()->fontMetrics().height() * 3 / 2);
}

// Each cell's text stands out from its background in a light and in a dark theme: rows take
// their colours from the palette, the status colours bring their own dark text.
TEST_F(DeviceListAlone, EveryCellIsReadableInLightAndDarkThemes)
{
    add(3, "znseries");
    add(4, "znseries");
    add(5, "znseries");
    add(6, "znseries");
    ids().setName(3, "Left");
    ids().setStatus(3, "online");
    ids().setStatus(4, "check");
    ids().setStatus(5, "offline");
    ids().setStatus(6, "warning");
    // Relative luminance and contrast ratio as WCAG defines them.
    const auto luminance = [](const QColor &c) {
        // Turns an sRGB component from 0 to 1 into linear light; low values take the straight
        // segment, the rest the power curve.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const auto contrast = [&](const QColor &a, const QColor &b) {
        const double la = luminance(a), lb = luminance(b);
        // The ratio runs from 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 +
        // 0.05). Text needs at least 4.5 here.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::AlternateBase, QColor(233, 231, 227));
    light.setColor(QPalette::Text, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    // The two palettes are applied in turn, and the list is refreshed under each one.
    for (const auto &[theme, palette] : {std::pair{"light", light}, std::pair{"dark", dark}}) {
        list->setPalette(palette);
        showList();
        QTableWidget *grid = list->grid();
        ASSERT_EQ(grid->rowCount(), 4);
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QTableWidgetItem *item = grid->item(row, c);
                ASSERT_TRUE(item);
                // Odd rows take AlternateBase only when the grid has alternating row colours
                // switched on.
                const bool alternate = grid->alternatingRowColors() && row % 2 == 1;
                const QBrush background = item->background();
                // An item with no brush of its own is drawn in the palette colour, so that is the
                // colour checked.
                const QColor back = background.style() != Qt::NoBrush
                                        ? background.color()
                                        : grid->palette().color(alternate ? QPalette::AlternateBase : QPalette::Base);
                const QBrush foreground = item->foreground();
                const QColor text =
                    foreground.style() != Qt::NoBrush ? foreground.color() : grid->palette().color(QPalette::Text);
                EXPECT_GE(contrast(back, text), 4.5) << theme << " row " << row << " column " << c << ": "
                                                     << item->text().toStdString();
            }
    }
}

TEST_F(DeviceListAlone, RecordGoesToGroupsThatHaveTheExport)
{
    add(3, "znseries");
    add(7, "octalink");
    add(8, "duolink");      // without DEVICE_LIST_UPDATE
    ids().setName(3, "A name longer than sixteen");
    // A refresh sends the whole list to each group that exports DEVICE_LIST_UPDATE. Here only
    // octa_223 is called, with the id of its device.
    list->refresh();
    EXPECT_EQ(rec().callsWith("DEVICE_LIST_UPDATE"), Calls{"octa_223.DEVICE_LIST_UPDATE(7)"});
    // The list holds 254 entries, with entry i for id i + 1. Entry 2 is id 3 and entry 6 is id 7,
    // while ids 1 and 254 are unused.
    ASSERT_EQ(rec().lastList.size(), 254u);
    EXPECT_EQ(rec().lastList[2].inUse, 1);
    // Names are cut to 16 characters, which gives "A name longer th".
    EXPECT_STREQ(rec().lastList[2].name, "A name longer th");
    EXPECT_EQ(rec().lastList[6].inUse, 1);
    EXPECT_EQ(rec().lastList[0].inUse, 0);
    EXPECT_EQ(rec().lastList[253].inUse, 0);
    // Every name field has a zero byte at index 19.
    for (const DeviceListEntry &e : rec().lastList)
        EXPECT_EQ(e.name[19], '\0');
}

TEST_F(DeviceListAlone, ShowAndUpdateTheSelectedDevice)
{
    add(3, "znseries");
    add(5, "znseries");
    // Device 5's show and readback both return -1, so each of them brings up an error.
    rec().device(5).showResult = -1;
    rec().device(5).readBackResult = -1;
    showList();

    select(3);
    // Show marks device 3 visible in the table and in its row, and update then reads it back.
    // Neither call fails, so no message appears.
    list->showButton()->click();
    EXPECT_EQ(cell(0, DeviceListWindow::ColumnVisible), "visible");
    EXPECT_TRUE(ids().visible(3));
    list->updateButton()->click();
    EXPECT_EQ(rec().calls, (Calls{"zn_230.DEVICE_SHOW(3)", "zn_230.DEVICE_READBACK(3)"}));
    EXPECT_TRUE(folder.messages.shown.empty());

    select(5);
    const QRect rowRect = list->grid()->visualItemRect(list->grid()->item(1, 0));
    QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, rowRect.center());
    // Clicking and double-clicking the row reaches DEVICE_SHOW for device 5 without the show
    // button. Together with the update, the two failing calls give one "device n/a" error each.
    QTest::mouseDClick(list->grid()->viewport(), Qt::LeftButton, {}, rowRect.center());
    list->updateButton()->click();
    EXPECT_EQ(rec().callsWith("(5)"), (Calls{"zn_230.DEVICE_SHOW(5)", "zn_230.DEVICE_READBACK(5)"}));
    EXPECT_EQ(folder.messages.texts(), (std::vector<QString>{"device n/a", "device n/a"}));
    EXPECT_EQ(folder.messages.shown[0].kind, platform::MessageKind::Error);
}

TEST_F(DeviceListAlone, RemoveAsksWithTheNameOrTheModuleDescription)
{
    add(3, "znseries");
    add(9, "octalink");
    ids().setName(9, "Balcony");
    showList();
    rec().calls.clear();

    // Cancel stops the removal before any module call is made.
    folder.messages.answer = platform::MessageResult::Cancel;
    select(3);
    list->removeButton()->click();
    ASSERT_EQ(folder.messages.shown.size(), 1u);
    // Without a name, the question uses the module's description, here "Test zn_230".
    EXPECT_EQ(folder.messages.shown[0].text, "Are you sure to remove \"Test zn_230\" / id: 3 ?");
    EXPECT_EQ(folder.messages.shown[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(folder.messages.shown[0].buttons, platform::MessageButtons::YesCancel);
    EXPECT_TRUE(rec().calls.empty());

    folder.messages.answer = platform::MessageResult::Yes;
    select(9);
    list->removeButton()->click();
    EXPECT_EQ(folder.messages.shown[1].text, "Are you sure to remove \"Balcony\" / id: 9 ?");
    // Yes destroys the device in its module and then clears its id in the communication module.
    // After that the id is released and the row is dropped.
    EXPECT_EQ(rec().calls, (Calls{"octa_223.DEVICE_DESTROY(9)", "rs485_223.COMMUNICATION_CLEAR(9)"}));
    EXPECT_FALSE(ids().inUse(9));
    EXPECT_EQ(list->grid()->rowCount(), 1);

    // A name is taken as it stands, whatever it holds.
    folder.messages.answer = platform::MessageResult::Cancel;
    // The name goes into the question as it stands, so %1 and %2 are not replaced.
    ids().setName(3, "Amp %1 %2");
    list->refresh();
    select(3);
    list->removeButton()->click();
    EXPECT_EQ(folder.messages.shown.back().text, "Are you sure to remove \"Amp %1 %2\" / id: 3 ?");

    folder.messages.answer = platform::MessageResult::Yes;
    rec().calls.clear();
    // With DEVICE_DESTROY returning 0, the removal stops after that call. The communication module
    // is not cleared, the id stays in use and the row stays.
    rec().device(3).destroyResult = 0;
    select(3);
    list->removeButton()->click();
    EXPECT_EQ(rec().calls, Calls{"zn_230.DEVICE_DESTROY(3)"});
    EXPECT_TRUE(ids().inUse(3));
    EXPECT_EQ(list->grid()->rowCount(), 1);
}

TEST_F(DeviceList, ButtonsFollowTheSelectedDevice)
{
    add(3, "znseries");
    add(4, "bare");     // no DEVICE_READBACK
    ids().setVisible(4, true);
    main->showDeviceList();

    select(3);
    EXPECT_TRUE(list->updateButton()->isEnabled());
    EXPECT_TRUE(list->removeButton()->isEnabled());
    EXPECT_TRUE(list->showButton()->isEnabled());
    select(4);
    // Device 4's module has no readback, so update is off. The device is already visible, so show
    // is off too.
    EXPECT_FALSE(list->updateButton()->isEnabled());
    EXPECT_TRUE(list->removeButton()->isEnabled());
    EXPECT_FALSE(list->showButton()->isEnabled());

    // The module's hidden and shown signals update the Visible column and the show button straight
    // away, without a refresh.
    rec().signal(4, SignalHidden);
    EXPECT_TRUE(list->showButton()->isEnabled());
    EXPECT_EQ(cell(1, DeviceListWindow::ColumnVisible), "");
    rec().signal(4, SignalShown);
    EXPECT_FALSE(list->showButton()->isEnabled());
    EXPECT_EQ(cell(1, DeviceListWindow::ColumnVisible), "visible");

    // Showing the list again clears the selection, which turns remove off.
    list->showList();
    EXPECT_FALSE(list->removeButton()->isEnabled());
}

TEST_F(DeviceList, ItsRequestsOpenTheMainWindowsWindowsAndARemovalCountsAtOnce)
{
    add(3, "znseries");
    add(4, "znseries");
    main->showDeviceList();
    EXPECT_EQ(main->onlineCounterLabel()->text(), "0 of 2 devices online");

    // The scan button and the add-offline action each open one of the main window's modal windows,
    // and their titles are recorded in order.
    list->scanButton()->click();
    QAction *addOffline = nullptr;
    for (QAction *action : list->findChildren<QAction *>())
        if (action->text() == "Add offline device")
            addOffline = action;
    ASSERT_NE(addOffline, nullptr);
    addOffline->trigger();
    EXPECT_EQ(folder.messages.modalTitles, (std::vector<QString>{"Find devices", "Add new device"}));

    folder.messages.answer = platform::MessageResult::Yes;
    select(4);
    // The counter changes as soon as the removal is done.
    list->removeButton()->click();
    EXPECT_EQ(list->grid()->rowCount(), 1);
    EXPECT_EQ(main->onlineCounterLabel()->text(), "0 of 1 devices online");
}

TEST_F(DeviceList, StatusBarCountersOpenTheListAndTheMenuTogglesIt)
{
    add(3, "znseries");
    // A click on the online counter refreshes and shows the list.
    QTest::mouseClick(main->onlineCounterLabel(), Qt::LeftButton);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->grid()->rowCount(), 1);
    EXPECT_EQ(main->onlineCounterLabel()->text(), "0 of 1 devices online");
    list->closeButton()->click();
    EXPECT_FALSE(list->isVisible());

    QTest::mouseClick(main->communicationLabel(), Qt::LeftButton);
    // A click on the communication label asks the communication module to configure.
    EXPECT_EQ(rec().calls.back(), "rs485_223.COMMUNICATION_CONFIGURE()");

    QAction *toggle = nullptr;
    for (QAction *action : main->findChildren<QAction *>())
        if (action->text() == "Show device &list")
            toggle = action;
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->shortcut(), QKeySequence("Ctrl+D"));
    add(4, "znseries");
    // The action refreshes before showing, so device 4, added while the list was hidden, appears.
    // Triggered again, it hides the list.
    toggle->trigger();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->grid()->rowCount(), 2) << "refreshed before it is shown";
    toggle->trigger();
    EXPECT_FALSE(list->isVisible());
}
