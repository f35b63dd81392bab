#pragma once

#include <QString>

#include <stdexcept>

// A recovery marker that is valid JSON but whose fields cannot be read.
class RecoveryMarkerFormatError final : public std::runtime_error
{
public:
    explicit RecoveryMarkerFormatError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
