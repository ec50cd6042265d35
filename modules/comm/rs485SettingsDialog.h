// SPDX-License-Identifier: Apache-2.0
// The settings dialog of the module: the port (serial adapters, FTDI first, by their stable
// names, with a refresh; or a network gateway), the bus speed, the reply timeout and who
// switches the transceiver's direction.
#pragma once

#include <QDialog>

#include "rs485Settings.h"
#include "serialPorts.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace vexa::rs485 {

class Rs485SettingsDialog : public QDialog {
    Q_OBJECT
public:
    Rs485SettingsDialog(const Rs485Settings &settings, bool portOverridden, QWidget *parent = nullptr);

    Rs485Settings settings() const;

    // Serial ports as shown in the list (FTDI adapters first): text and the name kept in the
    // settings (the stable name where there is one).
    static QList<QPair<QString, QString>> portEntries(const QList<platform::SerialPortEntry> &ports);
    // Fills the port list afresh (adapters plugged in meanwhile), keeping the choice.
    void refreshPorts();

    void accept() override;

private:
    QRadioButton *serialChoice_;
    QRadioButton *tcpChoice_;
    QComboBox *ports_;
    QLineEdit *gateway_;
    QComboBox *speed_;
    QSpinBox *timeout_;
    QComboBox *direction_;
    QString configuredPort_;
};

} // namespace vexa::rs485
