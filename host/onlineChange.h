// SPDX-License-Identifier: Apache-2.0
// An online device that settings from elsewhere than the user's edit of it would change (a
// load, a paste into a group, what the workspace held while it was offline), and how much: the
// module's comparison of the settings with the device's own.
#pragma once

#include <QCoreApplication>
#include <QByteArray>
#include <QString>
#include <optional>

namespace vexa {

class DeviceInstances;

struct OnlineChange {
    Q_DECLARE_TR_FUNCTIONS(OnlineChange)

public:
    static constexpr int kNotRead = -1;        // the device's settings are not known
    static constexpr int kNotCompared = -2;    // its module cannot compare
    int id = 0;
    QString name;
    int values = 0;
    QString blocks;
    // "ID 3 Main R: 14 values differ — controls, EQ, device name"
    QString text() const;
};

// What text loaded in mode would change on device id, when that device is online (status online
// or check) and is no group; nothing when it would change nothing, or when the module cannot
// read the text (the load says so).
std::optional<OnlineChange> onlineChange(const DeviceInstances &devices, int id, const QByteArray &text, int mode);

} // namespace vexa
