#pragma once

#include <QString>

#include <stdexcept>

// A file that could not be written: where, and the system's reason. what() tells it in English
// for the log; what the user reads is composed above, in the user's language.
class FileWriteError final : public std::runtime_error
{
public:
    FileWriteError(const QString &path, const QString &reason);

    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};
