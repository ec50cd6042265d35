// SPDX-License-Identifier: Apache-2.0
// rs485.conf, the communication module's settings file. Whatever it holds, the settings read are
// usable (a speed the module offers, a timeout in its range), and written by the module and read
// again they are the same.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "fuzzSupport.h"
#include "rs485Settings.h"

using namespace vexa;
using namespace vexa::rs485;

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "rs485.conf: %s\n", what);
    std::abort();
}

QTemporaryDir *folder = nullptr;
// QSettings keeps what it read or wrote of a path and reads the file again only when its size
// or time differs: each file gets a time of its own, so every load reads what the file holds.
qint64 fileTime = 0;

void stampAnew(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(QDateTime::fromMSecsSinceEpoch(++fileTime), QFileDevice::FileModificationTime))
        fault("cannot set a file's time");
}

bool same(const Rs485Settings &a, const Rs485Settings &b)
{
    return a.port == b.port && a.speed == b.speed && a.timeoutMs == b.timeoutMs && a.direction == b.direction;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, false);
    // In memory where the system has a place for it: QSettings syncs every file it writes.
    folder = QFileInfo::exists("/dev/shm") ? new QTemporaryDir("/dev/shm/rs485_conf-XXXXXX") : new QTemporaryDir;
    if (!folder->isValid())
        fault("no temporary folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > VEXA_FUZZ_MAX_LEN)
        return -1;
    const QString path = folder->filePath("rs485.conf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fuzz::bytesOf(data, size)) != qint64(size))
        fault("cannot write the input");
    file.close();
    stampAnew(path);

    const Rs485Settings read = Rs485Settings::load(path);
    if (!Rs485Settings::speeds().contains(read.speed))
        fault("a speed the module does not offer");
    if (read.timeoutMs < Rs485Settings::kMinTimeoutMs || read.timeoutMs > Rs485Settings::kMaxTimeoutMs)
        fault("a timeout outside its range");
    if (read.port != read.port.trimmed())
        fault("a port with blanks around it");

    const QString again = folder->filePath("again.conf");
    if (!read.save(again))
        fault("the settings read cannot be written");
    stampAnew(again);
    if (!same(Rs485Settings::load(again), read))
        fault("the settings written read back otherwise");
    return 0;
}
