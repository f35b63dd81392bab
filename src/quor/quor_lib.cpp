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

// Tells the engine when the user interface's runtime (the application object) goes away, once
// per process, so the engine stops its threads before the process tears down its statics.
class ShutdownWatcher final : public QObject
{
public:
    static void attach(QuorShutdownFn callback)
    {
        static bool attached = false;
        if (std::exchange(attached, true))
            return;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            new ShutdownWatcher(callback, app); // owned by the application object
        } else {
            static ShutdownWatcher withoutApplication(callback, nullptr);
        }
    }

    ~ShutdownWatcher() override
    {
        if (m_callback)
            m_callback(nullptr);
    }

private:
    ShutdownWatcher(QuorShutdownFn callback, QObject *parent)
        : QObject(parent), m_callback(callback)
    {
    }

    QuorShutdownFn m_callback;
};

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
        ShutdownWatcher::attach(m_exports->shutdownCallback());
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
