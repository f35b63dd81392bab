#include "widgets/default_tab_controller.h"

#include "core/provider_lookup.h"

DefaultTabController::DefaultTabController(int length,
                                           QWidget *child,
                                           int initialIndex,
                                           QWidget *parent)
    : SingleChildProvider(child, parent)
    , m_controller(new TabController(length, initialIndex, this))
{}

DefaultTabController::~DefaultTabController()
{
    // The bars and views below go first, so none of them sees its controller vanish.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

TabController *DefaultTabController::maybeOf(const QWidget *widget)
{
    // Above the widget, not the widget itself.
    const auto *provider
        = findProvider<DefaultTabController>(widget ? widget->parentWidget() : nullptr);
    return provider ? provider->m_controller : nullptr;
}

TabController *DefaultTabController::of(const QWidget *widget)
{
    if (TabController *controller = maybeOf(widget))
        return controller;
    throw missingProvider("DefaultTabController.of", "DefaultTabController");
}
