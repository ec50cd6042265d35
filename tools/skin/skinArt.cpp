// SPDX-License-Identifier: Apache-2.0
#include "skinArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "skinImages.h"

namespace vexa::skinart {
namespace {

// ---- look ----------------------------------------------------------------------------------

const QColor kPanel(0xE2, 0xE5, 0xE9);
const QColor kPanelShade(0xD3, 0xD7, 0xDD);
const QColor kEdge(0x98, 0x9F, 0xA9);
const QColor kTitleTop(0xCF, 0xD4, 0xDB);
const QColor kTitleBottom(0xB7, 0xBE, 0xC7);
const QColor kLabel(85, 85, 85);
const QColor kInk(0x30, 0x33, 0x38);
const QColor kAccent(241, 112, 0);
const QColor kLampOff(0x6B, 0x71, 0x79);
const QColor kGreen(0x2E, 0xC4, 0x4A);
const QColor kYellow(0xF2, 0xC2, 0x1B);
const QColor kRed(0xE5, 0x2E, 0x25);
const QColor kRecess(0x3A, 0x3F, 0x46);

// Sizes that the window layouts leave room for.
const QSize kSwitchSize(58, 20);       // block switches, window-opening and mode buttons
const QSize kSmallButtonSize(36, 18);  // save, load, protect indicators
const QSize kChannelSize(57, 20);      // channel buttons (text drawn by the bitmap font)
const QSize kWindowButtonSize(26, 20);
const QSize kOnOffSize(32, 16);
const QSize kInvSize(20, 16);
const QSize kLinkSize(24, 20);
const QSize kLinkSmallSize(36, 14);
const QSize kMonoSize(36, 16);
const QSize kLockSize(20, 20);
const QSize kFaderSize(24, 20);
const int kKnobSide = 32;
const int kOverlaySide = 38;
const QSize kLedBarSize(8, 104);
const int kLedSegments = 8;
// Glyph strip of the bitmap font: character c at x = (c - 33) * 20 + 6, y = 6.
const int kGlyphPitch = 20;
const int kGlyphOrigin = 6;
const QSize kFontStripSize((126 - 33) * kGlyphPitch + 2 * kGlyphOrigin + 8, 22);

// Fader travel of the layouts: the cap's top edge runs from top + width / 2 to bottom +
// height / 2 for SetTravel(bottom, top).
int capCentreTop(int travelTop) { return travelTop + kFaderSize.width() / 2 + kFaderSize.height() / 2; }
int capCentreBottom(int travelBottom) { return travelBottom + kFaderSize.height() / 2 + kFaderSize.height() / 2; }

// Knob angle: 0 at the minimum, turning 265 degrees clockwise to the maximum. The unrotated
// pointer therefore points 132.5 degrees counter-clockwise from straight up.
constexpr double kKnobSweep = 265.0;
QPointF knobDirection(double degreesCounterClockwiseFromUp)
{
    const double a = degreesCounterClockwiseFromUp * M_PI / 180.0;
    return {-std::sin(a), -std::cos(a)};
}

// An image as the way to draw it: its size in logical pixels, its fill and the passes that
// paint it, each with a fresh painter. Rendered at 1x and at 2x, where the painter is scaled,
// so both come from the same drawing.
struct Drawing {
    using Pass = std::function<void(QPainter &)>;
    QSize size;
    QColor fill = Qt::transparent;
    std::vector<Pass> passes;
    bool smooth = true;   // antialiased; the bitmap font keeps hard edges

    // The same drawing with one more pass over it.
    Drawing then(Pass pass) const
    {
        Drawing more = *this;
        more.passes.push_back(std::move(pass));
        return more;
    }
};

QFont uiFont(int pixelSize, bool bold = true)
{
    QFont font("DejaVu Sans Condensed");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void beginPainter(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QImage render(const Drawing &drawing, int scale)
{
    QImage image(drawing.size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(drawing.fill);
    for (const Drawing::Pass &pass : drawing.passes) {
        QPainter p(&image);
        if (scale != 1)
            p.scale(scale, scale);
        if (drawing.smooth)
            beginPainter(p);
        pass(p);
    }
    return image;
}

void text(QPainter &p, const QRectF &rect, const QString &s, QColor colour, int pixelSize,
          Qt::Alignment align = Qt::AlignCenter, bool bold = true)
{
    p.setFont(uiFont(pixelSize, bold));
    p.setPen(colour);
    p.drawText(rect, int(align), s);
}

// A small caption on a window background, its top-left at (x, y).
void caption(QPainter &p, int x, int y, const QString &s, Qt::Alignment align = Qt::AlignLeft)
{
    const int width = 90;
    const qreal left = align & Qt::AlignHCenter ? x - width / 2.0 : x;
    text(p, QRectF(left, y, width, 11), s, kLabel, 9, align | Qt::AlignVCenter);
}

// An image of the given size and fill with a drawing on it.
Drawing drawn(QSize size, QColor fill, Drawing::Pass draw)
{
    return Drawing{size, fill, {std::move(draw)}};
}

Drawing drawn(QSize size, Drawing::Pass draw)
{
    return drawn(size, Qt::transparent, std::move(draw));
}

// ---- window backgrounds ---------------------------------------------------------------------

// Panel, 19-row title bar with the fold button (W-59..W-30) and the close button (W-30..W-4).
Drawing windowBase(QSize size)
{
    return drawn(size, kPanel, [size](QPainter &p) {
        const int w = size.width();
        const int h = size.height();

        QLinearGradient body(0, 19, 0, h);
        body.setColorAt(0, kPanel);
        body.setColorAt(1, kPanelShade);
        p.fillRect(QRect(0, 19, w, h - 19), body);

        QLinearGradient title(0, 0, 0, 19);
        title.setColorAt(0, kTitleTop);
        title.setColorAt(1, kTitleBottom);
        p.fillRect(QRect(0, 0, w, 19), title);
        p.setPen(kEdge);
        p.drawLine(QPointF(0, 18.5), QPointF(w, 18.5));

        auto titleButton = [&](QRectF r) {
            p.setPen(QPen(kEdge, 1));
            p.setBrush(kPanel);
            p.drawRoundedRect(r, 3, 3);
        };
        const QRectF fold(w - 57.5, 3.5, 25, 12);
        const QRectF close(w - 28.5, 3.5, 23, 12);
        titleButton(fold);
        titleButton(close);
        p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(fold.center().x() - 5, fold.center().y()), QPointF(fold.center().x() + 5, fold.center().y()));
        const QPointF c = close.center();
        p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
        p.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));

        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kEdge, 1));
        p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    });
}

// A window background: the base, then the window's own drawing on it.
Drawing window(QSize size, Drawing::Pass draw)
{
    return windowBase(size).then(std::move(draw));
}

// A sunken area for text fields, graphs and meters.
void recess(QPainter &p, const QRectF &r, QColor fill = QColor(0xF7, 0xF8, 0xFA))
{
    p.setPen(QPen(kEdge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

// A fader slot along which the cap's centre moves, with ticks every eighth of the travel. The
// slot reaches as far as the cap at either end, so the cap never hangs over its end.
void faderSlot(QPainter &p, int centreX, int travelTop, int travelBottom)
{
    const int top = capCentreTop(travelTop);
    const int bottom = capCentreBottom(travelBottom);
    const double capReach = kFaderSize.height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(kRecess);
    p.drawRoundedRect(QRectF(centreX - 2.5, top - capReach, 5, bottom - top + 2 * capReach), 2.5, 2.5);
    p.setPen(QPen(kEdge, 1));
    for (int i = 0; i <= 8; ++i) {
        const double y = top + (bottom - top) * i / 8.0;
        const double len = i % 4 == 0 ? 5 : 3;
        p.drawLine(QPointF(centreX - 8 - len, y), QPointF(centreX - 8, y));
        p.drawLine(QPointF(centreX + 8, y), QPointF(centreX + 8 + len, y));
    }
}

// Scale ticks around a knob whose bitmap's top-left is at (x, y).
void knobScale(QPainter &p, int x, int y)
{
    const QPointF centre(x + (kKnobSide - 1) / 2.0, y + (kKnobSide - 1) / 2.0);
    const double inner = kOverlaySide / 2.0 + 1;
    for (int i = 0; i <= 10; ++i) {
        const double angle = kKnobSweep / 2 - kKnobSweep * i / 10.0;
        const QPointF d = knobDirection(angle);
        const double outer = inner + (i % 5 == 0 ? 5 : 3);
        p.setPen(QPen(i == 10 ? kAccent : kLabel, i % 5 == 0 ? 1.6 : 1.1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre + d * inner, centre + d * outer);
    }
}

// Equaliser: ten band columns (faders centred at 41k + 15), channel buttons and link at the
// right, the on switch at the bottom right.
Drawing bgEq()
{
    return window({550, 220}, [](QPainter &p) {
        for (int k = 1; k <= 10; ++k) {
            const int x = 41 * k + 15;
            faderSlot(p, x, 56, 144);
            text(p, QRectF(x - 20, 177, 40, 11), QString::number(k), kLabel, 9);
        }
        caption(p, 2, 28, "Q");
        caption(p, 2, 50, "Hz");
        const int top = capCentreTop(56);
        const int bottom = capCentreBottom(144);
        text(p, QRectF(0, top - 6, 30, 12), "+12", kLabel, 9, Qt::AlignRight | Qt::AlignVCenter);
        text(p, QRectF(0, (top + bottom) / 2.0 - 6, 30, 12), "0", kLabel, 9, Qt::AlignRight | Qt::AlignVCenter);
        text(p, QRectF(0, bottom - 6, 30, 12), "-12", kLabel, 9, Qt::AlignRight | Qt::AlignVCenter);
        caption(p, 2, 198, "dB");
        caption(p, 470, 197, "EQ");
    });
}

// Dynamics: two rows of knobs with their value boxes, the transfer graph, the switches.
Drawing bgDynamic()
{
    return window({550, 220}, [](QPainter &p) {
        const struct { int x, y; const char *name; } knobs[] = {
            {18, 48, "LIMIT"}, {76, 48, "COMP"}, {134, 48, "RATIO"}, {202, 48, "GATE"},
            {18, 144, "ATTACK"}, {76, 144, "RELEASE"}, {134, 144, "GAIN"}, {202, 144, "TIME"},
        };
        for (const auto &k : knobs) {
            knobScale(p, k.x, k.y);
            caption(p, k.x + 16, k.y + 55, k.name, Qt::AlignHCenter);
        }
        p.setPen(QPen(kEdge, 1));
        p.drawLine(QPointF(186.5, 30), QPointF(186.5, 212));
        recess(p, QRectF(259, 32, 172, 172), Qt::white);
        caption(p, 452, 182, "GATE");
        caption(p, 512, 182, "DYN");
    });
}

// Delay: one knob, time and distance boxes with their units.
Drawing bgDelay()
{
    return window({225, 220}, [](QPainter &p) {
        knobScale(p, 45, 88);
        caption(p, 61, 62, "DELAY", Qt::AlignHCenter);
        caption(p, 90, 132, "ms");
        caption(p, 90, 153, "m");
        caption(p, 176, 182, "ON");
    });
}

// Filter graph: the frame of the 520 x 170 graph at (15, 34).
Drawing bgGraph()
{
    return window({550, 220}, [](QPainter &p) {
        recess(p, QRectF(14, 33, 522, 172), Qt::white);
    });
}

// The left part shared by the status and generator views.
void statusPanel(QPainter &p)
{
    caption(p, 8, 46, "PROTECT");
    text(p, QRectF(62, 68, 40, 11), "CH1", kLabel, 9, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(102, 68, 40, 11), "CH2", kLabel, 9, Qt::AlignLeft | Qt::AlignVCenter);
    caption(p, 8, 82, "LOAD");
    caption(p, 8, 97, "TEMP");
    recess(p, QRectF(66, 80, 80, 30));
    caption(p, 20, 127, "STATUS");
    caption(p, 115, 127, "ID");
    recess(p, QRectF(16, 138, 130, 16));
    caption(p, 20, 170, "OPERATING TIME");
    recess(p, QRectF(16, 181, 130, 16));
    p.setPen(QPen(kEdge, 1));
    p.drawLine(QPointF(150.5, 26), QPointF(150.5, 212));
}

Drawing bgStatus()
{
    return window({225, 220}, [](QPainter &p) {
        statusPanel(p);
    });
}

// Generator view: the status panel, then level fader, signal buttons and frequency knob.
Drawing bgGenerator()
{
    return window({440, 220}, [](QPainter &p) {
        statusPanel(p);
        p.setPen(QPen(kEdge, 1));
        p.drawLine(QPointF(214.5, 26), QPointF(214.5, 212));
        faderSlot(p, 246, 40, 150);
        caption(p, 246, 26, "LEVEL", Qt::AlignHCenter);
        knobScale(p, 287, 144);
        caption(p, 303, 112, "FREQ", Qt::AlignHCenter);
        caption(p, 220, 199, "dB");
        caption(p, 328, 199, "Hz");
    });
}

// Presets: a display for the number and name, the save and load buttons below it.
Drawing bgPresets()
{
    return window({225, 100}, [](QPainter &p) {
        recess(p, QRectF(10, 40, 195, 29));
        caption(p, 14, 28, "PRESET");
    });
}

// Routing: two input faders with meters, their on and invert buttons, output selection.
Drawing bgRouting()
{
    return window({225, 220}, [](QPainter &p) {
        faderSlot(p, 25, 27, 120);
        faderSlot(p, 112, 27, 120);
        caption(p, 25, 26, "IN 1", Qt::AlignHCenter);
        caption(p, 112, 26, "IN 2", Qt::AlignHCenter);
        caption(p, 145, 74, "OUTPUT");
    });
}

// Crossover: high-pass and low-pass knobs with boxes, their on switches.
Drawing bgXover()
{
    return window({225, 220}, [](QPainter &p) {
        knobScale(p, 35, 48);
        knobScale(p, 35, 144);
        caption(p, 50, 103, "HIGH-PASS", Qt::AlignHCenter);
        caption(p, 50, 199, "LOW-PASS", Qt::AlignHCenter);
        caption(p, 117, 182, "HP");
        caption(p, 180, 182, "LP");
    });
}

// Controls window of a processor or a group: one fader per channel, switches on the right.
Drawing bgControls(Variant variant)
{
    const bool octa = variant == Variant::Octalink;
    return window({octa ? 685 : 225, 220}, [octa](QPainter &p) {
        if (octa) {
            for (int k = 1; k <= 8; ++k)
                faderSlot(p, 72 * k - 33, 27, 120);
            p.setPen(QPen(kEdge, 1));
            p.drawLine(QPointF(560.5, 26), QPointF(560.5, 212));
        } else {
            faderSlot(p, 25, 27, 120);
            faderSlot(p, 111, 27, 120);
            p.setPen(QPen(kEdge, 1));
            p.drawLine(QPointF(125.5, 26), QPointF(125.5, 212));
        }
    });
}

// ---- controls --------------------------------------------------------------------------------

void buttonBody(QPainter &p, QRectF r, bool lit, QColor litTint = kAccent)
{
    QLinearGradient g(0, r.top(), 0, r.bottom());
    if (lit) {
        g.setColorAt(0, litTint.lighter(135));
        g.setColorAt(1, litTint);
    } else {
        g.setColorAt(0, QColor(0xFA, 0xFB, 0xFC));
        g.setColorAt(1, QColor(0xD5, 0xD9, 0xDF));
    }
    p.setPen(QPen(lit ? litTint.darker(140) : kEdge, 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void lamp(QPainter &p, QPointF centre, double radius, QColor colour, bool lit)
{
    QRadialGradient g(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    g.setColorAt(0, lit ? colour.lighter(160) : kLampOff.lighter(130));
    g.setColorAt(1, lit ? colour : kLampOff);
    p.setPen(QPen(lit ? colour.darker(150) : kLampOff.darker(130), 0.8));
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// A two-state button with a lamp at the left and its label: off light grey with a dark lamp,
// on with a lit lamp and bold dark text on an accent tint.
Drawing switchButton(QSize size, const QString &label, bool on, QColor lampColour = kGreen)
{
    return drawn(size, [=](QPainter &p) {
        const QRectF r(0, 0, size.width(), size.height());
        buttonBody(p, r, false);
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(lampColour.red(), lampColour.green(), lampColour.blue(), 40));
            p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        }
        const double lampRadius = size.height() / 2.0 - 5.5;
        lamp(p, QPointF(4 + lampRadius + 1, size.height() / 2.0), lampRadius, lampColour, on);
        const double textLeft = 4 + 2 * lampRadius + 3;
        int pixels = 9;
        p.setFont(uiFont(pixels));
        while (pixels > 6 && QFontMetricsF(p.font()).horizontalAdvance(label) > size.width() - textLeft - 2)
            p.setFont(uiFont(--pixels));
        text(p, QRectF(textLeft, 0, size.width() - textLeft - 2, size.height()), label, on ? kInk : kLabel, pixels);
    });
}

// A push button (save, load): pressed looks sunk and lit.
Drawing pushButton(QSize size, const QString &label, bool pressed)
{
    return drawn(size, [=](QPainter &p) {
        buttonBody(p, QRectF(0, 0, size.width(), size.height()), pressed);
        text(p, QRectF(0, pressed ? 1 : 0, size.width(), size.height()), label, pressed ? Qt::white : kInk, 9);
    });
}

// Channel button: the bitmap font writes the name over it; selected is tinted.
Drawing channelButton(bool selected)
{
    return drawn(kChannelSize, [selected](QPainter &p) {
        buttonBody(p, QRectF(0, 0, kChannelSize.width(), kChannelSize.height()), selected);
    });
}

// Group channel buttons carry their own caption.
Drawing numberedChannelButton(int channel, bool selected)
{
    return channelButton(selected).then([channel, selected](QPainter &p) {
        text(p, QRectF(0, 0, kChannelSize.width(), kChannelSize.height()), QString("CH %1").arg(channel),
             selected ? Qt::white : kInk, 9);
    });
}

// A toggle drawn as a button with an icon: light when off, accent with a white icon when on.
Drawing iconButton(QSize size, bool on, const std::function<void(QPainter &, QColor ink, QPointF centre)> &icon)
{
    return drawn(size, [=](QPainter &p) {
        buttonBody(p, QRectF(0, 0, size.width(), size.height()), on);
        p.setBrush(Qt::NoBrush);
        icon(p, on ? QColor(Qt::white) : kInk, QPointF(size.width() / 2.0, size.height() / 2.0));
    });
}

// Opens a block window: a small window frame.
Drawing windowButton(bool on)
{
    return iconButton(kWindowButtonSize, on, [](QPainter &p, QColor ink, QPointF c) {
        const QRectF frame(c.x() - 6.5, c.y() - 4.5, 13, 9);
        p.setPen(QPen(ink, 1));
        p.drawRect(frame);
        p.fillRect(QRectF(frame.left(), frame.top(), frame.width(), 2.5), ink);
    });
}

// A chain of two links, closed when on; vertical joins two channel buttons, horizontal two
// faders.
Drawing linkIcon(QSize size, bool on, bool horizontal)
{
    return iconButton(size, on, [on, horizontal](QPainter &p, QColor ink, QPointF c) {
        p.setPen(QPen(ink, 1.6));
        const double gap = on ? 0 : 2.5;
        if (horizontal) {
            p.drawRoundedRect(QRectF(c.x() - 11 - gap, c.y() - 3, 12, 6), 3, 3);
            p.drawRoundedRect(QRectF(c.x() - 1 + gap, c.y() - 3, 12, 6), 3, 3);
        } else {
            p.drawRoundedRect(QRectF(c.x() - 3.5, c.y() - 8 - gap, 7, 9), 3.5, 3.5);
            p.drawRoundedRect(QRectF(c.x() - 3.5, c.y() - 1 + gap, 7, 9), 3.5, 3.5);
        }
    });
}

// A padlock, its shackle closed when on.
Drawing lockIcon(bool on)
{
    return iconButton(kLockSize, on, [on](QPainter &p, QColor ink, QPointF c) {
        p.setPen(QPen(ink, 1.5));
        QPainterPath shackle;
        shackle.moveTo(c.x() - 3.5, c.y() - 1);
        shackle.lineTo(c.x() - 3.5, c.y() - (on ? 3.5 : 5));
        shackle.arcTo(QRectF(c.x() - 3.5, c.y() - 7.5, 7, 7), 180, -180);
        if (on)
            shackle.lineTo(c.x() + 3.5, c.y() - 1);
        p.drawPath(shackle);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(c.x() - 5, c.y() - 1, 10, 7), 1.5, 1.5);
    });
}

// Phase invert: the polarity symbol.
Drawing invButton(bool on)
{
    return iconButton(kInvSize, on, [](QPainter &p, QColor ink, QPointF c) {
        p.setPen(QPen(ink, 1.3));
        p.drawEllipse(c, 4.2, 4.2);
        p.drawLine(c + QPointF(3.5, -6), c + QPointF(-3.5, 6));
    });
}

// On/off and mute: a lamp-only button.
Drawing onOffButton(bool on)
{
    return drawn(kOnOffSize, [on](QPainter &p) {
        buttonBody(p, QRectF(0, 0, kOnOffSize.width(), kOnOffSize.height()), false);
        lamp(p, QPointF(kOnOffSize.width() / 2.0, kOnOffSize.height() / 2.0), 4.5, kAccent, on);
    });
}

// Three-state status lamp: the whole button glows in the state's colour.
Drawing statusLamp(QColor colour, const QString &label)
{
    return drawn(kSwitchSize, [=](QPainter &p) {
        buttonBody(p, QRectF(0, 0, kSwitchSize.width(), kSwitchSize.height()), true, colour);
        lamp(p, QPointF(10, kSwitchSize.height() / 2.0), 4.5, colour.lighter(120), true);
        text(p, QRectF(17, 0, kSwitchSize.width() - 19, kSwitchSize.height()), label, Qt::white, 9);
    });
}

// Fader cap: a ribbed cap with a centre line, the line lit while pressed.
Drawing faderCap(bool pressed)
{
    return drawn(kFaderSize, [pressed](QPainter &p) {
        const QRectF r(0.5, 0.5, kFaderSize.width() - 1, kFaderSize.height() - 1);
        QLinearGradient g(0, 0, 0, kFaderSize.height());
        g.setColorAt(0, QColor(0x5B, 0x61, 0x6A));
        g.setColorAt(0.5, QColor(0x3A, 0x3F, 0x46));
        g.setColorAt(1, QColor(0x55, 0x5B, 0x63));
        p.setPen(QPen(QColor(0x22, 0x25, 0x29), 1));
        p.setBrush(g);
        p.drawRoundedRect(r, 3, 3);
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        for (double y : {4.5, 6.5, 13.5, 15.5})
            p.drawLine(QPointF(4, y), QPointF(kFaderSize.width() - 4, y));
        p.setPen(QPen(pressed ? kAccent : QColor(0xF0, 0xF0, 0xF0), 2));
        p.drawLine(QPointF(2, kFaderSize.height() / 2.0), QPointF(kFaderSize.width() - 2, kFaderSize.height() / 2.0));
    });
}

// Knob, unrotated: the pointer at the minimum position.
Drawing knob()
{
    return drawn({kKnobSide, kKnobSide}, [](QPainter &p) {
        const QPointF c((kKnobSide - 1) / 2.0, (kKnobSide - 1) / 2.0);
        const double r = kKnobSide / 2.0 - 1;
        QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.5);
        g.setColorAt(0, QColor(0x6A, 0x71, 0x7B));
        g.setColorAt(1, QColor(0x2C, 0x30, 0x36));
        p.setPen(QPen(QColor(0x1E, 0x21, 0x25), 1));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        const QPointF d = knobDirection(kKnobSweep / 2);
        p.setPen(QPen(kAccent, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + d * (r * 0.35), c + d * (r - 2));
    });
}

// Drawn over the knob: a bezel ring and a soft highlight; clear in the middle.
Drawing knobOverlay()
{
    return drawn({kOverlaySide, kOverlaySide}, [](QPainter &p) {
        const QPointF c((kOverlaySide - 1) / 2.0, (kOverlaySide - 1) / 2.0);
        p.setPen(QPen(QColor(0x9A, 0xA1, 0xAB), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, kOverlaySide / 2.0 - 1.5, kOverlaySide / 2.0 - 1.5);
        QRadialGradient shine(c - QPointF(6, 6), kKnobSide / 2.0);
        shine.setColorAt(0, QColor(255, 255, 255, 70));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shine);
        p.drawEllipse(c, kKnobSide / 2.0 - 1, kKnobSide / 2.0 - 1);
    });
}

// LED bar with `lit` of eight segments lit from the bottom: five green, two yellow, one red.
Drawing ledBar(int lit)
{
    return drawn(kLedBarSize, kRecess, [lit](QPainter &p) {
        const double pitch = double(kLedBarSize.height()) / kLedSegments;
        for (int s = 0; s < kLedSegments; ++s) {
            const QColor colour = s < 5 ? kGreen : s < 7 ? kYellow : kRed;
            const double top = kLedBarSize.height() - (s + 1) * pitch + 1.5;
            p.setPen(Qt::NoPen);
            p.setBrush(s < lit ? colour : colour.darker(330));
            p.drawRoundedRect(QRectF(1, top, kLedBarSize.width() - 2, pitch - 3), 1, 1);
        }
    });
}

// Glyphs of the characters 33 to 126, one per 20-pixel cell, drawn without smoothing so the
// small sizes stay crisp.
Drawing fontStrip(QColor colour)
{
    Drawing strip = drawn(kFontStripSize, [colour](QPainter &p) {
        QFont font("DejaVu Sans Mono");
        font.setPixelSize(9);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.setPen(colour);
        for (int c = 33; c <= 126; ++c) {
            const QRect cell((c - 33) * kGlyphPitch + kGlyphOrigin, kGlyphOrigin, 8, 10);
            p.drawText(cell, Qt::AlignHCenter | Qt::AlignTop, QString(QChar(c)));
        }
    });
    strip.smooth = false;
    return strip;
}

// ---- the archives ------------------------------------------------------------------------------

std::map<std::string, std::function<Drawing()>> drawings(Variant variant)
{
    std::map<std::string, std::function<Drawing()>> d;
    // Backgrounds.
    d["bg_controls.png"] = [variant] { return bgControls(variant); };
    d["bg_eq.png"] = bgEq;
    d["bg_dynamic.png"] = bgDynamic;
    d["bg_delay.png"] = bgDelay;
    d["bg_graph.png"] = bgGraph;
    d["bg_status.png"] = bgStatus;
    d["bg_presets.png"] = bgPresets;
    d["bg_routing.png"] = bgRouting;
    d["bg_xover.png"] = bgXover;
    d["bg_generator.png"] = bgGenerator;

    // Every "_off"/"_on" pair from one drawing with the state as argument.
    auto pair = [&d](const std::string &stem, std::function<Drawing(bool)> draw) {
        d[stem + "_off.png"] = [draw] { return draw(false); };
        d[stem + "_on.png"] = [draw] { return draw(true); };
    };
    auto labelled = [&pair](const std::string &stem, QSize size, const QString &label, QColor lampColour) {
        pair(stem, [=](bool on) { return switchButton(size, label, on, lampColour); });
    };
    labelled("preset", kSwitchSize, "PRESET", kGreen);
    labelled("eq", kSwitchSize, "EQ", kGreen);
    labelled("dynamic", kSwitchSize, "DYN", kGreen);
    labelled("delay", kSwitchSize, "DELAY", kGreen);
    labelled("graph", kSwitchSize, "GRAPH", kGreen);
    labelled("xover", kSwitchSize, "X-OVER", kGreen);
    labelled("routing", kSwitchSize, "ROUTING", kGreen);
    labelled("setup", kSwitchSize, "SENDS", kGreen);
    labelled("standby", kSwitchSize, "STANDBY", kYellow);
    labelled("sign", kSwitchSize, "IDENT", kAccent);
    labelled("sinus", kSwitchSize, "SINE", kGreen);
    labelled("noise", kSwitchSize, "NOISE", kGreen);
    labelled("generator", kSwitchSize, "SIG GEN", kAccent);
    labelled("mono", kMonoSize, "MONO", kGreen);
    labelled("protect_ch1", kSmallButtonSize, "CH1", kRed);
    labelled("protect_ch2", kSmallButtonSize, "CH2", kRed);
    pair("save", [](bool pressed) { return pushButton(kSmallButtonSize, "SAVE", pressed); });
    pair("load", [](bool pressed) { return pushButton(kSmallButtonSize, "LOAD", pressed); });

    // Icon toggles.
    pair("channel", channelButton);
    pair("channel1", [](bool on) { return numberedChannelButton(1, on); });
    pair("channel2", [](bool on) { return numberedChannelButton(2, on); });
    pair("window", windowButton);
    pair("link", [](bool on) { return linkIcon(kLinkSize, on, false); });
    d["link_off_small.png"] = [] { return linkIcon(kLinkSmallSize, false, true); };
    d["link_on_small.png"] = [] { return linkIcon(kLinkSmallSize, true, true); };
    pair("lock", lockIcon);
    pair("inv", invButton);
    pair("on", onOffButton);

    // Lamps.
    d["status_green.png"] = [] { return statusLamp(kGreen.darker(115), "OK"); };
    d["status_orange.png"] = [] { return statusLamp(kAccent, "CHECK"); };
    d["status_red.png"] = [] { return statusLamp(kRed, "FAULT"); };

    // Faders, knobs, meters, font.
    d["fader.png"] = [] { return faderCap(false); };
    d["fader_on.png"] = [] { return faderCap(true); };
    d["adjust.png"] = knob;
    d["adjust_overlay.png"] = knobOverlay;
    for (int n = 0; n < skin::kLedBarImages; ++n)
        d["ledbar" + std::to_string(n) + ".png"] = [n] { return ledBar(n); };
    d["gui_font_bg.png"] = [] { return fontStrip(kInk); };
    d["gui_font_off.png"] = [] { return fontStrip(kInk); };
    d["gui_font_on.png"] = [] { return fontStrip(Qt::white); };
    return d;
}

} // namespace

std::vector<std::pair<std::string, QImage>> drawSkin(Variant variant)
{
    const skin::Layout &layout = variant == Variant::Processor ? skin::kProcessorLayout : skin::kGroupLayout;
    const auto d = drawings(variant);
    std::vector<std::pair<std::string, Drawing>> list;
    for (auto names : {layout.backgrounds, layout.controls, layout.ledBar, layout.font}) {
        for (const char *name : names) {
            if (!name)
                continue;
            auto it = d.find(name);
            if (it == d.end())
                throw std::runtime_error(std::string("no drawing for ") + name);
            list.emplace_back(name, it->second());
        }
    }
    std::vector<std::pair<std::string, QImage>> images;
    for (const auto &[name, drawing] : list)
        images.emplace_back(name, render(drawing, 1));
    for (const auto &[name, drawing] : list)
        images.emplace_back(skin::doubledName(name), render(drawing, 2));
    return images;
}

} // namespace vexa::skinart
