/*
 * Runs one engine preview per strip through detached coroutines: the constructor starts
 * initialize, which creates the preview, listens to its frame stream and sends the content. Later
 * content changes either re-create the preview or send the content again, throttled by an
 * elapsed-time clock and a single-shot timer. Each coroutine holds a QPointer to the strip and
 * checks it after awaits, because the strip can be destroyed in between. Streamed frames are
 * parked in m_pendingLights and handled by a queued call, which decodes the newest one into an
 * image and repaints.
 */
#include "widgets/preview_fixture_fixed.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "quor/errors.h"
#include "widgets/light_image.h"
#include "widgets/light_painter.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

const Logger &previewFixtureFixedLog()
{
    return Logger::get(QStringLiteral("kelvora.preview_fixture"));
}

// Ends an engine preview that no strip shows any more: the engine stops it, the frames stop
// coming, and the user interface's count is given back even when the engine's answer fails.
QCoro::Task<> releasePreview(std::shared_ptr<FixturePreview> preview,
                             quor::StreamSubscription subscription)
{
    std::exception_ptr failure;
    try {
        // A failing delete is held rather than thrown, so the subscription is cancelled and the
        // handle disposed either way, and only then rethrown for the detached runner to log.
        co_await resultOf(preview->delete_());
    } catch (...) {
        failure = std::current_exception();
    }
    subscription.cancel();
    preview->dispose();
    if (failure)
        std::rethrow_exception(failure);
}

std::optional<QString> effectId(const PreviewContent &content)
{
    return content.effect ? std::optional(content.effect->id()) : std::nullopt;
}

std::optional<EffectRuntime> effectRuntime(const PreviewContent &content)
{
    return content.effect ? std::optional(content.effect->runtime()) : std::nullopt;
}

} // namespace

int PreviewFixtureFixed::numLights(int width)
{
    // Example: width 100 gives 100 / 20 − 1 = 4 lights; any width below 60 gives the minimum of 1.
    return std::max(1, width / lightPitch - 1);
}

PreviewFixtureFixed::PreviewFixtureFixed(const PreviewContent &content,
                                         int width,
                                         OnError onError,
                                         QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_width(width)
    , m_onError(std::move(onError))
{
    m_lastUpdate.start();
    m_updateTimer.setSingleShot(true);
    // 100000 microseconds become a 100 ms interval.
    m_updateTimer.setInterval(coalesceMicroseconds / 1000);
    connect(&m_updateTimer, &QTimer::timeout, this, [this] {
        // Restarting the clock here means a change within 100 ms of this send waits for the timer
        // again.
        m_lastUpdate.start();
        startUpdate();
    });
    setFixedSize(width, stripHeight);
    // Set before initialize starts, because createFixture reads the light count from this field.
    m_targetLights = numLights(width);
    runDetached(initialize(), previewFixtureFixedLog(), QStringLiteral("Starting the preview"));
}

PreviewFixtureFixed::~PreviewFixtureFixed()
{
    m_updateTimer.stop();
    if (m_preview) {
        // No frame may reach this strip from here on.
        m_subscription.cancel();
        // The subscription was just cancelled, so the task gets an empty one; the task takes the
        // shared pointer, keeping the preview alive until it is released.
        runDetached(releasePreview(std::exchange(m_preview, nullptr), {}),
                    previewFixtureFixedLog(),
                    QStringLiteral("Ending the preview"));
    }
}

QSize PreviewFixtureFixed::sizeHint() const
{
    return {m_width, stripHeight};
}

void PreviewFixtureFixed::setContent(const PreviewContent &content, int width)
{
    // The old content decides below between a re-creation, a throttled update or nothing.
    const PreviewContent old = std::exchange(m_content, content);
    m_width = width;
    setFixedSize(width, stripHeight);
    const int lights = numLights(width);
    // A new light count, effect id or runtime is not applied to the running preview; recreate
    // builds a new one and sends the new content to it.
    if (lights != m_targetLights || effectId(content) != effectId(old)
        || effectRuntime(content) != effectRuntime(old)) {
        m_targetLights = lights;
        runDetached(
            recreate(), previewFixtureFixedLog(), QStringLiteral("Re-creating the preview"));
        return;
    }
    // A width change within one pitch, such as 100 to 110 (4 lights each), with the same content
    // sends nothing.
    if (content == old)
        return;
    coalesceUpdate();
}

void PreviewFixtureFixed::coalesceUpdate()
{
    // Sends at once only when the last send is over 100 ms old and no delayed send is pending;
    // otherwise the timer restarts, so a burst of changes ends in one send 100 ms after its last
    // change.
    if (m_lastUpdate.nsecsElapsed() / 1000 > coalesceMicroseconds && !m_updateTimer.isActive()) {
        m_lastUpdate.start();
        startUpdate();
        return;
    }
    m_updateTimer.start();
}

void PreviewFixtureFixed::startUpdate()
{
    runDetached(updateEffect(), previewFixtureFixedLog(), QStringLiteral("Updating the preview"));
}

QCoro::Task<> PreviewFixtureFixed::initialize()
{
    QPointer<PreviewFixtureFixed> self(this);
    // Stops on a failed or superseded creation, or when the strip went away during the await.
    if (!co_await createFixture() || !self)
        co_return;
    co_await updateEffect();
    if (!self)
        co_return;
    m_lastUpdate.start();
}

QCoro::Task<> PreviewFixtureFixed::recreate()
{
    QPointer<PreviewFixtureFixed> self(this);
    // The old preview is released before the new one is created, so at most one is alive.
    co_await deleteFixture();
    if (!self)
        co_return;
    // Not inside the condition above: g++ 12 runs a co_await in a || even when the left side
    // already decided it, so a strip that had gone was used.
    const bool created = co_await createFixture();
    if (!created || !self)
        co_return;
    co_await updateEffect();
}

QCoro::Task<bool> PreviewFixtureFixed::createFixture()
{
    QPointer<PreviewFixtureFixed> self(this);
    // Numbers each creation, so that a later creation makes this one's result stale.
    const quint64 creation = ++m_creation;
    const int lights = m_targetLights;
    std::shared_ptr<FixturePreview> preview
        = co_await resultOf(FixturePreview::create(quint32(lights)));
    // A strip that has gone, or has started a newer creation since, does not keep this one.
    if (!self || creation != m_creation) {
        // A stale preview has never been listened to, so it is released with an empty
        // subscription.
        runDetached(releasePreview(preview, {}),
                    previewFixtureFixedLog(),
                    QStringLiteral("Ending the preview"));
        co_return false;
    }
    // Frames are wired to this strip before the preview is stored as current.
    startStream(preview);
    m_preview = preview;
    m_numLights = lights;
    co_return true;
}

QCoro::Task<> PreviewFixtureFixed::deleteFixture()
{
    // Cleared before the first await, so updateEffect and the destructor see no preview while the
    // release runs, and a frame still waiting from the old preview is dropped.
    std::shared_ptr<FixturePreview> preview = std::exchange(m_preview, nullptr);
    quor::StreamSubscription subscription = std::move(m_subscription);
    m_pendingLights.reset();
    if (preview)
        co_await releasePreview(preview, std::move(subscription));
}

void PreviewFixtureFixed::startStream(const std::shared_ptr<FixturePreview> &preview)
{
    m_subscription = preview->stream().listen(
        this,
        [this](const LightData &frame) {
            // Only the newest frame is kept; one arriving before the queued call runs replaces the
            // one before it.
            m_pendingLights = frame;
            scheduleUpdate();
        },
        [](const std::exception_ptr &error) {
            // Rethrown only to read the error for the log; nothing else reacts to the stream
            // ending.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                previewFixtureFixedLog().warning(
                    QStringLiteral("Preview frames ended with an error"),
                    LogError::fromException(e));
            } catch (...) {
                previewFixtureFixedLog().warning(
                    QStringLiteral("Preview frames ended with an error"));
            }
        });
}

QCoro::Task<> PreviewFixtureFixed::updateEffect()
{
    QPointer<PreviewFixtureFixed> self(this);
    // Captured so that each await can tell whether deleteFixture or createFixture replaced the
    // preview meanwhile.
    const std::shared_ptr<FixturePreview> preview = m_preview;
    // Each step sends what the strip holds when it runs; an answer for a preview that has been
    // replaced, or a strip that has gone, ends the update.
    const auto current = [&] {
        return self && m_preview == preview;
    };
    if (!preview)
        co_return;
    // Sent in order: colour scheme, effect mix, then effect, each skipped when absent.
    if (m_content.colorScheme) {
        co_await resultOf(preview->setColorScheme(*m_content.colorScheme));
        if (!current())
            co_return;
    }
    if (m_content.effectMix) {
        co_await resultOf(preview->runEffectMix(*m_content.effectMix));
        if (!current())
            co_return;
    }
    if (!m_content.effect)
        co_return;
    try {
        co_await resultOf(preview->runEffect(*m_content.effect));
    } catch (const EffectError &error) {
        // Compile errors go to the owner's callback, and only while this preview is still current;
        // other effect errors and domain errors are only logged.
        if (!error.is<EffectError_CompileError>())
            previewFixtureFixedLog().warning(QStringLiteral("Failed to start effect"),
                                             LogError::fromException(error));
        else if (current() && m_onError)
            m_onError(error.as<EffectError_CompileError>());
    } catch (const quor::DomainError &error) {
        previewFixtureFixedLog().warning(QStringLiteral("Failed to start effect"),
                                         LogError::fromException(error));
    }
}

void PreviewFixtureFixed::scheduleUpdate()
{
    // At most one queued onFrame is outstanding; later frames and repaint requests fold into it.
    if (std::exchange(m_frameScheduled, true))
        return;
    QMetaObject::invokeMethod(this, &PreviewFixtureFixed::onFrame, Qt::QueuedConnection);
}

void PreviewFixtureFixed::onFrame()
{
    m_frameScheduled = false;
    // While a decode is running, the frame waits for a later call.
    if (m_pendingLights && !m_decoding) {
        const LightData frame = *std::exchange(m_pendingLights, std::nullopt);
        m_decoding = true;
        decodeLights(frame);
    }
    // Right after a decode the flag is already set, so the repaint happens in this same call; the
    // call that decodeLights queued then has nothing to do unless a new frame came.
    if (std::exchange(m_repaintPending, false))
        update();
}

void PreviewFixtureFixed::decodeLights(const LightData &frame)
{
    const int n = int(frame.lightColors().size());
    LightImage::write(m_pixels, frame);
    // Copied so the stored image stays as it is when m_pixels is rewritten for the next frame.
    m_image = LightImage::view(m_pixels, n).copy();
    m_decoding = false;
    m_repaintPending = true;
    scheduleUpdate();
}

void PreviewFixtureFixed::paintEvent(QPaintEvent *)
{
    // Before the first frame nothing is painted, leaving the strip empty.
    if (m_image.isNull())
        return;
    QPainter painter(this);
    LightPainter::paint(painter, size(), m_image);
}
