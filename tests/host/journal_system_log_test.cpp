/*
 * Writes one error record through `JournalSystemLog` and reads it back from the local systemd
 * journal to confirm its message and priority fields. The test is skipped where no journal runs or
 * the journal cannot be opened.
 */
#include "host/journal_system_log.h"

#include <QCoreApplication>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <syslog.h>
#include <systemd/sd-journal.h>

namespace {

// The MESSAGE and PRIORITY fields of the first entry with the given subsystem, once the journal
// has stored it; empty when none arrives. The caller keeps ownership of the journal handle.
QByteArrayList readBack(sd_journal *journal, const QByteArray &subsystem)
{
    // Filters on the custom subsystem field, so only this run's entry can match.
    const QByteArray match = "KELVORA_SUBSYSTEM=" + subsystem;
    sd_journal_add_match(journal, match.constData(), size_t(match.size()));
    sd_journal_seek_head(journal);
    // Up to 100 tries, each waiting at most 100 000 µs, gives the journal about ten seconds to
    // store the entry.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (sd_journal_next(journal) > 0) {
            QByteArrayList fields;
            for (const char *field : {"MESSAGE", "PRIORITY"}) {
                const void *data = nullptr;
                size_t length = 0;
                // `sd_journal_get_data` yields "FIELD=value", so the returned items keep the field
                // name. A field that cannot be read is left out.
                if (sd_journal_get_data(journal, field, &data, &length) >= 0)
                    fields.append(QByteArray(static_cast<const char *>(data), qsizetype(length)));
            }
            return fields;
        }
        sd_journal_wait(journal, 100'000);
    }
    return {};
}

TEST(JournalSystemLogTest, RecordReachesTheJournalWithItsFields)
{
    if (!JournalSystemLog::journalRuns())
        GTEST_SKIP() << "no systemd journal runs here";

    // A fresh UUID keeps entries left by earlier runs from matching.
    const QByteArray subsystem = "test." + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    JournalSystemLog log;
    const auto writer = log.createWriter(QString::fromUtf8(subsystem), QStringLiteral("app"));
    ASSERT_TRUE(writer->isEnabled(LOG_ERR));
    // The newline and the printf-like `%s%n` must reach the journal verbatim; PRIORITY=3 is
    // `LOG_ERR`.
    writer->write(LOG_ERR, QStringLiteral("line one\n%s%n line two"));

    sd_journal *journal = nullptr;
    if (sd_journal_open(&journal, SD_JOURNAL_LOCAL_ONLY) < 0)
        GTEST_SKIP() << "the journal cannot be read here";
    // Closes the journal on every path out of the test, including failed expectations.
    const std::unique_ptr<sd_journal, decltype(&sd_journal_close)> owner(journal,
                                                                         &sd_journal_close);
    EXPECT_EQ(readBack(journal, subsystem),
              (QByteArrayList{"MESSAGE=line one\n%s%n line two", "PRIORITY=3"}));
}

} // namespace
