// SPDX-License-Identifier: Apache-2.0
// The processor module's skin from the build's module folder, loaded once, for the window
// benchmarks.
#pragma once

#include "moduleDescription.h"
#include "skin.h"

namespace vexa::bench {

inline const Skin &processorSkin()
{
    static Skin skin(skin::kProcessorLayout);
    if (!skin.isLoaded())
        skin.load(Skin::archivePath(VEXA_MODULE_DIR, znseries::kModuleName, znseries::kMajor, znseries::kMinor,
                                     znseries::kBuild));
    return skin;
}

} // namespace vexa::bench
