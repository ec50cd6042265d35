// SPDX-License-Identifier: Apache-2.0
#include "version.h"

namespace vexa {

QString hostVersion()
{
    return formatVersion(kHostMajor, kHostMinor, kHostBuild);
}

QString formatVersion(int major, int minor, int build)
{
    // Plain decimal without padding: formatVersion(2, 2, 3) gives "2.2.3".
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
}

} // namespace vexa
