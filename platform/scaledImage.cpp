// SPDX-License-Identifier: Apache-2.0
#include "scaledImage.h"

#include <QBuffer>
#include <QImageReader>
#include <string>

#include "diagnosticLog.h"

namespace vexa::platform {

// Holds a 1x image and an optional shared 2x twin. The twin either arrives decoded or as PNG bytes
// that at() decodes once, on the first scale-2 request, keeping it only when it is exactly twice
// the 1x size. Copies share one Doubled, so one decode serves them all, while converted gives a
// copy its own Doubled when the format changes.
struct ScaledImage::Doubled {
    QByteArray png;   // emptied once decoded
    QImage::Format format;
    QImage image;
    bool tried = false;
};

ScaledImage::ScaledImage(QImage normal) : normal_(std::move(normal)) {}

ScaledImage::ScaledImage(QImage normal, QByteArray doubledPng, QImage::Format format)
    : normal_(std::move(normal)), doubled_(std::make_shared<Doubled>(Doubled{std::move(doubledPng), format, {}, false}))
{
}

ScaledImage::ScaledImage(QImage normal, QImage doubled) : normal_(std::move(normal))
{
    // A twin of the wrong size, say 100x60 for a 40x30 image, leaves doubled_ null, so hasDoubled
    // is false.
    if (doubled.isNull() || doubled.size() != 2 * normal_.size())
        return;
    doubled.setDevicePixelRatio(2);
    doubled_ = std::make_shared<Doubled>(Doubled{{}, doubled.format(), std::move(doubled), true});
}

int ScaledImage::scaleFor(qreal devicePixelRatio)
{
    // 1.25 gives 1; 1.5 and 2 give 2.
    return devicePixelRatio >= 1.5 ? 2 : 1;
}

bool ScaledImage::doubledDecoded() const
{
    return doubled_ && !doubled_->image.isNull();
}

ScaledImage ScaledImage::converted(QImage::Format format) const
{
    if (normal_.format() == format && (!doubled_ || doubled_->format == format))
        return *this;
    ScaledImage copy(normal_.convertToFormat(format));
    if (doubled_) {
        // A new Doubled keeps the source's shared twin in its old format; an undecoded twin is
        // later decoded straight into the new format.
        copy.doubled_ = std::make_shared<Doubled>(*doubled_);
        copy.doubled_->format = format;
        if (!copy.doubled_->image.isNull()) {
            copy.doubled_->image = copy.doubled_->image.convertToFormat(format);
            copy.doubled_->image.setDevicePixelRatio(2);
        }
    }
    return copy;
}

QImage ScaledImage::at(int scale) const
{
    if (scale < 2 || !doubled_)
        return normal_;
    Doubled &d = *doubled_;
    if (!d.tried) {
        // Set before decoding so that a failed decode is never retried; the PNG bytes are dropped
        // either way.
        d.tried = true;
        QBuffer buffer(&d.png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        QImage image = reader.read();
        if (!image.isNull() && image.size() == 2 * normal_.size()) {
            d.image = image.convertToFormat(d.format);
            d.image.setDevicePixelRatio(2);
        } else {
            const std::string why = image.isNull() ? reader.errorString().toStdString() : "not twice the size";
            debugOutput("skin: a 2x image is unusable (" + why + "), the 1x image is drawn instead");
        }
        d.png = QByteArray();
    }
    return d.image.isNull() ? normal_ : d.image;
}

} // namespace vexa::platform
