#include "rs485SettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "busLink.h"
#include "dialogs.h"

namespace vexa::rs485 {
QList<QPair<QString, QString>> Rs485SettingsDialog::portEntries()
{
    QList<QPair<QString, QString>> entries;
    for (const QSerialPortInfo &p : BusLink::portsFtdiFirst()) {
        QString text = p.portName();
        const QString about = (p.manufacturer() + " " + p.description()).trimmed();
        if (!about.isEmpty())
            text += " (" + about + ")";
        entries.append({text, p.systemLocation()});
    }
    return entries;
}

Rs485SettingsDialog::Rs485SettingsDialog(const Rs485Settings &settings, bool portOverridden, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle("RS-485 bus settings");
    setObjectName("rs485Settings");

    serialChoice_ = new QRadioButton("USB adapter (serial port)");
    tcpChoice_ = new QRadioButton("Network gateway");
    ports_ = new QComboBox;
    ports_->setObjectName("port");
    ports_->addItem("automatic (first FTDI adapter)", QString());
    for (const auto &[text, path] : portEntries())
        ports_->addItem(text, path);
    gateway_ = new QLineEdit;
    gateway_->setObjectName("gateway");
    gateway_->setPlaceholderText("tcp://192.168.1.50:4001");
    speed_ = new QComboBox;
    speed_->setObjectName("speed");
    for (int s : Rs485Settings::speeds())
        speed_->addItem(QString::number(s) + " bit/s", s);
    timeout_ = new QSpinBox;
    timeout_->setObjectName("timeout");
    timeout_->setRange(Rs485Settings::kMinTimeoutMs, Rs485Settings::kMaxTimeoutMs);
    timeout_->setSuffix(" ms");

    const bool tcp = settings.port.startsWith("tcp://", Qt::CaseInsensitive);
    (tcp ? tcpChoice_ : serialChoice_)->setChecked(true);
    if (tcp) {
        gateway_->setText(settings.port);
    } else if (!settings.port.isEmpty()) {
        int index = ports_->findData(settings.port);
        if (index < 0) {   // configured but not present now: keep it selectable
            ports_->addItem(settings.port + " (not present)", settings.port);
            index = ports_->count() - 1;
        }
        ports_->setCurrentIndex(index);
    }
    speed_->setCurrentIndex(std::max(0, speed_->findData(settings.speed)));
    timeout_->setValue(settings.timeoutMs);

    auto syncEnabled = [this] {
        ports_->setEnabled(serialChoice_->isChecked());
        gateway_->setEnabled(tcpChoice_->isChecked());
    };
    connect(serialChoice_, &QRadioButton::toggled, this, syncEnabled);
    syncEnabled();

    auto *form = new QFormLayout;
    form->addRow(serialChoice_);
    form->addRow("Port", ports_);
    form->addRow(tcpChoice_);
    form->addRow("Address", gateway_);
    form->addRow("Speed", speed_);
    form->addRow("Reply timeout", timeout_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (portOverridden) {
        auto *note = new QLabel("VEXA_RS485_PORT is set and overrides the port chosen here.");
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
    s.port = tcpChoice_->isChecked() ? gateway_->text().trimmed() : ports_->currentData().toString();
    s.speed = speed_->currentData().toInt();
    s.timeoutMs = timeout_->value();
    return s;
}

void Rs485SettingsDialog::accept()
{
    QString host;
    quint16 port = 0;
    if (tcpChoice_->isChecked() && !parseTcpAddress(gateway_->text().trimmed(), &host, &port)) {
        platform::showMessage(platform::MessageKind::Error,
                              "Please enter the gateway as tcp://host:port, for example tcp://192.168.1.50:4001.",
                              platform::MessageButtons::Ok, this);
        return;
    }
    QDialog::accept();
}

} // namespace vexa::rs485
