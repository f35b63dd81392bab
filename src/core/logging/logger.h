#pragma once

#include "core/logging/level.h"
#include "core/logging/log_record.h"

#include <QString>

#include <functional>
#include <optional>

// A named logger in a dot-separated hierarchy ("kelvora.updates" is a child of "kelvora", which
// is a child of the root logger, whose name is empty). Only the root logger has a level and
// listeners: records below its level are dropped, and every other record of every logger is
// delivered synchronously to its listeners in the order in which they subscribed.
class Logger final
{
public:
    using Listener = std::function<void(const LogRecord &)>;

    // Keeps a listener subscribed for as long as it lives.
    class Subscription final
    {
    public:
        Subscription() = default;
        Subscription(Subscription &&other) noexcept;
        Subscription &operator=(Subscription &&other) noexcept;
        Subscription(const Subscription &) = delete;
        Subscription &operator=(const Subscription &) = delete;
        ~Subscription();

        void cancel();

    private:
        friend class Logger;
        explicit Subscription(quint64 id)
            : m_id(id)
        {}

        quint64 m_id = 0;
    };

    // Loggers are created on first use and live until the process ends.
    static Logger &get(const QString &name);
    static Logger &root();

    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    // The full dotted name.
    const QString &name() const { return m_name; }
    // Null for the root logger.
    Logger *parent() const { return m_parent; }

    // The root logger's level, whichever logger is asked.
    Level level() const;
    // Root logger only.
    void setLevel(Level level);
    // False below the root level, and for every level while the root level is OFF.
    bool isLoggable(Level level) const;

    // Root logger only. Listeners may subscribe, unsubscribe and log while a record is being
    // delivered; one that throws is reported on stderr and does not stop the others.
    [[nodiscard]] Subscription onRecord(Listener listener);

    void log(Level level,
             const QString &message,
             std::optional<LogError> error = std::nullopt,
             std::optional<QString> stackTrace = std::nullopt) const;

    void finest(const QString &message,
                std::optional<LogError> error = std::nullopt,
                std::optional<QString> stackTrace = std::nullopt) const;
    void finer(const QString &message,
               std::optional<LogError> error = std::nullopt,
               std::optional<QString> stackTrace = std::nullopt) const;
    void fine(const QString &message,
              std::optional<LogError> error = std::nullopt,
              std::optional<QString> stackTrace = std::nullopt) const;
    void config(const QString &message,
                std::optional<LogError> error = std::nullopt,
                std::optional<QString> stackTrace = std::nullopt) const;
    void info(const QString &message,
              std::optional<LogError> error = std::nullopt,
              std::optional<QString> stackTrace = std::nullopt) const;
    void warning(const QString &message,
                 std::optional<LogError> error = std::nullopt,
                 std::optional<QString> stackTrace = std::nullopt) const;
    void severe(const QString &message,
                std::optional<LogError> error = std::nullopt,
                std::optional<QString> stackTrace = std::nullopt) const;
    void shout(const QString &message,
               std::optional<LogError> error = std::nullopt,
               std::optional<QString> stackTrace = std::nullopt) const;

private:
    Logger(const QString &name, Logger *parent)
        : m_name(name)
        , m_parent(parent)
    {}

    QString m_name;
    Logger *m_parent;
};
