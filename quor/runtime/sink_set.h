#pragma once

#include "runtime/sink.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quor::engine {

// The open streams of one kind: an item goes to every one of them, and a stream the user
// interface has closed drops out. Not locked: its owner holds the mutex that also guards the
// state the items are made from, so every stream sees the items in the same order.
template<class T>
class SinkSet final
{
public:
    // Streams closed meanwhile are dropped here too, so a set whose items are rare does not
    // collect them.
    void add(Sink<T> sink)
    {
        std::erase_if(m_sinks, [](const Sink<T> &open) { return open.isClosed(); });
        m_sinks.push_back(std::move(sink));
    }

    // False once no stream is open.
    bool post(const T &item)
    {
        std::erase_if(m_sinks, [&item](const Sink<T> &open) { return !open.add(item); });
        return !m_sinks.empty();
    }

    void closeAll()
    {
        for (const Sink<T> &sink : m_sinks)
            sink.close();
        m_sinks.clear();
    }

    std::int64_t openCount() const
    {
        return std::count_if(
            m_sinks.begin(), m_sinks.end(), [](const Sink<T> &sink) { return !sink.isClosed(); });
    }

private:
    std::vector<Sink<T>> m_sinks;
};

} // namespace quor::engine
