#pragma once

#include "runtime/value.h"

#include <stdexcept>
#include <string_view>

namespace quor::engine {

class JsonValueError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the JSON form of a message: integers become 64-bit integers, numbers with a fraction or
// an exponent doubles, {"typed": "u8|i32|i64|u64|f32|f64", "values": [...]} typed data. Any other
// object is rejected. Throws JsonValueError.
Value parseJsonValue(std::string_view text);

} // namespace quor::engine
