/*
 * Turns an engine reply, a list of [action, payload], into its payload or into a raised exception,
 * and renders replies as text for error messages. replyPayload picks a branch by the action in the
 * first item, and readReply then hands the payload to the operation's success decoder.
 */
#include "quor/reply.h"

#include "quor/primitive_codec.h"

#include <QStringList>

namespace quor {

const WireValue &replyPayload(const WireValue &message,
                              std::exception_ptr (*decodeError)(const WireValue &))
{
    const auto &items = asList(message);
    if (items.empty())
        throw rangeError(0, 0);
    // The action is read as a 64-bit integer; any value outside the four ReplyAction members falls
    // out of the switch to the DecodeError below, so action 7 gives "Unsupported message
    // (action=7)".
    const qint64 action = pco_decode_i_64(items[0]);
    switch (static_cast<ReplyAction>(action)) {
    case ReplyAction::success:
        return unionField(items, 1);
    case ReplyAction::error:
        if (!decodeError) {
            throw BridgeCallError(
                QStringLiteral("An error arrived but the operation has no error decoder: ")
                + describe(message));
        }
        // The decoder returns the error rather than throwing it, so it is rethrown here and this
        // branch never returns.
        std::rethrow_exception(decodeError(unionField(items, 1)));
    case ReplyAction::closeStream:
        throw StreamClosedSignal();
    case ReplyAction::panic:
        throw EnginePanic(pco_decode_String(unionField(items, 1)));
    }
    throw DecodeError(QStringLiteral("Unsupported message (action=%1)").arg(action));
}

QString describe(const WireValue &value)
{
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return QStringLiteral("null");
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? QStringLiteral("true") : QStringLiteral("false");
            } else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, double>) {
                return QString::number(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                return v;
            } else if constexpr (std::is_same_v<T, WireValue::List>) {
                QStringList items;
                for (const auto &item : v)
                    items.append(describe(item));
                return u'[' + items.join(QStringLiteral(", ")) + u']';
            } else {
                return QStringLiteral("<typed data>");
            }
        },
        value.storage());
}

} // namespace quor
