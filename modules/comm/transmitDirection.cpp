// SPDX-License-Identifier: Apache-2.0
#include "transmitDirection.h"

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#endif

namespace vexa::rs485 {

#if defined(__linux__)
std::string enableRtsOnSend(int fd)
{
    if (fd < 0)
        return "port not open";
    serial_rs485 mode{};
    // The current mode is read first, so that flags and delays not touched below are kept. ENOTTY
    // or EINVAL means the driver has no RS-485 support.
    if (ioctl(fd, TIOCGRS485, &mode) != 0)
        return errno == ENOTTY || errno == EINVAL
            ? "the adapter's driver has no RS-485 mode"
            : std::string("RS-485 mode not readable: ") + std::strerror(errno);
    // RTS is set high while sending and, with the after-send flag cleared, low afterwards for
    // receiving.
    mode.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    mode.flags &= ~uint32_t(SER_RS485_RTS_AFTER_SEND);
    if (ioctl(fd, TIOCSRS485, &mode) != 0)
        return std::string("RS-485 mode refused: ") + std::strerror(errno);
    // An empty text signals success.
    return {};
}
#else
// Off Linux this always fails, with a reason for the log.
std::string enableRtsOnSend(int) { return "RS-485 mode is only available on Linux"; }
#endif

} // namespace vexa::rs485
