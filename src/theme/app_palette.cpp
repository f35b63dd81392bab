#include "theme/app_palette.h"

#include "theme/app_material.h"

#include <QApplication>
#include <QToolTip>

void applyAppPalette()
{
    const QPalette palette = AppMaterial::themeData().palette();
    QApplication::setPalette(palette);
    // Tool tips keep a palette of their own, which the one above does not reach.
    QToolTip::setPalette(palette);
}
