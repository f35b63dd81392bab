/*
 * Tests the dialog that lists stored effect mixes and calls back with the chosen one. It covers
 * the order and selection of rows, the optional blank entry, ending without loading, and a list
 * request that fails or arrives after the dialog has closed. Each test stores mixes in the engine
 * through storedMix, opens the dialog on a shown PageWindow with open(), and inspects its rows.
 * The load callbacks only record into m_loads and m_blankLoads, which the tests then compare.
 */
#include "pages/mixes/load_effect_mix_dialog.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/page_window.h"
#include "theme/app_fonts.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace {

class LoadEffectMixDialogTest : public test::EngineTest
{
protected:
    // Fonts are loaded once for the whole suite rather than once per test.
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        EngineTest::SetUp();
        m_window = std::make_unique<test::PageWindow>(new QWidget);
    }

    void TearDown() override
    {
        // Released here so that a test ending while replies are held does not leave them held for
        // the next test.
        test::EngineControls::get().holdReplies(false);
        m_window.reset();
    }

    // Writes a new mix with this name and returns the list item the engine reports for it, matched
    // by id; throws if the list does not contain it.
    static EffectMixItem storedMix(const QString &name)
    {
        const EffectMix mix = EffectMix::create().copyWith({.name = name});
        test::await(mix.write());
        for (const EffectMixItem &item : test::await(EffectMix::list())) {
            if (item.id() == mix.id())
                return item;
        }
        throw std::runtime_error("the mix was not stored");
    }

    // Opens the dialog, with a blank entry when asked, and returns it.
    LoadEffectMixDialog *open(bool withBlank)
    {
        // Left empty when no blank entry is wanted; with an empty callback the tests below expect
        // no blank row.
        LoadEffectMixDialog::OnLoadBlank onLoadBlank;
        if (withBlank)
            onLoadBlank = [this] {
                ++m_blankLoads;
            };
        // The height limit is 80 percent of the window's height, so an 800-pixel window would
        // allow 640.
        showLoadEffectMixDialog(
            m_window->window(),
            [this](const EffectMixItem &item) { m_loads.append(item); },
            0.8 * m_window->window()->height(),
            onLoadBlank);
        auto *dialog = m_window->waitForDialog()->findChild<LoadEffectMixDialog *>();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; the caller then gets null.
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    static QStringList titles(const LoadEffectMixDialog *dialog)
    {
        QStringList result;
        for (const AppListTile *row : dialog->rows())
            result.append(row->text()->title());
        return result;
    }

    static AppListTile *row(const LoadEffectMixDialog *dialog, const QString &title)
    {
        for (AppListTile *tile : dialog->rows()) {
            if (tile->text()->title() == title)
                return tile;
        }
        // Records a failure naming the missing title and returns null.
        ADD_FAILURE() << "no row " << title.toStdString();
        return nullptr;
    }

    static QStringList selectedTitles(const LoadEffectMixDialog *dialog)
    {
        QStringList result;
        for (const AppListTile *tile : dialog->rows()) {
            if (tile->isSelected())
                result.append(tile->text()->title());
        }
        return result;
    }

    std::unique_ptr<test::PageWindow> m_window;
    QList<EffectMixItem> m_loads;
    int m_blankLoads = 0;
};

TEST_F(LoadEffectMixDialogTest, ListsTheStoredMixesAndLoadsTheChosenOne)
{
    const EffectMixItem first = storedMix(QStringLiteral("Load dialog first"));
    const EffectMixItem second = storedMix(QStringLiteral("Load dialog second"));
    LoadEffectMixDialog *dialog = open(false);
    // Waits for the later mix, because the list arrives asynchronously after the dialog opens.
    test::waitUntil([&] { return titles(dialog).contains(second.name()); });

    QStringList expected;
    // The expected order is whatever EffectMix::list returns, not the order of creation or of
    // names.
    for (const EffectMixItem &item : test::await(EffectMix::list()))
        expected.append(item.name());
    EXPECT_EQ(titles(dialog), expected) << "in the engine's order, without a blank entry";
    // Without a blank entry nothing is selected at first, so Load starts disabled.
    EXPECT_FALSE(dialog->loadButton()->isEnabled());

    test::PageWindow::click(row(dialog, first.name()));
    test::PageWindow::click(row(dialog, second.name()));
    // Selection is single: clicking the second row deselects the first.
    EXPECT_EQ(selectedTitles(dialog), QStringList{second.name()});
    EXPECT_TRUE(m_loads.isEmpty()) << "a tap only selects";
    m_window->clickDialogButton(QStringLiteral("Load"));
    m_window->waitForNoDialog();
    EXPECT_EQ(m_loads, QList<EffectMixItem>{second});
    EXPECT_EQ(m_blankLoads, 0);
}

TEST_F(LoadEffectMixDialogTest, TheBlankEntryComesFirstAndIsChosenUntilAMixIs)
{
    const EffectMixItem mix = storedMix(QStringLiteral("Load dialog blank case"));
    LoadEffectMixDialog *dialog = open(true);
    test::waitUntil([&] { return titles(dialog).contains(mix.name()); });
    // The blank row comes before the stored mixes and starts out selected.
    EXPECT_EQ(titles(dialog).first(), QStringLiteral("Blank Effect Mix"));
    EXPECT_EQ(selectedTitles(dialog), QStringList{QStringLiteral("Blank Effect Mix")});
    // Because the blank row is preselected, Load is usable at once.
    EXPECT_TRUE(dialog->loadButton()->isEnabled());

    test::PageWindow::click(row(dialog, mix.name()));
    // Returning to the blank row after selecting a mix must load the blank, not the mix.
    test::PageWindow::click(row(dialog, QStringLiteral("Blank Effect Mix")));
    m_window->clickDialogButton(QStringLiteral("Load"));
    m_window->waitForNoDialog();
    EXPECT_EQ(m_blankLoads, 1);
    EXPECT_TRUE(m_loads.isEmpty());
}

TEST_F(LoadEffectMixDialogTest, EndingWithoutLoadCallsNothing)
{
    storedMix(QStringLiteral("Load dialog cancelled"));
    // Two ways of closing the dialog without Load: the Cancel button and a click outside the
    // dialog.
    const struct
    {
        const char *name;
        std::function<void(test::PageWindow &)> end;
    } cases[] = {
        {"Cancel",
         [](test::PageWindow &w) {
             w.clickDialogButton(QStringLiteral("Cancel"));
         }},
        {"a click outside",
         [](test::PageWindow &w) {
             w.clickOutsideDialog();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoadEffectMixDialog *dialog = open(true);
        // Row 0 is the blank entry; waiting for more than one row makes sure a stored mix sits at
        // index 1 to select before ending.
        test::waitUntil([&] { return dialog->rows().size() > 1; });
        test::PageWindow::click(dialog->rows().at(1));
        c.end(*m_window);
        m_window->waitForNoDialog();
    }
    EXPECT_TRUE(m_loads.isEmpty());
    EXPECT_EQ(m_blankLoads, 0);
}

TEST_F(LoadEffectMixDialogTest, AListThatFailsOrComesTooLateLeavesOnlyWhatCanBeLoaded)
{
    storedMix(QStringLiteral("Load dialog failure"));
    for (const bool withBlank : {false, true}) {
        SCOPED_TRACE(withBlank ? "with the blank entry" : "without it");
        // The next list request gets this error reply, so the dialog receives no mixes.
        test::scriptReply("effect_mix__effect_mix_list", R"([1, "library unavailable"])");
        LoadEffectMixDialog *dialog = open(withBlank);
        // Lets the failed reply be delivered and handled before the rows are checked.
        test::awaitPostedReplies();
        test::deliverPostedEvents();
        EXPECT_EQ(titles(dialog),
                  withBlank ? QStringList{QStringLiteral("Blank Effect Mix")} : QStringList());
        // Load stays enabled only when a blank row remains that can be loaded.
        EXPECT_EQ(dialog->loadButton()->isEnabled(), withBlank);
        m_window->clickDialogButton(QStringLiteral("Cancel"));
        m_window->waitForNoDialog();
    }

    // Closed before the list arrives: the list goes nowhere.
    test::EngineControls::get().holdReplies(true);
    // The QPointer becomes null once the dialog is deleted, which lets the test see that the close
    // destroyed it.
    const QPointer<LoadEffectMixDialog> dialog = open(false);
    m_window->clickOutsideDialog();
    m_window->waitForNoDialog();
    EXPECT_TRUE(dialog.isNull());
    // The held reply is released only after the close; delivering it must not call the load
    // callback.
    test::EngineControls::get().holdReplies(false);
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    EXPECT_TRUE(m_loads.isEmpty());
}

} // namespace
