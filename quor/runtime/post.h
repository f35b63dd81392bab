#pragma once

#include "quor_contract.h"
#include "runtime/value.h"

#include <cstdint>

namespace quor::engine {

void setPostMessage(QuorPostMessageFn post);

// Posts one message to `port` at once; false when the port is closed or nothing can post yet.
bool post(std::int64_t port, const Value &message);

// Posts the reply of an asynchronous call, or queues it while replies are held.
void postReply(std::int64_t port, const Value &reply);

// While held, replies queue up; releasing posts them in the order they were made.
void holdReplies(bool hold);

} // namespace quor::engine
