#include "runtime/sink.h"

#include "runtime/post.h"
#include "runtime/runtime_state.h"

#include <mutex>

namespace quor::engine {

namespace {

constexpr std::int32_t Item = 0;
constexpr std::int32_t Error = 1;
constexpr std::int32_t Close = 2;

} // namespace

struct SinkState
{
    // Held while posting so that items from several threads never overtake the close signal.
    std::mutex mutex;
    bool closed = false;
};

SinkPort::SinkPort(std::string_view operation, std::int64_t port)
    : m_port(port)
    , m_state(std::make_shared<SinkState>())
{
    recordSinkPort(operation, port);
}

bool SinkPort::add(Value item)
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->closed)
        return false;
    if (!post(m_port, Value::list({Value(Item), std::move(item)})))
        m_state->closed = true;
    return !m_state->closed;
}

void SinkPort::error(std::string message)
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->closed)
        return;
    m_state->closed = true;
    // A port the user interface has closed already needs no close signal.
    if (post(m_port, Value::list({Value(Error), Value(std::move(message))})))
        post(m_port, Value::list({Value(Close)}));
}

void SinkPort::close()
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->closed)
        return;
    m_state->closed = true;
    post(m_port, Value::list({Value(Close)}));
}

bool SinkPort::isClosed() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->closed;
}

} // namespace quor::engine
