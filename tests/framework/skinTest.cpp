// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialogs.h"
#include "exportFrame.h"
#include "skin.h"

using namespace vexa;

namespace {

using Entries = std::vector<std::pair<std::string, QByteArray>>;

// The directory of the built module archives, given to the build as a macro.
const QString kModuleDir = VEXA_MODULE_DIR;

// Reads a tar archive into (name, bytes) pairs in archive order; an archive that cannot be opened
// gives an empty list.
Entries readTar(const QString &path)
{
    Entries entries;
    archive *a = archive_read_new();
    archive_read_support_format_tar(a);
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 10240) == ARCHIVE_OK) {
        archive_entry *e;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            // The buffer is sized from the entry's header and filled in one read.
            QByteArray data(qsizetype(archive_entry_size(e)), '\0');
            archive_read_data(a, data.data(), size_t(data.size()));
            entries.emplace_back(archive_entry_pathname(e), data);
        }
    }
    archive_read_free(a);
    return entries;
}

// Writes the entries as a ustar archive of regular files, in the order given, so tests can
// rearrange, replace or drop entries.
void writeTar(const QString &path, const Entries &entries)
{
    archive *a = archive_write_new();
    archive_write_set_format_ustar(a);
    archive_write_open_filename(a, QFile::encodeName(path).constData());
    for (const auto &[name, data] : entries) {
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_size(e, data.size());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_write_header(a, e);
        archive_write_data(a, data.constData(), size_t(data.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// Encodes an image as PNG bytes in memory, for replacing an archive entry.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A twin is any entry whose name contains "@2x.png".
bool isDoubled(const std::string &name)
{
    return name.find("@2x.png") != std::string::npos;
}

// The entries of the 1x images only, as an archive from before the 2x images holds them.
Entries normalEntries(const Entries &entries)
{
    // Order is kept, so the 1x list stays in the order the layouts expect.
    Entries normal;
    for (const auto &e : entries)
        if (!isDoubled(e.first))
            normal.push_back(e);
    return normal;
}

// An undecodable PNG gives a null image, whose size is empty.
QSize pngSize(const QByteArray &bytes)
{
    return QImage::fromData(bytes, "PNG").size();
}

// Returns a reference, so a test can replace an entry's bytes in place. A name that is not in the
// archive throws, so a renamed entry fails loudly instead of changing nothing.
QByteArray &entry(Entries &entries, const std::string &name)
{
    for (auto &[n, data] : entries)
        if (n == name)
            return data;
    throw std::runtime_error("no entry " + name);
}

// Every variant is written to the same variant.vsk in a temporary directory, so each must be
// loaded before the next one is made.
class SkinArchive : public testing::Test {
protected:
    QString processorArchive() const { return Skin::archivePath(kModuleDir, "znseries", 2, 2, 1); }
    QString variant(const Entries &entries)
    {
        const QString path = dir.filePath("variant.vsk");
        writeTar(path, entries);
        return path;
    }
    QTemporaryDir dir;
};

// The processor layout gives 10 backgrounds, 57 controls, 9 LED bars and 3 font images; control
// slots 16 and 17 have no image and stay null.
TEST_F(SkinArchive, GeneratedProcessorArchiveFillsTheFourLists)
{
    Skin skin;
    ASSERT_TRUE(skin.load(processorArchive())) << skin.error().toStdString();
    ASSERT_EQ(skin.backgrounds().size(), 10u);
    ASSERT_EQ(skin.controls().size(), 57u);
    ASSERT_EQ(skin.ledBar().size(), 9u);
    ASSERT_EQ(skin.font().size(), 3u);
    for (size_t i = 0; i < skin.controls().size(); ++i)
        EXPECT_EQ(skin.controls()[i].isNull(), i == 16 || i == 17) << i;
    // Backgrounds are opaque and at least 200 pixels wide, while the knob keeps its alpha channel.
    for (const platform::ScaledImage &bg : skin.backgrounds()) {
        EXPECT_FALSE(bg.normal().hasAlphaChannel());
        EXPECT_GE(bg.width(), 200);
    }
    EXPECT_TRUE(skin.controls()[skin::Adjust].normal().hasAlphaChannel());
}

// Every control position of the window layouts lies inside its window's background, and the
// images that must line up with each other do.
TEST_F(SkinArchive, GeneratedImagesFitTheWindowLayouts)
{
    Skin skin;
    ASSERT_TRUE(skin.load(processorArchive()));
    const auto &bg = skin.backgrounds();
    const auto &c = skin.controls();
    // A control drawn at (x, y) must end inside the background on both axes.
    auto fits = [&](int background, int control, int x, int y) {
        const platform::ScaledImage &img = c[size_t(control)];
        return x + img.width() <= bg[size_t(background)].width() && y + img.height() <= bg[size_t(background)].height();
    };
    using namespace skin;
    // These are the positions at which the window layouts draw each control.
    EXPECT_TRUE(fits(BgControls, WindowOff, 193, 194));
    EXPECT_TRUE(fits(BgControls, StatusGreen, 130, 194));
    EXPECT_TRUE(fits(BgEq, OnOff, 508, 194));
    EXPECT_TRUE(fits(BgEq, LinkOff, 504, 31));
    EXPECT_TRUE(fits(BgDynamic, OnOff, 508, 194));
    EXPECT_TRUE(fits(BgXover, OnOff, 176, 194));
    EXPECT_TRUE(fits(BgDelay, LinkOff, 172, 31));
    EXPECT_TRUE(fits(BgRouting, ChannelOff, 145, 49));
    EXPECT_TRUE(fits(BgPresets, LoadOff, 171, 70));
    EXPECT_TRUE(fits(BgStatus, GeneratorOff, 153, 160));
    EXPECT_TRUE(fits(BgGenerator, LinkOff, 399, 31));
    // The graph background holds the 520 x 170 plot drawn from (15, 34).
    EXPECT_GE(bg[BgGraph].width(), 15 + 520);
    EXPECT_GE(bg[BgGraph].height(), 34 + 170);
    EXPECT_GE(bg[BgEq].height(), 195 + 17);
    // Buttons side by side do not overlap: block switch at 130 and window button at 193,
    // channel buttons at 447 and the link at 504, mutes at 10 and 89 with the link at 48.
    EXPECT_LE(130 + c[EqOff].width(), 193);
    EXPECT_LE(447 + c[ChannelOff].width(), 504);
    EXPECT_LE(10 + c[OnOff].width(), 48);
    EXPECT_LE(48 + c[LinkOffSmall].width(), 89);
    // The invert button at 45 must end by 67.
    EXPECT_LE(45 + c[InvOff].width(), 67);
    // Knob overlay centred on the knob (overlay 3 pixels up and left of it).
    EXPECT_EQ(c[AdjustOverlay].width(), c[Adjust].width() + 6);
    // The LED bars fit between a fader cap (centre 111) and the meter at 89.
    EXPECT_LE(89 + skin.ledBar()[0].width(), 111 - c[Fader].width() / 2);
    // The font holds the glyph of character 126: x = 93 * 20 + 6, 8 x 10 pixels from y = 6.
    for (const platform::ScaledImage &f : skin.font()) {
        EXPECT_GE(f.width(), 93 * 20 + 6 + 8);
        EXPECT_GE(f.height(), 16);
    }
}

// Group modules use the group layout: 7 backgrounds and 53 controls, with slot 0 left without an
// image.
TEST_F(SkinArchive, GroupArchivesUseTheGroupLists)
{
    for (const char *module : {"octalink", "duolink"}) {
        Skin skin(skin::kGroupLayout);
        ASSERT_TRUE(skin.load(Skin::archivePath(kModuleDir, module, 2, 2, 0))) << skin.error().toStdString();
        EXPECT_EQ(skin.backgrounds().size(), 7u);
        EXPECT_EQ(skin.controls().size(), 53u);
        EXPECT_TRUE(skin.controls()[0].isNull());
        EXPECT_FALSE(skin.controls()[skin::GroupSetupOn].isNull());
        EXPECT_FALSE(skin.controls()[skin::GroupChannel2On].isNull());
    }
    Skin octa(skin::kGroupLayout);
    ASSERT_TRUE(octa.load(Skin::archivePath(kModuleDir, "octalink", 2, 2, 0)));
    // The window button at x = 633 must fit on the octalink controls background.
    EXPECT_GE(octa.backgrounds()[skin::BgControls].width(), 633 + octa.controls()[skin::WindowOff].width());
}

// The 1x images in any order among the first 101 entries, the 2x images in any order after them.
TEST_F(SkinArchive, EntryOrderDoesNotMatter)
{
    Entries entries = readTar(processorArchive());
    ASSERT_FALSE(entries.empty());
    // stable_partition moves the 1x entries ahead of the twins and keeps their order. Reversing
    // each half then scrambles both, without letting a twin come before a 1x image.
    const auto twins = std::stable_partition(entries.begin(), entries.end(),
                                             [](const auto &e) { return !isDoubled(e.first); });
    std::reverse(entries.begin(), twins);
    std::reverse(twins, entries.end());
    Skin reversed, original;
    ASSERT_TRUE(reversed.load(variant(entries)));
    ASSERT_TRUE(original.load(processorArchive()));
    // Each control must come out the same at 1x and 2x, and one background's twin too.
    for (size_t i = 0; i < original.controls().size(); ++i) {
        EXPECT_EQ(reversed.controls()[i].normal(), original.controls()[i].normal()) << i;
        EXPECT_EQ(reversed.controls()[i].at(2), original.controls()[i].at(2)) << i;
    }
    EXPECT_EQ(reversed.backgrounds()[3].at(2), original.backgrounds()[3].at(2));
}

TEST_F(SkinArchive, ImagesWithoutAlphaAreOpaque)
{
    Entries entries = readTar(processorArchive());
    // An RGB888 control and a greyscale LED bar carry no alpha in their PNGs, yet the loaded
    // images must have full alpha.
    QImage rgb(32, 16, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    entry(entries, "on_off.png") = png(rgb);
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(128);
    entry(entries, "ledbar3.png") = png(grey);
    Skin skin;
    ASSERT_TRUE(skin.load(variant(entries)));
    EXPECT_EQ(qAlpha(skin.controls()[skin::OnOff].normal().pixel(5, 5)), 255);
    EXPECT_EQ(qAlpha(skin.ledBar()[3].normal().pixel(2, 2)), 255);
    // And an image with alpha keeps it.
    EXPECT_EQ(qAlpha(skin.controls()[skin::Adjust].normal().pixel(0, 0)), 0);
}

// Each bad archive must fail both as one load and as a separate open and decode, leaving no
// controls and an error text.
TEST_F(SkinArchive, BadArchivesRefuseToLoad)
{
    const Entries good = readTar(processorArchive());
    // foundByOpen: opening, from the images' headers, already refuses (else decoding does).
    struct Case {
        const char *what;
        std::function<QString()> make;
        bool foundByOpen = true;
    } cases[] = {
        {"missing file", [&] { return dir.filePath("nothing.vsk"); }},
        {"another version", [&] { return Skin::archivePath(kModuleDir, "znseries", 2, 2, 0); }},
        {"not a tar", [&] {
             // 3000 bytes of text are not a tar archive.
             QFile f(dir.filePath("text.vsk"));
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(3000, 'x'));
             return f.fileName();
         }},
        {"truncated", [&] {
             // The 1x-only archive is cut to half its size plus 100 bytes, so it ends inside an
             // entry.
             QFile in(variant(normalEntries(good)));
             in.open(QIODevice::ReadOnly);
             QFile f(dir.filePath("cut.vsk"));
             f.open(QIODevice::WriteOnly);
             f.write(in.readAll().left(in.size() / 2 + 100));
             return f.fileName();
         }},
        {"non-PNG entry", [&] {
             Entries e = good;
             // These bytes lack the PNG signature.
             entry(e, "fader.png") = "GIF89a not a png";
             return variant(e);
         }},
        {"PNG cut in its header", [&] {
             Entries e = good;
             // 40 bytes end inside the PNG header chunks, so the image's size cannot be read at
             // open.
             entry(e, "fader.png").truncate(40);
             return variant(e);
         }},
        {"PNG cut after its header", [&] {
             Entries e = good;
             QByteArray &fader = entry(e, "fader.png");
             // Cut right after the IDAT tag, the header and size still read, so open succeeds and
             // only decoding fails.
             fader.truncate(fader.indexOf("IDAT") + 4);
             return variant(e);
         }, false},
        {"huge image", [&] {
             Entries e = good;
             // One side goes beyond kMaxImageSide.
             QImage huge(Skin::kMaxImageSide + 1, 1, QImage::Format_ARGB32);
             huge.fill(Qt::red);
             entry(e, "bg_eq.png") = png(huge);
             return variant(e);
         }},
        {"image missing", [&] {
             // Every entry is kept but one font image.
             Entries e;
             for (const auto &item : good)
                 if (item.first != "gui_font_on.png")
                     e.push_back(item);
             return variant(e);
         }},
        {"image beyond the first 101 entries", [&] {
             // 101 padding entries placed first push every real image past the entries examined.
             Entries e;
             for (int i = 0; i < 101; ++i)
                 e.emplace_back("pad" + std::to_string(i), QByteArray("x"));
             e.insert(e.end(), good.begin(), good.end());
             return variant(e);
         }},
    };
    for (const Case &c : cases) {
        const QString path = c.make();
        Skin skin;
        EXPECT_FALSE(skin.load(path)) << c.what;
        EXPECT_FALSE(skin.isLoaded()) << c.what;
        EXPECT_TRUE(skin.controls().empty()) << c.what;
        EXPECT_FALSE(skin.error().isEmpty()) << c.what;

        // A fresh skin is opened and decoded as two separate steps.
        Skin opened;
        EXPECT_EQ(opened.open(path), !c.foundByOpen) << c.what;
        EXPECT_FALSE(opened.decode()) << c.what;
        EXPECT_FALSE(opened.decode()) << c.what << ": a failed decoding is not tried again";
        EXPECT_FALSE(opened.isLoaded()) << c.what;
        EXPECT_TRUE(opened.controls().empty()) << c.what;
        EXPECT_FALSE(opened.error().isEmpty()) << c.what;
    }
}

// 77 PNGs of 4096 x 4096 pixels make an archive of a few megabytes that takes 5 GB decoded.
// What the images take is read from their headers when the archive is opened: the first one
// is cut after its header, so an archive decoded first would be refused for that instead.
TEST_F(SkinArchive, AnArchiveOverThePixelBudgetIsRefusedAtOpenBeforeAnyImageIsDecoded)
{
    // This is the largest side allowed; a one-bit image of one colour compresses to a small PNG.
    QImage large(Skin::kMaxImageSide, Skin::kMaxImageSide, QImage::Format_Mono);
    large.fill(0);
    const QByteArray largePng = png(large);
    Entries entries = readTar(processorArchive());
    // Twins get the image too, but the expected figure below sums only the named entries of the
    // four lists, one kMaxImageSide square each; null names add nothing.
    for (auto &[name, data] : entries)
        data = largePng;
    qint64 pixels = 0;
    for (const auto *list : {&skin::kProcessorLayout.backgrounds, &skin::kProcessorLayout.controls,
                             &skin::kProcessorLayout.ledBar, &skin::kProcessorLayout.font})
        for (const char *name : *list)
            pixels += name ? qint64(large.width()) * large.height() : 0;
    // The first background is cut after its header, so decoding would fail on it. Getting the
    // budget message instead shows the refusal came at open.
    QByteArray &first = entry(entries, skin::kProcessorBackgrounds[0]);
    first.truncate(first.indexOf("IDAT") + 4);
    const QString path = variant(entries);
    const QString refused = QString("the images of %1 take %2 pixels, more than the %3 a skin may take")
                                .arg(path)
                                .arg(pixels)
                                .arg(Skin::kMaxPixels);

    Skin opened;
    EXPECT_FALSE(opened.open(path));
    EXPECT_EQ(opened.error().toStdString(), refused.toStdString());
    Skin loaded;
    EXPECT_FALSE(loaded.load(path));
    EXPECT_EQ(loaded.error().toStdString(), refused.toStdString());
    EXPECT_TRUE(loaded.controls().empty());

    // A module's start says it to the user.
    std::vector<QString> shown;
    // Answers every dialog at once, records its text and checks that it is an error.
    platform::setDialogAnswerer({[&](platform::MessageKind kind, const QString &text, platform::MessageButtons) {
                                     EXPECT_EQ(kind, platform::MessageKind::Error);
                                     shown.push_back(text);
                                     return platform::MessageResult::Ok;
                                 },
                                 {}});
    Skin started;
    EXPECT_FALSE(exportframe::openModuleSkin(started, path, "znseries"));
    // An empty answerer removes the interception for later tests.
    platform::setDialogAnswerer({});
    EXPECT_EQ(shown, std::vector<QString>{"The znseries module cannot start without its skin: " + refused
                                          + ". Its devices cannot be shown."});
}

// A module opens its skin at start and decodes it for its first instance.
TEST_F(SkinArchive, AnOpenedArchiveIsDecodedOnlyWhenAsked)
{
    // Opening checks the archive but decodes nothing: the skin is not loaded, and its lists stay
    // empty until decode.
    Skin skin;
    ASSERT_TRUE(skin.open(processorArchive())) << skin.error().toStdString();
    EXPECT_FALSE(skin.isLoaded());
    EXPECT_TRUE(skin.backgrounds().empty());
    ASSERT_TRUE(skin.decode()) << skin.error().toStdString();
    EXPECT_TRUE(skin.isLoaded());
    EXPECT_EQ(skin.controls().size(), 57u);
    EXPECT_TRUE(skin.decode()) << "once decoded, asking again changes nothing";
    EXPECT_EQ(skin.controls().size(), 57u);
}

// Each archive of the build: the 1x images first, by the names and in the order of the lists
// (so a reader that looks only at the first 101 entries finds them), then for each of them,
// in the same order, NAME@2x.png of exactly twice its width and height.
TEST_F(SkinArchive, EveryArchiveCarriesATwinOfTwiceTheSizeAfterItsUnchangedList)
{
    // Build numbers for each module's archive.
    const struct {
        const char *module;
        int build;
        skin::Layout layout;
    } archives[] = {{"znseries", 1, skin::kProcessorLayout}, {"octalink", 0, skin::kGroupLayout},
                    {"duolink", 0, skin::kGroupLayout}};
    for (const auto &archive : archives) {
        SCOPED_TRACE(archive.module);
        std::vector<std::string> names;
        for (auto list : {archive.layout.backgrounds, archive.layout.controls, archive.layout.ledBar,
                          archive.layout.font})
            for (const char *name : list)
                if (name)
                    names.push_back(name);
        const Entries entries = readTar(Skin::archivePath(kModuleDir, archive.module, 2, 2, archive.build));
        // There is exactly one twin for each 1x image and no other entry.
        ASSERT_EQ(entries.size(), 2 * names.size());
        // The whole 1x list lies within the entries a reader examines.
        ASSERT_LE(names.size(), size_t(Skin::kMaxEntriesExamined));
        for (size_t i = 0; i < names.size(); ++i) {
            const auto &normal = entries[i];
            // Twin i sits at names.size() + i, the same position in the second half.
            const auto &twin = entries[names.size() + i];
            EXPECT_EQ(normal.first, names[i]);
            EXPECT_EQ(twin.first, skin::doubledName(names[i]));
            const QSize size = pngSize(normal.second);
            ASSERT_FALSE(size.isEmpty()) << normal.first;
            // The twin is exactly twice the 1x size in both directions.
            EXPECT_EQ(pngSize(twin.second), 2 * size) << twin.first;
        }
    }
}

// A loaded skin keeps its 2x images as PNG data until a screen asks for one.
TEST_F(SkinArchive, ATwinIsDecodedWhenFirstAskedFor)
{
    Skin skin;
    ASSERT_TRUE(skin.load(processorArchive())) << skin.error().toStdString();
    const platform::ScaledImage &fader = skin.controls()[skin::Fader];
    ASSERT_TRUE(fader.hasDoubled());
    EXPECT_FALSE(fader.doubledDecoded());
    // at(1) returns the 1x image without touching the twin.
    EXPECT_EQ(fader.at(1).size(), QSize(24, 20));
    EXPECT_FALSE(fader.doubledDecoded()) << "a 1x screen never decodes the twin";

    // at(2) decodes the twin: 48 x 40 pixels at device pixel ratio 2, so it draws at the 1x size
    // of 24 x 20.
    const QImage doubled = fader.at(2);
    EXPECT_TRUE(fader.doubledDecoded());
    EXPECT_EQ(doubled.size(), QSize(48, 40));
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
    EXPECT_EQ(doubled.deviceIndependentSize(), QSizeF(24, 20));
    // Controls come out as premultiplied ARGB32 and the opaque backgrounds as RGB32.
    EXPECT_EQ(doubled.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(skin.backgrounds()[skin::BgEq].at(2).format(), QImage::Format_RGB32);
    EXPECT_EQ(fader.at(2).cacheKey(), doubled.cacheKey()) << "decoded once, shared by every copy";
    EXPECT_EQ(fader.size(), QSize(24, 20)) << "layouts keep the 1x size";
}

// An archive from before the 2x images, or a third party's, loads and draws at 1x everywhere.
TEST_F(SkinArchive, AnArchiveWithoutTwinsLoadsTheSameLists)
{
    Skin original;
    ASSERT_TRUE(original.load(processorArchive()));
    Skin older;
    // The 1x-only variant loads the same controls, and without twins at(2) returns the 1x image
    // itself.
    ASSERT_TRUE(older.load(variant(normalEntries(readTar(processorArchive()))))) << older.error().toStdString();
    ASSERT_EQ(older.controls().size(), original.controls().size());
    for (size_t i = 0; i < original.controls().size(); ++i) {
        EXPECT_EQ(older.controls()[i].normal(), original.controls()[i].normal()) << i;
        EXPECT_FALSE(older.controls()[i].hasDoubled()) << i;
        EXPECT_EQ(older.controls()[i].at(2), older.controls()[i].normal()) << i;
    }
}

// A twin that is not what it should be is left out, and the skin still loads; only its 1x
// images can refuse it.
TEST_F(SkinArchive, TwinsThatCannotBeUsedAreLeftOut)
{
    const Entries good = readTar(processorArchive());
    // Two one-bit PNGs, one 2048 square and its twice-sized twin, are small as files but large in
    // pixels.
    QImage mono(2048, 2048, QImage::Format_Mono);
    mono.fill(0);
    QImage monoTwin(4096, 4096, QImage::Format_Mono);
    monoTwin.fill(0);
    struct Case {
        const char *what;
        std::function<Entries()> make;
        std::vector<std::pair<skin::Control, bool>> usable;   // fader and knob twins
    } cases[] = {
        {"a twin of the 1x size", [&] {
             Entries e = good;
             // A twin of the 1x size is not twice the size, so it is not used.
             entry(e, "fader@2x.png") = entry(e, "fader.png");
             return e;
         }, {{skin::Fader, false}, {skin::Adjust, true}}},
        {"a twin that is no PNG", [&] {
             Entries e = good;
             entry(e, "fader@2x.png") = "GIF89a";
             return e;
         }, {{skin::Fader, false}, {skin::Adjust, true}}},
        {"a twin cut after its header", [&] {
             Entries e = good;
             QByteArray &twin = entry(e, "fader@2x.png");
             twin.truncate(twin.indexOf("IDAT") + 4);
             return e;
         }, {{skin::Fader, false}, {skin::Adjust, true}}},
        // Two backgrounds of 2048 x 2048 fit, with their twins of 4096 x 4096 the skin would
        // take more than kMaxPixels: it is drawn at 1x.
        {"twins beyond the pixel budget", [&] {
             // The two 2048 backgrounds fit the pixel budget, but with their 4096 twins the skin
             // would exceed it. Every twin is then dropped, the fader's and the knob's included.
             Entries e = good;
             for (const char *name : {"bg_eq.png", "bg_delay.png"}) {
                 entry(e, name) = png(mono);
                 entry(e, skin::doubledName(name)) = png(monoTwin);
             }
             return e;
         }, {{skin::Fader, false}, {skin::Adjust, false}}},
        // A fault past the first 101 entries ends the reading; the twins before it count.
        {"an entry too large among the twins", [&] {
             Entries e = good;
             const auto at = std::find_if(e.begin(), e.end(), [](const auto &item) { return item.first == "adjust@2x.png"; });
             e.insert(at, {"huge", QByteArray(Skin::kMaxEntryBytes + 1, 'x')});
             return e;
         }, {{skin::Fader, true}, {skin::Adjust, false}}},
        {"twins beyond twice 101 entries", [&] {
             // The 1x entries come first, then padding up to kMaxEntriesWithDoubled, then the
             // twins, which all lie beyond the entries read.
             Entries e = normalEntries(good);
             for (size_t i = e.size(); i < size_t(Skin::kMaxEntriesWithDoubled); ++i)
                 e.emplace_back("pad" + std::to_string(i), QByteArray("x"));
             for (const auto &item : good)
                 if (isDoubled(item.first))
                     e.push_back(item);
             return e;
         }, {{skin::Fader, false}, {skin::Adjust, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Skin skin;
        ASSERT_TRUE(skin.load(variant(c.make()))) << skin.error().toStdString();
        for (const auto &[control, usable] : c.usable) {
            const platform::ScaledImage &image = skin.controls()[control];
            // A usable twin gives at(2) twice the 1x size at ratio 2; otherwise at(2) is the 1x
            // image at ratio 1.
            EXPECT_EQ(image.at(2).size(), usable ? 2 * image.size() : image.size()) << control;
            EXPECT_EQ(image.at(2).devicePixelRatio(), usable ? 2.0 : 1.0) << control;
        }
    }
}

} // namespace
