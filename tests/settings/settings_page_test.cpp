/*
 * Tests the Settings page's tabs. It checks how a settings request, pending at creation or written
 * while the page is shown, picks the tab, and that the tab labels are localised. It also checks
 * that content is made for the selected tab and disposed of when that tab is left, and that About
 * is reached from the rail and from the app menu. Settings consumes the shared request, so the
 * fixture clears it before and after each test. open() builds a fresh 900 by 600 page held in a
 * unique_ptr; resetting that pointer lets a test build the page again.
 */
#include "app_menu.h"
#include "app_rail.h"
#include "app_services/app_navigation.h"
#include "data/settings_request.h"
#include "home.h"
#include "l10n/app_localizations.h"
#include "pages/about/about.h"
#include "pages/settings/audio.h"
#include "pages/settings/midi_page.h"
#include "pages/settings/settings.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "widgets/app_tab_bar.h"
#include "widgets/tab_controller.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class SettingsPage : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        // Clears any request left by an earlier test, so the page opens on its default tab.
        settingsRequest().setValue(std::nullopt);
    }
    void TearDown() override { settingsRequest().setValue(std::nullopt); }

    Settings &open()
    {
        page = std::make_unique<Settings>();
        page->resize(900, 600);
        page->show();
        return *page;
    }

    // The selected tab's content, once the switch has been carried out.
    template<class Content>
    Content *contentOnceShown()
    {
        // Switching is asynchronous, so this polls until the current content has the wanted type.
        // Past the wait, the result is never null; a timeout throws instead.
        test::waitUntil([&] { return qobject_cast<Content *>(page->currentContent()) != nullptr; });
        return qobject_cast<Content *>(page->currentContent());
    }

    std::unique_ptr<Settings> page;
};

TEST_F(SettingsPage, FollowsRequestsPendingAtCreationAndWhileShown)
{
    // One scenario: a request written before creation, one written while shown, the tab index
    // expected at the end, and whether a move is in progress.
    struct Case
    {
        const char *name;
        std::optional<SettingsTab> pending;
        std::optional<SettingsTab> whileShown;
        int expectedIndex;
        bool animates;
    };
    // Tab indexes, as the labels test shows: Audio 0, Fixtures 1, Devices 2, MIDI 3, About 4.
    const Case cases[] = {
        {"no request opens Audio", std::nullopt, std::nullopt, 0, false},
        {"a pending request picks the first tab", SettingsTab::midi, std::nullopt, 3, false},
        {"a request while shown moves there", std::nullopt, SettingsTab::devices, 2, true},
        {"the About tab can be asked for", SettingsTab::fixtures, SettingsTab::about, 4, true},
        {"a tab the page does not have changes nothing",
         SettingsTab::midi,
         static_cast<SettingsTab>(42),
         3,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pending)
            settingsRequest().setValue(SettingsRequest(*c.pending));
        Settings &settings = open();
        // The page takes the request at creation and leaves none behind, whether or not one was
        // set.
        EXPECT_EQ(settingsRequest().value(), std::nullopt) << "taken at creation";
        if (c.whileShown) {
            settingsRequest().setValue(SettingsRequest(*c.whileShown));
            EXPECT_EQ(settingsRequest().value(), std::nullopt) << "consumed at once";
            // Only a real move animates. In the last case the request for 42 leaves index 3, and
            // indexIsChanging stays false.
            EXPECT_EQ(settings.tabController()->indexIsChanging(), c.animates) << "a move animates";
        }
        EXPECT_EQ(settings.tabController()->index(), c.expectedIndex);
        EXPECT_EQ(settings.tabBar()->selectedIndex(), c.expectedIndex);
        // Destroys the page, so the next case starts again from creation.
        page.reset();
    }
}

TEST_F(SettingsPage, ShowsTheFiveTabsAndTheContentOfTheSelectedOne)
{
    for (const auto &[language, labels] :
         {std::pair{"en", QStringList{"Audio", "Fixtures", "Devices", "MIDI", "About"}},
          std::pair{"fr",
                    QStringList{"Audio", "Luminaires", "Périphériques", "MIDI", "À propos"}}}) {
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        Settings &settings = open();
        QStringList shown;
        for (QWidget *tab : settings.tabBar()->tabs())
            shown.append(tab->property("text").toString());
        EXPECT_EQ(shown, labels) << language;
        // The tab bar has no guard set, so a switch is never held up by one.
        EXPECT_FALSE(settings.tabBar()->guarded()) << "switching never asks the guard";
        page.reset();
    }
    // Restores English for the content checks below and for later tests.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));

    Settings &settings = open();
    contentOnceShown<Audio>();
    settings.tabBar()->selectTab(3);
    contentOnceShown<MidiPage>();
    settings.tabBar()->selectTab(4);
    contentOnceShown<About>();
}

// Leaving the Audio tab removes its content, and with it the level stream.
TEST_F(SettingsPage, TheTabLeftBehindIsDisposed)
{
    auto &controls = test::EngineControls::get();
    // Streams of pages gone before are found closed at the engine's next reading.
    test::waitUntil([&] { return controls.levelsStreamCount() == 0; });
    Settings &settings = open();
    QPointer<Audio> audio = contentOnceShown<Audio>();
    // Showing the Audio content opens exactly one level stream.
    test::waitUntil([&] { return controls.levelsStreamCount() == 1; });

    settings.tabBar()->selectTab(1);
    // The Audio content's deletion is deferred, so posted events are delivered on each turn until
    // the QPointer turns null; only then is the stream count expected to drop.
    test::waitUntil([&] {
        test::deliverPostedEvents();
        return audio.isNull();
    });
    test::waitUntil([&] { return controls.levelsStreamCount() == 0; });
}

TEST_F(SettingsPage, TheAboutTabIsReachableFromTheRailAndTheMenu)
{
    // The menu hosts the navigation, whose child is Home. On its rail, destination 2 leads to
    // Settings.
    auto *navigation = new AppNavigation(new Home);
    AppMenu menu(navigation);
    menu.resize(1000, 700);
    menu.show();
    AppRail *rail = qobject_cast<Home *>(navigation->child())->rail();

    QTest::mouseClick(rail->destinationButton(2), Qt::LeftButton);
    test::waitUntil([&] { return qobject_cast<Settings *>(rail->page()) != nullptr; });
    auto *settings = qobject_cast<Settings *>(rail->page());
    QWidget *aboutTab = settings->tabBar()->tabs().at(4);
    // Clicks the centre of the fifth tab, About.
    QTest::mouseClick(aboutTab, Qt::LeftButton, {}, aboutTab->rect().center());
    test::waitUntil([&] { return qobject_cast<About *>(settings->currentContent()) != nullptr; });

    // And a request written before the rail switches, as the onboarding does, lands on its tab.
    QPointer<Settings> left = settings;
    // Moving to rail destination 0 deletes the Settings page, and the QPointer confirms it is
    // gone.
    QTest::mouseClick(rail->destinationButton(0), Qt::LeftButton);
    test::waitUntil([&] {
        test::deliverPostedEvents();
        return left.isNull();
    });
    // A request written while no Settings page exists is taken when the next one is made, so the
    // page lands on MIDI, index 3.
    settingsRequest().setValue(SettingsRequest(SettingsTab::midi));
    QTest::mouseClick(rail->destinationButton(2), Qt::LeftButton);
    test::waitUntil([&] { return qobject_cast<Settings *>(rail->page()) != nullptr; });
    EXPECT_EQ(qobject_cast<Settings *>(rail->page())->tabController()->index(), 3);

    // The menu's About item, from another page.
    left = qobject_cast<Settings *>(rail->page());
    QTest::mouseClick(rail->destinationButton(0), Qt::LeftButton);
    test::waitUntil([&] {
        test::deliverPostedEvents();
        return left.isNull();
    });
    // The menu's About action, triggered from another page, must bring up Settings showing the
    // About content.
    menu.aboutAction()->trigger();
    test::waitUntil([&] {
        auto *shown = qobject_cast<Settings *>(rail->page());
        return shown && qobject_cast<About *>(shown->currentContent()) != nullptr;
    });
}

} // namespace
