// The module clock: seconds on the platform's monotonic, injectable clock. Whole seconds
// time requests and status polls; fractions time meter polls and blinking.
#pragma once

#include <cstdint>

namespace vexa::timeutils {

// Whole seconds, rounded to nearest with halves to even.
int64_t wholeSeconds();
// Seconds with fractions.
double fractionalSeconds();

} // namespace vexa::timeutils
