/*
 * Names the value's kind, indexed in the order of the Storage variant's alternatives.
 */
#include "quor/wire_value.h"

namespace quor {

const char *WireValue::kindName() const
{
    static constexpr const char *names[] = {"Null", "bool", "int", "double", "String",
                                            "List<dynamic>", "TypedData"};
    return names[m_storage.index()];
}

} // namespace quor
