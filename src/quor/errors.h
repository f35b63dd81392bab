#pragma once

#include <QString>

#include <stdexcept>

namespace quor {

// An error that an engine operation reports as such (as opposed to a failure of the bridge):
// it reaches the caller unchanged, also from a synchronous call.
class DomainError : public std::exception
{
};

// An error that carries a message text and renders as "TypeName(message)".
class MessageError : public DomainError
{
public:
    MessageError(const char *typeName, QString message);
    const QString &message() const { return m_message; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    const char *m_typeName;
    QString m_message;
    QByteArray m_what;
};

// A reply that the bridge cannot read: wrong shape, wrong kind, unknown tag or action.
class DecodeError final : public std::runtime_error
{
public:
    explicit DecodeError(const QString &message);
};

// The bridge used out of order: not initialised, initialised twice, out of sync with the engine.
class BridgeStateError final : public std::logic_error
{
public:
    explicit BridgeStateError(const QString &message);
};

// A reply that cannot complete an operation although it is well formed: an error without a
// decoder, or the close-stream signal where no stream is open.
class BridgeCallError : public std::runtime_error
{
public:
    explicit BridgeCallError(const QString &message);
};

// The engine library or one of its exports could not be loaded.
class LibraryLoadError final : public std::invalid_argument
{
public:
    explicit LibraryLoadError(const QString &message);
};

} // namespace quor

// The generic error of an engine operation, carrying the engine's message.
class EngineException final : public quor::MessageError
{
public:
    explicit EngineException(QString message) : MessageError("EngineException", std::move(message))
    {
    }
};

// The engine panicked, or a synchronous call broke down before the engine answered.
class EnginePanic final : public quor::MessageError
{
public:
    explicit EnginePanic(QString message) : MessageError("EnginePanic", std::move(message)) {}
};

// A live-preview handle used after it was disposed.
class HandleDisposedError final : public quor::MessageError
{
public:
    explicit HandleDisposedError(QString message)
        : MessageError("HandleDisposedError", std::move(message))
    {
    }
};
