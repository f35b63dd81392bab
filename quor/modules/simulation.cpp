/*
 * Runs the simulated hardware's periodic tasks on one scheduler thread, in time scaled from the
 * steady clock by a factor read once from the environment. every() hands a task to the Scheduler,
 * which starts its thread when it is needed. That thread runs the task due soonest with the lock
 * released, requeues it if it returned true or was asked for again while it ran, and returns once
 * the queue is empty. Modules register start and stop hooks during static initialisation. start()
 * and stop() run those hooks from a copy of the list, and stop() halts the scheduler first, so no
 * task is running while the hooks reset state.
 */
#include "modules/simulation.h"

#include "runtime/engine_log.h"
#include "runtime/shutdown_hooks.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace quor::engine::simulation {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char logger[] = "quor.simulation";
constexpr double maxTimeScale = 10000;

// An unset variable gives 1. So does text that does not parse, is not finite, is not above 0 or is
// above maxTimeScale, which is also logged as a warning; e.g. "2.5" gives 2.5 and "0" gives 1.
double readTimeScale()
{
    const QByteArray text = qgetenv("KELVORA_ENGINE_TIME_SCALE");
    if (text.isEmpty())
        return 1;
    bool ok = false;
    const double scale = text.toDouble(&ok);
    if (!ok || !std::isfinite(scale) || scale <= 0 || scale > maxTimeScale) {
        log(LogLevel::Warn,
            logger,
            "KELVORA_ENGINE_TIME_SCALE is not a number above 0 and up to 10000; using 1");
        return 1;
    }
    return scale;
}

struct Timebase
{
    // Set the first time timebase() is called, whether from elapsed() or from scheduling a task,
    // so simulated time counts from that moment.
    Clock::time_point origin = Clock::now();
    double scale = readTimeScale();

    // Divides the simulated period by the scale and never returns less than 100 µs of real time,
    // so a large scale cannot make the thread spin; e.g. 16,666 µs at scale 1000 is 16.7 µs, which
    // is raised to 100 µs.
    Clock::duration realPeriod(Duration simulated) const
    {
        const auto real = std::chrono::duration<double, std::micro>(double(simulated.count())
                                                                    / scale);
        return std::max(std::chrono::duration_cast<Clock::duration>(real),
                        Clock::duration(std::chrono::microseconds(100)));
    }
};

const Timebase &timebase()
{
    static const Timebase instance;
    return instance;
}

struct Task
{
    std::string name;
    Clock::duration period;
    // The absolute steady-clock time at which the task runs next; run() always takes the task
    // whose due time is earliest.
    Clock::time_point due;
    std::function<bool()> tick;
};

class Scheduler final
{
public:
    ~Scheduler() { stop(); }

    void add(const std::string &name, Duration period, std::function<bool()> tick)
    {
        std::unique_lock lock(m_mutex);
        // Names are unique: a later every() with a name that is already queued is ignored,
        // together with its tick and period.
        for (const Task &task : m_tasks) {
            if (task.name == name)
                return;
        }
        // A running task is no longer in m_tasks. Setting the flag makes run() requeue it with its
        // original tick and period, and the tick passed here is dropped.
        if (const auto running = m_running.find(name); running != m_running.end()) {
            // Its tick may be deciding just now that nothing is left to do.
            running->second = true;
            return;
        }
        const Clock::duration real = timebase().realPeriod(period);
        m_tasks.push_back({name, real, Clock::now() + real, std::move(tick)});
        // m_threadLive, not joinable(), tells whether a thread is still looping: run() clears it
        // under the lock just before it returns.
        if (!m_threadLive) {
            // A thread that ran out of tasks has returned or is about to; it no longer needs
            // the lock.
            if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
                std::thread finished = std::move(m_thread);
                lock.unlock();
                finished.join();
                lock.lock();
            }
            // Checked again because the lock was released during the join: another caller may have
            // started a thread, or stop() may have begun.
            if (!m_threadLive && !m_stopping) {
                m_threadLive = true;
                m_thread = std::thread([this] { run(); });
            }
        }
        // Lets a waiting thread pick up the new task if it falls due before the one it is waiting
        // for.
        m_wake.notify_one();
    }

    // Joins outside the lock, then empties the queue and resets both flags so that a later every()
    // starts a new thread. Tasks added during the join are dropped by the clear.
    void stop()
    {
        std::thread thread;
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            thread = std::move(m_thread);
        }
        m_wake.notify_one();
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
            thread.join();
        const std::lock_guard lock(m_mutex);
        m_tasks.clear();
        m_threadLive = false;
        m_stopping = false;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping && !m_tasks.empty()) {
            const auto earlier = [](const Task &a, const Task &b) { return a.due < b.due; };
            // A linear scan, since the vector is not sorted: rescheduled tasks are appended at its
            // end.
            auto next = std::min_element(m_tasks.begin(), m_tasks.end(), earlier);
            if (const Clock::time_point due = next->due; Clock::now() < due) {
                // Copied: tasks added while this thread waits may move the vector's elements.
                m_wake.wait_until(lock, due);
                // After any wake-up, whether a timeout, a new task or stop(), the loop picks the
                // earliest task again instead of assuming this one is now due.
                continue;
            }
            Task task = std::move(*next);
            m_tasks.erase(next);
            // Recording the name lets add() treat the task as scheduled while it is out of the
            // vector.
            m_running.emplace(task.name, false);
            // The tick runs without the lock, so it can call every() without deadlocking.
            lock.unlock();
            bool again = false;
            try {
                again = task.tick();
            } catch (const std::exception &error) {
                // An exception counts as a return of false: the task is logged and dropped unless
                // it was asked for again while it ran.
                log(LogLevel::Error, logger, task.name + " stopped: " + error.what());
            } catch (...) {
                log(LogLevel::Error, logger, task.name + " stopped: unknown exception");
            }
            lock.lock();
            const auto running = m_running.find(task.name);
            // The entry is still present, because only this thread inserts and erases entries in
            // m_running.
            again = again || running->second;
            m_running.erase(running);
            if (again && !m_stopping) {
                const Clock::time_point now = Clock::now();
                // Stepping from the previous due time rather than from now keeps the average rate
                // exact however long ticks take.
                task.due += task.period;
                // A thread held up for long resumes from now instead of catching up in a burst.
                if (task.due + 5 * task.period < now)
                    task.due = now + task.period;
                m_tasks.push_back(std::move(task));
            }
        }
        // Cleared under the lock before returning, so add() knows it must join this thread and
        // start another.
        m_threadLive = false;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Task> m_tasks;
    // The task being run, by name, and whether it was asked for again meanwhile.
    std::map<std::string, bool> m_running;
    std::thread m_thread;
    bool m_threadLive = false;
    bool m_stopping = false;
};

Scheduler &scheduler()
{
    // A function-local static, so its destructor stops the thread at exit if stop() was not called
    // first.
    static Scheduler instance;
    return instance;
}

struct Modules
{
    std::mutex mutex;
    std::vector<ModuleHooks> hooks;
};

Modules &modules()
{
    static Modules instance;
    return instance;
}

// Copied under the lock so that the hooks run without it held.
std::vector<ModuleHooks> registeredHooks()
{
    Modules &all = modules();
    const std::lock_guard lock(all.mutex);
    return all.hooks;
}

} // namespace

Duration elapsed()
{
    const Timebase &base = timebase();
    const auto real = std::chrono::duration<double, std::micro>(Clock::now() - base.origin);
    // Real elapsed microseconds times the scale, truncated; e.g. 2.5 s of real time at scale 10 is
    // 25,000,000 µs of simulated time.
    return Duration(static_cast<Duration::rep>(real.count() * base.scale));
}

void every(const std::string &name, Duration period, std::function<bool()> tick)
{
    scheduler().add(name, period, std::move(tick));
}

bool registerModule(ModuleHooks hooks)
{
    Modules &all = modules();
    const std::lock_guard lock(all.mutex);
    all.hooks.push_back(std::move(hooks));
    return true;
}

void start()
{
    for (const ModuleHooks &hooks : registeredHooks()) {
        if (hooks.start)
            hooks.start();
    }
}

// The simulated hardware stops with the user interface's runtime, before the process tears
// down the statics its tasks use.
[[maybe_unused]] const bool stopsAtShutdown = addShutdownHook([] { stop(); });

void stop()
{
    // The scheduler stops first, so no task is ticking while the module hooks close streams; tasks
    // can be scheduled again afterwards.
    scheduler().stop();
    for (const ModuleHooks &hooks : registeredHooks()) {
        if (hooks.stop)
            hooks.stop();
    }
}

} // namespace quor::engine::simulation
