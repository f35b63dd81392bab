#pragma once

#include "core/future_result.h"
#include "data/updates/update_error.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include <functional>

// The updater awaits objects that work between turns of the event loop (network replies,
// downloads, extraction, removal). Each is a child of the updater that started it, so that it
// goes with the updater; a task awaiting it then fails with the error below and touches nothing.
UpdateError updateClientClosed();

// A future that completes when the object it belongs to emits finished(). As the object's child
// it goes with the object, and an object destroyed first cancels the future.
class FinishedSignal final : public QObject
{
public:
    template<class T>
    explicit FinishedSignal(T *object)
        : QObject(object)
    {
        m_promise.start();
        connect(object, &T::finished, this, [this] { m_promise.finish(); });
    }

    QFuture<void> future() const { return m_promise.future(); }

private:
    QPromise<void> m_promise;
};

// Starts `object` (when `start` is given) and completes once it has emitted finished(). Fails
// when the object is destroyed first, or before the waiting task resumes: the updater is closing.
template<class T>
QCoro::Task<> untilFinished(T *object, std::function<void()> start = {})
{
    const QPointer<T> alive(object);
    const QFuture<void> finished = (new FinishedSignal(object))->future();
    if (start)
        start();
    co_await resultOf(finished);
    if (!alive)
        throw updateClientClosed();
}

// Removes the folder tree by a removal that `owner` owns. Fails with an UpdateError naming what
// could not be removed.
QCoro::Task<> removeTree(QString path, QObject *owner);
// The same where nobody waits: a failure is logged.
void removeTreeInBackground(const QString &path, QObject *owner);
