// SPDX-License-Identifier: Apache-2.0
// What the parts of the znsim program share: its clock and how it gives up.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace znsim {

// Seconds of the monotonic clock; the times the bus takes and "heard" answers are on it.
inline double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Ends the program with status 2 and the reason on standard error, as a bad option does.
[[noreturn]] inline void fail(const std::string &reason)
{
    std::fprintf(stderr, "znsim: %s\n", reason.c_str());
    std::exit(2);
}

} // namespace znsim
