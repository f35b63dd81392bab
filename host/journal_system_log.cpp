/*
 * Writes log records either to the systemd journal, as separate fields, or to syslog(3).
 * JournalSystemLog checks the journal socket once, when it is built, and passes that answer to
 * each JournalWriter it creates, so every writer of one log takes the same path. Each writer
 * builds its subsystem field, category field and syslog prefix once; write sends the message and
 * priority beside them and falls back to syslog when the journal is off or refuses the record.
 */
#include "host/journal_system_log.h"

#include <QByteArray>

#include <sys/uio.h>
#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

namespace {

class JournalWriter final : public SystemLog::Writer
{
public:
    JournalWriter(const QString &subsystem, const QString &category, bool journal)
        : m_subsystemField("KELVORA_SUBSYSTEM=" + subsystem.toUtf8())
        , m_categoryField("KELVORA_CATEGORY=" + category.toUtf8())
        , m_syslogPrefix('[' + subsystem.toUtf8() + ' ' + category.toUtf8() + "] ")
        , m_journal(journal)
    {}

    bool isEnabled(int priority) const override
    {
        // With the journal, every priority counts as enabled. Otherwise setlogmask(0) reads the
        // process's syslog mask without changing it, so priorities the mask filters out are
        // skipped before any text is built.
        return m_journal || (setlogmask(0) & LOG_MASK(priority)) != 0;
    }

    void write(int priority, const QString &message) override
    {
        const QByteArray text = message.toUtf8();
        if (m_journal) {
            QByteArray messageField = "MESSAGE=" + text;
            QByteArray priorityField = "PRIORITY=" + QByteArray::number(priority);
            // Fields go out as data: nothing in the message is read as a format.
            iovec fields[] = {
                {messageField.data(), size_t(messageField.size())},
                {priorityField.data(), size_t(priorityField.size())},
                {m_subsystemField.data(), size_t(m_subsystemField.size())},
                {m_categoryField.data(), size_t(m_categoryField.size())},
            };
            // A negative result means the journal refused the record. Control then falls through
            // to syslog, where the prefix keeps subsystem and category as text.
            if (sd_journal_sendv(fields, int(std::size(fields))) >= 0)
                return;
        }
        // The "%s" format keeps a '%' in the message from being read as a directive.
        syslog(priority, "%s", (m_syslogPrefix + text).constData());
    }

private:
    QByteArray m_subsystemField;
    QByteArray m_categoryField;
    QByteArray m_syslogPrefix;
    bool m_journal;
};

} // namespace

JournalSystemLog::JournalSystemLog()
    : m_journal(journalRuns())
{}

bool JournalSystemLog::journalRuns()
{
    // Write access to the journal socket is the test. It runs only in the constructor, so a
    // journal that starts or stops later does not change the path.
    return ::access("/run/systemd/journal/socket", W_OK) == 0;
}

std::unique_ptr<SystemLog::Writer> JournalSystemLog::createWriter(const QString &subsystem,
                                                                  const QString &category)
{
    return std::make_unique<JournalWriter>(subsystem, category, m_journal);
}
