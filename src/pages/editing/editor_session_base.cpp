/*
 * Keeps the state that all editor sessions share: each edit, undo and reload bumps the revision,
 * sets or clears the dirty mark, the navigation guard and the Save handler together, and then
 * emits stateChanged. Saving and the unsaved-changes question are coroutines. Both first take in
 * debounced edits, and both hold a QPointer to the session because it may be destroyed while they
 * wait. The subclass supplies the write, the discard and the saved report.
 */
#include "pages/editing/editor_session_base.h"

#include "app_services/app_navigation.h"
#include "app_services/save_action_holder.h"
#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "core/provider_lookup.h"
#include "l10n/app_localizations.h"
#include "widgets/app_alert.h"
#include "widgets/deferred_report.h"

EditorSessionBase::EditorSessionBase(QWidget *editor, const Logger &log)
    : QObject(editor)
    , m_editor(editor)
    , m_log(log)
{}

void EditorSessionBase::save()
{
    // A failed save is logged under this message instead of reaching the caller.
    runDetached(saveWorkingCopy(), m_log, QStringLiteral("The save failed"));
}

void EditorSessionBase::markEdited()
{
    ++m_revision;
    // The navigation provider is looked up on every edit and kept, so that removeGuard later
    // clears the guard on the same provider.
    m_navigation = findProvider<AppNavigation>(m_editor);
    // The session is the guard's owner: the guard goes with the editor and cannot outlive it.
    if (m_navigation)
        m_navigation->setNavigationGuard(this, [this] { return askToSaveChanges(); });
    m_dirty = true;
    updateSaveAction();
    emit stateChanged();
}

void EditorSessionBase::markUndone()
{
    // Undo leaves the guard as it is and stays dirty even when the history runs empty, because the
    // copy then matches the item as loaded but not necessarily as stored.
    ++m_revision;
    m_dirty = true;
    updateSaveAction();
    emit workingCopyRestored();
    emit stateChanged();
}

void EditorSessionBase::markLoaded()
{
    ++m_revision;
    removeGuard();
    m_dirty = false;
    updateSaveAction();
    emit workingCopyRestored();
    emit stateChanged();
}

void EditorSessionBase::takePendingEdits()
{
    if (m_editor)
        DeferredReport::flushAll(m_editor);
}

void EditorSessionBase::discardPendingEdits()
{
    if (m_editor)
        DeferredReport::discardAll(m_editor);
}

QCoro::Task<> EditorSessionBase::saveWorkingCopy()
{
    takePendingEdits();
    // The revision is read after pending edits are taken in, so they count as saved; any edit made
    // during the write changes the revision and keeps the editor dirty.
    const quint64 savedRevision = m_revision;
    const QPointer<EditorSessionBase> self(this);
    // A failed write ends the coroutine here, before the dirty mark is cleared, so the guard and
    // the Save handler stay.
    co_await resultOf(writeWorkingCopy());
    // Gone, or changed while the write was in flight: what is shown now is not what was stored.
    if (!self || m_revision != savedRevision)
        co_return;
    removeGuard();
    m_dirty = false;
    updateSaveAction();
    reportSaved();
    emit stateChanged();
}

QCoro::Task<std::optional<bool>> EditorSessionBase::askToSaveChanges()
{
    takePendingEdits();
    const AppLocalizations &texts = AppLocalizations::of(m_editor);
    const QPointer<EditorSessionBase> self(this);
    AppAlertDialogOptions options;
    options.primaryAction
        = AppAlertAction{texts.save(), AppButtonStyle::primary, [self] {
                             return self ? self->writeWorkingCopy() : QtFuture::makeReadyFuture();
                         }};
    options.secondaryAction
        = AppAlertAction{texts.dontSave(), AppButtonStyle::secondary, [self] {
                             return self ? self->discardWorkingCopy() : QtFuture::makeReadyFuture();
                         }};
    const std::optional<AppAlertResult> result
        = co_await resultOf(showAppAlertDialog(m_editor,
                                               createAlertText(texts.doYouWantToSaveYourChanges()),
                                               texts.unsavedChanges(),
                                               options));
    // Only Cancel keeps the user where they are; any other result, or none at all, lets the
    // navigation go on.
    if (result == AppAlertResult::cancel)
        co_return false;
    // Leaving: the Save handler must not outlive the changes it would have saved.
    if (self && self->m_saveAction)
        self->m_saveAction->reset(self);
    co_return true;
}

void EditorSessionBase::updateSaveAction()
{
    // The holder is looked up again each time and kept, so that askToSaveChanges can reset the
    // same holder when the user leaves.
    m_saveAction = SaveActionHolder::of(m_editor);
    if (!m_saveAction)
        return;
    // While dirty, the Save callback calls this session's save; once clean, the holder is reset
    // for this session, so File > Save no longer reaches it.
    if (m_dirty)
        m_saveAction->setSaveCallback(this, [this] { save(); });
    else
        m_saveAction->reset(this);
}

void EditorSessionBase::removeGuard()
{
    if (m_navigation)
        m_navigation->clearNavigationGuard(this);
}
