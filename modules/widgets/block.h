// SPDX-License-Identifier: Apache-2.0
// The common base of the processing blocks: channels with names, the active channel and the
// links between neighbouring channels, the caption, the floating window with its position and
// popup menu, and the events through which the device model drives and observes the block.
// Processors have two channels and one link; group blocks have N channels and N - 1 links.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "fontLayer.h"
#include "labelLayer.h"
#include "toggleButtonLayer.h"
#include "channelButtonLayer.h"
#include "blockWindow.h"

class QMenu;

namespace vexa {
class Skin;
}

namespace vexa::widgets {

struct ChannelName {
    QString name;
    bool changed = false;
};

// Channel names by channel number, 1 to count.
class ChannelNames {
public:
    explicit ChannelNames(int count = 2, const QString &prefix = QStringLiteral("Chan "));
    int count() const { return int(names_.size()); }
    ChannelName &operator[](int channel) { return names_.at(size_t(channel - 1)); }
    const ChannelName &operator[](int channel) const { return names_.at(size_t(channel - 1)); }

private:
    std::vector<ChannelName> names_;
};

// What a block window is drawn with: its background and the skin's control and font lists.
struct BlockImages {
    platform::ScaledImage background;
    std::vector<platform::ScaledImage> controls;
    BitmapFont font;
    // Control image n, or a null image.
    const platform::ScaledImage &control(int n) const;
};

// Image i of a skin list, or a null image.
const platform::ScaledImage &imageAt(const std::vector<platform::ScaledImage> &list, size_t i);
// The skin's three font images.
BitmapFont bitmapFontOf(const Skin &skin);
// A block window drawn on background n of the skin.
BlockImages blockImagesOf(const Skin &skin, int background);

class Block {
    Q_DECLARE_TR_FUNCTIONS(Block)

public:
    using BlockEvent = std::function<void(Block *sender)>;

    // linked: the initial state of every link.
    explicit Block(int channelCount = 2, bool linked = true, const QString &namePrefix = QStringLiteral("Chan "));
    virtual ~Block();
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;

    int channelCount() const { return channelCount_; }

    // ---- channels ----
    const ChannelNames &channelNames() const { return channelNames_; }
    // Copies the names; an open window shows them, shortened, on its channel buttons.
    virtual void setChannelNames(const ChannelNames &names);
    int activeChannel() const { return activeChannel_; }
    // Limits n to the channels; raises onStateLoaded.
    void setActiveChannel(int n);
    // Link k joins channel k and k + 1.
    bool link(int index) const;
    // Accepts indexes 1 to channelCount - 1 only (others are ignored); raises onStateLoaded.
    void setLink(int index, bool value);
    // The active channel, and every channel joined to it by links that are all set.
    bool isAffected(int channel) const;

    // ---- caption and selection ----
    // Caption = name + " id:" + number.
    void setCaption(const QString &name, int number);
    const QString &caption() const { return caption_; }
    const QString &deviceName() const { return deviceName_; }
    int deviceNumber() const { return deviceNumber_; }
    const QString &editedName() const { return editedName_; }
    bool selected() const { return selected_; }
    // Highlights the title (when it changed) and lowers the name box countdown.
    virtual void setSelected(bool on);

    // ---- position ----
    void setLeft(int x);
    void setTop(int y);
    int left() const;
    int top() const;
    // Both coordinates at once, kept inside the workspace (positions from settings texts).
    void placeInWorkspace(int x, int y);
    void resetPosition() { positionIsDefault_ = true; }
    bool positionIsDefault() const { return positionIsDefault_; }

    // ---- window ----
    QWidget *parentWindow() const { return parentWindow_; }
    void setParentWindow(QWidget *parent) { parentWindow_ = parent; }
    bool windowOpen() const { return windowOpen_; }
    BlockWindow *widget() const { return widget_; }
    LabelLayer *titleLabel() const { return titleLabel_; }
    // Opens (building the window when it is not open) at the stored position and brings it to
    // the front; true when the window was built by this call.
    bool showWindow();
    // Frees the window and keeps the parameters and the position.
    void hideWindow();
    // Fills the window from the parameters.
    virtual void refresh();
    // Commits typed values of boxes that lost the focus (called before every poll).
    virtual void commitEdits() {}

    // While a layer holds the mouse the right-click menu is unbound.
    void suspendContextMenu();
    void resumeContextMenu();
    void showPopupMenu();
    QMenu *popupMenu() const { return popupMenu_; }

    // A question with OK and Abort; true on OK.
    static bool confirm(const QString &question);
    // The two questions of the popup menu; true on OK.
    static bool confirmReset();
    static bool confirmSync(const QString &question = QString());

    std::function<void()> copyAction;
    std::function<void()> pasteAction;

    BlockEvent onClose;
    BlockEvent onActivate;
    BlockEvent onChannelSwitchedOn;
    BlockEvent onStateLoaded;
    BlockEvent onNameChange;
    BlockEvent onCopy;
    BlockEvent onPaste;

protected:
    // Builds the window's contents: background (setWindowBitmap), layers, value boxes, title
    // label, channel and link buttons, popup menu entries.
    virtual void buildWindow() = 0;
    // Forgets pointers into the window before it is freed.
    virtual void windowClosing() {}
    // The window's size, also while it is closed (its background's size).
    virtual QSize windowSize() const;

    void setWindowBitmap(const platform::ScaledImage &background);
    // "-" adds a separator.
    void addMenuEntry(const QString &text, std::function<void()> action);
    void addCopyPasteEntries();
    LabelLayer *createTitleLabel(QPointF at);
    // Channel button of a channel: clicking an unselected one makes its channel active.
    ChannelButtonLayer *createChannelButton(int channel, const platform::ScaledImage &normal,
                                            const platform::ScaledImage &selected, const BitmapFont &font, QPointF at);
    // Link button k: clicking stores Link[k]; nothing else happens at once.
    ToggleButtonLayer *createLinkButton(int index, const platform::ScaledImage &off, const platform::ScaledImage &on,
                                        QPointF at);
    // Lock and release of the layer suspend and resume the context menu.
    void bindMouseLock(ControlLayer *layer);
    // Channel buttons (names, the active one selected and not clickable) and link buttons.
    void refreshChannelButtons();

private:
    void bindContextMenu(bool on);
    // Drops every pointer into the window, which is going or gone.
    void forgetWindow();

    int channelCount_;
    ChannelNames channelNames_;
    std::vector<bool> links_;  // links_[k - 1] is Link[k]
    int activeChannel_ = 1;
    std::vector<ChannelButtonLayer *> channelButtons_;
    std::vector<ToggleButtonLayer *> linkButtons_;
    bool windowOpen_ = false;
    QPointer<BlockWindow> widget_;
    QMetaObject::Connection windowGone_;
    LabelLayer *titleLabel_ = nullptr;
    QPointer<QWidget> parentWindow_;
    QMenu *popupMenu_ = nullptr;
    int deviceNumber_ = 0;
    QString caption_;
    QString deviceName_;
    QString editedName_;
    bool selected_ = false;
    int top_ = 0;
    int left_ = 0;
    bool positionIsDefault_ = true;
};

} // namespace vexa::widgets
