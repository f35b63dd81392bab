#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <thread>

class QJSEngine;

namespace quor::engine {

// Stops JavaScript that runs too long: while a watch is open, a thread of its own interrupts the
// engine once the watching thread has used up its budget of processor time. Processor time, not
// wall time, so that a busy machine that holds the thread up does not count against the program.
class ScriptWatchdog final
{
public:
    using Budget = std::chrono::microseconds;

    // Open while it lives. After it, the engine is no longer interrupted by this watch;
    // QJSEngine::isInterrupted() tells whether the budget ran out.
    class Watch final
    {
    public:
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;
        ~Watch();

        // The processor time the watched thread has used since the watch opened.
        Budget used() const;

    private:
        friend class ScriptWatchdog;
        Watch(ScriptWatchdog &watchdog, std::uint64_t generation, clockid_t clock, Budget start)
            : m_watchdog(watchdog)
            , m_generation(generation)
            , m_clock(clock)
            , m_start(start)
        {}

        ScriptWatchdog &m_watchdog;
        std::uint64_t m_generation;
        clockid_t m_clock;
        Budget m_start;
    };

    static ScriptWatchdog &instance();

    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog &) = delete;
    ScriptWatchdog &operator=(const ScriptWatchdog &) = delete;

    // Watches the calling thread; one watch at a time.
    [[nodiscard]] Watch watch(QJSEngine &engine, Budget budget);

    // Ends the watchdog's thread; a later watch starts it again.
    void stop();

private:
    ScriptWatchdog() = default;
    void close(std::uint64_t generation);
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_stopping = false;
    // The open watch, if any; the generation tells a closed watch from a later one.
    std::uint64_t m_generation = 0;
    QJSEngine *m_engine = nullptr;
    clockid_t m_clock{};
    Budget m_budget{};
    Budget m_cpuAtStart{};
};

} // namespace quor::engine
