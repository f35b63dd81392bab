#include "fault_cases.h"

#include "app_rail.h"
#include "l10n/app_localizations.h"
#include "pages/devices/add_fixture_devices_dialog.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/fixtures/add_fixture_dialog.h"
#include "pages/fixtures/fixtures.h"
#include "pages/library/color_scheme_editor.h"
#include "pages/library/effect_color_schemes.h"
#include "pages/library/effect_editor.h"
#include "pages/library/effect_mixes.h"
#include "pages/library/effects.h"
#include "pages/library/library_list_page.h"
#include "pages/midi/add_midi_binding_dialog.h"
#include "pages/midi/add_midi_ports_dialog.h"
#include "pages/midi/midi_port_bindings.h"
#include "pages/midi/midi_port_list.h"
#include "pages/mixes/blend_mode_chooser.h"
#include "pages/mixes/effect_chooser.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/layer_editor.h"
#include "pages/mixes/layer_tile.h"
#include "pages/mixes/load_effect_mix_dialog.h"
#include "pages/scene_editor/add_fixture_dialog.h"
#include "pages/scene_editor/color_scheme_pane.h"
#include "pages/scene_editor/effect_mix_setup.h"
#include "pages/scene_editor/fixture_pane.h"
#include "pages/scene_editor/load_color_scheme_dialog.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scenes/create_scene_dialog.h"
#include "pages/scenes/scene_list.h"
#include "pages/scenes/scenes.h"
#include "pages/settings/audio.h"
#include "pages/settings/channel_levels.h"
#include "pages/settings/midi_page.h"
#include "quor/api/audio.h"
#include "quor/api/effect.h"
#include "quor/api/effect_mix.h"
#include "quor/api/fixture.h"
#include "quor/api/midi.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "support/engine.h"
#include "walk_file_dialogs.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_import_dialog.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/app_text_box.h"
#include "widgets/app_toggle.h"
#include "widgets/hex_color_field.h"

#include <QAbstractButton>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

const AppLocalizations &faultCasesTexts()
{
    return AppLocalizations::of();
}

// Clicks the navigation rail's button with this label: in French the effect editor shows the
// settings' word over its parameters.
void faultCasesRail(WalkUser &user, const QString &label)
{
    user.click(user.waitFor<QAbstractButton>(
        QStringLiteral("the button ") + label,
        [&label](const QAbstractButton *button) { return button->text() == label; },
        user.waitFor<AppRail>(QStringLiteral("the navigation rail"))));
}

void faultCasesOpenSettings(WalkUser &user)
{
    faultCasesRail(user, faultCasesTexts().setting(2));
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
                faultCasesOpenSettings(user);
                user.clickText(tab());
            },
            [](WalkUser &user) {
                user.clickText(faultCasesTexts().library());
            }};
}

// Opens the scenes page, whose list the fault hits; the user goes to the library, and the walk's
// own step opens the page again.
FaultCase
faultCasesScenesRead(const char *operation, const QString &logged, const QString &what = {})
{
    return {operation,
            what,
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

// Chooses an entry of the menu of the row of the stored item named `name` on a list page.
template<class Item>
void faultCasesRowMenu(WalkUser &user,
                       LibraryListPage *page,
                       const QList<Item> &stored,
                       const QString &name,
                       const QString &entry)
{
    const auto item = std::find_if(
        stored.begin(), stored.end(), [&name](const Item &each) { return each.name() == name; });
    if (item == stored.end())
        throw std::runtime_error("nothing named " + name.toStdString() + " is stored");
    const QString id = item->id();
    user.waitUntil(QStringLiteral("the row of ") + name,
                   [page, id] { return page->actionMenu(id) != nullptr; });
    user.chooseMenuEntry(page->actionMenu(id), entry);
}

// The list page of the library's tab `tab`, whose page is a Page.
template<class Page>
LibraryListPage *faultCasesLibraryTab(WalkUser &user, const QString &tab)
{
    user.clickText(faultCasesTexts().library());
    user.clickText(tab);
    return user.waitFor<Page>(QStringLiteral("the tab ") + tab)->page();
}

// Chooses an entry of the menu of the effect "Walk Pulse" on the library's effects tab.
void faultCasesEffectMenu(WalkUser &user, const QString &entry)
{
    faultCasesRowMenu(user,
                      faultCasesLibraryTab<Effects>(user, faultCasesTexts().effect(2)),
                      test::await(Effect::list()),
                      QStringLiteral("Walk Pulse"),
                      entry);
}

// Chooses an entry of the menu of the mix "Walk Mix" on the library's effect mixes tab.
void faultCasesMixMenu(WalkUser &user, const QString &entry)
{
    faultCasesRowMenu(user,
                      faultCasesLibraryTab<EffectMixes>(user, faultCasesTexts().effectMix(2)),
                      test::await(EffectMix::list()),
                      QStringLiteral("Walk Mix"),
                      entry);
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
    faultCasesOpenSettings(user);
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

// The user leaves the dialog that finds devices: the discovery is to stop.
FaultCase faultCasesStopDiscovery()
{
    FaultCase fault{"fixture_discovery__stop_discovery",
                    {},
                    QStringLiteral("settings-midi"),
                    QStringLiteral("The discovery of fixture devices could not be stopped"),
                    &faultCasesCancelDiscovery};
    fault.prepare = [](WalkUser &user) {
        faultCasesOpenDiscovery(user);
        user.settle();
    };
    return fault;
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

// The effect mixes tab lists "Walk Mix" alone, as before the failure.
void faultCasesMixListKept(WalkUser &user)
{
    auto *page = user.waitFor<EffectMixes>(QStringLiteral("the effect mixes tab"));
    user.waitUntil(QStringLiteral("Walk Mix alone in the list"), [page] {
        const QList<LibraryListEntry> &entries = page->page()->entries();
        return entries.size() == 1 && entries.first().name == u"Walk Mix";
    });
}

// Renames or duplicates "Walk Mix" from its row's menu: both store the mix under the new name.
FaultCase faultCasesMixNamed(const QString &entry, const QString &action)
{
    return {"effect_mix__effect_mix_write",
            action,
            QStringLiteral("settings-audio"),
            QStringLiteral("Could not %1 the effect mix").arg(action),
            [entry](WalkUser &user) {
                faultCasesMixMenu(user, entry);
                user.typeName(QStringLiteral(" Fault"));
                user.confirmName();
            },
            &faultCasesMixListKept};
}

FaultCase faultCasesMixDelete()
{
    return {"effect_mix__effect_mix_delete_by_id",
            {},
            QStringLiteral("settings-audio"),
            QStringLiteral("Could not delete the effect mix"),
            [](WalkUser &user) {
                faultCasesMixMenu(user, faultCasesTexts().deleteLabel());
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the delete alert"));
                user.clickText(faultCasesTexts().deleteLabel(), alert);
            },
            [](WalkUser &user) {
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the delete alert"));
                user.clickText(faultCasesTexts().cancel(), alert);
                user.waitForNoDialog();
                faultCasesMixListKept(user);
            }};
}

// A folder for the files the walk exports and imports, gone with the walk.
QString faultCasesFile(const QString &name)
{
    static const QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder for the walk's files");
    return folder.filePath(name);
}

// Exports "Walk Mix" to a file the walk names; the failed export leaves no file behind and says
// why in an alert, which the user closes.
FaultCase faultCasesMixExport()
{
    return {"effect_mix__effect_mix_write_to_file",
            {},
            QStringLiteral("settings-audio"),
            QStringLiteral("Could not export the effect mix"),
            [](WalkUser &user) {
                WalkFileDialogs::installed().answerSave(
                    faultCasesFile(QStringLiteral("export.kvmix")));
                faultCasesMixMenu(user, faultCasesTexts().exportLabel());
            },
            [](WalkUser &user) {
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the failure's alert"));
                if (QFile::exists(faultCasesFile(QStringLiteral("export.kvmix"))))
                    throw std::runtime_error("the failed export left its file");
                user.clickText(faultCasesTexts().close(), alert);
                user.waitForNoDialog();
            }};
}

// Imports a file holding "Walk Mix"; the import dialog stops at the file, and the user cancels.
FaultCase faultCasesMixImport(const char *operation, const QString &what)
{
    return {operation,
            what,
            QStringLiteral("settings-audio"),
            QStringLiteral("Could not import"),
            [](WalkUser &user) {
                const QString path = faultCasesFile(QStringLiteral("import.kvmix"));
                if (!QFile::exists(path)) {
                    const QList<EffectMixItem> mixes = test::await(EffectMix::list());
                    if (mixes.isEmpty())
                        throw std::runtime_error("the library keeps no effect mix");
                    test::await(test::await(EffectMix::read(mixes.first().id())).writeToFile(path));
                }
                WalkFileDialogs::installed().answerOpen({path});
                user.clickText(faultCasesTexts().library());
                user.clickText(faultCasesTexts().effectMix(2));
                auto *page = user.waitFor<EffectMixes>(QStringLiteral("the effect mixes tab"));
                user.click(page->page()->importButton());
            },
            [](WalkUser &user) {
                auto *import = user.waitFor<AppImportDialog>(QStringLiteral("the import dialog"));
                user.waitUntil(QStringLiteral("the import stopped at the file"), [import] {
                    return import->state() == ImportDialogState::showError;
                });
                user.clickText(faultCasesTexts().cancel(), import);
                user.waitForNoDialog();
                faultCasesMixListKept(user);
            }};
}

SceneEditor *faultCasesSceneEditor(const WalkUser &user)
{
    return user.waitFor<SceneEditor>(QStringLiteral("the scene editor"));
}

// Chooses the fixture "Walk Left" of the open scene and loads "Walk Mix" from the library onto
// it; the walk's step then loads it again.
FaultCase faultCasesSceneLoadMix(const char *operation, const QString &logged)
{
    return {operation,
            QStringLiteral("scene load"),
            QStringLiteral("scene-fixture-mix"),
            logged,
            [](WalkUser &user) {
                SceneEditor *editor = faultCasesSceneEditor(user);
                user.chooseDropDownEntry(editor->fixturePane()->dropDown(),
                                         QStringLiteral("Walk Left"));
                user.waitUntil(QStringLiteral("the effect-mix setup"), [editor] {
                    return editor->effectMixSetup() && WalkUser::isShown(editor->effectMixSetup());
                });
                EffectMixSetup *setup = editor->effectMixSetup();
                user.click(user.waitFor<AppListTile>(
                    QStringLiteral("the library mix Walk Mix"),
                    [](const AppListTile *row) { return row->text()->title() == u"Walk Mix"; },
                    setup));
                user.waitUntil(QStringLiteral("a mix chosen to load"),
                               [setup] { return setup->loadButton()->isEnabled(); });
                user.click(setup->loadButton());
            }};
}

// Opens the scene editor's dialog that adds fixtures; the user cancels it.
FaultCase faultCasesSceneAddFixture()
{
    return {
        "fixture__fixture_all",
        QStringLiteral("scene add fixture"),
        QStringLiteral("scene-fixture-mix"),
        QStringLiteral("Reading the fixtures to add failed"),
        [](WalkUser &user) { user.click(faultCasesSceneEditor(user)->fixturePane()->addButton()); },
        [](WalkUser &user) {
            auto *dialog = user.waitFor<scene_editor::AddFixtureDialog>(
                QStringLiteral("the add-fixture dialog"));
            user.click(dialog->cancelButton());
            user.waitForNoDialog();
        }};
}

// Opens the dialog that loads a colour scheme from the library into the scene; the user cancels
// it.
FaultCase faultCasesSceneLoadColorScheme()
{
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
    return {operation,
            QStringLiteral("scene save to library"),
            QStringLiteral("scene-saved"),
            logged,
            [menu](WalkUser &user) {
                user.chooseMenuEntry(menu(faultCasesSceneEditor(user)),
                                     faultCasesTexts().saveToLibraryAs());
                user.typeName(QStringLiteral("Walk Fault"));
                user.confirmName();
            }};
}

MidiPage *faultCasesMidiTab(WalkUser &user)
{
    faultCasesOpenSettings(user);
    user.clickText(QStringLiteral("MIDI"));
    return user.waitFor<MidiPage>(QStringLiteral("the MIDI tab"));
}

// Ticks the plugged port with this name in the dialog that connects ports, and adds it.
void faultCasesConnectPort(WalkUser &user, MidiPage *page, const QString &name)
{
    user.click(page->portList()->addButton());
    auto *dialog = user.waitFor<AddMidiPortsDialog>(QStringLiteral("the add-ports dialog"));
    qsizetype index = -1;
    user.waitUntil(QStringLiteral("the port ") + name + QStringLiteral(" offered"), [&] {
        const QList<MidiPortId> &ports = dialog->shownPorts();
        index = std::find_if(ports.begin(),
                             ports.end(),
                             [&name](const MidiPortId &port) { return port.name() == name; })
            - ports.begin();
        return index < dialog->checkboxes().size()
            && WalkUser::isShown(dialog->checkboxes()[index]);
    });
    user.click(dialog->checkboxes()[index]);
    user.waitUntil(QStringLiteral("a port to add"),
                   [dialog] { return dialog->addButton()->isEnabled(); });
    user.click(dialog->addButton());
}

// Disconnects the only port connected, from its row's menu.
void faultCasesDisconnectPort(WalkUser &user, MidiPage *page)
{
    user.waitUntil(QStringLiteral("the port's row"), [page] {
        const QList<AppListTile *> rows = page->portList()->rows();
        return rows.size() == 1 && WalkUser::isShown(rows.first());
    });
    user.chooseMenuEntry(user.waitFor<AppPulldownButton>(QStringLiteral("the port's menu"),
                                                         {},
                                                         page->portList()->rows().first()),
                         faultCasesTexts().deleteLabel());
}

constexpr const char *faultCasesPortName = "Walk Fault Port";
constexpr const char *faultCasesPortId = "walk-fault-port";

// A port is plugged in and the user connects it; the port list then shows no port connected,
// and the port is unplugged again.
FaultCase faultCasesPortConnect()
{
    return {"midi__midi_port_id_connect",
            {},
            QStringLiteral("settings-about"),
            QStringLiteral("The chosen MIDI ports could not all be connected"),
            [](WalkUser &user) {
                test::EngineControls::get().midiSetPort(faultCasesPortName, faultCasesPortId, true);
                faultCasesConnectPort(
                    user, faultCasesMidiTab(user), QString::fromLatin1(faultCasesPortName));
            },
            [](WalkUser &user) {
                user.waitForNoDialog();
                auto *page = user.waitFor<MidiPage>(QStringLiteral("the MIDI tab"));
                user.settle();
                if (!page->connectedPorts().isEmpty())
                    throw std::runtime_error("the port list shows a port connected");
                test::EngineControls::get().midiSetPort(
                    faultCasesPortName, faultCasesPortId, false);
            }};
}

// The user connects a port that is plugged in and disconnects it; once the failure is logged the
// port is still listed, and the user disconnects it again.
FaultCase faultCasesPortDisconnect()
{
    return {"midi__midi_port_id_disconnect",
            {},
            QStringLiteral("settings-about"),
            QStringLiteral("The MIDI port could not be disconnected"),
            [](WalkUser &user) {
                test::EngineControls::get().midiSetPort(faultCasesPortName, faultCasesPortId, true);
                MidiPage *page = faultCasesMidiTab(user);
                faultCasesConnectPort(user, page, QString::fromLatin1(faultCasesPortName));
                user.waitForNoDialog();
                user.waitUntil(QStringLiteral("the port connected"),
                               [page] { return page->connectedPorts().size() == 1; });
                faultCasesDisconnectPort(user, page);
            },
            [](WalkUser &user) {
                auto *page = user.waitFor<MidiPage>(QStringLiteral("the MIDI tab"));
                user.settle();
                if (page->connectedPorts().size() != 1)
                    throw std::runtime_error("the port is no longer listed");
                faultCasesDisconnectPort(user, page);
                user.waitUntil(QStringLiteral("the port disconnected"),
                               [page] { return page->connectedPorts().isEmpty(); });
                test::EngineControls::get().midiSetPort(
                    faultCasesPortName, faultCasesPortId, false);
            }};
}

// The user connects the walk's pad to see its binding, and removes the binding; once the failure
// is logged the binding is still listed, and the user disconnects the pad again.
FaultCase faultCasesBindingRemove()
{
    return {
        "midi__midi_binding_remove",
        {},
        QStringLiteral("read-back"),
        QStringLiteral("The MIDI binding could not be removed"),
        [](WalkUser &user) {
            MidiPage *page = faultCasesMidiTab(user);
            test::EngineControls::get().midiSetPort("Walk Pad", "walk-pad", true);
            faultCasesConnectPort(user, page, QStringLiteral("Walk Pad"));
            user.waitForNoDialog();
            MidiPortBindings *bindings = page->portBindings();
            user.waitUntil(QStringLiteral("the pad's binding listed"), [bindings] {
                return bindings->rows().size() == 1 && WalkUser::isShown(bindings->rows().first());
            });
            user.chooseMenuEntry(
                user.waitFor<AppPulldownButton>(
                    QStringLiteral("the binding's menu"), {}, bindings->rows().first()),
                faultCasesTexts().remove());
        },
        [](WalkUser &user) {
            auto *page = user.waitFor<MidiPage>(QStringLiteral("the MIDI tab"));
            user.settle();
            if (page->portBindings()->rows().size() != 1)
                throw std::runtime_error("the binding is no longer listed");
            MidiPortList *ports = page->portList();
            user.chooseMenuEntry(user.waitFor<AppPulldownButton>(
                                     QStringLiteral("the pad's menu"), {}, ports->rows().first()),
                                 faultCasesTexts().deleteLabel());
            user.waitUntil(QStringLiteral("the pad disconnected"),
                           [page] { return page->connectedPorts().isEmpty(); });
            test::EngineControls::get().midiSetPort("Walk Pad", "walk-pad", false);
        }};
}

// Asks to update the embedded copies of "Walk Pulse"; the alert stays open on the failure and
// the user cancels it.
FaultCase faultCasesEffectUpdateEmbedded()
{
    return {"effect__effect_update_embedded_instances",
            {},
            QStringLiteral("effect-mix-name"),
            QStringLiteral("Could not update the embedded copies of the effect"),
            [](WalkUser &user) {
                faultCasesEffectMenu(user, faultCasesTexts().updateEmbedded());
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the update alert"));
                user.clickText(faultCasesTexts().update(), alert);
            },
            [](WalkUser &user) {
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the update alert"));
                user.clickText(faultCasesTexts().cancel(), alert);
                user.waitForNoDialog();
            }};
}

// Adds a layer to the fixture's mix in the scene editor; the mix keeps no layer.
FaultCase faultCasesLayerCreate()
{
    return {"effect_mix__layer_create",
            {},
            QStringLiteral("scene-layer"),
            QStringLiteral("The layer could not be added"),
            [](WalkUser &user) {
                user.click(faultCasesSceneEditor(user)->effectMixPane()->addLayerButton());
            },
            [](WalkUser &user) {
                user.settle();
                if (!faultCasesSceneEditor(user)->effectMixPane()->effectMix().layers().isEmpty())
                    throw std::runtime_error("the mix shows a layer the engine did not make");
            }};
}

// Switches the audio device's first channel; the switch then shows what the engine keeps.
FaultCase faultCasesChannelSwitch()
{
    return {"audio__set_channel_enabled",
            {},
            QStringLiteral("settings-fixtures"),
            QStringLiteral("The audio channel could not be switched"),
            [](WalkUser &user) {
                ChannelLevels *channels
                    = user.waitFor<Audio>(QStringLiteral("the audio tab"))->channelLevels();
                user.waitUntil(QStringLiteral("a channel's switch"), [channels] {
                    const QList<AppToggle *> switches = channels->switches();
                    return !switches.isEmpty() && WalkUser::isShown(switches.first());
                });
                user.click(channels->switches().first());
            },
            [](WalkUser &user) {
                AppToggle *toggle = user.waitFor<Audio>(QStringLiteral("the audio tab"))
                                        ->channelLevels()
                                        ->switches()
                                        .first();
                user.settle();
                const bool stored = test::await(audioDevice()).channels().constFirst().enabled();
                if (toggle->value() != stored)
                    throw std::runtime_error("the channel's switch shows what the engine lacks");
            }};
}

// Renames or deletes the fixture "Walk Left" from its row on the Fixtures tab.
void faultCasesFixtureMenu(WalkUser &user, const QString &entry)
{
    faultCasesOpenSettings(user);
    user.clickText(faultCasesTexts().fixture(2));
    faultCasesRowMenu(user,
                      user.waitFor<Fixtures>(QStringLiteral("the fixtures tab"))->listPage(),
                      test::await(Fixture::all()),
                      QStringLiteral("Walk Left"),
                      entry);
}

FaultCase faultCasesFixtureRename()
{
    return {"fixture__fixture_write",
            QStringLiteral("rename"),
            QStringLiteral("scenes"),
            QStringLiteral("Could not rename the fixture"),
            [](WalkUser &user) {
                faultCasesFixtureMenu(user, faultCasesTexts().rename());
                user.typeName(QStringLiteral(" Fault"));
                user.confirmName();
            }};
}

FaultCase faultCasesFixtureDelete()
{
    return {"fixture__fixture_delete",
            {},
            QStringLiteral("scenes"),
            QStringLiteral("Could not delete the fixture"),
            [](WalkUser &user) {
                faultCasesFixtureMenu(user, faultCasesTexts().deleteLabel());
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the delete alert"));
                user.clickText(faultCasesTexts().deleteLabel(), alert);
            },
            [](WalkUser &user) {
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the delete alert"));
                user.clickText(faultCasesTexts().cancel(), alert);
                user.waitForNoDialog();
            }};
}

// Renames the scene from its row's menu.
FaultCase faultCasesSceneRename()
{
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
                if (faultCasesSceneRows(list) != QStringList{QStringLiteral("Walk Scene")})
                    throw std::runtime_error("the scene's row shows another name");
            }};
}

// Taps the row of the library entry named `name` on its tab, which reads the entry for the
// editor; the editor keeps what it showed.
template<class Page>
FaultCase faultCasesLibrarySelect(const char *operation,
                                  const QString &before,
                                  QString (*tab)(),
                                  const QString &name,
                                  const QString &noun)
{
    const auto row = [tab, name](WalkUser &user) {
        LibraryListPage *page = faultCasesLibraryTab<Page>(user, tab());
        std::optional<QString> id;
        user.waitUntil(QStringLiteral("the row of ") + name, [page, &name, &id] {
            for (const LibraryListEntry &entry : page->entries()) {
                if (entry.name == name)
                    id = entry.id;
            }
            return id && page->row(*id) && WalkUser::isShown(page->row(*id));
        });
        user.settle();
        return page->row(*id);
    };
    FaultCase fault{operation,
                    QStringLiteral("select"),
                    before,
                    QStringLiteral("Could not select the ") + noun,
                    [row](WalkUser &user) {
                        user.click(row(user));
                    }};
    fault.prepare = [row](WalkUser &user) {
        row(user);
    };
    return fault;
}

// Plays the note again while the binding dialog listens: looking up what it is bound to fails,
// and the dialog still shows the note the walk's step then binds.
FaultCase faultCasesBindingLookup()
{
    return {"midi__midi_binding_for_event",
            {},
            QStringLiteral("midi-bound"),
            QStringLiteral("The binding of a MIDI event could not be looked up"),
            [](WalkUser &user) {
                user.waitFor<AddMidiBindingDialog>(QStringLiteral("the add-MIDI-binding dialog"));
                test::EngineControls::get().midiSendNote("Walk Pad", "walk-pad", 0, 60);
            }};
}

// Another audio input is plugged in and the user chooses it; the drop-down then shows the device
// the engine kept.
FaultCase faultCasesAudioDevice()
{
    return {
        "audio__set_audio_device",
        {},
        QStringLiteral("settings-fixtures"),
        QStringLiteral("The audio device could not be changed"),
        [](WalkUser &user) {
            test::EngineControls::get().audioAddDevice("walk-fault-input", "Walk Input", 2);
            user.clickText(faultCasesTexts().library());
            faultCasesOpenSettings(user);
            user.clickText(QStringLiteral("Audio"));
            auto *page = user.waitFor<Audio>(QStringLiteral("the audio tab"));
            user.waitUntil(QStringLiteral("the new input offered"), [page] {
                return std::any_of(page->devices().begin(),
                                   page->devices().end(),
                                   [](const AudioConfig &d) { return d.name() == u"Walk Input"; });
            });
            user.chooseDropDownEntry(page->deviceDropDown(), QStringLiteral("Walk Input"));
        },
        [](WalkUser &user) {
            auto *page = user.waitFor<Audio>(QStringLiteral("the audio tab"));
            user.settle();
            if (page->deviceDropDown()->selection() != QVariant(test::await(audioDevice()).id()))
                throw std::runtime_error("the drop-down shows a device the engine did not take");
        }};
}

// Removes the fixture "Walk Right" from the scene with its button in the fixtures' drop-down;
// the scene keeps both fixtures.
FaultCase faultCasesSceneRemoveFixture()
{
    return {"scene__scene_remove_fixture",
            {},
            QStringLiteral("scene-saved"),
            QStringLiteral("could not be removed"),
            [](WalkUser &user) {
                AppDropDown *dropDown = faultCasesSceneEditor(user)->fixturePane()->dropDown();
                const QList<AppDropDownItem> &items = dropDown->items();
                const auto right
                    = std::find_if(items.begin(), items.end(), [](const AppDropDownItem &item) {
                          return item.label == u"Walk Right";
                      });
                if (right == items.end())
                    throw std::runtime_error("the scene does not list Walk Right");
                const qsizetype index = right - items.begin();
                user.click(dropDown->button());
                user.waitUntil(QStringLiteral("the drop-down's menu"), [dropDown, index] {
                    return dropDown->menuEntries().size() > index
                        && WalkUser::isShown(dropDown->menuEntries().at(index));
                });
                user.click(
                    user.waitFor<AppIconButton>(QStringLiteral("the remove button of Walk Right"),
                                                {},
                                                dropDown->menuEntries().at(index)));
            },
            [](WalkUser &user) {
                SceneEditor *editor = faultCasesSceneEditor(user);
                user.settle();
                if (editor->session()->workingCopy().fixtures().size() != 2
                    || editor->fixturePane()->dropDown()->items().size() != 3)
                    throw std::runtime_error("the scene no longer shows both fixtures");
            }};
}

// Opens the create-scene dialog, which reads what it offers; the user cancels it, and the walk's
// step opens it again.
FaultCase faultCasesCreateSceneRead(const char *operation, const QString &logged)
{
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
            user.clickText(faultCasesTexts().cancel(), dialog);
            user.waitForNoDialog();
        }};
}

// Opens the dialog that loads a library mix onto the fixture; the user cancels it.
FaultCase faultCasesMixPaneLoad()
{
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
    return {"scene__scene_read",
            QStringLiteral("select"),
            QStringLiteral("scenes-reordered"),
            QStringLiteral("Could not select the scene"),
            [](WalkUser &user) {
                auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
                const qint64 id = faultCasesSceneId(QStringLiteral("Walk Scene"));
                user.click(page->sceneList()->row(id)->text());
            },
            [](WalkUser &user) {
                auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
                const qint64 copy = faultCasesSceneId(QStringLiteral("Walk Copy"));
                user.settle();
                const AppListTile *row = page->sceneList()->row(copy);
                if (faultCasesSceneEditor(user)->session()->workingCopy().id() != copy || !row
                    || !row->isSelected())
                    throw std::runtime_error("the copy is no longer the scene selected");
            }};
}

// The Fixtures tab, open and done with what it does when it opens: read the fixtures and put the
// one it shows in edit mode.
Fixtures *faultCasesFixturesTab(WalkUser &user)
{
    faultCasesOpenSettings(user);
    user.clickText(faultCasesTexts().fixture(2));
    auto *page = user.waitFor<Fixtures>(QStringLiteral("the fixtures tab"));
    user.waitUntil(QStringLiteral("a fixture shown"),
                   [page] { return page->selectedFixture().has_value(); });
    user.settle();
    return page;
}

// Taps the row of "Walk Right" on the Fixtures tab: the fixture shown is to enter edit mode.
FaultCase faultCasesFixtureEnterEditMode()
{
    FaultCase fault{
        "fixture__fixture_enter_edit_mode",
        {},
        QStringLiteral("scenes"),
        QStringLiteral("The fixture could not enter edit mode"),
        [](WalkUser &user) {
            auto *page = user.waitFor<Fixtures>(QStringLiteral("the fixtures tab"));
            const QList<Fixture> fixtures = test::await(Fixture::all());
            const auto right
                = std::find_if(fixtures.begin(), fixtures.end(), [](const Fixture &fixture) {
                      return fixture.name() == u"Walk Right";
                  });
            if (right == fixtures.end())
                throw std::runtime_error("the fixture Walk Right is not stored");
            const QString id = right->id();
            user.waitUntil(QStringLiteral("the row of Walk Right"), [page, id] {
                const AppListTile *row = page->listPage()->row(id);
                return row && WalkUser::isShown(row);
            });
            user.click(page->listPage()->row(id));
        },
        [](WalkUser &user) {
            auto *page = user.waitFor<Fixtures>(QStringLiteral("the fixtures tab"));
            if (!page->selectedFixture() || page->selectedFixture()->name() != u"Walk Right")
                throw std::runtime_error("the tab does not show the fixture tapped");
        }};
    fault.prepare = [](WalkUser &user) {
        faultCasesFixturesTab(user);
    };
    return fault;
}

// Leaves the Fixtures tab for the scenes: the fixture shown is to leave edit mode.
FaultCase faultCasesFixtureExitEditMode()
{
    FaultCase fault{"fixture__fixture_exit_edit_mode",
                    {},
                    QStringLiteral("scenes"),
                    QStringLiteral("The fixture could not leave edit mode"),
                    [](WalkUser &user) {
                        user.clickText(faultCasesTexts().library());
                    }};
    fault.prepare = [](WalkUser &user) {
        faultCasesFixturesTab(user);
    };
    return fault;
}

// The editor of the scene's first layer, opened.
LayerEditor *faultCasesLayerEditor(WalkUser &user)
{
    EffectMixPane *pane = faultCasesSceneEditor(user)->effectMixPane();
    auto *tile = user.waitFor<LayerTile>(QStringLiteral("the layer's tile"), {}, pane);
    if (!tile->isExpanded())
        user.click(tile->header());
    return user.waitFor<LayerEditor>(QStringLiteral("the layer's editor"), {}, tile);
}

// Chooses the layer's effect again, or adds a filter to the layer; the layer stays as it was.
FaultCase faultCasesLayerEdit(const char *operation,
                              const QString &logged,
                              const std::function<void(WalkUser &, LayerEditor *)> &edit)
{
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
                        if (layers.size() != 1 || layers.first() != **layer)
                            throw std::runtime_error("the layer changed");
                    }};
    fault.prepare = [layer](WalkUser &user) {
        *layer = faultCasesLayerEditor(user)->layer();
    };
    return fault;
}

// Opens a tab of the library, whose list the fault hits; the user then opens another tab and this
// one again, which lists the entry named `name` alone once more.
template<class Page>
FaultCase faultCasesLibraryRead(const char *operation,
                                const QString &before,
                                QString (*tab)(),
                                QString (*otherTab)(),
                                const QString &name,
                                const QString &noun)
{
    FaultCase fault{operation,
                    {},
                    before,
                    QStringLiteral("Could not list every ") + noun,
                    [tab](WalkUser &user) {
                        user.clickText(faultCasesTexts().library());
                        user.clickText(tab());
                    },
                    [tab, otherTab, name](WalkUser &user) {
                        user.clickText(otherTab());
                        LibraryListPage *page = faultCasesLibraryTab<Page>(user, tab());
                        user.waitUntil(name + QStringLiteral(" listed again"), [page, name] {
                            const QList<LibraryListEntry> &entries = page->entries();
                            return entries.size() == 1 && entries.first().name == name;
                        });
                    }};
    fault.prepare = [](WalkUser &user) {
        faultCasesOpenSettings(user);
    };
    return fault;
}

// Shows the mix of "Walk Left" in the scene editor.
void faultCasesShowLeftMix(WalkUser &user)
{
    SceneEditor *editor = faultCasesSceneEditor(user);
    user.chooseDropDownEntry(editor->fixturePane()->dropDown(), QStringLiteral("Walk Left"));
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
    for (const AppDropDownItem &item : items) {
        if (item.value == blend->selection())
            previous = item.label;
    }
    const auto other
        = std::find_if(items.begin(), items.end(), [blend](const AppDropDownItem &item) {
              return item.value != blend->selection();
          });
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
    const auto previous = std::make_shared<QString>();
    FaultCase fault{
        "scene__scene_run",
        QStringLiteral("live edit"),
        QStringLiteral("scene-copy"),
        QStringLiteral("Could not run the changed scene"),
        [previous](WalkUser &user) { *previous = faultCasesChangeBlend(user); },
        [previous](WalkUser &user) {
            SceneEditor *editor = faultCasesSceneEditor(user);
            user.chooseDropDownEntry(faultCasesLayerEditor(user)->blendModeChooser()->dropDown(),
                                     *previous);
            AppButton *save = faultCasesSaveButton(user, editor);
            user.waitUntil(QStringLiteral("the change to save"),
                           [save] { return save->isEnabled(); });
            user.click(save);
            user.waitUntil(QStringLiteral("nothing left to save"),
                           [save] { return !save->isEnabled(); });
            user.chooseDropDownEntry(editor->fixturePane()->dropDown(),
                                     QStringLiteral("All Fixtures"));
        }};
    fault.prepare = &faultCasesShowLeftMix;
    return fault;
}

// The user comes back to the scenes: the live scene is in the editor as stored, nothing to save.
void faultCasesBackToStoredScene(WalkUser &user)
{
    faultCasesRail(user, faultCasesTexts().scene(2));
    auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
    const qint64 id = faultCasesSceneId(QStringLiteral("Walk Scene"));
    const Scene stored = test::await(Scene::read(id));
    user.waitUntil(QStringLiteral("the stored scene in the editor"), [page, &stored] {
        const SceneEditor *editor = page->editor();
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
    FaultCase fault{operation,
                    QStringLiteral("discard"),
                    QStringLiteral("scene-copy"),
                    logged,
                    [](WalkUser &user) {
                        faultCasesChangeBlend(user);
                        faultCasesRail(user, faultCasesTexts().library());
                        auto *alert = user.waitFor<AppDialog>(QStringLiteral("the unsaved alert"));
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
                user.waitForNoDialog();
                if (faultCasesSceneEditor(user)->effectMixPane()->effectMix().layers().size() != 1)
                    throw std::runtime_error("the fixture's mix lost its layer");
            }};
}

// Opens the dialog that connects MIDI ports, which reads the ports there are; the user cancels it.
FaultCase faultCasesPortsRead()
{
    return {"midi__midi_port_id_available",
            {},
            QStringLiteral("settings-about"),
            QStringLiteral("The MIDI ports could not be read"),
            [](WalkUser &user) { user.click(faultCasesMidiTab(user)->portList()->addButton()); },
            [](WalkUser &user) {
                auto *dialog
                    = user.waitFor<AddMidiPortsDialog>(QStringLiteral("the add-ports dialog"));
                user.click(dialog->cancelButton());
                user.waitForNoDialog();
            }};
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
        faultCasesLibraryRead<EffectColorSchemes>(
            "effect_color__effect_color_scheme_read_all",
            QStringLiteral("effect-name"),
            [] { return faultCasesTexts().colorScheme(2); },
            [] { return faultCasesTexts().effect(2); },
            QStringLiteral("Walk Sunset"),
            QStringLiteral("color scheme")),
        faultCasesCreate(
            "effect__effect_create",
            QStringLiteral("effect-name"),
            [] { return faultCasesTexts().effect(2); },
            QStringLiteral("effect")),
        faultCasesEffectSave(),
        faultCasesEffectRename(),
        faultCasesEffectDelete(),
        faultCasesEffectUpdateEmbedded(),
        faultCasesLibraryRead<Effects>(
            "effect__effect_list",
            QStringLiteral("effect-mix-name"),
            [] { return faultCasesTexts().effect(2); },
            [] { return faultCasesTexts().effectMix(2); },
            QStringLiteral("Walk Pulse"),
            QStringLiteral("effect")),
        faultCasesLibrarySelect<Effects>(
            "effect__effect_read",
            QStringLiteral("effect-mix-name"),
            [] { return faultCasesTexts().effect(2); },
            QStringLiteral("Walk Pulse"),
            QStringLiteral("effect")),
        faultCasesCreate(
            "effect_mix__effect_mix_create",
            QStringLiteral("effect-mix-name"),
            [] { return faultCasesTexts().effectMix(2); },
            QStringLiteral("effect mix")),
        faultCasesMixNamed(faultCasesTexts().rename(), QStringLiteral("rename")),
        faultCasesMixNamed(faultCasesTexts().duplicate(), QStringLiteral("duplicate")),
        faultCasesMixDelete(),
        faultCasesLibraryRead<EffectMixes>(
            "effect_mix__effect_mix_list",
            QStringLiteral("settings-audio"),
            [] { return faultCasesTexts().effectMix(2); },
            [] { return faultCasesTexts().effect(2); },
            QStringLiteral("Walk Mix"),
            QStringLiteral("effect mix")),
        faultCasesLibrarySelect<EffectMixes>(
            "effect_mix__effect_mix_read",
            QStringLiteral("settings-audio"),
            [] { return faultCasesTexts().effectMix(2); },
            QStringLiteral("Walk Mix"),
            QStringLiteral("effect mix")),
        faultCasesMixExport(),
        faultCasesMixImport("effect_mix__effect_mix_read_from_file", {}),
        faultCasesMixImport("effect_mix__effect_mix_write", QStringLiteral("import")),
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
        faultCasesChannelSwitch(),
        faultCasesAudioDevice(),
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
        faultCasesStopDiscovery(),
        faultCasesSettingsRead(
            "midi__midi_binding_list",
            QStringLiteral("settings-midi"),
            [] { return QStringLiteral("MIDI"); },
            QStringLiteral("The MIDI bindings could not be read")),
        faultCasesDialogButton("fixture__fixture_create",
                               QStringLiteral("fixture-left"),
                               &AddFixtureDialog::skipButton,
                               QStringLiteral("The fixture could not be created")),
        faultCasesFixtureRename(),
        faultCasesFixtureDelete(),
        faultCasesFixtureEnterEditMode(),
        faultCasesFixtureExitEditMode(),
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
                               QStringLiteral("The scene could not be created")),
        faultCasesDialogButton("scene__scene_write",
                               QStringLiteral("scene"),
                               &CreateSceneDialog::createButton,
                               QStringLiteral("The scene could not be created")),
        faultCasesLayerCreate(),
        faultCasesSceneRemoveFixture(),
        faultCasesMixPaneLoad(),
        faultCasesMixPaneLoadChosen(),
        faultCasesLayerEdit("effect__effect_read",
                            QStringLiteral("Choosing the effect"),
                            [](WalkUser &user, LayerEditor *editor) {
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
        faultCasesPortsRead(),
        faultCasesPortConnect(),
        faultCasesPortDisconnect(),
        faultCasesBindingRemove(),
    };
}
