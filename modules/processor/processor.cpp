#include "processor.h"

#include "diagnosticLog.h"
#include "moduleClock.h"
#include "moduleDescription.h"
#include "settingsParts.h"
#include "trimText.h"

namespace vexa::znseries {

using widgets::ChannelSettings;
using widgets::Block;
using widgets::ChannelControls;

namespace {
constexpr int kBlockWindowGap = 225;     // block windows open beside the controls window
constexpr int kControlsDefaultLeft = 120;
constexpr int kControlsDefaultTop = 20;
// The generator's default set in the initial sequence: every channel silent at 1 kHz.
constexpr int kGeneratorAllChannels = 3;   // mask 4
constexpr double kGeneratorSilentDb = -80.0;
constexpr double kGeneratorFrequency = 1000;

using widgets::imageAt;

widgets::BitmapFont bitmapFont(const Skin &skin)
{
    return widgets::bitmapFontOf(skin);
}

widgets::ChannelControlsImages controlsImages(const Skin &skin)
{
    return {imageAt(skin.backgrounds(), skin::BgControls), skin.controls(), skin.ledBar(), bitmapFont(skin)};
}

widgets::BlockImages blockImages(const Skin &skin, skin::Background background)
{
    return widgets::blockImagesOf(skin, background);
}
} // namespace

Processor::Processor(QWidget *parentWindow, const Skin &skin, const ViewPosition &view,
                       bool adoptDeviceSettings, SignalFunction signal)
    : parentWindow_(parentWindow), skin_(skin), view_(view), signal_(signal), adoptDeviceSettings_(adoptDeviceSettings)
{
    protocol_.setSetHandler([this](int requestId, const uint8_t *data, int count) { onSet(requestId, data, count); });
    createBlocks();
    createSettingsParts();
}

Processor::~Processor()
{
    // The windows go first, then the blocks; no event of theirs reaches the device any more.
    for (Block *block : blocks()) {
        block->onClose = block->onActivate = block->onNameChange = nullptr;
        block->hideWindow();
    }
    controls_->onWindowsChange = controls_->onBlockSwitchesChange = controls_->onNamesChange = nullptr;
    status_->onStatusChange = nullptr;
    namePending_ = false;
}

void Processor::createBlocks()
{
    controls_ = std::make_unique<ChannelControls>(controlsImages(skin_));
    equaliser_ = std::make_unique<widgets::Equaliser>(blockImages(skin_, skin::BgEq));
    routing_ = std::make_unique<widgets::Routing>(widgets::RoutingImages{blockImages(skin_, skin::BgRouting), skin_.ledBar()});
    crossover_ = std::make_unique<widgets::Crossover>(blockImages(skin_, skin::BgXover));
    dynamics_ = std::make_unique<widgets::Dynamics>(blockImages(skin_, skin::BgDynamic));
    delay_ = std::make_unique<widgets::Delay>(blockImages(skin_, skin::BgDelay));
    status_ = std::make_unique<DeviceStatus>(
        StatusImages{imageAt(skin_.backgrounds(), skin::BgStatus), imageAt(skin_.backgrounds(), skin::BgGenerator),
                     skin_.controls(), bitmapFont(skin_)},
        [](int code) { return znseries::deviceTypeName(code) != nullptr; });
    filterGraph_ = std::make_unique<widgets::FilterGraph>(imageAt(skin_.backgrounds(), skin::BgGraph));
    presets_ = std::make_unique<widgets::Presets>(blockImages(skin_, skin::BgPresets));

    for (Block *block : blocks()) {
        block->setParentWindow(parentWindow_);
        block->onActivate = [this](Block *) { signal(SignalActivated); };
        block->onNameChange = [this](Block *b) { rename(b->editedName().toStdString(), true); };
        if (block != controls_.get())
            block->onClose = [this](Block *b) { blockClosed_ = b; };
    }
    controls_->onClose = [this](Block *) { closeAllRequest_ = true; };
    controls_->onWindowsChange = [this](Block *) { openCloseBlockWindows(); };
    controls_->onBlockSwitchesChange = [this](Block *) {
        equaliser_->setEqSwitch(controls_->blockOn(ChannelControls::SwitchEq));
        delay_->setBlockEnabled(controls_->blockOn(ChannelControls::SwitchDelay));
        dynamics_->setBlockEnabled(controls_->blockOn(ChannelControls::SwitchDynamics));
        crossover_->setBlockEnabled(controls_->blockOn(ChannelControls::SwitchCrossover));
    };
    controls_->onResetWindowPositions = [this](Block *) { resetWindowPositions(); };
    controls_->onNamesChange = [this](Block *) {
        for (Block *block : blocks())
            if (block != controls_.get())
                block->setChannelNames(controls_->channelNames());
    };
    controls_->onCopy = [this](Block *) { signal(ControlsSettings::kCopyCode); };
    controls_->onPaste = [this](Block *) { signal(ControlsSettings::kPasteMode); };
    equaliser_->onChannelSwitchedOn = [this](Block *) {
        if (!controls_->blockOn(ChannelControls::SwitchEq))
            controls_->setBlockSwitch(ChannelControls::SwitchEq, true);
    };
    equaliser_->onCopy = [this](Block *) { signal(EqualiserSettings::kCopyCode); };
    equaliser_->onPaste = [this](Block *) { signal(EqualiserSettings::kPasteMode); };
    status_->onStatusChange = [this](DeviceStatus *) { applyStatusChange(); };
    connectDelay();
    connectDynamics();
    connectCrossover();
}

void Processor::connectDelay()
{
    delay_->onChannelSwitchedOn = [this](Block *) {
        if (!controls_->blockOn(ChannelControls::SwitchDelay))
            controls_->setBlockSwitch(ChannelControls::SwitchDelay, true);
    };
    delay_->onCopy = [this](Block *) { signal(DelaySettings::kCopyCode); };
    delay_->onPaste = [this](Block *) { signal(DelaySettings::kPasteMode); };
}

void Processor::connectDynamics()
{
    dynamics_->onChannelSwitchedOn = [this](Block *) {
        if (!controls_->blockOn(ChannelControls::SwitchDynamics))
            controls_->setBlockSwitch(ChannelControls::SwitchDynamics, true);
    };
    dynamics_->onCopy = [this](Block *) { signal(DynamicsSettings::kCopyCode); };
    dynamics_->onPaste = [this](Block *) { signal(DynamicsSettings::kPasteMode); };
}

void Processor::connectCrossover()
{
    crossover_->onChannelSwitchedOn = [this](Block *) {
        if (!controls_->blockOn(ChannelControls::SwitchCrossover))
            controls_->setBlockSwitch(ChannelControls::SwitchCrossover, true);
    };
    crossover_->onCopy = [this](Block *) { signal(CrossoverSettings::kCopyCode); };
    crossover_->onPaste = [this](Block *) { signal(CrossoverSettings::kPasteMode); };
}

void Processor::createSettingsParts()
{
    settingsParts_.push_back(std::make_unique<ChannelNamesSettings>(*controls_));
    settingsParts_.push_back(std::make_unique<ControlsSettings>(*controls_));
    settingsParts_.push_back(std::make_unique<RoutingSettings>(*routing_));
    settingsParts_.push_back(std::make_unique<EqualiserSettings>(*equaliser_, *controls_));
    settingsParts_.push_back(std::make_unique<DynamicsSettings>(*dynamics_, *controls_));
    settingsParts_.push_back(std::make_unique<DelaySettings>(*delay_, *controls_));
    settingsParts_.push_back(std::make_unique<CrossoverSettings>(*crossover_, *controls_));
    settingsParts_.push_back(std::make_unique<GraphSettings>(*filterGraph_, *controls_));
    settingsParts_.push_back(std::make_unique<StatusSettings>(*status_));
    settingsParts_.push_back(std::make_unique<PresetsSettings>(*presets_));
}

std::array<Block *, Processor::kBlockCount> Processor::blocks() const
{
    // In their creation order.
    return {controls_.get(), equaliser_.get(), routing_.get(), crossover_.get(), dynamics_.get(), delay_.get(),
            status_.get(), filterGraph_.get(), presets_.get()};
}

void Processor::signal(int code) const
{
    if (signal_)
        signal_(id_, code);
}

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
    name_ = trimmed.empty() ? deviceTypeName() : std::string(trimmed);
    if (sendToDevice)
        namePending_ = true;
    const QString caption = QString::fromStdString(name_);
    for (Block *block : blocks())
        block->setCaption(caption, id_);
    signal(SignalNameChanged);
}

void Processor::setActive(bool active)
{
    selected_ = active;
    for (Block *block : blocks())
        block->setSelected(active);
}

// ---- the poll ----

bool Processor::poll(int linkState)
{
    requestIds_.expire();
    presetNameExpiry();
    controls_->commitEdits();
    equaliser_->commitEdits();
    delay_->commitEdits();
    dynamics_->commitEdits();
    crossover_->commitEdits();
    const bool send = linkState >= 1;
    if (!send)
        return false;
    // Records that did not fit into the last buffer go out first.
    bool traffic = protocol_.textLeftOver();
    const bool allFree = requestIds_.allFree();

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
    if (online && status_->active() && !status_->standby() && allFree) {
        if (!protocol_.initialisationSent()) {
            queueInitialSequence();
            protocol_.setInitialisationSent(true);
            return true;
        }
        askLostDeviceAnswersAgain();
        queueChanges();
        traffic = traffic || protocol_.queuedCount() > 0;
    }
    return traffic;
}

void Processor::queueInitialSequence()
{
    deviceAnswerAttempts_ = 1;
    askReadBack();
    protocol_.queueInitialCommand();
    protocol_.appendEncoded(
        protocol_.encoder().encodeGenerator(kGeneratorAllChannels, kGeneratorSilentDb, kGeneratorFrequency, 0),
        RequestGenerator);
    for (int channel = 1; channel <= 2; ++channel)
        askChannelName(channel);
}

void Processor::askChannelName(int channel)
{
    protocol_.queueChannelNameRequest(channel);
    nameWrittenSinceAsked_[size_t(channel - 1)] = false;
    channelNameAwaited_[size_t(channel - 1)] = true;
    deviceAnswersAskedAt_ = platform::clockWholeSeconds();
}

void Processor::askReadBack()
{
    readBack_.reset();
    for (int channel = 1; channel <= 2; ++channel)
        protocol_.queueReadBackRequest(channel);
    markReadBackAsked();
}

void Processor::markReadBackAsked()
{
    readBackAwaited_ = true;
    // What waits to go out now is older than the question and gives way to the answer.
    for (int c = 1; c <= 2; ++c)
        gainPendingAtReadBack_[size_t(c - 1)] = controls_->channel(c).changed;
    namePendingAtReadBack_ = namePending_;
    gainEditedSinceReadBack_ = {};
    nameEditedSinceReadBack_ = false;
    deviceAnswersAskedAt_ = platform::clockWholeSeconds();
}

void Processor::askLostDeviceAnswersAgain()
{
    if (!readBackAwaited_ && !channelNameAwaited_[0] && !channelNameAwaited_[1])
        return;
    if (platform::clockWholeSeconds() <= deviceAnswersAskedAt_ + kDeviceAnswerWaitSeconds)
        return;
    if (deviceAnswerAttempts_ >= kDeviceAnswerAttempts) {
        readBackAwaited_ = false;   // a device that never answers is not asked for ever
        channelNameAwaited_ = {};
        return;
    }
    ++deviceAnswerAttempts_;
    // Without its answer the window would keep showing what the device does not hold.
    if (readBackAwaited_)
        askReadBack();
    for (int channel = 1; channel <= 2; ++channel)
        if (channelNameAwaited_[size_t(channel - 1)])
            askChannelName(channel);
}

bool Processor::localNameIsNewer(int channel) const
{
    // The device answers with the name it held when asked; a name written after the question,
    // or one still waiting to go out (a project's, the user's), is newer and stays.
    return nameWrittenSinceAsked_[size_t(channel - 1)]
        || (controls_->namesChanged() && controls_->channelNames()[channel].changed);
}

void Processor::queueChanges()
{
    const ParameterEncoder &math = protocol_.encoder();
    if (controls_->gainsChanged())
        for (int c = 1; c <= 2; ++c) {
            const widgets::ChannelSetting &s = controls_->channel(c);
            if (s.changed) {
                protocol_.appendEncoded(math.encodeChannelGain(c, s.gain, s.mute, s.invert), requestIds_.allocate());
                gainEditedSinceReadBack_[size_t(c - 1)] = readBackAwaited_;
            }
        }
    queueEqualiserBands();
    queueDynamics();
    queueCrossoverFilters();
    queueDelayChannels();
    queueRouting();
    queuePresets();
    if (namePending_) {
        protocol_.queueDeviceName(name_, requestIds_.allocate());
        deviceNameQueued_ = true;
        nameEditedSinceReadBack_ = nameEditedSinceReadBack_ || readBackAwaited_;
    }
    if (controls_->meterPollDue()) {
        protocol_.appendEncoded(math.encodeMeterRequest(), RequestMeter);
        requestIds_.mark(RequestMeter);
    }
    if (!requestIds_.busy(RequestCommand7) && status_->command7Due()) {
        protocol_.queueCommand7Poll();
        requestIds_.mark(RequestCommand7);
    }
    if (!requestIds_.busy(RequestOperatingTime) && status_->operatingTimeDue()) {
        protocol_.queueOperatingTimeRequest();
        requestIds_.mark(RequestOperatingTime);
    }
    queueGenerator();
    if (status_->temperatureRequestDue())
        protocol_.queueTemperatureRequest();
    if (status_->loadRequestDue())
        protocol_.queueLoadRequest();
    if (controls_->namesChanged())
        for (int c = 1; c <= 2; ++c) {
            const widgets::ChannelName &n = controls_->channelNames()[c];
            if (n.changed) {
                protocol_.queueChannelName(c, n.name.toStdString(), requestIds_.allocate());
                nameWrittenSinceAsked_[size_t(c - 1)] = true;
            }
        }
    changesQueued_ = true;
}

void Processor::queueEqualiserBands()
{
    if (!equaliser_->sendPending())
        return;
    // What the device gets is the effective data: a switched-off equaliser is sent flat.
    const widgets::EqChannels effective = equaliser_->effectiveData();
    for (int c = 1; c <= 2; ++c) {
        const widgets::EqChannel &channel = effective[size_t(c - 1)];
        if (!channel.dirty)
            continue;
        for (int b = 1; b <= widgets::eq::kBands; ++b) {
            const widgets::EqBand &band = channel.bands[size_t(b - 1)];
            if (band.dirty)
                protocol_.appendEncoded(protocol_.encoder().encodeEqBand(c, b, band.freq, band.q, band.gain, channel.on),
                                        requestIds_.allocate());
        }
    }
}

void Processor::queueDelayChannels()
{
    if (!delay_->blockChanged())
        return;
    const widgets::DelayChannels effective = delay_->effective();
    for (int c = 1; c <= 2; ++c) {
        const widgets::DelayChannel &channel = effective[size_t(c - 1)];
        if (channel.changed)
            protocol_.appendEncoded(protocol_.encoder().encodeDelay(c, channel.time, channel.on), requestIds_.allocate());
    }
}

void Processor::queueDynamics()
{
    if (!dynamics_->blockChanged())
        return;
    const ParameterEncoder &math = protocol_.encoder();
    const widgets::DynamicsChannels effective = dynamics_->effective();
    for (int c = 1; c <= 2; ++c) {
        const widgets::DynamicsChannel &d = effective[size_t(c - 1)];
        if (d.channelChanged && d.levelsChanged)
            protocol_.appendEncoded(math.encodeCompressor(c, d.limit, d.compress, d.ratio, d.enabled), requestIds_.allocate());
        if (d.channelChanged && d.timesChanged)
            protocol_.appendEncoded(math.encodeAttackRelease(c, d.attack, d.release), requestIds_.allocate());
        if (d.channelChanged && d.gainChanged)
            protocol_.appendEncoded(math.encodeDynamicsGain(c, d.postGain), requestIds_.allocate());
        if (d.gateChanged) {
            protocol_.appendEncoded(math.encodeGate(c, d.gateValue, d.gateEnabled), requestIds_.allocate());
            protocol_.appendEncoded(math.encodeGateTime(c, d.gateTime), requestIds_.allocate());
        }
    }
}

void Processor::queueCrossoverFilters()
{
    if (!crossover_->blockChanged())
        return;
    // What the device gets is the effective record: a switched-off crossover sends both filters off.
    const widgets::CrossoverChannels effective = crossover_->effective();
    for (int c = 1; c <= 2; ++c) {
        const widgets::CrossoverChannel &channel = effective[size_t(c - 1)];
        if (!channel.channelChanged)
            continue;
        for (const auto f : {widgets::CrossoverFilterKind::Highpass, widgets::CrossoverFilterKind::Lowpass})
            if (channel.changed(f))
                protocol_.appendEncoded(protocol_.encoder().encodeCrossoverFilter(c, int(f), channel.freq(f), channel.on(f)),
                                        requestIds_.allocate());
    }
}

void Processor::queueGenerator()
{
    if (!status_->generatorChanged())
        return;
    for (int c = 1; c <= 2; ++c) {
        const GeneratorChannel &g = status_->generator(c);
        if (g.changed)
            protocol_.appendEncoded(protocol_.encoder().encodeGenerator(c, g.level, g.frequency, g.type),
                                    requestIds_.allocate());
    }
}

void Processor::queueRouting()
{
    if (!routing_->blockChanged())
        return;
    for (int o = 1; o <= 2; ++o) {
        const widgets::RoutingOutput &output = routing_->output(o);
        if (!output.changed)
            continue;
        for (int i = 1; i <= 2; ++i) {
            const widgets::RoutingInput &in = output.inputs[size_t(i - 1)];
            protocol_.appendEncoded(protocol_.encoder().encodeRoutingPoint(o, i, in.gain, in.on, in.inverted),
                                    requestIds_.allocate());
        }
    }
}

void Processor::queuePresets()
{
    if (!presets_->pending())
        return;
    const ParameterEncoder &math = protocol_.encoder();
    const int number = presets_->currentNumber();
    switch (presets_->pendingAction()) {
    case widgets::Presets::Store:
        protocol_.queuePresetName(presets_->currentName(), requestIds_.allocate());
        protocol_.appendEncoded(math.encodePresetStore(number), requestIds_.allocate());
        break;
    case widgets::Presets::Recall:
        protocol_.appendEncoded(math.encodePresetRecall(number), requestIds_.allocate());
        // The device's settings, preset number and name come back.
        startReadBack();
        break;
    case widgets::Presets::None:
        break;
    }
    if (presets_->nameRequestPending() && protocol_.queuePresetNameRequest(presets_->nameRequestNumber())) {
        requestIds_.mark(RequestPresetName);
        presetNameAwaited_ = true;
    }
    presetsQueued_ = true;
}

void Processor::presetNameExpiry()
{
    if (presetNameAwaited_ && !requestIds_.busy(RequestPresetName)) {
        presetNameAwaited_ = false;
        presets_->nameRequestLost();
    }
}

void Processor::preSend()
{
    // Only what the poll really queued counts as sent: a change made while a request was
    // busy (or the device offline, in standby, not yet initialised) stays for a later poll.
    const bool online = status_->onlineState() == DeviceStatus::Online;
    if (online && standbyQueued_)
        status_->clearChanged();
    standbyQueued_ = false;
    if (online && status_->active() && !status_->standby() && protocol_.settled() && changesQueued_) {
        controls_->clearChanged();
        equaliser_->clearPending();
        delay_->clearChanged();
        routing_->clearChanged();
        status_->clearGeneratorChanged();
        dynamics_->clearChanged();
        crossover_->clearChanged();
        if (presetsQueued_)
            presets_->clearPending();
        if (deviceNameQueued_)
            namePending_ = false;
    }
    changesQueued_ = false;
    deviceNameQueued_ = false;
    presetsQueued_ = false;
}

int Processor::writeBuffer(char *buffer, int maxChars)
{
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
    switch (requestId) {
    case RequestDeviceInfo:
        if (const auto reply = decodeDeviceInfo(data, count))
            status_->apply(*reply);
        break;
    case RequestMeter:
        controls_->applyLevels(data, count);
        routing_->applyLevels(data, count);
        break;
    case RequestReadBackChannel1:
    case RequestReadBackChannel1 + 1:
        onReadBackBlock(data, count, requestId - RequestReadBackPreparation);
        break;
    case RequestChannelName:
        if (const auto reply = decodeChannelName(data, count)) {
            if (reply->channel == 1 || reply->channel == 2)
                channelNameAwaited_[size_t(reply->channel - 1)] = false;
            if (!localNameIsNewer(reply->channel))
                controls_->apply(*reply);
        }
        break;
    case RequestPresetName:
        if (const auto reply = decodePresetName(data, count))
            presets_->nameReply(reply->preset, reply->name);
        presetNameAwaited_ = false;
        break;
    case RequestOperatingTime:
        if (const auto reply = decodeOperatingTime(data, count))
            status_->apply(*reply);
        break;
    case RequestProtectState:
        if (const auto reply = decodeProtectState(data, count))
            status_->apply(*reply);
        break;
    case RequestTemperature:
        if (const auto reply = decodeTemperatures(data, count))
            status_->apply(*reply);
        break;
    case RequestLoad:
        if (const auto reply = decodeLoad(data, count))
            status_->apply(*reply);
        break;
    default:
        break;
    }
    // The answer frees its request ID (IDs outside 0 to 255 free nothing).
    requestIds_.free(requestId);
    status_->markHeard();
}

void Processor::onReadBackBlock(const uint8_t *data, int count, int part)
{
    if (!readBack_.decode(data, count, part))
        return;
    readBackAwaited_ = false;
    if (adoptDeviceSettings_)
        adoptReadBack();
    adoptDeviceSettings_ = true;
}

void Processor::adoptReadBack()
{
    // Gains and the device name the user gave since the settings were asked are newer than
    // what the device answered: they stay, and go (again) to the device.
    ChannelSettings edited{};
    ChannelSettings gains{};
    for (int c = 1; c <= 2; ++c) {
        const ReadBackChannelGain &g = readBack_.channel(c).gain;
        const widgets::ChannelSetting &mine = controls_->channel(c);
        const bool keep = gainEditedSinceReadBack_[size_t(c - 1)]
            || (mine.changed && !gainPendingAtReadBack_[size_t(c - 1)]);
        if (keep)
            edited[size_t(c - 1)] = {mine.mute, mine.invert, mine.gain, true};
        gains[size_t(c - 1)] = {g.mute, g.inverted, g.gain, g.valid && !keep};
    }
    controls_->setAll(gains, true);
    widgets::RoutingOutputs routes = routing_->outputs();
    for (int c = 1; c <= 2; ++c)
        if (readBack_.channel(c).routing.valid)
            routes[size_t(c - 1)] = widgets::routingOutputFromReadBack(readBack_.channel(c).routing);
    routing_->setAll(routes);
    equaliser_->applyAll({widgets::eqChannelFromReadBack(readBack_.channel(1).eq),
                          widgets::eqChannelFromReadBack(readBack_.channel(2).eq)});
    delay_->setAll({widgets::delayChannelFromReadBack(readBack_.channel(1).delay),
                    widgets::delayChannelFromReadBack(readBack_.channel(2).delay)});
    dynamics_->setAll({widgets::dynamicsChannelFromReadBack(readBack_.channel(1).dynamics),
                       widgets::dynamicsChannelFromReadBack(readBack_.channel(2).dynamics)});
    crossover_->setAll({widgets::crossoverChannelFromReadBack(readBack_.channel(1).crossover),
                        widgets::crossoverChannelFromReadBack(readBack_.channel(2).crossover)});
    for (int k = 1; k <= ChannelControls::kBlockSwitches; ++k)
        controls_->setBlockSwitch(k, true);
    const bool renamed = nameEditedSinceReadBack_ || (namePending_ && !namePendingAtReadBack_);
    if (!renamed)
        rename(readBack_.deviceName(), false);
    presets_->setNumber(readBack_.presetNumber());
    presets_->setName(readBack_.presetName());
    // What was adopted is the device's own: nothing of it goes back.
    controls_->clearGainsChanged();
    equaliser_->clearPending();
    delay_->clearChanged();
    dynamics_->clearChanged();
    crossover_->clearChanged();
    routing_->clearChanged();
    if (edited[0].changed || edited[1].changed)
        controls_->setAll(edited, true);
    namePending_ = renamed;
}

void Processor::startReadBack()
{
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
    if (controls_->positionIsDefault()) {
        controls_->setTop(kControlsDefaultTop);
        controls_->setLeft(kControlsDefaultLeft);
    }
    const bool created = controls_->showWindow();
    if (created)
        signal(SignalShown);
    return created ? ShowResult::Opened : ShowResult::AlreadyOpen;
}

bool Processor::makeVisible()
{
    if (!positionsFromLastLoad_)
        return false;
    if (!visibleFromFile_[kindIndex(BlockKind::Controls)]) {
        controls_->hideWindow();
    } else if (controls_->showWindow()) {
        signal(SignalShown);
    }
    using W = ChannelControls::WindowButton;
    const std::pair<W, BlockKind> order[] = {
        {W::WindowEq, BlockKind::Equaliser},     {W::WindowDynamics, BlockKind::Dynamics},
        {W::WindowDelay, BlockKind::Delay},      {W::WindowGraph, BlockKind::Graph},
        {W::WindowStatus, BlockKind::Status},    {W::WindowPresets, BlockKind::Presets},
        {W::WindowCrossover, BlockKind::Crossover}, {W::WindowRouting, BlockKind::Routing},
    };
    for (const auto &[button, kind] : order)
        controls_->setWindowButton(button, visibleFromFile_[kindIndex(kind)]);
    return true;
}

void Processor::showBlockWindow(Block &block, bool on)
{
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
    showBlockWindow(*routing_, controls_->windowOn(ChannelControls::WindowRouting));
    showBlockWindow(*crossover_, controls_->windowOn(ChannelControls::WindowCrossover));
    showBlockWindow(*equaliser_, controls_->windowOn(ChannelControls::WindowEq));
    showBlockWindow(*dynamics_, controls_->windowOn(ChannelControls::WindowDynamics));
    showBlockWindow(*delay_, controls_->windowOn(ChannelControls::WindowDelay));
    showBlockWindow(*status_, controls_->windowOn(ChannelControls::WindowStatus));
    showBlockWindow(*filterGraph_, controls_->windowOn(ChannelControls::WindowGraph));
    showBlockWindow(*presets_, controls_->windowOn(ChannelControls::WindowPresets));
}

void Processor::resetWindowPositions()
{
    for (int k = 1; k <= ChannelControls::kWindowButtons; ++k)
        controls_->setWindowButton(k, false);
    for (Block *block : blocks())
        if (block != controls_.get())
            block->resetPosition();
}

void Processor::closeAllWindows()
{
    presets_->hideWindow();
    routing_->hideWindow();
    equaliser_->hideWindow();
    dynamics_->hideWindow();
    crossover_->hideWindow();
    delay_->hideWindow();
    filterGraph_->hideWindow();
    status_->hideWindow();
}

void Processor::updateGraph()
{
    if (!equaliser_->graphPending() && !crossover_->curveChanged())
        return;
    const widgets::EqChannels bands = equaliser_->effectiveData();
    const widgets::CrossoverChannels filters = crossover_->effective();
    for (int c = 1; c <= 2; ++c) {
        filterGraph_->setBands(c, bands[size_t(c - 1)]);
        for (const auto f : {widgets::CrossoverFilterKind::Highpass, widgets::CrossoverFilterKind::Lowpass})
            filterGraph_->setCrossoverFilter(c, int(f), filters[size_t(c - 1)].graphFilter(f));
        filterGraph_->computeCurve(c);
    }
    equaliser_->clearGraphPending();
    crossover_->clearCurveChanged();
}

void Processor::update()
{
    updateGraph();
    status_->blinkTick();
    if (closeAllRequest_) {
        closeAllRequest_ = false;
        closeAllWindows();
        signal(SignalHidden);
        controls_->hideWindow();
    }
    if (Block *closed = blockClosed_) {
        blockClosed_ = nullptr;
        if (closed == equaliser_.get())
            controls_->setWindowButton(ChannelControls::WindowEq, false);
        else if (closed == status_.get())
            controls_->setWindowButton(ChannelControls::WindowStatus, false);
        else if (closed == filterGraph_.get())
            controls_->setWindowButton(ChannelControls::WindowGraph, false);
        else if (closed == delay_.get())
            controls_->setWindowButton(ChannelControls::WindowDelay, false);
        else if (closed == routing_.get())
            controls_->setWindowButton(ChannelControls::WindowRouting, false);
        else if (closed == presets_.get())
            controls_->setWindowButton(ChannelControls::WindowPresets, false);
        else if (closed == dynamics_.get())
            controls_->setWindowButton(ChannelControls::WindowDynamics, false);
        else if (closed == crossover_.get())
            controls_->setWindowButton(ChannelControls::WindowCrossover, false);
    }
}

std::string Processor::presetLabel() const
{
    const int preset = presets_->currentNumber();
    std::string number = std::to_string(preset);
    if (preset >= 0 && preset < 10)
        number = "00" + number;
    else if (preset >= 10 && preset < 100)
        number = "0" + number;
    std::string label(trimBlanks(name_));
    label += ' ';
    label += number;
    label += ' ';
    label += trimBlanks(presets_->currentName());
    return label;
}

} // namespace vexa::znseries
