/*
 * Builds a three-layer effect mix and photographs it twice in each language. The first shot shows
 * it in the full effect-mix editor, with two layers expanded and a filter panel open. The second
 * shows the bare pane beside an empty area. Each effect is written to the library before its
 * embedded copy goes into a layer. Each shot waits on state it can observe, such as the signal
 * history's count, a lit strip or a tile's note, rather than on fixed delays. The locale is set
 * before each widget tree is built and reset to English at the end.
 */
#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "data/signal_history.h"
#include "l10n/app_localizations.h"
#include "pages/mixes/effect_mix_editor.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/filter_panel.h"
#include "pages/mixes/layer_editor.h"
#include "pages/mixes/layer_tile.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "sunset_scheme.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "widgets/preview_fixture.h"
#include "widgets/tool_panel_controller.h"

#include <QHBoxLayout>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// A library effect and the copy of it that a layer carries.
Effect effectMixSceneEffect(const QString &name, const QList<EffectParameter> &parameters)
{
    // The effect is written first and then embedded, and the embedded copy is what the layer
    // carries.
    const Effect effect = Effect::create().copyWith({.name = name, .parameters = parameters});
    test::await(effect.write());
    return test::await(effect.embed());
}

EffectMix effectMixSceneMix()
{
    // A cosine curve that rises from 0.2 to 1 at the midpoint and falls back to 0.2. It is bound
    // to the beat and drives brightness, and the same transform is reused by the first two layers.
    const LayerTransform beat(Curve({Key(0, 0.2, Interpolation_Cosine()),
                                     Key(0.5, 1, Interpolation_Cosine()),
                                     Key(1, 0.2, Interpolation_Cosine())}),
                              CurveParameters_Custom(),
                              Binding_Beat(),
                              Target::brightness);
    // The same low-pass values produce the curve through fromParameters and are also kept as the
    // transform's parameters, so the curve and its parameters agree.
    const CurveParameters_LowPass lowPass(0.5, 0.2, 0.1, 0.9);
    const LayerTransform lows(Curve::fromParameters(lowPass),
                              lowPass,
                              Binding_EqLow(EqBindingOption::average2),
                              Target::opacity);
    const Effect pulse = effectMixSceneEffect(
        QStringLiteral("Pulse"),
        {EffectParameter_Color(
             QStringLiteral("Tint"),
             EffectColor_ColorReference(ColorReference(ColorRole::primary, std::nullopt))),
         EffectParameter_Float(QStringLiteral("Speed"), 0.4, 0, 1)});
    const Effect sweep = effectMixSceneEffect(
        QStringLiteral("Sweep"), {EffectParameter_Boolean(QStringLiteral("Mirror"), true)});
    // The layers use the normal, screen and add blends. The third has no effect and no transforms,
    // and the pane shot waits for that third tile's note.
    return EffectMix::create().copyWith(
        {.name = QStringLiteral("Warm Evening Glow"),
         .layers = QList<Layer>{
             Layer(QStringLiteral("Base"), pulse, {beat}, Blend::normal),
             Layer(QStringLiteral("Sparkle"), sweep, {lows, beat}, Blend::screen),
             Layer(QStringLiteral("Accent"), std::nullopt, {}, Blend::add),
         }});
}

// Whether the strip shows the mix: its first light is no longer dark.
bool effectMixSceneIsLit(const PreviewFixture *preview)
{
    // A missing strip or a null image means no frame has arrived yet, and that counts as not lit.
    if (!preview->strip() || preview->strip()->image().isNull())
        return false;
    const QImage &lights = preview->strip()->image();
    // Only the leftmost pixel of the middle row is sampled, and any grey above 0 counts as lit.
    return qGray(lights.pixel(0, lights.height() / 2)) > 0;
}

// The editor with its first two layers expanded and the first filter of the second layer open
// over the preview, once the preview runs and the filter's history shows a few seconds.
void shootEffectMixEditorIn(ScreenshotWriter &writer, const EffectMix &mix, const QString &language)
{
    AppLocalizations::setCurrent(QLocale(language));
    // The change callback does nothing, so edits made in the shot are not kept.
    auto *editor = new EffectMixEditor(sunsetScheme(), mix, [](const EffectMix &) {});
    // Each wrapper receives the previous widget. Only the outermost AppNavigation is held by the
    // unique_ptr, and it is destroyed when this function returns.
    auto *history = new SignalHistory(new AppMenu(new AppMaterial(editor)));
    auto window = std::make_unique<AppNavigation>(history);
    window->resize(1100, 900);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        throw std::runtime_error("the effect-mix editor's window was never exposed");

    // Tiles 0 and 1 are expanded, and posted events are delivered before the body of tile 1 is
    // read.
    for (int index : {0, 1})
        editor->effectMixPane()->layerTile(index)->setExpanded(true);
    test::deliverPostedEvents();
    auto *layerEditor = qobject_cast<LayerEditor *>(editor->effectMixPane()->layerTile(1)->body());
    if (!layerEditor || layerEditor->filterPanels().isEmpty())
        throw std::runtime_error("the second layer shows no filter");
    // Clicking the anchor of the second layer's first filter panel opens that filter.
    QTest::mouseClick(layerEditor->filterPanels().constFirst()->anchor(), Qt::LeftButton);
    test::waitUntil([history] { return history->sequence() > 0; });
    // The target is taken only after the sequence first turns positive. For example, at 5 the wait
    // ends once it passes 205, and only when the strip is also lit and the effect chooser exists.
    const qint64 until = history->sequence() + 200;
    test::waitUntil([&] {
        return history->sequence() > until && effectMixSceneIsLit(editor->preview())
            && layerEditor->effectChooser() != nullptr;
    });
    // The language is appended to the file name, as in effect_mix_editor_fr.
    writer.save(window.get(), QStringLiteral("effect_mix_editor_") + language);
}

// The pane as the scene editor shows it: with its header, the add button and the actions menu.
void shootEffectMixPaneIn(ScreenshotWriter &writer, const EffectMix &mix, const QString &language)
{
    AppLocalizations::setCurrent(QLocale(language));
    // The controller lives on the stack for this shot only, and the pane gets its address.
    ToolPanelController toolPanelController;
    auto *root = new QWidget;
    auto *area = new QWidget;
    // The area handed to the pane is the empty widget placed to its left in the row below.
    auto *pane = new EffectMixPane(
        sunsetScheme(),
        mix,
        [](const EffectMix &) {},
        &toolPanelController,
        area,
        true,
        QMargins(8, 3, 8, 3));
    // The pane gets the same width as the editor's edit pane, so both shots lay it out alike.
    pane->setFixedWidth(EffectMixEditor::editPaneWidth);
    auto *row = new QHBoxLayout(root);
    row->setContentsMargins(0, 0, 0, 0);
    // A stretch of 1 gives the area all the width the fixed-width pane leaves.
    row->addWidget(area, 1);
    row->addWidget(pane);
    auto window
        = std::make_unique<AppNavigation>(new AppMenu(new AppMaterial(root, QColor(Qt::black))));
    window->resize(500, 300);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        throw std::runtime_error("the effect-mix pane's window was never exposed");
    // Waits until the third tile, the Accent layer with no effect, has a non-empty note.
    test::waitUntil([pane] { return !pane->layerTile(2)->note().isEmpty(); });
    writer.save(window.get(), QStringLiteral("effect_mix_pane_header_") + language);
}

} // namespace

void shootEffectMixEditor(ScreenshotWriter &writer)
{
    test::ensureBridge();
    // The mix is built once and reused by both shots in both languages.
    const EffectMix mix = effectMixSceneMix();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fr")}) {
        shootEffectMixEditorIn(writer, mix, language);
        shootEffectMixPaneIn(writer, mix, language);
    }
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
