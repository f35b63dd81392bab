#include "modules/signal_data.h"

#include "engine_ops.h"
#include "modules/audio_input.h"
#include "runtime/engine_log.h"
#include "runtime/errors.h"
#include "runtime/sink_set.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

namespace quor::engine::signal_data {

namespace {

constexpr char signalLogger[] = "quor.signal";
constexpr simulation::Duration period(1'000'000 / 60);
// 120 beats a minute at 60 frames a second, four beats to the bar.
constexpr std::uint64_t framesPerBeat = 30;
// Band values are on the scale whose full level is 100: the status graph draws the instant bands
// divided by 100, the EQ histories each band divided by its reference.
constexpr double fullScale = 100;
// The reference follows the loudest recent value down this slowly, never below the floor, so
// that it is always above 0.
constexpr float referenceDecay = 0.995f;
constexpr float referenceFloor = 0.05f * fullScale;

// Frames analysed before the first one a preview hears, so that its slowest average and its
// reference have settled as the stream's have.
constexpr std::uint64_t settlingFrames = 300;

FourBandEq eq(const Bands &bands)
{
    return {bands[0], bands[1], bands[2], bands[3]};
}

// The synthetic music of frame `frame`: a kick on every beat, a hi-hat between beats and slowly
// moving mids, each band at most full scale.
Bands instantBands(std::uint64_t frame)
{
    const double phase = double(frame % framesPerBeat) / framesPerBeat;
    const double offBeat = phase < 0.5 ? phase + 0.5 : phase - 0.5;
    const double t = double(frame);
    const double twoPi = 2 * std::numbers::pi;
    const auto level = [](double fraction) {
        return static_cast<float>(fraction * fullScale);
    };
    return {level(0.1 + 0.7 * std::exp(-12 * offBeat)),
            level(0.25 + 0.2 * std::pow(std::sin(twoPi * t / 90), 2)),
            level(0.2 + 0.3 * std::exp(-4 * phase) + 0.1 * std::sin(twoPi * t / 240)),
            level(0.1 + 0.9 * std::exp(-8 * phase))};
}

struct Analyser
{
    std::mutex mutex;
    SinkSet<SignalData> sinks;
    std::uint64_t counter = 0;
    Analysis analysis;

    SignalData next(bool live) { return analysis.next(counter++, live); }
};

Analyser &analyser()
{
    static Analyser instance;
    return instance;
}

// One analysis frame, sent to every open stream. False once no stream is open.
bool analyse()
{
    const bool live = audio_input::live(audio_input::current());
    Analyser &all = analyser();
    const std::lock_guard lock(all.mutex);
    const SignalData data = all.next(live);
    return all.sinks.post(data);
}

void closeStreams()
{
    Analyser &all = analyser();
    const std::lock_guard lock(all.mutex);
    all.sinks.closeAll();
}

[[maybe_unused]] const bool registered = simulation::registerModule({nullptr, &closeStreams});

bool inputIsLive()
{
    try {
        return audio_input::live(audio_input::current());
    } catch (const OperationError &error) {
        // Asked for every frame of every preview: said once, then effects hear silence.
        static std::atomic_bool reported = false;
        if (!reported.exchange(true))
            log(LogLevel::Warn, signalLogger, std::string("effects hear silence: ") + error.what());
        return false;
    }
}

} // namespace

Sound soundAt(simulation::Duration time)
{
    if (!inputIsLive())
        return {};
    const double frames = double(time.count()) / double(period.count());
    const double beats = frames / double(framesPerBeat);
    const Bands bands = instantBands(std::uint64_t(frames));
    return {bands[3] / fullScale,
            bands[2] / fullScale,
            bands[1] / fullScale,
            bands[0] / fullScale,
            std::uint64_t(beats),
            beats - std::floor(beats),
            true};
}

SignalData Analysis::next(std::uint64_t frame, bool live)
{
    SignalData data{};
    data.counter = frame + 1;
    Bands instant{};
    if (live) {
        instant = instantBands(frame);
        if (frame % framesPerBeat == 0) {
            const std::uint64_t beat = frame / framesPerBeat;
            data.beats.push_back(beat);
            if (beat % beatsPerBar == 0)
                data.downbeats.push_back(beat / beatsPerBar);
        }
    }
    for (std::size_t k = 0; k < m_averages.size(); ++k) {
        // Each average reacts half as fast as the one before.
        const float rate = 1.0f / float(2u << k);
        for (std::size_t band = 0; band < 4; ++band)
            m_averages[k][band] += rate * (instant[band] - m_averages[k][band]);
    }
    for (std::size_t band = 0; band < 4; ++band)
        m_reference[band]
            = std::max({instant[band], m_reference[band] * referenceDecay, referenceFloor});
    data.instant = eq(instant);
    data.average1 = eq(m_averages[0]);
    data.average2 = eq(m_averages[1]);
    data.average3 = eq(m_averages[2]);
    data.average4 = eq(m_averages[3]);
    data.average5 = eq(m_averages[4]);
    data.reference = eq(m_reference);
    return data;
}

Bands Analysis::fullScaleBands()
{
    const auto full = float(fullScale);
    return {full, full, full, full};
}

Moment Follower::at(simulation::Duration time)
{
    Moment moment{soundAt(time)};
    const auto frame = std::uint64_t(time / period);
    // A preview that was away long, or a clock that went back, starts the analysis afresh.
    if (!m_frame || frame < *m_frame || frame - *m_frame > settlingFrames) {
        m_analysis = Analysis();
        m_frame = frame - std::min(frame, settlingFrames);
        m_last = m_analysis.next(*m_frame, moment.sound.live);
    }
    while (*m_frame < frame) {
        ++*m_frame;
        m_last = m_analysis.next(*m_frame, moment.sound.live);
    }
    moment.analysis = m_last;
    return moment;
}

void createSignalStream(Sink<SignalData> sink)
{
    {
        Analyser &all = analyser();
        const std::lock_guard lock(all.mutex);
        all.sinks.add(std::move(sink));
    }
    simulation::every("signal analysis", period, &analyse);
}

} // namespace quor::engine::signal_data
