// SPDX-License-Identifier: Apache-2.0
// Asks before settings that are no edit of the user's (a project, a sample, a device preset,
// clearing a device, what the workspace held for a device while it was offline) go to devices
// that are online: each device that would change and how, and whether to send the settings,
// take the devices' own into the workspace, or do nothing.
#pragma once

#include <QDialog>
#include <vector>

#include "onlineChange.h"

class QLabel;
class QPushButton;

namespace vexa {

class OnlineChangesDialog : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Send, Read, Cancel };
    // Why the devices would change: a load over them, they came online while the workspace
    // held other settings for them, or a paste into a group that drives them (whose devices'
    // own settings the group cannot take, so Read is not offered).
    enum class Occasion { Load, CameOnline, GroupPaste };

    explicit OnlineChangesDialog(QWidget *parent);

    Choice ask(const std::vector<OnlineChange> &changes, Occasion occasion = Occasion::Load);

    QLabel *list() const { return list_; }
    QPushButton *sendButton() const { return send_; }
    QPushButton *readButton() const { return read_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    Choice choice_ = Choice::Cancel;
    QLabel *question_;
    QLabel *list_;
    QPushButton *send_;
    QPushButton *read_;
    QPushButton *cancel_;
};

} // namespace vexa
