#pragma once

#include <QCoro/QCoroTask>

#include <memory>

class QuorLibApi;

namespace quor {
class QuorLibState;
}

// The entry point of the engine bindings: one object for the process.
class QuorLib final
{
public:
    static QuorLib &instance();

    // Loads the engine, checks that it matches the bindings, hands it the runtime hooks and
    // forwards its log records. Fails with the first step's error; must run once.
    QCoro::Task<> init();

    bool isInitialized() const { return m_state != nullptr; }
    // The API object; throws BridgeStateError before init has stored the bridge state.
    QuorLibApi &api() const;

private:
    QuorLib();
    ~QuorLib();

    std::unique_ptr<quor::QuorLibState> m_state;
};
