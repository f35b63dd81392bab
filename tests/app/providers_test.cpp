/*
 * Builds the shell's provider stack around a bare page and checks both the layout and the static
 * of() lookups. SetUp creates the chain from the inside out, with each provider taking the
 * previous one as its child, so the page ends innermost and AppUpdates outermost. The first test
 * shows the page filling the whole root area. The second runs every lookup from the page and from
 * an unrelated widget.
 */
#include "app_menu.h"
#include "app_services/app_events.h"
#include "app_services/app_navigation.h"
#include "app_services/save_action_holder.h"
#include "data/signal_history.h"
#include "data/updates/app_updates.h"
#include "support/engine.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The shell's providers stacked as the root view stacks them, around one page.
class Providers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ensureBridge();
        page = new QWidget;
        menu = new AppMenu(page);
        events = new AppEvents(menu);
        history = new SignalHistory(events);
        navigation = new AppNavigation(history);
        updates = new AppUpdates(navigation);
        // Only the outermost provider goes into root, which deletes it when the fixture ends; the
        // other members stay raw pointers.
        root.reset(updates);
    }

    QWidget *page = nullptr;
    AppMenu *menu = nullptr;
    AppEvents *events = nullptr;
    SignalHistory *history = nullptr;
    AppNavigation *navigation = nullptr;
    AppUpdates *updates = nullptr;
    std::unique_ptr<QWidget> root;
};

TEST_F(Providers, EachWrapsItsChildAcrossItsWholeArea)
{
    EXPECT_EQ(menu->child(), page);
    EXPECT_EQ(updates->child(), navigation);
    root->resize(300, 200);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    // Maps the page's origin into root coordinates. With the window at 300 by 200, the page must
    // sit at 0,0 with the same size, so no provider in the stack takes any area of its own.
    EXPECT_EQ(QRect(page->mapTo(root.get(), QPoint()), page->size()), QRect(0, 0, 300, 200));
}

TEST_F(Providers, LookupsFindTheNearestAboveAndKeepTheirContractWhenThereIsNone)
{
    QWidget outside;
    const struct
    {
        const char *name;
        std::function<QWidget *(const QWidget *)> of;
        QWidget *expected;
        // Lookups whose provider always exists below the root view fail; the others answer none.
        bool fails;
    } cases[] = {
        {"AppUpdates", [](const QWidget *w) { return AppUpdates::of(w); }, updates, false},
        {"AppNavigation", [](const QWidget *w) { return AppNavigation::of(w); }, navigation, true},
        {"SignalHistory", [](const QWidget *w) { return SignalHistory::of(w); }, history, false},
        {"AppEvents", [](const QWidget *w) { return AppEvents::of(w); }, events, true},
        {"AppMenu", [](const QWidget *w) { return AppMenu::of(w); }, menu, false},
        // Pages register File > Save with the holder, which is the menu.
        {"SaveActionHolder", [](const QWidget *w) { return SaveActionHolder::of(w); }, menu, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // From the page, each lookup must return the provider built for it in SetUp; the
        // SaveActionHolder row expects the menu.
        EXPECT_EQ(c.of(page), c.expected);
        if (!c.fails) {
            EXPECT_EQ(c.of(&outside), nullptr);
            continue;
        }
        // For the failing lookups the logic_error text is compared exactly. For AppEvents the
        // expected text is "AppEvents.of() called with a widget that has no AppEvents above it",
        // so any change in the wording must be matched here.
        try {
            c.of(&outside);
            FAIL() << "found a provider where there is none";
        } catch (const std::logic_error &e) {
            const std::string expected = std::string(c.name)
                + ".of() called with a widget that "
                  "has no "
                + c.name + " above it";
            EXPECT_EQ(e.what(), expected);
        }
    }
}

} // namespace
