/*
 * Interrupts a QJSEngine once the watching thread has spent a budget of processor time. watch()
 * stores the engine, the thread's CPU clock, the budget and the starting reading under one mutex,
 * increments a generation counter and starts the background thread the first time it is needed.
 * run() sleeps for the unspent part of the budget, then reads the clock again and interrupts the
 * engine once the budget is used up. Each Watch keeps its generation, so its destructor clears the
 * engine only if no later watch has replaced it. stop() takes the thread out under the lock but
 * joins it after releasing the lock, so run() can still lock the mutex, see m_stopping and return.
 */
#include "modules/script_watchdog.h"

#include "runtime/engine_log.h"

#include <QJSEngine>

#include <pthread.h>

namespace quor::engine {

namespace {

constexpr char watchdogLogger[] = "quor.script";

// Reads the given CPU clock as seconds plus nanoseconds and truncates to microseconds; e.g. 2 s
// and 1,500,999 ns give 2,001,500 µs.
ScriptWatchdog::Budget cpuTime(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::duration_cast<ScriptWatchdog::Budget>(
        std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

} // namespace

// Passing its own generation means a watch that outlives a newer one leaves the newer watch's
// engine in place.
ScriptWatchdog::Watch::~Watch()
{
    m_watchdog.close(m_generation);
}

// Measured on the clock chosen in watch(), which may be the whole process's clock, so it can count
// other threads' time too.
ScriptWatchdog::Budget ScriptWatchdog::Watch::used() const
{
    return cpuTime(m_clock) - m_start;
}

ScriptWatchdog &ScriptWatchdog::instance()
{
    static ScriptWatchdog watchdog;
    return watchdog;
}

ScriptWatchdog::~ScriptWatchdog()
{
    stop();
}

ScriptWatchdog::Watch ScriptWatchdog::watch(QJSEngine &engine, Budget budget)
{
    clockid_t clock{};
    if (const int error = pthread_getcpuclockid(pthread_self(), &clock); error != 0) {
        // Without the thread's clock, the process's stands in: it runs at least as fast.
        log(LogLevel::Warn,
            watchdogLogger,
            "no processor clock for the script thread; using the process's");
        clock = CLOCK_PROCESS_CPUTIME_ID;
    }
    // run() reads every field set below under this same lock, so it sees either the previous watch
    // or this one, never a mix of the two.
    const std::lock_guard lock(m_mutex);
    ++m_generation;
    m_engine = &engine;
    m_clock = clock;
    m_budget = budget;
    m_cpuAtStart = cpuTime(clock);
    // After stop() has moved the thread out, the next watch clears m_stopping and starts a new
    // thread.
    if (!m_thread.joinable()) {
        m_stopping = false;
        m_thread = std::thread([this] { run(); });
    }
    // Wakes run() whether it is waiting for an engine or sleeping out an earlier watch's budget,
    // so it starts over from the new starting reading.
    m_wake.notify_one();
    return Watch(*this, m_generation, clock, m_cpuAtStart);
}

void ScriptWatchdog::close(std::uint64_t generation)
{
    const std::lock_guard lock(m_mutex);
    // A different generation means a later watch is open, and clearing the engine now would stop
    // that watch from guarding it.
    if (m_generation == generation)
        m_engine = nullptr;
}

void ScriptWatchdog::stop()
{
    std::thread thread;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        thread = std::move(m_thread);
    }
    m_wake.notify_one();
    if (thread.joinable())
        thread.join();
}

void ScriptWatchdog::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_engine) {
            m_wake.wait(lock, [this] { return m_stopping || m_engine; });
            continue;
        }
        const std::uint64_t generation = m_generation;
        const Budget used = cpuTime(m_clock) - m_cpuAtStart;
        if (used >= m_budget) {
            // The engine is cleared straight after this call, so one watch interrupts its engine
            // at most once.
            m_engine->setInterrupted(true);
            m_engine = nullptr;
            continue;
        }
        // The thread cannot use more processor time than wall time passes, so nothing is due
        // before the rest of the budget has passed on the wall clock.
        m_wake.wait_for(lock, m_budget - used, [this, generation] {
            // A timeout falls through to a new clock reading; e.g. with a budget of 50,000 µs and
            // 20,000 µs used, the wait lasts up to 30,000 µs.
            return m_stopping || m_generation != generation || !m_engine;
        });
    }
}

} // namespace quor::engine
