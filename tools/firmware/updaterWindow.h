// SPDX-License-Identifier: Apache-2.0
// The firmware updater's main window: port and device choice, the connection state, package
// loading, and the progress window and messages of an update that FirmwareUpdate runs.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "firmwarePackage.h"
#include "firmwareUpdate.h"
#include "ftdiFinder.h"
#include "maker.h"

class QCheckBox;
class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vexa::firmware {

class ProgressWindow;

using vexa::kMakerWebAddress;
inline constexpr const char *kNoAdapterEntry =
    QT_TRANSLATE_NOOP("vexa::firmware::UpdaterWindow", "probably the RS-485 adapter is not installed yet");

struct CommandLine {
    QString packagePath;
    QString portName;    // empty: none
    bool portFixed = false;
};

// arguments as the program receives them, the program itself first. A port is a decimal COM
// number (Windows naming) or a device path.
CommandLine parseCommandLine(const QStringList &arguments);

class UpdaterWindow : public QWidget {
    Q_OBJECT
public:
    explicit UpdaterWindow(const QString &documentsFolder,
                         FtdiFinder::PortSource ports = FtdiFinder::systemPorts, QWidget *parent = nullptr);
    ~UpdaterWindow() override;

    // Takes the command line, chooses the port and checks the connection.
    void startUp(const CommandLine &commandLine);
    void setTiming(const UpdateTiming &timing) { update_.setTiming(timing); }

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
    void refreshPorts();
    void setManualPortSelection(bool on);
    void showConnectionState();
    void paintStatusShape(const QColor &colour);
    void updateStartButton();
    void clearPackageLabels();
    void showConnectionCheck(const ConnectionCheck &check);
    void showOutcome(const UpdateOutcome &outcome);
    void onUserAbort();
    // A package for another model only through the override and its confirmation.
    bool packageMayBeWritten();

    QString documentsFolder_;
    FtdiFinder finder_;
    FirmwareUpdate update_;
    FirmwarePackage package_;
    std::unique_ptr<ProgressWindow> process_;
    // Who the device answered it is at the last connection check.
    std::optional<DeviceIdentity> device_;

    QString port_;
    bool portFixed_ = false;
    bool connectionOk_ = false;
    bool packageOk_ = false;
    bool checking_ = false;
    bool recheckWanted_ = false;

    QComboBox *adapterList_ = nullptr;
    QPushButton *refreshPorts_ = nullptr;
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
    QCheckBox *otherModel_ = nullptr;
};

} // namespace vexa::firmware
