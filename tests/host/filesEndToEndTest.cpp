// SPDX-License-Identifier: Apache-2.0
// Projects, settings files and offline devices end to end: znsim on a pseudo-terminal, the host
// with the real modules of the build (rs485, znseries) running its own timers, the processors'
// windows typed into, and the simulated devices' values read through znsim's control channel.
// The sample files the build writes are checked here too, against the real module.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <cstring>
#include <memory>

#include "addDeviceWizard.h"
#include "dialogs.h"
#include "loadProjectDialog.h"
#include "onlineChangesDialog.h"
#include "hostOnBus.h"
#include "settingsFile.h"
#include "soakWindow.h"

using vexa::test::SimProcess;
using namespace vexa;

namespace {

constexpr const char *kWaitsForSettingsText =
    "waits for the processor's settings text: today's znseries module answers DEVICE_SAVE with -2";

class FilesOnTheBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.startBus({"--devices", "1-3"}));
        platform::DialogAnswerer answerer;
        answerer.message = [this](platform::MessageKind, const QString &text, platform::MessageButtons buttons) {
            boxes << text;
            return buttons == platform::MessageButtons::SaveDiscardCancel ? unsavedAnswer : platform::MessageResult::Ok;
        };
        answerer.file = [this](const platform::FileDialogRequest &request) {
            ++fileDialogs;
            fileRequests.push_back(request);
            return fileAnswer;
        };
        platform::setDialogAnswerer(answerer);
        // The load-project dialog: layout and data, or what the test sets.
        platform::setModalAnswerer([this](QDialog &dialog) {
            if (auto *load = dynamic_cast<LoadProjectDialog *>(&dialog)) {
                load->layoutBox()->setChecked(loadMode != ModeProjectData);
                load->dataBox()->setChecked(loadMode != ModeProjectLayout);
                load->okButton()->click();
            }
            if (auto *online = dynamic_cast<OnlineChangesDialog *>(&dialog)) {
                onlineLists << online->list()->text();
                // For a look at the question as the user sees it.
                if (const QString shot = qEnvironmentVariable("VEXA_ONLINE_SCREENSHOT"); !shot.isEmpty())
                    online->grab().save(shot);
                QPushButton *button = onlineAnswer == OnlineChangesDialog::Choice::Send   ? online->sendButton()
                                      : onlineAnswer == OnlineChangesDialog::Choice::Read ? online->readButton()
                                                                                           : online->cancelButton();
                button->click();
            }
            return dialog.result();
        });
    }

    void TearDown() override
    {
        bus.stopHost();
        host = nullptr;
        platform::setDialogAnswerer({});
        platform::setModalAnswerer({});
    }

    // The program started in a home of its own, optionally with a project on its command line.
    void startHost(const QString &project = QString())
    {
        test::HostStart start;
        start.projectPath = project;
        start.size = {1000, 700};
        start.answerWithOk = false;
        host = &bus.startHost(start);
    }

    bool waitOnline(std::initializer_list<int> ids, int ms = 20000) { return bus.waitOnline(ids, ms); }

    // The device's channel-controls window, found by where the test put it.
    void place(int id)
    {
        const QByteArray text =
            QStringLiteral("<controls visible = \"1\" xpos = \"%1\" ypos = \"30\" link = \"1\">  </controls>")
                .arg(xOf(id))
                .toLatin1();
        const DeviceFunctions &f = host->devices().functionsOf(id);
        f.load(text.constData(), id, ModeWindowPlacement);
        f.makeVisible(id);
    }
    static int xOf(int id) { return 40 + 250 * (id % 4); }
    QLineEdit *gainBox(int id, int channel = 1) const
    {
        const QString name = QStringLiteral("editField_ch%1").arg(channel);
        for (QLineEdit *box : host->workspace()->findChildren<QLineEdit *>(name)) {
            QWidget *window = box->parentWidget();
            while (window && window->parentWidget() != host->workspace())
                window = window->parentWidget();
            if (window && window->isVisible() && window->x() == xOf(id))
                return box;
        }
        return nullptr;
    }
    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QString simGet(int id, const char *key) { return bus.simGet(id, key); }
    int simCount(int id, const char *command) { return bus.simCount(id, command); }
    bool waitSim(int id, const char *key, const QString &wanted, int ms = 10000) { return bus.waitSim(id, key, wanted, ms); }
    bool settingsTextAvailable()
    {
        char buffer[kSaveFileBufferSize] = {};
        const DeviceFunctions &f = host->devices().functionsOf(1);
        return f.bound && f.save(buffer, 1, ModeWholeSettings) == 1;
    }
    // Devices 1 to 3 scanned, online, placed and edited: ch1 gains -4.5, -5.5, -6.5.
    void editedRig()
    {
        startHost();
        ASSERT_TRUE(waitOnline({1, 2, 3})) << host->communicationLabel()->text().toStdString();
        // The initial read-back is taken in (the channel names are asked last): an edit made
        // before would give way to the device's own settings.
        for (int id = 1; id <= 3; ++id)
            ASSERT_TRUE(QTest::qWaitFor([&] { return sim.command(QStringLiteral("count %1 94").arg(id)).toInt() >= 2; },
                                        10000));
        QTest::qWait(300);
        for (int id = 1; id <= 3; ++id) {
            place(id);
            QLineEdit *box = gainBox(id);
            ASSERT_NE(box, nullptr) << id;
            const QString gain = QStringLiteral("-%1.5").arg(id + 3);
            // A late read-back of the device's own settings may still replace an edit: the
            // rig is set up when the device holds it.
            bool arrived = false;
            for (int attempt = 0; attempt < 3 && !arrived; ++attempt) {
                type(box, gain);
                arrived = waitSim(id, "ch1.gain", gain, 4000);
            }
            ASSERT_TRUE(arrived) << id << ": " << simGet(id, "ch1.gain").toStdString();
        }
    }

    // Devices 1 to 3 online and an octalink group at kGroupId, saved as this project: its text.
    QByteArray savedRigWithGroup(const QString &project)
    {
        startHost();
        EXPECT_TRUE(waitOnline({1, 2, 3}));
        DeviceInstances &d = host->devices();
        EXPECT_GE(d.addDevice(host->workspace(), kGroupId, d.modules().findDeviceModule("octalink", 2), 0), 0);
        EXPECT_TRUE(host->workspaceFiles().saveProject(project));
        return readSettingsFile(project).value_or(QByteArray());
    }
    // The File menu's "Load project" with layout and data, the workspace given up.
    void loadThroughTheMenu(const QString &project)
    {
        fileAnswer = project;
        host->menuAction("Load project")->trigger();
        fileAnswer.clear();
    }

    // As the keyboard delivers it: to the focus, through the window's shortcuts.
    static void pressCtrlS() { QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_S, Qt::ControlModifier); }

    static constexpr int kGroupId = 254;
    test::HostOnBus bus;
    SimProcess &sim = bus.sim();
    MainWindow *host = nullptr;
    QStringList boxes;
    QString fileAnswer;
    std::vector<platform::FileDialogRequest> fileRequests;
    int fileDialogs = 0;
    // The answer to the question about online devices that a load would change, and its lists.
    OnlineChangesDialog::Choice onlineAnswer = OnlineChangesDialog::Choice::Send;
    QStringList onlineLists;
    // The answer to the question about unsaved changes.
    platform::MessageResult unsavedAnswer = platform::MessageResult::Cancel;
    int loadMode = ModeProjectLayoutAndData;
    QTemporaryDir files;
};

// A device added offline and edited, whose device then comes online holding other settings:
// nothing of the edit goes out until the question is answered. Send writes the edit, Read
// takes the device's settings into the window, Cancel leaves both as they are and lets a later
// edit through. A device whose settings never come back is listed as not read.
TEST_F(FilesOnTheBus, ADeviceAddedOfflineAsksBeforeItsEditsReachTheDeviceComingOnline)
{
    startHost();
    ASSERT_TRUE(waitOnline({1, 2, 3}));
    struct Case {
        int id;
        OnlineChangesDialog::Choice answer;
        bool settingsAnswered;
        const char *deviceGain;   // after the answer
        const char *windowGain;
    };
    using Choice = OnlineChangesDialog::Choice;
    const Case cases[] = {
        {7, Choice::Send, true, "-7.5", "-7.5"},
        {9, Choice::Read, true, "-20.0", "-20.0"},
        {10, Choice::Cancel, true, "-20.0", "-7.5"},
        {11, Choice::Send, false, "-7.5", "-7.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        AddDeviceWizard *wizard = host->addDeviceWizard();
        wizard->prepare(QString::fromLatin1(kKindDevice));
        ASSERT_GE(wizard->typeList()->count(), 1);
        wizard->nextButton()->click();
        wizard->idBox()->setCurrentText(QString::number(c.id));
        wizard->addButton()->click();
        ASSERT_TRUE(host->devices().ids().inUse(c.id));
        EXPECT_EQ(host->devices().ids().status(c.id), "offline");
        place(c.id);
        QLineEdit *box = gainBox(c.id);
        ASSERT_NE(box, nullptr);
        type(box, "-7.5");

        const qsizetype asked = onlineLists.size();
        onlineAnswer = c.answer;
        ASSERT_EQ(sim.command(QStringLiteral("add %1").arg(c.id)), "");
        ASSERT_EQ(sim.command(QStringLiteral("set %1 ch1.gain -20").arg(c.id)), "");
        if (!c.settingsAnswered) {
            ASSERT_EQ(sim.command(QStringLiteral("fault %1 unanswered 4").arg(c.id)), "");
        }
        EXPECT_TRUE(waitOnline({c.id}, 30000)) << host->devices().ids().status(c.id).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return onlineLists.size() > asked; }, 40000));
        const QString line = onlineLists.back();
        EXPECT_TRUE(line.startsWith(QStringLiteral("ID %1 ").arg(c.id))) << line.toStdString();
        EXPECT_TRUE(line.contains(c.settingsAnswered ? QStringLiteral("controls") : QStringLiteral("not read")))
            << line.toStdString();
        EXPECT_EQ(simCount(c.id, "87"), 0) << "no gain record before the answer";

        EXPECT_TRUE(waitSim(c.id, "ch1.gain", c.deviceGain)) << simGet(c.id, "ch1.gain").toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->text().replace(',', '.') == QLatin1String(c.windowGain); }, 10000))
            << box->text().toStdString();
        if (c.answer != Choice::Send) {
            // A later edit goes out alone: nothing of what was held went before it.
            type(box, "-8.5");
            EXPECT_TRUE(waitSim(c.id, "ch1.gain", "-8.5")) << simGet(c.id, "ch1.gain").toStdString();
            EXPECT_EQ(simCount(c.id, "87"), 1);
            EXPECT_EQ(simCount(c.id, "80"), 0) << "no equaliser record";
        }
        EXPECT_EQ(onlineLists.size(), asked + 1) << "asked once";
        // The next case's window takes this one's place.
        QWidget *window = box->parentWidget();
        while (window && window->parentWidget() != host->workspace())
            window = window->parentWidget();
        ASSERT_NE(window, nullptr);
        window->close();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

TEST_F(FilesOnTheBus, AProjectRecreatesTheRigInAFreshHome)
{
    editedRig();
    if (!settingsTextAvailable())
        GTEST_SKIP() << kWaitsForSettingsText;
    fileAnswer = files.filePath("rig.vproj");
    host->fileCommands().saveProjectAs();
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    ASSERT_TRUE(QFile::exists(fileAnswer));
    host->close();
    bus.stopHost();
    host = nullptr;

    // The devices changed meanwhile; the project puts its values back.
    for (int id = 1; id <= 3; ++id)
        ASSERT_EQ(sim.command(QStringLiteral("set %1 ch1.gain 0").arg(id)), "");
    startHost(fileAnswer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->devices().ids().inUse(3); }, 5000));
    EXPECT_EQ(host->windowHandle()->title(), host->baseTitle() + " " + fileAnswer);
    for (int id = 1; id <= 3; ++id) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return gainBox(id) != nullptr; }, 5000)) << "window of " << id;
        EXPECT_TRUE(waitSim(id, "ch1.gain", QStringLiteral("-%1.5").arg(id + 3), 20000))
            << id << ": " << simGet(id, "ch1.gain").toStdString();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

// The title's "*" follows the workspace against its file; a load and Ctrl+Q ask before unsaved
// changes go, and a save from that question is the normal save.
TEST_F(FilesOnTheBus, UnsavedChangesShowInTheTitleAndAreAskedAboutBeforeTheyGo)
{
    editedRig();
    if (!settingsTextAvailable())
        GTEST_SKIP() << kWaitsForSettingsText;
    const auto shownTitle = [this] { return host->windowHandle()->title(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return host->isWindowModified(); }, 10000)) << "scanned devices, no file";
    EXPECT_EQ(shownTitle(), host->baseTitle() + "*");

    fileAnswer = files.filePath("rig.vproj");
    QTest::keyClick(host, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(fileAnswer)) << boxes.join(" | ").toStdString();
    EXPECT_EQ(shownTitle(), host->baseTitle() + " " + fileAnswer);
    const QByteArray firstSave = [&] { QFile f(fileAnswer); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    type(gainBox(2), "-9.5");
    ASSERT_TRUE(waitSim(2, "ch1.gain", "-9.5"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTitle() == host->baseTitle() + " " + fileAnswer + "*"; }, 10000))
        << shownTitle().toStdString();

    // A load asks first; Cancel leaves the workspace as it is.
    boxes.clear();
    host->menuAction("Load project")->trigger();
    EXPECT_EQ(boxes, QStringList{"The workspace has changes that are not saved in " + fileAnswer + ". Save them?"});
    EXPECT_EQ(fileDialogs, 1) << "no file asked for";

    // Ctrl+Q: Cancel keeps the program; Save writes the project and ends it.
    boxes.clear();
    QTest::keyClick(host, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(host->running());
    EXPECT_TRUE(host->isVisible());
    unsavedAnswer = platform::MessageResult::Save;
    QTest::keyClick(host, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(host->running());
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(fileDialogs, 1) << "saved to the current project";
    QFile saved(fileAnswer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_NE(saved.readAll(), firstSave) << "the edit is in the file";
}

TEST_F(FilesOnTheBus, DiscardEndsTheProgramAndNewProjectEmptiesTheWorkspace)
{
    startHost();
    ASSERT_TRUE(waitOnline({1, 2, 3}));
    const QString untitled = "The workspace is not saved in a project. Save it?";

    unsavedAnswer = platform::MessageResult::Discard;
    host->menuAction("New project")->trigger();
    EXPECT_EQ(boxes, QStringList{untitled});
    EXPECT_TRUE(host->devices().ids().workspaceIsEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host->workspace()->findChildren<QLineEdit *>("editField_ch1").isEmpty()) << "the windows went too";
    EXPECT_EQ(host->windowHandle()->title(), host->baseTitle());

    // The bus scan finds the devices again: devices without a file.
    ASSERT_TRUE(waitOnline({1, 2, 3}, 40000));
    boxes.clear();
    QTest::keyClick(host, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(boxes, QStringList{untitled});
    EXPECT_FALSE(host->running());
    EXPECT_EQ(fileDialogs, 0);
}

TEST_F(FilesOnTheBus, DataOnlyAndLayoutOnlyDoWhatTheySay)
{
    editedRig();
    if (!settingsTextAvailable())
        GTEST_SKIP() << kWaitsForSettingsText;
    const QString project = files.filePath("rig.vproj");
    ASSERT_TRUE(host->workspaceFiles().saveProject(project));

    // Data only: the devices stay where they are and take the project's values.
    for (int id = 1; id <= 3; ++id)
        ASSERT_EQ(sim.command(QStringLiteral("set %1 ch1.gain -30").arg(id)), "");
    host->devices().functionsOf(2).load("<controls visible = \"1\" xpos = \"900\" ypos = \"400\" link = \"1\">  </controls>",
                                        2, ModeWindowPlacement);
    ASSERT_TRUE(host->workspaceFiles().load(project, ModeProjectData, -1));
    EXPECT_TRUE(waitSim(2, "ch1.gain", "-5.5", 20000)) << simGet(2, "ch1.gain").toStdString();
    EXPECT_EQ(gainBox(2), nullptr) << "device 2's window was not moved back";

    // Layout only: the windows come back, the devices keep their own values.
    for (int id = 1; id <= 3; ++id)
        ASSERT_EQ(sim.command(QStringLiteral("set %1 ch1.gain -12").arg(id)), "");
    ASSERT_TRUE(host->workspaceFiles().load(project, ModeProjectLayout, -1));
    ASSERT_TRUE(waitOnline({1, 2, 3}));
    for (int id = 1; id <= 3; ++id) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return gainBox(id) != nullptr; }, 5000)) << id;
        EXPECT_TRUE(QTest::qWaitFor([&] { return gainBox(id)->text().replace(',', '.').toDouble() == -12; }, 10000))
            << id << ": " << gainBox(id)->text().toStdString();
    }
    EXPECT_EQ(simGet(1, "ch1.gain"), "-12.0");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

TEST_F(FilesOnTheBus, ASettingsFileFromOneDeviceReachesAnother)
{
    editedRig();
    if (!settingsTextAvailable())
        GTEST_SKIP() << kWaitsForSettingsText;
    const QString file = files.filePath("one.vexa");
    ASSERT_TRUE(host->workspaceFiles().saveDevice(file, 1));
    ASSERT_TRUE(host->workspaceFiles().load(file, ModeSettingsFile, 2));
    EXPECT_TRUE(waitSim(2, "ch1.gain", "-4.5")) << simGet(2, "ch1.gain").toStdString();
    EXPECT_EQ(simGet(3, "ch1.gain"), "-6.5") << "only the active device takes the file";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

// A sample opened while the devices it names are online: each one that would change is listed
// with how much, and nothing reaches the bus until Send is chosen. Read keeps the devices' own
// settings in the workspace; Send writes the sample's.
TEST_F(FilesOnTheBus, ASampleMeetingOnlineDevicesChangesNothingUntilSendIsChosen)
{
    editedRig();
    if (!settingsTextAvailable())
        GTEST_SKIP() << kWaitsForSettingsText;
    const QString sample = QDir(host->dataFolder()).filePath(QStringLiteral("demos/Small stage.vproj"));
    ASSERT_TRUE(QFileInfo::exists(sample)) << sample.toStdString();
    unsavedAnswer = platform::MessageResult::Discard;
    const auto openSample = [&] {
        fileAnswer = sample;
        host->menuAction("Load sample projects")->trigger();
        fileAnswer.clear();
    };
    // Gain records to the devices the test does not edit.
    const auto gainRecords = [&] { return simCount(1, "87") + simCount(3, "87"); };
    const int records = gainRecords();

    onlineAnswer = OnlineChangesDialog::Choice::Cancel;
    openSample();
    ASSERT_EQ(onlineLists.size(), 1);
    const QStringList lines = onlineLists.front().split('\n');
    ASSERT_EQ(lines.size(), 3) << onlineLists.front().toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ID 1 "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" values differ — "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("controls"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("device name"))) << lines[0].toStdString();
    EXPECT_EQ(gainBox(1)->text(), QStringLiteral("-4.5")) << "the workspace is as it was";

    onlineAnswer = OnlineChangesDialog::Choice::Read;
    openSample();
    ASSERT_EQ(onlineLists.size(), 2);
    // The sample's devices read what the devices hold; nothing of the sample went before that.
    const auto savedText = [&](int id) {
        std::vector<char> buffer(kSaveFileBufferSize);
        const DeviceFunctions &f = host->devices().functionsOf(id);
        return f.bound && f.save(buffer.data(), id, ModeWholeSettings) == 1 ? QString::fromLatin1(buffer.data()) : QString();
    };
    for (const auto &[id, gain] : {std::pair{1, "-4.5"}, std::pair{3, "-6.5"}})
        EXPECT_TRUE(QTest::qWaitFor([&] { return savedText(id).contains(QStringLiteral("gain = \"%1\"").arg(gain)); }, 20000))
            << id << ": " << savedText(id).toStdString();
    EXPECT_EQ(simGet(1, "ch1.gain"), QStringLiteral("-4.5"));
    EXPECT_EQ(simGet(3, "ch1.gain"), QStringLiteral("-6.5"));
    EXPECT_EQ(gainRecords(), records);

    onlineAnswer = OnlineChangesDialog::Choice::Send;
    openSample();
    EXPECT_TRUE(waitSim(1, "ch1.gain", "-3.0")) << simGet(1, "ch1.gain").toStdString();
    EXPECT_TRUE(waitSim(3, "ch1.gain", "-6.0")) << simGet(3, "ch1.gain").toStdString();
}

// A device preset over an online device: Read and Cancel leave device and window as they are.
TEST_F(FilesOnTheBus, ADevicePresetAsksBeforeItChangesAnOnlineDevice)
{
    editedRig();
    if (!settingsTextAvailable())
        GTEST_SKIP() << kWaitsForSettingsText;
    const QString file = files.filePath("one.vexa");
    ASSERT_TRUE(host->workspaceFiles().saveDevice(file, 1));
    host->trafficLoop().signal(2, SignalActivated);   // as a click on its window makes it
    for (const auto answer : {OnlineChangesDialog::Choice::Read, OnlineChangesDialog::Choice::Cancel}) {
        onlineAnswer = answer;
        fileAnswer = file;
        host->menuAction("Load active device preset")->trigger();
        EXPECT_EQ(gainBox(2)->text(), QStringLiteral("-5.5"));
    }
    ASSERT_EQ(onlineLists.size(), 2);
    EXPECT_TRUE(onlineLists.front().startsWith(QStringLiteral("ID 2 "))) << onlineLists.front().toStdString();
    // An edit of device 3 gets through: nothing of the file went to device 2 before it.
    type(gainBox(3), QStringLiteral("-9"));
    ASSERT_TRUE(waitSim(3, "ch1.gain", "-9.0"));
    EXPECT_EQ(simGet(2, "ch1.gain"), QStringLiteral("-5.5"));

    onlineAnswer = OnlineChangesDialog::Choice::Send;
    host->menuAction("Load active device preset")->trigger();
    EXPECT_TRUE(waitSim(2, "ch1.gain", "-4.5")) << simGet(2, "ch1.gain").toStdString();
}

// A project's element for one device: its own channel names, gains and one value of each
// block, the controls window placed where the test looks for it.
QByteArray projectElement(int id, int left)
{
    return QStringLiteral(
               "<device id = \"%1\" name = \"znseries\" version = \"2.2\" alias = \"Rig %1\">\r\n\r\n"
               "<channel nr = \"1\" name = \"A%1\"/>\r\n\r\n"
               "<channel nr = \"2\" name = \"B%1\"/>\r\n\r\n"
               "<controls link1 = \"0\" visible = \"1\" xpos = \"%2\" ypos = \"30\">\r\n"
               "  <gain channel = \"1\" gain = \"-6.5\" mute = \"0\" inv = \"0\"/>\r\n"
               "  <gain channel = \"2\" gain = \"-3.5\" mute = \"0\" inv = \"0\"/>\r\n"
               "</controls>\r\n\r\n"
               "<equalizer enabled = \"1\" link1 = \"0\">\r\n"
               "  <filter channel = \"1\" nr = \"1\" gain = \"4.5\" freq = \"100.0\" q = \"2.0\" on = \"1\"/>\r\n"
               "</equalizer>\r\n\r\n"
               "<dynamic enabled = \"1\" link = \"0\">\r\n"
               "  <levels channel = \"1\" limit = \"12.0\" compress = \"6.0\" ratio = \"4.0\" enabled = \"1\"/>\r\n"
               "</dynamic>\r\n\r\n"
               "<delay enabled = \"1\" link = \"0\">\r\n"
               "  <time channel = \"1\" delaytime = \"2.50\" enabled = \"1\"/>\r\n"
               "</delay>\r\n\r\n"
               "<xover enabled = \"1\" link = \"0\">\r\n"
               "  <highpass channel = \"1\" freq = \"120.0\" enabled = \"1\"/>\r\n"
               "</xover>\r\n\r\n"
               "</device>\r\n")
        .arg(id)
        .arg(left)
        .toLatin1();
}

// A project whose element for an online device holds a value no device takes: nothing of that
// element, nor any default, reaches the device, its instance reads what the device holds, and
// the file does not become the workspace's, so Ctrl+S asks for a name instead of writing less
// over it. The other device takes its element as usual.
TEST_F(FilesOnTheBus, ARefusedElementSendsNothingAndItsFileIsNotOverwritten)
{
    ASSERT_EQ(sim.command("set 1 ch1.gain -20"), "");
    ASSERT_EQ(sim.command("set 1 name RealDev"), "");
    startHost();
    ASSERT_TRUE(waitOnline({1, 2, 3}));
    QByteArray refused = projectElement(1, xOf(1));
    ASSERT_TRUE(refused.contains("gain = \"-6.5\""));
    refused.replace("gain = \"-6.5\"", "gain = \"nan\"");
    const QByteArray original = settingsFileText(refused + projectElement(2, xOf(2)));
    const QString project = files.filePath("refused.vproj");
    ASSERT_TRUE(writeSettingsFile(project, original));
    const int gainRecords = simCount(1, "87");

    unsavedAnswer = platform::MessageResult::Discard;
    loadThroughTheMenu(project);
    ASSERT_TRUE(host->devices().ids().inUse(1));
    EXPECT_TRUE(waitSim(2, "ch1.gain", "-6.5")) << simGet(2, "ch1.gain").toStdString();
    const auto savedText = [&] {
        std::vector<char> buffer(kSaveFileBufferSize);
        const DeviceFunctions &f = host->devices().functionsOf(1);
        return f.bound && f.save(buffer.data(), 1, ModeWholeSettings) == 1 ? QString::fromLatin1(buffer.data()) : QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return savedText().contains("gain = \"-20.0\"") && savedText().contains("RealDev"); },
                                20000))
        << savedText().toStdString();
    EXPECT_EQ(simGet(1, "ch1.gain"), "-20.0");
    EXPECT_EQ(simGet(1, "name"), "RealDev");
    EXPECT_EQ(simCount(1, "87"), gainRecords);
    EXPECT_TRUE(boxes.join('|').contains("the devices with id 1 could not take their settings")) << boxes.join('|').toStdString();
    EXPECT_EQ(host->windowHandle()->title().left(host->baseTitle().size()), host->baseTitle());
    EXPECT_FALSE(host->windowHandle()->title().contains(project)) << host->windowHandle()->title().toStdString();

    const int asked = fileDialogs;
    pressCtrlS();
    EXPECT_EQ(fileDialogs, asked + 1) << "a name is asked for";
    EXPECT_EQ(readSettingsFile(project).value_or(QByteArray()), original);
}

// Names of a project written as UTF-8 reach the device in its own character set and come back
// into the next save as the same names (in Latin-1, as this program writes files); a character
// the device cannot hold is a "?" the load warns of once.
TEST_F(FilesOnTheBus, NonAsciiNamesSurviveTheRoundTripThroughTheDevice)
{
    startHost();
    ASSERT_TRUE(waitOnline({1, 2, 3}));
    QByteArray element = projectElement(1, xOf(1));
    element.replace("name = \"A1\"", "name = \"B\xc3\xbchne\"");
    element.replace("alias = \"Rig 1\"", "alias = \"Caf\xc3\xa9 \xe6\x97\xa5\"");
    const QString project = files.filePath("names.vproj");
    ASSERT_TRUE(writeSettingsFile(project, settingsFileText(element)));
    unsavedAnswer = platform::MessageResult::Discard;
    loadThroughTheMenu(project);
    EXPECT_TRUE(boxes.join('|').contains("1 characters of names beyond the devices' character set became \"?\""))
        << boxes.join('|').toStdString();

    // On the wire: one byte a character.
    const auto sent = [&](const char *command, const char *address) {
        return sim.command(QStringLiteral("last 1 %1 %2").arg(command, address));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent("95", "1").startsWith("000042FC686E6520"); }, 20000)) << sent("95", "1").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent("8F", "2").startsWith("0000436166E9203F20"); }, 20000)) << sent("8F", "2").toStdString();

    // Read back from the device (asked anew) and saved.
    host->devices().functionsOf(1).readBack(1);
    const int asked = simCount(1, "94");
    ASSERT_TRUE(QTest::qWaitFor([&] { return simCount(1, "94") >= asked + 2; }, 10000));
    const QString saved = files.filePath("saved.vproj");
    fileAnswer = saved;
    host->fileCommands().saveProjectAs();
    const QByteArray text = readSettingsFile(saved).value_or(QByteArray());
    EXPECT_TRUE(text.contains("<channel nr = \"1\" name = \"B\xfchne\"/>")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("alias = \"Caf\xe9 ?\"")) << text.left(400).toStdString();
}

// Every project of the repository (the samples as the build writes them, their seeds, the fuzz
// corpus) loaded and saved again is the same file byte for byte: nothing of it is lost or
// rewritten on the way through the modules.
TEST_F(FilesOnTheBus, EveryProjectOfTheRepositoryIsSavedBackByteForByte)
{
    startHost();
    ASSERT_TRUE(waitOnline({1, 2, 3}));
    if (!settingsTextAvailable())
        GTEST_SKIP() << kWaitsForSettingsText;
    QStringList projects;
    for (const QString &folder : {QDir(host->dataFolder()).filePath("demos"), QStringLiteral(VEXA_SOURCE_DIR "/data/samples"),
                                  QStringLiteral(VEXA_SOURCE_DIR "/fuzz/corpus/settings_file")})
        for (const QFileInfo &info : QDir(folder).entryInfoList({"*.vproj"}, QDir::Files))
            projects << info.absoluteFilePath();
    ASSERT_GE(projects.size(), 4);
    unsavedAnswer = platform::MessageResult::Discard;
    for (const QString &project : projects) {
        SCOPED_TRACE(project.toStdString());
        // Saved by this program, the file names this program's version in its wrapper.
        QByteArray original = readSettingsFile(project).value_or(QByteArray());
        const QByteArray wrapperEnd = "\r\n\r\n<vexa version = \"";
        const qsizetype bodyStart = original.indexOf("\">", original.indexOf(wrapperEnd));
        ASSERT_GT(bodyStart, 0);
        original = settingsFileText(QByteArray()).left(settingsFileText(QByteArray()).indexOf("\">") ) + original.mid(bodyStart);
        const QString copy = files.filePath("copy.vproj");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(project, copy));
        const LoadResult result = host->workspaceFiles().load(copy, ModeProjectLayoutAndData, -1);
        ASSERT_TRUE(result.whole());
        ASSERT_TRUE(host->workspaceFiles().saveProject(copy));
        const QByteArray saved = readSettingsFile(copy).value_or(QByteArray());
        if (saved != original) {
            qsizetype at = 0;
            while (at < saved.size() && at < original.size() && saved[at] == original[at])
                ++at;
            ADD_FAILURE() << "differs at byte " << at << ":\n" << original.mid(at - 80, 200).toStdString() << "\n---\n"
                          << saved.mid(at - 80, 200).toStdString();
        }
    }
}

// A project of a newer program, loaded through the menu and saved with Ctrl+S: the elements no
// installed module serves are still in the file, byte for byte, beside the devices.
TEST_F(FilesOnTheBus, ElementsOfANewerProgramSurviveALoadAndASave)
{
    startHost();
    ASSERT_TRUE(waitOnline({1, 2, 3}));
    const QByteArray future = "<device id = \"9\" name = \"futurebox\" version = \"3.0\" alias = \"Next\">\r\n"
                              "<speaker model = \"X\"/>\r\n</device>\r\n";
    const QByteArray newer = "<device id = \"10\" name = \"znseries\" version = \"3.0\">\r\n<controls/>\r\n</device>\r\n";
    const QString project = files.filePath("newer.vproj");
    ASSERT_TRUE(writeSettingsFile(project, settingsFileText(projectElement(1, xOf(1)) + future + newer)));
    unsavedAnswer = platform::MessageResult::Discard;
    loadThroughTheMenu(project);
    ASSERT_TRUE(host->devices().ids().inUse(1));
    EXPECT_FALSE(host->devices().ids().inUse(9));
    EXPECT_EQ(host->fileCommands().projectPath(), project) << "nothing of the file is lost: it is the project";
    EXPECT_TRUE(boxes.join('|').contains("the elements of id 9, 10 are kept as they are")) << boxes.join('|').toStdString();

    const int asked = fileDialogs;
    pressCtrlS();
    EXPECT_EQ(fileDialogs, asked) << "saved to the project itself";
    const QByteArray saved = readSettingsFile(project).value_or(QByteArray());
    EXPECT_TRUE(saved.contains(future + newer)) << saved.right(400).toStdString();
    EXPECT_TRUE(saved.contains("<device id = \"1\" name = \"znseries\""));
}

// The devices hold other names and values than the project when it is loaded and they come
// online; the project's go to the devices, and the read-back the devices answer as they come
// online (channel names included) must not put the old ones back into the windows.
TEST_F(FilesOnTheBus, AfterAProjectLoadTheWindowsShowWhatTheDevicesHold)
{
    const std::vector<int> ids{1, 2};
    for (int id : ids)
        for (const char *command : {"ch1.eq.1.gain -9", "ch1.limit 20", "ch1.delay 7", "ch1.hp.freq 300", "ch1.gain -20"})
            ASSERT_EQ(sim.command(QStringLiteral("set %1 %2").arg(id).arg(command)), "") << command;
    QByteArray body;
    for (int id : ids)
        body += projectElement(id, xOf(id));
    const QString project = files.filePath("rig.vproj");
    ASSERT_TRUE(writeSettingsFile(project, settingsFileText(body)));
    startHost(project);
    ASSERT_TRUE(waitOnline({1, 2})) << host->communicationLabel()->text().toStdString();

    const std::vector<std::pair<const char *, QString>> held{
        {"ch1.gain", "-6.5"}, {"ch2.gain", "-3.5"},  {"ch1.eq.1.gain", "4.5"},
        {"ch1.limit", "12.0"}, {"ch1.delay", "2.50"}, {"ch1.hp.freq", "120"},
    };
    // What the windows keep, in the device's own settings text.
    const QStringList kept{
        "<gain channel = \"1\" gain = \"-6.5\"",
        "<filter channel = \"1\" nr = \"1\" gain = \"4.5\" freq = \"100.0\" q = \"2.0\" on = \"1\"/>",
        "<levels channel = \"1\" limit = \"12.0\" compress = \"6.0\" ratio = \"4.0\" enabled = \"1\"/>",
        "<time channel = \"1\" delaytime = \"2.50\" enabled = \"1\"/>",
        "<highpass channel = \"1\" freq = \"120.0\" enabled = \"1\"/>",
    };
    for (int id : ids) {
        EXPECT_TRUE(waitSim(id, "ch1.name", QStringLiteral("A%1").arg(id))) << simGet(id, "ch1.name").toStdString();
        EXPECT_TRUE(waitSim(id, "ch2.name", QStringLiteral("B%1").arg(id))) << simGet(id, "ch2.name").toStdString();
        for (const auto &[key, value] : held)
            EXPECT_TRUE(waitSim(id, key, value)) << id << " " << key << ": " << simGet(id, key).toStdString();
        // The device has answered the names asked as it came online.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim.command(QStringLiteral("count %1 94").arg(id)).toInt() >= 2; },
                                    10000));
    }
    QTest::qWait(500);   // the last answers reach the host

    for (int id : ids) {
        QLineEdit *box = gainBox(id);
        ASSERT_NE(box, nullptr) << id;
        test::SoakWindow window{id, box->parentWidget(), {}};
        const QStringList differences = window.differences(sim);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(" | ").toStdString();
        char text[kSaveFileBufferSize] = {};
        const DeviceFunctions &f = host->devices().functionsOf(id);
        ASSERT_EQ(f.save(text, id, ModeWholeSettings), 1);
        for (const QString &line : kept)
            EXPECT_TRUE(QByteArray(text).contains(line.toLatin1())) << id << ": " << line.toStdString();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

// A group element listing 70 sends: the group takes the first 64 (control, ID, output order), the
// load's one warning names the group and the 6 left out, and the file, which the workspace no
// longer matches, is not the current project: saving asks for a name and writes the 64.
TEST_F(FilesOnTheBus, AGroupOfSeventySendsKeepsSixtyFourAndTheLoadSaysSo)
{
    const QString project = files.filePath("seventy.vproj");
    QByteArray text = savedRigWithGroup(project);
    const qsizetype from = text.indexOf("<config>");
    const qsizetype to = text.indexOf("</config>") + qsizetype(strlen("</config>"));
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from);
    // Control 1 sends to both outputs of IDs 1 to 35.
    QByteArray config = "<config>\r\n <sender channel = \"1\">\r\n";
    for (int id = 1; id <= 35; ++id)
        config += QStringLiteral("  <receiver id = \"%1\" ch1 = \"1\" ch2 = \"1\"/>\r\n").arg(id).toLatin1();
    config += " </sender>\r\n</config>";
    text.replace(from, to - from, config);
    ASSERT_TRUE(writeSettingsFile(project, text));
    boxes.clear();
    unsavedAnswer = platform::MessageResult::Discard;

    loadThroughTheMenu(project);
    ASSERT_TRUE(host->devices().ids().inUse(kGroupId));
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), "Not everything of " + project + " could be loaded:\n"
                            "id 254 \"8 channel group\": 6 of its 70 remote sends were left out (64 at most)");
    EXPECT_EQ(host->fileCommands().projectPath(), "");

    const QString saved = files.filePath("saved.vproj");
    fileAnswer = saved;
    pressCtrlS();
    ASSERT_EQ(fileRequests.size(), 2u) << "the load's and the save's";
    EXPECT_TRUE(fileRequests.back().save);
    const QByteArray written = readSettingsFile(saved).value_or(QByteArray());
    const QByteArray sends = written.mid(written.indexOf("<config>"));
    EXPECT_EQ(sends.count("<receiver "), 32);
    EXPECT_EQ(sends.count("ch1 = \"1\"") + sends.count("ch2 = \"1\""), 64);
    EXPECT_TRUE(sends.contains("<receiver id = \"32\" ch1 = \"1\" ch2 = \"1\"/>"));
    EXPECT_TRUE(readSettingsFile(project) == text) << "the file with 70 is left as it was";
}

// A group element with one number that cannot be read: no blank group joins the workspace, the
// warning names it, and Ctrl+S cannot overwrite the good file with what was loaded.
TEST_F(FilesOnTheBus, AnUnreadableGroupElementIsNotCreatedAndItsFileNotOverwritten)
{
    const QString project = files.filePath("broken.vproj");
    QByteArray text = savedRigWithGroup(project);
    ASSERT_TRUE(text.contains("<sender channel = \"1\">"));
    text.replace("<sender channel = \"1\">", "<sender channel = \"one\">");
    ASSERT_TRUE(writeSettingsFile(project, text));
    boxes.clear();
    unsavedAnswer = platform::MessageResult::Discard;

    loadThroughTheMenu(project);
    EXPECT_FALSE(host->devices().ids().inUse(kGroupId));
    for (int id = 1; id <= 3; ++id)
        EXPECT_TRUE(host->devices().ids().inUse(id)) << id;
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), "Not everything of " + project + " could be loaded:\n"
                            "the devices with id 254 could not take their settings and were left out");
    EXPECT_EQ(host->fileCommands().projectPath(), "");
    EXPECT_EQ(host->windowHandle()->title(), host->baseTitle() + "*") << "no file, and devices not saved in one";

    // Ctrl+S asks for a name; cancelled, nothing is written.
    pressCtrlS();
    EXPECT_EQ(fileRequests.size(), 2u) << "the load's and the save's";
    EXPECT_TRUE(fileRequests.back().save);
    EXPECT_TRUE(readSettingsFile(project) == text) << "the good file is left as it was";
}

// The files the build writes with the host's own writer and the real module.
TEST(SampleFiles, TheClearSettingsFileLeavesStandbyAndNameAndEverySampleLoads)
{
    const QString defaults = QStringLiteral(VEXA_DIST_DIR "/system/default.vexa");
    if (!QFile::exists(defaults))
        GTEST_SKIP() << kWaitsForSettingsText << " (so the build writes no samples)";
    const std::optional<QByteArray> text = readSettingsFile(defaults);
    ASSERT_TRUE(text.has_value());
    const SettingsFileContent content = parseSettingsFile(*text);
    ASSERT_TRUE(content.complete);
    ASSERT_EQ(content.elements.size(), 1u);
    EXPECT_EQ(content.elements[0].moduleName, "znseries");
    EXPECT_FALSE(text->contains("<status")) << "clearing must not take a device out of standby";
    EXPECT_TRUE(text->contains("alias = \"\"")) << "clearing keeps the device's name";

    const QStringList samples = QDir(QStringLiteral(VEXA_DIST_DIR "/demos")).entryList({"*.vproj"}, QDir::Files);
    EXPECT_GE(samples.size(), 2);
    for (const QString &sample : samples) {
        const std::optional<QByteArray> project = readSettingsFile(QStringLiteral(VEXA_DIST_DIR "/demos/") + sample);
        ASSERT_TRUE(project.has_value()) << sample.toStdString();
        const SettingsFileContent parsed = parseSettingsFile(*project);
        EXPECT_TRUE(parsed.complete) << sample.toStdString();
        EXPECT_GE(parsed.elements.size(), 3u) << sample.toStdString();
    }
}

} // namespace
