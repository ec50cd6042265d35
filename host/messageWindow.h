// SPDX-License-Identifier: Apache-2.0
// A non-blocking information window with one text and an OK button.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vexa {

class MessageWindow : public QWidget {
    Q_OBJECT
public:
    explicit MessageWindow(QWidget *mainWindow);

    void showText(const QString &text);

    QLabel *textLabel() const { return text_; }
    QPushButton *okButton() const { return ok_; }

private:
    QWidget *mainWindow_;
    QLabel *text_;
    QPushButton *ok_;
};

} // namespace vexa
