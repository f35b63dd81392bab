#include "quor/errors.h"
#include "quor/native_message.h"
#include "quor/primitive_codec.h"
#include "quor/qbr_generated.h"
#include "quor/reply.h"
#include "quor_contract.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

// Builds an engine message tree from the fuzz input, copies it as the bridge does for every post,
// and reads the copy with one of the bridge's decoders, as a reply (without an error decoder and
// with each one) and as a bare payload. Malformed trees and payloads must end in one of the
// bridge's exceptions; anything else escapes and is a finding.
//
// Input grammar (reads past the end yield zeros, so every input builds a tree):
//   input     := decoder:u16 node      decoder % the number of decoders picks one
//   node      := op:u8 body            op % 12 selects the body
//   0 null    | 1 bool b:u8            | 2 int32 v:4       | 3 int64 v:8     | 4 double v:8
//   5 string  len:u8 bytes[len]        (NUL-terminated; an embedded NUL ends it early)
//   6 array   count:u8 node[count]
//   7 typed   kind:u8 len:u8 flags:u8 data[len * element size]
//   8 external kind:u8 len:u8 flags:u8 data[len * element size]
//   9 a kind outside the contract: kind:4
//   10 a null pointer where a node belongs
//   11 broken  which:u8 len:u8         negative lengths, null data, null strings
// typed kind: k % 8 < 6 is that QuorTypedDataKind, otherwise an invalid kind.
// flags: bit 0 misaligns the data by one byte; bit 1 gives external data no release callback.

namespace {

constexpr int maxBuildDepth = 300; // past the bridge's own nesting limit

class ByteReader final
{
public:
    ByteReader(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {}

    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

    void read(void *out, size_t n)
    {
        const size_t available = m_pos < m_size ? std::min(n, m_size - m_pos) : 0;
        std::memset(out, 0, n);
        if (available > 0)
            std::memcpy(out, m_data + m_pos, available);
        m_pos += available;
    }

    template<class T>
    T value()
    {
        T v;
        read(&v, sizeof v);
        return v;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

void countRelease(void *peer)
{
    ++*static_cast<int *>(peer);
}

size_t elementSize(int32_t kind)
{
    switch (kind) {
    case QUOR_TYPED_UINT8:
        return 1;
    case QUOR_TYPED_INT32:
    case QUOR_TYPED_FLOAT32:
        return 4;
    case QUOR_TYPED_INT64:
    case QUOR_TYPED_UINT64:
    case QUOR_TYPED_FLOAT64:
        return 8;
    default:
        return 1;
    }
}

// Owns a message tree and everything it points to, as the engine does until its post returns.
class MessageTree final
{
public:
    explicit MessageTree(ByteReader &input)
        : m_input(input)
    {
        m_root = node(0);
    }

    const QuorMessage *root() const { return m_root; }

    // Every external buffer goes back to the engine exactly once, whether the copy succeeded.
    void checkReleases() const
    {
        for (const int count : m_releaseCounts) {
            if (count != 1) {
                std::fprintf(stderr, "external data released %d times\n", count);
                std::abort();
            }
        }
    }

private:
    QuorMessage *add(int32_t kind)
    {
        QuorMessage &message = m_messages.emplace_back();
        std::memset(&message, 0, sizeof message);
        message.kind = kind;
        return &message;
    }

    uint8_t *buffer(size_t size, bool misaligned)
    {
        auto &storage = m_buffers.emplace_back(size + 1);
        uint8_t *data = storage.data() + (misaligned ? 1 : 0);
        m_input.read(data, size);
        return data;
    }

    static int32_t typedKind(uint8_t raw)
    {
        return raw % 8 < 6 ? int32_t(raw % 8) : int32_t(int8_t(raw));
    }

    void setExternal(
        QuorMessage *message, int32_t kind, intptr_t length, uint8_t *data, bool withRelease)
    {
        auto &ext = message->value.as_external_typed_data;
        ext.kind = kind;
        ext.length = length;
        ext.data = data;
        if (withRelease) {
            ext.peer = &m_releaseCounts.emplace_back(0);
            ext.release = &countRelease;
        }
    }

    QuorMessage *node(int depth)
    {
        if (depth > maxBuildDepth)
            return add(QUOR_MESSAGE_NULL);
        switch (m_input.byte() % 12) {
        case 0:
            return add(QUOR_MESSAGE_NULL);
        case 1: {
            QuorMessage *m = add(QUOR_MESSAGE_BOOL);
            m->value.as_bool = (m_input.byte() & 1) != 0;
            return m;
        }
        case 2: {
            QuorMessage *m = add(QUOR_MESSAGE_INT32);
            m->value.as_int32 = m_input.value<int32_t>();
            return m;
        }
        case 3: {
            QuorMessage *m = add(QUOR_MESSAGE_INT64);
            m->value.as_int64 = m_input.value<int64_t>();
            return m;
        }
        case 4: {
            QuorMessage *m = add(QUOR_MESSAGE_DOUBLE);
            m->value.as_double = m_input.value<double>();
            return m;
        }
        case 5: {
            const size_t length = m_input.byte();
            auto &text = m_buffers.emplace_back(length + 1, 0);
            m_input.read(text.data(), length);
            QuorMessage *m = add(QUOR_MESSAGE_STRING);
            m->value.as_string = reinterpret_cast<const char *>(text.data());
            return m;
        }
        case 6: {
            QuorMessage *m = add(QUOR_MESSAGE_ARRAY);
            auto &items = m_arrays.emplace_back(m_input.byte());
            for (auto &item : items)
                item = node(depth + 1);
            m->value.as_array.length = intptr_t(items.size());
            m->value.as_array.values = items.data();
            return m;
        }
        case 7:
            return typedData(false);
        case 8:
            return typedData(true);
        case 9:
            return add(m_input.value<int32_t>());
        case 10:
            return nullptr;
        default:
            return broken();
        }
    }

    QuorMessage *typedData(bool external)
    {
        const int32_t kind = typedKind(m_input.byte());
        const intptr_t length = m_input.byte();
        const uint8_t flags = m_input.byte();
        uint8_t *data = buffer(size_t(length) * elementSize(kind), (flags & 1) != 0);
        if (external) {
            QuorMessage *m = add(QUOR_MESSAGE_EXTERNAL_TYPED_DATA);
            setExternal(m, kind, length, data, (flags & 2) == 0);
            return m;
        }
        QuorMessage *m = add(QUOR_MESSAGE_TYPED_DATA);
        m->value.as_typed_data.kind = kind;
        m->value.as_typed_data.length = length;
        m->value.as_typed_data.values = data;
        return m;
    }

    QuorMessage *broken()
    {
        const uint8_t which = m_input.byte() % 7;
        const intptr_t length = intptr_t(m_input.byte()) + 1;
        switch (which) {
        case 0: {
            QuorMessage *m = add(QUOR_MESSAGE_ARRAY);
            m->value.as_array.length = -length;
            return m;
        }
        case 1: {
            QuorMessage *m = add(QUOR_MESSAGE_ARRAY);
            m->value.as_array.length = length;
            return m;
        }
        case 2:
        case 3: {
            QuorMessage *m = add(QUOR_MESSAGE_TYPED_DATA);
            m->value.as_typed_data.kind = QUOR_TYPED_UINT8;
            m->value.as_typed_data.length = which == 2 ? -length : length;
            return m;
        }
        case 4:
        case 5: {
            QuorMessage *m = add(QUOR_MESSAGE_EXTERNAL_TYPED_DATA);
            setExternal(m, QUOR_TYPED_FLOAT64, which == 4 ? -length : length, nullptr, true);
            return m;
        }
        default:
            return add(QUOR_MESSAGE_STRING);
        }
    }

    ByteReader &m_input;
    std::deque<QuorMessage> m_messages;
    std::deque<std::vector<QuorMessage *>> m_arrays;
    std::deque<std::vector<uint8_t>> m_buffers;
    std::deque<int> m_releaseCounts;
    QuorMessage *m_root = nullptr;
};

template<class T>
concept Optional = requires(const T &v)
{
    *v;
    v.has_value();
};

template<class T>
concept Pair = requires(const T &v)
{
    v.first;
    v.second;
};

template<class T>
concept Range = requires(const T &v)
{
    v.cbegin();
    v.cend();
};

template<class T>
concept Number = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template<class T>
concept Shown = Number<T> || std::same_as<T, QString> || std::same_as<T, quor::UtcTime>;

// Uses a decoded value the way pages do (text form, hash, equality), so that values which
// decode but cannot be shown are found too.
template<class T>
void consume(const T &value)
{
    if constexpr (quor::record::HasToString<T>) {
        (void)value.toString();
        (void)value.hash();
        (void)(value == value);
    } else if constexpr (Optional<T>) {
        if (value)
            consume(*value);
    } else if constexpr (Pair<T>) {
        consume(value.first);
        consume(value.second);
    } else if constexpr (Shown<T>) {
        (void)quor::record::text(value);
        (void)quor::record::hashOne(value);
    } else if constexpr (Range<T>) {
        for (const auto &item : value)
            consume(item);
    }
}

// The decoder failed the way a malformed reply must fail: with one of the bridge's errors, or
// with the error the reply carries. The fuzzer runs without an engine, so a well-formed reply
// that carries an engine object cannot become a handle: the bridge says it is not initialised.
template<bool handle, class F>
void expectBridgeError(F &&read)
{
    try {
        read();
    } catch (const quor::DecodeError &) {
    } catch (const quor::BridgeCallError &) {
    } catch (const quor::DomainError &) {
    } catch (const quor::BridgeStateError &) {
        if (!handle)
            throw;
    }
}

using ErrorDecoder = std::exception_ptr (*)(const quor::WireValue &);

#define KELVORA_DECODER(name)
#define KELVORA_HANDLE_DECODER(name)
#define KELVORA_ERROR_DECODER(name) &quor::name,
constexpr ErrorDecoder errorDecoders[] = {
    nullptr,
#include "quor/qbr_decoder_table.inc"
};
#undef KELVORA_ERROR_DECODER
#undef KELVORA_HANDLE_DECODER
#undef KELVORA_DECODER

template<auto decode, bool handle = false>
void exercise(const quor::WireValue &message)
{
    using T = decltype(decode(std::declval<const quor::WireValue &>()));
    if constexpr (std::is_void_v<T>) {
        expectBridgeError<handle>([&] { decode(message); });
        for (const ErrorDecoder decodeError : errorDecoders) {
            expectBridgeError<handle>([&] {
                quor::readReply(message, quor::Codec<T>{decode, decodeError});
            });
        }
    } else {
        expectBridgeError<handle>([&] { consume(decode(message)); });
        for (const ErrorDecoder decodeError : errorDecoders) {
            expectBridgeError<handle>([&] {
                consume(quor::readReply(message, quor::Codec<T>{decode, decodeError}));
            });
        }
    }
}

// Lists that no engine type uses yet, read as the generated list decoders would read them.
QList<double> decodeFloat32List(const quor::WireValue &raw)
{
    return quor::decodeTypedList<double>(raw, &quor::pco_decode_f_32);
}

QList<quint64> decodeUint64List(const quor::WireValue &raw)
{
    return quor::decodeTypedList<quint64>(raw, &quor::pco_decode_u_64);
}

QList<QString> decodeStringList(const quor::WireValue &raw)
{
    return quor::decodeList(raw, &quor::pco_decode_String);
}

using Exercise = void (*)(const quor::WireValue &);

#define KELVORA_DECODER(name) &exercise<&quor::name>,
#define KELVORA_HANDLE_DECODER(name) &exercise<&quor::name, true>,
#define KELVORA_ERROR_DECODER(name)
constexpr Exercise exercises[] = {
#include "quor/qbr_decoder_table.inc"
    &exercise<&decodeFloat32List>,
    &exercise<&decodeUint64List>,
    &exercise<&decodeStringList>,
};
#undef KELVORA_ERROR_DECODER
#undef KELVORA_HANDLE_DECODER
#undef KELVORA_DECODER

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ByteReader input(data, size);
    const Exercise run = exercises[input.value<uint16_t>() % std::size(exercises)];
    const MessageTree tree(input);
    quor::WireValue message;
    bool converted = false;
    try {
        message = quor::fromNativeMessage(tree.root());
        converted = true;
    } catch (const quor::DecodeError &) {}
    tree.checkReleases();
    if (converted)
        run(message);
    return 0;
}
