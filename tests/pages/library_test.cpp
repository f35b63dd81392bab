/*
 * Tests Library, the tabbed page that holds effect mixes, effects and color schemes. It checks the
 * tab labels in English and French, that only the selected tab's page is built, and that switching
 * tabs first asks an editor with unsaved changes. LibraryTest sets English before each test and
 * opens a Library in a PageWindow. It fakes unsaved changes by attaching an EditorSession with an
 * edited working copy under the current tab page.
 */
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/editing/editor_session.h"
#include "pages/library/effect_color_schemes.h"
#include "pages/library/effects.h"
#include "pages/library/library.h"
#include "quor/api/effect_color.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/page_window.h"
#include "widgets/app_tab_bar.h"
#include "widgets/app_tab_bar_view.h"
#include "widgets/tab_controller.h"

#include <QLabel>

namespace {

class LibraryTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The tests compare English labels, so the locale is fixed before any Library is built;
        // one test switches to French later.
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }

    void TearDown() override { window.reset(); }

    void open()
    {
        // open() may be called again after window.reset(), giving a new Library built in whatever
        // locale is set at that moment.
        library = new Library;
        window = std::make_unique<test::PageWindow>(library);
    }

    QStringList tabLabels() const
    {
        QStringList labels;
        // Each tab widget is assumed to be a QLabel; static_cast does not check this.
        for (QWidget *tab : library->tabBar()->tabs())
            labels.append(static_cast<QLabel *>(tab)->text());
        return labels;
    }

    void clickTab(int index) const { test::PageWindow::click(library->tabBar()->tabs().at(index)); }

    // Unsaved changes in an editor on the tab shown now.
    void editOnCurrentTab()
    {
        // The editor widget is a child of the current tab page, so it is destroyed together with
        // that page.
        auto *editor = new QWidget(library->tabView()->currentPage());
        auto *session = new EditorSession<EffectColorScheme>(
            editor,
            EffectColorScheme::create(),
            {},
            Logger::get(QStringLiteral("kelvora.test.library")));
        // Renaming the working copy gives the session unsaved changes, which is what makes a tab
        // switch ask first.
        session->edit(session->workingCopy().copyWith({.name = QStringLiteral("edited")}));
    }

    int selectedTab() const { return library->tabController()->index(); }

    Library *library = nullptr;
    std::unique_ptr<test::PageWindow> window;
};

TEST_F(LibraryTest, OpensOnEffectMixesWithTheTabsInBothLanguages)
{
    open();
    EXPECT_EQ(selectedTab(), 0);
    EXPECT_EQ(tabLabels(), (QStringList{"Effect Mixes", "Effects", "Color Schemes"}));
    EXPECT_TRUE(library->tabBar()->guarded());
    window.reset();

    // A Library built after the locale change must show the French labels.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("fr")));
    open();
    EXPECT_EQ(tabLabels(),
              (QStringList{QStringLiteral("Mix d'effets"),
                           QStringLiteral("Effets"),
                           QStringLiteral("Schémas de couleurs")}));
}

TEST_F(LibraryTest, OnlyTheSelectedTabIsBuilt)
{
    open();
    clickTab(1);
    test::waitUntil([&] { return selectedTab() == 1; });
    EXPECT_NE(qobject_cast<Effects *>(library->tabView()->currentPage()), nullptr);
    // The color scheme tab has never been selected yet, so no EffectColorSchemes page exists.
    EXPECT_EQ(library->findChildren<EffectColorSchemes *>().size(), 0);
    clickTab(2);
    test::waitUntil([&] { return selectedTab() == 2; });
    test::deliverPostedEvents();
    EXPECT_NE(qobject_cast<EffectColorSchemes *>(library->tabView()->currentPage()), nullptr);
    // Leaving the effects tab destroys its page rather than hiding it.
    EXPECT_EQ(library->findChildren<Effects *>().size(), 0);
}

TEST_F(LibraryTest, SwitchingTabsAsksTheOpenEditorFirst)
{
    open();
    editOnCurrentTab();

    clickTab(1);
    // Cancel keeps the first tab selected and keeps its edits.
    window->clickDialogButton(QStringLiteral("Cancel"));
    window->waitForNoDialog();
    EXPECT_EQ(selectedTab(), 0);

    clickTab(1);
    // Don't Save drops the edits and lets the switch go ahead.
    window->clickDialogButton(QStringLiteral("Don't Save"));
    test::waitUntil([&] { return selectedTab() == 1; });
    window->waitForNoDialog();

    // The tab already selected asks too, and stays.
    editOnCurrentTab();
    // Kept so the test can check that clicking the tab already selected does not rebuild its page.
    QWidget *effects = library->tabView()->currentPage();
    clickTab(1);
    window->clickDialogButton(QStringLiteral("Don't Save"));
    window->waitForNoDialog();
    EXPECT_EQ(selectedTab(), 1);
    EXPECT_EQ(library->tabView()->currentPage(), effects);
}

} // namespace
