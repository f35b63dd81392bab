/*
 * Runs one thread, started on first need, that renders every open preview stream 30 times a second
 * and runs work handed over by other threads. Other threads touch only the stream list, the task
 * queue and the stopping flag, all under `m_mutex`; `m_running`, the beat count and the music
 * follower are used on the preview thread alone. Each loop turn drops programs whose preview is
 * gone, runs all waiting tasks before any frame, and otherwise waits for the next frame time and
 * renders from a copy of the streams with the lock released. `stop` joins the thread and then
 * clears `m_stopping`, so that later work starts a fresh thread.
 */
#include "modules/preview_renderer.h"

#include "modules/effect_error_streams.h"
#include "modules/script_watchdog.h"
#include "modules/signal_data.h"
#include "modules/simulation.h"
#include "runtime/errors.h"

#include <algorithm>
#include <exception>

namespace quor::engine {

namespace {

// 33'333 µs: the integer division drops the third of a microsecond.
constexpr std::chrono::microseconds previewFramePeriod(1'000'000 / 30);
constexpr std::chrono::milliseconds idleRecheckPeriod(200);

// Set by `run` for its whole life; `call` reads it to run work at once on the preview thread.
thread_local bool onPreviewThread = false;

// The engine's shutdown ends the rendering with the rest of the simulation.
[[maybe_unused]] const bool rendererStops
    = simulation::registerModule({{}, [] {
                                      PreviewRenderer::instance().stop();
                                  }});

} // namespace

// Function-local statics are destroyed in reverse order of construction, so the watchdog made
// first is destroyed after the renderer, whose destructor's `stop` still reaches it.
PreviewRenderer &PreviewRenderer::instance()
{
    // Made first, so that it outlives the thread that watches with it.
    ScriptWatchdog::instance();
    static PreviewRenderer renderer;
    return renderer;
}

PreviewRenderer::~PreviewRenderer()
{
    stop();
}

void PreviewRenderer::call(const std::function<void()> &work)
{
    // Posting from the preview thread and waiting would block for good: the only thread that could
    // run the task is the one waiting for it.
    if (onPreviewThread) {
        work();
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    if (!post(work, std::move(done)))
        throw OperationError("the engine is shutting down");
    // Rethrows what the task threw, or the shutdown error that `run` sets on tasks left when it
    // stops.
    finished.get();
}

bool PreviewRenderer::post(std::function<void()> work, std::promise<void> done)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        m_tasks.push_back({std::move(work), std::move(done)});
        // After `stop` has moved the thread out, this is no longer joinable, so the next work
        // starts a new thread.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    // Notified after the lock is released, so the woken thread does not block straight away on the
    // mutex.
    m_wake.notify_one();
    return true;
}

PreviewProgram &PreviewRenderer::program(const FixturePreview &preview)
{
    return runningOf(preview).program;
}

PreviewRenderer::Running &PreviewRenderer::runningOf(const FixturePreview &preview)
{
    // Keyed by the preview's serial; the entry's start time is what frame indices count from, so a
    // new entry starts again at frame 0.
    auto running = m_running.find(preview.serial());
    if (running == m_running.end()) {
        running
            = m_running
                  .emplace(preview.serial(),
                           Running{preview.weak_from_this(),
                                   Clock::now(),
                                   PreviewProgram(preview.lightCount(), preview.initialScheme())})
                  .first;
    }
    return running->second;
}

void PreviewRenderer::add(std::shared_ptr<FixturePreview> preview, Sink<LightData> sink)
{
    std::unique_lock lock(m_mutex);
    // While stopping, the sink is closed at once, outside the lock, and the preview is not kept.
    if (m_stopping) {
        lock.unlock();
        sink.close();
        return;
    }
    m_streams.push_back({std::move(preview), std::move(sink)});
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    lock.unlock();
    m_wake.notify_one();
}

void PreviewRenderer::remove(const FixturePreview &preview)
{
    std::vector<Stream> removed;
    bool running = false;
    {
        const std::lock_guard lock(m_mutex);
        // Stable, so the remaining streams keep their order; the preview's streams end up at the
        // tail.
        const auto ofPreview = std::stable_partition(
            m_streams.begin(), m_streams.end(), [&preview](const Stream &stream) {
                return stream.preview.get() != &preview;
            });
        removed.assign(std::make_move_iterator(ofPreview),
                       std::make_move_iterator(m_streams.end()));
        m_streams.erase(ofPreview, m_streams.end());
        running = m_thread.joinable() && !m_stopping;
    }
    // Sinks are closed only after the lock is released.
    for (const Stream &stream : removed)
        stream.sink.close();
    // Without the thread nothing runs for any preview, and a shutdown that refuses the work
    // drops what every preview runs anyway.
    if (running) {
        // The task captures the serial, not the preview, which may be destroyed before the task
        // runs; no one waits on its empty promise.
        const std::uint64_t serial = preview.serial();
        (void)post([this, serial] { m_running.erase(serial); }, {});
    }
}

void PreviewRenderer::stop()
{
    std::vector<Stream> removed;
    std::thread thread;
    {
        const std::lock_guard lock(m_mutex);
        // Both `add` and `post` refuse while this is set, so no stream or task is added during the
        // shutdown.
        m_stopping = true;
        thread = std::move(m_thread);
        removed = std::move(m_streams);
        // A moved-from vector is left in a valid but unspecified state, so it is cleared.
        m_streams.clear();
    }
    m_wake.notify_one();
    // Joined outside the lock, which the thread needs in order to leave its loop.
    if (thread.joinable())
        thread.join();
    // After the join no frame can still reach these sinks.
    for (const Stream &stream : removed)
        stream.sink.close();
    ScriptWatchdog::instance().stop();
    const std::lock_guard lock(m_mutex);
    // Cleared last, so later work can start the thread again.
    m_stopping = false;
}

void PreviewRenderer::run()
{
    onPreviewThread = true;
    std::unique_lock lock(m_mutex);
    Clock::time_point due = Clock::now();
    while (!m_stopping) {
        // What a preview ran goes with the preview.
        std::erase_if(m_running, [](const auto &entry) { return entry.second.preview.expired(); });
        if (!m_tasks.empty()) {
            // The queue is taken whole and the lock released, so that tasks may post more work and
            // posters are not blocked while they run.
            std::deque<Task> tasks = std::move(m_tasks);
            m_tasks.clear();
            lock.unlock();
            for (Task &task : tasks) {
                try {
                    task.work();
                    task.done.set_value();
                } catch (...) {
                    task.done.set_exception(std::current_exception());
                }
            }
            lock.lock();
            continue;
        }
        if (m_streams.empty()) {
            // Bounded, so that a wake-up the condition variable loses (glibc's can, after timed
            // waits on it) delays a stop or a task instead of hanging it for good.
            m_wake.wait_for(lock, idleRecheckPeriod, [this] {
                return m_stopping || !m_tasks.empty() || !m_streams.empty();
            });
            due = Clock::now();
            continue;
        }
        // True when a stop or a task arrives before the frame is due; the loop then handles it
        // first. On a timeout the frame is rendered.
        if (m_wake.wait_until(lock, due, [this] { return m_stopping || !m_tasks.empty(); }))
            continue;
        // The copy holds every preview alive while rendering runs without the lock.
        std::vector<Stream> streams = m_streams;
        lock.unlock();
        renderFrame(streams);
        streams.clear();
        lock.lock();
        // A stream whose port the user interface closed has nobody left to draw for.
        std::erase_if(m_streams, [](const Stream &stream) { return stream.sink.isClosed(); });
        // With a hold-up of more than five periods, about 167 ms, rendering resumes one period
        // from now instead of catching up.
        due += previewFramePeriod;
        // After a long hold-up, go on from now instead of rendering a burst of late frames.
        if (due + 5 * previewFramePeriod < Clock::now())
            due = Clock::now() + previewFramePeriod;
    }
    // Tasks still queued get the shutdown error, so that no caller waits in `call` for good.
    std::deque<Task> left = std::move(m_tasks);
    m_tasks.clear();
    lock.unlock();
    for (Task &task : left)
        task.done.set_exception(
            std::make_exception_ptr(OperationError("the engine is shutting down")));
    // The programs' JavaScript engines end on the thread they lived on.
    m_running.clear();
    onPreviewThread = false;
}

void PreviewRenderer::renderFrame(const std::vector<Stream> &streams)
{
    // A beat counts only when the sound is live, a count is known from the previous frame and the
    // count has changed, so the first frame never has one. It is a bar start when the new count is
    // a multiple of `beatsPerBar`.
    const signal_data::Moment moment = m_music.at(simulation::elapsed());
    const signal_data::Sound &sound = moment.sound;
    const bool beat = sound.live && m_lastBeats && sound.beats != *m_lastBeats;
    m_lastBeats = sound.beats;
    const EffectAudio audio{sound.low,
                            sound.lowMid,
                            sound.highMid,
                            sound.high,
                            beat,
                            beat && sound.beats % signal_data::beatsPerBar == 0,
                            sound.beatPhase};
    const BindingValues bindings(moment);
    std::vector<EffectError> errors;
    std::vector<const FixturePreview *> rendered;
    const Clock::time_point now = Clock::now();
    for (const Stream &stream : streams) {
        const FixturePreview *preview = stream.preview.get();
        // A preview with several streams renders once and sends the frame to each.
        if (std::find(rendered.begin(), rendered.end(), preview) != rendered.end())
            continue;
        rendered.push_back(preview);
        Running &running = runningOf(*preview);
        const PreviewProgram::Frame frame{
            std::uint64_t((now - running.start) / previewFramePeriod), audio, bindings};
        const LightData data = running.program.render(frame, errors);
        for (const Stream &each : streams) {
            if (each.preview.get() == preview)
                each.sink.add(data);
        }
    }
    // Reported once every preview has rendered, each error collected by any program in this frame.
    for (const EffectError &error : errors)
        effect::reportEffectError(error);
}

} // namespace quor::engine
