// SPDX-License-Identifier: Apache-2.0
#include "latencyTimer.h"

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#endif

namespace vexa::rs485 {

#if defined(__linux__)
namespace {

// Returns -1 when the file cannot be opened or does not begin with an integer, so an unreadable
// timer shows as -1 in the messages below.
int readTimer(const std::filesystem::path &file)
{
    std::ifstream in(file);
    int value = -1;
    in >> value;
    return in ? value : -1;
}

} // namespace

std::string lowerLatencyTimer(const std::string &portPath, int openFd, const std::string &adapterFolder)
{
    std::error_code ec;
    // canonical turns a symbolic link to the port into the kernel's device node, whose file name
    // is the adapter's folder name in sysfs; a port that cannot be resolved, or one without a
    // latency_timer file, gets the empty answer.
    const std::filesystem::path device = std::filesystem::canonical(portPath, ec);
    if (ec)
        return {};
    const std::string name = device.filename().string();
    const std::filesystem::path timer = std::filesystem::path(adapterFolder) / name / "latency_timer";
    if (!std::filesystem::exists(timer, ec))
        return {};
    const int before = readTimer(timer);
    if (before == 1)
        return name + ": latency timer already 1 ms";
    {
        std::ofstream out(timer);
        out << "1\n";
        out.flush();
        // The value is read back, so only a timer that now reads 1 counts as lowered; the block
        // closes the stream before the fallback below.
        if (out && readTimer(timer) == 1)
            return name + ": latency timer lowered from " + std::to_string(before) + " ms to 1 ms";
    }
    // Without write access to sysfs the driver still honours the low-latency flag.
    serial_struct info {};
    if (openFd >= 0 && ioctl(openFd, TIOCGSERIAL, &info) == 0) {
        info.flags |= ASYNC_LOW_LATENCY;
        if (ioctl(openFd, TIOCSSERIAL, &info) == 0) {
            const int after = readTimer(timer);
            // Success is judged by the sysfs value falling below the old one; when the old one was
            // unreadable (-1) this never holds, and the message says the timer stays.
            if (after >= 0 && after < before)
                return name + ": latency timer lowered from " + std::to_string(before) + " ms to "
                    + std::to_string(after) + " ms (low-latency flag)";
        }
    }
    return name + ": latency timer stays at " + std::to_string(before)
        + " ms (no permission to change it); requests are slower";
}
#else
std::string lowerLatencyTimer(const std::string &, int, const std::string &) { return {}; }
#endif

} // namespace vexa::rs485
