// SPDX-License-Identifier: Apache-2.0
#include "atomicFile.h"

#include <QSaveFile>

namespace vexa::platform {

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered: a buffered device takes the whole text and, on a full disk, commits what
    // fitted without noticing the short write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace vexa::platform
