#pragma once

#include "engine_types.h"

namespace quor::engine::fixture {

// Stores the fixture under its id: in place of the stored fixture with that id, or after the
// others. Throws OperationError for a fixture without an id.
void store(Fixture fixture);

} // namespace quor::engine::fixture
