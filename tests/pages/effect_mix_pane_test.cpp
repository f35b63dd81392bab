/*
 * Tests the effect mix editing pane by driving a real pane in a shown page window through clicks,
 * drags, menus and text prompts. The fixture opens a pane on a mix and appends every mix the pane
 * passes to its change callback to `reports`. Each test then checks how many reports came, what
 * they hold, and what the pane's tiles show. Helpers expand tiles, answer prompts, trigger
 * actions-menu entries, load library mixes and drag tiles. Held engine replies and held deferred
 * reports delay a pane's answers until the pane has been given another mix or deleted, to show
 * such late answers are handled.
 */
#include "mix_page_fixture.h"
#include "pages/mixes/blend_mode_chooser.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/filter_editor_pane.h"
#include "pages/mixes/filter_panel.h"
#include "pages/mixes/layer_editor.h"
#include "pages/mixes/layer_tile.h"
#include "pages/mixes/load_effect_mix_dialog.h"
#include "support/deferred_reports.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/app_text_box.h"
#include "widgets/curve_editor.h"
#include "widgets/reorderable_list.h"
#include "widgets/text_input_dialog.h"
#include "widgets/tool_panel_controller.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <functional>

namespace {

// Builds a layer with no transforms and the normal blend. Layers built this way compare equal,
// which lets a test check that a reported layer is unchanged.
Layer mixPaneLayer(const QString &name, std::optional<Effect> effect = std::nullopt)
{
    return Layer(name, std::move(effect), {}, Blend::normal);
}

// Starts from EffectMix::create() and overrides only the name and layers, so the id and any other
// fields come from create().
EffectMix mixPaneMix(const QString &name, const QStringList &layerNames)
{
    QList<Layer> layers;
    for (const QString &layerName : layerNames)
        layers.append(mixPaneLayer(layerName));
    return EffectMix::create().copyWith({.name = name, .layers = layers});
}

// Gives the layer names in order, so one comparison checks both which layers a mix has and their
// order.
QStringList mixPaneLayerNames(const EffectMix &mix)
{
    QStringList names;
    for (const Layer &layer : mix.layers())
        names.append(layer.name());
    return names;
}

// Reads the first stored mix whose list entry has this name, or returns nullopt when none does.
// Callers poll it because library writes finish asynchronously.
std::optional<EffectMix> mixPaneStoredMixNamed(const QString &name)
{
    for (const EffectMixItem &item : test::await(EffectMix::list())) {
        if (item.name() == name)
            return test::await(EffectMix::read(item.id()));
    }
    return std::nullopt;
}

// A pane with its header, as the scene editor shows it, in a shown window whose page confines
// its panels. Every report is recorded.
class EffectMixPaneTest : public test::MixPageFixture
{
protected:
    void open(const EffectMix &mix)
    {
        // `pane` is a QPointer, so it is null if a test already deleted the pane, and deleting
        // null does nothing.
        delete pane;
        pane = add(new EffectMixPane(
            EffectColorScheme::create(),
            mix,
            [this](const EffectMix &changed) { reports.append(changed); },
            &toolPanelController,
            page(),
            true,
            QMargins(8, 3, 8, 3)));
        // A fixed size keeps the layer list's height the same on every run, and drop points in
        // dragTile are measured from that height.
        pane->setFixedSize(300, 600);
        // Waits for the engine's replies and the events they post, so tiles and their notes exist
        // before a test touches them.
        test::awaitPostedReplies();
        test::deliverPostedEvents();
    }

    LayerTile *tile(int index) const { return pane->layerTile(index); }

    // Clicks the header only when the tile is collapsed, because a click on an expanded header
    // collapses it. Returns null if the body is not a LayerEditor.
    LayerEditor *expand(int index) const
    {
        if (!tile(index)->isExpanded())
            test::PageWindow::click(tile(index)->header());
        return qobject_cast<LayerEditor *>(tile(index)->body());
    }

    // Answers the open text prompt with `text` and its confirming button.
    void answerPrompt(const QString &text, const QString &button) const
    {
        auto *prompt = m_window->waitForDialog()->findChild<TextInputDialog *>();
        // An ASSERT in a void helper returns only from the helper, so the calling test keeps
        // running after a failure here.
        ASSERT_NE(prompt, nullptr);
        // The typed text is appended to whatever the box holds. The rename prompt starts empty, so
        // the result is exactly `text`.
        QTest::keyClicks(prompt->textBox()->editor(), text);
        m_window->clickDialogButton(button);
        m_window->waitForNoDialog();
    }

    // Triggers the menu entry at `index` directly once the pulldown has opened. In these tests,
    // index 0 opens the load dialog and index 1 opens the save-as prompt.
    void chooseAction(int index) const
    {
        test::PageWindow::click(pane->actionsButton()->button());
        ASSERT_NE(pane->actionsButton()->menu(), nullptr);
        pane->actionsButton()->menu()->actions().at(index)->trigger();
    }

    // Picks the library mix named `name` in the load dialog and presses Load; with
    // `holdAnswers` the engine's answers wait from then on.
    void loadFromLibrary(const QString &name, bool holdAnswers = false) const
    {
        chooseAction(0);
        auto *dialog = m_window->waitForDialog()->findChild<LoadEffectMixDialog *>();
        ASSERT_NE(dialog, nullptr);
        AppListTile *row = nullptr;
        // The dialog fills its rows asynchronously, so this waits for a row titled `name`. If
        // several rows match, the last one is used.
        test::waitUntil([&] {
            for (AppListTile *candidate : dialog->rows()) {
                if (candidate->text()->title() == name)
                    row = candidate;
            }
            return row != nullptr;
        });
        test::PageWindow::click(row);
        // Replies are held before Load is pressed, so the load's own answer is the one that waits.
        if (holdAnswers)
            test::EngineControls::get().holdReplies(true);
        m_window->clickDialogButton(QStringLiteral("Load"));
    }

    // Takes tile `index` by its header, clear of the buttons, and drops it with the pointer at
    // `dropY` in the list.
    void dragTile(int index, int dropY) const
    {
        QWidget *header = tile(index)->header();
        const QPoint from = header->mapTo(m_window->window(), QPoint(60, header->height() / 2));
        const QPoint to = pane->layerList()->mapTo(m_window->window(), QPoint(60, dropY));
        QTest::mouseMove(windowHandle(), from);
        QTest::mousePress(windowHandle(), Qt::LeftButton, {}, from);
        // Moves in eight equal steps rather than one jump; for example, from y 10 to y 570 each
        // step adds 70.
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(windowHandle(), from + (to - from) * step / 8);
        QTest::mouseRelease(windowHandle(), Qt::LeftButton, {}, to);
        // Delivers posted events so that any report from the reorder arrives before the test's
        // assertions.
        test::deliverPostedEvents();
    }

    // Passed to every pane this fixture opens.
    ToolPanelController toolPanelController;
    QPointer<EffectMixPane> pane;
    // Every mix the pane reported, oldest first; tests clear it between cases.
    QList<EffectMix> reports;
};

TEST_F(EffectMixPaneTest, AddRenameAndRemoveAreEachReportedOnceAsTheWholeMix)
{
    const EffectMix mix = mixPaneMix(QStringLiteral("Warm"), {"Base", "Sparkle"});
    open(mix);
    // With two layers, either layer can be removed.
    EXPECT_TRUE(tile(0)->isRemovable());
    EXPECT_TRUE(tile(1)->isRemovable());

    test::PageWindow::click(pane->addLayerButton());
    // The add is answered asynchronously, so the test waits for its report.
    test::waitUntil([this] { return !reports.isEmpty(); });
    ASSERT_EQ(reports.size(), 1);
    // With two layers present, the new layer is named "Layer 3".
    EXPECT_EQ(mixPaneLayerNames(reports.last()), (QStringList{"Base", "Sparkle", "Layer 3"}));
    // The report is the whole mix, with the same id and name, not just the new layer.
    EXPECT_EQ(reports.last().id(), mix.id());
    EXPECT_EQ(reports.last().name(), mix.name());
    EXPECT_EQ(tile(2)->name(), QStringLiteral("Layer 3"));

    test::PageWindow::click(tile(1)->renameButton());
    // The rename prompt opens empty rather than showing the current name.
    EXPECT_EQ(m_window->waitForDialog()->findChild<TextInputDialog *>()->textBox()->text(),
              QString());
    // The trailing space is kept, so a name is stored exactly as typed.
    answerPrompt(QStringLiteral("Glitter "), QStringLiteral("Rename"));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(mixPaneLayerNames(reports.last()), (QStringList{"Base", "Glitter ", "Layer 3"}));
    // Only the name of that layer changed.
    EXPECT_EQ(reports.last().layers().at(1),
              reports.at(0).layers().at(1).copyWith({.name = "Glitter "}));
    EXPECT_EQ(tile(1)->name(), QStringLiteral("Glitter "));

    test::PageWindow::click(tile(0)->removeButton());
    test::deliverPostedEvents();
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(mixPaneLayerNames(reports.last()), (QStringList{"Glitter ", "Layer 3"}));
    EXPECT_EQ(pane->effectMix(), reports.last());

    // After the first removal, tile 1 holds "Layer 3", which leaves "Glitter " as the only layer.
    test::PageWindow::click(tile(1)->removeButton());
    test::deliverPostedEvents();
    ASSERT_EQ(reports.size(), 4);
    // The last layer cannot be removed.
    EXPECT_FALSE(tile(0)->isRemovable());
    EXPECT_EQ(pane->layerList()->count(), 1);
}

TEST_F(EffectMixPaneTest, CancelledPromptsChangeNothing)
{
    open(mixPaneMix(QStringLiteral("Warm"), {"Base", "Sparkle"}));
    test::PageWindow::click(tile(0)->renameButton());
    m_window->clickDialogButton(QStringLiteral("Cancel"));
    m_window->waitForNoDialog();
    // Index 1 opens the save-as prompt, which is also cancelled.
    chooseAction(1);
    m_window->clickDialogButton(QStringLiteral("Cancel"));
    m_window->waitForNoDialog();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(tile(0)->name(), QStringLiteral("Base"));
}

TEST_F(EffectMixPaneTest, DraggingATileReportsTheMixInTheNewOrder)
{
    open(mixPaneMix(QStringLiteral("Warm"), {"1", "2", "3"}));
    LayerTile *first = tile(0);
    // The first tile is expanded so the test can check that its state moves with it.
    test::PageWindow::click(first->header());
    ASSERT_TRUE(first->isExpanded());

    // The first layer, dropped below the last.
    dragTile(0, pane->layerList()->height() - 5);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(mixPaneLayerNames(reports.last()), (QStringList{"2", "3", "1"}));
    // The layer took its tile along, open as it was.
    EXPECT_EQ(tile(2), first);
    EXPECT_TRUE(first->isExpanded());
    EXPECT_FALSE(tile(0)->isExpanded());

    // Dropped back on its own place: nothing to report.
    dragTile(1, tile(1)->geometry().center().y());
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(EffectMixPaneTest, AClickOnTheHeaderExpandsAndCollapsesTheTile)
{
    open(mixPaneMix(QStringLiteral("Warm"), {"Base", "Sparkle"}));
    test::PageWindow::click(tile(1)->header());
    ASSERT_TRUE(tile(1)->isExpanded());
    // A QPointer shows whether the body widget is destroyed and not merely hidden.
    QPointer<QWidget> body = tile(1)->body();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isVisible());
    test::PageWindow::click(tile(1)->header());
    EXPECT_FALSE(tile(1)->isExpanded());
    // Collapsing deletes the body, so a later expand builds a new one.
    EXPECT_TRUE(body.isNull());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(EffectMixPaneTest, SaveToLibraryAsWritesANewMixAndLeavesTheEditedOneAlone)
{
    // The scene and fixture ids are set so the test can check that save-as clears them on the new
    // mix.
    const EffectMix mix = mixPaneMix(QStringLiteral("Scene copy"), {"Base", "Sparkle"})
                              .copyWith({.sceneId = 7, .fixtureId = QStringLiteral("strip")});
    open(mix);
    chooseAction(1);
    AppDialog *dialog = m_window->waitForDialog();
    EXPECT_EQ(dialog->findChild<TextInputDialog *>()->textBox()->placeholder(),
              QStringLiteral("Enter a new effect mix name"));
    answerPrompt(QStringLiteral("Evening"), QStringLiteral("Save"));

    std::optional<EffectMix> stored;
    test::waitUntil(
        [&] { return (stored = mixPaneStoredMixNamed(QStringLiteral("Evening"))).has_value(); });
    EXPECT_NE(stored->id(), mix.id());
    EXPECT_EQ(stored->layers(), mix.layers());
    EXPECT_EQ(stored->sceneId(), std::nullopt);
    EXPECT_EQ(stored->fixtureId(), std::nullopt);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(pane->effectMix(), mix);
    // Save-as writes only the new name; the edited mix is never written under its own name.
    EXPECT_FALSE(mixPaneStoredMixNamed(QStringLiteral("Scene copy")).has_value());
}

TEST_F(EffectMixPaneTest, LoadingFromTheLibraryReplacesTheLayersWithAFreshCopy)
{
    const EffectMix library = mixPaneMix(QStringLiteral("Mix pane library"), {"Ice", "Snow"});
    // Written first so the load dialog lists it.
    test::await(library.write());
    const EffectMix mix = mixPaneMix(QStringLiteral("Warm"), {"Base", "Sparkle", "Glow"});
    open(mix);
    // Expanded first, so the final check shows that the tiles built for the loaded mix start
    // collapsed.
    expand(0);

    loadFromLibrary(library.name());
    test::waitUntil([this] { return !reports.isEmpty(); });
    ASSERT_EQ(reports.size(), 1);
    const EffectMix loaded = reports.last();
    // The loaded mix gets a fresh id, distinct from both the library entry and the mix it
    // replaces.
    EXPECT_NE(loaded.id(), library.id());
    EXPECT_NE(loaded.id(), mix.id());
    EXPECT_EQ(loaded.name(), library.name());
    EXPECT_EQ(loaded.layers(), library.layers());
    EXPECT_EQ(pane->effectMix(), loaded);
    EXPECT_EQ(pane->layerList()->count(), 2);
    EXPECT_EQ(tile(1)->name(), QStringLiteral("Snow"));
    EXPECT_FALSE(tile(0)->isExpanded());
    // The library entry itself is left as it was.
    EXPECT_EQ(test::await(EffectMix::read(library.id())), library);
}

TEST_F(EffectMixPaneTest, AnAnswerArrivingAfterThePaneMovedOnOrWentIsDropped)
{
    const EffectMix library = mixPaneMix(QStringLiteral("Mix pane late load"), {"Ice"});
    test::await(library.write());
    // Replies are held before the click, so the add's answer waits until the pane has moved on.
    const auto addHeldLayer = [this] {
        test::EngineControls::get().holdReplies(true);
        test::PageWindow::click(pane->addLayerButton());
    };
    const struct
    {
        const char *what;
        std::function<void()> start;
        bool paneGone;
    } cases[] = {
        {"an added layer, the pane showing another mix", addHeldLayer, false},
        {"an added layer, the pane gone", addHeldLayer, true},
        {"a loaded mix, the pane showing another mix",
         [&] { loadFromLibrary(library.name(), true); },
         false},
    };
    // Each case opens a new pane, so a pane deleted in one case does not affect the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        open(mixPaneMix(QStringLiteral("Warm"), {"Base", "Sparkle"}));
        const EffectMix other = mixPaneMix(QStringLiteral("Cold"), {"Frost", "Hail"});
        // The engine answers once the pane has moved on.
        c.start();
        if (c.paneGone)
            delete pane;
        else
            pane->setEffectMix(other);
        // Releases the held replies and drains them, so any late answer would have reported by the
        // next check.
        test::EngineControls::get().holdReplies(false);
        test::awaitPostedReplies();
        test::deliverPostedEvents();
        EXPECT_TRUE(reports.isEmpty());
        if (!c.paneGone) {
            // The late answer also leaves the pane's current mix and its tiles alone.
            EXPECT_EQ(pane->effectMix(), other);
            EXPECT_EQ(mixPaneLayerNames(pane->effectMix()), (QStringList{"Frost", "Hail"}));
            EXPECT_EQ(tile(1)->name(), QStringLiteral("Hail"));
        }
    }
}

TEST_F(EffectMixPaneTest, EditsInALayerEditorAreReportedAsTheWholeMixForThatLayer)
{
    open(mixPaneMix(QStringLiteral("Warm"), {"1", "2", "3"}));
    LayerEditor *editor = expand(0);
    ASSERT_NE(editor, nullptr);

    // Choosing a blend mode reports the whole mix at once.
    choose(editor->blendModeChooser()->dropDown(), QStringLiteral("Add"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.last().layers().at(0).blend(), Blend::add);
    // Only the edited layer differs; the other layers in the report match the pane's.
    EXPECT_EQ(reports.last().layers().mid(1), pane->effectMix().layers().mid(1));
    // The editor is given the reported layer, so its next edit starts from it.
    EXPECT_EQ(editor->layer(), reports.last().layers().at(0));

    // Moved to the end, the layer keeps its editor, whose edits still reach that layer.
    dragTile(0, pane->layerList()->height() - 5);
    ASSERT_EQ(reports.size(), 2);
    // The same editor object is now the body of the last tile.
    ASSERT_EQ(tile(2)->body(), editor);
    choose(editor->blendModeChooser()->dropDown(), QStringLiteral("Screen"));
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(mixPaneLayerNames(reports.last()), (QStringList{"2", "3", "1"}));
    EXPECT_EQ(reports.last().layers().at(2).blend(), Blend::screen);
    // The layer now first ("2") keeps its normal blend, so the edit reached only the moved layer.
    EXPECT_EQ(reports.last().layers().at(0).blend(), Blend::normal);

    // A rename reaches the open editor, so that its next edit keeps the new name.
    test::PageWindow::click(tile(2)->renameButton());
    answerPrompt(QStringLiteral("Top"), QStringLiteral("Rename"));
    EXPECT_EQ(editor->layer().name(), QStringLiteral("Top"));
    choose(editor->blendModeChooser()->dropDown(), QStringLiteral("Darken"));
    EXPECT_EQ(mixPaneLayerNames(reports.last()), (QStringList{"2", "3", "Top"}));
}

TEST_F(EffectMixPaneTest, AFilterDragStillWaitingReachesTheOwnerWhenItsEditorGoes)
{
    // The middle key of the filter curve sits at (0.5, 0.2), and the drag below moves it to 0.9.
    const LayerTransform filter(Curve({Key(0, 0, Interpolation_Linear()),
                                       Key(0.5, 0.2, Interpolation_Linear()),
                                       Key(1, 1, Interpolation_Linear())}),
                                CurveParameters_Custom(),
                                Binding_EqLow(EqBindingOption::instant),
                                Target::opacity);
    const struct
    {
        const char *how;
        std::function<void()> end;
    } cases[] = {
        {"its tile collapses",
         [this] {
             test::PageWindow::click(tile(1)->header());
         }},
        {"the pane goes",
         [this] {
             delete pane;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        reports.clear();
        open(mixPaneMix(QStringLiteral("Warm"), {"Base", "Sparkle"})
                 .copyWith(
                     {.layers = QList<Layer>{
                          mixPaneLayer("Base"),
                          Layer(QStringLiteral("Sparkle"), std::nullopt, {filter}, Blend::add)}}));
        FilterPanel *panel = expand(1)->filterPanels().at(0);
        QTest::mouseClick(panel->anchor(), Qt::LeftButton);
        ASSERT_NE(panel->pane(), nullptr);
        // Holds the filter pane's deferred report so that it is still pending when its editor goes
        // away.
        test::holdDeferredReports(panel->pane());
        dragPlot(panel->pane()->curveEditor(), {0.5, 0.2}, {{0.5, 0.9}});
        ASSERT_TRUE(panel->pane()->hasPendingReport());
        // While held, the edit has not reached the mix owner.
        EXPECT_TRUE(reports.isEmpty());

        c.end();
        test::deliverPostedEvents();
        // Ending the editor flushes the pending edit exactly once as a whole-mix report.
        ASSERT_EQ(reports.size(), 1);
        const Layer reported = reports.last().layers().at(1);
        // A value above 0.5 at the second entry shows that the dragged value arrived, not the
        // original 0.2.
        EXPECT_GT(reported.transforms().at(0).curve().field0().at(1).value(), 0.5);
        // The other layer is reported unchanged.
        EXPECT_EQ(reports.last().layers().at(0), mixPaneLayer("Base"));
    }
}

TEST_F(EffectMixPaneTest, TheOwnersMixReplacesTheWorkingCopyOnlyWhenItDiffers)
{
    const EffectMix mix = mixPaneMix(QStringLiteral("Warm"), {"Base", "Sparkle"});
    open(mix);
    test::PageWindow::click(tile(1)->header());
    LayerTile *expanded = tile(1);

    // The same mix with its layers renamed, as after an undo: the tiles stay.
    const EffectMix renamed
        = mix.copyWith({.layers = QList<Layer>{mixPaneLayer("Base"), mixPaneLayer("Renamed")}});
    // setEffectMix on the same mix updates the existing tiles in place rather than rebuilding
    // them.
    pane->setEffectMix(renamed);
    EXPECT_EQ(tile(1), expanded);
    EXPECT_TRUE(expanded->isExpanded());
    EXPECT_EQ(expanded->name(), QStringLiteral("Renamed"));

    // Another mix starts with collapsed tiles.
    pane->setEffectMix(mixPaneMix(QStringLiteral("Cold"), {"Ice", "Snow"}));
    test::deliverPostedEvents();
    EXPECT_FALSE(tile(1)->isExpanded());
    EXPECT_EQ(tile(1)->name(), QStringLiteral("Snow"));
    // Replacing the mix from outside never reports back to the owner.
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(EffectMixPaneTest, ALayerWhoseEffectIsGoneOrMissingSaysSoAndStaysEditable)
{
    const Effect kept = Effect::create().copyWith({.name = QStringLiteral("Kept")});
    const Effect deleted = Effect::create().copyWith({.name = QStringLiteral("Deleted")});
    test::await(kept.write());
    test::await(deleted.write());
    const Effect keptCopy = test::await(kept.embed());
    const Effect deletedCopy = test::await(deleted.embed());
    // The embedded copy of "Deleted" now refers to an effect that is no longer stored.
    test::await(Effect::deleteById(deleted.id()));

    const EffectMix mix
        = EffectMix::create().copyWith({.name = QStringLiteral("Mixed"),
                                        .layers = QList<Layer>{mixPaneLayer("Kept", keptCopy),
                                                               mixPaneLayer("Deleted", deletedCopy),
                                                               mixPaneLayer("Empty")}});
    open(mix);
    // Notes are filled in asynchronously, so the test waits for the first one.
    test::waitUntil([this] { return !tile(1)->note().isEmpty(); });
    EXPECT_EQ(tile(0)->note(), QString());
    // An empty note hides its label.
    EXPECT_FALSE(tile(0)->noteLabel()->isVisible());
    EXPECT_EQ(tile(1)->note(), QStringLiteral("This layer's effect is no longer in the library."));
    EXPECT_TRUE(tile(1)->noteLabel()->isVisible());
    EXPECT_EQ(tile(2)->note(), QStringLiteral("This layer has no effect."));

    // Open, the layer's editor says it instead of the tile.
    LayerEditor *editor = expand(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(tile(1)->noteLabel()->isVisible());
    // The editor's notice also appears asynchronously.
    test::waitUntil([editor] { return editor->effectNotice() != nullptr; });
    test::PageWindow::click(tile(2)->removeButton());
    test::deliverPostedEvents();
    ASSERT_EQ(reports.size(), 1);
    // Removing the effectless layer reports the first two layers unchanged.
    EXPECT_EQ(reports.last().layers(), mix.layers().mid(0, 2));
}

} // namespace
