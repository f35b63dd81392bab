#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

// A linear progress bar with rounded ends: filled to `value` (0 to 1), or running
// indefinitely while there is none.
class AppProgressBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 4;
    static constexpr qreal cornerRadius = 8;

    explicit AppProgressBar(std::optional<double> value = std::nullopt, QWidget *parent = nullptr);

    std::optional<double> value() const { return m_value; }
    void setValue(std::optional<double> value);
    // Whether the indeterminate animation runs: only without a value and while shown.
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateAnimation();

    std::optional<double> m_value;
    QVariantAnimation m_animation;
    QColor m_barColor;
};
