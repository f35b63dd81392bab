#pragma once

#include "widgets/tab_controller.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

// A row of tabs on a rounded bar; the selected tab sits on a black box that slides to the new
// tab when its controller animates. A tap on a tab's widget moves the controller there,
// after asking the bar's guard when it has one. Without a controller of its own
// the bar follows the nearest DefaultTabController above it; with none bound, tab 0 shows as
// selected.
class AppTabBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 40;
    static constexpr int margin = 5;
    static constexpr int padding = 5;
    static constexpr qreal barRadius = 8;
    static constexpr QRgb barColor = 0xFF282828;
    static constexpr qreal selectionRadius = 5;
    static constexpr QMargins tabPadding{20, 0, 20, 4};

    // Asked with the bar before every tap takes effect; true lets the tap switch. The shell
    // supplies the one that asks the navigation guard.
    using Guard = std::function<QCoro::Task<bool>(const QWidget *bar)>;

    explicit AppTabBar(const QList<QWidget *> &tabs,
                       TabController *controller = nullptr,
                       Guard guard = {},
                       QWidget *parent = nullptr);

    QList<QWidget *> tabs() const;
    bool guarded() const { return bool(m_guard); }
    // Null follows the nearest DefaultTabController.
    void setController(TabController *controller);
    TabController *boundController() const { return m_bound; }
    int selectedIndex() const;
    // The box around tab `index` (its padding included), in the bar's coordinates.
    QRect tabRect(int index) const;

    // What a tap on tab `index` does: moves the bound controller there, animated; a guarded bar
    // first asks its guard, also for the tab already selected, and moves only on yes.
    void selectTab(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void bind();
    void refresh();
    QCoro::Task<> selectGuarded(int index);

    QList<QWidget *> m_tabBoxes;
    QList<QPointer<QWidget>> m_tabs;
    Guard m_guard;
    QPointer<TabController> m_controller;
    QPointer<TabController> m_bound;
    QList<QMetaObject::Connection> m_connections;
};
