/*
 * Converts a Value into a tree of C-allocated QuorMessage nodes and frees such trees. buildMessage
 * allocates a zeroed node and lets Filler fill it according to the Value's alternative, recursing
 * into lists. If any step throws, it frees what was built so far and rethrows. freeMessage uses
 * each node's kind to release its strings, list elements and typed data before the node itself.
 * For that reason a node's kind is set only once the memory it names is owned.
 */
#include "runtime/message.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace quor::engine {

namespace {

// The tree is C memory because the user interface may be built against another C++ runtime.
void *allocate(std::size_t bytes)
{
    // Never hand out null for empty data: the reader may pass the pointer on to memcpy.
    void *memory = std::calloc(1, bytes == 0 ? 1 : bytes);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

// Any T other than the first five types yields QUOR_TYPED_FLOAT64.
template<class T>
constexpr QuorTypedDataKind typedDataKind()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return QUOR_TYPED_UINT8;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return QUOR_TYPED_INT32;
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return QUOR_TYPED_INT64;
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return QUOR_TYPED_UINT64;
    else if constexpr (std::is_same_v<T, float>)
        return QUOR_TYPED_FLOAT32;
    else
        return QUOR_TYPED_FLOAT64;
}

struct Filler
{
    QuorMessage &message;

    void operator()(std::monostate) const { message.kind = QUOR_MESSAGE_NULL; }
    void operator()(bool v) const
    {
        message.kind = QUOR_MESSAGE_BOOL;
        message.value.as_bool = v;
    }
    void operator()(std::int64_t v) const
    {
        message.kind = QUOR_MESSAGE_INT64;
        message.value.as_int64 = v;
    }
    void operator()(double v) const
    {
        message.kind = QUOR_MESSAGE_DOUBLE;
        message.value.as_double = v;
    }
    void operator()(const std::string &v) const
    {
        // One extra byte is allocated, and calloc's zero fill supplies the terminating NUL after
        // the copied text.
        auto *text = static_cast<char *>(allocate(v.size() + 1));
        std::memcpy(text, v.data(), v.size());
        message.kind = QUOR_MESSAGE_STRING;
        message.value.as_string = text;
    }
    void operator()(const Value::List &items) const
    {
        // An empty list still gets a non-null one-byte block from allocate.
        auto **values = static_cast<QuorMessage **>(allocate(items.size() * sizeof(QuorMessage *)));
        // Set before filling so that freeMessage can undo a partly built list.
        message.kind = QUOR_MESSAGE_ARRAY;
        message.value.as_array.length = 0;
        message.value.as_array.values = values;
        for (const Value &item : items) {
            // length grows only after each child is built. If buildMessage throws midway,
            // freeMessage then frees just the children already stored.
            values[message.value.as_array.length] = buildMessage(item);
            ++message.value.as_array.length;
        }
    }
    template<class T>
    void operator()(const std::vector<T> &typed) const
    {
        const std::size_t bytes = typed.size() * sizeof(T);
        auto *data = static_cast<std::uint8_t *>(allocate(bytes));
        // The copy is skipped for empty data, because typed.data() may then be null.
        if (bytes != 0)
            std::memcpy(data, typed.data(), bytes);
        message.kind = QUOR_MESSAGE_TYPED_DATA;
        message.value.as_typed_data.kind = typedDataKind<T>();
        // The length counts elements, not bytes: three f32 values give a length of 3 with 12 bytes
        // of data.
        message.value.as_typed_data.length = static_cast<intptr_t>(typed.size());
        message.value.as_typed_data.values = data;
    }
};

void fill(QuorMessage &message, const Value &value)
{
    std::visit(Filler{message}, value.storage());
}

} // namespace

QuorMessage *buildMessage(const Value &value)
{
    auto *message = static_cast<QuorMessage *>(allocate(sizeof(QuorMessage)));
    // Setting the kind explicitly means a failed fill frees only the node, without relying on
    // QUOR_MESSAGE_NULL being zero.
    message->kind = QUOR_MESSAGE_NULL;
    try {
        fill(*message, value);
    } catch (...) {
        freeMessage(message);
        throw;
    }
    return message;
}

void freeMessage(QuorMessage *message)
{
    if (!message)
        return;
    // Null, bool, int64 and double nodes own no memory and fall through to default.
    switch (message->kind) {
    case QUOR_MESSAGE_STRING:
        std::free(const_cast<char *>(message->value.as_string));
        break;
    case QUOR_MESSAGE_ARRAY:
        for (intptr_t i = 0; i < message->value.as_array.length; ++i)
            freeMessage(message->value.as_array.values[i]);
        std::free(message->value.as_array.values);
        break;
    case QUOR_MESSAGE_TYPED_DATA:
        std::free(const_cast<std::uint8_t *>(message->value.as_typed_data.values));
        break;
    default:
        break;
    }
    std::free(message);
}

} // namespace quor::engine
