#include "dspDeviceHarwick.h"

#include "diagnosticLog.h"
#include "pluginInfo.h"
#include "trimText.h"

namespace vexa::znseries {

TdspDevice::TdspDevice(QWidget *parentWindow, const TSkin &skin, const TViewPosition &view,
                       bool adoptDeviceSettings, SignalFunction signal)
    : parentWindow_(parentWindow), skin_(skin), view_(view), signal_(signal), adoptDeviceSettings_(adoptDeviceSettings)
{
    protocol_.setSetHandler([this](int requestId, const uint8_t *data, int count) { onSet(requestId, data, count); });
    // Seam: the nine blocks are created here, in the order controls, equaliser, routing,
    // crossover, dynamics, delay, status, filter graph, presets, with parentWindow_ as the
    // parent of their windows and skin_ and view_ for drawing and dragging.
}

void TdspDevice::signal(int code) const
{
    if (signal_)
        signal_(id_, code);
}

void TdspDevice::setId(int id)
{
    id_ = id;
    protocol_.setDeviceId(id);
    rename(name_, false);
}

std::string TdspDevice::deviceTypeName() const
{
    const char *type = znseries::deviceTypeName(classCode_);
    return type ? type : kDefaultName;
}

void TdspDevice::rename(std::string_view text, bool sendToDevice)
{
    const std::string_view trimmed = trimBlanks(text);
    name_ = trimmed.empty() ? deviceTypeName() : std::string(trimmed);
    if (sendToDevice)
        namePending_ = true;
    // Seam: every block gets the caption (name, " id:", ID) here.
    signal(SignalNameChanged);
}

bool TdspDevice::poll(int linkState)
{
    requestIds_.expire();
    // Seam: the blocks commit typed values of their open windows here.
    const bool send = linkState >= 1;
    if (!send)
        return false;
    // Records that did not fit into the last buffer go out first.
    bool traffic = protocol_.textLeftOver();
    // Seam: the device information request, standby, protect state, the initial sequence and
    // the changed block parameters are queued here once the status block reports the device.
    return traffic;
}

void TdspDevice::preSend()
{
    // Seam: while the device is online, the status block and (once the queue has settled)
    // the blocks clear their changed flags here, and so does the name.
}

int TdspDevice::writeBuffer(char *buffer, int maxChars)
{
    preSend();
    return protocol_.writeText(buffer, maxChars);
}

void TdspDevice::receive(std::string_view text)
{
    protocol_.parse(text);
}

void TdspDevice::onSet(int requestId, const uint8_t *data, int count)
{
    switch (requestId) {
    case RequestReadBackChannel1:
    case RequestReadBackChannel1 + 1:
        onReadBackBlock(data, count, requestId - RequestReadBackPreparation);
        break;
    default:
        // Seam: device information, meters, channel names, preset names, operating time and
        // the status replies go to their blocks here.
        break;
    }
    // The answer frees its request ID (IDs outside 0 to 255 free nothing).
    requestIds_.free(requestId);
}

void TdspDevice::onReadBackBlock(const uint8_t *data, int count, int part)
{
    if (!readBack_.decode(data, count, part))
        return;
    if (adoptDeviceSettings_) {
        // Seam: the decoded channels go to controls, routing, equaliser, delay, dynamics and
        // crossover, and their block switches turn on.
        rename(readBack_.deviceName(), true);
        presetName_ = readBack_.presetName();
        presetNumber_ = readBack_.presetNumber();
        // What was adopted is not sent back.
        preSend();
    }
    adoptDeviceSettings_ = true;
}

void TdspDevice::startReadBack()
{
    readBack_.reset();
    for (int channel = 1; channel <= 2; ++channel) {
        protocol_.queueReadBackRequest(channel);
        protocol_.queueChannelNameRequest(channel);
    }
}

TdspDevice::ShowResult TdspDevice::showControls()
{
    // Seam: the channel-controls block opens its window here.
    return ShowResult::Unavailable;
}

void TdspDevice::update()
{
    // Seam: graph refresh, blinking, close-all and closed-window handling.
}

std::string TdspDevice::presetLabel() const
{
    std::string number = std::to_string(presetNumber_);
    if (presetNumber_ >= 0 && presetNumber_ < 10)
        number = "00" + number;
    else if (presetNumber_ >= 10 && presetNumber_ < 100)
        number = "0" + number;
    std::string label(trimBlanks(name_));
    label += ' ';
    label += number;
    label += ' ';
    label += trimBlanks(presetName_);
    return label;
}

void TdspDevice::followView(int dx, int dy)
{
    for (TWindowPlacement &placement : placements_)
        placement.followView(dx, dy);
}

} // namespace vexa::znseries
