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

QImage decodePng(const QByteArray &bytes, QString &error)
{
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(kSignature)) {
        error = "not a PNG image";
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > Skin::kMaxImageSide || size.height() > Skin::kMaxImageSide) {
        error = QString("image size %1 x %2 outside 1 to %3").arg(size.width()).arg(size.height()).arg(Skin::kMaxImageSide);
        return {};
    }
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
    for (const auto *list : {&layout_.backgrounds, &layout_.controls, &layout_.ledBar, &layout_.font})
        for (const char *name : *list)
            if (name && entries.find(name) == entries.end())
                return fail(QString("image %1 missing from %2").arg(name, archivePath));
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
            auto it = entries.find(name);
            if (it == entries.end())
                return fail(QString("image %1 missing from %2").arg(name, archivePath));
            QImage image = decodePng(it->second, error);
            if (image.isNull())
                return fail(QString("%1 in %2: %3").arg(name, archivePath, error));
            list.images.push_back(image.convertToFormat(list.format));
        }
    }
    loaded_ = true;
    return true;
}

} // namespace vexa
