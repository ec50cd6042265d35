// SPDX-License-Identifier: Apache-2.0
// The communication module as the host loads it, talking to znsim over a pseudo-terminal
// and over TCP.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QHostAddress>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "busLink.h"
#include "diagnosticLog.h"
#include "dialogs.h"
#include "library.h"
#include "rs485.h"
#include "rs485SettingsDialog.h"
#include "serialPorts.h"
#include "moduleExports.h"
#include "moduleInterface.h"
#include "simProcess.h"

using namespace vexa;
using vexa::test::SimProcess;

namespace {

// Every message the module hands back through its callback, in arrival order. Both fixtures share
// it because the callback is a plain function. Each SetUp empties it, so counts and indexes start
// at zero in every test.
std::vector<std::string> g_received;

// Callback given to init: copies each delivered C string into g_received, so a test can read it
// after the module's buffer is gone.
void VEXA_CALL receive(const char *message) { g_received.emplace_back(message); }

// The module as loaded from the shared library: the inherited CommunicationExports members are the
// function pointers that bindCommunicationExports fills. The two lookups it does not cover are
// kept beside them, with the library object they were taken from.
struct Rs485 : CommunicationExports {
    platform::Library library;
    MODULE_INFO_fn info = nullptr;
    PLUGIN_INIT_fn moduleInit = nullptr;

    // The buffer is filled with 'x' first, so bytes the module never writes stay visible. strnlen
    // stops at the buffer's end, so a status written without a terminator yields at most
    // kStatusBufferSize characters and nothing beyond the buffer is read.
    std::string status()
    {
        char buffer[kStatusBufferSize];
        std::memset(buffer, 'x', sizeof buffer);
        getStatus(buffer);
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    }
};

// One scan request, ended by CR LF, for a device given as two upper-case hex digits: id 5 gives
// device = "05", id 12 gives "0C".
std::string scan(int id)
{
    char text[100];
    std::snprintf(text, sizeof text, "<scan device = \"%02X\" command = \"20\" priority = \"FF\" id = \"FF\">01</scan>\r\n", id);
    return text;
}

// One command 87 set request for a device and a request ID, both as two hex digits: gain(1, 100)
// gives device = "01" and id = "64". Device 255 gives "FF", which the broadcast test uses. data
// goes in unchanged as the element's content.
std::string gain(int device, int id, const char *data = "FF3801")
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "<set device = \"%02X\" priority = \"00\" command = \"87\" adrh = \"01\" adrl = \"01\" id = \"%02X\" >%s</set>\r\n",
                  device, id, data);
    return text;
}

// Counts delivered messages whose text holds device = "XX" with exactly this spacing and quoting.
// So the device must be passed as the two upper-case hex digits the module prints, e.g. "0A", not
// "a".
size_t countFrom(const std::string &device)
{
    return size_t(std::count_if(g_received.begin(), g_received.end(), [&](const std::string &m) {
        return m.find("device = \"" + device + "\"") != std::string::npos;
    }));
}

// The module as the host loads it; one per process, kept off the bus by tests that do not use it.
Rs485 *rs = nullptr;

// Writes rs485.conf in the folder below the config home where the test expects the module to look.
// The [General] header lets QSettings in INI format read the keys without a group prefix. Truncate
// drops whatever an earlier test wrote.
void writeSettingsIn(const QString &home, const QString &body)
{
    const QString dir = home + "/Kalvo Audio AG/Orbita Soft";
    QDir().mkpath(dir);
    QFile f(dir + "/rs485.conf");
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(("[General]\n" + body).toUtf8());
}

// qWaitFor keeps processing Qt events while it waits, and replies reach g_received only from those
// events. It returns false when ms passes with fewer than n replies.
bool waitForReplies(size_t n, int ms = 3000)
{
    return QTest::qWaitFor([n] { return g_received.size() >= n; }, ms);
}

// Fixture for the one shared module instance: the suite setup loads it once, and each test starts
// its own simulator through sim, which goes away with the test.
class Rs485Test : public ::testing::Test {
protected:
    // Static and never deleted: the module keeps reading its settings below this path for the
    // whole process.
    static inline QTemporaryDir *home = nullptr;
    SimProcess sim;

    // Order matters: the environment is set before the library is loaded, so the module's first
    // look at its settings and port finds the temporary folder and a path that does not exist.
    // PLUGIN_INIT must then return 1 before init hands over the callback.
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", home->path().toUtf8());
        qputenv("VEXA_RS485_PORT", "/nonexistent/ttyUSB9");
        rs = new Rs485;
        ASSERT_TRUE(rs->library.load(VEXA_MODULE_DIR "/rs485.so")) << rs->library.error();
        auto &l = rs->library;
        rs->info = l.function<MODULE_INFO_fn>("MODULE_INFO");
        rs->moduleInit = l.function<PLUGIN_INIT_fn>("PLUGIN_INIT");
        // Assigning through the base reference replaces only the exported function pointers;
        // library, info and moduleInit keep their values.
        static_cast<CommunicationExports &>(*rs) = bindCommunicationExports(l);
        // Every export is checked here, so a missing symbol fails the suite setup rather than a
        // later call through a null pointer.
        ASSERT_TRUE(rs->info && rs->moduleInit && rs->init && rs->send && rs->setActive && rs->isActive
                    && rs->getStatus && rs->clear && rs->configure && rs->free);
        ASSERT_EQ(rs->moduleInit(), 1);
        rs->init(receive);
    }

    // Keeps replies from an earlier test out of this test's counts.
    void SetUp() override { g_received.clear(); }

    // Points the module at a fresh znsim with these arguments and waits for the link.
    void connectTo(const QStringList &arguments, const QString &settings = {})
    {
        // The link is taken down first, so that setActive(1) below opens the new simulator's port
        // with the settings written now.
        rs->setActive(0);
        ASSERT_TRUE(sim.start(arguments));
        // An empty settings argument means 115200 baud and a 100 ms reply timeout.
        writeSettings(settings.isEmpty() ? "speed=115200\ntimeout=100\n" : settings);
        qputenv("VEXA_RS485_PORT", sim.port().toUtf8());
        rs->setActive(1);
        // Opening may finish later than setActive returns; up to 5 s are allowed, and the status
        // is printed if the link never comes up.
        ASSERT_TRUE(QTest::qWaitFor([] { return rs->isActive() == 1; }, 5000)) << rs->status();
    }

    static void writeSettings(const QString &body) { writeSettingsIn(home->path(), body); }
};

TEST_F(Rs485Test, DescribesItselfAsTheCommunicationModule)
{
    // The 0x55 fill makes any field the module leaves unwritten show up as garbage rather than as
    // a lucky zero.
    ModuleInfo info;
    std::memset(&info, 0x55, sizeof info);
    rs->info(&info);
    EXPECT_STREQ(info.kind, "communication");
    EXPECT_STREQ(info.moduleName, "rs485");
    EXPECT_EQ(versionCode(info.major, info.minor, info.build), versionCode(2, 2, 3));
}

TEST_F(Rs485Test, PortThatCannotBeOpenedIsReportedInTheStatusOnly)
{
    // Counts every message box the module tries to show. Answering Ok at once keeps a box from
    // blocking the test.
    int boxes = 0;
    platform::setDialogAnswerer({[&](auto, auto, auto) {
                                     ++boxes;
                                     return platform::MessageResult::Ok;
                                 },
                                 {}});
    // An empty temporary folder, so the file system check finds no ttyUSB9 in it.
    QTemporaryDir dir;
    rs->setActive(0);
    // "Not found" is decided from the file system, whatever error the port reports.
    qputenv("VEXA_RS485_PORT", dir.filePath("ttyUSB9").toUtf8());
    rs->setActive(1);
    EXPECT_EQ(rs->isActive(), 0);
    const std::string status = rs->status();
    // The path can be long, so only the end of the status is compared, and the whole text must
    // stay within 31 characters.
    EXPECT_LE(status.size(), 31u);
    EXPECT_TRUE(status.ends_with("/ttyUSB9 not found")) << status;
    rs->send(scan(1).c_str());   // waits for a link; nothing breaks
    // Waiting past one reopen interval lets a retry happen. The status must stay the same, and the
    // retry must show no box either.
    QTest::qWait(rs485::BusLink::kReopenMs + 100);
    EXPECT_EQ(rs->status(), status);
    EXPECT_EQ(boxes, 0);
    // Drops the scan still queued for device 1, so it does not go out once a later test brings the
    // link up.
    rs->clear(1);
    platform::setDialogAnswerer({});
}

TEST_F(Rs485Test, APortAnotherProgramHoldsIsToldApartAndTakenWhenFree)
{
    rs->setActive(0);
    ASSERT_TRUE(sim.start({"--devices", "2"}));
    writeSettings("speed=115200\ntimeout=100\n");
    // The port is opened here first, so the module finds it taken. When holder is released below,
    // the module's own reopening must take the port within 5 s, without another setActive.
    auto holder = std::make_unique<QSerialPort>(sim.port());
    ASSERT_TRUE(holder->open(QIODevice::ReadWrite));
    qputenv("VEXA_RS485_PORT", sim.port().toUtf8());
    rs->setActive(1);
    EXPECT_EQ(rs->isActive(), 0);
    const std::string status = rs->status();
    EXPECT_TRUE(status.ends_with(" held by another program")) << status;
    holder.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return rs->isActive() == 1; }, 5000)) << rs->status();
    rs->send(scan(2).c_str());
    EXPECT_TRUE(waitForReplies(1));
}

TEST_F(Rs485Test, RtsTransmitSwitchingNeedsADriverWithRs485Mode)
{
    // A pseudo-terminal has no RS-485 mode: the link stays down and says why.
    rs->setActive(0);
    // A pseudo-terminal accepts direction=auto but not direction=rts. Between the two settings the
    // link is taken down, so that setActive(1) reads the rewritten file.
    ASSERT_TRUE(sim.start({"--devices", "2"}));
    writeSettings("speed=115200\ntimeout=100\ndirection=rts\n");
    qputenv("VEXA_RS485_PORT", sim.port().toUtf8());
    rs->setActive(1);
    EXPECT_EQ(rs->isActive(), 0);
    EXPECT_TRUE(rs->status().ends_with(" no RS-485 mode")) << rs->status();
    rs->setActive(0);
    writeSettings("speed=115200\ntimeout=100\ndirection=auto\n");
    rs->setActive(1);
    EXPECT_EQ(rs->isActive(), 1) << rs->status();
}

TEST_F(Rs485Test, ScanRepliesArriveOneElementPerCallFromTheDevicesPresent)
{
    // Devices 1 to 3 answer. Scans for 4 and 5 each wait out the 100 ms timeout, about 200 ms in
    // all, which the 400 ms wait below covers.
    connectTo({"--devices", "1-3"});
    std::string text;
    for (int id = 1; id <= 5; ++id)
        text += scan(id);
    rs->send(text.c_str());
    ASSERT_TRUE(waitForReplies(3));
    QTest::qWait(400);   // IDs 4 and 5 time out; nothing else comes
    ASSERT_EQ(g_received.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_received[size_t(i)].rfind("<scan device = \"0" + std::to_string(i + 1) + "\"", 0), 0u);
        EXPECT_EQ(g_received[size_t(i)].find('\n'), std::string::npos);
        // Each element ends exactly in "</scan>": the CR LF of the wire is not passed on.
        EXPECT_EQ(g_received[size_t(i)].substr(g_received[size_t(i)].size() - 7), "</scan>");
    }
    const std::string status = rs->status();
    EXPECT_LE(status.size(), 31u);
    EXPECT_NE(status.find(" ok"), std::string::npos) << status;
}

TEST_F(Rs485Test, ASilentDeviceHoldsTheWireOnlyForItsTimeout)
{
    // Device 2 is made silent. One request to it comes first, then 20 to device 1. All 20 replies
    // must still arrive within waitForReplies' 3 s, so the silent device holds the wire only for
    // its 100 ms timeout.
    connectTo({"--devices", "1-2"}, "speed=115200\ntimeout=100\n");
    ASSERT_EQ(sim.command("fault 2 silent"), "");
    std::string burst = gain(2, 100);
    for (int i = 0; i < 20; ++i)
        burst += gain(1, 100 + i);
    rs->send(burst.c_str());
    ASSERT_TRUE(waitForReplies(20));
    EXPECT_EQ(sim.command("count 1 87"), "20");
    EXPECT_EQ(sim.command("count 2 87"), "0");   // silent devices take nothing in
    EXPECT_EQ(countFrom("02"), 0u);
}

// The broadcast uses device FF with data 000001 and a 1000 ms timeout. Device 2 must have applied
// it without being addressed, and no message naming device FF may be delivered.
TEST_F(Rs485Test, BroadcastIsNotAwaited)
{
    connectTo({"--devices", "1-2"}, "speed=115200\ntimeout=1000\n");
    rs->send((gain(255, 100, "000001") + gain(1, 101)).c_str());
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(sim.command("get 2 ch1.mute"), "1");
    EXPECT_EQ(countFrom("FF"), 0u);
}

TEST_F(Rs485Test, ClearDropsQueuedTrafficAndLateRepliesOfThatId)
{
    connectTo({"--devices", "1-3"}, "speed=115200\ntimeout=100\n");
    ASSERT_EQ(sim.command("fault 3 silent"), "");
    // Device 1 answers 400 ms late: well after its request's wait (100 ms plus the wire time
    // of the longest reply) has ended.
    ASSERT_EQ(sim.command("fault 1 late 400"), "");
    // Its late reply would still be delivered, but the ID is cleared first. Device 2's queued
    // messages never go out.
    std::string text = gain(1, 100) + gain(3, 100);
    for (int i = 0; i < 5; ++i)
        text += gain(2, 100 + i);
    rs->send(text.c_str());
    rs->clear(1);
    rs->clear(2);
    // The wait is well past device 1's 400 ms delay, so its reply would have arrived had the clear
    // not dropped it.
    QTest::qWait(1000);
    EXPECT_EQ(countFrom("01"), 0u);
    EXPECT_EQ(countFrom("02"), 0u);
    EXPECT_EQ(sim.command("count 2 87"), "0");

    // Asked again, the late reply is delivered, after the reply to the request that went out
    // when its wait had ended: it ends no newer request.
    rs->send((gain(1, 101) + gain(2, 102)).c_str());
    ASSERT_TRUE(waitForReplies(2, 3000));
    // The request IDs are hex: 102 is "66" and 101 is "65". Device 1 still answers 400 ms late, so
    // the reply from device 2 comes first.
    EXPECT_EQ(g_received[0].find("<set device = \"02\" id = \"66\""), 0u) << g_received[0];
    EXPECT_EQ(g_received[1].find("<set device = \"01\" id = \"65\""), 0u) << g_received[1];
}

TEST_F(Rs485Test, BadBytesFromTheBusAreDroppedAndTheBusGoesOn)
{
    // Each case puts its bytes on the wire from the simulator's side; the module must deliver
    // nothing from them and stay active. The 200 ms timeout applies to the requests sent between
    // cases.
    connectTo({"--devices", "1"}, "speed=115200\ntimeout=200\n");
    struct Case {
        const char *what;
        QString inject;
    } cases[] = {
        {"binary noise", "noise 3000"},
        {"an overlong line", "inject <set device = \"01\" id = \"64\">" + QString(3000, 'A') + "</set>\\r\\n"},
        {"a reply from an ID never asked", "inject <set device = \"07\" id = \"64\"> </set>\\r\\n"},
        {"a reply without device", "inject <set id = \"64\"> </set>\\r\\n"},
        {"a broken element", "inject <set device = \"01\" id = \"64\"> </sot>\\r\\n"},
        {"two elements on a line", "inject <set device = \"01\"> </set><set device = \"01\"> </set>\\r\\n"},
        {"an empty element", "inject <set device = \"01\" id = \"64\"/>\\r\\n"},
        {"a line without end", "inject <set device = \"01\" id = \"64\">0"},
    };
    // One answered request first, so device 1 counts as asked and the reply from device 07 in the
    // cases is the only one from an ID never asked.
    rs->send(gain(1, 99).c_str());   // device 1 has been asked
    ASSERT_TRUE(waitForReplies(1));
    for (const Case &c : cases) {
        g_received.clear();
        ASSERT_EQ(sim.command(c.inject), "") << c.what;
        // Lets the injected bytes reach the module before the requests of this round.
        QTest::qWait(150);
        // The line without end is ended by the reply's bytes and so dropped with it.
        rs->send((gain(1, 100) + gain(1, 101)).c_str());
        ASSERT_TRUE(waitForReplies(1)) << c.what;
        QTest::qWait(100);
        // Every delivered message must carry device 01 and an ID in 0x60 to 0x6F. The replies to
        // requests 100 and 101 carry "64" and "65".
        for (const std::string &m : g_received)
            EXPECT_NE(m.find("<set device = \"01\" id = \"6"), std::string::npos) << c.what << ": " << m;
        EXPECT_GE(g_received.size(), 1u) << c.what;
        EXPECT_EQ(rs->isActive(), 1) << c.what;
    }
}

TEST_F(Rs485Test, BackedUpQueueAsksInstancesToHoldTheirChanges)
{
    // 600 requests to a silent device with a 10 ms timeout. i % 150 cycles the IDs through 100 to
    // 249. The queue backs up at once: right after send the module reports itself inactive with a
    // status ending in " busy". Clearing device 6 empties the queue, and it is active again
    // without a reconnect.
    connectTo({"--devices", "6"}, "speed=115200\ntimeout=10\n");
    ASSERT_EQ(sim.command("fault 6 silent"), "");
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += gain(6, 100 + i % 150);
    rs->send(text.c_str());
    EXPECT_EQ(rs->isActive(), 0);
    EXPECT_EQ(rs->status().substr(rs->status().size() - 5), " busy");
    rs->clear(6);
    EXPECT_EQ(rs->isActive(), 1);
}

TEST_F(Rs485Test, SerialPortPairCarriesTheMessages)
{
    QTemporaryDir dir;
    QProcess socat;
    // socat makes two linked pseudo-terminals at the paths a and b. The simulator takes a and the
    // module b, so the bytes pass through a real serial pair rather than the simulator's own
    // terminal.
    socat.start("socat", {"pty,raw,echo=0,link=" + dir.filePath("a"), "pty,raw,echo=0,link=" + dir.filePath("b")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("a")) && QFile::exists(dir.filePath("b")); }, 5000));
    rs->setActive(0);
    ASSERT_TRUE(sim.start({"--serial", dir.filePath("a"), "--devices", "8"}));
    qputenv("VEXA_RS485_PORT", dir.filePath("b").toUtf8());
    rs->setActive(1);
    ASSERT_TRUE(QTest::qWaitFor([] { return rs->isActive() == 1; }, 5000)) << rs->status();
    rs->send(scan(8).c_str());
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(g_received[0].rfind("<scan device = \"08\"", 0), 0u);
    // Stops the simulator before the pair, so its end of the wire goes first.
    sim.stop();
    socat.terminate();
    socat.waitForFinished(3000);
}

TEST_F(Rs485Test, UnpluggedPortIsReopenedByItself)
{
    QTemporaryDir dir;
    const QString link = dir.path() + "/bus";
    rs->setActive(0);
    // The simulator makes the terminal and puts a link to it at this path. Stopping it removes the
    // device behind the link, and restarting with the same arguments brings it back under the same
    // path.
    ASSERT_TRUE(sim.start({"--pty", link, "--devices", "4"}));
    qputenv("VEXA_RS485_PORT", link.toUtf8());
    rs->setActive(1);
    ASSERT_TRUE(QTest::qWaitFor([] { return rs->isActive() == 1; }, 5000)) << rs->status();

    sim.stop();
    ASSERT_TRUE(QTest::qWaitFor([] { return rs->isActive() == 0; }, 5000)) << rs->status();
    EXPECT_EQ(rs->status().find(" ok"), std::string::npos) << rs->status();
    // What is handed over meanwhile waits for the link.
    rs->send((gain(4, 0x71) + scan(4)).c_str());

    // The gain request and the scan sent while the link was down go out once it is up again: two
    // replies from device 4, and the gain value set in the simulator.
    ASSERT_TRUE(sim.start({"--pty", link, "--devices", "4"}));
    ASSERT_TRUE(QTest::qWaitFor([] { return rs->isActive() == 1; }, 5000)) << rs->status();
    ASSERT_TRUE(waitForReplies(2));
    EXPECT_EQ(countFrom("04"), 2u);
    EXPECT_EQ(sim.command("get 4 ch1.gain"), "-20.0");
}

TEST_F(Rs485Test, TcpGatewayCarriesTheSameMessages)
{
    connectTo({"--tcp", "0", "--devices", "9"});
    EXPECT_EQ(sim.port().left(6), "tcp://");
    rs->send((scan(9) + gain(9, 0x70)).c_str());
    ASSERT_TRUE(waitForReplies(2));
    // Device traffic goes before scan requests.
    EXPECT_EQ(g_received[0].find("<set device = \"09\" id = \"70\""), 0u);
    EXPECT_EQ(g_received[1].find("<scan device = \"09\""), 0u);
    EXPECT_EQ(sim.command("get 9 ch1.gain"), "-20.0");

    // Closing the gateway's side must take the module's link down within 5 s.
    sim.stop();
    EXPECT_TRUE(QTest::qWaitFor([] { return rs->isActive() == 0; }, 5000)) << rs->status();
}

// The parts of the module driven directly, with a stable-name folder and timings of the test's own.
class Rs485Core : public ::testing::Test {
protected:
    QTemporaryDir home;
    SimProcess sim;
    std::unique_ptr<rs485::Rs485> bus;

    void SetUp() override
    {
        g_received.clear();
        // rs is null when only this fixture's tests run, since the suite setup that loads the
        // module belongs to Rs485Test.
        if (rs)
            rs->setActive(0);   // the loaded module keeps off the bus meanwhile
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        bus = std::make_unique<rs485::Rs485>();
    }
    // Settings and port must be in place before init, because init is where the instance starts
    // with them.
    void start(const QString &port, const QString &settings = "speed=115200\ntimeout=100\n")
    {
        writeSettingsIn(home.path(), settings);
        qputenv("VEXA_RS485_PORT", port.toUtf8());
        bus->init(receive);
    }
    // Polls while processing events for up to 5 s; a link can need several reopen attempts before
    // it reaches the wanted state.
    bool waitActive(int wanted) { return QTest::qWaitFor([&] { return bus->isActive() == wanted; }, 5000); }
};

TEST_F(Rs485Core, AnAdapterThatComesBackUnderAnotherNumberIsFoundThroughItsStableName)
{
    QTemporaryDir byId;   // stands for /dev/serial/by-id
    const QString stable = byId.filePath("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    ASSERT_TRUE(sim.start({"--pty", stable, "--devices", "4"}));
    // The module is told to look for stable names in this folder, where the simulator put its
    // terminal's link.
    bus->link().setStableNameFolder(byId.path());
    start(sim.port());   // the port by its number, as older settings and the environment give it
    ASSERT_TRUE(waitActive(1)) << bus->statusText();
    bus->send(scan(4).c_str());
    ASSERT_TRUE(waitForReplies(1));

    // The cable is pulled and plugged in again: the adapter comes back under another number.
    const QString again = sim.command("hangup 300");
    ASSERT_TRUE(again.startsWith("/dev/pts/")) << again.toStdString();
    ASSERT_NE(again, sim.port());
    ASSERT_TRUE(waitActive(0)) << bus->statusText();
    ASSERT_TRUE(waitActive(1)) << bus->statusText();
    // mid(5) drops "/dev/", so a new port /dev/pts/7 must read "pts/7 ok": the module now names
    // the new number it found.
    EXPECT_EQ(bus->statusText(), again.mid(5).toStdString() + " ok");
    g_received.clear();
    bus->send(scan(4).c_str());
    EXPECT_TRUE(waitForReplies(1));
}

TEST_F(Rs485Core, AGatewayThatDoesNotAcceptInTimeIsGivenUpAndTriedAgain)
{
    // A listening socket whose queue is full: connection attempts neither succeed nor fail.
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // A backlog of 0 with four pending non-blocking connects fills the accept queue, so the
    // module's own connect neither completes nor is refused.
    ASSERT_EQ(::listen(server, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length);
    std::vector<int> fillers;
    for (int n = 0; n < 4; ++n) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
        fillers.push_back(s);
    }
    const QString log = home.filePath("vexa.log");
    // Sends the diagnostic log to a file in this test's home. reopenLog makes the logger switch to
    // it now.
    qputenv("VEXA_LOG", log.toUtf8());
    platform::reopenLog();
    // A connect that takes longer than 300 ms is given up.
    bus->link().setConnectTimeout(300);
    start(QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(address.sin_port)));
    // Right after start the module reports connecting. After 300 ms it gives up and reports " no
    // gateway", and later it must try again and report " connecting" once more.
    EXPECT_TRUE(bus->statusText().ends_with(" connecting")) << bus->statusText();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bus->statusText().ends_with(" no gateway"); }, 5000)) << bus->statusText();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bus->statusText().ends_with(" connecting"); }, 5000)) << bus->statusText();
    // The instance is destroyed and the log switched back before the file is read, so the file
    // holds everything the instance wrote and nothing after it.
    bus.reset();
    qunsetenv("VEXA_LOG");
    platform::reopenLog();
    QFile text(log);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().contains("no connection within 300 ms"));   // given up, not refused
    for (int s : fillers)
        ::close(s);
    ::close(server);
}

// A gateway address that cannot be used shows in the status and says why in the log, once.
TEST_F(Rs485Core, ABadGatewayAddressIsLoggedOnceWithWhatIsWrong)
{
    const QString log = home.filePath("vexa.log");
    qputenv("VEXA_LOG", log.toUtf8());
    platform::reopenLog();
    // Each address is bad in one way: port above 65535, port 0, no port, no host, a path, user
    // information.
    const char *addresses[] = {"tcp://127.0.0.1:99999", "tcp://127.0.0.1:0", "tcp://127.0.0.1", "tcp://:4001",
                               "tcp://host:4001/path", "tcp://user@host:4001"};
    for (const char *address : addresses) {
        SCOPED_TRACE(address);
        // A fresh instance per address, so each message is written by its own instance.
        bus = std::make_unique<rs485::Rs485>();
        start(QString::fromLatin1(address));
        EXPECT_TRUE(QTest::qWaitFor([&] { return bus->statusText().ends_with(" bad address"); }, 5000))
            << bus->statusText();
    }
    bus.reset();
    qunsetenv("VEXA_LOG");
    platform::reopenLog();
    QFile text(log);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray written = text.readAll();
    // Each message must appear exactly once, though the status was polled many times while it
    // showed " bad address".
    for (const char *address : addresses)
        EXPECT_EQ(written.count(QByteArray(address) + ": not a gateway address tcp://host:port with a port from 1 to 65535"), 1)
            << address << "\n" << written.toStdString();
}

TEST_F(Rs485Core, AGatewayThatStaysSilentIsConnectedAgain)
{
    // A gateway that took the connection but carries nothing back any more, as one that
    // restarted behind a router keeps the old connection open.
    QTcpServer gateway;
    ASSERT_TRUE(gateway.listen(QHostAddress::LocalHost));
    std::vector<std::unique_ptr<QTcpSocket>> accepted;
    // The accepted sockets are kept open here. A second entry means the module dropped its first
    // connection and made a new one.
    QObject::connect(&gateway, &QTcpServer::newConnection, [&] { accepted.emplace_back(gateway.nextPendingConnection()); });
    // After 300 ms of silence while requests go out, the module must give up the connection and
    // reconnect.
    bus->setSilentGatewayLimit(300);
    start(QStringLiteral("tcp://127.0.0.1:%1").arg(gateway.serverPort()), "speed=115200\ntimeout=10\n");
    ASSERT_TRUE(waitActive(1)) << bus->statusText();
    QTimer traffic;   // the host keeps polling its devices
    QObject::connect(&traffic, &QTimer::timeout, [&] { bus->send(gain(1, 100).c_str()); });
    // A request every 20 ms with a 10 ms timeout keeps traffic going that is never answered. Up to
    // 10 s are allowed for the second connection, after which the link must come back up.
    traffic.start(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return accepted.size() >= 2; }, 10000)) << bus->statusText();
    traffic.stop();
    EXPECT_TRUE(waitActive(1)) << bus->statusText();
}

// "timeout=abc" once became 10 ms, too short for a device with 25 ms turnaround. A setting
// that cannot be read takes its default and says so in the log, once, however often the
// settings are read again.
TEST_F(Rs485Core, AnUnreadableSettingTakesItsDefaultAndSaysSoOnce)
{
    using rs485::TransmitDirection;
    // Each row: the settings text, the values expected from it, and the log line it must cause.
    // Non-numbers give 100 ms, 0 rises to 10, and 99999 falls to 5000. An unknown speed gives
    // 115200, and an unknown direction gives auto. "RTS" is accepted whatever its case, " 250 "
    // gives 250 ms, and a port line changes none of the values and causes no log line.
    struct Case {
        const char *line;
        int speed, timeoutMs;
        TransmitDirection direction;
        const char *said;   // %1: the file; null: nothing is said
    } cases[] = {
        {"timeout=abc", 115200, 100, TransmitDirection::Automatic,
         "timeout \"abc\" in %1 is not a whole number of milliseconds: 100 ms used"},
        {"timeout=", 115200, 100, TransmitDirection::Automatic,
         "timeout \"\" in %1 is not a whole number of milliseconds: 100 ms used"},
        {"timeout=25ms", 115200, 100, TransmitDirection::Automatic,
         "timeout \"25ms\" in %1 is not a whole number of milliseconds: 100 ms used"},
        {"timeout=12.5", 115200, 100, TransmitDirection::Automatic,
         "timeout \"12.5\" in %1 is not a whole number of milliseconds: 100 ms used"},
        {"timeout=1,5", 115200, 100, TransmitDirection::Automatic,
         "timeout \"1,5\" in %1 is not a whole number of milliseconds: 100 ms used"},
        {"timeout=0", 115200, 10, TransmitDirection::Automatic, "timeout \"0\" in %1 is outside 10 to 5000: 10 ms used"},
        {"timeout=99999", 115200, 5000, TransmitDirection::Automatic,
         "timeout \"99999\" in %1 is outside 10 to 5000: 5000 ms used"},
        {"speed=fast", 115200, 100, TransmitDirection::Automatic,
         "speed \"fast\" in %1 is not one of 9600, 19200, 38400, 57600, 115200, 230400: 115200 used"},
        {"speed=12345", 115200, 100, TransmitDirection::Automatic,
         "speed \"12345\" in %1 is not one of 9600, 19200, 38400, 57600, 115200, 230400: 115200 used"},
        {"direction=sideways", 115200, 100, TransmitDirection::Automatic,
         "direction \"sideways\" in %1 is neither auto nor rts: auto used"},
        {"speed=9600\ntimeout=25\ndirection=RTS", 9600, 25, TransmitDirection::Rts, nullptr},
        {"timeout= 250 ", 115200, 250, TransmitDirection::Automatic, nullptr},
        {"port=/dev/ttyUSB3", 115200, 100, TransmitDirection::Automatic, nullptr},
    };
    const QString file = home.filePath("Kalvo Audio AG/Orbita Soft/rs485.conf");
    const QString log = home.filePath("vexa.log");
    qputenv("VEXA_LOG", log.toUtf8());
    for (const Case &c : cases) {
        // The log is deleted and reopened per case, so only this case's lines are counted.
        QFile::remove(log);
        platform::reopenLog();
        bus = std::make_unique<rs485::Rs485>();
        // The port does not exist, so no link comes up to disturb the test. Toggling the instance
        // off and on makes a second read of the file, and the message must still appear only once.
        start(home.filePath("ttyUSB9"), c.line);
        bus->setActive(false);
        bus->setActive(true);   // reads the settings again
        EXPECT_EQ(bus->settings().speed, c.speed) << c.line;
        EXPECT_EQ(bus->settings().timeoutMs, c.timeoutMs) << c.line;
        EXPECT_EQ(bus->settings().direction, c.direction) << c.line;
        QFile text(log);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        QString said;
        // Only lines naming rs485.conf are compared, so other log output of the module does not
        // matter.
        for (const QString &line : QString::fromUtf8(text.readAll()).split('\n'))
            if (line.contains("rs485.conf"))
                said += line + '\n';
        // An expected line has the form "debug: rs485: " followed by the message with %1 replaced
        // by the full settings path. A null means no line at all.
        EXPECT_EQ(said.toStdString(), c.said ? "debug: rs485: " + QString(c.said).arg(file).toStdString() + '\n' : "")
            << c.line;
    }
    bus.reset();
    qunsetenv("VEXA_LOG");
    platform::reopenLog();
}

TEST(Rs485SettingsDialog, KeepsAPortThatIsAwayAndTheTransmitSwitchingAcrossARefresh)
{
    rs485::Rs485Settings settings;
    settings.port = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_GONE-if00-port0";
    settings.speed = 38400;
    settings.direction = rs485::TransmitDirection::Rts;
    // A port that is not plugged in is kept, marked " (not present)". The first entry stays the
    // automatic choice, and a refresh of the list must not replace the chosen port, speed or RTS
    // direction.
    rs485::Rs485SettingsDialog dialog(settings, false);
    auto *ports = dialog.findChild<QComboBox *>("port");
    ASSERT_TRUE(ports);
    EXPECT_EQ(ports->currentText(), settings.port + " (not present)");
    EXPECT_EQ(ports->itemText(0), "automatic (first FTDI adapter)");
    QTest::mouseClick(dialog.findChild<QPushButton *>("refresh"), Qt::LeftButton);
    EXPECT_EQ(ports->currentData().toString(), settings.port);
    const rs485::Rs485Settings chosen = dialog.settings();
    EXPECT_EQ(chosen.port, settings.port);
    EXPECT_EQ(chosen.speed, 38400);
    EXPECT_EQ(chosen.direction, rs485::TransmitDirection::Rts);

    QTemporaryDir dir;
    // Save and load must keep RTS as well.
    ASSERT_TRUE(chosen.save(dir.filePath("rs485.conf")));
    EXPECT_EQ(rs485::Rs485Settings::load(dir.filePath("rs485.conf")).direction, rs485::TransmitDirection::Rts);
}

// Whether the path exists and whether it may be opened decide the state before the port's error
// code does. A missing path reads "not found" even with PermissionError. An existing path that may
// not be opened reads "no access". An openable one that still gets PermissionError reads "held by
// another program", and any other error reads "cannot open".
TEST(BusLink, OpenFailuresAreToldApartFromTheFileSystemFirst)
{
    using E = QSerialPort::SerialPortError;
    struct Case {
        bool exists, mayOpen;
        E error;
        const char *state;
    } cases[] = {
        // Some systems report a missing path as a permission error (their lock step fails first).
        {false, false, E::PermissionError, "not found"},
        {false, true, E::DeviceNotFoundError, "not found"},
        {true, false, E::PermissionError, "no access: dialout or portprep"},
        {true, true, E::PermissionError, "held by another program"},
        {true, true, E::OpenError, "cannot open"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rs485::BusLink::openFailureState(c.exists, c.mayOpen, c.error), c.state) << c.state;
}

TEST(SerialPorts, AutomaticTakesTheFirstFtdiAdapterByItsStableNameAndNothingElse)
{
    QList<platform::SerialPortEntry> ports{
        {"/dev/ttyACM0", "/dev/serial/by-id/usb-Arduino_Uno-if00", 0x2341, "Arduino Uno"},
        {"/dev/ttyUSB3", "/dev/serial/by-id/usb-FTDI_FT232R_B-if00-port0", 0x0403, "FTDI FT232R"},
        {"/dev/ttyS0", "", -1, ""},
        {"/dev/ttyUSB0", "/dev/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0", 0x10C4, "CP2102"},
        {"/dev/ttyUSB1", "/dev/serial/by-id/usb-FTDI_FT232R_A-if00-port0", 0x0403, "FTDI FT232R"},
    };
    // Adapters with vendor ID 0x0403 come first, ordered by stable name, so ..._A (ttyUSB1) goes
    // before ..._B (ttyUSB3). The rest follow, and ttyS0, with no stable name and no vendor ID,
    // comes last.
    platform::orderPorts(ports);
    QStringList order;
    for (const auto &p : ports)
        order << p.path;
    EXPECT_EQ(order, (QStringList{"/dev/ttyUSB1", "/dev/ttyUSB3", "/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyS0"}));
    // The automatic choice is the stable name of the first 0x0403 adapter, not its ttyUSB number.
    EXPECT_EQ(platform::automaticPort(ports), "/dev/serial/by-id/usb-FTDI_FT232R_A-if00-port0");
    ports.removeIf([](const platform::SerialPortEntry &p) { return p.isFtdi(); });
    EXPECT_EQ(platform::automaticPort(ports), "");   // never the Arduino or the CP2102
    // Each entry pairs the label "name (description)" with the stable name when there is one, and
    // with the device path otherwise.
    const auto entries = rs485::Rs485SettingsDialog::portEntries(ports);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].first, "ttyACM0 (Arduino Uno)");
    EXPECT_EQ(entries[0].second, "/dev/serial/by-id/usb-Arduino_Uno-if00");   // kept by its stable name
    EXPECT_EQ(entries[2].second, "/dev/ttyS0");

    QTemporaryDir dir;
    QFile(dir.filePath("ttyUSB7")).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.filePath("by-id"));
    QFile::link(dir.filePath("ttyUSB7"), dir.filePath("by-id/usb-FTDI_X-if00-port0"));
    // stableNameOf finds the link in the folder that points at the given path; a path with no link
    // there gives "".
    EXPECT_EQ(platform::stableNameOf(dir.filePath("ttyUSB7"), dir.filePath("by-id")), dir.filePath("by-id/usb-FTDI_X-if00-port0"));
    EXPECT_EQ(platform::stableNameOf(dir.filePath("ttyUSB8"), dir.filePath("by-id")), "");
}

TEST_F(Rs485Test, SettingsDialogStoresPortSpeedAndTimeout)
{
    // The simulator runs behind TCP. Removing the environment port makes the module take the port
    // from the stored settings the dialog writes.
    connectTo({"--tcp", "0", "--devices", "2"});
    const QString address = sim.port();
    qunsetenv("VEXA_RS485_PORT");
    QString error;
    platform::setDialogAnswerer({[&](auto, const QString &text, auto) {
                                     error = text;
                                     return platform::MessageResult::Ok;
                                 },
                                 {}});
    int answered = 0;
    // Plays the user once: choose the gateway, speed 38400, a bad address that is refused, then
    // the simulator's address. answered must end at 1, so the dialog is shown exactly once.
    platform::setModalAnswerer([&](QDialog &dialog) {
        ++answered;
        dialog.findChildren<QRadioButton *>().at(1)->setChecked(true);   // network gateway
        auto *gateway = dialog.findChild<QLineEdit *>("gateway");
        auto *speed = dialog.findChild<QComboBox *>("speed");
        speed->setCurrentIndex(speed->findData(38400));
        gateway->setText("tcp://no port here");
        dialog.accept();   // refused with a message, the dialog stays
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        gateway->setText(address);
        dialog.accept();
        return dialog.result();
    });
    // A dialog shown for real would wait for a click: it is closed, so the test fails instead.
    QTimer closeShown;
    QObject::connect(&closeShown, &QTimer::timeout, [] {
        if (auto *shown = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            shown->reject();
    });
    closeShown.start(20);
    rs->configure();
    platform::setModalAnswerer({});
    platform::setDialogAnswerer({});
    EXPECT_EQ(answered, 1);
    EXPECT_NE(error.indexOf("tcp://host:port"), -1);
    QSettings saved(home->path() + "/Kalvo Audio AG/Orbita Soft/rs485.conf", QSettings::IniFormat);
    EXPECT_EQ(saved.value("port").toString(), address);
    EXPECT_EQ(saved.value("speed").toInt(), 38400);
    // The timeout was never touched in the dialog, so the 100 ms written by connectTo is stored
    // again.
    EXPECT_EQ(saved.value("timeout").toInt(), 100);
    // The module now uses the stored gateway.
    ASSERT_TRUE(QTest::qWaitFor([] { return rs->isActive() == 1; }, 5000)) << rs->status();
    EXPECT_EQ(rs->status(), address.mid(6).toStdString() + " ok");
    rs->send(scan(2).c_str());
    ASSERT_TRUE(waitForReplies(1));
}

} // namespace
