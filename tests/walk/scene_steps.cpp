/*
 * Walks a scene through its whole life as a user would, one step at a time: it opens the Scenes
 * page, fills and submits the create dialog, gives a fixture a copy of a library mix, adds a layer
 * running an effect, saves, then learns, binds and plays a MIDI note to activate the scene, and
 * finally duplicates, reorders and deletes the copy. Each step finds its widgets through WalkUser
 * and waits for the state it expects. It throws runtime_error through sceneStepsRequire when a
 * check fails. Steps rely on the state the earlier ones leave: the named scene, the open editor,
 * the binding and the copy. The library must already hold Walk Sunset, Walk Mix, Walk Pulse and a
 * fixture Walk Left, because each is waited for by name.
 */
#include "app_rail.h"
#include "l10n/app_localizations.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/midi/add_midi_binding_dialog.h"
#include "pages/mixes/effect_chooser.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/layer_editor.h"
#include "pages/mixes/layer_tile.h"
#include "pages/scene_editor/effect_mix_setup.h"
#include "pages/scene_editor/fixture_pane.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scene_editor/scene_preview.h"
#include "pages/scenes/create_scene_dialog.h"
#include "pages/scenes/scene_list.h"
#include "pages/scenes/scenes.h"
#include "quor/api/midi.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "support/engine.h"
#include "walk_steps.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_text_box.h"
#include "widgets/pick_list.h"
#include "widgets/preview_fixture_fixed.h"

#include <QLabel>

#include <algorithm>
#include <stdexcept>

namespace {

// The scene is found again in every later step by this name, so it must stay unique in the list.
const QString sceneStepsName = QStringLiteral("Walk Scene");
const QString sceneStepsCopyName = QStringLiteral("Walk Copy");
// The pad the walk plays on: a controller the engine has not been told to connect.
constexpr const char *sceneStepsPort = "Walk Pad";
// Sent together with the port name in each note the walk plays; the settings fault cases plug in
// the same name and id pair to reach this pad's binding.
constexpr const char *sceneStepsPortId = "walk-pad";
// MIDI note number 60. The binding dialog must show this note, and the bound scene then answers
// it.
constexpr quint8 sceneStepsNote = 60;

// Every user-facing label is matched through the app's localizations, so the walk follows whatever
// text the UI really shows.
const AppLocalizations &sceneStepsTexts()
{
    return AppLocalizations::of();
}

// A failed check becomes a runtime_error carrying the message, and that error ends the step.
void sceneStepsRequire(bool holds, const QString &what)
{
    if (!holds)
        throw std::runtime_error(what.toStdString());
}

Scenes *sceneStepsPage(const WalkUser &user)
{
    return user.waitFor<Scenes>(QStringLiteral("the scenes page"));
}

// Polls the page's scene list until a scene with this name appears. Every match overwrites id, so
// if two scenes share the name, the one listed last wins.
qint64 sceneStepsIdOf(WalkUser &user, const QString &name)
{
    Scenes *page = sceneStepsPage(user);
    std::optional<qint64> id;
    user.waitUntil(QStringLiteral("the scene ") + name + QStringLiteral(" listed"), [&] {
        for (const SceneItem &scene : page->scenes()) {
            if (scene.name() == name)
                id = scene.id();
        }
        return id.has_value();
    });
    return *id;
}

SceneEditor *sceneStepsEditor(WalkUser &user)
{
    return user.waitFor<SceneEditor>(QStringLiteral("the scene editor"));
}

// The row titles in on-screen order; the reorder and delete steps compare whole orders with these.
QStringList sceneStepsRowNames(const SceneList *list)
{
    QStringList names;
    for (const AppListTile *row : list->rows())
        names.append(row->text()->title());
    return names;
}

// Waits until a live strip below `root` shows the engine's lights.
void sceneStepsWaitForLights(WalkUser &user, const QWidget *root)
{
    user.waitUntil(QStringLiteral("the preview's lights"), [&] {
        const QList<PreviewFixtureFixed *> strips = root->findChildren<PreviewFixtureFixed *>();
        return std::any_of(strips.begin(), strips.end(), [](const PreviewFixtureFixed *strip) {
            return WalkUser::isShown(strip) && !strip->image().isNull();
        });
    });
}

void sceneStepsOpen(WalkUser &user)
{
    auto *rail = user.waitFor<AppRail>(QStringLiteral("the navigation rail"));
    // The rail entry is found by its localized label, limited to the rail so text elsewhere cannot
    // match.
    user.clickText(sceneStepsTexts().scene(2), rail);
    Scenes *page = sceneStepsPage(user);
    // Later steps read page->scenes() and the scene list, so they need the page loaded first.
    user.waitUntil(QStringLiteral("the scenes page to load"), [page] { return page->isLoaded(); });
}

// The create-scene dialog up to its last stage: the name, the colour scheme made in the library
// and both fixtures ticked.
void sceneStepsFillCreateDialog(WalkUser &user)
{
    user.click(sceneStepsPage(user)->sceneList()->addButton());
    auto *dialog = user.waitFor<CreateSceneDialog>(QStringLiteral("the create-scene dialog"));
    user.type(dialog->nameBox()->editor(), sceneStepsName);
    // Ends the name stage; the colour-scheme list below belongs to the next stage.
    user.click(dialog->nameNextButton());

    PickList *schemes = dialog->colorSchemeList();
    auto *sunset = user.waitFor<AppListTile>(
        QStringLiteral("the colour scheme Walk Sunset"),
        [](const AppListTile *row) { return row->text()->title() == u"Walk Sunset"; },
        schemes);
    user.click(sunset);
    // Next only turns on once a scheme is picked. Waiting for it avoids clicking a disabled button
    // that would not advance the dialog.
    user.waitUntil(QStringLiteral("a colour scheme chosen"),
                   [dialog] { return dialog->colorSchemeNextButton()->isEnabled(); });
    user.click(dialog->colorSchemeNextButton());

    PickList *fixtures = dialog->fixtureList();
    // The walk expects exactly two fixtures, and both must be visible before their ticks are read.
    user.waitUntil(QStringLiteral("the two fixtures to tick"), [fixtures] {
        const QList<AppCheckbox *> &rows = fixtures->checkboxes();
        return rows.size() == 2 && std::all_of(rows.begin(), rows.end(), &WalkUser::isShown);
    });
    // The dialog may offer every fixture ticked already; the user ticks what is not.
    for (AppCheckbox *row : fixtures->checkboxes()) {
        if (!row->value())
            user.click(row);
    }
    // Create only counts as ready when both ticks have landed and the button is enabled; the next
    // step relies on that.
    user.waitUntil(QStringLiteral("both fixtures ticked"), [dialog, fixtures] {
        const QList<AppCheckbox *> &rows = fixtures->checkboxes();
        return rows.size() == 2
            && std::all_of(
                   rows.begin(), rows.end(), [](const AppCheckbox *row) { return row->value(); })
            && dialog->createButton()->isEnabled();
    });
}

void sceneStepsCreate(WalkUser &user)
{
    // Uses the dialog the previous step left at its last stage, so this step only submits it.
    auto *dialog = user.waitFor<CreateSceneDialog>(QStringLiteral("the create-scene dialog"));
    user.click(dialog->createButton());
    user.waitForNoDialog();
    const qint64 id = sceneStepsIdOf(user, sceneStepsName);
    Scenes *page = sceneStepsPage(user);
    // Creating a scene must also select its row and show its editor; the following steps work
    // inside that editor.
    user.waitUntil(QStringLiteral("the new scene selected in its editor"), [&] {
        const AppListTile *row = page->sceneList()->row(id);
        return row && row->isSelected() && page->editor() && WalkUser::isShown(page->editor());
    });
}

// Chooses a fixture of the scene and gives it a copy of the library's mix.
void sceneStepsFixtureMix(WalkUser &user)
{
    SceneEditor *editor = sceneStepsEditor(user);
    // Choosing the fixture brings up the effect-mix setup, and the wait below holds until it
    // exists and is shown.
    user.chooseDropDownEntry(editor->fixturePane()->dropDown(), QStringLiteral("Walk Left"));
    user.waitUntil(QStringLiteral("the effect-mix setup"), [editor] {
        return editor->effectMixSetup() && WalkUser::isShown(editor->effectMixSetup());
    });
    EffectMixSetup *setup = editor->effectMixSetup();
    auto *mix = user.waitFor<AppListTile>(
        QStringLiteral("the library mix Walk Mix"),
        [](const AppListTile *row) { return row->text()->title() == u"Walk Mix"; },
        setup);
    user.click(mix);
    // Load turns on only after a mix row is chosen.
    user.waitUntil(QStringLiteral("a mix chosen to load"),
                   [setup] { return setup->loadButton()->isEnabled(); });
    user.click(setup->loadButton());
    user.waitUntil(QStringLiteral("the effect-mix pane"), [editor] {
        return editor->effectMixPane() && WalkUser::isShown(editor->effectMixPane());
    });
}

void sceneStepsAddLayer(WalkUser &user)
{
    EffectMixPane *pane = sceneStepsEditor(user)->effectMixPane();
    user.click(pane->addLayerButton());
    // Expects exactly one layer after one click, so the loaded mix must start with no layers.
    user.waitUntil(QStringLiteral("the new layer"),
                   [pane] { return pane->effectMix().layers().size() == 1; });
    auto *tile = user.waitFor<LayerTile>(QStringLiteral("the layer's tile"), {}, pane);
    // The header is clicked only when the tile is collapsed, so that the layer editor ends up
    // shown inside it.
    if (!tile->isExpanded())
        user.click(tile->header());
    auto *layerEditor = user.waitFor<LayerEditor>(QStringLiteral("the layer's editor"), {}, tile);
    user.chooseDropDownEntry(layerEditor->effectChooser()->dropDown(),
                             QStringLiteral("Walk Pulse"));
    user.waitUntil(QStringLiteral("the layer running Walk Pulse"), [pane] {
        // constFirst is only reached after the earlier wait saw exactly one layer.
        const std::optional<Effect> &effect = pane->effectMix().layers().constFirst().effect();
        return effect && effect->name() == u"Walk Pulse";
    });
    // Lit strips in the preview show that the engine is now rendering the effect, not just that
    // the UI picked it.
    sceneStepsWaitForLights(user, sceneStepsEditor(user)->previewArea());
}

void sceneStepsSave(WalkUser &user)
{
    SceneEditor *editor = sceneStepsEditor(user);
    // The Save button is found by its localized text, looked for only inside the editor's title
    // pane.
    auto *save = user.waitFor<AppButton>(
        QStringLiteral("the Save button"),
        [](const AppButton *button) { return button->text() == sceneStepsTexts().save(); },
        editor->titlePane());
    // An enabled Save means there is an unsaved edit. Once it turns off again after the click, the
    // save has finished.
    user.waitUntil(QStringLiteral("an edit to save"), [save] { return save->isEnabled(); });
    user.click(save);
    user.waitUntil(QStringLiteral("the save to end"), [save] { return !save->isEnabled(); });
    // Switching the fixture drop-down to All Fixtures swaps the single-fixture panes for the whole
    // scene's preview.
    user.chooseDropDownEntry(editor->fixturePane()->dropDown(), QStringLiteral("All Fixtures"));
    user.waitUntil(QStringLiteral("the whole scene's preview"), [editor] {
        return editor->scenePreview() && WalkUser::isShown(editor->scenePreview());
    });
    sceneStepsWaitForLights(user, editor->scenePreview());
}

void sceneStepsPlay()
{
    // A note-on for note 60 on channel 0, sent from the walk's pad.
    test::EngineControls::get().midiSendNote(sceneStepsPort, sceneStepsPortId, 0, sceneStepsNote);
}

// Opens the binding dialog from the scene's row and plays the note the scene is to answer.
void sceneStepsLearnNote(WalkUser &user)
{
    const qint64 id = sceneStepsIdOf(user, sceneStepsName);
    SceneList *list = sceneStepsPage(user)->sceneList();
    // The engine learns that an earlier stream was cancelled when a note finds it closed.
    test::EngineControls::get().midiSendNote("Walk Idle", "walk-idle", 0, 0);
    // Counted after the idle note, so the +1 waited on below is only the stream the binding dialog
    // opens.
    const qint64 streamsBefore = test::EngineControls::get().midiStreamCount();
    user.chooseMenuEntry(list->menu(id), sceneStepsTexts().addMidiBinding());
    auto *dialog
        = user.waitFor<AddMidiBindingDialog>(QStringLiteral("the add-MIDI-binding dialog"));
    // The dialog listens through a new engine stream. The note is only played once that stream
    // exists, otherwise it could arrive before anyone listens.
    user.waitUntil(QStringLiteral("the dialog to listen"), [&] {
        return test::EngineControls::get().midiStreamCount() == streamsBefore + 1;
    });
    sceneStepsPlay();
    // The note must show in the dialog and must enable Add before the bind step can go on.
    user.waitUntil(QStringLiteral("the note shown"), [dialog] {
        return dialog->shownEvent() && dialog->shownEvent()->note() == sceneStepsNote
            && dialog->addButton()->isEnabled();
    });
}

void sceneStepsBind(WalkUser &user)
{
    auto *dialog
        = user.waitFor<AddMidiBindingDialog>(QStringLiteral("the add-MIDI-binding dialog"));
    user.click(dialog->addButton());
    user.waitForNoDialog();
}

// The note alone starts the scene: the page learns it from the engine, as from any controller.
void sceneStepsActivateByNote(WalkUser &user)
{
    const qint64 id = sceneStepsIdOf(user, sceneStepsName);
    Scenes *page = sceneStepsPage(user);
    SceneEditor *editor = sceneStepsEditor(user);
    // No click activates the scene; only the bound note can make it the page's active scene.
    sceneStepsPlay();
    user.waitUntil(QStringLiteral("the scene active"), [&] { return page->activeSceneId() == id; });
    user.waitUntil(QStringLiteral("its play button green"), [&] {
        const AppIconButton *play = page->sceneList()->playButton(id);
        // qobject_cast gives null when the button's child is not an AppIcon, and the wait then
        // keeps polling.
        const auto *icon = play ? qobject_cast<const AppIcon *>(play->child()) : nullptr;
        // The play icon must take SceneList::activeColor, the colour the list gives the active
        // scene.
        return icon && icon->color() == QColor::fromRgba(SceneList::activeColor);
    });
    // An empty info bar means the editor treats the scene as live.
    user.waitUntil(QStringLiteral("the info bar cleared"),
                   [&] { return editor->infoBar()->text().isEmpty(); });
}

void sceneStepsDuplicate(WalkUser &user)
{
    const qint64 id = sceneStepsIdOf(user, sceneStepsName);
    Scenes *page = sceneStepsPage(user);
    user.chooseMenuEntry(page->sceneList()->menu(id), sceneStepsTexts().duplicate());
    // Duplicate asks for a name; the copy gets its own name so sceneStepsIdOf can tell the two
    // apart.
    user.typeName(sceneStepsCopyName);
    user.confirmName();
    const qint64 copy = sceneStepsIdOf(user, sceneStepsCopyName);
    user.waitUntil(QStringLiteral("the copy selected"), [&] {
        const AppListTile *row = page->sceneList()->row(copy);
        return row && row->isSelected() && WalkUser::isShown(row);
    });
    // The copy is not the scene that plays.
    SceneEditor *editor = sceneStepsEditor(user);
    user.waitUntil(QStringLiteral("the copy's editor saying it is not live"), [&] {
        // The editor must now hold the copy's working copy and show the not-live message for it.
        return editor->session()->workingCopy().id() == copy
            && editor->infoBar()->text() == u"Scene is not live, activate it to make it live.";
    });
}

// Drags the copy above the scene by its name.
void sceneStepsReorder(WalkUser &user)
{
    SceneList *list = sceneStepsPage(user)->sceneList();
    const QStringList moved{sceneStepsCopyName, sceneStepsName};
    // The drag below assumes the original is row 0 and the copy row 1, as they were created; any
    // other order throws here.
    sceneStepsRequire(sceneStepsRowNames(list) == QStringList({sceneStepsName, sceneStepsCopyName}),
                      QStringLiteral("the rows are not in the order made"));
    const QList<AppListTile *> rows = list->rows();
    // Drags the copy's text up by the gap between the two rows' tops, so it lands on row 0. For
    // example, rows at y 0 and 56 give an offset of -56.
    user.drag(rows[1]->text(), QPoint(0, rows[0]->y() - rows[1]->y()));
    user.waitUntil(QStringLiteral("the copy on top"),
                   [&] { return sceneStepsRowNames(list) == moved; });
    // After the UI settles, the engine's own scene list is read, so the new order is checked in
    // storage and not only on screen.
    user.settle();
    QStringList stored;
    for (const SceneItem &scene : test::await(Scene::list()))
        stored.append(scene.name());
    sceneStepsRequire(stored == moved,
                      QStringLiteral("the engine keeps the scenes as ")
                          + stored.join(QStringLiteral(", ")));
}

void sceneStepsAskToDelete(WalkUser &user)
{
    const qint64 copy = sceneStepsIdOf(user, sceneStepsCopyName);
    // The delete is asked for from the copy's row menu. The step stops at the alert so the next
    // step confirms it.
    user.chooseMenuEntry(sceneStepsPage(user)->sceneList()->menu(copy),
                         sceneStepsTexts().deleteLabel());
    user.waitFor<AppDialog>(QStringLiteral("the alert"));
}

void sceneStepsDelete(WalkUser &user)
{
    auto *alert = user.waitFor<AppDialog>(QStringLiteral("the alert"));
    // The alert's confirm button carries the same localized label as the menu entry.
    user.clickText(sceneStepsTexts().deleteLabel(), alert);
    user.waitForNoDialog();
    SceneList *list = sceneStepsPage(user)->sceneList();
    user.waitUntil(QStringLiteral("the copy gone"),
                   [list] { return sceneStepsRowNames(list) == QStringList{sceneStepsName}; });
    // The scene left is selected in its place, and it is the one that plays.
    const qint64 id = sceneStepsIdOf(user, sceneStepsName);
    Scenes *page = sceneStepsPage(user);
    user.waitUntil(QStringLiteral("the live scene in the editor"), [&] {
        const SceneEditor *editor = page->editor();
        // The editor must hold the remaining scene, and its empty info bar shows that scene is
        // live.
        return editor && editor->session()->workingCopy().id() == id
            && editor->infoBar()->text().isEmpty();
    });
}

} // namespace

// The order matters: each step expects the state the one before it leaves, and the names identify
// the steps to the walk.
QList<WalkStep> sceneSteps()
{
    return {
        {QStringLiteral("scenes"), &sceneStepsOpen},
        {QStringLiteral("create-scene"), &sceneStepsFillCreateDialog},
        {QStringLiteral("scene"), &sceneStepsCreate},
        {QStringLiteral("scene-fixture-mix"), &sceneStepsFixtureMix},
        {QStringLiteral("scene-layer"), &sceneStepsAddLayer},
        {QStringLiteral("scene-saved"), &sceneStepsSave},
        {QStringLiteral("midi-note-learnt"), &sceneStepsLearnNote},
        {QStringLiteral("midi-bound"), &sceneStepsBind},
        {QStringLiteral("activated-by-note"), &sceneStepsActivateByNote},
        {QStringLiteral("scene-copy"), &sceneStepsDuplicate},
        {QStringLiteral("scenes-reordered"), &sceneStepsReorder},
        {QStringLiteral("delete-scene-alert"), &sceneStepsAskToDelete},
        {QStringLiteral("scene-deleted"), &sceneStepsDelete},
    };
}
