// SPDX-License-Identifier: Apache-2.0
// The host's own version and the one way module versions are written.
#pragma once

#include <QString>

#include "maker.h"

namespace vexa {

inline constexpr int kHostMajor = 2;
inline constexpr int kHostMinor = 2;
inline constexpr int kHostBuild = 3;

// "2.2.3"
QString hostVersion();
// major.minor.build in decimal.
QString formatVersion(int major, int minor, int build);

} // namespace vexa
