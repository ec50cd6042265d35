// SPDX-License-Identifier: Apache-2.0
// The workspace soak (bench/workspace_soak.sh): the host that vexa runs, with the real modules
// of the runnable tree, on znsim with up to 254 processors behind a faulty line, for a given
// time, with scripted edits: gains, mutes and channel names typed into the open windows of the
// first devices, device names given to any device. The rig is loaded as a project (windows of
// the first devices shown, the others closed, as a user keeps a big rig), and the devices are
// found by a scan of 1 to 254 as from the scan window. Optional groups are added where a group
// module is installed. Every minute it prints the memory of the host and znsim; at the end,
// with the faults still on, it waits until each device holds what the host shows and prints
// what still differs: each difference is an edit lost.
//
// Output lines start with "soak:"; the last is "soak: result ..." with key=value fields.
// Settings (environment): VEXA_SOAK_SECONDS (600), VEXA_SOAK_DEVICES (254), VEXA_SOAK_SHOWN (8),
// VEXA_SOAK_GROUPS (0), VEXA_SOAK_SEED (1), VEXA_SOAK_FAULTS ("lose 5%;late 250 2%;garble 2%;stray 2%"),
// VEXA_SOAK_EDIT_MS (200).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <random>

#include "dialogs.h"
#include "mainWindow.h"
#include "simProcess.h"
#include "soakWindow.h"

using vexa::test::residentMb;
using vexa::test::SimProcess;
using vexa::test::SoakWindow;

namespace {

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariable(name).toInt(&ok);
    return ok && n >= 0 ? n : fallback;
}

// A project of N processors named "Soak ID"; the channel-controls windows of the first `shown`
// are open, in a cascade.
QByteArray rigProject(int devices, int shown)
{
    QByteArray t = "<?xml version=\"1.0\"?>\r\n<!-- KALVO AUDIO DSP CONFIG FILE VERSION 2.2.3 -->\r\n\r\n"
                   "<vexa version = \"2.2.3\">\r\n\r\n";
    for (int id = 1; id <= devices; ++id) {
        const int x = 10 + (id - 1) % 8 * 230, y = 10 + (id - 1) / 8 % 4 * 280;
        t += QStringLiteral("<device id = \"%1\" name = \"znseries\" version = \"2.2\" alias = \"Soak %1\">\r\n\r\n"
                            "<channel nr = \"1\" name = \"A%1\"/>\r\n\r\n<channel nr = \"2\" name = \"B%1\"/>\r\n\r\n"
                            "<controls link1 = \"0\" visible = \"%2\" xpos = \"%3\" ypos = \"%4\">\r\n"
                            "  <gain channel = \"1\" gain = \"-10.0\" mute = \"0\" inv = \"0\"/>\r\n"
                            "  <gain channel = \"2\" gain = \"-10.0\" mute = \"0\" inv = \"0\"/>\r\n"
                            "</controls>\r\n\r\n</device>\r\n")
                 .arg(id)
                 .arg(id <= shown ? 1 : 0)
                 .arg(x)
                 .arg(y)
                 .toLatin1();
    }
    return t + "\r\n</vexa>\r\n";
}

class WorkspaceSoak {
public:
    WorkspaceSoak()
        : devices_(std::clamp(setting("VEXA_SOAK_DEVICES", 254), 1, 254)),
          shownCount_(std::min(setting("VEXA_SOAK_SHOWN", 8), devices_)),
          groups_(setting("VEXA_SOAK_GROUPS", 0)),
          random_(unsigned(setting("VEXA_SOAK_SEED", 1)))
    {
    }

    int run()
    {
        if (!start())
            return 2;
        if (!bringOnline())
            std::printf("soak: not every device came online; the soak goes on with those that did\n");
        addGroups();
        // What differs before any edit is not an edit lost, but the end cannot tell it apart.
        const QStringList before = differences();
        for (const QString &line : before)
            std::printf("soak: differs before edits: %s\n", qPrintable(line));
        const int seconds = setting("VEXA_SOAK_SECONDS", 600);
        const int interval = std::max(20, setting("VEXA_SOAK_EDIT_MS", 200));
        const QStringList faults = qEnvironmentVariable("VEXA_SOAK_FAULTS", "lose 5%;late 250 2%;garble 2%;stray 2%")
                                       .split(';', Qt::SkipEmptyParts);
        for (const QString &fault : faults)
            if (const QString answer = sim_.command("fault all " + fault.trimmed()); !answer.isEmpty()) {
                std::printf("soak: znsim refused the fault \"%s\": %s\n", qPrintable(fault), qPrintable(answer));
                return 2;
            }
        std::printf("soak: faults on: %s; %d s of edits, one every %d ms\n", qPrintable(faults.join(", ")), seconds,
                    interval);
        std::fflush(stdout);

        QElapsedTimer clock;
        clock.start();
        qint64 nextReport = 0;
        int edits = 0;
        while (clock.elapsed() < qint64(seconds) * 1000) {
            edit();
            ++edits;
            QTest::qWait(interval);
            if (clock.elapsed() >= nextReport) {
                report(int(clock.elapsed() / 1000), edits);
                nextReport += 60000;
            }
        }
        report(int(clock.elapsed() / 1000), edits);

        // The faults go on; what the instances still hold goes out, and both sides agree.
        QStringList last;
        const bool agreed = QTest::qWaitFor([&] {
            QTest::qWait(1000);
            last = differences();
            return last.isEmpty();
        }, 120000);
        for (const QString &line : last)
            std::printf("soak: lost: %s\n", qPrintable(line));
        if (!agreed)
            std::printf("soak: host and devices still differ after 120 s\n");
        std::printf("soak: znsim %s\n", qPrintable(sim_.command("stats")));
        std::printf("soak: result seconds=%d devices=%d online=%d shown=%d groups=%d edits=%d lost=%lld "
                    "before=%lld host_mb=%.1f znsim_mb=%.1f\n",
                    int(clock.elapsed() / 1000), devices_, onlineCount(), int(shown_.size()), groupsAdded_, edits,
                    static_cast<long long>(last.size()), static_cast<long long>(before.size()), residentMb(QCoreApplication::applicationPid()),
                    residentMb(sim_.processId()));
        std::fflush(stdout);
        return 0;
    }

private:
    bool start()
    {
        if (!dir_.isValid() || !config_.isValid())
            return false;
        if (!sim_.start({"--pty", dir_.filePath("bus"), "--devices", QStringLiteral("1-%1").arg(devices_), "--latency",
                         "1", "--seed", QString::number(setting("VEXA_SOAK_SEED", 1))})) {
            std::printf("soak: znsim did not start\n");
            return false;
        }
        for (int id = 1; id <= devices_; ++id)
            sim_.command(QStringLiteral("set %1 name Soak %1").arg(id));
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        qputenv("VEXA_RS485_PORT", dir_.filePath("bus").toUtf8());
        // Nobody is there to answer a box: each is logged and answered with OK.
        vexa::platform::setDialogAnswerer({[](auto, const QString &text, auto) {
                                               std::printf("soak: message: %s\n", qPrintable(text));
                                               return vexa::platform::MessageResult::Ok;
                                           },
                                           {}});
        QFile project(dir_.filePath("rig.vproj"));
        if (!project.open(QIODevice::WriteOnly) || project.write(rigProject(devices_, shownCount_)) < 0)
            return false;
        project.close();
        // Loaded as from the File menu (layout and data) before the first tick, so the start-up
        // scan meets the rig's instances.
        vexa::MainWindowOptions options;
        options.programFolder = QStringLiteral(VEXA_DIST_DIR);
        host_ = std::make_unique<vexa::MainWindow>(options);
        host_->resize(1900, 1200);
        host_->show();
        if (!host_->workspaceFiles().load(project.fileName(), vexa::ModeProjectLayoutAndData, -1)) {
            std::printf("soak: the rig did not load\n");
            return false;
        }
        host_->setFormsCreated();
        return true;
    }

    // How many devices show each status, e.g. "online 250, no reply 4".
    QString statuses() const
    {
        QMap<QString, int> count;
        for (int id = 1; id <= devices_; ++id)
            ++count[host_->devices().ids().status(id)];
        QStringList out;
        for (auto i = count.cbegin(); i != count.cend(); ++i)
            out << QStringLiteral("%1 %2").arg(i.key().isEmpty() ? QStringLiteral("(none)") : i.key()).arg(i.value());
        return out.join(", ");
    }

    int onlineCount() const
    {
        int n = 0;
        for (int id = 1; id <= devices_; ++id)
            n += host_->devices().ids().status(id) == QLatin1String("online");
        return n;
    }

    // The devices answer a scan of 1 to 254 as from the scan window; the first ones come online
    // by the start-up scan anyway.
    bool bringOnline()
    {
        QElapsedTimer clock;
        clock.start();
        host_->trafficLoop().resetPlacementOffsets();
        host_->trafficLoop().sendScanRequests(1, 254);
        int reported = -1;
        const bool all = QTest::qWaitFor([&] {
            const int n = onlineCount();
            if (n / 50 != reported / 50 || n == devices_) {
                std::printf("soak: %d of %d online after %.1f s\n", n, devices_, clock.elapsed() / 1000.0);
                std::fflush(stdout);
                reported = n;
            }
            return n == devices_;
        }, 300000);
        findShownWindows();
        std::printf("soak: %d online after %.1f s, %d windows open\n", onlineCount(), clock.elapsed() / 1000.0,
                    int(shown_.size()));
        std::fflush(stdout);
        return all;
    }

    void findShownWindows() { shown_ = vexa::test::findSoakWindows(host_->workspace(), devices_); }

    // Groups where a group module is installed; without one the script has already said so.
    void addGroups()
    {
        if (groups_ <= 0)
            return;
        vexa::DeviceInstances &d = host_->devices();
        int module = -1;
        for (int i = 0; i < d.modules().count(); ++i)
            if (d.modules().entry(i).moduleName() == QLatin1String("octalink"))
                module = i;
        if (module < 0) {
            std::printf("soak: groups skipped: no group module (octalink) among the modules\n");
            return;
        }
        // Groups take free IDs from the top, as "Add new group" does.
        for (int id = 254; id > 0 && groupsAdded_ < groups_; --id)
            if (!d.ids().inUse(id) && d.addDevice(host_->workspace(), id, module, 0) >= 0)
                ++groupsAdded_;
        std::printf("soak: %d groups added (octalink)\n", groupsAdded_);
    }

    // One random edit, as a user makes it: in an open window, or a device renamed.
    void edit()
    {
        if (shown_.empty() || random_() % 4 == 0) {
            const int id = 1 + int(random_() % unsigned(devices_));
            if (host_->devices().ids().status(id) != QLatin1String("online"))
                return;
            const std::string name = "D" + std::to_string(id) + "-" + std::to_string(random_() % 1000);
            host_->devices().functionsOf(id).setName(id, name.c_str());
            return;
        }
        SoakWindow &d = shown_[random_() % shown_.size()];
        const int channel = 1 + int(random_() % 2);
        switch (random_() % 3) {
        case 0:
            d.typeGain(channel, -40.0 + double(random_() % 93) * 0.5);
            break;
        case 1:
            d.clickMute(channel);
            break;
        default:
            d.typeChannelName(channel, "C" + QString::number(random_() % 1000));
            break;
        }
    }

    // Where the host and a device differ, one line each: every online device's name, and the
    // gains, mutes and channel names of the open windows.
    QStringList differences()
    {
        QStringList out;
        for (int id = 1; id <= devices_; ++id) {
            if (host_->devices().ids().status(id) != QLatin1String("online"))
                continue;
            char name[vexa::kNameBufferSize] = {};
            host_->devices().functionsOf(id).getName(name, id);
            const QString shown = QString::fromLatin1(name);
            if (const QString held = sim_.command(QStringLiteral("get %1 name").arg(id)); shown != held)
                out << QStringLiteral("device %1 name: host %2, device %3").arg(id).arg(shown, held);
        }
        for (SoakWindow &d : shown_)
            out << d.differences(sim_);
        return out;
    }

    void report(int seconds, int edits)
    {
        std::printf("soak: memory t=%d s host=%.1f MB znsim=%.1f MB edits=%d (%s)\n", seconds,
                    residentMb(QCoreApplication::applicationPid()), residentMb(sim_.processId()), edits,
                    qPrintable(statuses()));
        std::fflush(stdout);
    }

    const int devices_;
    const int shownCount_;
    const int groups_;
    int groupsAdded_ = 0;
    std::mt19937 random_;
    QTemporaryDir config_;
    QTemporaryDir dir_;
    SimProcess sim_;
    std::unique_ptr<vexa::MainWindow> host_;
    std::vector<SoakWindow> shown_;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = WorkspaceSoak().run();
    // As vexa ends: modules keep their windows in the workspace and are never told of the end.
    std::fflush(nullptr);
    std::_Exit(result);
}
