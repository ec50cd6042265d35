// SPDX-License-Identifier: Apache-2.0
#include "block.h"

#include <QCursor>
#include <QMenu>
#include <algorithm>

#include "dialogs.h"
#include "skin.h"

namespace vexa::widgets {

ChannelNames::ChannelNames(int count, const QString &prefix)
{
    // At least one name is made, even for a count of 0 or below; count 2 with prefix "Chan " gives
    // "Chan 1" and "Chan 2", neither marked changed.
    for (int channel = 1; channel <= std::max(count, 1); ++channel)
        names_.push_back({prefix + QString::number(channel), false});
}

const platform::ScaledImage &BlockImages::control(int n) const
{
    static const platform::ScaledImage none;
    // An index out of range returns a shared static null image, so callers always get a reference
    // they can use.
    return n >= 0 && n < int(controls.size()) ? controls[size_t(n)] : none;
}

const platform::ScaledImage &imageAt(const std::vector<platform::ScaledImage> &list, size_t i)
{
    static const platform::ScaledImage none;
    // Missing entries yield the null image; the unsigned index needs only the upper check.
    return i < list.size() ? list[i] : none;
}

BitmapFont bitmapFontOf(const Skin &skin)
{
    const auto &font = skin.font();
    return {imageAt(font, skin::FontBackground), imageAt(font, skin::FontOff), imageAt(font, skin::FontOn)};
}

BlockImages blockImagesOf(const Skin &skin, int background)
{
    return {imageAt(skin.backgrounds(), size_t(background)), skin.controls(), bitmapFontOf(skin)};
}

// channelCount_ is clamped first and sizes the members after it. 4 channels give 3 links, all set
// to linked; 1 channel gives no links and no link buttons.
Block::Block(int channelCount, bool linked, const QString &namePrefix)
    : channelCount_(std::max(channelCount, 1)), channelNames_(channelCount_, namePrefix),
      links_(size_t(channelCount_ - 1), linked), channelButtons_(size_t(channelCount_), nullptr),
      linkButtons_(size_t(channelCount_ - 1), nullptr)
{
    // By default copy and paste raise onCopy and onPaste; the menu entries call through these
    // members, so replacing them changes what the entries do.
    copyAction = [this] {
        if (onCopy)
            onCopy(this);
    };
    pasteAction = [this] {
        if (onPaste)
            onPaste(this);
    };
}

Block::~Block()
{
    // The block goes with its device; its window goes with it at once.
    if (widget_) {
        // Disconnecting first keeps the destroyed handler from calling back into this block while
        // it is being destroyed, and onClose is cleared so the window raises no close either.
        QObject::disconnect(windowGone_);
        widget_->onClose = nullptr;
        delete widget_.data();
    }
}

// ---- channels ----

void Block::setChannelNames(const ChannelNames &names)
{
    // Only channels that both sides have are copied, changed flags included. A 2-channel block
    // given 4 names takes names 1 and 2; given 1 name, channel 2 keeps its own.
    for (int channel = 1; channel <= std::min(channelCount_, names.count()); ++channel)
        channelNames_[channel] = names[channel];
    if (windowOpen_)
        refreshChannelButtons();
}

void Block::setActiveChannel(int n)
{
    // 0 becomes 1, and 5 becomes 2 on a 2-channel block; the window's buttons are not refreshed
    // here.
    activeChannel_ = std::clamp(n, 1, channelCount_);
    if (onStateLoaded)
        onStateLoaded(this);
}

bool Block::link(int index) const
{
    // Indexes outside 1 to channelCount - 1 read false without touching links_.
    return index >= 1 && index < channelCount_ && links_[size_t(index - 1)];
}

void Block::setLink(int index, bool value)
{
    if (index < 1 || index >= channelCount_)
        return;
    links_[size_t(index - 1)] = value;
    if (onStateLoaded)
        onStateLoaded(this);
}

bool Block::isAffected(int channel) const
{
    if (channel < 1 || channel > channelCount_)
        return false;
    const int from = std::min(channel, activeChannel_);
    const int to = std::max(channel, activeChannel_);
    // Every link between the channel and the active one must be set. With active 1 and channel 3,
    // links 1 and 2 are checked; the active channel itself has an empty loop and is affected.
    for (int k = from; k < to; ++k)
        if (!link(k))
            return false;
    return true;
}

// ---- caption and selection ----

void Block::setCaption(const QString &name, int number)
{
    deviceNumber_ = number;
    caption_ = name + QStringLiteral(" id:") + QString::number(number);
    deviceName_ = name;
    // A closed window takes these up when it is next built, through createTitleLabel and setName.
    if (windowOpen_) {
        titleLabel_->setText(caption_);
        widget_->setName(deviceName_);
    }
}

void Block::setSelected(bool on)
{
    if (windowOpen_) {
        // The highlight is redrawn only on a change, but the name box is counted down on every
        // call while the window is open.
        if (on != selected_)
            titleLabel_->setHighlight(on);
        if (NameBox *box = widget_->nameBoxIfMade())
            box->countDown();
    }
    // Stored last so the comparison above sees the old value.
    selected_ = on;
}

// ---- position ----

void Block::setLeft(int x)
{
    if (windowOpen_)
        widget_->move(x, widget_->y());
    left_ = x;
    // Any explicit placement marks the position as no longer the default.
    positionIsDefault_ = false;
}

void Block::setTop(int y)
{
    if (windowOpen_)
        widget_->move(widget_->x(), y);
    top_ = y;
    positionIsDefault_ = false;
}

void Block::placeInWorkspace(int x, int y)
{
    // windowSize is virtual; with the base's empty size while closed, only the workspace edges
    // bound the point.
    const QPoint at = BlockWindow::keptInWorkspace({x, y}, windowSize());
    setLeft(at.x());
    setTop(at.y());
}

QSize Block::windowSize() const
{
    return windowOpen_ ? widget_->size() : QSize();
}

int Block::left() const
{
    // While the window is open its live position wins, since dragging moves the widget without
    // updating left_ and top_.
    return windowOpen_ ? widget_->x() : left_;
}

int Block::top() const
{
    return windowOpen_ ? widget_->y() : top_;
}

// ---- window ----

bool Block::showWindow()
{
    const bool build = !windowOpen_;
    if (build) {
        widget_ = new BlockWindow(parentWindow_);
        // The window stays hidden while it is filled and is shown only after it has been moved.
        widget_->hide();
        widget_->onClose = [this](BlockWindow *) {
            if (onClose)
                onClose(this);
        };
        widget_->onActivate = [this](BlockWindow *) {
            if (onActivate)
                onActivate(this);
        };
        widget_->onNameChanged = [this](BlockWindow *w) {
            editedName_ = w->name();
            if (onNameChange)
                onNameChange(this);
        };
        // Any press in the window marks the position as chosen by the user.
        widget_->onAnyMouseDown = [this](BlockWindow *) { positionIsDefault_ = false; };
        // The workspace may go before the device and take the window with it.
        windowGone_ = QObject::connect(widget_, &QObject::destroyed, [this] {
            // The menu is a child of the window and goes with it, so only the pointer is cleared.
            popupMenu_ = nullptr;
            forgetWindow();
        });
        widget_->setName(deviceName_);
        if (onActivate)
            onActivate(this);

        // The popup menu must exist before buildWindow adds entries. windowOpen_ is set only
        // afterwards, so setters called during building leave the half-built window alone, and
        // refresh then fills the buttons.
        bindContextMenu(true);
        popupMenu_ = new QMenu(widget_);
        buildWindow();
        windowOpen_ = true;
        refresh();
    }
    // Moves to the stored position on every call, also when the window was already open.
    widget_->move(left_, top_);
    widget_->show();
    widget_->raise();
    return build;
}

void Block::hideWindow()
{
    if (!windowOpen_)
        return;
    // Cleared first, so setTop and setLeft below only store the window's last position for the
    // next showWindow.
    windowOpen_ = false;
    widget_->hide();
    // A menu entry may close the window ("reset window positions"): the menu goes later too.
    popupMenu_->deleteLater();
    popupMenu_ = nullptr;
    setTop(widget_->y());
    setLeft(widget_->x());
    // The close may come from inside one of the window's own events (its handlers stay
    // bound until then): the window and its layers are freed once that event has returned.
    BlockWindow *w = widget_;
    // forgetWindow disconnects the destroyed handler, so the later deletion does not forget the
    // window a second time.
    forgetWindow();
    w->deleteLater();
}

void Block::forgetWindow()
{
    QObject::disconnect(windowGone_);
    windowOpen_ = false;
    // Subclasses drop their pointers into the window here, while widget_ is still set.
    windowClosing();
    titleLabel_ = nullptr;
    // The vectors keep their sizes, so indexing by channel stays valid after the window goes.
    std::fill(channelButtons_.begin(), channelButtons_.end(), nullptr);
    std::fill(linkButtons_.begin(), linkButtons_.end(), nullptr);
    widget_ = nullptr;
}

void Block::refresh()
{
    if (windowOpen_)
        refreshChannelButtons();
}

void Block::bindContextMenu(bool on)
{
    if (!widget_)
        return;
    if (on)
        widget_->onContextMenu = [this](BlockWindow *) { showPopupMenu(); };
    else
        widget_->onContextMenu = nullptr;
}

void Block::suspendContextMenu()
{
    // Does nothing while closed, when there is no window to bind.
    if (windowOpen_)
        bindContextMenu(false);
}

void Block::resumeContextMenu()
{
    if (windowOpen_)
        bindContextMenu(true);
}

void Block::showPopupMenu()
{
    if (popupMenu_)
        popupMenu_->popup(QCursor::pos());
}

bool Block::confirm(const QString &question)
{
    // Any answer other than OK returns false.
    return platform::showMessage(platform::MessageKind::Plain, question, platform::MessageButtons::OkAbort)
        == platform::MessageResult::Ok;
}

bool Block::confirmReset()
{
    return confirm(tr("Warning: Your current settings will be lost."));
}

bool Block::confirmSync(const QString &question)
{
    // An empty question selects the default overwrite warning.
    return confirm(question.isEmpty()
        ? tr("Warning: All filters in the other channel will be overwritten, your current settings will be lost.")
        : question);
}

// ---- window building blocks ----

void Block::setWindowBitmap(const platform::ScaledImage &background)
{
    // Needs a built window, as inside buildWindow.
    widget_->setBitmap(background);
}

void Block::addMenuEntry(const QString &text, std::function<void()> action)
{
    if (text == QLatin1String("-")) {
        popupMenu_->addSeparator();
        return;
    }
    QAction *item = popupMenu_->addAction(text);
    // The action is the connection's context, so the connection ends with it; an empty action does
    // nothing.
    QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] {
        if (action)
            action();
    });
}

void Block::addCopyPasteEntries()
{
    // These look up copyAction and pasteAction at click time, so later replacements still take
    // effect.
    addMenuEntry(Block::tr("copy"), [this] {
        if (copyAction)
            copyAction();
    });
    addMenuEntry(Block::tr("paste"), [this] {
        if (pasteAction)
            pasteAction();
    });
}

LabelLayer *Block::createTitleLabel(QPointF at)
{
    titleLabel_ = widget_->layers().add<LabelLayer>();
    titleLabel_->setPosition(at.x(), at.y());
    // A rebuilt window shows the current selection right away.
    titleLabel_->setHighlight(selected_);
    titleLabel_->setText(caption_);
    return titleLabel_;
}

void Block::bindMouseLock(ControlLayer *layer)
{
    layer->onMouseLock = [this](ControlLayer *, Qt::KeyboardModifiers) { suspendContextMenu(); };
    layer->onMouseRelease = [this](ControlLayer *) { resumeContextMenu(); };
}

ChannelButtonLayer *Block::createChannelButton(int channel, const platform::ScaledImage &normal,
                                               const platform::ScaledImage &selected, const BitmapFont &font, QPointF at)
{
    // An out-of-range channel gets no button and returns nullptr.
    if (channel < 1 || channel > channelCount_)
        return nullptr;
    auto *button = widget_->layers().add<ChannelButtonLayer>(normal, selected, font);
    button->setPosition(at.x(), at.y());
    bindMouseLock(button);
    // Unlike setActiveChannel, a click raises no onStateLoaded; it only switches the active
    // channel and redraws the buttons.
    button->onChange = [this, channel](ControlLayer *) {
        activeChannel_ = channel;
        refresh();
    };
    channelButtons_[size_t(channel - 1)] = button;
    return button;
}

ToggleButtonLayer *Block::createLinkButton(int index, const platform::ScaledImage &off,
                                           const platform::ScaledImage &on, QPointF at)
{
    if (index < 1 || index >= channelCount_)
        return nullptr;
    auto *button = widget_->layers().add<ToggleButtonLayer>(off, on);
    button->setPosition(at.x(), at.y());
    button->setToolTip(tr("Link channels %1 and %2").arg(index).arg(index + 1));
    bindMouseLock(button);
    // Only the link is stored: no event is raised and no other button is redrawn.
    button->onChange = [this, index](ControlLayer *sender) {
        links_[size_t(index - 1)] = static_cast<ToggleButtonLayer *>(sender)->state();
    };
    linkButtons_[size_t(index - 1)] = button;
    return button;
}

void Block::refreshChannelButtons()
{
    for (int channel = 1; channel <= channelCount_; ++channel) {
        ChannelButtonLayer *button = channelButtons_[size_t(channel - 1)];
        // Channels whose button was never made are skipped.
        if (!button)
            continue;
        const bool active = channel == activeChannel_;
        button->setText(channelNames_[channel].name);
        button->setState(active);
        // The active button is not clickable, so pressing it cannot toggle it off.
        button->setClickable(!active);
    }
    for (int k = 1; k < channelCount_; ++k)
        if (ToggleButtonLayer *button = linkButtons_[size_t(k - 1)])
            button->setState(links_[size_t(k - 1)]);
}

} // namespace vexa::widgets
