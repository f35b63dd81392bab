#pragma once

#include "core/single_child_provider.h"
#include "widgets/tab_controller.h"

#include <QWidget>

// Provides one TabController to the tab bars and views below it that are given none.
class DefaultTabController final : public SingleChildProvider
{
    Q_OBJECT

public:
    DefaultTabController(int length,
                         QWidget *child,
                         int initialIndex = 0,
                         QWidget *parent = nullptr);
    ~DefaultTabController() override;

    TabController *controller() const { return m_controller; }

    // The controller of the nearest DefaultTabController above the widget, or null.
    static TabController *maybeOf(const QWidget *widget);
    // As maybeOf(), but throws std::logic_error when there is none.
    static TabController *of(const QWidget *widget);

private:
    TabController *m_controller;
};
