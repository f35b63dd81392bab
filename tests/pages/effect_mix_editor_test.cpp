/*
 * Drives the effect mix editor in a page window. The fixture stores a two-layer mix, opens an
 * editor on it and records every mix reported to the host. Tests rename layers through the tiles'
 * prompt, undo and save through the title pane, and replace the mix with setEffectMix. They then
 * compare the session, the layer pane, the preview strip and what is stored. Two tests open filter
 * and colour tool panels: one checks where the panels sit and what a click on the preview closes,
 * the other destroys the window while a filter drag's report is held back.
 */
#include "app_services/app_navigation.h"
#include "mix_page_fixture.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/mixes/effect_mix_editor.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/filter_editor_pane.h"
#include "pages/mixes/filter_panel.h"
#include "pages/mixes/layer_editor.h"
#include "pages/mixes/layer_tile.h"
#include "support/deferred_reports.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_text_box.h"
#include "widgets/curve_editor.h"
#include "widgets/effect_color_editor.h"
#include "widgets/elided_label.h"
#include "widgets/preview_fixture.h"
#include "widgets/reorderable_list.h"
#include "widgets/text_input_dialog.h"
#include "widgets/tool_panel_builder.h"

namespace {

// Each layer has no effect, no filters and a normal blend.
EffectMix mixEditorMix(const QString &name, const QStringList &layerNames)
{
    QList<Layer> layers;
    for (const QString &layerName : layerNames)
        layers.append(Layer(layerName, std::nullopt, {}, Blend::normal));
    return EffectMix::create().copyWith({.name = name, .layers = layers});
}

// A stored mix in its editor, in a shown window with the shell's navigation and menu; every
// report to the host is recorded.
class EffectMixEditorTest : public test::MixPageFixture
{
protected:
    void SetUp() override
    {
        MixPageFixture::SetUp();
        original = mixEditorMix(QStringLiteral("Warm"), {"Base", "Sparkle"});
        test::await(original.write());
        // The callback records each mix the editor reports, including those brought back by undo.
        editor = add(new EffectMixEditor(EffectColorScheme::create(),
                                         original,
                                         [this](const EffectMix &mix) { reports.append(mix); }));
        editor->setMinimumHeight(600);
        // Lets the replies that build tiles and the preview arrive before a test starts.
        test::awaitPostedReplies();
        test::deliverPostedEvents();
    }

    LayerTile *tile(int index) const { return editor->effectMixPane()->layerTile(index); }

    void renameLayer(int index, const QString &name) const
    {
        test::PageWindow::click(tile(index)->renameButton());
        auto *prompt = m_window->waitForDialog()->findChild<TextInputDialog *>();
        QTest::keyClicks(prompt->textBox()->editor(), name);
        // Confirms with the dialog's Rename button and waits for the dialog to close, so the
        // rename has been reported when this returns.
        m_window->clickDialogButton(QStringLiteral("Rename"));
        m_window->waitForNoDialog();
    }

    std::optional<EffectMix> previewedMix() const
    {
        // Empty until the preview strip exists, so callers polling the preview do not dereference
        // a null strip.
        if (!editor->preview()->strip())
            return std::nullopt;
        return editor->preview()->strip()->content().effectMix;
    }

    EffectMix original{QString(), QString(), {}, std::nullopt, std::nullopt};
    EffectMixEditor *editor = nullptr;
    QList<EffectMix> reports;
};

TEST_F(EffectMixEditorTest, ShowsTheMixWithoutThePaneHeader)
{
    EXPECT_EQ(editor->titlePane()->nameLabel()->text(), QStringLiteral("Warm"));
    // The pane is shown without its header, so it has neither an add-layer nor an actions button.
    EXPECT_EQ(editor->effectMixPane()->addLayerButton(), nullptr);
    EXPECT_EQ(editor->effectMixPane()->actionsButton(), nullptr);
    EXPECT_EQ(editor->effectMixPane()->layerList()->count(), 2);
    EXPECT_EQ(previewedMix(), original);
    // The edit pane keeps a fixed width and the preview area takes the rest of the editor's width.
    EXPECT_EQ(editor->width() - editor->previewArea()->width(), EffectMixEditor::editPaneWidth);
}

TEST_F(EffectMixEditorTest, EditsAndUndoAreBothReportedToTheHost)
{
    renameLayer(1, QStringLiteral("Glitter"));
    ASSERT_EQ(reports.size(), 1);
    const EffectMix edited = reports.last();
    EXPECT_EQ(edited.layers().at(1).name(), QStringLiteral("Glitter"));
    EXPECT_EQ(editor->session()->workingCopy(), edited);
    EXPECT_TRUE(editor->titlePane()->undoButton()->isEnabled());
    EXPECT_TRUE(editor->titlePane()->saveButton()->isEnabled());
    EXPECT_EQ(previewedMix(), edited);

    test::PageWindow::click(editor->titlePane()->undoButton());
    // Here, unlike in the effect editor, undo is reported too, with the original mix.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.last(), original);
    // The pane and the preview show the mix brought back.
    EXPECT_EQ(editor->effectMixPane()->effectMix(), original);
    EXPECT_EQ(tile(1)->name(), QStringLiteral("Sparkle"));
    // The preview may follow later than the pane, so it is polled.
    test::waitUntil([this] { return previewedMix() == original; });
}

TEST_F(EffectMixEditorTest, TheHostsNewNameKeepsTheEditsAndAnotherMixStartsAfresh)
{
    renameLayer(0, QStringLiteral("Floor"));
    const EffectMix edited = editor->session()->workingCopy();
    // Giving back the editor's own working copy changes nothing.
    editor->setEffectMix(edited);
    EXPECT_EQ(editor->session()->workingCopy(), edited);

    // Same id with a new name: the layer rename stays, the title takes the new name and the
    // session stays dirty.
    editor->setEffectMix(original.copyWith({.name = QStringLiteral("Warmer")}));
    EXPECT_EQ(editor->session()->workingCopy(),
              edited.copyWith({.name = QStringLiteral("Warmer")}));
    EXPECT_EQ(editor->titlePane()->nameLabel()->text(), QStringLiteral("Warmer"));
    EXPECT_EQ(tile(0)->name(), QStringLiteral("Floor"));
    EXPECT_TRUE(editor->session()->isDirty());

    const EffectMix other = mixEditorMix(QStringLiteral("Cold"), {"Ice"});
    // A different id starts afresh: clean, no undo, no navigation guard, and tiles rebuilt from
    // the new mix.
    editor->setEffectMix(other);
    EXPECT_EQ(editor->session()->workingCopy(), other);
    EXPECT_FALSE(editor->session()->isDirty());
    EXPECT_FALSE(editor->titlePane()->undoButton()->isEnabled());
    EXPECT_FALSE(m_window->navigation()->hasNavigationGuard());
    EXPECT_EQ(editor->effectMixPane()->effectMix(), other);
    EXPECT_EQ(tile(0)->name(), QStringLiteral("Ice"));
    // Taking the host's values is not an edit.
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(EffectMixEditorTest, AMixWhoseLayerLostItsEffectCanBeEditedAndSaved)
{
    const Effect effect = Effect::create().copyWith({.name = QStringLiteral("Gone")});
    test::await(effect.write());
    // The embedded copy is taken before the effect is deleted, so the layer keeps an effect that
    // is no longer stored.
    const Effect embedded = test::await(effect.embed());
    test::await(Effect::deleteById(effect.id()));
    const EffectMix mix
        = mixEditorMix(QStringLiteral("Orphan"), {"Empty"})
              .copyWith({.layers = QList<Layer>{
                             Layer(QStringLiteral("Gone"), embedded, {}, Blend::normal),
                             Layer(QStringLiteral("Empty"), std::nullopt, {}, Blend::normal)}});
    test::await(mix.write());
    editor->setEffectMix(mix);
    test::deliverPostedEvents();
    // The tile shows a note once it has found that the layer's effect is gone; the test waits for
    // it before editing.
    test::waitUntil([this] { return !tile(0)->note().isEmpty(); });

    test::PageWindow::click(tile(0)->header());
    ASSERT_TRUE(tile(0)->isExpanded());
    renameLayer(0, QStringLiteral("Still here"));
    test::PageWindow::click(editor->titlePane()->saveButton());
    test::waitUntil([this] { return !editor->session()->isDirty(); });
    const EffectMix stored = test::await(EffectMix::read(mix.id()));
    EXPECT_EQ(stored, editor->session()->workingCopy());
    EXPECT_EQ(stored.layers().at(0).name(), QStringLiteral("Still here"));
    // Saving keeps the embedded effect as it was, alongside the new layer name.
    EXPECT_EQ(stored.layers().at(0).effect(), embedded);
}

TEST_F(EffectMixEditorTest, AClickOnThePreviewClosesTheParameterPanelButNotAFilterPanel)
{
    const Effect effect = Effect::create().copyWith(
        {.name = QStringLiteral("Tinted"),
         .parameters = QList<EffectParameter>{EffectParameter_Color(
             QStringLiteral("Tint"), EffectColor_RgbColor(RgbColor(200, 40, 40)))}});
    test::await(effect.write());
    // A linear curve from (0, 0) to (1, 1), bound to the beat and aimed at brightness.
    const LayerTransform filter(
        Curve({Key(0, 0, Interpolation_Linear()), Key(1, 1, Interpolation_Linear())}),
        CurveParameters_Custom(),
        Binding_Beat(),
        Target::brightness);
    const EffectMix mix = mixEditorMix(QStringLiteral("Tinted mix"), {})
                              .copyWith({.layers = QList<Layer>{Layer(QStringLiteral("Tint"),
                                                                      test::await(effect.embed()),
                                                                      {filter},
                                                                      Blend::normal)}});
    editor->setEffectMix(mix);
    test::PageWindow::click(tile(0)->header());
    auto *layerEditor = qobject_cast<LayerEditor *>(tile(0)->body());
    ASSERT_NE(layerEditor, nullptr);

    FilterPanel *filterPanel = layerEditor->filterPanels().at(0);
    // Opens the filter panel first, then the colour panel, so both are shown at once.
    test::PageWindow::click(filterPanel->anchor());
    auto *colorEditor = layerEditor->findChild<EffectColorEditor *>();
    ASSERT_NE(colorEditor, nullptr);
    test::PageWindow::click(colorEditor->editButton());
    ASSERT_TRUE(colorEditor->toolPanel()->isPanelShown());
    ASSERT_TRUE(filterPanel->toolPanel()->isPanelShown());
    // Both panels open inside the preview area.
    const QRect area(editor->previewArea()->mapTo(editor->window(), QPoint()),
                     editor->previewArea()->size());
    EXPECT_TRUE(area.contains(
        QRect(filterPanel->toolPanel()->position().toPoint(), FilterPanel::panelSize.toSize())));

    // A click at (5, 5) in the preview area closes the parameter panel but leaves the filter panel
    // open.
    test::PageWindow::click(editor->previewArea(), QPoint(5, 5));
    EXPECT_FALSE(colorEditor->toolPanel()->isPanelShown());
    EXPECT_TRUE(filterPanel->toolPanel()->isPanelShown());
}

// The window goes while a filter drag still waits for its pause: the drag goes with it, and
// nothing is rebuilt in the window being torn down.
TEST_F(EffectMixEditorTest, TheWindowCanGoWhileAFilterDragWaits)
{
    // Three keys, so the middle one at (0.5, 0.5) can be dragged.
    const LayerTransform filter(Curve({Key(0, 0, Interpolation_Linear()),
                                       Key(0.5, 0.5, Interpolation_Linear()),
                                       Key(1, 1, Interpolation_Linear())}),
                                CurveParameters_Custom(),
                                Binding_Beat(),
                                Target::brightness);
    editor->setEffectMix(
        mixEditorMix(QStringLiteral("Filtered"), {})
            .copyWith({.layers = QList<Layer>{
                           Layer(QStringLiteral("Base"), std::nullopt, {filter}, Blend::normal)}}));
    test::PageWindow::click(tile(0)->header());
    auto *layerEditor = qobject_cast<LayerEditor *>(tile(0)->body());
    ASSERT_NE(layerEditor, nullptr);
    FilterPanel *filterPanel = layerEditor->filterPanels().at(0);
    test::PageWindow::click(filterPanel->anchor());
    ASSERT_NE(filterPanel->pane(), nullptr);
    // Holds the pane's report so it is still pending when the window goes.
    test::holdDeferredReports(filterPanel->pane());
    // Moves the middle key up to 0.9; the report stays queued behind the hold.
    dragPlot(filterPanel->pane()->curveEditor(), {0.5, 0.5}, {{0.5, 0.9}});
    ASSERT_TRUE(filterPanel->pane()->hasPendingReport());
    // Destroys the window with the report pending. The events delivered next would run any queued
    // rebuild, and the test passes only if nothing in the torn-down window is touched.
    m_window.reset();
    test::deliverPostedEvents();
}

} // namespace
