// SPDX-License-Identifier: Apache-2.0
#include "skin.h"

#include <QBuffer>
#include <QImageReader>
#include <archive.h>
#include <archive_entry.h>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "diagnosticLog.h"
#include "userFiles.h"

namespace vexa {
namespace {

struct Entry {
    int index;   // place in the archive, counting regular files and the rest from 0
    QByteArray data;
};
using Entries = std::map<std::string, Entry>;

struct ArchiveCloser {
    void operator()(archive *a) const { archive_read_free(a); }
};

// Reads the first kMaxEntriesWithDoubled entries of a tar archive in memory; the first entry
// of a name wins, as a search from the start of the archive would find it.
bool readEntries(const QByteArray &bytes, Entries &entries, QString &error)
{
    std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_memory(a.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK) {
        error = QString("not a tar archive: %1").arg(archive_error_string(a.get()));
        return false;
    }
    for (int examined = 0; examined < Skin::kMaxEntriesWithDoubled; ++examined) {
        archive_entry *entry = nullptr;
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            return true;
        // Past the entries the 1x images are looked for in, a fault only ends the reading:
        // the 2x images there are an extra the skin draws without.
        const bool extra = examined >= Skin::kMaxEntriesExamined;
        const auto stop = [&](const QString &problem) {
            error = problem;
            if (extra)
                platform::debugOutput(("skin: the entries from here on are left out: " + problem).toStdString());
            return extra;
        };
        if (r < ARCHIVE_WARN)
            return stop(QString("unreadable archive: %1").arg(archive_error_string(a.get())));
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        const char *name = archive_entry_pathname(entry);
        const la_int64_t size = archive_entry_size(entry);
        if (!name || size < 0 || size > Skin::kMaxEntryBytes)
            return stop(QString("archive entry too large: %1").arg(name ? name : "?"));
        QByteArray data(qsizetype(size), Qt::Uninitialized);
        la_ssize_t got = 0;
        while (got < size) {
            const la_ssize_t n = archive_read_data(a.get(), data.data() + got, size_t(size - got));
            if (n <= 0)
                return stop(QString("truncated archive entry %1").arg(name));
            got += n;
        }
        entries.emplace(name, Entry{examined, std::move(data)});
    }
    return true;
}

// The size a PNG entry's header gives; invalid, with error, when it is not a PNG or its size
// is not 1 to kMaxImageSide a side.
QSize pngSize(const QByteArray &bytes, QString &error)
{
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(kSignature)) {
        error = "not a PNG image";
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer, "png").size();
    if (!size.isValid() || size.width() > Skin::kMaxImageSide || size.height() > Skin::kMaxImageSide) {
        error = QString("image size %1 x %2 outside 1 to %3").arg(size.width()).arg(size.height()).arg(Skin::kMaxImageSide);
        return {};
    }
    return size;
}

// The entry of a 1x image: only the first kMaxEntriesExamined entries count.
const Entry *normalEntry(const Entries &entries, const char *name)
{
    const auto it = entries.find(name);
    return it != entries.end() && it->second.index < Skin::kMaxEntriesExamined ? &it->second : nullptr;
}

// What the headers tell: a problem that refuses the skin, or the names of the usable 2x
// images.
struct ImageCheck {
    QString problem;
    std::set<std::string> doubled;
};

// Every image of the layout is there, a PNG of a usable size by its header, and all of them
// together stay within the pixel budget: a few megabytes of archive can otherwise ask for
// gigabytes once decoded. A 2x image is usable when it is a PNG of exactly twice its 1x
// image's size and all of them fit into the budget beside the 1x images; those that are not
// are left out, since the skin draws without them.
ImageCheck checkImages(const skin::Layout &layout, const Entries &entries, const QString &archivePath)
{
    ImageCheck check;
    qint64 pixels = 0;
    qint64 doubledPixels = 0;
    for (const auto *list : {&layout.backgrounds, &layout.controls, &layout.ledBar, &layout.font})
        for (const char *name : *list) {
            if (!name)
                continue;
            const Entry *entry = normalEntry(entries, name);
            if (!entry)
                return {QString("image %1 missing from %2").arg(name, archivePath), {}};
            QString error;
            const QSize size = pngSize(entry->data, error);
            if (!size.isValid())
                return {QString("%1 in %2: %3").arg(name, archivePath, error), {}};
            pixels += qint64(size.width()) * size.height();

            const std::string twin = skin::doubledName(name);
            const auto it = entries.find(twin);
            if (it == entries.end())
                continue;
            const QSize twinSize = pngSize(it->second.data, error);
            if (twinSize != 2 * size) {
                platform::debugOutput("skin: " + twin + " in " + archivePath.toStdString() +
                                      " left out: not a PNG of twice the size of " + name);
                continue;
            }
            doubledPixels += qint64(twinSize.width()) * twinSize.height();
            check.doubled.insert(twin);
        }
    if (pixels > Skin::kMaxPixels)
        return {QString("the images of %1 take %2 pixels, more than the %3 a skin may take")
                    .arg(archivePath)
                    .arg(pixels)
                    .arg(Skin::kMaxPixels),
                {}};
    if (pixels + doubledPixels > Skin::kMaxPixels) {
        platform::debugOutput("skin: the 2x images of " + archivePath.toStdString() +
                              " left out: with them the skin would take more pixels than it may");
        check.doubled.clear();
    }
    return check;
}

// An entry checkImages() found usable.
QImage decodePng(const QByteArray &bytes, QString &error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image = reader.read();
    if (image.isNull())
        error = "broken PNG image: " + reader.errorString();
    return image;
}

} // namespace

QString Skin::archivePath(const QString &folder, const QString &moduleName, int major, int minor, int build)
{
    return QString("%1/%2_%3.%4.%5%6").arg(folder, moduleName).arg(major).arg(minor).arg(build).arg(skin::kArchiveSuffix);
}

void Skin::clear()
{
    backgrounds_.clear();
    controls_.clear();
    ledBar_.clear();
    font_.clear();
    loaded_ = false;
}

bool Skin::fail(const QString &reason)
{
    clear();
    error_ = reason;
    platform::debugOutput(("skin: " + reason).toStdString());
    return false;
}

bool Skin::readFile(const QString &archivePath, QByteArray &bytes)
{
    platform::FileContents file = platform::readUserFile(archivePath, kMaxArchiveBytes);
    if (!file.ok())
        return fail(QString("cannot read %1: %2").arg(archivePath, file.problemText));
    bytes = std::move(file.bytes);
    return true;
}

bool Skin::load(const QString &archivePath)
{
    clear();
    error_.clear();
    QByteArray bytes;
    return readFile(archivePath, bytes) && read(bytes, archivePath);
}

bool Skin::open(const QString &archivePath)
{
    clear();
    error_.clear();
    opened_.clear();
    QByteArray bytes;
    if (!readFile(archivePath, bytes))
        return false;
    Entries entries;
    QString error;
    if (!readEntries(bytes, entries, error))
        return fail(error + " in " + archivePath);
    if (const ImageCheck check = checkImages(layout_, entries, archivePath); !check.problem.isEmpty())
        return fail(check.problem);
    opened_ = std::move(bytes);
    openedPath_ = archivePath;
    return true;
}

bool Skin::decode()
{
    if (loaded_)
        return true;
    if (opened_.isEmpty())
        return false;
    const QByteArray bytes = std::move(opened_);
    opened_.clear();
    return read(bytes, openedPath_);
}

bool Skin::read(const QByteArray &bytes, const QString &archivePath)
{
    clear();
    error_.clear();
    if (bytes.size() > kMaxArchiveBytes)
        return fail("archive too large: " + archivePath);
    Entries entries;
    QString error;
    if (!readEntries(bytes, entries, error))
        return fail(error + " in " + archivePath);
    const ImageCheck check = checkImages(layout_, entries, archivePath);
    if (!check.problem.isEmpty())
        return fail(check.problem);

    // Lists in this order: backgrounds, controls, LED bar, font.
    struct List {
        std::span<const char *const> names;
        std::vector<platform::ScaledImage> &images;
        QImage::Format format;
    };
    const List lists[] = {
        {layout_.backgrounds, backgrounds_, QImage::Format_RGB32},
        {layout_.controls, controls_, QImage::Format_ARGB32_Premultiplied},
        {layout_.ledBar, ledBar_, QImage::Format_ARGB32_Premultiplied},
        {layout_.font, font_, QImage::Format_ARGB32_Premultiplied},
    };
    for (const List &list : lists) {
        list.images.reserve(list.names.size());
        for (const char *name : list.names) {
            if (!name) {
                list.images.emplace_back();
                continue;
            }
            QImage image = decodePng(normalEntry(entries, name)->data, error);   // there: checked above
            if (image.isNull())
                return fail(QString("%1 in %2: %3").arg(name, archivePath, error));
            image.convertTo(list.format);
            const std::string twin = skin::doubledName(name);
            if (check.doubled.contains(twin))
                list.images.emplace_back(std::move(image), entries.find(twin)->second.data, list.format);
            else
                list.images.emplace_back(std::move(image));
        }
    }
    loaded_ = true;
    return true;
}

} // namespace vexa
