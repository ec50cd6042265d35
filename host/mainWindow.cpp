#include "mainWindow.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QUrl>

#include "deviceListWindow.h"
#include "diagnosticLog.h"
#include "dialogs.h"
#include "maker.h"
#include "messageWindow.h"
#include "osInfo.h"
#include "problemWindow.h"
#include "version.h"

namespace vexa {
namespace {

const QColor kWorkspaceColour(80, 91, 105);
const char *const kGreenShape = "background-color: rgb(148, 208, 111); padding: 0 6px;";
const char *const kRedShape = "background-color: rgb(240, 87, 69); padding: 0 6px;";

// Skips a tick that a module's modal window started while the same tick was running, so the
// fixed buffers of the running tick stay intact.
class TickGuard {
public:
    explicit TickGuard(bool &flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~TickGuard()
    {
        if (entered_)
            flag_ = false;
    }
    bool entered() const { return entered_; }

private:
    bool &flag_;
    bool entered_;
};

bool pollRunning = false;
bool updateRunning = false;

} // namespace

MainWindow::MainWindow(const MainWindowOptions &options, QWidget *parent)
    : QMainWindow(parent),
      programFolder_(options.programFolder),
      projectPath_(options.projectPath),
      deviceBuffer_(new char[kDeviceBufferSize]()),
      groupBuffer_(new char[kGroupBufferSize]())
{
    resize(700, 500);
    move(10, 10);
    setMinimumSize(340, 170);
    placementCounter_ = 0;

    if (platform::osFacts().majorVersion < 5) {
        run_ = false;
        osTooOld_ = true;
    }

    folders_ = std::make_unique<UserFolders>(options.programFolder);
    if (folders_->error()) {
        run_ = false;
    } else if (readConfigFile(configPath(), config_)) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            correctGeometry(config_.geometry, screen->geometry().size());
    }

    devices_ = std::make_unique<DeviceInstances>(folders_->moduleFolder(),
                                          config_.communication);
    if (devices_->bind(signalFunction, receiveFunction) < 0)
        run_ = false;

    settingsFilePath_.clear();
    currentProjectPath_.clear();
    setWindowTitle(baseTitle());

    buildWorkspace();
    buildStatusBar();
    buildMenus();
    viewX_ = -1;
    viewY_ = -1;
    clipboardType_ = -1;

    applyGeometry();
    startupAction_ = projectPath_.isEmpty() ? 0 : 1;

    deviceList_ = new DeviceListWindow(*this);
    deviceScan_ = new ScanDialog(*this);
    problemWindow_ = new ProblemWindow(this);
    messageWindow_ = new MessageWindow(this);
    // Calls from modules reach the host only once everything they touch exists.
    setCallTarget(this);

    connect(&pollTimer_, &QTimer::timeout, this, &MainWindow::pollTick);
    connect(&updateTimer_, &QTimer::timeout, this, &MainWindow::updateTick);
    connect(&scanTimer_, &QTimer::timeout, this, &MainWindow::scanTick);
    if (options.startTimers) {
        pollTimer_.start(kPollInterval);
        updateTimer_.start(kUpdateInterval);
        scanTimer_.start(kScanInterval);
    }
}

MainWindow::~MainWindow()
{
    if (callTarget() == this)
        setCallTarget(nullptr);
    // The program ends without this (see main.cpp), but a host that is deleted takes the
    // workspace and the module windows in it along: the instances that own those windows go
    // first, so no module keeps a window that is gone.
    DeviceTable &ids = devices_->ids();
    for (int id = 0; id < DeviceTable::kRows; ++id) {
        const DeviceFunctions &f = devices_->functionsOf(id);
        if (ids.inUse(id) && f.bound)
            f.destroy(id);
    }
}

QString MainWindow::configPath() const
{
    return folders_->settingsFolder() + '/' + kConfigFileName;
}

QString MainWindow::baseTitle() const
{
    return QString::fromLatin1(kHostCaption) + hostVersion();
}

QWidget *MainWindow::workspace() const
{
    return workspaceArea_->widget();
}

void MainWindow::buildWorkspace()
{
    workspaceArea_ = new QScrollArea(this);
    workspaceArea_->setFrameShape(QFrame::NoFrame);
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("workspace"));
    area->setFixedSize(kScrollWidth, kScrollHeight);
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, kWorkspaceColour);
    area->setPalette(palette);
    workspaceArea_->setWidget(area);
    workspaceArea_->setPalette(palette);
    setCentralWidget(workspaceArea_);
}

void MainWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    communicationLabel_ = new QLabel(QStringLiteral("Communication:"));
    activeDeviceLabel_ = new QLabel(QStringLiteral("Active Device: None"));
    okCounter_ = new QLabel(QStringLiteral("0 of 0 devices ok"));
    onlineCounter_ = new QLabel(QStringLiteral("0 of 0 devices are online"));
    setShape(okCounter_, true);
    setShape(onlineCounter_, true);
    bar->addWidget(communicationLabel_, 2);
    bar->addWidget(activeDeviceLabel_, 1);
    bar->addWidget(new QLabel(QStringLiteral("Device monitoring:")));
    bar->addWidget(okCounter_);
    bar->addWidget(onlineCounter_);
    for (QLabel *label : {communicationLabel_, okCounter_, onlineCounter_}) {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }
}

void MainWindow::buildMenus()
{
    // Entries whose features arrive later stay visible but disabled.
    auto later = [](QAction *action) { action->setEnabled(false); };

    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    later(file->addAction(QStringLiteral("Load project")));
    later(file->addAction(QStringLiteral("Save project")));
    later(file->addAction(QStringLiteral("Save project as")));
    file->addSeparator();
    later(file->addAction(QStringLiteral("Load sample projects")));
    file->addSeparator();
    QAction *loadPreset = file->addAction(QStringLiteral("Load active device preset"));
    loadPreset->setStatusTip(QStringLiteral("Loads only the data without modifing the window positions"));
    later(loadPreset);
    later(file->addAction(QStringLiteral("Save active device preset as")));
    file->addSeparator();
    connect(file->addAction(QStringLiteral("Exit")), &QAction::triggered, this, &QWidget::close);

    QMenu *devicesMenu = menuBar()->addMenu(QStringLiteral("Devices"));
    QAction *list = devicesMenu->addAction(QStringLiteral("Show device list"));
    list->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    connect(list, &QAction::triggered, this, [this] {
        if (deviceList_->isVisible())
            deviceList_->close();
        else
            showDeviceList();
    });
    devicesMenu->addSeparator();
    QAction *add = devicesMenu->addAction(QStringLiteral("Add new device"));
    add->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    later(add);
    QAction *clear = devicesMenu->addAction(QStringLiteral("Clear active device settings"));
    clear->setStatusTip(QStringLiteral("Reset current device settings"));
    later(clear);
    devicesMenu->addSeparator();
    QAction *scan = devicesMenu->addAction(QStringLiteral("Scan"));
    scan->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(scan, &QAction::triggered, this, [this] { deviceScan_->exec(); });

    QMenu *groups = menuBar()->addMenu(QStringLiteral("Groups"));
    QAction *addGroup = groups->addAction(QStringLiteral("Add new group"));
    addGroup->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    later(addGroup);

    QMenu *advanced = menuBar()->addMenu(QStringLiteral("Advanced"));
    later(advanced->addAction(QStringLiteral("Communication module settings")));
    later(advanced->addAction(QStringLiteral("Show available device modules")));

    QMenu *help = menuBar()->addMenu(QStringLiteral("?"));
    connect(help->addAction(QStringLiteral("Manual")), &QAction::triggered, this, [this] {
        const QString manual = QDir(folders_->dataFolder()).filePath(QStringLiteral("manual.pdf"));
        QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
    });
    later(help->addAction(QStringLiteral("About")));
}

void MainWindow::applyGeometry()
{
    const WindowGeometry &g = config_.geometry;
    move(g.left, g.top);
    resize(g.width, g.height);
    if (g.maximized)
        showMaximized();
    else
        showNormal();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == communicationLabel_) {
            if (devices_->communication().configure)
                devices_->communication().configure();
            return true;
        }
        if (watched == okCounter_ || watched == onlineCounter_) {
            showDeviceList();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    run_ = false;
    pollTimer_.stop();
    updateTimer_.stop();
    scanTimer_.stop();
    if (!folders_->error()) {
        WindowGeometry &g = config_.geometry;
        g.left = x();
        g.top = y();
        g.width = width();
        g.height = height();
        g.maximized = isMaximized();
        writeConfigFile(configPath(), config_);
    }
    deviceList_->close();
    problemWindow_->close();
    messageWindow_->close();
    event->accept();
}

void MainWindow::pollTick()
{
    TickGuard guard(pollRunning);
    if (!guard.entered() || !formsCreated_)
        return;
    if (startupAction_ != 2) {
        if (!run_) {
            reportStartupFailure();
            return;
        }
        startupAction();
    }
    if (!run_)
        return;

    char status[kStatusBufferSize + 1] = {};
    if (devices_->communication().getStatus)
        devices_->communication().getStatus(status);
    const QString text = QStringLiteral("Communication: ") + fieldText(status, kStatusBufferSize);
    if (communicationLabel_->text() != text)
        communicationLabel_->setText(text);
    traffic();
}

void MainWindow::startupAction()
{
    if (startupAction_ == 0) {
        sendScanRequests(1, 16);
        startupAction_ = 2;
    } else if (startupAction_ == 1) {
        startupAction_ = 2;
        // Loading a project comes with the project files; until then the start-up
        // project is only noted.
        platform::debugOutput(("project loading is not available: " + projectPath_).toStdString());
    }
}

void MainWindow::reportStartupFailure()
{
    pollTimer_.stop();
    startupAction_ = 2;
    exitStatus_ = 1;
    const char *text = osTooOld_ ? "Please use Windows XP or Windows Vista"
                       : folders_->error() ? "config file folders error"
                                           : "Missing plugins, please reinstall software.";
    platform::showMessage(platform::MessageKind::Error, QString::fromLatin1(text));
    close();
}

void MainWindow::traffic()
{
    DeviceInstances &d = *devices_;
    const CommunicationFunctions &comm = d.communication();
    for (int id = 0; id < DeviceTable::kRows; ++id) {
        if (!d.ids().inUse(id))
            continue;
        const DeviceFunctions &f = d.functionsOf(id);
        if (!f.bound)
            continue;
        const int link = comm.isActive ? comm.isActive() : 0;
        if (f.poll(link, id) != 1)
            continue;
        if (!f.group) {
            deviceBuffer_[0] = '\0';
            if (f.buffer(deviceBuffer_.get(), id) == 1) {
                deviceBuffer_[kDeviceBufferSize - 1] = '\0';
                d.communicationSend(deviceBuffer_.get());
            }
            continue;
        }
        groupBuffer_[0] = '\0';
        f.buffer(groupBuffer_.get(), id);
        groupBuffer_[kGroupBufferSize - 1] = '\0';
        for (int j = 1; j <= 254; ++j) {
            if (!d.ids().inUse(j))
                continue;
            const DeviceFunctions &target = d.functionsOf(j);
            if (target.bound && !target.group)
                target.load(groupBuffer_.get(), j, ModeGroupTraffic);
        }
    }
}

QByteArray MainWindow::placementText(int x, int y)
{
    return QStringLiteral("<controls visible = \"1\" xpos = \"%1\" ypos = \"%2\" link = \"1\">  </controls>")
        .arg(x)
        .arg(y)
        .toLatin1();
}

QString MainWindow::oldFirmwareText(int id)
{
    return QStringLiteral("You are using a device with an old firmware. Please update the device with id ")
        + QString::number(id) + QStringLiteral(".\r\nPlease close ") + QString::fromLatin1(kApplicationName)
        + QStringLiteral(" and go to Windows Start Menu -> ") + QString::fromLatin1(kMakerName)
        + QStringLiteral(" -> Updates\r\n and select the update for your device. \r\n \r\nUpdates are also available at ")
        + QString::fromLatin1(kMakerWebAddress) + QStringLiteral(".");
}

void MainWindow::updateTick()
{
    TickGuard guard(updateRunning);
    if (!guard.entered() || !run_)
        return;
    DeviceInstances &d = *devices_;
    const int h = workspaceArea_->horizontalScrollBar()->value();
    const int v = workspaceArea_->verticalScrollBar()->value();
    if (h != viewX_ || v != viewY_) {
        viewX_ = h;
        viewY_ = v;
        for (int i = 0; i < d.modules().count(); ++i)
            if (const auto setView = d.moduleFunctions(i).setView)
                setView(h, v);
    }
    for (int id = 1; id <= 254; ++id) {
        PendingCreation &p = pending_[id];
        if (p.pending) {
            p.pending = false;
            if (d.ids().inUse(id) && d.ids().moduleOf(id) == p.moduleIndex) {
                if (d.createInstance(workspace(), id, 0) >= 0) {
                    xOffset_ += 20;
                    yOffset_ += 20;
                    ++placementCounter_;
                    const DeviceFunctions &f = d.functionsOf(id);
                    f.load(placementText(xOffset_, yOffset_).constData(), id, ModeWindowPlacement);
                    if (f.makeVisible)
                        f.makeVisible(id);
                    refreshDeviceList();
                }
            } else {
                platform::debugOutput("found device left the workspace before it was created: "
                                      + std::to_string(id));
            }
            if (p.oldFirmware) {
                p.oldFirmware = false;
                messageWindow_->showText(oldFirmwareText(id));
            }
        }
        if (d.ids().inUse(id))
            if (const auto update = d.functionsOf(id).update)
                update(id);
    }
}

void MainWindow::scanTick()
{
    if (!run_)
        return;
    if (scanCursor_ <= 0 || scanCursor_ > 15) {
        scanCursor_ = 1;
        if (placementCounter_ > 21) {
            placementCounter_ = 0;
            resetPlacementOffsets();
        }
    }
    sendScanRequests(scanCursor_, scanCursor_ + 1);
    scanCursor_ += 2;
}

void MainWindow::sendScanRequests(int first, int last)
{
    for (int id = first; id <= last; ++id) {
        scanRequest(id, scanBuffer_);
        devices_->communicationSend(scanBuffer_);
    }
}

void MainWindow::resetPlacementOffsets()
{
    xOffset_ = 0;
    yOffset_ = 0;
}

void MainWindow::refreshDeviceList()
{
    deviceList_->refresh();
    updateStatusCounters();
}

void MainWindow::showDeviceList()
{
    refreshDeviceList();
    deviceList_->showList();
}

void MainWindow::updateStatusCounters()
{
    const DeviceTable &ids = devices_->ids();
    int n = 0, warnings = 0, offline = 0;
    for (int id = 1; id <= 254; ++id) {
        if (!ids.inUse(id) || devices_->functionsOf(id).group)
            continue;
        ++n;
        const QString status = ids.status(id);
        warnings += status == QLatin1String("warning");
        offline += status == QLatin1String("offline");
    }
    okCounter_->setText(QStringLiteral("%1 of %2 devices ok").arg(n - warnings).arg(n));
    onlineCounter_->setText(QStringLiteral("%1 of %2 devices online").arg(n - offline).arg(n));
    setShape(okCounter_, warnings == 0);
    setShape(onlineCounter_, offline == 0);
}

void MainWindow::setShape(QLabel *label, bool ok)
{
    // Setting a style sheet restyles the label; status signals arrive often.
    const QString style = QString::fromLatin1(ok ? kGreenShape : kRedShape);
    if (label->styleSheet() != style)
        label->setStyleSheet(style);
}

} // namespace vexa
