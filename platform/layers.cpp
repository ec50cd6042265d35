// SPDX-License-Identifier: Apache-2.0
#include "layers.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace vexa::platform {

namespace {
// Provides the bitmap helpers the layers draw with, all in one premultiplied ARGB format, and the
// layer system built on them. A BitmapLayer holds a bitmap and a floating location and reports
// each change to its LayerCollection, which turns it into a dirty rectangle through onChange.
// ImageControl sets onChange to widget updates; each paint fills the window colour, then draws the
// background, then the layers from index 0 upward, then the focus frame. Mouse, key, wheel,
// tooltip and focus events go from the control to the collection, which routes them to one layer;
// a press captures the mouse until its release.
constexpr QImage::Format kLayerFormat = QImage::Format_ARGB32_Premultiplied;
}

// Sizes below zero become 0 and a scale below 1 becomes 1; e.g. (10, 4, 2) gives 20 x 8 pixels
// with device pixel ratio 2, so a painter places it as 10 x 4.
QImage newBitmap(int width, int height, int scale)
{
    scale = std::max(scale, 1);
    QImage image(std::max(width, 0) * scale, std::max(height, 0) * scale, kLayerFormat);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

QImage toLayerFormat(const QImage &image)
{
    if (image.format() == kLayerFormat)
        return image;
    return image.convertToFormat(kLayerFormat);
}

void clearBitmap(QImage &bitmap)
{
    bitmap.fill(Qt::transparent);
}

// Example: sourceRect (-2, 0, 5, 5) on a 4 x 4 source gives src (0, 0, 3, 4); at (10, 10) the
// target moves right by the 2 cut columns to (12, 10, 3, 4); a 14-wide dest clips that to (12, 10,
// 2, 4), and src shrinks to (0, 0, 2, 4) to match.
void drawBitmap(QImage &dest, QPoint at, const QImage &source, const QRect &sourceRect, bool blend,
                int masterAlpha)
{
    // Clip to both bitmaps here so that no caller can address pixels outside either.
    QRect src = sourceRect.intersected(source.rect());
    const QRect target(at + (src.topLeft() - sourceRect.topLeft()), src.size());
    const QRect clipped = target.intersected(dest.rect());
    if (clipped.isEmpty())
        return;
    src = QRect(src.topLeft() + (clipped.topLeft() - target.topLeft()), clipped.size());
    QPainter painter(&dest);
    // Source mode replaces the dest pixels, alpha included, instead of blending over them.
    painter.setCompositionMode(blend ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    painter.setOpacity(std::clamp(masterAlpha, 0, 255) / 255.0);
    // The painter works in dest's logical pixels; the target is given in them, the source
    // rectangle stays in source pixels.
    const qreal ratio = dest.devicePixelRatio();
    // At ratio 2, clipped (12, 10, 2, 4) becomes the logical target (6, 5, 1, 2), which still
    // covers those 2 x 4 device pixels.
    painter.drawImage(QRectF(QPointF(clipped.topLeft()) / ratio, QSizeF(clipped.size()) / ratio), source, QRectF(src));
}

void drawRotated(QImage &dest, const QImage &source, double degrees)
{
    if (dest.isNull() || source.isNull())
        return;
    QPainter painter(&dest);
    painter.setRenderHint(QPainter::SmoothPixmapTransform); // bilinear resampling
    // Pixel (i, j) covers [i, i + 1) x [j, j + 1), so the pixel centre (w - 1) / 2 is w / 2.
    const QSizeF destSize = dest.deviceIndependentSize();
    const QSizeF sourceSize = source.deviceIndependentSize();
    // The transforms apply to the image in reverse order: its centre is moved to the origin,
    // turned there, then moved to dest's centre.
    painter.translate(destSize.width() / 2.0, destSize.height() / 2.0);
    painter.rotate(-degrees); // Qt turns clockwise for positive angles on a y-down screen
    painter.translate(-sourceSize.width() / 2.0, -sourceSize.height() / 2.0);
    painter.drawImage(QPointF(0, 0), source);
}

namespace {

// Liang-Barsky: the part of the segment inside the rectangle, or false when none is.
bool clipSegment(QPointF &a, QPointF &b, const QRectF &area)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    // For each edge p says the direction of travel and q the distance inside: p < 0 enters the
    // area and raises t0, p > 0 leaves it and lowers t1; p == 0 runs parallel and is outside when
    // q < 0. Example: (-5, 0) to (5, 0) against left 0 gives t = -5 / -10 = 0.5, so a moves to (0,
    // 0).
    const double q[4] = {a.x() - area.left(), area.right() - a.x(), a.y() - area.top(), area.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // a is overwritten before b is computed, so both ends are taken from the original start.
    const QPointF start = a;
    a = start + QPointF(dx, dy) * t0;
    b = start + QPointF(dx, dy) * t1;
    return true;
}

// Each byte of x times a / 255, rounded; two bytes at a time.
inline QRgb multiplyBytes(QRgb x, unsigned a)
{
    // The masks keep two bytes in separate 16-bit slots so products up to 255 x 255 never carry
    // into the neighbour. Example: 200 x 128 = 25600, plus 25600 >> 8 = 100 and the rounding 128
    // gives 25828, >> 8 = 100, against 200 x 128 / 255 = 100.4.
    QRgb low = (x & 0xFF00FF) * a;
    low = ((low + ((low >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    QRgb high = ((x >> 8) & 0xFF00FF) * a;
    // The high lane is not shifted back down; masking with 0xFF00FF00 leaves its results already
    // in bytes 1 and 3.
    high = (high + ((high >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return high | low;
}

int roundToPixel(double v)
{
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
    return int(std::lround(v));
}

} // namespace

void drawPolyline(QImage &dest, const QPointF *points, int count, QRgb colour)
{
    // Other formats are left untouched, since the pixels are written as premultiplied ARGB32 words
    // directly.
    if (dest.isNull() || !points || count < 1 || dest.format() != kLayerFormat)
        return;
    const QRgb source = qPremultiply(colour);
    // Each pixel becomes source + dest * (255 - alpha) / 255, the premultiplied source-over rule,
    // done in integers.
    const unsigned keep = 255 - qAlpha(source);
    const int width = dest.width();
    const int height = dest.height();
    uchar *const bits = dest.bits();   // detaches once, not per pixel
    const qsizetype stride = dest.bytesPerLine();
    auto blend = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        QRgb &d = reinterpret_cast<QRgb *>(bits + y * stride)[x];
        d = source + multiplyBytes(d, keep);
    };
    // A little beyond the bitmap, so that clipping never moves a pixel that shows.
    const QRectF area(-2, -2, width + 3, height + 3);
    // With count 1 the single segment runs from points[0] to itself, and the index below stays at
    // count - 1.
    const int segments = std::max(count - 1, 1);   // a single point is a segment of no length
    for (int i = 0; i < segments; ++i) {
        QPointF a = points[i];
        QPointF b = points[std::min(i + 1, count - 1)];
        // A segment with an infinite or NaN end is skipped; the others are still drawn.
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
            continue;
        const bool last = i == segments - 1;
        const QPointF end = b;
        if ((!area.contains(a) || !area.contains(b)) && !clipSegment(a, b, area))
            continue;
        // Bresenham from a to b; the end pixel belongs to the next segment unless this is the last.
        int x = roundToPixel(a.x());
        int y = roundToPixel(a.y());
        const int x1 = roundToPixel(b.x());
        const int y1 = roundToPixel(b.y());
        // If clipping shortened b, the next segment starts from the unclipped point, not from this
        // pixel, so the pixel is drawn here; blend drops it when it lies in the margin outside
        // dest.
        const bool drawEnd = last || b != end;
        const int dx = std::abs(x1 - x);
        const int dy = -std::abs(y1 - y);
        const int sx = x < x1 ? 1 : -1;
        const int sy = y < y1 ? 1 : -1;
        // dy is negative so one error term serves every octant. Example: (0, 0) to (3, 1) sets
        // error 2 and visits (0, 0), (1, 0), (2, 1), leaving (3, 1) for drawEnd.
        int error = dx + dy;
        while (x != x1 || y != y1) {
            blend(x, y);
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y += sy;
            }
        }
        if (drawEnd)
            blend(x, y);
    }
}

void renderText(QImage &dest, QPointF at, const QString &text, const QFont &font, QColor colour, bool antialias)
{
    if (dest.isNull())
        return;
    QPainter painter(&dest);
    painter.setRenderHint(QPainter::TextAntialiasing, antialias);
    QFont f = font;
    // The painter hint and the font's style strategy are both set, so glyphs also come out without
    // smoothing.
    if (!antialias)
        f.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(f);
    painter.setPen(colour);
    const QSizeF size = dest.deviceIndependentSize();
    // The box runs from `at` to dest's logical right and bottom edges.
    QRectF box(at, QSizeF(size.width() - at.x(), size.height() - at.y()));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// ---- BitmapLayer ----

BitmapLayer::BitmapLayer(LayerCollection &collection) : collection_(&collection) {}

// The collection keeps raw pointers to its capturing and focused layers; they are cleared here so
// neither names a freed layer. collection_ is null once clear() has detached the layer.
BitmapLayer::~BitmapLayer()
{
    if (collection_ && collection_->mouseListener_ == this)
        collection_->mouseListener_ = nullptr;
    if (collection_ && collection_->focused_ == this)
        collection_->focused_ = nullptr;
}

void BitmapLayer::setBitmap(const QImage &image)
{
    // Forgetting the skin image keeps rescaled() from replacing this bitmap at the next scale
    // change.
    image_ = ScaledImage();
    bitmap_ = toLayerFormat(image);
    changed();
}

void BitmapLayer::setImage(const ScaledImage &image)
{
    bitmap_ = toLayerFormat(image.at(scale()));
    image_ = image;
    changed();
}

void BitmapLayer::rescaled()
{
    // A bitmap set with setBitmap or drawn directly stays as it is; overrides redraw such content.
    if (!image_.isNull())
        bitmap_ = toLayerFormat(image_.at(scale()));
}

QSize BitmapLayer::bitmapSize() const
{
    return bitmap_.deviceIndependentSize().toSize();
}

int BitmapLayer::scale() const
{
    return collection_ ? collection_->scale() : 1;
}

void BitmapLayer::changed()
{
    // Only the current location is repainted; after clear() detached the layer nothing is asked
    // for.
    if (collection_)
        collection_->repaint(location_);
}

void BitmapLayer::setLocation(const QRectF &location)
{
    if (location == location_)
        return;
    const QRectF old = location_;
    location_ = location;
    // The old rectangle is repainted as well so the area the layer left shows what lies below.
    if (collection_) {
        collection_->repaint(old);
        collection_->repaint(location_);
    }
}

void BitmapLayer::setPosition(double x, double y)
{
    // The size is logical: a 40 x 20 pixel bitmap at ratio 2 gives a 20 x 10 location.
    setLocation(QRectF(QPointF(x, y), QSizeF(bitmapSize())));
}

void BitmapLayer::setVisible(bool on)
{
    if (on == visible_)
        return;
    visible_ = on;
    changed();
}

void BitmapLayer::setBlended(bool on)
{
    blend_ = on;
    changed();
}

void BitmapLayer::setMasterAlpha(int alpha)
{
    masterAlpha_ = std::clamp(alpha, 0, 255);
    changed();
}

int BitmapLayer::index() const
{
    return collection_ ? collection_->indexOf(this) : -1;
}

bool BitmapLayer::hitTest(int x, int y) const
{
    // QRectF::contains counts the right and bottom edges as inside; the extra tests exclude them,
    // so location (10, 10, 20, 5) is hit for x 10 to 29 but not 30.
    return location_.contains(QPointF(x, y)) && x < location_.right() && y < location_.bottom();
}

void BitmapLayer::paint(QPainter &painter) const
{
    if (!visible_ || bitmap_.isNull() || location_.isEmpty())
        return;
    // The mode and opacity stay set on the shared painter; every layer sets both before it draws.
    painter.setCompositionMode(blend_ ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    painter.setOpacity(masterAlpha_ / 255.0);
    // A location at whole pixels and of the bitmap's own size is drawn unscaled; any other is
    // stretched into location_.
    const bool exact = location_.size() == QSizeF(bitmapSize()) && location_.topLeft().toPoint() == location_.topLeft();
    if (exact)
        painter.drawImage(location_.topLeft().toPoint(), bitmap_);
    else
        painter.drawImage(location_, bitmap_);
}

// ---- LayerCollection ----

LayerCollection::~LayerCollection()
{
    // Cleared first so that clear() below calls no handler of an owner being destroyed.
    onChange = nullptr;
    clear();
}

BitmapLayer *LayerCollection::layer(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return layers_[size_t(index)].get();
}

int LayerCollection::indexOf(const BitmapLayer *layer) const
{
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].get() == layer)
            return int(i);
    return -1;
}

void LayerCollection::clear()
{
    mouseListener_ = nullptr;
    focused_ = nullptr;
    // Layers are freed from the top; none of them paints any more while that happens.
    auto handler = std::move(onChange);
    onChange = nullptr;
    while (!layers_.empty()) {
        layers_.back()->collection_ = nullptr;
        layers_.pop_back();
    }
    onChange = std::move(handler);
    if (onChange)
        onChange(QRect());
}

BitmapLayer *LayerCollection::layerAt(int x, int y) const
{
    // From the highest index down, so the layer painted on top wins.
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
        if ((*it)->visible() && (*it)->takesMouse() && (*it)->hitTest(x, y))
            return it->get();
    return nullptr;
}

BitmapLayer *LayerCollection::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    BitmapLayer *target = layerAt(x, y);
    // A press on a layer that does not take the focus, or on no layer, leaves the focus where it
    // is.
    if (target && target->takesFocus())
        setFocused(target);
    if (target) {
        mouseListener_ = target;
        target->mouseDown(button, shift, x, y);
    }
    return target;
}

BitmapLayer *LayerCollection::mouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    // While a press is held, moves go to that layer even outside it; otherwise to the layer under
    // the pointer.
    BitmapLayer *target = mouseListener_ ? mouseListener_ : layerAt(x, y);
    if (target)
        target->mouseMove(shift, x, y);
    return target;
}

BitmapLayer *LayerCollection::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    BitmapLayer *target = mouseListener_ ? mouseListener_ : layerAt(x, y);
    // Cleared before the layer's mouseUp runs, so the release ends the capture whatever the
    // handler does.
    mouseListener_ = nullptr;
    if (target)
        target->mouseUp(button, shift, x, y);
    return target;
}

void LayerCollection::setFocused(BitmapLayer *layer)
{
    if (layer && (layer->collection() != this || !layer->takesFocus()))
        return;
    if (layer == focused_)
        return;
    // The old and the new mark areas are both repainted so one frame disappears and the other
    // shows.
    if (focused_ && onChange)
        onChange(focusMarkArea(*focused_));
    focused_ = layer;
    if (focused_ && onChange)
        onChange(focusMarkArea(*focused_));
}

std::vector<BitmapLayer *> LayerCollection::focusOrder() const
{
    std::vector<BitmapLayer *> order;
    for (const auto &layer : layers_)
        if (layer->visible() && layer->takesFocus())
            order.push_back(layer.get());
    // Example: A (0, 0, 10, 10), B (20, 2, 10, 10), C (5, 30, 10, 10) sort by top as A, B, C; A's
    // middle 5 lies within B's 2 to 12, so A and B share a row, C starts the next, and the order
    // is A, B, C.
    std::stable_sort(order.begin(), order.end(), [](const BitmapLayer *a, const BitmapLayer *b) {
        return a->focusArea().top() < b->focusArea().top();
    });
    // Two layers share a row when either one's middle lies within the other's height.
    const auto beside = [](const QRectF &a, const QRectF &b) {
        const auto within = [](double y, const QRectF &r) { return y >= r.top() && y <= r.bottom(); };
        return within(a.center().y(), b) || within(b.center().y(), a);
    };
    auto rowStart = order.begin();
    while (rowStart != order.end()) {
        const QRectF first = (*rowStart)->focusArea();
        // Each layer is compared with the first of the row only, not with the one before it.
        auto rowEnd = std::find_if(rowStart, order.end(),
                                   [&](const BitmapLayer *layer) { return !beside(first, layer->focusArea()); });
        std::stable_sort(rowStart, rowEnd, [](const BitmapLayer *a, const BitmapLayer *b) {
            return a->focusArea().left() < b->focusArea().left();
        });
        rowStart = rowEnd;
    }
    return order;
}

bool LayerCollection::focusNext(bool forward)
{
    const std::vector<BitmapLayer *> order = focusOrder();
    if (order.empty())
        return false;
    const auto at = std::find(order.begin(), order.end(), focused_);
    // A focused layer that is hidden or absent counts as none, so the walk starts from an end.
    if (at == order.end()) {
        setFocused(forward ? order.front() : order.back());
        return true;
    }
    if (forward ? at + 1 == order.end() : at == order.begin())
        return false;
    setFocused(forward ? *(at + 1) : *(at - 1));
    return true;
}

QRectF LayerCollection::focusMark(const BitmapLayer &layer)
{
    // A one-pixel frame one pixel outside the layer, centred on whole logical pixels.
    return QRectF(layer.location().toAlignedRect()).adjusted(-1.5, -1.5, 1.5, 1.5);
}

QRect LayerCollection::focusMarkArea(const BitmapLayer &layer)
{
    // Three pixels each side cover the frame, whose pen lies within 2 pixels of the aligned
    // rectangle.
    return layer.location().toAlignedRect().adjusted(-3, -3, 3, 3);
}

void LayerCollection::paint(QPainter &painter, const QRect &area) const
{
    // A null area paints every layer; each paints over those of lower index.
    for (const auto &layer : layers_)
        if (area.isNull() || layer->location().intersects(area))
            layer->paint(painter);
}

void LayerCollection::setScale(int scale)
{
    if (scale == scale_)
        return;
    scale_ = scale;
    // Silenced so that redraws made while the control is painting ask for no further repaint.
    auto handler = std::move(onChange);
    onChange = nullptr;
    for (const auto &layer : layers_)
        layer->rescaled();
    onChange = std::move(handler);
}

void LayerCollection::repaint(const QRectF &area)
{
    // Widened to whole pixels: (0.5, 0.5, 2, 2) becomes (0, 0, 3, 3).
    if (onChange)
        onChange(area.toAlignedRect());
}

// ---- ImageControl ----

ImageControl::ImageControl(QWidget *parent) : QWidget(parent), focusColour_(palette().highlight().color())
{
    // paintEvent fills every pixel of its area, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    layers_.onChange = [this](const QRect &area) {
        // An empty area, as sent by clear(), repaints the whole control.
        if (area.isEmpty())
            update();
        else
            update(area);
    };
}

ImageControl::~ImageControl()
{
    // Cleared first so clear() calls no update on a widget being destroyed.
    layers_.onChange = nullptr;
    layers_.clear();
}

void ImageControl::setBackground(const ScaledImage &image)
{
    // Converted to RGB32 so the background has no alpha and is copied opaquely.
    background_ = image.converted(QImage::Format_RGB32);
    update();
}

void ImageControl::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The pixels this paint fills per logical pixel: on screen the widget's device pixel
    // ratio, in a grab or render that of the image painted into.
    const int scale = ScaledImage::scaleFor(painter.deviceTransform().m11());
    if (scale != layers_.scale()) {
        layers_.setScale(scale);
        if (event->rect() != rect())
            update();   // the rest of the control shows the old scale until it is painted
    }
    const QRect area = event->rect();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, palette().window());
    if (!background_.isNull()) {
        const QImage image = background_.at(scale);
        const qreal ratio = image.devicePixelRatio();
        // The source rectangle is in image pixels: area (10, 10, 5, 5) at ratio 2 reads (20, 20,
        // 10, 10).
        painter.drawImage(QRectF(area), image, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    }
    layers_.paint(painter, area);
    const BitmapLayer *focused = layers_.focused();
    // The frame is drawn last, over the layers, and only while the control itself has the focus.
    if (hasFocus() && focused && focused->visible()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(1);
        painter.setPen(QPen(focusColour_, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(LayerCollection::focusMark(*focused));
    }
}

void ImageControl::setFocusColour(const QColor &colour)
{
    focusColour_ = colour;
    updateFocusMark();
}

void ImageControl::updateFocusMark()
{
    if (const BitmapLayer *focused = layers_.focused())
        update(LayerCollection::focusMarkArea(*focused));
}

bool ImageControl::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const BitmapLayer *layer = layers_.layerAt(help->pos().x(), help->pos().y());
    if (layer && !layer->toolTip().isEmpty()) {
        // Giving the layer's rectangle lets the tooltip hide once the pointer leaves that layer.
        QToolTip::showText(help->globalPos(), layer->toolTip(), this, layer->location().toAlignedRect());
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void ImageControl::keyPressEvent(QKeyEvent *event)
{
    BitmapLayer *focused = layers_.focused();
    if (focused && focused->visible() && focused->keyPress(event->key(), event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ImageControl::wheelEvent(QWheelEvent *event)
{
    const QPoint p = event->position().toPoint();
    BitmapLayer *layer = layers_.layerAt(p.x(), p.y());
    // Shift turns a wheel sideways on some desktops; a control takes either direction.
    const QPoint delta = event->angleDelta();
    // One wheel notch is 120 eighths of a degree.
    const int eighths = delta.y() != 0 ? delta.y() : delta.x();
    if (!layer) {
        wheelRest_ = 0;
        event->ignore();   // the workspace scrolls
        return;
    }
    constexpr int kNotch = 120;
    wheelRest_ += eighths;
    // Division truncates toward zero: touchpad steps of 50, 50, 50 give notches 0, 0, 1 with 30
    // left; -150 gives -1 with -30 left. A part of a notch is accepted without calling the layer.
    const int notches = wheelRest_ / kNotch;
    wheelRest_ -= notches * kNotch;
    if (notches == 0 || layer->wheel(notches, event->modifiers()))
        event->accept();
    else
        event->ignore();
}

void ImageControl::focusInEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        // Cleared first so Tab enters at the first layer and Backtab at the last, not one step
        // from an earlier focus; a click keeps the layer focus as it was.
        layers_.setFocused(nullptr);
        layers_.focusNext(event->reason() == Qt::TabFocusReason);
    }
    updateFocusMark();
    QWidget::focusInEvent(event);
}

void ImageControl::focusOutEvent(QFocusEvent *event)
{
    updateFocusMark();
    QWidget::focusOutEvent(event);
}

bool ImageControl::focusNextPrevChild(bool next)
{
    // Tab moves among the layers; past either end the normal widget chain takes over.
    if (hasFocus() && layers_.focusNext(next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    layers_.mouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void ImageControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    layers_.mouseMove(event->modifiers(), p.x(), p.y());
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    layers_.mouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

} // namespace vexa::platform
