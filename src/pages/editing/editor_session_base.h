#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppNavigation;
class Logger;
class SaveActionHolder;

// What every editor of a stored item shares, whatever the item: the dirty mark, the
// unsaved-changes guard in the navigation state, File > Save while dirty, saving, and the
// question asked before the user leaves unsaved changes. The working copy and its history are
// kept by EditorSession, which knows the item's type.
//
// Guard and Save handler belong to the editor widget: both go when it goes.
class EditorSessionBase : public QObject
{
    Q_OBJECT

public:
    // Undo steps kept; an older state is forgotten.
    static constexpr qsizetype maxHistory = 10;

    bool isDirty() const { return m_dirty; }
    virtual bool canUndo() const = 0;
    virtual void undo() = 0;
    // The Save button, File > Save and the source editor's save shortcut. A failure is logged
    // and leaves the editor dirty with its guard.
    void save();

    // Whether the working copy changed since `revision` was read: every edit and undo counts.
    quint64 revision() const { return m_revision; }

signals:
    // The dirty mark, the history or the working copy changed.
    void stateChanged();
    // The working copy was replaced by undo or by another item: views that show it re-read it.
    void workingCopyRestored();

protected:
    EditorSessionBase(QWidget *editor, const Logger &log);

    // Steps of the mutation paths, in the order the editors take them.
    void markEdited();
    void markUndone();
    void markLoaded();
    // Debounced edits still waiting in the editor's widgets are taken in first, so that nothing
    // typed is lost or lands in another item.
    void takePendingEdits();
    void discardPendingEdits();

    // The write of the current working copy.
    virtual QFuture<void> writeWorkingCopy() const = 0;
    // What "Don't Save" does before the user leaves.
    virtual QFuture<void> discardWorkingCopy() const = 0;
    virtual void reportSaved() = 0;

private:
    QCoro::Task<> saveWorkingCopy();
    QCoro::Task<std::optional<bool>> askToSaveChanges();
    void updateSaveAction();
    void removeGuard();

    QPointer<QWidget> m_editor;
    const Logger &m_log;
    QPointer<AppNavigation> m_navigation;
    QPointer<SaveActionHolder> m_saveAction;
    bool m_dirty = false;
    quint64 m_revision = 0;
};
