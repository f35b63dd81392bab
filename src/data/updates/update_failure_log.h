#pragma once

#include "data/updates/update_error.h"

#include <QDateTime>
#include <QString>

// The failure log "last-update-failure.log": the last update failure in plain text, for the user
// to find or send along with a support request.
class UpdateFailureLog final
{
public:
    static inline const QString fileName = QStringLiteral("last-update-failure.log");

    // "Failed: <time>", "Error: <error>", for a platform error "Code: <code>" and
    // "Details: <details>", an empty line, then the problem report.
    static QString text(const QDateTime &failedAt, const UpdateError &error, const QString &report);

    // Replaces the file's content, creating missing folders. Throws UpdateError.
    static void write(const QString &path, const QString &text);
};
