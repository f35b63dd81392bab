/*
 * Runs each library list page (effects, effect mixes, color schemes) and the mix editor's layer
 * rename against every name from test::hostileNames(). It checks that a pasted name is stored by
 * the engine exactly as typed, and that it is shown elided without widening rows, titles or the
 * window. LibraryNamesList holds one set of hooks per list, and libraryNamesLists builds them
 * once. Each create hook empties that kind's store before building the page, so showPage can wait
 * for zero rows. The suite is instantiated once per name.
 */
#include "library_list_fixture.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/library/effect_color_schemes.h"
#include "pages/library/effect_mixes.h"
#include "pages/library/effects.h"
#include "pages/mixes/effect_mix_editor.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/layer_tile.h"
#include "support/hostile_names.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/elided_label.h"

#include <functional>

namespace {

// One library list: how to build its page and read back what the engine stored.
struct LibraryNamesList
{
    // Passed to SCOPED_TRACE so that a failure names the list it came from.
    const char *noun;
    // Empties the stored entries of this kind, then builds the page; returns the widget to show
    // together with the LibraryListPage that the fixture drives.
    std::function<std::pair<QWidget *, LibraryListPage *>()> create;
    // Reads back the names the engine holds, which the test compares with the typed name after the
    // create.
    std::function<QStringList()> storedNames;
    // Upper bound on a row's width, taken from the page class's own listWidth constant.
    int listWidth;
};

const QList<LibraryNamesList> &libraryNamesLists()
{
    // Built on the first call and shared by every parameterized run; the lambdas capture nothing,
    // so no state carries from one run to the next.
    static const QList<LibraryNamesList> lists{
        {"effect",
         [] {
             test::storeExactly<Effect>({});
             auto *page = new Effects;
             return std::pair<QWidget *, LibraryListPage *>(page, page->page());
         },
         &test::storedNames<Effect>,
         Effects::listWidth},
        {"effect mix",
         [] {
             test::storeExactly<EffectMix>({});
             auto *page = new EffectMixes;
             return std::pair<QWidget *, LibraryListPage *>(page, page->page());
         },
         &test::storedNames<EffectMix>,
         EffectMixes::listWidth},
        {"color scheme",
         [] {
             // Color schemes use readAll and delete_ instead of list and deleteById, so
             // storeExactly does not fit them and they are cleared by hand.
             for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll()))
                 test::await(scheme.delete_());
             auto *page = new EffectColorSchemes;
             return std::pair<QWidget *, LibraryListPage *>(page, page->page());
         },
         [] {
             // Unlike test::storedNames these names are not sorted; with a single stored scheme
             // the order cannot matter.
             QStringList names;
             for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll()))
                 names.append(scheme.name());
             return names;
         },
         EffectColorSchemes::listWidth},
    };
    return lists;
}

class LibraryNamesTest :
    public test::LibraryListTest,
    public testing::WithParamInterface<test::HostileName>
{};

TEST_P(LibraryNamesTest, ANamePastedIntoTheCreatePromptIsStoredAndShownAsTyped)
{
    const QString name = GetParam().text;
    for (const LibraryNamesList &list : libraryNamesLists()) {
        SCOPED_TRACE(list.noun);
        const auto [widget, listPage] = list.create();
        // Zero rows are expected because create() has just emptied the store.
        showPage(widget, listPage, 0);
        // Recorded so that the end of the loop can check that a long name never resized the
        // window.
        const QSize windowSize = window->window()->size();

        test::PageWindow::click(page->createButton());
        auto *prompt = window->waitForDialog()->findChild<TextInputDialog *>();
        ASSERT_NE(prompt, nullptr);
        // The name is pasted the way a user would paste it, and the box must then hold it
        // unchanged.
        test::pasteText(prompt->textBox()->editor(), name);
        EXPECT_EQ(prompt->textBox()->text(), name);
        EXPECT_LE(prompt->width(), window->window()->width());
        test::PageWindow::click(prompt->submitButton());
        window->waitForNoDialog();
        waitForRows(1);

        EXPECT_EQ(rowNames(), QStringList{name});
        EXPECT_EQ(list.storedNames(), QStringList{name});
        // entries() holds exactly one element at this point, so constFirst is the entry just
        // created.
        const AppListTile *row = page->row(page->entries().constFirst().id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text()->title(), name);
        EXPECT_LE(row->width(), list.listWidth);
        // Compares the shown title with the name elided to the title's width in its font metrics.
        test::expectShownElided(
            row->text()->shownTitle(), name, row->text()->fontMetrics(), row->text()->width());

        // Creating an entry opens it in an editor; the test waits for that editor and for its
        // title pane to show the name.
        test::waitUntil([&] { return page->editor() != nullptr; });
        auto *title = page->editor()->findChild<EditorTitlePane *>();
        ASSERT_NE(title, nullptr);
        test::waitUntil([&] { return title->nameLabel()->text() == name; });
        test::deliverPostedEvents();
        EXPECT_LE(title->width(), page->editor()->width());
        test::expectShownElided(title->nameLabel()->shownText(),
                                name,
                                title->nameLabel()->fontMetrics(),
                                title->nameLabel()->width());
        EXPECT_EQ(window->window()->size(), windowSize);
        // Closes this list's window before the next list's page is built.
        window.reset();
    }
}

// A layer renamed through its prompt keeps the name through a save, and its tile keeps its width.
TEST_P(LibraryNamesTest, ALayerRenamedInTheMixEditorIsSavedAsTyped)
{
    const QString name = GetParam().text;
    // One mix with one normally blended layer, so that layerTile(0) exists once the editor opens.
    test::storeExactly<EffectMix>(
        {EffectMix(QStringLiteral("mix"),
                   QStringLiteral("Mix"),
                   {Layer(QStringLiteral("Layer"), std::nullopt, {}, Blend::normal)},
                   std::nullopt,
                   std::nullopt)});
    auto *mixes = new EffectMixes;
    showPage(mixes, mixes->page(), 1);
    AppListTile *row = page->row(QStringLiteral("mix"));
    test::PageWindow::waitUntilClickable({row});
    test::PageWindow::click(row);
    // Clicking the row opens the editor asynchronously; the qobject_cast also rejects an editor of
    // any other type.
    test::waitUntil([&] { return qobject_cast<EffectMixEditor *>(page->editor()) != nullptr; });
    auto *editor = qobject_cast<EffectMixEditor *>(page->editor());
    LayerTile *tile = editor->effectMixPane()->layerTile(0);
    AppIconButton *rename = tile->renameButton();
    test::PageWindow::waitUntilClickable({rename});
    // Measured once the editor's layout has settled.
    test::deliverPostedEvents();
    const int tileWidth = tile->width();
    test::PageWindow::click(rename);
    auto *prompt = window->waitForDialog()->findChild<TextInputDialog *>();
    ASSERT_NE(prompt, nullptr);
    test::pasteText(prompt->textBox()->editor(), name);
    test::PageWindow::click(prompt->submitButton());
    window->waitForNoDialog();

    test::waitUntil([&] { return editor->effectMixPane()->layerTile(0)->name() == name; });
    test::deliverPostedEvents();
    // A long name must be elided inside the tile rather than widen it.
    EXPECT_EQ(editor->effectMixPane()->layerTile(0)->width(), tileWidth);
    // Saving clears the dirty flag once the write completes; reading the mix back from the engine
    // then proves the stored layer name.
    editor->session()->save();
    test::waitUntil([&] { return !editor->session()->isDirty(); });
    EXPECT_EQ(test::await(EffectMix::read(QStringLiteral("mix"))).layers().at(0).name(), name);
}

// One instantiation per hostile name, with test names built by hostileNameLabel.
INSTANTIATE_TEST_SUITE_P(Names,
                         LibraryNamesTest,
                         testing::ValuesIn(test::hostileNames()),
                         test::hostileNameLabel);

} // namespace
