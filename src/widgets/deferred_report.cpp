/*
 * A single-shot timer runs the report once the delay has passed after the latest restart(), and a
 * restart while it waits pushes the report back. flush() runs the report at once only if it is
 * still waiting, and stops the timer, so a flushed report does not fire again from the timer.
 */
#include "widgets/deferred_report.h"

DeferredReport::DeferredReport(std::chrono::milliseconds delay,
                               std::function<void()> report,
                               QObject *parent)
    : QObject(parent)
    , m_report(std::move(report))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_report(); });
}

void DeferredReport::restart()
{
    m_timer.start();
}

void DeferredReport::flush()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_report();
}

void DeferredReport::flushAll(const QObject *root)
{
    for (DeferredReport *report : root->findChildren<DeferredReport *>())
        report->flush();
}

void DeferredReport::discardAll(const QObject *root)
{
    for (DeferredReport *report : root->findChildren<DeferredReport *>())
        report->discard();
}
