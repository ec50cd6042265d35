// SPDX-License-Identifier: Apache-2.0
// The group's settings text: DEVICE_SAVE of an octalink with all 64 sends set and every band
// filled, and DEVICE_LOAD of that text as a settings file.
#include <benchmark/benchmark.h>

#include <string>

#include "group.h"
#include "groupSettings.h"

using namespace vexa;

namespace {

// The skin is a function-local static, so the archive is loaded on the first call only and every
// later call reuses it.
const Skin &groupSkin()
{
    static Skin skin(skin::kGroupLayout);
    if (!skin.isLoaded())
        skin.load(Skin::archivePath(VEXA_MODULE_DIR, group::kOctalink.moduleName, group::kMajor, group::kMinor,
                                     group::kBuild));
    return skin;
}

struct FilledGroup {
    ViewPosition view;
    // Members are built in the order they are declared, so view exists before group takes it.
    group::Group group{nullptr, group::kOctalink, groupSkin(), view, nullptr};
    group::GroupSettings settings;
    std::string buffer = std::string(kSaveFileBufferSize, '\0');

    FilledGroup()
    {
        group.setId(250);
        // For send n, the first argument is 1 + n % 8, the second 1 + n / 2 and the third 1 + n %
        // 2. For example, n = 5 gives (6, 3, 2).
        for (int n = 0; n < group::RemoteSends::kMaxSends; ++n)
            group.sends().set(1 + n % 8, 1 + n / 2, 1 + n % 2, true);
        widgets::Equaliser &eq = group.equaliser();
        for (int c = 1; c <= 8; ++c) {
            // Links 1 to 7 are switched off again before each channel is made active and edited.
            for (int k = 1; k < 8; ++k)
                eq.setLink(k, false);
            eq.setActiveChannel(c);
            for (int b = 1; b <= widgets::eq::kBands; ++b)
                eq.editBand(b, widgets::Equaliser::BandField::Gain, -12 + b + c * 0.1);
            // Each control gets its own fader gain, from -1.5 for control 1 to -12 for control 8.
            group.controls().typeGain(c, -c * 1.5);
        }
        // One save in the constructor leaves the buffer holding text before any benchmark runs.
        settings.save(group, 0, buffer.data());
    }
};

FilledGroup &filled()
{
    // Built on first use and then shared by all three benchmarks; it is never deleted.
    static FilledGroup *g = new FilledGroup;
    return *g;
}

void BM_GroupSettingsSave(benchmark::State &state)
{
    FilledGroup &g = filled();
    for (auto _ : state)
        benchmark::DoNotOptimize(g.settings.save(g.group, 0, g.buffer.data()));
    // The counter reports the size of the text from the last save in the loop.
    state.counters["text bytes"] = double(g.settings.lastText().size());
}
BENCHMARK(BM_GroupSettingsSave);

void BM_GroupSettingsLoad(benchmark::State &state)
{
    FilledGroup &g = filled();
    g.settings.save(g.group, 0, g.buffer.data());
    // The text is copied only up to its first NUL, so each load reads just what was written and
    // not the rest of the buffer.
    const std::string text = g.buffer.c_str();
    for (auto _ : state)
        benchmark::DoNotOptimize(g.settings.load(g.group, text, ModeSettingsFile));
}
BENCHMARK(BM_GroupSettingsLoad);

void BM_GroupSettingsSaveAndLoad(benchmark::State &state)
{
    FilledGroup &g = filled();
    for (auto _ : state) {
        // Each iteration saves and then loads that fresh text back into the same group.
        g.settings.save(g.group, 0, g.buffer.data());
        benchmark::DoNotOptimize(g.settings.load(g.group, g.buffer.c_str(), ModeSettingsFile));
    }
}
BENCHMARK(BM_GroupSettingsSaveAndLoad);

} // namespace
