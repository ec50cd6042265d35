// SPDX-License-Identifier: Apache-2.0
#include "hostOnBus.h"

#include <QTest>

#include "dialogs.h"

namespace vexa::test {

// The host is stopped first, while znsim is still running; sim_.stop() then sends quit and waits
// for the simulator to end.
HostOnBus::~HostOnBus()
{
    stopHost();
    sim_.stop();
}

bool HostOnBus::startBus(const QStringList &arguments, const QStringList &commands)
{
    if (!sim_.start(arguments))
        return false;
    for (const QString &command : commands)
        if (!sim_.command(command).isEmpty())
            return false;
    return true;
}

MainWindow &HostOnBus::startHost(const HostStart &start)
{
    stopHost();
    // Each host gets a new directory, kept in homes_ for the life of this object, so an earlier
    // host's settings stay on disk until the HostOnBus is destroyed.
    homes_.push_back(std::make_unique<QTemporaryDir>());
    qputenv("XDG_CONFIG_HOME", homes_.back()->path().toUtf8());
    // An empty port falls back to the one znsim announced, so startBus has to succeed before a
    // default start.
    qputenv("VEXA_RS485_PORT", (start.port.isEmpty() ? sim_.port() : start.port).toUtf8());
    answering_ = start.answerWithOk;
    if (answering_)
        platform::setDialogAnswerer({[](auto, const QString &, auto) { return platform::MessageResult::Ok; }, {}});
    MainWindowOptions options;
    options.programFolder = start.programFolder;
    options.projectPath = start.projectPath;
    host_ = std::make_unique<MainWindow>(options);
    if (!start.size.isEmpty()) {
        host_->resize(start.size);
        host_->show();
    }
    host_->setFormsCreated();
    return *host_;
}

void HostOnBus::stopHost()
{
    if (!host_)
        return;
    // The OK answerer stays installed while the host is destroyed, so anything it asks on the way
    // out is still answered.
    host_.reset();
    if (answering_)
        platform::setDialogAnswerer({});
    answering_ = false;
}

QString HostOnBus::simGet(int id, const QString &key)
{
    return sim_.command(QStringLiteral("get %1 %2").arg(id).arg(key));
}

int HostOnBus::simCount(int id, const QString &command)
{
    // An "error ..." answer is not a number and reads as 0.
    return sim_.command(QStringLiteral("count %1 %2").arg(id).arg(command)).toInt();
}

bool HostOnBus::waitSim(int id, const QString &key, const QString &wanted, int ms)
{
    return QTest::qWaitFor([&] { return simGet(id, key) == wanted; }, ms);
}

bool HostOnBus::waitOnline(std::initializer_list<int> ids, int ms) const
{
    return QTest::qWaitFor([&] {
        for (int id : ids)
            if (!host_->devices().ids().inUse(id) || host_->devices().ids().status(id) != "online")
                return false;
        return true;
    }, ms);
}

} // namespace vexa::test
