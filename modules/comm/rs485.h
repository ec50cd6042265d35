// SPDX-License-Identifier: Apache-2.0
// The communication module as the host sees it: settings, the link to the bus and the bus
// master, the clock and timer that drive the master, and the short status text.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "busLink.h"
#include "busMaster.h"
#include "moduleInterface.h"
#include "pollAdmission.h"
#include "rs485Settings.h"

namespace vexa::rs485 {

class Rs485 : public QObject {
    Q_OBJECT
public:
    // A gateway connection that carries nothing back although requests keep going out is
    // dropped and opened again: the gateway may have restarted without closing it.
    static constexpr int kSilentGatewayMs = 10000;
    static constexpr int kSilentGatewayRequests = 10;

    Rs485();

    void init(ReceiveFunction receive);
    void send(const char *text);
    void clear(int id) { master_.clear(id); }
    // 1 while the link is open and the queue takes more traffic, for the instances whose turn
    // it is (PollAdmission): asked once per instance on every poll tick.
    int isActive();
    // The host's poll tick begins: it asks for the status text before it polls the instances.
    void pollTickStarted() { admission_.tickStarted(); }
    // At most 31 characters, so it fits the host's 32-byte buffer with its zero.
    std::string statusText() const;
    void setActive(bool active);
    // Shows the settings dialog; on OK stores the settings and reopens the link.
    void configure();

    const Rs485Settings &settings() const { return settings_; }
    // The port in use: the environment's override or the configured one.
    QString effectivePort() const;
    const BusMaster &master() const { return master_; }
    BusLink &link() { return link_; }
    void setSilentGatewayLimit(int ms) { silentGatewayMs_ = ms; }

private:
    // Reads rs485.conf; what it could not read is said in the log once, however often the
    // settings are read again.
    void loadSettings();
    void applySettings();
    double now() const { return double(clock_.nsecsElapsed()) / 1e6; }
    // After every call into the master: wake it when it asks, and watch for a silent gateway.
    void afterMaster();

    Rs485Settings settings_;
    QStringList settingsProblemsSaid_;
    BusLink link_;
    BusMaster master_;
    PollAdmission admission_;
    QElapsedTimer clock_;
    QTimer wake_;
    int silentGatewayMs_ = kSilentGatewayMs;
};

} // namespace vexa::rs485
