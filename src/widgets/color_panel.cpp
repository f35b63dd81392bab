/*
 * Combines a hue wheel, a lightness slider, a swatch and a hex field around one HSV colour. Input
 * from any of the three editors goes through pick, which stores the HSV value, pushes it to all
 * four children and emits colorChanged. setColor from the owner also pushes the value to the
 * children but emits nothing. m_color holds the colour the owner gave last, not the colour picked
 * since then.
 */
#include "widgets/color_panel.h"

#include "widgets/color_box.h"
#include "widgets/hex_color_field.h"
#include "widgets/hue_wheel.h"
#include "widgets/lightness_slider.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ColorPanel::ColorPanel(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_hsv(HsvColor::fromColor(color))
    , m_wheel(new HueWheel(m_hsv))
    , m_slider(new LightnessSlider(m_hsv))
    , m_swatch(new ColorBox(swatchSize, ColorBoxShape::square, m_hsv.toColor()))
    , m_hexField(new HexColorField(m_hsv.toColor()))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_wheel, 1);
    column->addWidget(m_slider, 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(m_swatch);
    m_hexField->setFixedWidth(hexFieldWidth);
    row->addWidget(m_hexField);
    row->addStretch(1);
    column->addLayout(row);

    connect(m_wheel, &HueWheel::picked, this, &ColorPanel::pick);
    connect(m_slider, &LightnessSlider::picked, this, &ColorPanel::pick);
    // The entered RGB colour is converted to HSV and then follows the same path as the wheel and
    // the slider.
    connect(m_hexField, &HexColorField::colorChanged, this, [this](const QColor &entered) {
        pick(HsvColor::fromColor(entered));
    });
}

void ColorPanel::setColor(const QColor &color)
{
    // The comparison is with the colour the owner gave last, not the one shown, so handing back
    // that same colour keeps the current HSV value.
    if (color == m_color)
        return;
    m_color = color;
    m_hsv = HsvColor::fromColor(color);
    showHsv();
}

void ColorPanel::pick(const HsvColor &color)
{
    m_hsv = color;
    showHsv();
    // m_color is left unchanged, so a later setColor with this reported colour differs from it and
    // derives the HSV value again.
    emit colorChanged(m_hsv.toColor());
}

void ColorPanel::showHsv()
{
    const QColor shown = m_hsv.toColor();
    // Each child receives the value even when the change came from that child.
    m_wheel->setColor(m_hsv);
    m_slider->setColor(m_hsv);
    m_swatch->setColor(shown);
    m_hexField->setColor(shown);
}
