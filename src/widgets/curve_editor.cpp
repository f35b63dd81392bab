/*
 * Edits a curve held as a value. PlotEditor's pointer handlers set optional hovered, selected and
 * dragged key indices and an optional sample where a new key would go. Each edit builds a new key
 * list, stores it through copyWith and calls updateCurve, which repaints, asks the sampler for
 * samples and emits curveChanged. The indices are positions in the key list, so once keys vanish,
 * forgetMissingAnchors drops any index past its end.
 */
#include "widgets/curve_editor.h"

#include "data/curve_extensions.h"
#include "widgets/curve_plot.h"
#include "widgets/curve_sampler.h"

#include <QKeyEvent>
#include <QLineF>

#include <algorithm>

namespace {

double distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

double clamp01(double value)
{
    return std::min(1.0, std::max(0.0, value));
}

} // namespace

CurveEditor::CurveEditor(const Labels &labels,
                         const Curve &curve,
                         bool lockFirstAndLastKeys,
                         const Binding &binding,
                         QWidget *parent)
    : PlotEditor(binding, parent)
    , m_labels(labels)
    , m_lockFirstAndLastKeys(lockFirstAndLastKeys)
    , m_curve(curve)
    , m_sampler(new CurveSampler(this))
{
    setFocusPolicy(Qt::ClickFocus);
    // The connection is made before replace below so that samples for the first curve repaint the
    // plot.
    connect(m_sampler, &CurveSampler::samplesChanged, this, &CurveEditor::updatePainter);
    updatePainter();
    m_sampler->replace(m_curve);
}

const QList<Sample> &CurveEditor::samples() const
{
    return m_sampler->samples();
}

void CurveEditor::setCurve(const Curve &curve)
{
    // An equal curve returns here and leaves hover, selection and samples untouched; this setter
    // never emits curveChanged.
    if (curve == m_curve)
        return;
    m_curve = curve;
    forgetMissingAnchors();
    updatePainter();
    m_sampler->replace(m_curve);
}

void CurveEditor::setLabels(const Labels &labels)
{
    m_labels = labels;
    updatePainter();
}

void CurveEditor::setLockFirstAndLastKeys(bool lock)
{
    m_lockFirstAndLastKeys = lock;
}

void CurveEditor::handleHover(QPointF plotPoint)
{
    setHoveredAnchor(plotPoint);
    if (m_hoveredAnchor)
        m_newAnchor.reset();
    else
        setNewAnchor(plotPoint);
    updatePainter();
}

void CurveEditor::setHoveredAnchor(QPointF point)
{
    m_hoveredAnchor.reset();
    const QList<Key> &keys = m_curve.field0();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // The first key within hitRadius in list order wins, not the nearest one; a key hit means
        // handleHover offers no creation marker.
        if (distance(KeyExtras::toOffset(keys[i]), point) < hitRadius) {
            m_hoveredAnchor = i;
            return;
        }
    }
}

void CurveEditor::setNewAnchor(QPointF point)
{
    m_newAnchor.reset();
    // Starting at hitRadius means only samples strictly closer than it qualify; each closer one
    // replaces the last, so the nearest wins and the earlier of two equal distances is kept.
    double nearest = hitRadius;
    for (const Sample &sample : samples()) {
        const double d = distance(SampleConversion::toOffset(sample), point);
        if (d < nearest) {
            nearest = d;
            m_newAnchor = sample;
        }
    }
}

void CurveEditor::handleTap()
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (m_newAnchor) {
        createNewAnchor();
        return;
    }
    // A tap away from every key clears the selection, since a hovered index that names no key
    // becomes nullopt.
    m_selectedAnchor = namesKey(m_hoveredAnchor) ? m_hoveredAnchor : std::nullopt;
    updatePainter();
}

void CurveEditor::createNewAnchor()
{
    const Key key = SampleConversion::toKey(*m_newAnchor);
    QList<Key> keys = m_curve.field0();
    // The new key goes before the first key with a greater t, so an equal t lands after the
    // existing key: keys at t 0, 0.5, 1 and a new t 0.5 give position 2.
    const auto after = std::find_if(
        keys.cbegin(), keys.cend(), [&](const Key &existing) { return existing.t() > key.t(); });
    const qsizetype position = after - keys.cbegin();
    keys.insert(position, key);
    m_curve = m_curve.copyWith({.field0 = keys});
    m_selectedAnchor = position;
    updateCurve();
}

void CurveEditor::handlePanStart()
{
    if (namesKey(m_hoveredAnchor))
        m_draggedAnchor = m_hoveredAnchor;
}

void CurveEditor::handlePanUpdate(QPointF plotPoint)
{
    if (namesKey(m_draggedAnchor))
        setAnchorPosition(*m_draggedAnchor, plotPoint);
}

void CurveEditor::handlePanEnd()
{
    m_draggedAnchor.reset();
}

void CurveEditor::setAnchorPosition(qsizetype index, QPointF point)
{
    QList<Key> keys = m_curve.field0();
    const Key &old = keys[index];
    Interpolation interpolation = old.interpolation();
    // Only a Bezier key's interpolation changes; it is rebuilt from the pointer's y clamped to [0,
    // 1], and other kinds keep theirs.
    if (interpolation.is<Interpolation_Bezier>())
        interpolation = Interpolation_Bezier(clamp01(point.y()));
    const Key clamped = clampKey(index, Key(point.x(), point.y(), interpolation));

    const qsizetype last = keys.size() - 1;
    // With the lock, dragging either end copies its value and interpolation to the opposite end,
    // whose t stays 0 or 1.
    if (m_lockFirstAndLastKeys && (index == 0 || index == last)) {
        const qsizetype other = index == 0 ? last : 0;
        keys[other] = KeyExtras::copyWith(
            keys[other], {.value = clamped.value(), .interpolation = clamped.interpolation()});
    }
    keys[index] = clamped;
    m_curve = m_curve.copyWith({.field0 = keys});
    updateCurve();
}

Key CurveEditor::clampKey(qsizetype index, const Key &candidate) const
{
    // Written with min and max rather than std::clamp: keys received out of order give crossed
    // bounds, which must not be undefined behaviour.
    const QList<Key> &keys = m_curve.field0();
    const qsizetype last = keys.size() - 1;
    // Keys at t 0, 0.3, 0.7, 1 with key 1 dragged to t 0.9: the lower bound 0 keeps 0.9 and the
    // upper bound 0.7 gives 0.7; the ends are then forced to 0 and 1.
    double t = clamp01(candidate.t());
    if (index > 0)
        t = std::min(1.0, std::max(keys[index - 1].t(), t));
    if (index < last)
        t = std::min(keys[index + 1].t(), std::max(0.0, t));
    if (index == 0)
        t = 0;
    if (index == last)
        t = 1;
    return Key(t, clamp01(candidate.value()), candidate.interpolation());
}

void CurveEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace) {
        PlotEditor::keyPressEvent(event);
        return;
    }
    deleteSelectedAnchor();
    event->accept();
}

void CurveEditor::deleteSelectedAnchor()
{
    const qsizetype count = m_curve.field0().size();
    // With no selection, or with either end key selected, the curve stays unchanged, so this path
    // never removes the first or last key.
    if (!namesKey(m_selectedAnchor) || *m_selectedAnchor == 0 || *m_selectedAnchor == count - 1)
        return;
    QList<Key> keys = m_curve.field0();
    keys.removeAt(*m_selectedAnchor);
    m_curve = m_curve.copyWith({.field0 = keys});
    m_selectedAnchor.reset();
    // The hovered key may now be past the end, or name the key that moved into its place.
    forgetMissingAnchors();
    updateCurve();
}

void CurveEditor::updateCurve()
{
    updatePainter();
    m_sampler->request(m_curve);
    emit curveChanged(CurveExtras::deepCopy(m_curve));
}

bool CurveEditor::namesKey(std::optional<qsizetype> index) const
{
    return index && *index >= 0 && *index < m_curve.field0().size();
}

void CurveEditor::forgetMissingAnchors()
{
    for (std::optional<qsizetype> *index :
         {&m_hoveredAnchor, &m_selectedAnchor, &m_draggedAnchor}) {
        if (!namesKey(*index))
            index->reset();
    }
}

void CurveEditor::showEvent(QShowEvent *event)
{
    PlotEditor::showEvent(event);
    // exchange returns the previous value, so focus is taken only on the first show.
    if (!std::exchange(m_focusedOnce, true))
        setFocus(Qt::OtherFocusReason);
}

void CurveEditor::updatePainter()
{
    const QColor primary = CurvePainter::themeColor();
    // A hovered key outranks the selection for highlighting; the painter draws just this one index
    // as selected.
    const std::optional<qsizetype> highlighted
        = namesKey(m_hoveredAnchor) ? m_hoveredAnchor : m_selectedAnchor;
    plot()->setPainter(CurvePainter(primary,
                                    m_curve,
                                    primary,
                                    plotInsets,
                                    samples(),
                                    {.newAnchor = m_newAnchor,
                                     .selectedAnchor = highlighted,
                                     .xAxisLabel = m_labels.xAxisLabel,
                                     .xAxisTickLabels = m_labels.xAxisTickLabels,
                                     .yAxisLabel = m_labels.yAxisLabel}));
}
