/*
 * Writes a small library of colour schemes, fixtures, effect mixes and one scene, then drives the
 * scene editor and the create-scene dialog through their states and saves a picture of each, in
 * English and in French. sceneEditorSceneData writes everything once through the awaited API, and
 * both languages share the result. shootSceneEditorIn wraps the editor in the shell's providers
 * and steps it from the whole scene to one fixture, to the colour-scheme pane, to the effect-mix
 * setup and to the add-fixture dialog. After each step it waits for previews to light or lists to
 * fill before saving. The language is set before each window is built and is set back to English
 * at the end.
 */
#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "data/fixture_extra.h"
#include "data/signal_history.h"
#include "l10n/app_localizations.h"
#include "pages/scene_editor/add_scene_fixture_dialog.h"
#include "pages/scene_editor/color_scheme_pane.h"
#include "pages/scene_editor/effect_mix_setup.h"
#include "pages/scene_editor/fixture_pane.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scene_editor/scene_preview.h"
#include "pages/scenes/create_scene_dialog.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "sunset_scheme.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_text_box.h"
#include "widgets/pick_list.h"
#include "widgets/preview_fixture.h"

#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// What the scene editor's pictures show: fixtures, two library schemes and mixes, and a scene.
struct SceneEditorSceneData
{
    // Every stored fixture, read after all writes, handed to the editor in its constructor and in
    // setValues.
    std::shared_ptr<const FixtureMap> fixtures;
    // The scene as written: four fixtures, three of them with a mix.
    Scene scene;
};

// Writes a new effect called `effectName` and returns an unwritten mix with one normal-blend layer
// that holds the effect's embedded copy; the caller writes the mix.
EffectMix sceneEditorSceneMix(const QString &name, const QString &effectName)
{
    const Effect effect = Effect::create().copyWith({.name = effectName});
    test::await(effect.write());
    const Effect embedded = test::await(effect.embed());
    return EffectMix::create().copyWith(
        {.name = name, .layers = QList<Layer>{Layer(effectName, embedded, {}, Blend::normal)}});
}

SceneEditorSceneData sceneEditorSceneData()
{
    // Two schemes are written so the library has more than one, and the sunset scheme also becomes
    // the scene's scheme below.
    const EffectColorScheme sunset = sunsetScheme();
    test::await(sunset.write());
    test::await(EffectColorScheme::create()
                    .copyWith({.name = QStringLiteral("Ocean Night"),
                               .roles = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(
                                   {{ColorRole::primary, RgbColor(20, 60, 160)},
                                    {ColorRole::secondary, RgbColor(0, 180, 200)},
                                    {ColorRole::wash, RgbColor(10, 10, 40)}})})
                    .write());
    // Kept in write order so that the indexes below pick fixtures by position.
    QList<Fixture> stored;
    for (const char *name : {"Stage Left", "Bar Counter", "Window Strip", "Ceiling", "Booth"}) {
        stored.append(Fixture::create(QString::fromLatin1(name)));
        test::await(stored.last().write());
    }
    const EffectMix warm
        = sceneEditorSceneMix(QStringLiteral("Warm Pulse"), QStringLiteral("Pulse"));
    const EffectMix sweep
        = sceneEditorSceneMix(QStringLiteral("Slow Sweep"), QStringLiteral("Sweep"));
    test::await(warm.write());
    test::await(sweep.write());

    Scene scene = test::await(Scene::create(QStringLiteral("Friday Night"), sunset));
    // Only indexes 0 to 3 join the scene, so "Booth" stays out and the add-fixture dialog has a
    // stored fixture to offer.
    for (qsizetype index = 0; index < 4; ++index)
        scene = test::await(scene.addFixture(stored.at(index).id()));
    // Stage Left and Window Strip get Warm Pulse and Bar Counter gets Slow Sweep, each as its own
    // duplicate; Ceiling (index 3) is left without a mix, which the effect-mix setup picture
    // depends on.
    scene = test::await(scene.updateFixtureEffectMix(stored.at(0).id(), warm.duplicate()));
    scene = test::await(scene.updateFixtureEffectMix(stored.at(1).id(), sweep.duplicate()));
    scene = test::await(scene.updateFixtureEffectMix(stored.at(2).id(), warm.duplicate()));
    test::await(scene.write());
    // Read after every write, so the map holds all five fixtures.
    return {std::make_shared<const FixtureMap>(test::await(FixtureExtra::allMap())), scene};
}

// Lit means the strip has an image whose centre pixel is not black; for a 200 by 10 image the
// pixel at (100, 5) is sampled. A missing preview, strip or image counts as unlit.
bool sceneEditorSceneIsLit(const PreviewFixture *preview)
{
    if (!preview || !preview->strip() || preview->strip()->image().isNull())
        return false;
    const QImage &lights = preview->strip()->image();
    return qGray(lights.pixel(lights.width() / 2, lights.height() / 2)) > 0;
}

// A shown window with the shell's providers around `content`.
std::unique_ptr<QWidget> sceneEditorSceneWindow(QWidget *content, QSize size)
{
    // `content` sits innermost on a black material, with the menu, the signal history and
    // navigation around it.
    auto window = std::make_unique<AppNavigation>(
        new SignalHistory(new AppMenu(new AppMaterial(content, QColor(Qt::black)))));
    window->resize(size);
    window->show();
    // Throws instead of saving a picture of a window that never appeared.
    if (!QTest::qWaitForWindowExposed(window.get()))
        throw std::runtime_error("the scene editor's window was never exposed");
    return window;
}

// Finds the first item whose label matches, opens the menu and clicks the entry at the same index,
// which assumes the entries follow the items' order. Throws if no item matches.
void sceneEditorSceneChoose(AppDropDown *dropDown, const QString &label)
{
    for (qsizetype index = 0; index < dropDown->items().size(); ++index) {
        if (dropDown->items()[index].label != label)
            continue;
        QTest::mouseClick(dropDown->button(), Qt::LeftButton);
        QTest::mouseClick(dropDown->menuEntries().at(index), Qt::LeftButton);
        test::deliverPostedEvents();
        return;
    }
    throw std::runtime_error("no fixture " + label.toStdString());
}

void shootSceneEditorIn(ScreenshotWriter &writer,
                        const SceneEditorSceneData &data,
                        const QString &language)
{
    // Set before the editor is built so that its texts come from this language.
    AppLocalizations::setCurrent(QLocale(language));
    // The third argument is the scene's own id here and std::nullopt in the later setValues call;
    // the change callback ignores every edit.
    auto *editor = new SceneEditor(
        data.scene.id(), data.scene, data.scene.id(), data.fixtures, [](const Scene &, bool) {});
    auto window = sceneEditorSceneWindow(editor, QSize(1200, 800));

    // Rows without a preview count as done, so the wait ends once every preview that exists is
    // lit.
    test::waitUntil([editor] {
        const QList<ScenePreview::Row> &rows = editor->scenePreview()->rows();
        return std::all_of(rows.begin(), rows.end(), [](const ScenePreview::Row &row) {
            return !row.preview || sceneEditorSceneIsLit(row.preview);
        });
    });
    writer.save(window.get(), QStringLiteral("scene_editor_") + language);

    // One fixture chosen, with its mix's layers, in a scene that is not live.
    editor->setValues(data.scene.id(), data.scene, std::nullopt, data.fixtures);
    sceneEditorSceneChoose(editor->fixturePane()->dropDown(), QStringLiteral("Bar Counter"));
    // Bar Counter's Slow Sweep must light its preview before the picture is taken.
    test::waitUntil([editor] { return sceneEditorSceneIsLit(editor->fixturePreview()); });
    writer.save(window.get(), QStringLiteral("scene_editor_fixture_") + language);

    // The colour-scheme pane expanded, with a swatch's panel open.
    QTest::mouseClick(editor->colorSchemePane()->toggleButton(), Qt::LeftButton);
    // Opens the first role's swatch panel.
    QTest::mouseClick(editor->colorSchemePane()->roles().first().swatch, Qt::LeftButton);
    test::deliverPostedEvents();
    writer.save(window.get(), QStringLiteral("scene_editor_color_scheme_") + language);
    // Collapses the pane and hides the tool panel so neither shows in the pictures that follow.
    QTest::mouseClick(editor->colorSchemePane()->toggleButton(), Qt::LeftButton);
    editor->toolPanelController().hide();

    // A fixture without a mix: the setup with the library's mixes.
    sceneEditorSceneChoose(editor->fixturePane()->dropDown(), QStringLiteral("Ceiling"));
    // Two rows is the number of mixes written to the library.
    test::waitUntil([editor] { return editor->effectMixSetup()->rows().size() >= 2; });
    QTest::mouseClick(editor->effectMixSetup()->rows().first(), Qt::LeftButton);
    writer.save(window.get(), QStringLiteral("scene_editor_effect_mix_setup_") + language);

    // The add-fixture dialog, offering the stored fixtures the scene does not have.
    QTest::mouseClick(editor->fixturePane()->addButton(), Qt::LeftButton);
    // The dialog loads its list after it opens; the checkboxes stand for stored fixtures outside
    // the scene.
    test::waitUntil([&window] {
        auto *dialog = window->findChild<AddSceneFixtureDialog *>();
        return dialog && !dialog->list()->checkboxes().isEmpty();
    });
    test::deliverPostedEvents();
    writer.save(window.get(), QStringLiteral("add_scene_fixture_dialog_") + language);
}

// Opens the dialog over an empty content widget; the created-scene callback does nothing.
void shootCreateSceneDialogIn(ScreenshotWriter &writer, const QString &language)
{
    AppLocalizations::setCurrent(QLocale(language));
    auto window = sceneEditorSceneWindow(new QWidget, QSize(900, 700));
    showCreateSceneDialog(window.get(), [](const Scene &) {});
    CreateSceneDialog *dialog = nullptr;
    // Waits for both lists so that the later stages are not shot empty.
    test::waitUntil([&] {
        dialog = window->findChild<CreateSceneDialog *>();
        return dialog && !dialog->colorSchemeList()->tiles().isEmpty()
            && !dialog->fixtureList()->checkboxes().isEmpty();
    });
    // A typed name lets the first stage's next button move on.
    QTest::keyClicks(dialog->nameBox()->editor(), QStringLiteral("Saturday Brunch"));
    test::deliverPostedEvents();
    writer.save(window.get(), QStringLiteral("create_scene_name_") + language);
    QTest::mouseClick(dialog->nameNextButton(), Qt::LeftButton);
    test::deliverPostedEvents();
    writer.save(window.get(), QStringLiteral("create_scene_color_scheme_") + language);
    QTest::mouseClick(dialog->colorSchemeNextButton(), Qt::LeftButton);
    test::deliverPostedEvents();
    writer.save(window.get(), QStringLiteral("create_scene_fixtures_") + language);
}

} // namespace

// The bridge must be up before anything is written, and the data is written once for both
// languages.
void shootSceneEditor(ScreenshotWriter &writer)
{
    test::ensureBridge();
    const SceneEditorSceneData data = sceneEditorSceneData();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fr")}) {
        shootSceneEditorIn(writer, data, language);
        shootCreateSceneDialogIn(writer, language);
    }
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
