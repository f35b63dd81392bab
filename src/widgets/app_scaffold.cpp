/*
 * Lays out the builder's widget as the only child, edge to edge, and paints the base background
 * colour behind it.
 */
#include "widgets/app_scaffold.h"

#include "theme/app_theme.h"

#include <QPainter>
#include <QVBoxLayout>

AppScaffold::AppScaffold(const Builder &builder, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A null builder, or a null result, leaves the scaffold without a body.
    m_body = builder ? builder(this) : nullptr;
    if (m_body)
        layout->addWidget(m_body);
}

void AppScaffold::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(AppTheme::baseBackground));
}
