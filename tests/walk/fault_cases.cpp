#include "fault_cases.h"

#include "l10n/app_localizations.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/fixtures/add_fixture_dialog.h"
#include "pages/library/color_scheme_editor.h"
#include "pages/library/effect_editor.h"
#include "pages/library/effects.h"
#include "pages/library/library_list_page.h"
#include "pages/midi/add_midi_binding_dialog.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scenes/create_scene_dialog.h"
#include "pages/scenes/scene_list.h"
#include "pages/scenes/scenes.h"
#include "quor/api/effect.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_text_box.h"
#include "widgets/hex_color_field.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <stdexcept>

namespace {

const AppLocalizations &faultCasesTexts()
{
    return AppLocalizations::of();
}

// Creates an entry on a tab of the library as the walk's own step then does.
FaultCase faultCasesCreate(const char *operation,
                           const QString &before,
                           QString (*tab)(),
                           const QString &noun)
{
    return {operation,
            {},
            before,
            QStringLiteral("Could not create the ") + noun,
            [tab](WalkUser &user) {
                user.clickText(faultCasesTexts().library());
                user.clickText(tab());
                user.clickNamed(QStringLiteral("create"));
                user.typeName(QStringLiteral("Walk Fault"));
                user.confirmName();
            }};
}

// Opens a tab of the settings; the fault hits what the tab reads when it opens. The user then
// goes elsewhere, and the walk's own step opens the tab again.
FaultCase faultCasesSettingsRead(const char *operation,
                                 const QString &before,
                                 QString (*tab)(),
                                 const QString &logged)
{
    return {operation,
            {},
            before,
            logged,
            [tab](WalkUser &user) {
                user.clickText(faultCasesTexts().setting(2));
                user.clickText(tab());
            },
            [](WalkUser &user) {
                user.clickText(faultCasesTexts().library());
            }};
}

// Opens the scenes page, whose list the fault hits; the user goes to the library, and the walk's
// own step opens the page again.
FaultCase faultCasesScenesRead(const char *operation, const QString &logged)
{
    return {operation,
            {},
            QStringLiteral("scenes"),
            logged,
            [](WalkUser &user) { user.clickText(faultCasesTexts().scene(2)); },
            [](WalkUser &user) {
                user.clickText(faultCasesTexts().library());
            }};
}

// The scenes' row names, top down.
QStringList faultCasesSceneRows(const SceneList *list)
{
    QStringList names;
    for (const AppListTile *row : list->rows())
        names.append(row->text()->title());
    return names;
}

// The id of the stored scene with this name.
qint64 faultCasesSceneId(const QString &name)
{
    for (const SceneItem &scene : test::await(Scene::list())) {
        if (scene.name() == name)
            return scene.id();
    }
    throw std::runtime_error("the scene " + name.toStdString() + " is not stored");
}

// Duplicates the scene from its row's menu, as the walk's step then does.
FaultCase faultCasesSceneDuplicate()
{
    return {"scene__scene_duplicate",
            {},
            QStringLiteral("scene-copy"),
            QStringLiteral("Could not duplicate the scene"),
            [](WalkUser &user) {
                auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
                const qint64 id = faultCasesSceneId(QStringLiteral("Walk Scene"));
                user.chooseMenuEntry(page->sceneList()->menu(id), faultCasesTexts().duplicate());
                user.typeName(QStringLiteral("Walk Fault"));
                user.confirmName();
            }};
}

// Drags the copy above the scene; the failed reorder puts the rows back in the stored order.
FaultCase faultCasesSceneReorder()
{
    return {"scene__scene_reorder",
            {},
            QStringLiteral("scenes-reordered"),
            QStringLiteral("Could not reorder the scenes"),
            [](WalkUser &user) {
                SceneList *list
                    = user.waitFor<Scenes>(QStringLiteral("the scenes page"))->sceneList();
                const QList<AppListTile *> rows = list->rows();
                if (rows.size() != 2)
                    throw std::runtime_error("the scenes page does not show two scenes");
                user.drag(rows[1]->text(), QPoint(0, rows[0]->y() - rows[1]->y()));
            },
            [](WalkUser &user) {
                SceneList *list
                    = user.waitFor<Scenes>(QStringLiteral("the scenes page"))->sceneList();
                user.waitUntil(QStringLiteral("the rows back in the stored order"), [list] {
                    return faultCasesSceneRows(list)
                        == QStringList({QStringLiteral("Walk Scene"), QStringLiteral("Walk Copy")});
                });
            }};
}

// Confirms the delete alert the walk opened; the walk's step then confirms it again.
FaultCase faultCasesSceneDelete()
{
    return {"scene__scene_delete",
            {},
            QStringLiteral("scene-deleted"),
            QStringLiteral("Could not delete the scene"),
            [](WalkUser &user) {
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the delete alert"));
                user.clickText(faultCasesTexts().deleteLabel(), alert);
            }};
}

// The Save button of the editor's title.
AppButton *faultCasesSaveButton(WalkUser &user, const QWidget *editor)
{
    auto *title = user.waitFor<EditorTitlePane>(QStringLiteral("the editor's title"), {}, editor);
    return user.waitFor<AppButton>(
        QStringLiteral("the Save button"),
        [](const AppButton *button) { return button->text() == faultCasesTexts().save(); },
        title);
}

// Edits the open effect's code and saves it; once the failure is logged, saving again works.
FaultCase faultCasesEffectSave()
{
    return {"effect__effect_write",
            QStringLiteral("save"),
            QStringLiteral("effect-mix-name"),
            QStringLiteral("The save failed"),
            [](WalkUser &user) {
                auto *editor = user.waitFor<EffectEditor>(QStringLiteral("the effect editor"));
                auto *code = user.waitFor<QPlainTextEdit>(
                    QStringLiteral("the code"),
                    [](const QPlainTextEdit *edit) { return !edit->isReadOnly(); },
                    editor);
                user.click(code);
                user.press(code, Qt::Key_End, Qt::ControlModifier);
                user.type(code, QStringLiteral(" fault"));
                AppButton *save = faultCasesSaveButton(user, editor);
                user.waitUntil(QStringLiteral("an edit to save"),
                               [save] { return save->isEnabled(); });
                user.click(save);
            },
            [](WalkUser &user) {
                auto *editor = user.waitFor<EffectEditor>(QStringLiteral("the effect editor"));
                AppButton *save = faultCasesSaveButton(user, editor);
                user.waitUntil(QStringLiteral("the edit still to save"),
                               [save] { return save->isEnabled(); });
                user.click(save);
                user.waitUntil(QStringLiteral("the save to end"),
                               [save] { return !save->isEnabled(); });
            }};
}

// Types a colour into the open colour scheme's first field.
void faultCasesTypeColor(WalkUser &user, const QString &hex)
{
    auto *editor = user.waitFor<ColorSchemeEditor>(QStringLiteral("the colour scheme editor"));
    auto *field = user.waitFor<HexColorField>(QStringLiteral("a colour field"), {}, editor);
    QWidget *text = field->textBox()->editor();
    user.click(text);
    user.press(text, Qt::Key_A, Qt::ControlModifier);
    user.type(text, hex);
    user.press(text, Qt::Key_Return);
}

// Changes a colour of the open scheme and saves it; the user then puts the colour back and
// saves, which works.
FaultCase faultCasesColorSchemeSave()
{
    return {"effect_color__effect_color_scheme_write",
            {},
            QStringLiteral("effect-name"),
            QStringLiteral("The save failed"),
            [](WalkUser &user) {
                faultCasesTypeColor(user, QStringLiteral("00FF00"));
                auto *editor
                    = user.waitFor<ColorSchemeEditor>(QStringLiteral("the colour scheme editor"));
                AppButton *save = faultCasesSaveButton(user, editor);
                user.waitUntil(QStringLiteral("an edit to save"),
                               [save] { return save->isEnabled(); });
                user.click(save);
            },
            [](WalkUser &user) {
                faultCasesTypeColor(user, QStringLiteral("FF6A00"));
                auto *editor
                    = user.waitFor<ColorSchemeEditor>(QStringLiteral("the colour scheme editor"));
                AppButton *save = faultCasesSaveButton(user, editor);
                user.waitUntil(QStringLiteral("the edit to save"),
                               [save] { return save->isEnabled(); });
                user.click(save);
                user.waitUntil(QStringLiteral("the save to end"),
                               [save] { return !save->isEnabled(); });
            }};
}

// Clicks a dialog's button that calls the operation; the walk's step then clicks it again.
template<class Dialog>
FaultCase faultCasesDialogButton(const char *operation,
                                 const QString &before,
                                 AppButton *(Dialog::*button)() const,
                                 const QString &logged)
{
    return {operation, {}, before, logged, [button](WalkUser &user) {
                auto *dialog = user.waitFor<Dialog>(QStringLiteral("the dialog"));
                user.click((dialog->*button)());
            }};
}

FaultCase faultCasesSceneSave()
{
    return {"scene__scene_write",
            {},
            QStringLiteral("scene-saved"),
            QStringLiteral("The save failed"),
            [](WalkUser &user) {
                auto *editor = user.waitFor<SceneEditor>(QStringLiteral("the scene editor"));
                AppButton *save = faultCasesSaveButton(user, editor);
                user.waitUntil(QStringLiteral("an edit to save"),
                               [save] { return save->isEnabled(); });
                user.click(save);
            }};
}

// Chooses an entry of the menu of the effect "Walk Pulse" on the library's effects tab.
void faultCasesEffectMenu(WalkUser &user, const QString &entry)
{
    user.clickText(faultCasesTexts().library());
    user.clickText(faultCasesTexts().effect(2));
    auto *page = user.waitFor<Effects>(QStringLiteral("the effects tab"));
    const QList<EffectItem> effects = test::await(Effect::list());
    const auto pulse = std::find_if(effects.begin(), effects.end(), [](const EffectItem &item) {
        return item.name() == u"Walk Pulse";
    });
    if (pulse == effects.end())
        throw std::runtime_error("the effect Walk Pulse is not stored");
    const QString id = pulse->id();
    user.waitUntil(QStringLiteral("the row of Walk Pulse"),
                   [page, id] { return page->page()->actionMenu(id) != nullptr; });
    user.chooseMenuEntry(page->page()->actionMenu(id), entry);
}

FaultCase faultCasesEffectRename()
{
    return {"effect__effect_write",
            QStringLiteral("rename"),
            QStringLiteral("effect-mix-name"),
            QStringLiteral("Could not rename the effect"),
            [](WalkUser &user) {
                faultCasesEffectMenu(user, faultCasesTexts().rename());
                user.typeName(QStringLiteral(" Renamed"));
                user.confirmName();
            }};
}

// The delete alert stays open on the failure; the user cancels it.
FaultCase faultCasesEffectDelete()
{
    return {"effect__effect_delete_by_id",
            {},
            QStringLiteral("effect-mix-name"),
            QStringLiteral("Could not delete the effect"),
            [](WalkUser &user) {
                faultCasesEffectMenu(user, faultCasesTexts().deleteLabel());
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the delete alert"));
                user.clickText(faultCasesTexts().deleteLabel(), alert);
            },
            [](WalkUser &user) {
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the delete alert"));
                user.clickText(faultCasesTexts().cancel(), alert);
                user.waitForNoDialog();
            }};
}

// Starts the scene with its play button before the walk starts it by a note.
FaultCase faultCasesSceneActivate()
{
    return {"scene__scene_activate_by_id",
            {},
            QStringLiteral("activated-by-note"),
            QStringLiteral("Could not activate the scene"),
            [](WalkUser &user) {
                auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
                const QList<SceneItem> scenes = test::await(Scene::list());
                if (scenes.isEmpty())
                    throw std::runtime_error("no scene is stored");
                const qint64 id = scenes.first().id();
                user.waitUntil(QStringLiteral("the scene's play button"),
                               [page, id] { return page->sceneList()->playButton(id) != nullptr; });
                user.click(page->sceneList()->playButton(id));
            }};
}

// Opens the dialog that finds devices on the network, from the Devices tab.
AddFixtureDevicesDialog *faultCasesOpenDiscovery(WalkUser &user)
{
    user.clickText(faultCasesTexts().setting(2));
    user.clickText(faultCasesTexts().device(2));
    user.clickNamed(QStringLiteral("create"));
    return user.waitFor<AddFixtureDevicesDialog>(QStringLiteral("the add-devices dialog"));
}

// The user leaves the add-devices dialog with its Cancel button.
void faultCasesCancelDiscovery(WalkUser &user)
{
    auto *dialog = user.waitFor<AddFixtureDevicesDialog>(QStringLiteral("the add-devices dialog"));
    user.clickText(faultCasesTexts().cancel(), dialog);
    user.waitForNoDialog();
}

FaultCase faultCasesDiscovery()
{
    return {"fixture_discovery__start_discovery",
            {},
            QStringLiteral("settings-midi"),
            QStringLiteral("Starting the stream fixture_discovery__start_discovery failed"),
            [](WalkUser &user) { faultCasesOpenDiscovery(user); },
            &faultCasesCancelDiscovery};
}

// Ticks the first device found and adds it: the pairing fails.
FaultCase faultCasesPairing()
{
    return {"fixture_discovery__fixture_result_pair",
            {},
            QStringLiteral("settings-midi"),
            QStringLiteral("A fixture device could not be paired"),
            [](WalkUser &user) {
                AddFixtureDevicesDialog *dialog = faultCasesOpenDiscovery(user);
                user.waitUntil(QStringLiteral("a device found"), [dialog] {
                    const QList<AppCheckbox *> rows = dialog->shownRows();
                    return !rows.isEmpty() && WalkUser::isShown(rows.first());
                });
                user.click(dialog->shownRows().first());
                user.waitUntil(QStringLiteral("a device to add"),
                               [dialog] { return dialog->addButton()->isEnabled(); });
                user.click(dialog->addButton());
            },
            &faultCasesCancelDiscovery};
}

} // namespace

QList<FaultCase> faultCases()
{
    return {
        faultCasesCreate(
            "effect_color__effect_color_scheme_create",
            QStringLiteral("color-scheme-name"),
            [] { return faultCasesTexts().colorScheme(2); },
            QStringLiteral("color scheme")),
        faultCasesColorSchemeSave(),
        faultCasesCreate(
            "effect__effect_create",
            QStringLiteral("effect-name"),
            [] { return faultCasesTexts().effect(2); },
            QStringLiteral("effect")),
        faultCasesEffectSave(),
        faultCasesEffectRename(),
        faultCasesEffectDelete(),
        faultCasesCreate(
            "effect_mix__effect_mix_create",
            QStringLiteral("effect-mix-name"),
            [] { return faultCasesTexts().effectMix(2); },
            QStringLiteral("effect mix")),
        faultCasesSettingsRead(
            "audio__audio_device",
            QStringLiteral("settings-audio"),
            [] { return QStringLiteral("Audio"); },
            QStringLiteral("The audio device could not be read")),
        faultCasesSettingsRead(
            "audio__audio_device_list",
            QStringLiteral("settings-audio"),
            [] { return QStringLiteral("Audio"); },
            QStringLiteral("The audio devices could not be read")),
        faultCasesSettingsRead(
            "fixture__fixture_all",
            QStringLiteral("settings-fixtures"),
            [] { return faultCasesTexts().fixture(2); },
            QStringLiteral("Could not read the fixtures")),
        faultCasesSettingsRead(
            "fixture_device__fixture_device_all",
            QStringLiteral("settings-devices"),
            [] { return faultCasesTexts().device(2); },
            QStringLiteral("The fixture devices could not be read")),
        faultCasesDiscovery(),
        faultCasesPairing(),
        faultCasesSettingsRead(
            "midi__midi_binding_list",
            QStringLiteral("settings-midi"),
            [] { return QStringLiteral("MIDI"); },
            QStringLiteral("The MIDI bindings could not be read")),
        faultCasesDialogButton("fixture__fixture_create",
                               QStringLiteral("fixture-left"),
                               &AddFixtureDialog::skipButton,
                               QStringLiteral("The fixture could not be created")),
        faultCasesScenesRead("scene__scene_list", QStringLiteral("Could not list the scenes")),
        faultCasesScenesRead("scene__scene_active_scene_id",
                             QStringLiteral("Could not read the fixtures and the active scene")),
        faultCasesDialogButton("scene__scene_create",
                               QStringLiteral("scene"),
                               &CreateSceneDialog::createButton,
                               QStringLiteral("The scene could not be created")),
        faultCasesSceneSave(),
        faultCasesSceneActivate(),
        faultCasesDialogButton("midi__midi_binding_add",
                               QStringLiteral("midi-bound"),
                               &AddMidiBindingDialog::addButton,
                               QStringLiteral("The MIDI binding could not be added")),
        faultCasesSceneDuplicate(),
        faultCasesSceneReorder(),
        faultCasesSceneDelete(),
    };
}
