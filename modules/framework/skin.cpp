#include "skin.h"

#include <QBuffer>
#include <QImageReader>
#include <archive.h>
#include <archive_entry.h>
#include <map>
#include <memory>
#include <string>

#include "diagnosticLog.h"
#include "userFiles.h"

namespace vexa {
namespace {

using Entries = std::map<std::string, QByteArray>;

struct ArchiveCloser {
    void operator()(archive *a) const { archive_read_free(a); }
};

// Reads the first kMaxEntriesExamined entries of a tar archive in memory; the first entry of
// a name wins, as a search from the start of the archive would find it.
bool readEntries(const QByteArray &bytes, Entries &entries, QString &error)
{
    std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_memory(a.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK) {
        error = QString("not a tar archive: %1").arg(archive_error_string(a.get()));
        return false;
    }
    for (int examined = 0; examined < Skin::kMaxEntriesExamined; ++examined) {
        archive_entry *entry = nullptr;
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            return true;
        if (r < ARCHIVE_WARN) {
            error = QString("unreadable archive: %1").arg(archive_error_string(a.get()));
            return false;
        }
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        const char *name = archive_entry_pathname(entry);
        const la_int64_t size = archive_entry_size(entry);
        if (!name || size < 0 || size > Skin::kMaxEntryBytes) {
            error = QString("archive entry too large: %1").arg(name ? name : "?");
            return false;
        }
        QByteArray data(qsizetype(size), Qt::Uninitialized);
        la_ssize_t got = 0;
        while (got < size) {
            const la_ssize_t n = archive_read_data(a.get(), data.data() + got, size_t(size - got));
            if (n <= 0) {
                error = QString("truncated archive entry %1").arg(name);
                return false;
            }
            got += n;
        }
        entries.emplace(name, std::move(data));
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

// Every image of the layout is there, a PNG of a usable size by its header, and all of them
// together stay within the pixel budget: a few megabytes of archive can otherwise ask for
// gigabytes once decoded. Empty when so, else what is wrong.
QString imagesProblem(const skin::Layout &layout, const Entries &entries, const QString &archivePath)
{
    qint64 pixels = 0;
    for (const auto *list : {&layout.backgrounds, &layout.controls, &layout.ledBar, &layout.font})
        for (const char *name : *list) {
            if (!name)
                continue;
            const auto it = entries.find(name);
            if (it == entries.end())
                return QString("image %1 missing from %2").arg(name, archivePath);
            QString error;
            const QSize size = pngSize(it->second, error);
            if (!size.isValid())
                return QString("%1 in %2: %3").arg(name, archivePath, error);
            pixels += qint64(size.width()) * size.height();
        }
    if (pixels > Skin::kMaxPixels)
        return QString("the images of %1 take %2 pixels, more than the %3 a skin may take")
            .arg(archivePath)
            .arg(pixels)
            .arg(Skin::kMaxPixels);
    return {};
}

// An entry imagesProblem() found usable.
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
    if (const QString problem = imagesProblem(layout_, entries, archivePath); !problem.isEmpty())
        return fail(problem);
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
    if (const QString problem = imagesProblem(layout_, entries, archivePath); !problem.isEmpty())
        return fail(problem);

    // Lists in this order: backgrounds, controls, LED bar, font.
    struct List {
        std::span<const char *const> names;
        std::vector<QImage> &images;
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
            QImage image = decodePng(entries.find(name)->second, error);   // there: checked above
            if (image.isNull())
                return fail(QString("%1 in %2: %3").arg(name, archivePath, error));
            list.images.push_back(image.convertToFormat(list.format));
        }
    }
    loaded_ = true;
    return true;
}

} // namespace vexa
