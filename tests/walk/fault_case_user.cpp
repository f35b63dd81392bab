/*
 * Helpers the fault cases share: the localized texts, clicks on the navigation rail, the Save
 * button of an editor, the id of a stored scene, and FaultCase values that rename, duplicate or
 * delete an item through its row menu.
 */
#include "fault_case_user.h"

#include "app_rail.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/scene_editor/scene_editor.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "widgets/app_dialog.h"

#include <QAbstractButton>

const AppLocalizations &faultCasesTexts()
{
    return AppLocalizations::of();
}

void faultCasesRail(WalkUser &user, const QString &label)
{
    // The rail is waited for first, and the button is searched for only inside it, matched by its
    // exact text.
    user.click(user.waitFor<QAbstractButton>(
        QStringLiteral("the button ") + label,
        [&label](const QAbstractButton *button) { return button->text() == label; },
        user.waitFor<AppRail>(QStringLiteral("the navigation rail"))));
}

void faultCasesOpenSettings(WalkUser &user)
{
    faultCasesRail(user, faultCasesTexts().setting(2));
}

AppButton *faultCasesSaveButton(WalkUser &user, const QWidget *editor)
{
    // The title pane is looked for inside this editor with no filter, then the Save button inside
    // that pane by its localized text.
    auto *title = user.waitFor<EditorTitlePane>(QStringLiteral("the editor's title"), {}, editor);
    return user.waitFor<AppButton>(
        QStringLiteral("the Save button"),
        [](const AppButton *button) { return button->text() == faultCasesTexts().save(); },
        title);
}

SceneEditor *faultCasesSceneEditor(const WalkUser &user)
{
    return user.waitFor<SceneEditor>(QStringLiteral("the scene editor"));
}

qint64 faultCasesSceneId(const QString &name)
{
    // The first stored scene with this name gives the id; if there is none, the call throws.
    for (const SceneItem &scene : test::await(Scene::list())) {
        if (scene.name() == name)
            return scene.id();
    }
    throw std::runtime_error("the scene " + name.toStdString() + " is not stored");
}

FaultCase faultCasesMenuNamed(const char *operation,
                              const QString &action,
                              const QString &entry,
                              const QString &before,
                              const QString &logged,
                              FaultCasesRowMenu menu,
                              std::function<void(WalkUser &)> recover)
{
    // The action fills the case's `what`. The provoke step chooses `entry` in the row menu, types
    // " Fault" into the name prompt and confirms it.
    return {operation,
            action,
            before,
            logged,
            [menu, entry](WalkUser &user) {
                menu(user, entry);
                user.typeName(QStringLiteral(" Fault"));
                user.confirmName();
            },
            std::move(recover)};
}

FaultCase faultCasesMenuDelete(const char *operation,
                               const QString &before,
                               const QString &logged,
                               FaultCasesRowMenu menu,
                               std::function<void(WalkUser &)> kept)
{
    // A delete case has an empty `what`. Deleting is confirmed inside the alert. The recovery
    // cancels that same alert and waits until no dialog is left, then runs `kept` if one was
    // given.
    return {operation,
            {},
            before,
            logged,
            [menu](WalkUser &user) {
                menu(user, faultCasesTexts().deleteLabel());
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the delete alert"));
                user.clickText(faultCasesTexts().deleteLabel(), alert);
            },
            [kept](WalkUser &user) {
                auto *alert = user.waitFor<AppDialog>(QStringLiteral("the delete alert"));
                user.clickText(faultCasesTexts().cancel(), alert);
                user.waitForNoDialog();
                if (kept)
                    kept(user);
            }};
}
