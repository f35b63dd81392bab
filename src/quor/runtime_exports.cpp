/*
 * Each method gets its engine export through the matching cached pointer, which is looked up on
 * the first call, and then calls it with the caller's arguments, so later calls skip the library
 * lookup.
 */
#include "quor/runtime_exports.h"

namespace quor {

int32_t RuntimeExports::contentHash()
{
    return resolve(m_contentHash, "qbrgen_kelvora_content_hash")();
}

void RuntimeExports::storePostMessage(QuorPostMessageFn post)
{
    resolve(m_storePostMessage, "qbrgen_kelvora_store_post_message")(post);
}

intptr_t RuntimeExports::initNativeApi(const QuorNativeApi *api)
{
    return resolve(m_initNativeApi, "qbrgen_kelvora_init_native_api")(api);
}

void RuntimeExports::releaseSyncReply(QuorMessage *reply)
{
    resolve(m_releaseSyncReply, "qbrgen_kelvora_release_sync_reply")(reply);
}

QuorShutdownFn RuntimeExports::shutdownCallback()
{
    return resolve(m_shutdownCallback, "qbrgen_kelvora_shutdown_callback")();
}

} // namespace quor
