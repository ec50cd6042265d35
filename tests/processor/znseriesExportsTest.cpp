// SPDX-License-Identifier: Apache-2.0
// The processor module as the host sees it: loaded from the plugin folder, driven through its
// exports only.
#include <gtest/gtest.h>

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dialogs.h"
#include "library.h"
#include "moduleExports.h"
#include "moduleInterface.h"

using namespace vexa;

namespace {

std::vector<std::pair<int, int>> g_signals;

void VEXA_CALL recordSignal(int32_t id, int32_t code)
{
    g_signals.emplace_back(id, code);
}

struct Znseries : DeviceExports {
    platform::Library lib;
    MODULE_INFO_fn info = nullptr;
    GET_DEVICE_SUPPORT_fn support = nullptr;
    PLUGIN_INIT_fn init = nullptr;

    Znseries()
    {
        if (!lib.load(std::string(VEXA_MODULE_DIR) + "/znseries" + platform::librarySuffix()))
            return;
        info = lib.function<MODULE_INFO_fn>("MODULE_INFO");
        support = lib.function<GET_DEVICE_SUPPORT_fn>("GET_DEVICE_SUPPORT");
        init = lib.function<PLUGIN_INIT_fn>("PLUGIN_INIT");
        static_cast<DeviceExports &>(*this) = bindDeviceExports(lib);
    }

    std::string name(int id)
    {
        char text[kNameBufferSize];
        return getName(text, id) == 1 ? text : "<none>";
    }

    std::string take(int id)
    {
        std::string text(kDeviceBufferSize, 'x');
        EXPECT_EQ(buffer(text.data(), id), 1);
        text.resize(std::strlen(text.c_str()));
        return text;
    }
};

// One library for the whole process, as the host keeps it.
Znseries &module()
{
    static Znseries z;
    return z;
}

class ZnseriesExports : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(z.lib.isLoaded()) << z.lib.error();
        ASSERT_EQ(z.init(), 1);   // also empties every slot
        z.setCallback(recordSignal);
        g_signals.clear();
    }
    Znseries &z = module();
};

std::string hexBytes(const std::vector<uint8_t> &bytes)
{
    std::string s;
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        s += pair;
    }
    return s;
}

// A read-back reply of a channel: preset 7 "Live" in part 1, device name in part 2.
std::string readBackReply(int id, int part, int presetNumber, const char *text)
{
    std::vector<uint8_t> block(253, 0);
    block[0] = uint8_t(presetNumber);
    std::memset(block.data() + 2, ' ', 16);
    std::memcpy(block.data() + 2, text, std::strlen(text));
    char head[64];
    std::snprintf(head, sizeof head, "<set device = \"%02X\" id = \"%02X\" >", id, 10 + part);
    return head + hexBytes(block) + "</set>";
}

TEST_F(ZnseriesExports, DescribesItself)
{
    ModuleInfo info;
    std::memset(&info, 0x55, sizeof info);
    z.info(&info);
    EXPECT_STREQ(info.kind, "device");
    EXPECT_EQ(versionCode(info.major, info.minor, info.build), versionCode(2, 2, 1));
    EXPECT_STREQ(info.maker, "Harwick Audio");
    EXPECT_STREQ(info.moduleName, "znseries");
    EXPECT_STREQ(info.description, "ZN Series");

    const std::pair<const char *, int> classes[] = {
        {"ZN-A DSP", 4096}, {"ZN-B DSP", 4112}, {"ZN-C DSP", 4128}, {"ZN-D DSP", 4144}};
    for (int index = -1; index < 33; ++index) {
        char buffer[33];
        std::memset(buffer, 'x', sizeof buffer);
        const int code = z.support(buffer, index);
        if (index >= 0 && index < 4) {
            EXPECT_EQ(code, classes[index].second);
            EXPECT_STREQ(buffer, classes[index].first);
        } else {
            EXPECT_EQ(code, -1) << index;
            EXPECT_STREQ(buffer, "") << index;
        }
    }
}

TEST_F(ZnseriesExports, CreationNamesTheInstanceTwice)
{
    ASSERT_EQ(z.create(nullptr, 12, 0), 1);
    EXPECT_EQ(g_signals, (std::vector<std::pair<int, int>>{{12, SignalNameChanged}, {12, SignalNameChanged}}));
    EXPECT_EQ(z.name(12), "ZN Series");
    char text[kDeviceTypeBufferSize];
    EXPECT_EQ(z.getDevice(text, 12), 0);
    EXPECT_STREQ(text, "ZN Series");
    EXPECT_EQ(z.getVersion(text, 12), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(z.destroy(12), 1);
    EXPECT_EQ(z.destroy(12), -1);
}

TEST_F(ZnseriesExports, SlotTableFillsReusesAndFindsTheLowestSlot)
{
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(z.create(nullptr, 1000 + i, 0), 1) << i;
    EXPECT_EQ(z.create(nullptr, 5000, 0), -1);
    EXPECT_EQ(z.name(5000), "<none>");

    // Slot 5 (ID 1005) becomes free and takes the next instance; then slot 2 as well, both
    // with one ID: lookup finds slot 2.
    ASSERT_EQ(z.destroy(1005), 1);
    ASSERT_EQ(z.create(nullptr, 7, 0), 1);
    EXPECT_EQ(z.create(nullptr, 8, 0), -1);
    ASSERT_EQ(z.destroy(1002), 1);
    ASSERT_EQ(z.create(nullptr, 7, 0), 1);
    EXPECT_EQ(z.setName(7, "Lower"), 0);
    EXPECT_EQ(z.name(7), "Lower");
    ASSERT_EQ(z.destroy(7), 1);
    EXPECT_EQ(z.name(7), "ZN Series");   // the instance in slot 5
}

TEST_F(ZnseriesExports, UnknownIdsChangeNothing)
{
    ASSERT_EQ(z.create(nullptr, 3, 0), 1);
    g_signals.clear();
    char text[kDeviceBufferSize] = "untouched";
    EXPECT_EQ(z.destroy(4), -1);
    EXPECT_EQ(z.changeId(4, 5), -1);
    EXPECT_EQ(z.poll(1, 4), -1);
    EXPECT_EQ(z.buffer(text, 4), -1);
    EXPECT_EQ(z.putXml("<set id=\"00\">1010</set>", 4), -1);
    EXPECT_EQ(z.save(text, 4, 0), -1);
    EXPECT_EQ(z.load("<device/>", 4, 1), -1);
    EXPECT_EQ(z.show(4), -1);
    EXPECT_EQ(z.signal(4, 2), -1);
    EXPECT_EQ(z.readBack(4), -1);
    EXPECT_EQ(z.getName(text, 4), -1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(z.getPresetName(text, 4), -1);
    EXPECT_TRUE(g_signals.empty());
    EXPECT_EQ(z.name(3), "ZN Series");
}

TEST_F(ZnseriesExports, SignalCodesAndOptionalSteps)
{
    ASSERT_EQ(z.create(nullptr, 9, 0), 1);
    EXPECT_EQ(z.signal(9, 2), 1);
    EXPECT_EQ(z.signal(9, 3), 1);
    EXPECT_EQ(z.signal(9, 4), 0);
    EXPECT_EQ(z.update(9), 0);
    // No settings text has placed any window yet.
    EXPECT_EQ(z.makeVisible(9), 1);
    EXPECT_EQ(z.setView(30, 0), 0);
    EXPECT_EQ(z.setView(0, 0), 0);
}

// Placement texts carry workspace positions, whatever the view: a window placed while the view
// is scrolled lands at its workspace place, and reopens there after the view scrolled again.
TEST_F(ZnseriesExports, WindowsKeepTheirWorkspacePlaceWhileTheViewScrolls)
{
    QScrollArea area;
    auto *workspace = new QWidget;
    workspace->resize(3200, 2400);
    area.setWidget(workspace);
    area.resize(600, 400);
    area.show();
    area.horizontalScrollBar()->setValue(120);
    EXPECT_EQ(z.setView(120, 0), 0);
    ASSERT_EQ(z.create(workspace, 12, 0), 1);
    auto place = [&](const char *visible) {
        const std::string text = std::string("<controls visible = \"") + visible +
                                 "\" xpos = \"300\" ypos = \"200\" link = \"1\">  </controls>";
        ASSERT_EQ(z.load(text.c_str(), 12, 2), 1);
        ASSERT_EQ(z.makeVisible(12), 0);
    };
    auto windowPos = [&] {
        for (QWidget *w : workspace->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                return w->pos();
        return QPoint(-1, -1);
    };
    place("1");
    EXPECT_EQ(windowPos(), QPoint(300, 200));
    place("0");
    EXPECT_EQ(windowPos(), QPoint(-1, -1));
    area.horizontalScrollBar()->setValue(0);
    EXPECT_EQ(z.setView(0, 0), 0);
    EXPECT_EQ(z.show(12), 1);
    EXPECT_EQ(windowPos(), QPoint(300, 200));
    EXPECT_EQ(z.destroy(12), 1);
}

TEST_F(ZnseriesExports, NamesAreTrimmedAndCopiedWithinTheirLimits)
{
    ASSERT_EQ(z.create(nullptr, 20, 0), 1);
    g_signals.clear();
    EXPECT_EQ(z.setName(20, "  Hall  "), 0);
    EXPECT_EQ(z.name(20), "Hall");
    EXPECT_EQ(g_signals, (std::vector<std::pair<int, int>>{{20, SignalNameChanged}}));
    z.setName(20, "   ");
    EXPECT_EQ(z.name(20), "ZN Series");   // empty names fall back to the type name
    const std::string longName(40, 'N');
    z.setName(20, longName.c_str());
    char text[64];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(z.getName(text, 20), 1);
    EXPECT_EQ(std::string(text), std::string(31, 'N'));
    EXPECT_EQ(text[32], 'x');   // nothing written past n + 1
}

TEST_F(ZnseriesExports, ReadBackIsRequestedAndAdopted)
{
    ASSERT_EQ(z.create(nullptr, 10, 0), 1);   // scanned: takes the device's settings
    EXPECT_EQ(z.take(10), "");
    EXPECT_EQ(z.readBack(10), 0);
    const std::string text = z.take(10);
    const char *expected =
        "<set device = \"0A\" priority = \"00\" command = \"09\" adrh = \"A6\" adrl = \"00\" id = \"0A\" >00</set>\r\n"
        "<set device = \"0A\" priority = \"00\" command = \"04\" adrh = \"00\" adrl = \"00\" id = \"0B\" >FD</set>\r\n"
        "<set device = \"0A\" priority = \"00\" command = \"94\" adrh = \"01\" adrl = \"01\" id = \"3C\" >00</set>\r\n"
        "<set device = \"0A\" priority = \"00\" command = \"09\" adrh = \"A6\" adrl = \"00\" id = \"0A\" >00</set>\r\n"
        "<set device = \"0A\" priority = \"00\" command = \"04\" adrh = \"01\" adrl = \"00\" id = \"0C\" >FD</set>\r\n"
        "<set device = \"0A\" priority = \"00\" command = \"94\" adrh = \"02\" adrl = \"01\" id = \"3C\" >00</set>\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(z.take(10), "");

    // Part 2 alone does not complete; part 1 then does, and the device's names are taken.
    EXPECT_EQ(z.putXml(readBackReply(10, 2, 0, "Hall").c_str(), 10), 1);
    EXPECT_EQ(z.name(10), "ZN Series");
    EXPECT_EQ(z.putXml(readBackReply(10, 1, 7, "  Live").c_str(), 10), 1);
    EXPECT_EQ(z.name(10), "Hall");
    char label[kPresetNameBufferSize];
    EXPECT_EQ(z.getPresetName(label, 10), 0);
    EXPECT_STREQ(label, "Hall 007 Live");

    // A preset number outside 1 to 100 keeps the previous one.
    z.putXml(readBackReply(10, 1, 120, "Live").c_str(), 10);
    z.getPresetName(label, 10);
    EXPECT_STREQ(label, "Hall 007 Live");
    z.putXml(readBackReply(10, 1, 42, "").c_str(), 10);
    z.getPresetName(label, 10);
    EXPECT_STREQ(label, "Hall 042 ");
}

TEST_F(ZnseriesExports, ProjectInstanceKeepsItsSettingsOnTheFirstReadBack)
{
    ASSERT_EQ(z.create(nullptr, 11, 1), 1);
    z.setName(11, "Stage");
    z.putXml(readBackReply(11, 1, 3, "Live").c_str(), 11);
    z.putXml(readBackReply(11, 2, 0, "Hall").c_str(), 11);
    EXPECT_EQ(z.name(11), "Stage");
    // From then on every read-back is applied.
    z.readBack(11);
    z.putXml(readBackReply(11, 1, 3, "Live").c_str(), 11);
    z.putXml(readBackReply(11, 2, 0, "Hall").c_str(), 11);
    EXPECT_EQ(z.name(11), "Hall");
}

TEST_F(ZnseriesExports, ChangedIdAddressesTheMessages)
{
    ASSERT_EQ(z.create(nullptr, 10, 0), 1);
    g_signals.clear();
    EXPECT_EQ(z.changeId(10, 0x42), 1);
    EXPECT_EQ(g_signals, (std::vector<std::pair<int, int>>{{0x42, SignalNameChanged}}));
    EXPECT_EQ(z.name(10), "<none>");
    z.readBack(0x42);
    EXPECT_EQ(z.take(0x42).rfind("<set device = \"42\"", 0), 0u);
}

TEST_F(ZnseriesExports, LongQueuesGoOutWholeOverSeveralBuffers)
{
    ASSERT_EQ(z.create(nullptr, 30, 0), 1);
    EXPECT_EQ(z.poll(1, 30), 1);   // the device information request
    z.take(30);
    for (int i = 0; i < 40; ++i)
        z.readBack(30);   // 240 records, far more than one buffer holds
    const std::string first = z.take(30);
    EXPECT_LE(first.size(), 10000u);
    EXPECT_GT(first.size(), 9000u);
    EXPECT_EQ(first.substr(first.size() - 8), "</set>\r\n");
    // The rest waits: the next poll with a link asks the host to fetch it, one without does not.
    EXPECT_EQ(z.poll(0, 30), 0);
    EXPECT_EQ(z.poll(1, 30), 1);
    std::string all = first;
    for (int round = 0; round < 5 && z.poll(1, 30) == 1; ++round)
        all += z.take(30);
    size_t lines = 0;
    for (size_t at = all.find("\r\n"); at != std::string::npos; at = all.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 240u);
    EXPECT_EQ(z.poll(1, 30), 0);
}

TEST_F(ZnseriesExports, HostileRepliesNeverCrash)
{
    ASSERT_EQ(z.create(nullptr, 5, 0), 1);
    const std::string texts[] = {
        "<set device=\"05\" id=\"0B\">" + std::string(5000, 'A') + "</set>",
        "<set device=\"05\" id=\"0C\">ABC</set>",
        "<set device=\"05\" id=\"-1\"></set>",
        "<set device=\"05\" id=\"FFFFFFFF\">00</set>",
        "<set device=\"05\" id=\"0B\"><set id=\"0C\">",
        "<<<>>>",
        "",
    };
    for (const std::string &t : texts)
        EXPECT_EQ(z.putXml(t.c_str(), 5), 1);
    EXPECT_EQ(z.putXml(nullptr, 5), 1);
    EXPECT_EQ(z.name(5), "ZN Series");   // no read-back completed
}

// The settings text through the exports: DEVICE_SAVE hands out the whole element, DEVICE_LOAD
// answers 0 for a text it cannot read, and DEVICE_MAKE_VISIBLE acts only after a load that
// placed the windows.
TEST_F(ZnseriesExports, SettingsTextsTravelThroughTheExports)
{
    ASSERT_EQ(z.create(nullptr, 6, 0), 1);
    char text[kSaveFileBufferSize] = "x";
    ASSERT_EQ(z.save(text, 6, 0), 1);
    EXPECT_EQ(std::string(text).rfind("<device id = \"6\" name = \"znseries\" version = \"2.2\"", 0), 0u) << text;
    EXPECT_EQ(z.load(text, 6, 1), 1);
    EXPECT_EQ(z.makeVisible(6), 1);   // a settings file places nothing
    EXPECT_EQ(z.load("<device id = \"6\"><controls xpos = \"x\" ypos = \"1\"/></device>", 6, 10), 0);
    EXPECT_EQ(z.makeVisible(6), 1);
    EXPECT_EQ(z.load(nullptr, 6, 1), 1);   // no text: nothing to apply
    EXPECT_EQ(z.save(nullptr, 6, 0), -2);
    EXPECT_LT(z.buffer(nullptr, 6), 0);
}

// A copy of the module in a folder of its own, with the given archive beside it: the module
// reads its skin from the folder it was loaded from and refuses to start without it.
int32_t initInFolderWith(const QString &archiveName, qint64 archiveBytes)
{
    QTemporaryDir dir;
    const QString moduleDir = QString(VEXA_MODULE_DIR);
    const QString library = dir.filePath(QString("znseries") + platform::librarySuffix());
    if (!QFile::copy(moduleDir + "/znseries" + platform::librarySuffix(), library))
        return -100;
    QFile source(moduleDir + "/znseries_2.2.1.vsk");
    QFile target(dir.filePath(archiveName));
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return -100;
    target.write(source.readAll().left(archiveBytes));
    target.close();
    platform::Library copy;   // stays loaded, as the host keeps modules
    if (!copy.load(library.toStdString()))
        return -100;
    return copy.function<PLUGIN_INIT_fn>("PLUGIN_INIT")();
}

// And says so once, naming it: without its skin the module does not start.
TEST(ZnseriesInit, NeedsItsOwnSkinArchive)
{
    QStringList shown;
    platform::setDialogAnswerer({[&](platform::MessageKind, const QString &text, platform::MessageButtons) {
                                     shown << text;
                                     return platform::MessageResult::Ok;
                                 },
                                 {}});
    EXPECT_EQ(initInFolderWith("znseries_2.2.1.vsk", 1 << 30), 1);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(initInFolderWith("znseries_2.2.0.vsk", 1 << 30), 0);   // another version
    EXPECT_EQ(initInFolderWith("znseries_2.2.1.vsk", 30000), 0);     // truncated
    platform::setDialogAnswerer({});
    ASSERT_EQ(shown.size(), 2);
    for (const QString &text : shown) {
        EXPECT_TRUE(text.startsWith("The znseries module cannot start without its skin: ")) << text.toStdString();
        EXPECT_TRUE(text.contains("/znseries_2.2.1.vsk")) << text.toStdString();
    }
}

} // namespace
