#include "widgets/app_label.h"

#include "theme/app_material.h"

// The one style does not change the look.
AppLabel::AppLabel(const QString &text, AppLabelStyle, QWidget *parent)
    : QLabel(text, parent)
{
    setFont(textFont());
    setTextFormat(Qt::PlainText);
}

QFont AppLabel::textFont()
{
    QFont font = AppMaterial::themeData().textTheme.labelMedium;
    font.setWeight(QFont::Normal);
    return font;
}
