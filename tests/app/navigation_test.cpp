/*
 * Tests for switching pages through the rail and the navigation provider above it. Every switch,
 * whether by index, by id, by a click or by a guarded tab bar, first asks the installed guard, a
 * coroutine whose answer is true to leave, false to stay, or empty to leave; a guard that throws
 * keeps the page. The fixture builds a rail of three named pages and lets each test install a
 * guard that counts its calls. Later tests check the provider lookups and the home screen's three
 * destinations with their translated labels.
 */
#include "app_rail.h"
#include "app_services/app_navigation.h"
#include "core/future_result.h"
#include "home.h"
#include "l10n/app_localizations.h"
#include "pages/library/library.h"
#include "pages/scenes/scenes.h"
#include "pages/settings/settings.h"
#include "support/await.h"
#include "support/log_capture.h"
#include "support/task.h"
#include "widgets/app_tab_bar.h"
#include "widgets/default_tab_controller.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPromise>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Finishes at once with the given answer, so a guard built on it decides without waiting.
QCoro::Task<std::optional<bool>> answer(std::optional<bool> value)
{
    co_return value;
}

// A rail of three plain pages inside the navigation provider.
class Navigation : public ::testing::Test
{
protected:
    // Each page is made on demand by its item's factory and named after the item, which is how
    // pageName() tells the pages apart.
    Navigation()
    {
        QList<AppRailItem> items;
        for (const char *name : {"first", "second", "third"}) {
            items.append({QString::fromLatin1(name), 0, QString::fromLatin1(name), [name] {
                              auto *page = new QWidget;
                              page->setObjectName(QString::fromLatin1(name));
                              return page;
                          }});
        }
        rail = new AppRail(items, 82);
        navigation = std::make_unique<AppNavigation>(rail);
    }

    void select(int index)
    {
        // The switch is a coroutine; the wait also covers a guard that answers later.
        auto task = test::start(rail->selectDestination(index));
        test::waitUntil([&] { return task->done; });
        // A page that was left is deleted later; let that happen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Empty when the rail shows no page.
    QString pageName() const { return rail->page() ? rail->page()->objectName() : QString(); }

    void guardWith(std::optional<bool> value)
    {
        // Replaces any earlier guard; owner ties the guard's lifetime to the fixture.
        navigation->setNavigationGuard(&owner, [this, value] {
            ++guardCalls;
            return answer(value);
        });
    }

    // Declared before navigation, so it is destroyed after it.
    QObject owner;
    int guardCalls = 0;
    AppRail *rail = nullptr;
    std::unique_ptr<AppNavigation> navigation;
};

TEST_F(Navigation, TheGuardDecidesEverySwitch)
{
    struct Case
    {
        const char *name;
        bool installGuard;
        std::optional<bool> answer;
        bool switches;
    };
    // An empty answer counts as leaving, just as having no guard does.
    const Case cases[] = {
        {"no guard", false, std::nullopt, true},
        {"guard says leave", true, true, true},
        {"guard says stay", true, false, false},
        {"guard answers nothing", true, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the guard is cleared, so the previous case's guard is asked; every case that
        // stays ends on the first page anyway, so in this table the switch is never refused.
        select(0);
        navigation->clearNavigationGuard();
        guardCalls = 0;
        if (c.installGuard)
            guardWith(c.answer);
        // A QPointer, so the check below can see whether the page that was left has been deleted.
        QPointer<QWidget> before = rail->page();

        select(1);
        EXPECT_EQ(guardCalls, c.installGuard ? 1 : 0);
        EXPECT_EQ(rail->selectedIndex(), c.switches ? 1 : 0);
        EXPECT_EQ(pageName(), c.switches ? QStringLiteral("second") : QStringLiteral("first"));
        EXPECT_EQ(rail->destinationButton(1)->isChecked(), c.switches);
        EXPECT_EQ(rail->destinationButton(0)->isChecked(), !c.switches);
        // A page that is left goes away; one that is kept stays the same object.
        EXPECT_EQ(before.isNull(), c.switches);

        // The guard stays installed: asking again asks it again.
        EXPECT_EQ(navigation->hasNavigationGuard(), c.installGuard);
    }
}

TEST_F(Navigation, TheShownDestinationAsksNoGuardAndChangesNothing)
{
    // The guard would refuse, but selecting the page already shown skips it and keeps the same
    // page object.
    guardWith(false);
    QWidget *page = rail->page();
    select(0);
    EXPECT_EQ(guardCalls, 0);
    EXPECT_EQ(rail->page(), page);
}

TEST_F(Navigation, AClickOnADestinationSwitchesThroughTheGuard)
{
    guardWith(true);
    // A real click goes through the same guarded path as selectDestination.
    QTest::mouseClick(rail->destinationButton(2), Qt::LeftButton);
    test::waitUntil([&] { return rail->selectedIndex() == 2; });
    EXPECT_EQ(guardCalls, 1);
    EXPECT_EQ(pageName(), QStringLiteral("third"));

    guardWith(false);
    QTest::mouseClick(rail->destinationButton(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The refused click leaves the selection on the third page and the check mark on its button.
    EXPECT_EQ(rail->selectedIndex(), 2);
    EXPECT_FALSE(rail->destinationButton(0)->isChecked());
    EXPECT_TRUE(rail->destinationButton(2)->isChecked());
}

TEST_F(Navigation, TheGuardGoesWithItsOwner)
{
    auto owner = std::make_unique<QObject>();
    navigation->setNavigationGuard(owner.get(), [this] {
        ++guardCalls;
        return answer(false);
    });
    // The owner is deleted before any switch, so the guard never runs.
    owner.reset();
    EXPECT_FALSE(navigation->hasNavigationGuard());
    select(1);
    EXPECT_EQ(guardCalls, 0);
    EXPECT_EQ(rail->selectedIndex(), 1);
}

TEST_F(Navigation, AFailingGuardKeepsThePage)
{
    test::LogCapture log;
    // The co_return makes the lambda a coroutine, so the throw ends the task with an exception
    // instead of escaping the call.
    navigation->setNavigationGuard(&owner, []() -> QCoro::Task<std::optional<bool>> {
        throw std::runtime_error("dialog broke");
        co_return std::nullopt;
    });
    select(1);
    EXPECT_EQ(rail->selectedIndex(), 0);
    // A failing guard is logged as a warning and counted as staying.
    EXPECT_TRUE(log.contains(Level::WARNING, QStringLiteral("guard failed")));
}

TEST_F(Navigation, ASwitchWaitsForTheGuardsAnswer)
{
    QPromise<std::optional<bool>> pending;
    pending.start();
    // The guard awaits a future the test completes, which holds the switch open.
    navigation->setNavigationGuard(&owner,
                                   [future = pending.future()]() -> QCoro::Task<std::optional<bool>> {
                                       co_return co_await resultOf(future);
                                   });
    auto task = test::start(rail->selectDestination(2));
    QCoreApplication::processEvents();
    // Until the promise has a result, the switch has neither finished nor moved the selection.
    EXPECT_FALSE(task->done);
    EXPECT_EQ(rail->selectedIndex(), 0);
    pending.addResult(true);
    pending.finish();
    test::waitUntil([&] { return task->done; });
    EXPECT_EQ(rail->selectedIndex(), 2);
}

TEST_F(Navigation, DestinationsAreFoundById)
{
    auto task = test::start(rail->selectDestinationById(QStringLiteral("third")));
    test::waitUntil([&] { return task->done; });
    EXPECT_EQ(rail->selectedIndex(), 2);
    // An unknown id finishes without changing the selection.
    task = test::start(rail->selectDestinationById(QStringLiteral("nowhere")));
    test::waitUntil([&] { return task->done; });
    EXPECT_EQ(rail->selectedIndex(), 2);
}

TEST_F(Navigation, LookupsFindTheProvidersAboveOrFail)
{
    EXPECT_EQ(AppNavigation::of(rail->page()), navigation.get());
    EXPECT_EQ(AppRail::of(rail->page()), rail);
    QWidget outside;
    // With no provider above, both lookups throw instead of returning null.
    EXPECT_THROW(AppNavigation::of(&outside), std::logic_error);
    EXPECT_THROW(AppRail::of(&outside), std::logic_error);

    // A dialog's window belongs to the main window, not to the provider stack.
    QWidget window;
    auto *stack = new AppNavigation(new QWidget, &window);
    // The dialog is a separate window but still a child of window, so the lookup from inside it
    // reaches the provider whose parent is window.
    QWidget dialog(&window, Qt::Dialog);
    auto *inDialog = new QWidget(&dialog);
    EXPECT_EQ(AppNavigation::of(inDialog), stack);
}

TEST_F(Navigation, AGuardedTabBarAsksTheNavigationGuard)
{
    auto *page = new QWidget;
    auto *tabs = new DefaultTabController(2, page);
    // requestNavigationFor is what the bar asks before a tab changes.
    auto *bar = new AppTabBar({new QLabel(QStringLiteral("a")), new QLabel(QStringLiteral("b"))},
                              nullptr,
                              &AppNavigation::requestNavigationFor,
                              page);
    // The rail's page is where a page's tab bar sits.
    auto *host = new QVBoxLayout(rail->page());
    host->addWidget(tabs);
    bar->setController(tabs->controller());

    // The guard answers at once, so the tap has taken effect when selectTab returns.
    guardWith(false);
    bar->selectTab(1);
    EXPECT_EQ(guardCalls, 1);
    EXPECT_EQ(tabs->controller()->index(), 0);

    guardWith(true);
    bar->selectTab(1);
    EXPECT_EQ(guardCalls, 2);
    EXPECT_EQ(tabs->controller()->index(), 1);
}

TEST(HomeTest, StartsOnScenesWithTheThreeDestinations)
{
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    AppNavigation navigation(new Home);
    // Home is the provider's child; its rail starts on the scenes page.
    auto *home = qobject_cast<Home *>(navigation.child());
    AppRail *rail = home->rail();
    EXPECT_EQ(rail->selectedIndex(), 0);
    EXPECT_NE(qobject_cast<Scenes *>(rail->page()), nullptr);
    EXPECT_EQ(rail->destinationButton(0)->text(), QStringLiteral("Scenes"));
    EXPECT_EQ(rail->destinationButton(1)->text(), QStringLiteral("Library"));
    EXPECT_EQ(rail->destinationButton(2)->text(), QStringLiteral("Settings"));
    EXPECT_EQ(home->dismissed(), std::nullopt);

    auto task = test::start(rail->selectDestinationById(QStringLiteral("settings")));
    test::waitUntil([&] { return task->done; });
    EXPECT_NE(qobject_cast<Settings *>(rail->page()), nullptr);
    // The library has no id; it is reached by its index only.
    task = test::start(rail->selectDestinationById(QStringLiteral("library")));
    test::waitUntil([&] { return task->done; });
    // The id finds nothing, so the settings page stays selected.
    EXPECT_EQ(rail->selectedIndex(), 2);
    task = test::start(rail->selectDestination(1));
    test::waitUntil([&] { return task->done; });
    EXPECT_NE(qobject_cast<Library *>(rail->page()), nullptr);

    // Switching the language relabels the existing buttons.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("fr")));
    EXPECT_EQ(rail->destinationButton(0)->text(), QStringLiteral("Scènes"));
    EXPECT_EQ(rail->destinationButton(1)->text(), QStringLiteral("Bibliothèque"));
    EXPECT_EQ(rail->destinationButton(2)->text(), QStringLiteral("Paramètres"));
    // Restores English for later tests.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}

} // namespace
