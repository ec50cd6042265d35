// SPDX-License-Identifier: Apache-2.0
// vexa.conf: reading, writing byte for byte, and keeping the window on the screen.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "vexaConfig.h"

using namespace vexa;

namespace {

// The exact bytes the writer produces: CRLF line ends, with a blank line between the header block,
// each element and the closing tag.
const QByteArray kWritten =
    "<?xml version=\"1.0\"?>\r\n"
    "<!-- KALVO AUDIO CONFIG FILE -->\r\n"
    "\r\n"
    "<vexaconfig version = \"2.2.3\">\r\n"
    "\r\n"
    "  <range top = \"30\" left = \"40\" width = \"650\" height = \"420\" state = \"maximized\" />\r\n"
    "\r\n"
    "  <communication plugin = \"rs485\" version = \"2.2.3\" />\r\n"
    "\r\n"
    "</vexaconfig>\r\n";

// The configuration that kWritten holds. The geometry fields come in the order top, left, width,
// height and maximized, followed by the rs485 module and its version.
VexaConfig sample()
{
    VexaConfig c;
    c.geometry = {30, 40, 650, 420, true};
    c.communication.moduleName = "rs485";
    c.communication.version = "2.2.3";
    return c;
}

} // namespace

TEST(Config, WritesTheFileByteForByte)
{
    EXPECT_EQ(configText(sample()), kWritten);

    VexaConfig noChoice = sample();
    // An empty module name drops the communication line, but the blank lines around it stay, which
    // leaves three line breaks before the closing tag.
    noChoice.communication.moduleName.clear();
    const QByteArray text = configText(noChoice);
    EXPECT_FALSE(text.contains("communication"));
    EXPECT_TRUE(text.endsWith("state = \"maximized\" />\r\n\r\n\r\n</vexaconfig>\r\n"));
}

TEST(Config, ReadsWhatItWrote)
{
    VexaConfig read;
    parseConfig(kWritten, read);
    EXPECT_EQ(read.geometry, sample().geometry);
    EXPECT_EQ(read.communication.moduleName, "rs485");
    EXPECT_EQ(read.communication.version, "2.2.3");
}

// One parse input, with the geometry and communication fields expected after reading it.
struct ParseCase {
    const char *name;
    QByteArray text;
    WindowGeometry geometry;
    QString plugin;
    QString version;
};

// Prints only the case name, so a failing case is reported by name rather than dumped as bytes.
void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

class ConfigParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ConfigParse, KeepsDefaultsForWhatIsNotThere)
{
    const ParseCase &c = GetParam();
    VexaConfig config;
    parseConfig(c.text, config);
    EXPECT_EQ(config.geometry, c.geometry);
    EXPECT_EQ(config.communication.moduleName, c.plugin);
    EXPECT_EQ(config.communication.version, c.version);
}

const WindowGeometry kDefault{};

// Garbage is built with an explicit length of 20 so that its leading zero byte is kept. Text
// without line breaks yields nothing. A cut ten bytes into the communication tag keeps the range,
// while a cut at byte 120, just after left = in the range tag, keeps nothing, not even the top
// already read. Non-numeric or out-of-int numbers leave the defaults of top 10, width 700 and
// height 500. An attribute past the fifth is not read, and communication values are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigParse,
    testing::Values(
        ParseCase{"Empty", "", kDefault, "", ""},
        ParseCase{"Garbage", QByteArray("\x00\xff<<<>>\"=\x01 range top", 20), kDefault, "", ""},
        ParseCase{"NoLineBreaks",
                  "<vexaconfig version = \"2.2.3\"><range top = \"30\" left = \"40\" width = \"650\" height = "
                  "\"420\" state = \"maximized\" /><communication plugin = \"x\" version = \"1.0.0\" /></vexaconfig>",
                  kDefault, "", ""},
        ParseCase{"TruncatedAfterRange", kWritten.left(kWritten.indexOf("<communication") + 10),
                  WindowGeometry{30, 40, 650, 420, true}, "", ""},
        ParseCase{"TruncatedInsideTag", kWritten.left(120), kDefault, "", ""},
        ParseCase{"NonNumericValuesAreSkipped",
                  "<range top = \"abc\" left = \"25\" width = \"7x\" height = \"\" state = \"normal\" />\n",
                  WindowGeometry{10, 25, 700, 500, false}, "", ""},
        ParseCase{"OutOfRangeNumberIsSkipped", "<range top = \"99999999999\" left = \"-5\" />\n",
                  WindowGeometry{10, -5, 700, 500, false}, "", ""},
        ParseCase{"SixthAttributeIgnored",
                  "<range a = \"1\" b = \"2\" c = \"3\" d = \"4\" e = \"5\" top = \"77\" />\n", kDefault, "", ""},
        ParseCase{"CommunicationTrimmed", "<communication plugin = \"  tcpbus \" version = \" 2.0.0\" />\n",
                  kDefault, "tcpbus", "2.0.0"},
        ParseCase{"EmptyModule", "<communication plugin = \"\" version = \"2.2.3\" />\n", kDefault, "", "2.2.3"}),
    [](const testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

// An empty module read from a file is not written back either.
TEST(Config, EmptyModuleWritesNoCommunicationLine)
{
    VexaConfig config;
    parseConfig("<communication plugin = \"\" version = \"2.2.3\" />\n", config);
    EXPECT_FALSE(configText(config).contains("communication"));
}

TEST(Config, MissingOrHugeFilesAreNotRead)
{
    QTemporaryDir dir;
    VexaConfig config;
    EXPECT_FALSE(readConfigFile(dir.filePath("none.conf"), config));

    QFile huge(dir.filePath("huge.conf"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(kWritten);
    // Appending kConfigFileLimit spaces after the real text pushes the file past the limit, so the
    // read fails and the defaults stay in place.
    huge.write(QByteArray(kConfigFileLimit, ' '));
    huge.close();
    EXPECT_FALSE(readConfigFile(huge.fileName(), config));
    EXPECT_EQ(config.geometry, kDefault);

    ASSERT_TRUE(writeConfigFile(dir.filePath("vexa.conf"), sample()));
    EXPECT_TRUE(readConfigFile(dir.filePath("vexa.conf"), config));
    EXPECT_EQ(config.geometry, sample().geometry);
    // Writing fails when the folder does not exist.
    EXPECT_FALSE(writeConfigFile(dir.filePath("no/such/folder/vexa.conf"), sample()));
}

// QRect takes x, y, width and height. The primary is 1920 by 1080, and the two 1280 by 1024
// monitors sit to its right at x 1920 and to its left at x -1280.
const QRect kFullHd(0, 0, 1920, 1080);
const QRect kRightMonitor(1920, 0, 1280, 1024);
const QRect kLeftMonitor(-1280, 0, 1280, 1024);

// A stored geometry, the screens present, and the geometry that correctGeometry must leave.
struct GeometryCase {
    const char *name;
    WindowGeometry stored;
    QList<QRect> screens;   // the first is the primary
    WindowGeometry corrected;
};

void PrintTo(const GeometryCase &c, std::ostream *os) { *os << c.name; }

class Geometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, KeepsTheWindowOnTheScreen)
{
    WindowGeometry g = GetParam().stored;
    correctGeometry(g, GetParam().screens);
    EXPECT_EQ(g, GetParam().corrected);
}

// The cases show a 100-pixel margin. On a 1080-high screen, top 980 is kept with its height cut to
// 100, while 981 resets to 10, 10, 700, 500 and keeps the maximized flag. Left 1500 cuts a width
// of 700 to 420. A reset on a 640 by 480 screen is then cut to 630 by 470, and a negative top
// moves to 0. On the right monitor, left 3100 is kept, with the width cut to 100 and the height to
// 1024 - 900 = 124. Left 3101 resets to 10 in from that monitor's corner, which is left 1930.
INSTANTIATE_TEST_SUITE_P(
    Cases, Geometry,
    testing::Values(
        GeometryCase{"Fits", {10, 10, 700, 500, false}, {kFullHd}, {10, 10, 700, 500, false}},
        GeometryCase{"TopOneBelowLimitResets", {981, 50, 300, 50, false}, {kFullHd}, {10, 10, 700, 500, false}},
        GeometryCase{"TopAtLimitKept", {980, 50, 300, 50, false}, {kFullHd}, {980, 50, 300, 50, false}},
        GeometryCase{"TopAtLimitHeightShortened", {980, 50, 300, 400, false}, {kFullHd}, {980, 50, 300, 100, false}},
        GeometryCase{"LeftBeyondLimitResets", {10, 1821, 50, 50, true}, {kFullHd}, {10, 10, 700, 500, true}},
        GeometryCase{"WidthShortenedAtRightEdge", {100, 1500, 700, 500, false}, {kFullHd}, {100, 1500, 420, 500, false}},
        GeometryCase{"ResetThenShortenedOnSmallScreen", {900, 900, 700, 500, false}, {QRect(0, 0, 640, 480)},
                     {10, 10, 630, 470, false}},
        GeometryCase{"AboveTheScreenMovedDownSoItsTitleBarShows", {-30, 200, 700, 500, false}, {kFullHd},
                     {0, 200, 700, 500, false}},
        GeometryCase{"ExtremeValues", {-2147483647, 2147483647, 2147483647, 2147483647, false}, {QRect(0, 0, 800, 800)},
                     {10, 10, 700, 500, false}},
        GeometryCase{"HugeSizeShortened", {0, 0, 2147483647, 2147483647, false}, {QRect(0, 0, 800, 800)},
                     {0, 0, 800, 800, false}},
        // Several monitors: the desktop counts, not the primary screen alone.
        GeometryCase{"OnTheSecondMonitorKept", {100, 2000, 700, 500, false}, {kFullHd, kRightMonitor},
                     {100, 2000, 700, 500, false}},
        GeometryCase{"OnAMonitorLeftOfThePrimaryKept", {50, -1200, 700, 500, false}, {kFullHd, kLeftMonitor},
                     {50, -1200, 700, 500, false}},
        GeometryCase{"SecondMonitorLimitsApplyThere", {900, 3100, 400, 300, false}, {kFullHd, kRightMonitor},
                     {900, 3100, 100, 124, false}},
        GeometryCase{"SecondMonitorEdgeResetsOnIt", {100, 3101, 400, 300, false}, {kFullHd, kRightMonitor},
                     {10, 1930, 700, 500, false}},
        GeometryCase{"OnARemovedMonitorBackOnThePrimary", {100, 2000, 700, 500, true}, {kFullHd},
                     {10, 10, 700, 500, true}}),
    [](const testing::TestParamInfo<GeometryCase> &info) { return std::string(info.param.name); });
