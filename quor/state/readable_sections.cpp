/*
 * Checks stored state section by section, cuts away what cannot be read, and appends a note to the
 * caller's vector for each cut. Modules register one check per section name. readableDocument runs
 * each check against a SectionReading over that section's value. The check's readers either keep
 * or drop list entries and members, and the section's kept form is written back into a copy of the
 * document. Sections without a registered check pass through unchanged.
 */
#include "state/readable_sections.h"

#include <QJsonArray>

#include <exception>
#include <map>

namespace quor::engine::state {

namespace {

std::map<QString, SectionCheck> &sectionChecks()
{
    // Ordered by name, so checks run in section-name order; registering a name again replaces its
    // check.
    static std::map<QString, SectionCheck> checks;
    return checks;
}

// " (id …)" when the entry, or its member `valueKey`, has an id that can be shown.
QString idOf(const QJsonValue &entry, const QString &valueKey)
{
    const QJsonObject object = entry.toObject();
    const QString idKey = QStringLiteral("id");
    QJsonValue id = object.value(idKey);
    // Falls back to the id inside the value member, for entries that wrap their value under
    // valueKey.
    if (id.isUndefined() && !valueKey.isEmpty())
        id = object.value(valueKey).toObject().value(idKey);
    if (id.isString())
        return QStringLiteral(" (id %1)").arg(id.toString());
    // A numeric id is shown when wholeNumber yields a whole number, for example " (id 7)".
    if (const std::optional<qint64> number = wholeNumber(id))
        return QStringLiteral(" (id %1)").arg(*number);
    return {};
}

} // namespace

SectionReading::SectionReading(QString section,
                               const QJsonValue &stored,
                               std::vector<UnreadableEntry> &unreadable)
    : m_section(std::move(section))
    , m_present(stored.isObject())
    , m_readable(stored.toObject())
    , m_unreadable(unreadable)
{
    // A missing section is not noted; a present non-object is noted, and because m_present is
    // false it is removed.
    if (!stored.isUndefined() && !stored.isObject())
        note(QStringLiteral("(the whole section)"), QStringLiteral("it is not an object"));
}

void SectionReading::keepReadableEntries(const QString &key,
                                         const EntryReader &read,
                                         const QString &valueKey)
{
    const QJsonValue stored = m_readable.value(key);
    if (stored.isUndefined())
        return;
    // A value that is not a list is removed whole.
    if (!stored.isArray()) {
        m_readable.remove(key);
        note(key, QStringLiteral("it is not a list"));
        return;
    }
    const QJsonArray entries = stored.toArray();
    QJsonArray kept;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString place = JsonFields::place(key, i);
        try {
            // A reader signals an unreadable entry by throwing. For example, with three entries
            // where the second throws, kept holds the first and third and the note names index 1.
            read(entries.at(i), place);
            kept.append(entries.at(i));
        } catch (const std::exception &error) {
            note(place + idOf(entries.at(i), valueKey), QString::fromUtf8(error.what()));
        }
    }
    m_readable.insert(key, kept);
}

void SectionReading::keepReadableMember(const QString &key,
                                        const MemberReader &read,
                                        const QJsonValue &replacement)
{
    if (!m_readable.contains(key))
        return;
    try {
        // The member reader receives the whole section object and the key to read.
        read(JsonFields(m_readable, m_section), key);
    } catch (const std::exception &error) {
        note(key, QString::fromUtf8(error.what()));
        // An undefined replacement removes the member; any other value is stored in its place.
        if (replacement.isUndefined())
            m_readable.remove(key);
        else
            m_readable.insert(key, replacement);
    }
}

QJsonValue SectionReading::readable() const
{
    return m_present ? QJsonValue(m_readable) : QJsonValue(QJsonValue::Undefined);
}

void SectionReading::note(const QString &entry, const QString &reason)
{
    m_unreadable.push_back({m_section, entry, reason});
}

bool registerSectionCheck(const QString &section, SectionCheck check)
{
    sectionChecks().insert_or_assign(section, check);
    return true;
}

QJsonObject readableDocument(const QJsonObject &document, std::vector<UnreadableEntry> &unreadable)
{
    QJsonObject readable = document;
    for (const auto &[name, check] : sectionChecks()) {
        // document.value gives Undefined for an absent section, which readable() then keeps out.
        SectionReading section(name, document.value(name), unreadable);
        check(section);
        const QJsonValue kept = section.readable();
        if (kept.isUndefined())
            readable.remove(name);
        else
            readable.insert(name, kept);
    }
    return readable;
}

} // namespace quor::engine::state
