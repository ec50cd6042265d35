// SPDX-License-Identifier: Apache-2.0
#include "blockWindow.h"

#include "labelLayer.h"

#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

namespace vexa::widgets {

namespace {
// Title bar buttons, drawn by the skin at the right end of the bar (W the bitmap width).
bool inButtonRow(int y) { return 2 < y && y < 17; }
bool onFoldButton(int x, int w) { return w - 59 < x && x < w - 30; }
bool onCloseButton(int x, int w) { return w - 30 < x && x < w - 4; }
constexpr int kBodyTop = 20;
} // namespace

BlockWindow::BlockWindow(QWidget *parent) : ImageControl(parent)
{
    // A click's focus is taken by the press handling below, never by the close button.
    setFocusPolicy(Qt::TabFocus);
    setFocusColour(LabelLayer::kHighlight);
}

namespace {
int nameBoxWidth(const QImage &background)
{
    return background.isNull() ? 140 : std::clamp(background.width() - 80, 60, 140);
}
} // namespace

NameBox *BlockWindow::nameBox()
{
    if (!nameBox_) {
        nameBox_ = new NameBox(this);
        nameBox_->setGeometry(7, 0, nameBoxWidth(background()), 21);
        nameBox_->hide();
        nameBox_->setText(name_);
        nameBox_->onNameEntered = [this](NameBox *box) {
            name_ = box->text();
            if (onNameChanged)
                onNameChanged(this);
        };
    }
    return nameBox_;
}

void BlockWindow::setBitmap(const platform::ScaledImage &image)
{
    setBackground(image);
    resize(image.size());
    if (nameBox_)
        nameBox_->resize(nameBoxWidth(image.normal()), 21);
}

void BlockWindow::setName(const QString &name)
{
    name_ = name;
    setWindowTitle(name);   // what tools and screen readers see of the window
    if (nameBox_)
        nameBox_->setText(name);
}

void BlockWindow::toggleFold()
{
    const int full = background().height();
    resize(width(), height() == kTitleHeight ? full : kTitleHeight);
}

void BlockWindow::toggleNameBox()
{
    nameBox();
    if (nameBox_->isVisible()) {
        nameBox_->hide();
    } else {
        nameBox_->setText(name_);
        nameBox_->setHideCountdown(1);
        nameBox_->show();
        nameBox_->raise();
        nameBox_->selectAll();
        nameBox_->setFocus();
    }
}

void BlockWindow::mousePressEvent(QMouseEvent *event)
{
    // A handler may close the window; it is freed later, but this press ends with it.
    QPointer<BlockWindow> alive(this);
    const QPoint p = event->position().toPoint();
    const int w = background().width();
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool left = event->button() == Qt::LeftButton;

    const bool closeButton = !alt && inButtonRow(p.y()) && onCloseButton(p.x(), w);
    // The window takes the focus before its layers see the press: a box that a layer opens
    // (a channel name) keeps the focus it is given, so the typing reaches the box and not the
    // host's window-wide shortcuts.
    if (!(left && closeButton))
        setFocus(Qt::MouseFocusReason);
    if (left && !alt && p.y() >= kBodyTop)
        layers().mouseDown(event->button(), event->modifiers(), p.x(), p.y());
    titleClicked_ = false;
    bool closed = false;
    if (!alt && inButtonRow(p.y()) && onFoldButton(p.x(), w)) {
        if (left)
            toggleFold();
    } else if (closeButton) {
        if (left) {
            closed = true;
            if (onClose)
                onClose(this);
        }
    } else if (p.y() >= kBodyTop && !alt) {
        if (event->button() == Qt::RightButton && onContextMenu)
            onContextMenu(this);
    } else if (left) {
        titleClicked_ = p.y() < kBodyTop;
        dragging_ = true;
        grabX_ = p.x();
        grabY_ = p.y();
    }
    if (!alive)
        return;
    if (!closed) {
        raise();
        if (onActivate)
            onActivate(this);
    }
    if (alive && onAnyMouseDown)
        onAnyMouseDown(this);
}

void BlockWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    const bool onTitle = titleClicked_ && event->button() == Qt::LeftButton;
    QPointer<BlockWindow> alive(this);
    mousePressEvent(event);
    if (alive && onTitle)
        toggleNameBox();
}

QPoint BlockWindow::keptInWorkspace(QPoint topLeft, QSize size)
{
    return {std::clamp(topLeft.x(), 0, std::max(0, kWorkspaceWidth - size.width())),
            std::clamp(topLeft.y(), 0, std::max(0, kWorkspaceHeight - size.height()))};
}

void BlockWindow::dragTo(QPoint pointer)
{
    const QPoint at = pos();
    const QPoint inParent = at + pointer;  // the pointer in the parent's coordinates
    int left = inParent.x() - grabX_;
    int top = inParent.y() - grabY_;
    // At an edge of the workspace the grab point follows the pointer, so the window moves
    // again as soon as the pointer turns back.
    if (top < 0) {
        top = 0;
        grabY_ = std::max(0, inParent.y() - top);
    } else if (top + height() > kWorkspaceHeight) {
        top = kWorkspaceHeight - height();
        grabY_ = std::max(0, inParent.y() - top);
    }
    if (left < 0) {
        left = 0;
        grabX_ = std::max(0, inParent.x() - left);
    } else if (left + width() > kWorkspaceWidth) {
        left = kWorkspaceWidth - width();
        grabX_ = std::max(0, inParent.x() - left);
    }
    if (QPoint(left, top) != at)
        move(left, top);
}

void BlockWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (dragging_) {
        dragTo(p);
        return;
    }
    layers().mouseMove(event->modifiers(), p.x(), p.y());
}

void BlockWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        return;
    }
    const QPoint p = event->position().toPoint();
    layers().mouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

} // namespace vexa::widgets
