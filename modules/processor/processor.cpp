// SPDX-License-Identifier: Apache-2.0
#include "processor.h"

#include "deviceText.h"
#include "diagnosticLog.h"
#include "loadRules.h"
#include "moduleClock.h"
#include "moduleDescription.h"
#include "trimText.h"

namespace vexa::znseries {

using widgets::Block;
using widgets::ChannelControls;

namespace {
// With the controls window at its default left of 120, a block window without a position of its
// own opens at left 345, at the controls window's top.
constexpr int kBlockWindowGap = 225;     // block windows open beside the controls window
constexpr int kControlsDefaultLeft = 120;
constexpr int kControlsDefaultTop = 20;
// The generator's default set in the initial sequence: every channel silent at 1 kHz.
constexpr int kGeneratorAllChannels = 3;   // mask 4
constexpr double kGeneratorSilentDb = -80.0;
constexpr double kGeneratorFrequency = 1000;
} // namespace

// Every decoded reply of the protocol comes back through onSet. The parts are created before they
// are connected, because connectParts uses the controls_ and status_ pointers that createParts
// sets.
Processor::Processor(QWidget *parentWindow, const Skin &skin, const ViewPosition &view,
                       bool adoptDeviceSettings, SignalFunction signal)
    : parentWindow_(parentWindow), skin_(skin), view_(view), signal_(signal), adoptDeviceSettings_(adoptDeviceSettings)
{
    protocol_.setSetHandler([this](int requestId, const uint8_t *data, int count) { onSet(requestId, data, count); });
    createParts();
    connectParts();
}

Processor::~Processor()
{
    // The windows go first, then the blocks; no event of theirs reaches the device any more.
    for (const auto &part : parts_) {
        // Callbacks are cleared before hideWindow, so hiding a window cannot set blockClosed_,
        // rename the device or signal the host during destruction.
        Block &block = part->block();
        block.onClose = block.onActivate = block.onNameChange = nullptr;
        block.hideWindow();
    }
    controls_->onWindowsChange = controls_->onBlockSwitchesChange = controls_->onNamesChange = nullptr;
    status_->onStatusChange = nullptr;
    namePending_ = false;
}

void Processor::createParts()
{
    // The controls part comes first because equaliser, crossover, dynamics and delay are built on
    // its block, and the graph needs the equaliser and crossover blocks.
    auto controls = std::make_unique<ChannelControlsPart>(skin_);
    auto equaliser = std::make_unique<EqualiserPart>(skin_, controls->block());
    auto crossover = std::make_unique<CrossoverPart>(skin_, controls->block());
    auto graph = std::make_unique<GraphPart>(skin_, equaliser->block(), crossover->block());
    auto status = std::make_unique<StatusPart>(skin_);
    // These raw pointers stay valid after the moves below, because only the unique_ptr moves into
    // parts_, not the object it owns.
    controlsPart_ = controls.get();
    controls_ = &controls->block();
    status_ = &status->block();

    // The order in which the device takes their records.
    parts_.push_back(std::move(controls));
    parts_.push_back(std::move(equaliser));
    parts_.push_back(std::make_unique<DynamicsPart>(skin_, *controls_));
    parts_.push_back(std::move(crossover));
    parts_.push_back(std::make_unique<DelayPart>(skin_, *controls_));
    parts_.push_back(std::make_unique<RoutingPart>(skin_));
    parts_.push_back(std::make_unique<PresetsPart>(skin_, [this] { startReadBack(); }));
    parts_.push_back(std::move(status));
    parts_.push_back(std::move(graph));

    // Built only once every part is in parts_, since the plan groups parts_ entries into poll
    // steps.
    pollPlan_.build(parts_);

    // The settings text has the order of its elements.
    std::vector<const DevicePart *> byElement;
    for (const auto &part : parts_)
        byElement.push_back(part.get());
    // A stable sort keeps parts of equal kind in their parts_ order, so the settings text follows
    // element kind first and device order second.
    std::stable_sort(byElement.begin(), byElement.end(),
                     [](const DevicePart *a, const DevicePart *b) { return a->kind() < b->kind(); });
    for (const DevicePart *part : byElement)
        part->addSettingsParts(settingsParts_);
}

void Processor::connectParts()
{
    for (const auto &part : parts_) {
        Block &block = part->block();
        block.setParentWindow(parentWindow_);
        block.onActivate = [this](Block *) { signal(SignalActivated); };
        block.onNameChange = [this](Block *b) { rename(toDeviceText(b->editedName()), true); };
        // Only parts with a window button report a close. The close is stored and handled later in
        // update, not inside the window's callback.
        if (part->windowButton() != 0)
            block.onClose = [this](Block *b) { blockClosed_ = b; };
        if (const int code = part->copyCode())
            block.onCopy = [this, code](Block *) { signal(code); };
        if (const int mode = part->pasteMode())
            block.onPaste = [this, mode](Block *) { signal(mode); };
    }
    // Replaces any onClose the loop gave the controls block: closing the controls window closes
    // all windows on the next update.
    controls_->onClose = [this](Block *) { closeAllRequest_ = true; };
    controls_->onWindowsChange = [this](Block *) { openCloseBlockWindows(); };
    controls_->onBlockSwitchesChange = [this](Block *) {
        // A part whose blockSwitch is 0 is never enabled or disabled by the switches.
        for (const auto &part : parts_)
            if (const int blockSwitch = part->blockSwitch())
                part->setBlockEnabled(controls_->blockOn(blockSwitch));
    };
    controls_->onResetWindowPositions = [this](Block *) { resetWindowPositions(); };
    controls_->onNamesChange = [this](Block *) {
        // The controls block is skipped because it is the source of the names.
        for (const auto &part : parts_)
            if (&part->block() != controls_)
                part->block().setChannelNames(controls_->channelNames());
    };
    status_->onStatusChange = [this](DeviceStatus *) { applyStatusChange(); };
}

// Linear search over parts_; a block this instance does not own gives null.
DevicePart *Processor::partOf(const Block *block) const
{
    for (const auto &part : parts_)
        if (&part->block() == block)
            return part.get();
    return nullptr;
}

void Processor::signal(int code) const
{
    if (signal_)
        signal_(id_, code);
}

// Renaming with the current name, without sending it, re-captions every block with the new ID.
void Processor::setId(int id)
{
    id_ = id;
    protocol_.setDeviceId(id);
    rename(name_, false);
}

std::string Processor::deviceTypeName() const
{
    const char *type = znseries::deviceTypeName(classCode());
    return type ? type : kDefaultName;
}

void Processor::rename(std::string_view text, bool sendToDevice)
{
    const std::string_view trimmed = trimBlanks(text);
    // As the device would hold it: a character it cannot (a control character in a text) is '?'.
    const QString caption = fromDeviceText(trimmed.empty() ? deviceTypeName() : trimmed);
    name_ = toDeviceText(caption);
    // The name itself goes out in queueChanges; here it is only marked.
    if (sendToDevice)
        namePending_ = true;
    for (const auto &part : parts_)
        part->block().setCaption(caption, id_);
    signal(SignalNameChanged);
}

void Processor::setActive(bool active)
{
    selected_ = active;
    for (const auto &part : parts_)
        part->block().setSelected(active);
}

// ---- the poll ----

bool Processor::poll(int linkState)
{
    // Each ID that expire hands back goes to resendUnacknowledged, so what that ID carried is
    // queued again.
    requestIds_.expire([this](int id) { resendUnacknowledged(id); });
    // Begin steps run even while the link is down, before the link state is checked.
    for (DevicePart *part : pollPlan_.step(PollPlan::kBeginStep))
        part->beginPoll(requestIds_);
    const bool send = linkState >= 1;
    if (!send)
        return false;
    // Records that did not fit into the last buffer go out first.
    bool traffic = protocol_.textLeftOver();
    // Taken once, before this poll allocates anything, so the standby ID allocated below does not
    // stop the protect request in the same poll.
    const bool allFree = requestIds_.allFree();

    // The information request does not depend on the online state; it is how an offline device is
    // found again.
    if (status_->infoRequestDue()) {
        protocol_.queueDeviceInfoRequest();
        traffic = true;
    }
    const bool online = status_->onlineState() == DeviceStatus::Online;
    if (online && allFree) {
        if (status_->standbyChanged()) {
            protocol_.queueStandby(status_->standby(), requestIds_.allocate());
            standbyQueued_ = true;
            traffic = true;
        }
        if (status_->protectRequestDue()) {
            protocol_.queueProtectStateRequest();
            traffic = true;
        }
    }
    // The first poll that may send settings sends only the initial sequence and returns. Changes
    // and retries wait for the next qualifying poll.
    if (online && status_->active() && !status_->standby() && allFree) {
        if (!protocol_.initialisationSent()) {
            queueInitialSequence();
            protocol_.setInitialisationSent(true);
            return true;
        }
        askLostDeviceAnswersAgain();
        queueChanges();
        // The initial sequence took the early return, so queueChanges is the only source of new
        // queued records here.
        traffic = traffic || protocol_.queuedCount() > 0;
    }
    return traffic;
}

void Processor::queueInitialSequence()
{
    // Attempts start at 1 for this read-back and its channel names. An earlier hold stays, and a
    // prepared hold takes effect only when the device's settings are not to be adopted.
    deviceAnswerAttempts_ = 1;
    holdingBack_ = holdingBack_ || (holdPrepared_ && !adoptDeviceSettings_);
    askReadBack();
    protocol_.queueInitialCommand();
    // All channels are silenced at 1 kHz before the channel names are asked.
    protocol_.appendEncoded(
        protocol_.encoder().encodeGenerator(kGeneratorAllChannels, kGeneratorSilentDb, kGeneratorFrequency, 0),
        RequestGenerator);
    for (int channel = 1; channel <= 2; ++channel)
        askChannelName(channel);
}

void Processor::askChannelName(int channel)
{
    controlsPart_->askChannelName(protocol_, channel);
    // This time stamp is what askLostDeviceAnswersAgain measures the wait from.
    deviceAnswersAskedAt_ = platform::clockWholeSeconds();
}

void Processor::askReadBack()
{
    // Resetting the decoder and deviceSettingsRead_ keeps parts of an earlier, unfinished
    // read-back from being combined with the new one.
    readBack_.reset();
    deviceSettingsRead_ = false;
    for (int channel = 1; channel <= 2; ++channel)
        protocol_.queueReadBackRequest(channel);
    markReadBackAsked();
}

void Processor::markReadBackAsked()
{
    readBackAwaited_ = true;
    // What waits to go out now is older than the question and gives way to the answer.
    for (const auto &part : parts_)
        part->readBackAsked();
    // This snapshot lets adoptReadBack tell a name that was pending before the question from one
    // edited after it.
    namePendingAtReadBack_ = namePending_;
    nameEditedSinceReadBack_ = false;
    deviceAnswersAskedAt_ = platform::clockWholeSeconds();
}

void Processor::askLostDeviceAnswersAgain()
{
    const auto nameAwaited = [this](int channel) { return controlsPart_->channelNameAwaited(channel); };
    if (!readBackAwaited_ && !nameAwaited(1) && !nameAwaited(2))
        return;
    // A retry comes only once more than kDeviceAnswerWaitSeconds have passed since the last ask.
    if (platform::clockWholeSeconds() <= deviceAnswersAskedAt_ + kDeviceAnswerWaitSeconds)
        return;
    // With attempts starting at 1, the device is asked kDeviceAnswerAttempts times in all before
    // both the read-back and the names stop being awaited.
    if (deviceAnswerAttempts_ >= kDeviceAnswerAttempts) {
        readBackAwaited_ = false;   // a device that never answers is not asked for ever
        controlsPart_->stopAwaitingChannelNames();
        return;
    }
    ++deviceAnswerAttempts_;
    // Without its answer the window would keep showing what the device does not hold.
    if (readBackAwaited_)
        askReadBack();
    for (int channel = 1; channel <= 2; ++channel)
        if (nameAwaited(channel))
            askChannelName(channel);
}

void Processor::queueChanges()
{
    // The queue carries the protocol, the ID pool, whether a read-back is awaited, and where to
    // record unacknowledged sets.
    RecordQueue queue{protocol_, requestIds_, readBackAwaited_, &unacknowledged_, UnacknowledgedRecord::kNone,
                      &resending_};
    const auto queueStage = [&](RecordStage stage) {
        for (DevicePart *part : pollPlan_.step(PollPlan::stepOf(stage))) {
            // Set for each part so that the unacknowledged record of a set names the part that
            // queued it.
            queue.part = partIndex(part);
            part->queue(stage, queue);
        }
    };
    // Held-back settings wait for the host's decision; status, meters and the generator do not.
    if (holdingBack_) {
        // requestsQueued_ later lets preSend clear only the request-only parts; the held settings
        // stay marked.
        queueStage(RecordStage::Requests);
        requestsQueued_ = true;
        return;
    }
    queueStage(RecordStage::Settings);
    if (namePending_) {
        const int id = requestIds_.allocate();
        protocol_.queueDeviceName(name_, id);
        // An overflow ID has no unacknowledged slot, so a name sent with it is never resent by
        // expiry.
        if (id != RequestIds::kOverflowId)
            unacknowledged_[size_t(id)] = {UnacknowledgedRecord::kDeviceName, 0};
        deviceNameQueued_ = true;
        // A name queued while a read-back is awaited counts as newer than the device's, and
        // adoptReadBack keeps it.
        nameEditedSinceReadBack_ = nameEditedSinceReadBack_ || readBackAwaited_;
    }
    queueStage(RecordStage::Requests);
    queueStage(RecordStage::ChannelNames);
    // The resent records are handed over by this queue; cleared so they are not carried into later
    // polls.
    resending_.clear();
    changesQueued_ = true;
}

uint8_t Processor::partIndex(const DevicePart *part) const
{
    for (size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].get() == part)
            return uint8_t(i);
    // kNone when the part is not in parts_; indexes fit in uint8_t as long as there are fewer
    // parts than kNone.
    return UnacknowledgedRecord::kNone;
}

void Processor::resendUnacknowledged(int requestId)
{
    // A set whose answer never came may not have reached the device (a collision on the line
    // destroys the request as surely as the answer): what the instance holds goes again.
    const UnacknowledgedRecord record = unacknowledged_[size_t(requestId)];
    // The slot is emptied first, so one expiry cannot trigger a second resend of the same record.
    unacknowledged_[size_t(requestId)] = {};
    if (record.part == UnacknowledgedRecord::kDeviceName) {
        namePending_ = true;
    } else if (record.part < parts_.size() && !(record.slot & UnacknowledgedRecord::kResent)) {
        parts_[record.part]->resend(record.slot);
        resending_.push_back({record.part, uint8_t(record.slot | UnacknowledgedRecord::kResent)});
    }
}

void Processor::preSend()
{
    // Only what the poll really queued counts as sent: a change made while a request was
    // busy (or the device offline, in standby, not yet initialised) stays for a later poll.
    const bool online = status_->onlineState() == DeviceStatus::Online;
    // Only a standby that was queued, with the device still online, counts as sent. If the device
    // went offline in between, standbyChanged stays set and the standby goes again.
    if (online && standbyQueued_)
        status_->clearChanged();
    standbyQueued_ = false;
    // The same conditions as the poll's, plus a settled protocol; otherwise the marks stay and the
    // changes are queued again later.
    if (online && status_->active() && !status_->standby() && protocol_.settled() && changesQueued_) {
        for (const auto &part : parts_)
            part->clearSent();
        if (deviceNameQueued_)
            namePending_ = false;
    }
    // Only the parts that queue nothing but requests went out; the held-back settings stay.
    if (online && protocol_.settled() && requestsQueued_)
        for (DevicePart *part : pollPlan_.step(PollPlan::stepOf(RecordStage::Requests)))
            if ((part->pollSteps() & (pollstep::kSettings | pollstep::kChannelNames)) == 0)
                part->clearSent();
    // Reset on every call, so a poll's queueing is counted at most once.
    changesQueued_ = false;
    requestsQueued_ = false;
    deviceNameQueued_ = false;
}

int Processor::writeBuffer(char *buffer, int maxChars)
{
    // Flags are cleared before the text is written, matching what the last poll queued.
    preSend();
    return protocol_.writeText(buffer, maxChars);
}

// ---- replies ----

void Processor::receive(std::string_view text)
{
    protocol_.parse(text);
}

void Processor::onSet(int requestId, const uint8_t *data, int count)
{
    // Both read-back IDs go to the decoder, with the part number taken from the offset to
    // RequestReadBackPreparation. Every other reply is offered to each part in turn.
    if (requestId == RequestReadBackChannel1 || requestId == RequestReadBackChannel1 + 1)
        onReadBackBlock(data, count, requestId - RequestReadBackPreparation);
    else
        for (const auto &part : parts_)
            part->takeReply(requestId, data, count);
    // The answer frees its request ID (IDs outside 0 to 255 free nothing).
    requestIds_.free(requestId);
    // Clearing the record stops an answered set from being resent when its ID would have expired.
    if (requestId >= 0 && requestId < RequestIds::kCount)
        unacknowledged_[size_t(requestId)] = {};
    // Any reply at all, whatever its ID, counts as hearing from the device.
    status_->markHeard();
}

void Processor::onReadBackBlock(const uint8_t *data, int count, int part)
{
    // Nothing happens until decode reports success.
    if (!readBack_.decode(data, count, part))
        return;
    readBackAwaited_ = false;
    // When adoption was not wanted, the first completed read-back is only recorded; from then on,
    // read-backs are adopted.
    if (adoptDeviceSettings_)
        adoptReadBack();
    adoptDeviceSettings_ = true;
    deviceSettingsRead_ = true;
}

void Processor::adoptReadBack()
{
    for (const auto &part : parts_)
        part->adoptReadBack(readBack_);
    // Adopting turns every block switch on.
    for (int k = 1; k <= ChannelControls::kBlockSwitches; ++k)
        controls_->setBlockSwitch(k, true);
    // A device name the user gave since the settings were asked is newer than the device's.
    const bool renamed = nameEditedSinceReadBack_ || (namePending_ && !namePendingAtReadBack_);
    if (!renamed)
        rename(readBack_.deviceName(), false);
    // What was adopted is the device's own: nothing of it goes back.
    for (const auto &part : parts_)
        part->clearAdopted();
    namePending_ = renamed;
}

void Processor::adoptReadBackOf(const ReadBack &readBack)
{
    // Unsent local edits are dropped first so none of them overwrite the adopted settings
    // afterwards.
    dropUnsent();
    readBack_ = readBack;
    adoptReadBack();
    deviceSettingsRead_ = true;
}

void Processor::dropUnsent()
{
    for (const auto &part : parts_)
        part->clearSent();
    namePending_ = false;
}

bool Processor::releaseHeld(int decision)
{
    // False tells the caller there was nothing held, and no decision was applied.
    if (!holdingBack_)
        return false;
    holdingBack_ = false;
    adoptDeviceSettings_ = true;
    switch (decision) {
    case HeldSend:
        break;   // everything is still marked and goes out at the next poll
    case HeldRead:
        dropUnsent();
        // A completed read-back is adopted at once, with only the channel names asked again;
        // otherwise a fresh read-back is started.
        if (deviceSettingsRead_) {
            adoptReadBack();
            for (int channel = 1; channel <= 2; ++channel)
                askChannelName(channel);
        } else {
            startReadBack();
        }
        break;
    // Any decision other than send or read discards the held changes and keeps the device's
    // settings as they are.
    default:
        dropUnsent();
        break;
    }
    return true;
}

void Processor::startReadBack()
{
    // Unlike askReadBack, this also asks the channel names and restarts the retry count.
    deviceAnswerAttempts_ = 1;
    readBack_.reset();
    for (int channel = 1; channel <= 2; ++channel) {
        protocol_.queueReadBackRequest(channel);
        askChannelName(channel);
    }
    markReadBackAsked();
}

// ---- status ----

void Processor::applyStatusChange()
{
    // Precedence is offline, then fault, then check, then online, then one missed period. Lamp 2
    // and SignalOffline stay for any other state.
    const int state = status_->onlineState();
    int lamp = 2;
    int code = SignalOffline;
    if (state == DeviceStatus::Offline) {
        lamp = 2;
        code = SignalOffline;
    } else if (status_->faultCondition()) {
        lamp = 2;
        code = SignalWarning;
    } else if (status_->checkCondition()) {
        lamp = 1;
        code = SignalCheck;
        // An unnamed device takes its type name once its class is known.
        if (name_ == kDefaultName)
            rename("", false);
    } else if (state == DeviceStatus::Online) {
        lamp = 0;
        code = SignalOnline;
    } else if (state == DeviceStatus::MissedOnePeriod) {
        lamp = 1;
        code = SignalCheck;
    }
    controls_->setStatusLamp(lamp);
    signal(code);
}

// ---- windows ----

Processor::ShowResult Processor::showControls()
{
    // A controls window without a position of its own opens at left 120, top 20.
    if (controls_->positionIsDefault()) {
        controls_->setTop(kControlsDefaultTop);
        controls_->setLeft(kControlsDefaultLeft);
    }
    const bool created = controls_->showWindow();
    if (created)
        signal(SignalShown);
    // Opened only when showWindow reports creating the window; otherwise the window was already
    // showing.
    return created ? ShowResult::Opened : ShowResult::AlreadyOpen;
}

bool Processor::makeVisible()
{
    // Only after a load that gave window positions; otherwise the caller gets false and nothing
    // changes.
    if (!positionsFromLastLoad_)
        return false;
    const bool controlsVisible = visibleFromFile_[kindIndex(BlockKind::Controls)];
    if (!controlsVisible) {
        controls_->hideWindow();
    } else if (controls_->showWindow()) {
        signal(SignalShown);
    }
    for (const auto &part : parts_)
        if (const int button = part->windowButton())
            controls_->setWindowButton(button,
                                       blockWindowVisible(controlsVisible, visibleFromFile_[kindIndex(part->kind())]));
    return true;
}

void Processor::showBlockWindow(Block &block, bool on)
{
    // Showing an open window or hiding a closed one does nothing, so repeated button states cause
    // no flicker.
    if (on && !block.windowOpen()) {
        if (block.positionIsDefault()) {
            block.setTop(controls_->top());
            block.setLeft(controls_->left() + kBlockWindowGap);
        }
        block.showWindow();
    } else if (!on && block.windowOpen()) {
        block.hideWindow();
    }
}

void Processor::openCloseBlockWindows()
{
    for (const auto &part : parts_)
        if (const int button = part->windowButton())
            showBlockWindow(part->block(), controls_->windowOn(button));
}

void Processor::resetWindowPositions()
{
    // Buttons go off before the positions reset, which hides the windows through the window-change
    // handling.
    for (int k = 1; k <= ChannelControls::kWindowButtons; ++k)
        controls_->setWindowButton(k, false);
    for (const auto &part : parts_)
        if (part->windowButton() != 0)
            part->block().resetPosition();
}

void Processor::closeAllWindows()
{
    for (const auto &part : parts_)
        if (part->windowButton() != 0)
            part->block().hideWindow();
}

void Processor::update()
{
    for (const auto &part : parts_)
        part->update();
    // Close requests recorded in callbacks are acted on here, outside the windows' own event
    // handling.
    if (closeAllRequest_) {
        closeAllRequest_ = false;
        closeAllWindows();
        signal(SignalHidden);
        controls_->hideWindow();
    }
    if (Block *closed = blockClosed_) {
        // Cleared before use, so a close arriving during the handling is not lost.
        blockClosed_ = nullptr;
        if (const DevicePart *part = partOf(closed))
            controls_->setWindowButton(part->windowButton(), false);
    }
}

std::string Processor::presetLabel() const
{
    const widgets::Presets &presets = blockOf<widgets::Presets>();
    const int preset = presets.currentNumber();
    std::string number = std::to_string(preset);
    // Pads to three digits: 7 gives "007", 42 gives "042". Values of 100 or more and negative
    // numbers stay as printed.
    if (preset >= 0 && preset < 10)
        number = "00" + number;
    else if (preset >= 10 && preset < 100)
        number = "0" + number;
    std::string label(trimBlanks(name_));
    label += ' ';
    label += number;
    label += ' ';
    label += trimBlanks(presets.currentName());
    return label;
}

} // namespace vexa::znseries
