/*
 * Times each event that the UI thread delivers at the top level, by wall clock with a
 * QElapsedTimer and by the thread's CPU clock. notify() sets m_inEvent, so nested deliveries pass
 * straight through and count toward the outer event. While inside, the dispatcher's awake signal
 * restarts both clocks, so time spent blocked in a nested loop is dropped. account() then keeps
 * the longest time with its cause and prints any time longer than a frame.
 */
#include "watched_application.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QMetaEnum>
#include <QScopeGuard>

#include <cstdio>
#include <ctime>

namespace {

qint64 watchedApplicationThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are merged: 2 s and 500 ns give 2'000'000'500.
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

WatchedApplication::WatchedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // A nested event loop waits inside the event that started it: only the work done since its
    // last wake-up is a stall.
    connect(eventDispatcher(), &QAbstractEventDispatcher::awake, this, [this] {
        if (m_inEvent) {
            m_dispatch.restart();
            m_dispatchCpuNs = watchedApplicationThreadCpuNs();
        }
    });
}

bool WatchedApplication::notify(QObject *receiver, QEvent *event)
{
    // A nested delivery is measured as part of the outer event that is already being timed.
    if (m_inEvent)
        return QApplication::notify(receiver, event);
    // The event may delete its receiver (and itself): what names them is taken first.
    const char *className = receiver->metaObject()->className();
    const QString objectName = receiver->objectName();
    const int eventType = event->type();
    m_inEvent = true;
    m_dispatch.start();
    m_dispatchCpuNs = watchedApplicationThreadCpuNs();
    // The guard clears the flag even when the delivery throws, so later events are timed again.
    const auto leave = qScopeGuard([this] { m_inEvent = false; });
    const bool handled = QApplication::notify(receiver, event);
    account(className, objectName, eventType);
    return handled;
}

void WatchedApplication::account(const char *className, const QString &objectName, int eventType)
{
    const qint64 elapsed = m_dispatch.nsecsElapsed();
    // Skips a time that is neither over a frame nor a new longest. With a longest of 12 ms, a 10
    // ms event is skipped; with a longest of 8 ms, it becomes the longest but is not printed.
    if (elapsed <= frameMs * 1'000'000 && elapsed <= m_longestNs)
        return;
    const double cpuMs = double(watchedApplicationThreadCpuNs() - m_dispatchCpuNs) / 1e6;
    // valueToKey returns null for a type outside the enum, such as a custom event; its number is
    // shown instead.
    const char *type = QMetaEnum::fromType<QEvent::Type>().valueToKey(eventType);
    const QString cause = QStringLiteral("(%1 ms CPU) %2 to %3 \"%4\"")
                              .arg(QString::number(cpuMs, 'f', 1),
                                   type ? QString::fromLatin1(type) : QString::number(eventType),
                                   QString::fromLatin1(className),
                                   objectName);
    if (elapsed > m_longestNs) {
        m_longestNs = elapsed;
        m_longestCause = cause;
    }
    if (elapsed > frameMs * 1'000'000)
        std::fprintf(stderr, "walk: stall %.1f ms %s\n", double(elapsed) / 1e6, qPrintable(cause));
}
