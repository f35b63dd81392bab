/*
 * A card whose layout margins place the child contentPadding inside a box that is painted
 * outerMargin in from the widget's edge. The surface colour is chosen once, in the constructor: an
 * elevated card mixes the scheme's surface a little toward white, while the other variants use it
 * as it is. An outlined card also draws a one-pixel border in the scheme's onSurface colour.
 */
#include "widgets/app_card.h"

#include "theme/app_material.h"
#include "widgets/box_decoration.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// A raised card's white surface tint at its resting elevation.
constexpr qreal elevatedTintOpacity = 0.05;

QColor tinted(const QColor &surface, qreal opacity)
{
    // Each channel moves toward 255 by the opacity: a channel of 30 at 0.05 becomes 30 + 225 ×
    // 0.05 = 41.25, which rounds to 41. Alpha is not carried over.
    const auto mix = [&](int channel) { return qRound(channel + (255 - channel) * opacity); };
    return QColor(mix(surface.red()), mix(surface.green()), mix(surface.blue()));
}

} // namespace

AppCard::AppCard(QWidget *child, AppCardVariant variant, QWidget *parent)
    : SingleChildProvider(child, parent)
    , m_variant(variant)
{
    const AppThemeData::ColorScheme scheme = AppMaterial::themeData().colorScheme;
    m_surface = variant == AppCardVariant::elevated ? tinted(scheme.surface, elevatedTintOpacity)
                                                    : scheme.surface;
    m_outline = scheme.onSurface;

    // 4 + 20 = 24 pixels from the widget's edge on every side.
    const int inset = outerMargin + contentPadding;
    layout()->setContentsMargins(inset, inset, inset, inset);
}

void AppCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool outlined = m_variant == AppCardVariant::outlined;
    BoxDecoration{.color = m_surface,
                  .borderColor = outlined ? std::optional(m_outline) : std::nullopt,
                  .borderWidth = outlined ? 1 : 0,
                  .borderRadius = cornerRadius}
        .paint(painter,
               QRectF(rect()).adjusted(outerMargin, outerMargin, -outerMargin, -outerMargin));
}
