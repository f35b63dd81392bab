/*
 * Draws the text as an underlined link in the fixed link colour, left-aligned and centred
 * vertically, and sizes the button to exactly that text, so a layout neither stretches nor
 * squeezes it.
 */
#include "widgets/app_link_button.h"

#include "theme/app_theme.h"

#include <QPainter>

AppLinkButton::AppLinkButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    QFont font = AppTheme::textStyle();
    font.setUnderline(true);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Tab gives it focus; a click does not.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AppLinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()), metrics.height());
}

QSize AppLinkButton::minimumSizeHint() const
{
    return sizeHint();
}

void AppLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(QColor::fromRgba(linkColor));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}
