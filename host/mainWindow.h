// The main window: start-up, the workspace area, the status bar, the menus and the windows
// of the host. Its three timers drive the traffic loop, and its widgets show what the loop
// reports.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <memory>

#include "deviceInstances.h"
#include "scanDialog.h"
#include "trafficLoop.h"
#include "userFolders.h"
#include "vexaConfig.h"

class QLabel;
class QScrollArea;
class QMenu;

namespace vexa {

class DeviceListWindow;
class ProblemWindow;
class MessageWindow;

struct MainWindowOptions {
    // The folder of the program; UserFolders finds the module and data folders from it.
    QString programFolder;
    // Command-line argument 1: a project to load at start.
    QString projectPath;
    // Tests drive the ticks themselves.
    bool startTimers = true;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kPollInterval = 75;
    static constexpr int kUpdateInterval = 24;
    static constexpr int kScanInterval = 2000;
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
    void updateTick();
    void scanTick();

    void refreshDeviceList();
    void showDeviceList();

    TrafficLoop &trafficLoop() { return *loop_; }
    DeviceInstances &devices() { return *devices_; }
    const UserFolders &folders() const { return *folders_; }
    CommunicationModuleChoice &communicationChoice() { return config_.communication; }
    QString configPath() const;
    QString baseTitle() const;
    QWidget *workspace() const;
    QScrollArea *workspaceArea() const { return workspaceArea_; }

    DeviceListWindow *deviceList() const { return deviceList_; }
    ScanDialog *deviceScan() const { return deviceScan_; }
    ProblemWindow *problemWindow() const { return problemWindow_; }
    MessageWindow *messageWindow() const { return messageWindow_; }

    QLabel *communicationLabel() const { return communicationLabel_; }
    QLabel *activeDeviceLabel() const { return activeDeviceLabel_; }
    QLabel *okCounterLabel() const { return okCounter_; }
    QLabel *onlineCounterLabel() const { return onlineCounter_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWorkspace();
    void buildStatusBar();
    void buildMenus();
    void applyGeometry();
    void reportView();
    void connectTrafficLoop();
    void reportStartupFailure();
    void updateStatusCounters();
    static void setShape(QLabel *label, bool ok);
    void showStatus(int id, const QString &status);
    void showDeviceIdentity(int id);

    // Start-up state.
    bool osTooOld_ = false;
    bool formsCreated_ = false;
    int exitStatus_ = 0;
    QString programFolder_;
    QString settingsFilePath_;
    QString currentProjectPath_;

    std::unique_ptr<UserFolders> folders_;
    VexaConfig config_;
    std::unique_ptr<DeviceInstances> devices_;

    // After the devices it works on.
    std::unique_ptr<TrafficLoop> loop_;

    QTimer pollTimer_;
    QTimer updateTimer_;
    QTimer scanTimer_;

    QScrollArea *workspaceArea_ = nullptr;
    QLabel *communicationLabel_ = nullptr;
    QLabel *activeDeviceLabel_ = nullptr;
    QLabel *okCounter_ = nullptr;
    QLabel *onlineCounter_ = nullptr;

    DeviceListWindow *deviceList_ = nullptr;
    ScanDialog *deviceScan_ = nullptr;
    ProblemWindow *problemWindow_ = nullptr;
    MessageWindow *messageWindow_ = nullptr;
};

} // namespace vexa
