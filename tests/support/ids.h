#pragma once

#include <QList>

#include <type_traits>

namespace test {

// The ids of the items, in their order.
template<class Item>
auto idsOf(const QList<Item> &items)
{
    QList<std::decay_t<decltype(items.first().id())>> ids;
    ids.reserve(items.size());
    for (const Item &item : items)
        ids.append(item.id());
    return ids;
}

} // namespace test
