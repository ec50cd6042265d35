// SPDX-License-Identifier: Apache-2.0
// Writes the skin archives of the processor and group modules: tar archives of PNG images,
// drawn by skinArt. Run at build time: skingen <output folder>.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <archive.h>
#include <archive_entry.h>
#include <cstdio>
#include <exception>

#include "skinArt.h"

namespace {

using vexa::skinart::Variant;

// Pairs an archive's file name with the variant whose drawings fill it.
struct Archive {
    const char *fileName;
    Variant variant;
};

const Archive kArchives[] = {
    {"znseries_2.2.1.vsk", Variant::Processor},
    {"octalink_2.2.0.vsk", Variant::Octalink},
    {"duolink_2.2.0.vsk", Variant::Duolink},
};

// Encodes into memory rather than straight into the tar, because the entry header needs the byte
// count before the data is written.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("PNG encoding failed");
    return bytes;
}

// Writes a POSIX tar archive; fixed times and owners keep the build reproducible.
bool writeTar(const QString &path, const std::vector<std::pair<std::string, QImage>> &images)
{
    const QByteArray target = QFile::encodeName(path);
    archive *a = archive_write_new();
    archive_write_set_format_ustar(a);
    // If opening fails, ok is false, so the loop is skipped and the error is printed, but close
    // and free still run.
    bool ok = archive_write_open_filename(a, target.constData()) == ARCHIVE_OK;
    // Stops at the first entry whose header or data fails to write.
    for (size_t i = 0; ok && i < images.size(); ++i) {
        const QByteArray data = png(images[i].second);
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, images[i].first.c_str());
        archive_entry_set_size(entry, data.size());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_mtime(entry, 0, 0);
        // A short write counts as failure, as does a header error.
        ok = archive_write_header(a, entry) == ARCHIVE_OK &&
             archive_write_data(a, data.constData(), size_t(data.size())) == la_ssize_t(data.size());
        archive_entry_free(entry);
    }
    if (!ok)
        std::fprintf(stderr, "skingen: %s: %s\n", target.constData(), archive_error_string(a));
    // Closing flushes the archive and can fail even after every entry was written, so its result
    // is combined with the earlier one.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the tool run without a display, unless the caller chose another;
    // it must be set before QGuiApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        for (const Archive &archive : kArchives) {
            const QString path = folder.filePath(archive.fileName);
            // Written beside the target and renamed, so a broken run never leaves half an archive.
            const QString partial = path + ".part";
            // On failure the run ends at once, so later archives are not written.
            if (!writeTar(partial, vexa::skinart::drawSkin(archive.variant)))
                return 1;
            // The old archive is removed first because QFile::rename does not replace an existing
            // file.
            QFile::remove(path);
            if (!QFile::rename(partial, path)) {
                std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    } catch (const std::exception &e) {
        // Catches a skin name with no drawing, thrown by drawSkin, and a failed PNG encoding.
        std::fprintf(stderr, "skingen: %s\n", e.what());
        return 1;
    }
    return 0;
}
