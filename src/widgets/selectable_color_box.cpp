/*
 * Frames a child ColorBox: the swatch sits frameWidth in from each edge of a 25-pixel square (15 +
 * 2 × 5), and only the frame takes the mouse.
 */
#include "widgets/selectable_color_box.h"

#include "theme/app_theme.h"
#include "widgets/color_box.h"

#include <QMouseEvent>
#include <QPainter>

SelectableColorBox::SelectableColorBox(const QColor &color, bool selected, QWidget *parent)
    : QWidget(parent)
    , m_box(new ColorBox(swatchSize, ColorBoxShape::square, color, this))
    , m_selected(selected)
{
    constexpr int edge = swatchSize + 2 * frameWidth;
    setFixedSize(edge, edge);
    m_box->move(frameWidth, frameWidth);
    // The swatch passes its clicks to the frame, which owns the tap.
    m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
}

QColor SelectableColorBox::color() const
{
    return m_box->color();
}

void SelectableColorBox::setColor(const QColor &color)
{
    m_box->setColor(color);
}

void SelectableColorBox::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void SelectableColorBox::paintEvent(QPaintEvent *)
{
    // While unselected nothing is drawn, so the parent shows through the frame; the swatch paints
    // itself on top either way.
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::backgroundColorL2());
}

void SelectableColorBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the box, after the pointer was dragged off it, emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}
