/*
 * A fixed 36-pixel square whose animation starts in showEvent and stops in hideEvent, so
 * isAnimating is true only while shown; each repaint draws one flat-capped arc strokeWidth wide.
 */
#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The indeterminate circular progress indicator; it spins while shown.
class AppProgressRing final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 36;
    static constexpr qreal strokeWidth = 4;

    explicit AppProgressRing(QWidget *parent = nullptr);

    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation m_animation;
    QColor m_color;
};
