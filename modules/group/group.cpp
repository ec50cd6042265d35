// SPDX-License-Identifier: Apache-2.0
#include "group.h"

#include <QCoreApplication>
#include <QCursor>

#include "deviceText.h"
#include "diagnosticLog.h"
#include "groupSettings.h"
#include "loadRules.h"
#include "trimText.h"

namespace vexa::group {

using widgets::Block;

namespace {
// This is where the controls window opens when its position was never set.
constexpr int kControlsDefaultLeft = 120;
constexpr int kControlsDefaultTop = 20;
// It is written as the version attribute of each device element in the remote-send text.
constexpr const char *kTrafficVersion = "2.2";
} // namespace

Group::Group(QWidget *parentWindow, const GroupModel &model, const Skin &skin, const ViewPosition &view,
             SignalFunction signal)
    : parentWindow_(parentWindow), model_(model), skin_(skin), view_(view), signal_(signal), sends_(model.controls)
{
    // Every device counts as in use until updateDeviceList brings the host's list.
    deviceInUse_.fill(true);   // until the host's list tells otherwise
    controls_ = std::make_unique<GroupControls>(model_, widgets::blockImagesOf(skin_, skin::BgControls));
    equaliser_ = std::make_unique<widgets::Equaliser>(widgets::blockImagesOf(skin_, skin::BgEq), model_.controls);
    filterGraph_ = std::make_unique<widgets::FilterGraph>(widgets::imageAt(skin_.backgrounds(), skin::BgGraph),
                                                          model_.controls);
    presets_ = std::make_unique<widgets::Presets>(widgets::blockImagesOf(skin_, skin::BgPresets), false);
    for (int n = widgets::Presets::kFirst; n <= widgets::Presets::kLast; ++n)
        presets_->nameReply(
            n, QCoreApplication::translate("Group", "Load all Presets Nr. %1").arg(n).toLatin1().toStdString());
    // The window is parented to the host's window, and the destructor deletes it itself.
    sendsWindow_ = new RemoteSendsWindow(model_, sends_, parentWindow_);
    // The order of their sections in the remote-send text.
    sections_ = {std::make_unique<PresetsSection>(*presets_, view_), std::make_unique<ControlsSection>(*controls_),
                 std::make_unique<EqualiserSection>(*equaliser_)};
    // Blocks are connected only after all of them and the sends window exist, because the
    // callbacks reach each other.
    connectBlocks();
    // The other blocks show the control names from the start.
    equaliser_->setChannelNames(controls_->channelNames());
    filterGraph_->setChannelNames(controls_->channelNames());
}

Group::~Group()
{
    // Callbacks are cleared before the windows are hidden, so hiding cannot call back into a Group
    // being destroyed.
    for (Block *block : blocks()) {
        block->onClose = block->onActivate = block->onNameChange = nullptr;
        block->hideWindow();
    }
    controls_->onWindowsChange = controls_->onEqSwitchChange = controls_->onNamesChange = nullptr;
    delete sendsWindow_.data();
}

std::vector<Block *> Group::blocks() const
{
    return {controls_.get(), equaliser_.get(), filterGraph_.get(), presets_.get()};
}

std::array<Group::WindowButtonBlock, 3> Group::blockWindows() const
{
    // Each block other than the controls is paired with the controls button that opens it. This
    // order matches visibility flags 1 to 3 in makeVisible.
    return {{{equaliser_.get(), GroupControls::WindowEq},
             {filterGraph_.get(), GroupControls::WindowGraph},
             {presets_.get(), GroupControls::WindowPresets}}};
}

void Group::signal(int code) const
{
    if (signal_)
        signal_(id_, code);
}

void Group::connectBlocks()
{
    for (Block *block : blocks()) {
        block->setParentWindow(parentWindow_);
        block->onActivate = [this](Block *) { signal(SignalActivated); };
        block->onNameChange = [this](Block *b) { rename(toDeviceText(b->editedName())); };
        // Closing any other block only records it. update later turns its button off, outside the
        // close callback.
        if (block != controls_.get())
            block->onClose = [this](Block *b) { closedBlock_ = b; };
    }
    // Closing the controls closes every window, also deferred to update.
    controls_->onClose = [this](Block *) { closeAllPending_ = true; };
    controls_->onWindowsChange = [this](Block *) { openCloseWindows(); };
    controls_->onEqSwitchChange = [this](Block *) { equaliser_->setBlockEnabled(controls_->eqSwitch()); };
    controls_->onNamesChange = [this](Block *) {
        equaliser_->setChannelNames(controls_->channelNames());
        filterGraph_->setChannelNames(controls_->channelNames());
        std::vector<QString> captions;
        // Names are indexed from 1, one per control, and become the sends window's page captions
        // in that order.
        for (int k = 1; k <= model_.controls; ++k)
            captions.push_back(controls_->channelNames()[k].name);
        sendsWindow_->setPageCaptions(captions);
    };
    controls_->onCopy = [this](Block *) { signal(GroupSettings::kControlsCopy); };
    controls_->onPaste = [this](Block *) { signal(GroupSettings::kControlsPaste); };
    // Switching a channel on in the equaliser also turns the controls' EQ switch on when it is
    // off.
    equaliser_->onChannelSwitchedOn = [this](Block *) {
        if (!controls_->eqSwitch()) {
            controls_->setEqSwitch(true);
            equaliser_->setBlockEnabled(true);
        }
    };
    equaliser_->onCopy = [this](Block *) { signal(GroupSettings::kEqualiserCopy); };
    equaliser_->onPaste = [this](Block *) { signal(GroupSettings::kEqualiserPaste); };
    sendsWindow_->onClosed = [this] { sendsWindowClosed_ = true; };
}

void Group::setId(int id)
{
    id_ = id;
    // The protocol's device attribute follows the id, and rename refreshes every caption that
    // shows it.
    protocol_.setDeviceId(id);
    rename(name_);
}

void Group::rename(std::string_view text)
{
    const std::string_view trimmed = trimBlanks(text);
    // As a device would hold it: a character it cannot (a control character in a text) is '?'.
    const QString caption = fromDeviceText(trimmed.empty() ? std::string_view(model_.description) : trimmed);
    name_ = toDeviceText(caption);
    for (Block *block : blocks())
        block->setCaption(caption, id_);
    signal(SignalNameChanged);
}

void Group::setActive(bool active)
{
    for (Block *block : blocks())
        block->setSelected(active);
}

void Group::receive(std::string_view text)
{
    protocol_.parse(text);
}

// ---- remote sends ----

void Group::updateDeviceList(const DeviceListEntry *list)
{
    // A null list leaves the in-use flags and the window as they were.
    if (!list)
        return;
    for (int id = 1; id <= kDeviceListEntries; ++id)
        deviceInUse_[size_t(id - 1)] = list[id - 1].inUse != 0;
    sendsWindow_->showDeviceList(list);
}

void Group::sendersTo(int id, Senders &senders) const
{
    // The list is cleared first, then filled control by control and output by output with each
    // pair that sends to id.
    senders.clear();
    for (int c = 1; c <= model_.controls; ++c)
        for (int k = 1; k <= RemoteSends::kOutputs; ++k)
            if (sends_.get(c, id, k))
                senders.emplace_back(c, k);
}

bool Group::poll(int linkState)
{
    // Edits are committed on every poll, even while the link is down. Text is built only when
    // linkState is at least 1.
    controls_->commitEdits();
    equaliser_->commitEdits();
    if (linkState < 1)
        return false;
    return writeRemoteSendText();
}

bool Group::writeRemoteSendText()
{
    writer_.clear();
    bool pending = false;
    // The check stops at the first pending section. With none, the writer stays empty and false
    // reports that there is nothing to send.
    for (const auto &section : sections_)
        pending = pending || section->pending();
    if (!pending)
        return false;
    // A section's pending state is taken once for the whole text.
    std::array<bool, kSections> writes{};
    for (size_t i = 0; i < kSections; ++i)
        if ((writes[i] = sections_[i]->pending()))
            sections_[i]->prepare();
    for (int d = RemoteSends::kFirstId; d <= RemoteSends::kLastId; ++d) {
        // No text for a processor that is not in the workspace.
        if (!sends_.addresses(d) || !deviceKnown(d))
            continue;
        sendersTo(d, senders_);
        // One device element is opened per sender and all are closed after the sections, so the
        // sections' text sits inside them. Two senders to device 3 give two nested device elements
        // around one copy of each section.
        for (size_t i = 0; i < senders_.size(); ++i) {
            writer_.open("device")
                .integer("id", d)
                .text("name", model_.moduleName)
                .text("version", kTrafficVersion)
                .text("alias", "")
                .endStartSpaced();
            writer_.blankLine();
        }
        for (size_t i = 0; i < kSections; ++i)
            if (writes[i])
                sections_[i]->write(writer_, senders_);
        for (size_t i = 0; i < senders_.size(); ++i) {
            writer_.close("device");
            writer_.blankLine();
        }
    }
    // Pending is not cleared here, so each poll builds the same text again until writeBuffer hands
    // it over.
    return true;
}

void Group::writeBuffer(char *buffer, size_t maxChars)
{
    // Sections stop being pending as soon as their text is handed to the caller's buffer.
    clearPending();
    writer_.copyTo(buffer, maxChars);
}

// ---- windows ----

Group::ShowResult Group::showControls()
{
    // A never-placed controls window opens at the default place. A placed one keeps its place.
    if (controls_->positionIsDefault()) {
        controls_->setTop(kControlsDefaultTop);
        controls_->setLeft(kControlsDefaultLeft);
    }
    const bool created = controls_->showWindow();
    // Only a newly created window is refreshed and reported as shown.
    if (created) {
        controls_->refresh();
        signal(SignalShown);
    }
    return created ? ShowResult::Opened : ShowResult::AlreadyOpen;
}

bool Group::makeVisible()
{
    // This does nothing unless the last load gave window positions, and false reports that to the
    // caller.
    if (!positionsFromLastLoad_)
        return false;
    const bool controlsVisible = visibleFromFile_[0];
    if (!controlsVisible) {
        controls_->hideWindow();
    } else if (controls_->showWindow()) {
        controls_->refresh();
        signal(SignalShown);
    }
    // Flags 1 to 3 follow blockWindows order. Each button's state comes from the controls'
    // visibility together with its own flag, and only the buttons are set here.
    size_t flag = 1;
    for (const WindowButtonBlock &window : blockWindows())
        controls_->setWindowButton(window.button, blockWindowVisible(controlsVisible, visibleFromFile_[flag++]));
    return true;
}

void Group::setEqSwitch(bool on)
{
    controls_->setEqSwitch(on);
    equaliser_->setBlockEnabled(on);
}

void Group::replaceSends(const std::vector<std::array<std::array<bool, 2>, RemoteSends::kLastId>> &sends)
{
    sends_.clear();
    int listed = 0;
    int left = 0;
    // Entries past the model's controls are skipped, as are controls past the list. sends[c - 1][d
    // - 1][k - 1] holds control c, device d, output k.
    for (int c = 1; c <= std::min(model_.controls, int(sends.size())); ++c)
        for (int d = RemoteSends::kFirstId; d <= RemoteSends::kLastId; ++d)
            for (int k = 1; k <= RemoteSends::kOutputs; ++k)
                if (sends[size_t(c - 1)][size_t(d - 1)][size_t(k - 1)]) {
                    ++listed;
                    // A send that set refuses is counted. 3 refused of 40 listed give the text "3
                    // of its 40 remote sends were left out".
                    if (!sends_.set(c, d, k, true))
                        ++left;
                }
    if (left > 0) {
        loadLeftOut_ = std::to_string(left) + " of its " + std::to_string(listed) + " remote sends were left out ("
                       + std::to_string(RemoteSends::kMaxSends) + " at most)";
        platform::debugOutput("group " + std::to_string(id_) + ": " + loadLeftOut_);
    }
    sendsWindow_->showSends();
}

void Group::clearPending()
{
    for (const auto &section : sections_)
        section->clearPending();
}

void Group::showBlockWindow(Block &block, bool on)
{
    if (on && !block.windowOpen()) {
        // A never-placed block opens level with the controls window, shifted across by
        // blockWindowOffset from its left edge.
        if (block.positionIsDefault()) {
            block.setTop(controls_->top());
            block.setLeft(controls_->left() + model_.blockWindowOffset);
        }
        block.showWindow();
    } else if (!on && block.windowOpen()) {
        block.hideWindow();
    }
}

void Group::showSendsWindow(bool on)
{
    if (on && !sendsWindow_->isVisible())
        sendsWindow_->openAt(QCursor::pos());
    else if (!on && sendsWindow_->isVisible())
        sendsWindow_->hide();
}

void Group::openCloseWindows()
{
    for (const WindowButtonBlock &window : blockWindows())
        showBlockWindow(*window.block, controls_->windowOn(window.button));
    showSendsWindow(controls_->windowOn(GroupControls::WindowSends));
}

void Group::closeAllWindows()
{
    for (const WindowButtonBlock &window : blockWindows())
        window.block->hideWindow();
    sendsWindow_->hide();
    controls_->hideWindow();
}

void Group::updateGraph()
{
    // The curves are recomputed only when the equaliser has flagged a change. The flag is cleared
    // after every control is done.
    if (!equaliser_->graphPending())
        return;
    const widgets::EqChannels bands = equaliser_->effective();
    for (int c = 1; c <= model_.controls; ++c) {
        filterGraph_->setBands(c, bands[size_t(c - 1)]);
        filterGraph_->computeCurve(c);
    }
    equaliser_->clearGraphPending();
}

void Group::update()
{
    updateGraph();
    // Flags set by the close callbacks are reset before acting, so each close is handled once.
    if (closeAllPending_) {
        closeAllPending_ = false;
        closeAllWindows();
        signal(SignalHidden);
    }
    if (Block *closed = closedBlock_) {
        // closedBlock_ is reset before the search. The block's window is already closed, so only
        // its button is turned off.
        closedBlock_ = nullptr;
        for (const WindowButtonBlock &window : blockWindows())
            if (window.block == closed)
                controls_->setWindowButton(window.button, false);
    }
    if (sendsWindowClosed_) {
        sendsWindowClosed_ = false;
        controls_->setWindowButton(GroupControls::WindowSends, false);
    }
}

} // namespace vexa::group
