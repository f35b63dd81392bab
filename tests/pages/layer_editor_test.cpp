/*
 * Tests the layer editor, which edits a layer's effect, effect parameters, blend mode and filter
 * panels and reports each edit as the whole new Layer. layerEditor() builds an editor whose
 * OnChanged callback records each report in m_reports and hands it back through setLayer, as the
 * effect-mix pane does. Some edits (choosing an effect, adding a filter) and the effect list
 * itself wait for an engine answer, so tests wait with awaitReport or waitForEffectList, and
 * several check that answers reaching a deleted editor or a replaced layer are dropped. SetUp
 * stores two library effects, each with a "Mirror" boolean and a "Speed" float, before every test.
 */
#include "mix_page_fixture.h"
#include "pages/mixes/blend_mode_chooser.h"
#include "pages/mixes/effect_chooser.h"
#include "pages/mixes/filter_editor_pane.h"
#include "pages/mixes/filter_panel.h"
#include "pages/mixes/layer_editor.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_toggle.h"
#include "widgets/curve_editor.h"
#include "widgets/effect_boolean.h"
#include "widgets/effect_parameter_editor.h"
#include "widgets/tool_panel_builder.h"
#include "widgets/tool_panel_controller.h"

#include <QLabel>

#include <cmath>
#include <functional>

namespace {

// An owner that can go while its editor still holds a drag.
class LayerEditorTestOwner final : public QWidget
{
    Q_OBJECT
};

// A custom opacity filter whose keys run from 0 through `middle` at x 0.5 to 1. The middle value
// tells a layer's three filters apart (0.2, 0.5, 0.8), and the drag test reads it back from each
// report.
LayerTransform layerEditorTransform(double middle)
{
    const Curve curve({Key(0, 0, Interpolation_Linear()),
                       Key(0.5, middle, Interpolation_Linear()),
                       Key(1, 1, Interpolation_Linear())});
    return LayerTransform(
        curve, CurveParameters_Custom(), Binding_EqLow(EqBindingOption::instant), Target::opacity);
}

class LayerEditorTest : public test::MixPageFixture
{
protected:
    void SetUp() override
    {
        MixPageFixture::SetUp();
        // Stored in the library before any editor exists, so every effect list the editors read
        // contains both.
        m_first = libraryEffect(QStringLiteral("Layer editor first"));
        m_second = libraryEffect(QStringLiteral("Layer editor second"));
    }

    static Effect libraryEffect(const QString &name)
    {
        const Effect effect = Effect::create().copyWith(
            {.name = name,
             .parameters
             = QList<EffectParameter>{EffectParameter_Boolean(QStringLiteral("Mirror"), false),
                                      EffectParameter_Float(QStringLiteral("Speed"), 0.5, 0, 1)}});
        // Awaited so the effect is stored before it is returned and embedded.
        test::await(effect.write());
        return effect;
    }

    // A layer playing an embedded copy of `effect`, with three filters.
    static Layer layerWith(const std::optional<Effect> &effect)
    {
        // The embedded copy is awaited, so the layer plays a copy whose embeddedFrom() is the
        // library effect's id.
        return Layer(
            QStringLiteral("Layer 1"),
            effect ? std::optional(test::await(effect->embed())) : std::nullopt,
            {layerEditorTransform(0.2), layerEditorTransform(0.5), layerEditorTransform(0.8)},
            Blend::normal);
    }

    // An editor whose owner hands every reported layer back, as the effect-mix pane does.
    LayerEditor *layerEditor(const Layer &layer, QWidget *owner = nullptr)
    {
        // The editor pointer is shared with the callback and guarded by QPointer, so a report for
        // a deleted editor is still recorded but never handed back to it.
        auto editor = std::make_shared<QPointer<LayerEditor>>();
        // OnChanged takes the owner as well as the function; the drag test shows that once that
        // owner is deleted, nothing reaches m_reports.
        LayerEditor::OnChanged onChanged(owner, [this, editor](const Layer &changed) {
            m_reports.append(changed);
            if (*editor)
                (*editor)->setLayer(changed);
        });
        *editor = new LayerEditor(EffectColorScheme::create(),
                                  layer,
                                  &m_controller,
                                  page(),
                                  QStringLiteral("LayerEditor-mix-0"),
                                  onChanged,
                                  owner);
        // The fixture is given the outermost widget: the owner when there is one, otherwise the
        // editor itself.
        add(owner ? owner : editor->data());
        return *editor;
    }

    // The label of the entry the drop-down shows as chosen; empty when none is.
    static QString shownEntry(const AppDropDown *dropDown)
    {
        // Matches each item's value with the current selection; a selection that matches no item,
        // as for a layer whose effect is not in the library, gives the empty string.
        for (const AppDropDownItem &item : dropDown->items()) {
            if (item.value == dropDown->selection())
                return item.label;
        }
        return {};
    }

    static void waitForEffectList(LayerEditor *editor)
    {
        // The effect chooser is only created once the effect list has been read.
        test::waitUntil([editor] { return editor->effectChooser() != nullptr; });
    }

    // Waits for the one report that an engine answer brings.
    Layer awaitReport()
    {
        // After the first report, posted replies and events are drained so that a late second
        // report would be counted by the check below. takeFirst empties the list for the next
        // step.
        test::waitUntil([this] { return !m_reports.isEmpty(); });
        test::awaitPostedReplies();
        test::deliverPostedEvents();
        EXPECT_EQ(m_reports.size(), 1);
        return m_reports.takeFirst();
    }

    // Drags the middle key of filter `index` upwards in its open panel; the drag is still waiting.
    void dragFilter(LayerEditor *editor, qsizetype index)
    {
        FilterPanel *panel = editor->filterPanels().at(index);
        QTest::mouseClick(panel->anchor(), Qt::LeftButton);
        ASSERT_NE(panel->pane(), nullptr);
        // Starts on the middle key (x 0.5, at its current value) and drags it up to 0.9; the drag
        // test expects 0.9 as that filter's middle afterwards.
        dragPlot(panel->pane()->curveEditor(),
                 {0.5, panel->transform().curve().field0()[1].value()},
                 {{0.5, 0.9}});
        // The drag waits for its pause, so nothing has been reported yet.
        ASSERT_TRUE(panel->pane()->hasPendingReport());
    }

    static void toggleMirror(LayerEditor *editor)
    {
        // Both library effects list "Mirror" first, so the first parameter editor is expected to
        // be an EffectBoolean.
        auto *mirror
            = qobject_cast<EffectBoolean *>(editor->parameterEditors().at(0)->typedEditor());
        ASSERT_NE(mirror, nullptr);
        QTest::mouseClick(mirror->toggle(), Qt::LeftButton);
    }

    // Passed to every editor built by layerEditor().
    ToolPanelController m_controller;

public:
    // Public so that the case tables' lambdas can reach them through the fixture reference.
    std::optional<Effect> m_first;
    std::optional<Effect> m_second;
    QList<Layer> m_reports;
};

TEST_F(LayerEditorTest, EachEditIsReportedOnceAsTheWholeNewLayer)
{
    const Layer start = layerWith(*m_first);
    LayerEditor *editor = layerEditor(start);
    waitForEffectList(editor);
    EXPECT_EQ(editor->effectChooser()->dropDown()->selection(), QVariant(m_first->id()));
    EXPECT_EQ(editor->effectNotice(), nullptr);
    ASSERT_EQ(editor->parameterEditors().size(), 2);
    EXPECT_EQ(editor->filterPanels().size(), 3);

    // A blend choice needs no engine answer: it is reported before choose() returns.
    choose(editor->blendModeChooser()->dropDown(), QStringLiteral("Screen"));
    ASSERT_EQ(m_reports.size(), 1);
    EXPECT_EQ(m_reports.takeFirst(), start.copyWith({.blend = Blend::screen}));

    Layer current = editor->layer();
    toggleMirror(editor);
    ASSERT_EQ(m_reports.size(), 1);
    // The expected layer is the current one with only the first parameter switched on.
    QList<EffectParameter> parameters = current.effect()->parameters();
    parameters[0] = EffectParameter_Boolean(QStringLiteral("Mirror"), true);
    EXPECT_EQ(m_reports.takeFirst(),
              current.copyWith({.effect = std::optional<Effect>(
                                    current.effect()->copyWith({.parameters = parameters}))}));

    current = editor->layer();
    // Choosing an effect waits for the engine to embed it, so the report is awaited.
    choose(editor->effectChooser()->dropDown(), m_second->name());
    const Layer chosen = awaitReport();
    ASSERT_TRUE(chosen.effect());
    EXPECT_EQ(chosen.effect()->embeddedFrom(), m_second->id());
    EXPECT_EQ(chosen.effect()->name(), m_second->name());
    // Putting the old effect back into the reported layer must give the old layer, so only the
    // effect changed.
    EXPECT_EQ(chosen.copyWith({.effect = current.effect()}), current)
        << "name, filters and blend stay";
    EXPECT_EQ(editor->effectChooser()->dropDown()->selection(), QVariant(m_second->id()));

    current = editor->layer();
    // A new filter comes from an engine answer too; it is appended after the three existing
    // filters as a custom curve, and its panel is titled "Filter 4".
    QTest::mouseClick(editor->addFilterButton(), Qt::LeftButton);
    const Layer added = awaitReport();
    ASSERT_EQ(added.transforms().size(), 4);
    EXPECT_EQ(added.transforms().mid(0, 3), current.transforms());
    EXPECT_TRUE(added.transforms()[3].curveParameters().is<CurveParameters_Custom>());
    EXPECT_EQ(editor->filterPanels().size(), 4);
    EXPECT_EQ(editor->filterPanels()[3]->toolPanel()->title(), QStringLiteral("Filter 4"));

    current = editor->layer();
    // Removing the second of four filters is reported at once. The panels are rebuilt on a later
    // turn, so posted events are delivered first; the old third filter is then second and titled
    // "Filter 2".
    QTest::mouseClick(editor->removeFilterButtons()[1], Qt::LeftButton);
    ASSERT_EQ(m_reports.size(), 1);
    const QList<LayerTransform> &before = current.transforms();
    EXPECT_EQ(m_reports.takeFirst(),
              current.copyWith({.transforms = QList{before[0], before[2], before[3]}}));
    test::deliverPostedEvents();
    ASSERT_EQ(editor->filterPanels().size(), 3);
    EXPECT_EQ(editor->filterPanels()[1]->transform(), before[2]);
    EXPECT_EQ(editor->filterPanels()[1]->toolPanel()->title(), QStringLiteral("Filter 2"));
}

TEST_F(LayerEditorTest, ALayerWithoutItsEffectSaysSoAndStaysEditable)
{
    // The layer embeds a copy of this effect before the effect is deleted from the library.
    const Effect gone = libraryEffect(QStringLiteral("Layer editor gone"));
    const Layer withGone = layerWith(gone);
    test::await(Effect::deleteById(gone.id()));
    const struct
    {
        const char *name;
        Layer layer;
        QString notice;
        qsizetype parameterEditors;
    } cases[] = {
        {"no effect", layerWith(std::nullopt), QStringLiteral("This layer has no effect."), 0},
        {"an effect deleted from the library",
         withGone,
         QStringLiteral("This layer's effect is no longer in the library."),
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_reports.clear();
        LayerEditor *editor = layerEditor(c.layer);
        waitForEffectList(editor);
        ASSERT_NE(editor->effectNotice(), nullptr);
        EXPECT_EQ(editor->effectNotice()->text(), c.notice);
        EXPECT_EQ(shownEntry(editor->effectChooser()->dropDown()), QString()) << "nothing chosen";
        EXPECT_EQ(editor->parameterEditors().size(), c.parameterEditors);
        EXPECT_EQ(editor->filterPanels().size(), 3);

        // The embedded copy of a deleted effect still takes edits: the toggle is reported on the
        // layer's own effect.
        if (c.parameterEditors > 0) {
            toggleMirror(editor);
            ASSERT_EQ(m_reports.size(), 1);
            EXPECT_EQ(m_reports.takeFirst().effect()->parameters()[0],
                      EffectParameter(EffectParameter_Boolean(QStringLiteral("Mirror"), true)));
        }
        // Choosing a library effect brings one report and removes the notice.
        choose(editor->effectChooser()->dropDown(), m_first->name());
        EXPECT_EQ(awaitReport().effect()->embeddedFrom(), m_first->id());
        EXPECT_EQ(editor->effectNotice(), nullptr);
        delete editor;
    }
}

TEST_F(LayerEditorTest, AnswersForAGoneEditorOrAnotherLayerAreDropped)
{
    const Layer other = layerWith(std::nullopt).copyWith({.name = QStringLiteral("Layer 2")});
    // Each case starts an edit that needs an engine answer, then deletes the editor or shows it
    // another layer before that answer arrives.
    const struct
    {
        const char *name;
        std::function<void(LayerEditorTest &, LayerEditor *)> start;
        bool editorGoes;
    } cases[] = {
        {"effect choice, editor gone",
         [](LayerEditorTest &t, LayerEditor *e) {
             t.choose(e->effectChooser()->dropDown(), t.m_second->name());
         },
         true},
        {"effect choice, another layer",
         [](LayerEditorTest &t, LayerEditor *e) {
             t.choose(e->effectChooser()->dropDown(), t.m_second->name());
         },
         false},
        {"new filter, editor gone",
         [](LayerEditorTest &, LayerEditor *e) {
             QTest::mouseClick(e->addFilterButton(), Qt::LeftButton);
         },
         true},
        {"new filter, another layer",
         [](LayerEditorTest &, LayerEditor *e) {
             QTest::mouseClick(e->addFilterButton(), Qt::LeftButton);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_reports.clear();
        const QPointer<LayerEditor> editor = layerEditor(layerWith(*m_first));
        waitForEffectList(editor);
        // Replies are held so the editor is gone, or shows the other layer, before any answer is
        // delivered.
        test::EngineControls::get().holdReplies(true);
        c.start(*this, editor);
        if (c.editorGoes)
            delete editor;
        else
            editor->showLayer(QStringLiteral("LayerEditor-mix-1"), other);
        test::EngineControls::get().holdReplies(false);
        test::awaitPostedReplies();
        test::deliverPostedEvents();
        EXPECT_TRUE(m_reports.isEmpty());
        // Still set only when the editor was kept; it must show the other layer with its three
        // filters, untouched by the late answer.
        if (editor) {
            EXPECT_EQ(editor->layer(), other);
            EXPECT_EQ(editor->filterPanels().size(), 3);
            delete editor;
        }
    }
}

TEST_F(LayerEditorTest, AnEffectListThatArrivesForThePreviousLayerIsDropped)
{
    LayerEditor *editor = layerEditor(layerWith(*m_first));
    // The first read is on its way; the one for the next layer fails.
    test::scriptReply("effect__effect_list", R"([1, "library unavailable"])");
    editor->showLayer(QStringLiteral("LayerEditor-mix-1"), layerWith(*m_second));
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    // Neither read shows: the one for the previous layer is dropped and the second failed, so
    // there is neither chooser nor notice.
    EXPECT_EQ(editor->effectChooser(), nullptr);
    EXPECT_EQ(editor->effectNotice(), nullptr);
    EXPECT_TRUE(m_reports.isEmpty());
}

TEST_F(LayerEditorTest, AWaitingDragReachesItsLayerOnceAndNeverAGoneOwnerOrFilter)
{
    const Layer start = layerWith(std::nullopt);
    // Each case drags the middle of filter `dragged` to 0.9, then ends it another way. With the
    // middles 0.2, 0.5, 0.8: deleting the editor reports {0.9, 0.5, 0.8} at once; removing the
    // dragged filter reports only the removal, {0.2, 0.8}; removing the first while dragging the
    // second reports {0.2, 0.9, 0.8} and then {0.9, 0.8}; a blend change after a drag of the first
    // reports {0.9, 0.5, 0.8} twice.
    const struct
    {
        const char *name;
        qsizetype dragged;
        std::function<void(LayerEditor *, LayerEditorTestOwner *)> end;
        // The transforms of the reports, in order; none when nothing may be reported.
        QList<QList<double>> middles;
    } cases[] = {
        {"the editor goes: reported at once",
         0,
         [](LayerEditor *e, LayerEditorTestOwner *) { delete e; },
         {{0.9, 0.5, 0.8}}},
        {"the owner goes with it: never reaches the owner",
         0,
         [](LayerEditor *, LayerEditorTestOwner *o) { delete o; },
         {}},
        {"its filter is removed: the drag goes with it",
         1,
         [](LayerEditor *e, LayerEditorTestOwner *) {
             QTest::mouseClick(e->removeFilterButtons()[1], Qt::LeftButton);
         },
         {{0.2, 0.8}}},
        {"another edit follows: the drag lands first",
         0,
         [](LayerEditor *e, LayerEditorTestOwner *) {
             choose(e->blendModeChooser()->dropDown(), QStringLiteral("Add"));
             EXPECT_EQ(e->layer().blend(), Blend::add);
         },
         {{0.9, 0.5, 0.8}, {0.9, 0.5, 0.8}}},
        {"a filter above it is removed: the drag lands first",
         1,
         [](LayerEditor *e, LayerEditorTestOwner *) {
             QTest::mouseClick(e->removeFilterButtons()[0], Qt::LeftButton);
         },
         {{0.2, 0.9, 0.8}, {0.9, 0.8}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_reports.clear();
        // A fresh owner per case, with the editor laid out inside it, so deleting the owner
        // deletes the editor too.
        auto *owner = new LayerEditorTestOwner;
        owner->setLayout(new QVBoxLayout);
        LayerEditor *editor = layerEditor(start, owner);
        owner->layout()->addWidget(editor);
        dragFilter(editor, c.dragged);
        c.end(editor, owner);
        test::deliverPostedEvents();
        QList<QList<double>> middles;
        for (const Layer &layer : std::as_const(m_reports)) {
            QList<double> values;
            for (const LayerTransform &transform : layer.transforms())
                values.append(std::round(transform.curve().field0()[1].value() * 10) / 10);
            middles.append(values);
        }
        EXPECT_EQ(middles, c.middles);
        // Only the case that deleted the owner expects no report; in every other case the owner
        // still exists and is deleted here.
        if (!c.middles.isEmpty())
            delete owner;
    }
}

} // namespace

#include "layer_editor_test.moc"
