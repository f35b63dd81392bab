/*
 * Owns an engine library and calls its runtime exports through function pointers that start null
 * and are filled by lookup on first use. Each pointer's type comes from the declared export
 * through decltype, so it has that export's exact signature.
 */
#pragma once

#include "quor/external_library.h"
#include "quor_contract.h"

namespace quor {

// The engine's runtime exports, each looked up on first use.
class RuntimeExports final
{
public:
    explicit RuntimeExports(ExternalLibrary library) : m_library(std::move(library)) {}

    const ExternalLibrary &library() const { return m_library; }
    int32_t contentHash();
    void storePostMessage(QuorPostMessageFn post);
    intptr_t initNativeApi(const QuorNativeApi *api);
    void releaseSyncReply(QuorMessage *reply);
    QuorShutdownFn shutdownCallback();

private:
    template<class Fn>
    Fn resolve(Fn &slot, const char *name)
    {
        // A slot that the lookup leaves null is looked up again on the next call.
        if (!slot)
            slot = reinterpret_cast<Fn>(m_library.lookup(name));
        return slot;
    }

    ExternalLibrary m_library;
    decltype(&qbrgen_kelvora_content_hash) m_contentHash = nullptr;
    decltype(&qbrgen_kelvora_store_post_message) m_storePostMessage = nullptr;
    decltype(&qbrgen_kelvora_init_native_api) m_initNativeApi = nullptr;
    decltype(&qbrgen_kelvora_release_sync_reply) m_releaseSyncReply = nullptr;
    decltype(&qbrgen_kelvora_shutdown_callback) m_shutdownCallback = nullptr;
};

} // namespace quor
