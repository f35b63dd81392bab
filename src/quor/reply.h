#pragma once

#include "quor/errors.h"
#include "quor/wire_value.h"

#include <exception>

namespace quor {

// How to read the reply of one operation: its result decoder and, when the operation can
// fail, its error decoder (which returns the error to raise).
template<class T>
struct Codec
{
    T (*decodeSuccess)(const WireValue &);
    std::exception_ptr (*decodeError)(const WireValue &);
};

// Raised by the close-stream action: a stream ends quietly on it, a call fails with it.
class StreamClosedSignal final : public BridgeCallError
{
public:
    StreamClosedSignal() : BridgeCallError(QStringLiteral("The engine closed the stream")) {}
};

enum class ReplyAction : qint64 { success = 0, error = 1, closeStream = 2, panic = 3 };

// Reads [action, payload], raising what the action or the decoders say.
const WireValue &replyPayload(const WireValue &message, std::exception_ptr (*decodeError)(const WireValue &));

// A readable rendering of a reply, for error texts.
QString describe(const WireValue &value);

template<class T>
T readReply(const WireValue &message, const Codec<T> &codec)
{
    return codec.decodeSuccess(replyPayload(message, codec.decodeError));
}

} // namespace quor
