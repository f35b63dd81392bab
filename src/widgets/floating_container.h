#pragma once

#include "core/single_child_provider.h"

#include <QWidget>

#include <optional>

// The dark rounded pane in which pages group their panes and lists: the pane sits inside
// `margin`, with `padding` around the child. A given width fixes the pane's width (margin not
// included); its height follows the child.
class FloatingContainer final : public SingleChildProvider
{
    Q_OBJECT

public:
    static constexpr QRgb backgroundColor = 0xFF282828;
    static constexpr qreal cornerRadius = 8;
    static constexpr QMargins defaultMargin{8, 8, 8, 8};

    explicit FloatingContainer(QWidget *child, QWidget *parent = nullptr);

    std::optional<int> paneWidth() const { return m_width; }
    void setPaneWidth(std::optional<int> width);
    QMargins padding() const { return m_padding; }
    void setPadding(const QMargins &padding);
    QMargins margin() const { return m_margin; }
    void setMargin(const QMargins &margin);
    // The painted pane in this widget's coordinates.
    QRect paneRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateLayout();

    std::optional<int> m_width;
    QMargins m_padding;
    QMargins m_margin = defaultMargin;
};
