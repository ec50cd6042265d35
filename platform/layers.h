// SPDX-License-Identifier: Apache-2.0
// The drawn-window layer service: an image control holding a collection of positioned bitmap
// layers that are painted over its background and receive the mouse. Bitmaps are 32-bit ARGB
// (QImage, premultiplied). Positions are floating point; a layer's bitmap is drawn into its
// location rectangle, blended with a master alpha or copied opaquely.
#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platformExport.h"
#include "scaledImage.h"

class QFont;
class QPainter;

namespace vexa::platform {

// ---- bitmap operations ----

// A transparent bitmap of that size in the format every layer uses; at scale 2 it has twice
// the pixels a side and device pixel ratio 2, so it is drawn at the same logical size.
VEXA_PLATFORM_API QImage newBitmap(int width, int height, int scale = 1);
// The same image in the layer format (no copy when it already is).
VEXA_PLATFORM_API QImage toLayerFormat(const QImage &image);
// Every pixel transparent black.
VEXA_PLATFORM_API void clearBitmap(QImage &bitmap);
// Draws source's rectangle at `at` in dest, blended over what is there (masterAlpha 0..255)
// or copied (replacing alpha too). Only the part inside both bitmaps is touched. Positions
// and the rectangle are in the bitmaps' own pixels, whatever their device pixel ratio.
VEXA_PLATFORM_API void drawBitmap(QImage &dest, QPoint at, const QImage &source, const QRect &sourceRect,
                                  bool blend = true, int masterAlpha = 255);
// Draws source rotated by `degrees` (positive turns counter-clockwise on screen) about its
// pixel centre ((w - 1) / 2, (h - 1) / 2), which lands on dest's pixel centre, with linear
// resampling, blended over dest. Both are taken at their logical size (device pixel ratio).
VEXA_PLATFORM_API void drawRotated(QImage &dest, const QImage &source, double degrees);
// A one-pixel polyline through the points, each rounded to the nearest pixel, blended over
// dest in colour (ARGB, not premultiplied). Every pixel of it is blended once, shared corners
// included, so a translucent line keeps one alpha; only the part inside dest is touched.
VEXA_PLATFORM_API void drawPolyline(QImage &dest, const QPointF *points, int count, QRgb colour);
// Renders text with its top-left corner at `at`; antialias off gives hard pixel edges.
VEXA_PLATFORM_API void renderText(QImage &dest, QPointF at, const QString &text, const QFont &font,
                                  QColor colour, bool antialias = true);

class LayerCollection;

// A positioned bitmap layer. Coordinates of mouse events are those of the image control.
class VEXA_PLATFORM_API BitmapLayer {
public:
    virtual ~BitmapLayer();
    BitmapLayer(const BitmapLayer &) = delete;
    BitmapLayer &operator=(const BitmapLayer &) = delete;

    QImage &bitmap() { return bitmap_; }
    const QImage &bitmap() const { return bitmap_; }
    // Replaces the bitmap (converted to the layer format) and repaints.
    void setBitmap(const QImage &image);
    // Shows a skin image at the collection's scale, and again at a new scale.
    void setImage(const ScaledImage &image);
    // Call after drawing into bitmap() directly.
    void changed();
    // The bitmap's logical size (its pixels divided by its device pixel ratio).
    QSize bitmapSize() const;
    // The scale the collection draws at: 1, or 2 on a screen scaled to 150 % or more.
    int scale() const;

    QRectF location() const { return location_; }
    void setLocation(const QRectF &location);
    // Location becomes (x, y, x + bitmap width, y + bitmap height).
    void setPosition(double x, double y);

    bool visible() const { return visible_; }
    void setVisible(bool on);
    // Whether the layer receives mouse events (otherwise clicks reach the layer below).
    bool takesMouse() const { return takesMouse_; }
    void setTakesMouse(bool on) { takesMouse_ = on; }
    bool blended() const { return blend_; }
    void setBlended(bool on);
    int masterAlpha() const { return masterAlpha_; }
    void setMasterAlpha(int alpha);

    int index() const;
    LayerCollection *collection() const { return collection_; }

    virtual bool hitTest(int x, int y) const;
    virtual void mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int /*x*/, int /*y*/) {}
    virtual void mouseMove(Qt::KeyboardModifiers, int /*x*/, int /*y*/) {}
    virtual void mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int /*x*/, int /*y*/) {}

    // The keyboard and the wheel, routed by the image control; each returns whether the layer
    // used the input (otherwise it goes on to the widgets below, e.g. the workspace's scrolling).
    virtual bool takesFocus() const { return false; }
    virtual bool keyPress(int /*key*/, Qt::KeyboardModifiers) { return false; }
    // Whole wheel notches, positive away from the user.
    virtual bool wheel(int /*notches*/, Qt::KeyboardModifiers) { return false; }
    // Where the layer sits in the Tab order: a control that moves (a fader's cap) gives its
    // whole travel.
    virtual QRectF focusArea() const { return location_; }

    // Shown over the layer; layers without text name themselves here.
    const QString &toolTip() const { return toolTip_; }
    void setToolTip(const QString &text) { toolTip_ = text; }

    void paint(QPainter &painter) const;

protected:
    explicit BitmapLayer(LayerCollection &collection);
    // Draws the layer again at scale(), which has changed. A layer that shows a skin image
    // (setImage) needs nothing more; a layer that composes its bitmap draws it again.
    virtual void rescaled();

private:
    friend class LayerCollection;
    LayerCollection *collection_;
    QImage bitmap_;
    ScaledImage image_;   // what setImage showed, drawn again at a new scale
    QRectF location_;
    QString toolTip_;
    bool visible_ = true;
    bool takesMouse_ = true;
    bool blend_ = true;
    int masterAlpha_ = 255;
};

// Owns its layers in paint order (index 0 at the bottom) and routes the mouse: the layer that
// takes a press holds the mouse until the release.
class VEXA_PLATFORM_API LayerCollection {
public:
    LayerCollection() = default;
    ~LayerCollection();
    LayerCollection(const LayerCollection &) = delete;
    LayerCollection &operator=(const LayerCollection &) = delete;

    template <class Layer, class... Args>
    Layer *add(Args &&...args)
    {
        auto layer = std::unique_ptr<Layer>(new Layer(*this, std::forward<Args>(args)...));
        Layer *raw = layer.get();
        layers_.push_back(std::move(layer));
        repaint(raw->location());
        return raw;
    }

    int count() const { return int(layers_.size()); }
    // Null outside 0..count() - 1.
    BitmapLayer *layer(int index) const;
    template <class Layer>
    Layer *layerAs(int index) const { return dynamic_cast<Layer *>(layer(index)); }
    int indexOf(const BitmapLayer *layer) const;
    void clear();

    // The topmost visible layer that takes the mouse at (x, y), or null.
    BitmapLayer *layerAt(int x, int y) const;
    BitmapLayer *mouseListener() const { return mouseListener_; }

    // The layer the keyboard goes to; a press on a layer that takes the focus gives it to it.
    BitmapLayer *focused() const { return focused_; }
    // Null, or a layer of this collection that takes the focus.
    void setFocused(BitmapLayer *layer);
    // The visible layers that take the focus in Tab order: rows from the top, each row from
    // the left (a layer joins the row of the topmost before it while either one's middle lies
    // within the other's height).
    std::vector<BitmapLayer *> focusOrder() const;
    // Moves the focus one step along focusOrder() (from the first or the last when none has
    // it); false past either end, where the focus leaves the collection.
    bool focusNext(bool forward);
    // The frame of the focus mark around a layer and the area it covers when painted.
    static QRectF focusMark(const BitmapLayer &layer);
    static QRect focusMarkArea(const BitmapLayer &layer);

    // Mouse routing; each returns the layer that received the event, or null.
    BitmapLayer *mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    BitmapLayer *mouseMove(Qt::KeyboardModifiers shift, int x, int y);
    BitmapLayer *mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    void paint(QPainter &painter, const QRect &area) const;

    int scale() const { return scale_; }
    // Every layer draws itself again at the new scale (1 or 2); no repaint is asked for, the
    // caller paints.
    void setScale(int scale);

    // Called with the area (control coordinates) that needs repainting.
    std::function<void(const QRect &)> onChange;

private:
    friend class BitmapLayer;
    void repaint(const QRectF &area);
    std::vector<std::unique_ptr<BitmapLayer>> layers_;
    BitmapLayer *mouseListener_ = nullptr;
    BitmapLayer *focused_ = nullptr;
    int scale_ = 1;
};

// The image control: an opaque background bitmap with the layer collection on top. Mouse
// presses, moves and releases go to the layers unless a subclass handles them first; so do
// keys (to the focused layer), the wheel and tooltips (to the layer under the pointer). Tab
// walks the layers that take the focus before it leaves the control; the focused layer shows
// a thin frame in the focus colour while the control has the focus.
class VEXA_PLATFORM_API ImageControl : public QWidget {
public:
    explicit ImageControl(QWidget *parent = nullptr);
    ~ImageControl() override;

    // The background, drawn opaquely at (0, 0); the control keeps its own size. Painting
    // picks the background and the layers' images for the screen's device pixel ratio.
    void setBackground(const ScaledImage &image);
    // The 1x background.
    const QImage &background() const { return background_.normal(); }
    LayerCollection &layers() { return layers_; }
    const LayerCollection &layers() const { return layers_; }

    QColor focusColour() const { return focusColour_; }
    void setFocusColour(const QColor &colour);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateFocusMark();

    ScaledImage background_;
    LayerCollection layers_;
    QColor focusColour_;
    int wheelRest_ = 0;   // a touchpad's part of a notch, kept for the next event
};

} // namespace vexa::platform
