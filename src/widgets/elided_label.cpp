#include "widgets/elided_label.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A size hint wider than any window: a very long name must not make its layout measure it all.
constexpr int widestHint = 4000;

} // namespace

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_shownWidth = -1;
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    return laidOut().text();
}

const QStaticText &ElidedLabel::laidOut() const
{
    if (m_shownWidth != width() || m_shownFont != font()) {
        m_shown = QStaticText(fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
        m_shown.setTextFormat(Qt::PlainText);
        m_shown.prepare(QTransform(), font());
        m_shownWidth = width();
        m_shownFont = font();
    }
    return m_shown;
}

QSize ElidedLabel::sizeHint() const
{
    // Rounded up from the exact advance: the text is cut at its exact width, so a hint rounded
    // down would cut a text that is given just its hint.
    const qreal width = QFontMetricsF(font()).horizontalAdvance(m_text.left(widestHint / 4));
    return QSize(std::min(int(std::ceil(width)), widestHint), fontMetrics().height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    painter.drawStaticText(QPointF(0, (height() - metrics.height()) / 2), laidOut());
}
