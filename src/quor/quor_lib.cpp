#include "quor/quor_lib.h"

#include "quor/call_handler.h"
#include "quor/errors.h"
#include "quor/ports.h"
#include "quor/qbr_generated.h"
#include "quor/qbr_generated_io.h"
#include "quor/quor_initializers.h"
#include "quor/runtime_exports.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <utility>

namespace quor {

namespace {

// Tells the engine, once per process, that the user interface's runtime goes away, so that the
// engine stops its threads while the application object still stands (a thread may still need
// it, e.g. to start a script engine) and before the process tears down its statics.
QuorShutdownFn engineShutdown = nullptr;

void shutDownEngine()
{
    if (const QuorShutdownFn callback = std::exchange(engineShutdown, nullptr))
        callback(nullptr);
}

// Without an application object: at the end of the process.
struct ShutdownAtExit final
{
    ~ShutdownAtExit() { shutDownEngine(); }
};

void attachEngineShutdown(QuorShutdownFn callback)
{
    static bool attached = false;
    if (std::exchange(attached, true))
        return;
    engineShutdown = callback;
    if (QCoreApplication::instance()) {
        // Post routines run first thing in the application object's destructor.
        qAddPostRoutine(&shutDownEngine);
    } else {
        static ShutdownAtExit atExit;
    }
}

QuorNativeApi nativeApi{QUOR_NATIVE_API_VERSION, &postNativeMessage};

} // namespace

class QuorLibState final
{
public:
    explicit QuorLibState(std::unique_ptr<RuntimeExports> exports)
        : m_exports(std::move(exports))
        , m_handler([exports = m_exports.get()](QuorMessage *reply) { exports->releaseSyncReply(reply); })
        , m_wire(QuorLibWire::fromExternalLibrary(m_exports->library()))
        , m_api(m_handler, m_wire)
    {
        m_exports->storePostMessage(&postNativeMessage);
        m_exports->initNativeApi(&nativeApi);
        attachEngineShutdown(m_exports->shutdownCallback());
    }

    QuorLibApiImpl &api() { return m_api; }

private:
    std::unique_ptr<RuntimeExports> m_exports;
    QuorCallHandler m_handler;
    QuorLibWire m_wire;
    QuorLibApiImpl m_api;
};

} // namespace quor

QuorLib::QuorLib() = default;
QuorLib::~QuorLib() = default;

QuorLib &QuorLib::instance()
{
    static QuorLib lib;
    return lib;
}

QuorLibApi &QuorLib::api() const
{
    if (!m_state) {
        throw quor::BridgeStateError(QStringLiteral(
            "The engine bindings have not been initialised; await QuorLib::init() first"));
    }
    return m_state->api();
}

QCoro::Task<> QuorLib::init()
{
    if (m_state) {
        throw quor::BridgeStateError(
            QStringLiteral("The engine bindings must not be initialised twice"));
    }
    auto exports = std::make_unique<quor::RuntimeExports>(
        quor::loadEngineLibrary(QProcessEnvironment::systemEnvironment()));
    const qint32 engineHash = exports->contentHash();
    if (engineHash != kQuorContentHash) {
        throw quor::BridgeStateError(
            QStringLiteral("The engine bindings and the engine are out of sync: expected content "
                           "hash %1 but the engine has %2")
                .arg(kQuorContentHash)
                .arg(engineHash));
    }
    m_state = std::make_unique<quor::QuorLibState>(std::move(exports));
    co_await quor::executeQuorInitializers();
}
