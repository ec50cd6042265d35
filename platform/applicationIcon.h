// SPDX-License-Identifier: Apache-2.0
// The icon of vexa's windows, as desktops show it in task bars and title bars.
#pragma once

#include <QIcon>

#include "platformExport.h"

namespace vexa::platform {

// The icon the desktop has installed under the application's desktop id, or else the one built
// into the platform library (the runnable tree, a desktop without the icon). Never null.
VEXA_PLATFORM_API QIcon applicationIcon();

} // namespace vexa::platform
