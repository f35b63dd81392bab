/*
 * Builds the error type for channel calls; `what()` reads "code: message", so "no-reply" with "x"
 * gives "no-reply: x".
 */
#include "core/method_call_error.h"

MethodCallError::MethodCallError(const QString &code,
                                 const QString &message,
                                 const QVariant &details)
    : std::runtime_error((code + QStringLiteral(": ") + message).toStdString())
    , m_code(code)
    , m_message(message)
    , m_details(details)
{}

MethodCallError MethodCallError::notImplemented(const QString &channel, const QString &method)
{
    MethodCallError error(
        QStringLiteral("not-implemented"),
        QStringLiteral("No implementation for method %1 on channel %2").arg(method, channel));
    // This flag can be set only here, so an error that a handler sends with the code
    // "not-implemented" still reports false.
    error.m_notImplemented = true;
    return error;
}
