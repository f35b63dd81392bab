/*
 * Keeps key-value pairs in a list in the order their keys were first inserted, and finds keys by a
 * linear scan that compares them with ==. Inserting a key that is already present overwrites its
 * value without moving it, so fromEntries with duplicate keys keeps the first key's position and
 * the last value.
 */
#pragma once

#include <QList>

#include <utility>

namespace quor {

// A map that keeps its keys in insertion order, as engine replies and argument lists do.
// A key added again replaces the value in place.
template<class K, class V>
class OrderedMap final
{
public:
    using Entry = std::pair<K, V>;

    OrderedMap() = default;

    static OrderedMap fromEntries(const QList<Entry> &entries)
    {
        OrderedMap map;
        for (const Entry &entry : entries)
            map.insert(entry.first, entry.second);
        return map;
    }

    // The cost grows with the map's size, because each insert scans every entry before it appends.
    void insert(const K &key, const V &value)
    {
        for (Entry &entry : m_entries) {
            if (entry.first == key) {
                entry.second = value;
                return;
            }
        }
        m_entries.append({key, value});
    }

    // Returns a pointer into the stored list, which may no longer be valid after a later insert
    // grows the list.
    const V *find(const K &key) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.first == key)
                return &entry.second;
        }
        return nullptr;
    }

    bool contains(const K &key) const { return find(key) != nullptr; }
    V value(const K &key, const V &fallback) const
    {
        const V *found = find(key);
        return found ? *found : fallback;
    }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry> &entries() const { return m_entries; }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    QList<Entry> m_entries;
};

} // namespace quor
