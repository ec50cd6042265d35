// The communication module as the host sees it: settings, the link to the bus and the bus
// master, and the short status text.
#pragma once

#include <QObject>

#include "busLink.h"
#include "busMaster.h"
#include "moduleInterface.h"
#include "rs485Settings.h"

namespace vexa::rs485 {

class Rs485 : public QObject {
    Q_OBJECT
public:
    Rs485();

    void init(ReceiveFunction receive);
    void send(const char *text) { master_.send(text); }
    void clear(int id) { master_.clear(id); }
    // 1 while the link is open and the queue takes more traffic.
    int isActive() const { return link_.isUp() && !master_.backedUp() ? 1 : 0; }
    // At most 31 characters, so it fits the host's 32-byte buffer with its zero.
    std::string statusText() const;
    void setActive(bool active);
    // Shows the settings dialog; on OK stores the settings and reopens the link.
    void configure();

    const Rs485Settings &settings() const { return settings_; }
    // The port in use: the environment's override or the configured one.
    QString effectivePort() const;
    const BusMaster &master() const { return master_; }

private:
    void applySettings();

    Rs485Settings settings_;
    BusLink link_;
    BusMaster master_;
};

} // namespace vexa::rs485
