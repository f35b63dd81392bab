#pragma once

#include "host/system_log.h"

// The systemd journal, with the subsystem and category as the fields KELVORA_SUBSYSTEM and
// KELVORA_CATEGORY; syslog(3) where no journal runs or the journal refuses a record.
class JournalSystemLog final : public SystemLog
{
public:
    JournalSystemLog();

    static bool journalRuns();

    std::unique_ptr<Writer> createWriter(const QString &subsystem, const QString &category) override;

private:
    bool m_journal;
};
