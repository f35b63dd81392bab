#pragma once

#include "runtime/value.h"

#include <stdexcept>
#include <string>

namespace quor::engine {

// An operation's failure; posted as action 1 with the message text.
class OperationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A failure whose payload is a typed error value (for example an effect error); posted as
// action 1 with the encoded value.
class TypedError : public std::runtime_error
{
public:
    TypedError(std::string text, Value payload)
        : std::runtime_error(std::move(text)), m_payload(std::move(payload))
    {
    }
    const Value &payload() const { return m_payload; }

private:
    Value m_payload;
};

} // namespace quor::engine
