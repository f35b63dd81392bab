#pragma once

#include "modules/json_fields.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <vector>

namespace quor::engine::state {

// A stored entry, list, value or section that the engine cannot read.
struct UnreadableEntry
{
    QString section;
    // Which entry: its index in its list, with its id where it has one readable.
    QString entry;
    QString reason;
};

// Read an entry of a list, or a member of a section, the way the engine reads it when it uses it;
// they throw for one it cannot read.
using EntryReader = std::function<void(const QJsonValue &entry, const QString &place)>;
using MemberReader = std::function<void(const JsonFields &section, const QString &key)>;

// One section of a stored document, cut down to what the engine can read. A hand edit, a restored
// backup or another version's file can leave one entry of the wrong shape; leaving just that
// entry out keeps everything else usable, where refusing the section would block it for the run.
class SectionReading final
{
public:
    // `stored` is the section as the document holds it, undefined when it holds none.
    SectionReading(QString section,
                   const QJsonValue &stored,
                   std::vector<UnreadableEntry> &unreadable);

    // Keeps the entries of the list `key` that `read` can read. An entry's id, for the log, is
    // its member "id", or the "id" of its member `valueKey` when given.
    void
    keepReadableEntries(const QString &key, const EntryReader &read, const QString &valueKey = {});
    // Keeps the member `key` when it is absent or `read` can read it; otherwise leaves it out,
    // or puts `replacement` in its place when that is given.
    void keepReadableMember(const QString &key,
                            const MemberReader &read,
                            const QJsonValue &replacement = QJsonValue::Undefined);

    // What the engine can read of the section; undefined when it held none or not an object.
    QJsonValue readable() const;

private:
    void note(const QString &entry, const QString &reason);

    QString m_section;
    bool m_present;
    QJsonObject m_readable;
    std::vector<UnreadableEntry> &m_unreadable;
};

// Cuts one section down to what the engine can read, with the module's own readers.
using SectionCheck = void (*)(SectionReading &section);

// Called once per section by the module that owns it, before the engine first reads the store.
bool registerSectionCheck(const QString &section, SectionCheck check);

// `document` with every registered section cut down to what the engine can read; what was left
// out is added to `unreadable`. Sections no module checks are kept as they are.
QJsonObject readableDocument(const QJsonObject &document, std::vector<UnreadableEntry> &unreadable);

} // namespace quor::engine::state
