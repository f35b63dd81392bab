#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

// The walk's application object. It times every event the UI thread handles at the top level,
// keeps the longest such stall and reports each one longer than a frame (16 ms) as it happens,
// with the event and its receiver, so that the step running then names what the user did, and
// the CPU time the thread had meanwhile (less than the stall when other work held the core).
class WatchedApplication final : public QApplication
{
public:
    static constexpr qint64 frameMs = 16;

    WatchedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    double longestStallMs() const { return double(m_longestNs) / 1e6; }
    const QString &longestStallCause() const { return m_longestCause; }

private:
    void account(const char *className, const QString &objectName, int eventType);

    bool m_inEvent = false;
    QElapsedTimer m_dispatch;
    qint64 m_dispatchCpuNs = 0;
    qint64 m_longestNs = 0;
    QString m_longestCause;
};
