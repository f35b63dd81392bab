/*
 * Routes engine messages, posted from any thread, to handlers on the application thread. A
 * process-wide registry maps increasing ids to ports. Posting converts the message to a WireValue
 * at once, queues it with its port id and schedules a drain on a dispatcher object that lives on
 * the application's thread. The drain delivers queued messages one by one, drops those whose port
 * has closed, and removes a one-shot port before running its handler. openPort, closePort and
 * postNativeMessage forward to the registry, and ReceivePort owns one id, which it closes on
 * destruction or move-assignment.
 */
#include "quor/ports.h"

#include "core/logging/logger.h"
#include "quor/native_message.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace quor {

namespace {

// Held by shared_ptr, so a handler that is being delivered outlives a concurrent close or a
// one-shot removal.
struct Port
{
    PortHandler handler;
    bool oneShot = false;
    QString debugName;
};

// Every open port, and the messages on their way to the UI thread. Messages wait in one queue
// so that each port sees them in posting order and one wake-up serves a burst of posts.
class PortRegistry final
{
public:
    static PortRegistry &instance()
    {
        static PortRegistry registry;
        return registry;
    }

    qint64 open(PortHandler handler, bool oneShot, QString debugName)
    {
        ensureDispatcher();
        std::lock_guard lock(m_mutex);
        // Ids start at 1, which leaves 0 free as ReceivePort's value for "no port".
        const qint64 id = ++m_lastPort;
        m_ports.emplace(id, std::make_shared<Port>(Port{std::move(handler), oneShot,
                                                        std::move(debugName)}));
        return id;
    }

    void close(qint64 port)
    {
        std::shared_ptr<Port> closed;
        std::lock_guard lock(m_mutex);
        if (auto it = m_ports.find(port); it != m_ports.end()) {
            closed = std::move(it->second); // destroyed after the lock is released
            m_ports.erase(it);
        }
    }

    bool post(qint64 port, const QuorMessage *message)
    {
        {
            std::lock_guard lock(m_mutex);
            // Checked before the costly conversion, so a post to a closed port returns false
            // without copying anything.
            if (!m_ports.contains(port))
                return false;
        }
        PortMessage copied;
        try {
            // A conversion failure reaches the handler as conversionError instead of escaping onto
            // the engine's thread.
            copied.value = fromNativeMessage(message);
        } catch (...) {
            copied.conversionError = std::current_exception();
        }
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            m_queue.emplace_back(port, std::move(copied));
            // Only the first post after a drain has found the queue empty schedules a new drain.
            // For example, three quick posts queue three messages but invoke only one drain.
            wake = !m_wakePending;
            m_wakePending = true;
        }
        if (wake)
            QMetaObject::invokeMethod(m_dispatcher.get(), [this] { drain(); }, Qt::QueuedConnection);
        return true;
    }

private:
    void ensureDispatcher()
    {
        std::lock_guard lock(m_mutex);
        if (m_dispatcher)
            return;
        // Created once. When an application object exists, it is moved to that object's thread, so
        // queued invocations on it run there.
        m_dispatcher = std::make_unique<QObject>();
        if (auto *app = QCoreApplication::instance())
            m_dispatcher->moveToThread(app->thread());
    }

    // Takes messages one at a time, so a handler that spins a nested event loop cannot
    // reorder the rest.
    void drain()
    {
        for (;;) {
            std::pair<qint64, PortMessage> next;
            std::shared_ptr<Port> port;
            {
                std::lock_guard lock(m_mutex);
                if (m_queue.empty()) {
                    // Cleared under the same lock as the empty check, so a post that races with
                    // the end of a drain schedules a new one.
                    m_wakePending = false;
                    return;
                }
                next = std::move(m_queue.front());
                m_queue.pop_front();
                auto it = m_ports.find(next.first);
                if (it == m_ports.end())
                    continue; // closed after the post: the message is lost
                port = it->second;
                // Removed before delivery, so a second message already queued for a one-shot port
                // is dropped.
                if (port->oneShot)
                    m_ports.erase(it);
            }
            deliver(*port, std::move(next.second));
        }
    }

    // A handler's exception is logged with the port's debug name and goes no further, so one
    // failing handler does not stop the drain loop.
    static void deliver(Port &port, PortMessage message)
    {
        try {
            port.handler(std::move(message));
        } catch (const std::exception &e) {
            Logger::get(QStringLiteral("kelvora.quor"))
                .severe(QStringLiteral("Port %1 failed to handle a message").arg(port.debugName),
                        LogError::fromException(e));
        } catch (...) {
            Logger::get(QStringLiteral("kelvora.quor"))
                .severe(QStringLiteral("Port %1 failed to handle a message").arg(port.debugName));
        }
    }

    std::mutex m_mutex;
    qint64 m_lastPort = 0;
    std::unordered_map<qint64, std::shared_ptr<Port>> m_ports;
    std::deque<std::pair<qint64, PortMessage>> m_queue;
    bool m_wakePending = false;
    std::unique_ptr<QObject> m_dispatcher;
};

} // namespace

qint64 openPort(PortHandler handler, bool oneShot, QString debugName)
{
    return PortRegistry::instance().open(std::move(handler), oneShot, std::move(debugName));
}

void closePort(qint64 port)
{
    PortRegistry::instance().close(port);
}

bool postNativeMessage(int64_t port, QuorMessage *message)
{
    return PortRegistry::instance().post(port, message);
}

ReceivePort::ReceivePort(PortHandler handler, QString debugName)
    : m_port(openPort(std::move(handler), false, std::move(debugName)))
{
}

ReceivePort::ReceivePort(ReceivePort &&other) noexcept : m_port(std::exchange(other.m_port, 0)) {}

ReceivePort &ReceivePort::operator=(ReceivePort &&other) noexcept
{
    if (this != &other) {
        close();
        m_port = std::exchange(other.m_port, 0);
    }
    return *this;
}

ReceivePort::~ReceivePort()
{
    close();
}

void ReceivePort::close()
{
    if (m_port != 0)
        closePort(std::exchange(m_port, 0));
}

} // namespace quor
