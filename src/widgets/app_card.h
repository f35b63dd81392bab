#pragma once

#include "core/single_child_provider.h"

#include <QWidget>

enum class AppCardVariant {
    elevated,
    filled,
    outlined,
};

// A card holding its child with 20 pixels of space on every side.
class AppCard final : public SingleChildProvider
{
    Q_OBJECT

public:
    static constexpr int contentPadding = 20;
    // The card keeps this distance to its neighbours.
    static constexpr int outerMargin = 4;
    static constexpr qreal cornerRadius = 12;

    explicit AppCard(QWidget *child,
                     AppCardVariant variant = AppCardVariant::elevated,
                     QWidget *parent = nullptr);

    AppCardVariant variant() const { return m_variant; }
    // The card's surface colour in its variant.
    QColor surfaceColor() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppCardVariant m_variant;
    QColor m_surface;
    QColor m_outline;
};
