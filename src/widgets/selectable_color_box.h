#pragma once

#include <QColor>
#include <QWidget>

class ColorBox;

// A square swatch of 15 inside a 5-pixel frame (25 by 25 in all); the frame shows the lighter
// background while selected. A click on it emits tapped().
class SelectableColorBox final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int swatchSize = 15;
    static constexpr int frameWidth = 5;

    SelectableColorBox(const QColor &color, bool selected, QWidget *parent = nullptr);

    QColor color() const;
    void setColor(const QColor &color);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ColorBox *m_box;
    bool m_selected;
};
