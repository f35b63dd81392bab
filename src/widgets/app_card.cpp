#include "widgets/app_card.h"

#include "theme/app_material.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// A raised card's white surface tint at its resting elevation.
constexpr qreal elevatedTintOpacity = 0.05;

QColor tinted(const QColor &surface, qreal opacity)
{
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

    const int inset = outerMargin + contentPadding;
    layout()->setContentsMargins(inset, inset, inset, inset);
}

void AppCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(outerMargin,
                                                outerMargin,
                                                -outerMargin,
                                                -outerMargin);
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.fillPath(shape, m_surface);
    if (m_variant == AppCardVariant::outlined) {
        painter.setPen(QPen(m_outline, 1));
        painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
}
