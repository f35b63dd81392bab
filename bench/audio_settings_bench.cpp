#include "pages/settings/audio.h"
#include "pages/settings/channel_levels.h"
#include "support/await.h"
#include "support/engine.h"
#include "ui_thread_cpu.h"
#include "widgets/channel_meter.h"

#include <benchmark/benchmark.h>

namespace {

// The audio tab on an input with 8 channels, every meter live at the engine's rate: the share of
// a core that the UI thread spends taking the level items and repainting the meters.
void audioTabEightChannelsUiThreadCpu(benchmark::State &state)
{
    test::EngineControls::get().audioAddDevice("bench-octo", "Eight Channel Interface", 8);
    const AudioConfig previous = test::await(audioDevice());
    for (const AudioConfig &device : test::await(audioDeviceList())) {
        if (device.id() == QStringLiteral("bench-octo"))
            test::await(setAudioDevice(device));
    }
    {
        Audio audio;
        audio.resize(800, 500);
        audio.show();
        test::waitUntil([&] {
            const QList<ChannelMeter *> meters = audio.channelLevels()->meters();
            return meters.size() == 8 && meters.last()->level() > 0;
        });
        bench::measureUiThreadCpu(state);
    }
    test::await(setAudioDevice(previous));
}
BENCHMARK(audioTabEightChannelsUiThreadCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
