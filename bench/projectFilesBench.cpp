// SPDX-License-Identifier: Apache-2.0
// Saving and loading a project of 254 processors with every block filled, and the check for
// unsaved changes over it. Built twice: over an idle module whose instances write a full element
// (the host's own part: collecting, the wrapper, the file written through a temporary file,
// reading, checking, the workspace rebuilt and each instance's own element cut out), and over
// the real znseries module (everything).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "benchHost.h"
#include "fullElement.h"
#include "dialogs.h"
#include "settingsFile.h"

using namespace vexa;

namespace {

MainWindow *host = nullptr;
QString projectPath;
int messages = 0;

void BM_SaveProject254Processors(benchmark::State &state)
{
    for (auto _ : state)
        if (!host->workspaceFiles().saveProject(projectPath)) {
            state.SkipWithError("the module wrote no settings text");
            break;
        }
    state.counters["file_bytes"] = double(QFile(projectPath).size());
}
BENCHMARK(BM_SaveProject254Processors)->Unit(benchmark::kMillisecond);

// What the slow timer does every few seconds: every device's text into one digest, compared with
// the one of the last save. Nothing differs here, the usual case.
void BM_UnsavedChangesCheck254Processors(benchmark::State &state)
{
    WorkspaceChanges &changes = host->fileCommands().changes();
    changes.adoptAsSaved();
    for (auto _ : state)
        if (changes.check()) {
            state.SkipWithError("the workspace differs from itself");
            break;
        }
}
BENCHMARK(BM_UnsavedChangesCheck254Processors)->Unit(benchmark::kMillisecond);

// A load starts from the event loop, as the menu runs it: what the windows of the last load
// left to do (paint and layout requests, deferred deletes) is done before, untimed.
void drainEvents(benchmark::State &state)
{
    state.PauseTiming();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

void BM_LoadProject254ProcessorsLayoutAndData(benchmark::State &state)
{
    for (auto _ : state)
        if (drainEvents(state); !host->workspaceFiles().load(projectPath, ModeProjectLayoutAndData, -1)) {
            state.SkipWithError("the project did not load");
            break;
        }
    state.counters["messages"] = messages;
}
BENCHMARK(BM_LoadProject254ProcessorsLayoutAndData)->Unit(benchmark::kMillisecond);

void BM_LoadProject254ProcessorsDataOnly(benchmark::State &state)
{
    for (auto _ : state) {
        drainEvents(state);
        host->workspaceFiles().load(projectPath, ModeProjectData, -1);
    }
}
BENCHMARK(BM_LoadProject254ProcessorsDataOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    vexa::bench::BenchHost bench(argc, argv, QStringLiteral(VEXA_BENCH_PROGRAM_DIR));
    host = &bench.host();
    platform::DialogAnswerer answerer;
    answerer.message = [](platform::MessageKind, const QString &text, platform::MessageButtons) {
        if (messages++ == 0)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return platform::MessageResult::Ok;
    };
    platform::setDialogAnswerer(answerer);

    // The rig: every processor created from a project that fills every block.
    QTemporaryDir folder;
    const QString seed = folder.filePath(QStringLiteral("seed.vproj"));
    projectPath = folder.filePath(QStringLiteral("rig.vproj"));
    QByteArray body;
    for (int id = 1; id <= 254; ++id)
        body += QByteArray::fromStdString(bench::fullElement(id));
    QFile file(seed);
    if (!file.open(QIODevice::WriteOnly) || file.write(settingsFileText(body)) < 0)
        return 1;
    file.close();
    host->workspaceFiles().load(seed, ModeProjectLayoutAndData, -1);
    const bool saved = host->workspaceFiles().saveProject(projectPath);
    std::printf("devices: %d, project: %lld bytes%s\n", host->devices().ids().workspaceIsEmpty() ? 0 : 254,
                (long long)QFile(projectPath).size(), saved ? "" : " (the module wrote no settings text)");
    messages = 0;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int id = 1; id <= 254; ++id)
        if (host->devices().ids().inUse(id))
            host->devices().destroyInstance(id);
    host = nullptr;
    return 0;
}
