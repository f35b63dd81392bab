/*
 * The Settings page: a fixed list of five tabs, a tab controller, a centred bar of plain-text
 * labels, and a view given one builder per tab that creates that tab's page. The constructor
 * consumes a request pending in settingsRequest() to choose the first tab, and
 * handleSettingsRequest consumes each later one by animating to its tab. A locale change relabels
 * the tabs in place.
 */
#include "pages/settings/settings.h"

#include "data/settings_request.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_notifier.h"
#include "pages/about/about.h"
#include "pages/devices/fixture_devices.h"
#include "pages/fixtures/fixtures.h"
#include "pages/settings/audio.h"
#include "pages/settings/midi_page.h"
#include "widgets/app_tab_bar.h"
#include "widgets/app_tab_bar_view.h"
#include "widgets/page_container.h"
#include "widgets/tab_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// This order is both the order of the bar and the index order the tab controller uses.
constexpr SettingsTab allSettingsTabs[] = {SettingsTab::audio,
                                           SettingsTab::fixtures,
                                           SettingsTab::devices,
                                           SettingsTab::midi,
                                           SettingsTab::about};

QString settingsTabLabel(SettingsTab tab, const QWidget *context)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    switch (tab) {
    case SettingsTab::audio:
        return l10n.audio();
    case SettingsTab::fixtures:
        return l10n.fixture(2);
    case SettingsTab::devices:
        return l10n.device(2);
    case SettingsTab::midi:
        return l10n.midi();
    case SettingsTab::about:
        return l10n.about();
    }
    // Reached only for a value outside the listed tabs.
    return {};
}

} // namespace

Settings::Settings(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The pending request is read and cleared before the connect below, so clearing it here does
    // not reach handleSettingsRequest.
    if (const std::optional<SettingsRequest> pending = settingsRequest().value()) {
        settingsRequest().setValue(std::nullopt);
        m_initialTab = pending->tab();
    }
    connect(&settingsRequest(),
            &ValueNotifierBase::valueChanged,
            this,
            &Settings::handleSettingsRequest);
    // Must come after m_initialTab is set, since the controller's first index is read from it.
    buildSettingsTabs();
    connect(&AppLocalizations::notifier(),
            &LocaleNotifier::localeChanged,
            this,
            &Settings::retranslate);
}

QWidget *Settings::currentContent() const
{
    return m_view->currentPage();
}

void Settings::buildSettingsTabs()
{
    // The list never changes, so the controller is made once.
    m_tabs = QList<SettingsTab>(std::begin(allSettingsTabs), std::end(allSettingsTabs));
    // indexOf gives -1 for a tab not in the list, and max turns that into 0, the audio tab.
    m_tabController = new TabController(
        int(m_tabs.size()), std::max(0, int(m_tabs.indexOf(m_initialTab))), this);

    QList<QWidget *> labels;
    for (SettingsTab tab : std::as_const(m_tabs)) {
        auto *label = new QLabel(settingsTabLabel(tab, this));
        // Plain text, so that a translated label is never read as markup.
        label->setTextFormat(Qt::PlainText);
        m_tabLabels.append(label);
        labels.append(label);
    }
    m_tabBar = new AppTabBar(labels, m_tabController);
    m_view = new AppTabBarView(m_tabController);
    QList<AppTabBarView::Builder> builders;
    for (SettingsTab tab : std::as_const(m_tabs))
        builders.append([this, tab](QWidget *) { return buildContent(tab); });
    m_view->setBuilders(builders);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *barRow = new QHBoxLayout;
    // Equal stretches on both sides centre the bar.
    barRow->addStretch(1);
    barRow->addWidget(m_tabBar);
    barRow->addStretch(1);
    column->addLayout(barRow);
    column->addWidget(m_view, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageContainer(content));
}

QWidget *Settings::buildContent(SettingsTab tab) const
{
    switch (tab) {
    case SettingsTab::audio:
        return new Audio;
    case SettingsTab::midi:
        return new MidiPage;
    case SettingsTab::about:
        return new About;
    case SettingsTab::fixtures:
        return new Fixtures;
    case SettingsTab::devices:
        return new FixtureDevices;
    }
    // Only a value outside the listed tabs gets this empty widget.
    return new QWidget;
}

void Settings::handleSettingsRequest()
{
    const std::optional<SettingsRequest> request = settingsRequest().value();
    if (!request)
        return;
    // Should clearing the value signal again, the nested call finds no request and returns at the
    // check above.
    settingsRequest().setValue(std::nullopt);
    const qsizetype index = m_tabs.indexOf(request->tab());
    // A request for a tab that is not in the list is consumed and otherwise ignored.
    if (index >= 0 && m_tabController)
        m_tabController->animateTo(int(index));
}

void Settings::retranslate()
{
    // m_tabLabels and m_tabs match index for index, as buildSettingsTabs filled them.
    for (qsizetype i = 0; i < m_tabs.size(); ++i)
        m_tabLabels[i]->setText(settingsTabLabel(m_tabs[i], this));
}
