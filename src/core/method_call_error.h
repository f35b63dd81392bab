#pragma once

#include <QString>
#include <QVariant>

#include <stdexcept>

// A failed channel call: the handler answered with an error, or nothing handles the method.
class MethodCallError final : public std::runtime_error
{
public:
    MethodCallError(const QString &code, const QString &message, const QVariant &details = {});

    static MethodCallError notImplemented(const QString &channel, const QString &method);

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const QVariant &details() const { return m_details; }
    bool isNotImplemented() const { return m_notImplemented; }

private:
    QString m_code;
    QString m_message;
    QVariant m_details;
    bool m_notImplemented = false;
};
