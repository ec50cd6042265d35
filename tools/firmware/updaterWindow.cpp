// SPDX-License-Identifier: Apache-2.0
#include "updaterWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs.h"
#include "programInfo.h"
#include "progressWindow.h"

namespace vexa::firmware {
namespace {

// A leading slash marks a device path, which is kept as written. Anything else must convert as a
// whole to a positive decimal: "5" gives "COM5", while "COM5", "0", "-3" or "5x" give an empty
// name.
QString portArgument(const QString &text)
{
    if (text.startsWith('/'))
        return text;
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok && number > 0 ? QStringLiteral("COM%1").arg(number) : QString();
}

// Keeps only the low 16 bits and pads to four upper-case hex digits: 0x1A3 gives "01A3", -1 gives
// "FFFF".
QString hex4(int value)
{
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

void showError(const QString &text)
{
    platform::showMessage(platform::MessageKind::Error, text);
}

} // namespace

// With only the program name, every field keeps its default. When the first argument has no
// leading dash, it is the package and any later arguments are ignored. After a dash word, argument
// 2 is the package and argument 3 the port. For example {"flashtool", "-x", "a.fwpak", "3"} gives
// "a.fwpak", "COM3" and a fixed port. A port text that converts to nothing leaves the port free.
CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    if (arguments.size() < 2)
        return line;
    if (!arguments[1].startsWith('-')) {
        line.packagePath = arguments[1];
        return line;
    }
    if (arguments.size() > 2)
        line.packagePath = arguments[2];
    if (arguments.size() > 3) {
        line.portName = portArgument(arguments[3]);
        line.portFixed = !line.portName.isEmpty();
    }
    return line;
}

// The progress window has no Qt parent and is owned through the unique_ptr. Check results reach
// the labels, each started record goes straight to the progress window, and closing that window
// asks this one to abort.
UpdaterWindow::UpdaterWindow(const QString &documentsFolder, FtdiFinder::PortSource ports, QWidget *parent)
    : QWidget(parent), documentsFolder_(documentsFolder), finder_(std::move(ports)),
      process_(std::make_unique<ProgressWindow>())
{
    setObjectName("mainWidget");
    setWindowTitle(QString::fromLatin1(kFirmwareUpdaterCaption) + QString::fromLatin1(platform::packageVersion()));
    buildControls();

    connect(&update_, &FirmwareUpdate::connectionChecked, this, &UpdaterWindow::showConnectionCheck);
    connect(&update_, &FirmwareUpdate::recordStarted, process_.get(), &ProgressWindow::showRecord);
    connect(&update_, &FirmwareUpdate::ended, this, &UpdaterWindow::showOutcome);
    process_->onUserClose = [this] { onUserAbort(); };
}

UpdaterWindow::~UpdaterWindow() = default;

void UpdaterWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    setMinimumWidth(480);

    auto *portRow = new QHBoxLayout;
    adapterList_ = new QComboBox(this);
    adapterList_->setObjectName("adapterList");
    adapterList_->setMinimumContentsLength(32);
    portList_ = new QComboBox(this);
    portList_->setObjectName("portList");
    // Both lists share one row and only one is visible: the adapter list in automatic mode, the
    // port list in manual mode.
    portList_->hide();
    portRow->addWidget(adapterList_, 1);
    portRow->addWidget(portList_, 1);
    // Adapters come and go while the window is open (a cable pulled and plugged again).
    refreshPorts_ = new QPushButton(tr("Refresh"), this);
    refreshPorts_->setObjectName("refreshPorts");
    portRow->addWidget(refreshPorts_);
    layout->addLayout(portRow);
    manualPorts_ = new QCheckBox(tr("manual port selection (shows all ports)"), this);
    manualPorts_->setObjectName("manualPorts");
    layout->addWidget(manualPorts_);

    auto *deviceGrid = new QGridLayout;
    deviceGrid->addWidget(new QLabel(tr("Device ID"), this), 0, 0);
    // The device ID starts at 1, so a connection check can run at start-up without any typing.
    deviceIdField_ = new QLineEdit("1", this);
    deviceIdField_->setObjectName("deviceId");
    deviceIdField_->setMaximumWidth(60);
    deviceGrid->addWidget(deviceIdField_, 0, 1);
    statusShape_ = new QPushButton(this);
    statusShape_->setObjectName("statusShape");
    statusShape_->setToolTip(tr("Click here for retry"));
    statusShape_->setCursor(Qt::PointingHandCursor);
    deviceGrid->addWidget(statusShape_, 0, 2);
    deviceClassLabel_ = new QLabel(tr("Device: "), this);
    deviceClassLabel_->setObjectName("deviceClass");
    deviceVersionLabel_ = new QLabel(tr("Version: "), this);
    deviceVersionLabel_->setObjectName("deviceVersion");
    deviceGrid->addWidget(deviceClassLabel_, 1, 1);
    deviceGrid->addWidget(deviceVersionLabel_, 1, 2);
    layout->addLayout(deviceGrid);

    auto *packageRow = new QHBoxLayout;
    packageField_ = new QLineEdit(this);
    packageField_->setObjectName("packageFile");
    packageField_->setReadOnly(true);
    auto *loadButton = new QPushButton(tr("load file"), this);
    loadButton->setObjectName("loadFile");
    packageRow->addWidget(packageField_, 1);
    packageRow->addWidget(loadButton);
    layout->addLayout(packageRow);
    auto *packageLabels = new QHBoxLayout;
    packageIdentifierLabel_ = new QLabel(tr("Device: "), this);
    packageIdentifierLabel_->setObjectName("packageIdentifier");
    packageVersionLabel_ = new QLabel(tr("Version: "), this);
    packageVersionLabel_->setObjectName("packageVersion");
    packageLabels->addWidget(packageIdentifierLabel_);
    packageLabels->addWidget(packageVersionLabel_);
    layout->addLayout(packageLabels);

    startButton_ = new QPushButton(tr("start firmware update"), this);
    startButton_->setObjectName("startUpdate");
    startButton_->setEnabled(false);
    layout->addWidget(startButton_);
    otherModel_ = new QCheckBox(tr("I know this package is for another model"), this);
    otherModel_->setObjectName("otherModel");
    layout->addWidget(otherModel_);

    for (const char *text :
         {QT_TR_NOOP("1. Before starting update, close all other applications!"),
          QT_TR_NOOP("2. Check your screensaver settings: it has to be disabled for at least 10 minutes."),
          QT_TR_NOOP("3. Make sure not to disconnect or switch off the device during update process."),
          QT_TR_NOOP("4. Don't press any keys or do anything else while the update is running."),
          QT_TR_NOOP("5. Click on 'start firmware update' to open the firmware update dialog and start updating "
                     "your device!"),
          QT_TR_NOOP("Please be patient: the update takes about 3 - 5 minutes"),
          QT_TR_NOOP("And don't worry, even if the update is interrupted, it is possible to restart.")}) {
        auto *label = new QLabel(tr(text), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto *link = new QLabel(QStringLiteral("<a href=\"https://%1\">%1</a>").arg(kMakerWebAddress), this);
    link->setOpenExternalLinks(true);
    layout->addWidget(link);

    // Both flags are still false here, so the window opens showing red "no connection" with the
    // start button disabled.
    showConnectionState();

    connect(adapterList_, &QComboBox::activated, this, [this] { checkConnection(); });
    connect(portList_, &QComboBox::activated, this, [this] { checkConnection(); });
    // Every edit starts a check, including a half-typed ID. Text that is not a decimal number only
    // clears the state without using the port.
    connect(deviceIdField_, &QLineEdit::textChanged, this, [this] { checkConnection(); });
    connect(statusShape_, &QPushButton::clicked, this, [this] { checkConnection(); });
    connect(manualPorts_, &QCheckBox::toggled, this, [this](bool on) { setManualPortSelection(on); });
    connect(refreshPorts_, &QPushButton::clicked, this, [this] { refreshPorts(); });
    connect(loadButton, &QPushButton::clicked, this, [this] {
        platform::FileDialogRequest request;
        request.caption = tr("load file");
        request.folder = documentsFolder_;
        request.filter = tr("Firmware package (*.fwpak)");
        request.defaultSuffix = "fwpak";
        const QString path = platform::showFileDialog(request, this);
        if (!path.isEmpty())
            loadPackage(path);
    });
    connect(startButton_, &QPushButton::clicked, this, [this] { runUpdate(); });
}

// The package comes first so the start button can enable as soon as the check succeeds. A port
// from the command line wins; otherwise the finder's proposal is used. The adapter list is filled
// after port_ is set so it can select that port. With no port at all, no check is made.
void UpdaterWindow::startUp(const CommandLine &commandLine)
{
    if (!commandLine.packagePath.isEmpty())
        loadPackage(commandLine.packagePath);
    port_ = commandLine.portName;
    portFixed_ = commandLine.portFixed;
    // Centring uses the window's current size, so it comes after the controls are built.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (port_.isEmpty())
        port_ = finder_.defaultPort();
    fillAdapterList();
    if (!port_.isEmpty())
        checkConnection();
}

// The list's signals stay blocked while it is rebuilt. Example: adapters ["USB Serial Port
// (COM3)"] with port_ "COM7" give the entries "COM7", "USB Serial Port (COM3)", and index 0 is
// selected.
void UpdaterWindow::fillAdapterList()
{
    const QSignalBlocker blocker(adapterList_);
    adapterList_->clear();
    QStringList entries = finder_.adapterList();
    const auto namesPort = [this](const QString &entry) { return FtdiFinder::portNameOf(entry) == port_; };
    // A port in use that is no known adapter (fixed on the command line, chosen from all ports)
    // is listed too, so the list never contradicts the connection state beside it.
    if (!port_.isEmpty() && std::none_of(entries.begin(), entries.end(), namesPort))
        entries.prepend(port_);
    // The placeholder appears only when there are neither adapters nor a port in use.
    if (entries.isEmpty())
        entries << tr(kNoAdapterEntry);
    adapterList_->addItems(entries);
    const auto chosen = std::find_if(entries.begin(), entries.end(), namesPort);
    // Falls back to the first entry when no entry names port_.
    adapterList_->setCurrentIndex(chosen == entries.end() ? 0 : int(chosen - entries.begin()));
}

// Rebuilds whichever list is visible from a fresh scan, keeping the current port selected if it is
// still listed.
void UpdaterWindow::refreshPorts()
{
    finder_.refresh();
    setManualPortSelection(manualPorts_->isChecked());
}

// Switching modes makes no connection check. The next check reads port_ from whichever list is
// visible.
void UpdaterWindow::setManualPortSelection(bool on)
{
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QSignalBlocker blocker(portList_);
        portList_->clear();
        QStringList ports = finder_.allPortChoices();
        if (!port_.isEmpty() && !ports.contains(port_))
            ports.prepend(port_);
        portList_->addItems(ports);
        // indexOf gives -1 only when port_ is empty and absent from the list; max turns that into
        // the first entry.
        portList_->setCurrentIndex(std::max<int>(0, static_cast<int>(ports.indexOf(port_))));
        adapterList_->hide();
        portList_->show();
        QApplication::restoreOverrideCursor();
    } else {
        portList_->hide();
        adapterList_->show();
        fillAdapterList();
    }
}

// update_.checkConnection can process events while it waits for a reply, so signals may call back
// in here. checking_ turns such calls into one more pass of the loop instead of a nested check.
// Each pass first paints the pending state in orange; the reply repaints it through
// showConnectionCheck. While an update runs, no check is started.
void UpdaterWindow::checkConnection()
{
    if (update_.isRunning())
        return;
    // Typing in the ID field while a check waits for its reply asks for one more check.
    if (checking_) {
        recheckWanted_ = true;
        return;
    }
    checking_ = true;
    do {
        recheckWanted_ = false;
        connectionOk_ = false;
        startButton_->setEnabled(false);
        statusShape_->setText(tr("no connection"));
        paintStatusShape(QColor(234, 169, 82));

        // A port fixed on the command line ignores both lists.
        if (!portFixed_) {
            if (manualPorts_->isChecked())
                port_ = portList_->currentText();
            else
                port_ = FtdiFinder::portNameOf(adapterList_->currentText());   // none for "not installed"
        }
        bool idOk = false;
        const int id = deviceIdField_->text().toInt(&idOk, 10);
        if (idOk)
            update_.checkConnection(port_, id);  // answers through showConnectionCheck
        else
            showConnectionCheck({});
    } while (recheckWanted_);
    checking_ = false;
}

// device_ is kept for packageMayBeWritten. The class is shown as "0x" plus four hex digits, and
// the version parts are joined with dots, for example {2, 1, 7} gives "2.1.7".
void UpdaterWindow::showConnectionCheck(const ConnectionCheck &check)
{
    connectionOk_ = check.connected;
    device_ = check.identity;
    QString deviceText = tr("Device: ");
    QString versionText = tr("Version: ");
    if (check.identity) {
        deviceText += "0x" + hex4(check.identity->deviceClass);
        QStringList parts;
        for (int part : check.identity->version)
            parts << QString::number(part);
        versionText += parts.join('.');
    }
    deviceClassLabel_->setText(deviceText);
    deviceVersionLabel_->setText(versionText);
    showConnectionState();
}

void UpdaterWindow::showConnectionState()
{
    statusShape_->setText(connectionOk_ ? tr("connection ok") : tr("no connection"));
    paintStatusShape(connectionOk_ ? QColor(Qt::green) : QColor(Qt::red));
    updateStartButton();
}

void UpdaterWindow::paintStatusShape(const QColor &colour)
{
    // A style sheet with a border replaces the native look, so the colour shows on every style.
    statusShape_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #606060; "
                                               "border-radius: 3px; padding: 3px 10px; }")
                                    .arg(colour.name()));
}

// Start is possible only with a successful check, a usable package and no update running. Every
// path that changes one of these ends here or in showConnectionState.
void UpdaterWindow::updateStartButton()
{
    startButton_->setEnabled(connectionOk_ && packageOk_ && !update_.isRunning());
}

void UpdaterWindow::clearPackageLabels()
{
    packageIdentifierLabel_->setText(tr("Device: "));
    packageVersionLabel_->setText(tr("Version: "));
}

// On CannotRead only the message is shown: the path field, labels and packageOk_ keep their
// previous state. For every other status the path is shown, the override is reset, and unusable
// packages clear the labels.
bool UpdaterWindow::loadPackage(const QString &path)
{
    const FirmwarePackage::Status status = package_.load(path);
    if (status == FirmwarePackage::Status::CannotRead) {
        showError(tr("error reading fwpak file: %1").arg(path));
        return false;
    }
    packageField_->setText(path);
    packageOk_ = status == FirmwarePackage::Status::Ok;
    // An override was for the package the user had then.
    otherModel_->setChecked(false);
    switch (status) {
    case FirmwarePackage::Status::Ok:
        packageIdentifierLabel_->setText(
tr("Device identifier: 0x%1").arg(hex4(package_.deviceIdentifier())));
        packageVersionLabel_->setText(tr("Version: %1").arg(package_.versionText()));
        break;
    case FirmwarePackage::Status::UnknownFormat:
        showError(tr("unknown file format"));
        break;
    case FirmwarePackage::Status::NewerFormat:
    case FirmwarePackage::Status::TooManyRecords:
        // More records than this tool holds: a later tool may know the package.
        showError(tr("Can not handle file, please get new flashtool version from %1").arg(kMakerWebAddress));
        break;
    case FirmwarePackage::Status::ChecksumError:
        showError(tr("damaged file: checksum error"));
        break;
    case FirmwarePackage::Status::CannotRead:
        break;
    }
    if (!packageOk_)
        clearPackageLabels();
    updateStartButton();
    return packageOk_;
}

// Only when abort() reports true is the message shown and the main window brought back. run() is
// still unwinding at that point, which is why runUpdate disabled the start button.
void UpdaterWindow::onUserAbort()
{
    if (!update_.abort())
        return;
    platform::showMessage(platform::MessageKind::Information, tr("user abort"));
    show();
}

// A package whose class matches the device passes silently. Otherwise, including when no device
// identity is known ("of unknown class"), it needs both the override check box and a Yes in the
// warning.
bool UpdaterWindow::packageMayBeWritten()
{
    if (device_ && package_.isFor(device_->deviceClass))
        return true;
    const QString packageFor = tr("device 0x%1").arg(hex4(package_.deviceIdentifier()));
    const QString device = device_ ? "0x" + hex4(device_->deviceClass) : tr("of unknown class");
    if (!otherModel_->isChecked()) {
        showError(tr("This package is for %1, but the connected device is %2: it was not written. Only a package for "
                     "the connected device's model may be written.")
                      .arg(packageFor, device));
        return false;
    }
    return platform::showMessage(platform::MessageKind::Warning,
                                 tr("Write the package for %1 into the connected device %2? A package for another "
                                    "model can leave the device unusable.")
                                     .arg(packageFor, device),
                                 platform::MessageButtons::YesNo)
           == platform::MessageResult::Yes;
}

// The checks are repeated because the button may be stale. The main window hides while the
// progress window shows the run. The last index is the record count minus one, for example 120
// records give 119. run() returns only when the update ends, and afterwards the windows are
// swapped back and the start button is re-evaluated.
void UpdaterWindow::runUpdate()
{
    if (update_.isRunning() || !connectionOk_ || !packageOk_ || !packageMayBeWritten())
        return;
    // Stays off while the window shows again after a user abort and the update winds down.
    startButton_->setEnabled(false);
    hide();
    process_->setLastIndex(static_cast<int>(package_.records().size()) - 1);
    process_->show();
    update_.run(package_.records());
    process_->hide();
    show();
    updateStartButton();
}

// Reached through the ended signal. Each flag is tested on its own, so one outcome can show
// several messages one after another.
void UpdaterWindow::showOutcome(const UpdateOutcome &outcome)
{
    if (outcome.verifyFailed)
        showError(tr("Verify Error: please check if it is the right firmware for your device!"));
    if (outcome.timedOut)
        showError(tr("Error: device timeout, please check all connections and retry."));
    if (!outcome.aborted)
        platform::showMessage(platform::MessageKind::Information,
                              tr("Your firmware update has successfully finished!"));
}

} // namespace vexa::firmware
