// SPDX-License-Identifier: Apache-2.0
// The line across the top of the workspace that says why it is empty or cannot reach the bus,
// with the next steps as buttons: the communication settings, the adapter check, a scan, a demo
// on simulated devices. It shows only while something is wrong.
#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

namespace vexa {

// What the workspace knows of the bus.
struct BusFacts {
    bool linkActive = false;     // the communication module says its link is up
    QString linkStatus;          // the module's own status text
    int devices = 0;             // device instances in the workspace (groups not counted)
    bool scanAnswered = true;    // false once a scan has had its time and nothing answered
};

class WorkspaceBanner : public QFrame {
    Q_OBJECT
public:
    enum class Problem { None, NoLink, NoDevice };
    static Problem problemOf(const BusFacts &facts);

    explicit WorkspaceBanner(QWidget *parent = nullptr);

    // Shows itself with what is wrong, or hides.
    void showFor(const BusFacts &facts);
    Problem problem() const { return problem_; }
    QString text() const;

    // The next steps; a button whose step is not set is not shown.
    std::function<void()> onCommunicationSettings;
    std::function<void()> onCheckAdapter;
    std::function<void()> onScan;
    std::function<void()> onDemo;

    QPushButton *settingsButton() const { return settings_; }
    QPushButton *checkButton() const { return check_; }
    QPushButton *scanButton() const { return scan_; }
    QPushButton *demoButton() const { return demo_; }

private:
    Problem problem_ = Problem::None;
    QLabel *text_;
    QPushButton *settings_;
    QPushButton *check_;
    QPushButton *scan_;
    QPushButton *demo_;
};

} // namespace vexa
