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

#include "dialogs.h"
#include "progressWindow.h"

namespace vexa::firmware {
namespace {

constexpr int kRetries = 3;
constexpr std::uint8_t kDeviceInfoData = 0x01;

QString portArgument(const QString &text)
{
    if (text.startsWith('/'))
        return text;
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok && number > 0 ? QStringLiteral("COM%1").arg(number) : QString();
}

QString hex4(int value)
{
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

void showError(const QString &text)
{
    platform::showMessage(platform::MessageKind::Error, text);
}

} // namespace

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

UpdaterWindow::UpdaterWindow(const QString &documentsFolder, FtdiFinder::PortSource ports, QWidget *parent)
    : QWidget(parent), documentsFolder_(documentsFolder), finder_(std::move(ports)),
      process_(std::make_unique<ProgressWindow>())
{
    setObjectName("mainWidget");
    setWindowTitle(kFirmwareUpdaterTitle);
    buildControls();

    busLink_.onFrameReceived = [this] { onFrameReceived(); };
    serial_.onDataReceived = [this] {
        const QByteArray chunk = serial_.readAvailable();
        busLink_.feed({reinterpret_cast<const std::uint8_t *>(chunk.constData()),
                       static_cast<std::size_t>(chunk.size())});
    };
    timeoutTimer_.setSingleShot(true);
    connect(&timeoutTimer_, &QTimer::timeout, this, [this] { onTimeout(); });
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
    portList_->hide();
    portRow->addWidget(adapterList_, 1);
    portRow->addWidget(portList_, 1);
    layout->addLayout(portRow);
    manualPorts_ = new QCheckBox("manual port selection (shows all ports)", this);
    manualPorts_->setObjectName("manualPorts");
    layout->addWidget(manualPorts_);

    auto *deviceGrid = new QGridLayout;
    deviceGrid->addWidget(new QLabel("Device ID", this), 0, 0);
    deviceIdField_ = new QLineEdit("1", this);
    deviceIdField_->setObjectName("deviceId");
    deviceIdField_->setMaximumWidth(60);
    deviceGrid->addWidget(deviceIdField_, 0, 1);
    statusShape_ = new QPushButton(this);
    statusShape_->setObjectName("statusShape");
    statusShape_->setToolTip("Click here for retry");
    statusShape_->setCursor(Qt::PointingHandCursor);
    deviceGrid->addWidget(statusShape_, 0, 2);
    deviceClassLabel_ = new QLabel("Device: ", this);
    deviceClassLabel_->setObjectName("deviceClass");
    deviceVersionLabel_ = new QLabel("Version: ", this);
    deviceVersionLabel_->setObjectName("deviceVersion");
    deviceGrid->addWidget(deviceClassLabel_, 1, 1);
    deviceGrid->addWidget(deviceVersionLabel_, 1, 2);
    layout->addLayout(deviceGrid);

    auto *packageRow = new QHBoxLayout;
    packageField_ = new QLineEdit(this);
    packageField_->setObjectName("packageFile");
    packageField_->setReadOnly(true);
    auto *loadButton = new QPushButton("load file", this);
    loadButton->setObjectName("loadFile");
    packageRow->addWidget(packageField_, 1);
    packageRow->addWidget(loadButton);
    layout->addLayout(packageRow);
    auto *packageLabels = new QHBoxLayout;
    packageIdentifierLabel_ = new QLabel("Device: ", this);
    packageIdentifierLabel_->setObjectName("packageIdentifier");
    packageVersionLabel_ = new QLabel("Version: ", this);
    packageVersionLabel_->setObjectName("packageVersion");
    packageLabels->addWidget(packageIdentifierLabel_);
    packageLabels->addWidget(packageVersionLabel_);
    layout->addLayout(packageLabels);

    startButton_ = new QPushButton("start firmware update", this);
    startButton_->setObjectName("startUpdate");
    startButton_->setEnabled(false);
    layout->addWidget(startButton_);

    for (const char *text :
         {"1. Before starting update, close all other applications!",
          "2. Check your screensaver settings: it has to be disabled for at least 10 minutes.",
          "3. Make sure not to disconnect or switch off the device during update process.",
          "4. Don't press any keys or do anything else while the update is running.",
          "5. Click on 'start firmware update' to open the firmware update dialog and start updating "
          "your device!",
          "Please be patient: the update takes about 3 - 5 minutes",
          "And don't worry, even if the update is interrupted, it is possible to restart."}) {
        auto *label = new QLabel(text, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto *link = new QLabel(QStringLiteral("<a href=\"https://%1\">%1</a>").arg(kMakerWebAddress), this);
    link->setOpenExternalLinks(true);
    layout->addWidget(link);

    showConnectionState();

    connect(adapterList_, &QComboBox::activated, this, [this] { checkConnection(); });
    connect(portList_, &QComboBox::activated, this, [this] { checkConnection(); });
    connect(deviceIdField_, &QLineEdit::textChanged, this, [this] { checkConnection(); });
    connect(statusShape_, &QPushButton::clicked, this, [this] { checkConnection(); });
    connect(manualPorts_, &QCheckBox::toggled, this, [this](bool on) { setManualPortSelection(on); });
    connect(loadButton, &QPushButton::clicked, this, [this] {
        platform::FileDialogRequest request;
        request.caption = "load file";
        request.folder = documentsFolder_;
        request.filter = "Firmware package (*.fwpak)";
        request.defaultSuffix = "fwpak";
        const QString path = platform::showFileDialog(request, this);
        if (!path.isEmpty())
            loadPackage(path);
    });
    connect(startButton_, &QPushButton::clicked, this, [this] { runUpdate(); });
}

void UpdaterWindow::startUp(const CommandLine &commandLine)
{
    if (!commandLine.packagePath.isEmpty())
        loadPackage(commandLine.packagePath);
    port_ = commandLine.portName;
    portFixed_ = commandLine.portFixed;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (port_.isEmpty())
        port_ = finder_.defaultPort();
    fillAdapterList();
    if (!port_.isEmpty())
        checkConnection();
}

void UpdaterWindow::fillAdapterList()
{
    const QSignalBlocker blocker(adapterList_);
    adapterList_->clear();
    if (!finder_.adaptersFound()) {
        adapterList_->addItem(kNoAdapterEntry);
        adapterList_->setCurrentIndex(0);
        return;
    }
    adapterList_->addItems(finder_.adapterList());
    adapterList_->setCurrentIndex(0);
    for (int i = 0; i < adapterList_->count(); ++i) {
        if (FtdiFinder::portNameOf(adapterList_->itemText(i)) == port_) {
            adapterList_->setCurrentIndex(i);
            break;
        }
    }
}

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

void UpdaterWindow::checkConnection()
{
    if (updating_)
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
        statusShape_->setText("no connection");
        paintStatusShape(QColor(234, 169, 82));

        if (!portFixed_) {
            if (manualPorts_->isChecked())
                port_ = portList_->currentText();
            else if (finder_.adaptersFound())
                port_ = FtdiFinder::portNameOf(adapterList_->currentText());
            else
                port_.clear();
        }
        bool idOk = false;
        const int id = deviceIdField_->text().toInt(&idOk, 10);
        if (idOk) {
            deviceId_ = id;
            serial_.selectPort(port_);
            FirmwareFraming::Buffer frame;
            const std::uint8_t data = kDeviceInfoData;
            const int length = busLink_.encode(deviceId_, kDeviceInfoCommand, 0, 0, {&data, 1}, 1, frame);
            reply_ = false;
            const int sent = serial_.send({frame.data(), static_cast<std::size_t>(length)});
            timeout_ = false;
            if (sent == 0) {
                timeoutTimer_.start(timing_.replyTimeoutMs);
                waitForReplyOrTimeout();
                connectionOk_ = reply_;
            }
        }
        QString deviceText = "Device: ";
        QString versionText = "Version: ";
        const FirmwareFraming::Buffer &reply = busLink_.frame();
        if (connectionOk_ && (busLink_.count() == 3 || busLink_.count() == 4)) {
            deviceText += "0x" + hex4((reply[0] << 8) | reply[1]);
            versionText += QStringLiteral("%1.%2").arg(reply[2]).arg(reply[3]);
            if (busLink_.count() == 4)
                versionText += QStringLiteral(".%1").arg(reply[4]);
        }
        deviceClassLabel_->setText(deviceText);
        deviceVersionLabel_->setText(versionText);
        showConnectionState();
    } while (recheckWanted_);
    checking_ = false;
}

void UpdaterWindow::showConnectionState()
{
    statusShape_->setText(connectionOk_ ? "connection ok" : "no connection");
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

void UpdaterWindow::updateStartButton()
{
    startButton_->setEnabled(connectionOk_ && packageOk_ && !updating_);
}

void UpdaterWindow::clearPackageLabels()
{
    packageIdentifierLabel_->setText("Device: ");
    packageVersionLabel_->setText("Version: ");
}

bool UpdaterWindow::loadPackage(const QString &path)
{
    const FirmwarePackage::Status status = package_.load(path);
    if (status == FirmwarePackage::Status::CannotRead) {
        showError("error reading fwpak file: " + path);
        return false;
    }
    packageField_->setText(path);
    packageOk_ = status == FirmwarePackage::Status::Ok;
    switch (status) {
    case FirmwarePackage::Status::Ok:
        packageIdentifierLabel_->setText(
"Device identifier: 0x" + hex4(package_.deviceIdentifier()));
        packageVersionLabel_->setText("Version: " + package_.versionText());
        break;
    case FirmwarePackage::Status::UnknownFormat:
        showError("unknown file format");
        break;
    case FirmwarePackage::Status::NewerFormat:
    case FirmwarePackage::Status::TooManyRecords:
        // More records than this tool holds: a later tool may know the package.
        showError(QStringLiteral("Can not handle file, please get new flashtool version from ") + kMakerWebAddress);
        break;
    case FirmwarePackage::Status::ChecksumError:
        showError("damaged file: checksum error");
        break;
    case FirmwarePackage::Status::CannotRead:
        break;
    }
    if (!packageOk_)
        clearPackageLabels();
    updateStartButton();
    return packageOk_;
}

void UpdaterWindow::onFrameReceived()
{
    if (busLink_.addressByte() != (deviceId_ & 0xFF))
        return;
    timeoutTimer_.stop();
    serial_.discardInput();
    timeoutRetries_ = kRetries;
    reply_ = true;
}

void UpdaterWindow::onTimeout()
{
    timeoutTimer_.stop();
    timeout_ = true;
    serial_.discardInput();
}

void UpdaterWindow::onUserAbort()
{
    if (!updating_ || abort_)
        return;
    abort_ = true;
    platform::showMessage(platform::MessageKind::Information, "user abort");
    show();
}

void UpdaterWindow::request(std::uint8_t command, std::uint8_t argumentA, std::uint8_t argumentB,
                          std::span<const std::uint8_t> data, int dataLength)
{
    FirmwareFraming::Buffer frame;
    const int length = busLink_.encode(deviceId_, command, argumentA, argumentB, data, dataLength, frame);
    // Cleared before sending: a reply the port delivers while the write completes still counts.
    reply_ = false;
    // A send that fails runs into the timeout like a lost reply.
    if (length > 0)
        serial_.send({frame.data(), static_cast<std::size_t>(length)});
    timeoutTimer_.start(timing_.replyTimeoutMs);
    waitForReplyOrTimeout();
}

void UpdaterWindow::waitForReplyOrTimeout()
{
    while (!reply_ && !timeout_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void UpdaterWindow::pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool UpdaterWindow::readBackMatches(const PackageRecord &record) const
{
    // A short reply cannot prove the record arrived.
    if (busLink_.count() + 1 < record.dataLength)
        return false;
    const FirmwareFraming::Buffer &reply = busLink_.frame();
    return std::equal(record.data.begin(), record.data.begin() + record.dataLength, reply.begin());
}

void UpdaterWindow::runUpdate()
{
    if (updating_ || !connectionOk_ || !packageOk_)
        return;
    updating_ = true;
    updateStartButton();
    timeoutRetries_ = kRetries;
    verifyRetries_ = kRetries;
    const std::vector<PackageRecord> &records = package_.records();
    const int lastIndex = static_cast<int>(records.size()) - 1;
    hide();
    process_->setLastIndex(lastIndex);
    process_->show();
    abort_ = false;
    verifyError_ = false;

    long long remaining = 0;
    for (const PackageRecord &record : records)
        remaining += (record.dataLength + 5) * 2;

    int index = 0;
    while (index <= lastIndex && !abort_) {
        const PackageRecord &record = records[index];
        reply_ = false;
        timeout_ = false;
        verifyError_ = false;
        remaining -= (record.dataLength + 5) * 2;
        process_->showRecord(index, remaining);

        if (record.isPause()) {
            pause(timing_.pauseMs);
            reply_ = true;
        }
        if (record.writeCommand != 0 && !abort_)
            request(record.writeCommand, record.argumentA, record.argumentB, record.validData(),
                    record.dataLength);
        if (record.readBackCommand != 0 && !abort_ && !timeout_) {
            const std::uint8_t length = record.dataLength;
            request(record.readBackCommand, record.argumentA, record.argumentB, {&length, 1}, 1);
            if (reply_) {
                if (readBackMatches(record))
                    verifyRetries_ = kRetries;
                else
                    verifyError_ = true;
            }
        }
        if (timeout_) {
            if (--timeoutRetries_ < 1)
                abort_ = true;
        } else if (verifyError_) {
            if (--verifyRetries_ < 1)
                abort_ = true;
        } else if (reply_) {
            ++index;
        }
    }

    if (verifyError_)
        showError("Verify Error: please check if it is the right firmware for your device!");
    if (timeout_)
        showError("Error: device timeout, please check all connections and retry.");
    if (!abort_)
        platform::showMessage(platform::MessageKind::Information, "Your firmware update has successfully finished!");
    process_->hide();
    show();
    updating_ = false;
    updateStartButton();
}

} // namespace vexa::firmware
