#pragma once

#include "core/single_child_provider.h"
#include "widgets/box_decoration.h"

#include <QWidget>

#include <optional>

// The frame of a page beside the navigation rail: the page background shows through the margin
// (a strip on the left by default); inside it the decoration, or else a box in `color` with a
// 1-wide line on its left, holds the child.
class PageContainer final : public SingleChildProvider
{
    Q_OBJECT

public:
    static constexpr QMargins defaultMargin{10, 0, 0, 0};
    static constexpr int leftLineWidth = 1;

    explicit PageContainer(QWidget *child = nullptr, QWidget *parent = nullptr);

    QMargins margin() const { return m_margin; }
    void setMargin(const QMargins &margin);
    std::optional<BoxDecoration> decoration() const { return m_decoration; }
    void setDecoration(std::optional<BoxDecoration> decoration);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateMargins();

    QMargins m_margin;
    std::optional<BoxDecoration> m_decoration;
    QColor m_color = Qt::black;
};
