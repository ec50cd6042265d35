// SPDX-License-Identifier: Apache-2.0
// Module discovery: the folder search, the version rules, initialisation, device support and
// the choice of the communication module.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "diagnosticLog.h"
#include "hostTestSupport.h"
#include "moduleRegistry.h"

using namespace vexa;
using hosttest::writeBytes;
using hosttest::ProgramFolder;

namespace {

// Labels of the used entries (the module's file name without suffix), in table order.
std::vector<std::string> entryFiles(const ModuleRegistry &modules)
{
    std::vector<std::string> out;
    for (int i = 0; i < modules.count(); ++i)
        out.push_back(QFileInfo(modules.entry(i).path).completeBaseName().toStdString());
    return out;
}

// Returns null when no used entry has that label, so callers dereference the result only for
// modules they expect to load.
const ModuleEntry *entryFor(const ModuleRegistry &modules, const std::string &file)
{
    for (int i = 0; i < modules.count(); ++i)
        if (QFileInfo(modules.entry(i).path).completeBaseName().toStdString() == file)
            return &modules.entry(i);
    return nullptr;
}


// The diagnostic log written while it exists.
class LogFile {
public:
    // The log goes to a file of this object's own, and reopenLog makes the new path take effect.
    // The destructor restores the variable and reopens again, so later tests log where they did
    // before.
    LogFile() : saved_(qgetenv("VEXA_LOG"))
    {
        qputenv("VEXA_LOG", dir_.filePath("log").toLocal8Bit());
        platform::reopenLog();
    }
    ~LogFile()
    {
        qputenv("VEXA_LOG", saved_);
        platform::reopenLog();
    }
    QString text() const
    {
        QFile f(dir_.filePath("log"));
        // Latin-1 turns any byte into a character, so even a log holding odd bytes reads back
        // whole.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

} // namespace

TEST(ModuleRegistry, AcceptsOnlyInitialisedModulesOfVersion1_8AndLaterAndSkipsOtherLibraries)
{
    ProgramFolder folder;
    // Five modules are linked, and one further .so file holds bytes that are not a library.
    for (const char *label : {"old_17255", "legacy_180", "noinit_230", "noinfo", "zn_230"})
        folder.addModule(label);
    writeBytes(folder.moduleFolder() + "/junk.so", QByteArray("not a library at all\0\x7f", 22));

    LogFile log;
    const ModuleRegistry modules(folder.moduleFolder(), {});
    EXPECT_EQ(entryFiles(modules), (std::vector<std::string>{"legacy_180", "zn_230"}));
    // paths() counts every .so candidate found, used or not: five links plus junk.so make 6, while
    // only two become entries.
    EXPECT_EQ(modules.paths().size(), 6);
    // With two used entries, index 2 lies past them and reports itself unused.
    EXPECT_FALSE(modules.entry(2).used());
    // The refused module was asked for its description but never initialised.
    EXPECT_TRUE(hosttest::rec().callsStartingWith("old_17255.").empty());
    // The module was called for initialisation exactly once and is still skipped, so an
    // initialisation that fails is not tried again.
    EXPECT_EQ(hosttest::rec().callsStartingWith("noinit_230.PLUGIN_INIT").size(), 1u);
    const QString text = log.text();
    // Each reason for skipping is checked together with the path of the file it names.
    for (const char *skipped : {"cannot load", "/junk.so", "version too old", "/old_17255.so",
                                "not initialised: ", "/noinit_230.so", "no MODULE_INFO: ", "/noinfo.so"})
        EXPECT_TRUE(text.contains(skipped)) << skipped << "\n" << text.toStdString();
}

TEST(ModuleRegistry, StoresTheDescriptionAndTheDeviceSupport)
{
    ProgramFolder folder;
    folder.addModule("zn_221");
    const ModuleRegistry modules(folder.moduleFolder(), {});
    ASSERT_EQ(modules.count(), 1);
    const ModuleEntry &e = modules.entry(0);
    EXPECT_EQ(e.kind(), "device");
    EXPECT_EQ(e.moduleName(), "znseries");
    EXPECT_EQ(e.maker(), "Test Maker");
    EXPECT_EQ(e.description(), "Test zn_221");
    EXPECT_EQ(e.version(), "2.2.1");
    EXPECT_TRUE(e.enabled);
    EXPECT_EQ(e.support[0].classCode, 0x0310);
    EXPECT_EQ(e.support[1].name, "ZN-800");
    // A support slot with class code -1 is unused and has an empty name.
    EXPECT_EQ(e.support[2].classCode, -1);
    EXPECT_EQ(e.support[2].name, "");

    // Lookups go by class code, not by slot: 0x031F and 0x0315 are matched, while 0x0320 is not.
    EXPECT_EQ(e.deviceTypeName(0x031F), "ZN-2600");
    EXPECT_TRUE(e.serves(0x0315));
    EXPECT_FALSE(e.serves(0x0320));
    // Unused entries (-1) serve nothing, also not the classes FFF0 to FFFF.
    EXPECT_FALSE(e.serves(0xFFF3));
    EXPECT_EQ(e.deviceTypeName(0xFFF3), "");
}

TEST(ModuleRegistry, ReadsTextFieldsWithoutTerminatingZeroOnlyWithinTheirWidth)
{
    ProgramFolder folder;
    folder.addModule("liar_230");
    LogFile log;
    const ModuleRegistry modules(folder.moduleFolder(), {});
    ASSERT_EQ(modules.count(), 1);
    // liar_230 fills its text fields to full width without a zero. The registry logs this at debug
    // level and keeps exactly the field width: 16 characters for the name, 32 each for the maker
    // and the description.
    EXPECT_TRUE(log.text().contains("debug: module text field without terminating zero"));
    EXPECT_EQ(modules.entry(0).moduleName(), QString(16, 'l'));
    EXPECT_EQ(modules.entry(0).maker(), QString(32, 'T'));
    EXPECT_EQ(modules.entry(0).description(), QString(32, 'T'));
}

TEST(ModuleRegistry, RetiresOlderVersionsOfTheSameMajorVersion)
{
    ProgramFolder folder;
    for (const char *label : {"zn_221", "zn_230", "zn_300"})
        folder.addModule(label);
    const ModuleRegistry modules(folder.moduleFolder(), {});
    // zn_221 and zn_230 share major version 2, so only the newer 2.3.0 stays enabled. 3.0.0 has a
    // major version of its own and is kept as well.
    EXPECT_FALSE(entryFor(modules, "zn_221")->enabled);
    EXPECT_TRUE(entryFor(modules, "zn_230")->enabled);
    EXPECT_TRUE(entryFor(modules, "zn_300")->enabled);
}

TEST(ModuleRegistry, SearchesFilesBeforeSubfoldersAndSkipsDotFolders)
{
    ProgramFolder folder;
    folder.addModule("zn_300", "a_first");
    folder.addModule("zn_230", ".hidden");
    // The link is named ".rs485.so", a dot file, while zn_230 sits in a dot folder.
    folder.addModule("rs485_223", QString(), ".rs485.so");   // hidden files count
    folder.addModule("legacy_180");
    // A link back to the module folder must not make the search endless.
    QFile::link(folder.moduleFolder(), folder.moduleFolder() + "/a_first/loop");

    const ModuleRegistry modules(folder.moduleFolder(), {});
    // The top folder's files come before a_first's zn_300. zn_230 is missing because .hidden is
    // skipped as a dot folder, while the dot file .rs485.so is read.
    EXPECT_EQ(entryFiles(modules), (std::vector<std::string>{".rs485", "legacy_180", "zn_300"}));
}

TEST(ModuleRegistry, CollectsAtMost127Paths)
{
    ProgramFolder folder;
    // The 130 files are named junk000 to junk129, padded to three digits. Only 127 are collected,
    // and since none is a library the table stays empty.
    for (int i = 0; i < 130; ++i)
        writeBytes(folder.moduleFolder() + QStringLiteral("/junk%1.so").arg(i, 3, 10, QChar('0')), "junk");
    const ModuleRegistry modules(folder.moduleFolder(), {});
    EXPECT_EQ(modules.paths().size(), 127);
    EXPECT_EQ(modules.count(), 0);
}

TEST(ModuleRegistry, MissingFolderGivesAnEmptyTable)
{
    const ModuleRegistry modules(QDir::tempPath() + "/vexa-no-such-folder", {});
    EXPECT_EQ(modules.count(), 0);
    // -1 means that no communication module was selected.
    EXPECT_EQ(modules.communicationIndex(), -1);
}

struct CommCase {
    const char *name;
    std::vector<std::string> modules;
    QString choiceName;
    QString choiceVersion;
    std::string selected;   // file of the selected module, empty for none
};

void PrintTo(const CommCase &c, std::ostream *os) { *os << c.name; }

class CommunicationSelection : public testing::TestWithParam<CommCase> {};

// Besides the selected file, the test checks that exactly one communication module stays enabled
// when one is selected and none when none is.
TEST_P(CommunicationSelection, SelectsTheChoiceOrRs485OfTheHostVersion)
{
    const CommCase &c = GetParam();
    ProgramFolder folder;
    for (const std::string &m : c.modules)
        folder.addModule(m);
    CommunicationModuleChoice choice;
    choice.moduleName = c.choiceName;
    choice.version = c.choiceVersion;
    const ModuleRegistry modules(folder.moduleFolder(), choice);

    const int index = modules.communicationIndex();
    const std::string selected =
        index < 0 ? "" : QFileInfo(modules.entry(index).path).completeBaseName().toStdString();
    EXPECT_EQ(selected, c.selected);
    int enabled = 0;
    for (int i = 0; i < modules.count(); ++i)
        enabled += modules.entry(i).enabled && modules.entry(i).kind() == "communication";
    EXPECT_EQ(enabled, c.selected.empty() ? 0 : 1);
}

// With no choice, rs485 2.2.3 is taken over 2.2.4, and 2.2.4 alone gives nothing. A chosen name is
// trimmed, and a blank one counts as no choice. A choice that matches by name and version wins,
// even over rs485 2.2.3. An unknown name, or a known one with another version, falls back to rs485
// 2.2.3.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommunicationSelection,
    testing::Values(
        CommCase{"Default", {"rs485_223", "rs485_224"}, "", "", "rs485_223"},
        CommCase{"OnlyOtherVersion", {"rs485_224"}, "", "", ""},
        CommCase{"Configured", {"rs485_223", "tcpbus_100"}, "tcpbus", "2.0.0", "tcpbus_100"},
        CommCase{"ConfiguredNameTrimmed", {"rs485_223", "tcpbus_100"}, "  tcpbus ", "2.0.0", "tcpbus_100"},
        CommCase{"ConfiguredNewerVersion", {"rs485_223", "rs485_224"}, "rs485", "2.2.4", "rs485_224"},
        CommCase{"ConfiguredMissingFallsBack", {"rs485_223", "tcpbus_100"}, "ghost", "1.0.0", "rs485_223"},
        CommCase{"ConfiguredWrongVersionFallsBack", {"rs485_223", "tcpbus_100"}, "tcpbus", "2.0.1", "rs485_223"},
        CommCase{"BlankChoiceIsNoChoice", {"rs485_223", "tcpbus_100"}, "   ", "2.0.0", "rs485_223"},
        CommCase{"NoneAtAll", {"zn_230"}, "", "", ""}),
    [](const testing::TestParamInfo<CommCase> &info) { return std::string(info.param.name); });
