// SPDX-License-Identifier: Apache-2.0
#include "moduleClock.h"

#include <chrono>

namespace vexa::platform {
namespace {

std::function<double()> &source()
{
    static std::function<double()> s;
    return s;
}

} // namespace

double clockSeconds()
{
    if (source())
        return source()();
    // Offset so that whole-second values are large and positive like epoch seconds.
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    static const double base = double(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    return base + duration<double>(steady_clock::now() - start).count();
}

void setClockSource(std::function<double()> s)
{
    source() = std::move(s);
}

} // namespace vexa::platform
