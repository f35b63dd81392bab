#include "widgets/default_tab_controller.h"

#include <QVBoxLayout>

#include <stdexcept>

DefaultTabController::DefaultTabController(int length,
                                           QWidget *child,
                                           int initialIndex,
                                           QWidget *parent)
    : QWidget(parent)
    , m_controller(new TabController(length, initialIndex, this))
    , m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
}

DefaultTabController::~DefaultTabController()
{
    // The bars and views below go first, so none of them sees its controller vanish.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

TabController *DefaultTabController::maybeOf(const QWidget *widget)
{
    for (const QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (const auto *provider = qobject_cast<const DefaultTabController *>(w))
            return provider->m_controller;
    }
    return nullptr;
}

TabController *DefaultTabController::of(const QWidget *widget)
{
    if (TabController *controller = maybeOf(widget))
        return controller;
    throw std::logic_error("No DefaultTabController above this widget");
}
