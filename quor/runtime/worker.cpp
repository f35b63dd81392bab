#include "runtime/worker.h"

#include <QtGlobal>

#include <exception>

namespace quor::engine {

namespace {

thread_local const Worker *runningWorker = nullptr;

} // namespace

Worker::~Worker()
{
    stop();
}

void Worker::enqueue(Task task)
{
    // The live thread drains the queue before it ends, so a task may enqueue without the
    // lifecycle lock, which a stop() joining that very thread holds.
    if (runningWorker == this) {
        push(std::move(task));
        return;
    }
    // Pushed under the lifecycle lock: a stop() between starting and pushing would let the
    // thread end with this task still queued.
    const std::lock_guard lifecycle(m_lifecycleMutex);
    if (!m_thread.joinable()) {
        {
            const std::lock_guard lock(m_queueMutex);
            m_stopping = false;
        }
        m_thread = std::thread([this] { run(); });
    }
    push(std::move(task));
}

void Worker::stop()
{
    if (runningWorker == this) {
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
    runningWorker = this;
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

void Worker::push(Task task)
{
    {
        const std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
}

Worker &worker()
{
    static Worker instance;
    return instance;
}

} // namespace quor::engine
