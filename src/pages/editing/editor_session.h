#pragma once

#include "pages/editing/editor_session_base.h"

#include <QList>

#include <functional>
#include <utility>

// The working copy of one stored item (an effect, an effect mix, a colour scheme or a scene)
// with its undo history, on top of the guard, the dirty mark and File > Save of
// EditorSessionBase. Every edit goes through edit(); the editors differ only in which changes
// they report to their host.
template<class T>
class EditorSession final : public EditorSessionBase
{
public:
    // The host hears of a change only through the reports it gives.
    struct HostReports
    {
        std::function<void(const T &)> edited{};
        std::function<void(const T &)> undone{};
        std::function<void(const T &)> saved{};
        // "Don't Save" in the unsaved-changes question; the question closes once the returned
        // future has completed, and stays open when it fails.
        std::function<QFuture<void>(const T &)> discarded{};
    };

    EditorSession(QWidget *editor, T item, HostReports reports, const Logger &log)
        : EditorSessionBase(editor, log)
        , m_item(std::move(item))
        , m_reports(std::move(reports))
    {}

    // The session of this editor widget, or null: no editor, or one of another kind of item.
    static EditorSession *of(const QWidget *editor)
    {
        if (!editor)
            return nullptr;
        return dynamic_cast<EditorSession *>(
            editor->findChild<EditorSessionBase *>(QString(), Qt::FindDirectChildrenOnly));
    }

    const T &workingCopy() const { return m_item; }
    const QList<T> &history() const { return m_history; }
    bool canUndo() const override { return !m_history.isEmpty(); }

    // The one mutation path: remembers the current copy for undo, asks before the user leaves
    // and offers File > Save.
    void edit(T item)
    {
        m_history.append(std::exchange(m_item, std::move(item)));
        if (m_history.size() > maxHistory)
            m_history.removeFirst();
        markEdited();
        if (m_reports.edited)
            m_reports.edited(m_item);
    }

    // Takes the newest history entry back. Edits still waiting in a debounce count as the newest
    // step, so they are what undo removes.
    void undo() override
    {
        takePendingEdits();
        if (m_history.isEmpty())
            return;
        m_item = m_history.takeLast();
        markUndone();
        if (m_reports.undone)
            m_reports.undone(m_item);
    }

    // The host handed over `next` where it had `previous`: another item starts afresh, while a
    // new name (a rename in the host's list) joins the unsaved changes.
    void hostChanged(const T &previous, const T &next)
    {
        if (next.id() != previous.id())
            reload(next);
        if (next.name() != previous.name() && next.name() != m_item.name()) {
            m_item = m_item.copyWith({.name = next.name()});
            emit workingCopyRestored();
            emit stateChanged();
        }
    }

    // The host read the stored item again: the editor shows it as stored, with no history and
    // nothing unsaved, whatever it held before.
    void reload(const T &stored)
    {
        discardPendingEdits();
        m_item = stored;
        m_history.clear();
        markLoaded();
    }

private:
    QFuture<void> writeWorkingCopy() const override { return m_item.write(); }

    QFuture<void> discardWorkingCopy() const override
    {
        return m_reports.discarded ? m_reports.discarded(m_item) : QtFuture::makeReadyFuture();
    }

    void reportSaved() override
    {
        if (m_reports.saved)
            m_reports.saved(m_item);
    }

    T m_item;
    QList<T> m_history;
    HostReports m_reports;
};
