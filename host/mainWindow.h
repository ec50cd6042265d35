// The main window: start-up, the workspace area, the status bar, the menus and the three
// timers that drive all traffic between the modules and the bus.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>

#include "moduleCallbacks.h"
#include "scanDialog.h"
#include "deviceInstances.h"
#include "userFolders.h"
#include "vexaConfig.h"
#include "xmlScanner.h"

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

class MainWindow : public QMainWindow, public CallTarget {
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
    bool running() const { return run_; }
    // Non-zero after a start-up failure closed the program.
    int exitStatus() const { return exitStatus_; }

    // The three timer jobs.
    void pollTick();
    void updateTick();
    void scanTick();

    // The receive and signal functions (unit calls).
    void receive(const char *message) override;
    void signal(int32_t id, int32_t code) override;

    void sendScanRequests(int first, int last);
    void resetPlacementOffsets();
    void refreshDeviceList();
    void showDeviceList();

    DeviceInstances &devices() { return *devices_; }
    const UserFolders &folders() const { return *folders_; }
    CommunicationModuleChoice &communicationChoice() { return config_.communication; }
    QString configPath() const;
    QString baseTitle() const;
    QWidget *workspace() const;
    QScrollArea *workspaceArea() const { return workspaceArea_; }
    int activeDevice() const { return activeDevice_; }
    int clipboardType() const { return clipboardType_; }
    const char *clipboardText() const { return clipboard_.data(); }

    DeviceListWindow *deviceList() const { return deviceList_; }
    ScanDialog *deviceScan() const { return deviceScan_; }
    ProblemWindow *problemWindow() const { return problemWindow_; }
    MessageWindow *messageWindow() const { return messageWindow_; }

    QLabel *communicationLabel() const { return communicationLabel_; }
    QLabel *activeDeviceLabel() const { return activeDeviceLabel_; }
    QLabel *okCounterLabel() const { return okCounter_; }
    QLabel *onlineCounterLabel() const { return onlineCounter_; }

    static QString oldFirmwareText(int id);
    static QByteArray placementText(int x, int y);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWorkspace();
    void buildStatusBar();
    void buildMenus();
    void applyGeometry();
    void startupAction();
    void reportStartupFailure();
    void traffic();
    void updateStatusCounters();
    static void setShape(QLabel *label, bool ok);
    void setStatus(int id, const QString &status);
    void activate(int id);
    void copyBlock(int id, int code);
    void pasteBlock(int id, int code);
    void initialisationFailed(int id);
    void deviceOnline(int id);
    void deliver(int id, const char *text);

    // Start-up state.
    bool run_ = true;
    bool osTooOld_ = false;
    bool formsCreated_ = false;
    int startupAction_ = 0;     // 0 scan, 1 load the project, 2 done
    int exitStatus_ = 0;
    QString programFolder_;
    QString projectPath_;
    QString settingsFilePath_;
    QString currentProjectPath_;

    std::unique_ptr<UserFolders> folders_;
    VexaConfig config_;
    std::unique_ptr<DeviceInstances> devices_;

    // Traffic state.
    int activeDevice_ = -1;
    PendingCreations pending_{};
    int xOffset_ = 0;
    int yOffset_ = 0;
    int placementCounter_ = 0;
    int scanCursor_ = 0;
    int viewX_ = -1;
    int viewY_ = -1;
    int clipboardType_ = -1;
    std::array<char, kBlockCopyBufferSize> clipboard_{};

    // Fixed buffers, reused by every tick and message.
    std::unique_ptr<char[]> deviceBuffer_;
    std::unique_ptr<char[]> groupBuffer_;
    std::array<char, kReceiveLimit + 1> receiveCopy_{};
    std::array<char, kBlockCopyBufferSize> copyBuffer_{};
    char scanBuffer_[kScanBufferSize]{};
    platform::XmlScanner receiveScanner_;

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
