/*
 * Keeps the path and the reason apart, and joins them into the English what() text.
 */
#include "platform/file_write_error.h"

FileWriteError::FileWriteError(const QString &path, const QString &reason)
    : std::runtime_error(QStringLiteral("Could not write %1: %2").arg(path, reason).toStdString())
    , m_path(path)
    , m_reason(reason)
{}
