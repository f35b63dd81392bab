/*
 * Builds one layer with two filters over a stored effect and writes three named mixes with no
 * layers. For each language it photographs the layer editor with its first filter open, the
 * curve-type chooser of its second filter, and the load-mix dialog. MixStage owns the window and
 * the tool-panel controller and is built anew for each language. Its constructor returns only once
 * the effect chooser exists and about 300 history entries have passed, so openFilter is meant to
 * be called after construction.
 */
#include "data/signal_history.h"
#include "l10n/app_localizations.h"
#include "pages/mixes/filter_editor_pane.h"
#include "pages/mixes/filter_panel.h"
#include "pages/mixes/layer_editor.h"
#include "pages/mixes/load_effect_mix_dialog.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/curve_editor.h"
#include "widgets/mini_curve.h"
#include "widgets/tool_panel_builder.h"
#include "widgets/tool_panel_controller.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTest>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// A layer of a stored effect with two filters: a custom curve on the lows and a band-pass on
// the beat.
Layer mixSceneLayer()
{
    // The effect is written before the layer embeds it.
    const Effect effect = Effect::create().copyWith(
        {.name = QStringLiteral("Aurora"),
         .parameters = QList<EffectParameter>{
             EffectParameter_Boolean(QStringLiteral("Mirror"), true),
             EffectParameter_Float(QStringLiteral("Speed"), 0.35, 0, 1),
             EffectParameter_Color(
                 QStringLiteral("Base"),
                 EffectColor_ColorReference(ColorReference(ColorRole::wash, std::nullopt)))}});
    test::await(effect.write());
    // Four keys mixing linear and cosine interpolation form the custom curve bound to the lows.
    const Curve curve({Key(0, 0.1, Interpolation_Linear()),
                       Key(0.35, 0.75, Interpolation_Cosine()),
                       Key(0.7, 0.4, Interpolation_Linear()),
                       Key(1, 0.9, Interpolation_Cosine())});
    // The band-pass values produce both the second filter's curve and its stored parameters.
    const CurveParameters bandPass = CurveParameters_BandPass(0.3, 0.4, 0.7, 0.6, 0.1, 0.9);
    return Layer(
        QStringLiteral("Layer 1"),
        test::await(effect.embed()),
        {LayerTransform(curve,
                        CurveParameters_Custom(),
                        Binding_EqLow(EqBindingOption::average2),
                        Target::opacity),
         LayerTransform(
             Curve::fromParameters(bandPass), bandPass, Binding_Beat(), Target::brightness)},
        Blend::screen);
}

// A window with the engine's signal history above a page: the area at the left confines the
// tool panels, as a preview area does, and the layer editor stands in a narrow column at the
// right.
class MixStage final
{
public:
    explicit MixStage(const Layer &layer)
    {
        // The page row holds the area with stretch 1 and the editor fixed at 320 wide and aligned
        // to the top, with 20-pixel margins and spacing.
        auto *page = new QWidget;
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(20, 20, 20, 20);
        row->setSpacing(20);
        auto *area = new QWidget;
        row->addWidget(area, 1);
        // The area passed here is the widget at the left of the row. The change callback discards
        // edits.
        m_editor = new LayerEditor(EffectColorScheme::create(),
                                   layer,
                                   &m_controller,
                                   area,
                                   QStringLiteral("LayerEditor-scene-0"),
                                   [](const Layer &) {});
        m_editor->setFixedWidth(320);
        row->addWidget(m_editor, 0, Qt::AlignTop);
        // The history wraps the page, and the material window wraps the history.
        auto *history = new SignalHistory(page);
        m_window
            = std::make_unique<AppMaterial>(history, QColor::fromRgba(AppTheme::baseBackground));
        m_window->resize(960, 640);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            throw std::runtime_error("the mix window was never exposed");
        test::waitUntil([this] { return m_editor->effectChooser() != nullptr; });
        // A few seconds of signal behind the plots.
        test::waitUntil([history] { return history->sequence() > 0; });
        // The target is counted from the first positive sequence, so the plots have history behind
        // them.
        const qint64 until = history->sequence() + 300;
        test::waitUntil([history, until] { return history->sequence() > until; });
    }

    LayerEditor *editor() const { return m_editor; }
    QWidget *window() const { return m_window.get(); }

    // Opens filter `index` at its button and waits for its plot.
    FilterEditorPane *openFilter(qsizetype index)
    {
        // Clicks the panel's anchor. If no pane exists right after the click, it throws. Otherwise
        // one round of events is processed before the pane is returned.
        FilterPanel *panel = m_editor->filterPanels().at(index);
        QTest::mouseClick(panel->anchor(), Qt::LeftButton);
        if (!panel->pane())
            throw std::runtime_error("the filter panel did not open");
        QCoreApplication::processEvents();
        return panel->pane();
    }

private:
    // Members are destroyed in reverse order of declaration, so the window goes first and the
    // controller outlives the editor that holds its address.
    ToolPanelController m_controller;
    std::unique_ptr<AppMaterial> m_window;
    // Not owned here: the editor sits inside the window's widget tree.
    LayerEditor *m_editor = nullptr;
};

void shootMixLayerEditor(ScreenshotWriter &writer, const Layer &layer, const QString &language)
{
    MixStage stage(layer);
    FilterEditorPane *custom = stage.openFilter(0);
    // Waits until the custom curve editor holds 100 samples.
    test::waitUntil([custom] { return custom->curveEditor()->samples().size() == 100; });
    writer.save(stage.window(), QStringLiteral("mix_filter_panel_") + language);

    FilterEditorPane *pane = stage.openFilter(1);
    // The previews are collected right after the menu opens, and the wait passes once each has
    // samples. An empty list passes at once.
    pane->curveTypeDropDown()->toggleMenu();
    const QList<MiniCurve *> previews
        = pane->curveTypeDropDown()->menu()->findChildren<MiniCurve *>();
    test::waitUntil([&] {
        return std::all_of(previews.cbegin(), previews.cend(), [](const MiniCurve *curve) {
            return !curve->samples().isEmpty();
        });
    });
    writer.save(stage.window(), QStringLiteral("mix_curve_type_chooser_") + language);
    // The menu is closed before the stage and its window are destroyed.
    pane->curveTypeDropDown()->closeMenu();
}

void shootMixLoadDialog(ScreenshotWriter &writer, const QString &language)
{
    QWidget window;
    window.resize(1000, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        throw std::runtime_error("the page window was never exposed");
    // The dialog is given 0.8 of the window's height, so 480 for a window of 600. The selection
    // and final callbacks do nothing.
    showLoadEffectMixDialog(
        &window, [](const EffectMixItem &) {}, 0.8 * window.height(), [] {});
    AppDialog *dialog = nullptr;
    test::waitUntil([&] {
        dialog = window.findChild<AppDialog *>();
        return dialog && dialog->isVisible();
    });
    auto *body = dialog->findChild<LoadEffectMixDialog *>();
    // At least three items are needed, matching the three mixes written in shootMixes.
    test::waitUntil([body] { return body->effectMixItems().size() >= 3; });
    QCoreApplication::processEvents();
    writer.save(&window, QStringLiteral("mix_load_dialog_") + language);
    dialog->close();
    // Pending deferred deletions are delivered before the stack window leaves scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void shootMixes(ScreenshotWriter &writer)
{
    test::ensureBridge();
    // The engine is reset before this scene stores its effect and mixes.
    test::EngineControls::get().reset();
    const Layer layer = mixSceneLayer();
    // Three named mixes with no layers fill the load dialog's list.
    for (const char *name : {"Club Night", "Sunrise Wash", "Strobe Storm"})
        test::await(EffectMix::create().copyWith({.name = QString::fromUtf8(name)}).write());
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fr")}) {
        AppLocalizations::setCurrent(QLocale(language));
        shootMixLayerEditor(writer, layer, language);
        shootMixLoadDialog(writer, language);
    }
    // The locale goes back to English for the scenes that follow.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
