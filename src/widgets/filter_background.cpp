/*
 * Paints the background colour and, for an EQ band binding, the band's history image behind a
 * plot. It tracks the SignalHistory for data changes, readiness and destruction. Readiness decides
 * whether the widget is marked opaque. Data changes repaint only the inset plot area, and only for
 * bindings that map to an EQ band option.
 */
#include "widgets/filter_background.h"

#include "data/signal_history.h"
#include "data/transform_extensions.h"

#include <QPainter>

#include <optional>

FilterBackground::FilterBackground(const QColor &background,
                                   const QMargins &insets,
                                   SignalHistory *history,
                                   const Binding &binding,
                                   QWidget *parent)
    : QWidget(parent)
    , m_background(background)
    , m_insets(insets)
    , m_history(history)
    , m_binding(binding)
{
    if (history) {
        connect(history->notifier(),
                &SignalDataNotifier::changed,
                this,
                &FilterBackground::historyChanged);
        connect(
            history, &SignalHistory::readyChanged, this, &FilterBackground::historyReadyChanged);
        // Without its history it paints nothing, and what is beneath shows again.
        connect(history, &QObject::destroyed, this, [this] {
            setAttribute(Qt::WA_OpaquePaintEvent, false);
            update();
        });
    }
    // Sets the first opaque state, including for a null history, which stays not opaque.
    historyReadyChanged();
}

void FilterBackground::historyReadyChanged()
{
    // The widget is marked opaque only when it will really fill every pixel: a ready history and a
    // fully opaque colour.
    setAttribute(Qt::WA_OpaquePaintEvent,
                 m_history && m_history->ready() && m_background.alpha() == 255);
    update();
}

void FilterBackground::historyChanged()
{
    // Other bindings paint only the background, so new history data needs no repaint.
    if (TransformBindingUtil::eqBindingOption(m_binding))
        update(rect().marginsRemoved(m_insets));
}

void FilterBackground::setBinding(const Binding &binding)
{
    if (binding == m_binding)
        return;
    m_binding = binding;
    update();
}

void FilterBackground::paintEvent(QPaintEvent *)
{
    if (!m_history || !m_history->ready())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const std::optional<EqBindingOption> option = TransformBindingUtil::eqBindingOption(m_binding);
    if (!option)
        return;
    const QRect plot = rect().marginsRemoved(m_insets);
    if (plot.isEmpty())
        return;
    // A missing shader or a null image leaves only the background fill.
    FragmentShader *shader = m_history->getEqGraphShader(m_binding, *option, plot.size());
    const QImage image = shader ? shader->render() : QImage();
    if (!image.isNull())
        painter.drawImage(plot.topLeft(), image);
}
