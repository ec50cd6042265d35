// SPDX-License-Identifier: Apache-2.0
// The skin of a module: window backgrounds, control images, LED bar images and the bitmap
// font, read once from the module's tar archive of PNG images into four lists. Each image
// NAME.png may have NAME@2x.png of twice its width and height beside it, for screens scaled to
// 150 % or more; an archive without them draws its 1x images everywhere.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "scaledImage.h"
#include "skinImages.h"

namespace vexa {

class Skin {
public:
    // The 1x images are looked for among the first 101 entries; the 2x images, which our
    // archives write after all of them, among twice as many.
    static constexpr int kMaxEntriesExamined = 101;
    static constexpr int kMaxEntriesWithDoubled = 2 * kMaxEntriesExamined;
    static constexpr int kMaxImageSide = 4096;             // pixels, either side
    static constexpr qint64 kMaxArchiveBytes = 64 << 20;
    static constexpr qint64 kMaxEntryBytes = 8 << 20;
    // What all images of a skin, 2x images included, may take decoded: 128 MB, some 7 times
    // what our largest skin takes (0.9 million pixels at 1x, 4.6 million with its 2x images),
    // checked from their headers before any is decoded. 1x images beyond it refuse the skin;
    // 2x images beyond it are left out, and the skin is drawn at 1x.
    static constexpr qint64 kMaxPixels = 32 << 20;

    explicit Skin(const skin::Layout &layout = skin::kProcessorLayout) : layout_(layout) {}

    // folder/name_major.minor.build.vsk
    static QString archivePath(const QString &folder, const QString &moduleName, int major, int minor,
                               int build);

    // Loads every image of the layout, in list order. False when the archive cannot be read,
    // an image is missing among its first 101 entries, an entry is not a usable PNG, or the
    // images take more than kMaxPixels; the lists are then empty and error() tells why. A 2x
    // image is kept as PNG data and decoded when a screen first needs it; one that is not of
    // exactly twice the size is left out (a debug line says so).
    bool load(const QString &archivePath);
    // The same for an archive already in memory; archivePath only names it in errors.
    bool read(const QByteArray &bytes, const QString &archivePath);
    // Reads the archive and checks every image of the layout from its header, without decoding
    // any: a module opens its skin at start and decodes it for its first instance, so the
    // modules a rig does not use cost neither the time nor the memory. False as load() says,
    // except for an image whose data past its header is broken.
    bool open(const QString &archivePath);
    // Decodes what open() read (once); false with error() when an image is not a usable PNG.
    bool decode();
    bool isLoaded() const { return loaded_; }
    const QString &error() const { return error_; }

    // Backgrounds are opaque (RGB32); the other lists keep the image's alpha, opaque where it
    // has none (ARGB32 premultiplied); 2x images the same. Places without a name hold a null
    // image.
    const std::vector<platform::ScaledImage> &backgrounds() const { return backgrounds_; }
    const std::vector<platform::ScaledImage> &controls() const { return controls_; }
    const std::vector<platform::ScaledImage> &ledBar() const { return ledBar_; }
    const std::vector<platform::ScaledImage> &font() const { return font_; }
    // Font glyphs are drawn blended over what lies below.
    static constexpr bool kFontBlended = true;

private:
    void clear();
    bool fail(const QString &reason);
    // The archive's bytes; false with error() when it cannot be read or is too large.
    bool readFile(const QString &archivePath, QByteArray &bytes);

    skin::Layout layout_;
    std::vector<platform::ScaledImage> backgrounds_;
    std::vector<platform::ScaledImage> controls_;
    std::vector<platform::ScaledImage> ledBar_;
    std::vector<platform::ScaledImage> font_;
    bool loaded_ = false;
    QString error_;
    QByteArray opened_;   // the archive open() read, until decode()
    QString openedPath_;
};

} // namespace vexa
