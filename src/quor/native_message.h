#pragma once

#include "quor/wire_value.h"
#include "quor_contract.h"

namespace quor {

// Copies an engine message object into a WireValue. External typed data is copied and its
// release callback invoked at once. Throws DecodeError for a kind it cannot read and for trees
// nested deeper than any reply the engine builds (which also stops pointer cycles).
WireValue fromNativeMessage(const QuorMessage *message);

} // namespace quor
