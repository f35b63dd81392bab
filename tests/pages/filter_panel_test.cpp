/*
 * Tests the filter panel of a mix page: the button that shows a filter's target and curve, the
 * tool panel it opens with its editor pane, and how that pane reports edits. Each panel is built
 * through filterPanel(), whose callback records every reported transform in m_reports and feeds it
 * back into the panel, so a test sees both what was sent and the panel's updated state. Drop-down
 * choices are expected to be reported at once, while a drag on the plot stays pending until a
 * pause ends or the panel closes. Helpers open the pane by clicking the anchor and delivering
 * posted events before reading it.
 */
#include "l10n/app_localizations.h"
#include "mix_page_fixture.h"
#include "pages/mixes/filter_editor_pane.h"
#include "pages/mixes/filter_panel.h"
#include "support/deferred_reports.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/curve_editor.h"
#include "widgets/curve_plot.h"
#include "widgets/filter_editor.h"
#include "widgets/material_icons.h"
#include "widgets/mini_curve.h"
#include "widgets/tool_panel_builder.h"
#include "widgets/tool_panel_controller.h"

#include <functional>

namespace {

// A custom opacity transform whose three linear keys rise from 0.2 through 0.5 to 0.8. The binding
// defaults to the low band averaged over three, and the binding test passes others to see which
// axis and ticks each gives.
LayerTransform filterPanelCustom(const Binding &binding = Binding_EqLow(EqBindingOption::average3))
{
    const Curve curve({Key(0, 0.2, Interpolation_Linear()),
                       Key(0.5, 0.5, Interpolation_Linear()),
                       Key(1, 0.8, Interpolation_Linear())});
    return LayerTransform(curve, CurveParameters_Custom(), binding, Target::opacity);
}

// A low-pass brightness transform bound to the beat. Its curve is derived from its own parameters,
// so it is the curve the filter editor draws for them and a drag can be checked against
// Curve::fromParameters.
LayerTransform filterPanelLowPass()
{
    const CurveParameters parameters = CurveParameters_LowPass(0.5, 0.3, 0.2, 0.8);
    return LayerTransform(
        Curve::fromParameters(parameters), parameters, Binding_Beat(), Target::brightness);
}

class FilterPanelTest : public test::MixPageFixture
{
protected:
    // A panel whose owner hands every reported transform back, as the layer editor does.
    FilterPanel *filterPanel(const LayerTransform &transform, int index = 0)
    {
        // The callback captures the shared holder before the panel exists; the holder is filled
        // once construction returns. While it is empty, or once a test has deleted the panel and
        // QPointer has cleared, a report is still recorded but is not fed back into a widget that
        // is gone.
        auto panel = std::make_shared<QPointer<FilterPanel>>();
        *panel
            = add(new FilterPanel(transform, index, page(), [this, panel](const LayerTransform &t) {
                  // Recorded before setTransform, so m_reports holds exactly what the panel sent,
                  // in the order it sent it.
                  m_reports.append(t);
                  if (*panel)
                      (*panel)->setTransform(t);
              }));
        return *panel;
    }

    // Taps the button and returns the pane of the panel it opens.
    static FilterEditorPane *open(FilterPanel *panel)
    {
        // The click is handled through posted events, which are delivered before the panel is
        // checked. EXPECT_TRUE only marks the failure, so the pane is returned either way and may
        // be null.
        QTest::mouseClick(panel->anchor(), Qt::LeftButton);
        test::deliverPostedEvents();
        EXPECT_TRUE(panel->toolPanel()->isPanelShown());
        return panel->pane();
    }

    static void clickClose(FilterPanel *panel)
    {
        // The first AppIconButton below the shown panel is taken as its close button. ASSERT_NE
        // inside a void helper only returns from the helper; the calling test carries on.
        auto *close = panel->toolPanel()->panel()->findChild<AppIconButton *>();
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    }

    static const CurvePainterOptions &plotOptions(FilterEditorPane *pane)
    {
        // Custom curves are edited in a curve editor and preset types in a filter editor.
        // Whichever the pane holds is used as a PlotEditor to reach the painter options of its
        // plot.
        PlotEditor *editor = pane->curveEditor() ? static_cast<PlotEditor *>(pane->curveEditor())
                                                 : pane->filterEditor();
        return editor->plot()->painter()->options();
    }

    // Every transform reported by the panels made with filterPanel(), in order; tests that build
    // several panels clear it before each case.
    QList<LayerTransform> m_reports;
};

TEST_F(FilterPanelTest, TheButtonShowsTargetAndCurveAndOpensPanelsBesideOneAnother)
{
    // The Material icon expected on the button for each target, one per panel index.
    const struct
    {
        Target target;
        char32_t icon;
    } icons[] = {{Target::opacity, MaterialIcons::gradient},
                 {Target::brightness, MaterialIcons::brightnessMedium},
                 {Target::saturation, MaterialIcons::waterDrop},
                 {Target::hue, MaterialIcons::palette}};
    // The panels are built under the French locale, yet each title is expected as "Filter N" with
    // N the index plus one: index 2 gives "Filter 3".
    AppLocalizations::setCurrent(QLocale(QStringLiteral("fr")));
    QList<FilterPanel *> panels;
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        FilterPanel *panel
            = filterPanel(filterPanelCustom().copyWith({.target = icons[index].target}), index);
        EXPECT_EQ(panel->toolPanel()->title(), QStringLiteral("Filter %1").arg(index + 1));
        EXPECT_EQ(panel->targetIcon()->icon(), icons[index].icon);
        // White at alpha 204 out of 255.
        EXPECT_EQ(panel->targetIcon()->color(), QColor(255, 255, 255, 204));
        EXPECT_EQ(panel->miniCurve()->size(), QSize(90, 35));
        EXPECT_EQ(panel->miniCurve()->curve(), filterPanelCustom().curve());
        EXPECT_EQ(panel->toolPanel()->panelSize(), QSizeF(500, 300));
        panels.append(panel);
    }
    // English is restored so that the labels checked later, and in later tests, are the English
    // ones.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));

    // Another editor's panel shown through the page's controller closes none of them.
    auto *anchor = new QWidget;
    anchor->setFixedSize(20, 20);
    // A tool panel of another editor, opened through a local ToolPanelController rather than
    // through a filter panel; add() hands the builder to the fixture.
    auto *other = add(new ToolPanelBuilder(
        QStringLiteral("Colour"), [] { return new QWidget; }, anchor, page(), QSizeF(200, 200)));
    ToolPanelController controller;
    // Filter 1, then the other panel, then filter 3 are opened in turn; all three must stay shown,
    // so opening one never closes another.
    open(panels[0]);
    controller.show(anchor);
    open(panels[2]);
    EXPECT_TRUE(panels[0]->toolPanel()->isPanelShown());
    EXPECT_TRUE(panels[2]->toolPanel()->isPanelShown());
    EXPECT_TRUE(other->isPanelShown());

    // Closing filter 1 with its own button hides only that panel, and once posted events are
    // delivered its pane is gone. Nothing was edited, so nothing may have been reported.
    clickClose(panels[0]);
    test::deliverPostedEvents();
    EXPECT_FALSE(panels[0]->toolPanel()->isPanelShown());
    EXPECT_EQ(panels[0]->pane(), nullptr);
    EXPECT_TRUE(panels[2]->toolPanel()->isPanelShown());
    EXPECT_TRUE(m_reports.isEmpty());
}

TEST_F(FilterPanelTest, DropDownChoicesAreReportedAtOnce)
{
    const LayerTransform custom = filterPanelCustom();
    const LayerTransform lowPass = filterPanelLowPass();
    const CurveParameters customParameters = CurveParameters::fromType(CurveType::custom);
    const CurveParameters bandParameters = CurveParameters::fromType(CurveType::bandPass);
    // Each case opens a fresh panel at `start`, picks `label` in one drop-down, and gives the
    // single transform expected to be reported, or nullopt when the choice must report nothing. It
    // also says whether the pane then shows the curve editor (custom curves) or the filter editor
    // (preset types). For example, choosing "High" on the low band averaged over three reports the
    // high band with instant averaging.
    const struct
    {
        const char *name;
        LayerTransform start;
        // Filled with pointers to FilterEditorPane's accessors, called with the pane opened in
        // each case.
        std::function<AppDropDown *(FilterEditorPane *)> dropDown;
        QString label;
        std::optional<LayerTransform> reported;
        bool curveEditorShown;
    } cases[] = {
        {"a band chosen resets the averaging",
         custom,
         &FilterEditorPane::bindingDropDown,
         QStringLiteral("High"),
         custom.copyWith({.binding = Binding_EqHigh(EqBindingOption::instant)}),
         true},
        {"the option of a band",
         custom,
         &FilterEditorPane::optionDropDown,
         QStringLiteral("1s"),
         custom.copyWith({.binding = Binding_EqLow(EqBindingOption::average5)}),
         true},
        {"the target keeps the curve",
         custom,
         &FilterEditorPane::targetDropDown,
         QStringLiteral("Hue"),
         custom.copyWith({.target = Target::hue}),
         true},
        {"the curve type already chosen changes nothing",
         custom,
         &FilterEditorPane::curveTypeDropDown,
         QStringLiteral("Custom"),
         std::nullopt,
         true},
        {"custom replaces a low-pass curve by the default custom one",
         lowPass,
         &FilterEditorPane::curveTypeDropDown,
         QStringLiteral("Custom"),
         lowPass.copyWith({.curve = Curve::fromParameters(customParameters),
                           .curveParameters = customParameters}),
         true},
        {"a preset type swaps in the filter editor",
         custom,
         &FilterEditorPane::curveTypeDropDown,
         QStringLiteral("Band Pass"),
         custom.copyWith(
             {.curve = Curve::fromParameters(bandParameters), .curveParameters = bandParameters}),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_reports.clear();
        FilterPanel *panel = filterPanel(c.start);
        FilterEditorPane *pane = open(panel);
        choose(c.dropDown(pane), c.label);
        if (c.reported) {
            ASSERT_EQ(m_reports.size(), 1);
            EXPECT_EQ(m_reports[0], *c.reported);
            // The mini curve shows the reported curve only because the callback fed the report
            // back through setTransform.
            EXPECT_EQ(panel->miniCurve()->curve(), c.reported->curve());
        } else {
            EXPECT_TRUE(m_reports.isEmpty());
        }
        EXPECT_EQ(pane->curveEditor() != nullptr, c.curveEditorShown);
        EXPECT_EQ(pane->filterEditor() != nullptr, !c.curveEditorShown);
        // A drop-down choice leaves nothing waiting, unlike a drag.
        EXPECT_FALSE(pane->hasPendingReport());
        // Deleted directly; the QPointer in its callback clears, so the next case starts from a
        // fresh panel.
        delete panel;
    }
}

TEST_F(FilterPanelTest, BindingsDecideTheOptionChoiceTheAxisAndItsTicks)
{
    // Each case gives a binding, the entry index its binding drop-down must select, whether an
    // option drop-down exists, the x-axis label, and the tick labels. Only beat and downbeat get
    // ticks, "Half", the binding's name, "Half"; bands and engine-only bindings get none.
    const struct
    {
        const char *name;
        Binding binding;
        int entry;
        bool option;
        QString axis;
        std::optional<QStringList> ticks;
    } cases[] = {
        {"beat",
         Binding_Beat(),
         0,
         false,
         QStringLiteral("Beat"),
         QStringList{QStringLiteral("Half"), QStringLiteral("Beat"), QStringLiteral("Half")}},
        {"downbeat",
         Binding_Downbeat(),
         1,
         false,
         QStringLiteral("Downbeat"),
         QStringList{QStringLiteral("Half"), QStringLiteral("Downbeat"), QStringLiteral("Half")}},
        {"a band",
         Binding_EqMidLow(EqBindingOption::average2),
         4,
         true,
         QStringLiteral("Low Mid"),
         {}},
        // Only the engine makes these: the drop-down falls back to Beat, the axis names them.
        {"an engine-only binding", Binding_Lows(), 0, false, QStringLiteral("Lows"), {}},
        {"another engine-only binding",
         Binding_MidHighs(),
         0,
         false,
         QStringLiteral("High Mids"),
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FilterPanel *panel = filterPanel(filterPanelCustom(c.binding));
        FilterEditorPane *pane = open(panel);
        // The drop-down's selection is the entry index held in a QVariant; engine-only bindings
        // select entry 0, Beat.
        EXPECT_EQ(pane->bindingDropDown()->selection(), QVariant(c.entry));
        EXPECT_EQ(pane->optionDropDown() != nullptr, c.option);
        if (c.option) {
            EXPECT_EQ(pane->optionDropDown()->buttonWidth(), 100);
        }
        const CurvePainterOptions &options = plotOptions(pane);
        EXPECT_EQ(options.xAxisLabel, c.axis);
        // The y-axis names the target, which filterPanelCustom sets to opacity in every case.
        EXPECT_EQ(options.yAxisLabel, QStringLiteral("Opacity"));
        EXPECT_EQ(options.xAxisTickLabels, c.ticks);
        delete panel;
    }
    // Opening panels and reading their labels must report nothing.
    EXPECT_TRUE(m_reports.isEmpty());
}

TEST_F(FilterPanelTest, TheCurveTypeChooserShowsEachTypesShape)
{
    FilterEditorPane *pane = open(filterPanel(filterPanelCustom()));
    AppDropDown *chooser = pane->curveTypeDropDown();
    // The menu opens on a click of the chooser's button. Its MiniCurve children are compared in
    // child order with the shapes below, so the menu's entries must keep that order.
    QTest::mouseClick(chooser->button(), Qt::LeftButton);
    ASSERT_TRUE(chooser->isMenuOpen());
    const QList<MiniCurve *> previews = chooser->menu()->findChildren<MiniCurve *>();
    const QList<CurveParameters> shapes = {
        CurveParameters_LowPass(0.6, 0.1, 0, 1),
        CurveParameters_HighPass(0.4, 0.1, 0, 1),
        CurveParameters_BandPass(0.3, 0.1, 0.7, 0.1, 0, 1),
        CurveParameters_Custom(),
    };
    ASSERT_EQ(previews.size(), shapes.size());
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(previews[i]->curve(), Curve::fromParameters(shapes[i]));
        EXPECT_EQ(previews[i]->size(), QSize(60, 20));
    }
    QStringList labels;
    for (const AppDropDownItem &item : chooser->items())
        labels.append(item.label);
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Low Pass"),
                           QStringLiteral("High Pass"),
                           QStringLiteral("Band Pass"),
                           QStringLiteral("Custom")}));
    // Closed so the open menu does not outlive the test.
    chooser->closeMenu();
}

TEST_F(FilterPanelTest, ADragIsReportedOnceAfterThePauseOrAtOnceWhenThePanelCloses)
{
    // Each case starts a panel at `start`, drags from `from` along `path` in plot coordinates, and
    // then either closes the panel or lets the pause end.
    const struct
    {
        const char *name;
        LayerTransform start;
        QPointF from;
        QList<QPointF> path;
        bool close;
    } cases[] = {
        {"curve, pause",
         filterPanelCustom(),
         {0.5, 0.5},
         {{0.55, 0.6}, {0.6, 0.7}, {0.6, 0.8}},
         false},
        {"curve, closed", filterPanelCustom(), {0.5, 0.5}, {{0.55, 0.6}, {0.6, 0.8}}, true},
        {"filter, pause", filterPanelLowPass(), {0.5, 0.3}, {{0.6, 0.35}, {0.7, 0.4}}, false},
        {"filter, closed", filterPanelLowPass(), {0.5, 0.3}, {{0.6, 0.35}, {0.7, 0.4}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_reports.clear();
        FilterPanel *panel = filterPanel(c.start);
        FilterEditorPane *pane = open(panel);
        QWidget *editor = pane->curveEditor() ? static_cast<QWidget *>(pane->curveEditor())
                                              : pane->filterEditor();
        // Holding the pane's deferred report keeps the pause from delivering it before the checks
        // below; releaseDeferredReports later lets it go.
        test::holdDeferredReports(pane);
        dragPlot(editor, c.from, c.path);
        ASSERT_TRUE(pane->hasPendingReport());
        EXPECT_TRUE(m_reports.isEmpty());
        const LayerTransform dragged = pane->transform();
        EXPECT_NE(dragged, c.start);
        // A custom curve is moved directly, so it must differ from the start; a preset's
        // parameters move and its curve must be rebuilt from them.
        if (dragged.curveParameters().is<CurveParameters_Custom>()) {
            EXPECT_NE(dragged.curve(), c.start.curve());
        } else {
            EXPECT_EQ(dragged.curve(), Curve::fromParameters(dragged.curveParameters()))
                << "a preset's curve follows its parameters";
        }
        // Closing must deliver the pending report on the next event turn even though deferred
        // reports are still held.
        if (c.close) {
            clickClose(panel);
            // On the next turn, well before the pause would have ended.
            test::deliverPostedEvents();
            EXPECT_EQ(m_reports, QList<LayerTransform>{dragged}) << "reported on closing";
        } else {
            test::releaseDeferredReports(pane);
            test::waitUntil([&] { return !m_reports.isEmpty(); });
            EXPECT_EQ(m_reports, QList<LayerTransform>{dragged});
        }
        // Another delivery round must bring no second report: a drag is reported exactly once.
        test::deliverPostedEvents();
        EXPECT_EQ(m_reports.size(), 1);
        delete panel;
    }
}

} // namespace
