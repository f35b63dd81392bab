#pragma once

#include "effect_test_samples.h"
#include "quor/api/effect.h"
#include "quor/api/fixture_preview.h"
#include "quor/fixture_preview.h"
#include "quor/stream.h"
#include "support/await.h"
#include "support/engine.h"

#include <QList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Listeners to the engine's streams of preview frames and effect errors, and a running preview
// with JavaScript effects to show on it, for the tests of the preview and of effects.
namespace test {

inline constexpr char errorStreamOperation[] = "effect__create_effect_error_stream";

// Listens to a preview's frames for as long as it lives.
class Frames final
{
public:
    explicit Frames(const quor::Stream<LightData> &stream)
        : m_state(std::make_shared<State>())
    {
        std::weak_ptr<State> state = m_state;
        m_subscription = stream.listen(
            nullptr,
            [state](const LightData &frame) {
                if (auto s = state.lock())
                    s->frames.append(frame);
            },
            [state](std::exception_ptr) {
                if (auto s = state.lock())
                    s->failed = true;
            },
            [state] {
                if (auto s = state.lock())
                    s->done = true;
            });
    }

    qsizetype count() const { return m_state->frames.size(); }
    const LightData &at(qsizetype index) const { return m_state->frames.at(index); }
    const LightData &last() const { return m_state->frames.constLast(); }
    bool failed() const { return m_state->failed; }
    void waitFor(qsizetype count) const
    {
        test::waitUntil([this, count] { return m_state->frames.size() >= count; });
    }
    // Frames rendered before the last change may still be on their way: two more make sure.
    const LightData &next() const
    {
        waitFor(count() + 2);
        return last();
    }
    // Waits for a frame showing `colors`, however many older frames are still on their way
    // (a loaded machine can hold back more than two); false when none comes.
    bool reaches(const QList<RgbColor> &colors) const
    {
        try {
            test::waitUntil([this, &colors] {
                return !m_state->frames.isEmpty() && last().lightColors() == colors;
            });
        } catch (const std::runtime_error &) {
            return false;
        }
        return true;
    }
    // The lights of the frame after the one that shows `colors`, however many older frames
    // were still on their way (after the wait's whole length when none shows them): what a
    // change settles on, or what it wrongly settles on.
    QList<RgbColor> settledOn(const QList<RgbColor> &colors) const
    {
        (void)reaches(colors);
        return next().lightColors();
    }
    void waitDone() const
    {
        test::waitUntil([this] { return m_state->done; });
    }
    void cancel() { m_subscription.cancel(); }

private:
    struct State
    {
        QList<LightData> frames;
        bool failed = false;
        bool done = false;
    };

    std::shared_ptr<State> m_state;
    quor::StreamSubscription m_subscription;
};

inline Effect javascriptEffect(const QString &source, QList<EffectParameter> parameters = {})
{
    return sampleEffect(uniqueId("js"), std::move(parameters)).copyWith({.source = source});
}

// A program whose render gives every light the colour of `expression`.
inline QString renderingEach(const QString &expression)
{
    return QStringLiteral("function render(light, params, colors, audio, time) {\n"
                          "    return %1;\n"
                          "}\n")
        .arg(expression);
}

inline QList<RgbColor> allLights(qsizetype count, const RgbColor &color)
{
    return QList<RgbColor>(count, color);
}

// A live preview with its frames, ended when the test is done with it.
class RunningPreview final
{
public:
    explicit RunningPreview(quint32 lights)
        : m_preview(await(FixturePreview::create(lights)))
        , m_frames(m_preview->stream())
    {
        await(m_preview->setColorScheme(sampleScheme(QStringLiteral("scheme"))));
    }
    ~RunningPreview()
    {
        (void)m_preview->delete_();
        m_preview->dispose();
    }
    RunningPreview(const RunningPreview &) = delete;
    RunningPreview &operator=(const RunningPreview &) = delete;

    const FixturePreview &operator*() const { return *m_preview; }
    const FixturePreview *operator->() const { return m_preview.get(); }
    const Frames &frames() const { return m_frames; }

    // The error that kept the effect from starting, if any.
    std::optional<EffectError> run(const Effect &effect) const
    {
        try {
            await(m_preview->runEffect(effect));
            return std::nullopt;
        } catch (const EffectError &error) {
            return error;
        }
    }

    // The lights of the first frame, from the next one on, that satisfies `holds`.
    QList<RgbColor> lightsOnceThey(const std::function<bool(const QList<RgbColor> &)> &holds) const
    {
        qsizetype seen = m_frames.count();
        QList<RgbColor> lights;
        waitUntil([&] {
            for (; seen < m_frames.count(); ++seen) {
                lights = m_frames.at(seen).lightColors();
                if (holds(lights))
                    return true;
            }
            return false;
        });
        return lights;
    }

private:
    std::shared_ptr<FixturePreview> m_preview;
    Frames m_frames;
};

// Collects what an effect-error stream delivers.
class ErrorStream
{
public:
    ErrorStream()
        : m_stream(createEffectErrorStream())
    {
        auto &controls = test::EngineControls::get();
        test::waitUntil([&] { return controls.lastSinkPort(errorStreamOperation) != s_lastPort; });
        s_lastPort = m_port = controls.lastSinkPort(errorStreamOperation);
        m_subscription = m_stream.listen(
            nullptr,
            [this](const EffectError &error) { items.append(error); },
            [this](std::exception_ptr) { failed = true; },
            [this] { done = true; });
    }

    qint64 port() const { return m_port; }
    const EffectError &next()
    {
        test::waitUntil([&] { return items.size() > m_taken; });
        return items[m_taken++];
    }
    // The next error about the effect, passing over errors about others.
    const EffectError &nextFor(const QString &effectId)
    {
        for (;;) {
            const EffectError &error = next();
            const auto &variants = static_cast<const EffectError::Variants &>(error);
            if (std::visit([](const auto &e) { return e.effectId(); }, variants) == effectId)
                return error;
        }
    }

    QList<EffectError> items;
    bool failed = false;
    bool done = false;

private:
    static inline qint64 s_lastPort = -1;
    quor::Stream<EffectError> m_stream;
    quor::StreamSubscription m_subscription;
    qint64 m_port = -1;
    qsizetype m_taken = 0;
};

} // namespace test
