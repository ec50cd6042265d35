// The settings dialog of the module: the port (serial adapters, FTDI first, or a network
// gateway), the bus speed and the reply timeout.
#pragma once

#include <QDialog>

#include "rs485Settings.h"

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

    // Serial ports as shown in the list (FTDI adapters first): text and path.
    static QList<QPair<QString, QString>> portEntries();

    void accept() override;

private:
    QRadioButton *serialChoice_;
    QRadioButton *tcpChoice_;
    QComboBox *ports_;
    QLineEdit *gateway_;
    QComboBox *speed_;
    QSpinBox *timeout_;
};

} // namespace vexa::rs485
