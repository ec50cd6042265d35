// SPDX-License-Identifier: Apache-2.0
#include "ptyPeer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace vexa::firmware::test {
namespace {

// Milliseconds since the first call, from a monotonic clock shared by every peer; only differences
// are used.
qint64 nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

// On any failure master_ stays -1, so isOpen() is false and no notifier is made.
PtyPeer::PtyPeer(int deviceId) : loader_(deviceId)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0)
        return;
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    // This is the path the updater opens as its serial port.
    slavePath_ = QString::fromLocal8Bit(ptsname(master_));
    // Held open so the master never sees a hang-up while the updater reopens the port, and
    // set raw so nothing is echoed before the updater configures the line.
    slaveKeepAlive_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slaveKeepAlive_ >= 0) {
        termios raw{};
        tcgetattr(slaveKeepAlive_, &raw);
        cfmakeraw(&raw);
        tcsetattr(slaveKeepAlive_, TCSANOW, &raw);
    }
    // The notifier calls readMaster whenever the updater has written to the slave side.
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readMaster(); });
}

PtyPeer::~PtyPeer()
{
    // The notifier is dropped before the descriptors are closed, so it never watches a closed
    // descriptor.
    notifier_.reset();
    if (slaveKeepAlive_ >= 0)
        ::close(slaveKeepAlive_);
    if (master_ >= 0)
        ::close(master_);
}

// One read may carry part of a request or several requests; onRequest fires once per read with the
// total count, and only if the count grew.
void PtyPeer::readMaster()
{
    std::uint8_t buffer[1024];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0)
        return;
    bytesToDevice_ += n;
    const int before = loader_.requestsSeen();
    const std::vector<std::uint8_t> reply = loader_.consume({buffer, static_cast<std::size_t>(n)});
    if (loader_.requestsSeen() != before && onRequest)
        onRequest(loader_.requestsSeen());
    if (baud_ <= 0) {
        writeMaster(reply);
        return;
    }
    // Half duplex: the request is on the wire first, then the reply.
    const qint64 start = std::max(nowMs(), lineFreeAtMs_);
    // 8N1 puts 10 bits on the wire per byte. For example, a 7-byte request with a 9-byte reply at
    // 9600 baud takes 160 bits, which is 160 * 1000 / 9600 = 16 ms in integer division. Starting
    // from lineFreeAtMs_ queues requests that come back to back.
    const qint64 bits = 10LL * (n + static_cast<qint64>(reply.size()));
    lineFreeAtMs_ = start + bits * 1000 / baud_;
    if (reply.empty())
        return;
    // The reply is written once the line is free, counting both the request's time and its own.
    QTimer::singleShot(static_cast<int>(lineFreeAtMs_ - nowMs()), Qt::PreciseTimer, this,
                       [this, reply] { writeMaster(reply); });
}

// The master is non-blocking, so EAGAIN and EINTR are retried at once. Any other error returns
// without adding to bytesFromDevice_.
void PtyPeer::writeMaster(const std::vector<std::uint8_t> &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    bytesFromDevice_ += static_cast<long long>(done);
}

} // namespace vexa::firmware::test
