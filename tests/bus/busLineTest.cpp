// SPDX-License-Identifier: Apache-2.0
// Lines and elements from the bus, taken apart without trusting them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "latencyTimer.h"
#include "lineReader.h"
#include "messageLine.h"

using namespace vexa::rs485;

TEST(LineReader, CutsLinesAcrossChunksAndDropsOverlongOnes)
{
    // Lines up to 16 characters pass, not counting the line end.
    LineReader reader(16);
    std::vector<std::string> lines;
    auto feed = [&](std::string_view bytes) { reader.feed(bytes.data(), bytes.size(), lines); };
    feed("<a>1</a>\r\n<b>");
    // The chunk ended inside "<b>", so the reader holds a partial line until the rest arrives.
    EXPECT_TRUE(reader.hasPartial());
    feed("2</b>\n\r\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"<a>1</a>", "<b>2</b>"}));   // empty lines skipped
    lines.clear();
    const std::string overlong = "<" + std::string(100, 'x');
    // An overlong line fed in two chunks is dropped until its LF and counted once.
    feed(overlong);
    feed(overlong.substr(1));
    EXPECT_TRUE(lines.empty());
    feed("\n<c>3</c>\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"<c>3</c>"}));
    // takeDropped resets the counters, so the second call returns 0.
    EXPECT_EQ(reader.takeDropped().overlongLines, 1);
    EXPECT_EQ(reader.takeDropped().overlongLines, 0);
    // Exactly the limit (plus its CR) still passes.
    const std::string full = "<" + std::string(15, 'y') + "\r\n";
    feed(full);
    EXPECT_EQ(lines.back(), "<" + std::string(15, 'y'));
    // The room for the CR is not room for one more character.
    lines.clear();
    feed("<" + std::string(16, 'z') + "\n");
    // One CR is stripped as the line end. The other counts as a character, making 17, so the line
    // is dropped.
    feed("<" + std::string(15, 'z') + "\r\r\n");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(reader.takeDropped().overlongLines, 2);
}

TEST(LineReader, ResynchronisesAtTheNextStartOfAMessage)
{
    // Each case gives the bytes, the lines expected, and how many bytes were discarded while the
    // reader looked for the next '<' that starts a message.
    struct Case {
        const char *what;
        std::string bytes;
        std::vector<std::string> lines;
        int strayBytes;
    } cases[] = {
        {"zero and 0xFF before a line", std::string("\0\xFF<a>1</a>\r\n", 12), {"<a>1</a>"}, 2},
        {"a lone CR and LF before a line", "\r\n\r<a>1</a>\r\n", {"<a>1</a>"}, 2},
        {"noise with a < in it", "\xFE<\x80\x01<a>1</a>\r\n", {"<a>1</a>"}, 4},
        {"a line whose LF was lost", "<a>1</a>\r<b>2</b>\r\n", {"<a>1</a>", "<b>2</b>"}, 0},
        {"a stray byte after a line", "<a>1</a>\r\n\xFF", {"<a>1</a>"}, 1},
        // Without noise in between, the cut line and the next one stay one line; the master
        // takes the last element of it.
        {"a line cut short", "<a>1<b>2</b>\r\n", {"<a>1<b>2</b>"}, 0},
    };
    for (const Case &c : cases) {
        // A fresh reader per case keeps the stray counts apart.
        LineReader reader(64);
        std::vector<std::string> lines;
        reader.feed(c.bytes.data(), c.bytes.size(), lines);
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(reader.takeDropped().strayBytes, c.strayBytes) << c.what;
    }
}

TEST(MessageLine, TheLastElementOfALineStartsAtItsLastStartTag)
{
    // The tail from the last start tag is returned only when that tag is not at the start of the
    // line. A line that is itself one element, or that has no start tag, gives an empty string.
    EXPECT_EQ(lastElement("<set device = \"01\" id = \"6<set device = \"01\"> </set>"), "<set device = \"01\"> </set>");
    EXPECT_EQ(lastElement("<set device = \"01\"> </set>"), "");   // the line itself
    EXPECT_EQ(lastElement("</set>"), "");
    EXPECT_EQ(lastElement(""), "");
}

TEST(MessageLine, AcceptsOneCompleteElementAndReadsItsDeviceAndRequestId)
{
    struct Case {
        const char *line;
        bool complete;
        int device;
        int id;
    } cases[] = {
        {"<set device = \"0A\" id = \"64\"> </set>", true, 10, 100},
        // A request: the ID comes sixth.
        {"<set device = \"0A\" priority = \"00\" command = \"87\" adrh = \"01\" adrl = \"01\" id = \"64\" >00</set>", true, 10, 100},
        {"<scan device = \"05\" command = \"20\">1010020500</scan>  ", true, 5, -1},
        {"<set a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" device=\"01\" id=\"02\">x</set>", true, -1, -1},   // seventh
        {"<set device = \"zz\" id = \"6G\">00</set>", true, -1, -1},
        {"<set device = \"01\">00</set><set device = \"01\">00</set>", false, 1, -1},
        {"<set device = \"01\"/>", false, 1, -1},
        {"<set device = \"01\">00</sat>", false, 1, -1},
        {"<set device = \"01\">00", false, 1, -1},
        {"garbage <set device = \"01\">00</set>", false, -1, -1},
        {"\x01\xFF\x80<<>>", false, -1, -1},
        {"", false, -1, -1},
    };
    for (const Case &c : cases) {
        const MessageLine info = inspectMessage(c.line);
        EXPECT_EQ(info.complete, c.complete) << c.line;
        EXPECT_EQ(info.device, c.device) << c.line;
        EXPECT_EQ(info.id, c.id) << c.line;
    }
}

TEST(MessageLine, ExcerptsAreSafe)
{
    // Zero, LF and 0xFF come out as \x escapes, and printable characters pass unchanged.
    EXPECT_EQ(printableExcerpt(std::string("a\0\n\xFF", 4)), "a\\x00\\x0A\\xFF");
    // With a limit of 10, the first ten characters are kept and "..." is appended.
    EXPECT_EQ(printableExcerpt(std::string(200, 'z'), 10), std::string(10, 'z') + "...");
}

TEST(LatencyTimer, IsLoweredForUsbAdaptersAndLeftAloneElsewhere)
{
    namespace fs = std::filesystem;
    // The process ID in the folder name keeps parallel runs apart. The adapters folder passed as
    // the last argument stands where the adapter lookup happens.
    const fs::path root = fs::temp_directory_path() / ("latency-" + std::to_string(::getpid()));
    fs::create_directories(root / "dev");
    fs::create_directories(root / "adapters" / "ttyUSB7");
    std::ofstream(root / "dev" / "ttyUSB7") << "";
    std::ofstream(root / "dev" / "ttyS0") << "";
    // The link is resolved to the ttyUSB7 adapter.
    fs::create_symlink(root / "dev" / "ttyUSB7", root / "dev" / "by-id-ftdi");
    const fs::path timer = root / "adapters" / "ttyUSB7" / "latency_timer";
    std::ofstream(timer) << "16\n";
    const std::string adapters = (root / "adapters").string();

    // Found through a link, as /dev/serial/by-id names are.
    EXPECT_EQ(lowerLatencyTimer((root / "dev" / "by-id-ftdi").string(), -1, adapters),
              "ttyUSB7: latency timer lowered from 16 ms to 1 ms");
    std::ifstream in(timer);
    int value = 0;
    in >> value;
    // The timer file has been rewritten to 1.
    EXPECT_EQ(value, 1);
    EXPECT_EQ(lowerLatencyTimer((root / "dev" / "ttyUSB7").string(), -1, adapters), "ttyUSB7: latency timer already 1 ms");
    // An adapter with no entry, and a path that does not exist, both give an empty string and
    // change nothing.
    EXPECT_EQ(lowerLatencyTimer((root / "dev" / "ttyS0").string(), -1, adapters), "");
    EXPECT_EQ(lowerLatencyTimer((root / "dev" / "missing").string(), -1, adapters), "");
    fs::remove_all(root);
}
