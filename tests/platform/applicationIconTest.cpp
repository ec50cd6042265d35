// SPDX-License-Identifier: Apache-2.0
// The windows' icon: the desktop's installed icon when there is one, else the one built in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include "applicationIcon.h"

namespace {

// Icon themes looked up only in a folder of the test's own, restored afterwards.
class IconThemeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        searchPaths_ = QIcon::themeSearchPaths();
        themeName_ = QIcon::themeName();
        ASSERT_TRUE(folder_.isValid());
        QIcon::setThemeSearchPaths({folder_.path()});
        QIcon::setThemeName("hicolor");
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setThemeName(themeName_);
    }
    // Installs a one-colour icon under the desktop id, as the package installs its own.
    void install(int size, QColor colour)
    {
        const QString apps = folder_.filePath(QString("hicolor/%1x%1/apps").arg(size));
        ASSERT_TRUE(QDir().mkpath(apps));
        QFile index(folder_.filePath("hicolor/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(QString("[Icon Theme]\nName=Hicolor\nDirectories=%1x%1/apps\n\n[%1x%1/apps]\nSize=%1\n")
                        .arg(size)
                        .toUtf8());
        index.close();
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(apps + "/com.kalvo_audio.vexa.png"));
    }

private:
    QTemporaryDir folder_;
    QStringList searchPaths_;
    QString themeName_;
};

} // namespace

// Without an installed icon (the runnable tree) the built-in one is drawn at the sizes task bars
// and title bars ask for; an icon Qt could not read (SVG without Qt's SVG module) draws nothing.
TEST_F(IconThemeFolder, TheBuiltInIconIsDrawnWithoutAnInstalledOne)
{
    const QIcon icon = vexa::platform::applicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48, 128, 256}) {
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_FALSE(image.isNull()) << size;
        EXPECT_EQ(image.width(), size);
        // The icon's middle is the loudspeaker, not transparent.
        EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255) << size;
    }
}

TEST_F(IconThemeFolder, TheDesktopsInstalledIconIsPreferred)
{
    install(48, Qt::red);
    const QImage image = vexa::platform::applicationIcon().pixmap(48).toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(24, 24), QColor(Qt::red));
}
