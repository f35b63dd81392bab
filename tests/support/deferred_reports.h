#pragma once

#include "widgets/deferred_report.h"

#include <QObject>

#include <chrono>

namespace test {

// Keeps every report waiting under `root` from making itself by its pause, so that a test can look
// at a report while it waits however long a busy machine takes over the steps before that look.
inline void holdDeferredReports(const QObject *root)
{
    for (DeferredReport *report : root->findChildren<DeferredReport *>())
        report->setDelay(std::chrono::hours(1));
}

// Lets the reports held under `root` make themselves on the next turn of the event loop.
inline void releaseDeferredReports(const QObject *root)
{
    for (DeferredReport *report : root->findChildren<DeferredReport *>())
        report->setDelay(std::chrono::milliseconds(0));
}

} // namespace test
