/*
 * Keeps the kill loop's append-only journal and reads it back. The constructor resumes step
 * numbering from what the file holds and ends a line a kill cut short, so the next line starts on
 * its own. base, begin and done each append one whole line. begin keeps the step so that the
 * following done names the same number, while base and done advance it. readJournal is shared by
 * the constructor and tail(), and tail() turns the last entries into the states a killed store may
 * show.
 */
#include "kill_journal.h"

#include <QStringList>

#include <stdexcept>

namespace kill_safety {

namespace {

struct JournalEntry
{
    // The step the line recorded; a done line is matched to its entry by this number.
    qint64 step;
    QString fingerprint;
    QString kind;
    // Set at once for a base line and, for a next line, once a matching done line follows.
    bool done = false;
};

// Every whole line ends with this, so a line without it was cut short.
constexpr QLatin1StringView journalLineEnd(" ;");

// The journal's entries in order; a line cut short by a kill is left out.
QList<JournalEntry> readJournal(const QString &path)
{
    QFile file(path);
    // With no journal yet, the constructor starts at step 0 and tail() falls back to the initial
    // state.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the journal " + path.toStdString());
    QList<JournalEntry> entries;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The last piece is empty after a whole last line, or a line cut short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        // The constructor's repair newline keeps a cut line apart from the next, so skipping it
        // loses only that line.
        if (!line.endsWith(journalLineEnd))
            continue;
        const QStringList words = line.chopped(journalLineEnd.size()).split(u' ');
        // For example, "next 7 <fingerprint> save ;" chopped of " ;" splits into four words.
        if (words.size() == 4 && words.at(0) == u"next") {
            entries.append({words.at(1).toLongLong(), words.at(2), words.at(3)});
        } else if (words.size() == 3 && words.at(0) == u"base") {
            entries.append({words.at(1).toLongLong(), words.at(2), QString(), true});
        } else if (words.size() == 2 && words.at(0) == u"done" && !entries.isEmpty()
                   && entries.last().step == words.at(1).toLongLong()) {
            // A done line whose step is not that of the last entry, or with no entry before it,
            // falls through and throws.
            entries.last().done = true;
        } else {
            throw std::runtime_error("journal line " + std::to_string(i + 1)
                                     + " is not understood: " + lines.at(i).toStdString());
        }
    }
    return entries;
}

bool endsWithNewline(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(file.size() - 1))
        return false;
    char last = 0;
    return file.getChar(&last) && last == '\n';
}

} // namespace

KillJournal::KillJournal(const QString &path)
    : m_file(path)
{
    const QList<JournalEntry> entries = readJournal(path);
    // After an unanswered "next 7" this is 8, so the step of a change the kill interrupted is not
    // reused.
    if (!entries.isEmpty())
        m_step = entries.last().step + 1;
    // Unbuffered, so each append reaches the file at once instead of sitting in QFile's buffer
    // when the process is killed.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw std::runtime_error("cannot write the journal " + path.toStdString());
    // A line a kill cut short must not run into the next one.
    if (m_file.size() > 0 && !endsWithNewline(path))
        m_file.write("\n");
}

void KillJournal::base(const QString &fingerprint)
{
    append(QStringLiteral("base %1 %2").arg(QString::number(m_step), fingerprint));
    ++m_step;
}

void KillJournal::begin(const QString &fingerprint, const QString &kind)
{
    // m_step is left as it is so that done() records the same step.
    append(QStringLiteral("next %1 %2 %3").arg(QString::number(m_step), fingerprint, kind));
}

void KillJournal::done()
{
    append(QStringLiteral("done %1").arg(m_step));
    ++m_step;
}

void KillJournal::append(const QString &line)
{
    // For example, "done 7" is written as "done 7 ;" followed by a newline.
    const QByteArray bytes = (line + journalLineEnd).toUtf8() + '\n';
    if (m_file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the journal: " + m_file.errorString().toStdString());
}

JournalTail KillJournal::tail(const QString &path, const QString &initial)
{
    const QList<JournalEntry> entries = readJournal(path);
    if (entries.isEmpty())
        return {initial, std::nullopt, {}};
    // A finished last entry, whether a base or an answered change, leaves only its own state
    // allowed.
    if (entries.last().done)
        return {entries.last().fingerprint, std::nullopt, {}};
    // The state before an unanswered change is the previous entry's, or `initial` when the change
    // is the journal's first entry.
    const QString before
        = entries.size() > 1 ? entries.at(entries.size() - 2).fingerprint : initial;
    return {before, entries.last().fingerprint, entries.last().kind};
}

} // namespace kill_safety
