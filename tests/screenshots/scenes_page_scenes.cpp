/*
 * Stores three scenes, activates the first and binds a note on a virtual keyboard port to it, then
 * shoots the scenes page with the second scene selected, along with the add-MIDI-binding dialog
 * before and after that note is played. shootScenesPage first resets the engine controls,
 * disconnects connected ports and deletes every listed scene, so the page shows only these three.
 * takeDown removes what scenesPageSceneData stored, whether the pictures succeed or one of them
 * throws. Afterwards the ports are reconnected and the language goes back to English.
 */
#include "pages/scenes/scenes.h"
#include "app_menu.h"
#include "app_services/app_events.h"
#include "app_services/app_navigation.h"
#include "data/signal_history.h"
#include "l10n/app_localizations.h"
#include "pages/midi/add_midi_binding_dialog.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scene_editor/scene_preview.h"
#include "pages/scenes/scene_list.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "sunset_scheme.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/preview_fixture.h"

#include <QLabel>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// Its two names match the ones passed to midiSendNote below, so the played note falls on the port
// the binding names.
const MidiPortId
    scenesPageSceneKeyboard(QStringLiteral("Virtual Keyboard"),
                            MidiPortUniqueId_String(QStringLiteral("virtual-keyboard")));

// What the pictures show: three scenes, the second with lit fixtures, the first active and bound
// to a note; and what is to be taken down afterwards.
struct ScenesPageSceneData
{
    // In the order Opening, Friday Night, Chill Out.
    QList<Scene> scenes;
    QList<Fixture> fixtures;
    // The only stored item besides scenes and fixtures, since the mix is never written.
    QString effectId;
};

ScenesPageSceneData scenesPageSceneData()
{
    ScenesPageSceneData data;
    const Effect effect = Effect::create().copyWith({.name = QStringLiteral("Pulse")});
    test::await(effect.write());
    data.effectId = effect.id();
    const Effect embedded = test::await(effect.embed());
    const EffectMix mix = EffectMix::create().copyWith(
        {.name = QStringLiteral("Warm Pulse"),
         .layers = QList<Layer>{Layer(QStringLiteral("Pulse"), embedded, {}, Blend::normal)}});
    for (const char *name : {"Stage Left", "Bar Counter", "Window Strip"}) {
        data.fixtures.append(Fixture::create(QString::fromLatin1(name)));
        test::await(data.fixtures.last().write());
    }
    for (const char *name : {"Opening", "Friday Night", "Chill Out"}) {
        Scene scene = test::await(Scene::create(QString::fromLatin1(name), sunsetScheme()));
        // The size is 1 only on the second pass, so only Friday Night gets the three fixtures,
        // each with its own duplicate of the mix.
        if (data.scenes.size() == 1) {
            for (const Fixture &fixture : std::as_const(data.fixtures)) {
                scene = test::await(scene.addFixture(fixture.id()));
                scene = test::await(scene.updateFixtureEffectMix(fixture.id(), mix.duplicate()));
            }
        }
        test::await(scene.write());
        data.scenes.append(scene);
    }
    // Opening becomes the active scene, and the binding below also points at it.
    test::await(Scene::activateById(data.scenes.first().id()));
    // Uses the same port and numbers that the note played later uses.
    test::await(MidiBinding(MidiEvent(scenesPageSceneKeyboard, 0, 60),
                            MidiAction_ActivateScene(data.scenes.first().id()))
                    .add());
    return data;
}

void takeDown(const ScenesPageSceneData &data)
{
    // Removes every listed binding, not only the one added above.
    for (const MidiBinding &binding : test::await(MidiBinding::list()))
        test::await(binding.remove());
    for (const Scene &scene : data.scenes)
        test::await(scene.delete_());
    for (const Fixture &fixture : data.fixtures)
        test::await(fixture.delete_());
    test::await(Effect::deleteById(data.effectId));
}

// Needs at least one row, and every row needs a strip with an image; unlike the scene editor
// pictures, brightness is not checked.
bool scenesPageSceneIsLit(SceneEditor *editor)
{
    if (!editor || !editor->scenePreview())
        return false;
    const QList<ScenePreview::Row> &rows = editor->scenePreview()->rows();
    return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](const auto &row) {
        return row.preview && row.preview->strip() && !row.preview->strip()->image().isNull();
    });
}

void shootScenesPageIn(ScreenshotWriter &writer,
                       const ScenesPageSceneData &data,
                       const QString &language)
{
    AppLocalizations::setCurrent(QLocale(language));
    auto *page = new Scenes;
    // AppEvents wraps the page inside the usual providers.
    auto window = std::make_unique<AppNavigation>(
        new SignalHistory(new AppMenu(new AppMaterial(new AppEvents(page), QColor(Qt::black)))));
    window->resize(1200, 760);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        throw std::runtime_error("the scenes page's window was never exposed");

    const Scene &selected = data.scenes.at(1);
    // Waits for both the load and Friday Night's row.
    test::waitUntil([&] { return page->isLoaded() && page->sceneList()->row(selected.id()); });
    test::deliverPostedEvents();
    QTest::mouseClick(page->sceneList()->row(selected.id()), Qt::LeftButton);
    test::waitUntil([&] { return scenesPageSceneIsLit(page->editor()); });
    writer.save(window.get(), QStringLiteral("scenes_page_") + language);

    // The binding dialog for the selected scene, before and after a note that is bound already.
    const QList<AppPulldownButtonItem> items = page->sceneList()->menu(selected.id())->items();
    items.last().onPressed();
    auto *dialog = window->findChild<AddMidiBindingDialog *>();
    test::waitUntil([&] { return dialog && dialog->isVisible(); });
    // The engine has taken the dialog's stream once it answers a later call.
    test::awaitPostedReplies();
    writer.save(window.get(), QStringLiteral("scenes_add_midi_binding_") + language);
    // This note is already bound to Opening, so the dialog for Friday Night shows its replacement
    // warning.
    test::EngineControls::get().midiSendNote("Virtual Keyboard", "virtual-keyboard", 0, 60);
    test::waitUntil([&] { return dialog->replacementWarning()->isVisible(); });
    writer.save(window.get(), QStringLiteral("scenes_add_midi_binding_note_") + language);
    // Cancelled so that no binding is added.
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    test::deliverPostedEvents();
}

} // namespace

void shootScenesPage(ScreenshotWriter &writer)
{
    test::ensureBridge();
    test::EngineControls::get().reset();
    // Ports connected by earlier pictures would play notes into the binding dialog.
    const QList<MidiPortId> connected = test::await(MidiPortId::connected());
    for (const MidiPortId &port : connected)
        test::await(port.disconnect());
    // The list shows only the pictures' own scenes.
    for (const SceneItem &item : test::await(Scene::list()))
        test::await(test::await(Scene::read(item.id())).delete_());
    const ScenesPageSceneData data = scenesPageSceneData();
    try {
        for (const char *language : {"en", "fr"})
            shootScenesPageIn(writer, data, QString::fromLatin1(language));
    } catch (...) {
        takeDown(data);
        throw;
    }
    takeDown(data);
    // Reconnects exactly the ports disconnected above.
    for (const MidiPortId &port : connected)
        test::await(port.connect());
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
