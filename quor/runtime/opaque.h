#pragma once

#include "runtime/value.h"

#include <cstdint>
#include <memory>
#include <string_view>

// Engine objects that the user interface holds by address instead of by value. Both sides share
// one count per object: a reply that hands out an object gives the user interface one count, the
// user interface adds one for every address it passes in, and the engine takes that count over
// for as long as it uses the object. The object leaves the registry when its count reaches zero
// and is destroyed once the engine's own references are gone too.
//
// Addresses arrive from outside, so they are looked up before anything is done with them: an
// address that names no live object of the right kind is reported and ignored, never followed.
// The kind is the type's name, so that the types need not be complete where they travel.
namespace quor::engine::opaque {

namespace detail {

std::uintptr_t publish(std::shared_ptr<void> object, std::string_view kind);
std::shared_ptr<void> adopt(std::uintptr_t address, std::string_view kind);
void increment(std::uintptr_t address, std::string_view kind);
void decrement(std::uintptr_t address, std::string_view kind);

} // namespace detail

// Registers the object (or counts it once more when it is registered already) and gives the
// reply payload [address, external size]. Throws std::logic_error for a null object.
template<class T>
Value publish(const std::shared_ptr<T> &object, std::string_view kind, std::uint64_t externalSize)
{
    const std::uintptr_t address = detail::publish(object, kind);
    return Value::list({Value(std::uint64_t{address}), Value(externalSize)});
}

// A reference that owns the count which came with `address`, giving it back when its last copy
// goes. Null (and the count is left alone) when the address names no live object of the kind.
// `kind` must outlive the reference.
template<class T>
std::shared_ptr<T> adopt(std::uintptr_t address, std::string_view kind)
{
    std::shared_ptr<T> object = std::static_pointer_cast<T>(detail::adopt(address, kind));
    if (!object)
        return nullptr;
    T *raw = object.get();
    return std::shared_ptr<T>(raw, [object = std::move(object), address, kind](T *) mutable {
        detail::decrement(address, kind);
        object.reset();
    });
}

inline void increment(const void *address, std::string_view kind)
{
    detail::increment(reinterpret_cast<std::uintptr_t>(address), kind);
}

inline void decrement(const void *address, std::string_view kind)
{
    detail::decrement(reinterpret_cast<std::uintptr_t>(address), kind);
}

// For the test controls: the object's count now (0 once it has left the registry), and the count
// that the last operation given the address found on arrival, its own included.
std::int64_t strongCount(std::uintptr_t address);
std::int64_t countAtLastPassing(std::uintptr_t address);
// How many objects the registry holds, of every kind.
std::int64_t liveCount();

} // namespace quor::engine::opaque
