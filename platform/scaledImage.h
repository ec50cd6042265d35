// SPDX-License-Identifier: Apache-2.0
// A skin image at its own size (1x) with, where the skin has one, its twin of twice the width
// and height (2x) for screens scaled to 150 % or more. The twin stays PNG data until a screen
// first needs it, so a 1x screen never spends memory on it; copies share one decoded twin.
#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>

#include "platformExport.h"

namespace vexa::platform {

class VEXA_PLATFORM_API ScaledImage {
public:
    ScaledImage() = default;
    // An image without a twin: drawn at 1x on every screen (test images, drawn images).
    ScaledImage(QImage normal);   // implicit: a plain image is a 1x image
    // With the twin's PNG data, decoded on first use into `format`; a twin that turns out
    // unreadable or not of twice the size is left out and the 1x image is drawn instead.
    ScaledImage(QImage normal, QByteArray doubledPng, QImage::Format format);
    // With a twin already drawn; one not of twice the size is left out.
    ScaledImage(QImage normal, QImage doubled);

    // The scale drawn on a screen of that device pixel ratio: 2 from 1.5 up, else 1. The one
    // place that decides when the 2x images are used.
    static int scaleFor(qreal devicePixelRatio);

    // The image for drawing at `scale`: the twin (device pixel ratio 2) at scale 2 when there
    // is one, otherwise the 1x image.
    QImage at(int scale) const;
    const QImage &normal() const { return normal_; }
    // Both images in that format (the same images when they already are).
    ScaledImage converted(QImage::Format format) const;
    // Whether a twin was given; at(2) may still fall back when it cannot be decoded.
    bool hasDoubled() const { return bool(doubled_); }
    // Whether the twin has been decoded (memory is spent on it).
    bool doubledDecoded() const;

    // The 1x size: what layouts and hit tests use at every scale.
    QSize size() const { return normal_.size(); }
    int width() const { return normal_.width(); }
    int height() const { return normal_.height(); }
    bool isNull() const { return normal_.isNull(); }

private:
    struct Doubled;
    QImage normal_;
    std::shared_ptr<Doubled> doubled_;
};

} // namespace vexa::platform
