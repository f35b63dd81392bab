#pragma once

#include <QColor>
#include <QWidget>

enum class ColorBoxShape {
    circle,
    square,
};

// A swatch `size` wide and high: a filled disc or a square with sharp corners, without border or
// shadow.
class ColorBox final : public QWidget
{
    Q_OBJECT

public:
    ColorBox(qreal size, ColorBoxShape shape, const QColor &color, QWidget *parent = nullptr);

    qreal boxSize() const { return m_size; }
    ColorBoxShape shape() const { return m_shape; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void setShape(ColorBoxShape shape, qreal size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
    ColorBoxShape m_shape;
    QColor m_color;
};
