/*
 * A raised text button whose look comes from the elevated button theme and the visual density,
 * both copied once in the constructor. Painting lays down the fill chosen by style and enabled
 * state, then a translucent overlay in the foreground colour while the button is hovered, held
 * down or focused from the keyboard, then the text centred inside the padding. The enter, leave
 * and focus handlers only set the flags that painting reads, and ask for a repaint. The size hints
 * come from the text and the same padding that painting uses.
 */
#include "widgets/app_button.h"

#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/box_decoration.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The overlay that the theme's buttons lay over their fill, in the foreground colour.
constexpr float hoverOverlayOpacity = 0.08f;
constexpr float pressedOverlayOpacity = 0.10f;

} // namespace

AppButton::AppButton(const QString &text, AppButtonStyle style, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    const AppThemeData theme = AppMaterial::themeData();
    m_theme = theme.elevatedButtonTheme;
    m_density = theme.visualDensity;
    setText(text);
    setFont(m_theme.textStyle);
    setCursor(Qt::PointingHandCursor);
    // As with the toolkit's buttons, a click does not take the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AppButton::setButtonStyle(AppButtonStyle style)
{
    m_style = style;
    update();
}

QColor AppButton::backgroundColor() const
{
    // A disabled button shows the theme's own background whatever its style, so primary and
    // destructive buttons lose their colour too.
    if (!isEnabled())
        return m_theme.background;
    switch (m_style) {
    case AppButtonStyle::primary:
        return AppTheme::color();
    case AppButtonStyle::destructive:
        return QColor::fromRgba(AppTheme::dangerColor);
    case AppButtonStyle::secondary:
        break;
    }
    return m_theme.background;
}

QMargins AppButton::effectivePadding() const
{
    // A compact density takes 4 pixels per step off the vertical padding; horizontal steps
    // below zero leave the horizontal padding alone, as the theme's buttons do.
    const int dx = std::max(0, m_density.horizontal * 4);
    // Example: a vertical density of -2 gives dy = -8, which turns a top padding of 12 into 4; a
    // horizontal density of 1 adds 4 on the left and right. Each side is clamped at zero.
    const int dy = m_density.vertical * 4;
    const QMargins &p = m_theme.padding;
    return QMargins(std::max(0, p.left() + dx),
                    std::max(0, p.top() + dy),
                    std::max(0, p.right() + dx),
                    std::max(0, p.bottom() + dy));
}

QSize AppButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins padding = effectivePadding();
    const QSize content(metrics.horizontalAdvance(text()), metrics.height());
    // The text's advance and line height plus the padding, never smaller than the theme's minimum
    // size: text 60 by 16 with padding 16 across and 4 down gives 92 by 24, which a minimum of 64
    // by 36 turns into 92 by 36.
    return content.grownBy(padding).expandedTo(m_theme.minimumSize);
}

QSize AppButton::minimumSizeHint() const
{
    // Together with the fixed size policy, this keeps a layout from squeezing the button below its
    // text.
    return sizeHint();
}

void AppButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    BoxDecoration box{.color = backgroundColor(), .borderRadius = m_theme.radius};
    box.paint(painter, QRectF(rect()));

    const QColor foreground = isEnabled() ? m_theme.foreground : m_theme.disabledForeground;
    // The overlay is a second box with the same radius, so it tints the fill rather than replacing
    // it; a disabled button gets none.
    if (isEnabled() && (isDown() || m_hovered || m_keyboardFocus)) {
        QColor overlay = foreground;
        // A button held down or focused from the keyboard takes the stronger overlay; hover alone
        // takes the lighter one.
        overlay.setAlphaF(isDown() || m_keyboardFocus ? pressedOverlayOpacity : hoverOverlayOpacity);
        box.color = overlay;
        box.paint(painter, QRectF(rect()));
    }

    painter.setPen(foreground);
    painter.setFont(font());
    // The text is centred in what is left after removing the same padding that sizeHint() added.
    painter.drawText(rect().marginsRemoved(effectivePadding()), Qt::AlignCenter, text());
}

void AppButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AppButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void AppButton::changeEvent(QEvent *event)
{
    // The cursor shows a pointing hand only while the button can be pressed.
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled())
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    QAbstractButton::changeEvent(event);
}

void AppButton::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Focus that comes from a click or a program call leaves m_keyboardFocus false, so only Tab
    // and Backtab bring the stronger overlay.
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    update();
    QAbstractButton::focusInEvent(event);
}

void AppButton::focusOutEvent(QFocusEvent *event)
{
    // Losing focus always clears the flag, so the reason for the next focus decides afresh.
    m_keyboardFocus = false;
    update();
    QAbstractButton::focusOutEvent(event);
}
