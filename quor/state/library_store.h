#pragma once

#include "modules/json_fields.h"
#include "runtime/errors.h"
#include "state/readable_sections.h"
#include "state/store.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace quor::engine::state {

// One entry of a library with the instants (microseconds since the epoch) it was first and
// last written.
template<class T>
struct StoredEntry
{
    T value;
    std::int64_t created;
    std::int64_t modified;
};

// A library of engine values kept in one section of the state, identified by their `id` and
// listed in the order they were first written; a rewrite keeps its place.
template<class T>
class LibraryStore final
{
public:
    using ToJson = QJsonObject (*)(const T &);
    using FromJson = T (*)(const QJsonValue &, const QString &);

    // `noun` names one entry in error messages ("effect", "effect mix").
    LibraryStore(
        QString section, QString valueKey, std::string noun, ToJson toJson, FromJson fromJson)
        : m_section(std::move(section))
        , m_valueKey(std::move(valueKey))
        , m_noun(std::move(noun))
        , m_toJson(toJson)
        , m_fromJson(fromJson)
    {}

    std::vector<StoredEntry<T>> entries() const
    {
        const std::lock_guard lock(m_mutex);
        return load();
    }

    T read(const std::string &id) const
    {
        for (StoredEntry<T> &entry : entries()) {
            if (entry.value.id == id)
                return std::move(entry.value);
        }
        throw OperationError(missing(id));
    }

    void write(T value)
    {
        if (value.id.empty())
            throw OperationError("an " + m_noun + " needs an id to be stored");
        const std::lock_guard lock(m_mutex);
        std::vector<StoredEntry<T>> stored = load();
        const std::int64_t now = nowMicros();
        const auto same = std::find_if(stored.begin(), stored.end(), [&](const auto &entry) {
            return entry.value.id == value.id;
        });
        if (same != stored.end()) {
            same->value = std::move(value);
            same->modified = now;
        } else {
            stored.push_back({std::move(value), now, now});
        }
        save(stored);
    }

    // Cuts the stored section down to the entries this library can read.
    void keepReadable(SectionReading &section) const
    {
        section.keepReadableEntries(
            itemsKey(),
            [this](const QJsonValue &item, const QString &place) { readEntry(item, place); },
            m_valueKey);
    }

    void remove(const std::string &id)
    {
        const std::lock_guard lock(m_mutex);
        std::vector<StoredEntry<T>> stored = load();
        if (std::erase_if(stored, [&](const auto &entry) { return entry.value.id == id; }) == 0)
            throw OperationError(missing(id));
        save(stored);
    }

    // Applies `change` to every stored value, saving when it reports a change (a count > 0).
    // Inside Store::together(), the library stays locked until that change is saved.
    template<class Change>
    std::int64_t updateAll(Change change)
    {
        std::unique_lock lock(m_mutex);
        std::vector<StoredEntry<T>> stored = load();
        std::int64_t changed = 0;
        for (StoredEntry<T> &entry : stored)
            changed += change(entry.value);
        if (changed > 0)
            save(stored);
        store().keepLockedUntilSaved(std::move(lock));
        return changed;
    }

private:
    static std::int64_t nowMicros()
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }

    std::string missing(const std::string &id) const
    {
        return "no " + m_noun + " has the id " + id;
    }

    std::vector<StoredEntry<T>> load() const
    {
        const QJsonArray items = store().section(m_section).value(itemsKey()).toArray();
        const QString label = QStringLiteral("stored ") + QString::fromStdString(m_noun);
        std::vector<StoredEntry<T>> stored;
        stored.reserve(std::size_t(items.size()));
        for (qsizetype i = 0; i < items.size(); ++i)
            stored.push_back(readEntry(items.at(i), JsonFields::place(label, i)));
        return stored;
    }

    StoredEntry<T> readEntry(const QJsonValue &item, const QString &place) const
    {
        const JsonFields entry(item, place);
        return {m_fromJson(entry.value(m_valueKey), entry.place(m_valueKey)),
                entry.integer(createdKey()),
                entry.integer(modifiedKey())};
    }

    void save(const std::vector<StoredEntry<T>> &stored) const
    {
        QJsonArray items;
        for (const StoredEntry<T> &entry : stored) {
            items.append(QJsonObject{{m_valueKey, m_toJson(entry.value)},
                                     {createdKey(), qint64(entry.created)},
                                     {modifiedKey(), qint64(entry.modified)}});
        }
        store().setSection(m_section, {{itemsKey(), items}});
    }

    static QString itemsKey() { return QStringLiteral("items"); }
    static QString createdKey() { return QStringLiteral("created"); }
    static QString modifiedKey() { return QStringLiteral("modified"); }

    QString m_section;
    QString m_valueKey;
    std::string m_noun;
    ToJson m_toJson;
    FromJson m_fromJson;
    mutable std::mutex m_mutex;
};

} // namespace quor::engine::state
