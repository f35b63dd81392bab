#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quor::engine {

// The engine's one worker thread: runs tasks in the order they were enqueued. The thread starts
// with the first task after construction or after stop().
class Worker final
{
public:
    using Task = std::function<void()>;

    Worker() = default;
    ~Worker();
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    void enqueue(Task task);
    // Runs what is already queued, then ends and joins the thread. Idempotent.
    void stop();

private:
    void push(Task task);
    void run();

    // Serialises starting and stopping the thread; held while joining.
    std::mutex m_lifecycleMutex;
    std::thread m_thread;

    std::mutex m_queueMutex;
    std::condition_variable m_wake;
    std::deque<Task> m_queue;
    bool m_stopping = false;
};

Worker &worker();

} // namespace quor::engine
