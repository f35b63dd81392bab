#pragma once

#include "runtime/value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quor::engine {

// The untyped end of a stream: posts items, an error or the close signal to one port.
class SinkPort final
{
public:
    SinkPort(std::string_view operation, std::int64_t port);

    std::int64_t port() const { return m_port; }
    // False once the user interface has closed the port or the stream was ended.
    bool add(Value item);
    void error(std::string message);
    void close();
    bool isClosed() const;

private:
    std::int64_t m_port;
    std::shared_ptr<struct SinkState> m_state;
};

// A typed stream end handed to the operation that opened the stream. Copies share one port.
template<class T>
class Sink final
{
public:
    using Encode = Value (*)(const T &);

    Sink(std::string_view operation, std::int64_t port, Encode encode)
        : m_port(std::make_shared<SinkPort>(operation, port)), m_encode(encode)
    {
    }

    std::int64_t port() const { return m_port->port(); }
    bool add(const T &item) const { return m_port->add(m_encode(item)); }
    void error(std::string message) const { m_port->error(std::move(message)); }
    void close() const { m_port->close(); }
    bool isClosed() const { return m_port->isClosed(); }

private:
    std::shared_ptr<SinkPort> m_port;
    Encode m_encode;
};

} // namespace quor::engine
