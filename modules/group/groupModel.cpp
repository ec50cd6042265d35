// SPDX-License-Identifier: Apache-2.0
#include "groupModel.h"

#include <cstring>

#include "maker.h"

namespace vexa::group {

void fillModuleInfo(const GroupModel &model, ModuleInfo &info)
{
    // Zeroing first, with each copy bounded at one byte below its field's size, keeps a zero byte
    // at the end of every text field.
    std::memset(&info, 0, sizeof info);
    copyText(info.kind, kKindGroup, int(sizeof info.kind) - 1);
    info.major = kMajor;
    info.minor = kMinor;
    info.build = kBuild;
    copyText(info.maker, kMakerName, int(sizeof info.maker) - 1);
    // The name and description come from the model, so octalink and duolink differ only in these
    // two fields.
    copyText(info.moduleName, model.moduleName, int(sizeof info.moduleName) - 1);
    copyText(info.description, model.description, int(sizeof info.description) - 1);
}

} // namespace vexa::group
