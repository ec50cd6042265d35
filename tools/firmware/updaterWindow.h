// The firmware updater's main window: port and device choice, connection check, package
// loading, and the update that writes the package record by record with read-back,
// retries and a progress window.
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

#include "firmwareFraming.h"
#include "firmwarePackage.h"
#include "ftdiFinder.h"
#include "maker.h"
#include "serialPort.h"

class QCheckBox;
class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vexa::firmware {

class ProgressWindow;

using vexa::kMakerWebAddress;
inline constexpr const char *kNoAdapterEntry = "probably the RS-485 adapter is not installed yet";
inline constexpr std::uint8_t kDeviceInfoCommand = 0x1F;

struct CommandLine {
    QString packagePath;
    QString portName;    // empty: none
    bool portFixed = false;
};

// arguments as the program receives them, the program itself first. A port is a decimal COM
// number (Windows naming) or a device path.
CommandLine parseCommandLine(const QStringList &arguments);

struct UpdateTiming {
    int replyTimeoutMs = 1000;
    int pauseMs = 1000;  // a record without commands
};

class UpdaterWindow : public QWidget {
    Q_OBJECT
public:
    explicit UpdaterWindow(const QString &documentsFolder,
                         FtdiFinder::PortSource ports = FtdiFinder::systemPorts, QWidget *parent = nullptr);
    ~UpdaterWindow() override;

    // Takes the command line, chooses the port and checks the connection.
    void startUp(const CommandLine &commandLine);
    void setTiming(const UpdateTiming &timing) { timing_ = timing; }

    void checkConnection();
    // Loads and checks a package; false (after the message) if it cannot be used.
    bool loadPackage(const QString &path);
    // Runs the whole update; returns when it finished or was aborted.
    void runUpdate();

    bool connectionOk() const { return connectionOk_; }
    bool packageOk() const { return packageOk_; }
    const QString &portName() const { return port_; }
    ProgressWindow &progressWindow() { return *process_; }

private:
    void buildControls();
    void fillAdapterList();
    void setManualPortSelection(bool on);
    void showConnectionState();
    void paintStatusShape(const QColor &colour);
    void updateStartButton();
    void clearPackageLabels();
    void onFrameReceived();
    void onTimeout();
    void onUserAbort();
    // Sends one request and waits for its reply or the timeout.
    void request(std::uint8_t command, std::uint8_t argumentA, std::uint8_t argumentB,
                 std::span<const std::uint8_t> data, int dataLength);
    void waitForReplyOrTimeout();
    void pause(int milliseconds);
    bool readBackMatches(const PackageRecord &record) const;

    QString documentsFolder_;
    FtdiFinder finder_;
    FirmwareFraming busLink_;
    SerialPort serial_;
    QTimer timeoutTimer_;
    FirmwarePackage package_;
    std::unique_ptr<ProgressWindow> process_;
    UpdateTiming timing_;

    QString port_;
    bool portFixed_ = false;
    int deviceId_ = 0;
    bool connectionOk_ = false;
    bool packageOk_ = false;
    bool reply_ = false;
    bool timeout_ = false;
    bool verifyError_ = false;
    bool abort_ = false;
    int timeoutRetries_ = 3;
    int verifyRetries_ = 3;
    bool checking_ = false;
    bool recheckWanted_ = false;
    bool updating_ = false;

    QComboBox *adapterList_ = nullptr;
    QComboBox *portList_ = nullptr;
    QCheckBox *manualPorts_ = nullptr;
    QLineEdit *deviceIdField_ = nullptr;
    QPushButton *statusShape_ = nullptr;
    QLabel *deviceClassLabel_ = nullptr;
    QLabel *deviceVersionLabel_ = nullptr;
    QLineEdit *packageField_ = nullptr;
    QLabel *packageIdentifierLabel_ = nullptr;
    QLabel *packageVersionLabel_ = nullptr;
    QPushButton *startButton_ = nullptr;
};

} // namespace vexa::firmware
