// SPDX-License-Identifier: Apache-2.0
// Writes system/default.vexa and the sample projects of demos/ with the host's own writer and
// the modules of the build, so both always hold what those modules write.
//
//   vexa_samplegen MODULE_FOLDER SEED_FOLDER DIST_FOLDER
//
// default.vexa is a fresh znseries device. Each seed (a short project naming devices and the
// settings that differ from a fresh one) is loaded as a project and saved again whole. No bus
// is needed: communication modules are left out.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "deviceInstances.h"
#include "dialogs.h"
#include "library.h"
#include "settingsFile.h"
#include "workspaceFiles.h"

using namespace vexa;

namespace {

void VEXA_CALL ignoreSignal(int32_t, int32_t) {}
void VEXA_CALL ignoreMessage(const char *) {}

int messages = 0;

void say(const QString &text)
{
    std::fprintf(stderr, "vexa_samplegen: %s\n", qPrintable(text));
}

// A program folder whose modules are those of the build but the communication modules.
bool linkDeviceModules(const QString &from, const QString &to)
{
    const QDir source(from);
    for (const QFileInfo &file : source.entryInfoList(QDir::Files, QDir::Name)) {
        if (file.fileName().endsWith(QString::fromLatin1(platform::librarySuffix()))) {
            platform::Library library;
            if (library.load(file.absoluteFilePath().toStdString()) && library.symbol("COMMUNICATION_INIT"))
                continue;
        }
        if (!QFile::link(file.absoluteFilePath(), QDir(to).filePath(file.fileName())))
            return false;
    }
    return true;
}

// What "Clear active device settings" loads must not take a device out of standby or rename
// it: no status element, and an empty alias.
QByteArray clearingSettings(QByteArray body)
{
    const QList<QByteArray> lines = body.split('\n');
    QList<QByteArray> kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].trimmed().startsWith("<status")) {
            kept << lines[i];
        } else if (i + 1 < lines.size() && lines[i + 1].trimmed().isEmpty()) {
            ++i;   // and the empty line that follows it
        }
    }
    body = kept.join('\n');
    static const QRegularExpression alias(QStringLiteral("alias = \"[^\"]*\""));
    return QString::fromLatin1(body).replace(alias, QStringLiteral("alias = \"\"")).toLatin1();
}

int run(const QString &moduleFolder, const QString &seedFolder, const QString &dist)
{
    QTemporaryDir program;
    const QString plugins = program.filePath(QStringLiteral("system/plugins"));
    if (!program.isValid() || !QDir().mkpath(plugins) || !linkDeviceModules(moduleFolder, plugins)) {
        say(QStringLiteral("cannot prepare the modules of ") + moduleFolder);
        return 1;
    }
    DeviceInstances devices(plugins, CommunicationModuleChoice{});
    devices.bind(ignoreSignal, ignoreMessage);   // no communication module: -2, devices bound all the same
    QWidget workspace;
    workspace.setFixedSize(3200, 2400);
    WorkspaceFiles files(devices, &workspace);

    const int processor = devices.modules().findDeviceModule(QStringLiteral("znseries"), 2);
    if (processor < 0) {
        say(QStringLiteral("no znseries module in ") + moduleFolder);
        return 1;
    }
    if (devices.addDevice(&workspace, 1, processor, 0) < 0)
        return 1;
    std::vector<int> failed;
    const QByteArray body = files.collectProject(&failed);
    devices.destroyInstance(1);
    if (!failed.empty()) {
        say(QStringLiteral("note: the znseries module writes no settings text yet; system/default.vexa and demos/ "
                           "are left out"));
        return 0;
    }
    QDir().mkpath(dist + QStringLiteral("/system"));
    if (!writeSettingsFile(dist + QStringLiteral("/system/default.vexa"), settingsFileText(clearingSettings(body)))) {
        say(QStringLiteral("cannot write ") + dist + QStringLiteral("/system/default.vexa"));
        return 1;
    }

    const QString demos = dist + QStringLiteral("/demos");
    QDir().mkpath(demos);
    for (const QFileInfo &seed : QDir(seedFolder).entryInfoList({QStringLiteral("*.vproj")}, QDir::Files, QDir::Name)) {
        const QString target = QDir(demos).filePath(seed.fileName());
        if (!files.load(seed.absoluteFilePath(), ModeProjectLayoutAndData, -1) || messages > 0
            || !files.saveProject(target)) {
            say(QStringLiteral("the seed ") + seed.absoluteFilePath() + QStringLiteral(" did not load whole"));
            return 1;
        }
    }
    for (int id = 1; id <= 254; ++id)
        if (devices.ids().inUse(id))
            devices.destroyInstance(id);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Modules read their settings below the user's folders: a folder of our own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: vexa_samplegen MODULE_FOLDER SEED_FOLDER DIST_FOLDER\n");
        return 2;
    }
    platform::DialogAnswerer answerer;
    answerer.message = [](platform::MessageKind, const QString &text, platform::MessageButtons) {
        ++messages;
        say(text);
        return platform::MessageResult::Ok;
    };
    platform::setDialogAnswerer(answerer);
    const int result = run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                           QString::fromLocal8Bit(argv[3]));
    // Module state is never freed (the host never unloads modules either).
    std::fflush(nullptr);
    std::_Exit(result);
}
