/*
 * Delivers engine Values to user-interface ports through the post function stored by
 * setPostMessage. post turns a Value into a QuorMessage tree, hands the tree to that function and
 * frees it after the call. postReply sends replies the same way unless holdReplies has switched
 * holding on. In that case they queue under one mutex until holding is switched off.
 */
#include "runtime/post.h"

#include "runtime/message.h"

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace quor::engine {

namespace {

// Atomic, so the function can be stored while other threads are posting.
std::atomic<QuorPostMessageFn> postMessage{nullptr};

struct MessageDeleter
{
    void operator()(QuorMessage *message) const { freeMessage(message); }
};

struct HeldReplies
{
    // Replies are posted under this lock too, so a release cannot overtake a later reply.
    std::mutex mutex;
    bool holding = false;
    std::vector<std::pair<std::int64_t, Value>> queue;
};

HeldReplies &heldReplies()
{
    static HeldReplies held;
    return held;
}

} // namespace

void setPostMessage(QuorPostMessageFn post)
{
    postMessage.store(post);
}

bool post(std::int64_t port, const Value &message)
{
    const QuorPostMessageFn function = postMessage.load();
    if (!function) {
        // The engine log posts too, so this can only go to the process log.
        qWarning("quor: no post function stored; message to port %lld dropped",
                 static_cast<long long>(port));
        return false;
    }
    // The unique_ptr frees the tree through freeMessage once the function returns or throws.
    const std::unique_ptr<QuorMessage, MessageDeleter> tree(buildMessage(message));
    return function(port, tree.get());
}

void postReply(std::int64_t port, const Value &reply)
{
    HeldReplies &held = heldReplies();
    const std::lock_guard lock(held.mutex);
    if (held.holding) {
        held.queue.emplace_back(port, reply);
        return;
    }
    if (!post(port, reply))
        qInfo("quor: reply to port %lld was not delivered", static_cast<long long>(port));
}

void holdReplies(bool hold)
{
    HeldReplies &held = heldReplies();
    const std::lock_guard lock(held.mutex);
    held.holding = hold;
    if (hold)
        return;
    // The lock stays held while posting, so a reply made during the release queues behind these.
    for (const auto &[port, reply] : held.queue) {
        if (!post(port, reply))
            qInfo("quor: held reply to port %lld was not delivered", static_cast<long long>(port));
    }
    // A reply that failed to post is not kept; the whole queue is dropped.
    held.queue.clear();
}

} // namespace quor::engine
