// SPDX-License-Identifier: Apache-2.0
#include "onlineChange.h"

#include "deviceInstances.h"

namespace vexa {

QString OnlineChange::text() const
{
    // values selects the wording: the two negative codes, the singular for 1, and a count with the
    // block summary otherwise.
    const QString device = QString::number(id);
    switch (values) {
    case kNotRead: return tr("ID %1 %2: not read — its settings are not known").arg(device, name);
    case kNotCompared: return tr("ID %1 %2: its module cannot compare, the settings may differ").arg(device, name);
    case 1: return tr("ID %1 %2: 1 value differs — %3").arg(device, name, blocks);
    default: return tr("ID %1 %2: %3 values differ — %4").arg(device, name, QString::number(values), blocks);
    }
}

std::optional<OnlineChange> onlineChange(const DeviceInstances &devices, int id, const QByteArray &text, int mode)
{
    const DeviceTable &ids = devices.ids();
    const QString status = ids.status(id);
    // Nothing is reported for an unused ID, for any status other than online or check, or, below,
    // for an unbound device or a group.
    if (!ids.inUse(id) || (status != QLatin1String("online") && status != QLatin1String("check")))
        return std::nullopt;
    const DeviceFunctions &f = devices.functionsOf(id);
    if (!f.bound || f.group)
        return std::nullopt;
    OnlineChange change;
    change.id = id;
    change.name = ids.name(id);
    // A module without a compare function is still reported, but without a count or blocks.
    if (!f.compare) {
        change.values = OnlineChange::kNotCompared;
        return change;
    }
    char summary[kCompareSummaryBufferSize] = {};
    const int values = f.compare(text.constData(), id, mode, summary);
    // The last byte is forced to zero, so fromLatin1 stops inside the buffer whatever the module
    // wrote.
    summary[kCompareSummaryBufferSize - 1] = '\0';
    if (values == 0 || values == -2)
        return std::nullopt;   // the same values; a text the module cannot read is the load's to report
    // A positive result is the count: 14 gives "14 values differ — " and the summary.
    // kCompareNotRead maps to kNotRead, and any other negative to kNotCompared.
    change.values = values > 0 ? values : values == kCompareNotRead ? OnlineChange::kNotRead : OnlineChange::kNotCompared;
    change.blocks = QString::fromLatin1(summary);
    return change;
}

} // namespace vexa
