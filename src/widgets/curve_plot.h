#pragma once

#include "widgets/curve_painter.h"

#include <QWidget>

#include <optional>

// Shows a CurvePainter over its whole area, repainting only when a new painter differs from the
// one it shows.
class CurvePlot final : public QWidget
{
    Q_OBJECT

public:
    explicit CurvePlot(QWidget *parent = nullptr);

    void setPainter(const CurvePainter &painter);
    const std::optional<CurvePainter> &painter() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<CurvePainter> m_painter;
};
