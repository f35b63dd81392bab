/*
 * Builds the fault cases for the library's tabs: colour schemes, effects and effect mixes. Each
 * case names an engine operation, the walk step it goes before, the text the page logs, a provoke
 * that makes the page call the operation, and optionally a recover and a prepare. Helpers build
 * the shared shapes: creating from a tab, selecting a row, listing a tab, and acting from a row's
 * menu. Cases rely on "Walk Sunset", "Walk Pulse" and "Walk Mix" already being stored, so each
 * goes before a step that follows the walk step creating what it touches. Export and import share
 * one temporary folder, and the import file is written once and reused.
 */
#include "fault_cases.h"

#include "fault_case_user.h"
#include "pages/library/color_scheme_editor.h"
#include "pages/library/effect_color_schemes.h"
#include "pages/library/effect_editor.h"
#include "pages/library/effect_mixes.h"
#include "pages/library/effects.h"
#include "pages/library/library_list_page.h"
#include "quor/api/effect.h"
#include "quor/api/effect_mix.h"
#include "support/await.h"
#include "walk_file_dialogs.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_import_dialog.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_text_box.h"
#include "widgets/hex_color_field.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>

#include <optional>
#include <stdexcept>

namespace {

// Creates an entry on a tab of the library as the walk's own step then does.
FaultCase faultCasesCreate(const char *operation,
                           const QString &before,
                           QString (*tab)(),
                           const QString &noun)
{
    // Fields fill in FaultCase order: operation, an empty `what`, before, logged and provoke.
    // recover and prepare stay empty, and kinds keep the default error, panic and malformed.
    return {operation,
            {},
            before,
            QStringLiteral("Could not create the ") + noun,
            [tab](WalkUser &user) {
                // The provoke starts from Library, so it works from whatever page the walk left.
                // `tab` is called here, when the step runs, so the label is read then.
                user.clickText(faultCasesTexts().library());
                user.clickText(tab());
                user.clickNamed(QStringLiteral("create"));
                // "Walk Fault" is a name no walk step uses, so the unstored case can later check
                // that it is absent from the list.
                user.typeName(QStringLiteral("Walk Fault"));
                user.confirmName();
            }};
}

// Creates an effect while the engine's store cannot save it: after a switch to another tab and
// back, the effects are listed without it.
FaultCase faultCasesEffectCreateUnstored()
{
    // This reuses the create provoke, but the operation faulted is effect__effect_write, and only
    // with the unwritable store kind.
    FaultCase fault = faultCasesCreate(
        "effect__effect_write",
        QStringLiteral("effect-name"),
        [] { return faultCasesTexts().effect(2); },
        QStringLiteral("effect"));
    // `what` tells this outcome apart from the save and rename cases that share
    // effect__effect_write in the report's table.
    fault.what = QStringLiteral("create");
    fault.kinds = {FaultKind::unwritableStore};
    // Switching tabs and back makes the effects tab list again from the store. The isLoaded check
    // matters because an empty, unloaded list would already satisfy none_of.
    fault.recover = [](WalkUser &user) {
        user.clickText(faultCasesTexts().effectMix(2));
        user.waitFor<EffectMixes>(QStringLiteral("the effect mixes tab"));
        LibraryListPage *page = faultCasesLibraryTab<Effects>(user, faultCasesTexts().effect(2));
        user.waitUntil(QStringLiteral("the effects listed again without Walk Fault"), [page] {
            const QList<LibraryListEntry> &entries = page->entries();
            return page->isLoaded()
                && std::none_of(entries.begin(), entries.end(), [](const LibraryListEntry &entry) {
                       return entry.name == u"Walk Fault";
                   });
        });
    };
    return fault;
}

// Edits the open effect's code and saves it; once the failure is logged, saving again works.
FaultCase faultCasesEffectSave()
{
    // This goes before effect-mix-name, which follows the walk's effect step, so the effect editor
    // waited for shows "Walk Pulse".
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
                // Ctrl+End puts the cursor at the end of the code, so " fault" is appended to what
                // the walk wrote.
                user.press(code, Qt::Key_End, Qt::ControlModifier);
                user.type(code, QStringLiteral(" fault"));
                AppButton *save = faultCasesSaveButton(user, editor);
                // Save enables only once the editor holds an unsaved edit. A click before that
                // would call no operation.
                user.waitUntil(QStringLiteral("an edit to save"),
                               [save] { return save->isEnabled(); });
                user.click(save);
            },
            [](WalkUser &user) {
                // The failed save leaves the edit unsaved, so Save is still enabled. A second save
                // that ends with Save disabled shows the editor works after the fault.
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
    // The editor is looked up on every call, so the helper serves both provoke and recover.
    auto *editor = user.waitFor<ColorSchemeEditor>(QStringLiteral("the colour scheme editor"));
    // The empty filter takes the first HexColorField found inside the editor.
    auto *field = user.waitFor<HexColorField>(QStringLiteral("a colour field"), {}, editor);
    QWidget *text = field->textBox()->editor();
    user.click(text);
    // Ctrl+A selects the field's current text so the typed hex replaces it. Return then commits
    // the value.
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
                // 00FF00 differs from the FF6A00 typed by the walk's colour scheme step, so the
                // editor has an edit to save.
                faultCasesTypeColor(user, QStringLiteral("00FF00"));
                auto *editor
                    = user.waitFor<ColorSchemeEditor>(QStringLiteral("the colour scheme editor"));
                AppButton *save = faultCasesSaveButton(user, editor);
                user.waitUntil(QStringLiteral("an edit to save"),
                               [save] { return save->isEnabled(); });
                user.click(save);
            },
            [](WalkUser &user) {
                // The recover types FF6A00 back, so the scheme ends with the colour the walk step
                // gave it.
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

// Chooses an entry of the menu of the effect "Walk Pulse" on the library's effects tab.
void faultCasesEffectMenu(WalkUser &user, const QString &entry)
{
    // The stored effects, awaited straight from the engine, go to the row-menu helper beside the
    // tab.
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

// The effect mixes tab lists "Walk Mix" alone, as before the failure.
void faultCasesMixListKept(WalkUser &user)
{
    // Exactly one entry, named "Walk Mix", must remain. A failed rename may not change the name, a
    // failed duplicate may not add a mix, and a failed delete may not remove it.
    auto *page = user.waitFor<EffectMixes>(QStringLiteral("the effect mixes tab"));
    user.waitUntil(QStringLiteral("Walk Mix alone in the list"), [page] {
        const QList<LibraryListEntry> &entries = page->page()->entries();
        return entries.size() == 1 && entries.first().name == u"Walk Mix";
    });
}

// Renames or duplicates "Walk Mix" from its row's menu: both store the mix under the new name.
FaultCase faultCasesMixNamed(const QString &entry, const QString &action)
{
    // `action` fills the logged text, e.g. "duplicate" gives "Could not duplicate the effect mix".
    // `entry` is the menu label that is clicked.
    return faultCasesMenuNamed("effect_mix__effect_mix_write",
                               action,
                               entry,
                               QStringLiteral("settings-audio"),
                               QStringLiteral("Could not %1 the effect mix").arg(action),
                               &faultCasesMixMenu,
                               &faultCasesMixListKept);
}

// A folder for the files the walk exports and imports, gone with the walk.
QString faultCasesFile(const QString &name)
{
    // The folder is static, so every call gets the same folder, created once. QTemporaryDir
    // removes it when it is destroyed at program exit. If the folder could not be made, the case
    // fails at once.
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
                // The answer for the save dialog is queued before the menu entry opens that
                // dialog.
                WalkFileDialogs::installed().answerSave(
                    faultCasesFile(QStringLiteral("export.kvmix")));
                faultCasesMixMenu(user, faultCasesTexts().exportLabel());
            },
            [](WalkUser &user) {
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the failure's alert"));
                // The file is checked while the alert is still open; if the failed export wrote
                // one, the case fails.
                if (QFile::exists(faultCasesFile(QStringLiteral("export.kvmix"))))
                    throw std::runtime_error("the failed export left its file");
                // The search for Close is limited to the alert, so a Close elsewhere on the page
                // is never hit.
                user.clickText(faultCasesTexts().close(), alert);
                user.waitForNoDialog();
            }};
}

// Imports a file holding a copy of "Walk Mix" under an id of its own, which the import stores
// (the mix itself it would leave as stored, unwritten); the import dialog stops at the file, and
// the user cancels.
FaultCase faultCasesMixImport(const char *operation, const QString &what)
{
    return {operation,
            what,
            QStringLiteral("settings-audio"),
            QStringLiteral("Could not import"),
            [](WalkUser &user) {
                // The file is written only on the first run. Later kinds of this case, and the
                // second import case, reuse it.
                const QString path = faultCasesFile(QStringLiteral("import.kvmix"));
                if (!QFile::exists(path)) {
                    // The first listed mix is read in full and written to the file under the id of
                    // a fresh EffectMix::create().
                    const QList<EffectMixItem> mixes = test::await(EffectMix::list());
                    if (mixes.isEmpty())
                        throw std::runtime_error("the library keeps no effect mix");
                    const EffectMix stored = test::await(EffectMix::read(mixes.first().id()));
                    test::await(
                        stored.copyWith({.id = EffectMix::create().id()}).writeToFile(path));
                }
                // The open dialog's answer is queued before the import button is clicked.
                WalkFileDialogs::installed().answerOpen({path});
                user.clickText(faultCasesTexts().library());
                user.clickText(faultCasesTexts().effectMix(2));
                auto *page = user.waitFor<EffectMixes>(QStringLiteral("the effect mixes tab"));
                user.click(page->page()->importButton());
            },
            [](WalkUser &user) {
                auto *import = user.waitFor<AppImportDialog>(QStringLiteral("the import dialog"));
                // In showError the import dialog stays open on the failure. Both import cases wait
                // for it, cancel, and then check the list still holds only "Walk Mix".
                user.waitUntil(QStringLiteral("the import stopped at the file"), [import] {
                    return import->state() == ImportDialogState::showError;
                });
                user.clickText(faultCasesTexts().cancel(), import);
                user.waitForNoDialog();
                faultCasesMixListKept(user);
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
                // The menu entry opens a confirming alert, and the operation runs only when Update
                // is clicked in it.
                faultCasesEffectMenu(user, faultCasesTexts().updateEmbedded());
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the update alert"));
                user.clickText(faultCasesTexts().update(), alert);
            },
            [](WalkUser &user) {
                // The alert stays open after the failure, so the same alert is found again and
                // cancelled.
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the update alert"));
                user.clickText(faultCasesTexts().cancel(), alert);
                user.waitForNoDialog();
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
    // `row` is shared by provoke and prepare. It scans every entry for `name`, keeping the last
    // match, and waits until that id has a row that is shown. It then settles the user before
    // returning the row.
    const auto row = [tab, name](WalkUser &user) {
        LibraryListPage *page = faultCasesLibraryTab<Page>(user, tab());
        std::optional<QString> id;
        // `id` is captured by reference and set inside the predicate, so it holds the matched id
        // once the wait returns.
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
                        // The row is found again at click time, so the click targets the row as it
                        // is now.
                        user.click(row(user));
                    }};
    // Prepare opens the tab and finds the row before the fault is scripted. The tab's own loading
    // therefore runs unfaulted, and the fault lands on the read the click triggers.
    fault.prepare = [row](WalkUser &user) {
        row(user);
    };
    return fault;
}

// Opens a tab of the library, whose list the fault hits; the user then opens another tab and this
// one again, which lists the entry named `name` once more (beside what a first start holds).
template<class Page>
FaultCase faultCasesLibraryRead(const char *operation,
                                const QString &before,
                                QString (*tab)(),
                                QString (*otherTab)(),
                                const QString &name,
                                const QString &noun)
{
    // The provoke only opens the tab. The listing done on opening is what the fault hits.
    FaultCase fault{operation,
                    {},
                    before,
                    QStringLiteral("Could not list every ") + noun,
                    [tab](WalkUser &user) {
                        user.clickText(faultCasesTexts().library());
                        user.clickText(tab());
                    },
                    [tab, otherTab, name](WalkUser &user) {
                        // Leaving for `otherTab` and coming back makes the tab list again. any_of
                        // is used because a first start holds other entries besides `name`.
                        user.clickText(otherTab());
                        LibraryListPage *page = faultCasesLibraryTab<Page>(user, tab());
                        user.waitUntil(name + QStringLiteral(" listed again"), [page, name] {
                            const QList<LibraryListEntry> &entries = page->entries();
                            return std::any_of(entries.begin(),
                                               entries.end(),
                                               [&name](const LibraryListEntry &entry) {
                                                   return entry.name == name;
                                               });
                        });
                    }};
    // Prepare moves the user to settings first, away from the library. The Library click in
    // provoke then opens the tab afresh, after the fault is scripted.
    fault.prepare = [](WalkUser &user) {
        faultCasesOpenSettings(user);
    };
    return fault;
}

} // namespace

// Cases are grouped by tab. Each `before` follows the walk step that stores what the case uses:
// colour scheme cases go before effect-name, effect cases before effect-mix-name, and mix cases
// before settings-audio. The two import cases share one provoke. The read-from-file case has an
// empty `what`, while the write case is marked "import" because the write operation also serves
// rename and duplicate.
QList<FaultCase> libraryFaultCases()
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
        faultCasesEffectCreateUnstored(),
        faultCasesEffectSave(),
        faultCasesMenuNamed("effect__effect_write",
                            QStringLiteral("rename"),
                            faultCasesTexts().rename(),
                            QStringLiteral("effect-mix-name"),
                            QStringLiteral("Could not rename the effect"),
                            &faultCasesEffectMenu),
        faultCasesMenuDelete("effect__effect_delete_by_id",
                             QStringLiteral("effect-mix-name"),
                             QStringLiteral("Could not delete the effect"),
                             &faultCasesEffectMenu),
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
        faultCasesMenuDelete("effect_mix__effect_mix_delete_by_id",
                             QStringLiteral("settings-audio"),
                             QStringLiteral("Could not delete the effect mix"),
                             &faultCasesMixMenu,
                             &faultCasesMixListKept),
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
    };
}
