/*
 * Value is a variant over the kinds a message can carry: nothing, bool, 64-bit integer, double,
 * string, nested list and typed numeric vectors. The constructors widen narrower inputs, turning
 * 32-bit integers into 64-bit ones, float into double and char pointers into std::string.
 */
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace quor::engine {

// The engine's side of a reply message before it becomes a QuorMessage tree.
class Value final
{
public:
    using List = std::vector<Value>;
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, List,
                                 std::vector<std::uint8_t>, std::vector<std::int32_t>,
                                 std::vector<std::int64_t>, std::vector<std::uint64_t>,
                                 std::vector<float>, std::vector<double>>;

    // Holds std::monostate.
    Value() = default;
    Value(bool v) : m_storage(v) {}
    Value(std::int32_t v) : m_storage(std::int64_t{v}) {}
    Value(std::uint32_t v) : m_storage(std::int64_t{v}) {}
    Value(std::int64_t v) : m_storage(v) {}
    // The wire carries unsigned 64-bit integers as the same 64 bits.
    Value(std::uint64_t v) : m_storage(static_cast<std::int64_t>(v)) {}
    Value(double v) : m_storage(v) {}
    Value(float v) : m_storage(double{v}) {}
    Value(std::string v) : m_storage(std::move(v)) {}
    Value(const char *v) : m_storage(std::string(v)) {}
    Value(List v) : m_storage(std::move(v)) {}
    // The element type must match one of the variant's vector types, or this does not compile. The
    // requires clause keeps this template from competing with the List constructor.
    template<class T>
        requires(!std::is_same_v<T, Value>)
    Value(std::vector<T> typed) : m_storage(std::move(typed))
    {
    }

    static Value list(List items) { return Value(std::move(items)); }

    const Storage &storage() const { return m_storage; }

private:
    Storage m_storage;
};

} // namespace quor::engine
