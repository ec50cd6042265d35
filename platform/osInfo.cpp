// SPDX-License-Identifier: Apache-2.0
#include "osInfo.h"

#include <QString>
#include <QSysInfo>

namespace vexa::platform {
namespace {

// Reports the kernel's major version, the CPU architecture and the kernel type from QSysInfo,
// unless setOsFacts stored facts, which are returned until nullopt clears them.
std::optional<OsFacts> &injected()
{
    static std::optional<OsFacts> f;
    return f;
}

} // namespace

OsFacts osFacts()
{
    if (injected())
        return *injected();
    OsFacts f;
    const QString version = QSysInfo::kernelVersion();
    // Takes the text before the first dot: "6.5.0" gives 6, and text that is not a number gives 0.
    f.majorVersion = version.section('.', 0, 0).toInt();
    f.architecture = QSysInfo::currentCpuArchitecture().toStdString();
    f.name = QSysInfo::kernelType().toStdString();
    return f;
}

void setOsFacts(std::optional<OsFacts> facts)
{
    injected() = std::move(facts);
}

} // namespace vexa::platform
