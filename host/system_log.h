#pragma once

#include <QString>

#include <memory>

// The operating system's log, behind an interface so that the logging channel's handling can be
// tested without one. Priorities are syslog(3)'s (LOG_CRIT ... LOG_DEBUG).
class SystemLog
{
public:
    // Writes the records of one subsystem and category.
    class Writer
    {
    public:
        virtual ~Writer() = default;

        // False when records of that priority are dropped anyway.
        virtual bool isEnabled(int priority) const = 0;
        virtual void write(int priority, const QString &message) = 0;
    };

    virtual ~SystemLog() = default;

    virtual std::unique_ptr<Writer> createWriter(const QString &subsystem, const QString &category)
        = 0;
};
