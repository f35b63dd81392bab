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
    throw missingProvider("DefaultTabController.of", "DefaultTabController");
}
