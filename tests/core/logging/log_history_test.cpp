/*
 * Checks that LogHistory keeps records in the order added and drops from the front once full.
 * After 2049 adds, the kept range runs from message 2 to message 2049.
 */
#include "core/logging/log_history.h"

#include <gtest/gtest.h>

namespace {

TEST(LogHistoryTest, KeepsTheLatestRecordsUpToItsCapacity)
{
    // 2048 by default: one record more drops the first.
    LogHistory history;

    LogRecord record;
    for (int i = 1; i <= 2049; ++i) {
        record.message = QString::number(i);
        history.add(record);
    }

    ASSERT_EQ(history.records().size(), 2048u);
    EXPECT_EQ(history.records().front().message, QStringLiteral("2"));
    EXPECT_EQ(history.records().back().message, QStringLiteral("2049"));
}

} // namespace
