/*
 * Constructors of the bridge's error types; each standard base gets the message as std::string,
 * while MessageError keeps the QString and its rendered UTF-8 text.
 */
#include "quor/errors.h"

namespace quor {

MessageError::MessageError(const char *typeName, QString message)
    : m_typeName(typeName), m_message(std::move(message)), m_what(toString().toUtf8())
{
}

QString MessageError::toString() const
{
    return QString::fromLatin1(m_typeName) + u'(' + m_message + u')';
}

DecodeError::DecodeError(const QString &message) : std::runtime_error(message.toStdString()) {}

BridgeStateError::BridgeStateError(const QString &message)
    : std::logic_error(message.toStdString())
{
}

BridgeCallError::BridgeCallError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

LibraryLoadError::LibraryLoadError(const QString &message)
    : std::invalid_argument(message.toStdString())
{
}

} // namespace quor
