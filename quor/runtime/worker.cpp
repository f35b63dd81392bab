#include "runtime/worker.h"

#include <QtGlobal>

#include <exception>

namespace quor::engine {

namespace {

thread_local bool onWorkerThread = false;

} // namespace

Worker::~Worker()
{
    stop();
}

void Worker::enqueue(Task task)
{
    // A task that enqueues runs on the live thread, which drains the queue before it ends; taking
    // the lifecycle lock there would deadlock against a stop() joining that thread.
    if (!onWorkerThread) {
        const std::lock_guard lifecycle(m_lifecycleMutex);
        if (!m_thread.joinable()) {
            {
                const std::lock_guard lock(m_queueMutex);
                m_stopping = false;
            }
            m_thread = std::thread([this] { run(); });
        }
    }
    {
        const std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void Worker::stop()
{
    if (onWorkerThread) {
        qWarning("quor: the worker cannot stop itself; stop ignored");
        return;
    }
    const std::lock_guard lifecycle(m_lifecycleMutex);
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_queueMutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    m_thread = std::thread();
}

void Worker::run()
{
    onWorkerThread = true;
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_queueMutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        try {
            task();
        } catch (const std::exception &error) {
            qCritical("quor: worker task failed: %s", error.what());
        } catch (...) {
            qCritical("quor: worker task failed with an unknown exception");
        }
    }
}

Worker &worker()
{
    static Worker instance;
    return instance;
}

} // namespace quor::engine
