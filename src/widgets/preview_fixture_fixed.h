#pragma once

#include "quor/api/effect.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_mix.h"
#include "quor/fixture_preview.h"
#include "quor/stream.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace QCoro {
template<typename T>
class Task;
} // namespace QCoro

// What a live preview runs: an effect, or an effect mix with an optional colour scheme.
struct PreviewContent
{
    std::optional<EffectColorScheme> colorScheme = std::nullopt;
    std::optional<EffectMix> effectMix = std::nullopt;
    std::optional<Effect> effect = std::nullopt;

    bool operator==(const PreviewContent &other) const = default;
};

// A live preview strip of a fixed width: owns one engine preview with as many lights as fit the
// width at the light pitch, tells it what to run, and paints the frames it streams back. Changes
// reach the engine at once after a quiet spell and otherwise once per 100 ms; another effect
// (id or runtime) or another light count re-creates the engine preview. At most one engine
// preview is alive per strip: a replaced one, or one created after the strip has gone, is
// deleted, its stream cancelled and its handle released.
class PreviewFixtureFixed final : public QWidget
{
    Q_OBJECT

public:
    using OnError = std::function<void(const EffectError_CompileError &)>;

    static constexpr int lightPitch = 20;
    static constexpr int stripHeight = 20;
    static constexpr qint64 coalesceMicroseconds = 100'000;

    // Lights that fit `width`: one pitch less than whole pitches, at least one.
    static int numLights(int width);

    PreviewFixtureFixed(const PreviewContent &content,
                        int width,
                        OnError onError = {},
                        QWidget *parent = nullptr);
    ~PreviewFixtureFixed() override;

    void setContent(const PreviewContent &content, int width);
    void setOnError(OnError onError) { m_onError = std::move(onError); }

    const PreviewContent &content() const { return m_content; }
    int stripWidth() const { return m_width; }
    // The live engine preview; null before the first creation completes and while re-created.
    const std::shared_ptr<FixturePreview> &preview() const { return m_preview; }
    int lightCount() const { return m_numLights; }
    // The last light image painted; null until the first frame.
    const QImage &image() const { return m_image; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> initialize();
    QCoro::Task<void> recreate();
    // Creates an engine preview with the light count the strip wants when the call is made.
    QCoro::Task<bool> createFixture();
    QCoro::Task<void> deleteFixture();
    QCoro::Task<void> updateEffect();
    void startStream(const std::shared_ptr<FixturePreview> &preview);
    void coalesceUpdate();
    void startUpdate();
    void scheduleUpdate();
    void onFrame();
    void decodeLights(const LightData &frame);

    PreviewContent m_content;
    int m_width;
    OnError m_onError;
    std::shared_ptr<FixturePreview> m_preview;
    int m_numLights = 0;
    // The light count of the newest creation, started or completed.
    int m_targetLights = 0;
    quint64 m_creation = 0;
    quor::StreamSubscription m_subscription;
    QImage m_image;
    QByteArray m_pixels;
    std::optional<LightData> m_pendingLights;
    QElapsedTimer m_lastUpdate;
    QTimer m_updateTimer;
    bool m_decoding = false;
    bool m_repaintPending = false;
    bool m_frameScheduled = false;
};
