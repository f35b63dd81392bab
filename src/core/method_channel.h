#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// A named channel between the host and the user interface inside this process. Calls carry a
// method name and arguments; the handler registered under the channel's name answers each one
// with a value, an error or "not implemented". Any number of MethodChannel objects may name the
// same channel: the handler belongs to the name, not to the object.
class MethodChannel final
{
public:
    struct Call
    {
        QString method;
        QVariant arguments;
    };

    // Answers one call, at once or later. Only the first answer counts. A call whose every
    // Reply is gone unanswered fails with the error code "no-reply", so no caller waits forever.
    class Reply final
    {
    public:
        void success(const QVariant &value = {}) const;
        void error(const QString &code, const QString &message, const QVariant &details = {}) const;
        void notImplemented() const;

    private:
        friend class MethodChannel;
        struct State;
        explicit Reply(std::shared_ptr<State> state);

        std::shared_ptr<State> m_state;
    };

    using Handler = std::function<void(const Call &call, const Reply &reply)>;

    explicit MethodChannel(const QString &name);

    const QString &name() const { return m_name; }

    // The call is delivered from the event loop, never inside this function, so a slow handler
    // does not hold up the caller. The future fails with MethodCallError when the handler
    // answers with an error or not-implemented, or when no handler is registered at delivery.
    QFuture<QVariant> invokeMethod(const QString &method, const QVariant &arguments = {}) const;

    // Replaces the channel's handler; an empty one removes it. With a context object the
    // handler is removed when the context is destroyed.
    void setMethodCallHandler(Handler handler, QObject *context = nullptr) const;

private:
    QString m_name;
};
