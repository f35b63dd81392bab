/*
 * Tests AppTabBar, AppTabBarView and the TabController they follow. The tests cover the size of
 * the bar and its tab boxes, tab colours, taps that change the index and replace the shown page,
 * and guards that can refuse a tap asynchronously. They also cover animated moves, index bounds,
 * and rebinding or losing the controller. The fixture puts a bar over a view in a page under a
 * DefaultTabController, inside an AppMaterial window. PageLog records every page build, so a kept
 * page can be told from a rebuilt one.
 */
#include "support/await.h"
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_label.h"
#include "widgets/app_tab_bar.h"
#include "widgets/app_tab_bar_view.h"
#include "widgets/default_tab_controller.h"
#include "widgets/tab_controller.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Each text becomes a QLabel without a parent, used as a tab widget.
QList<QWidget *> labels(const QStringList &texts)
{
    QList<QWidget *> tabs;
    for (const QString &text : texts)
        tabs.append(new QLabel(text));
    return tabs;
}

// Pages that record how often they were built and which one is alive.
struct PageLog
{
    QStringList built;

    // child gives a factory without arguments. builder gives one that stores the widget it is
    // passed in a "context" property, so a test can see which widget that was.
    AppTabBarView::Child child(const QString &name)
    {
        return [this, name] {
            built.append(name);
            auto *page = new QLabel(name);
            page->setObjectName(name);
            return page;
        };
    }

    AppTabBarView::Builder builder(const QString &name)
    {
        return [this, name](QWidget *context) {
            built.append(name);
            auto *page = new QLabel(name);
            page->setObjectName(name);
            page->setProperty("context", QVariant::fromValue(static_cast<QObject *>(context)));
            return page;
        };
    }
};

// A page with a bar over a view, both following one DefaultTabController, in a shown window.
class TabBarTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    void build(AppTabBar::Guard guard = {})
    {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The bar gets no controller of its own and an optional guard; the view is also made
        // without one.
        m_bar = new AppTabBar(labels({"Audio", "Fixtures", "Devices"}), nullptr, std::move(guard));
        m_view = new AppTabBarView;
        m_view->setChildren(
            {m_pages.child("audio"), m_pages.child("fixtures"), m_pages.child("devices")});
        layout->addWidget(m_bar);
        layout->addWidget(m_view, 1);
        // The provider is made for 3 tabs on the page and given to AppMaterial as its content. It
        // is built last, so the test reads the controller only after build.
        m_provider = new DefaultTabController(3, page);
        m_window = std::make_unique<AppMaterial>(m_provider);
        m_window->resize(600, 300);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    TabController *controller() const { return m_provider->controller(); }

    void tap(int index)
    {
        QWidget *tab = m_bar->tabs().at(index);
        // Clicks the centre of the tab widget itself, not of the box around it.
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    }

    QString visiblePage() const
    {
        return m_view->currentPage() ? m_view->currentPage()->objectName() : QString();
    }

    static void flushDeletes()
    {
        // Only DeferredDelete events are sent, so widgets given to deleteLater go without running
        // other posted events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PageLog m_pages;
    std::unique_ptr<AppMaterial> m_window;
    DefaultTabController *m_provider = nullptr;
    AppTabBar *m_bar = nullptr;
    AppTabBarView *m_view = nullptr;
};

TEST_F(TabBarTest, BarAndTabBoxesHaveTheirSizes)
{
    build();
    EXPECT_EQ(m_bar->height(), 50);
    EXPECT_EQ(m_bar->width(), 600);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QWidget *tab = m_bar->tabs().at(i);
        const QRect box = m_bar->tabRect(i);
        const QRect inner(tab->mapTo(m_bar, QPoint(0, 0)), tab->size());
        // Each tab widget sits 20 pixels inside its box on both sides, flush with its top and 4
        // pixels above its bottom.
        EXPECT_EQ(inner.left() - box.left(), 20);
        EXPECT_EQ(box.right() - inner.right(), 20);
        EXPECT_EQ(inner.top(), box.top());
        EXPECT_EQ(box.bottom() - inner.bottom(), 4);
        // Centred in the 30 pixels inside the bar's margin and padding.
        EXPECT_LE(std::abs((box.top() - 10) - (40 - box.bottom() - 1)), 1);
    }
    // The first box starts 10 pixels in, and each following box starts right after the one before.
    EXPECT_EQ(m_bar->tabRect(0).left(), 10);
    EXPECT_EQ(m_bar->tabRect(1).left(), m_bar->tabRect(0).right() + 1);
}

TEST_F(TabBarTest, SelectedTabIsOnBlackAndTheOthersAreGreyed)
{
    build();
    controller()->setIndex(1);
    const QImage image = test::render(m_window.get());
    // Samples 6 pixels into a box at mid-height, inside the box but left of the tab widget, which
    // starts 20 pixels in.
    const auto boxCorner = [&](int index) {
        const QRect box = m_bar->tabRect(index).translated(m_bar->mapTo(m_window.get(), QPoint()));
        return image.pixel(box.left() + 6, box.top() + box.height() / 2);
    };
    EXPECT_EQ(boxCorner(1), qRgb(0, 0, 0));
    EXPECT_EQ(boxCorner(0), AppTabBar::barColor);
    EXPECT_EQ(boxCorner(2), AppTabBar::barColor);
    // The bar's own margin shows the page behind it.
    const QPoint barOrigin = m_bar->mapTo(m_window.get(), QPoint());
    EXPECT_EQ(image.pixel(barOrigin.x() + 2, barOrigin.y() + 25), AppMaterial::defaultColor);

    const QList<QWidget *> tabs = m_bar->tabs();
    EXPECT_EQ(tabs[1]->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Unselected tabs draw their text grey, and the selected one draws it white.
    EXPECT_EQ(tabs[0]->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF666666));
    EXPECT_EQ(tabs[2]->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF666666));
    EXPECT_EQ(tabs[0]->font().pixelSize(), 13);
    EXPECT_TRUE(tabs[0]->font().bold());
}

TEST_F(TabBarTest, TappingATabSelectsItAndShowsOnlyItsPage)
{
    build();
    EXPECT_EQ(visiblePage(), QStringLiteral("audio"));
    // The QPointer shows whether the audio page is deleted after the switch.
    QPointer<QWidget> audio = m_view->currentPage();
    QSignalSpy changed(controller(), &TabController::changed);

    tap(2);
    EXPECT_EQ(controller()->index(), 2);
    EXPECT_EQ(m_bar->selectedIndex(), 2);
    EXPECT_EQ(visiblePage(), QStringLiteral("devices"));
    // The old page is only deleted later, so deferred deletes are flushed before checking that it
    // is gone and one QLabel page is left.
    flushDeletes();
    EXPECT_TRUE(audio.isNull());
    EXPECT_EQ(m_view->findChildren<QLabel *>().size(), 1);
    EXPECT_GE(changed.count(), 1);

    // Back to a tab seen before: its page starts afresh.
    tap(0);
    // Going back builds audio anew, so the log has audio, devices, then audio again.
    EXPECT_EQ(m_pages.built, (QStringList{"audio", "devices", "audio"}));
}

TEST_F(TabBarTest, TappingTheSelectedTabOrThePaddingChangesNothing)
{
    build();
    controller()->setIndex(1);
    QWidget *page = m_view->currentPage();
    QSignalSpy changed(controller(), &TabController::changed);

    tap(1);
    const QRect box = m_bar->tabRect(2);
    // A click 5 pixels into box 2 lands in its padding, left of the tab widget, and selects
    // nothing.
    QTest::mouseClick(m_bar, Qt::LeftButton, {}, QPoint(box.left() + 5, box.center().y()));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(controller()->index(), 1);
    EXPECT_EQ(m_view->currentPage(), page);
}

// A guard whose answer the test gives later, so that the bar's wait is visible.
struct HeldGuard
{
    // One promise per question the guard was asked, with the bar that asked it in askers at the
    // same index.
    QList<std::shared_ptr<QPromise<bool>>> asked;
    QList<const QWidget *> askers;
    // The bar takes the answer as soon as the guard hands it over.
    int answered = 0;

    AppTabBar::Guard guard()
    {
        // The coroutine suspends on the promise's future until answer completes it. It then counts
        // the answer and returns it to the bar.
        return [this](const QWidget *bar) -> QCoro::Task<bool> {
            auto promise = std::make_shared<QPromise<bool>>();
            promise->start();
            asked.append(promise);
            askers.append(bar);
            const bool leave = co_await promise->future();
            ++answered;
            co_return leave;
        };
    }

    // Only the newest question is answered.
    void answer(bool value)
    {
        const auto promise = asked.last();
        promise->addResult(value);
        promise->finish();
    }
};

TEST_F(TabBarTest, AGuardedBarAsksItsGuardBeforeEveryTap)
{
    const struct
    {
        const char *name;
        int tapped;
        bool answer;
        int index;
    } cases[] = {
        {"guard says leave", 2, true, 2},
        {"guard says stay", 2, false, 0},
        // The page beneath may have edits to keep even when its own tab is tapped again.
        {"selected tab, guard says leave", 0, true, 0},
        {"selected tab, guard says stay", 0, false, 0},
    };
    // A fresh window and guard for each case. Tapping the already selected tab 0 must still ask
    // the guard.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HeldGuard guard;
        build(guard.guard());
        QPointer<QWidget> page = m_view->currentPage();
        tap(c.tapped);
        // Exactly one question per tap, from this bar, and the index does not move until it is
        // answered.
        ASSERT_EQ(guard.asked.size(), 1);
        EXPECT_EQ(guard.askers.first(), m_bar);
        // Nothing moves while the question is open.
        EXPECT_EQ(controller()->index(), 0);

        guard.answer(c.answer);
        // The guard resumes only after the future finishes, so the test waits for answered rather
        // than checking at once.
        test::waitUntil([&] { return guard.answered == 1; });
        EXPECT_EQ(controller()->index(), c.index);
        EXPECT_EQ(visiblePage(), c.index == 2 ? QStringLiteral("devices") : QStringLiteral("audio"));
        // The selected tab's page survives a tap on its own tab.
        if (c.index == 0) {
            EXPECT_EQ(m_view->currentPage(), page.data());
        }
        // Destroying the window and flushing deletes clears the page before the next case builds
        // again. m_pages keeps recording across cases.
        m_window.reset();
        flushDeletes();
    }
}

TEST_F(TabBarTest, ABarGoneBeforeItsGuardAnswersIsLeftAlone)
{
    HeldGuard guard;
    build(guard.guard());
    tap(1);
    ASSERT_EQ(guard.asked.size(), 1);
    QPointer<AppTabBar> bar = m_bar;
    // The bar is deleted while its question is open. After a "leave" answer the controller must
    // stay at 0.
    delete m_bar;
    guard.answer(true);
    test::waitUntil([&] { return guard.answered == 1; });
    EXPECT_TRUE(bar.isNull());
    EXPECT_EQ(controller()->index(), 0);
}

TEST_F(TabBarTest, AFailingGuardKeepsTheTab)
{
    // A guard whose task ends with an exception instead of an answer; after events run the index
    // is still 0.
    build([](const QWidget *) -> QCoro::Task<bool> {
        throw std::runtime_error("no answer");
        co_return true;
    });
    tap(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller()->index(), 0);
}

TEST_F(TabBarTest, AnimatedMoveChangesTheIndexAtOnceAndSlidesTheSelection)
{
    build();
    QSignalSpy changed(controller(), &TabController::changed);
    QSignalSpy values(controller(), &TabController::animationValueChanged);
    // animateTo changes the index, previous index and shown page at once, with one changed signal.
    // A second one follows when the animation ends at the value 2.
    controller()->animateTo(2);
    EXPECT_EQ(controller()->index(), 2);
    EXPECT_EQ(controller()->previousIndex(), 0);
    EXPECT_TRUE(controller()->indexIsChanging());
    EXPECT_EQ(visiblePage(), QStringLiteral("devices"));
    EXPECT_EQ(changed.count(), 1);

    test::waitUntil([&] { return !controller()->indexIsChanging(); });
    EXPECT_EQ(controller()->animationValue(), 2.0);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_GE(values.count(), 2);
    // Every animation value reported lies between the start 0 and the target 2.
    for (const QList<QVariant> &value : std::as_const(values)) {
        EXPECT_GE(value.at(0).toDouble(), 0.0);
        EXPECT_LE(value.at(0).toDouble(), 2.0);
    }
    // Only audio and devices are built, so passing tab 1 during the slide builds no page for it.
    EXPECT_EQ(m_pages.built, (QStringList{"audio", "devices"}));
}

TEST_F(TabBarTest, ControllerRefusesTabsItDoesNotHave)
{
    // Three tabs starting at 1. Indices -1 and 3 are refused and 1 is no change, so no signal
    // fires. An initial index of 7 is expected to become the last tab, 2.
    TabController controller(3, 1);
    QSignalSpy changed(&controller, &TabController::changed);
    for (int index : {-1, 3, 1}) {
        controller.setIndex(index);
        controller.animateTo(index);
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(controller.index(), 1);
    EXPECT_EQ(TabController(3, 7).index(), 2);
}

TEST_F(TabBarTest, ViewPrefersChildrenAndGivesBuildersItsContext)
{
    PageLog pages;
    TabController controller(2);
    AppTabBarView view(&controller);
    // Builders are passed the view itself, as the context check below shows.
    view.setBuilders({pages.builder("built 0"), pages.builder("built 1")});
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("built 0"));
    EXPECT_EQ(view.currentPage()->property("context").value<QObject *>(), &view);

    // Once children are set they are used, and builders set later do not replace the shown child
    // page.
    view.setChildren({pages.child("child 0"), pages.child("child 1")});
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("child 0"));
    controller.setIndex(1);
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("child 1"));
    view.setBuilders({pages.builder("built 0"), pages.builder("built 1")});
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("child 1"));
}

TEST_F(TabBarTest, AViewWithoutAPageForTheTabShowsNothing)
{
    TabController controller(3);
    AppTabBarView view(&controller);
    PageLog pages;
    // One child for three tabs, so tab 2 has no page and the view shows none.
    view.setChildren({pages.child("only")});
    controller.setIndex(2);
    EXPECT_EQ(view.currentPage(), nullptr);
    controller.setIndex(0);
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("only"));
}

TEST_F(TabBarTest, ReplacingTheControllerMovesTheListening)
{
    TabController first(3);
    TabController second(3, 2);
    AppTabBar bar(labels({"A", "B", "C"}), &first);
    AppTabBarView view(&first);
    PageLog pages;
    view.setChildren({pages.child("a"), pages.child("b"), pages.child("c")});

    // After rebinding, the bar and the view follow second at index 2, and changes on first no
    // longer reach them.
    bar.setController(&second);
    view.setController(&second);
    EXPECT_EQ(bar.boundController(), &second);
    EXPECT_EQ(bar.selectedIndex(), 2);
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("c"));

    first.setIndex(1);
    EXPECT_EQ(bar.selectedIndex(), 2);
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("c"));
    EXPECT_EQ(bar.tabs().at(1)->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF666666));

    second.setIndex(0);
    EXPECT_EQ(bar.selectedIndex(), 0);
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("a"));
    EXPECT_EQ(bar.tabs().at(0)->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(TabBarTest, WithoutAnyControllerTheFirstTabShowsAsSelected)
{
    // Without a controller the bar shows tab 0 and selectTab changes nothing. of throws
    // std::logic_error where maybeOf returns null.
    AppTabBar bar(labels({"A", "B"}));
    EXPECT_EQ(bar.boundController(), nullptr);
    EXPECT_EQ(bar.selectedIndex(), 0);
    bar.selectTab(1);
    EXPECT_EQ(bar.selectedIndex(), 0);
    EXPECT_EQ(DefaultTabController::maybeOf(&bar), nullptr);
    EXPECT_THROW(DefaultTabController::of(&bar), std::logic_error);
}

TEST_F(TabBarTest, ADeletedControllerLeavesTheBarOnTheFirstTab)
{
    auto controller = std::make_unique<TabController>(2, 1);
    AppTabBar bar(labels({"A", "B"}), controller.get());
    EXPECT_EQ(bar.selectedIndex(), 1);
    // Deleting the bound controller sends the bar back to tab 0, which draws its text white as
    // selected.
    controller.reset();
    EXPECT_EQ(bar.selectedIndex(), 0);
    EXPECT_EQ(bar.tabs().at(0)->palette().color(QPalette::WindowText), QColor(Qt::white));
}

} // namespace
