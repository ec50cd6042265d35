// SPDX-License-Identifier: Apache-2.0
// The block window: an image control with the layers, a 19-pixel title bar whose fold and
// close buttons the skin draws at its right end, dragging inside the fixed 3200 x 2400
// workspace, a context-menu event and renaming by double-click on the title bar.
#pragma once

#include <functional>

#include "layers.h"
#include "nameBox.h"

namespace vexa::widgets {

class BlockWindow : public platform::ImageControl {
public:
    static constexpr int kTitleHeight = 19;
    static constexpr int kWorkspaceWidth = 3200;
    static constexpr int kWorkspaceHeight = 2400;

    explicit BlockWindow(QWidget *parent = nullptr);

    // The nearest place to topLeft at which a window of that size lies inside the workspace.
    static QPoint keptInWorkspace(QPoint topLeft, QSize size);

    // The parent is the host's scrolled workspace, so positions are workspace coordinates and
    // do not change when the view scrolls.
    // The background; the window takes its size.
    void setBitmap(const platform::ScaledImage &image);
    bool folded() const { return height() == kTitleHeight && background().height() != kTitleHeight; }

    void setName(const QString &name);
    const QString &name() const { return name_; }
    // The rename box, made on first use: most windows are never renamed, and a rig opens
    // hundreds of them.
    NameBox *nameBox();
    NameBox *nameBoxIfMade() const { return nameBox_; }

    bool dragging() const { return dragging_; }
    bool titleClicked() const { return titleClicked_; }
    QPoint grab() const { return {grabX_, grabY_}; }

    using BlockWindowEvent = std::function<void(BlockWindow *sender)>;
    BlockWindowEvent onClose;         // close button pressed
    BlockWindowEvent onContextMenu;   // right button pressed in the window body
    BlockWindowEvent onActivate;      // the window was clicked (not on the close button)
    BlockWindowEvent onNameChanged;   // a new name was entered in the name box
    BlockWindowEvent onAnyMouseDown;  // any button went down on the window

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void toggleFold();
    void toggleNameBox();
    void dragTo(QPoint pointer);

    NameBox *nameBox_ = nullptr;
    QString name_;
    bool dragging_ = false;
    bool titleClicked_ = false;
    int grabX_ = 0;
    int grabY_ = 0;
};

} // namespace vexa::widgets
