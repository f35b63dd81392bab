#pragma once

#include "widgets/hsv_color.h"

#include <QColor>
#include <QWidget>

class ColorBox;
class HexColorField;
class HueWheel;
class LightnessSlider;

// A colour picker: a hue wheel over all the height the rows below leave, a lightness slider, and
// a swatch beside a hex field. It holds the picked colour as HSV, so a hue chosen on a grey
// survives as long as the owner hands back the same colour. Emits colorChanged() for every
// movement on the wheel or the slider and once for each colour entered in the hex field.
class ColorPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int hexFieldWidth = 70;
    static constexpr int swatchSize = 20;

    explicit ColorPanel(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // A colour other than the one given last derives the HSV colour anew, even one this panel
    // has just reported; the same colour keeps it.
    void setColor(const QColor &color);
    const HsvColor &hsv() const { return m_hsv; }

    HueWheel *wheel() const { return m_wheel; }
    LightnessSlider *lightnessSlider() const { return m_slider; }
    HexColorField *hexField() const { return m_hexField; }

signals:
    void colorChanged(const QColor &color);

private:
    void pick(const HsvColor &color);
    void showHsv();

    QColor m_color;
    HsvColor m_hsv;
    HueWheel *m_wheel;
    LightnessSlider *m_slider;
    ColorBox *m_swatch;
    HexColorField *m_hexField;
};
