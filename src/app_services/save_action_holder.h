#pragma once

#include "core/owner_callback.h"
#include "core/single_child_provider.h"

#include <QWidget>

#include <functional>

// Holds the current Save handler, which an editor with unsaved changes sets and clears. The
// shell's menu derives from it and enables File > Save exactly while a handler is set; pages
// know only this holder.
class SaveActionHolder : public SingleChildProvider
{
    Q_OBJECT

public:
    using SaveCallback = std::function<void()>;

    // The nearest holder above the widget, or null (callers then do nothing).
    static SaveActionHolder *of(const QWidget *widget);

    // Replaces the handler. It belongs to `owner` (required) and is dropped when the owner is
    // destroyed, so Save can never call into an editor that has gone.
    void setSaveCallback(QObject *owner, SaveCallback callback);
    // Drops the handler.
    void reset();
    // Drops the handler only when `owner` set it.
    void reset(const QObject *owner);
    bool hasSaveCallback() const;

    // Calls the handler, if any; a handler that fails is logged.
    void runSaveCallback();

signals:
    // A handler was set or dropped.
    void saveCallbackChanged();

protected:
    explicit SaveActionHolder(QWidget *child, QWidget *parent = nullptr);
    ~SaveActionHolder() override;

private:
    OwnerCallback<void()> m_saveCallback;
    // Drops the handler when its owner goes, so that the listeners hear of it.
    QMetaObject::Connection m_ownerGone;
};
