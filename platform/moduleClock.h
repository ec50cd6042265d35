// SPDX-License-Identifier: Apache-2.0
// The clock that times requests, polls and blinking. It counts seconds from a monotonic
// source, so it never runs backwards (a local wall clock jumps back when daylight saving
// ends, and busy request IDs would then block a device for an hour). Tests inject their own.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

#include "platformExport.h"

namespace vexa::platform {

// Seconds with fractions: meter polls and blinking.
VEXA_PLATFORM_API double clockSeconds();
// Whole seconds, rounded to nearest with halves to even: request and status timing.
inline int64_t clockWholeSeconds() { return static_cast<int64_t>(std::nearbyint(clockSeconds())); }

// Replaces the clock (tests); an empty function restores the real one.
VEXA_PLATFORM_API void setClockSource(std::function<double()> source);

} // namespace vexa::platform
