// SPDX-License-Identifier: Apache-2.0
// The updater's windows driven offscreen against a simulated loader on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "dialogs.h"
#include "loaderExpectations.h"
#include "packageFixture.h"
#include "programInfo.h"
#include "progressWindow.h"
#include "ptyPeer.h"
#include "updaterWindow.h"

using namespace vexa::firmware;
using vexa::platform::DialogAnswerer;
using vexa::platform::FileDialogRequest;
using vexa::platform::MessageButtons;
using vexa::platform::MessageKind;
using vexa::platform::MessageResult;
using Fault = vexa::sim::FirmwareLoader::Fault;

namespace {

using vexa::firmware::test::kReplyTimeoutMs;

const QString kSuccess = "Your firmware update has successfully finished!";
const QString kTimeout = "Error: device timeout, please check all connections and retry.";
const QString kVerify = "Verify Error: please check if it is the right firmware for your device!";

// Every test gets one pseudo-terminal peer whose simulated loader answers at ID 1, a temporary
// folder for packages, and a dialog answerer that records each message box and file dialog instead
// of showing it. Tests read the recorded lists after the fact.
class FlashtoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The check is an ASSERT, so a peer that failed to open stops the test before any window
        // tries to talk to it.
        ASSERT_TRUE(peer.isOpen());
        // Both callbacks capture this, so they must be removed again before the fixture is
        // destroyed; TearDown does that.
        vexa::platform::setDialogAnswerer(DialogAnswerer{
            [this](MessageKind kind, const QString &text, MessageButtons buttons) {
                messages << text;
                kinds.push_back(kind);
                // A box offering only Ok gets Ok, for example the refusal of a foreign package.
                // Any other box gets questionAnswer, so a test sets it before the question comes.
                // The default No declines a question the test did not expect.
                return buttons == MessageButtons::Ok ? MessageResult::Ok : questionAnswer;
            },
            [this](const FileDialogRequest &request) {
                // The request is kept so tests can check the folder and suffix the window asked
                // for. Whatever fileAnswer holds at that moment is returned as the chosen file.
                fileRequests.push_back(request);
                return fileAnswer;
            }});
    }
    // Resetting to an empty answerer drops the lambdas that point at this fixture.
    void TearDown() override { vexa::platform::setDialogAnswerer({}); }

    // The window's port source always returns the pty slave path twice: once as a present port,
    // and once as the port of a single adapter whose label embeds the path. This makes the adapter
    // list show it marked "[active]". startUp runs after show, with an empty command line unless
    // one is given.
    std::unique_ptr<UpdaterWindow> openWindow(const CommandLine &commandLine = {})
    {
        const QString path = peer.slavePath();
        // SystemPorts holds the present port names first, then pairs of adapter label and port
        // name.
        const SystemPorts ports{{path}, {{"FT232R USB UART (" + path + ")", path}}};
        auto window = std::make_unique<UpdaterWindow>(dir.path(), [ports] { return ports; });
        window->setTiming({kReplyTimeoutMs, 20});
        window->show();
        window->startUp(commandLine);
        return window;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions
        // returning void. A failed open is reported and the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QString writePackage(const std::vector<PackageRecord> &records)
    {
        // Every call writes the same file name, so a later package overwrites the one an earlier
        // call wrote.
        return writeFile("firmware.fwpak", FirmwarePackage::build(records));
    }

    template <typename T>
    static T *child(QWidget &window, const char *name)
    {
        // The widget is looked up by its object name. A missing one is reported with that name as
        // a test failure.
        T *found = window.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Clicks "start firmware update"; returns when the update has ended.
    void startUpdate(UpdaterWindow &window)
    {
        QPushButton *start = child<QPushButton>(window, "startUpdate");
        // Start is enabled only while both a package and a connection are ok. Asserting it first
        // keeps a test from clicking a dead button and then checking results of an update that
        // never ran.
        ASSERT_TRUE(start->isEnabled());
        QTest::mouseClick(start, Qt::LeftButton);
    }

    void expectDeviceHolds(const std::vector<PackageRecord> &records)
    {
        test::expectDeviceHolds(peer.loader(), records);
    }

    // The constructor argument is the loader's device ID: typing 2 into the ID field gets no
    // answer.
    test::PtyPeer peer{1};
    QTemporaryDir dir;
    QStringList messages;
    std::vector<MessageKind> kinds;
    // Only questions, that is boxes with more than an Ok button, get this answer.
    MessageResult questionAnswer = MessageResult::No;
    std::vector<FileDialogRequest> fileRequests;
    QString fileAnswer;
};

} // namespace

TEST_F(FlashtoolTest, ConnectionCheckShowsTheDeviceAndFollowsTheDeviceId)
{
    // The identity is class 0x12A5 with version 2 and 7. The labels below show the class in hex
    // and the version as "2.7".
    peer.loader().setIdentity(0x12A5, 2, 7);
    auto window = openWindow();
    EXPECT_TRUE(window->connectionOk());
    EXPECT_EQ(window->portName(), peer.slavePath());
    EXPECT_EQ(child<QComboBox>(*window, "adapterList")->currentText(),
              "FT232R USB UART (" + peer.slavePath() + ") [active]");
    EXPECT_EQ(child<QPushButton>(*window, "statusShape")->text(), "connection ok");
    EXPECT_EQ(child<QLabel>(*window, "deviceClass")->text(), "Device: 0x12A5");
    EXPECT_EQ(child<QLabel>(*window, "deviceVersion")->text(), "Version: 2.7");
    EXPECT_FALSE(child<QPushButton>(*window, "startUpdate")->isEnabled());  // no package yet

    // Another ID: the loader at 1 stays silent.
    child<QLineEdit>(*window, "deviceId")->setText("2");
    // Changing the ID text alone re-runs the connection check; no button is pressed.
    EXPECT_FALSE(window->connectionOk());
    EXPECT_EQ(child<QPushButton>(*window, "statusShape")->text(), "no connection");
    EXPECT_EQ(child<QLabel>(*window, "deviceClass")->text(), "Device: ");

    // Not a number: no request at all.
    const int seen = peer.loader().requestsSeen();
    child<QLineEdit>(*window, "deviceId")->setText("one");
    EXPECT_FALSE(window->connectionOk());
    // An unchanged request count proves that a non-numeric ID never reaches the wire.
    EXPECT_EQ(peer.loader().requestsSeen(), seen);

    // A fourth identity value adds a third version part: 2, 7, 11 shows as "2.7.11".
    peer.loader().setIdentity(0x12A5, 2, 7, 11);
    child<QLineEdit>(*window, "deviceId")->setText("1");
    EXPECT_TRUE(window->connectionOk());
    EXPECT_EQ(child<QLabel>(*window, "deviceVersion")->text(), "Version: 2.7.11");

    // A click on the status shape checks again.
    peer.loader().injectFault(Fault::WrongAddress, 1);
    QTest::mouseClick(child<QPushButton>(*window, "statusShape"), Qt::LeftButton);
    EXPECT_FALSE(window->connectionOk());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FlashtoolTest, AFixedPortFromTheCommandLineIsUsedAndAPackageLoaded)
{
    const auto records = test::packageRecords(3);
    const QString package = writePackage(records);
    // With -auto, the package path and the port path on the command line are loaded and used
    // without any user step.
    auto window = openWindow(parseCommandLine({"flashtool", "-auto", package, peer.slavePath()}));
    EXPECT_TRUE(window->packageOk());
    EXPECT_TRUE(window->connectionOk());
    EXPECT_EQ(child<QLineEdit>(*window, "packageFile")->text(), package);
    // These values come from the header record that packageRecords builds.
    EXPECT_EQ(child<QLabel>(*window, "packageIdentifier")->text(), "Device identifier: 0x1230");
    EXPECT_EQ(child<QLabel>(*window, "packageVersion")->text(), "Version: 1.8.3");
    EXPECT_TRUE(child<QPushButton>(*window, "startUpdate")->isEnabled());
}

TEST_F(FlashtoolTest, WritesThePackageIntoTheDevice)
{
    const auto records = test::packageRecords(40);
    auto window = openWindow();
    ASSERT_TRUE(window->connectionOk());
    // The answer must be set before the click, because the answerer returns fileAnswer while the
    // click is being handled.
    fileAnswer = writePackage(records);
    QTest::mouseClick(child<QPushButton>(*window, "loadFile"), Qt::LeftButton);
    ASSERT_EQ(fileRequests.size(), 1u);
    // The dialog opens in the folder the window was constructed with.
    EXPECT_EQ(fileRequests[0].folder, dir.path());
    EXPECT_EQ(fileRequests[0].defaultSuffix, "fwpak");
    ASSERT_TRUE(window->packageOk());

    bool mainHiddenDuringUpdate = true;
    bool progressShownDuringUpdate = true;
    // Called for each request the loader receives during the update. The flags start true and are
    // ANDed, so a single bad sample keeps them false.
    peer.onRequest = [&](int) {
        mainHiddenDuringUpdate = mainHiddenDuringUpdate && !window->isVisible();
        progressShownDuringUpdate = progressShownDuringUpdate && window->progressWindow().isVisible();
    };
    startUpdate(*window);
    EXPECT_EQ(messages, QStringList{kSuccess});
    EXPECT_EQ(kinds.back(), MessageKind::Information);
    expectDeviceHolds(records);
    EXPECT_TRUE(mainHiddenDuringUpdate);
    EXPECT_TRUE(progressShownDuringUpdate);
    EXPECT_TRUE(window->isVisible());
    // After the update the main window is back and the progress window is hidden. The progress
    // labels keep their final values: 100.0% and no time left.
    EXPECT_FALSE(window->progressWindow().isVisible());
    EXPECT_EQ(child<QLabel>(window->progressWindow(), "status")->text(), "Status: 100.0%");
    EXPECT_EQ(child<QLabel>(window->progressWindow(), "estimate")->text(), "Estimated time: 0:00");
    EXPECT_TRUE(child<QPushButton>(*window, "startUpdate")->isEnabled());
}

// A package for another model can make the device unusable: it is written only after the user
// said so and confirmed it; another member of the same family takes it at once.
TEST_F(FlashtoolTest, APackageForAnotherModelIsWrittenOnlyThroughAConfirmedOverride)
{
    // The exact refusal text, with both device classes filled in.
    const QString refused = "This package is for device 0x1010, but the connected device is 0x1230: it was not "
                            "written. Only a package for the connected device's model may be written.";
    const QString question = "Write the package for device 0x1010 into the connected device 0x1230? A package "
                             "for another model can leave the device unusable.";
    const struct {
        const char *what;
        quint16 packageFor;
        quint16 deviceClass;
        bool overrideChecked;
        MessageResult answer;
        QStringList messages;
    } cases[] = {
        {"another model", 0x1010, 0x1230, false, MessageResult::Yes, {refused}},
        {"override, not confirmed", 0x1010, 0x1230, true, MessageResult::No, {question}},
        {"override, confirmed", 0x1010, 0x1230, true, MessageResult::Yes, {question, kSuccess}},
        {"same family", 0x1230, 0x1235, false, MessageResult::No, {kSuccess}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto records = test::packageRecords(4);
        // The first record is replaced by a header naming the target class, so only the header
        // decides the model.
        records[0] = test::headerRecord(c.packageFor);
        peer.loader().setIdentity(c.deviceClass, 1, 8);
        // Memory is cleared because the peer and its loader live across all cases; otherwise
        // earlier writes would count toward this one.
        peer.loader().clearMemory();
        messages.clear();
        questionAnswer = c.answer;
        // A fresh window per case starts with the override box unchecked.
        auto window = openWindow();
        ASSERT_TRUE(window->connectionOk());
        ASSERT_TRUE(window->loadPackage(writePackage(records)));
        if (c.overrideChecked) {
            QCheckBox *otherModel = child<QCheckBox>(*window, "otherModel");
            ASSERT_NE(otherModel, nullptr);
            otherModel->setChecked(true);
        }
        // An unchanged count after start shows that a refusal or a declined question is decided
        // before any record is sent.
        const int seen = peer.loader().requestsSeen();
        startUpdate(*window);
        EXPECT_EQ(messages, c.messages);
        // Only the two cases that end in success ("override, confirmed" and "same family") must
        // find the package in the device.
        if (c.messages.endsWith(kSuccess)) {
            expectDeviceHolds(records);
        } else {
            EXPECT_EQ(peer.loader().requestsSeen(), seen) << "not one record reached the device";
            EXPECT_TRUE(peer.loader().writes().empty());
        }
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->progressWindow().isVisible());
    }

    // The override was for the package the user had then: a package loaded after it clears it.
    auto window = openWindow();
    QCheckBox *otherModel = child<QCheckBox>(*window, "otherModel");
    otherModel->setChecked(true);
    ASSERT_TRUE(window->loadPackage(writePackage(test::packageRecords(1))));
    EXPECT_FALSE(otherModel->isChecked());
}

TEST_F(FlashtoolTest, TheTitleCarriesTheProgramsOwnVersion)
{
    auto window = openWindow();
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Orbita DSP firmware update tool - Version ") + vexa::platform::packageVersion());
}

TEST_F(FlashtoolTest, RetriesEndAfterThreeFailuresInARow)
{
    const struct {
        const char *what;
        Fault fault;
        int count;
        // A count of -1 lasts until clearFaults; the loader tests show such a fault hitting every
        // read-back.
        int againAtRequest;  // the same fault once more, later: 0 = no
        QStringList messages;
    } cases[] = {
        {"three timeouts", Fault::NoReply, 3, 0, {kTimeout}},
        {"replies from another ID", Fault::WrongAddress, 3, 0, {kTimeout}},
        {"three read-back mismatches", Fault::ReadBackDiffers, 3, 0, {kVerify}},
        {"writes acknowledged, read-backs never answered", Fault::ReadBackUnanswered, -1, 0, {kTimeout}},
        {"two timeouts, a reply, two timeouts", Fault::NoReply, 2, 12, {kSuccess}},
        {"two mismatches, a match, two mismatches", Fault::ReadBackDiffers, 2, 12, {kSuccess}},
    };
    const auto records = test::packageRecords(8);
    const QString package = writePackage(records);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        peer.loader().clearMemory();
        auto window = openWindow();
        ASSERT_TRUE(window->loadPackage(package));
        peer.loader().injectFault(c.fault, c.count);
        const int start = peer.loader().requestsSeen();
        // Requests are counted from the peer's start, so the re-arm point is measured from the
        // count taken just before the update.
        peer.onRequest = [&](int seen) {
            if (c.againAtRequest != 0 && seen == start + c.againAtRequest)
                peer.loader().injectFault(c.fault, c.count);
        };
        startUpdate(*window);
        // The callback captures the loop's case by reference and must not outlive it. Clearing
        // faults stops a -1 fault from leaking into the next case.
        peer.onRequest = nullptr;
        peer.loader().clearFaults();
        EXPECT_EQ(messages, c.messages);
        if (c.messages == QStringList{kSuccess})
            expectDeviceHolds(records);
        else
            EXPECT_LT(peer.loader().writes().size(), records.size() - 1);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->progressWindow().isVisible());
    }
}

TEST_F(FlashtoolTest, ClosingTheProgressWindowAbortsAndTheUpdateCanStartAgain)
{
    const auto records = test::packageRecords(30);
    auto window = openWindow();
    ASSERT_TRUE(window->loadPackage(writePackage(records)));
    peer.onRequest = [&](int seen) {
        // The count is the peer's running total, connection checks included. Closing through a
        // zero-delay timer lets the close run from the event loop while the update is still busy,
        // not inside the request callback.
        if (seen == 6)
            QTimer::singleShot(0, &window->progressWindow(), &QWidget::close);
    };
    startUpdate(*window);
    EXPECT_EQ(messages, QStringList{"user abort"});
    // Out of 30 records fewer than 10 were written, so the abort stopped the update early.
    EXPECT_LT(peer.loader().writes().size(), 10u);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->progressWindow().isVisible());

    peer.onRequest = nullptr;
    messages.clear();
    // The same window is reused without reloading, which shows an aborted update leaves it ready
    // to start again.
    peer.loader().clearMemory();
    startUpdate(*window);
    EXPECT_EQ(messages, QStringList{kSuccess});
    expectDeviceHolds(records);
}

TEST_F(FlashtoolTest, APackageOfOneRecordIsOnePause)
{
    auto window = openWindow();
    ASSERT_TRUE(window->loadPackage(writePackage({test::headerRecord()})));
    const int seen = peer.loader().requestsSeen();
    startUpdate(*window);
    EXPECT_EQ(messages, QStringList{kSuccess});
    // A package holding only its header sends no request and still reports success, with the
    // status left at 0.0%.
    EXPECT_EQ(peer.loader().requestsSeen(), seen);
    EXPECT_EQ(child<QLabel>(window->progressWindow(), "status")->text(), "Status: 0.0%");
}

TEST_F(FlashtoolTest, BrokenPackagesAreRefusedWithTheirMessage)
{
    auto window = openWindow();
    const QString good = writePackage(test::packageRecords(2));
    ASSERT_TRUE(window->loadPackage(good));
    QByteArray firstByte = FirmwarePackage::build(test::packageRecords(2));
    // Each copy spoils one thing in an otherwise valid two-record package, giving one case per
    // refusal message below.
    firstByte[0] = 1;
    QByteArray level = FirmwarePackage::build(test::packageRecords(2));
    level[115] = 1;
    QByteArray damaged = FirmwarePackage::build(test::packageRecords(2));
    damaged[200] = static_cast<char>(damaged[200] ^ 0x01);
    // One record more than kMaxRecords is refused with the same "newer tool" text as the format
    // level case.
    const std::vector<PackageRecord> tooMany(FirmwarePackage::kMaxRecords + 1, test::headerRecord());
    const QString newer = QString("Can not handle file, please get new flashtool version from ") + kMakerWebAddress;
    const struct {
        const char *what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"first byte", firstByte, "unknown file format"},
        {"format level", level, newer},
        {"checksum", damaged, "damaged file: checksum error"},
        {"empty", QByteArray(), "damaged file: checksum error"},
        {"too many records", FirmwarePackage::build(tooMany), newer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A good package is reloaded first. This shows that a rejected file also drops the package
        // held before: the field shows the bad path, the labels are emptied and start is disabled.
        ASSERT_TRUE(window->loadPackage(good));
        messages.clear();
        const QString path = writeFile(QString("bad-%1.fwpak").arg(c.what), c.bytes);
        EXPECT_FALSE(window->loadPackage(path));
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_EQ(kinds.back(), MessageKind::Error);
        EXPECT_EQ(child<QLineEdit>(*window, "packageFile")->text(), path);
        EXPECT_EQ(child<QLabel>(*window, "packageIdentifier")->text(), "Device: ");
        EXPECT_EQ(child<QLabel>(*window, "packageVersion")->text(), "Version: ");
        EXPECT_FALSE(child<QPushButton>(*window, "startUpdate")->isEnabled());
    }

    // A file that cannot be read changes nothing.
    ASSERT_TRUE(window->loadPackage(good));
    messages.clear();
    const QString missing = dir.filePath("missing.fwpak");
    EXPECT_FALSE(window->loadPackage(missing));
    EXPECT_EQ(messages, QStringList{"error reading fwpak file: " + missing});
    EXPECT_TRUE(window->packageOk());
    EXPECT_EQ(child<QLineEdit>(*window, "packageFile")->text(), good);
    EXPECT_TRUE(child<QPushButton>(*window, "startUpdate")->isEnabled());
}

TEST_F(FlashtoolTest, WithoutAdaptersTheListSaysSoAndManualSelectionOffersThePorts)
{
    const QString path = peer.slavePath();
    // A present port with no adapter entry: the adapter list has nothing to offer.
    UpdaterWindow window(dir.path(), [path] { return SystemPorts{{path}, {}}; });
    window.setTiming({kReplyTimeoutMs, 20});
    window.show();
    window.startUp({});
    EXPECT_EQ(child<QComboBox>(window, "adapterList")->currentText(), kNoAdapterEntry);
    EXPECT_FALSE(window.connectionOk());
    // With no adapter, no port is tried at all, so the loader sees no request.
    EXPECT_EQ(peer.loader().requestsSeen(), 0);

    child<QCheckBox>(window, "manualPorts")->setChecked(true);
    QComboBox *ports = child<QComboBox>(window, "portList");
    EXPECT_TRUE(ports->isVisible());
    EXPECT_FALSE(child<QComboBox>(window, "adapterList")->isVisible());
    ASSERT_EQ(ports->findText(path), 0);
    ports->setCurrentIndex(0);
    // Qt emits activated only on user interaction, not on setCurrentIndex, so the test emits it
    // itself to trigger the connection.
    emit ports->activated(0);
    EXPECT_TRUE(window.connectionOk());
    EXPECT_EQ(window.portName(), path);

    // Back to the adapter list: it names the port still in use, not a missing adapter.
    child<QCheckBox>(window, "manualPorts")->setChecked(false);
    EXPECT_FALSE(ports->isVisible());
    EXPECT_TRUE(child<QComboBox>(window, "adapterList")->isVisible());
    EXPECT_TRUE(window.connectionOk());
    // Without an adapter label the list shows the bare port path that is in use.
    EXPECT_EQ(child<QComboBox>(window, "adapterList")->currentText(), path);
    QTest::mouseClick(child<QPushButton>(window, "statusShape"), Qt::LeftButton);
    EXPECT_TRUE(window.connectionOk());
}

TEST_F(FlashtoolTest, APortFixedOnTheCommandLineIsWhatTheListShows)
{
    const QString path = peer.slavePath();
    UpdaterWindow window(dir.path(), [path] { return SystemPorts{{path}, {}}; });
    window.setTiming({kReplyTimeoutMs, 20});
    window.show();
    // With -port, the package and the port are taken from the command line. The list shows the
    // fixed port even though no adapter names it.
    window.startUp(parseCommandLine({"flashtool", "-port", writePackage(test::packageRecords(1)), path}));
    EXPECT_TRUE(window.connectionOk());
    EXPECT_EQ(child<QComboBox>(window, "adapterList")->currentText(), path);
}

TEST_F(FlashtoolTest, RefreshShowsAnAdapterPluggedInWhileTheWindowIsOpen)
{
    const QString path = peer.slavePath();
    bool plugged = false;
    // The port source captures plugged by reference, so each query the window makes sees its
    // current value.
    UpdaterWindow window(dir.path(), [&] {
        return plugged ? SystemPorts{{path}, {{"FT232R USB UART (" + path + ")", path}}} : SystemPorts{{}, {}};
    });
    window.setTiming({kReplyTimeoutMs, 20});
    window.show();
    window.startUp({});
    QComboBox *adapters = child<QComboBox>(window, "adapterList");
    EXPECT_EQ(adapters->currentText(), kNoAdapterEntry);

    plugged = true;
    child<QPushButton>(window, "refreshPorts")->click();
    EXPECT_EQ(adapters->currentText(), "FT232R USB UART (" + path + ") [active]");
    // Activating entry 0 selects the newly listed adapter and connects through its port.
    emit adapters->activated(0);
    EXPECT_TRUE(window.connectionOk());
    EXPECT_EQ(window.portName(), path);
}
