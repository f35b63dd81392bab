#pragma once

#include <chrono>

namespace quor {

// A UTC timestamp with the microsecond precision the engine keeps.
using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

} // namespace quor
