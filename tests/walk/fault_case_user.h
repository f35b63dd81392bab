#pragma once

#include "fault_step.h"
#include "l10n/app_localizations.h"
#include "pages/library/library_list_page.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_pulldown_button.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <stdexcept>

class SceneEditor;

// What the fault cases of every part of the application do alike.

const AppLocalizations &faultCasesTexts();

// Clicks the navigation rail's button with this label: in French the effect editor shows the
// settings' word over its parameters, so a label alone is not enough.
void faultCasesRail(WalkUser &user, const QString &label);
void faultCasesOpenSettings(WalkUser &user);

// The Save button of the editor's title.
AppButton *faultCasesSaveButton(WalkUser &user, const QWidget *editor);

SceneEditor *faultCasesSceneEditor(const WalkUser &user);

// The id of the stored scene with this name.
qint64 faultCasesSceneId(const QString &name);

// Chooses an entry of the menu of one item's row.
using FaultCasesRowMenu = std::function<void(WalkUser &, const QString &entry)>;

// Names an item anew through its row menu's `entry` (rename, duplicate) and the name prompt.
FaultCase faultCasesMenuNamed(const char *operation,
                              const QString &action,
                              const QString &entry,
                              const QString &before,
                              const QString &logged,
                              FaultCasesRowMenu menu,
                              std::function<void(WalkUser &)> recover = {});

// Deletes an item through its row menu: the alert stays open on the failure and the user cancels
// it, then `kept` checks what the page shows.
FaultCase faultCasesMenuDelete(const char *operation,
                               const QString &before,
                               const QString &logged,
                               FaultCasesRowMenu menu,
                               std::function<void(WalkUser &)> kept = {});

// Clicks a dialog's button that calls the operation; the walk's step then clicks it again.
// `what` tells apart operations that other actions call too.
template<class Dialog>
FaultCase faultCasesDialogButton(const char *operation,
                                 const QString &before,
                                 AppButton *(Dialog::*button)() const,
                                 const QString &logged,
                                 const QString &what = {})
{
    return {operation, what, before, logged, [button](WalkUser &user) {
                auto *dialog = user.waitFor<Dialog>(QStringLiteral("the dialog"));
                user.click((dialog->*button)());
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
