// SPDX-License-Identifier: Apache-2.0
#include "rs485SettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs.h"

namespace vexa::rs485 {
namespace {

// Each entry keeps its setting name in the default user role (from addItem) and its device path in
// this second role.
constexpr int kDeviceRole = Qt::UserRole + 1;

} // namespace

QList<QPair<QString, QString>> Rs485SettingsDialog::portEntries(const QList<platform::SerialPortEntry> &ports)
{
    QList<QPair<QString, QString>> entries;
    for (const platform::SerialPortEntry &p : ports) {
        // The "/dev/" prefix is dropped for display, so "/dev/ttyUSB0" shows as "ttyUSB0". Other
        // paths are shown whole.
        QString text = p.path.startsWith("/dev/") ? p.path.mid(5) : p.path;
        if (!p.description.isEmpty())
            text += " (" + p.description + ")";
        // The entry's data is settingName(), the value that settings() writes to the file.
        entries.append({text, p.settingName()});
    }
    return entries;
}

void Rs485SettingsDialog::refreshPorts()
{
    // On the first call the list is empty and the configured port is used. Later calls keep the
    // user's current, unsaved choice across a refresh.
    const QString chosen = ports_->count() > 0 ? ports_->currentData().toString() : configuredPort_;
    ports_->clear();
    // The empty data of this entry becomes an empty port in settings(), which means automatic
    // choice.
    ports_->addItem(tr("automatic (first FTDI adapter)"), QString());
    const QList<platform::SerialPortEntry> ports = platform::listSerialPorts();
    const auto entries = portEntries(ports);
    // entries[i] belongs to ports[i]: portEntries appends exactly one entry per port, in order.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        ports_->addItem(entries[i].first, entries[i].second);
        ports_->setItemData(ports_->count() - 1, ports[i].path, kDeviceRole);
    }
    // An empty choice keeps the automatic entry, which clear() and addItem left current at index
    // 0.
    if (chosen.isEmpty())
        return;
    int index = ports_->findData(chosen);
    if (index < 0)   // kept under its number: the entry of that device, with its stable name
        index = ports_->findData(platform::devicePathOf(chosen), kDeviceRole);
    if (index < 0) {   // chosen but not present now: keep it selectable
        // An absent port stays listed under its stored name, so pressing OK does not silently
        // change the setting.
        ports_->addItem(tr("%1 (not present)").arg(chosen), chosen);
        index = ports_->count() - 1;
    }
    ports_->setCurrentIndex(index);
}

Rs485SettingsDialog::Rs485SettingsDialog(const Rs485Settings &settings, bool portOverridden, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("RS-485 bus settings"));
    setObjectName("rs485Settings");

    serialChoice_ = new QRadioButton(tr("USB adapter (serial port)"));
    tcpChoice_ = new QRadioButton(tr("Network gateway"));
    ports_ = new QComboBox;
    ports_->setObjectName("port");
    auto *refresh = new QPushButton(tr("Refresh"));
    refresh->setObjectName("refresh");
    connect(refresh, &QPushButton::clicked, this, &Rs485SettingsDialog::refreshPorts);
    gateway_ = new QLineEdit;
    gateway_->setObjectName("gateway");
    gateway_->setPlaceholderText("tcp://192.168.1.50:4001");
    speed_ = new QComboBox;
    speed_->setObjectName("speed");
    // Each item carries its speed as an int, which settings() reads back.
    for (int s : Rs485Settings::speeds())
        speed_->addItem(tr("%1 bit/s").arg(s), s);
    timeout_ = new QSpinBox;
    timeout_->setObjectName("timeout");
    // The range equals load()'s clamp, so every value the box can give loads without a problem.
    timeout_->setRange(Rs485Settings::kMinTimeoutMs, Rs485Settings::kMaxTimeoutMs);
    timeout_->setSuffix(tr(" ms"));
    direction_ = new QComboBox;
    direction_->setObjectName("direction");
    // Items carry the enum as an int; settings() casts it back.
    direction_->addItem(tr("automatic (the adapter switches)"), int(TransmitDirection::Automatic));
    direction_->addItem(tr("RTS (kernel RS-485 mode)"), int(TransmitDirection::Rts));

    // This uses the same case-insensitive prefix as parseTcpAddress.
    const bool tcp = settings.port.startsWith("tcp://", Qt::CaseInsensitive);
    (tcp ? tcpChoice_ : serialChoice_)->setChecked(true);
    // A gateway address fills the address box and leaves configuredPort_ empty, so the serial list
    // opens on the automatic entry.
    if (tcp)
        gateway_->setText(settings.port);
    else
        configuredPort_ = settings.port;
    // configuredPort_ must be set before this call, because the list is still empty and
    // refreshPorts falls back to it.
    refreshPorts();
    // findData gives -1 for a speed not in the list; max() then selects the first entry.
    speed_->setCurrentIndex(std::max(0, speed_->findData(settings.speed)));
    timeout_->setValue(settings.timeoutMs);
    direction_->setCurrentIndex(std::max(0, direction_->findData(int(settings.direction))));

    auto syncEnabled = [this, refresh] {
        ports_->setEnabled(serialChoice_->isChecked());
        refresh->setEnabled(serialChoice_->isChecked());
        direction_->setEnabled(serialChoice_->isChecked());
        gateway_->setEnabled(tcpChoice_->isChecked());
    };
    // The two radio buttons exclude each other, so serialChoice_ toggles on every switch and one
    // connection covers both.
    connect(serialChoice_, &QRadioButton::toggled, this, syncEnabled);
    // The buttons were checked before this connection existed, so the initial enabled state is set
    // here directly.
    syncEnabled();

    auto *form = new QFormLayout;
    form->addRow(serialChoice_);
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(ports_, 1);
    portRow->addWidget(refresh);
    form->addRow(tr("Port"), portRow);
    form->addRow(tcpChoice_);
    form->addRow(tr("Address"), gateway_);
    form->addRow(tr("Speed"), speed_);
    form->addRow(tr("Reply timeout"), timeout_);
    form->addRow(tr("Transmit switching"), direction_);
    // Giving the layout this dialog as parent reparents every widget added to it to the dialog.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (portOverridden) {
        auto *note = new QLabel(tr("VEXA_RS485_PORT is set and overrides the port chosen here."));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

Rs485Settings Rs485SettingsDialog::settings() const
{
    Rs485Settings s;
    // In serial mode the port is the current entry's data: a setting name, an absent port's stored
    // name, or empty.
    s.port = tcpChoice_->isChecked() ? gateway_->text().trimmed() : ports_->currentData().toString();
    s.speed = speed_->currentData().toInt();
    s.timeoutMs = timeout_->value();
    // The int stored by the constructor is cast back to the enum.
    s.direction = TransmitDirection(direction_->currentData().toInt());
    return s;
}

void Rs485SettingsDialog::accept()
{
    QString host;
    quint16 port = 0;
    // Only a gateway address is validated; a serial choice is always accepted. On a bad address
    // the dialog stays open.
    if (tcpChoice_->isChecked() && !parseTcpAddress(gateway_->text().trimmed(), &host, &port)) {
        platform::showMessage(platform::MessageKind::Error,
                              tr("Please enter the gateway as tcp://host:port, for example tcp://192.168.1.50:4001."),
                              platform::MessageButtons::Ok, this);
        return;
    }
    QDialog::accept();
}

} // namespace vexa::rs485
