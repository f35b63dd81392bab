#include "widgets/app_label.h"

#include "theme/app_material.h"

// The one style does not change the look.
AppLabel::AppLabel(const QString &text, AppLabelStyle, QWidget *parent)
    : QLabel(text, parent)
{
    QFont font = AppMaterial::themeData().textTheme.labelMedium;
    font.setWeight(QFont::Normal);
    setFont(font);
    setTextFormat(Qt::PlainText);
}
