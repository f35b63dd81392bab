#pragma once

#include <QJsonObject>
#include <QString>

#include <mutex>

namespace quor::engine::state {

// The engine's persistent state: one JSON document, "state.json", made of named sections that
// each module owns. It is read on first use and rewritten atomically after every change, so an
// engine killed at any moment leaves either the old or the new document on disk. Thread-safe.
class Store final
{
public:
    Store() = default;
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // An empty object when the section was never written.
    QJsonObject section(const QString &name);
    // Saves at once. Throws OperationError for a value holding an infinite or NaN number, which JSON
    // cannot keep, and when the change could not be saved (it then stays in memory and is saved
    // with the next change or close).
    void setSection(const QString &name, const QJsonObject &value);

    // Reads the document now unless it was read already.
    void load();
    // Saves a change still pending and forgets the document, so that the next use reads the file
    // again. Throws OperationError, keeping the document, when the change cannot be saved.
    void close();

    // Where the document is kept: $KELVORA_ENGINE_DATA, or the user's data folder.
    static QString dataDirectory();

private:
    void ensureLoaded();
    void read(const QString &path);
    void removeInterruptedSaves(const QString &path);
    void setAside(const QString &path, const QString &problem);
    void save();

    std::mutex m_mutex;
    bool m_loaded = false;
    bool m_dirty = false;
    QString m_path;
    QJsonObject m_document;
    // Set when saving would destroy data that could not be read or set aside.
    QString m_saveBlockedBy;
};

// The engine's one store.
Store &store();

} // namespace quor::engine::state
