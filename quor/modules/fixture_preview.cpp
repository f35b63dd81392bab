/*
 * Runs the fixture preview operations. Each one checks its handle and then hands its work to the
 * single PreviewRenderer, which keeps the running program for each preview by its serial. Program
 * changes run inside renderer.call(). Errors are collected there and reported to the effect error
 * streams on the preview thread, and only fixturePreviewRunEffect also throws them to its caller.
 * Deletion is marked once on the handle, so stream requests made after it are closed at once and
 * the renderer is told to remove the preview only once.
 */
#include "modules/fixture_preview.h"

#include "engine_codec.h"
#include "engine_ops.h"
#include "modules/effect_color.h"
#include "modules/effect_error_streams.h"
#include "modules/preview_renderer.h"
#include "runtime/engine_log.h"
#include "runtime/errors.h"

#include <algorithm>
#include <atomic>

namespace quor::engine {

namespace {

constexpr char previewLogger[] = "quor.preview";

// The light count comes from outside and decides how much every frame holds.
constexpr std::uint32_t maxLights = 10'000;

// Shared by every operation that receives a null handle.
const char goneText[] = "the preview is no longer live";

// Reported from the preview's thread before it renders another frame, so that what went wrong
// in starting a program reaches the error streams before anything its frames report.
void reportOnPreviewThread(const std::vector<EffectError> &errors)
{
    for (const EffectError &error : errors)
        effect::reportEffectError(error);
}

std::uint64_t nextSerial()
{
    static std::atomic<std::uint64_t> serial = 0;
    // Pre-increment from 0 makes 1 the first serial, and the atomic keeps previews created on
    // different threads from sharing a serial.
    return ++serial;
}

} // namespace

FixturePreview::FixturePreview(std::uint32_t lightCount, EffectColorScheme scheme)
    : m_serial(nextSerial())
    , m_lightCount(lightCount)
    , m_initialScheme(std::move(scheme))
{}

bool FixturePreview::markDeleted()
{
    const std::lock_guard lock(m_mutex);
    // exchange sets the flag and returns the old value, so only the first call returns true.
    return !std::exchange(m_deleted, true);
}

bool FixturePreview::isDeleted() const
{
    const std::lock_guard lock(m_mutex);
    return m_deleted;
}

std::uint64_t externalSize(const FixturePreview &object)
{
    // The object plus one RgbColor per light: a 100-light preview counts sizeof(FixturePreview) +
    // 100 * sizeof(RgbColor).
    return sizeof(FixturePreview) + std::uint64_t(object.lightCount()) * sizeof(RgbColor);
}

namespace fixture_preview {

std::shared_ptr<FixturePreview> fixturePreviewCreate(std::uint32_t numLights)
{
    // Zero lights becomes 1 and 20'000 becomes 10'000, and either case logs a warning; a count
    // already in range passes unchanged and silently.
    const std::uint32_t lights = std::clamp<std::uint32_t>(numLights, 1, maxLights);
    if (lights != numLights) {
        log(LogLevel::Warn,
            previewLogger,
            "a preview of " + std::to_string(numLights) + " lights gets " + std::to_string(lights));
    }
    return std::make_shared<FixturePreview>(lights, effect_color::effectColorSchemeCreate());
}

void fixturePreviewRunEffect(std::shared_ptr<FixturePreview> that, Effect effect)
{
    if (!that) {
        // The error carries the effect's id even though no preview exists to run it.
        const EffectError error = EffectError_InternalError{effect.id, goneText};
        throw TypedError(goneText, toValue(error));
    }
    PreviewRenderer &renderer = PreviewRenderer::instance();
    std::vector<EffectError> errors;
    renderer.call([&] {
        PreviewProgram &running = renderer.program(*that);
        // The new program is built from the running one, which is replaced only on success.
        PreviewProgram next = running.next({{std::move(effect), Blend::normal, {}}}, errors);
        // An effect that does not start leaves the one before it running.
        if (errors.empty())
            running = std::move(next);
        reportOnPreviewThread(errors);
    });
    // `errors` is filled inside the call and read once it returns. Every error has already been
    // reported, but only the first one is thrown.
    if (errors.empty())
        return;
    throw TypedError("the effect did not start", toValue(errors.front()));
}

void fixturePreviewRunEffectMix(std::shared_ptr<FixturePreview> that, EffectMix effectMix)
{
    if (!that)
        throw OperationError(goneText);
    std::vector<PreviewLayer> layers;
    for (Layer &layer : effectMix.layers) {
        // Layers without an effect are skipped, so the mix keeps the order of the layers that have
        // one.
        if (layer.effect)
            layers.push_back({std::move(*layer.effect), layer.blend, std::move(layer.transforms)});
    }
    PreviewRenderer &renderer = PreviewRenderer::instance();
    std::vector<EffectError> errors;
    renderer.call([&] {
        PreviewProgram &running = renderer.program(*that);
        // A layer that does not start is left out; its error goes to the error streams.
        running = running.next(std::move(layers), errors);
        reportOnPreviewThread(errors);
    });
}

void fixturePreviewSetColorScheme(std::shared_ptr<FixturePreview> that,
                                  EffectColorScheme colorScheme)
{
    if (!that)
        throw OperationError(goneText);
    PreviewRenderer &renderer = PreviewRenderer::instance();
    std::vector<EffectError> errors;
    renderer.call([&] {
        renderer.program(*that).setScheme(std::move(colorScheme), errors);
        reportOnPreviewThread(errors);
    });
}

void fixturePreviewStream(std::shared_ptr<FixturePreview> that, Sink<LightData> sink)
{
    if (!that) {
        sink.error(goneText);
        return;
    }
    // A stream asked of a deleted preview ends at once instead of reaching the renderer.
    if (that->isDeleted()) {
        sink.close();
        return;
    }
    PreviewRenderer::instance().add(std::move(that), std::move(sink));
}

void fixturePreviewDelete(std::shared_ptr<FixturePreview> that)
{
    // The renderer is asked to remove the preview only on the first delete of a non-null handle;
    // repeated or null deletes do nothing.
    if (that && that->markDeleted())
        PreviewRenderer::instance().remove(*that);
}

} // namespace fixture_preview

} // namespace quor::engine
