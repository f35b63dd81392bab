/*
 * Builds the library page: a centred tab bar over a tab view, both driven by one TabController for
 * three tabs starting at the first. The labels and the view's builders are listed in the same
 * order (mixes, effects, colour schemes), so tab i of the bar shows the page that builder i makes;
 * adding a tab means changing the count and both lists together.
 */
#include "pages/library/library.h"

#include "app_services/app_navigation.h"
#include "l10n/app_localizations.h"
#include "pages/library/effect_color_schemes.h"
#include "pages/library/effect_mixes.h"
#include "pages/library/effects.h"
#include "widgets/app_tab_bar.h"
#include "widgets/app_tab_bar_view.h"
#include "widgets/page_container.h"
#include "widgets/tab_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Library::Library(QWidget *parent)
    : QWidget(parent)
    , m_tabController(new TabController(3, 0, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // With zero duration a tab switch shows its page at once, without animation.
    m_tabController->setAnimationDuration(0);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTabs());
    column->addWidget(buildContent(), 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageContainer(content));
}

QWidget *Library::buildTabs()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    QList<QWidget *> labels;
    // The count 2 picks the plural form of each label.
    for (const QString &text : {texts.effectMix(2), texts.effect(2), texts.colorScheme(2)}) {
        auto *label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        labels.append(label);
    }
    // AppNavigation::requestNavigationFor is handed to the bar, which goes through it before
    // switching tabs, so an open editor's unsaved-changes guard is asked first.
    m_tabBar = new AppTabBar(labels, m_tabController, &AppNavigation::requestNavigationFor);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(m_tabBar);
    layout->addStretch(1);
    return row;
}

QWidget *Library::buildContent()
{
    m_tabView = new AppTabBarView(m_tabController);
    // The builders ignore the parent they are given; each returns a new page.
    m_tabView->setBuilders({
        [](QWidget *) { return new EffectMixes; },
        [](QWidget *) { return new Effects; },
        [](QWidget *) { return new EffectColorSchemes; },
    });
    return m_tabView;
}
