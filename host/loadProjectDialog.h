// SPDX-License-Identifier: Apache-2.0
// Asks what of a project to load: its layout, its data or both.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace vexa {

class LoadProjectDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoadProjectDialog(QWidget *parent);

    // Runs the dialog: 10 layout and data, 11 data only, 12 layout only, -1 abort or neither.
    // The boxes keep their state for the next time.
    int ask();

    QCheckBox *layoutBox() const { return layout_; }
    QCheckBox *dataBox() const { return data_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *abortButton() const { return abort_; }

private:
    void confirm();

    int mode_ = -1;
    QCheckBox *layout_;
    QCheckBox *data_;
    QPushButton *ok_;
    QPushButton *abort_;
};

} // namespace vexa
