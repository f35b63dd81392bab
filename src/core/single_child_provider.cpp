/*
 * Builds a vertical layout with no margins and no spacing, so the one child, when given, fills the
 * whole widget.
 */
#include "core/single_child_provider.h"

#include <QVBoxLayout>

SingleChildProvider::SingleChildProvider(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
}
