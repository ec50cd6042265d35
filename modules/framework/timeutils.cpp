/*
 * Reads the platform clock in seconds, either rounded to a whole count or with its fractions.
 */
#include "timeutils.h"

#include <cmath>

#include "moduleClock.h"

namespace vexa::timeutils {

int64_t wholeSeconds()
{
    return static_cast<int64_t>(std::nearbyint(platform::clockSeconds()));
}

double fractionalSeconds()
{
    return platform::clockSeconds();
}

} // namespace vexa::timeutils
