#include "engine_codec.h"
#include "engine_ops.h"
#include "modules/effect.h"
#include "modules/effect_color.h"
#include "modules/simulation.h"
#include "runtime/engine_log.h"
#include "runtime/errors.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>
#include <variant>
#include <vector>

namespace quor::engine {

namespace {

constexpr char logger[] = "quor.preview";

// The light count comes from outside and decides how much every frame holds.
constexpr std::uint32_t maxLights = 10'000;
constexpr std::chrono::microseconds framePeriod(1'000'000 / 30);
constexpr double framesPerSecond = 30;

// What a preview runs: the colours of each effect in bottom-to-top order with the blend mode
// that lays it over the layers below. A single effect is one layer blended normally.
struct Source
{
    Blend blend;
    std::vector<EffectColor> colors;
};
using Program = std::vector<Source>;

// The colours an effect draws with: its colour parameters and palettes in order, or the scheme's
// primary colour when it has none.
Source sourceOf(const Effect &effect, Blend blend)
{
    Source source{blend, {}};
    for (const EffectParameter &parameter : effect.parameters) {
        if (const auto *color = std::get_if<EffectParameter_Color>(&parameter))
            source.colors.push_back(color->value);
        else if (const auto *palette = std::get_if<EffectParameter_Palette>(&parameter))
            source.colors.insert(source.colors.end(),
                                 palette->colors.begin(),
                                 palette->colors.end());
    }
    if (source.colors.empty())
        source.colors.push_back(EffectColor_ColorReference{{ColorRole::primary, std::nullopt}});
    return source;
}

RgbColor resolve(const EffectColor &color, const EffectColorScheme &scheme)
{
    if (const auto *rgb = std::get_if<EffectColor_RgbColor>(&color))
        return rgb->field0;
    return effect_color::resolve(scheme, std::get<EffectColor_ColorReference>(color).field0);
}

double channel(std::int64_t value)
{
    return double(std::clamp<std::int64_t>(value, 0, 255)) / 255;
}

double blendChannel(Blend blend, double below, double above)
{
    switch (blend) {
    case Blend::normal:
        return above;
    case Blend::add:
        return std::min(1.0, below + above);
    case Blend::screen:
        return 1 - (1 - below) * (1 - above);
    case Blend::dodge:
        return above >= 1 ? (below > 0 ? 1 : 0) : std::min(1.0, below / (1 - above));
    case Blend::burn:
        return above <= 0 ? (below < 1 ? 0 : 1) : std::max(0.0, 1 - (1 - below) / above);
    case Blend::lighten:
        return std::max(below, above);
    case Blend::darken:
        return std::min(below, above);
    }
    return above;
}

struct Light
{
    double r = 0, g = 0, b = 0;
};

// One layer's light: its colours lie in bands along the strip that move one light per frame,
// and a wave of brightness runs along the strip every two seconds.
Light layerLight(const std::vector<RgbColor> &colors,
                 std::size_t index,
                 std::size_t count,
                 std::uint64_t frame)
{
    const std::size_t band = ((index + frame) % count) * colors.size() / count;
    const double phase = double(frame) / (2 * framesPerSecond) - double(index) / double(count);
    const double level = 0.65 + 0.35 * std::cos(2 * std::numbers::pi * phase);
    const RgbColor &color = colors[band];
    return {channel(color.r) * level, channel(color.g) * level, channel(color.b) * level};
}

std::int64_t byte(double value)
{
    return std::lround(std::clamp(value, 0.0, 1.0) * 255);
}

} // namespace

// The engine side of a live preview: what it runs on its simulated strip. Its frames are rendered
// by the preview renderer for every open stream.
class FixturePreview final
{
public:
    explicit FixturePreview(std::uint32_t lightCount)
        : m_lightCount(lightCount)
        , m_scheme(
              std::make_shared<const EffectColorScheme>(effect_color::effectColorSchemeCreate()))
        , m_program(std::make_shared<const Program>())
    {}

    std::uint32_t lightCount() const { return m_lightCount; }

    void setScheme(EffectColorScheme scheme)
    {
        auto next = std::make_shared<const EffectColorScheme>(std::move(scheme));
        const std::lock_guard lock(m_mutex);
        m_scheme = std::move(next);
    }

    void setProgram(Program program)
    {
        auto next = std::make_shared<const Program>(std::move(program));
        const std::lock_guard lock(m_mutex);
        m_program = std::move(next);
    }

    // False when it was deleted before.
    bool markDeleted()
    {
        const std::lock_guard lock(m_mutex);
        return !std::exchange(m_deleted, true);
    }

    bool isDeleted() const
    {
        const std::lock_guard lock(m_mutex);
        return m_deleted;
    }

    LightData render(std::uint64_t frame) const
    {
        std::shared_ptr<const EffectColorScheme> scheme;
        std::shared_ptr<const Program> program;
        {
            const std::lock_guard lock(m_mutex);
            scheme = m_scheme;
            program = m_program;
        }
        const std::size_t count = m_lightCount;
        std::vector<Light> lights(count);
        for (const Source &source : *program) {
            std::vector<RgbColor> colors;
            colors.reserve(source.colors.size());
            for (const EffectColor &color : source.colors)
                colors.push_back(resolve(color, *scheme));
            for (std::size_t i = 0; i < count; ++i) {
                const Light above = layerLight(colors, i, count, frame);
                Light &below = lights[i];
                below = {blendChannel(source.blend, below.r, above.r),
                         blendChannel(source.blend, below.g, above.g),
                         blendChannel(source.blend, below.b, above.b)};
            }
        }
        LightData data;
        data.lightColors.reserve(count);
        for (const Light &light : lights)
            data.lightColors.push_back({byte(light.r), byte(light.g), byte(light.b)});
        return data;
    }

private:
    const std::uint32_t m_lightCount;
    mutable std::mutex m_mutex;
    std::shared_ptr<const EffectColorScheme> m_scheme;
    std::shared_ptr<const Program> m_program;
    bool m_deleted = false;
};

std::uint64_t externalSize(const FixturePreview &object)
{
    return sizeof(FixturePreview) + std::uint64_t(object.lightCount()) * sizeof(RgbColor);
}

namespace {

// Renders the frames of every open preview stream at 30 frames a second on a thread of its own,
// so that the worker never waits for it. Each stream holds its preview until it ends.
class Renderer final
{
public:
    static Renderer &instance()
    {
        static Renderer renderer;
        return renderer;
    }

    ~Renderer() { stop(); }

    void add(std::shared_ptr<FixturePreview> preview, Sink<LightData> sink)
    {
        std::unique_lock lock(m_mutex);
        if (m_stopping) {
            lock.unlock();
            sink.close();
            return;
        }
        m_streams.push_back({std::move(preview), std::move(sink), Clock::now()});
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_wake.notify_one();
    }

    // Ends the streams of the preview.
    void remove(const FixturePreview &preview)
    {
        std::vector<Stream> removed;
        {
            const std::lock_guard lock(m_mutex);
            const auto ofPreview = std::stable_partition(m_streams.begin(),
                                                         m_streams.end(),
                                                         [&preview](const Stream &stream) {
                                                             return stream.preview.get()
                                                                    != &preview;
                                                         });
            removed.assign(std::make_move_iterator(ofPreview),
                           std::make_move_iterator(m_streams.end()));
            m_streams.erase(ofPreview, m_streams.end());
        }
        for (const Stream &stream : removed)
            stream.sink.close();
    }

    // Ends the thread and every stream; a later stream starts the thread again.
    void stop()
    {
        std::vector<Stream> removed;
        std::thread thread;
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            thread = std::move(m_thread);
            removed = std::move(m_streams);
            m_streams.clear();
        }
        m_wake.notify_one();
        if (thread.joinable())
            thread.join();
        for (const Stream &stream : removed)
            stream.sink.close();
        const std::lock_guard lock(m_mutex);
        m_stopping = false;
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Stream
    {
        std::shared_ptr<FixturePreview> preview;
        Sink<LightData> sink;
        Clock::time_point start;
    };

    Renderer() = default;

    void run()
    {
        std::unique_lock lock(m_mutex);
        Clock::time_point due = Clock::now();
        while (!m_stopping) {
            if (m_streams.empty()) {
                m_wake.wait(lock, [this] { return m_stopping || !m_streams.empty(); });
                due = Clock::now();
                continue;
            }
            if (m_wake.wait_until(lock, due, [this] { return m_stopping; }))
                break;
            std::vector<Stream> frame = m_streams;
            lock.unlock();
            const Clock::time_point now = Clock::now();
            for (const Stream &stream : frame) {
                const auto sinceStart = std::chrono::duration_cast<std::chrono::microseconds>(
                    now - stream.start);
                stream.sink.add(stream.preview->render(std::uint64_t(sinceStart / framePeriod)));
            }
            frame.clear();
            lock.lock();
            // A stream whose port the user interface closed has nobody left to draw for.
            std::erase_if(m_streams, [](const Stream &stream) { return stream.sink.isClosed(); });
            due += framePeriod;
            // After a long hold-up, go on from now instead of rendering a burst of late frames.
            if (due + 5 * framePeriod < Clock::now())
                due = Clock::now() + framePeriod;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    std::vector<Stream> m_streams;
    bool m_stopping = false;
};

// The engine's shutdown ends the rendering with the rest of the simulation.
[[maybe_unused]] const bool registered = simulation::registerModule(
    {{}, [] { Renderer::instance().stop(); }});

const char goneText[] = "the preview is no longer live";

} // namespace

namespace fixture_preview {

std::shared_ptr<FixturePreview> fixturePreviewCreate(std::uint32_t numLights)
{
    const std::uint32_t lights = std::clamp<std::uint32_t>(numLights, 1, maxLights);
    if (lights != numLights) {
        log(LogLevel::Warn,
            logger,
            "a preview of " + std::to_string(numLights) + " lights gets " + std::to_string(lights));
    }
    return std::make_shared<FixturePreview>(lights);
}

void fixturePreviewRunEffect(std::shared_ptr<FixturePreview> that, Effect effect)
{
    if (!that) {
        const EffectError error = EffectError_InternalError{effect.id, goneText};
        throw TypedError(goneText, toValue(error));
    }
    if (std::optional<EffectError_CompileError> error = effect::compileCheck(effect)) {
        // The effect that ran before keeps running.
        const EffectError failure = std::move(*error);
        effect::reportEffectError(failure);
        throw TypedError("the effect does not compile", toValue(failure));
    }
    that->setProgram({sourceOf(effect, Blend::normal)});
}

void fixturePreviewRunEffectMix(std::shared_ptr<FixturePreview> that, EffectMix effectMix)
{
    if (!that)
        throw OperationError(goneText);
    Program program;
    for (const Layer &layer : effectMix.layers) {
        if (!layer.effect)
            continue;
        // A layer whose effect does not compile stays dark; the error goes to the error streams.
        if (std::optional<EffectError_CompileError> error = effect::compileCheck(*layer.effect)) {
            effect::reportEffectError(std::move(*error));
            continue;
        }
        program.push_back(sourceOf(*layer.effect, layer.blend));
    }
    that->setProgram(std::move(program));
}

void fixturePreviewSetColorScheme(std::shared_ptr<FixturePreview> that,
                                  EffectColorScheme colorScheme)
{
    if (!that)
        throw OperationError(goneText);
    that->setScheme(std::move(colorScheme));
}

void fixturePreviewStream(std::shared_ptr<FixturePreview> that, Sink<LightData> sink)
{
    if (!that) {
        sink.error(goneText);
        return;
    }
    if (that->isDeleted()) {
        sink.close();
        return;
    }
    Renderer::instance().add(std::move(that), std::move(sink));
}

void fixturePreviewDelete(std::shared_ptr<FixturePreview> that)
{
    if (that && that->markDeleted())
        Renderer::instance().remove(*that);
}

} // namespace fixture_preview

} // namespace quor::engine
