#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <string>
#include <utility>
#include <vector>

#include "dialogs.h"
#include "exportFrame.h"
#include "skin.h"

using namespace vexa;

namespace {

using Entries = std::vector<std::pair<std::string, QByteArray>>;

const QString kModuleDir = VEXA_MODULE_DIR;

Entries readTar(const QString &path)
{
    Entries entries;
    archive *a = archive_read_new();
    archive_read_support_format_tar(a);
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 10240) == ARCHIVE_OK) {
        archive_entry *e;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            QByteArray data(qsizetype(archive_entry_size(e)), '\0');
            archive_read_data(a, data.data(), size_t(data.size()));
            entries.emplace_back(archive_entry_pathname(e), data);
        }
    }
    archive_read_free(a);
    return entries;
}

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

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray &entry(Entries &entries, const std::string &name)
{
    for (auto &[n, data] : entries)
        if (n == name)
            return data;
    throw std::runtime_error("no entry " + name);
}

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
    for (const QImage &bg : skin.backgrounds()) {
        EXPECT_FALSE(bg.hasAlphaChannel());
        EXPECT_GE(bg.width(), 200);
    }
    EXPECT_TRUE(skin.controls()[skin::Adjust].hasAlphaChannel());
}

// Every control position of the window layouts lies inside its window's background, and the
// images that must line up with each other do.
TEST_F(SkinArchive, GeneratedImagesFitTheWindowLayouts)
{
    Skin skin;
    ASSERT_TRUE(skin.load(processorArchive()));
    const auto &bg = skin.backgrounds();
    const auto &c = skin.controls();
    auto fits = [&](int background, int control, int x, int y) {
        const QImage &img = c[size_t(control)];
        return x + img.width() <= bg[size_t(background)].width() && y + img.height() <= bg[size_t(background)].height();
    };
    using namespace skin;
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
    EXPECT_GE(bg[BgGraph].width(), 15 + 520);
    EXPECT_GE(bg[BgGraph].height(), 34 + 170);
    EXPECT_GE(bg[BgEq].height(), 195 + 17);
    // Buttons side by side do not overlap: block switch at 130 and window button at 193,
    // channel buttons at 447 and the link at 504, mutes at 10 and 89 with the link at 48.
    EXPECT_LE(130 + c[EqOff].width(), 193);
    EXPECT_LE(447 + c[ChannelOff].width(), 504);
    EXPECT_LE(10 + c[OnOff].width(), 48);
    EXPECT_LE(48 + c[LinkOffSmall].width(), 89);
    EXPECT_LE(45 + c[InvOff].width(), 67);
    // Knob overlay centred on the knob (overlay 3 pixels up and left of it).
    EXPECT_EQ(c[AdjustOverlay].width(), c[Adjust].width() + 6);
    // The LED bars fit between a fader cap (centre 111) and the meter at 89.
    EXPECT_LE(89 + skin.ledBar()[0].width(), 111 - c[Fader].width() / 2);
    // The font holds the glyph of character 126: x = 93 * 20 + 6, 8 x 10 pixels from y = 6.
    for (const QImage &f : skin.font()) {
        EXPECT_GE(f.width(), 93 * 20 + 6 + 8);
        EXPECT_GE(f.height(), 16);
    }
}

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
    EXPECT_GE(octa.backgrounds()[skin::BgControls].width(), 633 + octa.controls()[skin::WindowOff].width());
}

TEST_F(SkinArchive, EntryOrderDoesNotMatter)
{
    Entries entries = readTar(processorArchive());
    ASSERT_FALSE(entries.empty());
    std::reverse(entries.begin(), entries.end());
    Skin reversed, original;
    ASSERT_TRUE(reversed.load(variant(entries)));
    ASSERT_TRUE(original.load(processorArchive()));
    for (size_t i = 0; i < original.controls().size(); ++i)
        EXPECT_EQ(reversed.controls()[i], original.controls()[i]) << i;
    EXPECT_EQ(reversed.backgrounds()[3], original.backgrounds()[3]);
}

TEST_F(SkinArchive, ImagesWithoutAlphaAreOpaque)
{
    Entries entries = readTar(processorArchive());
    QImage rgb(32, 16, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    entry(entries, "on_off.png") = png(rgb);
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(128);
    entry(entries, "ledbar3.png") = png(grey);
    Skin skin;
    ASSERT_TRUE(skin.load(variant(entries)));
    EXPECT_EQ(qAlpha(skin.controls()[skin::OnOff].pixel(5, 5)), 255);
    EXPECT_EQ(qAlpha(skin.ledBar()[3].pixel(2, 2)), 255);
    // And an image with alpha keeps it.
    EXPECT_EQ(qAlpha(skin.controls()[skin::Adjust].pixel(0, 0)), 0);
}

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
             QFile f(dir.filePath("text.vsk"));
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(3000, 'x'));
             return f.fileName();
         }},
        {"truncated", [&] {
             QFile in(processorArchive());
             in.open(QIODevice::ReadOnly);
             QFile f(dir.filePath("cut.vsk"));
             f.open(QIODevice::WriteOnly);
             f.write(in.readAll().left(in.size() / 2 + 100));
             return f.fileName();
         }},
        {"non-PNG entry", [&] {
             Entries e = good;
             entry(e, "fader.png") = "GIF89a not a png";
             return variant(e);
         }},
        {"PNG cut in its header", [&] {
             Entries e = good;
             entry(e, "fader.png").truncate(40);
             return variant(e);
         }},
        {"PNG cut after its header", [&] {
             Entries e = good;
             QByteArray &fader = entry(e, "fader.png");
             fader.truncate(fader.indexOf("IDAT") + 4);
             return variant(e);
         }, false},
        {"huge image", [&] {
             Entries e = good;
             QImage huge(Skin::kMaxImageSide + 1, 1, QImage::Format_ARGB32);
             huge.fill(Qt::red);
             entry(e, "bg_eq.png") = png(huge);
             return variant(e);
         }},
        {"image missing", [&] {
             Entries e;
             for (const auto &item : good)
                 if (item.first != "gui_font_on.png")
                     e.push_back(item);
             return variant(e);
         }},
        {"image beyond the first 101 entries", [&] {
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
    QImage large(Skin::kMaxImageSide, Skin::kMaxImageSide, QImage::Format_Mono);
    large.fill(0);
    const QByteArray largePng = png(large);
    Entries entries = readTar(processorArchive());
    for (auto &[name, data] : entries)
        data = largePng;
    qint64 pixels = 0;
    for (const auto *list : {&skin::kProcessorLayout.backgrounds, &skin::kProcessorLayout.controls,
                             &skin::kProcessorLayout.ledBar, &skin::kProcessorLayout.font})
        for (const char *name : *list)
            pixels += name ? qint64(large.width()) * large.height() : 0;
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
    platform::setDialogAnswerer({[&](platform::MessageKind kind, const QString &text, platform::MessageButtons) {
                                     EXPECT_EQ(kind, platform::MessageKind::Error);
                                     shown.push_back(text);
                                     return platform::MessageResult::Ok;
                                 },
                                 {}});
    Skin started;
    EXPECT_FALSE(exportframe::openModuleSkin(started, path, "znseries"));
    platform::setDialogAnswerer({});
    EXPECT_EQ(shown, std::vector<QString>{"The znseries module cannot start without its skin: " + refused
                                          + ". Its devices cannot be shown."});
}

// A module opens its skin at start and decodes it for its first instance.
TEST_F(SkinArchive, AnOpenedArchiveIsDecodedOnlyWhenAsked)
{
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

} // namespace
