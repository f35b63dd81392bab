#pragma once

#include "theme/app_theme_data.h"

#include <QWidget>

// A continuous slider from min to max. Pressing or dragging reports the value under the pointer
// through valueChanged, and arrow keys move it by a twentieth of the range; the thumb moves once
// the owner sets the new value. Without a handler it is disabled (setEnabled(false)).
class AppSlider final : public QWidget
{
    Q_OBJECT

public:
    AppSlider(double value, double min, double max, QWidget *parent = nullptr);

    double value() const { return m_value; }
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    void setValue(double value);
    void setRange(double min, double max);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRectF trackRect() const;
    double valueAt(qreal x) const;
    double fraction(double value) const;

    double m_value;
    double m_min;
    double m_max;
    bool m_dragging = false;
    AppThemeData::SliderTheme m_theme;
};
