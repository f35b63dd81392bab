#pragma once

#include "core/logging/logger.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

// Every log line of the walk: the records of the application's loggers and the messages Qt
// reports, including those Qt reports before the application installs its own handler (which
// then forwards Qt's messages to the loggers). One at a time, made before the application object.
class WalkLog final
{
public:
    WalkLog();
    ~WalkLog();
    WalkLog(const WalkLog &) = delete;
    WalkLog &operator=(const WalkLog &) = delete;

    struct Check
    {
        // Formatted lines of the warnings and errors whose message contains none of `expected`.
        QStringList unexpected;
        // The entries of `expected` that no warning or error contains: an error that should have
        // been reported was not.
        QStringList missing;
    };

    // Checks the warnings and errors logged since the last call against `expected` and forgets
    // them.
    Check take(const QStringList &expected);
    // Whether a warning or error not yet taken has `text` in its line (its error included).
    bool contains(const QString &text);

    // The log of the walk under way.
    static WalkLog *current();

private:
    void add(Level level, const QString &message, const QString &line);

    struct Problem
    {
        QString message;
        QString line;
    };

    // Qt reports from any thread, and so may the loggers.
    QMutex m_mutex;
    QList<Problem> m_problems;
    Logger::Subscription m_subscription;
};
