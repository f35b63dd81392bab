#pragma once

#include "state/store_lock.h"

#include <QJsonObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace quor::engine::state {

// The engine's persistent state: one JSON document, "state.json", made of named sections that
// each module owns. It is read on first use and rewritten atomically after every change, so an
// engine killed at any moment leaves either the old or the new document on disk. A change that
// spans sections is made inside together(), which saves it in one rewrite. Thread-safe.
class Store final
{
public:
    // `newDocument` gives what a store holds before it was ever saved (no document on disk).
    explicit Store(std::function<QJsonObject()> newDocument = {})
        : m_newDocument(std::move(newDocument))
    {}
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // An empty object when the section was never written.
    QJsonObject section(const QString &name);
    // Saves at once. Throws OperationError for a value holding an infinite or NaN number, which
    // JSON cannot keep, and when the change could not be saved; the store then holds what it held
    // before.
    void setSection(const QString &name, const QJsonObject &value);

    // Runs `change` and saves the sections it sets on this thread in one rewrite once it returns,
    // or keeps none of them when it throws (the save itself throws as setSection does). Inside,
    // section() shows the change's own sections, and a nested together() joins the outer one.
    void together(const std::function<void()> &change);
    // Inside together(), holds `lock` until the change is saved, so that no other
    // read-modify-write of what it guards comes between the change's read and its save; a change
    // must not take such a lock again. Outside, releases it at once. `onSaved` runs under the lock
    // once the change is saved (outside together(), at once), and never when it is refused: what
    // the lock guards beside the store follows only a saved change.
    void keepLockedUntilSaved(std::unique_lock<std::mutex> lock,
                              const std::function<void()> &onSaved = {});

    // Reads the document now unless it was read already. Any use of the store reads it first,
    // and throws OperationError, reading and changing nothing, while another process uses its
    // data folder.
    void load();
    // Forgets the document and lets go of the data folder, so that the next use reads the file
    // again. Every change was saved or refused when it was made, so nothing is left to save.
    void close();

    // Why the store did not start from the document on disk, in words for the user; empty
    // when the document was read (or there was none).
    QString startProblem();

    // How many rewrites of the document succeeded since the engine started.
    std::int64_t saveCount() const { return m_saves; }

    // Where the document is kept: $KELVORA_ENGINE_DATA, or the user's data folder.
    static QString dataDirectory();

private:
    // The sections a together() on this thread has set so far, and the locks it keeps.
    struct Gathered
    {
        std::map<QString, QJsonObject> sections;
        std::vector<std::unique_lock<std::mutex>> locks;
        std::vector<std::function<void()>> onSaved;
    };

    void saveGathered(const Gathered &gathered);
    void ensureLoaded();
    void read(const QString &path);
    void removeInterruptedSaves(const QString &path);
    // Leaves out of the document just read what the engine cannot read, once the file as it was
    // is kept beside the store.
    void leaveOutUnreadable(const QString &path, const QByteArray &bytes);
    // Whether the damaged document was set aside; when it was not, nothing may be saved.
    bool setAside(const QString &path, const QString &problem);
    // What a store holds before it was ever saved.
    void startNew();
    void save(const QJsonObject &document);

    const std::function<QJsonObject()> m_newDocument;
    std::mutex m_mutex;
    StoreLock m_lock;
    bool m_loaded = false;
    QString m_path;
    QJsonObject m_document;
    // Set when saving would destroy data that could not be read or set aside.
    QString m_saveBlockedBy;
    QString m_startProblem;
    std::atomic<std::int64_t> m_saves = 0;
    // The together() running on this thread, if any.
    static thread_local Gathered *s_gathered;
};

// The engine's one store.
Store &store();

} // namespace quor::engine::state
