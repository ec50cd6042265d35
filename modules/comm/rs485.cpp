// SPDX-License-Identifier: Apache-2.0
#include "rs485.h"

#include <cmath>

#include "diagnosticLog.h"
#include "dialogs.h"
#include "rs485SettingsDialog.h"

namespace vexa::rs485 {

// Every handler gives the master the current time from clock_ and then calls afterMaster, so the
// single-shot wake timer always follows the master's latest wakeAt; the precise timer type keeps
// Qt from moving deadlines that are only milliseconds long.
Rs485::Rs485()
{
    clock_.start();
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, [this] {
        master_.tick(now());
        afterMaster();
    });
    connect(&link_, &BusLink::linkUp, this, [this] {
        // The master writes through the link and learns from its result whether the bytes were
        // taken.
        master_.attach([this](std::string_view bytes) { return link_.write(bytes); }, now());
        afterMaster();
    });
    connect(&link_, &BusLink::linkDown, this, [this] {
        master_.detach();
        afterMaster();
    });
    connect(&link_, &BusLink::bytesArrived, this, [this](const QByteArray &bytes) {
        master_.received(bytes.constData(), size_t(bytes.size()), now());
        afterMaster();
    });
}

void Rs485::send(const char *text)
{
    master_.send(text, now());
    afterMaster();
}

void Rs485::afterMaster()
{
    const double t = now();
    // Only TCP links are checked for a silent gateway: with the defaults, 10 requests written and
    // 10 s without a byte trigger the reconnect.
    if (link_.isUp() && link_.isTcp() && master_.requestsSinceData() >= kSilentGatewayRequests
        && t - master_.lastDataAt() >= silentGatewayMs_) {
        link_.reconnect("reconnecting");
        return;   // linkDown has detached the master
    }
    // wakeAt is on the same clock as now(); the delay is rounded up so the timer never fires
    // early, and a deadline already passed gives 0: a deadline at 105.2 ms with now at 100 ms runs
    // the timer for 6 ms.
    if (const std::optional<double> at = master_.wakeAt())
        wake_.start(std::max(0, int(std::ceil(*at - t))));
    else
        wake_.stop();
}

void Rs485::init(ReceiveFunction receive)
{
    // receive is kept by value and may be null; messages are then dropped.
    master_.setDeliver([receive](const char *message) {
        if (receive)
            receive(message);
    });
    // Called once by a host; a host started again in the same process starts the link afresh.
    loadSettings();
    applySettings();
}

void Rs485::loadSettings()
{
    settings_ = Rs485Settings::load();
    for (const QString &problem : settings_.problems)
        if (!settingsProblemsSaid_.contains(problem)) {
            settingsProblemsSaid_ << problem;
            platform::debugOutput("rs485: " + problem.toStdString());
        }
}

QString Rs485::effectivePort() const
{
    const QString override = Rs485Settings::environmentPort();
    return override.isEmpty() ? settings_.port : override;
}

void Rs485::applySettings()
{
    master_.setTiming(settings_.speed, settings_.timeoutMs);
    link_.open(effectivePort(), settings_.speed, settings_.direction);
}

void Rs485::setActive(bool active)
{
    if (!active) {
        link_.close();
    } else if (!link_.isUp()) {
        loadSettings();   // they may have been changed meanwhile
        applySettings();
    }
}

int Rs485::isActive()
{
    // admit runs on every question, even while the link is down, so its place count keeps matching
    // each instance's place in the tick.
    const bool admitted = admission_.admit(!master_.backedUp());
    return link_.isUp() && admitted ? 1 : 0;
}

std::string Rs485::statusText() const
{
    // The link names its state in English for the debug log; the status bar says it in the
    // user's language.
    QString state = BusLink::tr(qPrintable(link_.stateText()));
    if (link_.isUp() && master_.backedUp())
        state = tr("busy");
    else if (link_.isUp() && master_.unanswered())
        state = tr("no reply");
    // The port name gives way to the state where both do not fit.
    const int room = kStatusBufferSize - 1 - int(state.size()) - 1;
    QString label = link_.portLabel();
    if (label.isEmpty())
        label = "auto";
    if (label.size() > room)
        label = label.right(std::max(room, 0));
    // Latin-1, as the host reads the status.
    std::string text = (label.isEmpty() ? state : label + " " + state).toLatin1().toStdString();
    // When the state alone is too long, room is negative, the label is emptied and the state
    // itself is cut here.
    if (text.size() > size_t(kStatusBufferSize - 1))
        text.resize(size_t(kStatusBufferSize - 1));
    return text;
}

void Rs485::configure()
{
    Rs485SettingsDialog dialog(settings_, !Rs485Settings::environmentPort().isEmpty());
    if (platform::runDialog(dialog) != QDialog::Accepted)
        return;
    settings_ = dialog.settings();
    // A failed save is only logged; the new settings are applied anyway.
    if (!settings_.save())
        platform::debugOutput("rs485: settings could not be written to "
                              + Rs485Settings::filePath().toStdString());
    applySettings();
}

} // namespace vexa::rs485
