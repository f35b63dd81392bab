#pragma once

#include "quor/wire_value.h"
#include "quor_contract.h"

#include <QString>

#include <exception>
#include <functional>

namespace quor {

// One message as it reaches a port: the copied value, or why it could not be copied.
struct PortMessage
{
    WireValue value;
    std::exception_ptr conversionError;
};

using PortHandler = std::function<void(PortMessage)>;

// Opens a receive port whose handler runs on the UI thread for each message, in the order the
// engine posted them. A one-shot port closes itself when its first message arrives.
qint64 openPort(PortHandler handler, bool oneShot, QString debugName = {});
void closePort(qint64 port);

// The posting function handed to the engine; callable from any thread. Copies the message
// before it returns, so the engine may free it at once. False when the port is closed.
bool postNativeMessage(int64_t port, QuorMessage *message);

// A port that closes when its owner goes away.
class ReceivePort final
{
public:
    ReceivePort() = default;
    ReceivePort(PortHandler handler, QString debugName);
    ReceivePort(ReceivePort &&other) noexcept;
    ReceivePort &operator=(ReceivePort &&other) noexcept;
    ReceivePort(const ReceivePort &) = delete;
    ReceivePort &operator=(const ReceivePort &) = delete;
    ~ReceivePort();

    qint64 nativePort() const { return m_port; }
    void close();

private:
    qint64 m_port = 0;
};

} // namespace quor
