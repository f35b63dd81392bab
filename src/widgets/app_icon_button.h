#pragma once

#include <QAbstractButton>
#include <QPointer>

class QHBoxLayout;

// A small tap surface around a child (an AppIcon or a colour swatch). A button without a
// handler is disabled (setEnabled(false)): it ignores presses and shows no hover highlight.
// With the glow on, a white halo pulses around it to draw the user's eye.
class AppIconButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QRgb defaultHoverColor = 0x0DFFFFFF;
    static constexpr int defaultPadding = 5;
    static constexpr qreal cornerRadius = 4;

    explicit AppIconButton(QWidget *child, QWidget *parent = nullptr);
    ~AppIconButton() override;

    QWidget *child() const { return m_child; }
    QMargins padding() const;
    void setPadding(const QMargins &padding);
    QColor hoverColor() const { return m_hoverColor; }
    void setHoverColor(const QColor &color);
    bool glow() const { return m_glow; }
    void setGlow(bool glow);
    // Whether the glow's animation runs now: only while the glow is on and the button shown.
    bool isGlowing() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWidget> m_child;
    QHBoxLayout *m_layout;
    QColor m_hoverColor = QColor::fromRgba(defaultHoverColor);
    bool m_hovered = false;
    bool m_glow = false;
};
