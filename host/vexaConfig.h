// SPDX-License-Identifier: Apache-2.0
// vexa.conf: the main window's geometry and the chosen communication module.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include "moduleRegistry.h"

namespace vexa {

struct WindowGeometry {
    int top = 10;
    int left = 10;
    int width = 700;
    int height = 500;
    bool maximized = false;

    bool operator==(const WindowGeometry &) const = default;
};

struct VexaConfig {
    WindowGeometry geometry;
    CommunicationModuleChoice communication;
};

inline constexpr const char *kConfigFileName = "vexa.conf";
// A larger file is not a configuration of ours; it is ignored like a missing one.
inline constexpr qint64 kConfigFileLimit = 64 * 1024;

// Parses the text into config. Only what the text holds in the expected form changes it:
// an element counts only when character data follows its tag, and a geometry value that is
// not a decimal integer leaves that value as it was.
void parseConfig(const QByteArray &text, VexaConfig &config);
// False when the file is missing, unreadable or too large; config is then unchanged.
bool readConfigFile(const QString &path, VexaConfig &config);

// Keeps a window reachable on the desktop made of these screens (the first is the primary):
// on the screen that holds its top left corner, as far from that screen's right and bottom
// edges as on a single screen, never with its title bar above the screen; a window whose
// corner is on no screen (a monitor that is gone) comes back to the primary screen.
void correctGeometry(WindowGeometry &geometry, const QList<QRect> &screens);

QByteArray configText(const VexaConfig &config);
// False when the file cannot be written.
bool writeConfigFile(const QString &path, const VexaConfig &config);

} // namespace vexa
