/*
 * Draws a fixed-width level bar: the widget keeps the width, level and colour it was built with,
 * and each paint fills a black track centred vertically, then covers its left part in `m_color` in
 * proportion to the level.
 */
#include "widgets/channel_meter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ChannelMeter::ChannelMeter(double width, double level, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_width(width)
    , m_level(level)
    , m_color(color)
{
    // The width is rounded to whole pixels, so 12.6 becomes 13, and it stays fixed while the
    // height follows the layout.
    setFixedWidth(int(std::round(width)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void ChannelMeter::setLevel(double level)
{
    // An unchanged level schedules no repaint.
    if (level == m_level)
        return;
    m_level = level;
    update();
}

QSize ChannelMeter::sizeHint() const
{
    return QSize(int(std::round(m_width)), barHeight);
}

void ChannelMeter::paintEvent(QPaintEvent *)
{
    // A level outside 0..100, or not a number, still draws an empty or a full bar.
    const double fraction = std::isnan(m_level) ? 0 : std::clamp(m_level / 100, 0.0, 1.0);
    const QRectF track(0, (height() - barHeight) / 2.0, width(), barHeight);
    QPainter painter(this);
    painter.fillRect(track, Qt::black);
    painter.fillRect(QRectF(track.topLeft(), QSizeF(track.width() * fraction, barHeight)), m_color);
}
