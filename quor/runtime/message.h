#pragma once

#include "quor_contract.h"
#include "runtime/value.h"

namespace quor::engine {

// Copies `value` into a heap QuorMessage tree that the wire can carry. Only freeMessage may free
// it.
QuorMessage *buildMessage(const Value &value);

// Frees a tree made by buildMessage; null is ignored.
void freeMessage(QuorMessage *message);

} // namespace quor::engine
