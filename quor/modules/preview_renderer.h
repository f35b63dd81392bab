#pragma once

#include "engine_types.h"
#include "modules/fixture_preview.h"
#include "modules/preview_program.h"
#include "modules/signal_data.h"
#include "runtime/sink.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quor::engine {

// The preview thread. It renders the frames of every open preview stream at 30 frames a second,
// so that the worker never waits for them, and it is the one thread on which the engine's
// JavaScript lives and runs: what each preview runs, and every syntax check. Each stream holds
// its preview until it ends; what a preview runs is dropped when the preview is deleted or gone.
class PreviewRenderer final
{
public:
    static PreviewRenderer &instance();

    ~PreviewRenderer();
    PreviewRenderer(const PreviewRenderer &) = delete;
    PreviewRenderer &operator=(const PreviewRenderer &) = delete;

    // Runs `work` on the preview thread and waits for it; what it throws is thrown here. Throws
    // OperationError while the engine shuts down. On the preview thread it runs at once.
    void call(const std::function<void()> &work);

    // On the preview thread only: what the preview runs, made on first use.
    PreviewProgram &program(const FixturePreview &preview);

    void add(std::shared_ptr<FixturePreview> preview, Sink<LightData> sink);
    // Ends the streams of the preview and drops what it runs.
    void remove(const FixturePreview &preview);

    // Ends the thread, every stream and every program; later work starts the thread again.
    void stop();

private:
    using Clock = std::chrono::steady_clock;

    struct Stream
    {
        std::shared_ptr<FixturePreview> preview;
        Sink<LightData> sink;
    };

    struct Task
    {
        std::function<void()> work;
        std::promise<void> done;
    };

    // Lives on the preview thread.
    struct Running
    {
        std::weak_ptr<const FixturePreview> preview;
        Clock::time_point start;
        PreviewProgram program;
    };

    PreviewRenderer() = default;

    // False while the engine shuts down.
    [[nodiscard]] bool post(std::function<void()> work, std::promise<void> done);
    Running &runningOf(const FixturePreview &preview);
    void run();
    void renderFrame(const std::vector<Stream> &streams);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    std::vector<Stream> m_streams;
    std::deque<Task> m_tasks;
    bool m_stopping = false;

    // Touched on the preview thread only.
    std::map<std::uint64_t, Running> m_running;
    // The beats counted at the last frame; none before the first.
    std::optional<std::uint64_t> m_lastBeats;
    signal_data::Follower m_music;
};

} // namespace quor::engine
