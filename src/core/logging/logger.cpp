/*
 * Keeps one process-wide hierarchy of named loggers, the root level and the root's listeners
 * behind a single mutex. `get` creates any missing ancestors, and each logger points to its
 * parent. `log` checks the root level and stamps a record with the time, thread and a sequence
 * number. It then copies the listener list under the lock and calls each listener outside it. A
 * `Subscription` holds a listener's id: `cancel` or its destructor removes that entry and marks it
 * inactive for deliveries already under way.
 */
#include "core/logging/logger.h"

#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Shared by the hierarchy's list and by every delivery snapshot, so an entry removed during a
// delivery stays alive until that snapshot is dropped.
struct ListenerEntry
{
    ListenerEntry(quint64 id, Logger::Listener listener)
        : id(id)
        , listener(std::move(listener))
    {}

    // Matches the id held by the `Subscription`. Ids start at 1, so 0 never names an entry.
    const quint64 id;
    const Logger::Listener listener;
    // Cleared on unsubscription so that a delivery already holding a snapshot skips it.
    std::atomic<bool> active = true;
};

// Every field except `nextSequenceNumber` is read and written only while `mutex` is held.
struct Hierarchy
{
    std::mutex mutex;
    // Each logger is held through a `unique_ptr`, so references returned by `get` stay valid when
    // the map rehashes.
    std::unordered_map<QString, std::unique_ptr<Logger>> loggers;
    Level level = Level::INFO;
    std::vector<std::shared_ptr<ListenerEntry>> listeners;
    quint64 nextListenerId = 1;
    // Atomic because `log` increments it without the lock. Numbers are unique per record, but
    // records from two threads can reach listeners out of number order.
    std::atomic<quint64> nextSequenceNumber = 0;
};

// Never destroyed: static destructors and Qt's message handler may still log while the process
// exits.
Hierarchy &hierarchy()
{
    // The union's empty destructor never runs `Hierarchy`'s destructor.
    static union Storage
    {
        Storage()
            : value()
        {}
        ~Storage() {}
        Hierarchy value;
    } storage;
    return storage.value;
}

// Written straight to stderr: reporting through the logger could fail the same way again.
void reportListenerFailure(const char *what)
{
    const std::string line = std::string("A log listener threw: ") + what + '\n';
    std::fputs(line.c_str(), stderr);
}

} // namespace

// The source is left with id 0, so its destructor cancels nothing.
Logger::Subscription::Subscription(Subscription &&other) noexcept
    : m_id(std::exchange(other.m_id, 0))
{}

Logger::Subscription &Logger::Subscription::operator=(Subscription &&other) noexcept
{
    // Without this guard, a self-move would cancel the subscription and then copy back the 0 that
    // `cancel` left.
    if (this != &other) {
        cancel();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

Logger::Subscription::~Subscription()
{
    cancel();
}

void Logger::Subscription::cancel()
{
    // Makes `cancel` idempotent and a no-op on default or moved-from subscriptions.
    if (m_id == 0)
        return;
    Hierarchy &h = hierarchy();
    const std::lock_guard lock(h.mutex);
    std::erase_if(h.listeners, [this](const std::shared_ptr<ListenerEntry> &entry) {
        if (entry->id != m_id)
            return false;
        // `cancel` does not wait for a call of this listener that another thread has already
        // started.
        entry->active = false;
        return true;
    });
    m_id = 0;
}

Logger &Logger::get(const QString &name)
{
    Hierarchy &h = hierarchy();
    const std::lock_guard lock(h.mutex);
    if (const auto found = h.loggers.find(name); found != h.loggers.end())
        return *found->second;

    // Ancestors first, from the root down, so that each new logger's parent already exists.
    QStringList path{QString()};
    // For "a.b.c" the path becomes "", "a", "a.b", "a.b.c". Each one is created with the previous
    // one as parent unless it already exists; an empty name yields only the root.
    for (qsizetype dot = name.indexOf(u'.'); dot != -1; dot = name.indexOf(u'.', dot + 1))
        path.append(name.left(dot));
    if (!name.isEmpty())
        path.append(name);

    Logger *logger = nullptr;
    for (const QString &prefix : std::as_const(path)) {
        // `operator[]` inserts an empty slot for a missing prefix, which the next line fills.
        std::unique_ptr<Logger> &slot = h.loggers[prefix];
        if (!slot)
            slot.reset(new Logger(prefix, logger));
        logger = slot.get();
    }
    return *logger;
}

Logger &Logger::root()
{
    return get(QString());
}

Level Logger::level() const
{
    // Every logger reads the same root level under the lock.
    Hierarchy &h = hierarchy();
    const std::lock_guard lock(h.mutex);
    return h.level;
}

void Logger::setLevel(Level level)
{
    Q_ASSERT_X(!m_parent, "Logger::setLevel", "only the root logger has a level");
    // The assertion fires in debug builds only; in other builds the call on a non-root logger is
    // ignored.
    if (m_parent)
        return;
    Hierarchy &h = hierarchy();
    const std::lock_guard lock(h.mutex);
    h.level = level;
}

bool Logger::isLoggable(Level level) const
{
    const Level threshold = this->level();
    // Each call takes the lock once, through `level()`.
    return threshold != Level::OFF && level >= threshold;
}

Logger::Subscription Logger::onRecord(Listener listener)
{
    Q_ASSERT_X(!m_parent, "Logger::onRecord", "only the root logger has listeners");
    // Returns a subscription with id 0, which cancels nothing.
    if (m_parent || !listener)
        return {};
    Hierarchy &h = hierarchy();
    const std::lock_guard lock(h.mutex);
    const quint64 id = h.nextListenerId++;
    h.listeners.push_back(std::make_shared<ListenerEntry>(id, std::move(listener)));
    return Subscription(id);
}

void Logger::log(Level level,
                 const QString &message,
                 std::optional<LogError> error,
                 std::optional<QString> stackTrace) const
{
    // A dropped record costs only this check; no time or thread name is read.
    if (!isLoggable(level))
        return;

    Hierarchy &h = hierarchy();
    // The time is split into whole milliseconds and a remainder. For example, 5'123'456 µs gives
    // 5'123 ms and `microseconds` = 456.
    const qint64 sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    // A sequence number is used even when no listener is subscribed.
    const LogRecord record{
        .level = level,
        .message = message,
        .loggerName = m_name,
        .time = QDateTime::fromMSecsSinceEpoch(sinceEpoch / 1000),
        .microseconds = int(sinceEpoch % 1000),
        .error = std::move(error),
        .stackTrace = std::move(stackTrace),
        .threadName = QThread::currentThread()->objectName(),
        .sequenceNumber = h.nextSequenceNumber++,
    };

    // Listeners run without the lock held, so that they can log, subscribe and unsubscribe.
    std::vector<std::shared_ptr<ListenerEntry>> listeners;
    {
        const std::lock_guard lock(h.mutex);
        // Copies the shared pointers, so subscribing or cancelling during delivery leaves this
        // loop's list unchanged.
        listeners = h.listeners;
    }
    for (const std::shared_ptr<ListenerEntry> &entry : listeners) {
        if (!entry->active)
            continue;
        try {
            entry->listener(record);
        } catch (const std::exception &exception) {
            reportListenerFailure(exception.what());
        } catch (...) {
            reportListenerFailure("an exception not derived from std::exception");
        }
    }
}

// Each level-named method passes its fixed level to `log`.
void Logger::finest(const QString &message,
                    std::optional<LogError> error,
                    std::optional<QString> stackTrace) const
{
    log(Level::FINEST, message, std::move(error), std::move(stackTrace));
}

void Logger::finer(const QString &message,
                   std::optional<LogError> error,
                   std::optional<QString> stackTrace) const
{
    log(Level::FINER, message, std::move(error), std::move(stackTrace));
}

void Logger::fine(const QString &message,
                  std::optional<LogError> error,
                  std::optional<QString> stackTrace) const
{
    log(Level::FINE, message, std::move(error), std::move(stackTrace));
}

void Logger::config(const QString &message,
                    std::optional<LogError> error,
                    std::optional<QString> stackTrace) const
{
    log(Level::CONFIG, message, std::move(error), std::move(stackTrace));
}

void Logger::info(const QString &message,
                  std::optional<LogError> error,
                  std::optional<QString> stackTrace) const
{
    log(Level::INFO, message, std::move(error), std::move(stackTrace));
}

void Logger::warning(const QString &message,
                     std::optional<LogError> error,
                     std::optional<QString> stackTrace) const
{
    log(Level::WARNING, message, std::move(error), std::move(stackTrace));
}

void Logger::severe(const QString &message,
                    std::optional<LogError> error,
                    std::optional<QString> stackTrace) const
{
    log(Level::SEVERE, message, std::move(error), std::move(stackTrace));
}

void Logger::shout(const QString &message,
                   std::optional<LogError> error,
                   std::optional<QString> stackTrace) const
{
    log(Level::SHOUT, message, std::move(error), std::move(stackTrace));
}
