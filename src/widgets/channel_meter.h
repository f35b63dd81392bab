#pragma once

#include <QColor>
#include <QWidget>

// The level bar of one audio input channel: a thin horizontal bar `width` wide on a black
// track, filled to level ÷ 100 in `color`.
class ChannelMeter final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 4;

    ChannelMeter(double width, double level, const QColor &color, QWidget *parent = nullptr);

    double level() const { return m_level; }
    void setLevel(double level);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_width;
    double m_level;
    QColor m_color;
};
