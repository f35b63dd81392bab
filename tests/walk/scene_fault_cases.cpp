/*
 * Builds the fault cases for the scenes page, the scene editor, its mixes and layers, and the
 * MIDI-binding dialog. Each case is brace-initialised from an engine operation name, an optional
 * label, a key such as "scene-saved", the text expected in the log, a user action that reaches the
 * failing call and, for some cases, a second action that checks the screen or puts it back in
 * order. Some cases also set a prepare action after construction. prepare and the check share
 * state through a shared_ptr captured by both lambdas. The cases rely on the walk having stored
 * scenes named "Walk Scene" and "Walk Copy", fixtures "Walk Left" and "Walk Right" and a library
 * mix "Walk Mix".
 */
#include "fault_cases.h"

#include "fault_case_user.h"
#include "pages/fixtures/fixtures.h"
#include "pages/midi/add_midi_binding_dialog.h"
#include "pages/mixes/blend_mode_chooser.h"
#include "pages/mixes/effect_chooser.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/layer_editor.h"
#include "pages/mixes/layer_tile.h"
#include "pages/mixes/load_effect_mix_dialog.h"
#include "pages/scene_editor/add_scene_fixture_dialog.h"
#include "pages/scene_editor/color_scheme_pane.h"
#include "pages/scene_editor/effect_mix_setup.h"
#include "pages/scene_editor/fixture_pane.h"
#include "pages/scene_editor/load_color_scheme_dialog.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scenes/create_scene_dialog.h"
#include "pages/scenes/scene_list.h"
#include "pages/scenes/scenes.h"
#include "quor/api/effect_mix.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "support/engine.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_pulldown_button.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Opens the scenes page, whose list the fault hits; the user goes to the library, and the walk's
// own step opens the page again.
FaultCase
faultCasesScenesRead(const char *operation, const QString &logged, const QString &what = {})
{
    // The label stays empty unless a caller passes one. Among the callers, only the
    // fixture__fixture_all case passes "scenes", which sets it apart from the other cases of that
    // operation, which carry "scene add fixture" and "create scene".
    return {operation,
            what,
            QStringLiteral("scenes"),
            logged,
            [](WalkUser &user) { user.clickText(faultCasesTexts().scene(2)); },
            [](WalkUser &user) {
                // Leaving for the library takes the scenes page off screen, so the walk's next
                // step finds it closed, as it expects.
                user.clickText(faultCasesTexts().library());
            }};
}

// The scenes' row names, top down.
QStringList faultCasesSceneRows(const SceneList *list)
{
    // Returns an empty list when the scene list has no rows.
    QStringList names;
    // The titles keep the order of rows(), so comparing against a QStringList checks the order as
    // well as the names.
    for (const AppListTile *row : list->rows())
        names.append(row->text()->title());
    return names;
}

// Duplicates the scene from its row's menu, as the walk's step then does.
FaultCase faultCasesSceneDuplicate()
{
    // There is no second action, so nothing is checked after the failed duplicate beyond the
    // logged text.
    return {"scene__scene_duplicate",
            {},
            QStringLiteral("scene-copy"),
            QStringLiteral("Could not duplicate the scene"),
            [](WalkUser &user) {
                auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
                // The id is looked up by name, so this case needs a scene stored as "Walk Scene".
                const qint64 id = faultCasesSceneId(QStringLiteral("Walk Scene"));
                user.chooseMenuEntry(page->sceneList()->menu(id), faultCasesTexts().duplicate());
                // Naming and confirming the copy is what sends the duplicate request, so the fault
                // fires only after confirmName.
                user.typeName(QStringLiteral("Walk Fault"));
                user.confirmName();
            }};
}

// Drags the copy above the scene; the failed reorder puts the rows back in the stored order.
FaultCase faultCasesSceneReorder()
{
    // This works only once the copy exists, which the duplicate case's own step leaves behind.
    return {"scene__scene_reorder",
            {},
            QStringLiteral("scenes-reordered"),
            QStringLiteral("Could not reorder the scenes"),
            [](WalkUser &user) {
                SceneList *list
                    = user.waitFor<Scenes>(QStringLiteral("the scenes page"))->sceneList();
                const QList<AppListTile *> rows = list->rows();
                // The drag distance is taken from the first two rows, so any other count makes the
                // target unclear and the case stops with an error.
                if (rows.size() != 2)
                    throw std::runtime_error("the scenes page does not show two scenes");
                // The offset moves the second row's text onto the first. For example, rows at y 0
                // and y 48 give a drag of (0, -48).
                user.drag(rows[1]->text(), QPoint(0, rows[0]->y() - rows[1]->y()));
            },
            [](WalkUser &user) {
                SceneList *list
                    = user.waitFor<Scenes>(QStringLiteral("the scenes page"))->sceneList();
                // The stored order is the scene above its copy, so seeing it again means the list
                // undid the dragged order after the failure.
                user.waitUntil(QStringLiteral("the rows back in the stored order"), [list] {
                    return faultCasesSceneRows(list)
                        == QStringList({QStringLiteral("Walk Scene"), QStringLiteral("Walk Copy")});
                });
            }};
}

// Confirms the delete alert the walk opened; the walk's step then confirms it again.
FaultCase faultCasesSceneDelete()
{
    // The walk's step must already have opened the delete alert; otherwise waitFor has no dialog
    // to find.
    return {"scene__scene_delete",
            {},
            QStringLiteral("scene-deleted"),
            QStringLiteral("Could not delete the scene"),
            [](WalkUser &user) {
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the delete alert"));
                // The click is limited to the alert, so a button with the same text elsewhere is
                // not hit.
                user.clickText(faultCasesTexts().deleteLabel(), alert);
            }};
}

// Saves the open scene with the editor's save button once an edit has enabled it.
FaultCase faultCasesSceneSave()
{
    return {"scene__scene_write",
            {},
            QStringLiteral("scene-saved"),
            QStringLiteral("The save failed"),
            [](WalkUser &user) {
                auto *editor = user.waitFor<SceneEditor>(QStringLiteral("the scene editor"));
                AppButton *save = faultCasesSaveButton(user, editor);
                // The save button stays disabled until there is an edit, and clicking it while
                // disabled would never reach the write.
                user.waitUntil(QStringLiteral("an edit to save"),
                               [save] { return save->isEnabled(); });
                user.click(save);
            }};
}

// Starts the scene with its play button before the walk starts it by a note.
FaultCase faultCasesSceneActivate()
{
    // With no label, this case is told apart from the others only by its operation name.
    return {"scene__scene_activate_by_id",
            {},
            QStringLiteral("activated-by-note"),
            QStringLiteral("Could not activate the scene"),
            [](WalkUser &user) {
                auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
                // The scene list is read straight from the engine, not from the page, so the id
                // does not depend on the rows drawn.
                const QList<SceneItem> scenes = test::await(Scene::list());
                if (scenes.isEmpty())
                    throw std::runtime_error("no scene is stored");
                // The first stored scene is the one started; an empty store stops the case before
                // this line.
                const qint64 id = scenes.first().id();
                // The page can appear before its play button exists; playButton returns nullptr
                // until then, so the click waits for it.
                user.waitUntil(QStringLiteral("the scene's play button"),
                               [page, id] { return page->sceneList()->playButton(id) != nullptr; });
                user.click(page->sceneList()->playButton(id));
            }};
}

// Chooses the fixture "Walk Left" of the open scene and loads "Walk Mix" from the library onto
// it; the walk's step then loads it again.
FaultCase faultCasesSceneLoadMix(const char *operation, const QString &logged)
{
    // Used for two operations: one action reaches both the read of the library mix and the update
    // of the fixture's mix, and the expected text tells which failed.
    return {operation,
            QStringLiteral("scene load"),
            QStringLiteral("scene-fixture-mix"),
            logged,
            [](WalkUser &user) {
                SceneEditor *editor = faultCasesSceneEditor(user);
                // Choosing a single fixture is what makes the editor offer the effect-mix setup;
                // the wait below covers both its creation and its display.
                user.chooseDropDownEntry(editor->fixturePane()->dropDown(),
                                         QStringLiteral("Walk Left"));
                user.waitUntil(QStringLiteral("the effect-mix setup"), [editor] {
                    return editor->effectMixSetup() && WalkUser::isShown(editor->effectMixSetup());
                });
                EffectMixSetup *setup = editor->effectMixSetup();
                // The row is searched only inside the setup, matched by its title "Walk Mix".
                user.click(user.waitFor<AppListTile>(
                    QStringLiteral("the library mix Walk Mix"),
                    [](const AppListTile *row) { return row->text()->title() == u"Walk Mix"; },
                    setup));
                // The load button turns on only after a mix is chosen, so the click waits for it.
                user.waitUntil(QStringLiteral("a mix chosen to load"),
                               [setup] { return setup->loadButton()->isEnabled(); });
                user.click(setup->loadButton());
            }};
}

// Opens the scene editor's dialog that adds fixtures; the user cancels it.
FaultCase faultCasesSceneAddFixture()
{
    // fixture__fixture_all fails here, while the dialog reads the fixtures it can add.
    return {
        "fixture__fixture_all",
        QStringLiteral("scene add fixture"),
        QStringLiteral("scene-fixture-mix"),
        QStringLiteral("Reading the fixtures to add failed"),
        [](WalkUser &user) { user.click(faultCasesSceneEditor(user)->fixturePane()->addButton()); },
        [](WalkUser &user) {
            auto *dialog
                = user.waitFor<AddSceneFixtureDialog>(QStringLiteral("the add-fixture dialog"));
            // Cancelling and waiting until no dialog is left returns the editor to the state the
            // next step expects.
            user.click(dialog->cancelButton());
            user.waitForNoDialog();
        }};
}

// Opens the dialog that loads a colour scheme from the library into the scene; the user cancels
// it.
FaultCase faultCasesSceneLoadColorScheme()
{
    // The key "scene-saved" is shared with other scene-editor cases, which all start from a saved
    // scene.
    return {"effect_color__effect_color_scheme_read_all",
            QStringLiteral("scene load"),
            QStringLiteral("scene-saved"),
            QStringLiteral("Reading the library's colour schemes failed"),
            [](WalkUser &user) {
                user.chooseMenuEntry(
                    faultCasesSceneEditor(user)->colorSchemePane()->actionsButton(),
                    faultCasesTexts().loadFromLibrary());
            },
            [](WalkUser &user) {
                auto *dialog = user.waitFor<LoadColorSchemeDialog>(
                    QStringLiteral("the load-colour-scheme dialog"));
                user.click(dialog->cancelButton());
                user.waitForNoDialog();
            }};
}

// Saves a copy of the scene's colour scheme or of the fixture's mix to the library under a new
// name, from the menu of its pane.
FaultCase faultCasesSceneSaveToLibrary(const char *operation,
                                       const QString &logged,
                                       AppPulldownButton *(*menu)(const SceneEditor *))
{
    // menu is a plain function pointer; the captureless lambdas passed in sceneFaultCases convert
    // to it, and choosing it picks the colour-scheme pane or the mix pane.
    return {operation,
            QStringLiteral("scene save to library"),
            QStringLiteral("scene-saved"),
            logged,
            [menu](WalkUser &user) {
                // The editor is looked up when the action runs, not when the case is built, so the
                // pane is the one on screen at that time.
                user.chooseMenuEntry(menu(faultCasesSceneEditor(user)),
                                     faultCasesTexts().saveToLibraryAs());
                user.typeName(QStringLiteral("Walk Fault"));
                user.confirmName();
            }};
}

// Adds a layer to the fixture's mix in the scene editor; the mix keeps no layer.
FaultCase faultCasesLayerCreate()
{
    // The check assumes the fixture's mix starts with no layers.
    return {"effect_mix__layer_create",
            {},
            QStringLiteral("scene-layer"),
            QStringLiteral("The layer could not be added"),
            [](WalkUser &user) {
                user.click(faultCasesSceneEditor(user)->effectMixPane()->addLayerButton());
            },
            [](WalkUser &user) {
                // settle lets the failed reply arrive before the layers are counted; counting
                // earlier could miss a layer added by mistake.
                user.settle();
                if (!faultCasesSceneEditor(user)->effectMixPane()->effectMix().layers().isEmpty())
                    throw std::runtime_error("the mix shows a layer the engine did not make");
            }};
}

// Renames the scene from its row's menu.
FaultCase faultCasesSceneRename()
{
    // scene__scene_write is shared with the save and create cases; the label "rename" marks this
    // one.
    return {"scene__scene_write",
            QStringLiteral("rename"),
            QStringLiteral("scene-copy"),
            QStringLiteral("Could not rename the scene"),
            [](WalkUser &user) {
                auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
                const qint64 id = faultCasesSceneId(QStringLiteral("Walk Scene"));
                user.chooseMenuEntry(page->sceneList()->menu(id), faultCasesTexts().rename());
                user.typeName(QStringLiteral(" Fault"));
                user.confirmName();
            },
            [](WalkUser &user) {
                SceneList *list
                    = user.waitFor<Scenes>(QStringLiteral("the scenes page"))->sceneList();
                user.settle();
                // Comparing with a one-element list also fails if a second row appears, not only
                // if the name changed.
                if (faultCasesSceneRows(list) != QStringList{QStringLiteral("Walk Scene")})
                    throw std::runtime_error("the scene's row shows another name");
            }};
}

// Plays the note again while the binding dialog listens: looking up what it is bound to fails,
// and the dialog still shows the note the walk's step then binds.
FaultCase faultCasesBindingLookup()
{
    // The dialog must already be listening, which the walk's step arranges before this case.
    return {"midi__midi_binding_for_event",
            {},
            QStringLiteral("midi-bound"),
            QStringLiteral("The binding of a MIDI event could not be looked up"),
            [](WalkUser &user) {
                // Waiting for the dialog first makes sure the note arrives while it listens.
                user.waitFor<AddMidiBindingDialog>(QStringLiteral("the add-MIDI-binding dialog"));
                test::EngineControls::get().midiSendNote("Walk Pad", "walk-pad", 0, 60);
            }};
}

// Removes the fixture "Walk Right" from the scene with its button in the fixtures' drop-down;
// the scene keeps both fixtures.
FaultCase faultCasesSceneRemoveFixture()
{
    // The expected text is only part of the message, so any log line that contains it matches.
    return {"scene__scene_remove_fixture",
            {},
            QStringLiteral("scene-saved"),
            QStringLiteral("could not be removed"),
            [](WalkUser &user) {
                AppDropDown *dropDown = faultCasesSceneEditor(user)->fixturePane()->dropDown();
                // The index in items is also used as the index into the open menu's entries, so
                // both must list the fixtures in the same order.
                const QList<AppDropDownItem> &items = dropDown->items();
                const auto right
                    = std::find_if(items.begin(), items.end(), [](const AppDropDownItem &item) {
                          return item.label == u"Walk Right";
                      });
                // Without "Walk Right" there is no index to click, so the case stops here.
                if (right == items.end())
                    throw std::runtime_error("the scene does not list Walk Right");
                const qsizetype index = right - items.begin();
                user.click(dropDown->button());
                // The menu entries are built when the menu opens; the wait checks that the list is
                // long enough before it reads the entry at index.
                user.waitUntil(QStringLiteral("the drop-down's menu"), [dropDown, index] {
                    return dropDown->menuEntries().size() > index
                        && WalkUser::isShown(dropDown->menuEntries().at(index));
                });
                // The remove button is found as the only icon button inside Walk Right's entry,
                // with no predicate.
                user.click(
                    user.waitFor<AppIconButton>(QStringLiteral("the remove button of Walk Right"),
                                                {},
                                                dropDown->menuEntries().at(index)));
            },
            [](WalkUser &user) {
                SceneEditor *editor = faultCasesSceneEditor(user);
                user.settle();
                // Both the working copy and the drop-down are checked: two fixtures in the scene
                // and three drop-down items, so the drop-down holds one entry besides the two
                // fixtures.
                if (editor->session()->workingCopy().fixtures().size() != 2
                    || editor->fixturePane()->dropDown()->items().size() != 3)
                    throw std::runtime_error("the scene no longer shows both fixtures");
            }};
}

// Opens the create-scene dialog, which reads what it offers; the user cancels it, and the walk's
// step opens it again.
FaultCase faultCasesCreateSceneRead(const char *operation, const QString &logged)
{
    // Used for the colour-scheme read and for the fixture read, which both happen as the dialog
    // fills what it offers.
    return {
        operation,
        QStringLiteral("create scene"),
        QStringLiteral("create-scene"),
        logged,
        [](WalkUser &user) {
            user.click(
                user.waitFor<Scenes>(QStringLiteral("the scenes page"))->sceneList()->addButton());
        },
        [](WalkUser &user) {
            auto *dialog
                = user.waitFor<CreateSceneDialog>(QStringLiteral("the create-scene dialog"));
            // Cancel is clicked by its text within the dialog, not through a button accessor.
            user.clickText(faultCasesTexts().cancel(), dialog);
            user.waitForNoDialog();
        }};
}

// Opens the dialog that loads a library mix onto the fixture; the user cancels it.
FaultCase faultCasesMixPaneLoad()
{
    // The load dialog reads the library's mixes as it opens, which is where
    // effect_mix__effect_mix_list fails.
    return {"effect_mix__effect_mix_list",
            QStringLiteral("scene load"),
            QStringLiteral("scene-saved"),
            QStringLiteral("Reading the library's effect mixes failed"),
            [](WalkUser &user) {
                user.chooseMenuEntry(faultCasesSceneEditor(user)->effectMixPane()->actionsButton(),
                                     faultCasesTexts().loadFromLibrary());
            },
            [](WalkUser &user) {
                auto *dialog = user.waitFor<LoadEffectMixDialog>(
                    QStringLiteral("the load-effect-mix dialog"));
                user.click(dialog->cancelButton());
                user.waitForNoDialog();
            }};
}

// With the copy in the editor, taps the scene's row, which reads the scene for the editor; the
// copy stays selected in the list and in the editor.
FaultCase faultCasesSceneSelect()
{
    // The label "select" sets this case apart from the discard case, which also fails
    // scene__scene_read.
    return {"scene__scene_read",
            QStringLiteral("select"),
            QStringLiteral("scenes-reordered"),
            QStringLiteral("Could not select the scene"),
            [](WalkUser &user) {
                auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
                const qint64 id = faultCasesSceneId(QStringLiteral("Walk Scene"));
                // Clicking the row's text, not the row, is what selects the scene.
                user.click(page->sceneList()->row(id)->text());
            },
            [](WalkUser &user) {
                auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
                const qint64 copy = faultCasesSceneId(QStringLiteral("Walk Copy"));
                user.settle();
                // row() may give nullptr; the check below treats a missing row as a failure.
                const AppListTile *row = page->sceneList()->row(copy);
                // Both the editor's working copy and the row's selection must still point at the
                // copy.
                if (faultCasesSceneEditor(user)->session()->workingCopy().id() != copy || !row
                    || !row->isSelected())
                    throw std::runtime_error("the copy is no longer the scene selected");
            }};
}

// The editor of the scene's first layer, opened.
LayerEditor *faultCasesLayerEditor(WalkUser &user)
{
    // Only the first LayerTile in the mix pane is found, so the mix is expected to hold a single
    // layer.
    EffectMixPane *pane = faultCasesSceneEditor(user)->effectMixPane();
    auto *tile = user.waitFor<LayerTile>(QStringLiteral("the layer's tile"), {}, pane);
    // A collapsed tile shows no editor, so it is opened first; clicking an open header might close
    // it.
    if (!tile->isExpanded())
        user.click(tile->header());
    return user.waitFor<LayerEditor>(QStringLiteral("the layer's editor"), {}, tile);
}

// Chooses the layer's effect again, or adds a filter to the layer; the layer stays as it was.
FaultCase faultCasesLayerEdit(const char *operation,
                              const QString &logged,
                              const std::function<void(WalkUser &, LayerEditor *)> &edit)
{
    // prepare and the check share this pointer: prepare stores the layer before the edit and the
    // check compares against it, so prepare must run first or the dereference reads an empty
    // optional.
    const auto layer = std::make_shared<std::optional<Layer>>();
    FaultCase fault{operation,
                    QStringLiteral("layer"),
                    QStringLiteral("scene-saved"),
                    logged,
                    [edit](WalkUser &user) { edit(user, faultCasesLayerEditor(user)); },
                    [layer](WalkUser &user) {
                        user.settle();
                        const QList<Layer> &layers
                            = faultCasesSceneEditor(user)->effectMixPane()->effectMix().layers();
                        // Exactly one layer that equals the recorded one shows the failed edit
                        // left nothing behind.
                        if (layers.size() != 1 || layers.first() != **layer)
                            throw std::runtime_error("the layer changed");
                    }};
    // prepare is not among the positional values, so it is set after the case is built.
    fault.prepare = [layer](WalkUser &user) {
        *layer = faultCasesLayerEditor(user)->layer();
    };
    return fault;
}

// Shows the mix of "Walk Left" in the scene editor.
void faultCasesShowLeftMix(WalkUser &user)
{
    SceneEditor *editor = faultCasesSceneEditor(user);
    user.chooseDropDownEntry(editor->fixturePane()->dropDown(), QStringLiteral("Walk Left"));
    // The mix pane may not exist at once after the switch; the wait covers both null and hidden.
    user.waitUntil(QStringLiteral("the fixture's mix"), [editor] {
        return editor->effectMixPane() && WalkUser::isShown(editor->effectMixPane());
    });
}

// Changes the blend of the layer shown to another; returns the label of the blend it had.
QString faultCasesChangeBlend(WalkUser &user)
{
    AppDropDown *blend = faultCasesLayerEditor(user)->blendModeChooser()->dropDown();
    const QList<AppDropDownItem> &items = blend->items();
    QString previous;
    // If no item matches the selection, previous stays empty and the case stops below.
    for (const AppDropDownItem &item : items) {
        if (item.value == blend->selection())
            previous = item.label;
    }
    // Takes the first item not selected. For example, items A (selected), B, C give previous "A"
    // and choose "B".
    const auto other
        = std::find_if(items.begin(), items.end(), [blend](const AppDropDownItem &item) {
              return item.value != blend->selection();
          });
    // One item, or no item matching the selection, leaves no blend to switch to.
    if (previous.isEmpty() || other == items.end())
        throw std::runtime_error("the layer offers no other blend");
    user.chooseDropDownEntry(blend, other->label);
    return previous;
}

// Changes the blend of the layer of "Walk Left" in the live scene: the engine is to run the
// changed scene. The user then chooses the blend it had and saves, and goes back to the whole
// scene.
FaultCase faultCasesLiveSceneRun()
{
    // Shared by the action and the recovery, so the recovery can choose the blend the action
    // replaced.
    const auto previous = std::make_shared<QString>();
    FaultCase fault{"scene__scene_run",
                    QStringLiteral("live edit"),
                    QStringLiteral("scene-copy"),
                    QStringLiteral("Could not run the changed scene"),
                    [previous](WalkUser &user) { *previous = faultCasesChangeBlend(user); },
                    [previous](WalkUser &user) {
                        SceneEditor *editor = faultCasesSceneEditor(user);
                        // The recovery chooses the old blend again, saves, and waits until save
                        // turns off before going back to all fixtures, so the scene ends as
                        // stored.
                        user.chooseDropDownEntry(
                            faultCasesLayerEditor(user)->blendModeChooser()->dropDown(), *previous);
                        AppButton *save = faultCasesSaveButton(user, editor);
                        user.waitUntil(QStringLiteral("the change to save"),
                                       [save] { return save->isEnabled(); });
                        user.click(save);
                        user.waitUntil(QStringLiteral("nothing left to save"),
                                       [save] { return !save->isEnabled(); });
                        user.chooseDropDownEntry(editor->fixturePane()->dropDown(),
                                                 QStringLiteral("All Fixtures"));
                    }};
    // The free function converts to prepare's callable, so the mix of "Walk Left" is on screen
    // before the blend changes.
    fault.prepare = &faultCasesShowLeftMix;
    return fault;
}

// The user comes back to the scenes: the live scene is in the editor as stored, nothing to save.
void faultCasesBackToStoredScene(WalkUser &user)
{
    faultCasesRail(user, faultCasesTexts().scene(2));
    auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
    const qint64 id = faultCasesSceneId(QStringLiteral("Walk Scene"));
    // The stored scene is read from the engine once; the wait then compares the editor's working
    // copy with it on each try.
    const Scene stored = test::await(Scene::read(id));
    user.waitUntil(QStringLiteral("the stored scene in the editor"), [page, &stored] {
        const SceneEditor *editor = page->editor();
        // A clean session is also required, since an equal but dirty copy would still ask to be
        // saved.
        return editor && WalkUser::isShown(editor) && !editor->session()->isDirty()
            && editor->session()->workingCopy() == stored;
    });
}

// Changes the blend of the layer of "Walk Left" and leaves for the library without saving: the
// editor reads the stored scene and the engine is to take it up again in place of the change.
FaultCase faultCasesSceneDiscard(const char *operation,
                                 const QString &logged,
                                 const std::function<void(WalkUser &)> &recover)
{
    // recover is the second action, given by the caller, since the two discard faults leave the
    // screen in different states.
    FaultCase fault{operation,
                    QStringLiteral("discard"),
                    QStringLiteral("scene-copy"),
                    logged,
                    [](WalkUser &user) {
                        // The label returned is not needed, since the change is thrown away rather
                        // than undone.
                        faultCasesChangeBlend(user);
                        faultCasesRail(user, faultCasesTexts().library());
                        auto *alert = user.waitFor<AppDialog>(QStringLiteral("the unsaved alert"));
                        // Choosing not to save makes the editor read the stored scene again, which
                        // is where both discard faults fire.
                        user.clickText(faultCasesTexts().dontSave(), alert);
                    },
                    recover};
    fault.prepare = &faultCasesShowLeftMix;
    return fault;
}

// Loads "Walk Mix" from the library onto the fixture from the mix pane's menu; the pane keeps the
// layer it had.
FaultCase faultCasesMixPaneLoadChosen()
{
    // The check expects the fixture's mix to hold one layer before and after the failed load.
    return {"effect_mix__effect_mix_read",
            QStringLiteral("scene pane load"),
            QStringLiteral("scene-saved"),
            QStringLiteral("could not be loaded"),
            [](WalkUser &user) {
                user.chooseMenuEntry(faultCasesSceneEditor(user)->effectMixPane()->actionsButton(),
                                     faultCasesTexts().loadFromLibrary());
                auto *dialog = user.waitFor<LoadEffectMixDialog>(
                    QStringLiteral("the load-effect-mix dialog"));
                user.click(user.waitFor<AppListTile>(
                    QStringLiteral("the library mix Walk Mix"),
                    [](const AppListTile *row) { return row->text()->title() == u"Walk Mix"; },
                    dialog));
                user.waitUntil(QStringLiteral("a mix chosen to load"),
                               [dialog] { return dialog->loadButton()->isEnabled(); });
                user.click(dialog->loadButton());
            },
            [](WalkUser &user) {
                // The dialog must close after the failure before the layers are counted.
                user.waitForNoDialog();
                if (faultCasesSceneEditor(user)->effectMixPane()->effectMix().layers().size() != 1)
                    throw std::runtime_error("the fixture's mix lost its layer");
            }};
}

} // namespace

QList<FaultCase> sceneFaultCases()
{
    // The list is returned in this order. Some operations appear more than once: they are reached
    // through different screens, and the label sets them apart.
    return {
        faultCasesScenesRead("scene__scene_list", QStringLiteral("Could not list the scenes")),
        faultCasesScenesRead("scene__scene_active_scene_id",
                             QStringLiteral("Could not read the fixtures and the active scene")),
        faultCasesScenesRead("fixture__fixture_all",
                             QStringLiteral("Could not read the fixtures and the active scene"),
                             QStringLiteral("scenes")),
        faultCasesSceneAddFixture(),
        faultCasesSceneLoadMix("effect_mix__effect_mix_read",
                               QStringLiteral("could not be loaded")),
        faultCasesSceneLoadMix("scene__scene_update_fixture_effect_mix",
                               QStringLiteral("could not be set")),
        faultCasesCreateSceneRead("effect_color__effect_color_scheme_read_all",
                                  QStringLiteral("Reading the colour schemes failed")),
        faultCasesCreateSceneRead("fixture__fixture_all",
                                  QStringLiteral("Reading the fixtures failed")),
        faultCasesDialogButton("scene__scene_create",
                               QStringLiteral("scene"),
                               &CreateSceneDialog::createButton,
                               QStringLiteral("The scene could not be created")),
        faultCasesDialogButton("scene__scene_add_fixture",
                               QStringLiteral("scene"),
                               &CreateSceneDialog::createButton,
                               QStringLiteral("The scene could not be created"),
                               QStringLiteral("create scene")),
        faultCasesDialogButton("scene__scene_write",
                               QStringLiteral("scene"),
                               &CreateSceneDialog::createButton,
                               QStringLiteral("The scene could not be created"),
                               QStringLiteral("create scene")),
        faultCasesLayerCreate(),
        faultCasesSceneRemoveFixture(),
        faultCasesMixPaneLoad(),
        faultCasesMixPaneLoadChosen(),
        faultCasesLayerEdit("effect__effect_read",
                            QStringLiteral("Choosing the effect"),
                            [](WalkUser &user, LayerEditor *editor) {
                                // The same action is used for effect__effect_read and
                                // effect__effect_embed, because choosing the effect reaches both
                                // calls.
                                user.chooseDropDownEntry(editor->effectChooser()->dropDown(),
                                                         QStringLiteral("Walk Pulse"));
                            }),
        faultCasesLayerEdit("effect__effect_embed",
                            QStringLiteral("Choosing the effect"),
                            [](WalkUser &user, LayerEditor *editor) {
                                user.chooseDropDownEntry(editor->effectChooser()->dropDown(),
                                                         QStringLiteral("Walk Pulse"));
                            }),
        faultCasesLayerEdit(
            "transform__layer_transform_create",
            QStringLiteral("Adding a filter failed"),
            [](WalkUser &user, LayerEditor *editor) { user.click(editor->addFilterButton()); }),
        faultCasesSceneLoadColorScheme(),
        faultCasesSceneSaveToLibrary(
            "effect_color__effect_color_scheme_write",
            QStringLiteral("The colour scheme could not be saved to the library"),
            [](const SceneEditor *editor) { return editor->colorSchemePane()->actionsButton(); }),
        faultCasesSceneSaveToLibrary(
            "effect_mix__effect_mix_write",
            QStringLiteral("The effect mix could not be saved to the library"),
            [](const SceneEditor *editor) { return editor->effectMixPane()->actionsButton(); }),
        faultCasesSceneSave(),
        faultCasesSceneActivate(),
        faultCasesBindingLookup(),
        faultCasesDialogButton("midi__midi_binding_add",
                               QStringLiteral("midi-bound"),
                               &AddMidiBindingDialog::addButton,
                               QStringLiteral("The MIDI binding could not be added")),
        faultCasesLiveSceneRun(),
        faultCasesSceneDiscard(
            "scene__scene_load", QStringLiteral("The stored scene"), &faultCasesBackToStoredScene),
        faultCasesSceneDiscard(
            "scene__scene_read",
            QStringLiteral("The alert action \"%1\" failed").arg(faultCasesTexts().dontSave()),
            [](WalkUser &user) {
                // After the failed read, the unsaved alert is answered a second time before coming
                // back to the scenes.
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the unsaved alert"));
                user.clickText(faultCasesTexts().dontSave(), alert);
                user.waitForNoDialog();
                faultCasesBackToStoredScene(user);
            }),
        faultCasesSceneRename(),
        faultCasesSceneDuplicate(),
        faultCasesSceneSelect(),
        faultCasesSceneReorder(),
        faultCasesSceneDelete(),
    };
}
