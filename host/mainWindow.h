// SPDX-License-Identifier: Apache-2.0
// The main window: start-up, the workspace area, the status bar, the menus and the windows
// of the host. Its three timers drive the traffic loop, and its widgets show what the loop
// reports.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

#include "deviceInstances.h"
#include "editHistory.h"
#include "fileCommands.h"
#include "heldSettings.h"
#include "scanDialog.h"
#include "trafficLoop.h"
#include "userFolders.h"
#include "vexaConfig.h"
#include "workspaceFiles.h"

class QLabel;
class QScrollArea;
class QMenu;

namespace vexa {

class AboutWindow;
class AddDeviceWizard;
class CommunicationModuleWindow;
class DeviceListWindow;
class DeviceModuleWindow;
class LoadProjectDialog;
class WorkspaceBanner;
class OnlineChangesDialog;
class ProblemWindow;
class MessageWindow;

struct MainWindowOptions {
    // The folder of the program; UserFolders finds the module and data folders from it.
    QString programFolder;
    // Command-line argument 1: a project to load at start.
    QString projectPath;
    // Tests drive the ticks themselves.
    bool startTimers = true;
    // Opens the manual or a web address with the system's viewer; tests look instead.
    std::function<bool(const QUrl &)> openUrl;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kPollInterval = 75;
    // How long the status bar says that a step could not be undone or redone.
    static constexpr int kStepMessageMilliseconds = 6000;
    static constexpr int kUpdateInterval = 24;
    static constexpr int kScanInterval = 2000;
    // Window moves, edits and read-backs change the workspace without telling the host: it
    // compares the workspace with its file this often, and this long after a device-list change
    // or a module signal.
    static constexpr int kChangesInterval = 3000;
    static constexpr int kChangesDelay = 500;
    static constexpr int kScrollWidth = 3200;
    static constexpr int kScrollHeight = 2400;

    explicit MainWindow(const MainWindowOptions &options, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Called once every window exists; the first poll tick waits for it.
    void setFormsCreated() { formsCreated_ = true; }
    bool running() const { return loop_->running(); }
    // Non-zero after a start-up failure closed the program.
    int exitStatus() const { return exitStatus_; }

    // The three timer jobs, done by the traffic loop.
    void pollTick();
    // Devices that came online while the workspace held other settings for them.
    void askAboutHeldSettings();
    void updateTick();
    void scanTick();
    // A scan has had its time: the workspace says so when nothing answered.
    void scanWaitEnded();
    // Compares the workspace with its file; the title's "*" follows.
    void checkChanges();

    void refreshDeviceList();
    void showDeviceList();
    // The add-new-device wizard for modules of kind "device" or "vdevice".
    void addDevice(const QString &kind);
    void openManual();

    TrafficLoop &trafficLoop() { return *loop_; }
    WorkspaceFiles &workspaceFiles() { return *files_; }
    FileCommands &fileCommands() { return *fileCommands_; }
    // The menu entry that reads that text (its mnemonic aside), for tests and the manual's pictures.
    QAction *menuAction(const QString &text) const;
    DeviceInstances &devices() { return *devices_; }
    EditHistory &editHistory() { return *edits_; }
    const UserFolders &folders() const { return *folders_; }
    CommunicationModuleChoice &communicationChoice() { return config_.communication; }
    QString configPath() const;
    // Where system/default.vexa, demos/ and manual.pdf are.
    QString dataFolder() const;
    QString baseTitle() const;
    QWidget *workspace() const;
    QScrollArea *workspaceArea() const { return workspaceArea_; }

    DeviceListWindow *deviceList() const { return deviceList_; }
    ScanDialog *deviceScan() const { return deviceScan_; }
    ProblemWindow *problemWindow() const { return problemWindow_; }
    MessageWindow *messageWindow() const { return messageWindow_; }
    LoadProjectDialog *loadProjectDialog() const { return loadProjectDialog_; }
    OnlineChangesDialog *onlineChangesDialog() const { return onlineChangesDialog_; }
    AddDeviceWizard *addDeviceWizard() const { return addDeviceWizard_; }
    CommunicationModuleWindow *communicationModuleWindow() const { return communicationModules_; }
    DeviceModuleWindow *deviceModuleWindow() const { return deviceModules_; }
    AboutWindow *aboutWindow() const { return about_; }
    WorkspaceBanner *workspaceBanner() const { return banner_; }

    QLabel *communicationLabel() const { return communicationLabel_; }
    QLabel *activeDeviceLabel() const { return activeDeviceLabel_; }
    QLabel *okCounterLabel() const { return okCounter_; }
    QLabel *onlineCounterLabel() const { return onlineCounter_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWorkspace();
    void buildStatusBar();
    void buildMenus();
    void applyGeometry();
    void rememberNormalPlace();
    void reportView();
    void connectTrafficLoop();
    void reportStartupFailure();
    void updateStatusCounters();
    void updateBanner();
    void connectBanner();
    int deviceCount() const;
    // The coloured shape behind a status counter: green, red, or none while there is nothing to count.
    enum class Shape { Nothing, Ok, Problem };
    static void setShape(QLabel *label, Shape shape);
    void showStatus(int id, const QString &status);
    void showDeviceIdentity(int id);
    void showCaption(const QString &projectPath);
    void fillRecentProjectsMenu(QMenu *menu);
    void scheduleChangesCheck();
    // Where the windows a found device just opened go so that they cover no other open window.
    std::optional<QPoint> placeFoundDevice(QPoint cascade);

    // Start-up state.
    bool osTooOld_ = false;
    bool formsCreated_ = false;
    bool askingAboutHeldSettings_ = false;
    int exitStatus_ = 0;
    QString programFolder_;
    std::function<bool(const QUrl &)> openUrl_;

    std::unique_ptr<UserFolders> folders_;
    VexaConfig config_;
    // Where the window returns to from maximised: its frame's top left and its size, as last
    // seen in the normal state, or as stored while it has not been normal in this run. Read
    // back from a maximised window, the frame would be counted twice and the place drift.
    QRect normalPlace_;
    WorkspaceBanner *banner_ = nullptr;
    QString communicationStatus_;
    // How long a scan may take before an empty workspace says that nothing answered.
    static constexpr int kScanAnswerMilliseconds = 10000;
    QTimer scanWait_;
    bool scanUnanswered_ = false;
    std::unique_ptr<DeviceInstances> devices_;

    // After the devices they work on.
    std::unique_ptr<EditHistory> edits_;
    std::unique_ptr<HeldSettings> heldSettings_;
    std::unique_ptr<TrafficLoop> loop_;
    std::unique_ptr<WorkspaceFiles> files_;
    std::unique_ptr<FileCommands> fileCommands_;

    QTimer pollTimer_;
    QTimer updateTimer_;
    QTimer scanTimer_;
    QTimer changesTimer_;
    QTimer changesSoon_;

    QScrollArea *workspaceArea_ = nullptr;
    // The workspace's windows open before a found device was created.
    QList<QWidget *> openBeforeCreation_;
    QLabel *communicationLabel_ = nullptr;
    QLabel *activeDeviceLabel_ = nullptr;
    QLabel *okCounter_ = nullptr;
    QLabel *onlineCounter_ = nullptr;

    DeviceListWindow *deviceList_ = nullptr;
    ScanDialog *deviceScan_ = nullptr;
    ProblemWindow *problemWindow_ = nullptr;
    MessageWindow *messageWindow_ = nullptr;
    LoadProjectDialog *loadProjectDialog_ = nullptr;
    OnlineChangesDialog *onlineChangesDialog_ = nullptr;
    AddDeviceWizard *addDeviceWizard_ = nullptr;
    CommunicationModuleWindow *communicationModules_ = nullptr;
    DeviceModuleWindow *deviceModules_ = nullptr;
    AboutWindow *about_ = nullptr;
};

} // namespace vexa
