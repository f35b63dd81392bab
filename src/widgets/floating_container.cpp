/*
 * Paints a rounded dark pane around a single child. Each setter stores its value and reruns
 * updateLayout, which resets the layout margins and width limits and repaints.
 */
#include "widgets/floating_container.h"

#include "widgets/box_decoration.h"

#include <QLayout>
#include <QPainter>

FloatingContainer::FloatingContainer(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
{
    updateLayout();
}

void FloatingContainer::setPaneWidth(std::optional<int> width)
{
    m_width = width;
    updateLayout();
}

void FloatingContainer::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateLayout();
}

void FloatingContainer::setMargin(const QMargins &margin)
{
    m_margin = margin;
    updateLayout();
}

void FloatingContainer::updateLayout()
{
    // The child is inset by margin plus padding: a margin of 8 with a padding of 4 gives 12 on
    // each side.
    layout()->setContentsMargins(m_margin + m_padding);
    if (m_width) {
        // A pane width of 200 with margins of 8 gives a widget width of 216.
        setFixedWidth(*m_width + m_margin.left() + m_margin.right());
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    update();
}

QRect FloatingContainer::paneRect() const
{
    return rect().marginsRemoved(m_margin);
}

void FloatingContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    BoxDecoration{.color = QColor::fromRgba(backgroundColor), .borderRadius = cornerRadius}.paint(
        painter, QRectF(paneRect()));
}
