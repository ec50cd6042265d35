// SPDX-License-Identifier: Apache-2.0
// Project and settings files on their own: the test modules bound as the host binds them, what
// DEVICE_SAVE returns scripted and what DEVICE_LOAD receives recorded, files in a temporary
// folder, no window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sys/resource.h>

#include "hostTestSupport.h"
#include "moduleCallbacks.h"
#include "settingsFile.h"
#include "userFiles.h"
#include "workspaceFiles.h"

using namespace vexa;
using hosttest::readBytes;
using hosttest::writeBytes;
using hosttest::ProgramFolder;
using hosttest::rec;
using Calls = std::vector<std::string>;

namespace {



// Builds one device element in the host's CRLF layout: start tag with id, name and version, a
// blank line, a gain child whose value is the id, and the end tag. The saved-file expectations are
// made from it, so element(3) is the text zn_230 gives for device 3. The tag argument lets the
// octalink group be written as "vdevice".
std::string element(int id, const char *name = "znseries", const char *version = "2.3", const char *tag = "device")
{
    return std::string("<") + tag + " id = \"" + std::to_string(id) + "\" name = \"" + name + "\" version = \"" + version
           + "\">\r\n\r\n  <gain value = \"" + std::to_string(id) + "\"/>\r\n</" + tag + ">\r\n";
}

// Wraps a body in the settings-file frame through the host's own function, so expectations compare
// bodies; the first project test spells the frame out once, and an empty body gives the frame
// alone.
QByteArray file(const std::string &body)
{
    return settingsFileText(QByteArray::fromStdString(body));
}

// What DEVICE_LOAD of the ID received, in that mode.
std::string loadCall(const char *module, int id, int mode, const std::string &body)
{
    // Each device is handed its own element alone in a fresh frame, not the whole project, so the
    // expected call for device 3 holds file(element(3)).
    return std::string(module) + ".DEVICE_LOAD(" + std::to_string(id) + "," + std::to_string(mode) + ","
           + file(body).toStdString() + ")";
}

// Makes writes past `bytes` fail, as on a full disk, until it goes; the signal is set aside as
// the programs do at start (installedProgramsTest runs vexa under a limit with its default).
class FileSizeLimit {
public:
    // Only the soft limit is lowered; the hard one stays, so the destructor may raise it back.
    // With the signal set aside, a write past the limit fails with EFBIG instead of SIGXFSZ ending
    // the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        platform::ignoreFileSizeLimitSignal();
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restored at scope end so later writes in the same process are not cut off.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

} // namespace

class FilesAlone : public testing::Test {
protected:
    // Recorded calls carry the module's file name while devices are asked for by the name in their
    // elements: zn_230 serves znseries, legacy_180 legacy and octa_223 octalink; rs485_223 shows
    // up only as COMMUNICATION_CLEAR. Binding must return 0 before WorkspaceFiles is built on the
    // instances, and the record is cleared last so each test sees only its own calls.
    void SetUp() override
    {
        for (const char *m : {"rs485_223", "zn_230", "legacy_180", "octa_223"})
            folder.addModule(m);
        devices = std::make_unique<DeviceInstances>(folder.moduleFolder(), CommunicationModuleChoice{});
        ASSERT_EQ(devices->bind(signalFunction, receiveFunction), 0);
        files = std::make_unique<WorkspaceFiles>(*devices, nullptr);
        files->onDeviceListChanged = [this] { ++listChanges; };
        rec().calls.clear();
    }

    void add(int id, const QString &module)
    {
        // The table must hand back the very ID asked for, so tests can name devices by the IDs
        // they chose.
        ASSERT_EQ(devices->ids().allocate(id, hosttest::moduleIndex(devices->modules(), module)), id);
    }
    QString path(const QString &name) const { return folder.path() + '/' + name; }
    // Scans every ID from 0 to 255 upward, so the result is sorted and compares directly with the
    // expected lists.
    std::vector<int> inUse() const
    {
        std::vector<int> out;
        for (int id = 0; id < 256; ++id)
            if (devices->ids().inUse(id))
                out.push_back(id);
        return out;
    }
    // Messages build up across calls until a test clears folder.messages.shown.
    std::vector<QString> shown() const { return folder.messages.texts(); }

    ProgramFolder folder;
    std::unique_ptr<DeviceInstances> devices;
    std::unique_ptr<WorkspaceFiles> files;
    // Counts onDeviceListChanged calls since SetUp.
    int listChanges = 0;
};

TEST_F(FilesAlone, AProjectHoldsEveryDeviceInIdOrderInTheWrapper)
{
    add(12, "znseries");
    add(3, "znseries");
    add(200, "octalink");
    // Devices are saved in ID order, 3, 12, 200, not in the order they were added, each with mode
    // 0.
    ASSERT_TRUE(files->saveProject(path("show.vproj")));
    EXPECT_EQ(rec().callsWith("DEVICE_SAVE"),
              (Calls{"zn_230.DEVICE_SAVE(3,0)", "zn_230.DEVICE_SAVE(12,0)", "octa_223.DEVICE_SAVE(200,0)"}));
    EXPECT_EQ(readBytes(path("show.vproj")).toStdString(),
              "<?xml version=\"1.0\"?>\r\n"
              "<!-- KALVO AUDIO DSP CONFIG FILE VERSION 2.2.3 -->\r\n"
              "\r\n"
              "<vexa version = \"2.2.3\">\r\n"
              "\r\n"
                  + element(3) + element(12) + element(200, "octalink", "2.2", "vdevice")
                  + "\r\n"
                    "</vexa>\r\n");

    QDir().remove(path("empty.vproj"));
    devices->ids().release(3);
    devices->ids().release(12);
    devices->ids().release(200);
    // With every ID released the project is still written, as the frame with an empty body.
    ASSERT_TRUE(files->saveProject(path("empty.vproj")));
    EXPECT_EQ(readBytes(path("empty.vproj")), file(""));
}

TEST_F(FilesAlone, TheActiveDeviceAloneGoesToASettingsFile)
{
    add(3, "znseries");
    add(5, "znseries");
    // Both -1 and 0 mean no device selected, 0 being outside the IDs 1 to 254; each refusal shows
    // the message once and creates no file.
    EXPECT_FALSE(files->saveDevice(path("none.vexa"), -1));
    EXPECT_FALSE(files->saveDevice(path("none.vexa"), 0));
    EXPECT_EQ(shown(), (std::vector<QString>{"Please select a device to save.", "Please select a device to save."}));
    EXPECT_FALSE(QFile::exists(path("none.vexa")));

    // Only the chosen device is asked for its settings; device 3 stays out of the file.
    ASSERT_TRUE(files->saveDevice(path("five.vexa"), 5));
    EXPECT_EQ(readBytes(path("five.vexa")), file(element(5)));
    EXPECT_EQ(rec().callsWith("DEVICE_SAVE"), Calls{"zn_230.DEVICE_SAVE(5,0)"});
}

// A load mode and every call it must record, in order.
struct ModeCase {
    const char *name;
    int mode;
    Calls calls;
};

void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.name; }

class ProjectModes : public FilesAlone, public testing::WithParamInterface<ModeCase> {};

TEST_P(ProjectModes, RebuildTheWorkspaceAsTheModeSays)
{
    // In the file: 3 and 12 of znseries, 4 of legacy. In the workspace: 4 and 7.
    writeBytes(path("show.vproj"), file(element(12) + element(3) + element(4, "legacy", "1.8")));
    add(4, "znseries");
    add(7, "znseries");
    rec().calls.clear();
    // The third argument is the active device; -1 names none.
    ASSERT_TRUE(files->load(path("show.vproj"), GetParam().mode, -1));
    EXPECT_EQ(rec().calls, GetParam().calls);
    // The streamed text is built only on failure, so shown()[0] is read only when a message
    // exists.
    EXPECT_TRUE(folder.messages.shown.empty()) << shown()[0].toStdString();
}

// Modes 10 and 12 clear the workspace first, each device destroyed and its communication cleared,
// then create the file's devices in file order, 12, 3, 4, with data flag 1 for 10 and 0 for 12,
// load them in ID order and make them visible in ID order; device 4 now comes from legacy_180.
// Mode 11 creates nothing: 4 and 7 stay on zn_230, 4 gets the file's element though it names
// legacy, 7 gets an empty frame, and 3 and 12 are passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectModes,
    testing::Values(
        ModeCase{"LayoutAndData", 10,
                 {"zn_230.DEVICE_DESTROY(4)", "rs485_223.COMMUNICATION_CLEAR(4)", "zn_230.DEVICE_DESTROY(7)",
                  "rs485_223.COMMUNICATION_CLEAR(7)", "zn_230.DEVICE_CREATE(null,12,1)", "zn_230.DEVICE_CREATE(null,3,1)",
                  "legacy_180.DEVICE_CREATE(null,4,1)", loadCall("zn_230", 3, 10, element(3)),
                  loadCall("legacy_180", 4, 10, element(4, "legacy", "1.8")), loadCall("zn_230", 12, 10, element(12)),
                  "zn_230.DEVICE_MAKE_VISIBLE(3)", "legacy_180.DEVICE_MAKE_VISIBLE(4)", "zn_230.DEVICE_MAKE_VISIBLE(12)"}},
        ModeCase{"LayoutOnly", 12,
                 {"zn_230.DEVICE_DESTROY(4)", "rs485_223.COMMUNICATION_CLEAR(4)", "zn_230.DEVICE_DESTROY(7)",
                  "rs485_223.COMMUNICATION_CLEAR(7)", "zn_230.DEVICE_CREATE(null,12,0)", "zn_230.DEVICE_CREATE(null,3,0)",
                  "legacy_180.DEVICE_CREATE(null,4,0)", loadCall("zn_230", 3, 12, element(3)),
                  loadCall("legacy_180", 4, 12, element(4, "legacy", "1.8")), loadCall("zn_230", 12, 12, element(12)),
                  "zn_230.DEVICE_MAKE_VISIBLE(3)", "legacy_180.DEVICE_MAKE_VISIBLE(4)", "zn_230.DEVICE_MAKE_VISIBLE(12)"}},
        // The devices there are keep their modules; one the file does not name gets no element.
        ModeCase{"DataOnly", 11,
                 {loadCall("zn_230", 4, 11, element(4, "legacy", "1.8")), loadCall("zn_230", 7, 11, "")}}),
    [](const testing::TestParamInfo<ModeCase> &info) { return std::string(info.param.name); });

TEST_F(FilesAlone, ProjectLoadGivesEachDeviceItsModuleAndDescription)
{
    writeBytes(path("show.vproj"), file(element(3) + element(200, "octalink", "2.2", "vdevice")));
    ASSERT_TRUE(files->load(path("show.vproj"), 10, -1));
    EXPECT_EQ(inUse(), (std::vector<int>{3, 200}));
    const DeviceTable &ids = devices->ids();
    EXPECT_EQ(ids.moduleOf(200), hosttest::moduleIndex(devices->modules(), "octalink"));
    // Descriptions and the offline status come from the device's module; the group, tagged
    // vdevice, is given no status.
    EXPECT_EQ(ids.device(3), "Test zn_230");
    EXPECT_EQ(ids.device(200), "Test octa_223");
    EXPECT_EQ(ids.status(3), "offline");
    EXPECT_EQ(ids.status(200), "") << "a group has no status";
    // At least one list change; a rebuild may report more.
    EXPECT_GE(listChanges, 1);
}

TEST_F(FilesAlone, ABigRigSavesAndLoadsWhole)
{
    // 254 devices, each with the most a module writes: far beyond a fixed 1,100,000 characters.
    for (int id = 1; id <= 254; ++id) {
        add(id, "znseries");
        std::string e = element(id);
        // The pad line's opening up to the quote is 15 characters and its closing quote, slash,
        // bracket and CRLF 5, so a filler of kSaveFileBufferSize - 1 - e.size() - 20 brings the
        // element to exactly one short of the buffer size, checked below.
        e.insert(e.size() - std::string("</device>\r\n").size(),
                 "  <pad text = \"" + std::string(kSaveFileBufferSize - 1 - e.size() - 20, 'x') + "\"/>\r\n");
        ASSERT_EQ(e.size(), size_t(kSaveFileBufferSize - 1));
        // Each device's scripted save text is replaced, so saving returns the padded element.
        rec().device(id).saveText = e;
    }
    ASSERT_TRUE(files->saveProject(path("big.vproj")));
    const QByteArray saved = readBytes(path("big.vproj"));
    // 254 × 25000 is 6,350,000 bytes; passing it shows the padded elements are written whole.
    EXPECT_GT(saved.size(), 254 * 25000);

    rec().calls.clear();
    ASSERT_TRUE(files->load(path("big.vproj"), 10, -1));
    const Calls loads = rec().callsWith("DEVICE_LOAD");
    ASSERT_EQ(loads.size(), 254u);
    // The last load, of device 254, carries its whole padded element in a frame, so nothing was
    // cut on reading either.
    EXPECT_EQ(loads[253], "zn_230.DEVICE_LOAD(254,10," + file(rec().device(254).saveText).toStdString() + ")");
    EXPECT_TRUE(folder.messages.shown.empty());
}

TEST_F(FilesAlone, ASettingsFileGoesWholeIntoTheActiveDevice)
{
    add(5, "znseries");
    const QByteArray text = file(element(3) + element(9));
    writeBytes(path("amp.vexa"), text);
    // Mode 1 is a settings file: without an active device it is refused before any module is
    // called.
    EXPECT_FALSE(files->load(path("amp.vexa"), 1, -1));
    EXPECT_EQ(shown(), std::vector<QString>{"Please select a device to load."});
    EXPECT_TRUE(rec().calls.empty());

    ASSERT_TRUE(files->load(path("amp.vexa"), 1, 5));
    // The file is not split by ID: device 5 gets the whole text, elements 3 and 9 included.
    EXPECT_EQ(rec().calls, Calls{"zn_230.DEVICE_LOAD(5,1," + text.toStdString() + ")"});

    // A device that cannot take the file: reported, and the load counts as failed.
    rec().device(5).loadResult = 0;
    EXPECT_FALSE(files->load(path("amp.vexa"), 1, 5));
    EXPECT_EQ(shown().back(),
              "File " + path("amp.vexa") + " not found or loading error.\nThe device's module could not take its settings.");
    EXPECT_EQ(folder.messages.shown.back().kind, platform::MessageKind::Warning);

    // A device that took the file but left something out says so.
    rec().device(5).loadResult = 1;
    rec().device(5).name = "Main L";
    rec().device(5).loadLeftOut = "2 names were cut";
    // A load result of 1 with left-out text counts as loaded but not whole, and the message quotes
    // the device's name and the module's own words.
    const LoadResult partly = files->load(path("amp.vexa"), 1, 5);
    EXPECT_TRUE(partly.loaded);
    EXPECT_FALSE(partly.whole());
    EXPECT_EQ(shown().back(), "Not everything of " + path("amp.vexa") + " could be loaded:\nid 5 \"Main L\": 2 names were cut");
}

// A device created for the file that cannot take its settings is removed again: left blank, a
// save would write it over the file. Devices that were there before stay. One warning names
// them and what a module says its load left out, and the load is not whole.
TEST_F(FilesAlone, OneWarningNamesWhatCouldNotBeTakenAndNoBlankDeviceStays)
{
    writeBytes(path("show.vproj"),
               file(element(3) + element(5) + element(8) + element(200, "octalink", "2.2", "vdevice")));
    // Load results 0 and -2 both count as refusals.
    rec().device(3).loadResult = 0;
    rec().device(8).loadResult = -2;
    rec().device(200).name = "Stage";
    rec().device(200).loadLeftOut = "6 of its 70 remote sends were left out (64 at most)";
    const LoadResult result = files->load(path("show.vproj"), 10, -1);
    EXPECT_TRUE(result.loaded);
    EXPECT_FALSE(result.whole());
    // Created again to read their devices' own settings (data flag 0): nothing of the refused
    // elements, nor the defaults, is sent, and a save does not pass them off as the file's.
    EXPECT_EQ(inUse(), (std::vector<int>{3, 5, 8, 200}));
    // Only the refusing devices are destroyed and created again with flag 0; 5 and 200 keep what
    // they loaded, and each device is made visible once.
    EXPECT_EQ(rec().callsWith("DEVICE_DESTROY"), (Calls{"zn_230.DEVICE_DESTROY(3)", "zn_230.DEVICE_DESTROY(8)"}));
    EXPECT_EQ(rec().callsWith("DEVICE_CREATE"),
              (Calls{"zn_230.DEVICE_CREATE(null,3,1)", "zn_230.DEVICE_CREATE(null,5,1)", "zn_230.DEVICE_CREATE(null,8,1)",
                     "octa_223.DEVICE_CREATE(null,200,1)", "zn_230.DEVICE_CREATE(null,3,0)", "zn_230.DEVICE_CREATE(null,8,0)"}));
    EXPECT_EQ(rec().callsWith("DEVICE_MAKE_VISIBLE"),
              (Calls{"zn_230.DEVICE_MAKE_VISIBLE(3)", "zn_230.DEVICE_MAKE_VISIBLE(5)", "zn_230.DEVICE_MAKE_VISIBLE(8)",
                     "octa_223.DEVICE_MAKE_VISIBLE(200)"}));
    EXPECT_EQ(shown(), std::vector<QString>{"Not everything of " + path("show.vproj") + " could be loaded:\n"
                                            "the devices with id 3, 8 could not take their settings and keep their "
                                            "devices' own\n"
                                            "id 200 \"Stage\": 6 of its 70 remote sends were left out (64 at most)"});

    // Data into the devices there are: they keep their place. A module's text is read no
    // further than its buffer.
    folder.messages.shown.clear();
    rec().device(200).loadLeftOut = std::string(300, 'x');
    // Mode 11 destroys and creates nothing, so the message drops the words about keeping devices'
    // own settings; the 300-character left-out text is cut to one short of kLoadLeftOutBufferSize.
    EXPECT_FALSE(files->load(path("show.vproj"), 11, -1).whole());
    EXPECT_EQ(inUse(), (std::vector<int>{3, 5, 8, 200}));
    EXPECT_EQ(shown(), std::vector<QString>{"Not everything of " + path("show.vproj") + " could be loaded:\n"
                                            "the devices with id 3, 8 could not take their settings\n"
                                            "id 200 \"Stage\": " + QString(kLoadLeftOutBufferSize - 1, 'x')});
}

TEST_F(FilesAlone, ElementsNoModuleCanServeAreLeftOutAndNamed)
{
    add(40, "znseries");
    // A start tag followed at once by another tag is no element; the elements are read from
    // the root only.
    writeBytes(path("mixed.vproj"),
               file(element(3) + element(0) + element(255) + "<device id = \"x7\" name = \"znseries\" version = \"2.3\">\r\n</device>\r\n"
                    + element(3, "legacy", "1.8") + element(6, "qm40", "2.0.5") + element(9, "znseries", "9.1")
                    + "<device id = \"10\" name = \"znseries\" version = \"2.3\"><gain/>\r\n</device>\r\n"
                    + element(11, "znseries", "23")));
    // The load succeeds with what it could take; device 40 of the workspace is gone, as mode 10
    // replaces it.
    ASSERT_TRUE(files->load(path("mixed.vproj"), 10, -1));
    EXPECT_EQ(inUse(), std::vector<int>{3});
    EXPECT_EQ(devices->ids().moduleOf(3), hosttest::moduleIndex(devices->modules(), "znseries")) << "the first wins";
    // Reasons come in the file's order. IDs 0 and 255 are out of range and x7 is not a number; the
    // second 3 is a duplicate. qm40 at version 2.0.5 is looked for as qseries. Only the valid,
    // unique but unserved IDs 6, 9 and 11 are kept for saving back; element 10, a start tag
    // followed at once by another tag, gets no line.
    EXPECT_EQ(shown(), std::vector<QString>{
                           "Not everything of " + path("mixed.vproj") + " could be loaded:\n"
                           "id 0: not a device ID from 1 to 254\n"
                           "id 255: not a device ID from 1 to 254\n"
                           "id x7: not a device ID from 1 to 254\n"
                           "id 3: given more than once, only the first is loaded\n"
                           "id 6: no installed module serves \"qseries\" version \"2.0.5\"\n"
                           "id 9: no installed module serves \"znseries\" version \"9.1\"\n"
                           "id 11: no installed module serves \"znseries\" version \"23\"\n"
                           "the elements of id 6, 9, 11 are kept as they are and saved back unchanged"});
}

// A project of a newer program: what no installed module serves is saved back byte for byte,
// in ID order among the devices, and the file stays the whole project.
TEST_F(FilesAlone, ElementsNoModuleServesAreSavedBackUnchanged)
{
    const std::string future = "<device id = \"9\" name = \"futurebox\" version = \"3.0\">\r\n"
                               "<whatever depth = \"1\"><x y = \"\xe9\"/></whatever>\r\n</device>\r\n";
    const QByteArray original = file(element(1) + future + element(10, "znseries", "3.0") + element(12));
    writeBytes(path("future.vproj"), original);
    const LoadResult result = files->load(path("future.vproj"), 10, -1);
    // Unserved elements that are kept leave the load whole: the file can be saved back as the full
    // project, though they are still reported.
    EXPECT_TRUE(result.whole());
    EXPECT_EQ(inUse(), (std::vector<int>{1, 12}));
    EXPECT_EQ(shown(), std::vector<QString>{"Not everything of " + path("future.vproj") + " could be loaded:\n"
                                            "id 9: no installed module serves \"futurebox\" version \"3.0\"\n"
                                            "id 10: no installed module serves \"znseries\" version \"3.0\"\n"
                                            "the elements of id 9, 10 are kept as they are and saved back unchanged"});
    ASSERT_TRUE(files->saveProject(path("future.vproj")));
    // Saved byte for byte, the 8-bit byte inside the unknown element included, and in ID order: 1,
    // 9, 10, 12.
    EXPECT_EQ(readBytes(path("future.vproj")), original);
    const QByteArray digest = files->projectDigest();

    // A device that takes a kept element's ID is saved in its place; a new workspace keeps none.
    add(10, "znseries");
    // The digest follows the workspace, so a device taking ID 10 changes it; its own element then
    // replaces the kept one.
    EXPECT_NE(files->projectDigest(), digest);
    ASSERT_TRUE(files->saveProject(path("taken.vproj")));
    EXPECT_EQ(readBytes(path("taken.vproj")), file(element(1) + future + element(10) + element(12)));
    // Emptying the workspace drops the kept elements too, so the next save holds only the frame.
    files->emptyWorkspace();
    ASSERT_TRUE(files->saveProject(path("empty.vproj")));
    EXPECT_EQ(readBytes(path("empty.vproj")), file(""));
}

TEST_F(FilesAlone, ElementRulesOfTheHost)
{
    struct Case {
        const char *version;
        int major;
    };
    // The cases require the number before the first dot: a leading non-digit is skipped and spaces
    // around the digits are allowed, but no dot, no digits, a space between digits, or a number
    // too large for an int gives -1.
    for (const Case &c : {Case{"12.1.0", 12}, Case{"x2.1", 2}, Case{"2", -1}, Case{"v.1", -1}, Case{"2.2", 2},
                          Case{" 3 .0", 3}, Case{"1 2.0", -1}, Case{"99999999999.1", -1}})
        EXPECT_EQ(majorVersion(c.version), c.major) << c.version;
    // qm40 at 2.0.5 is looked for as qseries, at 1.9.0 as qm40, and znseries passes unchanged.
    EXPECT_EQ(moduleNameFor("qm40", "2.0.5"), "qseries");
    EXPECT_EQ(moduleNameFor("qm40", "1.9.0"), "qm40");
    EXPECT_EQ(moduleNameFor("znseries", "2.0"), "znseries");
    // Slash and hash become underscores, letters, digits and spaces stay, and the name is cut to
    // 49 characters; each byte outside ASCII becomes one underscore, so each two-byte sequence
    // gives two.
    EXPECT_EQ(proposedFileName("Main L/R #1"), "Main L_R _1");
    EXPECT_EQ(proposedFileName("Hall 007 Live"), "Hall 007 Live");
    EXPECT_EQ(proposedFileName(QByteArray(60, 'a') + "/"), QString(49, 'a'));
    EXPECT_EQ(proposedFileName("B\xfchne 001 \xc3\xa9t\xc3\xa9"), "B_hne 001 __t__");
}

// One unreadable input: its file bytes, whether it exists at all, and the reason line the message
// must give.
struct BadFile {
    const char *name;
    QByteArray bytes;   // empty with `missing`: no file at all
    bool missing = false;
    // The second line of the message: what is wrong.
    const char *why = "It is no complete project or settings file: its root element \"vexa\" is missing or not closed.";
};

void PrintTo(const BadFile &c, std::ostream *os) { *os << c.name; }

class BadInput : public FilesAlone, public testing::WithParamInterface<BadFile> {};

// Every mode: a clear message, the workspace as it was, the file as it was.
TEST_P(BadInput, ChangesNothingAndSaysSo)
{
    const BadFile &bad = GetParam();
    const QString target = path("bad.vproj");
    if (!bad.missing)
        writeBytes(target, bad.bytes);
    add(4, "znseries");
    add(9, "legacy");
    rec().calls.clear();
    // Every mode, the settings mode 1 with device 4 active included, must fail with the same
    // two-line message; clearing after each keeps the modes apart.
    for (int mode : {1, 10, 11, 12}) {
        EXPECT_FALSE(files->load(target, mode, 4)) << mode;
        EXPECT_EQ(shown(), std::vector<QString>{"File " + target + " not found or loading error.\n" + bad.why}) << mode;
        folder.messages.shown.clear();
    }
    EXPECT_EQ(inUse(), (std::vector<int>{4, 9}));
    EXPECT_TRUE(rec().calls.empty()) << "a file that cannot be read whole reaches no device";
    if (!bad.missing) {
        // A failed load must not rewrite or alter the file.
        EXPECT_EQ(readBytes(target), bad.bytes);
    }
}

QByteArray junk(int size)
{
    QByteArray bytes(size, '\0');
    // A fixed seed and wrapping 32-bit arithmetic give the same bytes on every run; each byte is
    // the state's top 8 bits.
    quint32 x = 12345;
    for (char &c : bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return bytes;
}

// A two-device file, readable whole, that the cut-off cases below are made from.
const QByteArray kWhole = file(element(3) + element(5));

// As an editor saves it in UTF-16 (little-endian, with its byte-order mark).
QByteArray utf16(const QByteArray &text)
{
    // Latin-1 maps each byte to one code unit below 256, so every second byte written is 0: '<'
    // becomes 3C 00.
    const QString decoded = QString::fromLatin1(text);
    QByteArray bytes("\xff\xfe", 2);
    for (const QChar c : decoded) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// Mark or not, UTF-16 is recognised and named. Cutting 20 bytes removes the root's end tag, the
// case the default reason covers. Ten megabytes of junk is well below the 64 MB limit, so it is
// parsed and must still be refused with the default reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    testing::Values(BadFile{"Missing", {}, true, "There is no such file."}, BadFile{"Empty", ""},
                    BadFile{"Utf16", utf16(kWhole), false, "It is UTF-16 text; projects are read in UTF-8 or Latin-1."},
                    BadFile{"Utf16WithoutMark", utf16(kWhole).mid(2), false,
                            "It is UTF-16 text; projects are read in UTF-8 or Latin-1."}, BadFile{"Truncated", kWhole.left(kWhole.size() - 20)},
                    BadFile{"CutInsideAnElement", kWhole.left(kWhole.indexOf("</device>"))},
                    BadFile{"NotXml", "Dear reader,\nthis is not a project.\n"},
                    BadFile{"AnotherRoot", QByteArray::fromStdString("<vexaconfig version = \"2.2.3\">\r\n" + element(3) + "</vexaconfig>\r\n")},
                    BadFile{"TwoRoots", "<a>\r\n</a>\r\n" + kWhole},
                    BadFile{"EightBitJunk", "<vexa>\xff\xfe\x80<device \x01\x02" + junk(4096)},
                    BadFile{"TenMegabytesOfJunk", junk(10 * 1024 * 1024)}),
    [](const testing::TestParamInfo<BadFile> &info) { return std::string(info.param.name); });

TEST_F(FilesAlone, AProjectOfModulesNotInstalledLeavesTheWorkspace)
{
    const QString target = path("foreign.vproj");
    writeBytes(target, file(element(3, "qseries", "2.0") + element(5, "mystery", "1.0")));
    add(4, "znseries");
    rec().calls.clear();
    // Both rebuilding modes refuse a file no installed module can serve, before destroying
    // anything.
    for (int mode : {10, 12})
        EXPECT_FALSE(files->load(target, mode, -1));
    EXPECT_EQ(shown()[0], "Nothing of " + target + " could be loaded:\n"
                          "id 3: no installed module serves \"qseries\" version \"2.0\"\n"
                          "id 5: no installed module serves \"mystery\" version \"1.0\"");
    EXPECT_EQ(inUse(), std::vector<int>{4});
    EXPECT_TRUE(rec().calls.empty());
}

TEST_F(FilesAlone, AFileOverTheLimitIsNotRead)
{
    const QString target = path("huge.vproj");
    writeBytes(target, kWhole);
    QFile f(target);
    ASSERT_TRUE(f.resize(kSettingsFileLimit + 1));   // sparse: no 64 MB written
    add(4, "znseries");
    // One byte over the limit is refused without reading, with its own reason.
    EXPECT_FALSE(files->load(target, 10, -1));
    EXPECT_EQ(shown(), std::vector<QString>{"File " + target + " not found or loading error.\nIt is larger than 64 MB, which "
                                                                 "no project is."});
    EXPECT_EQ(inUse(), std::vector<int>{4});
    ASSERT_TRUE(f.resize(kSettingsFileLimit));
    // The limit is inclusive: a file of exactly that size is read.
    EXPECT_TRUE(readSettingsFile(target).has_value()) << "the limit itself is allowed";
}

TEST_F(FilesAlone, EightBitNamesReachTheModulesUnchanged)
{
    const std::string named = "<device id = \"3\" name = \"znseries\" version = \"2.3\" alias = \"B\xfchne \xc3\xa9\">\r\n</device>\r\n";
    writeBytes(path("named.vproj"), file(named));
    ASSERT_TRUE(files->load(path("named.vproj"), 10, -1));
    // Both the lone 8-bit byte and the multibyte sequence reach the module unchanged.
    EXPECT_EQ(rec().callsWith("DEVICE_LOAD"), Calls{loadCall("zn_230", 3, 10, named)});
}

// A file written as UTF-8 (by an editor, another program) reaches the modules in the devices'
// own character set, Latin-1; what Latin-1 cannot hold becomes "?" and the load says so once.
// A file in Latin-1, or one that names another encoding, goes as it is.
TEST_F(FilesAlone, NamesOfAUtf8FileReachTheModulesInTheDevicesCharacterSet)
{
    struct Case {
        const char *name;
        std::string declaration;
        std::string alias;          // as the file holds it
        std::string reaching;       // as the module gets it
        int unheld;
    };
    // Utf8: the two-byte sequence becomes the one Latin-1 byte, and the three- and four-byte
    // sequences after the space each become "?", so unheld is 2. Latin1Declared: a declared
    // Latin-1 encoding sends the same UTF-8 bytes on untouched.
    const Case cases[] = {
        {"Utf8", "", "B\xc3\xbchne \xe6\x97\xa5\xf0\x9f\x8e\xb5", "B\xfchne ??", 2},
        {"Utf8Declared", " encoding=\"UTF-8\"", "B\xc3\xbchne", "B\xfchne", 0},
        {"Latin1", "", "B\xfchne", "B\xfchne", 0},
        {"Latin1Declared", " encoding='ISO-8859-1'", "B\xc3\xbchne", "B\xc3\xbchne", 0},
        {"Ascii", "", "Main L", "Main L", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto named = [](const std::string &alias) {
            return "<device id = \"3\" name = \"znseries\" version = \"2.3\" alias = \"" + alias + "\">\r\n</device>\r\n";
        };
        QByteArray text = file(named(c.alias));
        // The frame starts with this exact declaration, so replacing it adds the encoding
        // attribute.
        text.replace("<?xml version=\"1.0\"?>", QByteArray::fromStdString("<?xml version=\"1.0\"" + c.declaration + "?>"));
        writeBytes(path("named.vproj"), text);
        rec().calls.clear();
        folder.messages.shown.clear();
        const LoadResult result = files->load(path("named.vproj"), 10, -1);
        ASSERT_TRUE(result.loaded);
        EXPECT_EQ(result.whole(), c.unheld == 0);
        const std::vector<std::string> loads = rec().callsWith("DEVICE_LOAD");
        ASSERT_EQ(loads.size(), 1u);
        // Searched for rather than compared, since the call also holds the frame.
        EXPECT_NE(loads.front().find(named(c.reaching)), std::string::npos) << loads.front();
        if (c.unheld > 0) {
            EXPECT_EQ(shown(), std::vector<QString>{"Not everything of " + path("named.vproj") + " could be loaded:\n"
                                                    + QString::number(c.unheld)
                                                    + " characters of names beyond the devices' character set became \"?\""});
        } else {
            EXPECT_TRUE(shown().empty());
        }
    }
}

// Device elements inside another element are read by nobody: a file of only such elements
// leaves the workspace as it was, and one with some beside readable ones says so.
TEST_F(FilesAlone, DeviceElementsBelowTheRootsChildrenAreNamedNotSilentlyDropped)
{
    add(4, "znseries");
    writeBytes(path("nested.vproj"), file("<rig>\r\n" + element(3) + element(5) + "</rig>\r\n"));
    rec().calls.clear();
    // No mode reads nested device elements, so every mode fails and the workspace of device 4
    // stays.
    for (int mode : {10, 11, 12})
        EXPECT_FALSE(files->load(path("nested.vproj"), mode, -1)) << mode;
    EXPECT_EQ(inUse(), std::vector<int>{4});
    EXPECT_TRUE(rec().calls.empty());
    EXPECT_EQ(shown().front(), "Nothing of " + path("nested.vproj")
                                   + " could be loaded: its 2 device elements are not directly inside its root element "
                                     "\"vexa\".");

    folder.messages.shown.clear();
    writeBytes(path("partly.vproj"), file(element(3) + "<rig>\r\n" + element(5) + "</rig>\r\n"));
    // With one readable element beside a nested one, the load goes ahead but is not whole.
    const LoadResult result = files->load(path("partly.vproj"), 10, -1);
    EXPECT_TRUE(result.loaded);
    EXPECT_FALSE(result.whole());
    EXPECT_EQ(inUse(), std::vector<int>{3});
    EXPECT_EQ(shown(), std::vector<QString>{"Not everything of " + path("partly.vproj") + " could be loaded:\n"
                                            "1 device elements not directly inside the root element \"vexa\" were "
                                            "not read"});
}

TEST_F(FilesAlone, AFailedWriteKeepsTheOldFile)
{
    add(3, "znseries");
    const QString target = path("show.vproj");
    const QByteArray old = file(element(42));
    writeBytes(target, old);

    // A full disk: the new text does not fit.
    {
        // 64 bytes is less than the frame's first two lines alone, so no project text fits.
        FileSizeLimit limit(64);
        EXPECT_FALSE(files->saveProject(target));
    }
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(QDir(folder.path()).entryList({"show.vproj*"}, QDir::Files), QStringList{"show.vproj"})
        << "no temporary file is left";

    // No folder to write in; a folder where the file belongs.
    EXPECT_FALSE(files->saveProject(path("no/such/folder/show.vproj")));
    QDir().mkpath(path("taken.vproj"));
    // A folder standing at the target path makes the save fail too.
    EXPECT_FALSE(files->saveProject(path("taken.vproj")));

    // A device whose module gives no settings: the project would lack it, so nothing is written.
    add(5, "znseries");
    rec().device(5).saveResult = -2;
    // A save result of -2 stops both the project and the single-device save before anything is
    // written.
    EXPECT_FALSE(files->saveProject(target));
    EXPECT_FALSE(files->saveDevice(target, 5));
    EXPECT_EQ(readBytes(target), old);
    const QString notWritten = "The settings of the devices with id 5 could not be read from their modules; " + target
                               + " was not written.";
    // One write warning each for the full disk, the missing folder and the folder at the path,
    // then the unread-settings message for each of the two refused saves.
    EXPECT_EQ(shown(), (std::vector<QString>{"Warning: File could not be saved! Write protected?",
                                             "Warning: File could not be saved! Write protected?",
                                             "Warning: File could not be saved! Write protected?", notWritten,
                                             notWritten}));
}
