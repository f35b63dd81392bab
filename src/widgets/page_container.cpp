/*
 * Keeps the layout's content margins at the outer margin plus the decoration's padding, or plus a
 * leftLineWidth strip without one, so the child sits inside the painted frame; the margin and
 * decoration setters recompute this, while the colour setter only repaints.
 */
#include "widgets/page_container.h"

#include "theme/app_theme.h"

#include <QLayout>
#include <QPainter>

PageContainer::PageContainer(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
    , m_margin(defaultMargin)
{
    updateMargins();
}

void PageContainer::setMargin(const QMargins &margin)
{
    m_margin = margin;
    updateMargins();
}

void PageContainer::setDecoration(std::optional<BoxDecoration> decoration)
{
    m_decoration = decoration;
    updateMargins();
}

void PageContainer::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void PageContainer::updateMargins()
{
    // Without a decoration the child is pushed past the line painted at the frame's left edge; the
    // default margin of 10 gives a left content margin of 11.
    const QMargins inner = m_decoration ? m_decoration->padding()
                                        : QMargins(leftLineWidth, 0, 0, 0);
    layout()->setContentsMargins(m_margin + inner);
    update();
}

void PageContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The page background, which the margin lets through.
    painter.fillRect(rect(), QColor::fromRgba(AppTheme::baseBackground));
    const QRect frame = rect().marginsRemoved(m_margin);
    if (m_decoration) {
        m_decoration->paint(painter, QRectF(frame));
        return;
    }
    painter.fillRect(frame, m_color);
    // Painted after the fill so the line covers the frame's first column, the width the margins
    // reserve for it.
    painter.fillRect(QRect(frame.left(), frame.top(), leftLineWidth, frame.height()),
                     AppTheme::backgroundColorL1());
}
