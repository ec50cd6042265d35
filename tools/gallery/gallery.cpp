// SPDX-License-Identifier: Apache-2.0
// The control gallery: one block window holding one of every control of the processor skin,
// for visual review. With --screenshot it renders offscreen and writes PNG files instead of
// opening a window.
//
//   vexa_gallery [--skin ARCHIVE] [--screenshot FILE.png]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <cstdio>

#include "knobLayer.h"
#include "buttonLayer.h"
#include "faderLayer.h"
#include "fontLayer.h"
#include "ledBarLayer.h"
#include "statusButtonLayer.h"
#include "block.h"
#include "valueBox.h"
#include "skin.h"

using namespace vexa;
using namespace vexa::widgets;
using vexa::platform::ScaledImage;

namespace {

// A wider and taller window from the controls background: its left part (title, fader slots)
// as it is, a plain column stretched to the new width, the right end with the fold and close
// buttons as it is; the plain rows above the bottom edge stretched to the new height.
QImage widened(const QImage &source, QSize size, int scale)
{
    // Source and target bands for a nine-patch copy. Columns keep the first 130 logical pixels and
    // the last 70; rows keep everything above the last 30 and the last 8. The stretched source
    // column runs from plainX to plainX + 10 in the image's own pixels.
    const int keepLeft = 130 * scale, plainX = 140 * scale, right = 70 * scale, plainY = source.height() - 30 * scale,
              bottom = 8 * scale;
    // w and h are in the image's pixels, so at scale 2 a 770 by 290 target becomes 1540 by 580.
    const int sw = source.width(), sh = source.height(), w = size.width() * scale, h = size.height() * scale;
    // Each band is a start and end pair. Column 0 is copied 1:1. Column 1 stretches a narrow
    // source strip from keepLeft to w - right. Column 2 moves the right end to the new edge. With
    // scale 1 and width 770, the middle target spans 130 to 700.
    const int xs[3][2] = {{0, keepLeft}, {plainX, plainX + 10}, {sw - right, sw}};
    const int xd[3][2] = {{0, keepLeft}, {keepLeft, w - right}, {w - right, w}};
    // Rows above the last 30 pixels keep their height. The next 22 (30 less the 8-pixel bottom
    // edge, at scale 1) stretch to fill, and the bottom edge moves to the new bottom.
    const int ys[3][2] = {{0, plainY}, {plainY, sh - bottom}, {sh - bottom, sh}};
    const int yd[3][2] = {{0, plainY}, {plainY, h - bottom}, {h - bottom, h}};
    QImage image(size * scale, QImage::Format_RGB32);
    QPainter p(&image);
    // Smooth filtering, so the stretched strips are interpolated rather than blown up as blocks of
    // pixels.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Each of the three column bands is drawn with each of the three row bands, nine rectangles in
    // all.
    for (const auto &x : {0, 1, 2})
        for (const auto &y : {0, 1, 2})
            p.drawImage(QRect(xd[x][0], yd[y][0], xd[x][1] - xd[x][0], yd[y][1] - yd[y][0]), source,
                        QRect(xs[x][0], ys[y][0], xs[x][1] - xs[x][0], ys[y][1] - ys[y][0]));
    return image;
}

// Builds both densities. The normal image is widened at scale 1. The image from at(2) is widened
// at scale 2 only when its device pixel ratio is 2; otherwise the second slot holds an empty
// QImage.
ScaledImage widenedBackground(const ScaledImage &source, QSize size)
{
    QImage doubled = source.at(2);
    return {widened(source.normal(), size, 1),
            doubled.devicePixelRatio() == 2 ? widened(doubled, size, 2) : QImage()};
}

// A Block whose window shows sample controls from the skin with fixed values. It keeps a reference
// to the skin, so the Skin must outlive it, as it does in main.
class GalleryBlock : public Block {
public:
    // Only channel 2 is given a name; the other entries keep what ChannelNames holds by default.
    explicit GalleryBlock(const Skin &skin) : skin_(skin)
    {
        ChannelNames names;
        names[2].name = QStringLiteral("Subwoofer");
        setChannelNames(names);
    }

    // Every two-state control the other way round, the caption highlighted.
    void flipAll()
    {
        // Every layer is looked at: toggles flip and faders take their pressed look. Layers that
        // are neither are left as they are.
        for (int i = 0; i < widget()->layers().count(); ++i) {
            auto *layer = widget()->layers().layer(i);
            // Checked before the toggle cast, so channel buttons are never flipped here.
            if (dynamic_cast<ChannelButtonLayer *>(layer))
                continue;  // the channel buttons follow the active channel
            if (auto *toggle = dynamic_cast<ToggleButtonLayer *>(layer))
                toggle->setState(!toggle->state());
            else if (auto *fader = dynamic_cast<FaderLayer *>(layer))
                fader->setPressedLook(true);
        }
        // Channel 2 then becomes active, refresh redraws, and setSelected gives the highlighted
        // caption.
        setActiveChannel(2);
        refresh();
        setSelected(true);
    }

protected:
    // Lays out the whole window in logical pixels on a 770 by 290 background. Controls that take
    // part in mouse locking go through the private add. LED bars, knob overlays and push buttons
    // are added straight to the layer list and so get no lock binding.
    void buildWindow() override
    {
        using namespace skin;
        const auto &c = skin_.controls();
        const BitmapFont font{skin_.font()[FontBackground], skin_.font()[FontOff], skin_.font()[FontOn]};
        setWindowBitmap(widenedBackground(skin_.backgrounds()[BgControls], {770, 290}));
        addCopyPasteEntries();
        addMenuEntry(QStringLiteral("-"), {});
        addMenuEntry(QStringLiteral("reset"), [] { confirmReset(); });
        addMenuEntry(QStringLiteral("sync channels"), [] { confirmSync(); });
        auto &layers = widget()->layers();

        // Left: the two channel strips as the controls window lays them out.
        for (int ch = 0; ch < 2; ++ch) {
            // The first strip sits at x 25 and the second at 111. Each gets a volume-curve fader,
            // an LED meter, an on toggle, an invert toggle, a name and a gain box whose range of
            // -80 to 12 and value match the fader.
            const int x = ch == 0 ? 25 : 111;
            auto *fader = add<FaderLayer>(c[Fader], c[FaderOn]);
            fader->setCurve(QStringLiteral("vol"));
            fader->setTravel(120, 27, -80, 12);
            fader->setCentre(x, 50);
            fader->setValue(ch == 0 ? 0 : -20);
            auto *meter = layers.add<LedBarLayer>(skin_.ledBar());
            meter->setRange(8, 0, 8);
            meter->setValue(ch == 0 ? 6 : 3);
            meter->setPosition(ch == 0 ? 42 : 89, 49);
            add<ToggleButtonLayer>(c[OnOff], c[OnOn])->setPosition(ch == 0 ? 10 : 89, 194);
            auto *inv = add<ToggleButtonLayer>(c[InvOff], c[InvOn]);
            inv->setPosition(ch == 0 ? 45 : 67, 173);
            // Invert is on only for the second strip, so both looks show at once.
            inv->setState(ch == 1);
            text(font.plain, ch == 0 ? "Chan 1" : "Subwoofer", {ch == 0 ? 13.0 : 74.0, 25.0});
            box(ch == 0 ? 10 : 88, 173, 35, "Gain", -80, 12, ch == 0 ? 0 : -20);
        }
        add<ToggleButtonLayer>(c[LinkOffSmall], c[LinkOnSmall])->setPosition(48, 197);

        // Middle: channel buttons and link, knobs with overlays and boxes, LED bars, lamps.
        createChannelButton(1, c[ChannelOff], c[ChannelOn], font, {145, 28});
        createChannelButton(2, c[ChannelOff], c[ChannelOn], font, {205, 28});
        createLinkButton(1, c[LinkOff], c[LinkOn], {266, 28});
        // One row of three knobs: a linear gain, a gain on the volume curve and a frequency on the
        // frequency curve. Each has its overlay and a value box with the same range and value.
        struct KnobSpec {
            const char *unit;
            double min, max, value;
            bool volume, frequency;
        };
        const KnobSpec knobs[] = {{"Gain", -50, 24, -20, false, false},
                                  {"Gain", -80, 12, 0, true, false},
                                  {"Freq", 10, 20000, 1000, false, true}};
        for (int i = 0; i < 3; ++i) {
            const KnobSpec &k = knobs[i];
            auto *knob = add<KnobLayer>(c[Adjust]);
            knob->setRange(k.min, k.max);
            knob->setVolumeCurve(k.volume);
            knob->setFrequencyCurve(k.frequency);
            // Columns are 58 pixels apart. Knobs sit at x 152, 210 and 268, overlays 3 pixels up
            // and left of them, and boxes at 145, 203 and 261.
            knob->setPosition(152 + 58 * i, 62);
            knob->setValue(k.value);
            layers.add<KnobOverlayLayer>(c[AdjustOverlay])->setPosition(149 + 58 * i, 59);
            box(145 + 58 * i, 102, 45, k.unit, k.min, k.max, k.value);
        }
        // Nine bars, one for each value from 0 to 8, 12 pixels apart from x 145 to 241, so every
        // fill level shows.
        for (int n = 0; n <= 8; ++n) {
            auto *bar = layers.add<LedBarLayer>(skin_.ledBar());
            bar->setRange(8, 0, 8);
            bar->setValue(n);
            bar->setPosition(145 + 12 * n, 130);
        }
        // One lamp for each state 0, 1 and 2, stacked 26 pixels apart at y 130, 156 and 182.
        for (int s = 0; s < 3; ++s) {
            auto *lamp = add<StatusButtonLayer>(c[StatusGreen], c[StatusOrange], c[StatusRed]);
            lamp->setState(s);
            lamp->setPosition(260, 130 + 26 * s);
        }
        box(260, 210, 45, "Q", 0.4, 20, 2);
        box(260, 234, 58, "Time", 0, 116.5, 116.5);
        text(font.plain, "!Name", {145, 243});

        // Right: every two-state image, off on the left of each pair and on on the right.
        const int pairs[] = {PresetOff, EqOff, DynamicOff, DelayOff, GraphOff, XoverOff, RoutingOff, StandbyOff,
                             SignOff, SinusOff, NoiseOff, GeneratorOff, MonoOff, ProtectCh1Off, ProtectCh2Off,
                             WindowOff, LockOff, LinkOff};
        // Pairs flow left to right from x 335 and wrap before they would pass x 752. Each row is
        // as tall as its tallest image, and rows are 7 pixels apart. For a 40-pixel-wide image at
        // x 335, the pair ends at 417 and the next pair starts at 429.
        int x = 335, y = 28, rowHeight = 0;
        for (int off : pairs) {
            // The list holds the off images; the code relies on each on image having the next
            // index, off + 1.
            const QSize size = c[size_t(off)].size();
            if (x + 2 * size.width() + 2 > 752) {
                x = 335;
                y += rowHeight + 7;
                rowHeight = 0;
            }
            for (int state = 0; state < 2; ++state) {
                auto *toggle = add<ToggleButtonLayer>(c[size_t(off)], c[size_t(off) + 1]);
                toggle->setState(state == 1);
                // The on copy sits 2 pixels right of the off copy.
                toggle->setPosition(x + state * (size.width() + 2), y);
            }
            x += 2 * size.width() + 14;
            rowHeight = std::max(rowHeight, size.height());
        }
        // Push buttons: click them to see the pressed look.
        for (int off : {SaveOff, LoadOff}) {
            auto *button = layers.add<ButtonLayer>(c[size_t(off)], c[size_t(off) + 1]);
            button->setPosition(x, y);
            x += c[size_t(off)].width() + 6;
        }
        createTitleLabel({7, 3});
        auto *name = new NameBox(widget());
        name->setGeometry(185, 238, 70, 21);
        name->setText(QStringLiteral("Stage"));
        name->show();
    }

    // Only forgets the boxes. The vector never deletes them; they were created with the window
    // widget as parent.
    void windowClosing() override { boxes_.clear(); }

private:
    // A layer whose lock and release suspend the context menu, as every block binds them.
    template <class Layer, class... Args>
    Layer *add(Args &&...args)
    {
        auto *layer = widget()->layers().add<Layer>(std::forward<Args>(args)...);
        bindMouseLock(layer);
        return layer;
    }

    // Bitmap text at a fractional position. It goes through add, so it is bound for mouse locking
    // like the controls.
    void text(const ScaledImage &glyphs, const QString &s, QPointF at)
    {
        auto *t = add<FontLayer>(glyphs);
        t->setText(s);
        t->setPosition(at.x(), at.y());
    }

    // Value boxes are widgets placed over the layers, each 18 pixels high, in a 12-point Verdana
    // field font. Every box except the Freq one steps by 0.1; the Freq box keeps ValueBox's own
    // stepping.
    void box(int left, int top, int width, const char *unit, double min, double max, double value)
    {
        auto *b = new ValueBox(widget());
        b->setFont(fieldFont(QStringLiteral("Verdana"), 12));
        b->setGeometry(left, top, width, 18);
        b->setRange(min, max);
        b->setUnit(QString::fromLatin1(unit));
        if (QLatin1String(unit) != QLatin1String("Freq"))
            b->setStep(0.1, ValueBox::IncrementSteps);
        b->setValue(value);
        b->show();
        boxes_.push_back(b);
    }

    const Skin &skin_;
    std::vector<ValueBox *> boxes_;
};

// Grabs the whole workspace widget, so the grey margin around the block is in the picture. On
// success the path goes to standard output; on failure a message goes to standard error.
bool writeShot(QWidget &area, const QString &path)
{
    const QImage shot = area.grab().toImage();
    if (!shot.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The flag is looked for in argv by hand because the platform plugin must be chosen before
    // QApplication exists, while QCommandLineParser needs the application. Only an argument
    // exactly equal to --screenshot counts here.
    bool screenshot = false;
    for (int i = 1; i < argc; ++i)
        screenshot = screenshot || QByteArray(argv[i]) == "--screenshot";
    // An offscreen platform is set only when none was chosen in the environment, so a user's
    // choice wins.
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexa gallery"));

    QCommandLineParser parser;
    parser.addHelpOption();
    // The default skin archive is looked for below the executable's folder.
    parser.addOption({QStringLiteral("skin"), QStringLiteral("Skin archive."), QStringLiteral("archive"),
                      QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("system/plugins/znseries_2.2.1.vsk"))});
    parser.addOption({QStringLiteral("screenshot"), QStringLiteral("Write PNG screenshots instead of showing."),
                      QStringLiteral("file")});
    parser.process(app);

    Skin skin;
    if (!skin.load(parser.value(QStringLiteral("skin")))) {
        std::fprintf(stderr, "cannot load the skin %s: %s\n", qPrintable(parser.value(QStringLiteral("skin"))),
                     qPrintable(skin.error()));
        return 1;
    }

    QWidget area;
    area.setWindowTitle(QStringLiteral("vexa control gallery"));
    // 810 by 330 is the 770 by 290 block background plus the 20-pixel offset, set below, on each
    // side.
    area.resize(810, 330);
    area.setAutoFillBackground(true);
    QPalette workspace = area.palette();
    workspace.setColor(QPalette::Window, QColor(0x5A, 0x60, 0x68));
    area.setPalette(workspace);
    // Constructed after skin, so the skin it refers to lives longer than the block.
    GalleryBlock block(skin);
    block.setParentWindow(&area);
    block.setCaption(QStringLiteral("Gallery"), 1);
    block.setLeft(20);
    block.setTop(20);
    // Closing the block's window ends the event loop.
    block.onClose = [&app](Block *) { app.quit(); };
    block.showWindow();
    area.show();

    if (!screenshot)
        return app.exec();

    // Lets the window lay out and paint before the first grab.
    QApplication::processEvents();
    const QString path = parser.value(QStringLiteral("screenshot"));
    if (!writeShot(area, path))
        return 1;
    // The second picture shows every control in its other state.
    block.flipAll();
    // Lets the flipped states repaint before the second grab.
    QApplication::processEvents();
    const QFileInfo info(path);
    // The second file goes beside the first with -states added: shots/gallery.png gives
    // shots/gallery-states.png. The exit code is 0 only when both were written; a failed first
    // write has already returned 1.
    return writeShot(area, info.dir().filePath(info.completeBaseName() + QStringLiteral("-states.png"))) ? 0 : 1;
}
