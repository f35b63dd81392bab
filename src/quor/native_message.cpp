/*
 * Copies a native message tree from the engine into a WireValue, recursively, checking each node's
 * pointers and lengths, bounding nesting depth and the total node count, and handing each external
 * buffer back through its release function once it is copied. When the copy fails anywhere,
 * fromNativeMessage walks the tree again with releaseRest to hand back the external buffers the
 * copy never reached, then rethrows. Both walks share one Walk record, so a buffer seen twice, by
 * sharing or by the second walk, is released once.
 */
#include "quor/native_message.h"

#include "quor/errors.h"

#include <algorithm>
#include <cstring>

namespace quor {

namespace {

constexpr int maxDepth = 256;

template<class T>
std::vector<T> copyTyped(const void *data, intptr_t length)
{
    // The vector is value-initialised and overwritten with raw bytes; skipping memcpy at length 0
    // keeps a null data pointer out of the call.
    std::vector<T> values(static_cast<size_t>(length), T{});
    if (length > 0)
        std::memcpy(values.data(), data, size_t(length) * sizeof(T));
    return values;
}

TypedList typedList(int32_t kind, const void *data, intptr_t length)
{
    // A negative length, or a non-empty list without data, fails before any copy; an empty list
    // may have null data.
    if (length < 0 || (length > 0 && !data))
        throw DecodeError(QStringLiteral("Invalid typed data of length %1").arg(length));
    switch (kind) {
    case QUOR_TYPED_UINT8:
        return copyTyped<quint8>(data, length);
    case QUOR_TYPED_INT32:
        return copyTyped<qint32>(data, length);
    case QUOR_TYPED_INT64:
        return copyTyped<qint64>(data, length);
    case QUOR_TYPED_UINT64:
        return copyTyped<quint64>(data, length);
    case QUOR_TYPED_FLOAT32:
        return copyTyped<float>(data, length);
    case QUOR_TYPED_FLOAT64:
        return copyTyped<double>(data, length);
    // Any other kind fails rather than guessing an element size.
    default:
        throw DecodeError(QStringLiteral("Can't read invalid data type typed data %1").arg(kind));
    }
}

// Shared or cyclic nodes could make a shallow tree expand without end.
constexpr qint64 maxNodes = qint64(1) << 22;

// One copy of a message tree: how many nodes it visited and which external buffers it has
// handed back to the engine.
struct Walk
{
    qint64 nodes = 0;
    std::vector<const QuorMessage *> released;

    bool wasReleased(const QuorMessage *node) const
    {
        // A linear search over the buffers released so far; a node reached through two parents is
        // found here and released once.
        return std::find(released.begin(), released.end(), node) != released.end();
    }
    void release(const QuorMessage *node)
    {
        const auto &ext = node->value.as_external_typed_data;
        // A buffer without a release function is neither called nor recorded.
        if (ext.release && !wasReleased(node)) {
            released.push_back(node);
            ext.release(ext.peer);
        }
    }
};

WireValue convert(const QuorMessage *message, int depth, Walk &walk)
{
    if (!message)
        throw DecodeError(QStringLiteral("Can't read invalid data type null pointer"));
    // The root has depth 0, so depths 0 to 256, 257 levels, are accepted.
    if (depth > maxDepth)
        throw DecodeError(QStringLiteral("Message nested more than %1 levels deep").arg(maxDepth));
    // Counts every visit, repeated visits of shared nodes included, so a tree whose arrays reuse
    // the same children cannot grow past the limit.
    if (++walk.nodes > maxNodes)
        throw DecodeError(QStringLiteral("Message of more than %1 values").arg(maxNodes));
    const auto &v = message->value;
    switch (message->kind) {
    case QUOR_MESSAGE_NULL:
        return {};
    case QUOR_MESSAGE_BOOL:
        return WireValue(v.as_bool);
    case QUOR_MESSAGE_INT32:
        // Both integer widths become qint64 values.
        return WireValue(qint64{v.as_int32});
    case QUOR_MESSAGE_INT64:
        return WireValue(qint64{v.as_int64});
    case QUOR_MESSAGE_DOUBLE:
        return WireValue(v.as_double);
    case QUOR_MESSAGE_STRING:
        if (!v.as_string)
            throw DecodeError(QStringLiteral("Can't read invalid data type null string"));
        return WireValue(QString::fromUtf8(v.as_string));
    case QUOR_MESSAGE_ARRAY: {
        // The same guard as for typed data: a negative length, or a non-empty array without a
        // values pointer, fails.
        if (v.as_array.length < 0 || (v.as_array.length > 0 && !v.as_array.values))
            throw DecodeError(QStringLiteral("Invalid array of length %1").arg(v.as_array.length));
        WireValue::List items;
        items.reserve(size_t(v.as_array.length));
        for (intptr_t i = 0; i < v.as_array.length; ++i)
            items.push_back(convert(v.as_array.values[i], depth + 1, walk));
        return WireValue(std::move(items));
    }
    case QUOR_MESSAGE_TYPED_DATA:
        return WireValue(
            typedList(v.as_typed_data.kind, v.as_typed_data.values, v.as_typed_data.length));
    case QUOR_MESSAGE_EXTERNAL_TYPED_DATA: {
        const auto &ext = v.as_external_typed_data;
        WireValue copied;
        try {
            // The buffer goes back in both outcomes: in the catch when its kind or length is
            // invalid, and after a successful copy; releaseRest then finds it recorded.
            copied = WireValue(typedList(ext.kind, ext.data, ext.length));
        } catch (...) {
            walk.release(message);
            throw;
        }
        walk.release(message);
        return copied;
    }
    default:
        throw DecodeError(QStringLiteral("Can't read invalid data type %1").arg(message->kind));
    }
}

// After a failed copy: hands back the external buffers that the copy never reached, also those
// nested deeper than the copy may go (the walk keeps its own stack, so depth cannot exhaust the
// thread's). The node limit still bounds the walk over shared or cyclic nodes.
void releaseRest(const QuorMessage *root, Walk &walk)
{
    // An explicit stack instead of recursion, so any depth is walked without growing the thread's
    // stack.
    std::vector<const QuorMessage *> pending{root};
    qint64 nodes = 1;
    while (!pending.empty()) {
        const QuorMessage *message = pending.back();
        pending.pop_back();
        if (!message)
            continue;
        if (message->kind == QUOR_MESSAGE_ARRAY) {
            const auto &array = message->value.as_array;
            // nodes counts the children pushed, so pushing stops at maxNodes; an array without
            // values is skipped whatever its length.
            for (intptr_t i = 0; array.values && i < array.length && nodes < maxNodes; ++i, ++nodes)
                pending.push_back(array.values[i]);
        } else if (message->kind == QUOR_MESSAGE_EXTERNAL_TYPED_DATA) {
            // Buffers the copy already released are recorded in walk and skipped here.
            walk.release(message);
        }
    }
}

} // namespace

WireValue fromNativeMessage(const QuorMessage *message)
{
    Walk walk;
    try {
        return convert(message, 0, walk);
    } catch (...) {
        // Runs for every failure, the depth and node limits included, so buffers beyond those
        // limits are still handed back as far as the node limit allows.
        releaseRest(message, walk);
        throw;
    }
}

} // namespace quor
