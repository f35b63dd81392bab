#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// A report that waits until `delay` has passed since the last restart. An editor that goes while
// its report waits delivers it at once: it calls flush() from its destructor, and an editor that
// holds other editors calls flushAll() on itself from its destructor, while the state their
// reports pass through still exists.
class DeferredReport final : public QObject
{
    Q_OBJECT

public:
    DeferredReport(std::chrono::milliseconds delay, std::function<void()> report, QObject *parent);

    // A waiting report waits the new delay from now. Owners fix the delay when they make the
    // report; tests hold a waiting report open through this (test::holdDeferredReports).
    void setDelay(std::chrono::milliseconds delay) { m_timer.setInterval(delay); }
    void restart();
    // Makes a waiting report now.
    void flush();
    // Drops a waiting report.
    void discard() { m_timer.stop(); }
    bool isPending() const { return m_timer.isActive(); }

    // Flushes every waiting report held by `root` or below it.
    static void flushAll(const QObject *root);
    // Drops every waiting report held by `root` or below it: what they carry belongs to an item
    // that is no longer edited.
    static void discardAll(const QObject *root);

private:
    QTimer m_timer;
    std::function<void()> m_report;
};
