/*
 * Listens to the analysed-signal stream, folds each item into a working SignalTexture, and on a
 * paced timer decodes it into one image bound to a signal-graph program and six EQ-graph programs.
 * Each item only marks the state dirty and schedules a frame; the frame decodes, sets ready on the
 * first texture and notifies the painters. While the window is hidden or minimised frames skip the
 * decode and the window is watched, its expose and state changes scheduling a new frame.
 */
#include "data/signal_history.h"

#include "core/logging/logger.h"
#include "core/provider_lookup.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <exception>

namespace {

const Logger &signalHistoryLog()
{
    return Logger::get(QStringLiteral("kelvora.signal_history"));
}

SignalFrame::Bands bandsOf(const FourBandEq &eq)
{
    return {double(eq.high()), double(eq.midHigh()), double(eq.midLow()), double(eq.low())};
}

} // namespace

SignalHistory::SignalHistory(QWidget *child, const StreamSource &source, QWidget *parent)
    : SingleChildProvider(child, parent)
{
    // Floats 2 to 5 stay fixed; floats 0 and 1 are set by each getSignalGraphShader() call.
    m_signalGraphShader.setFloat(2, SignalTexture::texelsPerSeries);
    m_signalGraphShader.setFloat(3, SignalTexture::fixedScaleSeries);
    m_signalGraphShader.setFloat(4, SignalTexture::flagSeries);
    m_signalGraphShader.setFloat(5, SignalTexture::seriesCount);
    for (int series = 0; series < int(m_eqGraphShaders.size()); ++series) {
        EqGraphShader &shader = m_eqGraphShaders[series];
        shader.setFloat(2, SignalTexture::texelsPerSeries);
        // Program i reads series i through float 4; the 500 × 300 size holds until
        // getEqGraphShader() rewrites floats 0, 1 and 3.
        shader.setFloat(0, 500);
        shader.setFloat(1, 300);
        shader.setFloat(4, float(series));
        shader.setFloat(5, SignalTexture::seriesCount);
    }

    // The clock starts now and m_lastFrameMs starts one interval in the past, so the first item's
    // frame is due at once.
    m_frameClock.start();
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &SignalHistory::onFrame);

    // A stream that fails to open is only logged: no frame ever runs, ready stays false and both
    // getters return null.
    try {
        m_subscription = source().listen(this, [this](const SignalData &data) { onData(data); });
    } catch (const std::exception &e) {
        signalHistoryLog().warning(QStringLiteral("The analysed-signal stream could not be opened"),
                                   LogError::fromException(e));
    }
}

SignalHistory::~SignalHistory() = default;

SignalHistory *SignalHistory::of(const QWidget *widget)
{
    return findProvider<SignalHistory>(widget);
}

SignalFrame SignalHistory::frameOf(const SignalData &data)
{
    SignalFrame frame;
    frame.hasBeats = !data.beats().isEmpty();
    frame.hasDownbeats = !data.downbeats().isEmpty();
    frame.eqs = {bandsOf(data.instant()),
                 bandsOf(data.average1()),
                 bandsOf(data.average2()),
                 bandsOf(data.average3()),
                 bandsOf(data.average4()),
                 bandsOf(data.average5()),
                 bandsOf(data.reference())};
    return frame;
}

void SignalHistory::onData(const SignalData &data)
{
    m_pixels.apply(frameOf(data));
    // Counts every item, also those not yet in a texture, so textureItemCount() lags it until the
    // next frame.
    ++m_itemCount;
    m_sequence = qint64(data.counter());
    m_dirty = true;
    scheduleUpdate();
}

void SignalHistory::scheduleUpdate()
{
    // A frame falls due a little before its full interval has passed, so that the item arriving
    // then takes it in the wake-up that brought it; items arriving before it share its one
    // upload. Until then a later frame waits, for the last item of a burst.
    const qint64 interval = m_frameInterval.count();
    const qint64 sinceLastFrame = m_frameClock.elapsed() - m_lastFrameMs;
    // With 33 ms: an item 25 ms or more after the last frame waits 0; one at 10 ms waits 33 + 16 −
    // 10 = 39 ms, a frame 49 ms after the last unless a later item pulls it in.
    const qint64 wait
        = sinceLastFrame >= interval - interval / 4 ? 0 : interval + interval / 2 - sinceLastFrame;
    // A timer already due no later than this wait is kept, so later items never push a pending
    // frame back.
    if (m_frameTimer.isActive() && m_frameTimer.remainingTime() <= wait)
        return;
    m_frameTimer.start(int(wait));
}

void SignalHistory::onFrame()
{
    // Recorded even when nothing changed or the window is hidden, so the next item is paced from
    // this wake-up.
    m_lastFrameMs = m_frameClock.elapsed();
    if (!m_dirty)
        return;
    if (!onScreen()) {
        // Nobody sees a graph now: the items wait in the working copy for the window to return.
        watchWindow();
        return;
    }
    // Cleared only once a texture is made, so items that arrived while hidden still bring a frame
    // when the window returns.
    m_dirty = false;
    m_image = SignalTexture::decode(m_pixels.bytes());
    m_textureItemCount = m_itemCount;
    m_signalGraphShader.setImageSampler(0, m_image);
    for (EqGraphShader &shader : m_eqGraphShaders)
        shader.setImageSampler(0, m_image);
    if (!m_ready) {
        m_ready = true;
        emit readyChanged();
    }
    m_notifier.notifyListeners();
}

bool SignalHistory::onScreen() const
{
    // A window that was never shown has no handle; nothing draws there yet, but tests and
    // off-screen renders read the texture.
    const QWidget *top = window();
    const QWindow *handle = top->windowHandle();
    return !handle
        || (top->isVisible() && handle->isExposed()
            && !(handle->windowStates() & Qt::WindowMinimized));
}

void SignalHistory::watchWindow()
{
    QWindow *handle = window()->windowHandle();
    if (handle == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool SignalHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow
        && (event->type() == QEvent::Expose || event->type() == QEvent::WindowStateChange)) {
        scheduleUpdate();
    }
    return QWidget::eventFilter(watched, event);
}

FragmentShader *SignalHistory::getSignalGraphShader(QSizeF size)
{
    if (!m_ready)
        return nullptr;
    m_signalGraphShader.setFloat(0, float(size.width()));
    m_signalGraphShader.setFloat(1, float(size.height()));
    return &m_signalGraphShader;
}

FragmentShader *
SignalHistory::getEqGraphShader(const Binding &binding, EqBindingOption option, QSizeF size)
{
    if (!m_ready)
        return nullptr;
    // at() throws std::out_of_range for an option value of 6 or more.
    EqGraphShader &shader = m_eqGraphShaders.at(size_t(option));
    shader.setFloat(0, float(size.width()));
    shader.setFloat(1, float(size.height()));
    shader.setFloat(3, float(bandIndex(binding)));
    return &shader;
}

int SignalHistory::bandIndex(const Binding &binding)
{
    if (binding.is<Binding_EqHigh>())
        return 0;
    if (binding.is<Binding_EqMidHigh>())
        return 1;
    if (binding.is<Binding_EqMidLow>())
        return 2;
    return 3;
}
