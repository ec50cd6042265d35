// SPDX-License-Identifier: Apache-2.0
#include "messageWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "diagnosticLog.h"
#include "problemWindow.h"

namespace vexa {

// The Qt::Dialog flag makes this a window of its own while it stays a child of the main window.
// Nothing here makes it modal.
MessageWindow::MessageWindow(QWidget *mainWindow) : QWidget(mainWindow, Qt::Dialog), mainWindow_(mainWindow)
{
    setWindowTitle(tr("Information"));
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);   // what it shows may come from a device or a file
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ok_ = new QPushButton(tr("OK"), this);
    // Closing only hides the window, so the same widget and its label are reused by the next
    // showText.
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    setMinimumWidth(480);
}

void MessageWindow::showText(const QString &text)
{
    text_->setText(text);
    // Each text goes to the information log first, so a message the user closes unread is still
    // recorded.
    platform::logLine(platform::LogKind::Information, text.toStdString());
    // Sized and placed before show(), so the window does not appear first at a default place.
    centreOver(this, mainWindow_);
    show();
    // Brings an already open window to the front when a second text replaces the first.
    raise();
}

} // namespace vexa
