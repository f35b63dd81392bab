#pragma once

#include "core/single_child_provider.h"
#include "data/eq_graph_shader.h"
#include "data/signal_data_notifier.h"
#include "data/signal_frame.h"
#include "data/signal_graph_shader.h"
#include "data/signal_texture.h"
#include "quor/api/signal_data.h"
#include "quor/api/transform.h"
#include "quor/stream.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Keeps the last 1,024 analysed-signal items as one texture and hands out the graph programs
// that draw from it. It wraps one child; every graph below it finds it with of().
class SignalHistory final : public SingleChildProvider
{
    Q_OBJECT

public:
    using StreamSource = std::function<quor::Stream<SignalData>()>;

    // The graphs' frame pace: items arriving faster share a frame's one texture and repaint.
    // Thirty frames a second scroll the graph smoothly and keep the idle shell's repaints cheap;
    // a frame is taken up to a quarter interval early when an item arrives then.
    static constexpr std::chrono::milliseconds defaultFrameInterval{33};

    // Opens `source` (the engine's signal stream unless a test gives another) once, right
    // away, and listens until destroyed.
    explicit SignalHistory(QWidget *child,
                           const StreamSource &source = createSignalStream,
                           QWidget *parent = nullptr);
    ~SignalHistory() override;

    // The nearest SignalHistory above the widget, or null.
    static SignalHistory *of(const QWidget *widget);

    static SignalFrame frameOf(const SignalData &data);

    // The counter of the latest item as a signed integer, 0 before the first.
    qint64 sequence() const { return m_sequence; }
    // The time between two frames; tests run them back to back.
    void setFrameInterval(std::chrono::milliseconds interval) { m_frameInterval = interval; }

    // Set once, when the first texture has been decoded.
    bool ready() const { return m_ready; }
    SignalDataNotifier *notifier() { return &m_notifier; }
    // The working copy, ahead of the texture while a frame is pending.
    const SignalTexture &pixels() const { return m_pixels; }
    // How many items the texture shows, counted from the first: a graph that kept its picture
    // moves it on by the difference since its last paint.
    qint64 textureItemCount() const { return m_textureItemCount; }

    // Null while not ready; otherwise the one signal-graph program sized for this paint.
    FragmentShader *getSignalGraphShader(QSizeF size);
    // Null while not ready; otherwise the option's shared program, sized for this paint and set
    // to the binding's band. Callers use it at once: the next request may rewrite it.
    FragmentShader *getEqGraphShader(const Binding &binding, EqBindingOption option, QSizeF size);

    // The band index the EQ program shows for a binding: eqHigh 0, eqMidHigh 1, eqMidLow 2,
    // any other 3.
    static int bandIndex(const Binding &binding);

signals:
    void readyChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onData(const SignalData &data);
    void scheduleUpdate();
    void onFrame();
    // False while the window is hidden or minimised: then no texture is made and nothing
    // repaints until it shows again.
    bool onScreen() const;
    // Resumes the updates when the window shows again.
    void watchWindow();

    QPointer<QWindow> m_watchedWindow;
    SignalTexture m_pixels;
    QImage m_image;
    SignalGraphShader m_signalGraphShader;
    std::array<EqGraphShader, 6> m_eqGraphShaders;
    SignalDataNotifier m_notifier;
    bool m_ready = false;
    qint64 m_sequence = 0;
    qint64 m_itemCount = 0;
    qint64 m_textureItemCount = 0;
    quor::StreamSubscription m_subscription;
    bool m_dirty = false;
    std::chrono::milliseconds m_frameInterval = defaultFrameInterval;
    QTimer m_frameTimer;
    QElapsedTimer m_frameClock;
    qint64 m_lastFrameMs = -defaultFrameInterval.count();
};
