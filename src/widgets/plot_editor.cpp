/*
 * Turns mouse events into the hover, tap and pan hooks that subclasses implement, and keeps a
 * filter background and a curve plot covering the whole editor. A left press records its position.
 * Moves with no press are hovers, and the first move past panSlop from the press starts a pan that
 * later moves update. The release ends the pan or, if none began, reports a tap. Positions go
 * through toPlot, and moves while the editor is too small to have a plot are not reported.
 */
#include "widgets/plot_editor.h"

#include "data/signal_history.h"
#include "widgets/curve_plot.h"
#include "widgets/filter_background.h"

#include <QLineF>
#include <QMouseEvent>

#include <stdexcept>

namespace {

SignalHistory *requiredHistory(QWidget *parent)
{
    // A parentless editor throws the same way as one with no history above it.
    SignalHistory *history = parent ? SignalHistory::of(parent) : nullptr;
    if (!history)
        throw std::logic_error("A plot editor needs a SignalHistory above it");
    return history;
}

} // namespace

PlotEditor::PlotEditor(const Binding &binding, QWidget *parent)
    : QWidget(parent)
    , m_background(new FilterBackground(
          Qt::black, plotInsets.toMargins(), requiredHistory(parent), binding, this))
    , m_plot(new CurvePlot(this))
{
    // The background lets mouse events pass through it.
    m_background->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Needed for hover: without tracking, move events arrive only while a button is held.
    setMouseTracking(true);
}

const Binding &PlotEditor::binding() const
{
    return m_background->binding();
}

void PlotEditor::setBinding(const Binding &binding)
{
    m_background->setBinding(binding);
}

std::optional<QPointF> PlotEditor::toPlot(QPointF position) const
{
    const double plotWidth = width() - plotInsets.left() - plotInsets.right();
    const double plotBottom = height() - plotInsets.bottom();
    const double plotHeight = plotBottom - plotInsets.top();
    if (plotWidth <= 0 || plotHeight <= 0)
        return std::nullopt;
    // Example: a 466-wide editor has plotWidth 400, so x = 246 maps to (246 − 46) / 400 = 0.5; y
    // is measured upwards from plotBottom.
    return QPointF((position.x() - plotInsets.left()) / plotWidth,
                   (plotBottom - position.y()) / plotHeight);
}

void PlotEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressedAt = event->position();
    m_panning = false;
}

void PlotEditor::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<QPointF> point = toPlot(event->position());
    if (!m_pressedAt) {
        if (point)
            handleHover(*point);
        return;
    }
    if (!m_panning) {
        // Travel within panSlop of the press is ignored, so a small wobble still releases as a
        // tap.
        if (QLineF(*m_pressedAt, event->position()).length() <= panSlop)
            return;
        m_panning = true;
        handlePanStart();
    }
    if (point)
        handlePanUpdate(*point);
}

void PlotEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressedAt) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressedAt.reset();
    // The flag is cleared before the hook runs, so the next press starts fresh.
    if (std::exchange(m_panning, false))
        handlePanEnd();
    else
        handleTap();
}

void PlotEditor::resizeEvent(QResizeEvent *)
{
    m_background->setGeometry(rect());
    m_plot->setGeometry(rect());
}
