// SPDX-License-Identifier: Apache-2.0
#include "mainWindow.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include "aboutWindow.h"
#include "addDeviceWizard.h"
#include "communicationModuleWindow.h"
#include "deviceListWindow.h"
#include "deviceModuleWindow.h"
#include "dialogs.h"
#include "loadProjectDialog.h"
#include "onlineChangesDialog.h"
#include "maker.h"
#include "messageWindow.h"
#include "moduleCallbacks.h"
#include "osInfo.h"
#include "problemWindow.h"
#include "statusField.h"
#include "workspaceBanner.h"
#include "version.h"
#include "windowPlacement.h"

namespace vexa {
namespace {

// Slate background of the workspace. buildWorkspace sets it on both the fixed-size workspace
// widget and its scroll area, so any margin of the scroll area shows the same colour.
const QColor kWorkspaceColour(80, 91, 105);
// On these colours only dark text reads well, whatever the theme.
const char *const kGreenShape = "background-color: rgb(148, 208, 111); color: black; padding: 0 6px;";
const char *const kRedShape = "background-color: rgb(240, 87, 69); color: black; padding: 0 6px;";
// Keeps the same padding as the coloured shapes, so a counter's text does not shift when its
// colour comes and goes.
const char *const kNoShape = "padding: 0 6px;";

// The version check is about Windows before XP; other systems count their versions their own way.
bool osTooOld(const platform::OsFacts &os)
{
    // Any other system name gives false, so on those systems this check never stops start-up.
    return os.name == "winnt" && os.majorVersion < 5;
}

// A menu text as it reads: "&&" is an ampersand, a single "&" marks the mnemonic.
QString shownText(const QString &text)
{
    // Walks the text once. At an "&" it skips to the next character and keeps that one. "&File"
    // gives "File" and "A&&B" gives "A&B". A lone "&" at the end is dropped, because the skip runs
    // past the end and breaks.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

// The primary screen's rectangle comes first, then every other screen in Qt's order. Without a
// primary screen, the comparison excludes nothing and the list holds all screens.
QList<QRect> desktopScreens()
{
    QList<QRect> screens;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screens << primary->geometry();
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->geometry();
    return screens;
}

// Only visible direct children of the workspace count, so widgets nested inside a module window
// are never listed. placeFoundDevice compares two such snapshots, taken before and after a found
// device is created.
QList<QWidget *> openWorkspaceWindows(const QWidget *workspace)
{
    QList<QWidget *> open;
    for (QWidget *w : workspace->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            open << w;
    return open;
}

} // namespace

// Builds the host in dependency order: folders and config, then the device instances and the
// objects working on them, then the workspace, traffic loop, files, windows, menus and timers. An
// old OS, a folder error or a failed module binding only clears started, which stops the loop. The
// user hears of it through reportStartupFailure, wired to the loop's onStartupFailed.
MainWindow::MainWindow(const MainWindowOptions &options, QWidget *parent)
    : QMainWindow(parent),
      programFolder_(options.programFolder),
      openUrl_(options.openUrl ? options.openUrl : [](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // Defaults only: applyGeometry later moves and sizes the window from config_.geometry, which
    // holds either the stored values or config_'s own defaults.
    resize(700, 500);
    move(10, 10);
    setMinimumSize(340, 170);

    bool started = true;
    if (osTooOld(platform::osFacts())) {
        started = false;
        osTooOld_ = true;
    }

    folders_ = std::make_unique<UserFolders>(options.programFolder);
    // On a folder error the config file is neither read here nor written by closeEvent. When
    // reading fails, config_ keeps its defaults and the geometry is not corrected.
    if (folders_->error()) {
        started = false;
    } else if (readConfigFile(configPath(), config_)) {
        // A stored place may lie on a screen that is gone; the geometry is checked against the
        // screens present now.
        correctGeometry(config_.geometry, desktopScreens());
    }

    devices_ = std::make_unique<DeviceInstances>(folders_->moduleFolder(),
                                          config_.communication);
    edits_ = std::make_unique<EditHistory>(*devices_);
    // A negative result from binding the module callbacks counts as a failed start, but
    // construction goes on, so every member still exists.
    if (devices_->bind(signalFunction, receiveFunction, editFunction) < 0)
        started = false;
    heldSettings_ = std::make_unique<HeldSettings>(*devices_);
    heldSettings_->holdInModules();

    showCaption(QString());

    // Must come before the traffic loop and workspace files: both take workspace(), which
    // dereferences workspaceArea_ created here.
    buildWorkspace();
    buildStatusBar();

    loop_ = std::make_unique<TrafficLoop>(*devices_, workspace());
    loop_->setStartupProject(options.projectPath);
    // The loop is stopped before any timer starts. A failed start therefore never runs traffic,
    // and updateBanner and checkChanges stay idle.
    if (!started)
        loop_->stop();
    files_ = std::make_unique<WorkspaceFiles>(*devices_, workspace());
    files_->onDeviceListChanged = [this] { refreshDeviceList(); };
    // Loading or emptying the workspace drops the undo history, so undo cannot send old values for
    // devices of a workspace that is gone.
    files_->onWorkspaceReplaced = [this] { edits_->clear(); };

    // Shows the window, normal or maximised; the other windows created below have this window as
    // their parent.
    applyGeometry();

    deviceList_ = new DeviceListWindow(this, *devices_);
    deviceList_->onAddRequested = [this] { addDevice(QString::fromLatin1(kKindDevice)); };
    deviceList_->onScanRequested = [this] { platform::runDialog(*deviceScan_); };
    // Removing a device changes the counters and the workspace contents, so the status bar and the
    // unsaved-changes check follow.
    deviceList_->onDeviceRemoved = [this] {
        updateStatusCounters();
        scheduleChangesCheck();
    };
    deviceScan_ = new ScanDialog(this, *loop_);
    problemWindow_ = new ProblemWindow(this);
    messageWindow_ = new MessageWindow(this);
    loadProjectDialog_ = new LoadProjectDialog(this);
    onlineChangesDialog_ = new OnlineChangesDialog(this);
    addDeviceWizard_ = new AddDeviceWizard(this, *devices_, workspace());
    addDeviceWizard_->onDeviceAdded = [this] { refreshDeviceList(); };
    communicationModules_ = new CommunicationModuleWindow(this, devices_->modules(), config_.communication);
    deviceModules_ = new DeviceModuleWindow(this, devices_->modules());
    about_ = new AboutWindow(this, [this](const QUrl &url) { openUrl_(url); });
    // The settings folder is passed empty when the folders failed or cannot be written. The last
    // argument reads the active device from the loop each time it is asked, not once here.
    fileCommands_ = std::make_unique<FileCommands>(*devices_, *files_, *loadProjectDialog_, *onlineChangesDialog_,
                                                   FileFolders{dataFolder(), folders_->documentsFolder(),
                                                               folders_->error() || !folders_->settingsWritable()
                                                                   ? QString()
                                                                   : folders_->settingsFolder()},
                                                   [this] { return loop_->activeDevice(); });
    fileCommands_->onCaptionChanged = [this](const QString &path) { showCaption(path); };
    fileCommands_->changes().onModifiedChanged = [this](bool modified) { setWindowModified(modified); };
    // Needs fileCommands_ and edits_ first: the menu actions capture the FileCommands pointer and
    // take their undo and redo actions from the edit stack.
    buildMenus();
    connectTrafficLoop();
    connectBanner();
    // Single-shot: each sent scan restarts one wait, and only its end decides whether nothing
    // answered.
    scanWait_.setSingleShot(true);
    connect(&scanWait_, &QTimer::timeout, this, &MainWindow::scanWaitEnded);
    // Calls from modules reach the host only once everything they touch exists.
    setCallTarget(loop_.get());
    edits_->onMessage = [this](const QString &text) { statusBar()->showMessage(text, kStepMessageMilliseconds); };
    // Like the call target, set only after the history's message handler is in place.
    setEditTarget(edits_.get());

    // The first four timers repeat. changesSoon_ is the one-shot debounce that
    // scheduleChangesCheck starts.
    connect(&pollTimer_, &QTimer::timeout, this, &MainWindow::pollTick);
    connect(&updateTimer_, &QTimer::timeout, this, &MainWindow::updateTick);
    connect(&scanTimer_, &QTimer::timeout, this, &MainWindow::scanTick);
    connect(&changesTimer_, &QTimer::timeout, this, &MainWindow::checkChanges);
    connect(&changesSoon_, &QTimer::timeout, this, &MainWindow::checkChanges);
    changesSoon_.setSingleShot(true);
    changesSoon_.setInterval(kChangesDelay);
    // With startTimers false nothing ticks on its own. Since scheduleChangesCheck needs
    // changesTimer_ running, no delayed change check starts either; callers run the tick methods
    // themselves.
    if (options.startTimers) {
        pollTimer_.start(kPollInterval);
        updateTimer_.start(kUpdateInterval);
        scanTimer_.start(kScanInterval);
        changesTimer_.start(kChangesInterval);
    }
}

// Gives up the module call target only if it still points at this window's loop, then destroys
// every instance whose row is in use and whose functions are bound, before the members and child
// windows go.
MainWindow::~MainWindow()
{
    if (callTarget() == loop_.get())
        setCallTarget(nullptr);
    setEditTarget(nullptr);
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

// The settings folder joined with the config file name. It is read and written only when the
// folders reported no error.
QString MainWindow::configPath() const
{
    return folders_->settingsFolder() + '/' + kConfigFileName;
}

QString MainWindow::dataFolder() const
{
    return folders_->dataFolder();
}

QString MainWindow::baseTitle() const
{
    return QString::fromLatin1(kHostCaption) + hostVersion();
}

// An empty path gives the base title alone. Otherwise the base title, a space and the path follow,
// then the "[*]" marker.
void MainWindow::showCaption(const QString &projectPath)
{
    // "[*]" shows as "*" while the workspace has unsaved changes.
    setWindowTitle((projectPath.isEmpty() ? baseTitle() : baseTitle() + ' ' + projectPath) + QStringLiteral("[*]"));
}

// Valid only after buildWorkspace; before that workspaceArea_ is null.
QWidget *MainWindow::workspace() const
{
    return workspaceArea_->widget();
}

// The workspace has a fixed 3200 by 2400 size larger than the window, so the scroll area scrolls
// over it. The banner sits above it, and the stretch of 1 gives the scroll area all spare height.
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
    banner_ = new WorkspaceBanner;
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner_);
    layout->addWidget(workspaceArea_, 1);
    setCentralWidget(central);
}

// The counters start at "0 of 0" with no colour until the first device status arrives. The
// communication label gets twice the stretch of the active-device label.
void MainWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    communicationLabel_ = new StatusField(tr("Communication:"));
    activeDeviceLabel_ = new StatusField(tr("Active Device: None"));
    okCounter_ = new StatusField(tr("%1 of %2 devices ok").arg(0).arg(0));
    onlineCounter_ = new StatusField(tr("%1 of %2 devices are online").arg(0).arg(0));
    setShape(okCounter_, Shape::Nothing);
    setShape(onlineCounter_, Shape::Nothing);
    // Permanent, so the hints of the menus do not hide them.
    bar->addPermanentWidget(communicationLabel_, 2);
    bar->addPermanentWidget(activeDeviceLabel_, 1);
    bar->addPermanentWidget(new QLabel(tr("Device monitoring:")));
    bar->addPermanentWidget(okCounter_);
    bar->addPermanentWidget(onlineCounter_);
    // The event filter and hand cursor make these three labels clickable; eventFilter decides what
    // a release on each does. The active-device label is not among them.
    for (QLabel *label : {communicationLabel_, okCounter_, onlineCounter_}) {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }
}

// Searches every action below the menu bar, submenu entries included, and compares the text as
// shown. It returns the first match, or nullptr when none reads that way.
QAction *MainWindow::menuAction(const QString &text) const
{
    for (QAction *action : menuBar()->findChildren<QAction *>())
        if (shownText(action->text()) == text)
            return action;
    return nullptr;
}

void MainWindow::buildMenus()
{
    // An entry with its shortcut (or none) and the hint the status bar shows for it.
    auto entry = [this](QMenu *menu, const QString &text, const char *shortcut, const QString &hint, auto slot) {
        QAction *action = menu->addAction(text);
        if (shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        action->setStatusTip(hint);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // The lambdas below keep this raw pointer. FileCommands is owned by the window and lives as
    // long as its menus.
    FileCommands *files = fileCommands_.get();

    QMenu *file = menuBar()->addMenu(tr("&File"));
    entry(file, tr("&New project"), "Ctrl+N", tr("Empties the workspace for a new project"),
          [files] { files->newProject(); });
    entry(file, tr("&Load project"), "Ctrl+O", tr("Replaces the workspace with the devices of a project"),
          [files] { files->loadProject(); });
    QMenu *recent = file->addMenu(tr("&Recent projects"));
    recent->menuAction()->setStatusTip(tr("Loads one of the projects loaded or saved last"));
    // Filled when it opens, so it shows the list as it is then.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecentProjectsMenu(recent); });
    // Filled once now as well, so its entries exist before the menu is first opened.
    fillRecentProjectsMenu(recent);
    entry(file, tr("&Save project"), "Ctrl+S", tr("Saves every device of the workspace to the current project"),
          [files] { files->saveProject(); });
    entry(file, tr("Save project &as"), "Ctrl+Shift+S", tr("Saves every device of the workspace to a new project"),
          [files] { files->saveProjectAs(); });
    file->addSeparator();
    entry(file, tr("Load sa&mple projects"), nullptr, tr("Opens one of the sample projects that come with the program"),
          [files] { files->loadSampleProject(); });
    file->addSeparator();
    entry(file, tr("Load active device &preset"), nullptr,
          tr("Loads only the data without modifing the window positions"),
          [files] { files->loadDevicePreset(); });
    entry(file, tr("Sa&ve active device preset as"), nullptr, tr("Saves the settings of the active device to a file"),
          [files] { files->saveDevicePresetAs(); });
    file->addSeparator();
    entry(file, tr("E&xit"), "Ctrl+Q", tr("Closes the program"), [this] { close(); });

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    // The stack makes this action, so its text and enabled state follow what can be undone; the
    // object name lets it be found by name.
    QAction *undo = edits_->stack().createUndoAction(edit, tr("&Undo"));
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setStatusTip(tr("Takes back the last change of a value and sends the old value to its device"));
    edit->addAction(undo);
    QAction *redo = edits_->stack().createRedoAction(edit, tr("&Redo"));
    redo->setObjectName(QStringLiteral("redoAction"));
    // Two redo keys, each a shortcut of the same action.
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    redo->setStatusTip(tr("Makes the change taken back again and sends it to its device"));
    edit->addAction(redo);

    QMenu *devicesMenu = menuBar()->addMenu(tr("&Devices"));
    entry(devicesMenu, tr("Show device &list"), "Ctrl+D", tr("Shows or hides the list of the devices in the workspace"),
          [this] {
              if (deviceList_->isVisible())
                  deviceList_->close();
              else
                  showDeviceList();
          });
    devicesMenu->addSeparator();
    entry(devicesMenu, tr("&Add new device"), "Ctrl+A", tr("Adds a device by hand, also one that is not connected yet"),
          [this] { addDevice(QString::fromLatin1(kKindDevice)); });
    entry(devicesMenu, tr("&Clear active device settings"), nullptr, tr("Reset current device settings"),
          [files] { files->clearActiveDeviceSettings(); });
    devicesMenu->addSeparator();
    entry(devicesMenu, tr("&Scan"), "Ctrl+F", tr("Searches the bus for devices in a range of IDs"),
          [this] { platform::runDialog(*deviceScan_); });

    QMenu *groups = menuBar()->addMenu(tr("&Groups"));
    entry(groups, tr("&Add new group"), "Ctrl+G", tr("Adds a group that controls channels of several devices"),
          [this] { addDevice(QString::fromLatin1(kKindGroup)); });

    QMenu *advanced = menuBar()->addMenu(tr("&Advanced"));
    entry(advanced, tr("&Communication module settings"), nullptr, tr("Chooses and configures the communication module"),
          [this] { communicationModules_->showModules(); });
    entry(advanced, tr("Show available &device modules"), nullptr, tr("Lists the device and group modules"),
          [this] { deviceModules_->showModules(); });

    QMenu *help = menuBar()->addMenu(tr("&?"));
    entry(help, tr("&Manual"), "F1", tr("Opens the user manual"), [this] { openManual(); });
    entry(help, tr("&About"), nullptr, tr("Shows the program's version"), [this] { platform::runDialog(*about_); });

    // F10 opens the first menu, as on other desktops' programs.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        menuBar()->setFocus(Qt::MenuBarFocusReason);
        menuBar()->setActiveAction(menuBar()->actions().value(0));
    });
}

// Clearing first keeps repeated openings from stacking entries. Entries get the mnemonics 1, 2, 3
// and so on in list order.
void MainWindow::fillRecentProjectsMenu(QMenu *menu)
{
    menu->clear();
    FileCommands *files = fileCommands_.get();
    const QStringList paths = files->recentProjects().paths();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        // Each "&" in the path is doubled, so a path containing "a&b" shows as "a&b" instead of
        // turning "b" into a mnemonic.
        QAction *action = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString(path).replace('&', "&&")));
        action->setData(path);
        action->setStatusTip(tr("Loads %1").arg(path));
        // The path is captured by value, so the entry loads that path even if the list changes
        // while the menu is open.
        connect(action, &QAction::triggered, this, [files, path] { files->loadRecentProject(path); });
    }
    menu->addSeparator();
    QAction *clear = menu->addAction(tr("Clear list"));
    clear->setStatusTip(tr("Empties the list of recent projects"));
    // With no recent projects, only the disabled "Clear list" entry remains under the separator.
    clear->setEnabled(!paths.isEmpty());
    connect(clear, &QAction::triggered, this, [files] { files->recentProjects().clear(); });
}

// Two failures, two messages: the file is missing from the data folder, or openUrl_ returns false
// because nothing could show it.
void MainWindow::openManual()
{
    const QString manual = QDir(dataFolder()).filePath(QStringLiteral("manual.pdf"));
    if (!QFileInfo::exists(manual)) {
        platform::showMessage(platform::MessageKind::Error,
                              tr("The manual is missing: %1 - please reinstall software.").arg(manual));
        return;
    }
    if (!openUrl_(QUrl::fromLocalFile(manual)))
        platform::showMessage(platform::MessageKind::Error,
                              tr("No program to show PDF files was found for %1.").arg(manual));
}

void MainWindow::addDevice(const QString &kind)
{
    addDeviceWizard_->addDevice(kind);
}

// QWidget::move places the frame, while resize sets the inner size. normalPlace_ stores the same
// pair, so it agrees with rememberNormalPlace even when the window starts maximised and never
// shows its normal size in this run.
void MainWindow::applyGeometry()
{
    const WindowGeometry &g = config_.geometry;
    move(g.left, g.top);
    resize(g.width, g.height);
    normalPlace_ = QRect(g.left, g.top, g.width, g.height);
    if (g.maximized)
        showMaximized();
    else
        showNormal();
}

// Records the frame's top left and the inner size only while the window is visible and in the
// normal state. Events during maximising, minimising or full screen leave the last normal place
// untouched.
void MainWindow::rememberNormalPlace()
{
    if (isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        normalPlace_ = QRect(frameGeometry().topLeft(), size());
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    rememberNormalPlace();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    rememberNormalPlace();
}

// Only mouse releases on the three clickable status labels are taken. A click on the communication
// label is consumed even when the module offers no configure function. Every other event goes to
// the base class.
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

// When the unsaved changes are not settled, the close is refused and nothing else happens.
// Otherwise the loop and all timers stop first, so no tick runs while the geometry is saved and
// the tool windows close.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!fileCommands_->unsavedChangesSettled()) {
        event->ignore();
        return;
    }
    loop_->stop();
    pollTimer_.stop();
    updateTimer_.stop();
    scanTimer_.stop();
    changesTimer_.stop();
    changesSoon_.stop();
    if (!folders_->error()) {
        // The stored position is the frame's; a maximised window keeps the place it returns to.
        rememberNormalPlace();
        WindowGeometry &g = config_.geometry;
        g.left = normalPlace_.x();
        g.top = normalPlace_.y();
        g.width = normalPlace_.width();
        g.height = normalPlace_.height();
        g.maximized = isMaximized();
        writeConfigFile(configPath(), config_);
    }
    deviceList_->close();
    problemWindow_->close();
    messageWindow_->close();
    event->accept();
}

// The scroll bar values are the workspace coordinates of the visible part's top left corner.
void MainWindow::reportView()
{
    loop_->setView(workspaceArea_->horizontalScrollBar()->value(), workspaceArea_->verticalScrollBar()->value());
}

void MainWindow::connectTrafficLoop()
{
    TrafficLoop &loop = *loop_;
    loop.onStartupFailed = [this] { reportStartupFailure(); };
    loop.onStartupProject = [this](const QString &path) { fileCommands_->loadStartupProject(path); };
    loop.onCommunicationStatus = [this](const QString &status) {
        // Kept for updateBanner, which passes the last status along with the link state.
        communicationStatus_ = status;
        communicationLabel_->setText(tr("Communication: %1").arg(status));
        updateBanner();
    };
    loop.onLinkChanged = [this] { updateBanner(); };
    // A new scan forgets an earlier unanswered one and starts the ten-second wait that
    // scanWaitEnded ends.
    loop.onScanSent = [this] {
        scanUnanswered_ = false;
        scanWait_.start(kScanAnswerMilliseconds);
        updateBanner();
    };
    loop.onDeviceListChanged = [this] { refreshDeviceList(); };
    // A rename changes one cell; a project of 254 devices renames each of them as it loads.
    loop.onDeviceRenamed = [this](int id) { deviceList_->showName(id); };
    loop.onActiveDeviceChanged = [this](std::optional<int> id) {
        activeDeviceLabel_->setText(id ? tr("Active device: %1").arg(*id) : tr("Active device: none"));
    };
    loop.onVisibilityChanged = [this](int id, bool visible) { deviceList_->setVisibleCell(id, visible); };
    loop.onStatusChanged = [this](int id, const QString &status) { showStatus(id, status); };
    loop.onDeviceIdentified = [this](int id) { showDeviceIdentity(id); };
    loop.onProblem = [this](const QString &problem, const QString &solution, const QString &secondSolution) {
        problemWindow_->showProblem(problem, solution, secondSolution);
    };
    loop.onNotice = [this](const QString &text) { messageWindow_->showText(text); };
    // Snapshot of the open workspace windows just before a found device is created;
    // placeFoundDevice treats every window missing from it as opened by that device.
    loop.onCreatingFoundDevice = [this] { openBeforeCreation_ = openWorkspaceWindows(workspace()); };
    loop.onPlaceFoundDevice = [this](QPoint cascade) { return placeFoundDevice(cascade); };
    loop.onScanProgress = [this](const TrafficLoop::ScanProgress &progress) {
        deviceScan_->showProgress(progress);
        // The user closed the window and let the scan go on.
        if (progress.finished && !deviceScan_->isVisible())
            statusBar()->showMessage(tr("Scan: %1").arg(progress.summary));
    };
    loop.onSignalHandled = [this] { scheduleChangesCheck(); };
    // Only the Send choice lets the paste reach the online devices; any other choice returns
    // false.
    loop.onGroupPasteReachesOnlineDevices = [this](const std::vector<OnlineChange> &changes) {
        return onlineChangesDialog_->ask(changes, OnlineChangesDialog::Occasion::GroupPaste)
            == OnlineChangesDialog::Choice::Send;
    };
}

// Splits the open windows into those from the snapshot and the new ones, whose rectangles are
// united into opened. No new window, or new windows that overlap nothing and lie fully in the
// visible part, keep the cascade place. Otherwise freePlace searches a spot of opened's size
// within the view; when it finds none, the cascade stays.
std::optional<QPoint> MainWindow::placeFoundDevice(QPoint cascade)
{
    std::vector<QRect> open;
    QRect opened;
    for (const QWidget *w : openWorkspaceWindows(workspace())) {
        if (openBeforeCreation_.contains(w))
            open.push_back(w->geometry());
        else
            opened |= w->geometry();
    }
    // Cleared on every call, so a later placement cannot compare against this creation's snapshot.
    openBeforeCreation_.clear();
    if (opened.isEmpty())
        return std::nullopt;
    const QRect view(QPoint(workspaceArea_->horizontalScrollBar()->value(), workspaceArea_->verticalScrollBar()->value()),
                     workspaceArea_->viewport()->size());
    const bool coversNone = std::none_of(open.begin(), open.end(), [&](const QRect &r) { return r.intersects(opened); });
    if (coversNone && view.contains(opened))
        return std::nullopt;   // the cascade's place is free
    const std::optional<QPoint> free = freePlace(opened.size(), open, view);
    if (!free)
        return std::nullopt;   // no room in view: the cascade
    // The windows keep their places relative to the one the placement text positions.
    return cascade + (*free - opened.topLeft());
}

// Nothing happens until setFormsCreated has been called. After the loop's tick, devices that came
// online with held settings may raise the question dialog.
void MainWindow::pollTick()
{
    if (!formsCreated_)
        return;
    loop_->pollTick();
    askAboutHeldSettings();
}

void MainWindow::scanWaitEnded()
{
    scanWait_.stop();
    // Only an empty workspace counts as unanswered; groups do not count as devices.
    scanUnanswered_ = deviceCount() == 0;
    updateBanner();
}

// Counts IDs 1 to 254 that are in use and are not groups. Devices 1 and 3 plus a group at 200 give
// 2.
int MainWindow::deviceCount() const
{
    const DeviceTable &ids = devices_->ids();
    int n = 0;
    for (int id = 1; id <= 254; ++id)
        n += ids.inUse(id) && !devices_->functionsOf(id).group;
    return n;
}

// Does nothing while the loop is missing or stopped, so a failed start leaves the banner as built.
// Any device clears the unanswered flag until the next scan is sent.
void MainWindow::updateBanner()
{
    if (!loop_ || !loop_->running())
        return;
    const int devices = deviceCount();
    if (devices > 0)
        scanUnanswered_ = false;
    banner_->showFor({loop_->linkActive(), communicationStatus_, devices, !scanUnanswered_});
}

void MainWindow::connectBanner()
{
    // The module's own configure function when it has one, else the window for choosing a
    // communication module.
    banner_->onCommunicationSettings = [this] {
        if (devices_->communication().configure)
            devices_->communication().configure();
        else
            communicationModules_->showModules();
    };
    banner_->onScan = [this] { platform::runDialog(*deviceScan_); };
    // The adapter check and the demo use the programs that come with this one.
    const auto besideUs = [this](const char *name) {
        const QString beside = QDir(programFolder_).filePath(QString::fromLatin1(name));
        return QFileInfo(beside).isExecutable() ? beside : QStandardPaths::findExecutable(QString::fromLatin1(name));
    };
    if (const QString portprep = besideUs("portprep"); !portprep.isEmpty()) {
        banner_->onCheckAdapter = [this, portprep] {
            // Parented to the window. It is deleted after it finishes, or right away when it
            // cannot start, because then no finished signal comes; its merged output goes to the
            // message window.
            auto *check = new QProcess(this);
            check->setProcessChannelMode(QProcess::MergedChannels);
            connect(check, &QProcess::finished, this, [this, check] {
                messageWindow_->showText(QString::fromLocal8Bit(check->readAll()));
                check->deleteLater();
            });
            connect(check, &QProcess::errorOccurred, this, [this, check](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart) {
                    messageWindow_->showText(tr("The adapter check could not be started."));
                    check->deleteLater();
                }
            });
            check->start(portprep, {});
        };
    }
    const QString znsim = besideUs("znsim");
    const QString vexa = QCoreApplication::applicationFilePath();
    // The demo is offered only when the simulator is found and this program's file is named
    // "vexa".
    if (!znsim.isEmpty() && QFileInfo(vexa).fileName() == QLatin1String("vexa")) {
        banner_->onDemo = [znsim, vexa] {
            // A bus of simulated processors on a pseudo-terminal and a second vexa on it; the
            // bus ends with that vexa. The paths are the script's arguments, never its text.
            const QString link = QDir(QDir::tempPath()).filePath(
                QStringLiteral("vexa-demo-%1").arg(QCoreApplication::applicationPid()));
            const QString script = QStringLiteral(
                "\"$1\" --devices 1-3,20,33 --pty \"$3\" --no-stdin >/dev/null & sim=$!; "
                "i=0; while [ ! -e \"$3\" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done; "
                "VEXA_RS485_PORT=\"$3\" \"$2\"; kill $sim");
            // startDetached runs the script on its own, independent of this window. Inside it, $1
            // is the simulator, $2 this program and $3 the link path. The script waits at most 50
            // times 0.1 s, that is 5 s, for the link to appear.
            QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), znsim, vexa, link});
        };
    }
}

void MainWindow::askAboutHeldSettings()
{
    // One question at a time: the dialog's own event loop runs further ticks.
    if (onlineChangesDialog_->isVisible() || askingAboutHeldSettings_ || !loop_->running())
        return;
    // Nothing to ask when no device waits for a decision.
    const std::vector<OnlineChange> changes = heldSettings_->toDecide();
    if (changes.empty())
        return;
    // Set before the modal dialog, because its event loop can run poll ticks that call this method
    // again.
    askingAboutHeldSettings_ = true;
    // Each choice releases the same list in its own way: send the held values, read the device's,
    // or keep them unsent.
    switch (onlineChangesDialog_->ask(changes, OnlineChangesDialog::Occasion::CameOnline)) {
    case OnlineChangesDialog::Choice::Send:
        heldSettings_->release(changes, HeldSend);
        break;
    case OnlineChangesDialog::Choice::Read:
        heldSettings_->release(changes, HeldRead);
        break;
    case OnlineChangesDialog::Choice::Cancel:
        heldSettings_->release(changes, HeldKeepUnsent);
        break;
    }
    askingAboutHeldSettings_ = false;
    // Any choice can change the workspace against its file.
    scheduleChangesCheck();
}

void MainWindow::updateTick()
{
    // The modules learn the view the workspace shows when the tick runs.
    reportView();
    loop_->updateTick();
}

void MainWindow::scanTick()
{
    loop_->scanTick();
}

// Both the periodic timer and the debounce timer land here, and a stopped loop skips the
// comparison.
void MainWindow::checkChanges()
{
    // Not under a module's modal window or pop-up menu: its instance is inside one of its own
    // calls.
    if (loop_->running() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
        fileCommands_->changes().check();
}

// Starts the delayed check only while the periodic timer runs and no delayed check is pending. Ten
// signals within 500 ms give one check, 500 ms after the first.
void MainWindow::scheduleChangesCheck()
{
    // Bursts of signals (devices going online, a load) cost one check.
    if (changesTimer_.isActive() && !changesSoon_.isActive())
        changesSoon_.start();
}

// Stops polling and sets exit status 1. The message follows the first cause that holds: an old OS,
// then a folder error, then missing plugins. close() then runs closeEvent.
void MainWindow::reportStartupFailure()
{
    pollTimer_.stop();
    exitStatus_ = 1;
    const QString text = osTooOld_ ? tr("Please use Windows XP or Windows Vista")
                         : folders_->error() ? tr("config file folders error")
                                             : tr("Missing plugins, please reinstall software.");
    platform::showMessage(platform::MessageKind::Error, text);
    close();
}

void MainWindow::refreshDeviceList()
{
    deviceList_->refresh();
    updateStatusCounters();
    scheduleChangesCheck();
}

// Refreshes before showing, so the list never appears with stale rows.
void MainWindow::showDeviceList()
{
    refreshDeviceList();
    deviceList_->showList();
}

// Statuses are matched exactly against "warning" and "offline". Example: five devices, one warning
// and two offline give "4 of 5 devices ok" and "3 of 5 devices online", both red.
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
    okCounter_->setText(tr("%1 of %2 devices ok").arg(n - warnings).arg(n));
    onlineCounter_->setText(tr("%1 of %2 devices online").arg(n - offline).arg(n));
    // No device is no good news.
    setShape(okCounter_, n == 0 ? Shape::Nothing : warnings == 0 ? Shape::Ok : Shape::Problem);
    setShape(onlineCounter_, n == 0 ? Shape::Nothing : offline == 0 ? Shape::Ok : Shape::Problem);
    updateBanner();
}

void MainWindow::showStatus(int id, const QString &status)
{
    // The device table keeps a status only for a device the list shows; one not listed yet
    // stays as it was. The counters follow the table.
    if (deviceList_->hasRow(id)) {
        deviceList_->setCell(id, DeviceListWindow::ColumnStatus, status);
        devices_->ids().setStatus(id, status);
    }
    updateStatusCounters();
}

// Both cells come from the device table, which keeps what the device reported.
void MainWindow::showDeviceIdentity(int id)
{
    const DeviceTable &ids = devices_->ids();
    deviceList_->setCell(id, DeviceListWindow::ColumnVersion, ids.version(id));
    deviceList_->setCell(id, DeviceListWindow::ColumnDevice, ids.device(id));
}

void MainWindow::setShape(QLabel *label, Shape shape)
{
    // Setting a style sheet restyles the label; status signals arrive often.
    const QString style = QString::fromLatin1(shape == Shape::Ok        ? kGreenShape
                                              : shape == Shape::Problem ? kRedShape
                                                                        : kNoShape);
    // Compared first, so a repeated shape does not restyle the label.
    if (label->styleSheet() != style)
        label->setStyleSheet(style);
}

} // namespace vexa
